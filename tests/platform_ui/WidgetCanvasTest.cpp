// Drawing on controls: paint events, the overlay outside them, the panel's look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <cstring>

#include "platform/base/Bitmap.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/base/Region.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtRegion.h"
#include "platform/ui/WidgetCanvas.h"

using namespace orv;

namespace {
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }
}  // namespace

TEST(WidgetCanvas, PanelPaintsBevelFaceAndOnPaint) {
    TForm form(nullptr);
    form.SetClientWidth(100);
    form.SetClientHeight(60);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 40, 30);
    int paints = 0;
    p->OnPaint = [&](TObject*) {
        ++paints;
        TCanvas& c = p->Canvas();
        c.Pen.Color = clBlack;
        c.Brush.Color = clRed;
        c.Rectangle(10, 10, 14, 14);
    };
    form.Show();
    const QImage img = p->Widget()->grab().toImage();
    ASSERT_EQ(img.width(), 40);
    EXPECT_GE(paints, 1);
    EXPECT_EQ(at(img, 0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(img, 39, 29), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(img, 39, 0), ColorToRGB(clBtnShadow));  // top-right corner in the bottom colour
    EXPECT_EQ(at(img, 5, 5), ColorToRGB(clBtnFace));
    EXPECT_EQ(at(img, 10, 10), clBlack);
    EXPECT_EQ(at(img, 13, 13), clBlack);
    EXPECT_EQ(at(img, 12, 12), clRed);
    EXPECT_EQ(at(img, 14, 14), ColorToRGB(clBtnFace));
    form.Hide();
}

TEST(WidgetCanvas, DrawingOutsidePaintLastsUntilInvalidated) {
    TForm form(nullptr);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 40, 30);
    form.Show();
    TCanvas& c = p->Canvas();
    c.Brush.Color = clBlue;
    c.FillRect(Rect(20, 20, 22, 22));
    auto& wc = static_cast<ui::TWidgetCanvas&>(c);
    EXPECT_TRUE(wc.HasOverlay());
    EXPECT_EQ(c.GetPixel(20, 20), clBlue);
    const QImage first = p->Widget()->grab().toImage();
    EXPECT_EQ(at(first, 21, 21), clBlue);
    EXPECT_EQ(at(p->Widget()->grab().toImage(), 21, 21), clBlue);  // every paint shows it
    p->Invalidate();
    EXPECT_FALSE(wc.HasOverlay());
    const QImage second = p->Widget()->grab().toImage();
    EXPECT_EQ(at(second, 21, 21), ColorToRGB(clBtnFace));
    form.Hide();
}

TEST(WidgetCanvas, LabelSizesToItsCaption) {
    TForm form(nullptr);
    auto* l = new TLabel(&form);
    l->SetParent(&form);
    l->Font.Size = 10;
    l->SetCaption("Folder");
    TCanvas& c = l->Canvas();
    c.Font = l->Font;
    EXPECT_EQ(l->Width(), c.TextWidth("Folder"));
    EXPECT_EQ(l->Height(), c.TextHeight("Folder"));
    EXPECT_GT(l->Width(), 10);
}

TEST(WidgetCanvas, XorPenInPaintEventAndWindowRegion) {
    TForm form(nullptr);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 40, 30);
    p->SetBevelOuter(TBevelCut::bvNone);
    int times = 1;
    p->OnPaint = [&](TObject*) {
        TCanvas& c = p->Canvas();
        c.Pen.Mode = TPenMode::pmXor;
        c.Pen.Color = clWhite;
        for (int i = 0; i < times; ++i) {
            c.MoveTo(0, 5);
            c.LineTo(30, 5);
        }
        c.Pen.Mode = TPenMode::pmCopy;
    };
    form.Show();
    const TColor face = ColorToRGB(clBtnFace);
    QImage once = p->Widget()->grab().toImage();
    EXPECT_EQ(at(once, 10, 5), face ^ 0xFFFFFF);
    EXPECT_EQ(at(once, 30, 5), face);
    times = 2;
    QImage twice = p->Widget()->grab().toImage();
    EXPECT_EQ(at(twice, 10, 5), face);
    // A window region shapes the widget.
    ui::InstallQtRegions();
    auto rgn = CreateEllipticRgn(0, 0, 40, 30);
    p->SetWindowRegion(rgn.get());
    EXPECT_TRUE(p->Widget()->mask().contains(QPoint(20, 15)));
    EXPECT_FALSE(p->Widget()->mask().contains(QPoint(0, 0)));
    p->SetWindowRegion(nullptr);
    EXPECT_TRUE(p->Widget()->mask().isEmpty());
    form.Hide();
}

