#pragma once
// TGroupBox, TRadioButton and TRadioGroup.
//
// A group box frames its children with an etched line broken by its caption
// at x 8; children align inside (2 pixels in, below the caption).
//
// A radio group holds one radio button per item, laid out as Windows does:
// in Columns columns of equal width, the items running down the columns.
// ItemIndex is the checked item (-1: none). Checking an item, by a click,
// an arrow key or from code, fires the group's OnClick once.

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/ItemStrings.h"

namespace orv {

namespace ui {
class TButtonWidget;
}

class TGroupBox : public TWinControl {
public:
    /// 185 x 105, the parent's colour.
    explicit TGroupBox(TComponent* owner);
    /// Inside the frame, below the caption.
    TRect AlignRect() const override;

protected:
    /// The frame and the caption, as Windows paints a group box.
    void Paint() override;
    /// The height of the caption's font ("0").
    int captionHeight() const;
};

class TRadioButton : public TWinControl {
public:
    /// 113 x 17.
    explicit TRadioButton(TComponent* owner);
    bool Checked() const { return checked_; }
    /// Checking unchecks the radio buttons beside it and fires OnClick.
    void SetChecked(bool v);

protected:
    void Paint() override;

private:
    ui::TButtonWidget* bw_;
    bool checked_ = false;
    bool down_ = false;
};

class TRadioGroup : public TGroupBox, private TItemStrings::Listener {
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;

    TItemStrings& Items() { return items_; }
    const TItemStrings& Items() const { return items_; }
    int Columns() const { return columns_; }
    /// 1 to 16.
    void SetColumns(int n);
    int ItemIndex() const { return itemIndex_; }
    /// Checks item n (-1 unchecks all; out of range is clamped).
    void SetItemIndex(int n);
    /// The radio button of item i.
    TRadioButton* Buttons(int i) const { return buttons_.at(static_cast<size_t>(i)); }

protected:
    void sizeChanged() override;

private:
    void itemInserted(int) override {}
    void itemDeleted(int) override {}
    void itemsReset() override {}
    void itemChanged(int) override {}
    void itemsSettled() override;
    void updateButtons();
    void arrangeButtons();
    void buttonClicked(TRadioButton* b);
    void moveBy(TRadioButton* from, int delta);

    TItemStrings items_;
    std::vector<TRadioButton*> buttons_;
    int columns_ = 1;
    int itemIndex_ = -1;
    bool updating_ = false;
};

}  // namespace orv
