/*
 * Shows rows of items in a scroll area, either in one column with a vertical bar or in several
 * with a horizontal one, and turns wheel, keys and mouse into scrolling and selection. The scroll
 * position is top_, the first row shown; setTop clamps it and passes it on to the bar, and layout
 * recomputes frame, bars and ranges after a change of size, style or items. Single selection lives
 * in single_; multiple selection uses the flags in sel_, with caret_ as the current row and
 * anchor_ as the fixed end of a range. The item hooks keep these indices in step with the rows.
 */
#include "platform/ui/ListBox.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/WidgetCanvas.h"

namespace orv {

namespace {

// Virtual-key codes of the keys a list takes.
constexpr int kVkSpace = 32, kVkPrior = 33, kVkNext = 34, kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkUp = 38,
              kVkRight = 39, kVkDown = 40;

// Gives 0 for a key the list does not take; onKey then reports the event as unused.
int vkOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Space: return kVkSpace;
        case Qt::Key_PageUp: return kVkPrior;
        case Qt::Key_PageDown: return kVkNext;
        case Qt::Key_End: return kVkEnd;
        case Qt::Key_Home: return kVkHome;
        case Qt::Key_Left: return kVkLeft;
        case Qt::Key_Up: return kVkUp;
        case Qt::Key_Right: return kVkRight;
        case Qt::Key_Down: return kVkDown;
        default: return 0;
    }
}

TShiftState keyShift(Qt::KeyboardModifiers m) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    return s;
}

// Throws, so Selected and SetSelected can index sel_ after the check without an else.
void rangeError(int i) { throw EListError("List index out of bounds (" + std::to_string(i) + ")"); }

}  // namespace

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner, ui::MakeWidget<ui::TScrollAreaWidget>()), items_(this) {
    ui::TScrollAreaWidget* a = area();
    a->control = this;
    // The callbacks capture `this`; the destructor has to clear them before the list's members go.
    a->onWheel = [this](int delta, bool, Qt::KeyboardModifiers) { ui::Guarded([&] { HandleWheel(delta); }); };
    a->onKey = [this](QKeyEvent* e) {
        const int vk = vkOf(e->key());
        if (!vk) return false;
        bool used = false;
        ui::Guarded([&] { used = HandleListKey(vk, keyShift(e->modifiers())); });
        return used;
    };
    a->onFocus = [this](bool) { Invalidate(); };
    QObject::connect(a->verticalScrollBar(), &QScrollBar::valueChanged, a, [this](int v) { onScrollValue(v); });
    QObject::connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, a, [this](int v) { onScrollValue(v); });
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    layout();
}

// Runs while area() can still be reached, so that no wheel, key or focus event calls into a list
// that is half destroyed.
TCustomListBox::~TCustomListBox() {
    if (auto* a = area()) {
        a->control = nullptr;
        a->onWheel = nullptr;
        a->onKey = nullptr;
        a->onFocus = nullptr;
    }
}

ui::TScrollAreaWidget* TCustomListBox::area() const { return static_cast<ui::TScrollAreaWidget*>(widget_); }

QWidget* TCustomListBox::ClientWidget() const { return widget_ ? area()->viewport() : nullptr; }

// ------------------------------------------------------------------ layout

int TCustomListBox::frameWidth() const {
    if (borderStyle_ == TBorderStyle::bsNone) return 0;
    // layout gives the same number to setLineWidth, so the client size and the drawn frame agree.
    return ctl3D_ ? 2 : 1;
}

// Computed from the list's own size and the bar flag that layout sets, not asked of the viewport.
// A width of 121 with a 2-pixel frame and a 17-pixel bar leaves 100.
int TCustomListBox::ClientWidth() const {
    const int ext = vBar_ ? area()->ScrollBarExtent() : 0;
    return std::max(0, width_ - 2 * frameWidth() - ext);
}

int TCustomListBox::ClientHeight() const {
    const int ext = hBar_ ? area()->ScrollBarExtent() : 0;
    return std::max(0, height_ - 2 * frameWidth() - ext);
}

