/*
 * Paints bevelled panels, splitters, radio group frames and speed buttons, and runs the buttons'
 * press and group logic. The faces of panels, splitters and buttons go through PaintEffect(),
 * which draws a numbered style from tints of one base colour. A button's mouse handlers and
 * SetDown() change state_ and ask for a redraw; Paint() then brings state_ in line with Enabled(),
 * draws the face, lays out glyph and text, and draws both. Glyph pictures are made on demand for
 * each state and kept in lists that buttons with equal cell sizes share and count.
 */
#include "controls/nvspeedBut.h"

#include <algorithm>
#include <utility>

#include <QWidget>

#include "platform/base/Bitmap.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtCanvas.h"

namespace orv {
namespace nvspeedBut {

namespace {

int clampByte(int v) { return std::clamp(v, 0, 255); }

// One pass of the 3-D frame per unit of width, stepping inward.
void ring(TCanvas& c, TRect& r, TColor top, TColor bottom, int width = 1) {
    ui::Frame3D(c, r, top, bottom, width);
}

// The lamp is a 6-pixel dot near the top right corner; an indicator of -1 means none. On a face 80
// wide it starts at x 65, or at 69 for effect 5.
void led(TCanvas& c, const TRect& r, TColor indicator, bool effect5) {
    if (indicator == -1) return;
    const int x = r.Right - (effect5 ? 11 : 15);
    const int y = r.Top + 1;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = indicator;
    c.Pen.Color = clBlack;
    c.Ellipse(x, y, x + 6, y + 6);
}

// The round mark of effects 1, 9 and 14, always at x 0.
void discMark(TCanvas& c, int d, int y0, TColor light, TColor dark, TColor indicator, bool lowered) {
    // The first arc runs over the upper left and the second over the lower right, so light above
    // dark looks raised. Swapping the two colours sinks the mark, and the inner disc then grows by
    // one pixel.
    TColor a = light, b = dark;
    if (indicator != -1) {
        a = TintColor(indicator, 60);
        b = TintColor(indicator, -60);
    }
    if (lowered) std::swap(a, b);
    c.Pen.Color = a;
    c.Arc(0, y0, d, y0 + d, d, y0, 0, y0 + d);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = a;
    const int inner = lowered ? d - 2 : d - 3;
    c.Ellipse(1, y0 + 1, inner, y0 + inner);
    c.Pen.Color = b;
    c.Arc(0, y0, d, y0 + d, 0, y0 + d, d, y0);
}

void fill(TCanvas& c, const TRect& r, TColor colour) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = colour;
    c.FillRect(r);
}

// The dark strip lying just above the rectangle (effects 3 and 5).
void strip(TCanvas& c, const TRect& r, TColor darker) {
    // A pressed button passes a face starting at y 4, so the strip covers y -2 to 4 and fills the
    // gap the face has left. For a face starting at 0 it lies wholly above the control.
    fill(c, TRect{r.Left, r.Top - 6, r.Right, r.Top}, darker);
}

}  // namespace

TColor TintColor(TColor c, int delta) {
    // System colours must be resolved to real channels before adding. Each channel is then clamped
    // on its own: (100, 200, 230) by 50 gives (150, 250, 255), so strong tints can shift the hue.
    const TColor rgb = ColorToRGB(c);
    return RGB(clampByte(GetRValue(rgb) + delta), clampByte(GetGValue(rgb) + delta),
               clampByte(GetBValue(rgb) + delta));
}

void PaintShine(TCanvas& canvas, const TRect& r, TColor colour) {
    // Right and Bottom serve as width and height, so the rectangle is expected to start at 0, 0. A
    // 400 by 100 face gives a = 25 and c = 80.
    const int a = r.Bottom / 4;
    const int c = r.Right / 2 - 120;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    for (int b = 0; b <= 10; ++b) {
        // Eleven slanted bands are laid over each other, each narrower and lighter than or equal
        // to the one below. b * b / 4 runs 0, 0, 1, 2, 4 up to 25, so the glow rises slowly at the
        // rim and faster towards the middle.
        const TColor t = TintColor(colour, b * b / 4);
        canvas.Brush.Color = t;
        canvas.Pen.Color = t;
        canvas.Polygon({TPoint{c - a + 10 * b, 0}, TPoint{c - a + 10 * (22 - b), 0},
                        TPoint{c + a + 20 * (22 - b), r.Bottom - 1}, TPoint{c + a + 10 * b, r.Bottom - 1}});
    }
}

void FrameOutline(TCanvas& canvas, const TRect& r, TColor colour) {
    canvas.Pen.Color = colour;
    // The clear brush keeps whatever is already painted inside. Rectangle leaves out its right and
    // bottom edges, so the added 1 puts the right line on column r.Right itself; callers that want
    // it inside pass one less.
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom);
    canvas.Brush.Style = TBrushStyle::bsSolid;
}

