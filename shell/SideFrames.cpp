/*
 * Lets the user pick one or more files, stores their names in the environment's shared list and
 * raises a request there.
 */
#include "shell/SideFrames.h"

#include "collection/NVEnvironment.h"
#include "platform/base/Dialogs.h"

namespace orv {

namespace {
constexpr int kRequestOpenFiles = 29;
}

void Tframe11::opendialog() {
    if (!env_) return;
    TOpenDialogOptions opts;
    opts.title = "Open";
    opts.filter = env_->getfilterset(false);
    opts.initialDir = env_->lastfolder;
    opts.multiSelect = true;
    if (!Dialogs().OpenDialog(opts) || opts.files.empty()) return;
    // The old list is replaced only after a confirmed, non-empty choice; cancelling leaves it
    // untouched.
    env_->openfilelist.Clear();
    for (const std::string& f : opts.files) env_->openfilelist.Add(f);
    env_->Request(this, kRequestOpenFiles);
}

}  // namespace orv
