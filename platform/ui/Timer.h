#pragma once
// TTimer: calls OnTimer every Interval milliseconds on the user-interface
// thread while Enabled. As on Windows, it never fires faster than every
// 15 ms: a smaller interval fires every 15 ms. Setting Enabled or Interval to
// the value it already has does not restart the count; a real change does.
// Interval 0 stops it. An exception from OnTimer goes to the application's
// handler. OnTimer may free its own timer.

#include <memory>

#include "platform/ui/Component.h"

class QTimer;

namespace orv {

class TTimer : public TComponent {
public:
    /// Interval 1000, enabled; it starts counting at once.
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    /// The shortest interval a timer fires at.
    static constexpr int MinInterval = 15;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    TNotifyEvent OnTimer;

    /// The interval it really runs at (Interval, at least MinInterval).
    int EffectiveInterval() const;
    /// Milliseconds until it fires next, or -1 when it is not running.
    int RemainingTime() const;
    bool Running() const;

private:
    void update();
    void fire();
    std::unique_ptr<QTimer> timer_;
    int interval_ = 1000;
    bool enabled_ = true;
    bool firing_ = false;
    bool* alive_ = nullptr;  ///< set to true by the destructor while firing
};

}  // namespace orv
