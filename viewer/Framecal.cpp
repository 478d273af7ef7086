/*
 * Lets the user lay a month calendar over the shown picture and edit it. The constructor builds
 * the controls; SetUp must follow, as it brings the environment, the colour picker and the
 * starting date. The handlers fetch the calendar afresh through Calendar(), change it and call
 * fireChange. UpdateControls carries values the other way, with updating_ raised so that edits it
 * sets off in the controls are not taken for the user's. Records hold a bare pointer while made_
 * owns the object, so a calendar is put in, swapped or removed through place.
 */
#include "viewer/Framecal.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "collection/NVCalendar.h"
#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVColorpan2.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"

namespace orv {

namespace {

// White is both a starting colour of a new calendar and the mark ColourChosen tests to decide
// which of the two colours to change.
constexpr TColor kWhite = 0xFFFFFF;
constexpr int kStartX = 200, kStartY = 200;
constexpr const char* kShowPicker = "Change colour";
constexpr const char* kHidePicker = "hide colourpick";

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

TLabel* label(TWinControl* parent, const std::string& text, int left, int top) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetBounds(left, top, 80, 14);
    l->SetCaption(text);
    return l;
}

// The limits go in before the start position, so the position is taken against the final range. No
// handler is attached yet, so these calls reach none of the frame's own code.
tNVslider* slider(TWinControl* parent, int top, int min, int max, int step, int start) {
    auto* s = new tNVslider(parent);
    s->SetBounds(6, top, 222, 25);
    s->setmax(max);
    s->setmin(min);
    s->setstep(step);
    s->setpos(start);
    return s;
}

}  // namespace

TFrame2cal::TFrame2cal(TComponent* owner) : tNVEditorFrame(owner, 243, 303) {
    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetParent(this);
    CheckBox1->SetBounds(8, 20, 130, 17);
    CheckBox1->SetCaption("Calendar on / off");
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };

    Label5 = new TLabel(this);
    Label5->SetParent(this);
    Label5->SetBounds(8, 40, 180, 28);
    Label5->SetAutoSize(false);
    Label5->SetWordWrap(true);
    Label5->Font.Style = fsBold;
    Label5->SetCaption("THIS FEATURE STILL UNDER DEVELOPMENT");

    p1 = new tnvpanel(this);
    p1->SetParent(this);
    p1->SetBounds(4, 70, 235, 202);
    p1->SetBevelOuter(TBevelCut::bvRaised);
    p1->SetCaption("");

    Label1 = label(p1, "Month:", 6, 8);
    ComboBox1 = new TComboBox(p1);
    ComboBox1->SetParent(p1);
    ComboBox1->SetBounds(60, 4, 120, 21);
    ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* m : kMonths) ComboBox1->Items().Add(m);
    ComboBox1->SetDropDownCount(12);
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };

    Label2 = label(p1, "Year:", 6, 34);
    SpinEdit1 = new tNVSpinEdit(p1);
    SpinEdit1->SetBounds(60, 30, 100, 22);
    SpinEdit1->minvalue = 1;
    SpinEdit1->maxvalue = 9999;
    SpinEdit1->OnChange = [this](TObject* s) { SpinEdit1Change(s); };

    CheckBox2 = new TCheckBox(p1);
    CheckBox2->SetParent(p1);
    CheckBox2->SetBounds(6, 56, 140, 17);
    CheckBox2->SetCaption("Reverse colours");
    CheckBox2->OnClick = [this](TObject* s) { CheckBox2Click(s); };

    Label3 = label(p1, "Transparency", 6, 78);
    // The fade slider counts in tens: its start of 5 stands for a fade of 50, its upper end of 8
    // for 80.
    slide1 = slider(p1, 92, 0, 8, 2, 5);
    slide1->setbgcap("fade");
    Label4 = label(p1, "Cell size", 6, 120);
    slide2 = slider(p1, 134, 20, 90, 10, 40);
    // One handler serves both sliders, since it reads both positions itself and ignores which one
    // moved.
    for (tNVslider* s : {slide1, slide2})
        s->onchange = [this](TObject* sender, int v) { slide1change(sender, v); };

    s1 = new tNVSizer(p1);
    s1->SetBounds(6, 164, 222, 30);

    but1 = makeButton(this, kShowPicker, "", 130, 276, 105);
    but1->OnClick = [this](TObject* s) { but1Click(s); };
}

// Must clear the record pointers before made_ is destroyed with the frame, or a record would keep
// the address of a freed calendar.
TFrame2cal::~TFrame2cal() {
    if (!env_) return;
    env_->ForgetAdjustControl(s1);
    // While the program closes the records may already be gone.
    if (!env_->closing) place(nullptr);
}