// Owner-drawn styles use the set height; the standard style measures the font and caches the
// result until name, size or style changes. The canvas font is put back, so a call in the middle
// of drawing does not disturb it. The result is at least 1 because callers divide by it.
int TCustomListBox::rowHeight() const {
    if (style_ != TListBoxStyle::lbStandard) return std::max(1, itemHeight_);
    const std::string key = Font.Name + "/" + std::to_string(Font.Size) + "/" + std::to_string(Font.Style);
    if (key != fontKey_) {
        auto& self = const_cast<TCustomListBox&>(*this);
        TCanvas& c = self.Canvas();
        const TFont saved = c.Font;
        c.Font = Font;
        fontHeight_ = std::max(1, c.TextHeight("Wg"));
        c.Font = saved;
        fontKey_ = key;
    }
    return fontHeight_;
}

int TCustomListBox::ItemHeight() const { return rowHeight(); }

// Counts whole rows, so a row cut off at the bottom is left out: a client height of 93 with rows
// of 13 gives 7. At least 1, even in a list too small for a row, since it serves as a divisor.
int TCustomListBox::VisibleRows() const { return std::max(1, ClientHeight() / rowHeight()); }

int TCustomListBox::rowsPerColumn() const { return VisibleRows(); }

int TCustomListBox::columnWidth() const { return columns_ > 0 ? std::max(1, ClientWidth() / columns_) : ClientWidth(); }

// The largest top_ that still fills the view. With several columns it is the start of a column: 23
// items at 5 rows make 5 columns, and with 3 shown the last top is (5 - 3) * 5 = 10.
int TCustomListBox::maxTop() const {
    const int n = Count();
    if (columns_ == 0) return std::max(0, n - VisibleRows());
    const int per = rowsPerColumn();
    const int cols = (n + per - 1) / per;
    return std::max(0, cols - columns_) * per;
}

