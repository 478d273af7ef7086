/*
 * Lays out a welcome frame and connects its buttons to help, web page, mail, default settings and
 * a start action. The constructor leaves the frame hidden and without an environment; SetUp
 * supplies one, and until then the handlers that depend on it do nothing or only hide the frame.
 * Starting hands the main menu to the main form and hides the frame, whether it comes from the
 * button or from phase3.
 */
#include "shell/frame14splash.h"

#include <filesystem>

#include "collection/NVEnvironment.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ShellOpen.h"
#include "shell/KZQuickMail.h"

namespace orv {

namespace {

constexpr int kRequestOpenFiles = 29;

// Takes a size and converts it to corners: x 2, y 171, 105 by 28 becomes Rect(2, 171, 107, 199),
// so the next button at y 199 adjoins it.
tnvspeedbut* button(TFrame14* f, int x, int y, int w, int h, const std::string& caption, const std::string& hint) {
    tnvspeedbut* b = MakeFaceButton(f, f, Rect(x, y, x + w, y + h), caption);
    b->SetHint(hint);
    return b;
}

TLabel* label(TFrame14* f, int x, int y, const std::string& text) {
    auto* l = new TLabel(f);
    l->SetParent(f);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetTransparent(true);
    l->SetCaption(text);
    return l;
}

}  // namespace

TFrame14::TFrame14(TComponent* owner) : TFrame(owner) {
    Hide();
    Label1 = label(this, 2, 5, "");
    Label1->Font.Name = "Comic Sans MS";
    Label1->Font.SetHeight(-40);
    Label1->Font.Style = fsBold | fsItalic;
    Label1->OnClick = [this](TObject* s) { Label1Click(s); };
    b7 = button(this, 2, 171, 105, 28, "??  Help.  ??",
                "Click this to learn how to use the program or just to look something  up");
    b7->OnClick = [this](TObject* s) { b7Click(s); };
    label(this, 112, 178, "Like some help getting started?");
    b1 = button(this, 2, 199, 105, 28, "Website", "Visit the program's web site");
    b1->OnClick = [this](TObject* s) { b1Click(s); };
    b4 = button(this, 2, 227, 105, 28, "email us", "This will open up a blank email for you to fill in your comments");
    b4->OnClick = [this](TObject* s) { b4Click(s); };
    label(this, 112, 234, "Email us your comments, suggestions, questions,  problems etc.");
    tnvspeedbut1 = button(this, 352, 3, 105, 22, "Restore all defaults", "");
    tnvspeedbut1->Hide();
    tnvspeedbut1->OnClick = [this](TObject* s) { tnvspeedbut1Click(s); };
    tnvspeedbut2 = button(this, 2, 362, 300, 82, "Start", "");
    tnvspeedbut2->Font.Name = "Comic Sans MS";
    tnvspeedbut2->Font.SetHeight(-32);
    tnvspeedbut2->Font.Style = fsBold;
    tnvspeedbut2->OnClick = [this](TObject* s) { tnvspeedbut2Click(s); };
}

void TFrame14::SetUp(tNVEnvironment* env) {
    env_ = env;
    // A built-in name stands in for an empty version text, so the heading is not blank.
    if (env_) Label1->SetCaption(env_->pversion.empty() ? "Orvinel" : env_->pversion);
}

void TFrame14::phase3() { tnvspeedbut2Click(this); }

void TFrame14::tnvspeedbut2Click(TObject*) {
    if (env_) {
        // The menu is attached only if both objects exist and have the expected types. The frame
        // hides in either case, so the user is not held here.
        auto* form = dynamic_cast<TForm*>(env_->mainform);
        auto* menu = dynamic_cast<TMainMenu*>(env_->AMainMenu);
        if (form && menu) form->SetMenu(menu);
    }
    Hide();
}

void TFrame14::b7Click(TObject*) { ui::ShellOpen(HelpFile); }

void TFrame14::b1Click(TObject*) {
    if (env_) ui::ShellOpen(env_->homepage);
}

std::string TFrame14::FeedbackBody(const std::string& productCaption) {
    return "Re:   " + productCaption + "\n" + "Hello,\n" + " \n" + "---message---- \n";
}

void TFrame14::b4Click(TObject*) {
    if (!env_) return;
    TKZQuickMail mail(nullptr);
    mail.ShowDialog = true;
    // With no feedback address configured the mail is still composed, just without a recipient.
    if (!env_->feedbackmail.empty()) mail.ToEmail().Add(env_->feedbackmail);
    mail.Subject = "subject??";
    TStringList text;
    text.SetText(FeedbackBody(env_->pversion));
    mail.SetTextToSend(text);
    mail.Send();
}

void TFrame14::tnvspeedbut1Click(TObject*) {
    if (!env_) return;
    // The defaults are restored first, so the style change is applied on top of them and not
    // overwritten by them.
    env_->SetDefaults();
    env_->ChangeSkin(0);
}

void TFrame14::Label1Click(TObject*) { Hide(); }
void TFrame14::Label3Click(TObject*) { Hide(); }

void TFrame14::b5Click(TObject*) {
    if (env_) env_->showtips = !env_->showtips;
}

void TFrame14::b10Click(TObject*) {
    if (!env_ || env_->lastplaylist.empty()) return;
    std::error_code ec;
    // The error_code overload reports a file system error as false instead of throwing. A missing
    // file or a directory therefore ends quietly, with the frame still showing.
    if (!std::filesystem::is_regular_file(env_->lastplaylist, ec)) return;
    env_->openfilelist.Clear();
    env_->openfilelist.Add(env_->lastplaylist);
    env_->Request(this, kRequestOpenFiles);
    // The list is emptied as soon as Request returns, so whatever handles the request has to read
    // it before then.
    env_->openfilelist.Clear();
    Hide();
}

}  // namespace orv
