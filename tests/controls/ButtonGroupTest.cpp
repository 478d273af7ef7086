// The button group driven by real mouse input and keys, and its layout.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "controls/NVButtonGroup.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"

using namespace orv;

namespace {

// The captions run from "b0" upwards, so a caption shows which index a button has. With n = 0 the
// vector is empty, which is how the test without captions gets its group.
std::vector<std::string> caps(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("b" + std::to_string(i));
    return v;
}

// Each test gets a fresh shown form. Groups built by make() write what they report into clicks and
// rclicks, so a test drives a button and then compares those lists. The lists are not emptied
// between actions: a test that wants one action's result clears them first.
class Group : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(600);
        form->SetClientHeight(400);
        form->Show();
    }
    // The form is passed as owner and the tests do not delete the group themselves. A test may
    // replace Clicked or ClickedR afterwards, and then the matching list stops filling.
    tNVButtonGroup* make(int n, bool horizontal = true, bool perButton = false) {
        auto* g = new tNVButtonGroup(form.get(), caps(n), {}, nullptr, horizontal, perButton);
        g->Clicked = [this](int i) { clicks.push_back(i); };
        g->ClickedR = [this](int i) { rclicks.push_back(i); };
        return g;
    }
    // Mouse events have to go to the button's own Qt widget, not to the group. The index is
    // checked by at(), which throws if there is no such button.
    static QWidget* w(tNVButtonGroup* g, int i) { return g->butlist().at(static_cast<size_t>(i))->Widget(); }
    std::unique_ptr<TForm> form;
    std::vector<int> clicks, rclicks;
};

}  // namespace

TEST_F(Group, MouseButtonsAndLettersPickClickedOrClickedR) {
    auto* g = make(13);
    // 390 pixels for 13 buttons is about 30 for each, so the click point (4, 4) lies well inside a
    // button.
    g->SetBounds(0, 0, 13 * 30, 22);
    struct Case {
        int button;
        Qt::MouseButton mb;
        Qt::KeyboardModifiers mods;
        bool right;
    } cases[] = {
        {0, Qt::LeftButton, {}, false},
        {1, Qt::RightButton, {}, true},
        {2, Qt::MiddleButton, {}, false},
        {3, Qt::LeftButton, Qt::ShiftModifier, false},  // Shift with a click only sets shiftkey
    };
    // Both lists are cleared for each case, so comparing with a one-element vector also proves
    // that the click was reported once and not twice.
    for (const auto& c : cases) {
        clicks.clear();
        rclicks.clear();
        QTest::mouseClick(w(g, c.button), c.mb, c.mods, QPoint(4, 4));
        EXPECT_EQ(c.right ? rclicks : clicks, std::vector<int>{c.button}) << c.button;
        EXPECT_TRUE((c.right ? clicks : rclicks).empty()) << c.button;
        EXPECT_EQ(g->ind, c.button);
        EXPECT_EQ(g->shiftkey, c.mods == Qt::ShiftModifier);
    }
    // Without ClickedR a right click reports through Clicked.
    g->ClickedR = nullptr;
    clicks.clear();
    QTest::mouseClick(w(g, 4), Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks, std::vector<int>{4});
    g->ClickedR = [this](int i) { rclicks.push_back(i); };

    // In this table -1 means that nothing is reported on that side. Q is button 0 and S is button
    // 11, and Shift with a letter reports through ClickedR, as W does for button 1. The rows share
    // one group, and Enter (13) expects 1, the button W has just reported, so keep their order.
    struct Key {
        uint16_t key;
        TShiftState shift;
        int clicked, clickedR;
    } keys[] = {{'Q', 0, 0, -1}, {'S', 0, 11, -1}, {'W', ssShift, -1, 1}, {'Z', 0, -1, -1}, {13, 0, 1, -1}};
    for (auto k : keys) {
        clicks.clear();
        rclicks.clear();
        g->keydown(k.key, k.shift);
        EXPECT_EQ(clicks, k.clicked < 0 ? std::vector<int>{} : std::vector<int>{k.clicked}) << k.key;
        EXPECT_EQ(rclicks, k.clickedR < 0 ? std::vector<int>{} : std::vector<int>{k.clickedR}) << k.key;
    }
}