void PaintEffect(int effect, TCanvas& canvas, const TRect& rect, TColor base, bool drawEdges, bool lowered,
                 int bevelWidth, TColor indicator, int depth) {
    TCanvas& c = canvas;
    TRect r = rect;
    // The two lamp colours light just the lamp and leave the face alone. Another indicator colour
    // replaces the base, so the whole button takes it.
    if (indicator != -1 && indicator != kLedRed && indicator != kLedLime) base = indicator;
    const TColor light = TintColor(base, 50);
    const TColor dark = TintColor(base, -50);
    const TColor darker = TintColor(base, -60);

    // The loops below run b from 0 to n, so they draw n + 1 rings: a depth of 4 gives n = 3 and
    // four rings. A depth of 0 derives n from the height. The cap of 9 keeps factors such as 50 -
    // 5 * b above zero, so light and dark do not change places.
    int n = depth > 0 ? std::max(depth - 1, 1) : (r.Bottom - r.Top) / 2;
    n = std::min(n, 9);
    // Effects 12 and 13 are the thin variants of 10 and 11: a 22-pixel face would give 9 here and
    // is cut to 1, which means two rings.
    if ((effect == 12 || effect == 13) && n > 3) n = 1;

    TColor topLeft = base, bottomRight = base;
    if (drawEdges) {
        topLeft = lowered ? dark : light;
        bottomRight = lowered ? light : dark;
    }
    c.Brush.Color = base;
    c.Pen.Color = topLeft;

    // Taken before any ring is drawn, because ring() shrinks r.
    const int W = r.Right, H = r.Bottom;
    bool resetBrush = false;
    try {
        switch (effect) {
            case 0:
                ring(c, r, topLeft, bottomRight, bevelWidth);
                // Placed from rect, since r has moved inward by now and would shift the lamp.
                led(c, rect, indicator, false);
                resetBrush = true;
                break;
            case 1:
                discMark(c, 8, (r.Bottom - 8) / 2, light, dark, indicator, lowered);
                break;
            case 2:
                c.Brush.Style = TBrushStyle::bsSolid;
                // The rectangles share their top left corner and lose a pixel at the right and
                // bottom each time, which leaves shaded bands along those two sides. Raised, the
                // body ends 50 lighter than the base; lowered, it ends 50 darker.
                for (int b = 0; b <= 10; ++b) {
                    const TColor t = lowered ? TintColor(light, -10 * b) : TintColor(dark, 10 * b);
                    c.Brush.Color = t;
                    c.Pen.Color = t;
                    c.Rectangle(2, 2, W - 2 - b, H - 2 - b);
                }
                led(c, rect, indicator, false);
                resetBrush = true;
                break;
            case 3:
                strip(c, r, darker);
                for (int b = 0; b <= 9; ++b) {
                    // The tint climbs from base - 50 at the outside to base + 4 at the tenth ring.
                    const TColor t = TintColor(base, -(50 - 6 * b));
                    ring(c, r, t, t);
                    // ring() has just shrunk all four sides. Undoing top and bottom keeps each
                    // frame at full height, so the shading runs from the sides inward like a
                    // cylinder.
                    r.Top -= 1;
                    r.Bottom += 1;
                }
                ring(c, r, darker, darker);
                led(c, rect, indicator, false);
                resetBrush = true;
                break;
            case 4:
                fill(c, r, base);
                for (int b = 0; b <= 9; ++b) ring(c, r, TintColor(base, 50 - 5 * b), TintColor(base, -(50 - 5 * b)));
                led(c, rect, indicator, false);
                break;
            case 5:
                if (lowered) strip(c, r, darker);
                for (int b = 0; b <= n; ++b) {
                    ring(c, r, TintColor(base, 100 - 10 * b), TintColor(base, -(100 - 10 * b)));
                    // The counterpart of effect 3: undoing left and right keeps the rings at full
                    // width, so the shading runs from top and bottom inward, and the fill takes
                    // the rest.
                    r.Left -= 1;
                    r.Right += 1;
                }
                fill(c, r, base);
                FrameOutline(c, rect, darker);
                led(c, rect, indicator, true);
                break;
            case 6:
            case 7: {
                const bool left = effect == 6;
                // The ellipse of the pill end: the face is its left or right half.
                const int x1 = left ? 0 : -W, x2 = left ? 2 * (W - 1) : W - 1;
                // For W = 40, effect 6 spans x 0 to 78 with its centre at 39, so the face shows
                // the left half. Effect 7 spans -40 to 39 with its centre at 0 and shows the right
                // half.
                const int cx = (x1 + x2) / 2;
                for (int b = 0; b <= n; ++b) {
                    const int y1 = b, y2 = H - 1 - b, cy = (y1 + y2) / 2;
                    const TColor hi = TintColor(base, 100 - 10 * b), lo = TintColor(base, -(100 - 10 * b));
                    if (left) {
                        c.Pen.Color = hi;
                        // Arcs run counterclockwise from the first point to the second. Here that
                        // is from the top to the left end for the light part, then from the left
                        // end to the bottom for the dark part.
                        c.Arc(x1, y1, x2, y2, cx, y1, x1, cy);
                        c.Pen.Color = lo;
                        c.Arc(x1, y1, x2, y2, x1, cy, cx, y2);
                    } else {
                        c.Pen.Color = lo;
                        c.Arc(x1, y1, x2, y2, cx, y2, x2, cy);
                        c.Pen.Color = hi;
                        c.Arc(x1, y1, x2, y2, x2, cy, cx, y1);
                    }
                }
                c.Pen.Color = darker;
                // The outline closes with a straight line through the centre; the clear brush
                // saves the arcs just drawn.
                c.Brush.Style = TBrushStyle::bsClear;
                if (left)
                    c.Chord(x1, 0, x2, H - 1, cx, 0, cx, H - 1);
                else
                    c.Chord(x1, 0, x2, H - 1, cx, H - 1, cx, 0);
                c.Brush.Style = TBrushStyle::bsSolid;
                break;
            }
            case 8:
            case 11:
            case 13: {
                // A bevel width of 0, or no ring to spread the contrast over,
                // leaves nothing to draw.
                const int m = std::min(n, bevelWidth);
                if (m > 0) {
                    // The contrast grows inward from none at b = 0. With n = 9 and a bevel width
                    // of 5, s is 11 and the last ring differs from the base by 99; a width of 1
                    // gives steps of 51 that soon reach the clamp in TintColor().
                    const int s = 50 / m + 1;
                    const bool sunken = effect == 8;
                    for (int b = 0; b <= n; ++b) {
                        TColor top = TintColor(base, sunken ? -s * b : s * b);
                        TColor bottom = TintColor(base, sunken ? s * b : -s * b);
                        // Effect 8 is sunken in either state; 11 and 13 turn over when lowered.
                        if (!sunken && lowered) std::swap(top, bottom);
                        ring(c, r, top, bottom);
                    }
                }
                resetBrush = true;
                break;
            }
            case 9:
                // Same mark as effect 1, but resting one pixel above the bottom instead of
                // centred.
                discMark(c, 8, r.Bottom - 9, light, dark, indicator, lowered);
                break;
            case 10:
            case 12:
                fill(c, r, base);
                for (int b = 0; b <= n; ++b) {
                    TColor top = TintColor(base, 50 - 5 * b), bottom = TintColor(base, -(50 - 5 * b));
                    if (lowered) std::swap(top, bottom);
                    ring(c, r, top, bottom);
                }
                led(c, rect, indicator, false);
                break;
            case 14: {
                discMark(c, 10, (r.Bottom - 10) / 2, light, dark, indicator, lowered);
                ring(c, r, topLeft, bottomRight);
                TRect w{r.Left + 55 + 50, r.Top + 5, r.Right - 55 + 50, r.Bottom - 5};
                // Replaces the Left given above, so the box is 20 wide whatever the width of the
                // face. On a 100 by 22 button it spans x 74 to 94 and y 6 to 16.
                w.Left = w.Right - 20;
                // Colours in the reverse order of the outer ring, so the box looks sunken while
                // the button is raised.
                ring(c, w, bottomRight, topLeft);
                if (indicator != -1) {
                    // Half of the shorter side is the number of one-pixel rings that fit before
                    // the box closes up.
                    const int k = std::min(w.Height() / 2, w.Width() / 2);
                    for (int b = 0; b <= k; ++b)
                        ring(c, w, TintColor(indicator, 50 - 5 * b), TintColor(indicator, -(50 - 5 * b)));
                }
                break;
            }
            default:
                resetBrush = true;
                break;
        }
    } catch (...) {
        // An exception from the drawing stops the effect where it was and does not leave the
        // function; the brush is put back as below.
        resetBrush = true;
    }
    if (resetBrush) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = base;
    }
}

}  // namespace nvspeedBut

