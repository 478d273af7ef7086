#include "platform/ui/QtDialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/QtConvert.h"

namespace orv::ui {

namespace {

const char* const kResultProperty = "orvResult";

std::string captionOf(TMsgDlgBtn b) {
    switch (b) {
        case TMsgDlgBtn::mbYes: return "&Yes";
        case TMsgDlgBtn::mbNo: return "&No";
        case TMsgDlgBtn::mbOK: return "OK";
        case TMsgDlgBtn::mbCancel: return "Cancel";
        case TMsgDlgBtn::mbAbort: return "&Abort";
        case TMsgDlgBtn::mbRetry: return "&Retry";
        case TMsgDlgBtn::mbIgnore: return "&Ignore";
        case TMsgDlgBtn::mbAll: return "&All";
        case TMsgDlgBtn::mbNoToAll: return "N&o to All";
        case TMsgDlgBtn::mbYesToAll: return "Yes to &All";
        case TMsgDlgBtn::mbHelp: return "&Help";
    }
    return "OK";
}

}  // namespace

std::vector<TDialogButtonSpec> ButtonSpecs(const TMsgDlgButtons& given) {
    // A button set shows in the fixed Windows order, each button once.
    TMsgDlgButtons buttons = given.empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : given;
    std::sort(buttons.begin(), buttons.end());
    buttons.erase(std::unique(buttons.begin(), buttons.end()), buttons.end());
    std::vector<TDialogButtonSpec> out;
    int escape = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        out.push_back(TDialogButtonSpec{captionOf(buttons[i]), ResultOfButton(buttons[i]), i == 0, false});
        if (buttons[i] == TMsgDlgBtn::mbCancel) escape = static_cast<int>(i);
    }
    if (escape < 0)
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == TMsgDlgBtn::mbNo) escape = static_cast<int>(i);
    if (escape < 0)
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == TMsgDlgBtn::mbOK) escape = static_cast<int>(i);
    if (escape < 0 && buttons.size() == 1) escape = 0;
    if (escape >= 0) out[static_cast<size_t>(escape)].Escape = true;
    return out;
}

std::string DialogCaption(TMsgDlgType type, const std::string& caption) {
    if (!caption.empty()) return caption;
    switch (type) {
        case TMsgDlgType::mtWarning: return "Warning";
        case TMsgDlgType::mtError: return "Error";
        case TMsgDlgType::mtInformation: return "Information";
        case TMsgDlgType::mtConfirmation: return "Confirm";
        case TMsgDlgType::mtCustom: break;
    }
    return HaveApplication() ? Application().Title() : std::string();
}

std::vector<std::string> QtNameFilters(const std::string& filter) {
    // Split at '|' into description, patterns, description, patterns...
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& list = parts[i + 1];
        std::string pats;
        size_t p = 0;
        while (p <= list.size()) {
            size_t semi = list.find(';', p);
            if (semi == std::string::npos) semi = list.size();
            size_t a = list.find_first_not_of(' ', p), b = list.find_last_not_of(' ', semi == 0 ? 0 : semi - 1);
            if (a != std::string::npos && a < semi && b != std::string::npos && b >= a) {
                std::string one = list.substr(a, b - a + 1);
                if (one == "*.*") one.resize(1);  // "*": every file
                if (!pats.empty()) pats.push_back(' ');
                pats.append(one);
            }
            p = semi + 1;
        }
        if (pats.empty()) continue;
        std::string entry = parts[i];
        entry.append(" (");
        entry.append(pats);
        entry.push_back(')');
        out.push_back(std::move(entry));
    }
    return out;
}

