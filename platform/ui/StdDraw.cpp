/*
 * Converts canvas fonts to Qt fonts and draws the tick and the dotted focus frame with the
 * canvas's own lines and pixels.
 */
#include "platform/ui/StdDraw.h"

#include <algorithm>

#include "platform/ui/QtConvert.h"

namespace orv::ui {

const TFont& FontOf(const TControl& c) { return c.Font; }

QFont ToQFont(const TFont& f) {
    QFont q(ToQt(f.Name));
    // A negative height gives the size in pixels, so -13 becomes 13; zero or a positive height
    // ends as 1, because Qt does not accept a pixel size below that.
    q.setPixelSize(std::max(1, -f.Height()));
    q.setBold((f.Style & fsBold) != 0);
    q.setItalic((f.Style & fsItalic) != 0);
    q.setUnderline((f.Style & fsUnderline) != 0);
    q.setStrikeOut((f.Style & fsStrikeOut) != 0);
    return q;
}

void DrawCheckMark(TCanvas& c, int x, int y, TColor color) {
    // Three strokes down from the left, then up to the right.
    c.Pen.Color = color;
    c.Pen.Width = 1;
    for (int k = 0; k < 3; ++k) {
        c.MoveTo(x + 1, y + 2 + k);
        c.LineTo(x + 3, y + 4 + k);
        c.LineTo(x + 8, y - 1 + k);
    }
}

void DrawFocusDots(TCanvas& c, const TRect& r) {
    if (r.IsEmpty()) return;
    // Right and Bottom lie just outside the rectangle, hence the -1 on the far edges.
    for (int x = r.Left; x < r.Right; x += 2) {
        c.SetPixel(x, r.Top, clBlack);
        c.SetPixel(x, r.Bottom - 1, clBlack);
    }
    for (int y = r.Top; y < r.Bottom; y += 2) {
        c.SetPixel(r.Left, y, clBlack);
        c.SetPixel(r.Right - 1, y, clBlack);
    }
}

}  // namespace orv::ui
