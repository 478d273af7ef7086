#pragma once
// Handing files and web pages to the desktop: `xdg-open`, started with an
// argument list (never through a shell) and not waited for. The result is
// whether the program could be started. Mail goes through the mail
// component (shell/KZQuickMail.h).

#include <string>
#include <vector>

namespace orv::ui {

/// Opens a file or a web address with the desktop's program for it.
bool ShellOpen(const std::string& target);

}  // namespace orv::ui
