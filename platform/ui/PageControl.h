#pragma once
// TPageControl and TTabSheet: pages with a row of tabs along the top, our
// own control drawn through TCanvas.
//
// - A sheet joins a page control with SetPageControl (at run time as in a
//   form); its Caption is its tab's text. The first sheet to join becomes
//   the active page; later ones wait hidden behind it. Sheets fill the
//   display area inside the page control's frame whatever bounds they are
//   given. Showing a sheet (Show, SetVisible(true)) makes it the active
//   page.
// - Pressing the mouse on another tab (or Left/Right on the focused page
//   control, Ctrl+Tab and Ctrl+Shift+Tab anywhere inside it) asks
//   OnChanging, which may refuse, makes that sheet the active page and
//   fires OnChange. Setting ActivePage from the program fires neither.
//   Taking the active sheet out (or freeing it, or hiding its tab)
//   activates the next sheet with a tab, wrapping to the first.
// - Tabs are as wide as their caption (and glyph) plus a margin, or
//   TabWidth when set; the active tab stands out 2 pixels on each side and
//   above. Tabs that do not fit are reached through two arrow buttons at
//   the right end of the row. With HotTrack the caption of the tab under
//   the mouse is drawn in clHotLight. With OwnerDraw the control draws each
//   tab's frame and OnDrawTab draws its inside.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

namespace orv {

class TPageControl;
class TImageList;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    /// Moves the sheet to the end of `pc`'s pages (nullptr: out of any).
    void SetPageControl(TPageControl* pc);
    /// The sheet's place among its page control's pages (-1 outside one).
    int PageIndex() const;
    /// Moves the sheet to place i (clamped) among its page control's pages.
    void SetPageIndex(int i);
    /// The index of its tab among the shown tabs (-1 when not shown).
    int TabIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool on);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    /// Inside a page control, showing the sheet makes it the active page.
    void SetVisible(bool v) override;
    /// Inside a page control the sheet keeps to the display area.
    void SetBounds(int left, int top, int width, int height) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void captionChanged() override;
    /// The mouse left the tabs for the sheet.
    void MouseEnter() override;

private:
    friend class TPageControl;
    /// Shows or hides the sheet itself, firing OnShow or OnHide.
    void setShown(bool v);
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    int imageIndex_ = -1;
};

/// (the page control, the tab, the inside of its frame, whether it is the
/// active tab); draw on the page control's Canvas().
using TDrawTabEvent = std::function<void(TPageControl* Control, int TabIndex, const TRect& Rect, bool Active)>;
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
public:
    /// 289 x 193, colour clBtnFace.
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    /// Raises EListError outside 0..PageCount-1.
    TTabSheet* Pages(int i) const;
    TTabSheet* ActivePage() const { return active_; }
    /// Shows the sheet (one of ours; nullptr shows none, another control's
    /// sheet is ignored); fires neither OnChanging nor OnChange.
    void SetActivePage(TTabSheet* s);
    int ActivePageIndex() const;
    /// Out of 0..PageCount-1 shows no page.
    void SetActivePageIndex(int i);
    /// The sheet after (or before) `from` among those with tabs, wrapping;
    /// nullptr when no sheet has a tab. `from` may be nullptr (the first or
    /// last then).
    TTabSheet* FindNextPage(TTabSheet* from, bool forward) const;
    /// Activates the next sheet as a tab click does (OnChanging, OnChange).
    void SelectNextPage(bool forward);

    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool on);
    /// 0: each tab as wide as its contents.
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int w);
    /// 0 (the default): the font's text height plus 5.
    int TabHeight() const;
    void SetTabHeight(int h);
    /// Kept for forms that set it; it only changes rows of tabs that wrap,
    /// and ours is one row.
    bool RaggedRight = false;
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool on);
    /// Glyphs for the sheets' ImageIndex (not owned; forgotten when freed).
    void SetImages(TImageList* il);
    TImageList* Images() const;

    /// The tabs shown, in order.
    int TabCount() const;
    /// Where tab i is, in the control's coordinates (the active one is drawn
    /// 2 pixels larger each way but the top); empty for an unknown tab.
    TRect TabRect(int tab) const;
    /// The tab at (x, y), -1 for none.
    int IndexOfTabAt(int x, int y) const;
    /// The first tab shown at the left end (tabs before it are scrolled off).
    int FirstVisibleTab() const { return first_; }
    /// True while the arrows that scroll the tabs are shown.
    bool TabArrowsShown() const;
    /// Where the sheets go.
    TRect DisplayRect() const;
    TRect AlignRect() const override { return DisplayRect(); }

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TDrawTabEvent OnDrawTab;

    // Called by the widget; not for the program.
    bool dispatchTabKey(int qtKey, bool ctrl, bool shift);

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseLeave() override;
    void sizeChanged() override;
    /// Draws the inside of a tab: OnDrawTab when owner-drawn, else the
    /// glyph and the caption.
    virtual void DrawTab(int tab, const TRect& inside, bool active);

private:
    friend class TTabSheet;
    void insertSheet(TTabSheet* s);
    void removeSheet(TTabSheet* s);
    void placeSheet(TTabSheet* s);
    void tabsChanged();
    std::vector<TTabSheet*> tabs() const;
    int tabWidthOf(TTabSheet* s) const;
    /// The lefts of the tabs with `first` tabs scrolled off (tab `first` at
    /// 2), plus the right end of the last.
    std::vector<int> tabLefts(int first) const;
    /// True when tabs laid out at `lefts` do not fit (the arrows show).
    bool arrowsFor(const std::vector<int>& lefts) const;
    TRect tabRectOf(const std::vector<int>& lefts, int tab) const;
    int rowBottom() const { return 2 + TabHeight(); }
    TRect arrowRect(bool right) const;
    void scrollTabInView(int tab);
    void setFirst(int first);
    void userSelect(TTabSheet* s);
    void setHot(int tab);
    void drawTabFrame(TCanvas& c, const TRect& r);

    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    bool hotTrack_ = false;
    int tabWidth_ = 0;
    int tabHeight_ = 0;
    bool ownerDraw_ = false;
    int hot_ = -1;
    int first_ = 0;
    TImageList* images_ = nullptr;
    std::weak_ptr<const void> imagesAlive_;
};

}  // namespace orv
