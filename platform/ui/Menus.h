#pragma once
// Menus: TMenuItem, TMainMenu and TPopupMenu over Qt actions and menus.
//
// A menu item is one QAction; an item with items of its own also has a QMenu
// that holds theirs. Captions keep VCL's form: "&" marks the access key
// ("&&" is a plain "&") and "-" makes a separator. A tick follows Checked
// only: choosing an item never toggles it by itself.
//
// Items form a tree: a parent item lists its items (not owning them) and an
// item leaves its parent when freed; freeing an item frees the items below
// it. Ownership (who frees the top of the tree) is the component owner's.
//
// A main menu shows as the menu bar of the form it is attached to
// (TForm::SetMenu). Detached, the bar is empty and hidden and none of its
// shortcuts or access keys does anything.
//
// A popup menu opens at a screen point and returns at once; a chosen item's
// OnClick fires after the menu closed. With OwnerDraw set it opens as our
// own popup window instead of a Qt menu: each visible item is measured
// (OnMeasureItem may change the default size) and drawn (OnDrawItem gets the
// canvas, the item's rectangle and whether it is the selected one); items
// with items of their own open a further popup beside them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Canvas.h"
#include "platform/base/Types.h"
#include "platform/ui/Component.h"
#include "platform/ui/Controls.h"

class QAction;
class QMenu;
class QWidget;

namespace orv {

class TForm;
class TMenu;
class TMenuItem;
namespace ui {
class TDrawnMenuWindow;
}

// Shortcuts (TShortCut, ShortCut, ShortCutToText) are in Keys.h.

/// The caption without its access-key marks ("&&" stays one "&").
std::string StripHotkey(const std::string& caption);
/// The access key of a caption, upper case ("&Open" gives 'O'), or 0.
char GetHotkey(const std::string& caption);

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, const TRect& ARect, bool Selected)>;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c);
    bool IsLine() const { return caption_ == "-"; }
    const std::string& Hint() const { return hint_; }
    /// The long part goes to Application().Hint while the item is highlighted.
    void SetHint(const std::string& h) { hint_ = h; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut s);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);

    int Count() const { return static_cast<int>(items_.size()); }
    /// The i-th item below this one; raises EListError outside 0..Count-1.
    TMenuItem* Items(int i) const;
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    /// The position within the parent, or -1.
    int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }
    /// The menu the item's tree belongs to (nullptr for a loose tree).
    TMenu* GetParentMenu() const;

    /// Puts `item` last (taking it from its old parent).
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    /// Takes the item at index out of the list without freeing it.
    void Delete(int index);
    void Remove(TMenuItem* item);
    /// Frees every item below this one.
    void Clear();

    TNotifyEvent OnClick;
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;
    /// Fires OnClick (as choosing the item does).
    virtual void Click();

    // For the layer and tests.
    QAction* Action() const { return action_; }
    /// The Qt menu of the items below (made on first use).
    QMenu* SubMenu();
    bool HasSubMenu() const { return submenu_ != nullptr; }

private:
    friend class TMenu;
    void itemsChanged();
    void rebuildSubMenu();
    void applyCaption();
    void applyShortCut();
    void setMenu(TMenu* m);

    std::string caption_;
    std::string hint_;
    TShortCut shortCut_ = 0;
    bool checked_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;  ///< set on the root item of a menu
    QAction* action_ = nullptr;
    QMenu* submenu_ = nullptr;
    bool destroying_ = false;
};

class TMenu : public TComponent {
public:
    ~TMenu() override;
    /// The root item; its items are the menu's entries.
    TMenuItem* Items() const { return items_.get(); }
    /// Drawn and measured by the items' events (popups only).
    bool OwnerDraw = false;
    /// The font the items are drawn with.
    TFont Font;

protected:
    explicit TMenu(TComponent* owner);
    /// The structure below the root changed.
    virtual void entriesChanged() {}

private:
    friend class TMenuItem;
    std::unique_ptr<TMenuItem> items_;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    /// The form showing the menu, or nullptr.
    TForm* Form() const { return form_; }

    // Called by TForm::SetMenu.
    void attach(TForm* f);
    void detach();

protected:
    void entriesChanged() override;

private:
    void fillBar();
    TForm* form_ = nullptr;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    /// Fires OnPopup, then opens the menu with its top-left corner at the
    /// screen point; returns at once.
    void Popup(int x, int y);
    /// Closes it when open.
    void CloseMenu();
    /// True while it is open.
    bool IsOpen() const;
    TNotifyEvent OnPopup;
    /// The component that opened it (set by whoever pops it up).
    TComponent* PopupComponent = nullptr;

    /// The open popup window (a QMenu, or our own owner-drawn popup), or
    /// nullptr. For tests.
    QWidget* PopupWidget() const;

private:
    std::unique_ptr<ui::TDrawnMenuWindow> drawn_;
};

namespace ui {
/// The owner-drawn popup window: for tests, the rectangle of its i-th item
/// (counting every item, hidden ones with an empty rectangle) in the
/// window's coordinates, and the open popup below it (nullptr when none).
TRect OwnerDrawnItemRect(QWidget* popup, int index);
QWidget* OwnerDrawnSubPopup(QWidget* popup);
}  // namespace ui

}  // namespace orv
