/*
 * Starts xdg-open on its own with the target as its one argument; an empty target gives false
 * without starting anything.
 */
#include "platform/ui/ShellOpen.h"

#include <QProcess>
#include <QStringList>

namespace orv::ui {

namespace {

bool startDetached(const char* program, const QStringList& args) {
    return QProcess::startDetached(QString::fromLatin1(program), args);
}

}  // namespace

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    return startDetached("xdg-open", {QString::fromStdString(target)});
}

}  // namespace orv::ui