tnvpanel::tnvpanel(TComponent* owner) : TPanel(owner) {}

void tnvpanel::setdots(int count) {
    dots_ = count;
    Repaint();
}

void tnvpanel::paintFace(TCanvas& c, TRect r, bool shine) {
    const TColor face = EffectiveColor();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = face;
    c.FillRect(r);
    if (shine && face != clBlack && shiny) nvspeedBut::PaintShine(c, r, face);
    // Bevels other than raised count as lowered. The -1 means no lamp, and MaxEffect goes in as
    // the depth that sets the number of rings.
    if (BevelOuter() != TBevelCut::bvNone)
        nvspeedBut::PaintEffect(Effect, c, r, face, true, BevelOuter() != TBevelCut::bvRaised, BevelWidth(), -1,
                                MaxEffect);
    // PaintEffect() works on its own copy of the rectangle, so the inner bevel starts one pixel in
    // however wide the outer one was drawn.
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (BevelInner() != TBevelCut::bvNone)
        nvspeedBut::PaintEffect(0, c, r, face, true, BevelInner() != TBevelCut::bvRaised, BevelWidth(), -1,
                                MaxEffect);
}

void tnvpanel::Paint() {
    TCanvas& c = Canvas();
    const TRect client = ClientRect();
    paintFace(c, client, true);
    const TColor face = EffectiveColor();
    TRect r{client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1};
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font = Font;
    if (face != clBlack) {
        // Both edges move, so the caption keeps its width and is shifted by 10; on a black face it
        // stays at the left.
        r.Left += 10;
        r.Right += 10;
    }
    if (!Caption().empty()) {
        const int th = c.TextHeight(Caption());
        c.TextRect(r, r.Left, r.Bottom - th, Caption());
    }
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clRed;
    // Drawn last, over face and caption, at a pitch of 7: the third dot covers x 14 to 21.
    for (int i = 0; i < dots_; ++i) c.Ellipse(7 * i, 2, 7 * i + 7, 9);
}

