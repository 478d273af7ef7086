/*
 * Builds a side frame for the text and the picture to be put on published pictures, and keeps its
 * controls in step with the environment's settings. The constructor creates the controls and wires
 * their handlers, and SetUp then fills them from the environment. From then on a change to a check
 * box, list, edit or spin box runs okbutClick, which writes the whole set back at once, so there
 * is no separate apply step. The loading_ flag keeps that write-back quiet while SetUp is still
 * filling the controls.
 */
#include "shell/framepublish.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

namespace orv {

namespace {

// The order matters: the list index itself is stored in waterpos and htmlpicalign. It runs row by
// row, three to a row, so "bottom left" is 2 * 3 + 0 = 6. Reordering the names would change the
// meaning of stored settings.
const char* const kPlaces[] = {"top left",    "top centre",  "top right",     "centre left", "centre both",
                               "centre right", "bottom left", "bottom centre", "bottom right"};

// The parent is also passed to the constructor as owner; the callers keep plain pointers and
// delete nothing themselves.
template <class C>
C* make(TWinControl* parent, int left, int top, int width, int height) {
    auto* c = new C(parent);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TCheckBox* check(TWinControl* parent, int left, int top, int width, const char* caption) {
    auto* c = make<TCheckBox>(parent, left, top, width, 17);
    c->SetCaption(caption);
    return c;
}

TComboBox* places(TWinControl* parent, int left, int top) {
    auto* c = make<TComboBox>(parent, left, top, 145, 21);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* p : kPlaces) c->Items().Add(p);
    return c;
}

TEdit* blackEdit(TWinControl* parent, int left, int top, int width) {
    auto* e = make<TEdit>(parent, left, top, width, 24);
    e->SetColor(clBlack);
    e->Font.Color = clWhite;
    return e;
}

tNVSpinEdit* spin(TWinControl* parent, int left, int top) {
    auto* s = make<tNVSpinEdit>(parent, left, top, 80, 22);
    s->minvalue = 0;
    s->maxvalue = 200;
    return s;
}

tnvspeedbut* button(TWinControl* parent, int left, int top, int width, const char* caption) {
    auto* b = make<tnvspeedbut>(parent, left, top, width, 22);
    b->SetCaption(caption);
    return b;
}

}  // namespace

TFrame12::TFrame12(TComponent* owner) : TSideFrame(owner) {
    Name = "TFRAME12";
    SetWidth(629);
    SetHeight(480);

    CheckBox10 = check(this, 16, 16, 300, "Print this text on published pictures");
    Edit3 = blackEdit(this, 16, 40, 590);
    CheckBox11 = check(this, 16, 76, 120, "transparent?");
    ComboBox1 = places(this, 150, 74);
    SpinEdit15 = spin(this, 310, 74);
    tnvspeedbut2 = button(this, 410, 74, 100, "change font");
    Label1 = make<TLabel>(this, 16, 104, 590, 16);

    CheckBox12 = check(this, 16, 160, 300, "Add this picture to published pictures");
    tnvspeedbut3 = button(this, 330, 158, 110, "choose picture");
    Edit5 = blackEdit(this, 16, 184, 590);
    CheckBox13 = check(this, 16, 220, 120, "transparent?");
    ComboBox2 = places(this, 150, 218);
    SpinEdit16 = spin(this, 310, 218);

    tnvspeedbut4 = button(this, 520, 440, 90, "Finished");

    // One handler serves all these controls, since okbutClick stores every value whichever control
    // sent the event.
    auto store = [this](TObject* sender) { okbutClick(sender); };
    for (TCheckBox* c : {CheckBox10, CheckBox11, CheckBox12, CheckBox13}) c->OnClick = store;
    for (TComboBox* c : {ComboBox1, ComboBox2}) c->OnChange = store;
    for (TEdit* e : {Edit3, Edit5}) e->OnChange = store;
    for (tNVSpinEdit* s : {SpinEdit15, SpinEdit16}) s->OnChange = store;
    tnvspeedbut2->OnClick = [this](TObject* s) { tnvspeedbut2Click(s); };
    tnvspeedbut3->OnClick = [this](TObject* s) { tnvspeedbut3Click(s); };
    tnvspeedbut4->OnClick = [this](TObject* s) { tnvspeedbut4Click(s); };
}

TFrame12::~TFrame12() = default;

void TFrame12::SetUp(tNVEnvironment* env) {
    TSideFrame::SetUp(env);
    if (!env_) return;
    // Setting a control may fire its change handler. Without this flag the first spin box set
    // would make okbutClick store the still unfilled edits over htmlpic and watermark.
    loading_ = true;
    // The Empty test keeps a repeated SetUp from adding the same controls twice.
    if (styled_.Empty()) styled_.Add(env_, {Edit3, Edit5, SpinEdit15, SpinEdit16});
    SpinEdit15->setvalue(env_->htmlmargin1);
    SpinEdit16->setvalue(env_->htmlmargin2);
    Edit5->SetText(env_->htmlpic);
    ComboBox2->SetItemIndex(env_->htmlpicalign);
    CheckBox12->SetChecked(env_->htmladdpic);
    CheckBox13->SetChecked(env_->htmlpicxpar);
    // The main form's font is the fallback, or a default font with mainfontname when there is no
    // such callback. A stored name replaces the fallback's name, and a stored size counts only
    // with a stored name and above 0. White keeps the text readable on the black edit.
    TFont font = env_->MainFormFont ? env_->MainFormFont() : TFont{};
    if (!env_->MainFormFont) font.Name = env_->mainfontname;
    font.Color = clWhite;
    if (!env_->htmlfontname.empty()) {
        font.Name = env_->htmlfontname;
        if (env_->htmlfontsize > 0) font.Size = env_->htmlfontsize;
    }
    Edit3->SetFont(font);
    showFont();
    ComboBox1->SetItemIndex(env_->waterpos);
    Edit3->SetText(env_->watermark);
    CheckBox11->SetChecked(env_->htmlshadow);
    CheckBox10->SetChecked(env_->htmlusewatermark);
    loading_ = false;
}

void TFrame12::showFont() {
    Label1->SetCaption(Edit3->Font.Name + "  " + IntToStr(Edit3->Font.Size));
}

// The font is read from Edit3, so the first change also stores the fallback font when no font name
// was stored before.
void TFrame12::okbutClick(TObject*) {
    if (loading_ || !env_) return;
    env_->htmlmargin1 = SpinEdit15->value();
    env_->htmlmargin2 = SpinEdit16->value();
    env_->htmlpic = Edit5->Text();
    env_->htmlpicalign = ComboBox2->ItemIndex();
    env_->htmladdpic = CheckBox12->Checked();
    env_->htmlpicxpar = CheckBox13->Checked();
    env_->waterpos = ComboBox1->ItemIndex();
    env_->watermark = Edit3->Text();
    env_->htmlfontname = Edit3->Font.Name;
    env_->htmlfontsize = Edit3->Font.Size;
    env_->htmlshadow = CheckBox11->Checked();
    env_->htmlusewatermark = CheckBox10->Checked();
}

// The dialog starts from the edit's font, overlaid with any stored name and size. Cancelling
// changes nothing. Only name and size are stored, so a colour chosen here lasts until the next
// SetUp makes the text white again.
void TFrame12::tnvspeedbut2Click(TObject* sender) {
    if (!env_) return;
    TFontDialogOptions opts;
    opts.font = Edit3->Font;
    if (!env_->htmlfontname.empty()) opts.font.Name = env_->htmlfontname;
    if (env_->htmlfontsize > 0) opts.font.Size = env_->htmlfontsize;
    if (!Dialogs().FontDialog(opts)) return;
    Edit3->SetFont(opts.font);
    env_->htmlfontname = opts.font.Name;
    env_->htmlfontsize = opts.font.Size;
    okbutClick(sender);
    showFont();
}

void TFrame12::tnvspeedbut3Click(TObject* sender) {
    if (!env_) return;
    TOpenDialogOptions opts;
    opts.title = "Open";
    opts.fileName = Edit5->Text();
    // The name is kept as chosen: file names differ by case here.
    if (!Dialogs().OpenDialog(opts) || opts.fileName.empty()) return;
    Edit5->SetText(opts.fileName);
    okbutClick(sender);
}

void TFrame12::tnvspeedbut4Click(TObject* sender) {
    okbutClick(sender);
    Hide();
}

}  // namespace orv
