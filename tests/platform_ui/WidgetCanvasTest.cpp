// Drawing on controls: paint events, the overlay outside them, the panel's look.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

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
