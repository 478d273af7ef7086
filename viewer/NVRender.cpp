/*
 * Turns decoded source pixels plus an item's sizes and effects records into the buffer a pane
 * shows. Render scales the wanted part of the source into a frame-sized buffer and hands that
 * buffer from step to step; colour, shape, caption, red-eye, edge, calendar and bevel change it in
 * place, while straightening, rotation and the tilts take it over and give another back. Steps
 * that use frame coordinates therefore have to run before the rotation. NeedsWork, RenderKey and
 * MustRerender draw nothing and help the caller decide whether to render. The effects record is
 * shared with the caller and can be changed by ClipShape.
 */
#include "viewer/NVRender.h"

#include <algorithm>
#include <limits>
#include <cstdlib>
#include <vector>

#include "collection/NVCalendar.h"
#include "collection/NVEffects.h"
#include "collection/NVRedEye.h"
#include "collection/NVSizes.h"
#include "imaging/NVPixFX.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

/// The largest caption box the render lays text out in; a box beyond it
/// could not show on any display buffer the picture cap allows.
constexpr int MaxCaptionSide = 16384;

// x and y may be negative: a 500 wide overlay at x = -499 still shows one column, at -500 it is
// dropped.
void blendClipped(TNVPixBuf& dst, const TNVPixBuf& src, int x, int y, int percent) {
    // BlendOverlay skips targets outside dst; an overlay wholly outside is
    // not even visited.
    if (src.Empty() || x >= dst.Width() || y >= dst.Height() || x + src.Width() <= 0 || y + src.Height() <= 0)
        return;
    NVPixFX::BlendOverlay(dst, src, x, y, percent);
}

}  // namespace

bool AnglesSet(const tnvEffects& e) { return e.angle != 0 || e.angle2 != 0 || e.angle3 != 0 || e.getval(1) != 0; }

// Pan turns negative as the view moves right or down. With pan x -100, a display 400 wide and an
// image 450 wide, Left is 100 and Right is min(500, 450) = 450.
TRect VisibleRect(const tNVSizes& s) {
    TRect v;
    v.Left = std::max(0, -s.Pan->width());
    v.Top = std::max(0, -s.Pan->height());
    v.Right = std::min(v.Left + s.Display->width(), s.Image->width());
    v.Bottom = std::min(v.Top + s.Display->height(), s.Image->height());
    return v;
}

std::string RenderKey(const tnvEffects& e) {
    std::string key = e.AsString();
    if (const tNVCalendar* c = e.calendar)
        key += "|" + c->AsString() + Format(",%d,%d", {int(c->c1), int(c->c2)});
    return key;
}

// lastCorner and lastShape make a shape that has just been removed count once more, so the picture
// is rebuilt without it. Any non-zero pshape counts, even one ClipShape leaves unclipped.
bool NeedsWork(const tNVSizes& s, const tnvEffects& e, int redeyeCount, const tNVRenderCaption& caption,
               int lastCorner, int lastShape) {
    const bool idle = s.Image->width() == s.wi && s.Image->height() == s.hi && lastCorner == 0 && lastShape == 0 &&
                      e.pshape == 0 && redeyeCount == 0 && e.calendar == nullptr &&
                      !caption.DrawsIntoPicture() && !AnglesSet(e);
    return !idle;
}

void ApplyEffects(TNVPixBuf& buffer, const tnvEffects& e, bool autoColour, TCanvas* analysisCanvas,
                  TCanvas* adjustCanvas) {
    // sat is stored as an offset from the neutral 255, so -55 is passed on as 200 and 0 skips the
    // pass.
    if (e.sat != 0) NVPixFX::Saturation(buffer, e.sat + 255);
    if (e.incr != 0 || e.incg != 0 || e.incb != 0 || e.contrast != 0 || e.bright != 0)
        NVPixFX::ColorAdjust(buffer, e.incr, e.incg, e.incb, e.bright, e.contrast, e.getval(0));
    // The sign picks the filter and the size its strength: 3 sharpens by 3, -3 blurs by 3.
    if (e.sharp > 0)
        NVPixFX::Sharpen(buffer, e.sharp);
    else if (e.sharp < 0)
        NVPixFX::SplitBlur(buffer, -e.sharp);
    // Runs last so that the analysis sees the pixels as already adjusted. The graph is drawn after
    // it, and adjustCanvas is tested here because it is dereferenced.
    if (autoColour) {
        NVPixFX::AutoColorAnalyse(buffer, analysisCanvas);
        if (adjustCanvas) NVPixFX::DrawAdjustGraph(*adjustCanvas);
    }
}

