/*
 * Draws a row of tabs above a framed page area and keeps the sheets, which are child controls, in
 * step with it. pages_ holds their order, active_ the current one and first_ the first tab not
 * scrolled off to the left. Clicks and keys go through userSelect, which raises OnChanging and
 * OnChange around SetActivePage; code that calls SetActivePage directly raises neither. Changes to
 * pages, captions, images or size end in tabsChanged, which brings first_ back into range and
 * repaints. Tab indexes count visible tabs while page indexes count hidden ones too, so the two
 * must not be mixed.
 */
#include "platform/ui/PageControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/EventFilter.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/StdDraw.h"

namespace orv {

namespace {

// The page control's widget: a control widget that takes the focus and
// hands its keys (and those its children leave) to the page control.
class TPageWidget : public ui::TControlWidget {
public:
    TPageWidget() { setFocusPolicy(Qt::StrongFocus); }

protected:
    // Qt hands a key that a child ignores to its parent, so Ctrl+Tab also arrives here from
    // controls inside a sheet. What dispatchTabKey does not use goes on to QWidget, which lets it
    // travel further up.
    void keyPressEvent(QKeyEvent* e) override {
        bool used = false;
        if (auto* pc = dynamic_cast<TPageControl*>(control)) {
            const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
            const bool shift = (e->modifiers() & Qt::ShiftModifier) != 0;
            ui::Guarded([&] { used = pc->dispatchTabKey(e->key(), ctrl, shift); });
        }
        if (used)
            e->accept();
        else
            QWidget::keyPressEvent(e);
    }
    // The active tab carries a dotted rectangle while the widget has the focus, so gaining or
    // losing it needs a repaint.
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QWidget::focusOutEvent(e);
        update();
    }
};

constexpr int kTabMargin = 6;     // caption to tab edge, each side
constexpr int kGlyphGap = 3;      // glyph to caption
constexpr int kArrowWidth = 16;   // each of the two tab-scrolling arrows

}  // namespace

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetBounds(0, 0, 100, 100);
}

