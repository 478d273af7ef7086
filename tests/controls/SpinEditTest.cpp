// The spin edit driven by mouse presses, typed text and the end of editing;
// its repeat table and its look at pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "controls/NVspinedit.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

// changes stores value() as read inside the handler, so the checks also prove the new value is in
// place before the report goes out.
class SpinEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(300);
        form->SetClientHeight(100);
        form->Show();
        s = new tNVSpinEdit(form.get());
        s->SetBounds(10, 10, 80, 22);
        s->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, s);
            changes.push_back(s->value());
        };
    }
    // Holding a button: the press runs one tick, then each timer tick.
    void hold(tnvspeedbut* b) { QTest::mousePress(b->Widget(), Qt::LeftButton, {}, QPoint(3, 3)); }
    void release(tnvspeedbut* b) { QTest::mouseRelease(b->Widget(), Qt::LeftButton, {}, QPoint(3, 3)); }
    // Calls the timer's handler directly, so a test counts ticks exactly without waiting for the
    // intervals.
    void tick() { s->RepeatTimer().OnTimer(&s->RepeatTimer()); }
    // Selecting all makes the keys replace the old text. With nothing to type no key would be sent
    // and the old text would stay, hence the Backspace.
    void type(const std::string& text) {
        QLineEdit* e = s->Field()->Editor();
        e->selectAll();
        if (text.empty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, QString::fromStdString(text));
    }
    void pressEnter() { QTest::keyClick(s->Field()->Editor(), Qt::Key_Return); }
    // The event is sent straight to the editor, so no second control or active window is needed to
    // end the editing.
    void loseFocus() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(s->Field()->Editor(), &out);
    }
    std::unique_ptr<TForm> form;
    tNVSpinEdit* s = nullptr;
    std::vector<int> changes;
};

}  // namespace

TEST_F(SpinEdit, StartsEmptyOfLimitsShowingZero) {
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(s->Field()->Text(), "0");
    EXPECT_EQ(s->RepeatTimer().Interval(), 10000);
    EXPECT_FALSE(s->RepeatTimer().Enabled());
    EXPECT_FALSE(s->DoublePanel()->Visible());
    EXPECT_EQ(s->Caption(), " ");
}

TEST_F(SpinEdit, HoldingPlusAcceleratesByTickCount) {
    hold(s->PlusButton());
    EXPECT_EQ(s->value(), 1);  // at once
    // The press counts as tick 1 and sets a 500 ms wait; tick 2 shortens it to 100.
    EXPECT_EQ(s->RepeatTimer().Interval(), 500);
    EXPECT_TRUE(s->RepeatTimer().Enabled());
    tick();
    EXPECT_EQ(s->value(), 2);
    EXPECT_EQ(s->RepeatTimer().Interval(), 100);
    // Ticks 3 to 10 still add one, 11 to 50 add ten, then a hundred.
    struct Row {
        int ticks;
        int value;
    } rows[] = {{8, 10}, {1, 20}, {39, 410}, {1, 510}, {2, 710}};
    // Tick 10 gives 10, tick 11 gives 20, tick 50 gives 20 + 39 * 10 = 410, tick 51 gives 510 and
    // tick 53 gives 710. Those 53 ticks include the press and match the 53 reports.
    for (const Row& r : rows) {
        for (int i = 0; i < r.ticks; ++i) tick();
        EXPECT_EQ(s->value(), r.value) << "after " << r.ticks << " more ticks";
    }
    release(s->PlusButton());
    EXPECT_FALSE(s->RepeatTimer().Enabled());
    EXPECT_EQ(s->Field()->Text(), "710");
    EXPECT_EQ(changes.size(), 53u);  // one report per step
}

TEST_F(SpinEdit, WithShowdoubleTheStepsKeepTheirSizes) {
    s->showdouble = true;
    s->Widget()->grab();  // the next paint shows the pair
    EXPECT_TRUE(s->DoublePanel()->Visible());
    hold(s->PlusPlusButton());
    for (int i = 0; i < 60; ++i) tick();
    // The press and 60 ticks make 61 steps of ten, with no speeding up; the single minus then
    // takes 61 ones, 610 - 61 = 549.
    EXPECT_EQ(s->value(), 610);
    release(s->PlusPlusButton());
    hold(s->MinusButton());
    for (int i = 0; i < 60; ++i) tick();
    EXPECT_EQ(s->value(), 549);
    release(s->MinusButton());
}

TEST_F(SpinEdit, StepsStayWithinTheLimitsWhileMaxIsSet) {
    s->minvalue = 5;
    s->maxvalue = 50;
    s->setvalue(48);
    hold(s->PlusButton());
    tick();
    tick();
    EXPECT_EQ(s->value(), 50);
    release(s->PlusButton());
    s->setvalue(6);
    hold(s->MinusButton());
    tick();
    tick();
    EXPECT_EQ(s->value(), 5);
    release(s->MinusButton());
    // No limits with maxvalue 0.
    s->maxvalue = 0;
    // minvalue is still 5, yet the press and nine ticks take 5 down to -5: a maximum of 0 switches
    // off both limits.
    hold(s->MinusButton());
    for (int i = 0; i < 9; ++i) tick();
    EXPECT_EQ(s->value(), -5);
    release(s->MinusButton());
}

