// The timer's 15 ms floor and its no-restart rule.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

using namespace orv;

namespace {
// Runs the event loop for `ms` of wall time.
void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}
}  // namespace

TEST(Timer, DefaultsAndEffectiveInterval) {
    ui::EnsureApplication();
    TTimer t;
    EXPECT_EQ(t.Interval(), 1000);
    EXPECT_TRUE(t.Enabled());
    EXPECT_TRUE(t.Running());
    t.SetInterval(1);
    EXPECT_EQ(t.Interval(), 1);  // the program sees what it set
    EXPECT_EQ(t.EffectiveInterval(), 15);
    t.SetInterval(0);
    EXPECT_FALSE(t.Running());
    t.SetInterval(40);
    EXPECT_EQ(t.EffectiveInterval(), 40);
    t.SetEnabled(false);
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.RemainingTime(), -1);
}

TEST(Timer, OneMillisecondFiresNoMoreOftenThanEvery15) {
    ui::EnsureApplication();
    TTimer t;
    int fired = 0;
    t.OnTimer = [&](TObject* s) {
        EXPECT_EQ(s, &t);
        ++fired;
    };
    t.SetInterval(1);
    runFor(300);
    t.SetEnabled(false);
    // 300 ms / 15 ms = 20, one more for the edges. A slow machine only
    // lowers the count.
    EXPECT_LE(fired, 21);
    EXPECT_GE(fired, 1);
}

TEST(Timer, SettingTheSameValueDoesNotRestart) {
    ui::EnsureApplication();
    TTimer t;
    t.SetInterval(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // Same values: the count goes on (at most 120 ms are left).
    t.SetInterval(200);
    t.SetEnabled(true);
    const int left = t.RemainingTime();
    EXPECT_GE(left, 0);
    EXPECT_LE(left, 125);
    // A real change restarts it.
    t.SetInterval(300);
    EXPECT_GT(t.RemainingTime(), 200);
    t.SetEnabled(false);
    t.SetEnabled(true);
    EXPECT_GT(t.RemainingTime(), 200);
}

TEST(Timer, OwnerFreesIt) {
    ui::EnsureApplication();
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* t = new TTimer(owner.get());
    t->SetInterval(15);
    int fired = 0;
    t->OnTimer = [&](TObject*) { ++fired; };
    EXPECT_EQ(owner->ComponentCount(), 1);
    owner.reset();
    runFor(40);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, OnTimerMayFreeItsTimer) {
    ui::EnsureApplication();
    auto* t = new TTimer(nullptr);
    t->SetInterval(15);
    int fired = 0;
    t->OnTimer = [&](TObject* s) {
        ++fired;
        delete static_cast<TTimer*>(s);
    };
    QElapsedTimer clock;
    clock.start();
    while (fired == 0 && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    runFor(50);
    EXPECT_EQ(fired, 1);
}
