/*
 * Keeps a tree of menu items in step with Qt actions and menus, and draws popups itself when the
 * menu is owner-drawn. Each item owns one QAction and, once it has entries, a QMenu; a change to
 * its list rebuilds that QMenu and, at the root, tells the owning menu, which lets a main menu
 * refill the form's bar. Clicks from Qt go through clicked(), whose counter makes dispose() delay
 * the deletion of Qt objects still in use. Owner-drawn popups bypass QMenu: a chain of
 * TDrawnMenuWindow objects, one for each open level, measures, paints and tracks the same items.
 */
#include "platform/ui/Menus.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cctype>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/WidgetCanvas.h"

namespace orv {

namespace {
QKeySequence keySequenceOf(TShortCut s) { return ui::ToQKeySequence(s); }

// How many menu clicks are being handled now. Qt goes on using the menu and
// the action that delivered a click after the handler returns, so a menu
// freed by its own entry (Quit closing the window) lets its Qt objects go
// only once that event is over.
int clicksInHand = 0;

// The counter is lowered by a destructor, so it is right again even if the handler throws. The
// handler may free the item, so nothing after the click touches it.
void clicked(TMenuItem& item) {
    ++clicksInHand;
    struct Done {
        ~Done() { --clicksInHand; }
    } done;
    ui::Guarded([&] { item.Click(); });
}

void dispose(QObject* o) {
    if (!o) return;
    // Deletion may be put off, and the handlers capture an item that will be gone by then, so the
    // connections are cut at once.
    o->disconnect();
    if (clicksInHand > 0)
        o->deleteLater();
    else
        delete o;
}
}  // namespace

// Removes single ampersands and turns a pair into one: "Save && E&xit" becomes "Save & Exit". A
// lone ampersand at the end is dropped.
std::string StripHotkey(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out.push_back(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out.push_back('&');
            ++i;
        }
    }
    return out;
}

// Returns the upper-cased byte after the first single ampersand, or 0 if there is none. Pairs are
// skipped whole, so "A && &b" gives 'B' and not the space after the pair.
char GetHotkey(const std::string& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// ------------------------------------------------------------ TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
    ui::EnsureApplication();
    action_ = new QAction();
    QObject::connect(action_, &QAction::triggered, [this] {
        // Qt has already flipped a checkable action when it emits triggered, so the state is put
        // back before the handler can look at it.
        action_->setChecked(checked_);  // a tick follows Checked only
        clicked(*this);
    });
    QObject::connect(action_, &QAction::hovered, [this] {
        if (HaveApplication()) Application().SetHint(GetLongHint(hint_));
    });
}

TMenuItem::~TMenuItem() {
    // Keeps itemsChanged from rebuilding menus for an item that is going away.
    destroying_ = true;
    while (!items_.empty()) {
        TMenuItem* last = items_.back();
        items_.pop_back();
        // The child is off the list already; without a parent its destructor does not come back to
        // Remove.
        last->parent_ = nullptr;
        delete last;
    }
    // Leaving the parent first rebuilds the parent's menu without this action while the action
    // still exists.
    if (parent_) parent_->Remove(this);
    dispose(submenu_);
    submenu_ = nullptr;
    dispose(action_);
    action_ = nullptr;
}

void TMenuItem::SetCaption(const std::string& c) {
    if (c == caption_) return;
    caption_ = c;
    applyCaption();
}

void TMenuItem::applyCaption() {
    // Whether an item is a separator follows from its caption, so changing the caption can turn a
    // line into an entry and back.
    action_->setSeparator(IsLine());
    action_->setText(ui::ToQt(caption_));
    if (submenu_) submenu_->setTitle(ui::ToQt(caption_));
}

void TMenuItem::SetShortCut(TShortCut s) {
    shortCut_ = s;
    applyShortCut();
}

void TMenuItem::applyShortCut() { action_->setShortcut(keySequenceOf(shortCut_)); }

