#pragma once
// Handing files, web pages and mail to the desktop: `xdg-open` and
// `xdg-email`, started with an argument list (never through a shell) and
// not waited for. The result is whether the program could be started.

#include <string>
#include <vector>

namespace orv::ui {

/// Opens a file or a web address with the desktop's program for it.
bool ShellOpen(const std::string& target);

/// Opens the desktop's mail program with a new mail (the user sends it).
bool ShellMail(const std::vector<std::string>& to, const std::string& subject, const std::string& body,
               const std::vector<std::string>& attachments = {});

}  // namespace orv::ui
