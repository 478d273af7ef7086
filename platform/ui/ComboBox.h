#pragma once
// TComboBox: an edit field or a fixed choice with a drop-down list of rows,
// over QComboBox.
//
// - csDropDownList: a fixed choice; Text is the chosen row's text (setting
//   it chooses the row holding it, else none). csDropDown: Text is the edit
//   field's, which the user may type over.
// - ItemIndex is -1 until a row is chosen (adding rows chooses none).
// - The user choosing a row (click in the list or the arrow keys) fires
//   OnClick, then OnSelect, or OnChange when OnSelect is not set; typing in
//   the edit field fires OnChange. Changes the program makes fire nothing.
// - DropDownCount is how many rows the open list shows (8 unless set).
// - The colour is the field's and the list's background, the font colour
//   their text; call FontChanged after changing Font.

#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/ItemStrings.h"

class QComboBox;

namespace orv {

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl, private TItemStrings::Listener {
public:
    /// 145 x 21, csDropDown, colour clWindow.
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TItemStrings& Items() { return items_; }
    const TItemStrings& Items() const { return items_; }
    void SetItems(const TStringList& list) { items_.Assign(list); }
    void Clear();

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle s);
    int ItemIndex() const { return index_; }
    /// Chooses row i (out of range: none) without firing events.
    void SetItemIndex(int i);
    std::string Text() const;
    void SetText(const std::string& s);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int n);
    bool Sorted() const { return items_.sorted(); }
    void SetSorted(bool on) { items_.setSorted(on); }
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on);
    bool DroppedDown() const;
    void SetDroppedDown(bool on);
    /// Puts Font (name, size, style, colour) on the widget.
    void FontChanged();

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

    QComboBox* Combo() const;

protected:
    void colorChanged() override;
    virtual void Change();
    virtual void Select();

private:
    void itemInserted(int index) override;
    void itemDeleted(int index) override;
    void itemsReset() override;
    void itemChanged(int index) override;
    void itemsSettled() override;
    void syncIndex();
    void userChose(int i);
    void userEdited();

    TItemStrings items_;
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    int index_ = -1;
    int dropDownCount_ = 8;
    bool ctl3D_ = true;
    bool syncing_ = false;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

}  // namespace orv