void TMenuItem::SetChecked(bool v) {
    checked_ = v;
    // Qt ignores setChecked(true) on an action that is not checkable, so this comes first. An
    // unticked item is made non-checkable again afterwards, which stops Qt from ticking it on a
    // click.
    if (v) action_->setCheckable(true);
    action_->setChecked(v);
    if (!v) action_->setCheckable(false);
}

void TMenuItem::SetVisible(bool v) {
    visible_ = v;
    action_->setVisible(v);
}

void TMenuItem::SetEnabled(bool v) {
    enabled_ = v;
    action_->setEnabled(v);
}

TMenuItem* TMenuItem::Items(int i) const {
    if (i < 0 || i >= Count()) throw EListError("Menu index out of bounds");
    return items_[static_cast<size_t>(i)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Climbs to the root item, the one TMenu gives a link to itself. The result is null for a tree
// that belongs to no menu.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* i = this;
    while (i->parent_) i = i->parent_;
    return i->menu_;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    // The walk starts at this item and goes up, so neither the item itself nor one of its
    // ancestors can be inserted, which would close a loop.
    for (const TMenuItem* p = this; p; p = p->parent_)
        if (p == item) throw EInvalidOperation("A menu item cannot hold itself");
    if (item->parent_) item->parent_->Remove(item);
    // The index is clamped after the item has left its old place. Adding A again to A, B, C asks
    // for index 3, finds two items left and yields B, C, A.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    itemsChanged();
}

// Takes the item out of the list without freeing it; Items raises EListError for a bad index
// before anything changes.
void TMenuItem::Delete(int index) {
    TMenuItem* item = Items(index);
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
    if (!destroying_) itemsChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
    const int i = IndexOf(item);
    if (i >= 0) Delete(i);
}

void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();  // each leaves the list itself
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

// Creates the menu on first use and fills it from the present entries. Callers that only want to
// know whether it exists must ask HasSubMenu instead.
QMenu* TMenuItem::SubMenu() {
    if (!submenu_) {
        submenu_ = new QMenu();
        submenu_->setTitle(ui::ToQt(caption_));
        // Opening an item's menu clicks the item, as Windows' menu loop does.
        QObject::connect(submenu_, &QMenu::aboutToShow, [this] {
            // The root item has no parent, so opening a whole popup menu does not count as
            // clicking an item.
            if (parent_) clicked(*this);
        });
        rebuildSubMenu();
    }
    return submenu_;
}

void TMenuItem::rebuildSubMenu() {
    if (!submenu_) return;
    // The actions belong to the items and not to this menu, so clear() takes them out without
    // deleting them.
    submenu_->clear();
    for (TMenuItem* c : items_) submenu_->addAction(c->action_);
}

void TMenuItem::itemsChanged() {
    if (destroying_) return;
    if (!items_.empty() && !submenu_) SubMenu();
    rebuildSubMenu();
    // An item whose entries are all gone loses its menu and becomes a plain entry again. The root
    // of a TMenu is left out, as its entries appear in a bar or popup and not below an action.
    if (parent_ || !menu_) action_->setMenu(items_.empty() ? static_cast<QMenu*>(nullptr) : submenu_);
    // Only the root carries menu_, so this reports changes among the top entries; deeper levels
    // have been updated through their own QMenu above.
    if (menu_) menu_->entriesChanged();
}

void TMenuItem::setMenu(TMenu* m) { menu_ = m; }

// ------------------------------------------------------------ TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
    items_->setMenu(this);
    Font.Name = "Arial";
    Font.Size = 8;
    Font.Color = clMenuText;
}

TMenu::~TMenu() {
    // The link is cut first: by now the derived menu is destroyed, and the root must not call
    // entriesChanged on it.
    items_->setMenu(nullptr);
    items_.reset();
}

// ------------------------------------------------------------ TMainMenu

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu() {
    // This runs before TMenu's destructor frees the items, so the form gives up the menu while its
    // entries still exist.
    if (form_) form_->SetMenu(nullptr);
}

void TMainMenu::attach(TForm* f) {
    if (form_ == f) return;
    if (form_) form_->SetMenu(nullptr);
    // Set before fillBar, which does nothing without a form.
    form_ = f;
    fillBar();
}