TEST_F(SpinEdit, HeldButtonRepeatsOnTheRealTimer) {
    hold(s->PlusButton());
    QElapsedTimer t;
    t.start();
    while (s->value() < 3 && t.elapsed() < 5000) QTest::qWait(10);
    release(s->PlusButton());
    // The bound sits under the 600 ms the two waits add up to, because timers may fire a little
    // early.
    EXPECT_GE(t.elapsed(), 550);  // 500 ms to the second tick, 100 more to the third
    EXPECT_EQ(s->value(), 3);
    const int v = s->value();
    QTest::qWait(250);
    EXPECT_EQ(s->value(), v);  // nothing after the release
}

TEST_F(SpinEdit, FinishedEntriesAreClampedWhenEditingEnds) {
    s->minvalue = 5;
    s->maxvalue = 50;
    s->setvalue(10);
    struct Row {
        const char* typed;
        bool byEnter;
        int value;
        const char* shown;
    } rows[] = {
        {"70", true, 50, "50"},  {"2", true, 5, "5"},       {"abc", true, 5, "5"},
        {"20", true, 20, "20"},  {"", false, 20, "20"},     {"-", true, 20, "20"},
        {"33", false, 33, "33"}, {"99999999999", true, 33, "33"},
    };
    // The rows build on one another: a rejected entry falls back to the value before it. So abc
    // leaves the 5 from the row above, and the number too long for an int leaves 33 instead of
    // being cut to 50.
    for (const Row& r : rows) {
        type(r.typed);
        if (r.byEnter)
            pressEnter();
        else
            loseFocus();
        EXPECT_EQ(s->value(), r.value) << r.typed << " " << ::testing::PrintToString(changes);
        EXPECT_EQ(s->Field()->Text(), r.shown) << r.typed;
    }
}

TEST_F(SpinEdit, TwentyCanBeTypedAboveAMinimumOfFive) {
    s->minvalue = 5;
    s->maxvalue = 50;
    s->setvalue(10);
    type("2");
    EXPECT_EQ(s->Field()->Text(), "2");  // not snapped to 5 while typing
    // Typed straight into the editor, since type() would select the 2 and replace it.
    QTest::keyClicks(s->Field()->Editor(), "0");
    EXPECT_EQ(s->value(), 20);
    // The unfinished 2 lies below the minimum and is neither snapped nor reported; the list holds
    // the 20 alone.
    EXPECT_EQ(changes, (std::vector<int>{20}));
    pressEnter();
    EXPECT_EQ(s->value(), 20);
    EXPECT_EQ(changes, (std::vector<int>{20}));  // no second report
}

TEST_F(SpinEdit, WithoutLimitsTypedNumbersAreTakenAsTheyAre) {
    // maxvalue is left unset, which leaves this minimum without effect, so 2 stands.
    s->minvalue = 5;
    type("2");
    EXPECT_EQ(s->value(), 2);
    pressEnter();
    EXPECT_EQ(s->Field()->Text(), "2");
    type("-40");
    EXPECT_EQ(s->value(), -40);
}

TEST_F(SpinEdit, SetvalueShowsItsNumberSilentlyAndUnlimited) {
    s->maxvalue = 50;
    s->setvalue(99);
    EXPECT_EQ(s->value(), 99);
    EXPECT_EQ(s->Field()->Text(), "99");
    EXPECT_TRUE(changes.empty());
}

TEST_F(SpinEdit, FieldIsBlackWithLimeText) {
    s->setvalue(8);
    QImage img = s->Widget()->grab().toImage();
    // Column 45 lies between the digits at the left and the step buttons, which begin at 80 - 15 =
    // 65.
    EXPECT_EQ(at(img, 45, 11), clBlack);
    int green = 0;  // text pixels: lime, softened at the edges
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < 20; ++x) {
            const QColor q = img.pixelColor(x, y);
            green += q.green() > 150 && q.red() < 60 && q.blue() < 60 ? 1 : 0;
        }
    EXPECT_GT(green, 5);
    // The step buttons stand in a 15-pixel column at the right.
    EXPECT_EQ(s->PlusButton()->Width(), 15);
    // Lets plus be at most one pixel taller than minus.
    EXPECT_LT(s->PlusButton()->Height(), s->MinusButton()->Height() + 2);

    s->setcolors(clWhite, clBlack, 12);
    img = s->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 45, 11), clWhite);
}

TEST_F(SpinEdit, GlyphsReplaceTheCaptionsAndTheBevelsGo) {
    TBitmap g(7, 7, TPixelFormat::pf24bit);
    g.Fill(clRed);
    // One picture serves all four buttons; the bevels checked last are those of the spin edit
    // itself.
    s->setglyphs(g, g, g, g);
    EXPECT_EQ(s->PlusButton()->Caption(), "");
    EXPECT_EQ(s->PlusButton()->Layout(), TButtonLayout::blGlyphTop);
    EXPECT_EQ(s->BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(s->BevelInner(), TBevelCut::bvNone);
}
