// The environment's export services: the stamp (logo and caption text) put
// onto a picture that is being published, and the free names of sized
// copies with the shifting of existing copies along their chain of names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVSizes.h"
#include "collection/NVSmartRect.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/base/Color.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Graphic.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The logo picture, or null when its extension is not one of ".bmp",
// ".jpg", ".jpe", ".jpeg" (compared exactly as written). Raises the reader's
// error for a file it cannot read.
std::unique_ptr<TBitmap> LoadLogo(const std::string& path) {
    const std::string ext = ExtractFileExt(path);
    if (ext != ".bmp" && ext != ".jpg" && ext != ".jpe" && ext != ".jpeg") return nullptr;
    // ".jpe" and ".jpeg" are read by the JPEG reader whatever the registry
    // holds for them.
    const TFileFormat* format = FindFileFormat(ext == ".bmp" ? "bmp" : "jpg");
    if (format == nullptr || !format->Make) throw EInvalidGraphic("no picture reader for " + ext);
    std::unique_ptr<TGraphic> g = format->Make();
    g->LoadFromFile(path);
    if (g->Empty()) return nullptr;
    return g->ToBitmap();
}

}  // namespace

TPoint tNVEnvironment::StampPlace(int pos, int W, int H, int w, int h, int m) {
    if (pos < 0 || pos > 8) pos = 0;
    const int col = pos % 3, row = pos / 3;
    TPoint p;
    p.x = col == 0 ? m : col == 1 ? (W - w) / 2 : W - w - m;
    p.y = row == 0 ? m : row == 1 ? (H - h) / 2 : H - h - m;
    return p;
}

void tNVEnvironment::ColorinBitMap(TBitmap& bmp, const tNVSizes& pictureSizes) {
    struct ClearPublishing {
        bool& flag;
        ~ClearPublishing() { flag = false; }
    } clearAtEnd{publishing};

    if (!publishing || pictureSizes.Frame->width() <= 300) return;
    const int W = bmp.Width(), H = bmp.Height();

    if (htmladdpic && FileExists(htmlpic)) {
        std::unique_ptr<TBitmap> logo;
        try {
            logo = LoadLogo(htmlpic);
        } catch (const Exception& e) {
            Diag("logo left out: " + std::string(e.what()));
        }
        if (logo) {
            if (htmlpicxpar) logo->SetTransparent(true);
            const TPoint p = StampPlace(htmlpicalign, W, H, logo->Width(), logo->Height(), htmlmargin2);
            bmp.Canvas().Draw(p.x, p.y, *logo);
        }
    }

    if (htmlusewatermark) {
        TCanvas& c = bmp.Canvas();
        if (!htmlfontname.empty()) {
            c.Font.Name = htmlfontname;
            c.Font.Size = htmlfontsize;
        }
        if (htmlshadow) {
            c.Brush.Style = TBrushStyle::bsClear;
        } else {
            c.Brush.Style = TBrushStyle::bsSolid;
            const bool black = pictureSizes.red == 0 && pictureSizes.green == 0 && pictureSizes.blue == 0;
            c.Brush.Color =
                black ? RGB(bgr, bgg, bgb) : RGB(pictureSizes.red, pictureSizes.green, pictureSizes.blue);
        }
        const int w = c.TextWidth(watermark), h = c.TextHeight(watermark);
        const TPoint p = StampPlace(waterpos, W, H, w, h, htmlmargin1);
        c.Font.Color = clBlack;
        c.TextOut(p.x, p.y, watermark);
        c.Brush.Style = TBrushStyle::bsClear;
        c.Font.Color = clWhite;
        c.TextOut(p.x - 1, p.y - 1, watermark);
    }
}

void tNVEnvironment::GetNextClearVersion(const std::string& name, bool shift, std::string& result, int most) {
    std::vector<std::string> chain{name};
    std::string cur = name;
    int64_t n = 0;
    while (FileExists(cur)) {
        const std::string folder = ExtractFilePath(cur);
        const std::string ext = ExtractFileExt(cur);
        std::string base = ChangeFileExt(ExtractFileName(cur), "");
        if (n >= most && LowerCase(ext) != ".db") {
            // The chain is long enough: its last copy is kept and moves to a
            // fresh name beside it rather than being deleted.
            std::string fresh;
            for (int k = 2; k <= 10000 && fresh.empty(); ++k) {
                const std::string candidate = folder + base + " (" + std::to_string(k) + ")" + ext;
                if (!FileExists(candidate) && !DirectoryExists(candidate)) fresh = candidate;
            }
            if (fresh.empty()) throw EInOutError("no free name for a copy of " + cur);
            cur = fresh;
            chain.push_back(cur);
            break;
        }
        const std::string lower = LowerCase(base);
        if (n == 0) {
            static const std::string numbered = "sized copy (";
            if (StartsWith(lower, numbered)) {
                const size_t close = lower.find(')', numbered.size());
                const std::string digits = close == std::string::npos
                                               ? std::string()
                                               : base.substr(numbered.size(), close - numbered.size());
                n = static_cast<int64_t>(StrToIntDef(digits, 0)) + 1;
            } else if (StartsWith(lower, "sized copy of ")) {
                n = 1;
            }
        }
        const std::string prefix = n == 0 ? "Sized Copy of " : "Sized Copy (" + std::to_string(n) + ") of ";
        if (StartsWith(lower, "copy")) {
            const size_t of = lower.find("of ");
            if (of != std::string::npos) base = base.substr(of + 3);
        }
        cur = folder + prefix + base + ext;
        ++n;
        chain.push_back(cur);
    }
    if (!shift) {
        result = cur;
        return;
    }
    // Every entry but the last exists and the last is free: move each one
    // step along, from the end, so that no move lands on an existing file.
    for (size_t i = chain.size() - 1; i >= 1; --i) {
        if (!RenameFile(chain[i - 1], chain[i]))
            throw EInOutError("can't move " + chain[i - 1] + " to " + chain[i]);
    }
    result = name;
}

}  // namespace orv