// Takes the face and bevels without shine, caption or dots. The size comes from the panel's client
// rectangle and the bitmap is not resized to it.
void tnvpanel::PaintBitmap(TBitmap& bmp) { paintFace(bmp.Canvas(), ClientRect(), false); }

void tnvsplitter::Paint() {
    TCanvas& c = Canvas();
    const TRect r = ClientRect();
    const TColor face = EffectiveColor();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = face;
    c.FillRect(r);
    // Without Beveled no edge colours are chosen, so the frame comes out in the face colour and
    // the splitter looks flat.
    nvspeedBut::PaintEffect(0, c, r, face, Beveled(), !Beveled(), 2, -1, 0);
}

void TNVRadioGroup::Paint() {
    TCanvas& c = Canvas();
    c.Font = Font;
    const TColor face = EffectiveColor();
    const int h = c.TextHeight("0");
    // The frame's top line runs at half the text height, so the caption sits across it: a text
    // height of 16 puts it at y 7.
    TRect r{0, h / 2 - 1, Width(), Height()};
    int captionX = 8;
    TColor frame = face;
    c.Brush.Style = TBrushStyle::bsSolid;
    if (Ctl3D && !noborder) {
        r.Left += 1;
        r.Top += 1;
        // The light frame goes down one pixel to the right and below, then the dark one is drawn
        // over it, and the pair looks engraved. At a width of 100 the right lines fall on columns
        // 99 and 98.
        nvspeedBut::FrameOutline(c, TRect{r.Left, r.Top, r.Right - 1, r.Bottom}, nvspeedBut::TintColor(face, 50));
        r = TRect{r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1};
        frame = nvspeedBut::TintColor(face, -50);
    }
    if (noborder)
        captionX = 2;
    else
        nvspeedBut::FrameOutline(c, TRect{r.Left, r.Top, r.Right - 1, r.Bottom}, frame);
    const std::string text = StripHotkey(Caption());
    if (text.empty()) return;
    const int tw = c.TextWidth(text);
    const int x = RightToLeft ? r.Right - tw - captionX : captionX;
    // The solid brush paints the face colour behind the text and so breaks the frame line there.
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = face;
    c.TextOut(x, 0, text);
}

}  // namespace orv

// ---------------------------------------------------------------------------
// Glyphs

namespace orv {

namespace {

// One shared list per cell size, with the number of glyphs now holding it.
struct CachedList {
    std::unique_ptr<TGlyphList> list;
    int users = 0;
};

std::map<std::pair<int, int>, CachedList>& glyphLists() {
    static std::map<std::pair<int, int>, CachedList> lists;
    return lists;
}

// The caption as shown: "&x" marks the accelerator, "&&" is a plain "&".
std::string shownCaption(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Steps onto the character after the mark and keeps it, whatever it is: "A&&B" becomes
        // "A&B" and "&Open" becomes "Open". A lone "&" at the end is dropped.
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        else if (s[i] == '&') continue;
        out += s[i];
    }
    return out;
}

char accelOf(const std::string& s) {
    // Stops one short, so an "&" at the very end marks nothing. A double "&&" is passed over as a
    // pair: "A&&B &C" gives C. The result is 0 when there is no accelerator.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (s[i + 1] == '&') {
            ++i;
            continue;
        }
        return s[i + 1];
    }
    return 0;
}

