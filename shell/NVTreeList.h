#pragma once
// tNVTreeList: the contents tree. An owner-drawn list of the root playlist
// and its open sub-lists, one row per item, with tree lines, list icons,
// selection boxes, colour marks and a description column. The user selects
// items (with exclusions in the left margin), opens and closes lists, moves
// items by drag and drop or with the buttons, and plays an item by clicking
// it. It is also the play sequencer: every first, previous, next, last,
// random and play-current step ends in OnPlayInterrupt.
//
// Rows come from the playlists' flattening (tNVPlayList::AddtoList): each
// row is a row code (NVPlayListRows.h) with its item as object. The tree
// never owns items; its selection lists hold references that the owner
// empties whenever the playlists change (the rows are then rebuilt).

#include <functional>
#include <string>
#include <vector>

#include "collection/NVStyledHold.h"
#include "controls/nvspeedBut.h"
#include "platform/base/StringList.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menus.h"

namespace orv {

class TLabel;
class tNVButtonGroup;
class tNVDragLabel;
class tNVEnvironment;
class tNVPlayItem;
class tNVPlayList;

/// The item list of a selection (not owning).
using tNVSelection = std::vector<tNVPlayItem*>;

/// What one row code says (positions as the flattening writes them).
struct tNVRowCode {
    bool list = false;          ///< the item owns a sub-list
    bool content = false;       ///< can be played in sequence
    bool searchResult = false;  ///< belongs to a search-results list
    int depth = 0;              ///< tree levels (1 for top-level rows)
    std::string levels;         ///< "y" / "x" per level, top down
    /// Reads a row code; a code too short for any level gives depth 0.
    static tNVRowCode Parse(const std::string& code);
};

/// The question asked before a drop moves a selection: counts with their
/// units, "into " or "after " and the target's name in double quotes.
/// Folder targets count "file"s and "directory"s, others "playitem"s and
/// "playlist"s.
std::string DropQuestion(int items, int lists, bool into, bool folderTarget, const std::string& targetName);

/// True when `target` lies inside the sub-list tree of one of the lists of
/// `selection` (or is one of them): dropping the selection into or after it
/// would put a list inside itself.
bool DropInsideSelection(const tNVPlayItem* target, const tNVSelection& selection);

class tNVTreeList : public tnvpanel {
public:
    /// The tree of `env` on `owner` (its parent when windowed). With
    /// `fullPart` the top button toggles "playlists only" and the tree
    /// starts that way; without it the top button selects or deselects all
    /// and the move buttons, "Clear" and "Restore" are at the bottom.
    tNVTreeList(TComponent* owner, tNVEnvironment* env, bool fullPart);
    ~tNVTreeList() override;

    // ---- events ----
    /// (the selection, the category flag): the selection changed.
    std::function<void(tNVSelection& selection, bool category)> onnewselect;
    /// The selection count, after each change.
    std::function<void(int count)> oncount;
    /// The tree asks its owner to refill it.
    std::function<void(tNVTreeList* tree)> onrefreshme;
    /// Held for the owner; never raised by the tree.
    std::function<void()> onplaycurrent, onclearhights, getnextplayable, onkickstart;

    // ---- state the owner reads and sets ----
    /// The rows (codes with their items) the list box shows through the view
    /// filter; the owner fills them, Refill shows them.
    TStringList rows;
    tNVSelection selection;
    /// The other tree's selection (not owned), set by the owner.
    tNVSelection* srcselection = nullptr;
    /// A drag is running.
    bool dragndrop = false;
    /// Item rows are shown at all.
    bool expanded = true;
    /// The item the owner's look-ahead step found.
    tNVPlayItem* nextplayable = nullptr;

    bool PartView() const { return partView_; }
    int CurrentRow() const { return currentRow_; }
    int PlayIndex() const { return playIndex_; }
    bool CurrentFound() const { return currentFound_; }
    bool Wrapped() const { return wrapped_; }
    bool Painting() const { return painting_; }
    const tNVSelection& Exclusions() const { return exclusions_; }
    const tNVSelection& SavedSelection() const { return savedSelection_; }
    /// The description column's x (160 at start, at least 60).
    int Tab() const { return tab_; }
    void SetTab(int x);

