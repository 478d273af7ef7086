// The red-eye frame: adding, selecting, tuning, deleting and switching off
// fixes on the environment's red-eye list, and what the still pane shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/NVRedEye.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVJoyStick.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "tests/viewer/FrameWorld.h"
#include "viewer/Frameredeye.h"

using namespace orv;
using frametest::Click;
using orvtest::Get;
using orvtest::Px;

namespace {

class RedEyeFrameTest : public frametest::EditorFrameTest<TFrame2redeye> {
protected:
    tNVRedEyeList& fixes() { return *w.env.redeyes; }
    int visibleButtons() {
        int n = 0;
        for (int i = 0; i < f->list->Count(); ++i) n += f->list->getvisible(i) ? 1 : 0;
        return n;
    }
};

TEST_F(RedEyeFrameTest, FirstFixSitsAtHalfTheFrameTheSecondCopiesItUpAndLeft) {
    w.env.sizes->Frame->SetValues(600, 400);
    EXPECT_FALSE(f->pan1->Visible());
    Click(f->tnvspeedbut1);
    ASSERT_EQ(fixes().Count(), 1);
    const tNVRedEye* a = fixes().Items(0);
    EXPECT_EQ(a->AsString(), "300,200,50,30,50,40,0,0");
    EXPECT_EQ(f->Selected(), a);
    EXPECT_EQ(w.env.effects->redeye, a);
    EXPECT_TRUE(f->pan1->Visible());
    EXPECT_TRUE(f->Label1->Visible());
    EXPECT_EQ(f->list->getselected(), 0);
    EXPECT_EQ(f->s1->GetText1(), "Pos=300,200");
    EXPECT_EQ(f->s2->GetText1(), "Size=50,30");
    EXPECT_EQ(f->slide1->pos(), 50);
    EXPECT_EQ(changes, 1);

    Click(f->slide1->RightButton());  // threshold 51
    Click(f->rg1->Buttons(2), QPoint(5, 5));
    EXPECT_EQ(a->threshold, 51);
    EXPECT_EQ(a->filter, 2);

    Click(f->tnvspeedbut1);
    ASSERT_EQ(fixes().Count(), 2);
    EXPECT_EQ(fixes().Items(1)->AsString(), "290,190,50,30,51,40,0,2");
    EXPECT_EQ(f->list->getselected(), 1);
    EXPECT_EQ(visibleButtons(), 2);
    EXPECT_EQ(f->list->gethint(1), "Redeye Pos=290,190 Size=50,30 T'hold=51, Depth=40");
    // The environment's add-red-eye event is the same Add.
    w.env.OnAddRedEye();
    EXPECT_EQ(fixes().Items(2)->AsString(), "280,180,50,30,51,40,0,2");
}

TEST_F(RedEyeFrameTest, SizeIsAtLeastThreeEachWayPositionFollowsTheSizer) {
    Click(f->tnvspeedbut1);
    struct Case {
        int x, y, w, h;
    };
    for (Case c : {Case{1, 2, 3, 3}, Case{2, 10, 3, 10}, Case{40, 4, 40, 4}, Case{-5, -7, 3, 3}}) {
        f->csizeint(f->s2, c.x, c.y);
        EXPECT_EQ(f->Selected()->size->width(), c.w) << c.x << "," << c.y;
        EXPECT_EQ(f->Selected()->size->height(), c.h) << c.x << "," << c.y;
    }
    EXPECT_EQ(f->s2->GetText1(), "Size=3,3");
    // A press on the right of the position sizer's joystick nudges x by one.
    const int x = f->Selected()->posn->width(), y = f->Selected()->posn->height();
    tNVJoyStick* joy = f->s1->Joystick();
    QTest::mousePress(joy->Widget(), Qt::LeftButton, {}, QPoint(joy->Width() - 2, joy->Height() / 2));
    QTest::mouseRelease(joy->Widget(), Qt::LeftButton, {}, QPoint(joy->Width() - 2, joy->Height() / 2));
    EXPECT_EQ(f->Selected()->posn->width(), x + 1);
    EXPECT_EQ(f->Selected()->posn->height(), y);
    EXPECT_EQ(f->s1->GetText1(), Format("Pos=%d,%d", {x + 1, y}));
}

TEST_F(RedEyeFrameTest, OkDeleteAndTheMessageWithoutALitButton) {
    TScriptedDialogs dialogs;
    Click(f->tnvspeedbut1);
    Click(f->tnvspeedbut2);  // ok
    EXPECT_EQ(f->Selected(), nullptr);
    EXPECT_EQ(w.env.effects->redeye, nullptr);
    EXPECT_FALSE(f->pan1->Visible());
    EXPECT_EQ(f->list->getselected(), -1);
    dialogs.Plan(mrOk);
    f->tnvspeedbut3Click(f->tnvspeedbut3);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "No fix is currently selected");
    EXPECT_EQ(fixes().Count(), 1);

