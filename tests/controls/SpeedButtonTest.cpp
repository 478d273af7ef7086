// The kit's speed button driven by real mouse input, checked by its events
// and at its pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

#include "controls/nvspeedBut.h"
#include "platform/base/Bitmap.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;
using nvspeedBut::TintColor;

namespace {

// The form's face. Where a button paints nothing this colour shows, which is how the pixel checks
// tell the parent from the button.
constexpr TColor kGrey = RGB(128, 128, 128);

TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

class SpeedButton : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(300);
        form->SetClientHeight(200);
        form->SetColor(kGrey);
        form->Show();
    }
    // The form is owner as well as parent, so a test may leave its buttons to the form or delete
    // one itself.
    tnvspeedbut* button(int left, int top, int w = 60, int h = 22) {
        auto* b = new tnvspeedbut(form.get());
        b->SetParent(form.get());
        b->SetBounds(left, top, w, h);
        b->Show();
        return b;
    }
    // The picture starts at the button's top-left corner, so tests read pixels in the button's own
    // coordinates.
    static QImage grab(tnvspeedbut* b) {
        // The parent's face shows through the parts the button leaves alone.
        return b->Parent()->Widget()->grab(QRect(b->Left(), b->Top(), b->Width(), b->Height())).toImage();
    }
    std::unique_ptr<TForm> form;
};

}  // namespace

TEST_F(SpeedButton, AnyMouseButtonClicksOnReleaseInside) {
    auto* b = button(10, 10);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    for (Qt::MouseButton mb : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(b->Widget(), mb, {}, QPoint(5, 5));
    }
    EXPECT_EQ(clicks, 3);
    // Pressed, dragged off and released outside: no click, face restored.
    QTest::mousePress(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->State(), TButtonState::bsDown);
    QTest::mouseMove(b->Widget(), QPoint(100, 5));
    QTest::mouseRelease(b->Widget(), Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(b->State(), TButtonState::bsUp);
    // A disabled button ignores presses.
    b->SetEnabled(false);
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 3);
}

TEST_F(SpeedButton, GroupedButtonsReleaseEachOther) {
    auto* a = button(10, 10);
    auto* c = button(80, 10);
    auto* other = button(150, 10);
    a->SetGroupIndex(1);
    c->SetGroupIndex(1);
    other->SetGroupIndex(2);
    // Group 2 is the control: its button goes down by code and must survive the clicks in group 1.
    other->SetDown(true);
    QTest::mouseClick(a->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a->Down());
    QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(c->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(other->Down());  // another group is left alone
    // A down button stays down when clicked again, unless all may be up.
    QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(c->Down());
    // With all-up allowed a click on the down button raises it; set on c, the permission reaches a
    // through the shared group index.
    c->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp());  // the group takes it over
    QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(c->Down());
}

TEST_F(SpeedButton, DownNeedsAGroup) {
    auto* b = button(10, 10);
    b->SetDown(true);
    EXPECT_FALSE(b->Down());
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->State(), TButtonState::bsUp);
}

TEST_F(SpeedButton, DoubleClickOnlyWhileDown) {
    auto* b = button(10, 10);
    int doubles = 0;
    b->OnDblClick = [&](TObject*) { ++doubles; };
    QTest::mouseDClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubles, 0);
    b->SetGroupIndex(3);
    b->SetDown(true);
    // The double click brings ordinary clicks with it. Without all-up they leave the button down,
    // so it is still down when the double click arrives.
    b->SetAllowAllUp(false);
    QTest::mouseDClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubles, 1);
}

