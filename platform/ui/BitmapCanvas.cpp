/*
 * Draws on a bitmap's pixels by presenting them as a QImage for the length of one operation.
 * Surface either views the bitmap's own bytes or works on a converted copy, writes differences
 * back when it is destroyed, and then reports the change. Painting goes through QPainter when the
 * old pixels do not matter; otherwise the shape is drawn on a separate sheet and combined pixel by
 * pixel. Points, blits and row copies skip the painter and do their own clipping. The factory at
 * the end connects all this to TBitmap.
 */
#include "platform/ui/BitmapCanvas.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/PixelRows.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtRegion.h"

namespace orv::ui {

namespace {

// The bitmap's pixels as a QImage for the length of one call.
class Surface {
public:
    // For 24 and 32 bits the image points into the bitmap's own memory, so the bitmap must not be
    // resized while a Surface lives. For other depths `before_` is a separate copy that shows the
    // destructor what was changed.
    explicit Surface(TBitmap& bmp) : bmp_(bmp) {
        const int bpp = bmp.BitsPerPixel();
        if (bpp == 24) {
            img_ = QImage(bmp.Bits(), bmp.Width(), bmp.Height(), bmp.RowBytes(), QImage::Format_BGR888);
            direct_ = true;
        } else if (bpp == 32) {
            img_ = QImage(bmp.Bits(), bmp.Width(), bmp.Height(), bmp.RowBytes(), QImage::Format_RGB32);
            direct_ = true;
        } else {
            img_ = ToQImage(bmp);
            before_ = img_.copy();
        }
    }
    ~Surface() {
        // Only pixels whose colour differs are written back. If two palette entries hold the same
        // colour, rewriting an untouched pixel could move it from one entry to the other. The mask
        // leaves the alpha byte out of the comparison.
        if (!direct_) {
            for (int y = 0; y < img_.height(); ++y) {
                const auto* now = reinterpret_cast<const QRgb*>(img_.constScanLine(y));
                const auto* was = reinterpret_cast<const QRgb*>(before_.constScanLine(y));
                for (int x = 0; x < img_.width(); ++x)
                    if ((now[x] & 0xFFFFFF) != (was[x] & 0xFFFFFF))
                        bmp_.SetPixel(x, y, RGB(qRed(now[x]), qGreen(now[x]), qBlue(now[x])));
            }
        }
        bmp_.Changed();
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    QImage& Image() { return img_; }
    /// 0x00RRGGBB
    uint32_t Get(int x, int y) const {
        const uchar* row = img_.constScanLine(y);
        // BGR888 stores blue first: the bytes 10 20 30 (hex) read as 0x302010.
        if (img_.format() == QImage::Format_BGR888)
            return (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
        return reinterpret_cast<const QRgb*>(row)[x] & 0xFFFFFF;
    }
    void Set(int x, int y, uint32_t rgb) {
        uchar* row = img_.scanLine(y);
        if (img_.format() == QImage::Format_BGR888) {
            row[3 * x] = static_cast<uchar>(rgb);
            row[3 * x + 1] = static_cast<uchar>(rgb >> 8);
            row[3 * x + 2] = static_cast<uchar>(rgb >> 16);
        } else {
            QRgb& px = reinterpret_cast<QRgb*>(row)[x];
            // The fourth byte of a 32-bit bitmap survives: 0x80112233 set to 0x445566 becomes
            // 0x80445566. On the converted copy it is forced to opaque instead.
            px = (px & 0xFF000000u) | (rgb & 0xFFFFFF);
            if (!direct_) px |= 0xFF000000u;
        }
    }

private:
    TBitmap& bmp_;
    QImage img_;
    QImage before_;
    bool direct_ = false;
};

// With all smoothing off a shape's edge pixels get its full colour or nothing, which the
// covered-or-not test in `paint` depends on.
void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

}  // namespace

TColor TBitmapCanvas::GetPixel(int x, int y) { return bmp_.GetPixel(x, y); }

void TBitmapCanvas::SetPixel(int x, int y, TColor c) {
    if (clip() && !clip()->contains(QPoint(x, y))) return;
    bmp_.SetPixel(x, y, c);
    bmp_.Changed();
}

TRect TBitmapCanvas::ClipRect() { return clipBox(TRect{0, 0, bmp_.Width(), bmp_.Height()}); }

QImage TBitmapCanvas::Grab(const TRect& r) {
    // The result has the size of `r`, not of this visible part, so pixels are stored relative to
    // `r`. With `r` running from -2 to 8 over a bitmap 5 wide, columns 2 to 6 are filled and the
    // rest stay black. When nothing is visible the image is null.
    const TRect c = IntersectRect(r, TRect{0, 0, bmp_.Width(), bmp_.Height()});
    if (c.IsEmpty()) return QImage();
    // Parts of r outside the bitmap read as black, as a blit from outside a
    // DIB section does.
    QImage out(r.Width(), r.Height(), QImage::Format_RGB32);
    out.fill(qRgb(0, 0, 0));
    Surface s(bmp_);
    for (int y = c.Top; y < c.Bottom; ++y) {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y - r.Top));
        for (int x = c.Left; x < c.Right; ++x) o[x - r.Left] = 0xFF000000u | s.Get(x, y);
    }
    return out;
}

void TBitmapCanvas::paint(const std::function<void(QPainter&)>& draw, bool penMode,
                          const std::optional<TRect>& bounds) {
    if (bmp_.Empty()) return;
    const TPenMode mode = penMode ? Pen.Mode : TPenMode::pmCopy;
    if (mode == TPenMode::pmNop) return;
    Surface s(bmp_);
    if (mode == TPenMode::pmCopy || mode == TPenMode::pmBlack || mode == TPenMode::pmWhite) {
        // Declared after the Surface and so destroyed before it: painting has ended by the time
        // changed pixels are written back.
        QPainter p(&s.Image());
        prepare(p);
        if (clip()) p.setClipRegion(*clip());
        draw(p);
        return;
    }
    // Draw what the shape covers on a clear sheet (just the part of the
    // bitmap the shape can reach), then combine each covered pixel with the
    // bitmap's by the pen mode.
    const TRect area = bounds ? IntersectRect(*bounds, ClipRect()) : ClipRect();
    if (area.IsEmpty()) return;
    // The sheet holds one colour per pixel, so where a shape crosses itself the pixel is combined
    // with the bitmap once, not once per stroke.
    QImage sheet(area.Width(), area.Height(), QImage::Format_ARGB32);
    sheet.fill(0);
    {
        QPainter p(&sheet);
        prepare(p);
        // Source mode stores colour and alpha as drawn instead of blending them with the empty
        // sheet.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Moves bitmap coordinates onto the sheet: with area.Left at 30, x = 34 lands in column 4,
        // and the loop below adds the 30 again. The clip is set after this so that it shifts along
        // with the drawing.
        p.translate(-area.Left, -area.Top);
        if (clip()) p.setClipRegion(*clip());
        draw(p);
    }
    for (int y = 0; y < sheet.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        for (int x = 0; x < sheet.width(); ++x) {
            // Alpha 0 means that the shape never reached this pixel.
            if (qAlpha(row[x]) == 0) continue;
            const int bx = x + area.Left, by = y + area.Top;
            s.Set(bx, by, PenModeResult(mode, row[x] & 0xFFFFFF, s.Get(bx, by)));
        }
    }
}

bool TBitmapCanvas::plotDirect(const std::vector<TPoint>& pts, TColor ptsColor,
                               const std::vector<std::pair<TRect, TColor>>& rects) {
    // False asks the caller to draw another way; true means done, even when there was nothing to
    // do.
    const TPenMode mode = Pen.Mode;
    // Copy modes are as quick through the painter.
    if (mode == TPenMode::pmCopy || mode == TPenMode::pmBlack || mode == TPenMode::pmWhite) return false;
    if (bmp_.Empty() || mode == TPenMode::pmNop) return true;
    auto rgb = [](TColor c) {
        // Resolves the colour to plain RGB first, then swaps the order: TColor has red in its
        // lowest byte, Surface in its highest, so 0x0000FF becomes 0xFF0000.
        c = ColorToRGB(c);
        return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | uint32_t(GetBValue(c));
    };
    Surface s(bmp_);
    const int w = bmp_.Width(), h = bmp_.Height();
    const uint32_t pc = rgb(ptsColor);
    const QRegion* cl = clip();
    // Points are combined one by one, so one listed twice is combined twice.
    for (const TPoint& p : pts)
        if (p.x >= 0 && p.y >= 0 && p.x < w && p.y < h && (!cl || cl->contains(QPoint(p.x, p.y))))
            s.Set(p.x, p.y, PenModeResult(mode, pc, s.Get(p.x, p.y)));
    for (const auto& [r0, c] : rects) {
        const uint32_t v = rgb(c);
        for (const TRect& r : drawable(IntersectRect(r0, TRect{0, 0, w, h})))
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) s.Set(x, y, PenModeResult(mode, v, s.Get(x, y)));
    }
    return true;
}