void TMainMenu::detach() {
    if (!form_) return;
    if (QMainWindow* w = form_->Window())
        if (QMenuBar* bar = qobject_cast<QMenuBar*>(w->menuWidget())) {
            bar->clear();
            bar->hide();
        }
    form_ = nullptr;
}

void TMainMenu::entriesChanged() { fillBar(); }

void TMainMenu::fillBar() {
    if (!form_) return;
    QMainWindow* w = form_->Window();
    // A form without a window yet gets no bar now; a later fillBar has to do it.
    if (!w) return;
    QMenuBar* bar = w->menuBar();
    bar->clear();
    for (int i = 0; i < Items()->Count(); ++i) {
        TMenuItem* top = Items()->Items(i);
        // A top entry without children must have no menu, so that choosing it triggers its action
        // instead of opening an empty list.
        top->Action()->setMenu(top->Count() ? top->SubMenu() : static_cast<QMenu*>(nullptr));
        bar->addAction(top->Action());
    }
    // Needed after detach, which hides the bar.
    bar->show();
}

// ------------------------------------------------------------ owner-drawn popups

namespace ui {

// One level of an owner-drawn popup. Each window owns the level it opened through child_ and
// points back to its opener through parentWindow_. Hiding a window hides the levels below it by
// way of hideEvent.
class TDrawnMenuWindow : public QWidget {
public:
    TDrawnMenuWindow(TMenuItem* item, TMenu* menu, TDrawnMenuWindow* parentWindow)
        : QWidget(nullptr, Qt::Popup), item_(item), menu_(menu), parentWindow_(parentWindow), canvas_(this) {
        // Without tracking, Qt sends moves only while a button is held, and the highlight would
        // not follow a free pointer.
        setMouseTracking(true);
        // Windows are freed by the unique_ptr that owns them, so closing one must only hide it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Done once, here, so size() is right when popupAt uses it. Items changed afterwards
        // appear with the next window.
        layoutItems();
    }

    static constexpr int kFrame = 3;

    TRect itemRect(int i) const {
        return i >= 0 && i < static_cast<int>(rects_.size()) ? rects_[static_cast<size_t>(i)] : TRect{};
    }
    // A closed child is kept hidden until it is replaced, so it counts only while visible.
    TDrawnMenuWindow* child() const { return child_ && child_->isVisible() ? child_.get() : nullptr; }
    int selected() const { return selected_; }

    void popupAt(int x, int y) {
        setGeometry(QRect(QPoint(x, y), size()));
        selected_ = -1;
        show();
        raise();
    }

    /// Hides this window, the ones it opened and the ones that opened it.
    void closeChain() {
        // Works from any level: it climbs to the first window, and hiding from there takes the
        // lower levels along.
        TDrawnMenuWindow* top = this;
        while (top->parentWindow_) top = top->parentWindow_;
        top->closeBelow();
        top->hide();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        // The painter exists only during this call, so the canvas has to be given it here and
        // release it below.
        canvas_.BeginPaint(&p, FromQRect(e->rect()));
        Guarded([&] { paintItems(); });
        canvas_.EndPaint();
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint g = e->globalPosition().toPoint();
        // Moves can arrive at the newest popup even when the pointer is over its opener. They are
        // passed on in the opener's coordinates, so it can highlight another row and close this
        // level.
        if (!rect().contains(e->position().toPoint()) && parentWindow_ &&
            parentWindow_->geometry().contains(g)) {
            parentWindow_->hoverAt(parentWindow_->mapFromGlobal(g));
            return;
        }
        hoverAt(e->position().toPoint());
    }

