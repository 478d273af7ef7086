/*
 * Works out the grid of one month, paints it onto a bitmap, and turns the calendar's values into
 * text and back. GetLayout derives the sizes from limited copies of month, year and cell size;
 * drawme sizes the bitmap from that layout and paints each box through drawCell, so measuring and
 * drawing agree. The position is kept in posn, whose width and height carry x and y. AsString and
 * FromString must keep the same field order, or stored texts load into the wrong fields.
 */
#include "collection/NVCalendar.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// The month's name as the locale spells it ("mmmm").
std::string longMonthName(int month) {
    std::tm tm{};
    tm.tm_mon = month - 1;
    tm.tm_mday = 1;
    tm.tm_year = 100;
    char buf[64];
    // strftime gives 0 when the name does not fit the buffer; the name is then empty.
    size_t n = std::strftime(buf, sizeof buf, "%B", &tm);
    return std::string(buf, n);
}

void drawCell(TCanvas& c, int x, int y, int w, int h, TColor line, TColor fill, const std::string& text) {
    // An earlier call leaves the brush clear for its text, so it must be made solid again before
    // the box is filled.
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = fill;
    c.Pen.Color = line;
    c.Pen.Style = TPenStyle::psSolid;
    c.Rectangle(x, y, x + w, y + h);
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = line;
    if (!text.empty()) c.TextOut(x + 1, y + 1, text);
}

}  // namespace

tNVCalendar::tNVCalendar(int month_, int year_, int style_, int fade_, int x, int y, int wid_, TColor c1_,
                         TColor c2_)
    : month(month_),
      year(year_),
      style(style_),
      fade(fade_),
      c1(c1_),
      c2(c2_),
      wid(wid_),
      posn(std::make_unique<tNVSmartRect>(nullptr, -1, -1, false)) {
    posn->SetValues(x, y);
}

std::string tNVCalendar::AsString() const {
    return WriteRecordInts({posn->width(), posn->height(), fade, wid, month, year, style});
}

void tNVCalendar::FromString(std::string_view text) {
    std::vector<int> v = ReadRecordInts(text, 7);
    posn->SetValues(v[0], v[1]);
    fade = v[2];
    wid = v[3];
    month = v[4];
    year = v[5];
    style = v[6];
}

std::string tNVCalendar::getText() const {
    // The order differs from AsString (cell size third, blend last), so FromString cannot read
    // this text.
    return Format("Pos=%d,%d Cell Size=%d, Month=%d, Year=%d,Style=%d, blend=%d",
                  {posn->width(), posn->height(), wid, month, year, style, fade});
}

tNVCalendar::Layout tNVCalendar::GetLayout() const {
    using namespace std::chrono;
    Layout l;
    int m = std::clamp(month, 1, 12);
    int y = std::clamp(year, 1, 9999);
    l.cell = std::clamp(wid, 1, 65536);
    l.gap = 1;
    // The title and day-name rows are half a cell high but at least 14 pixels: a cell of 20 gives
    // 14, a cell of 51 gives 25.
    l.header = std::max(14, static_cast<int>(Trunc(l.cell / 2.0)));

    year_month_day first{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)}, day{1}};
    year_month_day_last last{std::chrono::year{y}, month_day_last{std::chrono::month{static_cast<unsigned>(m)}}};
    l.days = static_cast<int>(static_cast<unsigned>(last.day()));
    // c_encoding counts from 0 for Sunday; the layout counts from 1.
    l.firstWeekday = static_cast<int>(weekday{sys_days{first}}.c_encoding()) + 1;

    // The first row holds 8 - firstWeekday dates. A 31-day month starting on Saturday counts 1, 8,
    // 15, 22, 29, 36, hence six rows; a 28-day one starting on Sunday needs four.
    int count = 8 - l.firstWeekday;
    l.rows = 1;
    while (count < l.days) {
        count += 7;
        ++l.rows;
    }
    l.width = 7 * l.cell + 8 * l.gap;
    // With cell 40, header 20 and five rows: 200 + 6 + 42 = 248 pixels.
    l.height = l.rows * l.cell + (l.rows + 1) * l.gap + 2 * (l.header + l.gap);
    return l;
}

std::string tNVCalendar::TitleText() const {
    return longMonthName(std::clamp(month, 1, 12)) + " " + Format("%.4d", {std::clamp(year, 1, 9999)});
}

void tNVCalendar::drawme(TBitmap& bmp) const {
    Layout l = GetLayout();
    bmp.SetSize(l.width, l.height);
    TCanvas& c = bmp.Canvas();
    const int cell = l.cell, gap = l.gap, header = l.header;

    drawCell(c, 0, 0, l.width, l.height, c2, c2, std::string());
    drawCell(c, gap, gap, 7 * cell + 6 * gap, header, c1, c2, TitleText());

    static const char names[] = "SunMonTueWedThuFriSat";
    for (int col = 0; col < 7; ++col)
        drawCell(c, (cell + gap) * col + gap, header + 2 * gap, cell, header, c1, c2,
                 std::string(names + 3 * col, 3));

    int date = 0;
    for (int r = 0; r < l.rows; ++r) {
        int top = (cell + gap) * r + gap + 2 * (header + gap);
        for (int col = 0; col < 7; ++col) {
            // date stays 0 until the column of the 1st is reached; past the last day it stops
            // rising, so the cells left over are drawn empty.
            if (date == 0 && r == 0 && col + 1 == l.firstWeekday) date = 1;
            std::string text;
            if (date >= 1 && date <= l.days) text = IntToStr(date++);
            drawCell(c, (cell + gap) * col + gap, top, cell, cell, c1, c2, text);
        }
    }
}

}  // namespace orv