// w and h are the full size of the corner ellipses, not their radius. For a 100 x 60 box with 20 x
// 20 corners, one rectangle spans x 10 to 90 at full height, the other y 10 to 50 at full width,
// and four ellipses fill the corners. An odd size leaves no gap, since the halves round down and
// the parts overlap.
std::unique_ptr<TRegion> RoundRectRegion(int left, int top, int right, int bottom, int w, int h) {
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return CreateEmptyRgn();
    // Keeps the corner ellipses inside the box when the caller asks for more than it can hold.
    w = std::clamp(w, 0, width);
    h = std::clamp(h, 0, height);
    if (w < 2 || h < 2) return CreateRectRgn(left, top, right, bottom);
    const int hw = w / 2, hh = h / 2;
    auto rgn = CreateRectRgn(left + hw, top, right - hw, bottom);
    rgn->Combine(*CreateRectRgn(left, top + hh, right, bottom - hh), TRegionOp::rgnOr);
    rgn->Combine(*CreateEllipticRgn(left, top, left + w, top + h), TRegionOp::rgnOr);
    rgn->Combine(*CreateEllipticRgn(right - w, top, right, top + h), TRegionOp::rgnOr);
    rgn->Combine(*CreateEllipticRgn(left, bottom - h, left + w, bottom), TRegionOp::rgnOr);
    rgn->Combine(*CreateEllipticRgn(right - w, bottom - h, right, bottom), TRegionOp::rgnOr);
    return rgn;
}

std::vector<TPoint> StarOutline(int w, int h, int depth, int points) {
    TNVPixBuf centre(0, 0);  // StarPoints centres on its buffer: (0, 0) here
    const int n = NVPixFX::StarPoints(centre, w, h, depth, points);
    std::vector<TPoint> poly = NVPixFX::ShapePolygon(centre, n);
    // Moves the outline from around the origin into the box: for w = 100, x values of -50 to 50
    // become 0 to 100.
    for (TPoint& p : poly) p.x += w / 2, p.y += h / 2;
    return poly;
}

void ClipShape(TNVPixBuf& buffer, tnvEffects& e, int borderWidth, int fw, TColor background) {
    if (e.pshape <= 0 || !(AnglesSet(e) || borderWidth != 0)) return;
    const int b = std::abs(borderWidth);
    const int W = buffer.Width(), H = buffer.Height();
    std::unique_ptr<TRegion> rgn;
    switch (e.pshape) {
    case 1: {
        // The cap is written into the caller's record, which is why the effects are not const
        // here. r is then a percentage of the frame width: radius 30 with fw 333 gives 99. On a
        // wide, low frame RoundRectRegion cuts it to the inner height.
        if (e.radius > 50) e.radius = 50;
        const int r = static_cast<int>(Trunc(e.radius * fw / 100.0));
        rgn = RoundRectRegion(b, b, W - b, H - b, r, r);
        break;
    }
    case 2:
        rgn = CreateEllipticRgn(b, b, W - b, H - b);
        break;
    case 3: {
        // The points are centred on the buffer itself, so no shift is needed as in StarOutline.
        // ShapePolygon needs the count StarPoints returns.
        const int n = NVPixFX::StarPoints(buffer, W - 2 * b, H - 2 * b, e.depth, e.vertices);
        rgn = CreatePolygonRgn(NVPixFX::ShapePolygon(buffer, n), TPolyFillMode::pfWinding);
        break;
    }
    default:
        return;  // heart, trapezium and rhombus are shown unclipped
    }
    const TColor c = ColorToRGB(background);
    NVPixFX::FillOutsideRegion(buffer, *rgn, GetRValue(c), GetGValue(c), GetBValue(c));
}