    void mousePressEvent(QMouseEvent* e) override {
        const QPoint g = e->globalPosition().toPoint();
        if (!rect().contains(e->position().toPoint())) {
            // A press on a window below this one acts there; elsewhere it
            // closes every level.
            for (TDrawnMenuWindow* w = parentWindow_; w; w = w->parentWindow_)
                if (w->geometry().contains(g)) {
                    w->closeBelow();
                    w->hoverAt(w->mapFromGlobal(g));
                    return;
                }
            closeChain();
        }
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // Entries act on release, so pressing, dragging to an entry and letting go chooses it. A
        // release outside all rows gives -1 and does nothing.
        const int i = indexAt(e->position().toPoint());
        if (i >= 0) activate(i);
    }

    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
            case Qt::Key_Up: step(-1); return;
            case Qt::Key_Down: step(+1); return;
            case Qt::Key_Right:
                if (selected_ >= 0 && item_->Items(selected_)->Count() > 0) openChild(selected_, true);
                return;
            case Qt::Key_Left:
                // Left goes back one level and is ignored at the first; Escape hides the current
                // level, whichever it is.
                if (parentWindow_) hide();
                return;
            case Qt::Key_Escape: hide(); return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                if (selected_ >= 0) activate(selected_);
                return;
            default: break;
        }
        const QString t = e->text().toUpper();
        if (t.size() == 1)
            for (int i = 0; i < item_->Count(); ++i) {
                TMenuItem* it = item_->Items(i);
                // The first usable entry with the letter is chosen at once, even if others share
                // it. Both sides are upper case, so the case typed does not matter.
                if (usable(i) && GetHotkey(it->Caption()) == t.at(0).toLatin1()) {
                    selected_ = i;
                    update();
                    activate(i);
                    return;
                }
            }
    }

    void hideEvent(QHideEvent*) override {
        closeBelow();
        selected_ = -1;
    }