namespace {

// A picture of red rows over lime rows, at 24 or 32 bits (the fourth bytes
// left at 0).
TBitmap halves(TPixelFormat pf, int w, int h) {
    TBitmap b(w, h, pf);
    const int bytes = pf == TPixelFormat::pf24bit ? 3 : 4;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = b.ScanLine(y);
        std::memset(row, 0, size_t(bytes) * size_t(w));
        for (int x = 0; x < w; ++x) row[bytes * x + (y < h / 2 ? 2 : 1)] = 0xFF;
    }
    return b;
}

}  // namespace

// A plain copy of a 24- or 32-bit bitmap in a paint event lands in the
// window's pixels within the control, whichever way the control is painted:
// into the window, rendered into a picture at an offset, or grabbed.
class WidgetCanvasCopy : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(WidgetCanvasCopy, StaysInsideTheControlAndItsClip) {
    TForm form(nullptr);
    form.SetClientWidth(120);
    form.SetClientHeight(80);
    form.SetColor(clWhite);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(10, 10, 60, 40);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetColor(clBlue);
    const TBitmap pic = halves(GetParam(), 50, 50);
    bool clipped = false;
    p->OnPaint = [&](TObject*) {
        TCanvas& c = p->Canvas();
        if (clipped) c.IntersectClipRect(Rect(0, 0, 40, 40));
        c.Draw(20, 5, pic);  // reaches past the panel's right and bottom edges
    };
    form.Show();
    QApplication::processEvents();

    // Points in form coordinates: inside the picture's red and lime halves,
    // beside the picture in the panel, and past the panel's edges.
    auto check = [&](const QImage& img, QPoint o, bool clip, const char* how) {
        SCOPED_TRACE(how);
        auto px = [&](int x, int y) { return at(img, o.x() + x, o.y() + y); };
        EXPECT_EQ(px(10 + 25, 10 + 10), clRed);
        EXPECT_EQ(px(10 + 35, 10 + 35), clLime);
        EXPECT_EQ(px(10 + 45, 10 + 12), clip ? clBlue : clRed);
        EXPECT_EQ(px(10 + 5, 10 + 20), clBlue);
        EXPECT_EQ(px(10 + 62, 10 + 12), clWhite);
        EXPECT_EQ(px(10 + 25, 10 + 42), clWhite);
        EXPECT_EQ(qAlpha(img.pixel(o.x() + 10 + 25, o.y() + 10 + 10)), 255);
    };
    for (bool clip : {false, true}) {
        clipped = clip;
        p->Widget()->repaint();
        QApplication::processEvents();
        const QImage shown = form.Widget()->screen()->grabWindow(form.Widget()->winId()).toImage();
        ASSERT_GE(shown.width(), 120);
        check(shown, QPoint(0, 0), clip, "in the window");

        QImage rendered(140, 100, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::black);
        form.Widget()->render(&rendered, QPoint(7, 3));
        check(rendered, QPoint(7, 3), clip, "rendered at an offset");

        check(form.Widget()->grab().toImage(), QPoint(0, 0), clip, "grabbed");
    }
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(Depths, WidgetCanvasCopy, ::testing::Values(TPixelFormat::pf24bit, TPixelFormat::pf32bit));
