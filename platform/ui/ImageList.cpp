/*
 * Cuts pictures into glyphs of one size, draws them enabled or embossed, and looks up desktop
 * icons for files. Bitmaps go through Add or AddMasked, picture files through AddImageFile to one
 * of these, and both build their glyphs in addCell. A glyph gets a transparent colour of its own,
 * chosen so that no visible pixel is lost. Methods that change the glyphs call rebuildStrip and
 * then changed, so the strip matches the glyphs when OnChange runs.
 */
#include "platform/ui/ImageList.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>
#include <unordered_set>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtConvert.h"

namespace orv {

namespace {

// Reads the bytes in blue, green, red order. The bitmap must be pf24bit, which as24 ensures for
// bitmaps handed in by callers, and x and y must lie inside it.
TColor pixelAt(const TBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

void putPixel(TBitmap& b, int x, int y, TColor c) {
    uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

TBitmap as24(const TBitmap& src) {
    TBitmap b(src);
    if (b.PixelFormat() != TPixelFormat::pf24bit) b.SetPixelFormat(TPixelFormat::pf24bit);
    return b;
}

/// A colour none of `used` has (the usual magenta first).
TColor freeColour(const std::unordered_set<TColor>& used) {
    const TColor tries[] = {RGB(255, 0, 255), RGB(0, 255, 255), RGB(1, 2, 3)};
    for (TColor c : tries)
        if (!used.count(c)) return c;
    // Reached when all three are taken. It counts up from black, so a glyph using those three but
    // not black gets 0.
    for (TColor c = 0;; ++c)
        if (!used.count(c)) return c;
}

}  // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::SetSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // Masks and bitmaps are laid out for the old size, so no glyph can survive a change.
    glyphs_.clear();
    rebuildStrip();
    changed();
}

void TImageList::changed() {
    if (OnChange) OnChange(this);
}

void TImageList::check(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Builds one glyph from the cell whose left edge is cellX. A mask decides transparency when given;
// otherwise the key colour does if useKey is set; otherwise the whole cell is opaque. Turning
// Masked off makes every pixel opaque in all three cases.
void TImageList::addCell(const TBitmap& src, int cellX, const TBitmap* mask, bool useKey, TColor key) {
    Glyph g;
    g.mask.assign(static_cast<size_t>(width_) * height_, 0);
    auto image = std::make_unique<TBitmap>(width_, height_, TPixelFormat::pf24bit);
    const TColor pad = useKey ? key : clBlack;
    std::unordered_set<TColor> opaque;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const int sx = cellX + x;
            const bool inside = sx < src.Width() && y < src.Height();
            const TColor c = inside ? pixelAt(src, sx, y) : pad;
            bool transparent;
            // Padding outside the source is transparent under a mask, while a source pixel the
            // mask does not reach stays opaque.
            if (mask)
                transparent = !inside || (sx < mask->Width() && y < mask->Height() &&
                                          pixelAt(*mask, sx, y) == RGB(255, 255, 255));
            else
                transparent = useKey && (c == key || !inside);
            if (!Masked) transparent = false;
            g.mask[static_cast<size_t>(y) * width_ + x] = transparent ? 1 : 0;
            putPixel(*image, x, y, c);
            if (!transparent) opaque.insert(c);
        }
    }
    // Chosen only after the opaque pixels are known. A mask may hide red in one place and show it
    // in another, so a colour of the source cannot mark transparency; the second pass repaints the
    // hidden pixels in the new key.
    g.key = freeColour(opaque);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (g.mask[static_cast<size_t>(y) * width_ + x]) putPixel(*image, x, y, g.key);
    image->SetTransparentColor(g.key);
    image->SetTransparent(true);
    g.drawn = std::move(image);
    glyphs_.push_back(std::move(g));
}

int TImageList::Add(const TBitmap& bmp0, const TBitmap* mask0) {
    if (bmp0.Empty()) return -1;
    const TBitmap bmp = as24(bmp0);
    std::unique_ptr<TBitmap> mask;
    if (mask0) mask = std::make_unique<TBitmap>(as24(*mask0));
    const bool useKey = !mask && bmp0.Transparent();
    // Compared with pixel values later, so a system colour has to be resolved first.
    const TColor key = ColorToRGB(bmp0.TransparentColor());
    const int first = Count();
    // With Width 16, a bitmap 40 pixels wide gives cells at 0, 16 and 32; the last has 8 source
    // columns and 8 of padding.
    for (int x = 0; x < bmp.Width(); x += width_) addCell(bmp, x, mask.get(), useKey, key);
    rebuildStrip();
    changed();
    return first;
}

int TImageList::AddMasked(const TBitmap& bmp0, TColor maskColor) {
    if (bmp0.Empty()) return -1;
    const TBitmap bmp = as24(bmp0);
    const TColor key = maskColor == clDefault ? pixelAt(bmp, 0, bmp.Height() - 1) : ColorToRGB(maskColor);
    const int first = Count();
    for (int x = 0; x < bmp.Width(); x += width_) addCell(bmp, x, nullptr, true, key);
    rebuildStrip();
    changed();
    return first;
}

int TImageList::AddImageFile(const std::string& path) {
    ui::EnsureApplication();
    QImageReader reader(ui::ToQt(path));
    QImage img = reader.read();
    if (img.isNull()) throw EInvalidGraphic("Cannot read the picture " + path);
    // The product is taken in 64 bits because two int sizes could overflow; the limit is 2^28
    // pixels.
    if (static_cast<long long>(img.width()) * img.height() > (1LL << 28))
        throw EInvalidGraphic("Picture too large: " + path);
    if (!img.hasAlphaChannel()) {
        TBitmap bmp;
        ui::FromQImage(img, bmp);
        return AddMasked(bmp, clDefault);
    }
    // The alpha channel gives the mask.
    img = img.convertToFormat(QImage::Format_ARGB32);
    TBitmap bmp, mask(img.width(), img.height(), TPixelFormat::pf24bit);
    ui::FromQImage(img.convertToFormat(QImage::Format_RGB32), bmp);
    for (int y = 0; y < img.height(); ++y) {
        // Rows can be read as QRgb because the image was converted to ARGB32 above. Alpha 127
        // gives a white mask pixel, which is left out; 128 gives black, which is kept.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            putPixel(mask, x, y, qAlpha(row[x]) < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
    return Add(bmp, &mask);
}

void TImageList::Delete(int index) {
    check(index);
    glyphs_.erase(glyphs_.begin() + index);
    rebuildStrip();
    changed();
}

void TImageList::Replace(int index, const TBitmap& bmp) {
    check(index);
    std::vector<Glyph> keep;
    // The list is emptied so that Add builds the new glyph by its usual rules, then the old glyphs
    // are swapped back and the new one put in place. Of a bitmap wider than one cell only the
    // first cell is used; an empty bitmap leaves the glyphs as they were.
    keep.swap(glyphs_);
    if (Add(bmp) >= 0) {
        Glyph g = std::move(glyphs_.front());
        glyphs_.swap(keep);
        glyphs_[static_cast<size_t>(index)] = std::move(g);
    } else {
        glyphs_.swap(keep);
    }
    rebuildStrip();
    changed();
}

void TImageList::Clear() {
    glyphs_.clear();
    rebuildStrip();
    changed();
}

void TImageList::rebuildStrip() {
    // Made anew each time; with no glyphs the strip is 0 x 0. A cell keeps its glyph's own key
    // colour, so the transparent colour may differ along the strip.
    strip_ = TBitmap(std::max(0, Count() * width_), Count() > 0 ? height_ : 0, TPixelFormat::pf24bit);
    for (int i = 0; i < Count(); ++i) {
        const Glyph& g = glyphs_[static_cast<size_t>(i)];
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) putPixel(strip_, i * width_ + x, y, pixelAt(*g.drawn, x, y));
    }
}

bool TImageList::IsTransparent(int index, int x, int y) const {
    check(index);
    // Positions outside the glyph count as transparent, but the index is checked before, so a bad
    // one still raises.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    return glyphs_[static_cast<size_t>(index)].mask[static_cast<size_t>(y) * width_ + x] != 0;
}

void TImageList::GetBitmap(int index, TBitmap& out) const {
    check(index);
    out.Assign(*glyphs_[static_cast<size_t>(index)].drawn);
}

const TBitmap& TImageList::disabledOf(const Glyph& g) const {
    if (g.disabled) return *g.disabled;
    // One pixel wider and higher: the highlight sits one pixel down and right.
    const TColor hi = ColorToRGB(clBtnHighlight), lo = ColorToRGB(clBtnShadow);
    std::unordered_set<TColor> used{hi, lo};
    const TColor key = freeColour(used);
    auto d = std::make_unique<TBitmap>(width_ + 1, height_ + 1, TPixelFormat::pf24bit);
    d->Fill(key);
    auto shape = [&](int x, int y) {
        return g.mask[static_cast<size_t>(y) * width_ + x] == 0 && pixelAt(*g.drawn, x, y) != RGB(255, 255, 255);
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (shape(x, y)) putPixel(*d, x + 1, y + 1, hi);
    // The shadow pass comes second and wins where the two overlap: with (3, 3) and (4, 4) both in
    // the shape, the highlight of the first lands on (4, 4) and is then covered.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (shape(x, y)) putPixel(*d, x, y, lo);
    d->SetTransparentColor(key);
    d->SetTransparent(true);
    g.disabled = std::move(d);
    return *g.disabled;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
    if (index < 0 || index >= Count()) return;
    const Glyph& g = glyphs_[static_cast<size_t>(index)];
    canvas.Draw(x, y, enabled ? *g.drawn : disabledOf(g));
}

// ------------------------------------------------------------ file types

bool GetFileTypeIcon(const std::string& path, int size, TBitmap& out, TColor background) {
    ui::EnsureApplication();
    size = std::max(1, size);
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(ui::ToQColor(background));
    // Without a desktop session Qt may know neither the icon folders nor a
    // theme: look where the desktop keeps them and fall back to a theme
    // that carries the file-type icons.
    static const bool themed = [] {
        // Runs once per process, on the first call. Existing search paths stay in front, and only
        // folders that exist are added.
        QStringList paths = QIcon::themeSearchPaths();
        QStringList roots;
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (!dataHome.isEmpty()) roots << dataHome;
        QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
        if (dataDirs.isEmpty()) dataDirs = "/usr/local/share:/usr/share";
        roots << dataDirs.split(':', Qt::SkipEmptyParts);
        for (const QString& r : roots) {
            const QString dir = r + "/icons";
            if (!paths.contains(dir) && QFileInfo(dir).isDir()) paths << dir;
        }
        QIcon::setThemeSearchPaths(paths);
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") QIcon::setThemeName("Adwaita");
        return true;
    }();
    (void)themed;
    QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(QFileInfo(ui::ToQt(path)));
    // Tried in turn: the type's own icon, its generic icon, then the plain text icon.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QIcon::fromTheme("text-x-generic");
    bool found = false;
    if (!icon.isNull()) {
        // The pixmap may come back smaller than asked for; drawing it into the full rectangle
        // scales it up.
        const QPixmap pm = icon.pixmap(QSize(size, size));
        if (!pm.isNull()) {
            QPainter p(&img);
            p.drawPixmap(QRect(0, 0, size, size), pm);
            found = true;
        }
    }
    ui::FromQImage(img, out);
    return found;
}

}  // namespace orv