void TBitmapCanvas::blit(const TRect& dest, const QImage& src, TCopyMode mode, bool transparent, QRgb key) {
    if (bmp_.Empty()) return;
    const std::vector<TRect> parts = drawable(IntersectRect(dest, TRect{0, 0, bmp_.Width(), bmp_.Height()}));
    // Leaving before the Surface is made means that a fully clipped blit reports no change.
    if (parts.empty()) return;
    Surface s(bmp_);
    // Alpha is dropped from both the key and the source pixels, so transparency is decided by
    // colour alone.
    key &= 0xFFFFFF;
    for (const TRect& c : parts) {
        for (int y = c.Top; y < c.Bottom; ++y) {
            // No scaling happens here: `src` must be a 32-bit image at least as large as `dest`.
            // With dest.Left at -3 the first visible column, 0, reads source column 3.
            const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y - dest.Top));
            for (int x = c.Left; x < c.Right; ++x) {
                const uint32_t sv = row[x - dest.Left] & 0xFFFFFF;
                if (transparent && sv == key) continue;
                s.Set(x, y, mode == TCopyMode::cmSrcCopy ? sv : CopyModeResult(mode, sv, s.Get(x, y)));
            }
        }
    }
}

namespace {

// One row of n pixels from a 24- or 32-bit row to another; a 32-bit target
// keeps its fourth bytes.
void copyRow(uint8_t* d, int dbpp, const uint8_t* s, int sbpp, int n) {
    // The caller admits only 24 and 32 bits, so the last branch is 32 to 24, which drops the
    // fourth byte.
    if (dbpp == 24 && sbpp == 24)
        std::memcpy(d, s, size_t(3) * size_t(n));
    else if (dbpp == 32 && sbpp == 32)
        RowBgrxOntoBgrx(d, s, n);
    else if (dbpp == 32)
        RowBgrOntoBgrx(d, s, n);
    else
        RowBgrxToBgr(d, s, n);
}

}  // namespace

