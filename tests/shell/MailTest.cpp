// The mail component: the message handed to a sendmail command (read back
// by python's e-mail parser), the mail program reached through xdg-email,
// the result codes and the failure message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "collection/NVEnvironment.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/KZQuickMail.h"
#include "shell/frame14splash.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using orvtest::ReadFile;
using orvtest::TempDir;
using orvtest::WriteFile;

namespace {


// Returns the entries by value in the order given. Where the mail component takes a list as a
// unique_ptr, the callers copy this result into a new list that the component then owns.
TStringList List(std::initializer_list<const char*> entries) {
    TStringList l;
    for (const char* e : entries) l.Add(e);
    return l;
}

// Both values stand in single quotes for the shell, so blanks survive, but neither may contain a
// single quote itself. The result is the raw status from std::system: 0 when python ran and exited
// with 0, while an exit status of 1 arrives as 256 on Linux. Compare it with 0 and nothing else.
int RunPython(const std::string& script, const std::string& arg) {
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + arg + "'";
    return std::system(cmd.c_str());
}

// A folder with a fake sendmail that keeps its arguments and its input,
// first on PATH.
class Sendmail : public ::testing::Test {
protected:
    // The folder must exist before the script is written into it. The script puts each argument on
    // its own line in "args" and copies its whole input to "message", so a missing "message" file
    // tells a test that this sendmail was not started.
    void SetUp() override {
        bin = dir.file("bin");
        ForceDirectories(bin);
        orvtest::WriteScript(bin + "/sendmail", "printf '%s\\n' \"$@\" > '" + dir.file("args") + "'\ncat > '" +
                                      dir.file("message") + "'\nexit 0\n");
        // The fake's folder comes first so that it is found before an installed sendmail. The
        // system folders stay because the script itself calls cat.
        env.Set("PATH", bin + ":/usr/bin:/bin");
    }
    TempDir dir;
    std::string bin;
    orvtest::EnvGuard env;
};

// The message is sent first; then the expected values and a checking script are written beside it,
// and python compares the two. Several of the values hold characters that would change the header
// structure if they went out as they are.
TEST_F(Sendmail, TheMessageCarriesRecipientsSubjectTextAndEachFileWithItsNameAndBytes) {
    if (!orvtest::HaveTool("python3")) GTEST_SKIP() << "python3 missing";
    // Names with blanks, quotes, a line break that tries to start a header,
    // markup characters and non-ASCII letters.
    const std::vector<std::string> names = {"a b.jpg", "we\"ird\nBcc: evil@example.org.jpg", "\xc3\xbc<&>.png"};
    TStringList files;
    std::string bytes;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string content;
        // Because 7 is odd, the sequence runs through all 256 byte values before it repeats, so
        // zero bytes and line ends occur too. Adding i shifts it: byte 37 is 259 & 0xFF = 3 in the
        // first file and 260 & 0xFF = 4 in the second, so exchanged attachments are noticed.
        for (int k = 0; k < 3000; ++k) content += static_cast<char>((k * 7 + static_cast<int>(i)) & 0xFF);
        WriteFile(dir.file(names[i]), content);
        files.Add(dir.file(names[i]));
    }
    TKZQuickMail mail(nullptr);
    mail.SetToEmail(std::make_unique<TStringList>(List({"ann@example.org", "bob@example.org"})));
    mail.SetToCCEmail(std::make_unique<TStringList>(List({"cy@example.org"})));
    mail.SetToBCCEmail(std::make_unique<TStringList>(List({"di@example.org"})));
    // The component gets its own copy, because files is read again below for the expected
    // attachment paths.
    mail.SetFileNames(std::make_unique<TStringList>(files));
    // CR and LF each turn into one blank. That is why the expected subject further down has two
    // blanks before "X-Injected", and why the script accepts no header of that name.
    mail.Subject = "Fotos f\xc3\xbcr dich\r\nX-Injected: yes";
    mail.SetTextToSend(List({"Hello,", "the pictures \xe2\x80\x94 enjoy."}));
    mail.FromEmail = "me@example.org";
    mail.ReceiptRequested = true;
    TScriptedDialogs dialogs;
    ASSERT_TRUE(mail.Send());
    EXPECT_TRUE(dialogs.Log().empty());
    // With -t sendmail takes the recipients from the headers, so no address appears among the
    // arguments and Bcc has to be in the message. -oi keeps a line with a lone dot from ending the
    // input.
    EXPECT_EQ(ReadFile(dir.file("args")), "-t\n-oi\n");

