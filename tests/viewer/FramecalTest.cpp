// The calendar overlay frame: the calendar it puts into the current effects
// record, its controls, and where the still pane draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/NVCalendar.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVColorpan2.h"
#include "controls/NVJoyStick.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "tests/viewer/FrameWorld.h"
#include "viewer/Framecal.h"

using namespace orv;
using frametest::Click;
using orvtest::Get;
using orvtest::Px;

namespace {

class CalendarFrameTest : public frametest::EditorFrameTest<TFrame2cal> {
protected:
    void tick() { Click(f->CheckBox1, QPoint(6, 8)); }
    /// A press and release near the right edge of the position sizer's
    /// joystick, with Shift: a big step to the right.
    void nudgeRight() {
        tNVJoyStick* joy = f->s1->Joystick();
        const QPoint at(joy->Width() - 2, joy->Height() / 2);
        QTest::mousePress(joy->Widget(), Qt::LeftButton, Qt::ShiftModifier, at);
        QTest::mouseRelease(joy->Widget(), Qt::LeftButton, Qt::ShiftModifier, at);
    }
};

TEST_F(CalendarFrameTest, TickingMakesACalendarFromTheControlsUntickingRemovesIt) {
    f->ComboBox1->SetItemIndex(2);
    f->SpinEdit1->setvalue(2031);
    tick();
    ASSERT_TRUE(f->CheckBox1->Checked());
    tNVCalendar* c = f->Calendar();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AsString(), "200,200,50,40,3,2031,1");
    EXPECT_EQ(c->c1, TColor(0xFFFFFF));
    EXPECT_EQ(c->c2, TColor(0));
    EXPECT_EQ(f->s1->GetText1(), "Pos=200,200");
    EXPECT_EQ(changes, 1);

    f->csizeint(f->s1, 260, 230);
    EXPECT_EQ(c->posn->width(), 260);
    // Unticking takes the calendar away; ticking again makes a new one at
    // the start position.
    tick();
    EXPECT_EQ(f->Calendar(), nullptr);
    EXPECT_EQ(changes, 3);
    tick();
    ASSERT_NE(f->Calendar(), nullptr);
    EXPECT_EQ(f->Calendar()->posn->width(), 200);
    EXPECT_EQ(f->Calendar()->posn->height(), 200);
}

TEST_F(CalendarFrameTest, FadeAndCellSize) {
    tick();
    EXPECT_EQ(f->Calendar()->fade, 50);
    Click(f->slide1->RightButton());
    EXPECT_EQ(f->Calendar()->fade, 60);
    Click(f->slide2->LeftButton());
    EXPECT_EQ(f->Calendar()->wid, 39);
    struct Case {
        int blend, fade;
    };
    for (Case c : {Case{35, 3}, Case{80, 8}, Case{9, 0}, Case{50, 5}}) {
        f->Calendar()->fade = c.blend;
        f->UpdateControls();
        EXPECT_EQ(f->slide1->pos(), c.fade) << c.blend;
    }
    f->Calendar()->wid = 70;
    f->UpdateControls();
    EXPECT_EQ(f->slide2->pos(), 70);
}

TEST_F(CalendarFrameTest, WithoutACalendarTheControlsChangeNothing) {
    Click(f->slide1->RightButton());
    Click(f->slide2->RightButton());
    f->csizeint(f->s1, 10, 10);
    Click(f->CheckBox2, QPoint(6, 8));
    f->ComboBox1->SetItemIndex(5);
    f->ComboBox1Change(f->ComboBox1);
    f->ColourChosen(nullptr, RGB(255, 0, 0));
    EXPECT_EQ(f->Calendar(), nullptr);
    EXPECT_EQ(changes, 0);
}

// A pick changes the cell colour; once "Reverse colours" has made the cell
// white, the same pick changes the text colour.
TEST_F(CalendarFrameTest, PickingAColourAfterReversingChangesTheText) {
    struct Case {
        bool reverse;
        TColor text, cell;
    };
    const TColor red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    for (Case k : {Case{false, white, red}, Case{true, red, white}}) {
        if (f->CheckBox1->Checked()) tick();
        tick();  // a fresh calendar
        if (f->CheckBox2->Checked() != k.reverse) Click(f->CheckBox2, QPoint(6, 8));
        if (k.reverse) {
            EXPECT_EQ(f->Calendar()->c2, white);
        }
        Click(f->but1);
        ASSERT_TRUE(f->picker->Visible());
        EXPECT_FALSE(f->p1->Visible());
        EXPECT_EQ(f->but1->Caption(), "hide colourpick");
        f->picker->setclr(red);
        Click(f->picker->ApplyButton(), QPoint(3, 3));
        EXPECT_EQ(f->Calendar()->c1, k.text) << k.reverse;
        EXPECT_EQ(f->Calendar()->c2, k.cell) << k.reverse;
        Click(f->but1);
        EXPECT_FALSE(f->picker->Visible());
        EXPECT_TRUE(f->p1->Visible());
        EXPECT_EQ(f->but1->Caption(), "Change colour");
    }
}

// On a shown picture the ticked calendar starts at (200, 200) and moves
// with the position sizer; it is gone once the item is played again.
TEST_F(CalendarFrameTest, TheCalendarLiesAtItsPositionAndFollowsTheSizer) {
    const std::string file = w.Convert("-size 560x480 xc:'rgb(128,128,128)'", "grey.png");
    ASSERT_FALSE(file.empty());
    w.Play(file);
    const Px grey{128, 128, 128};
    ASSERT_EQ(Get(*w.Shown(), 201, 201), grey);
    tick();
    auto shown = w.Shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(Get(*shown, 199, 199), grey);
    EXPECT_EQ(Get(*shown, 199, 230), grey);
    EXPECT_NE(Get(*shown, 200, 200), grey);
    EXPECT_NE(Get(*shown, 201, 201), grey);

    nudgeRight();
    EXPECT_EQ(f->Calendar()->posn->width(), 210);
    EXPECT_EQ(f->Calendar()->posn->height(), 200);
    EXPECT_EQ(f->s1->GetText1(), "Pos=210,200");
    shown = w.Shown();
    EXPECT_EQ(Get(*shown, 205, 201), grey);
    EXPECT_EQ(Get(*shown, 209, 230), grey);
    EXPECT_NE(Get(*shown, 210, 200), grey);
    EXPECT_NE(Get(*shown, 211, 201), grey);

    tick();  // off: the picture is as it was
    shown = w.Shown();
    EXPECT_EQ(Get(*shown, 211, 201), grey);

    tick();
    w.Play(file);
    f->UpdateControls();
    EXPECT_EQ(f->Calendar(), nullptr);
    EXPECT_FALSE(f->CheckBox1->Checked());
    EXPECT_EQ(Get(*w.Shown(), 201, 201), grey);
}

TEST_F(CalendarFrameTest, SetUpGivesTheGridItsHintsAndTheSizerToTheEnvironment) {
    ASSERT_NE(f->grid, nullptr);
    EXPECT_EQ(f->grid->Count(), 9);
    EXPECT_EQ(f->grid->gethint(0), "align picture to top left");
    EXPECT_EQ(f->grid->gethint(8), "align picture to bottom right");
    EXPECT_EQ(f->ComboBox1->Items().Count(), 12);
    EXPECT_EQ(f->ComboBox1->DropDownCount(), 12);
    EXPECT_EQ(w.env.sliderlist.back(), f->s1);
    EXPECT_FALSE(f->picker->Visible());
    delete f;
    f = nullptr;
    EXPECT_TRUE(w.env.sliderlist.empty());
}

}  // namespace
