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

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Canvas.h"
#include "platform/base/Color.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Types.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Splitter.h"

namespace orv {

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

// A splitter painted with the kit's tints: a plain face, or a raised
// 2-pixel bevel when Beveled.
class tnvsplitter : public TSplitter {
public:
    using TSplitter::TSplitter;

protected:
    void Paint() override;
};

// A radio group whose frame is drawn in tints of its own colour, or not at
// all with `noborder` (the caption then sits at x 2).
class TNVRadioGroup : public TRadioGroup {
public:
    using TRadioGroup::TRadioGroup;

    bool noborder = false;
    /// A two-tone etched frame; a one-colour frame without it.
    bool Ctl3D = true;
    /// The caption sits at the frame's right end.
    bool RightToLeft = false;

protected:
    void Paint() override;
};


// The glyph store of the speed buttons: one list of masked images per
// glyph size, shared by every button through a cache with a use count and
// freed with its last user.
class TGlyphList {
public:
    TGlyphList(int width, int height) : width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Adds a copy of `image` drawn without `transparent`; returns its index.
    int AddMasked(const TBitmap& image, TColor transparent);
    void Delete(int index);
    /// Draws image `index` at (x, y) through its mask; nothing for an index
    /// out of range.
    void Draw(TCanvas& c, int x, int y, int index) const;
    int Count() const;

private:
    int width_, height_;
    std::vector<std::optional<TBitmap>> images_;
};

class TGlyphCache {
public:
    /// The shared list for glyphs of this size, made on first use; every
    /// call counts one more user.
    static TGlyphList* GetList(int width, int height);
    /// One user fewer; the list goes with its last user.
    static void ReturnList(TGlyphList* list);
    /// Number of lists alive (for tests).
    static int ListCount();
};

enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A button's glyph: the bitmap of up to four equal cells (up, disabled,
// down, exclusive), its transparent colour and the state images, made on
// first use and dropped when the bitmap changes.
class TButtonGlyph {
public:
    TButtonGlyph() = default;
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    const TBitmap& Glyph() const { return glyph_; }
    /// Copies `bmp`; a width that is a whole multiple (2 to 4) of the
    /// height sets NumGlyphs to it.
    void SetGlyph(const TBitmap& bmp);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    /// The colour the masks remove: the bitmap's own when it fixes one,
    /// else its bottom-left pixel; olive before any bitmap.
    TColor TransparentColor() const;
    /// The size of one cell (0, 0 without a bitmap).
    TPoint CellSize() const;
    /// Index of the state's image in the shared list, made on first use;
    /// -1 without a bitmap.
    int CreateButtonGlyph(TButtonState state);
    /// Draws the state's image at (x, y).
    void DrawGlyph(TCanvas& c, int x, int y, TButtonState state);
    /// Drops the state images (the bitmap changed, or the colours did).
    void Invalidate();

private:
    TBitmap glyph_;
    int numGlyphs_ = 1;
    std::array<int, 4> indexes_{-1, -1, -1, -1};
    TGlyphList* list_ = nullptr;
};

/// The kit's push button: a window-less control whose face comes from the
/// painter, with an LED, an optional glyph, a caption and, for effect 4, a
/// second line (`shortcut`). Any mouse button presses it; it never takes
/// the focus.
class tnvspeedbut : public TControl {
public:
    explicit tnvspeedbut(TComponent* owner);
    ~tnvspeedbut() override;

    int Effect = 0;
    /// Face colour; -1 takes the parent's colour at every paint.
    TColor Color = -1;
    /// LED colour; -1 = none. Red and lime light only the LED.
    TColor indcol = -1;
    bool checked = false;
    /// Read by the button group: the button repeats while held.
    bool repeating = false;
    /// Read by the button group: fixed width in its layout, 0 = automatic.
    int fixedwidth = 0;
    /// Second text line, under the caption in effect 4.
    std::string shortcut;

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g);
    bool Down() const { return down_; }
    /// Only with a GroupIndex other than 0; releasing a down button needs
    /// AllowAllUp. Pressing one releases the others of its group.
    void SetDown(bool d);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Margin() const { return margin_; }
    void SetMargin(int m);
    int Spacing() const { return spacing_; }
    void SetSpacing(int s);
    bool Flat() const { return flat_; }
    void SetFlat(bool f);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool t);
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int n);
    const TBitmap& GetGlyph() const { return glyph_.Glyph(); }
    /// Copies the bitmap.
    void SetGlyph(const TBitmap& bmp);
    TButtonState State() const { return state_; }

    /// Clicks when `key` is the caption's accelerator ("&x") and the button
    /// is enabled, visible and its parent showing; returns whether it did.
    bool DialogChar(char key);
    /// Remakes the glyph image of the up state, or of the disabled state
    /// when the button is not enabled.
    void Loaded();

    /// The glyph and text places of the last paint (for tests and owners).
    TPoint GlyphPos() const { return glyphPos_; }
    TRect TextRect() const { return textRect_; }

protected:
    void Paint() override;
    bool erasesBackground() const override { return false; }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    void DblClick() override;
    void captionChanged() override { Invalidate(); }

private:
    void updateExclusive();
    void buttonPressed(int group, tnvspeedbut* sender);
    void layoutGlyphAndText(TCanvas& c, const TRect& face);

    int groupIndex_ = 0;
    bool down_ = false;
    bool dragging_ = false;
    bool allowAllUp_ = false;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    int spacing_ = 4;
    int margin_ = -1;
    bool transparent_ = true;
    bool flat_ = false;
    TButtonState state_ = TButtonState::bsUp;
    TButtonGlyph glyph_;
    TPoint glyphPos_{};
    TRect textRect_{};
};

/// A button of the common face (effect 4) made by `owner` on `parent` at
/// `bounds`, with `caption`.
tnvspeedbut* MakeFaceButton(TComponent* owner, TWinControl* parent, const TRect& bounds, const std::string& caption);

}  // namespace orv