    // The checks run in python over the kept message; expected values are
    // passed NUL-separated.
    std::string expect = dir.file("message");
    // NUL separates the values because the text and one file name contain line breaks. The message
    // path and these five values fill the six names the script takes from parts[:6], so their
    // order must match the script's; whatever follows is read as an attachment path.
    for (const std::string& f : {std::string("ann@example.org, bob@example.org"), std::string("cy@example.org"),
                                 std::string("di@example.org"), std::string("Fotos f\xc3\xbcr dich  X-Injected: yes"),
                                 std::string("Hello,\nthe pictures \xe2\x80\x94 enjoy.\n")})
        expect += std::string(1, '\0') + f;
    for (int i = 0; i < files.Count(); ++i) expect += std::string(1, '\0') + files[i];
    WriteFile(dir.file("expect"), expect);
    // The script leaves with status 1 at the first difference. It also allows only a fixed set of
    // header names, in the message head each at most once, so a piece of a value that became a
    // header line of its own fails even if the values compare equal. The awkward file name has to
    // come back with its line break.
    WriteFile(dir.file("check.py"), R"PY(
import sys, email, email.policy
parts = open(sys.argv[1], 'rb').read().decode('utf-8').split('\0')
msgfile, to, cc, bcc, subject, text = parts[:6]
files = parts[6:]
m = email.message_from_bytes(open(msgfile, 'rb').read(), policy=email.policy.default)
def fail(why):
    print('FAIL:', why); sys.exit(1)
allowed = {'from', 'to', 'cc', 'bcc', 'subject', 'mime-version', 'content-type', 'disposition-notification-to'}
keys = [k.lower() for k in m.keys()]
if set(keys) - allowed: fail('unexpected headers %r' % keys)
if len(keys) != len(set(keys)): fail('a header twice %r' % keys)
if str(m['to']) != to: fail('to %r' % str(m['to']))
if str(m['cc']) != cc: fail('cc %r' % str(m['cc']))
if str(m['bcc']) != bcc: fail('bcc %r' % str(m['bcc']))
if str(m['subject']) != subject: fail('subject %r' % str(m['subject']))
if str(m['from']) != 'me@example.org': fail('from')
if str(m['disposition-notification-to']) != 'me@example.org': fail('receipt')
body = m.get_body(('plain',))
if body.get_content() != text: fail('text %r' % body.get_content())
atts = list(m.iter_attachments())
if len(atts) != len(files): fail('%d attachments' % len(atts))
for a, f in zip(atts, files):
    for k in a.keys():
        if k.lower() not in ('content-type', 'content-disposition', 'content-transfer-encoding'):
            fail('part header %r' % k)
    if a.get_filename() != f.rsplit('/', 1)[1]: fail('name %r' % a.get_filename())
    if a.get_content() != open(f, 'rb').read(): fail('bytes of ' + f)
print('OK')
)PY");
    EXPECT_EQ(RunPython(dir.file("check.py"), dir.file("expect")), 0);
}

// A line break is refused in a recipient and in the sender, and both give the recipient code. The
// absent message file after the first call shows that the check comes before sendmail is started.
TEST_F(Sendmail, AnAddressWithALineBreakIsRefusedAndNothingIsSent) {
    TKZQuickMail mail(nullptr);
    TStringList none;
    const int r = mail.SendMail("s", "t", none, List({"ann@example.org\nBcc: evil@example.org"}), none, none, "");
    EXPECT_EQ(r, TKZQuickMail::mailUnknownRecipient);
    EXPECT_FALSE(FileExists(dir.file("message")));
    EXPECT_EQ(mail.SendMail("s", "t", none, List({"a@b"}), none, none, "me@x\r\nBcc: e@x"),
              TKZQuickMail::mailUnknownRecipient);
}

