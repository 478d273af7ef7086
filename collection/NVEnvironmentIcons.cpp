// The environment's item icons: the two icon forms of each entry and the
// icons of file types met on the way.
#include <algorithm>

#include "collection/NVEnvironment.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Nearest-pixel copy of `src` into dest rectangle (x1, y1)-(x2, y2) of `dst`
// (right and bottom edges exclusive).
void stretchInto(TBitmap& dst, int x1, int y1, int x2, int y2, const TBitmap& src) {
    if (src.Empty() || x2 <= x1 || y2 <= y1) return;
    const int w = x2 - x1, h = y2 - y1;
    for (int y = std::max(0, y1); y < std::min(dst.Height(), y2); ++y)
        for (int x = std::max(0, x1); x < std::min(dst.Width(), x2); ++x)
            dst.SetPixel(x, y, src.GetPixel((x - x1) * src.Width() / w, (y - y1) * src.Height() / h));
}

// `over` drawn onto `dst` at (x, y), leaving out its transparent colour.
void drawTransparent(TBitmap& dst, int x, int y, const TBitmap& over) {
    const TColor key = over.TransparentColor();
    for (int j = 0; j < over.Height(); ++j)
        for (int i = 0; i < over.Width(); ++i) {
            if (x + i < 0 || y + j < 0 || x + i >= dst.Width() || y + j >= dst.Height()) continue;
            TColor c = over.GetPixel(i, j);
            if (c != key) dst.SetPixel(x + i, y + j, c);
        }
}

}  // namespace

void tNVEnvironment::loadimages(const std::vector<TBitmap>& list) {
    if (list.empty()) return;
    LinkPic = std::make_unique<TBitmap>(list.front());
    LinkPic->SetTransparent(true);
    for (const TBitmap& b : list) RegisterIcon(b, "");
}

int tNVEnvironment::RegisterIcon(const TBitmap& picture, const std::string& extension) {
    auto first = std::make_unique<TBitmap>(picture);
    first->SetTransparent(true);
    // The second form: the same size, in the picture's own transparent
    // colour, the picture shrunk into (0, 2)-(10, 9) and the badge on it.
    const TColor key = first->TransparentColor();
    auto second = std::make_unique<TBitmap>(picture.Width(), picture.Height(), TPixelFormat::pf24bit);
    second->Fill(key);
    stretchInto(*second, 0, 2, 10, 9, picture);
    if (LinkPic) drawTransparent(*second, 1, 1, *LinkPic);
    second->SetTransparent(true);
    second->SetTransparentColor(key);
    AIcons.push_back(std::move(first));
    AIcons2.push_back(std::move(second));
    iconexts.Add(extension);
    return static_cast<int>(AIcons.size()) - 1;
}

int tNVEnvironment::GetIconNum(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    if (ext.empty()) return 0;
    for (int i = 0; i < iconexts.Count(); ++i)
        if (iconexts[i] == ext) return i;
    if (ExtractFileName(fileName).size() <= ext.size() || !OnAssociatedIcon || !FileExists(fileName)) return 0;
    // A type the desktop has no icon for is not asked about again.
    if (iconless_.count(ext)) return 0;
    TBitmap big(40, 40, TPixelFormat::pf24bit);
    big.Fill(clWhite);
    if (!OnAssociatedIcon(fileName, big)) {
        iconless_.insert(ext);
        return 0;
    }
    TBitmap small(20, 20, TPixelFormat::pf24bit);
    stretchInto(small, 0, 0, 20, 20, big);
    return RegisterIcon(small, ext);
}

const TBitmap* tNVEnvironment::IconAt(int index) const {
    if (index < 0 || index >= static_cast<int>(AIcons.size())) return nullptr;
    return AIcons[static_cast<size_t>(index)].get();
}

}  // namespace orv
