/*
 * Holds the one installed scheduler as a plain pointer without owning it, and supplies the steady
 * clock behind IScheduler's default NowMs.
 */
#include "platform/base/Scheduler.h"

#include <chrono>

namespace orv {

namespace {
IScheduler* installed = nullptr;
}

int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t IScheduler::NowMs() const { return SteadyNowMs(); }

void SetScheduler(IScheduler* scheduler) { installed = scheduler; }

IScheduler* Scheduler() { return installed; }

}  // namespace orv
