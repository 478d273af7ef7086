/*
 * Keeps the layout of one picture on its display, frame and border, and turns it into a text
 * record and back. Changing a size or a mode leads to Recalc, which derives the image size from
 * the zoom mode, and then to PlacePan, which sets the offset of the image. Beside the visible
 * rects runs base_, the same sizes at magnification 1; the setters must keep it in step, since
 * ReScale rebuilds the rects from it. A mode of 9 means custom: sizes or offsets are kept and not
 * worked out. ScaleDown and ScaleFull build their result in a temporary record and return it as
 * text.
 */
#include "collection/NVSizes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "collection/NVEnvironment.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Sums and products of values read from a text can leave the 32-bit range;
// they are worked out in 64 bits and limited to it.
int I32(int64_t v) {
    // Values past either end stop at the limit and do not wrap round to the other sign.
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// Widened before the sign is changed, because the smallest 32-bit number has no positive partner
// in 32 bits.
int64_t Abs64(int v) { return v < 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v); }

const TStringList* optionList(tNVEnvironment* env, int n) { return env ? env->GetOptionList(n) : nullptr; }

// A negative list number means that the rect has no list of option texts. The same happens for a
// record built without an environment.
std::unique_ptr<tNVSmartRect> makeRect(tNVEnvironment* env, int list, int mytype, int custom, bool keepAR) {
    return std::make_unique<tNVSmartRect>(list < 0 ? nullptr : optionList(env, list), mytype, custom, keepAR);
}

// Falls back to the bare number when there is no list or the mode lies outside it, so a
// description can be made for any mode.
std::string optionText(const TStringList* list, int mode) {
    if (list && mode >= 0 && mode < list->Count()) return list->Get(mode);
    return IntToStr(mode);
}

}  // namespace

tNVSizes::tNVSizes(tNVEnvironment* env)
    : Display(makeRect(env, -1, -1, -1, false)),
      Image(makeRect(env, 0, 0, -1, true)),
      Pan(makeRect(env, 1, 1, 9, true)),
      Position(makeRect(env, 4, 4, 9, false)),
      Frame(makeRect(env, 2, 2, -1, false)),
      Bevel(makeRect(env, -1, -1, -1, false)),
      Border(makeRect(env, 3, 3, -1, false)),
      CapPos(makeRect(env, 1, 5, -1, false)),
      CapSize(makeRect(env, -1, 6, -1, false)),
      env_(env) {
    SetPanMode(4);
    SetImageMode(6);
    SetDisplayMode(0);
    centreX_ = 0.5;
    centreY_ = 0.5;
    red = green = blue = 0;
    scale = 0;
    capalign = 0;
    magfact = 1.0;
    prevMag_ = 1.0;
}

tNVSizes::~tNVSizes() = default;

// ---------------------------------------------------------------- environment

TPoint tNVSizes::area() const {
    // The callback has priority over the environment, and ScaleDown and ScaleFull hand it on to
    // their temporary records. With neither of them the area is empty, and placeIn then works with
    // a size of 0 by 0.
    if (AreaSize) return AreaSize();
    if (env_) return env_->ParentSize();
    return TPoint{};
}

int tNVSizes::envBorder() const {
    if (EnvBorder) return EnvBorder();
    if (env_) return env_->border;
    // Without a callback or an environment the larger of the record's own two borders serves for
    // both directions.
    return std::max(Border->width(), Border->height());
}

int tNVSizes::envThumbBevel() const {
    if (EnvThumbBevel) return EnvThumbBevel();
    // The environment's own record supplies the bevel for other records; the comparison with this
    // keeps that record from being treated as a separate source.
    if (env_ && env_->sz && env_->sz.get() != this) return env_->sz->Bevel->height();
    return Bevel->height();
}

// ---------------------------------------------------------------- text form