bool TBitmapCanvas::copyDirect(TPoint at, const TBitmap& src, const TRect& part) {
    const int sbpp = src.BitsPerPixel(), dbpp = bmp_.BitsPerPixel();
    // Palette and other formats need colour conversion, so they are left to the general path.
    if ((sbpp != 24 && sbpp != 32) || (dbpp != 24 && dbpp != 32)) return false;
    // A copy within one bitmap may overlap itself: the general path reads
    // everything first.
    if (&src == &bmp_) return false;
    if (bmp_.Empty()) return true;
    const TRect dest = Bounds(at.x, at.y, part.Width(), part.Height());
    const int sb = sbpp / 8, db = dbpp / 8;
    // Only the target side is clipped, so `part` must already lie inside `src`.
    for (const TRect& c : drawable(IntersectRect(dest, TRect{0, 0, bmp_.Width(), bmp_.Height()}))) {
        // Skips the source columns that were clipped away: with part.Left 10, dest.Left -4 and
        // c.Left 0, reading starts at column 14.
        const int sx = part.Left + c.Left - dest.Left;
        for (int y = c.Top; y < c.Bottom; ++y)
            copyRow(bmp_.ScanLine(y) + size_t(db) * size_t(c.Left), dbpp,
                    src.ScanLine(part.Top + y - dest.Top) + size_t(sb) * size_t(sx), sbpp, c.Width());
    }
    // The rows were written straight into memory, so the change is reported once, after the last
    // of them.
    bmp_.Changed();
    return true;
}

void InstallBitmapCanvasFactory() {
    EnsureApplication();
    // Each canvas keeps a reference to its bitmap, so the bitmap has to outlive it.
    TBitmap::SetCanvasFactory([](TBitmap& b) -> std::unique_ptr<TCanvas> { return std::make_unique<TBitmapCanvas>(b); });
    InstallQtRegions();
}

}  // namespace orv::ui
