/*
 * Sends a mail in one of two ways, chosen by ShowDialog: it opens the user's mail program through
 * xdg-email, or builds a complete MIME message and hands it to the sendmail command. Send gathers
 * the stored text, lists and properties and passes them to SendMail, which returns 0 for success
 * or an error code. A failure goes first to the matching event through DoError, and to a message
 * box if no handler took it. The message is built fully in memory, with attachments read before
 * any header is written.
 */
#include "shell/KZQuickMail.h"

#include <unistd.h>

#include <random>
#include <sstream>

#include "collection/NVEnvironment.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ExternalPrograms.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/base/Trash.h"

namespace orv {

namespace {

// Used on addresses, which go into header lines unencoded: a line break inside one would end its
// header and start another.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Accepts 0x20 to 0x7E, so tabs and other control characters count as not plain; an empty string
// is plain.
bool PlainAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Encodes bytes as Base64. A lineLength of 0 gives one unbroken string, as encoded words need;
// otherwise a line feed follows each full line and also a shorter last one. Empty input gives
// empty output.
std::string Base64(const std::string& in, size_t lineLength) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(in.size() / 3 * 4 + in.size() / 40 + 8);
    size_t col = 0;
    auto put = [&](char c) {
        out += c;
        if (lineLength && ++col == lineLength) {
            out += '\n';
            col = 0;
        }
    };
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The casts to uint8_t keep bytes from 0x80 up from being sign-extended into the
        // neighbouring bits.
        const uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) | uint8_t(in[i + 2]);
        put(t[v >> 18]);
        put(t[(v >> 12) & 63]);
        put(t[(v >> 6) & 63]);
        put(t[v & 63]);
    }
    // One or two bytes are left over, and '=' fills the group up to four characters: "Ma" becomes
    // "TWE=" and "M" becomes "TQ==".
    if (i < in.size()) {
        const bool two = i + 1 < in.size();
        const uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (two ? uint32_t(uint8_t(in[i + 1])) << 8 : 0);
        put(t[v >> 18]);
        put(t[(v >> 12) & 63]);
        put(two ? t[(v >> 6) & 63] : '=');
        put('=');
    }
    if (lineLength && col != 0) out += '\n';
    return out;
}

// A header value as RFC 2047 encoded words when it is not plain ASCII; line
// breaks become blanks first. The words are folded onto lines of their own.
std::string HeaderText(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    // Plain text of 900 bytes or more is encoded as well, since only the encoded form is folded
    // into short lines.
    if (PlainAscii(s) && s.size() < 900) return s;
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        // 45 bytes become 60 Base64 characters, and with the 12 around them a word is 72 long,
        // within the 75 that RFC 2047 allows. If the cut would fall inside a two-byte character,
        // the word takes 44 bytes instead. The test against i + 1 keeps at least one byte, so
        // malformed input cannot stall the loop.
        size_t end = std::min(s.size(), i + 45);
        // Never split a UTF-8 sequence between two words.
        while (end < s.size() && end > i + 1 && (uint8_t(s[end]) & 0xC0) == 0x80) --end;
        // The blank after the line feed marks the next line as a continuation of the same header.
        if (!out.empty()) out += "\n ";
        out += "=?UTF-8?B?" + Base64(s.substr(i, end - i), 0) + "?=";
        i = end;
    }
    return out;
}

// A MIME parameter of a file name: name="value" for a plain value, else the
// RFC 2231 form name*=UTF-8''percent-encoded.
std::string MimeParameter(const std::string& name, const std::string& fileName) {
    // Quotes and backslashes would need escaping inside the quoted form, so names holding them
    // take the encoded form, as do long names and those with '%' or an apostrophe.
    bool plain = fileName.size() < 200;
    for (unsigned char c : fileName)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\' || c == '%' || c == '\'') plain = false;
    if (plain) return name + "=\"" + fileName + "\"";
    // A file name holds no '/', the one character the encoding keeps that
    // a parameter value may not hold.
    return name + "*=UTF-8''" + TrashPercentEncode(fileName);
}

std::string ContentTypeOf(const std::string& file) {
    std::string ext = ExtractFileExt(file);
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // may hold. Lowering the case lets ".JPG" match ".jpg".
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe") return "image/jpeg";
    if (ext == ".png") return "image/png";
    if (ext == ".gif") return "image/gif";
    if (ext == ".bmp") return "image/bmp";
    if (ext == ".tif" || ext == ".tiff") return "image/tiff";
    return "application/octet-stream";
}

std::string Joined(const TStringList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        if (i) out += ", ";
        out += list[i];
    }
    return out;
}

// Splits at runs of white space and knows no quoting, so a program path or argument containing a
// blank would come out as two.
std::vector<std::string> SplitBlanks(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string Boundary() {
    std::random_device rd;
    std::mt19937_64 g((uint64_t(rd()) << 32) ^ rd());
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The parts are all Base64, whose alphabet has no '_', so the "=_" at the start ensures that
    // the boundary cannot occur inside a part.
    std::string b = "=_orvinel_";
    for (int i = 0; i < 24; ++i) b += a[g() % 62];
    return b;
}

}  // namespace