// The text is drawn on a bitmap filled with the overlay key colour, and that bitmap is blended in,
// so that just the letters reach the picture.
void DrawCaption(TNVPixBuf& buffer, const tNVRenderCaption& cap, bool thumb) {
    if (thumb || !cap.DrawsIntoPicture()) return;
    const int w = std::min(cap.boxWidth, MaxCaptionSide), h = std::min(cap.height, MaxCaptionSide);
    if (w <= 0 || h <= 0) return;
    // Tested before the bitmap is made, so a caption wholly outside the picture costs no
    // allocation.
    if (cap.pos.x >= buffer.Width() || cap.pos.y >= buffer.Height() || cap.pos.x + w <= 0 || cap.pos.y + h <= 0)
        return;
    const TColor key = RGB(NVPixFX::OverlayKey, NVPixFX::OverlayKey, NVPixFX::OverlayKey);
    TBitmap bmp(w, h);
    TCanvas& c = bmp.Canvas();
    c.Pen.Color = key;
    c.Brush.Color = key;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(Rect(0, 0, w, h));
    // With a clear brush the text leaves its background unpainted; otherwise each embossing pass
    // would wipe out the one before.
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font = cap.font;
    const unsigned flags = DT_WORDBREAK | (cap.centred ? DT_CENTER : 0u);
    auto draw = [&](int dx, int dy, TColor colour) {
        c.Font.Color = colour;
        // Both edges move by the offset, so the wrapping width stays w and the passes break their
        // lines alike.
        TRect r = Rect(dx, dy, w + dx, h + dy);
        c.DrawText(cap.text, r, flags);
    };
    // Two copies two pixels apart form the edges, then the copy between them in the key colour
    // cuts out the letter faces, where the picture shows through. The order of the three passes
    // matters.
    if (cap.embossed) {
        const TColor dark = RGB(90, 90, 90), light = RGB(250, 250, 250);
        const TColor a = cap.darkOnLight ? dark : light, bcol = cap.darkOnLight ? light : dark;
        draw(0, 0, a);
        draw(2, 2, bcol);
        draw(1, 1, key);
    } else {
        draw(0, 0, cap.colour);
    }
    TNVPixBuf overlay(bmp);
    blendClipped(buffer, overlay, cap.pos.x, cap.pos.y, cap.embossed ? cap.blend : 0);
}

void DrawCalendar(TNVPixBuf& buffer, const tNVCalendar& cal, int x, int y) {
    // A position beyond the right or bottom edge ends here, before the 500 x 500 bitmap is made;
    // one too far left or above is caught in blendClipped.
    if (x >= buffer.Width() || y >= buffer.Height()) return;
    TBitmap bmp(500, 500);
    cal.drawme(bmp);
    TNVPixBuf overlay(bmp);
    blendClipped(buffer, overlay, x, y, cal.fade);
}