// Brings frame, bars, ranges and top_ in line with the current size, style and item count, then
// repaints. Setters and hooks that change one of these call it rather than adjusting the bars
// themselves.
void TCustomListBox::layout() {
    if (!widget_ || destroying_) return;
    ui::TScrollAreaWidget* a = area();
    const int f = frameWidth();
    const int ext = a->ScrollBarExtent();
    const int h = rowHeight();
    const int inner = std::max(0, height_ - 2 * f);
    const int n = Count();
    bool v = false, hb = false;
    if (columns_ == 0) {
        // The product is taken in 64 bits so that a long list cannot overflow it. Ten rows of 13
        // need 130, so an inner height of 93 gets a bar.
        v = static_cast<long long>(n) * h > inner;
    } else {
        int per = std::max(1, inner / h);
        hb = (n + per - 1) / per > columns_;
        if (hb) {
            // A horizontal bar takes height from the columns, so the rows per column are counted
            // again without its strip.
            per = std::max(1, (inner - ext) / h);
            hb = (n + per - 1) / per > columns_;
        }
    }
    // Stored before maxTop is called: it goes through VisibleRows to ClientHeight, which reads
    // hBar_.
    vBar_ = v;
    hBar_ = hb;
    if (f == 0) {
        a->setFrameStyle(QFrame::NoFrame);
    } else {
        a->setFrameStyle(QFrame::Panel | (ctl3D_ ? QFrame::Sunken : QFrame::Plain));
        a->setLineWidth(f);
    }
    a->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    a->setHorizontalScrollBarPolicy(hb ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int mt = maxTop();
    if (top_ > mt) top_ = mt;
    // With several columns top_ must be the first row of a column; ItemRect and ItemAtPos count
    // from there.
    if (columns_ > 0) top_ -= top_ % rowsPerColumn();
    // Setting a range or value makes Qt emit valueChanged at once. The flag keeps onScrollValue
    // from taking that for a move by the user and calling setTop while the bar is half set up.
    settingBar_ = true;
    if (columns_ == 0) {
        a->verticalScrollBar()->setRange(0, mt);
        a->verticalScrollBar()->setPageStep(VisibleRows());
        a->verticalScrollBar()->setSingleStep(1);
        a->verticalScrollBar()->setValue(top_);
    } else {
        const int per = rowsPerColumn();
        // The horizontal bar counts columns, not rows; onScrollValue multiplies back.
        a->horizontalScrollBar()->setRange(0, mt / per);
        a->horizontalScrollBar()->setPageStep(columns_);
        a->horizontalScrollBar()->setSingleStep(1);
        a->horizontalScrollBar()->setValue(top_ / per);
    }
    settingBar_ = false;
    Invalidate();
}

void TCustomListBox::sizeChanged() {
    TWinControl::sizeChanged();
    layout();
}

void TCustomListBox::SetStyle(TListBoxStyle s) {
    style_ = s;
    layout();
}

void TCustomListBox::SetItemHeight(int h) {
    // A height of zero or less is ignored and the old one stays.
    if (h <= 0) return;
    itemHeight_ = h;
    layout();
}

void TCustomListBox::SetMultiSelect(bool on) {
    if (on == multiSelect_) return;
    multiSelect_ = on;
    // The two modes keep their selection in different places, so a switch starts with nothing
    // selected. caret_ stays where it was.
    std::fill(sel_.begin(), sel_.end(), 0);
    single_ = anchor_ = -1;
    Invalidate();
}

void TCustomListBox::SetExtendedSelect(bool on) { extendedSelect_ = on; }

void TCustomListBox::SetSorted(bool on) { items_.setSorted(on); }

void TCustomListBox::SetColumns(int n) {
    columns_ = std::max(0, n);
    layout();
}

void TCustomListBox::SetBorderStyle(TBorderStyle b) {
    borderStyle_ = b;
    layout();
}

void TCustomListBox::SetCtl3D(bool on) {
    ctl3D_ = on;
    layout();
}

// ---------------------------------------------------------------- rows

void TCustomListBox::itemInserted(int i) {
    sel_.insert(sel_.begin() + std::min<size_t>(static_cast<size_t>(i), sel_.size()), 0);
    // Indices at or after the new row move down with their items: a caret on 3 becomes 4 after an
    // insertion at 3. An index of -1 is below any valid i and stays.
    for (int* p : {&single_, &caret_, &anchor_})
        if (*p >= i) ++*p;
}

// Deleting the selected row clears single_, but caret_ and anchor_ keep their number and so pass
// to the row that moves up. Past the end they fall back to the last row, or to -1 in an empty
// list.
void TCustomListBox::itemDeleted(int i) {
    if (static_cast<size_t>(i) < sel_.size()) sel_.erase(sel_.begin() + i);
    if (single_ == i)
        single_ = -1;
    else if (single_ > i)
        --single_;
    for (int* p : {&caret_, &anchor_}) {
        if (*p > i) --*p;
        if (*p >= Count()) *p = Count() - 1;
    }
}

void TCustomListBox::itemsReset() {
    sel_.assign(static_cast<size_t>(Count()), 0);
    single_ = caret_ = anchor_ = -1;
    top_ = 0;
    // A drag still going on must end here, as it would use anchor_, now -1, as an index.
    tracking_ = false;
}

void TCustomListBox::itemChanged(int) { Invalidate(); }

// The insert and delete hooks correct indices without touching bars or top_; that is made up for
// here.
void TCustomListBox::itemsSettled() { layout(); }

// ------------------------------------------------------------- selection

int TCustomListBox::ItemIndex() const {
    if (!multiSelect_) return single_;
    // With multiple selection this is the caret's row, which need not be selected.
    return caret_ < Count() ? caret_ : -1;
}

// An index out of range clears a single selection but leaves a multiple one and its caret alone.
// With multiple selection a valid index moves the caret without selecting the row.
// SelectionChanged and Click are not called from here.
void TCustomListBox::SetItemIndex(int i) {
    if (i < 0 || i >= Count()) {
        if (!multiSelect_) single_ = -1;
        Invalidate();
        return;
    }
    if (!multiSelect_) single_ = i;
    caret_ = i;
    scrollIntoView(i);
    Invalidate();
}

// Rounds down to the start of a column: at 5 rows, index 13 gives 10.
void TCustomListBox::SetTopIndex(int i) { setTop(columns_ > 0 ? i - i % rowsPerColumn() : i); }

bool TCustomListBox::Selected(int i) const {
    if (i < 0 || i >= Count()) rangeError(i);
    if (!multiSelect_) return i == single_;
    return sel_[static_cast<size_t>(i)] != 0;
}

void TCustomListBox::SetSelected(int i, bool on) {
    if (i < 0 || i >= Count()) rangeError(i);
    if (!multiSelect_) {
        // Switching off a row other than the selected one changes nothing in single selection.
        if (on)
            single_ = i;
        else if (single_ == i)
            single_ = -1;
    } else {
        sel_[static_cast<size_t>(i)] = on ? 1 : 0;
    }
    Invalidate();
}

int TCustomListBox::SelCount() const {
    if (!multiSelect_) return single_ >= 0 ? 1 : 0;
    // Counting ones works because the flags hold 0 or 1; the toggles with ^= 1 keep it so.
    return static_cast<int>(std::count(sel_.begin(), sel_.end(), 1));
}

void TCustomListBox::ClearSelection() {
    std::fill(sel_.begin(), sel_.end(), 0);
    single_ = -1;
    Invalidate();
}

void TCustomListBox::SelectAll() {
    if (!multiSelect_) return;
    std::fill(sel_.begin(), sel_.end(), 1);
    Invalidate();
}

// An index out of range leaves nothing selected.
void TCustomListBox::selectOnly(int i) {
    std::fill(sel_.begin(), sel_.end(), 0);
    if (i >= 0 && i < Count()) sel_[static_cast<size_t>(i)] = 1;
}

// Takes the ends in either order and cuts them to the list: 6 and 2 in a list of 5 select rows 2
// to 4. A negative `a`, meaning no anchor yet, selects `b` alone.
void TCustomListBox::selectRange(int a, int b, bool keepOthers) {
    if (a < 0) a = b;
    if (a > b) std::swap(a, b);
    if (!keepOthers) std::fill(sel_.begin(), sel_.end(), 0);
    a = std::max(a, 0);
    b = std::min(b, Count() - 1);
    for (int k = a; k <= b; ++k) sel_[static_cast<size_t>(k)] = 1;
}

// Gives 0 for an empty list, which is no valid row, so callers check Count() first.
int TCustomListBox::clampRow(int i) const { return std::clamp(i, 0, std::max(0, Count() - 1)); }

// ---------------------------------------------------------- geometry

TRect TCustomListBox::ItemRect(int i) const {
    const int h = rowHeight();
    if (columns_ == 0) return Bounds(0, (i - top_) * h, ClientWidth(), h);
    const int per = rowsPerColumn();
    const int cw = columnWidth();
    // Columns are counted from the one top_ begins: at 5 rows and top_ 5, item 13 lies in column 2
    // - 1 = 1, row 3. Items scrolled off to the left get a negative column.
    const int col = i / per - top_ / per;
    return Bounds(col * cw, (i % per) * h, cw, h);
}

int TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
    // What a miss returns: -1 when the caller wants an existing row, else Count(), which lets a
    // drag past the last item clamp to it.
    const int none = existing ? -1 : Count();
    if (p.x < 0 || p.y < 0 || p.x >= ClientWidth() || p.y >= ClientHeight()) return none;
    const int h = rowHeight();
    int i;
    if (columns_ == 0) {
        i = top_ + p.y / h;
    } else {
        const int per = rowsPerColumn();
        const int row = p.y / h;
        // The strip below the last whole row belongs to no item. Without this test it would hit
        // the first item of the next column.
        if (row >= per) return none;
        i = top_ + (p.x / columnWidth()) * per + row;
    }
    return i < Count() ? i : none;
}

