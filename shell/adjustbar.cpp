/*
 * Shows one adjustment control at a time by copying the state of a control that lives elsewhere
 * into one of four proxies on a bar. Build stores the categories, and advanceindex then selects
 * one, hides the other proxies and copies settings and handlers across, so that using a proxy
 * reaches the source control's own handlers. The list box, the category buttons and the key
 * handling share index_, which has to stay within the category list. Sizer events are forwarded by
 * hand, because the source's text must be copied back afterwards.
 */
#include "shell/adjustbar.h"

#include <exception>

#include "collection/NVEnvironment.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVJoyStick.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Color.h"
#include "platform/ui/Application.h"
#include "platform/ui/ListBox.h"

namespace orv {

namespace {

// mirrorGroup indexes the proxy's buttons up to this count, so the group must be built with
// exactly as many captions. A source with 15 buttons shows only its first 12.
constexpr int kProxyButtons = 12;
constexpr TColor kBarLed = RGB(50, 200, 50);

// Handles queued messages at once, so other handlers can run while the constructor or Build is
// still only part of the way through.
void settle() { Application().ProcessMessages(); }

}  // namespace

tNVAdjustBar::tNVAdjustBar(tNVEnvironment* env, TWinControl* contents, TWinControl* viewing) : env_(env) {
    catPanel_ = new tnvpanel(contents);
    catPanel_->SetParent(contents);
    catPanel_->SetAlign(TAlign::alClient);
    catPanel_->SetBevelWidth(1);
    catPanel_->SetBevelOuter(TBevelCut::bvRaised);
    catPanel_->SetBevelInner(TBevelCut::bvLowered);
    catPanel_->SetCaption("");
    catPanel_->Hide();

    barPanel_ = new tnvpanel(viewing);
    barPanel_->SetParent(viewing);
    barPanel_->SetBevelOuter(TBevelCut::bvRaised);
    barPanel_->SetBevelInner(TBevelCut::bvLowered);
    barPanel_->SetBevelWidth(1);
    barPanel_->SetAlign(TAlign::alBottom);
    barPanel_->SetHeight(49);
    barPanel_->SetCaption("");
    barPanel_->Hide();
    settle();

    std::vector<std::string> blanks(kProxyButtons, " ");
    group_ = new tNVButtonGroup(barPanel_, blanks, {}, nullptr, true, false);
    group_->SetAlign(TAlign::alClient);
    group_->Effect = 0;
    group_->beffect = 4;
    group_->bpr = 20;
    group_->indcol = kBarLed;
    group_->Relayout();
    group_->Hide();
    settle();

    slider_ = new tNVslider(barPanel_);
    slider_->setbigbut(2);
    slider_->SetHeight(30);
    slider_->setmin(-150);
    slider_->setmax(150);
    slider_->setpos(0);
    slider_->setstep(10);
    slider_->setbgcap("width");
    slider_->setlabs(true, true);
    slider_->SetWidth(400);
    slider_->SetAlign(TAlign::alLeft);
    slider_->SetHint("use this to set the width of the border");
    slider_->Hide();

    joy_ = new tNVJoyStick(barPanel_);
    // The width is taken from the bar's height, 49, to keep the joystick about square; the height
    // must therefore be set first.
    joy_->SetWidth(barPanel_->Height());
    joy_->SetAlign(TAlign::alLeft);
    joy_->Hide();

    sizer_ = new tNVSizer(barPanel_);
    sizer_->SetAlign(TAlign::alLeft);
    sizer_->SetWidth(400);
    sizer_->SetChecked(false);
    sizer_->setindx(4);
    sizer_->Hide();
    settle();

    list_ = new TListBox(catPanel_);
    list_->SetParent(catPanel_);
    list_->SetAlign(TAlign::alClient);
    list_->Hide();
    list_->OnClick = [this](TObject*) { lbclick(); };
}

tNVAdjustBar::~tNVAdjustBar() = default;

void tNVAdjustBar::Build(const std::vector<Category>& categories) {
    categories_ = categories;
    list_->Items().Clear();
    const std::string letters = kLetters;
    std::vector<std::string> texts;
    for (size_t i = 0; i < categories_.size(); ++i) {
        std::string text = categories_[i].name;
        // There are 26 letters: category 0 gets " [Alt+q]" and category 1 " [Alt+w]", while
        // category 26 and later ones keep their plain names.
        if (i < letters.size()) text += " [Alt+" + std::string(1, letters[i]) + "]";
        list_->Items().Add(text);
        texts.push_back(text);
    }
    if (!texts.empty()) {
        buttons_ = new tNVButtonGroup(catPanel_, texts, {}, nullptr, false, false);
        buttons_->SetAlign(TAlign::alClient);
        buttons_->Effect = 0;
        buttons_->beffect = 14;
        buttons_->indcol = kBarLed;
        buttons_->Relayout();
        buttons_->Clicked = [this](int n) { bigbutsclick(n); };
    }
    settle();
    // The index is set directly because advanceindex takes a step, not a position; a step of 0
    // just selects and mirrors again.
    index_ = 0;
    advanceindex(0);
}

bool tNVAdjustBar::BarShown() const { return barPanel_->Visible(); }

void tNVAdjustBar::Toggle() {
    barPanel_->SetVisible(!barPanel_->Visible());
    // The category panel copies the bar's state instead of flipping its own, so the two cannot
    // drift apart. OnToggled runs once both have changed.
    catPanel_->SetVisible(barPanel_->Visible());
    if (OnToggled) OnToggled(barPanel_->Visible());
}

// Turns an absolute button number into a step: with index 5 current, a click on button 2 gives -3
// and lands on 2.
void tNVAdjustBar::bigbutsclick(int n) { advanceindex(n - index_); }

void tNVAdjustBar::lbclick() {
    index_ = list_->ItemIndex();
    advanceindex(0);
}

// Moves the index, brings list and buttons into line, then mirrors the new category. Passing
// either end jumps to the opposite end and is not a modulo: with five categories, 4 + 1 gives 0
// and 0 - 1 gives 4, but 3 + 4 also gives 0.
void tNVAdjustBar::advanceindex(int delta) {
    if (categories_.empty()) return;
    const int last = CategoryCount() - 1;
    index_ += delta;
    if (index_ > last) index_ = 0;
    if (index_ < 0) index_ = last;
    list_->SetItemIndex(index_);
    if (buttons_) buttons_->showselected(index_);
    const Category& c = categories_[static_cast<size_t>(index_)];
    // Detaches the sizer proxy from the previous source's dimensions; only the sizer branch below
    // attaches it again.
    sizer_->SetDim(nullptr);
    // The source's dynamic type picks the proxy. A null control or one of another kind matches no
    // branch, so the proxies keep their visibility.
    if (auto* g = dynamic_cast<tNVButtonGroup*>(c.control)) {
        slider_->Hide();
        joy_->Hide();
        sizer_->Hide();
        mirrorGroup(g);
    } else if (auto* s = dynamic_cast<tNVslider*>(c.control)) {
        group_->Hide();
        joy_->Hide();
        sizer_->Hide();
        slider_->setmin(s->min());
        slider_->setmax(s->max());
        slider_->setpos(s->pos());
        slider_->setstep(s->step());
        slider_->tab = s->tab;
        slider_->setbgcap(s->readbgcap());
        // The proxy calls the source's handler directly, so a drag on the bar acts as one on the
        // panel would; nothing here moves the source slider itself.
        slider_->onchange = s->onchange;
        slider_->SetHint(s->Hint());
        slider_->Show();
    } else if (auto* j = dynamic_cast<tNVJoyStick*>(c.control)) {
        group_->Hide();
        slider_->Hide();
        sizer_->Hide();
        joy_->Show();
        joy_->OnInterrupt = j->OnInterrupt;
        joy_->SmallStep = j->SmallStep;
        joy_->BigStep = j->BigStep;
        joy_->SetBallColor(j->BallColor());
        joy_->onrtclick = j->onrtclick;
    } else if (auto* z = dynamic_cast<tNVSizer*>(c.control)) {
        group_->Hide();
        slider_->Hide();
        joy_->Hide();
        sizer_->Show();
        sizer_->setcbs(z->cbs());
        sizer_->SetDim(z->Dim());
        // Unlike the other proxies, this one gets handlers of the bar itself, which forward to the
        // source and then fetch its text.
        sizer_->OnNewSize = [this](TObject* sender, int x, int y) { sizernewsize(sender, x, y); };
        sizer_->OnComboSel = [this](int n) { sizercombosel(n); };
        sizer_->SetText1(z->GetText1());
        sizer_->setlab(z->getlab());
        sizer_->SetOptions1(z->Options1());
    }
    // The name goes to the status line only while the bar shows, so Build on a hidden bar leaves
    // the status alone.
    if (barPanel_->Visible()) env_->setstatus(c.name);
}

// Copies a source group onto the fixed row of proxy buttons. With 7 source buttons, 0 to 6 are
// mirrored and 7 to 11 are disabled and blanked, as they would otherwise keep the previous
// category's captions and pictures.
void tNVAdjustBar::mirrorGroup(tNVButtonGroup* from) {
    group_->getactions();
    group_->Show();
    group_->showselected(0);
    for (int i = 0; i < kProxyButtons; ++i) {
        tnvspeedbut* b = group_->butlist()[static_cast<size_t>(i)];
        if (i < from->Count()) {
            const tnvspeedbut* src = from->butlist()[static_cast<size_t>(i)];
            // caplist can be shorter than the button list; the button's own caption then fills in.
            const std::string caption =
                i < static_cast<int>(from->caplist.size()) ? from->caplist[static_cast<size_t>(i)] : src->Caption();
            group_->SetCap(i, caption);
            b->SetGlyph(src->GetGlyph());
            group_->SetRepeat(i, from->getrepeat(i));
            group_->Sethint(i, from->gethint(i));
            group_->ButEnabled(i, true);
        } else {
            group_->ButEnabled(i, false);
            group_->SetCap(i, "");
            b->SetGlyph(TBitmap());
            group_->Sethint(i, "not used");
        }
    }
    // Button i stands for source button i, so the source's handlers can be used without
    // translating numbers.
    group_->Clicked = from->Clicked;
    group_->ClickedR = from->ClickedR;
    group_->Repaint();
}

tNVSizer* tNVAdjustBar::currentSizer() const {
    // The index is -1 until Build runs, and SetIndex stores its value unchecked, so the range is
    // tested before the lookup.
    if (index_ < 0 || index_ >= CategoryCount()) return nullptr;
    return dynamic_cast<tNVSizer*>(categories_[static_cast<size_t>(index_)].control);
}

void tNVAdjustBar::copySizerText() {
    if (tNVSizer* z = currentSizer()) sizer_->SetText1(z->GetText1());
}

void tNVAdjustBar::sizernewsize(TObject* sender, int x, int y) {
    try {
        // The source is looked up at event time, so the call goes to whichever category is
        // current. If its handler throws a std::exception, the text copy is skipped as well.
        tNVSizer* z = currentSizer();
        if (z && z->OnNewSize) z->OnNewSize(sender, x, y);
        copySizerText();
    } catch (const std::exception&) {
        // A failing adjustment leaves the bar as it was.
    }
}

void tNVAdjustBar::sizercombosel(int n) {
    try {
        tNVSizer* z = currentSizer();
        if (z && z->OnComboSel) z->OnComboSel(n);
        copySizerText();
    } catch (const std::exception&) {
    }
}

// Joystick and sizer keys go to the source control, while slider and button keys go to the proxy,
// which holds the source's handlers. After a sizer key the source's text is copied back so that
// the bar shows the result.
void tNVAdjustBar::KeyToCurrent(WORD& key, TShiftState shift) {
    if (index_ < 0 || index_ >= CategoryCount()) return;
    TControl* c = categories_[static_cast<size_t>(index_)].control;
    if (auto* j = dynamic_cast<tNVJoyStick*>(c)) {
        j->keydown(key, shift);
    } else if (auto* z = dynamic_cast<tNVSizer*>(c)) {
        z->keydown(key, shift);
        sizer_->SetText1(z->GetText1());
    } else if (dynamic_cast<tNVslider*>(c)) {
        slider_->keydown(key, shift);
    } else {
        // This is worked out before keydown, which takes the key by reference and may change it.
        const bool step = key == VK_RIGHT || key == VK_LEFT;
        group_->keydown(key, shift);
        if (step) env_->setstatus(group_->gethint(group_->getselected()));
    }
}

}  // namespace orv