TEST_F(Group, KeysLightTheLampClicksDoNot) {
    auto* g = make(4);
    // The click makes button 2 the current one, which is where the arrow keys below start from. A
    // lamp value of -1 means unlit.
    QTest::mouseClick(w(g, 2), Qt::LeftButton, {}, QPoint(4, 4));
    for (auto* b : g->butlist()) EXPECT_EQ(b->indcol, -1);
    uint16_t key = 39;  // right: to the next enabled button
    g->ButEnabled(3, false);
    g->keydown(key, 0);
    EXPECT_EQ(g->ind, 0);  // 3 is disabled: wraps to 0
    EXPECT_EQ(g->butlist()[0]->indcol, nvspeedBut::kLedLime);
    // Key 37 is the left arrow. From 0 it wraps backwards, skips the disabled button 3 and stops
    // at 2. The lamp moves with it: button 0 goes back to -1 before or as button 2 lights.
    key = 37;
    g->keydown(key, 0);
    EXPECT_EQ(g->ind, 2);
    EXPECT_EQ(g->butlist()[0]->indcol, -1);
    EXPECT_EQ(g->butlist()[2]->indcol, nvspeedBut::kLedLime);
    EXPECT_EQ(g->getselected(), 2);
    // Another lamp colour: clicks light too.
    g->indcol = clRed;
    QTest::mouseClick(w(g, 1), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(g->butlist()[1]->indcol, clRed);
}

TEST_F(Group, HeldRepeatButtonClicksAtPressAfterHalfASecondThenEveryTenth) {
    auto* g = make(3);
    g->SetRepeat(1, true);
    EXPECT_TRUE(g->getrepeat(1));
    QElapsedTimer t;
    std::vector<qint64> at;
    // This handler replaces the recording one from make() and stores the time of each click since
    // the press.
    g->Clicked = [&](int i) {
        EXPECT_EQ(i, 1);
        at.push_back(t.elapsed());
    };
    t.start();
    // The loop below keeps the event loop running while the button is held, as the repeat depends
    // on it. Clicks are expected near 0, 500, 600, 700 and 800 ms, so about five fit in the 880
    // ms.
    QTest::mousePress(w(g, 1), Qt::LeftButton, {}, QPoint(4, 4));
    while (t.elapsed() < 880) QTest::qWait(5);
    QTest::mouseRelease(w(g, 1), Qt::LeftButton, {}, QPoint(4, 4));
    const size_t atRelease = at.size();
    // Waiting 250 ms spans two more repeat intervals, so a repeat still running after the release
    // would add clicks and change the count.
    QTest::qWait(250);
    // This must be an ASSERT, because the checks below index the first three entries. Their limits
    // are loose enough for timer jitter.
    ASSERT_GE(at.size(), 3u);
    EXPECT_LT(at[0], 50);
    EXPECT_GE(at[1], 480);
    EXPECT_LT(at[1], 700);
    EXPECT_GE(at[2] - at[1], 90);
    EXPECT_EQ(at.size(), atRelease);  // nothing at or after the release
    EXPECT_LE(at.size(), 6u);
}

TEST_F(Group, RadioIsSharedOnlyWithinAGroup) {
    auto* a = make(3);
    auto* b = make(3);
    b->SetTop(40);
    a->setgroup(true);
    b->setgroup(true);
    EXPECT_NE(a->Instance(), b->Instance());
    // The clicks alternate between the groups on purpose. Pressing 2 in the first group must
    // release its button 0, while button 1 of the second group stays down.
    QTest::mouseClick(w(a, 0), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(w(b, 1), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(w(a, 2), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(a->butlist()[0]->Down());
    EXPECT_TRUE(a->butlist()[2]->Down());
    EXPECT_TRUE(b->butlist()[1]->Down());
}

TEST_F(Group, EffectFiveRowHasEndPiecesAndEqualButtons) {
    auto* g = make(4);
    // The default layout is checked without setting beffect: two end pieces of 14 and four buttons
    // of 15 give 14 + 60 + 14 = 88, so the right end starts at 74.
    EXPECT_EQ(g->Width(), 88);
    ASSERT_TRUE(g->LeftEnd(0)->Visible());
    EXPECT_EQ(g->LeftEnd(0)->Left(), 0);
    EXPECT_EQ(g->LeftEnd(0)->Width(), 14);
    EXPECT_EQ(g->RightEnd(0)->Left(), 74);
    EXPECT_TRUE(g->RightEnd(0)->Visible());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->butlist()[static_cast<size_t>(i)]->Left(), 14 + 15 * i) << i;
        EXPECT_EQ(g->butlist()[static_cast<size_t>(i)]->Width(), 15) << i;
    }
}

TEST_F(Group, VerticalEffectOneGroupOfNineHas17PixelRows) {
    auto* g = make(9, false);
    // beffect is a plain assignment, so the test calls Relayout to have the new effect applied to
    // the buttons.
    g->beffect = 1;
    g->Relayout();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(g->butlist()[static_cast<size_t>(i)]->Top(), 17 * i) << i;
        EXPECT_EQ(g->butlist()[static_cast<size_t>(i)]->Height(), 17) << i;
    }
}

TEST_F(Group, GridRowsHiddenButtonsAndCluster) {
    auto* g = make(6);
    // Six buttons at three per row make two rows, and 120 / 3 gives columns 40 wide. Button 5 is
    // the third in the second row, hence Left 80.
    g->SetBounds(0, 0, 120, 44);
    g->bpr = 3;
    g->beffect = 4;
    g->Relayout();
    EXPECT_EQ(g->butlist()[3]->Top(), 21);  // Trunc((44 - 0 - 1) / 2)
    EXPECT_EQ(g->butlist()[3]->Left(), 0);
    EXPECT_EQ(g->butlist()[5]->Left(), 80);
    // Hiding an earlier button still lays out the last visible one.
    g->butlist()[5]->SetBounds(500, 300, 5, 5);
    g->setvisible(1, false);
    EXPECT_EQ(g->butlist()[5]->Top(), 21);
    EXPECT_EQ(g->butlist()[5]->Left(), 80);
    // Cluster: the last button is the small reset corner.
    g->setvisible(1, true);
    g->cluster = true;
    g->Relayout();
    EXPECT_EQ(g->butlist()[5]->BoundsRect(), Bounds(10, 14, 25, 14));
    EXPECT_EQ(g->butlist()[5]->Caption(), "reset");
    // No buttons per row lays out nothing instead of dividing by zero.
    g->bpr = 0;
    g->Relayout();
    g->bpr = -3;
    g->Relayout();
}

TEST_F(Group, PopupsReportTheirTags) {
    auto* g = make(3, true, true);
    // An item reports the start number plus its position, so the second item of a menu starting at
    // 100 gives 101. Items of the group's own popup report the plain button index.
    g->AssignAPopup(1, 100, {"one", "two"});
    ASSERT_EQ(g->ButtonPopup(1)->Items()->Count(), 2);
    g->ButtonPopup(1)->Items()->Items(1)->Click();
    EXPECT_EQ(clicks, std::vector<int>{101});
    g->MakeAPopup(2, 50, {"x"});
    g->ExtraPopup()->Items()->Items(0)->Click();
    g->GroupPopup()->Items()->Items(2)->Click();
    EXPECT_EQ(clicks, (std::vector<int>{101, 50, 2}));
    g->SetTick(1, true);
    // Ticks in the group popup exclude each other, so ticking 2 takes the tick off 1.
    g->SetTick(2, true);
    EXPECT_FALSE(g->GroupPopup()->Items()->Items(1)->Checked());
    EXPECT_TRUE(g->GroupPopup()->Items()->Items(2)->Checked());
    // A group without per-button popups ignores AssignAPopup.
    auto* plain = make(2);
    plain->AssignAPopup(0, 10, {"a"});
    EXPECT_EQ(plain->ButtonPopup(0), nullptr);
}

TEST_F(Group, IndexesThatNameNoButtonAreIgnored) {
    auto* g = make(3);
    // The values are one below the range, one past the last button and far outside. Getters must
    // answer with "", 0 or false, and setters must do nothing.
    for (int n : {-1, 3, 1000}) {
        g->SetCap(n, "x");
        g->Sethint(n, "x");
        EXPECT_EQ(g->gethint(n), "");
        g->SetColor(n, clRed);
        EXPECT_EQ(g->getColor(n), 0);
        g->SetIndCol(n, clRed);
        g->SetRepeat(n, true);
        EXPECT_FALSE(g->getrepeat(n));
        g->setvisible(n, false);
        EXPECT_FALSE(g->getvisible(n));
        g->SetWidth(n, 5);
        g->ButDown(n, true);
        g->ButEnabled(n, false);
        g->SetTick(n, true);
        g->showselected(n);
        g->MakeAPopup(n, 0, {"a"});
        g->AssignAPopup(n, 0, {"a"});
    }
    // Button 0 still has its caption, so a bad index is not clamped to the first button.
    EXPECT_EQ(g->butlist()[0]->Caption(), "b0");
}

TEST_F(Group, GetActionsGivesTheFirstTwelveTheirLetters) {
    auto* g = make(14);
    // The letters match those keydown accepts, with q for 0 and s for 11. Later buttons get empty
    // brackets.
    g->getactions();
    EXPECT_EQ(g->butlist()[0]->shortcut, "[ q ]");
    EXPECT_EQ(g->butlist()[11]->shortcut, "[ s ]");
    EXPECT_EQ(g->butlist()[12]->shortcut, "[  ]");
}

TEST_F(Group, NoCaptionsSaysSoAndBuildsNoButtons) {
    // The dialogs have to be scripted before the group is made, because the message comes from the
    // constructor.
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    auto* g = make(0);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "no caps");
    EXPECT_EQ(g->Count(), 0);
    uint16_t key = 39;
    // With no buttons there is no next one to move to, so an arrow key, getactions and Relayout
    // must all return without touching the list.
    g->keydown(key, 0);
    g->getactions();
    g->Relayout();
}