// ------------------------------------------------------------- scrolling

void TCustomListBox::setTop(int t) {
    // The callers pass unchecked values and rely on this clamp. An unchanged position returns
    // early, without a repaint.
    t = std::clamp(t, 0, maxTop());
    if (t == top_) return;
    top_ = t;
    settingBar_ = true;
    if (columns_ == 0)
        area()->verticalScrollBar()->setValue(top_);
    else
        area()->horizontalScrollBar()->setValue(top_ / rowsPerColumn());
    settingBar_ = false;
    Invalidate();
}

void TCustomListBox::onScrollValue(int v) {
    // Changes made by layout and setTop themselves are skipped; what remains is the user moving
    // the bar.
    if (settingBar_) return;
    setTop(columns_ == 0 ? v : v * rowsPerColumn());
}

// Scrolls as little as needed. With 7 rows shown from 0, row 9 makes the top 9 - 7 + 1 = 3. With
// columns of 5 rows and 3 shown from 0, item 17 is in column 3, so the top becomes 5.
void TCustomListBox::scrollIntoView(int i) {
    if (i < 0 || i >= Count()) return;
    if (columns_ == 0) {
        const int rows = VisibleRows();
        if (i < top_)
            setTop(i);
        else if (i >= top_ + rows)
            setTop(i - rows + 1);
        return;
    }
    const int per = rowsPerColumn();
    const int ci = i / per, ct = top_ / per;
    if (ci < ct)
        setTop(ci * per);
    else if (ci >= ct + columns_)
        setTop((ci - columns_ + 1) * per);
}