// Changes plain a to z and leaves other bytes alone, so accelerators outside that range must match
// exactly.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int TGlyphList::AddMasked(const TBitmap& image, TColor transparent) {
    TBitmap copy(image);
    copy.SetTransparent(true);
    copy.SetTransparentColor(transparent);
    // A freed slot is filled before the list grows. Slots do not move, because other glyphs hold
    // indexes into the same list.
    for (size_t i = 0; i < images_.size(); ++i)
        if (!images_[i]) {
            images_[i] = std::move(copy);
            return static_cast<int>(i);
        }
    images_.push_back(std::move(copy));
    return static_cast<int>(images_.size()) - 1;
}

void TGlyphList::Delete(int index) {
    // Empties the slot instead of erasing it, so the indexes after it stay right.
    if (index >= 0 && index < static_cast<int>(images_.size())) images_[static_cast<size_t>(index)].reset();
}

void TGlyphList::Draw(TCanvas& c, int x, int y, int index) const {
    if (index < 0 || index >= static_cast<int>(images_.size())) return;
    const auto& img = images_[static_cast<size_t>(index)];
    if (img) c.Draw(x, y, *img);
}

int TGlyphList::Count() const {
    int n = 0;
    for (const auto& i : images_) n += i ? 1 : 0;
    return n;
}

TGlyphList* TGlyphCache::GetList(int width, int height) {
    auto& e = glyphLists()[{width, height}];
    if (!e.list) e.list = std::make_unique<TGlyphList>(width, height);
    // Each call counts one user and must be matched by one ReturnList().
    ++e.users;
    return e.list.get();
}

void TGlyphCache::ReturnList(TGlyphList* list) {
    if (!list) return;
    auto& lists = glyphLists();
    auto it = lists.find({list->Width(), list->Height()});
    // A list that is not the cached one for its size is ignored, so it cannot lower another list's
    // count.
    if (it == lists.end() || it->second.list.get() != list) return;
    // The last user destroys the list, so the caller must drop its pointer after this call.
    if (--it->second.users <= 0) lists.erase(it);
}

int TGlyphCache::ListCount() { return static_cast<int>(glyphLists().size()); }

TButtonGlyph::~TButtonGlyph() { Invalidate(); }

void TButtonGlyph::Invalidate() {
    if (list_) {
        // The pictures go before the list is returned, because returning it may destroy it.
        // Indexes still at -1 are ignored by Delete().
        for (int& i : indexes_) {
            list_->Delete(i);
            i = -1;
        }
        TGlyphCache::ReturnList(list_);
        list_ = nullptr;
    }
    indexes_.fill(-1);
}

void TButtonGlyph::SetGlyph(const TBitmap& bmp) {
    // Comes before the new bitmap, since the pictures and the list belong to the old cell size.
    Invalidate();
    glyph_.Assign(bmp);
    // A strip of square cells sets the picture count: 64 by 16 gives 4, while 80 by 16 would give
    // 5 and counts as one picture. A width that is no multiple of the height leaves the count as
    // it was.
    if (bmp.Height() > 0 && bmp.Width() % bmp.Height() == 0) {
        int n = bmp.Width() / bmp.Height();
        if (n > 4) n = 1;
        numGlyphs_ = std::max(n, 1);
    }
}

void TButtonGlyph::SetNumGlyphs(int n) {
    n = std::clamp(n, 1, 4);
    if (n == numGlyphs_) return;
    // A new count changes the cell width, so the pictures and the list chosen by that size no
    // longer fit.
    Invalidate();
    numGlyphs_ = n;
}

TColor TButtonGlyph::TransparentColor() const { return glyph_.Empty() ? clOlive : glyph_.TransparentColor(); }

TPoint TButtonGlyph::CellSize() const {
    if (glyph_.Empty()) return TPoint{0, 0};
    return TPoint{glyph_.Width() / numGlyphs_, glyph_.Height()};
}

