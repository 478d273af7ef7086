/*
 * Builds a colour picker that holds the chosen colour twice, as red/green/blue and as
 * hue/saturation/value, and keeps the strip, field, sliders and read-out in step with both. A
 * change arrives through setclr, a slider, the strip or the field; that path updates one form,
 * derives the other and refreshes the controls. The markers are inverted boxes kept in the
 * pictures themselves, so the stored marker positions must match what is drawn. drawField replaces
 * the field picture together with its marker, so code that wants the marker must place it
 * afterwards.
 */
#include "controls/NVColorpan2.h"

#include <algorithm>

#include "imaging/NVColors.h"
#include "imaging/NVPixFX.h"
#include "platform/base/Format.h"

namespace orv {

namespace {

constexpr int kImageLeft = 1;
constexpr int kStripTop = 16;
constexpr int kFieldTop = 46;
constexpr int kSliderHeight = 20;
constexpr int kButtonLeft = 64;
constexpr int kButtonWidth = 101 - kButtonLeft;

/// Hue in 0..359: a full turn is hue 0.
int wrapHue(int h) {
    // The remainder keeps the sign of h, so -1 stays -1 and needs the extra turn to become 359;
    // 360 becomes 0.
    h %= 360;
    return h < 0 ? h + 360 : h;
}

struct SliderLook {
    const char* name;
    const char* hint;
};

constexpr SliderLook kHSV[3] = {
    {"Hue", "Use this slider control to adjust the color hue"},
    {"Sat", "Use this slider control to adjust the color saturation"},
    {"Val", "Use this slider control to adjust the color value"},
};
constexpr SliderLook kRGB[3] = {
    {"Red", "Use this slider control to adjust the amount of red"},
    {"Green", "Use this slider control to adjust the amount of green"},
    {"Blue", "Use this slider control to adjust the amount of blue"},
};

}  // namespace

tNVColorpan2::tNVColorpan2(TComponent* owner)
    : tnvpanel(owner), field_(std::make_unique<TNVPixBuf>(100, 100)), strip_(std::make_unique<TNVPixBuf>(100, 30)) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetCaption("");

    title_ = new TLabel(this);
    title_->SetParent(this);
    title_->SetBounds(1, 3, 60, 12);
    title_->SetTransparent(true);
    title_->SetCaption("Color Pick");

    modeButton_ = new tnvspeedbut(this);
    modeButton_->SetParent(this);
    modeButton_->SetBounds(kButtonLeft, 0, kButtonWidth, 16);
    modeButton_->OnClick = [this](TObject*) { switchMode(); };

    stripImage_ = new TImage(this);
    stripImage_->SetParent(this);
    stripImage_->SetBounds(kImageLeft, kStripTop, strip_->Width(), strip_->Height());
    stripImage_->SetHint("Click or click-and-drag to adjust the color range below");

    fieldImage_ = new TImage(this);
    fieldImage_->SetParent(this);
    fieldImage_->SetBounds(kImageLeft, kFieldTop, field_->Width(), field_->Height());
    fieldImage_->SetHint("Click or click-and-drag to choose the color you want.");

    // From here y walks down the panel: the sliders run from 46 + 100 = 146 to 206, the read-out
    // from 206 to 218, and the 16-pixel swatch makes the panel 234 high.
    int y = kFieldTop + field_->Height();
    for (size_t i = 0; i < sliders_.size(); ++i, y += kSliderHeight) {
        auto* s = new tNVslider(this);
        s->SetBounds(kImageLeft, y, 100, kSliderHeight);
        s->tab = static_cast<int>(i);
        // The name on the left; the read-out below shows the numbers.
        s->setlabs(false, true);
        s->setcolors(clBlack, clWhite, 7);
        s->onchange = [this](TObject*, int) { sliderChanged(); };
        sliders_[i] = s;
    }

    readout_ = new TLabel(this);
    readout_->SetParent(this);
    readout_->SetAutoSize(false);
    readout_->SetBounds(kImageLeft, y, 100, 12);
    readout_->SetColor(clBlack);
    readout_->Font.Color = clWhite;
    readout_->Font.Size = 7;
    y += 12;

    swatch_ = new tnvpanel(this);
    swatch_->SetParent(this);
    swatch_->SetBounds(kImageLeft, y, 100, 16);
    swatch_->SetBevelOuter(TBevelCut::bvNone);
    swatch_->SetCaption("");
    swatch_->SetHint("This is the currently selected color.");

    apply_ = new tnvspeedbut(this);
    apply_->SetParent(this);
    apply_->SetBounds(kButtonLeft, y + 2, kButtonWidth, 12);
    apply_->SetCaption("Apply");
    apply_->Font.Size = 7;
    apply_->SetHint("Click here to use your chosen color.");
    apply_->OnClick = [this](TObject*) {
        if (OnChange) OnChange(this, clr_);
    };
    // The button lies over the right end of the swatch, so it has to be in front of it.
    apply_->BringToFront();
    SetBounds(Left(), Top(), 102, y + 16);