void TCustomListBox::HandleWheel(int delta) {
    // A notch is 120 units in Qt, and fine wheels send less. The rest is carried over: three
    // deltas of 50 give one notch and leave 30. Division and remainder round toward zero, so
    // scrolling down works alike with negative values.
    wheelRest_ += delta;
    const int notches = wheelRest_ / 120;
    wheelRest_ %= 120;
    if (notches == 0) return;
    if (columns_ == 0)
        setTop(top_ - notches * 3);
    else
        setTop(top_ - notches * rowsPerColumn());
}

// ------------------------------------------------------------------ keys

bool TCustomListBox::HandleListKey(int vk, TShiftState shift) {
    const int n = Count();
    // An empty list still takes the movement keys, though they do nothing; Space is passed on.
    if (n == 0) return vk != kVkSpace && vk != 0;
    const int cur = multiSelect_ ? caret_ : single_;
    const int rows = VisibleRows();
    const int per = rowsPerColumn();
    int to = cur;
    switch (vk) {
        case kVkUp: to = cur - 1; break;
        case kVkDown: to = cur + 1; break;
        case kVkLeft: to = columns_ > 0 ? cur - per : cur - 1; break;
        case kVkRight: to = columns_ > 0 ? cur + per : cur + 1; break;
        // A page keeps one row of the old view in sight: 7 visible rows move by 6. With several
        // columns it moves by as many columns as are shown.
        case kVkPrior: to = columns_ > 0 ? cur - per * columns_ : cur - std::max(1, rows - 1); break;
        case kVkNext: to = columns_ > 0 ? cur + per * columns_ : cur + std::max(1, rows - 1); break;
        case kVkHome: to = 0; break;
        case kVkEnd: to = n - 1; break;
        case kVkSpace:
            if (!multiSelect_ || cur < 0) return false;
            // In extended selection plain Space is refused and Ctrl+Space toggles the caret's row;
            // simple multiple selection toggles with either.
            if (extendedSelect_ && !(shift & ssCtrl)) return false;
            sel_[static_cast<size_t>(cur)] ^= 1;
            anchor_ = cur;
            Invalidate();
            SelectionChanged();
            Click();
            return true;
        default: return false;
    }
    // With no current row yet, a movement key goes to the first row, except End, which goes to the
    // last.
    if (cur < 0 && vk != kVkEnd) to = 0;
    moveCaret(clampRow(to), shift);
    return true;
}

