#pragma once
// The render pipeline of a still picture: from the decoded source pixels
// and an item's sizes and effects records to the display buffer the pane
// shows. Sizes, colour effects, shape, caption, red-eye fixes,
// straightening, edging, calendar, bevel, rotation and tilts, in that
// order. Flips and quarter turns are not part of it: they are applied to the
// source itself (NVPictGeometry.h).
//
// Everything here works on pixel buffers and the records alone, so a pane
// only gathers its inputs, keeps a tNVRenderState between redraws and puts
// the result on screen. Drawing text and the calendar needs the drawing
// layer's bitmap canvas; shapes need its region factory.

#include <memory>
#include <string>
#include <vector>

#include "imaging/NVPixBuf.h"
#include "platform/base/Canvas.h"
#include "platform/base/Color.h"
#include "platform/base/Region.h"
#include "platform/base/Types.h"

namespace orv {

class tNVCalendar;
class tNVRedEyeList;
class tNVSizes;
class tnvEffects;

/// The caption as the render draws it into the picture (embossed or
/// transparent captions; an opaque one is a live label on the pane).
struct tNVRenderCaption {
    std::string text;
    TFont font;           ///< the caption label's font
    TColor colour = 0;    ///< the item's caption font colour
    int blend = 0;        ///< the item's caption blend, 0..100 (embossed only)
    int boxWidth = 0;     ///< caption box width
    int height = 0;       ///< the caption label's height
    TPoint pos{};         ///< caption position in the frame
    bool embossed = false, transparent = false, darkOnLight = false, centred = false;
    /// True when the render, not a label, shows the caption.
    bool DrawsIntoPicture() const { return !text.empty() && (embossed || transparent); }
};

/// What one render needs. Pointers are not owned.
struct tNVRenderInput {
    const TNVPixBuf* source = nullptr;  ///< the decoded, oriented picture
    const tNVSizes* sizes = nullptr;
    /// A corner percentage above 50 is stored back as 50.
    tnvEffects* effects = nullptr;
    /// The current picture's red-eye fixes (null: none).
    const tNVRedEyeList* redeyes = nullptr;
    bool redeyeOff = false;  ///< the fixes are switched off
    TColor background = 0;
    /// The pane's bevel: effect value 10 or 11, whether it has an outer
    /// bevel and whether that bevel is raised.
    int bevelStyle = 10;
    bool outerBevel = false;
    bool bevelRaised = false;
    /// Automatic colour analysis into the histogram frame's canvases
    /// (either may be null).
    bool autoColour = false;
    TCanvas* analysisCanvas = nullptr;
    TCanvas* adjustCanvas = nullptr;
    bool thumb = false;  ///< a thumbnail cell (no caption drawn)
    tNVRenderCaption caption;
};

/// True when a rotation, a tilt or a straightening angle is set.
bool AnglesSet(const tnvEffects& effects);

/// What a render draws from the effects record: its text and, with a
/// calendar (which the text does not hold), the calendar's values and
/// colours. Two records with the same key render alike.
std::string RenderKey(const tnvEffects& effects);

/// The visible rectangle V of the scaled picture: from (max(0, -pan x),
/// max(0, -pan y)), the display's size, cut at the image's size.
TRect VisibleRect(const tNVSizes& sizes);

/// False only when the picture can be shown as it is: the image at its own
/// size, no shape now or at the last render, no red-eye fixes, no calendar,
/// no caption drawn into the picture and no angle.
bool NeedsWork(const tNVSizes& sizes, const tnvEffects& effects, int redeyeCount, const tNVRenderCaption& caption,
               int lastCorner, int lastShape);

/// The colour effects in place: saturation, colour adjustment with the tone
/// curve, focus, then the automatic analysis when asked for.
void ApplyEffects(TNVPixBuf& buffer, const tnvEffects& effects, bool autoColour = false,
                  TCanvas* analysisCanvas = nullptr, TCanvas* adjustCanvas = nullptr);

/// The region of a rectangle with rounded corners of w x h (right and
/// bottom exclusive), made of rectangles and corner ellipses.
std::unique_ptr<TRegion> RoundRectRegion(int left, int top, int right, int bottom, int w, int h);

/// The star polygon of `points` tips (3 and up) filling a w x h box from
/// (0, 0), as the star shape draws it; depth 0..127 is the inner radius in
/// 127ths of the outer one.
std::vector<TPoint> StarOutline(int w, int h, int depth, int points);

/// The shape drawn into the picture: only for shapes 1 (rounded rectangle,
/// corner from the frame width fw), 2 (ellipse) and 3 (star) and only when
/// an angle is set or the border width is not 0 (otherwise the pane's window
/// takes the shape). Pixels outside the shape inside the border take the
/// background colour. Shapes above 3 are not clipped.
void ClipShape(TNVPixBuf& buffer, tnvEffects& effects, int borderWidth, int fw, TColor background);

/// Blends an embossed or transparent caption into the buffer at its
/// position; parts outside the buffer are left out. Nothing for a thumbnail
/// cell, an empty caption or an opaque one.
void DrawCaption(TNVPixBuf& buffer, const tNVRenderCaption& caption, bool thumb);

/// Blends the calendar's month grid into the buffer at (x, y) with the
/// calendar's blend; parts outside the buffer are left out.
void DrawCalendar(TNVPixBuf& buffer, const tNVCalendar& calendar, int x, int y);

/// The display buffer of one render, in the pipeline's order. Raises what
/// the buffers raise (EOutOfResources beyond the picture cap).
std::unique_ptr<TNVPixBuf> Render(const tNVRenderInput& in);

/// The crop view: the whole picture at image size (resampled when
/// `needsWork`, else a copy of the source) with everything outside V pulled
/// toward grey 128 by 120.
std::unique_ptr<TNVPixBuf> RenderCrop(const TNVPixBuf& source, const tNVSizes& sizes, bool needsWork, const TRect& V);

/// What a pane remembers between redraws to decide whether to render again.
struct tNVRenderState {
    std::string lastEffects = "/";  ///< "/" forces the next render
    TRect lastVisible{};
    int lastCorner = 0, lastShape = 0;
    bool rerenderMark = false;
    bool cropShown = false;

    /// Whether a cached picture must be rendered again: something changed
    /// the pane, the re-render mark is set, the effects text differs from
    /// the last rendered one, there are red-eye fixes, the display buffer is
    /// not fw x fh, or V moved.
    bool MustRerender(bool changed, const std::string& effectsText, int redeyeCount, const TNVPixBuf* display,
                      int fw, int fh, const TRect& V) const;
};

}  // namespace orv