// Can be called again: the picker and the grid are made once, while the date, the sizer and the
// caption are set anew.
void TFrame2cal::SetUp(tNVEnvironment* env) {
    setUpFrame(env, "Calendar:");
    if (!picker) {
        picker = new tNVColorpan2(this);
        // The picker's lower edge ends 2 pixels above the button. With the button at 276 that is
        // 274, which overlaps p1 (70 to 272), so but1Click shows one and hides the other.
        picker->SetBounds(130, but1->Top() - picker->Height() - 2, picker->Width(), picker->Height());
        picker->Hide();
        picker->OnChange = [this](TObject* s, TColor c) { ColourChosen(s, c); };
    }
    but1->SetCaption(kShowPicker);
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // tm_year counts from 1900, so 124 gives 2024. tm_mon runs from 0 to 11 and fits the item
    // index as it is.
    SpinEdit1->setvalue(t.tm_year + 1900);
    ComboBox1->SetItemIndex(t.tm_mon);

    s1->SetOptions1("");
    s1->setcbs(1);
    s1->SetChecked(false);
    s1->setlab("Pos ");
    s1->setdirs(true, true);
    s1->OnNewSize = [this](TObject* s, int x, int y) { csizeint(s, x, y); };
    if (env_) env_->sliderlist.push_back(s1);
    for (tNVslider* s : {slide1, slide2}) {
        lookOfSlider(*s);
        s->killreset();
    }

    if (!grid) {
        grid = new tNVButtonGroup(this, {".", "", "", "", "", "", "", "", ""}, {}, nullptr, true, false);
        grid->bpr = 3;
        grid->SetBounds(200, 30, 30, 30);
        grid->setcaplist({"Top left", "Top centre", "Top right", "Middle left", "Middle centre",
                          "Middle right", "Bottom left", "Bottom centre", "Bottom right"});
        const char* hints[9] = {"align picture to top left",      "align picture to top centre",
                                "align picture to top right",     "align picture to middle left",
                                "align picture to middle centre", "align picture to middle right",
                                "align picture to bottom left",   "align picture to bottom centre",
                                "align picture to bottom right"};
        for (int n = 0; n < 9; ++n) grid->Sethint(n, hints[n]);
        grid->Relayout();
    }
    UpdateControls();
}

// Null stands for no current record as well as for a record without a calendar. Fetch it again
// after fireChange, as the current record may have changed.
tNVCalendar* TFrame2cal::Calendar() const {
    const tnvEffects* e = effects();
    return e ? e->calendar : nullptr;
}

// The order matters: pointers to the old calendar are cleared first, then the new one is entered,
// and the old one is freed last.
void TFrame2cal::place(std::unique_ptr<tNVCalendar> calendar) {
    if (made_) {
        const tNVCalendar* old = made_.get();
        // Compares addresses, so a record that holds some other calendar keeps it.
        forEachRecord([old](tnvEffects& e) {
            if (e.calendar == old) e.calendar = nullptr;
        });
    }
    if (tnvEffects* e = effects()) e->calendar = calendar.get();
    // The assignment frees the old calendar. With no current record the new one is still owned
    // here, but no record shows it.
    made_ = std::move(calendar);
}

void TFrame2cal::UpdateControls() {
    if (updating_) return;
    updating_ = true;
    tNVCalendar* c = Calendar();
    // The box tells whether the shown picture has a calendar.
    if (CheckBox1->Checked() != (c != nullptr)) CheckBox1->SetChecked(c != nullptr);
    if (c) {
        s1->SetDim(c->posn.get());
        s1->SetText1(Format("Pos=%d,%d", {c->posn->width(), c->posn->height()}));
        // Whole-number division: a fade of 57 puts the slider at 5.
        slide1->setpos(c->fade / 10);
        slide2->setpos(c->wid);
    } else {
        s1->SetDim(nullptr);
    }
    updating_ = false;
}

void TFrame2cal::CheckBox1Click(TObject*) {
    // SetChecked in UpdateControls can lead back here; updating_ keeps that from making or
    // removing a calendar.
    if (updating_ || !effects()) return;
    if (CheckBox1->Checked()) {
        // With March chosen (index 2) and the sliders at 5 and 40, this makes month 3 with fade 50
        // and cell size 40 at position 200,200.
        place(std::make_unique<tNVCalendar>(ComboBox1->ItemIndex() + 1, SpinEdit1->value(), 1,
                                            slide1->pos() * 10, kStartX, kStartY, slide2->pos(), kWhite,
                                            TColor(0)));
    } else {
        // Nothing to remove, so no change is reported.
        if (!Calendar()) return;
        place(nullptr);
    }
    fireChange();
    UpdateControls();
}

void TFrame2cal::ComboBox1Change(TObject*) {
    tNVCalendar* c = Calendar();
    // Without a calendar the choice just stays in the control, and CheckBox1Click reads it when a
    // calendar is made.
    if (!c || updating_) return;
    c->month = ComboBox1->ItemIndex() + 1;
    fireChange();
    UpdateControls();
}

void TFrame2cal::SpinEdit1Change(TObject*) {
    tNVCalendar* c = Calendar();
    if (!c || updating_) return;
    c->year = SpinEdit1->value();
    fireChange();
    UpdateControls();
}

void TFrame2cal::slide1change(TObject*, int) {
    tNVCalendar* c = Calendar();
    if (!c || updating_) return;
    c->fade = slide1->pos() * 10;
    c->wid = slide2->pos();
    fireChange();
}

// The tick itself is not read: each click swaps the colours, so a second click restores them.
void TFrame2cal::CheckBox2Click(TObject*) {
    tNVCalendar* c = Calendar();
    if (!c || updating_) return;
    std::swap(c->c1, c->c2);
    fireChange();
}

// While c2 is white the choice goes to c1. Choosing white for c2 therefore sends the next choice
// to c1.
void TFrame2cal::ColourChosen(TObject*, TColor colour) {
    tNVCalendar* c = Calendar();
    if (!c) return;
    if (c->c2 != kWhite)
        c->c2 = colour;
    else
        c->c1 = colour;
    fireChange();
    UpdateControls();
}

void TFrame2cal::csizeint(TObject*, int x, int y) {
    tNVCalendar* c = Calendar();
    if (!c) return;
    c->posn->SetValues(x, y);
    fireChange();
    UpdateControls();
}

// The picker exists only after SetUp; until then a click does nothing.
void TFrame2cal::but1Click(TObject*) {
    if (!picker) return;
    const bool show = !picker->Visible();
    picker->SetVisible(show);
    p1->SetVisible(!show);
    but1->SetCaption(show ? kHidePicker : kShowPicker);
    if (show) picker->BringToFront();
}

}  // namespace orv