// Leaves the page control first, so that its list keeps no dangling pointer and another page can
// become active. If the page control went before the sheet, pageControl_ is already null.
TTabSheet::~TTabSheet() {
    destroying_ = true;
    if (pageControl_) pageControl_->removeSheet(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
    if (pc == pageControl_) return;
    // removeSheet clears pageControl_ but not the parent, so the sheet is unparented here before
    // it joins another page control.
    if (pageControl_) {
        pageControl_->removeSheet(this);
        SetParent(nullptr);
    }
    if (pc) pc->insertSheet(this);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& v = pageControl_->pages_;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TTabSheet::SetPageIndex(int i) {
    if (!pageControl_) return;
    auto& v = pageControl_->pages_;
    // The index is the place in the finished list: moving A to 2 in A, B, C first leaves B, C and
    // then gives B, C, A.
    i = std::clamp(i, 0, static_cast<int>(v.size()) - 1);
    v.erase(std::find(v.begin(), v.end(), this));
    v.insert(v.begin() + i, this);
    pageControl_->tabsChanged();
}

// Counts the visible tabs before this one: in A, B, C with B's tab hidden, C has page index 2 but
// tab index 1. A hidden tab has index -1.
int TTabSheet::TabIndex() const {
    if (!pageControl_ || !tabVisible_) return -1;
    int n = 0;
    for (TTabSheet* s : pageControl_->pages_) {
        if (s == this) return n;
        if (s->tabVisible_) ++n;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool on) {
    if (on == tabVisible_) return;
    tabVisible_ = on;
    TPageControl* pc = pageControl_;
    if (!pc) return;
    // tabVisible_ is already false here, so the search passes over this sheet. With no other
    // visible tab there is no active page afterwards.
    if (!on && pc->active_ == this) {
        TTabSheet* next = pc->FindNextPage(this, true);
        pc->SetActivePage(next == this ? nullptr : next);
    } else if (on && !pc->active_) {
        // A page control whose tabs were all hidden has no active page; the first tab to come back
        // brings its sheet up.
        pc->SetActivePage(this);
    }
    pc->tabsChanged();
}

void TTabSheet::SetImageIndex(int i) {
    if (i == imageIndex_) return;
    imageIndex_ = i;
    if (pageControl_) pageControl_->tabsChanged();
}

void TTabSheet::captionChanged() {
    if (pageControl_) pageControl_->tabsChanged();
}

// The sheet is a child of the page control's widget, so moving from a tab onto it is no leave
// event for the page control. The highlight is therefore cleared here.
void TTabSheet::MouseEnter() {
    if (pageControl_) pageControl_->setHot(-1);
    TWinControl::MouseEnter();
}

// Showing a sheet that is not active makes it the active page, which also hides the old one.
// Hiding the active sheet leaves active_ as it is, so the page area stays empty until a page is
// shown.
void TTabSheet::SetVisible(bool v) {
    if (pageControl_ && v && pageControl_->active_ != this)
        pageControl_->SetActivePage(this);
    else
        setShown(v);
}

// Shows or hides the sheet without touching active_. The events depend on a real change, so
// showing a visible page again raises no second OnShow.
void TTabSheet::setShown(bool v) {
    if (v == Visible()) return;
    TWinControl::SetVisible(v);
    if (v && OnShow) OnShow(this);
    if (!v && OnHide) OnHide(this);
}

// Inside a page control the arguments are ignored and the sheet fills the display rectangle.
void TTabSheet::SetBounds(int left, int top, int width, int height) {
    if (pageControl_) {
        const TRect r = pageControl_->DisplayRect();
        TWinControl::SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else {
        TWinControl::SetBounds(left, top, width, height);
    }
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner, ui::MakeWidget<TPageWidget>()) {
    SetTabStop(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The sheets may outlive this part of the object. With their back pointers cleared, their
    // destructors and setters no longer call into the page control.
    destroying_ = true;
    for (TTabSheet* s : pages_) s->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

TTabSheet* TPageControl::Pages(int i) const {
    if (i < 0 || i >= PageCount()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return pages_[static_cast<size_t>(i)];
}

// The sheet is entered in the list, hidden if need be and placed before it gets its parent, so it
// does not turn up over the active page. It becomes active itself when there is no active page and
// its tab is visible.
void TPageControl::insertSheet(TTabSheet* s) {
    pages_.push_back(s);
    s->pageControl_ = this;
    const bool first = !active_ && s->tabVisible_;
    // The base method is called directly: setShown would raise OnHide for a sheet that is merely
    // being added.
    if (!first) s->TWinControl::SetVisible(false);
    placeSheet(s);
    s->SetParent(this);
    if (first) SetActivePage(s);
    tabsChanged();
}

void TPageControl::removeSheet(TTabSheet* s) {
    auto it = std::find(pages_.begin(), pages_.end(), s);
    if (it == pages_.end() || destroying_) return;
    TTabSheet* next = nullptr;
    if (s == active_) {
        // Looked up while the sheet is still in the list, because the search starts from its
        // place. In A, B, C, removing B activates C, and removing C wraps round to A. Getting the
        // sheet itself back means no other tab is visible.
        next = FindNextPage(s, true);
        if (next == s) next = nullptr;
    }
    pages_.erase(it);
    s->pageControl_ = nullptr;
    if (s == active_) {
        // Cleared before the call so that SetActivePage sees no old sheet and does not touch the
        // removed one, which may be in the middle of its destructor.
        active_ = nullptr;
        SetActivePage(next);
    }
    tabsChanged();
}

void TPageControl::placeSheet(TTabSheet* s) {
    const TRect r = DisplayRect();
    s->TWinControl::SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// Switches pages without asking: the new sheet is shown, the focus moved if it was in the old
// sheet, and the old sheet hidden last. Null leaves no active page, and a sheet of another page
// control is ignored. A sheet whose tab is hidden is accepted; its tab index is -1, so no tab is
// drawn as active.
void TPageControl::SetActivePage(TTabSheet* s) {
    if (s && s->pageControl_ != this) return;
    if (s == active_) {
        // Brings the active page back if it was hidden through SetVisible(false).
        if (s) s->setShown(true);
        return;
    }
    TTabSheet* old = active_;
    // Read before anything is shown or hidden, since those steps can move the focus.
    QWidget* focus = QApplication::focusWidget();
    const bool focusInOld = old && focus && (focus == old->Widget() || old->Widget()->isAncestorOf(focus));
    active_ = s;
    if (s) {
        placeSheet(s);
        s->BringToFront();
        s->setShown(true);
    }
    // The focus leaves a sheet that goes: to the new sheet's first control,
    // else to the tabs.
    if (focusInOld) {
        TWinControl* first = s ? s->FindNextControl(nullptr, true, true) : nullptr;
        ui::FocusControl(first ? first : this);
    }
    // Handlers run by the steps above may have taken the old sheet out or made it active again; in
    // both cases it must not be hidden here.
    if (old && old->pageControl_ == this && old != active_) old->setShown(false);
    if (active_) scrollTabInView(active_->TabIndex());
    Invalidate();
}

int TPageControl::ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int i) {
    SetActivePage(i >= 0 && i < PageCount() ? pages_[static_cast<size_t>(i)] : nullptr);
}

// Walks the pages in a circle and returns the next one with a visible tab. The last of the n steps
// comes back to the starting page, so that page is the result when no other tab is visible.
TTabSheet* TPageControl::FindNextPage(TTabSheet* from, bool forward) const {
    const int n = PageCount();
    if (n == 0) return nullptr;
    auto it = std::find(pages_.begin(), pages_.end(), from);
    // An unknown or null start is set so that the first step lands on an end: page 0 going
    // forward, page n - 1 going back.
    int i = it == pages_.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - pages_.begin());
    for (int k = 0; k < n; ++k) {
        i = forward ? (i + 1) % n : (i + n - 1) % n;
        if (pages_[static_cast<size_t>(i)]->tabVisible_) return pages_[static_cast<size_t>(i)];
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool forward) {
    TTabSheet* s = FindNextPage(active_, forward);
    if (s && s != active_) userSelect(s);
}

void TPageControl::userSelect(TTabSheet* s) {
    if (!s || s == active_) return;
    // A handler may free the page control or the sheet: check again after each.
    QPointer<QWidget> alive(widget_);
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!alive || !allow) return;
    // The pointer is looked for in the list before it is used, as the handler may have freed the
    // sheet. A tab hidden by the handler cancels the change as well.
    if (std::find(pages_.begin(), pages_.end(), s) == pages_.end() || !s->tabVisible_) return;
    SetActivePage(s);
    if (alive && OnChange) OnChange(this);
}

// Ctrl+Tab steps through the pages and wraps round, with Shift backwards; Qt may report Shift+Tab
// as a key of its own, Key_Backtab. Plain Left and Right work while the tab row itself has the
// focus, so controls in a sheet keep their arrow keys, and they stop at the ends. True means the
// key is used up, even if the page stayed the same.
bool TPageControl::dispatchTabKey(int qtKey, bool ctrl, bool shift) {
    if (ctrl && (qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab)) {
        SelectNextPage(qtKey == Qt::Key_Tab && !shift);
        return true;
    }
    if (ctrl || !widget_->hasFocus() || (qtKey != Qt::Key_Left && qtKey != Qt::Key_Right)) return false;
    const std::vector<TTabSheet*> t = tabs();
    const int at = active_ ? active_->TabIndex() : -1;
    const int to = std::clamp(at + (qtKey == Qt::Key_Right ? 1 : -1), 0, static_cast<int>(t.size()) - 1);
    if (to >= 0 && to != at) userSelect(t[static_cast<size_t>(to)]);
    return true;
}

void TPageControl::SetHotTrack(bool on) {
    hotTrack_ = on;
    if (!on) hot_ = -1;
    Invalidate();
}

void TPageControl::SetTabWidth(int w) {
    tabWidth_ = std::max(0, w);
    tabsChanged();
}

// A height of 0 means automatic: the font's text height plus 5, so 13 pixels of text give 18. The
// canvas is needed for measuring, hence the const_cast.
int TPageControl::TabHeight() const {
    if (tabHeight_ > 0) return tabHeight_;
    TCanvas& c = const_cast<TPageControl*>(this)->Canvas();
    c.Font = Font;
    return c.TextHeight("Wg") + 5;
}

void TPageControl::SetTabHeight(int h) {
    tabHeight_ = std::max(0, h);
    // The display rectangle starts below the tab row, so the sheets move when its height changes.
    for (TTabSheet* s : pages_) placeSheet(s);
    Realign();
    tabsChanged();
}

void TPageControl::SetOwnerDraw(bool on) {
    ownerDraw_ = on;
    Invalidate();
}

void TPageControl::SetImages(TImageList* il) {
    images_ = il;
    // The image list is not owned here. Its lifetime token lets Images() give null once the list
    // is gone, instead of a dangling pointer.
    imagesAlive_ = il ? il->Lifetime() : std::weak_ptr<const void>();
    tabsChanged();
}

TImageList* TPageControl::Images() const { return imagesAlive_.expired() ? nullptr : images_; }

std::vector<TTabSheet*> TPageControl::tabs() const {
    std::vector<TTabSheet*> t;
    for (TTabSheet* s : pages_)
        if (s->tabVisible_) t.push_back(s);
    return t;
}

int TPageControl::TabCount() const { return static_cast<int>(tabs().size()); }

// A fixed width wins over measuring. Otherwise a caption of 40 pixels gives 40 + 12 = 52, and a
// 16-pixel image with its gap makes it 71. An image index outside the list adds nothing.
int TPageControl::tabWidthOf(TTabSheet* s) const {
    if (tabWidth_ > 0) return tabWidth_;
    TCanvas& c = const_cast<TPageControl*>(this)->Canvas();
    c.Font = Font;
    int w = c.TextWidth(StripHotkey(s->Caption())) + 2 * kTabMargin;
    if (TImageList* il = Images(); il && s->imageIndex_ >= 0 && s->imageIndex_ < il->Count())
        w += il->Width() + kGlyphGap;
    return w;
}

// Returns the left edge of each visible tab and, as one extra entry, the right edge of the last.
// Tab `first` lands at x 2 and those before it go left of that: widths 50, 60 and 40 with first 1
// give -48, 2, 62 and 102.
std::vector<int> TPageControl::tabLefts(int first) const {
    const std::vector<TTabSheet*> t = tabs();
    std::vector<int> v(t.size() + 1);
    int x = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        v[i] = x;
        x += tabWidthOf(t[i]);
    }
    v[t.size()] = x;
    const int shift = 2 - v[static_cast<size_t>(std::clamp(first, 0, static_cast<int>(t.size())))];
    for (int& l : v) l += shift;
    return v;
}

// Compares the width of all tabs, plus 2 pixels at either end, with the control. Only the
// difference of two edges is used, so the answer does not depend on scrolling.
bool TPageControl::arrowsFor(const std::vector<int>& lefts) const {
    return 2 + lefts.back() - lefts.front() + 2 > Width();
}

bool TPageControl::TabArrowsShown() const { return arrowsFor(tabLefts(0)); }

// The arrows stand side by side at the right end: in a control 200 wide the left one covers 168 to
// 184 and the right one 184 to 200. The left arrow's left edge is where the room for tabs ends.
TRect TPageControl::arrowRect(bool right) const {
    const int r = right ? Width() : Width() - kArrowWidth;
    return TRect{r - kArrowWidth, 2, r, rowBottom() - 1};
}

// Brings first_ into range and, for a valid tab index, scrolls just far enough to show that tab.
// -1 does the range part alone. When the tabs fit without arrows, nothing stays scrolled off.
void TPageControl::scrollTabInView(int tab) {
    // Lefts with nothing scrolled off: with f scrolled off, tab i ends at
    // v[i + 1] - v[f] + 2.
    const std::vector<int> v = tabLefts(0);
    const int n = static_cast<int>(v.size()) - 1;
    if (!arrowsFor(v)) {
        first_ = 0;
        return;
    }
    const int right = arrowRect(false).Left;
    auto endsBy = [&](int i, int f) { return v[static_cast<size_t>(i) + 1] - v[static_cast<size_t>(f)] + 2 <= right; };
    // Scroll no further than the point where the last tab shows whole.
    int maxFirst = 0;
    while (maxFirst < n - 1 && !endsBy(n - 1, maxFirst)) ++maxFirst;
    // Three tabs of 80 in a width of 200 leave 168 for tabs. Unscrolled the last one ends at 242,
    // with one tab off at 162, so maxFirst is 1.
    int first = std::clamp(first_, 0, maxFirst);
    if (tab >= 0 && tab < n) {
        if (tab < first) first = tab;
        while (first < tab && !endsBy(tab, first)) ++first;
    }
    // A tab wider than the room never ends inside it; the loop above then stops with that tab
    // first, and the clamp still keeps to maxFirst.
    first_ = std::clamp(first, 0, maxFirst);
}

// The arrows pass first_ - 1 or first_ + 1 unchecked; the call with -1 brings the value back into
// range.
void TPageControl::setFirst(int first) {
    first_ = first;
    scrollTabInView(-1);
}

// To be called after a change that affects the number, order or width of the tabs. It does nothing
// during destruction, and it drops a hot index that no longer has a tab.
void TPageControl::tabsChanged() {
    if (destroying_) return;
    if (hot_ >= TabCount()) hot_ = -1;
    scrollTabInView(active_ ? active_->TabIndex() : -1);
    Invalidate();
}

TRect TPageControl::tabRectOf(const std::vector<int>& lefts, int tab) const {
    // lefts has one entry more than there are tabs, so a tab is valid when its right edge is there
    // too. Other indexes give an empty rectangle.
    if (tab < 0 || tab + 1 >= static_cast<int>(lefts.size())) return TRect{0, 0, 0, 0};
    return TRect{lefts[static_cast<size_t>(tab)], 2, lefts[static_cast<size_t>(tab) + 1], rowBottom()};
}

TRect TPageControl::TabRect(int tab) const { return tabRectOf(tabLefts(first_), tab); }

int TPageControl::IndexOfTabAt(int x, int y) const {
    const TPoint p{x, y};
    const std::vector<int> v = tabLefts(first_);
    const bool arrows = arrowsFor(tabLefts(0));
    const int right = arrows ? arrowRect(false).Left : Width();
    // Positions from here on belong to the arrows, even where a cut-off tab runs on beneath them.
    if (x >= right) return -1;
    const int active = active_ ? active_->TabIndex() : -1;
    // The active tab is painted larger and over its neighbours, so it is tested first and with 2
    // more pixels on either side. If it is scrolled off to the left, it is left out.
    if (active >= first_) {
        const TRect r = tabRectOf(v, active);
        if (TRect{r.Left - 2, 0, r.Right + 2, r.Bottom + 1}.Contains(p)) return active;
    }
    for (int i = first_; i + 1 < static_cast<int>(v.size()); ++i)
        if (tabRectOf(v, i).Contains(p)) return i;
    return -1;
}

// The page area lies 4 pixels inside the frame: a control of 289 by 193 with the tab row ending at
// 20 gives 4, 24, 285, 189. In a very small control the size becomes 0, not negative.
TRect TPageControl::DisplayRect() const {
    const int top = rowBottom() + 4;
    return TRect{4, top, std::max(4, Width() - 4), std::max(top, Height() - 4)};
}

void TPageControl::sizeChanged() {
    // The sheets follow the display rectangle, and the new width may bring the arrows in or make
    // them needless, which tabsChanged works out.
    for (TTabSheet* s : pages_) placeSheet(s);
    tabsChanged();
    TWinControl::sizeChanged();
}

// ---------------------------------------------------------------- input

void TPageControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (b == TMouseButton::mbLeft) {
        const bool arrows = TabArrowsShown();
        // The arrows are tested before the tabs. At either end of the row a click on one changes
        // nothing, because setFirst clamps.
        if (arrows && arrowRect(false).Contains(TPoint{x, y})) {
            setFirst(first_ - 1);
            Invalidate();
        } else if (arrows && arrowRect(true).Contains(TPoint{x, y})) {
            setFirst(first_ + 1);
            Invalidate();
        } else if (const int tab = IndexOfTabAt(x, y); tab >= 0) {
            // The handlers called by userSelect may free the page control; the base method must
            // not run on it then.
            QPointer<QWidget> alive(widget_);
            userSelect(tabs()[static_cast<size_t>(tab)]);
            if (!alive) return;
        }
    }
    TWinControl::MouseDown(b, s, x, y);
}

void TPageControl::setHot(int tab) {
    if (tab == hot_) return;
    hot_ = tab;
    // Without hot tracking the index has no effect on the picture, so no repaint is needed.
    if (hotTrack_) Invalidate();
}

void TPageControl::MouseMove(TShiftState s, int x, int y) {
    if (hotTrack_) setHot(IndexOfTabAt(x, y));
    TWinControl::MouseMove(s, x, y);
}

void TPageControl::MouseLeave() {
    setHot(-1);
    TWinControl::MouseLeave();
}

// ---------------------------------------------------------------- painting

void TPageControl::drawTabFrame(TCanvas& c, const TRect& r) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = EffectiveColor();
    c.FillRect(r);
    c.Pen.Width = 1;
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Color = clBtnHighlight;
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Left, r.Top + 1);
    c.SetPixel(r.Left + 1, r.Top + 1, clBtnHighlight);
    c.MoveTo(r.Left + 2, r.Top);
    c.LineTo(r.Right - 2, r.Top);
    c.SetPixel(r.Right - 2, r.Top + 1, cl3DDkShadow);
    c.Pen.Color = cl3DDkShadow;
    c.MoveTo(r.Right - 1, r.Top + 2);
    c.LineTo(r.Right - 1, r.Bottom);
    c.Pen.Color = clBtnShadow;
    c.MoveTo(r.Right - 2, r.Top + 2);
    c.LineTo(r.Right - 2, r.Bottom);
}

void TPageControl::DrawTab(int tab, const TRect& inside, bool active) {
    TCanvas& c = Canvas();
    if (ownerDraw_) {
        // With owner drawing the handler does the whole inside of the tab; the frame and
        // background are already painted by then.
        if (OnDrawTab) OnDrawTab(this, tab, inside, active);
        return;
    }
    TTabSheet* s = tabs()[static_cast<size_t>(tab)];
    c.Font = Font;
    if (!Enabled())
        c.Font.Color = clGrayText;
    else if (hotTrack_ && tab == hot_)
        c.Font.Color = clHotLight;
    const std::string text = StripHotkey(s->Caption());
    const int tw = c.TextWidth(text), th = c.TextHeight("Wg");
    TImageList* il = Images();
    const bool glyph = il && s->imageIndex_ >= 0 && s->imageIndex_ < il->Count();
    const int gw = glyph ? il->Width() + kGlyphGap : 0;
    // Image and caption are centred as one block. In a tab 71 wide whose content takes 59, the
    // text block starts 6 pixels from the tab's edge, inactive (2 + 4) as well as active (0 + 6),
    // so it does not jump sideways on selection.
    const int x = inside.Left + (inside.Width() - gw - tw) / 2;
    if (glyph) il->Draw(c, x, inside.Top + (inside.Height() - il->Height()) / 2, s->imageIndex_, Enabled());
    const int y = inside.Top + (inside.Height() - th) / 2;
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextRect(inside, x + gw, y, text);
    c.Brush.Style = TBrushStyle::bsSolid;
    if (active && widget_->hasFocus())
        ui::DrawFocusDots(c, TRect{x + gw - 2, y - 1, x + gw + tw + 2, y + th + 1});
}

// Paints from back to front: the page frame, the inactive tabs, the active tab and last the
// arrows. Tabs before first_ are left out.
void TPageControl::Paint() {
    TCanvas& c = Canvas();
    TRect frame{0, rowBottom(), Width(), Height()};
    ui::Frame3D(c, frame, clBtnHighlight, cl3DDkShadow, 1);
    ui::Frame3D(c, frame, cl3DLight, clBtnShadow, 1);

    const std::vector<TTabSheet*> t = tabs();
    const int n = static_cast<int>(t.size());
    const int active = active_ ? active_->TabIndex() : -1;
    const std::vector<int> lefts = tabLefts(first_);
    const bool arrows = arrowsFor(tabLefts(0));
    const int right = arrows ? arrowRect(false).Left : Width();
    // The others first, then the active tab over the frame's top edge.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = first_; i < n; ++i) {
            const bool isActive = i == active;
            if (isActive != (pass == 1)) continue;
            TRect r = tabRectOf(lefts, i);
            // The left edges do not decrease from tab to tab, so the ones after this start beyond
            // the room as well.
            if (r.Left >= right) break;
            // The active tab grows by 2 pixels at the sides and bottom and starts at y 0; the
            // bottom part covers the frame's top edge, so tab and page look joined.
            if (isActive) r = TRect{r.Left - 2, 0, r.Right + 2, r.Bottom + 2};
            drawTabFrame(c, r);
            const TRect inside{r.Left + 2, r.Top + 2, r.Right - 2, isActive ? r.Bottom - 1 : r.Bottom};
            c.Brush.Color = EffectiveColor();
            c.Font = Font;
            DrawTab(i, inside, isActive);
        }
    }

    if (arrows) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = EffectiveColor();
        // The last tab drawn may run in under the arrows, so their area is cleared before they are
        // painted.
        c.FillRect(TRect{right, 0, Width(), rowBottom()});
        for (int k = 0; k < 2; ++k) {
            const bool toRight = k == 1;
            TRect a = arrowRect(toRight);
            ui::Frame3D(c, a, clBtnHighlight, cl3DDkShadow, 1);
            ui::Frame3D(c, a, cl3DLight, clBtnShadow, 1);
            c.Brush.Color = clBtnFace;
            c.FillRect(a);
            // An arrow is greyed when it has nowhere to go: the left one with no tab scrolled off,
            // the right one when the last tab ends within the room. That is the same limit
            // scrollTabInView uses.
            const bool can = toRight ? tabRectOf(lefts, n - 1).Right > right : first_ > 0;
            const TColor ink = can ? clBtnText : clGrayText;
            c.Pen.Color = ink;
            c.Brush.Color = ink;
            const int cx = (a.Left + a.Right) / 2, cy = (a.Top + a.Bottom) / 2;
            if (toRight)
                c.Polygon({TPoint{cx - 1, cy - 3}, TPoint{cx - 1, cy + 3}, TPoint{cx + 2, cy}});
            else
                c.Polygon({TPoint{cx + 1, cy - 3}, TPoint{cx + 1, cy + 3}, TPoint{cx - 2, cy}});
        }
    }
}

}  // namespace orv
