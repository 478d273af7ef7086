#include "platform/ui/QtDialogs.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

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
    TMsgDlgButtons buttons = given.empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : given;
    std::vector<TDialogButtonSpec> out;
    int escape = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        out.push_back(TDialogButtonSpec{captionOf(buttons[i]), ResultOfButton(buttons[i]), i == 0, false});
        if (buttons[i] == TMsgDlgBtn::mbCancel) escape = static_cast<int>(i);
    }
    if (escape < 0)
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == TMsgDlgBtn::mbNo) escape = static_cast<int>(i);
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