int TButtonGlyph::CreateButtonGlyph(TButtonState state) {
    const TPoint cell = CellSize();
    if (cell.x <= 0 || cell.y <= 0) return -1;
    int si = static_cast<int>(state);
    // With fewer than three pictures the pressed state shares the first one and its cached index.
    if (state == TButtonState::bsDown && numGlyphs_ < 3) si = 0;
    if (indexes_[static_cast<size_t>(si)] != -1) return indexes_[static_cast<size_t>(si)];
    // The list is taken at the first picture needed, so a button without a glyph holds none.
    if (!list_) list_ = TGlyphCache::GetList(cell.x, cell.y);

    const TColor key = ColorToRGB(TransparentColor());
    // A state with no picture of its own in the strip uses the first cell.
    const int from = si < numGlyphs_ ? si : 0;
    TBitmap img(cell.x, cell.y, TPixelFormat::pf24bit);
    for (int y = 0; y < cell.y; ++y)
        for (int x = 0; x < cell.x; ++x) img.SetPixel(x, y, glyph_.GetPixel(from * cell.x + x, y));

    TColor mask = key;
    if (state == TButtonState::bsDisabled) {
        // Disabled pictures use maroon as their transparent colour. A strip with several pictures
        // therefore has its own key colour repainted to maroon below.
        mask = clMaroon;
        if (numGlyphs_ > 1) {
            for (int y = 0; y < cell.y; ++y)
                for (int x = 0; x < cell.x; ++x)
                    if (img.GetPixel(x, y) == key) img.SetPixel(x, y, clMaroon);
        } else {
            // Made from the up image: its dark parts embossed on maroon.
            TBitmap up(img);
            img.Fill(clMaroon);
            auto dark = [&](int x, int y) {
                const TColor p = up.GetPixel(x, y);
                if (p == key) return false;
                // Dark means a channel average below 192: (128, 128, 128) adds up to 384 and
                // counts, (192, 192, 192) gives 576 and does not.
                return GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 192;
            };
            const TColor hi = ColorToRGB(clBtnHighlight), lo = ColorToRGB(clBtnShadow);
            // The highlight goes down first, one pixel right and below; the shadow pass then
            // covers it where the two meet. In the other order the highlight would eat into the
            // shape.
            for (int y = 0; y < cell.y; ++y)
                for (int x = 0; x < cell.x; ++x)
                    if (dark(x, y) && x + 1 < cell.x && y + 1 < cell.y) img.SetPixel(x + 1, y + 1, hi);
            for (int y = 0; y < cell.y; ++y)
                for (int x = 0; x < cell.x; ++x)
                    if (dark(x, y)) img.SetPixel(x, y, lo);
        }
    }
    const int index = list_->AddMasked(img, mask);
    indexes_[static_cast<size_t>(si)] = index;
    return index;
}

void TButtonGlyph::DrawGlyph(TCanvas& c, int x, int y, TButtonState state) {
    const int index = CreateButtonGlyph(state);
    if (index >= 0 && list_) list_->Draw(c, x, y, index);
}

// ---------------------------------------------------------------------------
// The speed button

tnvspeedbut* MakeFaceButton(TComponent* owner, TWinControl* parent, const TRect& bounds, const std::string& caption) {
    auto* b = new tnvspeedbut(owner);
    b->SetParent(parent);
    b->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    b->Effect = 4;
    b->SetCaption(caption);
    return b;
}

tnvspeedbut::tnvspeedbut(TComponent* owner) : TControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    clickEvents_ = false;
    // Keeps a click on the button from taking the keyboard focus away from the control being
    // edited.
    widget_->setFocusPolicy(Qt::NoFocus);
    SetBounds(0, 0, 23, 22);
}

tnvspeedbut::~tnvspeedbut() = default;

void tnvspeedbut::SetGroupIndex(int g) {
    if (g == groupIndex_) return;
    groupIndex_ = g;
    updateExclusive();
}

void tnvspeedbut::SetAllowAllUp(bool v) {
    if (v == allowAllUp_) return;
    allowAllUp_ = v;
    updateExclusive();
}

void tnvspeedbut::SetDown(bool d) {
    // A button outside any group cannot stay down.
    if (groupIndex_ == 0) d = false;
    if (d == down_) return;
    // Where a group must keep one button down, the down one cannot be raised here. It comes up
    // when a sibling goes down, through buttonPressed(), which sets down_ directly.
    if (down_ && !allowAllUp_) return;
    down_ = d;
    if (d) {
        state_ = TButtonState::bsExclusive;
        Invalidate();
    } else {
        state_ = TButtonState::bsUp;
        Repaint();
    }
    // Runs after down_ is set, because the siblings read it from the sender.
    if (d) updateExclusive();
}

void tnvspeedbut::updateExclusive() {
    if (groupIndex_ == 0 || !Parent()) return;
    TWinControl* p = Parent();
    // A group reaches as far as the shared parent; buttons with the same index under another
    // parent are not told.
    for (int i = 0; i < p->ControlCount(); ++i)
        if (auto* b = dynamic_cast<tnvspeedbut*>(p->Controls(i)); b && b != this) b->buttonPressed(groupIndex_, this);
}

void tnvspeedbut::buttonPressed(int group, tnvspeedbut* sender) {
    if (group != groupIndex_ || sender == this) return;
    if (sender->down_ && down_) {
        down_ = false;
        state_ = TButtonState::bsUp;
        Invalidate();
    }
    // Copied even when no button changes, so the whole group follows the one whose setting was
    // changed last.
    allowAllUp_ = sender->allowAllUp_;
}