    // The flag is set by a press on the strip, so plain mouse movement over it changes nothing
    // until then.
    stripImage_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        stripDragging_ = true;
        stripAt(x, y);
    };
    stripImage_->OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
        if (stripDragging_) stripAt(x, y);
    };
    stripImage_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { stripDragging_ = false; };
    fieldImage_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        fieldDragging_ = true;
        fieldAt(x, y);
    };
    fieldImage_->OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
        if (fieldDragging_) fieldAt(x, y);
    };
    fieldImage_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { fieldDragging_ = false; };

    // The strip is painted once, here, because its hues do not depend on the chosen colour. The
    // field depends on the hue and is repainted by drawField.
    NVPixFX::HueSpectrum(*strip_, 2);
    strip_->AssignTo(stripImage_->Picture().Bitmap());
    stripImage_->Picture().Changed();

    // mode_ starts at 0, so this first call flips it to 1 and gives the sliders their names and
    // red/green/blue ranges before setclr fills them.
    switchMode();
    setclr(RGB(200, 100, 50));
}

// The slider handlers capture this object, so they are detached before its members are destroyed.
tNVColorpan2::~tNVColorpan2() {
    for (tNVslider* s : sliders_) s->onchange = nullptr;
}

void tNVColorpan2::switchMode() {
    mode_ = 1 - mode_;
    const SliderLook* look = mode_ == 0 ? kHSV : kRGB;
    for (size_t i = 0; i < sliders_.size(); ++i) {
        tNVslider* s = sliders_[i];
        if (mode_ == 0) {
            // Hue gets the range -1 to 360, one step beyond 0 to 359 at both ends, which is what
            // lets sliderChanged notice a wrap. The other two are percentages.
            s->setmax(i == 0 ? 360 : 100);
            if (i == 0) s->setmin(-1);
        } else {
            if (i == 0) s->setmin(0);
            s->setmax(255);
        }
        s->caption = look[i].name;
        s->setcap(look[i].name);
        s->SetHint(look[i].hint);
    }
    // The button names the mode a click would switch to, not the current one.
    modeButton_->SetCaption(mode_ == 0 ? "rgb" : "hsv");
    drawField();
    syncSliders();
    showReadOut();
}

void tNVColorpan2::colourFromHSV() {
    // Saturation and value are stored as percentages but passed as fractions, so 75 goes in as
    // 0.75.
    NVColors::HSVtoRGB(red_, green_, blue_, hue_, sat_ / 100.0, val_ / 100.0);
    clr_ = RGB(red_, green_, blue_);
}

void tNVColorpan2::sliderChanged() {
    if (mode_ == 0) {
        // The hue slider runs one step past each end, and wraps.
        tNVslider* h = sliders_[0];
        if (h->pos() == 360) h->setpos(0);
        if (h->pos() == -1) h->setpos(359);
        hue_ = h->pos();
        sat_ = sliders_[1]->pos();
        val_ = sliders_[2]->pos();
        colourFromHSV();
    } else {
        // In this mode the sliders are the source and hue, saturation and value are derived from
        // them, because the field and both markers are placed from the derived numbers.
        red_ = sliders_[0]->pos();
        green_ = sliders_[1]->pos();
        blue_ = sliders_[2]->pos();
        clr_ = RGB(red_, green_, blue_);
        NVColors::RGBtoHSV(red_, green_, blue_, hue_, sat_, val_);
        hue_ = wrapHue(hue_);
    }
    showReadOut();
    drawField();
    // Must follow drawField, which has just discarded the field marker.
    placeMarkers();
}

void tNVColorpan2::setclr(TColor c) {
    // clr_ keeps the value exactly as passed, even a system colour, while the components come from
    // the resolved colour. clr() and "Apply" therefore hand back what was set.
    clr_ = c;
    const TColor rgb = ColorToRGB(c);
    red_ = GetRValue(rgb);
    green_ = GetGValue(rgb);
    blue_ = GetBValue(rgb);
    NVColors::RGBtoHSV(red_, green_, blue_, hue_, sat_, val_);
    hue_ = wrapHue(hue_);
    drawField();
    syncSliders();
    showReadOut();
    placeMarkers();
}

void tNVColorpan2::drawField() {
    NVPixFX::HSVField(*field_, hue_);
    field_->AssignTo(fieldImage_->Picture().Bitmap());
    fieldImage_->Picture().Changed();
    // The fresh picture has no marker on it. Keeping the old position would make the next move
    // invert a box that is not there, leaving a stray one behind.
    fmx_ = fmy_ = -1;
}

