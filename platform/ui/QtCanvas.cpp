/*
 * Turns GDI-style drawing calls into work for a QPainter. Drawing methods take the pen, brush or
 * font values they need, may first offer the work to plotDirect or copyDirect, and otherwise hand
 * a function to paint() or an image to blit(); these four are virtual, so a derived canvas decides
 * how its surface is reached. The bool given to paint() says whether the pen mode counts.
 * One-pixel solid lines are broken into pixels or straight runs by LinePixels and AxisRun and not
 * left to Qt's line drawing. The pen position and the clip region persist between calls.
 */
#include "platform/ui/QtCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/base/Bitmap.h"
#include "platform/base/Region.h"
#include "platform/ui/PixelRows.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtRegion.h"

namespace orv::ui {

uint32_t PenModeResult(TPenMode mode, uint32_t p, uint32_t d) {
    uint32_t r = 0;
    switch (mode) {
        case TPenMode::pmBlack: r = 0; break;
        case TPenMode::pmWhite: r = 0xFFFFFF; break;
        case TPenMode::pmNop: r = d; break;
        case TPenMode::pmNot: r = ~d; break;
        case TPenMode::pmCopy: r = p; break;
        case TPenMode::pmNotCopy: r = ~p; break;
        case TPenMode::pmMergePenNot: r = p | ~d; break;
        case TPenMode::pmMaskPenNot: r = p & ~d; break;
        case TPenMode::pmMergeNotPen: r = ~p | d; break;
        case TPenMode::pmMaskNotPen: r = ~p & d; break;
        case TPenMode::pmMerge: r = p | d; break;
        case TPenMode::pmNotMerge: r = ~(p | d); break;
        case TPenMode::pmMask: r = p & d; break;
        case TPenMode::pmNotMask: r = ~(p & d); break;
        case TPenMode::pmXor: r = p ^ d; break;
        case TPenMode::pmNotXor: r = ~(p ^ d); break;
    }
    // The complements also set the top eight bits, so the result is cut back to 24: ~0x0000FF is
    // 0xFFFFFF00 and becomes 0xFFFF00.
    return r & 0xFFFFFF;
}

uint32_t CopyModeResult(TCopyMode mode, uint32_t s, uint32_t d) {
    // Starting from the source makes a mode not listed below act as a plain copy.
    uint32_t r = s;
    switch (mode) {
        case TCopyMode::cmSrcCopy: r = s; break;
        case TCopyMode::cmSrcPaint: r = s | d; break;
        case TCopyMode::cmSrcAnd: r = s & d; break;
        case TCopyMode::cmSrcInvert: r = s ^ d; break;
        case TCopyMode::cmSrcErase: r = s & ~d; break;
        case TCopyMode::cmNotSrcCopy: r = ~s; break;
        case TCopyMode::cmNotSrcErase: r = ~(s | d); break;
        case TCopyMode::cmMergePaint: r = ~s | d; break;
        case TCopyMode::cmDstInvert: r = ~d; break;
        case TCopyMode::cmBlackness: r = 0; break;
        case TCopyMode::cmWhiteness: r = 0xFFFFFF; break;
    }
    return r & 0xFFFFFF;
}

// The pixels LinePixels gives a horizontal or vertical line (the end point
// left out), as one rectangle; false for slanted lines.
static bool AxisRun(TPoint a, TPoint b, QRect& run) {
    if (a.y == b.y && a.x != b.x) {
        // Going left, the run starts one past b because b itself is left out: from x = 5 to x = 2
        // the pixels are 5, 4 and 3, so the run starts at 3 and is 3 wide.
        const int l = a.x < b.x ? a.x : b.x + 1;
        run = QRect(l, a.y, std::abs(b.x - a.x), 1);
        return true;
    }
    if (a.x == b.x && a.y != b.y) {
        const int t = a.y < b.y ? a.y : b.y + 1;
        run = QRect(a.x, t, 1, std::abs(b.y - a.y));
        return true;
    }
    // Two equal points end up here as well; LinePixels then gives no pixels, so nothing is drawn
    // for them.
    return false;
}

// Gives max(|dx|, |dy|) pixels, starting with a. From (0, 0) to (4, 2) they are (0, 0), (1, 1),
// (2, 1) and (3, 2): at i = 1 the minor step is (2 * 1 * 2 + 4) / 8 = 1. With a equal to b the
// loop does not run, so the division never meets a zero length.
std::vector<TPoint> LinePixels(TPoint a, TPoint b) {
    std::vector<TPoint> out;
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const int n = std::max(adx, ady);
    out.reserve(static_cast<size_t>(n));
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // Step the major axis one pixel at a time; the minor axis is the exact
    // position rounded to the nearest pixel (halves away from the start).
    for (int i = 0; i < n; ++i) {
        if (adx >= ady) {
            int minor = static_cast<int>((2LL * i * ady + adx) / (2LL * adx));
            out.push_back(TPoint{a.x + sx * i, a.y + sy * minor});
        } else {
            int minor = static_cast<int>((2LL * i * adx + ady) / (2LL * ady));
            out.push_back(TPoint{a.x + sx * minor, a.y + sy * i});
        }
    }
    return out;
}

namespace {

Qt::PenStyle qtPenStyle(TPenStyle s) {
    switch (s) {
        case TPenStyle::psSolid:
        case TPenStyle::psInsideFrame: return Qt::SolidLine;
        case TPenStyle::psDash: return Qt::DashLine;
        case TPenStyle::psDot: return Qt::DotLine;
        case TPenStyle::psDashDot: return Qt::DashDotLine;
        case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
        case TPenStyle::psClear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle qtBrushStyle(TBrushStyle s) {
    switch (s) {
        case TBrushStyle::bsSolid: return Qt::SolidPattern;
        case TBrushStyle::bsClear: return Qt::NoBrush;
        case TBrushStyle::bsHorizontal: return Qt::HorPattern;
        case TBrushStyle::bsVertical: return Qt::VerPattern;
        case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
        case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
        case TBrushStyle::bsCross: return Qt::CrossPattern;
        case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

// pmBlack and pmWhite ignore the pen's colour, so they can be drawn as a plain copy of a fixed
// colour. That is why painterMode groups them with pmCopy.
QColor penColor(const TPen& pen) {
    if (pen.Mode == TPenMode::pmBlack) return QColor(0, 0, 0);
    if (pen.Mode == TPenMode::pmWhite) return QColor(255, 255, 255);
    return ToQColor(pen.Color);
}

QPen qtPen(const TPen& pen) {
    if (pen.Style == TPenStyle::psClear) return QPen(Qt::NoPen);
    QPen p(penColor(pen));
    // A width of zero or less is drawn as one pixel, in step with solidThinPen, which counts such
    // widths as thin.
    p.setWidth(std::max(1, pen.Width));
    p.setStyle(qtPenStyle(pen.Style));
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

QBrush qtBrush(const TBrush& b) {
    if (b.Style == TBrushStyle::bsClear) return QBrush(Qt::NoBrush);
    return QBrush(ToQColor(b.Color), qtBrushStyle(b.Style));
}

// Modes a painter draws as quickly as plotting the bytes by hand.
bool painterMode(TPenMode m) { return m == TPenMode::pmCopy || m == TPenMode::pmBlack || m == TPenMode::pmWhite; }

// Selects the pens whose lines are stepped by LinePixels. Dashed, dotted and wider pens go to Qt
// through qtPen instead.
bool solidThinPen(const TPen& p) {
    return p.Style != TPenStyle::psClear && p.Width <= 1 &&
           (p.Style == TPenStyle::psSolid || p.Style == TPenStyle::psInsideFrame);
}

void normalise(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

QString qtText(const std::string& s) { return ToQt(s); }

// Reads pts[0], so the list must not be empty; Polyline and Polygon return early to guarantee
// that. The box grows by the pen width plus one on each side: a single point (10, 10) with a
// one-pixel pen gives 8 to 12 both ways.
TRect boundsOf(const std::vector<TPoint>& pts, const TQtCanvas& c) {
    TRect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const TPoint& q : pts) {
        r.Left = std::min(r.Left, q.x);
        r.Top = std::min(r.Top, q.y);
        r.Right = std::max(r.Right, q.x);
        r.Bottom = std::max(r.Bottom, q.y);
    }
    const int m = std::max(1, c.Pen.Width) + 1;
    return TRect{r.Left - m, r.Top - m, r.Right + m, r.Bottom + m};
}

}  // namespace

// Font.Height() decides the size: a negative height is the pixel size itself, a positive one the
// height of the whole line, reached by shrinking the font until it fits. At 192 pixels per inch,
// size 8 with its matching height -11 becomes -(8 * 192 + 36) / 72 = -21, while a height of -20
// set in pixels becomes -40.
QFont TQtCanvas::QtFont() const {
    QFont f(ToQt(Font.Name));
    int h = Font.Height();
    if (const int ppi = fontPixelsPerInch(); ppi != 96) {
        // A height that follows the point size is worked out for the
        // surface's resolution; one set in pixels is scaled to it.
        if (h == -(Font.Size * 96 + 36) / 72)
            h = -(Font.Size * ppi + 36) / 72;
        else
            h = static_cast<int>((static_cast<long long>(h) * ppi + (h < 0 ? -48 : 48)) / 96);
    }
    // A height of zero still gives a font of one pixel, as Qt accepts only sizes above zero. For a
    // positive height this is just the starting size of the loop below.
    f.setPixelSize(std::max(1, h < 0 ? -h : h));
    f.setBold((Font.Style & fsBold) != 0);
    f.setItalic((Font.Style & fsItalic) != 0);
    f.setUnderline((Font.Style & fsUnderline) != 0);
    f.setStrikeOut((Font.Style & fsStrikeOut) != 0);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setKerning(false);
    // A positive height is the whole cell: the largest size whose line fits.
    while (h > 0 && f.pixelSize() > 1 && QFontMetrics(f).height() > h) f.setPixelSize(f.pixelSize() - 1);
    return f;
}

void TQtCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_, to{x, y};
    // Moved before the early return, so a clear pen still carries the position along and the next
    // LineTo starts from the right place.
    penPos_ = to;
    if (Pen.Style == TPenStyle::psClear || from == to) return;
    const TPen pen = Pen;
    // Modes that mix with the destination are offered to the surface as single pixels first. When
    // plotDirect returns false, nothing is lost: paint() below draws the same pixels with the pen
    // mode applied.
    if (solidThinPen(pen) && !painterMode(pen.Mode) && plotDirect(LinePixels(from, to), pen.Color, {})) return;
    paint(
        [&](QPainter& p) {
            QRect run;
            if (solidThinPen(pen) && AxisRun(from, to, run)) {
                p.fillRect(run, penColor(pen));  // most lines of a face: one span
            } else if (solidThinPen(pen)) {
                auto pts = LinePixels(from, to);
                QPolygon poly;
                poly.reserve(static_cast<qsizetype>(pts.size()));
                for (const TPoint& q : pts) poly.append(QPoint(q.x, q.y));
                p.setPen(QPen(penColor(pen), 1));
                p.drawPoints(poly);
            } else {
                p.setPen(qtPen(pen));
                p.drawLine(from.x, from.y, to.x, to.y);
            }
        },
        true, penBounds(from.x, from.y, to.x, to.y));
}

void TQtCanvas::Polyline(const std::vector<TPoint>& pts) {
    if (pts.empty()) return;
    if (Pen.Style == TPenStyle::psClear) return;
    const TPen pen = Pen;
    if (solidThinPen(pen) && !painterMode(pen.Mode)) {
        std::vector<TPoint> all;
        // Each segment leaves out its end and the next one starts there, so a joint is listed once
        // and an xor pen does not undo it. (0, 0), (3, 0), (3, 3) gives three pixels along the row
        // and three down the column, without (3, 3).
        for (size_t i = 1; i < pts.size(); ++i)
            for (const TPoint& q : LinePixels(pts[i - 1], pts[i])) all.push_back(q);
        if (plotDirect(all, pen.Color, {})) return;
    }
    paint(
        [&](QPainter& p) {
            if (solidThinPen(pen)) {
                QPolygon poly;
                const QColor colour = penColor(pen);
                // Straight segments are filled at once as runs, while the pixels of slanted ones
                // are gathered and drawn together after the loop. All have the same colour, so
                // this order does not show.
                for (size_t i = 1; i < pts.size(); ++i) {
                    QRect run;
                    if (AxisRun(pts[i - 1], pts[i], run))
                        p.fillRect(run, colour);
                    else
                        for (const TPoint& q : LinePixels(pts[i - 1], pts[i])) poly.append(QPoint(q.x, q.y));
                }
                p.setPen(QPen(colour, 1));
                if (!poly.isEmpty()) p.drawPoints(poly);
            } else {
                QPolygon poly;
                for (const TPoint& q : pts) poly.append(QPoint(q.x, q.y));
                p.setPen(qtPen(pen));
                p.drawPolyline(poly);
            }
        },
        true, boundsOf(pts, *this));
}

// The margin is the pen width plus one: (0, 0) to (10, 5) with a pen of 3 gives -4, -4, 14, 9. It
// uses the current Pen, so it has to be called while the pen for the drawing is still set.
TRect TQtCanvas::penBounds(int x1, int y1, int x2, int y2) const {
    const int m = std::max(1, Pen.Width) + 1;
    return TRect{std::min(x1, x2) - m, std::min(y1, y2) - m, std::max(x1, x2) + m, std::max(y1, y2) + m};
}

// Common path for figures that have both an outline and an inside: it sets pen and brush on the
// painter, then lets `outline` make the one Qt call that draws both. The pen mode therefore
// applies to the fill too.
void TQtCanvas::shape(const std::function<void(QPainter&)>& outline, const TRect& bounds) {
    const TPen pen = Pen;
    const TBrush brush = Brush;
    paint(
        [&](QPainter& p) {
            p.setPen(qtPen(pen));
            p.setBrush(qtBrush(brush));
            outline(p);
        },
        true, bounds);
}

void TQtCanvas::Polygon(const std::vector<TPoint>& pts) {
    if (pts.size() < 2) return;
    QPolygon poly;
    for (const TPoint& q : pts) poly.append(QPoint(q.x, q.y));
    // With the odd-even rule, parts that the outline goes round twice stay unfilled, such as the
    // middle of a five-pointed star drawn in one stroke.
    shape([&](QPainter& p) { p.drawPolygon(poly, Qt::OddEvenFill); }, boundsOf(pts, *this));
}

// Corners may come in any order. A clear pen gives only a smaller fill; a thin solid pen or one
// wider than a pixel gives a frame of filled bands, tried through plotDirect when the brush is
// solid or clear; a thin dashed or dotted pen gives a fill with Qt's outline on top.
void TQtCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    normalise(x1, x2);
    normalise(y1, y2);
    const int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0) return;
    const TPen pen = Pen;
    const TBrush brush = Brush;
    const bool fill = brush.Style != TBrushStyle::bsClear;
    if (pen.Style != TPenStyle::psClear && (solidThinPen(pen) || pen.Width > 1) &&
        (brush.Style == TBrushStyle::bsSolid || !fill)) {
        // The same bands as below, for surfaces that do pen modes themselves.
        const int pw = std::min({std::max(1, pen.Width), (w + 1) / 2, (h + 1) / 2});
        const TColor pc = pen.Mode == TPenMode::pmBlack ? clBlack : pen.Mode == TPenMode::pmWhite ? clWhite : pen.Color;
        std::vector<std::pair<TRect, TColor>> bands;
        // The fill covers only what lies inside the frame, so a pen mode such as xor combines the
        // frame with the old pixels and not with the fresh fill. A 10 x 8 rectangle with a pen of
        // 2 leaves a 6 x 4 inside.
        if (fill && w > 2 * pw && h > 2 * pw) bands.push_back({TRect{x1 + pw, y1 + pw, x2 - pw, y2 - pw}, brush.Color});
        bands.push_back({TRect{x1, y1, x2, y1 + pw}, pc});
        if (h > pw) bands.push_back({TRect{x1, y2 - pw, x2, y2}, pc});
        if (h > 2 * pw) {
            bands.push_back({TRect{x1, y1 + pw, x1 + pw, y2 - pw}, pc});
            if (w > pw) bands.push_back({TRect{x2 - pw, y1 + pw, x2, y2 - pw}, pc});
        }
        // There are no single pixels to plot, so the colour passed for them has no effect. If the
        // surface declines, the painter code below draws the rectangle.
        if (plotDirect({}, clBlack, bands)) return;
    }
    paint(
        [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            if (pen.Style == TPenStyle::psClear) {
                // One pixel is dropped at the right and bottom, so a rectangle one pixel wide or
                // high draws nothing with a clear pen.
                if (fill && w > 1 && h > 1) p.fillRect(QRect(x1, y1, w - 1, h - 1), qtBrush(brush));
                return;
            }
            if (solidThinPen(pen) || pen.Width > 1) {
                // A thick pen is held to half the size, rounded up: in a 20 x 6 rectangle a pen of
                // 8 becomes 3, the top and bottom bands fill all six rows, and no side bands are
                // needed. A pen wider than one pixel is drawn solid here whatever its style.
                const int pw = std::min({std::max(1, pen.Width), (w + 1) / 2, (h + 1) / 2});
                if (fill && w > 2 * pw && h > 2 * pw)
                    p.fillRect(QRect(x1 + pw, y1 + pw, w - 2 * pw, h - 2 * pw), qtBrush(brush));
                const QColor pc = penColor(pen);
                // Four bands that do not overlap, so xor modes touch each pixel once.
                p.fillRect(QRect(x1, y1, w, pw), pc);
                if (h > pw) p.fillRect(QRect(x1, y2 - pw, w, pw), pc);
                if (h > 2 * pw) {
                    p.fillRect(QRect(x1, y1 + pw, pw, h - 2 * pw), pc);
                    if (w > pw) p.fillRect(QRect(x2 - pw, y1 + pw, pw, h - 2 * pw), pc);
                }
                return;
            }
            // Only thin dashed or dotted pens get this far. The whole area is filled first so that
            // the brush shows through the gaps in the outline.
            if (fill) p.fillRect(QRect(x1, y1, w, h), qtBrush(brush));
            p.setPen(qtPen(pen));
            p.setBrush(Qt::NoBrush);
            // Qt's outline of a QRect reaches one pixel past its width and height, so both are cut
            // by one to put the last column at x2 - 1 and the last row at y2 - 1.
            p.drawRect(QRect(x1, y1, w - 1, h - 1));
        },
        true, penBounds(x1, y1, x2, y2));
}

void TQtCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    normalise(x1, x2);
    normalise(y1, y2);
    if (x2 - x1 <= 0 || y2 - y1 <= 0) return;
    shape([&](QPainter& p) {
        // w and h are the full width and height of the corner ellipse while Qt wants radii, hence
        // the halves: 12 becomes 6.0. Dividing by 2.0 keeps odd sizes exact.
        p.drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), w / 2.0, h / 2.0, Qt::AbsoluteSize);
    }, penBounds(x1, y1, x2, y2));
}

void TQtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    normalise(x1, x2);
    normalise(y1, y2);
    if (x2 - x1 <= 0 || y2 - y1 <= 0) return;
    shape([&](QPainter& p) { p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1)); }, penBounds(x1, y1, x2, y2));
}

// Shared by Arc (kind 0), Chord (1) and Pie (2). The two points only give directions from the
// centre of the box; they need not lie on the ellipse.
void TQtCanvas::arcLike(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    normalise(x1, x2);
    normalise(y1, y2);
    if (x2 - x1 <= 0 || y2 - y1 <= 0) return;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double pi = 3.141592653589793;
    // Screen y grows downwards; counter-clockwise on screen is a growing
    // mathematical angle, as Qt counts it.
    double a1 = std::atan2(cy - y3, x3 - cx) * 180.0 / pi;
    double a2 = std::atan2(cy - y4, x4 - cx) * 180.0 / pi;
    // The span has to be positive to run counter-clockwise. In a box from (0, 0) to (100, 100),
    // (100, 50) is 0 degrees and (50, 0) is 90, so going from the first to the second spans 90;
    // the other way round gives -90, which becomes 270. Equal angles give 0, which becomes 360.
    double span = a2 - a1;
    while (span <= 0) span += 360.0;
    const QRect box(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    // Qt counts arc angles in sixteenths of a degree: 90 degrees is 1440.
    const int start16 = static_cast<int>(std::lround(a1 * 16)), span16 = static_cast<int>(std::lround(span * 16));
    const bool whole = span16 >= 360 * 16;  // equal radials: the whole ellipse
    // An arc has no inside, so it skips shape() and is drawn without a brush. With a clear pen
    // there is nothing left to draw.
    if (kind == 0) {
        const TPen pen = Pen;
        if (pen.Style == TPenStyle::psClear) return;
        paint(
            [&](QPainter& p) {
                p.setPen(qtPen(pen));
                p.setBrush(Qt::NoBrush);
                if (whole)
                    p.drawEllipse(box);
                else
                    p.drawArc(box, start16, span16);
            },
            true, penBounds(x1, y1, x2, y2));
        return;
    }
    shape([&](QPainter& p) {
        if (whole)
            p.drawEllipse(box);
        else if (kind == 1)
            p.drawChord(box, start16, span16);
        else
            p.drawPie(box, start16, span16);
    }, penBounds(x1, y1, x2, y2));
}

void TQtCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    arcLike(0, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TQtCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    arcLike(1, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TQtCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    arcLike(2, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Reversed edges are swapped first, so a rectangle given from any corner is filled. A clear brush
// leaves the surface as it was.
void TQtCanvas::FillRect(const TRect& r0) {
    TRect r = r0;
    normalise(r.Left, r.Right);
    normalise(r.Top, r.Bottom);
    if (r.IsEmpty() || Brush.Style == TBrushStyle::bsClear) return;
    const TBrush brush = Brush;
    paint([&](QPainter& p) { p.fillRect(ToQRect(r), qtBrush(brush)); }, false);
}

void TQtCanvas::FrameRect(const TRect& r0) {
    TRect r = r0;
    normalise(r.Left, r.Right);
    normalise(r.Top, r.Bottom);
    if (r.IsEmpty()) return;
    // Only the brush's colour is used, so a clear or patterned brush still draws a solid frame,
    // one pixel thick.
    const QColor c = ToQColor(Brush.Color);
    paint(
        [&](QPainter& p) {
            const int w = r.Width(), h = r.Height();
            p.fillRect(QRect(r.Left, r.Top, w, 1), c);
            if (h > 1) p.fillRect(QRect(r.Left, r.Bottom - 1, w, 1), c);
            // The sides leave out the first and last row, so corners are filled once. A rectangle
            // one or two pixels high consists of its top and bottom rows only.
            if (h > 2) {
                p.fillRect(QRect(r.Left, r.Top + 1, 1, h - 2), c);
                if (w > 1) p.fillRect(QRect(r.Right - 1, r.Top + 1, 1, h - 2), c);
            }
        },
        false);
}

void TQtCanvas::TextOut(int x, int y, const std::string& text) {
    const QFont f = QtFont();
    const QFontMetrics fm(f);
    const QString s = qtText(text);
    const int w = fm.horizontalAdvance(s), h = fm.height();
    const bool opaque = Brush.Style != TBrushStyle::bsClear;
    const QColor bk = ToQColor(Brush.Color), fg = ToQColor(Font.Color);
    const int orient = Font.Orientation;
    paint(
        [&](QPainter& p) {
            // Moving the origin to (x, y) before rotating makes the text turn about its own
            // top-left corner, and the background, filled afterwards, turns with it.
            p.translate(x, y);
            // Orientation is in tenths of a degree counter-clockwise, while QPainter turns
            // clockwise for positive angles: 900 becomes -90.
            if (orient != 0) p.rotate(-orient / 10.0);
            if (opaque) p.fillRect(QRect(0, 0, w, h), bk);
            p.setFont(f);
            p.setPen(fg);
            // drawText places the baseline, so the ascent is added to make y the top of the text
            // cell.
            p.drawText(0, fm.ascent(), s);
        },
        false);
    penPos_ = TPoint{x + w, y};
}

// Unlike TextOut, this fills the whole of r and not just the text's cell, takes no account of
// Font.Orientation and leaves the pen position alone.
void TQtCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
    const QFont f = QtFont();
    const QFontMetrics fm(f);
    const QString s = qtText(text);
    const bool opaque = Brush.Style != TBrushStyle::bsClear;
    const QColor bk = ToQColor(Brush.Color), fg = ToQColor(Font.Color);
    if (r.IsEmpty()) return;
    paint(
        [&](QPainter& p) {
            // Intersecting narrows a clip the painter may already have, where replacing it would
            // let the text out of the clip region.
            p.setClipRect(ToQRect(r), Qt::IntersectClip);
            if (opaque) p.fillRect(ToQRect(r), bk);
            p.setFont(f);
            p.setPen(fg);
            p.drawText(x, y + fm.ascent(), s);
        },
        false);
}

int TQtCanvas::TextWidth(const std::string& text) { return QFontMetrics(QtFont()).horizontalAdvance(qtText(text)); }

int TQtCanvas::TextHeight(const std::string&) { return QFontMetrics(QtFont()).height(); }

// Brings the image to the size, direction and format blit() expects. A reversed dest asks for
// mirroring: edges 10 to 4 become 4 to 10 with mirrorX set. That is why only a width or height of
// exactly zero is turned away.
void TQtCanvas::blitScaled(const TRect& dest, const QImage& src, bool transparent, QRgb key) {
    if (src.isNull() || dest.Width() == 0 || dest.Height() == 0) return;
    TRect d = dest;
    bool mirrorX = false, mirrorY = false;
    if (d.Right < d.Left) {
        std::swap(d.Left, d.Right);
        mirrorX = true;
    }
    if (d.Bottom < d.Top) {
        std::swap(d.Top, d.Bottom);
        mirrorY = true;
    }
    QImage img = src;
    // Fast scaling picks existing pixels and does not blend them, so pixels of the transparent
    // colour keep their exact value and can still be matched with `key`.
    if (img.width() != d.Width() || img.height() != d.Height())
        img = img.scaled(d.Width(), d.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirrorX || mirrorY) img = img.mirrored(mirrorX, mirrorY);
    blit(d, img.convertToFormat(QImage::Format_RGB32), CopyMode, transparent, key);
}

namespace {

// The bitmap as a picture Qt can draw, without copying 24-bit rows (the view
// lives no longer than the bitmap).
QImage viewOf(const TBitmap& bmp) {
    if (bmp.BitsPerPixel() == 24)
        return QImage(bmp.Bits(), bmp.Width(), bmp.Height(), bmp.RowBytes(), QImage::Format_BGR888);
    // These rows are converted into an image of its own, unlike the 24-bit case above, where Qt
    // reads the bitmap's bytes in place.
    if (bmp.BitsPerPixel() == 32) {
        QImage img(bmp.Width(), bmp.Height(), QImage::Format_RGB32);
        const int w = bmp.Width();
        for (int y = 0; y < bmp.Height(); ++y)
            RowBgrxToRgb32(reinterpret_cast<uint32_t*>(img.scanLine(y)), bmp.ScanLine(y), w);
        return img;
    }
    return ToQImage(bmp);
}

}  // namespace

// A null region lifts the limit, while an empty one blocks all drawing; the two must not be
// confused.
void TQtCanvas::SetClipRegion(const TRegion* rgn) {
    if (rgn)
        clip_ = ToQRegion(*rgn);
    else
        clip_.reset();
}

void TQtCanvas::IntersectClipRect(const TRect& r0) {
    TRect r = r0;
    normalise(r.Left, r.Right);
    normalise(r.Top, r.Bottom);
    // An empty rectangle turns into an empty region, so nothing can be drawn afterwards. Leaving
    // clip_ unset would mean the opposite.
    const QRegion q = r.IsEmpty() ? QRegion() : QRegion(ToQRect(r));
    clip_ = clip_ ? clip_->intersected(q) : q;
}

// The caller owns the returned copy. nullptr means no limit, so passing the pointer back to
// SetClipRegion later restores the clip as it was.
std::unique_ptr<TRegion> TQtCanvas::ClipRegion() const {
    if (!clip_) return nullptr;
    return std::make_unique<TQtRegion>(*clip_);
}

// This is only the surrounding box: for a region with gaps or notches it also holds pixels outside
// the region. drawable() gives the exact pieces.
TRect TQtCanvas::clipBox(const TRect& surface) const {
    if (!clip_) return surface;
    if (clip_->isEmpty()) return TRect{};
    const TRect r = IntersectRect(surface, FromQRect(clip_->boundingRect()));
    return r.IsEmpty() ? TRect{} : r;
}

std::vector<TRect> TQtCanvas::drawable(const TRect& r) const {
    if (r.IsEmpty()) return {};
    if (!clip_) return {r};
    std::vector<TRect> out;
    // An L-shaped region, for example, yields separate rectangles that together cover just the
    // part of r inside it. They do not overlap, so each pixel is visited once.
    for (const QRect& q : clip_->intersected(ToQRect(r))) out.push_back(FromQRect(q));
    return out;
}

void TQtCanvas::Draw(int x, int y, const TBitmap& bmp) {
    if (bmp.Empty()) return;
    // The direct copy knows neither raster operations nor transparency, so it is tried only for an
    // opaque bitmap in plain copy mode. If the surface declines, blitScaled does the work.
    if (CopyMode == TCopyMode::cmSrcCopy && !bmp.Transparent() &&
        copyDirect(TPoint{x, y}, bmp, TRect{0, 0, bmp.Width(), bmp.Height()}))
        return;
    const TColor tc = ColorToRGB(bmp.TransparentColor());
    blitScaled(Bounds(x, y, bmp.Width(), bmp.Height()), viewOf(bmp), bmp.Transparent(),
               qRgb(GetRValue(tc), GetGValue(tc), GetBValue(tc)));
}

void TQtCanvas::StretchDraw(const TRect& dest, const TBitmap& bmp) {
    if (bmp.Empty()) return;
    // Equal sizes go through Draw for its direct copy. A reversed dest has a negative width or
    // height and so does not match here; it is mirrored in blitScaled.
    if (dest.Width() == bmp.Width() && dest.Height() == bmp.Height()) {
        Draw(dest.Left, dest.Top, bmp);
        return;
    }
    const TColor tc = ColorToRGB(bmp.TransparentColor());
    blitScaled(dest, viewOf(bmp), bmp.Transparent(), qRgb(GetRValue(tc), GetGValue(tc), GetBValue(tc)));
}

void TQtCanvas::CopyRect(const TRect& dest, TCanvas& from, const TRect& src0) {
    TRect src = src0;
    bool flipX = false, flipY = false;
    if (src.Right < src.Left) {
        std::swap(src.Left, src.Right);
        flipX = true;
    }
    if (src.Bottom < src.Top) {
        std::swap(src.Top, src.Bottom);
        flipY = true;
    }
    if (src.IsEmpty()) return;
    auto* fromQt = dynamic_cast<TQtCanvas*>(&from);
    if (fromQt && !flipX && !flipY && CopyMode == TCopyMode::cmSrcCopy && dest.Width() == src.Width() &&
        dest.Height() == src.Height()) {
        const TBitmap* b = fromQt->sourceBitmap();
        // copyDirect requires the part to lie inside the bitmap, so a source that reaches over an
        // edge takes the slower way below.
        if (b && src.Left >= 0 && src.Top >= 0 && src.Right <= b->Width() && src.Bottom <= b->Height() &&
            copyDirect(TPoint{dest.Left, dest.Top}, *b, src))
            return;
    }
    QImage img;
    if (auto* q = fromQt) {
        img = q->Grab(src);
    } else {
        // A canvas of another kind offers no image to grab, so its pixels are read one at a time.
        img = QImage(src.Width(), src.Height(), QImage::Format_RGB32);
        for (int y = 0; y < src.Height(); ++y)
            for (int x = 0; x < src.Width(); ++x) {
                TColor c = from.GetPixel(src.Left + x, src.Top + y);
                if (c == clNone) c = clBlack;
                img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
    }
    if (img.isNull()) return;
    // A reversed source is mirrored here and a reversed dest in blitScaled, so reversing both in
    // the same direction cancels out.
    if (flipX || flipY) img = img.mirrored(flipX, flipY);
    blitScaled(dest, img, false, 0);
}

// Leaves r as the area inside the frame, which callers can go on to fill, and leaves Pen with
// width 1 and the `bottom` colour. The loop stops early once r is used up, so a large width on a
// small rectangle does no harm.
void Frame3D(TCanvas& c, TRect& r, TColor top, TColor bottom, int width) {
    c.Pen.Width = 1;
    for (int i = 0; i < width; ++i) {
        if (r.IsEmpty()) break;
        const int l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
        c.Pen.Color = top;
        c.Polyline({TPoint{l, b}, TPoint{l, t}, TPoint{rr, t}});
        c.Pen.Color = bottom;
        // Polyline leaves out its last pixel, so the end lies one past the corner at l - 1 to have
        // (l, b) drawn. In a 4 x 4 rectangle at the origin this line runs from (3, 0) to (3, 3)
        // and on to (0, 3), covering the corner pixel the first line drew.
        c.Polyline({TPoint{rr, t}, TPoint{rr, b}, TPoint{l - 1, b}});
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
}

}  // namespace orv::ui