TEST_F(Group, LongCaptionsAndManyButtons) {
    auto* g = new tNVButtonGroup(form.get(), {std::string(2000, 'w'), "b"}, {}, nullptr, true, false);
    g->autosize = true;
    g->Relayout();
    EXPECT_GT(g->butlist()[0]->Width(), 2000);
    auto* many = make(200, false);
    EXPECT_EQ(many->Count(), 200);
    EXPECT_EQ(many->butlist()[199]->Tag, 199);
}

TEST_F(Group, GlyphsComeFromTheImageList) {
    TImageList images(nullptr);
    images.SetWidth(16);
    images.SetHeight(16);
    // The strip is twice the list's image width, so adding it yields two images and index 1
    // exists. The text "1" picks that one, while "x" is no number and "-1" names no image, so both
    // leave the glyph empty.
    TBitmap strip(32, 16, TPixelFormat::pf24bit);
    strip.Fill(clRed);
    images.Add(strip);
    auto* g = new tNVButtonGroup(form.get(), {"a", "b", "c"}, {"1", "x", "-1"}, &images, true, false);
    EXPECT_EQ(g->butlist()[0]->GetGlyph().Width(), 16);
    EXPECT_TRUE(g->butlist()[1]->GetGlyph().Empty());
    EXPECT_TRUE(g->butlist()[2]->GetGlyph().Empty());
}
