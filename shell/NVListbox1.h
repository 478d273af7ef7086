#pragma once
// tNVListbox1: the contents panel, the left-hand column that shows the
// playlists. A caption bar "Contents:", one tree of every open list and item
// and, when split, a second tree of the playlists alone beside it, and a
// count line "%d selected". It turns the root playlist into tree rows,
// keeps the two trees' selections apart, tells the rest of the system when
// the selection changes (request 15) and forwards play steps to its first
// tree.

#include <functional>
#include <string>

#include "collection/NVStyledHold.h"
#include "controls/NVResizable.h"
#include "platform/base/StringList.h"
#include "shell/NVTreeList.h"

namespace orv {

class TLabel;
class TScrollBox;
class tNVPlayItem;
class tNVPlayList;

class tNVListbox1 : public tNVReSizable {
public:
    /// The panel of `root` on `owner` (its parent when windowed). Points the
    /// environment's list play-interrupt event at the first tree.
    tNVListbox1(TComponent* owner, tNVPlayList* root, tNVEnvironment* env);
    ~tNVListbox1() override;

    /// Rebuilds both trees from the root playlist; with `keepScroll` each
    /// tree goes back to its top row. The selections are empty afterwards.
    void Rebuild(bool keepScroll);
    /// The first tree's SetMode, then Rebuild keeping the scroll.
    void SetModex(int mode);
    void selectapage(bool select) { first_->selectapage(select); }
    /// A play step of the first tree.
    void PlayInt(int n) { first_->OnPlayInterrupt(this, n, false, false); }
    /// Plays the current row (or steps on from a row that cannot play).
    void PlayCurrent() { first_->OnPlayInterrupt(this, -2, false, false); }
    /// Both trees drop their highlights and selections.
    void ClearHighlights();
    /// Both trees' clear.
    void Clear();
    /// The second tree's printlist (the playlists).
    void printlist() { second_->printlist(); }
    /// Makes an item current in both trees.
    void SetCurrent(tNVPlayItem* item);
    /// Turns the split on or off (the caption bar and its button).
    void ToggleSplit();

    bool Split() const { return split_; }
    /// Has no effect: split changes only through the caption bar.
    void SetSplit(bool) {}
    /// The selection of the tree that selected last (not owned).
    tNVSelection* SelectedItems() const { return selected_; }
    bool IsSelected(const tNVPlayItem* item) const;
    const TStringList& AllRows() const { return allRows_; }

    tNVTreeList* FirstTree() const { return first_; }
    tNVTreeList* SecondTree() const { return second_; }
    tnvpanel* CaptionBar() const { return captionBar_; }
    tnvspeedbut* SplitButton() const { return splitButton_; }
    tNVReSizable* SidePanel() const { return side_; }
    TScrollBox* ThumbBox() const { return thumbBox_; }
    TLabel* CountLabel() const { return countLabel_; }

    /// The contents column whose width the split changes (the panel
    /// layout's resizable contents area); none: the panel itself.
    TControl* Column = nullptr;
    /// The left column's resizable panel takes the left column's height.
    std::function<void()> FitColumn;
    /// The adjustment container is hidden when the split changes.
    std::function<void()> HideTarget;

protected:
    void Resize() override;

private:
    void onSelect(tNVTreeList* tree, tNVSelection& selection, bool category);
    void refillSecond();
    void fitThumbBox();
    void count(int n);
    void request(TObject* sender, int code);
    TControl* column() { return Column ? Column : static_cast<TControl*>(this); }

    tNVEnvironment* env_;
    std::weak_ptr<const void> envAlive_;
    tNVStyledHold styled_;
    tNVPlayList* root_;
    TStringList allRows_;
    tnvpanel* captionBar_ = nullptr;
    tnvspeedbut* splitButton_ = nullptr;
    tNVReSizable* side_ = nullptr;
    tNVTreeList* first_ = nullptr;
    tNVTreeList* second_ = nullptr;
    TScrollBox* thumbBox_ = nullptr;
    tnvpanel* bottom_ = nullptr;
    TLabel* countLabel_ = nullptr;
    tNVSelection* selected_ = nullptr;
    bool split_ = false;
    /// The column's width before splitting, one value for the program.
    static int savedWidth_;
};

}  // namespace orv