// Moves the current row and, depending on mode and Shift or Ctrl, the selection. Ctrl alone in
// extended selection, and any move in simple multiple selection, shifts just the caret, so nothing
// is reported. SelectionChanged and Click come last, when state and scroll position are final.
void TCustomListBox::moveCaret(int to, TShiftState shift) {
    bool changed = false;
    if (!multiSelect_) {
        changed = single_ != to;
        single_ = to;
    } else if (extendedSelect_) {
        if (shift & ssShift) {
            // The first Shift move fixes the anchor at the old caret; later ones stretch or shrink
            // the range from there.
            if (anchor_ < 0) anchor_ = caret_ >= 0 ? caret_ : to;
            selectRange(anchor_, to, (shift & ssCtrl) != 0);
            changed = true;
        } else if (!(shift & ssCtrl)) {
            selectOnly(to);
            anchor_ = to;
            changed = true;
        }
    }
    caret_ = to;
    scrollIntoView(to);
    Invalidate();
    if (changed) {
        SelectionChanged();
        Click();
    }
}

// ----------------------------------------------------------------- mouse

void TCustomListBox::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (b == TMouseButton::mbLeft) {
        const int i = ItemAtPos(Point(x, y), true);
        // Kept for Click, which ignores a mouse click that began on empty space.
        pressOnRow_ = i >= 0;
        tracking_ = i >= 0;
        ctrlTrack_ = false;
        if (i >= 0) {
            if (!multiSelect_) {
                single_ = i;
            } else if (extendedSelect_) {
                if (s & ssShift) {
                    if (anchor_ < 0) anchor_ = i;
                    selectRange(anchor_, i, (s & ssCtrl) != 0);
                } else if (s & ssCtrl) {
                    sel_[static_cast<size_t>(i)] ^= 1;
                    anchor_ = i;
                    ctrlTrack_ = true;
                    // Saved after the toggle, so the anchor row already has the state that a Ctrl
                    // drag gives to the rows it sweeps.
                    trackBase_ = sel_;
                } else {
                    selectOnly(i);
                    anchor_ = i;
                }
            } else {
                sel_[static_cast<size_t>(i)] ^= 1;
                anchor_ = i;
            }
            caret_ = i;
            scrollIntoView(i);
            Invalidate();
            SelectionChanged();
        }
    }
    // The base class is called last, so whatever it triggers sees the new selection.
    TWinControl::MouseDown(b, s, x, y);
}

void TCustomListBox::MouseMove(TShiftState s, int x, int y) {
    if (tracking_ && (s & ssLeft) && Count() > 0) {
        int i;
        if (y < 0) {
            // Dragging beyond an edge scrolls one row, or one column, per move event, and the
            // selection follows to the row at that edge.
            setTop(top_ - (columns_ > 0 ? rowsPerColumn() : 1));
            i = top_;
        } else if (y >= ClientHeight()) {
            setTop(top_ + (columns_ > 0 ? rowsPerColumn() : 1));
            i = std::min(Count() - 1, top_ + VisibleRows() - 1);
        } else {
            // The x position is held inside the list so that a drag drifting sideways keeps its
            // row. Below the last item the result is Count(), which clampRow turns into the last
            // row; -1 would jump to the first.
            i = ItemAtPos(Point(std::clamp(x, 0, std::max(0, ClientWidth() - 1)), y), false);
        }
        i = clampRow(i);
        if (i != caret_) {
            if (!multiSelect_) {
                single_ = i;
            } else if (extendedSelect_) {
                if (ctrlTrack_) {
                    // Starting again from the saved flags lets a shrinking drag give rows back.
                    // With anchor 2 switched on, dragging to 5 and back to 3 leaves 2 and 3 on and
                    // returns 4 and 5 to their earlier state.
                    sel_ = trackBase_;
                    const char state = sel_[static_cast<size_t>(anchor_)];
                    for (int k = std::min(anchor_, i); k <= std::max(anchor_, i); ++k)
                        sel_[static_cast<size_t>(k)] = state;
                } else {
                    selectRange(anchor_, i, false);
                }
            }
            if (!multiSelect_ || extendedSelect_) {
                caret_ = i;
                Invalidate();
                SelectionChanged();
            }
        }
    }
    TWinControl::MouseMove(s, x, y);
}

