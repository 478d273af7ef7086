#pragma once
// The scheduler of the lower layers (platform/base/Scheduler.h) on Qt's
// timers and event loop.

namespace orv::ui {

/// Installs the Qt scheduler (once; makes the application object first when
/// there is none).
void InstallQtScheduler();

}  // namespace orv::ui
