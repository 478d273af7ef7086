/*
 * Converts bitmaps to and from QImage row by row, with 32-bit RGB on the Qt side. ToQImage reads
 * 24- and 32-bit rows directly and other depths pixel by pixel; FromQImage builds a 24-bit bitmap
 * aside and assigns it to the target as the last step.
 */
#include "platform/ui/QtConvert.h"

#include <cstring>

#include "platform/ui/PixelRows.h"

namespace orv::ui {

QImage ToQImage(const TBitmap& bmp) {
    if (bmp.Empty()) return QImage();
    QImage img(bmp.Width(), bmp.Height(), QImage::Format_RGB32);
    const int w = bmp.Width();
    const int bpp = bmp.BitsPerPixel();
    for (int y = 0; y < bmp.Height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        const uint8_t* row = bmp.ScanLine(y);
        if (bpp == 24) {
            RowBgrToRgb32(out, row, w);
        } else if (bpp == 32) {
            RowBgrxToRgb32(out, row, w);
        } else {
            for (int x = 0; x < w; ++x) {
                TColor c = bmp.GetPixel(x, y);
                out[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            }
        }
    }
    return img;
}

void FromQImage(const QImage& src, TBitmap& bmp) {
    TBitmap fresh;
    // The rows below are written as three bytes a pixel, so the format must be set to 24 bits.
    fresh.SetPixelFormat(TPixelFormat::pf24bit);
    if (src.isNull()) {
        bmp.Assign(fresh);
        return;
    }
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    fresh.SetSize(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        uint8_t* row = fresh.ScanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            // Bytes go in the order blue, green, red: pixel 2 fills bytes 6, 7 and 8.
            row[3 * x] = static_cast<uint8_t>(qBlue(in[x]));
            row[3 * x + 1] = static_cast<uint8_t>(qGreen(in[x]));
            row[3 * x + 2] = static_cast<uint8_t>(qRed(in[x]));
        }
    }
    bmp.Assign(fresh);
}

}  // namespace orv::ui