void tnvspeedbut::SetLayout(TButtonLayout l) {
    layout_ = l;
    Invalidate();
}
void tnvspeedbut::SetMargin(int m) {
    margin_ = m;
    Invalidate();
}
void tnvspeedbut::SetSpacing(int s) {
    spacing_ = s;
    Invalidate();
}
void tnvspeedbut::SetFlat(bool f) {
    flat_ = f;
    Invalidate();
}
void tnvspeedbut::SetTransparent(bool t) {
    transparent_ = t;
    Invalidate();
}
void tnvspeedbut::SetNumGlyphs(int n) {
    glyph_.SetNumGlyphs(n);
    Invalidate();
}
void tnvspeedbut::SetGlyph(const TBitmap& bmp) {
    glyph_.SetGlyph(bmp);
    Invalidate();
}

bool tnvspeedbut::DialogChar(char key) {
    const char a = accelOf(Caption());
    // A false result means the key was not used here.
    if (a == 0 || upper(a) != upper(key)) return false;
    if (!Enabled() || !Visible() || !Parent() || !Parent()->Showing()) return false;
    Click();
    return true;
}

// Prepares the picture for the current state ahead of the first paint.
void tnvspeedbut::Loaded() { glyph_.CreateButtonGlyph(Enabled() ? TButtonState::bsUp : TButtonState::bsDisabled); }

void tnvspeedbut::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TControl::MouseDown(b, s, x, y);
    // Tested after the inherited handler, so a button disabled there does not start a press.
    if (!Enabled()) return;
    dragging_ = true;
    if (!down_) {
        state_ = TButtonState::bsDown;
        Invalidate();
    }
}

void tnvspeedbut::MouseMove(TShiftState s, int x, int y) {
    TControl::MouseMove(s, x, y);
    if (!dragging_) return;
    const bool inside = x >= 0 && x < Width() && y >= 0 && y <= Height();
    // While the mouse is held, leaving the button shows it up again and coming back presses it. A
    // button that is down in its group keeps that look.
    TButtonState ns = down_ ? TButtonState::bsExclusive : (inside ? TButtonState::bsDown : TButtonState::bsUp);
    if (ns != state_) {
        state_ = ns;
        Invalidate();
    }
}

void tnvspeedbut::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TControl::MouseUp(b, s, x, y);
    if (!dragging_) return;
    dragging_ = false;
    const bool doClick = x >= 0 && x < Width() && y >= 0 && y <= Height();
    if (groupIndex_ == 0) {
        state_ = TButtonState::bsUp;
        Invalidate();
    } else if (doClick) {
        // In a group that must keep one down, a click on the down button changes nothing here, but
        // Click() below still runs.
        SetDown(!down_);
        if (down_) Repaint();
    } else {
        if (down_) state_ = TButtonState::bsExclusive;
        Repaint();
    }
    // Last on purpose: the handler sees the settled state, and nothing after it touches the
    // button.
    if (doClick) Click();
}

void tnvspeedbut::DblClick() {
    if (down_) TControl::DblClick();
}