// The lists are created empty before the body runs, because LoadAccounts uses accounts_ at once
// and Send dereferences the others without a test.
TKZQuickMail::TKZQuickMail(TComponent* owner)
    : TComponent(owner),
      text_(std::make_unique<TStringList>()),
      to_(std::make_unique<TStringList>()),
      cc_(std::make_unique<TStringList>()),
      bcc_(std::make_unique<TStringList>()),
      files_(std::make_unique<TStringList>()),
      accounts_(std::make_unique<TStringList>()) {
    LoadAccounts();
}

TKZQuickMail::~TKZQuickMail() = default;

void TKZQuickMail::SetTextToSend(const TStringList& lines) {
    // The lines are copied, so the caller keeps its own list, unlike the setters below, which take
    // theirs over.
    text_->Clear();
    text_->AddStrings(lines);
}

// These four setters take ownership and turn null into an empty list, which keeps the pointers
// valid for Send.
void TKZQuickMail::SetToEmail(std::unique_ptr<TStringList> list) { to_ = list ? std::move(list) : std::make_unique<TStringList>(); }
void TKZQuickMail::SetToCCEmail(std::unique_ptr<TStringList> list) { cc_ = list ? std::move(list) : std::make_unique<TStringList>(); }
void TKZQuickMail::SetToBCCEmail(std::unique_ptr<TStringList> list) { bcc_ = list ? std::move(list) : std::make_unique<TStringList>(); }
void TKZQuickMail::SetFileNames(std::unique_ptr<TStringList> list) { files_ = list ? std::move(list) : std::make_unique<TStringList>(); }

void TKZQuickMail::SetErrorMessage(const std::string& text) { error_ = text.empty() ? DefaultErrorMessage : text; }

void TKZQuickMail::LoadAccounts() {
    accounts_->Clear();
    defaultAccount_.clear();
    defaultAddress_.clear();
    defaultIndex_ = -1;
}

