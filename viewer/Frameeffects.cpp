/*
 * Ties sliders and buttons to the fields of the current effects record, in one frame for colours
 * and one for angles. A table row describes each slider; its tab number leads from sliderChange
 * through setField to the record field, and fireChange reports the edit. showFields goes the other
 * way, with settingUp_ raised so that moving a slider does not write back. Constructors make the
 * sliders and SetUp configures them, so both must walk the table in the same order. The undo
 * buttons keep the removed settings as text in saved_, which belongs to one item and is dropped
 * when another becomes current.
 */
#include "viewer/Frameeffects.h"

#include <algorithm>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "controls/NVRollup.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "imaging/NVPixFXAnalysis.h"

namespace orv {

namespace {

// With seven sliders the rows end at 18 + 7 x 26 = 200, and the buttons start 4 pixels lower, at
// 204.
constexpr int kSliderTop = 18;  // below the title bar
constexpr int kSliderPitch = 26;
constexpr int kSliderHeight = 25;

}  // namespace

// ---------------------------------------------------------------- base

tNVEffectFrameBase::tNVEffectFrameBase(TComponent* owner, int width, int height)
    : tNVEditorFrame(owner, width, height) {}

// The listener captures this frame, so it has to be unregistered before the frame goes. A negative
// listener_ means none was registered.
tNVEffectFrameBase::~tNVEffectFrameBase() {
    if (env_) {
        if (listener_ >= 0) env_->UnregisterNotifyEvent(listener_);
        for (tNVslider* s : sliders_) env_->ForgetAdjustControl(s);
    }
}

void tNVEffectFrameBase::setUpBase(tNVEnvironment* env, const std::string& title) {
    setUpFrame(env, title);
    // A repeated SetUp keeps the first listener and does not add a second.
    if (env_ && listener_ < 0) {
        savedFor_ = env_->currentitem;
        listener_ = env_->RegisterNotifyEvent([this](TObject*) { dropStaleSaved(); });
    }
}

tNVslider* tNVEffectFrameBase::makeSlider(const tNVEffectSlider& row, int left, int top, int width) {
    auto* s = new tNVslider(this);
    s->SetBounds(left, top, width, kSliderHeight);
    s->tab = row.tab;
    s->caption = row.caption;
    // The position in sliders_ is the link to the table: configureSliders pairs slider i with row
    // i.
    sliders_.push_back(s);
    return s;
}

// The order of the limits matters: the maximum first, so that the minimum
// and the step are taken against the new range.
void tNVEffectFrameBase::configure(tNVslider& s, const tNVEffectSlider& row) {
    s.setmax(row.max);
    s.setmin(row.min);
    s.setstep(row.step);
    // Zero lies inside the range of each row in both tables, so it is a valid neutral start.
    s.setpos(0);
    s.SetHint(row.hint);
    lookOfSlider(s);
    s.setbgcap(row.caption);
    s.onchange = [this](TObject* sender, int v) { sliderChange(sender, v); };
    if (env_) {
        env_->AddAdjustControl(row.adjustName, &s);
        env_->sliderlist.push_back(&s);
    }
}

template <size_t N>
void tNVEffectFrameBase::configureSliders(const std::array<tNVEffectSlider, N>& table) {
    // On a repeated SetUp onchange is already connected, and without this flag the setpos(0) in
    // configure would overwrite the record's values.
    settingUp_ = true;
    for (size_t i = 0; i < N && i < sliders_.size(); ++i) configure(*sliders_[i], table[i]);
    settingUp_ = false;
}

// A sender that is no slider casts to null, which is not in the list, so the answer is null for it
// as well as for a foreign slider.
tNVslider* tNVEffectFrameBase::ownSlider(TObject* sender) const {
    auto* s = dynamic_cast<tNVslider*>(sender);
    return std::find(sliders_.begin(), sliders_.end(), s) != sliders_.end() ? s : nullptr;
}

void tNVEffectFrameBase::UpdateControls() {
    const tnvEffects* e = effects();
    if (!e) return;
    // The earlier value is put back, not plain false, so a call made during a setup does not lift
    // the guard too soon.
    const bool was = settingUp_;
    settingUp_ = true;
    showFields(*e);
    settingUp_ = was;
}

void tNVEffectFrameBase::sliderChange(TObject* sender, int value) {
    if (settingUp_) return;
    tNVslider* s = ownSlider(sender);
    if (!s) return;
    tnvEffects* e = effects();
    // A tab number the frame does not know changes nothing and reports no change.
    if (!e || !setField(*e, s->tab, value)) return;
    fireChange();
}

// Compares the current item with the one the text was saved for. Without this, undo could put one
// picture's settings on another. The button handlers call it too, so they do not depend on the
// listener having run.
void tNVEffectFrameBase::dropStaleSaved() {
    if (!env_ || env_->currentitem == savedFor_) return;
    saved_.clear();
    savedFor_ = env_->currentitem;
}

// Also ties the text to the current item; an empty text means there is nothing to put back.
void tNVEffectFrameBase::setSaved(const std::string& text) {
    saved_ = text;
    savedFor_ = env_ ? env_->currentitem : nullptr;
}

// ---------------------------------------------------------------- colours

const std::array<tNVEffectSlider, 7> Tframeffects::Table{{
    {1, "Red", "Adjust the red", -255, 255, 10, "Adjust Red"},
    {2, "Green", "Adjust the green", -255, 255, 10, "Adjust Green"},
    {3, "Blue", "Adjust the blue", -255, 255, 10, "Adjust Blue"},
    {4, "Contrast", "Adjust the contrast", -30, 30, 4, "Contrast"},
    {5, "Brightness", "Adjust the brightness", -255, 255, 10, "Brightness"},
    {6, "Saturation", "Adjust the color saturation", -255, 255, 10, "Saturation"},
    {7, "Focus", "Adjust the blur/focus", -50, 50, 5, "Focus"},
}};

Tframeffects::Tframeffects(TComponent* owner) : tNVEffectFrameBase(owner, 246, 282) {
    tNVslider** slots[] = {&slider01, &slider02, &slider03, &slider04, &slider05, &slider06, &slider07};
    for (size_t i = 0; i < Table.size(); ++i)
        *slots[i] = makeSlider(Table[i], 4, kSliderTop + int(i) * kSliderPitch, 235);
    const int top = kSliderTop + int(Table.size()) * kSliderPitch + 4;
    tnvspeedbut1 = makeButton(this, "Undo/redo", "Toggle between changes on/off", 4, top, 115);
    tnvspeedbut2 = makeButton(this, "Sepia", "Make picture sepia", 124, top, 115);
    tnvspeedbut3 = makeButton(this, "B/W", "Make picture black and white", 4, top + 28, 115);
    tnvspeedbut3->SetShowHint(false);
    tnvspeedbut4 = makeButton(this, "AutoColor", "Suggest some settings", 124, top + 28, 115);
    // These three share a handler that tells them apart by the sender.
    for (tnvspeedbut* b : {tnvspeedbut1, tnvspeedbut2, tnvspeedbut3})
        b->OnClick = [this](TObject* s) { tnvspeedbut1Click(s); };
    tnvspeedbut4->OnClick = [this](TObject* s) { Button1Click(s); };
}

// setUpBase comes first because configure registers the sliders with env_.
void Tframeffects::SetUp(tNVEnvironment* env) {
    setUpBase(env, "Color adjustments:");
    configureSliders(Table);
}

void Tframeffects::showFields(const tnvEffects& e) {
    slider01->setpos(e.incr);
    slider02->setpos(e.incg);
    slider03->setpos(e.incb);
    // The slider works in tenths of the stored contrast: 12 is stored as 120, and a stored 125
    // shows as 12.
    slider04->setpos(e.contrast / 10);
    slider05->setpos(e.bright);
    slider06->setpos(e.sat);
    slider07->setpos(e.sharp);
}

// The case numbers are the first column of Table, and the fields must match those in showFields.
bool Tframeffects::setField(tnvEffects& e, int tab, int value) {
    switch (tab) {
        case 1:
            e.incr = value;
            return true;
        case 2:
            e.incg = value;
            return true;
        case 3:
            e.incb = value;
            return true;
        case 4:
            e.contrast = value * 10;
            return true;
        case 5:
            e.bright = value;
            return true;
        case 6:
            e.sat = value;
            return true;
        case 7:
            e.sharp = value;
            return true;
        default:
            return false;
    }
}

void Tframeffects::tnvspeedbut1Click(TObject* sender) {
    tnvEffects* e = effects();
    if (!e) return;
    dropStaleSaved();
    // A first click stores the settings and clears them; a second finds none and puts the stored
    // text back. If a slider was moved in between, the second click stores and clears those new
    // settings instead.
    if (sender == tnvspeedbut1) {
        const std::string now = e->ColourAsString();
        if (!now.empty()) {
            setSaved(now);
            e->ColourFromString("");
        } else {
            e->ColourFromString(saved_);
            setSaved("");
        }
    } else if (sender == tnvspeedbut2 || sender == tnvspeedbut3) {
        // If text is waiting in saved_, either button puts it back. Otherwise both start from
        // cleared colours and take the saturation to -255, and sepia adds 40, 20 and 10 to red,
        // green and blue.
        if (!saved_.empty()) {
            e->ColourFromString(saved_);
            setSaved("");
        } else {
            e->ColourFromString("");
            if (sender == tnvspeedbut2) {
                e->incr = 40;
                e->incg = 20;
                e->incb = 10;
            }
            e->contrast = 0;
            e->sat = -255;
        }
    } else {
        // An unknown sender leaves without reporting a change.
        return;
    }
    fireChange();
    UpdateControls();
}

void Tframeffects::Button1Click(TObject*) {
    tnvEffects* e = effects();
    if (!e || !env_) return;
    setSaved("");
    const bool was = env_->autocolour;
    // The flag is up only during the first fireChange, with the colours already cleared; the
    // suggestions are read after it.
    env_->autocolour = true;
    e->ColourFromString("");
    fireChange();
    // The change may have replaced the current record (a new item shown).
    e = effects();
    if (e) {
        e->incr = NVPixFX::AutoColorResult(0);
        e->incg = NVPixFX::AutoColorResult(1);
        e->incb = NVPixFX::AutoColorResult(2);
        e->bright = NVPixFX::AutoColorResult(3);
        // The contrast suggestion may lie outside what a record holds.
        e->contrast = std::clamp(NVPixFX::AutoColorResult(4), -255, 255);
    }
    // Reached with or without a record, so the flag gets its earlier value back before the second
    // fireChange, which reports the suggested values.
    env_->autocolour = was;
    UpdateControls();
    fireChange();
}

// Runs the button handlers without a click. The button is passed as sender because
// tnvspeedbut1Click chooses its action by it; other numbers do nothing.
void Tframeffects::ExternalCommand(int n) {
    switch (n) {
        case 0:
            Button1Click(tnvspeedbut4);
            break;
        case 1:
            tnvspeedbut1Click(tnvspeedbut2);
            break;
        case 2:
            tnvspeedbut1Click(tnvspeedbut3);
            break;
        case 3:
            tnvspeedbut1Click(tnvspeedbut1);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- angles

const std::array<tNVEffectSlider, 4> Tframeangle::Table{{
    {8, "Straighten", "rotate pic within frame to straighten", -90, 90, 5, "Straighten"},
    {9, "Rotate", "rotate picture and frame any angle", -90, 90, 5, "Rotate"},
    {10, "3d Tilt 1", "3d door or wall effect", -89, 89, 5, "3d tilt 1"},
    {11, "3d Tilt 2", "3d ceiling or floor effect", -89, 89, 5, "3d tilt 2"},
}};

Tframeangle::Tframeangle(TComponent* owner) : tNVEffectFrameBase(owner, 327, 183) {
    tNVslider** slots[] = {&slider08, &slider09, &slider10, &slider11};
    for (size_t i = 0; i < Table.size(); ++i)
        *slots[i] = makeSlider(Table[i], 4, kSliderTop + int(i) * kSliderPitch, 220);
    slider08->scale = 4;
    // Four rows put the button at 18 + 4 x 26 + 4 = 126.
    const int top = kSliderTop + int(Table.size()) * kSliderPitch + 4;
    tnvspeedbut1 = makeButton(this, "Undo/redo angles", "", 4, top, 140);
    tnvspeedbut1->OnClick = [this](TObject* s) { tnvspeedbut1Click(s); };
}

void Tframeangle::SetUp(tNVEnvironment* env) {
    setUpBase(env, "Angles:");
    configureSliders(Table);
}

void Tframeangle::showFields(const tnvEffects& e) {
    // Straighten has no plain field here: it is read with getval(1) and written with setval(1),
    // and both must use the same index.
    slider08->setpos(e.getval(1));
    slider09->setpos(e.angle);
    slider10->setpos(e.angle2);
    slider11->setpos(e.angle3);
}

// The tabs run on from the colour frame's 1 to 7, so neither frame accepts the other's numbers.
bool Tframeangle::setField(tnvEffects& e, int tab, int value) {
    switch (tab) {
        case 8:
            e.setval(1, value);
            return true;
        case 9:
            e.angle = value;
            return true;
        case 10:
            e.angle2 = value;
            return true;
        case 11:
            e.angle3 = value;
            return true;
        default:
            return false;
    }
}

void Tframeangle::tnvspeedbut1Click(TObject*) {
    tnvEffects* e = effects();
    if (!e) return;
    dropStaleSaved();
    // Here saved_ is tested first, unlike in the colour frame: once angles are stored, the next
    // click puts them back even if a slider was moved in between. If the stored text is empty, the
    // next click stores again.
    if (!saved_.empty()) {
        e->AnglesFromString(saved_);
        setSaved("");
    } else {
        setSaved(e->AnglesAsString());
        e->AnglesFromString("");
    }
    // The change is reported first, so UpdateControls then shows whichever record is current
    // afterwards.
    fireChange();
    UpdateControls();
}

}  // namespace orv