// Works out glyphPos_ and textRect_ for the given face, first relative to its corner and then
// shifted by it. A margin or spacing of -1 means it is computed here.
void tnvspeedbut::layoutGlyphAndText(TCanvas& c, const TRect& face) {
    const TPoint client{face.Width(), face.Height()};
    const TPoint glyph = glyph_.CellSize();
    TPoint text{0, 0};
    const std::string cap = shownCaption(Caption());
    if (!cap.empty())
        text = TPoint{c.TextWidth(cap), c.TextHeight(cap)};
    else if (Effect == 4 && !shortcut.empty())
        text = TPoint{c.TextWidth(shortcut), c.TextHeight(shortcut)};

    TPoint gp{(client.x - glyph.x + 1) / 2, (client.y - glyph.y + 1) / 2};
    TPoint tp{(client.x - text.x + 1) / 2, (client.y - text.y + 1) / 2};
    int spacing = spacing_, margin = margin_;
    // With just one of the two to show there is no gap to keep.
    if (text.x == 0 || glyph.x == 0) spacing = 0;

    const bool horizontal = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
    const int ca = horizontal ? client.x : client.y;
    const int ga = horizontal ? glyph.x : glyph.y;
    const int ta = horizontal ? text.x : text.y;
    if (margin == -1 && spacing == -1) {
        margin = (ca - ga - ta) / 3;
        spacing = margin;
    } else if (margin == -1) {
        // Centres the pair. With a width of 80, glyph 16, text 30 and spacing 4 the margin is 15;
        // for blGlyphRight the glyph then starts at 49 and the text at 15.
        margin = (ca - ga - spacing - ta + 1) / 2;
    } else if (spacing == -1) {
        spacing = (ca - margin - ga - ta) / 2;
    }
    switch (layout_) {
        case TButtonLayout::blGlyphLeft:
            gp.x = margin;
            tp.x = gp.x + glyph.x + spacing;
            break;
        case TButtonLayout::blGlyphRight:
            gp.x = client.x - margin - glyph.x;
            tp.x = gp.x - spacing - text.x;
            break;
        case TButtonLayout::blGlyphTop:
            gp.y = margin;
            tp.y = gp.y + glyph.y + spacing;
            break;
        case TButtonLayout::blGlyphBottom:
            gp.y = client.y - margin - glyph.y;
            tp.y = gp.y - spacing - text.y;
            break;
    }
    // A caption beside a left glyph overrides the centring: the glyph goes to x 3 and the text 2
    // pixels after it, at 21 for a 16-pixel glyph. Without a glyph the computed text position
    // stands, unless a shortcut line puts both lines at 3.
    if (layout_ == TButtonLayout::blGlyphLeft && !cap.empty()) {
        gp.x = 3;
        if (Effect == 4 && !shortcut.empty())
            tp.x = 3;
        else if (glyph.x > 0)
            tp.x = gp.x + glyph.x + 2;
    }
    glyphPos_ = TPoint{gp.x + face.Left, gp.y + face.Top};
    textRect_ = Bounds(tp.x + face.Left, tp.y + face.Top, text.x, text.y);
    if (Effect == 9) textRect_ = TRect{0, 0, face.Right, face.Bottom};
}

void tnvspeedbut::Paint() {
    TCanvas& c = Canvas();
    c.Font = Font;
    TRect face{0, 0, Width(), Height()};
    if (!Enabled()) {
        // Enabled() is followed here at paint time, and a press under way is dropped, so a later
        // release does not click. Once enabled again, the button returns to down or up according
        // to its group.
        state_ = TButtonState::bsDisabled;
        dragging_ = false;
    } else if (state_ == TButtonState::bsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? TButtonState::bsExclusive : TButtonState::bsUp;
    }
    const bool pressed = state_ == TButtonState::bsDown;
    // A face 4 pixels larger pushes its right and bottom edges out of view and moves centred
    // content by 2, which gives the pressed look.
    if (Effect == 0 && pressed) face = TRect{0, 0, Width() + 4, Height() + 4};
    // These effects slide the whole face down by 4; effects 3 and 5 darken the gap this opens at
    // the top.
    if ((Effect == 3 || Effect == 4 || Effect == 5) && pressed) face = TRect{0, 4, Width(), Height() + 4};

    TColor faceColour = Color;
    if (faceColour == -1) faceColour = Parent() ? Parent()->EffectiveColor() : clBtnFace;
    nvspeedBut::PaintEffect(Effect, c, face, faceColour, true,
                            state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive, 1, indcol, 0);

    // Must run before the glyph and the text are drawn, and with the shifted face, so that both
    // move with a press.
    layoutGlyphAndText(c, face);
    glyph_.DrawGlyph(c, glyphPos_.x, glyphPos_.y, state_);

    const std::string cap = shownCaption(Caption());
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font = Font;
    TRect r = textRect_;
    auto centred = [&](const TRect& box, const std::string& s) {
        c.TextOut(box.Left + (box.Width() - c.TextWidth(s)) / 2, box.Top + (box.Height() - c.TextHeight(s)) / 2, s);
    };
    if (state_ == TButtonState::bsDisabled) {
        centred(r, cap);
    } else if (Effect == 1 || Effect == 14) {
        // Moves the text clear of the round mark at the left, which is 8 wide for effect 1 and 10
        // for effect 14. Right moves by the same amount so that the text is not cut short.
        const int shift = Effect == 1 ? 10 : 16;
        r.Left = shift;
        r.Right += shift;
        r.Top -= 1;
        r.Bottom -= 1;
        c.TextRect(r, r.Left, r.Top, cap);
    } else if (Effect == 4 && !shortcut.empty()) {
        // Caption and shortcut stand on fixed lines, at y 3 and 26, so they do not move down with
        // the face when pressed.
        r.Top = 3;
        c.TextOut(r.Left, r.Top, cap);
        r.Top += 23;
        r.Bottom += 23;
        c.TextOut(r.Left, r.Top, shortcut);
    } else if (Effect == 9) {
        c.TextOut(r.Left + 12, r.Top + 4, cap);
    } else {
        centred(r, cap);
    }
    c.Brush.Style = TBrushStyle::bsSolid;
}

}  // namespace orv