std::string tNVSizes::AsString() const {
    // Writes 29 numbers by position. FromString picks them up by the same places, counted from 1,
    // so a new value belongs at the end and both routines must change together.
    return WriteRecordInts({Display->width(), Display->height(), Image->width(),   Image->height(),
                            Pan->width(),     Pan->height(),     wi,               hi,
                            Position->width(), Position->height(), startpos,        endpos,
                            Frame->width(),   Frame->height(),   Bevel->width(),   Bevel->height(),
                            panmode(),        zoommode(),        Displaymode(),    red,
                            green,            blue,              CapPos->width(),  CapPos->height(),
                            CapSize->width(), CapSize->height(), Border->width(),  Border->height(),
                            capalign});
}

void tNVSizes::FromString(std::string_view text) {
    std::vector<int> v = ReadRecordInts(text, 41);
    // Lets the code below use the record's own numbering: at(1) is the display width and at(29) is
    // capalign.
    auto at = [&v](int n) { return v[static_cast<size_t>(n - 1)]; };
    int bx = at(27), by = at(28);
    // A border stored as -1 in both directions is taken as no border. A single -1 is kept, since
    // negative borders have a meaning in setBorder.
    if (bx == -1 && by == -1) bx = by = 0;
    // The modes go in before the sizes. Setting a mode can run Recalc, which works out new sizes,
    // so the other order would replace the stored numbers.
    SetPanMode(at(17));
    SetImageMode(at(18));
    SetDisplayMode(at(19));
    SetAll(at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10), at(11), at(12), at(13), at(14),
           at(15), at(16), at(20), at(21), at(22), at(23), at(24), at(25), at(26), bx, by, at(29));
}

// Loads all sizes at once without Recalc, so the given numbers stand as they are and need not
// agree with the zoom mode. Order matters inside: the centre needs display, image and pan, and the
// magnification at the end needs every rect it copies to base_.
void tNVSizes::SetAll(int displayW, int displayH, int imageW, int imageH, int panX, int panY, int wi_, int hi_,
                      int positionX, int positionY, int startpos_, int endpos_, int frameW, int frameH,
                      int bevelX, int bevelKind, int red_, int green_, int blue_, int capX, int capY, int capW,
                      int capH, int borderX, int borderY, int capalign_) {
    scale = 1;
    Bevel->SetLocked(false);
    imageChanged_ = false;

    // The frame is never made smaller than the display: a display 400 wide with a frame width of 0
    // gives a frame of 400.
    Frame->SetValues(std::max(displayW, frameW), std::max(displayH, frameH));
    Frame->SetLocked(false);

    Display->SetValues(displayW, displayH);
    Image->SetValues(imageW, imageH);
    Pan->SetValues(panX, panY);
    Pan->SetLocked(false);
    UpdateCentre();
    Display->SetLocked(false);

    wi = wi_;
    hi = hi_;
    startpos = startpos_;
    endpos = endpos_;

    Position->SetLocked(false);
    Position->SetWidth(positionX);
    Position->SetHeight(positionY);

    BevelY(bevelKind);
    BevelX(bevelX);

    Border->SetLocked(false);
    Border->SetWidth(borderX);
    Border->SetHeight(borderY);
    // With neither border nor bevel the picture would have no edge, so a bevel of 1 is put in.
    // Reset, which passes zeros for all three, therefore ends with a bevel of 1.
    if (borderX == 0 && borderY == 0 && bevelKind == 0) BevelY(1);

    red = red_;
    green = green_;
    blue = blue_;
    CapPos->SetValues(capX, capY);
    CapSize->SetValues(capW, capH);
    capalign = capalign_;

    CapPos->SetLocked(false);
    CapSize->SetLocked(false);
    Frame->SetLocked(false);
    Border->SetLocked(false);

    // The magnification is taken from the widths: an image 320 wide from a picture of 640 gives
    // 0.5. A width of 0 on either side gives 1.0, which also avoids a division by zero.
    if (wi != 0 && imageW != 0)
        SetMagnification(static_cast<double>(imageW) / wi);
    else
        SetMagnification(1.0);
}

