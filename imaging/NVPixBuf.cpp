#include "imaging/NVPixBuf.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Memory.h"
#include "platform/base/SysUtils.h"

namespace orv {

// ---------------------------------------------------------------------------
// Construction

TNVPixBuf::TNVPixBuf(int width, int height) {
    allocate(width, height);
}

TNVPixBuf::TNVPixBuf(const TNVPixBuf& source, CopyTag) : TNVPixRGB() {
    allocate(source.width_, source.height_);
    copyPixelsFrom(source);
}

std::unique_ptr<TNVPixBuf> TNVPixBuf::CreateCopy(const TNVPixBuf& source) {
    return std::unique_ptr<TNVPixBuf>(new TNVPixBuf(source, CopyTag{}));
}

TNVPixBuf::~TNVPixBuf() {
    std::free(rows_);
    std::free(bits_);
}

void TNVPixBuf::allocate(int width, int height) {
    if (width < 0 || height < 0) throw EInvalidGraphic("Invalid bitmap size");
    if (width > MaxPicturePixels || height > MaxPicturePixels || int64_t(width) * height > MaxPicturePixels)
        throw EOutOfResources("Out of system resources");
    width_ = width;
    height_ = height;
    gap_ = width % 4;
    rowSize_ = 3 * width + gap_;
    size_ = rowSize_ * height;
    setCornerOutline();
    // The pixel memory of a new buffer is black (AllocPixels zeroes it). A
    // buffer of width 0 still has its Height row entries (all null).
    if (size_ > 0) bits_ = AllocPixels(static_cast<size_t>(size_));
    if (height > 0)
        rows_ = static_cast<uint8_t**>(std::calloc(static_cast<size_t>(height), sizeof(uint8_t*)));
    if ((size_ > 0 && !bits_) || (height > 0 && !rows_)) {
        std::free(bits_);
        std::free(rows_);
        bits_ = nullptr;
        rows_ = nullptr;
        throw EOutOfMemory("Out of memory");
    }
    if (bits_)
        for (int i = 0; i < height; ++i) rows_[i] = bits_ + size_t(i) * size_t(rowSize_);
}

void TNVPixBuf::setCornerOutline() {
    OutlineCount = 4;
    Outline = {TPoint{0, 0}, TPoint{width_, 0}, TPoint{width_, height_}, TPoint{0, height_}};
}

void TNVPixBuf::copyPixelsFrom(const TNVPixBuf& other) {
    if (size_ > 0) std::memcpy(bits_, other.bits_, static_cast<size_t>(size_));
}

// ---------------------------------------------------------------------------
// From and to platform bitmaps: one switch on the format, then a row kernel.

namespace {

struct Bgr {
    uint8_t b, g, r;
};

std::array<Bgr, 256> paletteTable(const TBitmap& bmp) {
    std::array<Bgr, 256> t{};
    const auto& pal = bmp.Palette();
    for (size_t i = 0; i < pal.size() && i < t.size(); ++i)
        t[i] = Bgr{static_cast<uint8_t>(GetBValue(pal[i])), static_cast<uint8_t>(GetGValue(pal[i])),
                   static_cast<uint8_t>(GetRValue(pal[i]))};
    return t;
}

inline uint8_t expand5(unsigned v) {
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
inline uint8_t expand6(unsigned v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

void rowFrom32(uint8_t* d, const uint8_t* s, int n) {
    for (int x = 0; x < n; ++x, d += 3, s += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void rowFrom15(uint8_t* d, const uint8_t* s, int n) {
    for (int x = 0; x < n; ++x, d += 3, s += 2) {
        unsigned w = s[0] | (unsigned(s[1]) << 8);
        d[0] = expand5(w & 31);
        d[1] = expand5((w >> 5) & 31);
        d[2] = expand5((w >> 10) & 31);
    }
}

void rowFrom16(uint8_t* d, const uint8_t* s, int n) {
    for (int x = 0; x < n; ++x, d += 3, s += 2) {
        unsigned w = s[0] | (unsigned(s[1]) << 8);
        d[0] = expand5(w & 31);
        d[1] = expand6((w >> 5) & 63);
        d[2] = expand5((w >> 11) & 31);
    }
}

void rowFromIndexed(uint8_t* d, const uint8_t* s, int n, int bpp, const std::array<Bgr, 256>& pal) {
    for (int x = 0; x < n; ++x, d += 3) {
        unsigned i;
        if (bpp == 8)
            i = s[x];
        else if (bpp == 4)
            i = (x & 1) ? (s[x >> 1] & 15u) : (s[x >> 1] >> 4);
        else
            i = (s[x >> 3] >> (7 - (x & 7))) & 1u;
        const Bgr& c = pal[i];
        d[0] = c.b;
        d[1] = c.g;
        d[2] = c.r;
    }
}

void rowTo32(uint8_t* d, const uint8_t* s, int n) {
    for (int x = 0; x < n; ++x, d += 4, s += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
}

void rowTo15(uint8_t* d, const uint8_t* s, int n) {
    for (int x = 0; x < n; ++x, d += 2, s += 3) {
        unsigned w = (unsigned(s[2] >> 3) << 10) | (unsigned(s[1] >> 3) << 5) | unsigned(s[0] >> 3);
        d[0] = static_cast<uint8_t>(w);
        d[1] = static_cast<uint8_t>(w >> 8);
    }
}

void rowTo16(uint8_t* d, const uint8_t* s, int n) {
    for (int x = 0; x < n; ++x, d += 2, s += 3) {
        unsigned w = (unsigned(s[2] >> 3) << 11) | (unsigned(s[1] >> 2) << 5) | unsigned(s[0] >> 3);
        d[0] = static_cast<uint8_t>(w);
        d[1] = static_cast<uint8_t>(w >> 8);
    }
}

}  // namespace

TNVPixBuf::TNVPixBuf(const TBitmap& bmp) {
    allocate(bmp.Width(), bmp.Height());
    if (Empty()) return;
    const int w = width_;
    switch (bmp.PixelFormat()) {
        case TPixelFormat::pf24bit:
        case TPixelFormat::pfCustom:
            for (int y = 0; y < height_; ++y) std::memcpy(rows_[y], bmp.ScanLine(y), size_t(3) * size_t(w));
            break;
        case TPixelFormat::pf32bit:
        case TPixelFormat::pfDevice:
            for (int y = 0; y < height_; ++y) rowFrom32(rows_[y], bmp.ScanLine(y), w);
            break;
        case TPixelFormat::pf15bit:
            for (int y = 0; y < height_; ++y) rowFrom15(rows_[y], bmp.ScanLine(y), w);
            break;
        case TPixelFormat::pf16bit:
            for (int y = 0; y < height_; ++y) rowFrom16(rows_[y], bmp.ScanLine(y), w);
            break;
        case TPixelFormat::pf1bit:
        case TPixelFormat::pf4bit:
        case TPixelFormat::pf8bit: {
            const auto pal = paletteTable(bmp);
            const int bpp = bmp.BitsPerPixel();
            for (int y = 0; y < height_; ++y) rowFromIndexed(rows_[y], bmp.ScanLine(y), w, bpp, pal);
            break;
        }
    }
}

std::unique_ptr<TNVPixBuf> TNVPixBuf::TakeFrom(TBitmap& bmp) {
    const int w = bmp.Width(), h = bmp.Height();
    // A 24-bit bitmap's rows are laid out as the buffer's: 3 bytes a pixel,
    // each row padded to 4 bytes.
    if (bmp.PixelFormat() != TPixelFormat::pf24bit || w <= 0 || h <= 0 || bmp.RowBytes() != 3 * w + w % 4)
        return std::make_unique<TNVPixBuf>(bmp);
    auto buf = std::make_unique<TNVPixBuf>(0, 0);
    buf->rows_ = static_cast<uint8_t**>(std::calloc(static_cast<size_t>(h), sizeof(uint8_t*)));
    if (!buf->rows_) throw EOutOfMemory("Out of memory");
    size_t n = 0;
    buf->bits_ = bmp.ReleasePixels(n);
    buf->width_ = w;
    buf->height_ = h;
    buf->gap_ = w % 4;
    buf->rowSize_ = 3 * w + buf->gap_;
    buf->size_ = buf->rowSize_ * h;
    buf->setCornerOutline();
    for (int i = 0; i < h; ++i) buf->rows_[i] = buf->bits_ + size_t(i) * size_t(buf->rowSize_);
    return buf;
}

void TNVPixBuf::AssignTo(TBitmap& target) const {
    target.SetPixelFormat(TPixelFormat::pf24bit);
    // Through 0 x 0 first: resizing a bitmap straight to a size without
    // pixels would copy its old rows into no memory.
    if (Empty()) target.SetSize(0, 0);
    target.SetSize(width_, height_);
    if (!Empty())
        for (int y = 0; y < height_; ++y)
            std::memcpy(target.ScanLine(y), rows_[y], size_t(3) * size_t(width_));
    target.Changed();
}

void TNVPixBuf::Draw(TBitmap& target, int x, int y) const {
    if (Empty()) return;
    // Clip to the target in 64 bits so far-off positions cannot overflow.
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(target.Width(), int64_t(x) + width_);
    const int64_t y1 = std::min<int64_t>(target.Height(), int64_t(y) + height_);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = static_cast<int>(x1 - x0);
    const int sx = static_cast<int>(x0 - x);
    const int ty0 = static_cast<int>(y0), ty1 = static_cast<int>(y1), tx0 = static_cast<int>(x0);
    auto src = [&](int ty) { return rows_[ty - y] + size_t(3) * size_t(sx); };
    switch (target.PixelFormat()) {
        case TPixelFormat::pf24bit:
        case TPixelFormat::pfCustom:
            for (int ty = ty0; ty < ty1; ++ty)
                std::memcpy(target.ScanLine(ty) + size_t(3) * size_t(tx0), src(ty), size_t(3) * size_t(n));
            break;
        case TPixelFormat::pf32bit:
        case TPixelFormat::pfDevice:
            for (int ty = ty0; ty < ty1; ++ty)
                rowTo32(target.ScanLine(ty) + size_t(4) * size_t(tx0), src(ty), n);
            break;
        case TPixelFormat::pf15bit:
            for (int ty = ty0; ty < ty1; ++ty)
                rowTo15(target.ScanLine(ty) + size_t(2) * size_t(tx0), src(ty), n);
            break;
        case TPixelFormat::pf16bit:
            for (int ty = ty0; ty < ty1; ++ty)
                rowTo16(target.ScanLine(ty) + size_t(2) * size_t(tx0), src(ty), n);
            break;
        case TPixelFormat::pf1bit:
        case TPixelFormat::pf4bit:
        case TPixelFormat::pf8bit:
            // Palette targets go through the bitmap's nearest-entry search.
            for (int ty = ty0; ty < ty1; ++ty) {
                const uint8_t* s = src(ty);
                for (int i = 0; i < n; ++i, s += 3) target.SetPixel(tx0 + i, ty, RGB(s[2], s[1], s[0]));
            }
            break;
    }
    target.Changed();
}

void TNVPixBuf::Draw(TCanvas& canvas, int x, int y) const {
    if (Empty()) return;
    TBitmap tmp;
    AssignTo(tmp);
    canvas.Draw(x, y, tmp);
}

// ---------------------------------------------------------------------------
// Resampling

void TNVPixBuf::Resize(TNVPixBuf& dst) const {
    if (dst.Empty() || Empty()) return;
    if (dst.width_ == width_ && dst.height_ == height_) {
        dst.copyPixelsFrom(*this);
        return;
    }
    const int dw = dst.width_, dh = dst.height_;
    // The factors are single-precision values.
    const float xf = static_cast<float>(double(dw) / double(width_));
    const float yf = static_cast<float>(double(dh) / double(height_));
    if (xf >= 1.0f && yf >= 1.0f) {
        // Enlargement: each source pixel is written as a run of RX pixels
        // into one destination row, which is then copied into RY rows; later
        // runs overwrite earlier ones where they overlap.
        const int64_t rx = Round(double(xf) + 0.5);
        const int64_t ry = Round(double(yf) + 0.5);
        std::vector<uint8_t> line(size_t(3) * size_t(dw));
        for (int sy = 0; sy < height_; ++sy) {
            const uint8_t* s = rows_[sy];
            for (int sx = 0; sx < width_; ++sx, s += 3) {
                const int64_t tx = Trunc(double(sx) * double(xf));
                const int64_t end = std::min<int64_t>(tx + rx, dw);
                for (int64_t p = tx; p < end; ++p) std::memcpy(&line[size_t(3 * p)], s, 3);
            }
            const int64_t ty = Trunc(double(sy) * double(yf));
            const int64_t end = std::min<int64_t>(ty + ry, dh);
            for (int64_t r = ty; r < end; ++r) std::memcpy(dst.rows_[r], line.data(), line.size());
        }
        return;
    }
    // 16.16 fixed-point point sampling (64-bit, so wide sources cannot
    // overflow the step).
    const uint64_t xs = (uint64_t(width_) << 16) / uint64_t(dw);
    const uint64_t ys = (uint64_t(height_) << 16) / uint64_t(dh);
    uint64_t ya = 0;
    for (int y = 0; y < dh; ++y, ya += ys) {
        const uint8_t* s = rows_[ya >> 16];
        uint8_t* d = dst.rows_[y];
        uint64_t xa = 0;
        for (int x = 0; x < dw; ++x, xa += xs, d += 3) {
            const uint8_t* p = s + 3 * (xa >> 16);
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }
}

namespace {

// One destination row of the bilinear resampler. off[i] is the byte offset
// of the left sample, fx[i] its 15-bit fraction; Rstep is the byte distance
// to the right partner (3, or 0 for a one-column source).
template <int Rstep>
void bilinearRowKernel(uint8_t* __restrict d, const uint8_t* __restrict up, const uint8_t* __restrict lo,
                       const int32_t* __restrict off, const int32_t* __restrict fx, int n, int32_t fy) {
    const int32_t wy = 32768 - fy;
    for (int i = 0; i < n; ++i, d += 3) {
        const int32_t f = fx[i];
        const int32_t wur = (f * wy) >> 15;
        const int32_t wul = wy - wur;
        const int32_t wlr = (f * fy) >> 15;
        const int32_t wll = fy - wlr;
        const uint8_t* u = up + off[i];
        const uint8_t* l = lo + off[i];
        const int32_t b = u[0] * wul + u[Rstep] * wur + l[0] * wll + l[Rstep] * wlr;
        const int32_t g = u[1] * wul + u[1 + Rstep] * wur + l[1] * wll + l[1 + Rstep] * wlr;
        const int32_t r = u[2] * wul + u[2 + Rstep] * wur + l[2] * wll + l[2 + Rstep] * wlr;
        d[0] = static_cast<uint8_t>(b >> 15);
        d[1] = static_cast<uint8_t>(g >> 15);
        d[2] = static_cast<uint8_t>(r >> 15);
    }
}

void bilinearRow(uint8_t* d, const uint8_t* up, const uint8_t* lo, const int32_t* off, const int32_t* fx, int n,
                 int32_t fy, int rstep) {
    if (rstep == 3)
        bilinearRowKernel<3>(d, up, lo, off, fx, n, fy);
    else
        bilinearRowKernel<0>(d, up, lo, off, fx, n, fy);
}

}  // namespace

void TNVPixBuf::SmoothResize(TNVPixBuf& dst) const {
    if (dst.width_ < 1 || dst.height_ < 1 || Empty()) return;
    if (width_ == 1) {
        Resize(dst);
        return;
    }
    if (dst.width_ == width_ && dst.height_ == height_) {
        dst.copyPixelsFrom(*this);
        return;
    }
    const int dw = dst.width_, dh = dst.height_;
    const int64_t xs = (int64_t(width_ - 1) * 32768) / dw;
    const int64_t ys = (int64_t(height_ - 1) * 32768) / dh;
    std::vector<int32_t> off(static_cast<size_t>(dw)), fx(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) {
        const int64_t xp = int64_t(x) * xs;
        off[size_t(x)] = static_cast<int32_t>(3 * (xp >> 15));
        fx[size_t(x)] = static_cast<int32_t>(xp & 32767);
    }
    for (int y = 0; y < dh; ++y) {
        const int64_t yp = int64_t(y) * ys;
        const int64_t r = yp >> 15;
        const uint8_t* up = rows_[r];
        const uint8_t* lo = height_ == 1 ? up : rows_[r + 1];
        bilinearRow(dst.rows_[y], up, lo, off.data(), fx.data(), dw, static_cast<int32_t>(yp & 32767), 3);
    }
}

void TNVPixBuf::SmoothResizeRect(TNVPixBuf& dst, int srcLeft, int srcTop, int srcRight, int srcBottom,
                                 int dstLeft, int dstTop, int dstRight, int dstBottom) const {
    if (dst.width_ < 1 || dst.height_ < 1 || Empty()) return;
    if (dst.width_ == width_ && dst.height_ == height_ && srcLeft == 0 && srcTop == 0 && srcRight == width_ &&
        srcBottom == height_) {
        dst.copyPixelsFrom(*this);
        return;
    }
    const int64_t srcW = int64_t(srcRight) - srcLeft, srcH = int64_t(srcBottom) - srcTop;
    const int64_t dstW = int64_t(dstRight) - dstLeft, dstH = int64_t(dstBottom) - dstTop;
    // A destination rectangle without extent (a border of half the display
    // or more) or an inverted source rectangle has nothing to resample.
    if (dstW < 1 || dstH < 1 || srcW < 1 || srcH < 1) return;
    const int64_t xs = ((srcW - 1) * 32768) / dstW;
    const int64_t ys = ((srcH - 1) * 32768) / dstH;
    // The upper-left sample needs its right and lower partners inside the
    // buffer; a one-pixel-thick source is its own partner.
    const int64_t lastCol = width_ == 1 ? 0 : width_ - 2;
    const int64_t lastRow = height_ == 1 ? 0 : height_ - 2;
    const int rstep = width_ == 1 ? 0 : 3;

    const int64_t x0 = std::max<int64_t>(dstLeft, 0), x1 = std::min<int64_t>(dstRight, dst.width_);
    const int64_t y0 = std::max<int64_t>(dstTop, 0), y1 = std::min<int64_t>(dstBottom, dst.height_);
    if (x0 >= x1 || y0 >= y1) return;

    // Columns map monotonically, so the pixels with samples inside the
    // buffer form one run [cx0, cx1).
    std::vector<int32_t> off, fx;
    off.reserve(size_t(x1 - x0));
    fx.reserve(size_t(x1 - x0));
    int64_t cx0 = -1, cx1 = -1;
    for (int64_t x = x0; x < x1; ++x) {
        const int64_t xp = (x - dstLeft) * xs;
        const int64_t c = (xp >> 15) + srcLeft;
        if (c < 0 || c > lastCol) {
            if (cx0 >= 0) break;
            continue;
        }
        if (cx0 < 0) cx0 = x;
        cx1 = x + 1;
        off.push_back(static_cast<int32_t>(3 * c));
        fx.push_back(static_cast<int32_t>(xp & 32767));
    }
    if (cx0 < 0) return;
    const int n = static_cast<int>(cx1 - cx0);
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t yp = (y - dstTop) * ys;
        const int64_t r = (yp >> 15) + srcTop;
        if (r < 0 || r > lastRow) continue;
        const uint8_t* up = rows_[r];
        const uint8_t* lo = height_ == 1 ? up : rows_[r + 1];
        bilinearRow(dst.rows_[y] + 3 * cx0, up, lo, off.data(), fx.data(), n,
                    static_cast<int32_t>(yp & 32767), rstep);
    }
}

}  // namespace orv