bool TKZQuickMail::Send() {
    std::string text;
    // Each line, the last included, ends in CR LF; BuildMessage reduces that to LF for the
    // sendmail route.
    for (int i = 0; i < text_->Count(); ++i) text += (*text_)[i] + "\r\n";
    const int result = SendMail(Subject, text, *files_, *to_, *cc_, *bcc_, FromEmail);
    if (result != 0 && !DoError(result))
        MessageDlg(error_ + " (" + IntToStr(result) + ").", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return result == 0;
}

// Returns true only if a handler was assigned and called, which tells Send to show no message box.
// Codes without an event, and events without a handler, return false.
bool TKZQuickMail::DoError(int code) {
    const TNotifyEvent* event = nullptr;
    switch (code) {
        case 1: event = &OnUserAbort; break;
        case 9: event = &OnTooManyFiles; break;
        case 10: event = &OnTooManyRecips; break;
        case 11: event = &OnAttachmentNotFound; break;
        case 12: event = &OnAttachmentOpenFailure; break;
        case 18: event = &OnTextTooLarge; break;
        default: return false;
    }
    if (!*event) return false;
    (*event)(this);
    return true;
}

// Fills argv with the options first and the To addresses last, as bare arguments. Empty addresses
// are skipped. On false argv is only partly filled and must not be run.
bool TKZQuickMail::MailerArguments(const std::string& subject, const std::string& text, const TStringList& files,
                                   const TStringList& to, const TStringList& cc, const TStringList& bcc,
                                   std::vector<std::string>& argv) {
    argv = {"xdg-email", "--utf8"};
    for (int i = 0; i < cc.Count(); ++i) {
        if (cc[i].empty()) continue;
        argv.insert(argv.end(), {"--cc", cc[i]});
    }
    for (int i = 0; i < bcc.Count(); ++i) {
        if (bcc[i].empty()) continue;
        argv.insert(argv.end(), {"--bcc", bcc[i]});
    }
    if (!subject.empty()) argv.insert(argv.end(), {"--subject", subject});
    if (!text.empty()) argv.insert(argv.end(), {"--body", text});
    for (int i = 0; i < files.Count(); ++i) argv.insert(argv.end(), {"--attach", files[i]});
    for (int i = 0; i < to.Count(); ++i) {
        const std::string& a = to[i];
        if (a.empty()) continue;
        // A bare argument is read as an option when it starts with '-', and
        // as a whole mailto URL (with attachments of its own) when it
        // starts with "mailto:".
        if (a[0] == '-' || LowerCase(a.substr(0, 7)) == "mailto:" || HasLineBreak(a)) return false;
        argv.push_back(a);
    }
    return true;
}

int TKZQuickMail::MailerResult(bool started, int exitCode) {
    // The exit code has no meaning if the program never started, so this test comes first. Exit
    // code 3 gives the same result, so callers cannot tell the two apart.
    if (!started) return mailNoProgram;
    switch (exitCode) {
        case 0: return 0;
        case 2: return mailAttachmentNotFound;
        case 3: return mailNoProgram;
        case 5: return mailAttachmentOpenFailure;
        default: return mailFailure;
    }
}

// Returns 0 and sets message only on success; on an error code the caller's string is untouched,
// because the work is done in m and swapped in at the end.
int TKZQuickMail::BuildMessage(const std::string& subject, const std::string& text, const TStringList& files,
                               const TStringList& to, const TStringList& cc, const TStringList& bcc,
                               const std::string& from, std::string& message) const {
    for (const TStringList* l : {&to, &cc, &bcc})
        for (int i = 0; i < l->Count(); ++i)
            if (HasLineBreak((*l)[i])) return mailUnknownRecipient;
    if (HasLineBreak(from)) return mailUnknownRecipient;

    // Entry i holds the bytes of files[i]; the attachment loop below relies on that. Reading
    // everything first lets a missing or unreadable file end the call before anything is built.
    std::vector<std::string> contents;
    for (int i = 0; i < files.Count(); ++i) {
        if (!FileExists(files[i])) return mailAttachmentNotFound;
        try {
            contents.push_back(ReadFileBytes(files[i]));
        } catch (const Exception&) {
            return mailAttachmentOpenFailure;
        }
    }

    std::string m;
    if (!from.empty()) m += "From: " + from + "\n";
    if (to.Count()) m += "To: " + Joined(to) + "\n";
    if (cc.Count()) m += "Cc: " + Joined(cc) + "\n";
    // The sendmail command reads the blind copies from here and drops the line.
    if (bcc.Count()) m += "Bcc: " + Joined(bcc) + "\n";
    if (!subject.empty()) m += "Subject: " + HeaderText(subject) + "\n";
    if (ReceiptRequested) {
        // Without a sender address the receipt goes to the current user's name, and if that is
        // empty too the header is left out.
        std::string receipt = from;
        if (receipt.empty()) receipt = tNVEnvironment::GetCurrentUserName();
        if (!receipt.empty()) m += "Disposition-Notification-To: " + receipt + "\n";
    }
    m += "MIME-Version: 1.0\n";

    std::string body = text;
    std::string lf;
    // CR LF and a lone CR both become one LF: "a\r\nb\rc" turns into "a\nb\nc".
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r') {
            if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
            lf += '\n';
        } else {
            lf += body[i];
        }
    }
    body.swap(lf);
    // Writes the part's headers, the blank line that ends them, and the encoded text. It reads
    // body by reference, so it must be called after the swap above.
    auto textPart = [&body](std::string& out) {
        out += "Content-Type: text/plain; charset=utf-8\n";
        out += "Content-Transfer-Encoding: base64\n\n";
        out += Base64(body, 76);
    };
    // Without attachments the text part's headers simply continue the message headers, and no
    // boundary is needed.
    if (files.Count() == 0) {
        textPart(m);
        message.swap(m);
        return 0;
    }
    const std::string boundary = Boundary();
    // The quotes are required because the boundary contains '='. The blank line ends the message
    // headers, so the next line is a preamble that MIME readers ignore.
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
    m += "This is a message in MIME format.\n";
    m += "\n--" + boundary + "\n";
    textPart(m);
    for (int i = 0; i < files.Count(); ++i) {
        // Only the file name goes into the mail, not the folder it came from.
        const std::string name = ExtractFileName(files[i]);
        m += "\n--" + boundary + "\n";
        m += "Content-Type: " + ContentTypeOf(name) + "; " + MimeParameter("name", name) + "\n";
        m += "Content-Disposition: attachment; " + MimeParameter("filename", name) + "\n";
        m += "Content-Transfer-Encoding: base64\n\n";
        m += Base64(contents[static_cast<size_t>(i)], 76);
    }
    // The two extra dashes at the end mark the closing boundary, after which no part follows.
    m += "\n--" + boundary + "--\n";
    message.swap(m);
    return 0;
}

int TKZQuickMail::SendMail(const std::string& subject, const std::string& text, const TStringList& files,
                           const TStringList& to, const TStringList& cc, const TStringList& bcc,
                           const std::string& from, int /*unused*/) {
    // On this route the sender address and ReceiptRequested are not used, since MailerArguments
    // takes neither.
    if (ShowDialog) {
        std::vector<std::string> argv;
        if (!MailerArguments(subject, text, files, to, cc, bcc, argv)) return mailUnknownRecipient;
        const TProgramRun run = RunProgram(argv, "", MailerWaitMs);
        // Still running: the mail program has the message and waits for
        // the user.
        if (run.started && !run.finished) return 0;
        return MailerResult(run.started, run.exitCode);
    }
    std::string message;
    // A nonzero code from BuildMessage is returned as it is, and the sendmail command is not
    // started.
    if (const int built = BuildMessage(subject, text, files, to, cc, bcc, from, message)) return built;
    const std::vector<std::string> argv = SplitBlanks(SendmailCommand);
    const TProgramRun run = RunProgram(argv, message, SendmailWaitMs);
    if (!run.started) return mailNoProgram;
    // Unlike the mail program above, sendmail waits for no user, so running past SendmailWaitMs
    // counts as a failure.
    return run.finished && run.exitCode == 0 ? 0 : mailFailure;
}

}  // namespace orv
