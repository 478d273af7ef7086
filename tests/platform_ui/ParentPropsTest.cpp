// Colour, font and hints taken from the parent, and following its changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <string>

#include "platform/base/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdDraw.h"
#include "platform/ui/Panel.h"

using namespace orv;

namespace {

// Builds a shown form with a 300 by 200 red panel at its corner and a 200 by 100 child panel
// inside it at (50, 50), then checks what the child takes from that panel. A test changes the
// parent or the child, by a setter or by writing the font field, and reads the result from the
// controls' properties and from what the real widgets show: grabbed pixels, tool tips and the
// editor's font and palette. The fixture is built afresh for each test, so a test starts from the
// red, 20-point, hinting parent.
struct ParentForm : ::testing::Test {
    void SetUp() override {
        ui::EnsureApplication();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 40, 400, 300);
        parent = new TPanel(form.get());
        parent->SetParent(form.get());
        parent->SetBounds(0, 0, 300, 200);
        // Without bevels the panels have no edge lines, so a pixel near a corner is plain face
        // colour, which captionInkRows relies on.
        parent->SetBevelOuter(TBevelCut::bvNone);
        parent->SetColor(clRed);
        TFont big = parent->Font;
        big.Size = 20;
        parent->SetFont(big);
        parent->SetShowHint(true);
        parent->SetHint("Parent tip|The parent's long hint");
        child = new TPanel(form.get());
        child->SetParent(parent);
        child->SetBounds(50, 50, 200, 100);
        child->SetBevelOuter(TBevelCut::bvNone);
        // With -1 the child has no colour of its own: ParentColor() is then true and Color() gives
        // the parent's red.
        child->SetColor(-1);
        form->Show();
        // A fatal failure here also keeps the test body from running, so no test grabs pixels from
        // a window that never came up.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
    }
    // The panels were constructed with the form as their owner, and the raw pointers to them are
    // not to be used after this.
    void TearDown() override { form.reset(); }

    // Renders the client area afresh on each call, children included, so a result kept from before
    // a change does not show that change.
    QImage look() const { return form->ClientWidget()->grab().toImage(); }
    // The parent sits at (0, 0), so the child's origin in the picture is (50, 50): childPixel(100,
    // 10) reads (150, 60). The mask drops alpha and leaves 0xRRGGBB.
    QRgb childPixel(int x, int y) const { return look().pixel(50 + x, 50 + y) & 0xFFFFFF; }
    // The height of what the child's caption inks, in rows.
    int captionInkRows() const {
        const QImage img = look();
        int first = -1, last = -1;
        // The face colour is sampled one pixel inside the child's corner, so the caption must not
        // reach that pixel.
        const QRgb face = img.pixel(51, 51) & 0xFFFFFF;
        for (int y = 50; y < 150; ++y)
            for (int x = 50; x < 250; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != face) {
                    // One differing pixel is enough to count a row, hence the break; first keeps
                    // the topmost such row and last moves down.
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        // Both ends count: ink from row 92 to row 106 gives 15. Clear rows between them count too,
        // and a child without ink gives 0.
        return first < 0 ? 0 : last - first + 1;
    }
    static int textHeightAt(int size) {
        // The bitmap only gives the canvas something to measure on; nothing is drawn, so its size
        // need not fit the text.
        TBitmap bmp;
        bmp.SetSize(10, 10);
        ui::TBitmapCanvas c(bmp);
        c.Font.Size = size;
        return c.TextHeight("Hg");
    }
    // The tool tip the child shows when the pointer rests on it: the first
    // tip met from the child's widget up through its parents, as Qt passes a
    // help event on (which is also VCL's rule: the nearest control that shows
    // hints shows its hint).
    std::string shownTip() const {
        for (QWidget* w = child->Widget(); w; w = w->parentWidget())
            if (!w->toolTip().isEmpty()) return w->toolTip().toStdString();
        return {};
    }
    // The same, by a real help event.
    std::string tipByHelpEvent() const {
        QHelpEvent e(QEvent::ToolTip, QPoint(10, 10), child->Widget()->mapToGlobal(QPoint(10, 10)));
        // Qt creates events already accepted. Clearing the flag makes isAccepted() below mean that
        // some widget really handled the event.
        e.setAccepted(false);
        QApplication::sendEvent(child->Widget(), &e);
        return e.isAccepted() && QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    }

    // Returns a changed copy: the parent keeps its font, and attributes other than the size are
    // the parent's at the time of the call.
    TFont big() const {
        TFont f = parent->Font;
        f.Size = 20;
        return f;
    }

    std::unique_ptr<TForm> form;
    TPanel* parent = nullptr;
    TPanel* child = nullptr;
};

}  // namespace

TEST_F(ParentForm, ChildTakesColourFontAndHintFromItsParent) {
    EXPECT_TRUE(child->ParentColor());
    EXPECT_TRUE(child->ParentFont());
    EXPECT_TRUE(child->ParentShowHint());
    EXPECT_EQ(child->Color(), clRed);
    EXPECT_EQ(childPixel(100, 10), 0xFF0000u);
    // Text measures at the parent's 20 points, on the child's own canvas too.
    EXPECT_EQ(child->EffectiveFont().Size, 20);
    // The canvas font is assigned by hand because this measures outside painting.
    child->Canvas().Font = child->EffectiveFont();
    EXPECT_EQ(child->Canvas().TextHeight("Hg"), textHeightAt(20));
    // Guards the line above: if measuring ignored the size, both sides there would be equal for
    // the wrong reason.
    EXPECT_GT(textHeightAt(20), textHeightAt(8));
    child->SetCaption("H");
    const int inkAt20 = captionInkRows();
    EXPECT_GE(inkAt20, 13);
    // The parent's hint, shown because the parent shows hints.
    EXPECT_TRUE(child->ShowHint());
    EXPECT_EQ(child->EffectiveHint(), "Parent tip|The parent's long hint");
    // The bar splits the hint. EffectiveHint() keeps both halves, while the tool tip shows just
    // the one before it.
    EXPECT_EQ(shownTip(), "Parent tip");
    EXPECT_EQ(tipByHelpEvent(), "Parent tip");
}

