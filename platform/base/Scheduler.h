#pragma once
// One-shot timers and waits on the user-interface thread for the layers that
// cannot see the widget toolkit (the GIF animation painter). The drawing
// layer installs the real service; without one, timers never fire, waits
// sleep and the clock is the steady clock.

#include <functional>
#include <memory>

namespace orv {

class IOneShotTimer {
public:
    virtual ~IOneShotTimer() = default;
    /// Calls the timer's handler once, `ms` milliseconds from now (0: as soon
    /// as events are next handled); a running count starts again.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};

class IScheduler {
public:
    virtual ~IScheduler() = default;
    /// A stopped timer calling `onFire` on the user-interface thread. The
    /// timer may be freed from its own handler.
    virtual std::unique_ptr<IOneShotTimer> MakeTimer(std::function<void()> onFire) = 0;
    /// Waits `ms` milliseconds while the user-interface events are handled;
    /// false when the application is quitting (the wait then ends early).
    virtual bool Wait(int ms) = 0;
    /// Milliseconds on a clock that never goes back.
    virtual int64_t NowMs() const;
};

/// Installs the service (not owned; nullptr removes it).
void SetScheduler(IScheduler* scheduler);
/// The installed service, or nullptr.
IScheduler* Scheduler();
/// The steady clock in milliseconds (the clock of a scheduler that has none
/// of its own).
int64_t SteadyNowMs();

}  // namespace orv
