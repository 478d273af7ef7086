#pragma once
// TListBox: a list of text rows with objects attached, our own widget over
// QAbstractScrollArea, drawn through TCanvas row by row.
//
// - Rows have one fixed height (ItemHeight; in the standard style the
//   font's text height). Only rows that meet the paint area are drawn:
//   OnDrawItem is called for them alone.
// - Selection as the window system's list box has it: single (ItemIndex is
//   the selected row, -1 for none); multi-select (a click toggles a row);
//   extended select (a click selects the row alone and sets the anchor,
//   Shift+click selects anchor..row, Ctrl+click toggles a row and moves the
//   anchor, dragging with the button held extends from the anchor). In the
//   multi-select modes ItemIndex is the caret row (the focused one).
// - Columns > 0: rows run down the columns (the client width split evenly)
//   and the list scrolls sideways by whole columns.
// - TopIndex is the first row shown; it never goes past the point where the
//   last row is at the bottom.
// - Keys (arrows, Page Up/Down, Home, End, Space with the multi modes) move
//   the caret and scroll it into view; the wheel scrolls three rows a notch
//   and leaves the caret alone. A change of the selection by mouse or keys
//   fires OnClick.
// - Coordinates (ItemRect, ItemAtPos, mouse events) are client coordinates:
//   inside the border, the scroll bars excluded.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/BorderStyle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ItemStrings.h"

namespace orv {

namespace ui {
class TScrollAreaWidget;
}

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

enum TOwnerDrawStateBits : unsigned {
    odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16, odDefault = 32,
};
using TOwnerDrawState = unsigned;
/// (the control, the row, its rectangle, its state); draw on the control's
/// Canvas(), whose brush is already the row's background and font its text.
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TCustomListBox : public TWinControl, private TItemStrings::Listener {
public:
    /// 121 x 97, sunken border, colour clWindow, single selection.
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    TItemStrings& Items() { return items_; }
    const TItemStrings& Items() const { return items_; }
    /// Replaces the rows with a copy of `list`.
    void SetItems(const TStringList& list) { items_.Assign(list); }
    void Clear() { items_.Clear(); }
    int Count() const { return items_.Count(); }

    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle s);
    /// The row height: the set one in the owner-draw styles (16 unless set),
    /// the font's text height in the standard style.
    int ItemHeight() const;
    void SetItemHeight(int h);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on);
    /// Only with MultiSelect (on by default).
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool on);
    /// Keeps the rows sorted (ignoring case); turning it on sorts them and
    /// drops the selection.
    bool Sorted() const { return items_.sorted(); }
    void SetSorted(bool on);
    /// 0: one column scrolled up and down; n > 0: n columns across.
    int Columns() const { return columns_; }
    void SetColumns(int n);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle b);
    /// Without the 3-D look the border is one flat pixel.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on);

    /// Single selection: the selected row or -1. Multi-select: the caret
    /// row (-1 before any). Setting it selects the row (single) or moves the
    /// caret (multi) and scrolls it into view; out of range clears.
    int ItemIndex() const;
    void SetItemIndex(int i);
    int TopIndex() const { return top_; }
    void SetTopIndex(int i);
    bool Selected(int i) const;
    /// Raises EListError ("List index out of bounds (%d)") outside the rows.
    void SetSelected(int i, bool on);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();

    /// The row at `p`; past the last row: -1 when `existing`, else Count().
    int ItemAtPos(TPoint p, bool existing) const;
    /// Where row i is drawn (also for rows scrolled out of view).
    TRect ItemRect(int i) const;
    /// Rows that fit whole in the client height (at least 1).
    int VisibleRows() const;

    int ClientWidth() const override;
    int ClientHeight() const override;
    QWidget* ClientWidget() const override;

    TDrawItemEvent OnDrawItem;

    /// A key with its virtual-key code and shift state; true when the list
    /// used it.
    bool HandleListKey(int vk, TShiftState shift);
    /// Wheel turn in 1/120 notches.
    void HandleWheel(int delta);

protected:
    void Paint() override;
    /// Draws one row: OnDrawItem when set and the style is owner-drawn,
    /// otherwise the background and the text at left + 2.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void Click() override;
    void sizeChanged() override;
    /// Called when the selection changed through the mouse or the keys.
    virtual void SelectionChanged() {}

    ui::TScrollAreaWidget* area() const;

private:
    void itemInserted(int index) override;
    void itemDeleted(int index) override;
    void itemsReset() override;
    void itemChanged(int index) override;
    void itemsSettled() override;

    void layout();
    int frameWidth() const;
    bool vBar() const { return vBar_; }
    /// Rows per column (Columns > 0) or rows shown (single column).
    int rowsPerColumn() const;
    int columnWidth() const;
    int maxTop() const;
    int rowHeight() const;
    void setTop(int t);
    void scrollIntoView(int i);
    void selectOnly(int i);
    void selectRange(int a, int b, bool keepOthers);
    void moveCaret(int to, TShiftState shift);
    void onScrollValue(int v);
    int clampRow(int i) const;

    TItemStrings items_;
    std::vector<char> sel_;
    TListBoxStyle style_ = TListBoxStyle::lbStandard;
    int itemHeight_ = 16;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    int columns_ = 0;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    bool ctl3D_ = true;
    int top_ = 0;
    int caret_ = -1;
    int anchor_ = -1;
    int single_ = -1;
    bool vBar_ = false, hBar_ = false;
    bool settingBar_ = false;
    int wheelRest_ = 0;
    // Mouse tracking of a press.
    bool tracking_ = false;
    bool pressOnRow_ = false;
    bool ctrlTrack_ = false;
    std::vector<char> trackBase_;
    mutable std::string fontKey_;
    mutable int fontHeight_ = 13;
};

/// The list box of forms.
class TListBox : public TCustomListBox {
public:
    explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

}  // namespace orv
