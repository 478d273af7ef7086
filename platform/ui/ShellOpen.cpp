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

bool ShellMail(const std::vector<std::string>& to, const std::string& subject, const std::string& body,
               const std::vector<std::string>& attachments) {
    QStringList args{"--utf8", "--subject", QString::fromStdString(subject), "--body", QString::fromStdString(body)};
    for (const std::string& a : attachments) args << "--attach" << QString::fromStdString(a);
    for (const std::string& t : to) args << QString::fromStdString(t);
    return startDetached("xdg-email", args);
}

}  // namespace orv::ui
