/*
 * Builds a modal form with a name field, a number field, a quality slider and two buttons, placed
 * in units measured from the form's font. MyInputQuery runs the form and copies the texts out on
 * Ok. Keys reach DialogKeyDown first, and the form's base class handles what it declines.
 * DialogLabel and DialogKeyDown are free functions that depend on no member of this form, so other
 * dialogs can call them.
 */
#include "shell/NVNamingDialog.h"

#include <QApplication>

#include <algorithm>

#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "shell/NVQualityPanel.h"

namespace orv {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Only position and width are set; the edit keeps the height it already has.
TEdit* field(TWinControl* parent, const std::string& text, int x, int y, int w) {
    auto* e = new TEdit(parent);
    e->SetParent(parent);
    e->SetMaxLength(255);
    e->SetText(text);
    e->SetBounds(x, y, w, e->Height());
    return e;
}

TButton* button(TWinControl* parent, const std::string& text, int x, int y, int w, int h, int result) {
    auto* b = new TButton(parent);
    b->SetParent(parent);
    b->SetCaption(text);
    b->ModalResult = result;
    b->SetBounds(x, y, w, h);
    return b;
}

}  // namespace

TNamingDialog::TNamingDialog(TComponent* owner, tNVEnvironment* env, const std::string& caption,
                             const std::string& promptText, const std::string& prompt2Text, const std::string& name,
                             const std::string& number)
    : TForm(owner) {
    SetCaption(caption);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetClientWidth(360);
    SetClientHeight(170);
    SetLeft((Screen().Width() - Width()) / 2);
    SetTop((Screen().Height() - Height()) / 2);

    TCanvas& c = Canvas();
    // The font must be on the canvas before measuring, or the units would belong to another font.
    c.Font = EffectiveFont();
    // The alphabet has 52 letters, so a text 312 pixels wide gives a unit of 6. The floor of 1
    // keeps a failed measurement from collapsing the layout to zero.
    duX_ = std::max(1, c.TextWidth(kAlphabet) / 52);
    duY_ = std::max(1, c.TextHeight(kAlphabet));

    // Horizontal units count in quarters of duX_ and vertical ones in eighths of duY_: with 6 and
    // 16, this label lands at x = 8 * 6 / 4 = 12 and y = 8 * 16 / 8 = 16.
    prompt_ = DialogLabel(this, promptText, MulDiv(8, duX_, 4), MulDiv(8, duY_, 8));
    name_ = field(this, name, MulDiv(8, duX_, 4), MulDiv(19, duY_, 8), MulDiv(90, duX_, 4));
    // Starts 10 pixels right of the name field: with duX_ 6 that is 12 + 10 + 135 = 157. The
    // second prompt takes its left edge from this field, so it is made afterwards.
    number_ = field(this, number, name_->Left() + 10 + name_->Width(), name_->Top(), MulDiv(100, duX_, 4));
    prompt2_ = DialogLabel(this, prompt2Text, number_->Left(), prompt_->Top());

    const tNVQualityPanel q = MakeQualityPanel(this, env, 60, TTextLayout::tlCenter, 0);
    panel_ = q.panel;
    slider_ = q.slider;

    const int top = MulDiv(41, duY_, 8) + 70, w = MulDiv(50, duX_, 4), h = MulDiv(14, duY_, 8);
    ok_ = button(this, "Ok", MulDiv(38, duX_, 4) + 100, top, w, h, mrOk);
    ok_->SetDefault(true);
    cancel_ = button(this, "Cancel", MulDiv(92, duX_, 4) + 100, top, w, h, mrCancel);

    // Lets the form see Enter and Escape before the focused edit does.
    KeyPreview = true;
    name_->SelectAll();
    SetActiveControl(name_);
}

TNamingDialog::~TNamingDialog() = default;

TLabel* DialogLabel(TWinControl* parent, const std::string& text, int x, int y) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetCaption(text);
    l->SetLeft(x);
    l->SetTop(y);
    return l;
}

bool DialogKeyDown(TForm* form, TButton* ok, TButton* cancel, WORD& key, TShiftState shift) {
    // An open list or menu keeps its own Enter and Escape.
    if (shift & (ssAlt | ssCtrl) || QApplication::activePopupWidget()) return false;
    TButton* target = nullptr;
    if (key == VK_RETURN) {
        // A focused button wins over the default, so Enter on Cancel cancels. With the focus in a
        // text field the cast gives null and Ok is taken.
        target = dynamic_cast<TButton*>(form->ActiveControl());
        if (!target) target = ok;
    } else if (key == VK_ESCAPE) {
        target = cancel;
    }
    // Other keys have no target. They and a disabled button leave the key untouched, so the caller
    // can pass it on.
    if (!target || !target->Enabled()) return false;
    key = 0;
    target->Click();
    return true;
}

void TNamingDialog::KeyDown(WORD& key, TShiftState shift) {
    if (!DialogKeyDown(this, ok_, cancel_, key, shift)) TForm::KeyDown(key, shift);
}

bool MyInputQuery(tNVEnvironment* env, const std::string& caption, const std::string& promptText,
                  const std::string& prompt2Text, std::string& name, std::string& number, TComponent* owner) {
    // The dialog lives on the stack, so the texts must be copied out before returning. The number
    // comes back as typed, without a check that it is numeric.
    TNamingDialog dialog(owner, env, caption, promptText, prompt2Text, name, number);
    if (dialog.ShowModal() != mrOk) return false;
    name = dialog.NameEdit()->Text();
    number = dialog.NumberEdit()->Text();
    return true;
}

}  // namespace orv
