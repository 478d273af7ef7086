#pragma once
// TKZQuickMail: sends one e-mail: recipients in three classes, a subject, a
// text and attached files.
//
// With ShowDialog the desktop's mail program gets the message through
// xdg-email (one argument per value, never a shell) and the user finishes
// and sends it there. Without it the component writes the MIME message
// itself and hands it to the sendmail command (SendmailCommand, split at
// blanks), which sends it at once.
//
// The result codes are the classic mail interface's: 0 sent, -1 no mail
// program, 1 user abort, 2 failure, 11 attachment not found, 12 attachment
// open failure, 14 an address that cannot be used.
//
// The choice of the sending account by rewriting another program's
// account settings is not offered: no account list is read (Accounts()
// stays empty) and FromEmail is only the From header of the sendmail path.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/StringList.h"
#include "platform/ui/Component.h"

namespace orv {

class TKZQuickMail : public TComponent {
public:
    /// The default failure text.
    static constexpr const char* DefaultErrorMessage = "Error sending mail";
    static constexpr int mailNoProgram = -1, mailUserAbort = 1, mailFailure = 2, mailAttachmentNotFound = 11,
                         mailAttachmentOpenFailure = 12, mailUnknownRecipient = 14;

    explicit TKZQuickMail(TComponent* owner);
    ~TKZQuickMail() override;

    /// Address of the sender (the sendmail path's From header); empty: the
    /// sendmail command's own.
    std::string FromEmail;
    std::string Subject;
    /// Let the mail program show its message window (xdg-email).
    bool ShowDialog = false;
    /// Ask for a read receipt (the sendmail path's receipt header).
    bool ReceiptRequested = false;
    /// The command the sendmail path runs, split at blanks.
    std::string SendmailCommand = "sendmail -t -oi";

    TNotifyEvent OnAttachmentNotFound, OnAttachmentOpenFailure, OnTooManyFiles, OnTooManyRecips, OnTextTooLarge,
        OnUserAbort;

    /// The message text, one line per entry; setting copies the lines.
    const TStringList& TextToSend() const { return *text_; }
    void SetTextToSend(const TStringList& lines);
    /// The recipients and the files to attach. Setting one hands the list
    /// over: the component keeps and frees it.
    TStringList& ToEmail() { return *to_; }
    TStringList& ToCCEmail() { return *cc_; }
    TStringList& ToBCCEmail() { return *bcc_; }
    TStringList& FileNames() { return *files_; }
    void SetToEmail(std::unique_ptr<TStringList> list);
    void SetToCCEmail(std::unique_ptr<TStringList> list);
    void SetToBCCEmail(std::unique_ptr<TStringList> list);
    void SetFileNames(std::unique_ptr<TStringList> list);
    /// Never empty: setting an empty text stores DefaultErrorMessage.
    const std::string& ErrorMessage() const { return error_; }
    void SetErrorMessage(const std::string& text);
    /// The sending accounts found (none: see above).
    const TStringList& Accounts() const { return *accounts_; }

    /// Sends the message. On failure the code's event takes it when set,
    /// else an error box says ErrorMessage + " (" + code + ").". True when
    /// the mail went out (or, with ShowDialog, reached the mail program).
    bool Send();
    /// Sends one message; returns the result code (above).
    int SendMail(const std::string& subject, const std::string& text, const TStringList& files,
                 const TStringList& to, const TStringList& cc, const TStringList& bcc, const std::string& from,
                 int unused = 0);
    /// Finds the sending accounts: there are none to find here.
    void LoadAccounts();
    /// Calls the event of the code (1, 9, 10, 11, 12, 18) when it is set;
    /// true when one took the failure.
    bool DoError(int code);

    /// The MIME message of the sendmail path (LF line ends). Header values
    /// are encoded so that no outside text can start a header of its own;
    /// attachment names go as RFC 2231 parameters. Returns 0, or 11 or 12
    /// for a file that is missing or cannot be read, or 14 for an address
    /// holding a line break.
    int BuildMessage(const std::string& subject, const std::string& text, const TStringList& files,
                     const TStringList& to, const TStringList& cc, const TStringList& bcc,
                     const std::string& from, std::string& message) const;
    /// The xdg-email arguments of a message; false (14) for an address
    /// that would be read as an option or a mailto URL of its own.
    static bool MailerArguments(const std::string& subject, const std::string& text, const TStringList& files,
                                const TStringList& to, const TStringList& cc, const TStringList& bcc,
                                std::vector<std::string>& argv);
    /// The result code of an xdg-email exit status (-1 when it could not
    /// be started).
    static int MailerResult(bool started, int exitCode);

    /// How long the component waits for xdg-email (then the mail program
    /// has the message) and for the sendmail command (then it failed).
    int MailerWaitMs = 10000;
    int SendmailWaitMs = 60000;

private:
    std::unique_ptr<TStringList> text_, to_, cc_, bcc_, files_, accounts_;
    std::string error_ = DefaultErrorMessage;
    std::string defaultAccount_, defaultAddress_;
    int defaultIndex_ = -1;
};

}  // namespace orv
