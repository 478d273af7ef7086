/*
 * Runs one-shot timers and blocking waits on Qt's event loop and registers itself through
 * SetScheduler. A timer's callback is called from the event loop, so it needs one running. Wait
 * runs a loop of its own, which means that timers and input are still handled, and callbacks can
 * run, before it returns.
 */
#include "platform/ui/QtScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/base/Scheduler.h"
#include "platform/ui/Application.h"

namespace orv::ui {

namespace {

class QtOneShot : public IOneShotTimer {
public:
    explicit QtOneShot(std::function<void()> onFire) : onFire_(std::move(onFire)), timer_(new QTimer) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, [this] { fire(); });
    }
    ~QtOneShot() override {
        timer_->stop();
        timer_->disconnect();
        // Freed from its own handler: Qt is still sending the signal.
        if (firing_) {
            // The QTimer lives on until control is back in the event loop, and the flag on fire's
            // stack tells fire that this object is gone.
            timer_->deleteLater();
            *gone_ = true;
        } else {
            delete timer_;
        }
    }
    void Start(int ms) override { timer_->start(std::max(ms, 0)); }
    void Stop() override { timer_->stop(); }
    bool Active() const override { return timer_->isActive(); }

private:
    void fire() {
        // onFire_ may destroy this object, so after the call no member may be touched until this
        // local flag has been checked.
        bool gone = false;
        firing_ = true;
        gone_ = &gone;
        ui::Guarded([&] { onFire_(); });
        if (gone) return;
        firing_ = false;
        gone_ = nullptr;
    }
    std::function<void()> onFire_;
    QTimer* timer_;
    bool firing_ = false;
    bool* gone_ = nullptr;
};

class QtScheduler : public IScheduler {
public:
    QtScheduler() { clock_.start(); }
    std::unique_ptr<IOneShotTimer> MakeTimer(std::function<void()> onFire) override {
        return std::make_unique<QtOneShot>(std::move(onFire));
    }
    bool Wait(int ms) override {
        QEventLoop loop;
        QTimer done;
        done.setSingleShot(true);
        done.setTimerType(Qt::PreciseTimer);
        bool timedOut = false;
        QObject::connect(&done, &QTimer::timeout, [&] {
            timedOut = true;
            loop.quit();
        });
        // Zero or a negative time still runs the loop until the timer fires.
        done.start(std::max(ms, 0));
        loop.exec();
        // The loop ended before its time: the application is quitting.
        return timedOut;
    }
    int64_t NowMs() const override { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
};

}  // namespace

void InstallQtScheduler() {
    // Stays allocated for the life of the process, and marks the installation as done.
    static QtScheduler* scheduler = nullptr;
    if (scheduler) return;
    EnsureApplication();
    scheduler = new QtScheduler;
    SetScheduler(scheduler);
}

}  // namespace orv::ui