// source, sizes and effects must be set, as they are dereferenced at once; redeyes may be null.
std::unique_ptr<TNVPixBuf> Render(const tNVRenderInput& in) {
    const tNVSizes& s = *in.sizes;
    tnvEffects& e = *in.effects;
    const TNVPixBuf& src = *in.source;

    // The part of the own picture to show, in the source's pixels (a
    // reduced decode is smaller than the own picture).
    TRect S = s.GetSourceRect(true);
    // For a picture 4000 wide decoded at 1000, fx is 0.25 and a left edge of 200 becomes 50.
    if (s.wi > 0 && s.hi > 0 && (src.Width() != s.wi || src.Height() != s.hi)) {
        const double fx = double(src.Width()) / s.wi, fy = double(src.Height()) / s.hi;
        S = Rect(int(Trunc(S.Left * fx)), int(Trunc(S.Top * fy)), int(Trunc(S.Right * fx)), int(Trunc(S.Bottom * fy)));
    }

    auto display = std::make_unique<TNVPixBuf>(s.Frame->width(), s.Frame->height());
    // The border width may be negative; its size alone sets the margin left free around the
    // picture, which Bevel fills later.
    const int b = std::abs(s.Border->width());
    src.SmoothResizeRect(*display, S.Left, S.Top, S.Right, S.Bottom, b, b, display->Width() - b,
                         display->Height() - b);

    ApplyEffects(*display, e, in.autoColour, in.analysisCanvas, in.adjustCanvas);
    // Comes before the caption, so text lying outside the shape is not painted over with the
    // background.
    ClipShape(*display, e, s.Border->width(), s.Frame->width(), in.background);

    const double r = s.wi > 0 ? double(s.Image->width()) / s.wi : 1.0;
    if (!in.caption.text.empty()) DrawCaption(*display, in.caption, in.thumb);

    if (!in.redeyeOff && in.redeyes) {
        for (const auto& fix : in.redeyes->rilist) {
            // The values come from the item's text: any number may be
            // there, so they are worked out without leaving the int range.
            const auto at = [](double v) {
                // Half the int range leaves room for the additions below: even the lowest x added
                // to the lowest w still fits an int.
                return int(std::clamp<int64_t>(Trunc(v), std::numeric_limits<int>::min() / 2,
                                               std::numeric_limits<int>::max() / 2));
            };
            int x = at((double(fix->posn->width()) - S.Left) * r);
            int y = at((double(fix->posn->height()) - S.Top) * r);
            int w = at(fix->size->width() * r);
            int h = at(fix->size->height() * r);
            // A fix that starts above or left of the buffer keeps the part
            // that lies on it.
            if (x < 0) w += x, x = 0;
            // With y = -10 and h = 30 the fix becomes y = 0, h = 20. One that ends before the edge
            // gets a negative size and is skipped.
            if (y < 0) h += y, y = 0;
            if (w < 0 || h < 0) continue;
            NVPixFX::RedEyeFix(*display, x, y, w, h, fix->threshold, fix->darkness, fix->bluegreen, fix->filter);
        }
    }

    if (e.getval(1) != 0) {
        // The centre is read first because the call below moves the buffer away.
        const int cx = display->Width() / 2, cy = display->Height() / 2;
        display = NVPixFX::Straighten(std::move(display), cx, cy, e.getval(1));
    }
    if (e.other1 != 0) {
        // Measured again, since straightening has replaced the buffer.
        const int W = display->Width(), H = display->Height();
        NVPixFX::EdgeEffect(*display, e.other1, in.background, Rect(b, b, W - b, H - b));
    }
    // Drawn after straightening, so the grid stays level, but before the rotation and tilts, so it
    // turns with the picture.
    if (e.calendar) DrawCalendar(*display, *e.calendar, e.calendar->posn->width(), e.calendar->posn->height());
    if (s.Border->width() != 0)
        NVPixFX::Bevel(*display, in.background, b, in.bevelStyle, in.outerBevel, !in.bevelRaised);
    if (e.angle != 0) display = NVPixFX::Rotate(std::move(display), e.angle);
    if (e.angle2 != 0) display = NVPixFX::TiltHorz(std::move(display), e.angle2);
    if (e.angle3 != 0) display = NVPixFX::TiltVert(std::move(display), e.angle3);
    return display;
}

std::unique_ptr<TNVPixBuf> RenderCrop(const TNVPixBuf& source, const tNVSizes& sizes, bool needsWork, const TRect& V) {
    std::unique_ptr<TNVPixBuf> d;
    if (needsWork) {
        d = std::make_unique<TNVPixBuf>(sizes.Image->width(), sizes.Image->height());
        source.SmoothResize(*d);
    } else {
        d = TNVPixBuf::CreateCopy(source);
    }
    // V is in pixels of the scaled image, as VisibleRect gives it, and the same buffer is both
    // source and target.
    NVPixFX::DimOutsideRect(*d, *d, V, 120, 128);
    return d;
}

// Changes nothing: the caller has to store the new text and rectangle after a render. The null
// test stands before the size tests, which read the buffer.
bool tNVRenderState::MustRerender(bool changed, const std::string& effectsText, int redeyeCount,
                                  const TNVPixBuf* display, int fw, int fh, const TRect& V) const {
    return changed || rerenderMark || effectsText != lastEffects || redeyeCount > 0 || !display ||
           display->Width() != fw || display->Height() != fh || !(V == lastVisible);
}

}  // namespace orv
