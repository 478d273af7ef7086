// Drawing on a control outside its paint events: it survives reads of the
// canvas until the screen shows it, pen modes combine with what is shown,
// and invalidating the control erases it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/base/Bitmap.h"
#include "platform/base/Region.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtRegion.h"
#include "platform/ui/WidgetCanvas.h"

using namespace orv;

namespace {

TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

// A shown form with a bevel-less 40 x 30 panel at (10, 10) of its client area.
struct Shown {
    TForm form{nullptr};
    TPanel* panel = nullptr;
    Shown() {
        form.SetClientWidth(80);
        form.SetClientHeight(60);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(10, 10, 40, 30);
        panel->SetBevelOuter(TBevelCut::bvNone);
        form.Show();
        settle();
    }
    ~Shown() { form.Hide(); }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // What the screen shows of the panel (the window's backing store).
    QImage screen() {
        settle();
        QWidget* top = panel->Widget()->window();
        const QPoint o = panel->Widget()->mapTo(top, QPoint(0, 0));
        const QImage img = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
        return img.copy(o.x(), o.y(), 40, 30);
    }
    TCanvas& canvas() { return panel->Canvas(); }
};

}  // namespace

TEST(WidgetCanvasOutsidePaint, ReadingTheCanvasKeepsTheDrawingForTheScreen) {
    Shown s;
    const TColor face = ColorToRGB(clBtnFace);
    ASSERT_EQ(at(s.screen(), 21, 21), face);
    TCanvas& c = s.canvas();
    c.Brush.Color = clBlue;
    c.FillRect(Rect(20, 20, 23, 23));
    // Reads that render the widget: a pixel beside the drawing, a grab, a copy.
    EXPECT_EQ(c.GetPixel(5, 5), face);
    EXPECT_EQ(at(static_cast<ui::TWidgetCanvas&>(c).Grab(Rect(18, 18, 26, 26)), 3, 3), clBlue);
    TBitmap copy(8, 8);
    ui::InstallBitmapCanvasFactory();
    copy.Canvas().CopyRect(Rect(0, 0, 8, 8), c, Rect(18, 18, 26, 26));
    EXPECT_EQ(copy.GetPixel(3, 3), clBlue);
    EXPECT_EQ(copy.GetPixel(0, 0), face);
    EXPECT_EQ(c.Brush.Color, clBlue);  // the panel's own painting left the caller's state alone
    EXPECT_TRUE(static_cast<ui::TWidgetCanvas&>(c).HasOverlay());
    // The widget's rendering and the screen both show it.
    EXPECT_EQ(at(s.panel->Widget()->grab().toImage(), 21, 21), clBlue);
    EXPECT_EQ(at(s.screen(), 21, 21), clBlue);
}

TEST(WidgetCanvasOutsidePaint, XorDrawnTwiceRestoresTheFace) {
    Shown s;
    const TColor face = ColorToRGB(clBtnFace);
    const TColor inverse = face ^ 0xFFFFFF;
    TCanvas& c = s.canvas();
    c.Pen.Mode = TPenMode::pmXor;
    c.Pen.Color = clWhite;
    c.Brush.Style = TBrushStyle::bsClear;
    auto marker = [&] {
        c.MoveTo(0, 5);
        c.LineTo(30, 5);
        c.Rectangle(17, 17, 24, 24);  // a clear-brush marker frame
    };
    marker();
    EXPECT_EQ(c.GetPixel(10, 5), inverse);
    EXPECT_EQ(c.GetPixel(30, 5), face);   // the end pixel is left out
    EXPECT_EQ(c.GetPixel(17, 20), inverse);
    EXPECT_EQ(c.GetPixel(20, 20), face);  // inside the frame
    QImage once = s.screen();
    EXPECT_EQ(at(once, 10, 5), inverse);
    EXPECT_EQ(at(once, 23, 23), inverse);
    // The screen was repainted in between; the second drawing reads it.
    marker();
    EXPECT_EQ(c.GetPixel(10, 5), face);
    EXPECT_EQ(c.GetPixel(17, 20), face);
    QImage twice = s.screen();
    EXPECT_EQ(at(twice, 10, 5), face);
    EXPECT_EQ(at(twice, 23, 23), face);
    // Twice without a repaint between them restores it too.
    marker();
    marker();
    EXPECT_EQ(c.GetPixel(10, 5), face);
    EXPECT_EQ(at(s.screen(), 10, 5), face);
    EXPECT_EQ(c.Pen.Color, clWhite);
    EXPECT_EQ(c.Pen.Mode, TPenMode::pmXor);
    // pmNot inverts whatever is under it.
    c.Pen.Mode = TPenMode::pmNot;
    c.MoveTo(0, 8);
    c.LineTo(10, 8);
    EXPECT_EQ(at(s.screen(), 4, 8), inverse);
}

TEST(WidgetCanvasOutsidePaint, InvalidateErasesItAndClipRegionsLimitIt) {
    Shown s;
    const TColor face = ColorToRGB(clBtnFace);
    TCanvas& c = s.canvas();
    c.Brush.Color = clRed;
    c.FillRect(Rect(0, 0, 40, 30));
    s.panel->Invalidate();
    EXPECT_EQ(at(s.screen(), 5, 5), face);
    // A clip region outside paint: only the ellipse's inside is filled.
    ui::InstallQtRegions();
    auto rgn = CreateEllipticRgn(0, 0, 40, 30);
    c.SetClipRegion(rgn.get());
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 40, 30));
    c.Brush.Color = clRed;  // the panel's paint set its own brush
    c.FillRect(Rect(0, 0, 40, 30));
    c.SetClipRegion(nullptr);
    const QImage img = s.screen();
    EXPECT_EQ(at(img, 20, 15), clRed);
    EXPECT_EQ(at(img, 0, 0), face);
    EXPECT_EQ(at(img, 39, 29), face);
}

TEST(WidgetCanvasOutsidePaint, ClipRegionInsidePaintEndsWithThePaint) {
    Shown s;
    int paints = 0;
    s.panel->OnPaint = [&](TObject*) {
        TCanvas& c = s.canvas();
        if (paints++ == 0) c.IntersectClipRect(Rect(0, 0, 10, 10));
        c.Brush.Color = clLime;
        c.FillRect(Rect(0, 0, 40, 30));
    };
    const QImage first = s.panel->Widget()->grab().toImage();
    EXPECT_EQ(at(first, 5, 5), clLime);
    EXPECT_EQ(at(first, 20, 20), ColorToRGB(clBtnFace));
    EXPECT_EQ(s.canvas().ClipRegion(), nullptr);
    const QImage second = s.panel->Widget()->grab().toImage();
    EXPECT_EQ(at(second, 20, 20), clLime);
}
