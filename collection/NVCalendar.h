#pragma once
// tNVCalendar: the parameters of a month-calendar overlay (month, year,
// style, blend, colours, cell size, position on the picture) and the drawing
// of the month grid onto a bitmap.

#include <memory>
#include <string>
#include <string_view>

#include "collection/NVSmartRect.h"
#include "platform/base/Color.h"
#include "platform/base/Object.h"

namespace orv {

class TBitmap;

class tNVCalendar : public TObject {
public:
    /// Stores the values; `posn` := (x, y).
    tNVCalendar(int month, int year, int style, int fade, int x, int y, int wid, TColor c1, TColor c2);
    tNVCalendar(const tNVCalendar&) = delete;
    tNVCalendar& operator=(const tNVCalendar&) = delete;

    /// "x,y,fade,wid,month,year,style", each "%0d".
    std::string AsString() const;
    /// Seven comma-separated integers in the order of AsString; bad or
    /// missing pieces read as 0, extra pieces are ignored; never raises.
    void FromString(std::string_view text);
    std::string ValString() const { return AsString(); }
    void SetValString(std::string_view text) { FromString(text); }
    /// "Pos=%d,%d Cell Size=%d, Month=%d, Year=%d,Style=%d, blend=%d".
    std::string getText() const;

    /// Resizes the bitmap to the month grid and draws it through the
    /// bitmap's canvas with the canvas's current font: a title cell with the
    /// month and year, a row of day names, and one row of seven cells per
    /// week with the dates. A month outside 1..12 draws as the nearest of
    /// them, a year outside 1..9999 as the nearest of those, and a cell size
    /// as the nearest of 1..65536; the stored values are not changed. Raises what the
    /// bitmap raises for a size beyond the picture cap.
    void drawme(TBitmap& bmp) const;

    /// The grid of a month, as drawme lays it out.
    struct Layout {
        int days = 0;          ///< days in the month
        int firstWeekday = 0;  ///< weekday of the 1st: 1 Sunday .. 7 Saturday
        int rows = 0;          ///< rows of dates
        int cell = 0, gap = 1, header = 0;
        int width = 0, height = 0;  ///< the bitmap's size
    };
    /// The title drawme writes: the month's name and the year ("mmmm yyyy").
    std::string TitleText() const;
    /// The layout drawme uses for the current values (after the same
    /// limits).
    Layout GetLayout() const;

    int month = 1;   ///< 1..12
    int year = 0;
    int style = 0;
    int fade = 0;    ///< blend amount the viewer uses to lay it over the picture
    TColor c1 = 0;   ///< line and text colour
    TColor c2 = 0;   ///< cell fill colour
    int wid = 0;     ///< cell size in pixels
    /// Position of the calendar on the picture (owned).
    const std::unique_ptr<tNVSmartRect> posn;
};

}  // namespace orv