private:
    bool usable(int i) const {
        TMenuItem* it = item_->Items(i);
        return it->Visible() && it->Enabled() && !it->IsLine();
    }

    // Works in two passes, because all rows get the width of the widest and that is known only
    // after measuring. Heights 19, 0 (hidden) and 8 put the rows at 3..22 and 22..30 and make the
    // window 33 high.
    void layoutItems() {
        rects_.clear();
        canvas_.Font = menu_ ? menu_->Font : TFont{};
        int y = kFrame, width = 0;
        std::vector<std::pair<int, int>> sizes;
        for (int i = 0; i < item_->Count(); ++i) {
            TMenuItem* it = item_->Items(i);
            if (!it->Visible()) {
                // A hidden item still gets a slot, so that an index into rects_ is also an index
                // into the items.
                sizes.emplace_back(0, 0);
                continue;
            }
            // A line starts at width 0 and height 8; it takes the common width in the second pass.
            int w = 0, h = 8;
            if (!it->IsLine()) {
                // The 32 are the margins of 16 left and right that drawDefault leaves; a shortcut
                // adds a gap of 16 more.
                w = canvas_.TextWidth(StripHotkey(it->Caption())) + 32;
                const std::string sc = ShortCutToText(it->ShortCut());
                if (!sc.empty()) w += canvas_.TextWidth(sc) + 16;
                h = std::max(19, canvas_.TextHeight("Yy") + 4);
            }
            // The handler gets the default size and may change it; negative results are raised to
            // 0 below.
            if (it->OnMeasureItem) Guarded([&] { it->OnMeasureItem(it, canvas_, w, h); });
            sizes.emplace_back(std::max(0, w), std::max(0, h));
            width = std::max(width, std::max(0, w));
        }
        for (const auto& [w, h] : sizes) {
            (void)w;
            rects_.push_back(h > 0 ? TRect{kFrame, y, kFrame + width, y + h} : TRect{});
            y += h;
        }
        resize(width + 2 * kFrame, y + kFrame);
    }

    int indexAt(QPoint p) const {
        for (size_t i = 0; i < rects_.size(); ++i) {
            const TRect& r = rects_[i];
            // Right and bottom edges are excluded, so a point on the border of two rows belongs to
            // the lower one. Empty rectangles of hidden items never match.
            if (r.Width() > 0 && p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom)
                return static_cast<int>(i);
        }
        return -1;
    }

    void hoverAt(QPoint p) {
        const int i = indexAt(p);
        const int sel = i >= 0 && usable(i) ? i : -1;
        // Moves within the same row stop here, so an open submenu is not closed and opened again.
        if (sel == selected_) return;
        selected_ = sel;
        update();
        if (sel >= 0 && HaveApplication()) Application().SetHint(GetLongHint(item_->Items(sel)->Hint()));
        if (sel >= 0 && item_->Items(sel)->Count() > 0)
            openChild(sel, false);
        else
            closeBelow();
    }

    void step(int d) {
        const int n = item_->Count();
        if (n == 0) return;
        int i = selected_;
        for (int k = 0; k < n; ++k) {
            // Wraps at both ends: with 3 items, going up from 0 gives (0 - 1 + 3) % 3 = 2. With
            // nothing selected, Down begins at the first and Up at the last. The loop makes at
            // most n tries, so a menu without usable entries ends with the selection unchanged.
            i = i < 0 ? (d > 0 ? 0 : n - 1) : (i + d + n) % n;
            if (usable(i)) {
                selected_ = i;
                update();
                return;
            }
        }
    }

    void openChild(int i, bool selectFirst) {
        TMenuItem* it = item_->Items(i);
        // Hovering over the owner of an open submenu must not rebuild it, which would lose the
        // selection inside.
        if (child_ && child_->item_ == it && child_->isVisible()) return;
        closeBelow();
        child_ = std::make_unique<TDrawnMenuWindow>(it, menu_, this);
        const TRect r = rects_[static_cast<size_t>(i)];
        // The child overlaps this window by one frame width. Its first row starts kFrame below its
        // top, so moving it up by kFrame lines that row up with the entry.
        const QPoint g = mapToGlobal(QPoint(r.Right - kFrame, r.Top - kFrame));
        child_->popupAt(g.x(), g.y());
        if (selectFirst) child_->step(+1);
    }

    void closeBelow() {
        if (child_) child_->hide();
    }

    void activate(int i) {
        if (!usable(i)) return;
        TMenuItem* it = item_->Items(i);
        if (it->Count() > 0) {
            openChild(i, true);
            return;
        }
        // Hiding clears the selection, so the item was fetched first. The windows are only hidden,
        // not freed, by this.
        closeChain();
        // The click comes once the menu is closed, from the event loop, as a
        // posted menu command does; it is dropped when the item is freed.
        QTimer::singleShot(0, it->Action(), [it] { Guarded([&] { it->Click(); }); });
    }

    void paintItems() {
        TCanvas& c = canvas_;
        TRect r{0, 0, width(), height()};
        Frame3D(c, r, clBtnFace, cl3DDkShadow, 1);
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = clMenu;
        c.FillRect(r);
        // Items may have been added or removed since the layout, so the loop is bounded by both
        // counts.
        for (int i = 0; i < item_->Count() && i < static_cast<int>(rects_.size()); ++i) {
            const TRect ir = rects_[static_cast<size_t>(i)];
            if (ir.Width() <= 0 || ir.Height() <= 0) continue;
            TMenuItem* it = item_->Items(i);
            const bool sel = i == selected_;
            // Font, brush and pen are set again for each row, since the previous row's drawing may
            // have changed them.
            c.Font = menu_ ? menu_->Font : TFont{};
            c.Font.Color = sel ? clHighlightText : clMenuText;
            c.Brush.Style = TBrushStyle::bsSolid;
            c.Brush.Color = sel ? clHighlight : clMenu;
            c.Pen.Color = clMenuText;
            // A handler replaces the whole default drawing, background included; it finds the
            // brush and font colours already set for the row.
            if (it->OnDrawItem)
                it->OnDrawItem(it, c, ir, sel);
            else
                drawDefault(c, it, ir, sel);
        }
    }

    static void drawDefault(TCanvas& c, TMenuItem* it, const TRect& r, bool sel) {
        c.FillRect(r);
        if (it->IsLine()) {
            // Two lines, shadow above highlight, give an engraved look. In a row 8 high they lie
            // at 3 and 4 below its top.
            const int y = r.Top + r.Height() / 2 - 1;
            c.Pen.Color = clBtnShadow;
            c.MoveTo(r.Left + 1, y);
            c.LineTo(r.Right - 1, y);
            c.Pen.Color = clBtnHighlight;
            c.MoveTo(r.Left + 1, y + 1);
            c.LineTo(r.Right - 1, y + 1);
            return;
        }
        if (!it->Enabled()) c.Font.Color = clGrayText;
        // The background is already filled, so text is drawn without a box of its own; the solid
        // brush is restored at the end.
        c.Brush.Style = TBrushStyle::bsClear;
        const std::string text = StripHotkey(it->Caption());
        const int ty = r.Top + (r.Height() - c.TextHeight("Yy")) / 2;
        c.TextOut(r.Left + 16, ty, text);
        const std::string sc = ShortCutToText(it->ShortCut());
        if (!sc.empty()) c.TextOut(r.Right - 16 - c.TextWidth(sc), ty, sc);
        // Tick and arrow take the text colour, so they match a highlighted or greyed row.
        c.Pen.Color = c.Font.Color;
        if (it->Checked()) {
            const int x = r.Left + 4, y = r.Top + r.Height() / 2;
            // The same tick is drawn three times, one pixel lower each time, to make it thicker.
            for (int k = 0; k < 3; ++k) {
                c.MoveTo(x, y - 1 + k);
                c.LineTo(x + 2, y + 1 + k);
                c.LineTo(x + 7, y - 4 + k);
            }
        }
        if (it->Count() > 0) {
            const int x = r.Right - 10, y = r.Top + r.Height() / 2;
            // Four upright strokes spanning 7, 5, 3 and 1 pixels form a triangle pointing right.
            for (int k = 0; k < 4; ++k) {
                c.MoveTo(x + k, y - 3 + k);
                c.LineTo(x + k, y + 4 - k);
            }
        }
        (void)sel;
        c.Brush.Style = TBrushStyle::bsSolid;
    }

    TMenuItem* item_;
    TMenu* menu_;
    // Null for the first level; the opener owns this window, so it outlives it.
    TDrawnMenuWindow* parentWindow_;
    TWidgetCanvas canvas_;
    // One rectangle for each item at layout time, by item index; empty for hidden items.
    std::vector<TRect> rects_;
    int selected_ = -1;
    std::unique_ptr<TDrawnMenuWindow> child_;
};

