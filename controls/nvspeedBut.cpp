#include "controls/nvspeedBut.h"

#include <algorithm>
#include <utility>

#include "platform/base/Bitmap.h"
#include "platform/ui/QtCanvas.h"

namespace orv {
namespace nvspeedBut {

namespace {

int clampByte(int v) { return std::clamp(v, 0, 255); }

// One pass of the 3-D frame per unit of width, stepping inward.
void ring(TCanvas& c, TRect& r, TColor top, TColor bottom, int width = 1) {
    ui::Frame3D(c, r, top, bottom, width);
}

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
    fill(c, TRect{r.Left, r.Top - 6, r.Right, r.Top}, darker);
}

}  // namespace

TColor TintColor(TColor c, int delta) {
    const TColor rgb = ColorToRGB(c);
    return RGB(clampByte(GetRValue(rgb) + delta), clampByte(GetGValue(rgb) + delta),
               clampByte(GetBValue(rgb) + delta));
}

void PaintShine(TCanvas& canvas, const TRect& r, TColor colour) {
    const int a = r.Bottom / 4;
    const int c = r.Right / 2 - 120;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    for (int b = 0; b <= 10; ++b) {
        const TColor t = TintColor(colour, b * b / 4);
        canvas.Brush.Color = t;
        canvas.Pen.Color = t;
        canvas.Polygon({TPoint{c - a + 10 * b, 0}, TPoint{c - a + 10 * (22 - b), 0},
                        TPoint{c + a + 20 * (22 - b), r.Bottom - 1}, TPoint{c + a + 10 * b, r.Bottom - 1}});
    }
}

void FrameOutline(TCanvas& canvas, const TRect& r, TColor colour) {
    canvas.Pen.Color = colour;
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom);
    canvas.Brush.Style = TBrushStyle::bsSolid;
}

void PaintEffect(int effect, TCanvas& canvas, const TRect& rect, TColor base, bool drawEdges, bool lowered,
                 int bevelWidth, TColor indicator, int depth) {
    TCanvas& c = canvas;
    TRect r = rect;
    if (indicator != -1 && indicator != kLedRed && indicator != kLedLime) base = indicator;
    const TColor light = TintColor(base, 50);
    const TColor dark = TintColor(base, -50);
    const TColor darker = TintColor(base, -60);

    int n = depth > 0 ? std::max(depth - 1, 1) : (r.Bottom - r.Top) / 2;
    n = std::min(n, 9);
    if ((effect == 12 || effect == 13) && n > 3) n = 1;

    TColor topLeft = base, bottomRight = base;
    if (drawEdges) {
        topLeft = lowered ? dark : light;
        bottomRight = lowered ? light : dark;
    }
    c.Brush.Color = base;
    c.Pen.Color = topLeft;

    const int W = r.Right, H = r.Bottom;
    bool resetBrush = false;
    try {
        switch (effect) {
            case 0:
                ring(c, r, topLeft, bottomRight, bevelWidth);
                led(c, rect, indicator, false);
                resetBrush = true;
                break;
            case 1:
                discMark(c, 8, (r.Bottom - 8) / 2, light, dark, indicator, lowered);
                break;
            case 2:
                c.Brush.Style = TBrushStyle::bsSolid;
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
                    const TColor t = TintColor(base, -(50 - 6 * b));
                    ring(c, r, t, t);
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
                const int cx = (x1 + x2) / 2;
                for (int b = 0; b <= n; ++b) {
                    const int y1 = b, y2 = H - 1 - b, cy = (y1 + y2) / 2;
                    const TColor hi = TintColor(base, 100 - 10 * b), lo = TintColor(base, -(100 - 10 * b));
                    if (left) {
                        c.Pen.Color = hi;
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
                    const int s = 50 / m + 1;
                    const bool sunken = effect == 8;
                    for (int b = 0; b <= n; ++b) {
                        TColor top = TintColor(base, sunken ? -s * b : s * b);
                        TColor bottom = TintColor(base, sunken ? s * b : -s * b);
                        if (!sunken && lowered) std::swap(top, bottom);
                        ring(c, r, top, bottom);
                    }
                }
                resetBrush = true;
                break;
            }
            case 9:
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
                w.Left = w.Right - 20;
                ring(c, w, bottomRight, topLeft);
                if (indicator != -1) {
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
    if (BevelOuter() != TBevelCut::bvNone)
        nvspeedBut::PaintEffect(Effect, c, r, face, true, BevelOuter() != TBevelCut::bvRaised, BevelWidth(), -1,
                                MaxEffect);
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
        r.Left += 10;
        r.Right += 10;
    }
    if (!Caption().empty()) {
        const int th = c.TextHeight(Caption());
        c.TextRect(r, r.Left, r.Bottom - th, Caption());
    }
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clRed;
    for (int i = 0; i < dots_; ++i) c.Ellipse(7 * i, 2, 7 * i + 7, 9);
}

void tnvpanel::PaintBitmap(TBitmap& bmp) { paintFace(bmp.Canvas(), ClientRect(), false); }

}  // namespace orv