void tNVColorpan2::syncSliders() {
    // The values follow the slider order of the current mode, so both forms of the colour must be
    // up to date before this is called.
    const std::array<int, 3> v =
        mode_ == 0 ? std::array<int, 3>{hue_, sat_, val_} : std::array<int, 3>{red_, green_, blue_};
    for (size_t i = 0; i < sliders_.size(); ++i)
        if (sliders_[i]->pos() != v[i]) sliders_[i]->setpos(v[i]);
}

void tNVColorpan2::showReadOut() {
    readout_->SetCaption(mode_ == 0 ? Format("HSV = %d,%d,%d", {hue_, sat_, val_})
                                    : Format("RGB = %d,%d,%d", {red_, green_, blue_}));
    swatch_->SetColor(RGB(red_, green_, blue_));
    swatch_->Invalidate();
}

void tNVColorpan2::invertStripMarker(int x, int y) {
    TCanvas& c = stripImage_->Canvas();
    c.Pen.Color = clWhite;
    // Exclusive-or with white inverts the pixels, so the same box drawn twice restores them. The
    // pen and brush are set back afterwards for other drawing on this canvas.
    c.Pen.Mode = TPenMode::pmXor;
    c.Brush.Style = TBrushStyle::bsClear;
    // The box fills the height of the row that holds y: y = 25 gives row 2 and a box from 20 to
    // 30.
    const int row = y / 10;
    c.Rectangle(x - 3, 10 * row, x + 3, 10 * row + 10);
    c.Pen.Mode = TPenMode::pmCopy;
    c.Brush.Style = TBrushStyle::bsSolid;
}

void tNVColorpan2::invertFieldMarker(int x, int y) {
    TCanvas& c = fieldImage_->Canvas();
    c.Pen.Color = clWhite;
    c.Pen.Mode = TPenMode::pmXor;
    c.Brush.Style = TBrushStyle::bsClear;
    c.Rectangle(x - 3, y - 3, x + 3, y + 3);
    c.Pen.Mode = TPenMode::pmCopy;
    c.Brush.Style = TBrushStyle::bsSolid;
}

void tNVColorpan2::moveStripMarker(int x, int y) {
    // The strip picture is not repainted, so the old marker is removed by inverting it at its
    // stored position; -1 means there is none yet.
    if (smx_ != -1) invertStripMarker(smx_, smy_);
    invertStripMarker(x, y);
    smx_ = x;
    smy_ = y;
}

void tNVColorpan2::moveFieldMarker(int x, int y) {
    if (fmx_ != -1) invertFieldMarker(fmx_, fmy_);
    invertFieldMarker(x, y);
    fmx_ = x;
    fmy_ = y;
}

void tNVColorpan2::placeMarkers() {
    // Finds the marker positions from the numbers. Hue 250 is in row 2, at (250 - 240) * 99 / 120
    // = 8 across and y = 25. Saturation 75 and value 78 put the field marker at 74, 77, so value
    // grows downwards.
    const int row = hue_ / 120;
    moveStripMarker((hue_ - 120 * row) * (strip_->Width() - 1) / 120, 10 * row + 5);
    moveFieldMarker((field_->Width() - 1) * sat_ / 100, (field_->Height() - 1) * val_ / 100);
}

void tNVColorpan2::stripAt(int x, int y) {
    // A drag can report points outside the image, so they are pulled back to its edge.
    x = std::clamp(x, 0, strip_->Width() - 1);
    y = std::clamp(y, 0, strip_->Height() - 1);
    moveStripMarker(x, y);
    // The right end of the bottom row is a full turn: hue 0 again.
    hue_ = wrapHue(120 * (y / 10) + x * 120 / (strip_->Width() - 1));
    // drawField forgets the field marker, so its place is saved first. Saturation and value do not
    // change here, so the marker returns to the same spot.
    const int oldX = fmx_, oldY = fmy_;
    drawField();
    if (oldX != -1) moveFieldMarker(oldX, oldY);
    // Comes before syncSliders, because in red/green/blue mode the sliders show the components
    // computed here.
    colourFromHSV();
    syncSliders();
    showReadOut();
}

void tNVColorpan2::fieldAt(int x, int y) {
    x = std::clamp(x, 0, field_->Width() - 1);
    y = std::clamp(y, 0, field_->Height() - 1);
    // The colour comes from the field itself, not from the picture with the
    // marker inverted over it.
    const uint8_t* p = field_->Row(y) + 3 * x;
    // A pixel is three bytes in the order blue, green, red.
    blue_ = p[0];
    green_ = p[1];
    red_ = p[2];
    clr_ = RGB(red_, green_, blue_);
    // The hue worked out from the pixel goes into a local and is dropped. A grey pixel has no hue
    // of its own, and rounding could shift others, so hue_ stays the hue the field was drawn for
    // and the field needs no repaint.
    int h = hue_;
    NVColors::RGBtoHSV(red_, green_, blue_, h, sat_, val_);
    syncSliders();
    showReadOut();
    moveFieldMarker(x, y);
}

}  // namespace orv