    Click(f->list->butlist()[0]);
    EXPECT_EQ(f->Selected(), fixes().Items(0));
    const int before = changes;
    Click(f->tnvspeedbut3);
    EXPECT_EQ(fixes().Count(), 0);
    EXPECT_EQ(f->Selected(), nullptr);
    EXPECT_EQ(w.env.effects->redeye, nullptr);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(visibleButtons(), 0);
    EXPECT_FALSE(f->Label1->Visible());
}

// A picture with a red pupil inside the first fix's box and another outside
// it: only the one inside loses its red; switching the fixes off brings it
// back and keeps the list.
TEST_F(RedEyeFrameTest, AFixLowersRedInsideItsBoxOnly) {
    const std::string file = w.Convert(
        "-size 200x150 xc:'rgb(180,150,130)' -fill 'rgb(200,30,30)' -draw 'circle 125,90 125,98' "
        "-draw 'circle 40,40 40,48'",
        "eyes.png");
    ASSERT_FALSE(file.empty());
    tNVPlayItem* item = w.Play(file);
    ASSERT_EQ(w.env.sizes->Frame->width(), 200);
    auto before = w.Shown();
    ASSERT_TRUE(before);
    EXPECT_EQ(Get(*before, 125, 90), (Px{30, 30, 200}));

    Click(f->tnvspeedbut1);  // at (100, 75), 50 x 30: the first pupil
    auto after = w.Shown();
    ASSERT_TRUE(after);
    const Px fixed = Get(*after, 125, 90);
    EXPECT_LT(fixed.r, 100);
    EXPECT_EQ(fixed.r, 52);  // grey (200 + 30 + 30) / 4, times 0.8
    for (auto [x, y] : {std::pair{40, 40}, {10, 10}, {110, 80}, {190, 140}, {60, 120}})
        EXPECT_EQ(Get(*after, x, y), Get(*before, x, y)) << x << "," << y;
    EXPECT_EQ(item->RedEyeText, "100,75,50,30,50,40,0,0");

    Click(f->tnvspeedbut4);
    EXPECT_TRUE(w.env.disableredeye);
    EXPECT_EQ(f->tnvspeedbut4->Caption(), "Enable");
    EXPECT_EQ(f->tnvspeedbut4->indcol, nvspeedBut::kLedRed);
    EXPECT_EQ(fixes().Count(), 1);
    EXPECT_EQ(Get(*w.Shown(), 125, 90), (Px{30, 30, 200}));
    Click(f->tnvspeedbut4);
    EXPECT_EQ(f->tnvspeedbut4->Caption(), "Disable");
    EXPECT_EQ(f->tnvspeedbut4->indcol, nvspeedBut::kLedLime);
    EXPECT_EQ(Get(*w.Shown(), 125, 90), fixed);
}