TEST_F(Sendmail, AMissingAttachmentIsCodeElevenWithTheDefaultTextOrTheEvent) {
    TKZQuickMail mail(nullptr);
    // An empty text does not blank the message; it brings back the default one.
    mail.SetErrorMessage("");
    EXPECT_EQ(mail.ErrorMessage(), "Error sending mail");
    mail.ToEmail().Add("ann@example.org");
    mail.FileNames().Add(dir.file("gone.jpg"));
    {
        TScriptedDialogs dialogs;
        // One planned answer serves the one expected box. The block ends this dialog script before
        // the next one is created below.
        dialogs.Plan(mrOk);
        EXPECT_FALSE(mail.Send());
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].text, "Error sending mail (11).");
        EXPECT_EQ(dialogs.Log()[0].type, TMsgDlgType::mtError);
    }
    int called = 0;
    // With a handler set, the event takes the place of the message box, while Send still returns
    // false.
    mail.OnAttachmentNotFound = [&called, &mail](TObject* sender) {
        EXPECT_EQ(sender, &mail);
        ++called;
    };
    TScriptedDialogs quiet;  // an unplanned box would throw
    EXPECT_FALSE(mail.Send());
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(FileExists(dir.file("message")));
}

TEST_F(Sendmail, AFailingOrMissingSendmailIsReported) {
    // Replaces the script from SetUp. This one reads all its input first, so the failure comes
    // from the exit status and not from a broken pipe.
    orvtest::WriteScript(bin + "/sendmail", "cat > /dev/null\nexit 75\n");
    TKZQuickMail mail(nullptr);
    mail.ToEmail().Add("ann@example.org");
    TStringList none;
    EXPECT_EQ(mail.SendMail("s", "t", none, mail.ToEmail(), none, none, ""), TKZQuickMail::mailFailure);
    // A sendmail that does not read its input at all.
    orvtest::WriteScript(bin + "/sendmail", "exit 0\n");
    // 1 << 20 is 1048576 characters, more than a Linux pipe holds by default, so the writer meets
    // a closed pipe. That must neither end the test process nor count as a failure: the exit
    // status 0 decides.
    EXPECT_EQ(mail.SendMail("s", std::string(1 << 20, 'x'), none, mail.ToEmail(), none, none, ""), 0);
    // The command may carry its own arguments. A program that cannot be found gives -1, which Send
    // puts into the message text.
    mail.SendmailCommand = "orvinel-no-such-sendmail -t";
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    EXPECT_FALSE(mail.Send());
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "Error sending mail (-1).");
}

// The options come first and the recipients last, without an option name in front. The body stays
// one element with its line break, and a path may contain "/-" because it follows --attach.
TEST(MailArguments, EachValueIsOneArgumentAndAnAddressCannotBecomeAnOption) {
    std::vector<std::string> argv;
    ASSERT_TRUE(TKZQuickMail::MailerArguments("Sub ject", "body\r\n", List({"/p/-x.jpg"}), List({"a@b", "c@d"}),
                                              List({"e@f"}), List({"g@h"}), argv));
    const std::vector<std::string> want = {"xdg-email", "--utf8",    "--cc",      "e@f",       "--bcc",
                                           "g@h",       "--subject", "Sub ject",  "--body",    "body\r\n",
                                           "--attach",  "/p/-x.jpg", "a@b",       "c@d"};
    EXPECT_EQ(argv, want);
    TStringList none;
    // Refused are a leading "-", which would read as an option, a mailto: prefix in either case,
    // which could bring fields of its own, and a line break.
    for (const char* bad : {"-oQ/tmp/x@y", "mailto:?attach=/etc/passwd", "MAILTO:x@y", "a@b\nc"})
        EXPECT_FALSE(TKZQuickMail::MailerArguments("", "", none, List({bad}), none, none, argv)) << bad;
    // Empty values leave out their options altogether, and nothing from the earlier calls remains
    // in argv.
    ASSERT_TRUE(TKZQuickMail::MailerArguments("", "", none, none, none, none, argv));
    EXPECT_EQ(argv, (std::vector<std::string>{"xdg-email", "--utf8"}));
}

