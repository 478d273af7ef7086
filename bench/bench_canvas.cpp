// layer: orvinel_platform_ui
// The bitmap canvas: what a drawing call costs on a picture-sized bitmap,
// in copy mode, in xor mode (done on the bytes) and for blits with raster
// operations; a plain QPainter call on the same bytes is the reference.
// A 1920 x 1080 buffer drawn onto a bitmap canvas and onto a widget sits
// beside a memcpy of the same rows (bench/canvas_vs_memcpy.sh prints the
// ratios).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/WidgetCanvas.h"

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

// The full-HD buffer, textured so nothing is uniform.
TBitmap& buffer(TPixelFormat pf) {
    static TBitmap b24 = [] {
        TBitmap b(1920, 1080, TPixelFormat::pf24bit);
        for (int y = 0; y < b.Height(); ++y) {
            uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < b.RowBytes(); ++x) row[x] = uint8_t(x * 7 + y);
        }
        return b;
    }();
    static TBitmap b32 = [] {
        TBitmap b(1920, 1080, TPixelFormat::pf32bit);
        for (int y = 0; y < b.Height(); ++y) {
            uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < b.RowBytes(); ++x) row[x] = uint8_t(x * 7 + y);
        }
        return b;
    }();
    return pf == TPixelFormat::pf24bit ? b24 : b32;
}

void setBytes(benchmark::State& st, const TBitmap& b) {
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(b.RowBytes()) * b.Height());
}

// The reference: the buffer's rows copied by memcpy into another buffer.
void BM_MemcpyRows(benchmark::State& st, TPixelFormat pf) {
    const TBitmap& src = buffer(pf);
    TBitmap dst(src.Width(), src.Height(), pf);
    for (auto _ : st) {
        for (int y = 0; y < src.Height(); ++y) std::memcpy(dst.ScanLine(y), src.ScanLine(y), size_t(src.RowBytes()));
        benchmark::DoNotOptimize(dst.Bits());
        benchmark::ClobberMemory();
    }
    setBytes(st, src);
}
BENCHMARK_CAPTURE(BM_MemcpyRows, 24bit, TPixelFormat::pf24bit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemcpyRows, 32bit, TPixelFormat::pf32bit)->Unit(benchmark::kMillisecond);

void BM_DrawBufferOnBitmap(benchmark::State& st, TPixelFormat pf) {
    ui::InstallBitmapCanvasFactory();
    const TBitmap& src = buffer(pf);
    TBitmap dst(src.Width(), src.Height(), pf);
    TCanvas& c = dst.Canvas();
    for (auto _ : st) {
        c.Draw(0, 0, src);
        benchmark::DoNotOptimize(dst.Bits());
    }
    setBytes(st, src);
}
BENCHMARK_CAPTURE(BM_DrawBufferOnBitmap, 24bit, TPixelFormat::pf24bit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawBufferOnBitmap, 32bit, TPixelFormat::pf32bit)->Unit(benchmark::kMillisecond);

// A widget's canvas in a paint event, painting into an image of the
// widget's size (the drawing call alone, without the window system).
void BM_DrawBufferInWidgetPaint(benchmark::State& st, TPixelFormat pf) {
    ui::EnsureApplication();
    const TBitmap& src = buffer(pf);
    QWidget w;
    w.resize(src.Width(), src.Height());
    ui::TWidgetCanvas c(&w);
    QImage surface(src.Width(), src.Height(), QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&surface);
        c.BeginPaint(&p, TRect{0, 0, src.Width(), src.Height()});
        c.Draw(0, 0, src);
        c.EndPaint();
    }
    setBytes(st, src);
}
BENCHMARK_CAPTURE(BM_DrawBufferInWidgetPaint, 24bit, TPixelFormat::pf24bit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawBufferInWidgetPaint, 32bit, TPixelFormat::pf32bit)->Unit(benchmark::kMillisecond);

// A whole repaint of a shown full-HD panel whose OnPaint draws the buffer,
// beside the same repaint without it.
void BM_WidgetRepaint(benchmark::State& st, bool drawBuffer) {
    ui::EnsureApplication();
    const TBitmap& src = buffer(TPixelFormat::pf24bit);
    TForm form(nullptr);
    form.SetClientWidth(src.Width());
    form.SetClientHeight(src.Height());
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, src.Width(), src.Height());
    p->OnPaint = [&](TObject*) {
        if (drawBuffer) p->Canvas().Draw(0, 0, src);
    };
    form.Show();
    QApplication::processEvents();
    for (auto _ : st) p->Widget()->repaint();
    form.Hide();
    setBytes(st, src);
}
BENCHMARK_CAPTURE(BM_WidgetRepaint, with_buffer, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WidgetRepaint, empty, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
