#pragma once
// The kit's face painter and its base panel.
//
// PaintEffect turns an effect number (0 to 14), a rectangle and a base
// colour into bevel rings, tint gradients, pill ends, disc marks and a small
// indicator lamp (the LED). Pure red and pure lime as indicator colours light
// only the LED; any other indicator colour recolours the whole face.
//
// tnvpanel is the panel every kit widget (and many viewer and shell panels)
// derives from: its face, bevels, caption and a row of red dots are drawn by
// the painter.

#include <string>

#include "platform/base/Canvas.h"
#include "platform/base/Color.h"
#include "platform/base/Types.h"
#include "platform/ui/Panel.h"

namespace orv {

class TBitmap;

namespace nvspeedBut {

/// `c` (a system colour is resolved first) with `delta` added to each of
/// red, green and blue, each clamped to 0..255.
TColor TintColor(TColor c, int delta);

/// Eleven slanted shine bands over `r` in tints of `colour`; the
/// rectangle's Left and Top play no part.
void PaintShine(TCanvas& canvas, const TRect& r, TColor colour);

/// An unfilled one-colour rectangle (Left, Top, Right + 1, Bottom).
void FrameOutline(TCanvas& canvas, const TRect& r, TColor colour);

/// Draws face `effect` into `r` (the painter works on its own copy).
/// `indicator` is a colour or -1 for none; `depth` 0 takes the ring count
/// from the height, else it is the ring count plus one. Never throws: a
/// failure leaves the face as far as it got, with the brush back at the base
/// colour.
void PaintEffect(int effect, TCanvas& canvas, const TRect& r, TColor base, bool drawEdges, bool lowered,
                 int bevelWidth, TColor indicator, int depth);

/// The pure red and lime that light only the LED.
constexpr TColor kLedRed = 255;
constexpr TColor kLedLime = 65280;

}  // namespace nvspeedBut

class tnvpanel : public TPanel {
public:
    explicit tnvpanel(TComponent* owner);

    /// Effect number of the outer bevel (0 to 14).
    int Effect = 0;
    /// Depth argument of the outer bevel: 0 takes the ring count from the
    /// height, else the ring count plus one.
    int MaxEffect = 0;
    /// Shine bands over the face (not on a black panel).
    bool shiny = false;

    int dots() const { return dots_; }
    /// Stores the dot count and repaints at once.
    void setdots(int count);

    /// The face and the bevels (no shine, caption or dots) drawn into
    /// `bmp`'s canvas with this panel's client rectangle.
    void PaintBitmap(TBitmap& bmp);

protected:
    void Paint() override;

private:
    void paintFace(TCanvas& c, TRect r, bool shine);
    int dots_ = 0;
};

}  // namespace orv