void TCustomListBox::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (b == TMouseButton::mbLeft) {
        // pressOnRow_ is left as the press set it, for Click to read.
        tracking_ = false;
        ctrlTrack_ = false;
        trackBase_.clear();
    }
    TWinControl::MouseUp(b, s, x, y);
}

void TCustomListBox::Click() {
    // A click of the mouse counts only when it pressed on a row (it is the
    // selection's change that the window system reports).
    if (ClickByMouse() && !pressOnRow_) return;
    TWinControl::Click();
}

// ----------------------------------------------------------------- paint

void TCustomListBox::Paint() {
    TCanvas& c = Canvas();
    const TRect clip = c.ClipRect();
    const int n = Count();
    if (n == 0) return;
    const int h = rowHeight();
    const bool focused = widget_ && widget_->hasFocus();
    int first, last;
    if (columns_ == 0) {
        // Limits the loop to rows the clip touches. Bottom is exclusive, hence the - 1: with top_
        // 10 and rows of 13, a clip from 20 to 40 paints rows 11 to 13.
        first = top_ + std::max(0, clip.Top) / h;
        last = std::min(n - 1, top_ + std::max(0, clip.Bottom - 1) / h);
    } else {
        const int per = rowsPerColumn();
        const int cw = columnWidth();
        const int c0 = std::max(0, clip.Left) / cw, c1 = std::max(0, clip.Right - 1) / cw;
        // Takes whole columns from the first to the last one the clip touches; cells outside it
        // are skipped in the loop.
        first = top_ + c0 * per;
        last = std::min(n - 1, top_ + (c1 + 1) * per - 1);
    }
    for (int i = first; i <= last; ++i) {
        const TRect r = ItemRect(i);
        if (r.Top >= ClientHeight() || IntersectRect(r, clip).IsEmpty()) continue;
        TOwnerDrawState st = 0;
        const bool sel = multiSelect_ ? sel_[static_cast<size_t>(i)] != 0 : i == single_;
        if (sel) st |= odSelected;
        if (!Enabled()) st |= odDisabled;
        if (focused && i == (multiSelect_ ? caret_ : single_)) st |= odFocused;
        // Font and brush are set anew for each row drawn, since the row before may have left
        // highlight colours or an owner-draw handler's settings.
        c.Font = Font;
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = EffectiveColor();
        if (sel) {
            c.Brush.Color = clHighlight;
            c.Font.Color = clHighlightText;
        }
        DrawItem(i, r, st);
        // Drawn after the item so that its background cannot cover the frame; XOR keeps it visible
        // on the highlight colour too. The pen is restored for the next row.
        if (st & odFocused) {
            const TPen saved = c.Pen;
            c.Pen.Color = clWhite;
            c.Pen.Mode = TPenMode::pmXor;
            c.Pen.Style = TPenStyle::psDot;
            c.Pen.Width = 1;
            c.Polyline({Point(r.Left, r.Top), Point(r.Right - 1, r.Top), Point(r.Right - 1, r.Bottom - 1),
                        Point(r.Left, r.Bottom - 1), Point(r.Left, r.Top)});
            c.Pen = saved;
        }
    }
}

// Relies on the font and brush Paint has set: FillRect paints the highlight of a selected row with
// them. An owner-draw handler takes over the whole row, background included, and is ignored in the
// standard style.
void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    if (style_ != TListBoxStyle::lbStandard && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas& c = Canvas();
    c.FillRect(rect);
    c.TextOut(rect.Left + 2, rect.Top, items_[index]);
}

}  // namespace orv