TEST_F(ParentForm, ChildFollowsTheParentsChangesUntilItSetsItsOwn) {
    child->SetCaption("H");
    parent->SetColor(clBlue);
    EXPECT_EQ(child->Color(), clBlue);
    EXPECT_EQ(childPixel(100, 10), 0x0000FFu);
    // The font field changed by the program, then repainted.
    parent->Font.Size = 8;
    // The line above is a plain field write, so the repaint is asked for here; SetFont further
    // down needs no such call.
    parent->Invalidate();
    const int inkAt8 = captionInkRows();
    EXPECT_EQ(child->Font.Size, 8);
    EXPECT_LE(inkAt8, 10);
    TFont big = parent->Font;
    big.Size = 20;
    parent->SetFont(big);
    EXPECT_GT(captionInkRows(), inkAt8);
    EXPECT_EQ(child->EffectiveFont().Size, 20);
    parent->SetHint("Other tip");
    EXPECT_EQ(shownTip(), "Other tip");
    // Turning hints off hides the text without losing it: the tip comes back below with no second
    // SetHint.
    parent->SetShowHint(false);
    EXPECT_FALSE(child->ShowHint());
    EXPECT_EQ(shownTip(), "");
    parent->SetShowHint(true);
    EXPECT_EQ(shownTip(), "Other tip");

    // Its own values stop the following.
    child->SetColor(clLime);
    // Writing the field is enough to end the following; ParentFont() is false below without any
    // setter having been called.
    child->Font.Size = 9;
    child->SetHint("Own tip");
    // The child now has a hint but does not show it, so the search in shownTip passes it by and
    // stops at the parent.
    child->SetShowHint(false);
    parent->SetColor(clYellow);
    parent->Font.Size = 14;
    parent->Invalidate();
    EXPECT_FALSE(child->ParentColor());
    EXPECT_EQ(childPixel(100, 10), 0x00FF00u);
    EXPECT_EQ(child->EffectiveFont().Size, 9);
    EXPECT_FALSE(child->ParentFont());
    EXPECT_FALSE(child->ShowHint());
    EXPECT_EQ(shownTip(), "Other tip");  // the parent still shows its own
    child->SetShowHint(true);
    EXPECT_EQ(shownTip(), "Own tip");

    // And turning the parent's back on takes the parent's at once.
    child->SetParentColor(true);
    child->SetParentFont(true);
    child->SetParentShowHint(true);
    // Yellow and 14 points were set on the parent while the child was not following, so the values
    // are fetched now and not just on the parent's next change.
    EXPECT_EQ(childPixel(100, 10), 0xFFFF00u);
    EXPECT_EQ(child->EffectiveFont().Size, 14);
    parent->SetShowHint(false);
    EXPECT_FALSE(child->ShowHint());
}

TEST_F(ParentForm, GrandchildFollowsThroughAChildThatFollows) {
    auto* grand = new TPanel(form.get());
    grand->SetParent(child);
    grand->SetBounds(10, 10, 50, 50);
    grand->SetBevelOuter(TBevelCut::bvNone);
    // clNone has the same effect here as -1 has in SetUp: the panel follows the colour above it.
    grand->SetColor(clNone);
    parent->SetColor(clBlue);
    EXPECT_EQ(grand->Color(), clBlue);
    // The grandchild starts at 50 + 10 = 60, so this reads (80, 80), well inside its 50 by 50
    // area.
    EXPECT_EQ(look().pixel(50 + 10 + 20, 50 + 10 + 20) & 0xFFFFFF, 0x0000FFu);
    parent->Font.Size = 11;
    // No Invalidate comes between the field write and this read, so the effective font has to be
    // right before any repaint.
    EXPECT_EQ(grand->EffectiveFont().Size, 11);
    EXPECT_TRUE(grand->ShowHint());
    EXPECT_EQ(grand->EffectiveHint(), parent->Hint());
}

TEST_F(ParentForm, StockEditFollowsItsParentsFontAndColour) {
    auto* edit = new TEdit(form.get());
    edit->SetParent(parent);
    edit->SetBounds(10, 160, 200, 30);
    // Both sides go through pixel sizes, since the editor holds a Qt font and the parent a TFont
    // in points.
    EXPECT_EQ(edit->Editor()->font().pixelSize(), ui::ToQFont(parent->Font).pixelSize());
    TFont small = parent->Font;
    small.Size = 9;
    parent->SetFont(small);
    EXPECT_EQ(edit->Editor()->font().pixelSize(), ui::ToQFont(small).pixelSize());
    // Shows that 9 and 20 points differ once turned into pixels; otherwise the check above could
    // pass with a font that never changed.
    EXPECT_NE(ui::ToQFont(small).pixelSize(), ui::ToQFont(big()).pixelSize());
    edit->SetColor(clNone);
    parent->SetColor(clYellow);
    // Base is the palette role Qt paints behind the text of an entry field.
    EXPECT_EQ(edit->Editor()->palette().color(QPalette::Base).rgb() & 0xFFFFFF, 0xFFFF00u);
}
