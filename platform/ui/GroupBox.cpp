/*
 * Draws group boxes and radio buttons and keeps a radio group's buttons in step with its item
 * list. Each change of a checked button goes through TRadioButton::SetChecked, which clears its
 * siblings and then clicks; in a group that click reaches buttonClicked, which records the index
 * and clicks the group. Item changes arrive through itemsSettled, which rebuilds and lays out the
 * buttons with updating_ set so that no click escapes.
 */
#include "platform/ui/GroupBox.h"

#include <QWidget>

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdDraw.h"

namespace orv {

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetBounds(0, 0, 185, 105);
}

int TGroupBox::captionHeight() const {
    // Measuring needs the canvas, which has no const access, and leaves the control's font
    // selected in it.
    TCanvas& c = const_cast<TGroupBox*>(this)->Canvas();
    c.Font = ui::FontOf(*this);
    return c.TextHeight("0");
}

TRect TGroupBox::AlignRect() const {
    const TRect r = ClientRect();
    return TRect{r.Left + 2, r.Top + captionHeight() + 2, r.Right - 2, r.Bottom - 2};
}

void TGroupBox::Paint() {
    TCanvas& c = Canvas();
    c.Font = ui::FontOf(*this);
    const int h = c.TextHeight("0");
    // The etched look is a light frame with a dark one drawn a pixel up and to the left. Its top
    // line runs through the middle of the caption: with a text height of 13 the light line is at 6
    // and the dark one at 5.
    TRect r{1, h / 2, Width(), Height()};
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clBtnHighlight;
    c.FrameRect(r);
    r = TRect{r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1};
    c.Brush.Color = clBtnShadow;
    c.FrameRect(r);
    const std::string text = StripHotkey(Caption());
    if (!text.empty()) {
        // The solid brush in the box's own colour fills behind the text and so breaks the frame
        // line; the caption must therefore be drawn last.
        c.Brush.Color = EffectiveColor();
        if (!Enabled()) c.Font.Color = clGrayText;
        c.TextOut(8, 0, text);
    }
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TButtonWidget>()) {
    bw_ = static_cast<ui::TButtonWidget*>(widget_);
    SetBounds(0, 0, 113, 17);
    bw_->onPress = [this](TMouseButton b, TShiftState s, int x, int y) {
        if (b == TMouseButton::mbLeft) {
            down_ = true;
            Invalidate();
        }
        dispatchMouse(0, b, s, x, y);
    };
    bw_->onMove = [this](TShiftState s, int x, int y) { dispatchMouse(2, TMouseButton::mbLeft, s, x, y); };
    bw_->onRelease = [this](TMouseButton b, TShiftState s, int x, int y) {
        ui::Guarded([&] {
            if (b == TMouseButton::mbLeft && down_) {
                down_ = false;
                Invalidate();
                // A press counts as a click only if the button is let go inside the control, so
                // dragging off cancels it. The check happens before MouseUp is called.
                if (x >= 0 && y >= 0 && x < Width() && y < Height() && Enabled()) SetChecked(true);
            }
            MouseUp(b, s, x, y);
        });
    };
    bw_->onKey = [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Space) return false;
        ui::Guarded([&] { SetChecked(true); });
        return true;
    };
}

// Setting the present state again does nothing, so clicking a checked button fires no second
// click. Unchecking returns before the sibling loop, which also ends the recursion. The siblings
// are cleared before Click, so a handler sees one checked button.
void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    Invalidate();
    if (!v) return;
    if (TWinControl* p = Parent())
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(p->Controls(i)); other && other != this)
                other->SetChecked(false);
    Click();
}

void TRadioButton::Paint() {
    TCanvas& c = Canvas();
    // Centres the 12-pixel circle: a height of 17 puts it at 2. The dot is 4 pixels wide and sits
    // 4 pixels in.
    const int top = (Height() - 12) / 2;
    c.Pen.Width = 1;
    c.Pen.Color = clBtnShadow;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = down_ || !Enabled() ? clBtnFace : clWindow;
    c.Ellipse(0, top, 12, top + 12);
    if (checked_) {
        c.Pen.Color = Enabled() ? clWindowText : clBtnShadow;
        c.Brush.Color = c.Pen.Color;
        c.Ellipse(4, top + 4, 8, top + 8);
    }
    c.Font = ui::FontOf(*this);
    if (!Enabled()) c.Font.Color = clGrayText;
    const std::string text = StripHotkey(Caption());
    const int th = c.TextHeight("0");
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextRect(TRect{17, 0, Width(), Height()}, 17, (Height() - th) / 2, text);
    c.Brush.Style = TBrushStyle::bsSolid;
    if (widget_->hasFocus() && !text.empty())
        ui::DrawFocusDots(c, TRect{16, (Height() - th) / 2 - 1, 18 + c.TextWidth(text), (Height() + th) / 2 + 1});
}

