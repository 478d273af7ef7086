// The nudge control and the progress panel, driven by real input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "controls/NVJoyStick.h"
#include "controls/NVProgress.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(500);
        form->SetClientHeight(300);
        form->Show();
    }
    std::unique_ptr<TForm> form;
};

struct Nudges {
    std::vector<std::pair<int, int>> got;
    tshiftit handler() {
        return [this](int dx, int dy) { got.emplace_back(dx, dy); };
    }
};

}  // namespace

TEST_F(Kit, JoystickDirectionFromThePressPoint) {
    auto* j = new tNVJoyStick(form.get());
    j->SetBounds(20, 20, 25, 25);  // centre (12, 12): Round(12.5) is 12
    Nudges n;
    j->OnInterrupt = n.handler();
    struct Case {
        int x, y;
        Qt::KeyboardModifiers mods;
        bool xyonly;
        std::pair<int, int> expect;
    } cases[] = {
        {15, 12, {}, false, {0, 0}},                  // 3 pixels right: inside the dead zone
        {17, 12, {}, false, {1, 0}},                  // 5 right: one small step
        {17, 12, Qt::ShiftModifier, false, {5, 0}},   // Shift: the big step
        {12, 5, {}, false, {0, -1}},                  // up is negative
        {19, 19, {}, false, {1, 1}},                  // a diagonal
        {19, 19, {}, true, {0, 1}},                   // xyonly on a tie drops the horizontal part
        {20, 18, {}, true, {1, 0}},
    };
    for (const auto& c : cases) {
        n.got.clear();
        j->xyonly = c.xyonly;
        QTest::mousePress(j->Widget(), Qt::LeftButton, c.mods, QPoint(c.x, c.y));
        QTest::mouseRelease(j->Widget(), Qt::LeftButton, c.mods, QPoint(c.x, c.y));
        ASSERT_EQ(n.got.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(n.got[0], c.expect) << c.x << "," << c.y;
        EXPECT_EQ(j->dx(), 0);  // the release centres the ball again
    }
}

TEST_F(Kit, JoystickAxesKeysAndRightClick) {
    auto* j = new tNVJoyStick(form.get());
    j->SetBounds(20, 20, 25, 25);
    Nudges n;
    j->OnInterrupt = n.handler();
    int right = 0;
    j->onrtclick = [&](TObject* s) {
        EXPECT_EQ(s, j);
        ++right;
    };
    QTest::mouseClick(j->Widget(), Qt::RightButton, {}, QPoint(24, 24));
    EXPECT_TRUE(n.got.empty());  // a right click never nudges
    EXPECT_EQ(right, 1);

    uint16_t key = 39;  // right arrow
    j->keydown(key, 0);
    key = 38;
    j->keydown(key, ssShift);
    key = 65;  // a letter: nothing
    j->keydown(key, 0);
    ASSERT_EQ(n.got.size(), 2u);
    EXPECT_EQ(n.got[0], std::make_pair(1, 0));
    EXPECT_EQ(n.got[1], std::make_pair(0, -5));

    j->ns = false;
    n.got.clear();
    QTest::mouseClick(j->Widget(), Qt::LeftButton, {}, QPoint(20, 4));
    EXPECT_EQ(n.got.at(0), std::make_pair(1, 0));
    // Beyond the control's half extent the big step applies without Shift.
    j->ns = true;
    n.got.clear();
    QTest::mousePress(j->Widget(), Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseMove(j->Widget(), QPoint(60, 12));
    QTest::mouseRelease(j->Widget(), Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(n.got.at(0), std::make_pair(0, 0));
}

TEST_F(Kit, JoystickRepeatsAfterHalfASecondThenEveryTick) {
    auto* j = new tNVJoyStick(form.get());
    j->SetBounds(20, 20, 25, 25);
    Nudges n;
    j->OnInterrupt = n.handler();
    QTest::mousePress(j->Widget(), Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(n.got.size(), 1u);
    EXPECT_EQ(j->RepeatTimer().Interval(), 500);
    QTest::qWait(300);
    EXPECT_EQ(n.got.size(), 1u);  // nothing before half a second
    QElapsedTimer t;
    t.start();
    while (n.got.size() < 6 && t.elapsed() < 3000) QTest::qWait(5);
    EXPECT_GE(n.got.size(), 6u);
    // After the first repeat it runs at the timer's floor.
    EXPECT_EQ(j->RepeatTimer().EffectiveInterval(), TTimer::MinInterval);
    QTest::mouseRelease(j->Widget(), Qt::LeftButton, {}, QPoint(20, 12));
    const size_t after = n.got.size();
    QTest::qWait(60);
    EXPECT_EQ(n.got.size(), after);
    for (const auto& d : n.got) EXPECT_EQ(d, std::make_pair(1, 0));
}

TEST_F(Kit, JoystickBallFollowsTheNudge) {
    auto* j = new tNVJoyStick(form.get());
    j->SetBounds(20, 20, 30, 30);
    EXPECT_EQ(j->Width(), 30);
    j->SetBounds(20, 20, 25, 40);  // kept square
    EXPECT_EQ(j->Width(), 40);
    j->SetBounds(20, 20, 25, 25);
    j->SetBallColor(clBlue);
    QImage img = j->Widget()->grab().toImage();
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(12 - 4 + 3, 12 - 4 + 3))), clBlue);
}

namespace {
struct FakeClock {
    double t = 100;
    std::function<double()> saved = tNVProgress::Now;
    FakeClock() {
        tNVProgress::ResetThrottle();
        tNVProgress::Now = [this] { return t; };
    }
    ~FakeClock() {
        tNVProgress::Now = saved;
        tNVProgress::ResetThrottle();
    }
};
}  // namespace

TEST_F(Kit, ProgressBarIsThrottledAndFillsAtMax) {
    FakeClock clock;
    auto p = std::make_unique<tNVProgress>(form.get(), 0, "working", false);
    EXPECT_EQ(p->max(), 1);  // max 0 is stored as 1
    p->setmax(200);
    EXPECT_EQ(p->FullWidth(), 280);
    p->setpos(50);  // the first redraws
    EXPECT_EQ(p->BarWidth(), 70);
    clock.t += 0.05;
    p->setpos(100);  // within an eighth of a second: stored only
    EXPECT_EQ(p->pos(), 100);
    EXPECT_EQ(p->BarWidth(), 70);
    clock.t += 0.1;
    p->setpos(100);
    EXPECT_EQ(p->BarWidth(), 140);
    clock.t += 1;
    p->setpos(900);
    EXPECT_EQ(p->BarWidth(), 280);
    // The title follows at most every quarter of a second.
    p->setcapt("first");
    clock.t += 0.2;
    p->setcapt("second");
    EXPECT_EQ(p->TitleLabel()->Caption(), "first");
    clock.t += 0.1;
    p->setcapt("third");
    EXPECT_EQ(p->TitleLabel()->Caption(), "third");
}

TEST_F(Kit, ProgressPanelsStackAndCancelReachesEveryLivePanel) {
    FakeClock clock;
    const int live = tNVProgress::LiveCount();
    auto outer = std::make_unique<tNVProgress>(form.get(), 10, "outer", true);
    auto inner = std::make_unique<tNVProgress>(form.get(), 10, "inner", true);
    EXPECT_EQ(tNVProgress::LiveCount(), live + 2);
    EXPECT_EQ(inner->Top(), outer->Top() + outer->Height());
    EXPECT_EQ(outer->Width(), 450);
    EXPECT_TRUE(outer->Showing());

    // A loop over items that polls CancelOp after each position; the user
    // clicks "cancel" on the inner panel during item 3.
    int done = 0;
    for (int item = 0; item < 10; ++item) {
        clock.t += 1;
        if (item == 3) QTest::mouseClick(inner->CancelButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        outer->setpos(item);
        if (outer->CancelOp) break;
        ++done;
    }
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(inner->CancelOp);
    clock.t += 1;
    inner->setpos(1);
    EXPECT_TRUE(inner->CancelOp);
    inner.reset();
    EXPECT_EQ(tNVProgress::LiveCount(), live + 1);
    // A new panel clears the shared flag.
    auto next = std::make_unique<tNVProgress>(form.get(), 10, "next", true);
    clock.t += 1;
    next->setpos(1);
    EXPECT_FALSE(next->CancelOp);
}

TEST_F(Kit, ProgressSquashAndClickHides) {
    FakeClock clock;
    auto p = std::make_unique<tNVProgress>(form.get(), 10, "t", false);
    EXPECT_FALSE(p->CancelButton()->Visible());
    p->squash();
    EXPECT_FALSE(p->TitleLabel()->Visible());
    QTest::mouseClick(p->Widget(), Qt::LeftButton, {}, QPoint(440, 3));
    EXPECT_FALSE(p->Visible());
    clock.t += 1;
    p->setpos(3);  // comes back with the next position
    EXPECT_TRUE(p->Visible());
}