    // ---- operations ----
    /// Empties the selection, the list box and the rows.
    void clear();
    /// The list box shows the rows that pass the view filter, scrolled back
    /// to `topRow` when it is above 0.
    void Refill(int topRow);
    /// Marks the row of `item` (or of its nearest listed parent) as current
    /// and scrolls it into view; does nothing while the list box does not
    /// show every row.
    void SetCurrent(tNVPlayItem* item);
    /// Empties the selection; with `select` selects the items of the
    /// environment's current thumbnail page.
    void selectapage(bool select);
    /// Every selected item's row highlighted (or not), scroll kept.
    void RestoreHighlights(bool on);
    /// The next playable row's item by `step` (+1, -1; 0 random), or none;
    /// the reached row becomes the play index.
    tNVPlayItem* FindNextPlayable(int step);
    /// A play step: n 0 first, 1 previous, 2 next, 3 last, 4 random; any
    /// other value (a negative code on a playable row) plays the play index.
    /// A negative n on a row that cannot play becomes -n. A step that
    /// wraps stops a running slide show (request 36) and plays nothing.
    void OnPlayInterrupt(TObject* sender, int n, bool lookahead, bool shift);
    /// Prints the rows' names (lists bold, items italic and indented).
    void printlist();
    /// The document printlist prints, as HTML.
    std::string PrintDocument() const;
    /// Modes 0 and 1 show the tree.
    void SetMode(int mode);
    /// Hides and shows the list box so that it repaints.
    void resized();
    void Kickstart() {}
    void status() {}

    // ---- the buttons ----
    /// Select all rows that may be selected, or none when some are.
    void SelectAll();
    /// Toggles "playlists only" and asks the owner to refill.
    void TogglePartView();
    /// The bottom group: 0 move up, 1 move down, 2 "Clear".
    void ButtonClick(int n);
    /// "Restore": the folder roots are built again.
    void RestoreClick();

    // ---- parts, for the owner and tests ----
    TListBox* List() const { return list_; }
    tnvspeedbut* TopButton() const { return topButton_; }
    tnvpanel* TabStrip() const { return tabStrip_; }
    tNVDragLabel* TabMarker() const { return marker_; }
    tNVButtonGroup* Buttons() const { return buttons_; }
    tnvspeedbut* RestoreButton() const { return restore_; }
    /// A copy, made at construction, of the visible entries of the main
    /// menu's "selected items" entry (the environment's), one level of
    /// sub-entries with them; empty without that entry.
    TPopupMenu* Popup() const { return popup_; }

    /// The row's item, or none outside the rows the list box shows.
    tNVPlayItem* ItemAt(int row) const;
    /// The row of an item among the shown rows, or -1.
    int RowOf(const tNVPlayItem* item) const;
    bool IsListRow(int row) const;
    bool IsSearchRow(int row) const;
    /// The row can be played in sequence now.
    bool RowPlayable(int row) const;
    bool IsSelected(const tNVPlayItem* item) const;

protected:
    void Resize() override;

private:
    void buildComponents(bool fullPart);
    void copyMenu();
    void drawRow(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state);
    void listMouseDown(TMouseButton b, TShiftState s, int x, int y);
    void listMouseMove(TShiftState s, int x, int y);
    void listMouseUp(TMouseButton b, TShiftState s, int x, int y);
    void listDragOver(TObject* source, int x, int y, bool& accept);
    void listDragDrop(TObject* source, int x, int y);
    void endDrag();
    void drawDropMark(int y, bool into);
    void eraseDropMark();
    std::string hintAt(int x, int y) const;
    void playAt(bool replace, bool lookahead);
    void scrollTo(int row);
    void report();
    void newSelect(bool category);
    void highlightSelection();
    void log(const std::string& what) const;
    bool selectableForAll(int row) const;
    void measureRowHeight();
    void repaintRows();

    tNVEnvironment* env_;
    tNVStyledHold styled_;
    tnvspeedbut* topButton_ = nullptr;
    tnvpanel* tabStrip_ = nullptr;
    tNVDragLabel* marker_ = nullptr;
    TListBox* list_ = nullptr;
    TLabel* measure_ = nullptr;
    TPopupMenu* popup_ = nullptr;
    tNVButtonGroup* buttons_ = nullptr;
    tnvspeedbut* restore_ = nullptr;

    tNVSelection savedSelection_;
    tNVSelection exclusions_;
    int currentRow_ = -1;
    int playIndex_ = 0;
    tNVPlayItem* currentItem_ = nullptr;
    bool currentFound_ = false;
    int dragStartRow_ = -1;
    int dropRow_ = -1;
    TPoint down_{};
    bool dragPending_ = false;
    bool marginClick_ = false;
    bool dropInto_ = false;
    bool partView_ = false;
    bool thumbPlayed_ = false;
    bool wrapped_ = false;
    bool painting_ = true;
    bool doubleClicked_ = false;
    bool downMoved_ = false;
    int dropMarkY_ = -1;
    int tab_ = 160;
    static constexpr int kIndentStep = 5;
};

}  // namespace orv