// ---------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner), items_(this) {}

// destroying_ stops updateButtons from making new buttons during teardown, and the emptied list
// makes arrangeButtons return at once.
TRadioGroup::~TRadioGroup() {
    destroying_ = true;
    buttons_.clear();  // the buttons are owned components, freed with the group
}

void TRadioGroup::SetColumns(int n) {
    n = std::clamp(n, 1, 16);
    if (n == columns_) return;
    columns_ = n;
    arrangeButtons();
}

void TRadioGroup::SetItemIndex(int n) {
    // With three items 7 becomes 2; with none, each value becomes -1.
    n = std::clamp(n, -1, static_cast<int>(buttons_.size()) - 1);
    if (n == itemIndex_) return;
    // The old button is unchecked first, which clicks nothing, so the group fires once for the new
    // item and not at all for -1.
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
    itemIndex_ = n;
    // Checking the button clicks it, which clicks the group.
    if (n >= 0) buttons_[static_cast<size_t>(n)]->SetChecked(true);
}

void TRadioGroup::buttonClicked(TRadioButton* b) {
    if (updating_) return;
    auto it = std::find(buttons_.begin(), buttons_.end(), b);
    if (it == buttons_.end()) return;
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    Click();
}

void TRadioGroup::moveBy(TRadioButton* from, int delta) {
    auto it = std::find(buttons_.begin(), buttons_.end(), from);
    if (it == buttons_.end() || buttons_.empty()) return;
    const int n = static_cast<int>(buttons_.size());
    // Adding n keeps the remainder from going negative: from item 0 of 3, a step of -1 gives (0 -
    // 1 + 3) % 3 = 2, the last item.
    const int to = (static_cast<int>(it - buttons_.begin()) + delta + n) % n;
    buttons_[static_cast<size_t>(to)]->Widget()->setFocus();
    SetItemIndex(to);
}

void TRadioGroup::itemsSettled() { updateButtons(); }

// Buttons are matched to items by position: surplus ones go from the end, new ones are appended,
// and then the captions are rewritten. ItemIndex therefore keeps its number, not its text, when
// items shift, and falls to -1 when it is past the end.
void TRadioGroup::updateButtons() {
    if (destroying_) return;
    const int count = items_.Count();
    while (static_cast<int>(buttons_.size()) > count) {
        TRadioButton* b = buttons_.back();
        buttons_.pop_back();
        delete b;
    }
    while (static_cast<int>(buttons_.size()) < count) {
        auto* b = new TRadioButton(this);
        b->OnClick = [this, b](TObject*) { buttonClicked(b); };
        if (auto* w = dynamic_cast<ui::TButtonWidget*>(b->Widget()))
            w->onKey = [this, b](int key, Qt::KeyboardModifiers) {
                int d = 0;
                if (key == Qt::Key_Up || key == Qt::Key_Left) d = -1;
                if (key == Qt::Key_Down || key == Qt::Key_Right) d = 1;
                if (key == Qt::Key_Space) {
                    ui::Guarded([&] { b->SetChecked(true); });
                    return true;
                }
                if (d == 0) return false;
                ui::Guarded([&] { moveBy(b, d); });
                return true;
            };
        b->SetParent(this);
        buttons_.push_back(b);
    }
    if (itemIndex_ >= count) itemIndex_ = -1;
    // SetChecked below may click a button; the flag makes buttonClicked ignore that, so refilling
    // the list doesn't fire the group's OnClick.
    updating_ = true;
    for (int i = 0; i < count; ++i) {
        TRadioButton* b = buttons_[static_cast<size_t>(i)];
        b->SetCaption(items_[i]);
        b->SetChecked(i == itemIndex_);
    }
    updating_ = false;
    arrangeButtons();
}

void TRadioGroup::arrangeButtons() {
    if (buttons_.empty()) return;
    const int count = static_cast<int>(buttons_.size());
    // Rounded up, so 5 items in 2 columns give 3 rows: items 0 to 2 on the left, 3 and 4 on the
    // right. In a 185-pixel group each column is 87 wide, starting at 8 and 95. Pixels left over
    // from dividing the height are split, half of them going above the first row.
    const int perCol = (count + columns_ - 1) / columns_;
    const int buttonWidth = (Width() - 10) / columns_;
    const int th = captionHeight();
    const int room = Height() - th - 5;
    const int buttonHeight = room / perCol;
    const int topMargin = th + 1 + (room % perCol) / 2;
    for (int i = 0; i < count; ++i)
        buttons_[static_cast<size_t>(i)]->SetBounds((i / perCol) * buttonWidth + 8,
                                                    (i % perCol) * buttonHeight + topMargin, buttonWidth,
                                                    buttonHeight);
}

void TRadioGroup::sizeChanged() {
    arrangeButtons();
    TGroupBox::sizeChanged();
}

}  // namespace orv