TEST_F(SpeedButton, PressedFacesMoveAsTheirEffectSays) {
    // Effect 4 pressed: the face drops 4 pixels, the parent shows above it.
    auto* b = button(10, 10, 60, 30);
    b->Effect = 4;
    b->Color = kGrey;
    QImage up = grab(b);
    EXPECT_EQ(at(up, 20, 0), TintColor(kGrey, 50));
    QTest::mousePress(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QImage down = grab(b);
    // Form and button share kGrey here, so rows 0 to 3 show the bare parent, while the lighter top
    // edge that stood in row 0 now stands in row 4.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(at(down, 20, y), kGrey) << y;
    EXPECT_EQ(at(down, 20, 4), TintColor(kGrey, 50));
    QTest::mouseRelease(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));

    // Effect 0 pressed: only the sunken top-left edges show.
    auto* z = button(100, 10, 40, 22);
    z->Effect = 0;
    // Unlike the form's grey, so a kGrey pixel can only be the parent showing through, as on the
    // right edge at column 39 once pressed.
    z->Color = RGB(100, 100, 160);
    up = grab(z);
    EXPECT_EQ(at(up, 0, 10), TintColor(z->Color, 50));
    EXPECT_EQ(at(up, 39, 10), TintColor(z->Color, -50));
    QTest::mousePress(z->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    down = grab(z);
    EXPECT_EQ(at(down, 0, 10), TintColor(z->Color, -50));
    EXPECT_EQ(at(down, 39, 10), kGrey);
    QTest::mouseRelease(z->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(SpeedButton, ColourMinusOneFollowsTheParentAndIndicatorsLight) {
    auto* b = button(10, 10, 60, 22);
    b->Effect = 4;
    // Color is left at its default here, so the face takes the form's colour and follows it when
    // that changes, with nothing set on the button.
    EXPECT_EQ(at(grab(b), 30, 11), kGrey);
    form->SetColor(RGB(0, 90, 0));
    EXPECT_EQ(at(grab(b), 30, 11), RGB(0, 90, 0));
    // kLedLime lights a small lamp near the right end, 48 pixels across and 4 down, and leaves the
    // face alone; clBlue below colours the face itself. indcol is assigned like a plain field, so
    // Invalidate asks for the repaint.
    b->indcol = nvspeedBut::kLedLime;
    b->Invalidate();
    QImage img = grab(b);
    EXPECT_EQ(at(img, 30, 11), RGB(0, 90, 0));
    EXPECT_EQ(at(img, 60 - 15 + 3, 4), nvspeedBut::kLedLime);
    b->indcol = clBlue;
    b->Invalidate();
    EXPECT_EQ(at(grab(b), 30, 11), clBlue);
}

namespace {
// A 16 x 16 glyph: a black 6 x 6 square on fuchsia, the colour of its bottom-left pixel.
TBitmap squareGlyph(int cells = 1) {
    TBitmap g(16 * cells, 16, TPixelFormat::pf24bit);
    g.Fill(clFuchsia);
    // Squares fill pixels 5 to 10 of a cell, so the tests can read 7, 7 as its inside. Cell 1 is
    // red, which shows which cell was drawn.
    for (int c = 0; c < cells; ++c)
        for (int y = 5; y < 11; ++y)
            for (int x = 5; x < 11; ++x) g.SetPixel(c * 16 + x, y, c == 1 ? clRed : clBlack);
    return g;
}
}  // namespace

TEST_F(SpeedButton, GlyphsDrawThroughTheirMaskAndDisabledUsesItsOwnImage) {
    auto* b = button(10, 10, 60, 30);
    b->Effect = 4;
    b->Color = kGrey;
    b->SetGlyph(squareGlyph());
    EXPECT_EQ(b->NumGlyphs(), 1);
    QImage img = grab(b);
    const TPoint g = b->GlyphPos();
    EXPECT_EQ(at(img, g.x + 7, g.y + 7), clBlack);
    for (int i = 0; i < 16; ++i) EXPECT_NE(at(img, g.x + i, g.y), clFuchsia) << i;  // masked out

    b->SetEnabled(false);
    img = grab(b);
    EXPECT_EQ(b->State(), TButtonState::bsDisabled);
    EXPECT_EQ(at(img, g.x + 7, g.y + 7), ColorToRGB(clBtnShadow));  // embossed, not black
    for (int i = 0; i < 16; ++i) EXPECT_NE(at(img, g.x + i, g.y), clMaroon) << i;

    // Two cells: the second is the disabled one.
    b->SetGlyph(squareGlyph(2));
    // The count comes from the shape: 32 x 16 holds two square cells. The 7, 7 read below is then
    // source pixel 23, 7, in the red square.
    EXPECT_EQ(b->NumGlyphs(), 2);
    img = grab(b);
    EXPECT_EQ(at(img, b->GlyphPos().x + 7, b->GlyphPos().y + 7), clRed);
}

TEST_F(SpeedButton, GlyphListsAreSharedAndGoWithTheirLastUser) {
    // Counted relative to the start, as lists may exist already. Two equal glyphs add one list,
    // not two.
    const int before = TGlyphCache::ListCount();
    auto* a = button(10, 10);
    auto* b = button(80, 10);
    a->SetGlyph(squareGlyph());
    b->SetGlyph(squareGlyph());
    (void)grab(a);
    (void)grab(b);
    EXPECT_EQ(TGlyphCache::ListCount(), before + 1);
    delete a;
    EXPECT_EQ(TGlyphCache::ListCount(), before + 1);
    delete b;
    EXPECT_EQ(TGlyphCache::ListCount(), before);
}

TEST_F(SpeedButton, Effect4PutsCaptionAndShortcutOnTwoLines) {
    auto* b = button(10, 10, 80, 45);
    b->Effect = 4;
    b->Color = RGB(200, 200, 200);
    // The ink count takes exact black alone, so the text is black on a light face. Rows 3 to 14
    // hold the caption and 26 to 37 the shortcut; the low thresholds leave room for differing
    // fonts.
    b->Font.Color = clBlack;
    b->SetCaption("Play");
    b->shortcut = "F5";
    b->Invalidate();
    QImage img = grab(b);
    auto inkInRows = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 70; ++x) n += at(img, x, y) == clBlack ? 1 : 0;
        return n;
    };
    EXPECT_GT(inkInRows(3, 3 + 12), 5);
    EXPECT_GT(inkInRows(26, 26 + 12), 3);
    // The shortcut alone is what the layout measures when there is no caption.
    b->SetCaption("");
    b->Invalidate();
    img = grab(b);
    EXPECT_GT(b->TextRect().Width(), 0);
}

TEST_F(SpeedButton, AcceleratorClicksOnlyAShowingEnabledButton) {
    auto* b = button(10, 10);
    b->SetCaption("&Open");
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    // Case does not matter: o matches the marked O of the caption. The match clicks as well as
    // answering true, and the disabled button refuses, so one click is counted.
    EXPECT_TRUE(b->DialogChar('o'));
    EXPECT_FALSE(b->DialogChar('p'));
    b->SetEnabled(false);
    EXPECT_FALSE(b->DialogChar('O'));
    EXPECT_EQ(clicks, 1);
}

TEST_F(SpeedButton, DegenerateSizesPaintWithoutFailing) {
    auto* b = button(10, 10, 0, 0);
    b->Effect = 8;
    b->Repaint();
    b->SetBounds(10, 10, 1, 1);
    // A 16 x 16 glyph on a 1 x 1 face: the layout has to work with less than no room.
    b->SetGlyph(squareGlyph());
    b->Repaint();
    (void)grab(b);
    SUCCEED();
}