// Fifteen fixes from the item's text: fourteen buttons, and the render
// applies all fifteen (each over a pupil of its own).
TEST_F(RedEyeFrameTest, FifteenFixesShowFourteenButtonsAndAllApply) {
    std::string draw, text;
    for (int i = 0; i < 15; ++i) {
        const int cx = 12 + 20 * i;
        draw += Format(" -draw 'circle %d,50 %d,54'", {cx, cx});
        if (i) text += "/";
        text += Format("%d,42,16,16,50,40,0,0", {cx - 8});
    }
    const std::string file =
        w.Convert("-size 310x100 xc:'rgb(180,150,130)' -fill 'rgb(200,30,30)'" + draw, "row.png");
    ASSERT_FALSE(file.empty());
    tNVPlayItem* item = w.Play(file);
    item->RedEyeText = text;
    f->SetList(item);
    EXPECT_EQ(fixes().Count(), 15);
    EXPECT_EQ(visibleButtons(), 14);
    EXPECT_FALSE(f->pan1->Visible());
    EXPECT_EQ(changes, 0);
    w.Rerender();
    auto shown = w.Shown();
    for (int i = 0; i < 15; ++i) EXPECT_LT(Get(*shown, 12 + 20 * i, 50).r, 100) << "fix " << i;
}

TEST_F(RedEyeFrameTest, TheListFollowsTheCurrentItem) {
    const std::string file = w.Convert("-size 80x60 xc:gray60", "plain.png");
    ASSERT_FALSE(file.empty());
    tNVPlayItem* first = w.Play(file);
    first->RedEyeText = "1,2,30,30,50,40,0,0/5,6,30,30,50,40,0,1";
    f->SetList(first);
    EXPECT_EQ(fixes().Count(), 2);
    Click(f->list->butlist()[1]);
    EXPECT_EQ(w.env.effects->redeye, fixes().Items(1));
    // Another item becomes current: its own (empty) list, no fix selected,
    // nothing written into the first item.
    w.Play(file);
    EXPECT_EQ(fixes().Count(), 0);
    EXPECT_EQ(f->Selected(), nullptr);
    EXPECT_EQ(w.env.effects->redeye, nullptr);
    EXPECT_FALSE(f->pan1->Visible());
    EXPECT_FALSE(f->Label1->Visible());
    EXPECT_EQ(first->RedEyeText, "1,2,30,30,50,40,0,0/5,6,30,30,50,40,0,1");
}

// A fix that Add places on the frame of a shrunk picture, or one moved off
// the picture altogether, changes nothing it should not and never fails.
TEST_F(RedEyeFrameTest, AFixOffAScaledPictureDoesNoHarm) {
    w.env.Shrinkit = true;
    const std::string file = w.Convert("-size 1400x1000 xc:'rgb(200,30,30)'", "big.png");
    ASSERT_FALSE(file.empty());
    w.Play(file);
    ASSERT_LT(w.env.sizes->Image->width(), 1400);
    auto before = w.Shown();
    ASSERT_TRUE(before);
    Click(f->tnvspeedbut1);
    for (auto [x, y] : {std::pair{5000, 5000}, {-100, -100}, {2147483647, 2147483647}, {-2147483647, 3}}) {
        f->csizeint(f->s1, x, y);
        auto shown = w.Shown();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(orvtest::SamePixels(*shown, *before)) << x << "," << y;
    }
}

TEST_F(RedEyeFrameTest, SlidersTuneTheSelectedFixOnly) {
    // Without a selected fix the sliders do nothing.
    Click(f->slide2->RightButton());
    EXPECT_EQ(changes, 0);
    Click(f->tnvspeedbut1);
    Click(f->slide2->RightButton());
    Click(f->slide3->LeftButton());
    EXPECT_EQ(f->Selected()->darkness, 41);
    EXPECT_EQ(f->Selected()->bluegreen, -1);
    EXPECT_FALSE(f->slide4->Visible());
    EXPECT_FALSE(f->slide5->Visible());
    EXPECT_EQ(changes, 3);
}

}  // namespace