void tNVSizes::Reset(int w, int h) {
    // SetAll sets scale to 1, so the old value is kept aside and put back.
    int keep = scale;
    SetAll(w, h, w, h, 0, 0, w, h, 0, 0, 0, 0, w, h, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    scale = keep;
    magfact = 1.0;
}

// ---------------------------------------------------------------- magnification

void tNVSizes::SetMagnification(double m) {
    // Written as a negated comparison so that a NaN is caught too. Zero, negative and endless
    // values become 1.0, because everything below divides by m.
    if (!(m > 0.0) || !std::isfinite(m)) m = 1.0;
    magfact = m;
    // Fixes the present rects as the starting point for later scaling: a width of 320 at
    // magnification 0.5 is recorded as 640. The fraction is cut off here, whereas toBase rounds.
    auto t = [m](int v) { return I32(Trunc(v / m)); };
    base_.displayW = t(Display->width());
    base_.displayH = t(Display->height());
    base_.imageW = t(Image->width());
    base_.imageH = t(Image->height());
    base_.panX = t(Pan->width());
    base_.panY = t(Pan->height());
    base_.frameW = t(Frame->width());
    base_.frameH = t(Frame->height());
    base_.borderX = t(Border->width());
    base_.borderY = t(Border->height());
    base_.capX = t(CapPos->width());
    base_.capY = t(CapPos->height());
}

int tNVSizes::toBase(int v) const {
    // With a magnification that cannot be divided by, the value is returned as it came.
    if (!(magfact > 0.0) || !std::isfinite(magfact)) return v;
    return I32(Round(v / magfact));
}

// Records which point of the image lies in the middle of the display, as a fraction of the image.
// A display of 400, a pan of -100 and an image of 600 give (200 + 100) / 600 = 0.5. An image size
// of 0 keeps the last fraction.
void tNVSizes::UpdateCentre() {
    if (Image->width() > 0)
        centreX_ = (Display->width() / 2.0 - Pan->width()) / static_cast<double>(Image->width());
    if (Image->height() > 0)
        centreY_ = (Display->height() / 2.0 - Pan->height()) / static_cast<double>(Image->height());
}

// ---------------------------------------------------------------- layout

void tNVSizes::Recalc() {
    // Without the picture's own size there is no zoom to work out, and the pan is left alone as
    // well.
    if (wi == 0 || hi == 0) return;
    int m = zoommode();
    // A value of 0 in fy means that just fx was chosen; the step after the switch copies the
    // chosen factor to the other one, so the proportions stay.
    double fx = 1.0, fy = 0.0;
    switch (m) {
        case 0:
        case 1: {
            fx = static_cast<double>(Display->width()) / wi;
            fy = static_cast<double>(Display->height()) / hi;
            // For a picture of 800 by 400 on a display of 400 by 300 the factors are 0.5 and 0.75.
            // Mode 0 takes 0.5 and shows 400 by 200, all inside; mode 1 takes 0.75 and shows 600
            // by 300, filling the display.
            double f = m == 0 ? std::min(fx, fy) : std::max(fx, fy);
            fx = fy = f;
            break;
        }
        case 2: fx = static_cast<double>(Display->width()) / wi; break;
        case 3: fy = static_cast<double>(Display->height()) / hi; break;
        case 4: fx = 1.0 / 3.0; break;
        case 5: fx = 0.5; break;
        case 6:
            fx = 1.0;
            // Tells PlacePan to work out a custom pan afresh from the recorded centre, so the view
            // stays on the same part of the picture.
            imageChanged_ = true;
            break;
        case 7: fx = 2.0; break;
        case 8: fx = 4.0; break;
        default: break;
    }
    if (m < 9) {
        if (fy == 0.0)
            fy = fx;
        else
            fx = fy;
        double f = fx;
        Image->SetValues(I32(Round(wi * f)), I32(Round(hi * f)));
        // Taken from the rounded image width and not from f, so the base sizes match what is
        // really shown.
        SetMagnification(static_cast<double>(Image->width()) / wi);
        // The fitting modes 0 to 3 centre the image and thereby override a pan mode chosen before.
        if (m < 4) Pan->mode = 4;
    }
    PlacePan();
}

void tNVSizes::PlacePan() {
    int n = panmode();
    // The free space around the image, negative when the image is larger. For a display of 400 and
    // an image of 600, centring gives a pan of -100 and the right edge gives -200.
    int64_t dw = int64_t(Display->width()) - Image->width();
    int64_t dh = int64_t(Display->height()) - Image->height();
    int64_t x = Pan->width(), y = Pan->height();
    // The mode is a cell of a three by three grid: this switch handles the column and the next one
    // the row. Both results are worked out before either is stored, because PanX already changes
    // the recorded centre.
    switch (n) {
        case 0: case 3: case 6: x = 0; break;
        case 1: case 4: case 7: x = dw / 2; break;
        case 2: case 5: case 8: x = dw; break;
        default:
            // Custom pan moves just when the image size has changed. It solves the formula of
            // UpdateCentre for the pan, so the same fraction of the image returns to the middle.
            if (imageChanged_) x = Trunc(Display->width() / 2.0 - Image->width() * centreX_);
            break;
    }
    switch (n) {
        case 0: case 1: case 2: y = 0; break;
        case 3: case 4: case 5: y = dh / 2; break;
        case 6: case 7: case 8: y = dh; break;
        default:
            if (imageChanged_) y = Trunc(Display->height() / 2.0 - Image->height() * centreY_);
            break;
    }
    imageChanged_ = false;
    PanX(I32(x));
    PanY(I32(y));
    // The mode read at the start is written back last, so the placement ends in the mode it began
    // with, whatever storing the offsets did.
    Pan->mode = n;
}

// Puts a box of w by h into one of nine cells of the area. In an area of 1000 by 800, a box of 400
// by 200 goes to 300,300 for cell 4 and to 600,600 for cell 8. Another value just sets the mode
// and keeps the coordinates.
void tNVSizes::placeIn(tNVSmartRect& target, int v, int w, int h) {
    TPoint a = area();
    int64_t dx = int64_t(a.x) - w;
    int64_t dy = int64_t(a.y) - h;
    int64_t x = 0, y = 0;
    switch (v) {
        case 0: break;
        case 1: x = dx / 2; break;
        case 2: x = dx; break;
        case 3: y = dy / 2; break;
        case 4: x = dx / 2; y = dy / 2; break;
        case 5: x = dx; y = dy / 2; break;
        case 6: y = dy; break;
        case 7: x = dx / 2; y = dy; break;
        case 8: x = dx; y = dy; break;
        default: target.mode = v; return;
    }
    target.SetValues(I32(x), I32(y));
    target.mode = v;
}

void tNVSizes::SetPositionMode(int v) {
    placeIn(*Position, v, Frame->width(), Frame->height());
    // Any placing other than the middle cell, custom included, switches the flag on.
    dontcentre = v != 4;
}

void tNVSizes::SetCaptionMode(int v) { placeIn(*CapPos, v, CapSize->width(), CapSize->height()); }

void tNVSizes::SetImageMode(int v) {
    Image->mode = v;
    Recalc();
}

void tNVSizes::SetPanMode(int v) {
    Pan->mode = v;
    // A custom pan is kept and just its centre is recorded for later zooming. For the other modes
    // Recalc works out the offset, and with a fitting zoom it turns the mode back to centred.
    if (v == 9)
        UpdateCentre();
    else
        Recalc();
}

void tNVSizes::SetDisplayMode(int v) {
    Display->mode = v;
    Recalc();
}

// The numbers here are not those of GetDim: 4 means the position here but the image there. Unknown
// numbers are ignored.
void tNVSizes::setdimmode(int n, int v) {
    switch (n) {
        case 0: SetImageMode(v); break;
        case 1: SetPanMode(v); break;
        case 2: SetDisplayMode(v); break;
        case 4: SetPositionMode(v); break;
        case 5: SetCaptionMode(v); break;
        default: break;
    }
}

// The rect still belongs to this object, so the pointer must not be deleted or kept longer than
// it. An unknown number gives null, which callers have to expect.
tNVSmartRect* tNVSizes::GetDim(int n) const {
    switch (n) {
        case 0: return Frame.get();
        case 1: return Border.get();
        case 4: return Image.get();
        case 6: return Position.get();
        case 7: return Pan.get();
        case 8: return Display.get();
        case 9: return CapPos.get();
        case 10: return CapSize.get();
        default: return nullptr;
    }
}

// ---------------------------------------------------------------- single dimensions

// One axis of the layout: the value of a rect along it, its setter, and the
// base sizes that record the display, the frame and the border along it.
struct tNVSizes::Axis {
    int (tNVSmartRect::*get)() const;
    void (tNVSmartRect::*put)(int);
    int BaseSizes::*display;
    int BaseSizes::*frame;
    int BaseSizes::*border;
    int of(const tNVSmartRect& r) const { return (r.*get)(); }
    void set(tNVSmartRect& r, int v) const { (r.*put)(v); }
};

// With the accessors and base fields bundled per direction, setDisplay, setBorder and setFrame
// hold the rules once for both. A row that mixed width and height members would still compile, so
// the five entries need care.
const tNVSizes::Axis tNVSizes::kAcross{&tNVSmartRect::width, &tNVSmartRect::SetWidth, &BaseSizes::displayW,
                                       &BaseSizes::frameW, &BaseSizes::borderX};
const tNVSizes::Axis tNVSizes::kDown{&tNVSmartRect::height, &tNVSmartRect::SetHeight, &BaseSizes::displayH,
                                     &BaseSizes::frameH, &BaseSizes::borderY};

void tNVSizes::DisplayX(int v) { setDisplay(kAcross, v); }

void tNVSizes::DisplayY(int v) { setDisplay(kDown, v); }

void tNVSizes::setDisplay(const Axis& a, int v) {
    // Keeps the display at 16 or more, so it cannot vanish or turn negative.
    v = std::max(v, 16);
    // Equal sizes mean there is no border in this direction, so the frame follows the display at
    // once.
    if (a.of(*Display) == a.of(*Frame)) {
        a.set(*Frame, v);
        base_.*a.frame = toBase(v);
    }
    a.set(*Display, v);
    base_.*a.display = toBase(v);
    // The frame is the display plus the border on both sides, whichever way
    // the border is drawn (see setBorder and setFrame).
    int64_t b2 = 2 * Abs64(a.of(*Border));
    // With a border of 10, a display of 400 and a frame of 420, a new display of 500 no longer
    // matches, and the frame becomes 520.
    if (int64_t(a.of(*Frame)) - b2 != a.of(*Display)) {
        a.set(*Frame, I32(v + b2));
        base_.*a.frame = toBase(a.of(*Frame));
    }
    Recalc();
}

void tNVSizes::BorderX(int v) { setBorder(kAcross, v); }

void tNVSizes::BorderY(int v) { setBorder(kDown, v); }

void tNVSizes::setBorder(const Axis& a, int v) {
    // A negative border is drawn inward: the frame stays and the display shrinks, so a frame of
    // 420 with -10 gives a display of 400. Going from negative to 0 uses the same branch, which
    // gives the display the full frame again.
    if (v < 0 || (v == 0 && a.of(*Border) < 0)) {
        a.set(*Display, I32(int64_t(a.of(*Frame)) + 2 * int64_t(v)));
        base_.*a.display = toBase(a.of(*Display));
    } else {
        // A border drawn outward leaves the display alone and enlarges the frame: 400 with a
        // border of 10 gives 420.
        a.set(*Frame, I32(int64_t(a.of(*Display)) + 2 * int64_t(v)));
        base_.*a.frame = toBase(a.of(*Frame));
    }
    a.set(*Border, v);
    base_.*a.border = toBase(v);
    // The image is placed again but not zoomed again, so its size survives a change of border.
    PlacePan();
}

void tNVSizes::BevelY(int v) { Bevel->SetHeight(std::clamp(v, -2, 2)); }

void tNVSizes::BevelX(int) {}

void tNVSizes::FrameX(int v) { setFrame(kAcross, v); }

void tNVSizes::FrameY(int v) { setFrame(kDown, v); }

void tNVSizes::setFrame(const Axis& a, int v) {
    // The limit applies to the outer size; the display is what remains after the border is taken
    // off both sides.
    v = std::max(v, 16);
    a.set(*Display, I32(v - 2 * Abs64(a.of(*Border))));
    base_.*a.display = toBase(a.of(*Display));
    a.set(*Frame, v);
    base_.*a.frame = toBase(v);
    CapPos->SetLocked(false);
    CapSize->SetLocked(false);
    Frame->SetLocked(false);
    Border->SetLocked(false);
    // Both directions are worked out again from the frame, so the display fits inside the border
    // before Recalc uses it for the zoom.
    Display->SetWidth(I32(Frame->width() - 2 * Abs64(Border->width())));
    Display->SetHeight(I32(Frame->height() - 2 * Abs64(Border->height())));
    Recalc();
}

void tNVSizes::ImageX(int v) {
    Image->SetWidth(std::max(v, 16));
    // Both sizes are read back from the rect and not taken from v, so the base sizes record what
    // the rect really holds after the change.
    base_.imageW = toBase(Image->width());
    base_.imageH = toBase(Image->height());
    imageChanged_ = true;
    Recalc();
}

void tNVSizes::ImageY(int v) {
    Image->SetHeight(std::max(v, 16));
    base_.imageH = toBase(Image->height());
    base_.imageW = toBase(Image->width());
    Recalc();
}

void tNVSizes::PanX(int v) {
    Pan->SetWidth(v);
    // The base value and the centre are refreshed together. Writing to the Pan rect directly would
    // leave ReScale and a later custom pan working with old numbers.
    base_.panX = toBase(v);
    UpdateCentre();
}

void tNVSizes::PanY(int v) {
    Pan->SetHeight(v);
    base_.panY = toBase(v);
    UpdateCentre();
}

void tNVSizes::PositionX(int v) {
    Position->SetWidth(v);
    // Mode 9 keeps the coordinates just stored; any of the nine cells would overwrite them.
    SetPositionMode(9);
}

void tNVSizes::PositionY(int v) {
    Position->SetHeight(v);
    SetPositionMode(9);
}

void tNVSizes::capposx(int v) {
    CapPos->SetWidth(v);
    base_.capX = v;
}

void tNVSizes::capposy(int v) {
    CapPos->SetHeight(v);
    base_.capY = v;
}

// ---------------------------------------------------------------- geometry

void tNVSizes::rotate() {
    std::swap(wi, hi);
    for (tNVSmartRect* r : {Frame.get(), Display.get(), Border.get(), Image.get(), Pan.get()}) {
        r->SetValues(r->height(), r->width());
        r->SetLocked(false);
    }
    std::swap(base_.frameW, base_.frameH);
    std::swap(base_.displayW, base_.displayH);
    std::swap(base_.borderX, base_.borderY);
    std::swap(base_.imageW, base_.imageH);
    std::swap(base_.panX, base_.panY);
}

// The size shown divided by the picture's own size, so 320 from 640 gives 0.5. An unknown size
// counts as 1.0.
double tNVSizes::zoomx() const { return wi == 0 ? 1.0 : static_cast<double>(Image->width()) / wi; }

double tNVSizes::zoomy() const { return hi == 0 ? 1.0 : static_cast<double>(Image->height()) / hi; }

// Multiplies the magnification by f, while f = 1.0 acts as a switch between full size and the last
// other magnification. At 0.5, a first call with 1.0 goes to 1.0 and a second one returns to 0.5.
// Factors that lead to no usable magnification change nothing.
void tNVSizes::ReScale(double f) {
    if (!std::isfinite(f)) return;
    if (f != 1.0) {
        double m = magfact * f;
        if (!(m > 0.0) || !std::isfinite(m)) return;
        magfact = m;
    } else if (magfact != 1.0) {
        prevMag_ = magfact;
        magfact = 1.0;
    } else {
        if (prevMag_ == 1.0) return;
        magfact = prevMag_;
    }
    // Custom mode keeps a later Recalc from fitting the image again and undoing the scaling.
    Image->mode = 9;
    // The rects are worked out from the base sizes and not from their present values, so rounding
    // errors do not add up over repeated calls.
    auto r = [this](int b) { return I32(Round(b * magfact)); };
    Frame->SetValues(r(base_.frameW), r(base_.frameH));
    Display->SetValues(r(base_.displayW), r(base_.displayH));
    Pan->SetValues(r(base_.panX), r(base_.panY));
    Border->SetValues(r(base_.borderX), r(base_.borderY));
    Image->SetValues(r(base_.imageW), r(base_.imageH));
}

// Gives the part of the picture seen through the display, in picture pixels, or in display pixels
// when useImage is false. With an image of 600 from a picture of 1200, a pan of -100 and a display
// of 400, left is 200 and right is 1000.
TRect tNVSizes::GetSourceRect(bool useImage) const {
    if (wi == 0) return TRect{};
    double s = useImage ? static_cast<double>(Image->width()) / wi : 1.0;
    // An image width of 0 would make the divisions below fail, so the result is an empty rect.
    if (s == 0.0) return TRect{};
    int64_t left = -Trunc(Pan->width() / s);
    int64_t top = -Trunc(Pan->height() / s);
    int64_t right = Trunc(Display->width() / s) + left;
    int64_t bottom = Trunc(Display->height() / s) + top;
    return TRect{I32(left), I32(top), I32(right), I32(bottom)};
}

// Goes from picture to frame: multiply by the zoom, then add the pan. At zoom 0.5 and a pan of
// -100 the picture column 400 lands at 100. The zoom of the width serves for both directions.
TPoint tNVSizes::TranslatePointToFrame(TPoint p) const {
    double s = wi == 0 ? 1.0 : static_cast<double>(Image->width()) / wi;
    return TPoint{I32(Round(p.x * s) + Pan->width()), I32(Round(p.y * s) + Pan->height())};
}

TPoint tNVSizes::TranslatePointToImage(TPoint p) const {
    // The inverse of TranslatePointToFrame, apart from rounding: column 100 with a pan of -100 and
    // zoom 0.5 gives 400 again. Here the image width is checked as well, because it is divided by.
    double s = (wi == 0 || Image->width() == 0) ? 1.0 : static_cast<double>(Image->width()) / wi;
    return TPoint{I32(Round((double(p.x) - Pan->width()) / s)), I32(Round((double(p.y) - Pan->height()) / s))};
}

// Returns the text of a smaller layout that fits into w by h and leaves this record unchanged.
// Without a usable display or inner frame, the text of a newly built record comes back.
std::string tNVSizes::ScaleDown(int w, int h, bool scaleFrame, bool useEnvironment) const {
    tNVSizes t(env_);
    t.AreaSize = AreaSize;
    t.SetPanMode(9);
    t.Frame->SetLocked(false);
    t.Border->SetLocked(false);
    if (Display->width() < 1 || Display->height() < 1) return t.AsString();

    int64_t b = useEnvironment ? envBorder() : std::max(Border->width(), Border->height());
    int64_t innerW = int64_t(Frame->width()) - 2 * int64_t(Border->width());
    int64_t innerH = int64_t(Frame->height()) - 2 * int64_t(Border->height());
    // A frame no larger than its border leaves nothing to scale from.
    if (innerW == 0 || innerH == 0) return t.AsString();
    double fx = static_cast<double>(w - 2 * b) / static_cast<double>(innerW);
    double fy = static_cast<double>(h - 2 * b) / static_cast<double>(innerH);
    // The smaller factor makes both directions fit. For a box of 120 by 120 with a border of 10
    // and an inner frame of 400 by 300, the factors are 0.25 and 0.33, and 0.25 is used. With the
    // environment in use the factor stops at 1, so nothing is enlarged.
    double f = std::min(fx, fy);
    if (useEnvironment && f > 1.0) f = 1.0;

    int64_t fw = w, fh = h;
    // The new frame either shrinks with the layout or keeps the full box of w by h.
    if (scaleFrame) {
        fw = Trunc(Frame->width() * f);
        fh = Trunc(Frame->height() * f);
    }
    int64_t iw = Trunc(Image->width() * f);
    // Without the picture's own size the image keeps its proportions.
    int64_t ih = wi != 0 ? Trunc(static_cast<double>(iw) * hi / wi) : Trunc(Image->height() * f);

    int64_t bx = b, by = b;
    if (useEnvironment) {
        double rx = Image->width() != 0 ? static_cast<double>(Display->width()) / Image->width() : 1.0;
        double ry = Image->height() != 0 ? static_cast<double>(Display->height()) / Image->height() : 1.0;
        // Widens the border so that the scaled display sits in the middle of the frame. In a frame
        // of 120, a display scaled to 100 by 75 gets a border of 10 across and 22 down, never less
        // than b.
        bx = std::max<int64_t>(b, (fw - Trunc(iw * rx)) / 2);
        by = std::max<int64_t>(b, (fh - Trunc(ih * ry)) / 2);
    }
    t.SetAll(I32(fw - 2 * bx), I32(fh - 2 * by), I32(iw), I32(ih), I32(Trunc(Pan->width() * f)),
             I32(Trunc(Pan->height() * f)), wi, hi, Position->width(), Position->height(), 0, 0, I32(fw), I32(fh),
             Bevel->width(), useEnvironment ? envThumbBevel() : Bevel->height(), red, green, blue,
             CapPos->width(), CapPos->height(), CapSize->width(), CapSize->height(), I32(bx), I32(by), capalign);
    t.scale = scale;
    return t.AsString();
}

// Builds the text of a layout whose rects are scaled by separate factors for the two directions.
// Unlike ScaleDown it also changes this record, whose zoom and pan modes are set to custom first.
std::string tNVSizes::ScaleFull(double xFactor, double yFactor) {
    SetImageMode(9);
    SetPanMode(9);
    tNVSizes t(env_);
    t.AreaSize = AreaSize;
    t.SetImageMode(9);
    t.SetPanMode(9);
    // This call supplies the picture size, the colours, the bevel and the alignment; its rects are
    // placeholders that the lines below replace. It has to come first, as it would overwrite the
    // scaled sizes.
    t.SetAll(wi, hi, wi, hi, 0, 0, wi, hi, 0, 0, 0, 0, wi, hi, Bevel->width(), Bevel->height(), red, green, blue,
             CapPos->width(), CapPos->height(), CapSize->width(), CapSize->height(), Border->width(),
             Border->height(), capalign);
    auto sx = [xFactor](int v) { return I32(Round(v * xFactor)); };
    auto sy = [yFactor](int v) { return I32(Round(v * yFactor)); };
    t.Frame->SetValues(sx(Frame->width()), sy(Frame->height()));
    t.Display->SetValues(sx(Display->width()), sy(Display->height()));
    t.Pan->SetValues(sx(Pan->width()), sy(Pan->height()));
    t.Border->SetValues(sx(Border->width()), sy(Border->height()));
    t.Image->SetValues(sx(Image->width()), sy(Image->height()));
    t.Position->SetValues(sx(Position->width()), sy(Position->height()));
    // The caption keeps its own coordinates and is not scaled.
    t.CapPos->SetWidth(CapPos->width());
    t.CapPos->SetHeight(CapPos->height());
    t.CapSize->SetWidth(CapSize->width());
    return t.AsString();
}

std::string tNVSizes::getdesc(int dotsPerInch) const {
    if (Frame->width() == 0) return "Not yet configured";
    std::string s = Format("Size = %d,%d", {Frame->width(), Frame->height()});
    if (dotsPerInch != 0)
        s += Format(" - %4.3f * %4.3f inches - ", {static_cast<double>(Frame->width()) / dotsPerInch,
                                                   static_cast<double>(Frame->height()) / dotsPerInch});
    if (Frame->width() >= 1)
        s += Format("  (1:%4.3f)", {static_cast<double>(Frame->height()) / Frame->width()});
    s += ".   ";
    s += "Zoom = " + optionText(Image->GetOptions(), zoommode());
    s += ".   ";
    // A custom pan is shown by its coordinates, since its option text would say nothing about the
    // place.
    if (panmode() == 9)
        s += Format("Pan = %d,%d", {Pan->width(), Pan->height()});
    else
        s += "Pan = " + optionText(Pan->GetOptions(), panmode());
    s += ".   ";
    s += Format("Border size= %d", {Border->width()});
    return s;
}

}  // namespace orv