TRect OwnerDrawnItemRect(QWidget* popup, int index) {
    // A plain QMenu or a null pointer fails the cast and gives an empty rectangle.
    auto* w = dynamic_cast<TDrawnMenuWindow*>(popup);
    return w ? w->itemRect(index) : TRect{};
}

QWidget* OwnerDrawnSubPopup(QWidget* popup) {
    auto* w = dynamic_cast<TDrawnMenuWindow*>(popup);
    return w ? w->child() : nullptr;
}

}  // namespace ui

// ------------------------------------------------------------ TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu() {
    // The window points at this menu and its items, so it has to go before TMenu's destructor
    // frees them.
    drawn_.reset();
}

void TPopupMenu::Popup(int x, int y) {
    // The handler runs first, so entries it adds, hides or renames are in place when the popup is
    // laid out.
    if (OnPopup) OnPopup(this);
    CloseMenu();
    if (OwnerDraw) {
        // A new window is made for each popup, because the layout is computed only in the
        // constructor.
        drawn_ = std::make_unique<ui::TDrawnMenuWindow>(Items(), this, nullptr);
        drawn_->popupAt(x, y);
        return;
    }
    // popup() returns at once; the choice arrives later through the item's action.
    Items()->SubMenu()->popup(QPoint(x, y));
}

void TPopupMenu::CloseMenu() {
    if (drawn_) drawn_->closeChain();
    // Asking HasSubMenu first avoids creating a QMenu only to hide it.
    if (Items()->HasSubMenu()) Items()->SubMenu()->hide();
}

bool TPopupMenu::IsOpen() const { return PopupWidget() != nullptr; }

// Reports the first level only; deeper owner-drawn levels are reached through OwnerDrawnSubPopup.
QWidget* TPopupMenu::PopupWidget() const {
    if (drawn_ && drawn_->isVisible()) return drawn_.get();
    if (Items()->HasSubMenu() && Items()->SubMenu()->isVisible()) return Items()->SubMenu();
    return nullptr;
}

}  // namespace orv
