// layer: orvinel_platform_ui
// The bitmap canvas: what a drawing call costs on a picture-sized bitmap,
// in copy mode, in xor mode (done on the bytes) and for blits with raster
// operations; a plain QPainter call on the same bytes is the reference.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/ui/BitmapCanvas.h"

using namespace orv;

namespace {

TBitmap& picture() {
    static TBitmap b = [] {
        ui::InstallBitmapCanvasFactory();
        TBitmap bmp(2000, 1500, TPixelFormat::pf24bit);
        bmp.Fill(clSilver);
        return bmp;
    }();
    return b;
}

void BM_LineToCopy(benchmark::State& st) {
    TCanvas& c = picture().Canvas();
    c.Pen.Mode = TPenMode::pmCopy;
    for (auto _ : st) {
        c.MoveTo(10, 10);
        c.LineTo(1900, 1400);
    }
}
BENCHMARK(BM_LineToCopy);

void BM_LineToXor(benchmark::State& st) {
    TCanvas& c = picture().Canvas();
    c.Pen.Mode = TPenMode::pmXor;
    c.Pen.Color = clWhite;
    for (auto _ : st) {
        c.MoveTo(10, 10);
        c.LineTo(1900, 1400);
    }
    c.Pen.Mode = TPenMode::pmCopy;
}
BENCHMARK(BM_LineToXor);

void BM_QPainterLineReference(benchmark::State& st) {
    TBitmap& b = picture();
    for (auto _ : st) {
        QImage img(b.Bits(), b.Width(), b.Height(), b.RowBytes(), QImage::Format_BGR888);
        QPainter p(&img);
        p.drawLine(10, 10, 1900, 1400);
    }
}
BENCHMARK(BM_QPainterLineReference);

void BM_FillRectSmall(benchmark::State& st) {
    TCanvas& c = picture().Canvas();
    c.Brush.Color = clRed;
    for (auto _ : st) c.FillRect(Rect(100, 100, 132, 132));
}
BENCHMARK(BM_FillRectSmall);

void BM_CopyRectSrcInvert(benchmark::State& st) {
    TBitmap src(256, 256, TPixelFormat::pf24bit);
    src.Fill(clBlue);
    TCanvas& c = picture().Canvas();
    c.CopyMode = TCopyMode::cmSrcInvert;
    for (auto _ : st) c.CopyRect(Rect(0, 0, 256, 256), src.Canvas(), Rect(0, 0, 256, 256));
    c.CopyMode = TCopyMode::cmSrcCopy;
    st.SetItemsProcessed(st.iterations() * 256 * 256);
}
BENCHMARK(BM_CopyRectSrcInvert);

void BM_TextOut(benchmark::State& st) {
    TCanvas& c = picture().Canvas();
    c.Font.Size = 10;
    c.Brush.Style = TBrushStyle::bsSolid;
    for (auto _ : st) c.TextOut(20, 20, "Holiday pictures 2026");
}
BENCHMARK(BM_TextOut);

}  // namespace

BENCHMARK_MAIN();
