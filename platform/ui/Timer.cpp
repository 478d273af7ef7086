/*
 * Drives OnTimer from a QTimer whose timeouts arrive in fire(). SetInterval and SetEnabled store
 * the new value and leave stopping and starting to update(). fire() and the destructor share
 * firing_ and alive_, which lets a handler delete the timer that called it.
 */
#include "platform/ui/Timer.h"

#include <QTimer>

#include <algorithm>

#include "platform/ui/Application.h"

namespace orv {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    ui::EnsureApplication();
    timer_ = std::make_unique<QTimer>();
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { fire(); });
    update();
}

TTimer::~TTimer() {
    if (!timer_) return;
    timer_->stop();
    timer_->disconnect();
    // Freed from its own OnTimer: the Qt timer is still sending its signal.
    if (firing_) timer_.release()->deleteLater();
    if (alive_) *alive_ = true;
}

int TTimer::EffectiveInterval() const { return std::max(MinInterval, interval_); }

void TTimer::SetInterval(int ms) {
    ms = std::max(0, ms);
    if (ms == interval_) return;
    interval_ = ms;
    update();
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    update();
}

void TTimer::update() {
    timer_->stop();
    if (enabled_ && interval_ > 0) timer_->start(EffectiveInterval());
}

bool TTimer::Running() const { return timer_->isActive(); }

int TTimer::RemainingTime() const { return timer_->isActive() ? timer_->remainingTime() : -1; }

void TTimer::fire() {
    if (!OnTimer) return;
    firing_ = true;
    // Kept on the stack because the members cannot be read once the handler has deleted the timer;
    // the destructor reaches this flag through alive_.
    bool freed = false;
    alive_ = &freed;
    ui::Guarded([&] { OnTimer(this); });
    if (freed) return;  // `this` is gone
    alive_ = nullptr;
    firing_ = false;
}

}  // namespace orv