namespace {

std::unique_ptr<QFileDialog> buildFileDialog(const TSaveDialogOptions& opts, bool save) {
    auto d = std::make_unique<QFileDialog>();
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    if (save) d->setOption(QFileDialog::DontConfirmOverwrite, !opts.overwritePrompt);
    if (!opts.title.empty()) d->setWindowTitle(ToQt(opts.title));
    QStringList filters;
    for (const std::string& f : QtNameFilters(opts.filter)) filters << ToQt(f);
    if (!filters.isEmpty()) {
        d->setNameFilters(filters);
        const int i = opts.filterIndex - 1;
        d->selectNameFilter(filters.at(i >= 0 && i < filters.size() ? i : 0));
    }
    if (!opts.initialDir.empty()) d->setDirectory(ToQt(opts.initialDir));
    if (!opts.fileName.empty()) d->selectFile(ToQt(opts.fileName));
    return d;
}

bool runFileDialog(QFileDialog& d, TSaveDialogOptions& opts) {
    if (d.exec() != QDialog::Accepted) return false;
    const QStringList files = d.selectedFiles();
    if (files.isEmpty()) return false;
    opts.fileName = FromQt(files.first());
    const int i = d.nameFilters().indexOf(d.selectedNameFilter());
    if (i >= 0) opts.filterIndex = i + 1;
    return true;
}

}  // namespace

std::unique_ptr<QFileDialog> TQtDialogs::BuildSaveDialog(const TSaveDialogOptions& opts) {
    return buildFileDialog(opts, true);
}

std::unique_ptr<QFileDialog> TQtDialogs::BuildOpenDialog(const TOpenDialogOptions& opts) {
    return buildFileDialog(opts, false);
}

bool TQtDialogs::SaveDialog(TSaveDialogOptions& opts) {
    auto d = BuildSaveDialog(opts);
    return runFileDialog(*d, opts);
}

bool TQtDialogs::OpenDialog(TOpenDialogOptions& opts) {
    auto d = BuildOpenDialog(opts);
    return runFileDialog(*d, opts);
}

std::unique_ptr<QMessageBox> TQtDialogs::BuildMessageBox(const std::string& text, TMsgDlgType type,
                                                         const TMsgDlgButtons& buttons, const std::string& caption) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(ToQt(DialogCaption(type, caption)));
    box->setText(ToQt(text));
    box->setTextFormat(Qt::PlainText);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type) {
        case TMsgDlgType::mtWarning: icon = QMessageBox::Warning; break;
        case TMsgDlgType::mtError: icon = QMessageBox::Critical; break;
        case TMsgDlgType::mtInformation: icon = QMessageBox::Information; break;
        case TMsgDlgType::mtConfirmation: icon = QMessageBox::Question; break;
        case TMsgDlgType::mtCustom: break;
    }
    box->setIcon(icon);
    // One role for all, so the button box keeps our (Windows) order.
    for (const TDialogButtonSpec& s : ButtonSpecs(buttons)) {
        QPushButton* b = box->addButton(ToQt(s.Text), QMessageBox::ActionRole);
        b->setProperty(kResultProperty, s.Result);
        if (s.Default) box->setDefaultButton(b);
        if (s.Escape) box->setEscapeButton(b);
    }
    return box;
}

int TQtDialogs::ResultOf(const QMessageBox& box) {
    QAbstractButton* b = box.clickedButton();
    if (!b) return mrCancel;
    QVariant v = b->property(kResultProperty);
    return v.isValid() ? v.toInt() : int(mrCancel);
}

std::unique_ptr<QInputDialog> TQtDialogs::BuildInputDialog(const std::string& caption, const std::string& prompt,
                                                           const std::string& value, bool password) {
    auto d = std::make_unique<QInputDialog>();
    d->setInputMode(QInputDialog::TextInput);
    d->setWindowTitle(ToQt(caption));
    d->setLabelText(ToQt(prompt));
    d->setTextValue(ToQt(value));
    d->setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    d->setOkButtonText("OK");
    d->setCancelButtonText("Cancel");
    return d;
}

int TQtDialogs::MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                           const std::string& caption) {
    auto box = BuildMessageBox(text, type, buttons, caption);
    box->exec();
    return ResultOf(*box);
}

bool TQtDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                            bool password) {
    auto d = BuildInputDialog(caption, prompt, value, password);
    if (d->exec() != QDialog::Accepted) return false;
    value = FromQt(d->textValue());
    return true;
}

void InstallQtDialogs() {
    static TQtDialogs dialogs;
    SetDialogService(&dialogs);
}

}  // namespace orv::ui
