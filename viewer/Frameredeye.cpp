/*
 * Edits a list of red-eye fixes held by the environment, with one fix at most selected for the
 * sizers, sliders and colour filter. SetList parses the item's text into the list; every edit then
 * goes from a handler into the selected fix, fires the change event and ends in UpdateControls,
 * which writes the list back as text. The selected fix is shared as a raw pointer by this frame
 * and the effects records, so it has to be withdrawn from them before the list frees it. SetUp
 * must come first, as it supplies the environment and connects the sizers and sliders.
 */
#include "viewer/Frameredeye.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVRedEye.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"
#include "platform/ui/Label.h"

namespace orv {

namespace {

constexpr int kGlyphRedEye = 66;
constexpr int kMinFixSide = 3;

struct SlideRow {
    const char* track;
    const char* hint;
    int min, max, start;
};
// Rows are in the order of slide1 to slide5, and SetUp pairs them by index, so a row moved here
// would configure another slider. The start values are only shown until a fix is selected, whose
// own values then replace them.
constexpr SlideRow kSlides[5] = {
    {"Threshold", "Increase to adjust fewer pixels", 0, 200, 30},
    {"<lighter...darker>", "Adjust the eye brightness", 20, 80, 40},
    {"<green.......blue>", "Adjust the eye color", -60, 60, 40},
    {"delta S", "", -50, 50, 0},
    {"Delta V", "", -50, 50, 0},
};

tnvpanel* plainPanel(TWinControl* parent, int left, int top, int width, int height) {
    auto* p = new tnvpanel(parent);
    p->SetParent(parent);
    p->SetBounds(left, top, width, height);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetCaption("");
    return p;
}

}  // namespace

TFrame2redeye::TFrame2redeye(TComponent* owner) : tNVEditorFrame(owner, 230, 514) {
    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetBounds(4, 20, 222, 14);
    Label1->SetCaption("\"Red eye\" fixes, click one to select it:");

    pan2 = plainPanel(this, 4, 36, 216, 64);
    pan2->SetHint("\"Red eye\" fixes, click on one to select it");
    // All the buttons are made once and later only shown or hidden, so adding a fix never creates
    // a control.
    list = new tNVButtonGroup(pan2, std::vector<std::string>(ListButtons, ""), {}, nullptr, true, false);
    list->bpr = 7;
    list->SetBounds(3, 2, 210, 60);
    list->indcol = nvspeedBut::kLedRed;
    // The width is read after SetBounds has made the list 210 wide, which gives 30 for each
    // button.
    for (int n = 0; n < ListButtons; ++n) list->SetWidth(n, list->Width() / 7);
    list->Relayout();
    list->Clicked = [this](int n) { groupclick(n); };

    tnvspeedbut1 =
        makeButton(this, "Add new \"Red eye\" fix", "Click to create a new Red eye fix", 4, 104, 150);
    tnvspeedbut1->OnClick = [this](TObject* s) { tnvspeedbut1Click(s); };
    tnvspeedbut4 = makeButton(this, "Disable", "", 158, 104, 66);
    tnvspeedbut4->OnClick = [this](TObject* s) { tnvspeedbut4Click(s); };

    pan1 = plainPanel(this, 0, 132, 230, 380);
    s1 = new tNVSizer(pan1);
    s1->SetBounds(4, 4, 222, 30);
    s1->SetHint("Adjust the position of the current red eye fix");
    s2 = new tNVSizer(pan1);
    s2->SetBounds(4, 38, 222, 30);
    s2->SetHint("Adjust the size of the current red eye fix");

    rg1 = new TNVRadioGroup(pan1);
    rg1->SetParent(pan1);
    rg1->SetBounds(4, 72, 222, 40);
    rg1->SetCaption("Filter out colour:");
    rg1->SetColumns(3);
    for (const char* c : {"r", "g", "b"}) rg1->Items().Add(c);
    rg1->SetHint("Set to \"r\" if it's actual redeye, use g or b especially on affected pets' eyes.");
    rg1->OnClick = [this](TObject* s) { rg1Click(s); };

    tNVslider** slides[] = {&slide1, &slide2, &slide3, &slide4, &slide5};
    // The first three tops are 116, 144 and 172, ending above the buttons at 202; the last two are
    // 232 and 260.
    for (int i = 0; i < 5; ++i) {
        auto* s = new tNVslider(pan1);
        // The two hidden sliders go below the buttons.
        s->SetBounds(4, i < 3 ? 116 + 28 * i : 232 + 28 * (i - 3), 222, 25);
        s->tab = i + 1;
        *slides[i] = s;
    }
    tnvspeedbut2 = makeButton(pan1, "ok", "Click to hide the red eye fix tool", 4, 202, 60);
    tnvspeedbut2->OnClick = [this](TObject* s) { tnvspeedbut2Click(s); };
    tnvspeedbut3 =
        makeButton(pan1, "Delete current fix", "click to remove current red eye fix", 70, 202, 150);
    tnvspeedbut3->OnClick = [this](TObject* s) { tnvspeedbut3Click(s); };
    pan1->Hide();
}

// SetUp left callbacks to this object and pointers to seven of its controls in the environment.
// They are all withdrawn here, since the environment would otherwise reach into a destroyed frame.
TFrame2redeye::~TFrame2redeye() {
    if (!env_) return;
    // While the program closes the records may already be gone.
    if (!env_->closing) forget(selected_);
    env_->OnAddRedEye = nullptr;
    for (TObject* c : {static_cast<TObject*>(s1), static_cast<TObject*>(s2), static_cast<TObject*>(slide1),
                       static_cast<TObject*>(slide2), static_cast<TObject*>(slide3),
                       static_cast<TObject*>(slide4), static_cast<TObject*>(slide5)})
        env_->ForgetAdjustControl(c);
    if (listener_ >= 0) env_->UnregisterNotifyEvent(listener_);
}

tNVRedEyeList& TFrame2redeye::List() const {
    return *env_->redeyes;
}

void TFrame2redeye::SetUp(tNVEnvironment* env) {
    setUpFrame(env, "\"Red eye\" corrections:");
    if (!env_) return;
    int cbs = 1;
    for (auto [sizer, label] : {std::pair{s1, "Pos "}, std::pair{s2, "Size "}}) {
        sizer->setcbs(cbs++);
        sizer->setlab(label);
        sizer->SetOptions1("");
        sizer->SetChecked(false);
        sizer->setdirs(true, true);
        sizer->OnNewSize = [this](TObject* s, int x, int y) { csizeint(s, x, y); };
    }
    if (const TBitmap* g = env_->IconAt(kGlyphRedEye)) tnvspeedbut1->SetGlyph(*g);
    tNVslider* slides[] = {slide1, slide2, slide3, slide4, slide5};
    for (int i = 0; i < 5; ++i) {
        tNVslider& s = *slides[i];
        s.setmax(kSlides[i].max);
        s.setmin(kSlides[i].min);
        s.setstep(10);
        // On the first SetUp this runs before onchange is assigned, so the start position cannot
        // arrive as a user's edit.
        s.setpos(kSlides[i].start);
        s.SetHint(kSlides[i].hint);
        s.setbgcap(kSlides[i].track);
        lookOfSlider(s);
        s.onchange = [this](TObject* sender, int v) { slide1change(sender, v); };
    }
    slide4->Hide();
    slide5->Hide();
    const TBitmap* g = env_->IconAt(kGlyphRedEye);
    for (int n = 0; n < list->Count(); ++n) {
        if (g) list->SetGlyph(n, *g);
        list->setvisible(n, false);
    }
    for (TObject* c : {static_cast<TObject*>(s1), static_cast<TObject*>(s2), static_cast<TObject*>(slide1),
                       static_cast<TObject*>(slide2), static_cast<TObject*>(slide3),
                       static_cast<TObject*>(slide4), static_cast<TObject*>(slide5)})
        env_->sliderlist.push_back(c);
    env_->OnAddRedEye = [this] { tnvspeedbut1Click(tnvspeedbut1); };
    // The list is the current picture's: it follows the current item even
    // when nobody calls SetList, so no item's fixes land on another.
    if (listener_ < 0)
        listener_ = env_->RegisterNotifyEvent([this](TObject*) {
            if (env_->currentitem != item_) SetList(dynamic_cast<tNVPlayItem*>(env_->currentitem));
        });
    UpdateControls();
}

// Compares addresses, so records that point at a different fix keep their selection. The fix
// itself is not changed or freed.
void TFrame2redeye::forget(const tNVRedEye* fix) {
    if (!fix) return;
    forEachRecord([fix](tnvEffects& e) {
        if (e.redeye == fix) e.redeye = nullptr;
    });
}

// The order matters twice. Records and sizers let go of the selected fix before Clear destroys it.
// The list is then filled before actionnewredeye, whose UpdateControls writes the list into the
// item's text; with the list still empty at that point, the item would lose its stored fixes.
void TFrame2redeye::SetList(tNVPlayItem* item) {
    if (!env_) return;
    // Nothing is written back into the item that goes: its text stays as
    // the last change left it.
    forget(selected_);
    selected_ = nullptr;
    s1->SetDim(nullptr);
    s2->SetDim(nullptr);
    List().Clear();
    item_ = item;
    if (item_) {
        List().FromString(item_->RedEyeText);
        showlist();
    }
    actionnewredeye(nullptr, false);
    list->showselected(-1);
}

void TFrame2redeye::actionnewredeye(tNVRedEye* fix, bool fire) {
    if (!env_) return;
    // The old fix is taken out of all the records that forget visits, while the new one is put
    // into the current record only. Selecting the same fix again skips the removal and just sets
    // the pointer once more.
    if (selected_ != fix) forget(selected_);
    selected_ = fix;
    if (fix) {
        s1->SetDim(fix->posn.get());
        s2->SetDim(fix->size.get());
    } else {
        s1->SetDim(nullptr);
        s2->SetDim(nullptr);
    }
    if (tnvEffects* e = effects()) e->redeye = fix;
    if (fire) fireChange();
    UpdateControls();
}

void TFrame2redeye::UpdateControls() {
    if (!env_ || updating_) return;
    // While the flag is set, slide1change and rg1Click return at once, so positions loaded from
    // the fix are not taken for edits. It also stops this method from entering itself.
    updating_ = true;
    pan1->SetVisible(selected_ != nullptr);
    Label1->SetVisible(List().Count() > 0);
    if (selected_) {
        s1->SetText1(Format("Pos=%d,%d", {selected_->posn->width(), selected_->posn->height()}));
        s2->SetText1(Format("Size=%d,%d", {selected_->size->width(), selected_->size->height()}));
        slide1->setpos(selected_->threshold);
        slide2->setpos(selected_->darkness);
        slide3->setpos(selected_->bluegreen);
        slide4->setpos(selected_->deltas);
        slide5->setpos(selected_->deltav);
        rg1->SetItemIndex(selected_->filter);
    }
    // The text goes to the remembered item, not to whatever is current in the environment, so a
    // switch that has not reached SetList yet cannot put these fixes into the new item.
    if (item_) item_->RedEyeText = List().AsString();
    showlist();
    if (env_->disableredeye) {
        tnvspeedbut4->SetCaption("Enable");
        tnvspeedbut4->indcol = nvspeedBut::kLedRed;
    } else {
        tnvspeedbut4->SetCaption("Disable");
        tnvspeedbut4->indcol = nvspeedBut::kLedLime;
    }
    tnvspeedbut4->Invalidate();
    updating_ = false;
}

void TFrame2redeye::showlist() {
    if (!env_) return;
    const int count = List().Count();
    // With 3 fixes, buttons 0 to 2 show and 3 to 13 are hidden. With 16, all 14 show and the last
    // two fixes have no button.
    for (int n = 0; n < ListButtons; ++n) {
        list->setvisible(n, n < count);
        if (n < count) list->Sethint(n, "Redeye " + List().Items(n)->getText());
    }
}

void TFrame2redeye::tnvspeedbut1Click(TObject*) {
    if (!env_) return;
    std::unique_ptr<tNVRedEye> fix;
    // An empty list asks for index -1 and takes the else branch when that yields null. Otherwise
    // the last fix is the template, moved by 10 in both directions so the two do not coincide: one
    // at 200,150 gives a new one at 190,140.
    if (const tNVRedEye* last = List().Items(List().Count() - 1)) {
        fix = std::make_unique<tNVRedEye>(last->posn->width() - 10, last->posn->height() - 10,
                                          last->size->width(), last->size->height(), last->threshold,
                                          last->darkness, last->bluegreen, last->filter);
        // The constructor call passes eight values without these two, so they are copied
        // separately.
        fix->deltas = last->deltas;
        fix->deltav = last->deltav;
    } else {
        // The first fix starts in the middle of the frame, for example at 400,300 in one of 800 by
        // 600, or at 0,0 without sizes. Its threshold is 50, not the slider's start value of 30.
        const tNVSizes* s = env_->sizes;
        const int x = s ? s->Frame->width() / 2 : 0, y = s ? s->Frame->height() / 2 : 0;
        fix = std::make_unique<tNVRedEye>(x, y, 50, 30, 50, 40, 0, 0);
    }
    // The list takes ownership and fix is empty afterwards; the returned pointer is the one to
    // select.
    tNVRedEye* added = List().Add(std::move(fix));
    const int n = List().Count() - 1;
    actionnewredeye(added, true);
    list->showselected(n < ListButtons ? n : -1);
}

void TFrame2redeye::groupclick(int n) {
    tNVRedEye* fix = env_ ? List().Items(n) : nullptr;
    if (!fix) return;
    actionnewredeye(fix, true);
    list->showselected(n);
}

// Only the selection ends; the fix stays in the list and in the item's text.
void TFrame2redeye::tnvspeedbut2Click(TObject*) {
    actionnewredeye(nullptr, true);
    list->showselected(-1);
}

void TFrame2redeye::tnvspeedbut3Click(TObject*) {
    if (!env_) return;
    // The lit button decides what is deleted, not selected_. A fix beyond the last button lights
    // none, so it gets the message even while it is being edited.
    const int n = list->getselected();
    if (n < 0 || n >= List().Count()) {
        ShowMessage("No fix is currently selected");
        return;
    }
    // No record may point at the fix once it is freed.
    forget(List().Items(n));
    // Cleared before the delete, so that actionnewredeye does not start from a pointer to a freed
    // fix.
    if (selected_ == List().Items(n)) selected_ = nullptr;
    List().Delete(n);
    actionnewredeye(nullptr, true);
    list->showselected(-1);
}

void TFrame2redeye::tnvspeedbut4Click(TObject*) {
    if (!env_) return;
    // The switch is a flag of the environment; the fixes keep their values and return unchanged
    // when it is turned back.
    env_->disableredeye = !env_->disableredeye;
    fireChange();
    UpdateControls();
}

// The sender picks the field, and one that is none of the five sliders leaves without a change
// event.
void TFrame2redeye::slide1change(TObject* sender, int value) {
    if (!selected_ || updating_) return;
    if (sender == slide1)
        selected_->threshold = value;
    else if (sender == slide2)
        selected_->darkness = value;
    else if (sender == slide3)
        selected_->bluegreen = value;
    else if (sender == slide4)
        selected_->deltas = value;
    else if (sender == slide5)
        selected_->deltav = value;
    else
        return;
    fireChange();
    UpdateControls();
}

void TFrame2redeye::rg1Click(TObject*) {
    if (!selected_ || updating_) return;
    const int i = rg1->ItemIndex();
    // The index is stored as the filter: 0 for r, 1 for g, 2 for b. No choice is negative and
    // leaves the fix as it was.
    if (i < 0 || i > 2) return;
    selected_->filter = i;
    fireChange();
    UpdateControls();
}

// The position is stored as it comes, while each side of the size is raised to the minimum
// separately: 1 by 40 becomes 3 by 40. UpdateControls then shows the stored numbers, not the ones
// passed in.
void TFrame2redeye::csizeint(TObject* sender, int x, int y) {
    if (!selected_) return;
    if (sender == s1)
        selected_->posn->SetValues(x, y);
    else if (sender == s2)
        selected_->size->SetValues(std::max(kMinFixSide, x), std::max(kMinFixSide, y));
    else
        return;
    fireChange();
    UpdateControls();
}

}  // namespace orv