// xdg-email's exit statuses as result codes, through a fake xdg-email.
TEST(MailDialog, ExitStatusesOfTheMailerBecomeResultCodes) {
    TempDir dir;
    orvtest::EnvGuard env;
    // PATH holds this folder alone, so an installed xdg-email cannot answer in place of the fake.
    env.Set("PATH", dir.path());
    TKZQuickMail mail(nullptr);
    mail.ShowDialog = true;
    TStringList none;
    struct Case {
        int status;
        int result;
    };
    // Several statuses share a code: 1 and 4 both give 2. Status 2 gives 11, the code of a missing
    // attachment, and 3 gives -1, the same as a mailer that is not there, which the last check
    // reaches by removing the script.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 11}, Case{3, -1}, Case{4, 2}, Case{5, 12}}) {
        orvtest::WriteScript(dir.file("xdg-email"), "exit " + std::to_string(c.status) + "\n");
        EXPECT_EQ(mail.SendMail("", "", none, none, none, none, ""), c.result) << c.status;
    }
    ::unlink(dir.file("xdg-email").c_str());
    EXPECT_EQ(mail.SendMail("", "", none, none, none, none, ""), -1);
}

// The real xdg-email with a fake mail client as the desktop's mailto handler.
TEST(MailDialog, TheDesktopsMailProgramGetsAMailtoUrlWithTheAttachments) {
    if (!orvtest::HaveTool("xdg-email")) GTEST_SKIP() << "xdg-email missing";
    TempDir dir;
    orvtest::EnvGuard env;
    const std::string entry = orvtest::UseFakeMailClient(dir.path(), env, dir.file("got"));
    const std::string pic = dir.file("a b&c.jpg");
    WriteFile(pic, "x");
    TKZQuickMail mail(nullptr);
    mail.ShowDialog = true;
    mail.FileNames().Add(pic);
    TScriptedDialogs dialogs;
    EXPECT_TRUE(mail.Send());
    const std::string got = ReadFile(dir.file("got"));
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(got.rfind("mailto:", 0), 0u) << got;
    // The blank becomes %20 and the "&" becomes %26; a bare "&" would end the attach field in the
    // URL.
    EXPECT_NE(got.find("attach=" + dir.path() + "/a%20b%26c.jpg"), std::string::npos) << got;

    // No mail program at all: the failure message with -1.
    ::unlink(entry.c_str());
    dialogs.Plan(mrOk);
    EXPECT_FALSE(mail.Send());
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "Error sending mail (-1).");
}

// The welcome frame's feedback button: the mail program gets the address,
// the subject and the greeting lines.
TEST(MailDialog, TheFeedbackButtonOpensAMailToTheFeedbackAddress) {
    ui::InstallBitmapCanvasFactory();
    TempDir dir;
    orvtest::EnvGuard env;
    env.Set("PATH", dir.path() + ":/usr/bin:/bin");
    orvtest::WriteScript(dir.file("xdg-email"), "printf '%s\\n' \"$@\" > '" + dir.file("args") + "'\n");
    tNVEnvironment e(nullptr);
    e.Settingup = false;
    e.feedbackmail = "feedback@example.org";
    e.pversion = "Orvinel 5";
    TFrame14 frame(nullptr);
    frame.SetUp(&e);
    TScriptedDialogs dialogs;
    frame.b4Click(nullptr);
    // The script prints one argument per line. The body ends in its own CR LF and printf adds
    // another LF, hence the "\r\n\n" before the address, which comes last as the only recipient.
    EXPECT_EQ(ReadFile(dir.file("args")),
              "--utf8\n--subject\nsubject??\n--body\nRe:   Orvinel 5\r\nHello,\r\n \r\n---message---- \r\n\n"
              "feedback@example.org\n");
    EXPECT_TRUE(dialogs.Log().empty());
}

}  // namespace
