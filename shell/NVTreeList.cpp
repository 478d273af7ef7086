/*
 * Shows a tree of playlists and items as a flat, owner-drawn list, and turns clicks, drags and
 * buttons into selecting, playing, opening and moving. Each row carries an item pointer and a
 * short code string that tells its kind and indent. The selection is kept as a separate list of
 * item pointers, and the list box's highlights are brought into line with it after most actions. A
 * press records what may follow, movement may turn it into a drag, and the release settles the
 * selection and then plays or toggles. Play steps move a play index and hand the row to the item's
 * own Play.
 */
#include "shell/NVTreeList.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVDragLabel.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace orv {

namespace {

constexpr int kRequestResetAll = 20;
constexpr int kRequestRunButton = 36;
constexpr int kMargin = 20;         // left of it a press selects or excludes
constexpr int kPlayMargin = 12;     // left of it a click never plays
constexpr int kDragThreshold = 10;  // vertical move that starts a pending drag
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kNavy = 0x000080;

const char* const kHintPlay = "Click to play, move, open or close items. Right-click for menu.";

bool isThumbPage(const tNVPlayItem* item) { return item && item->TypeTag == "t/n"; }

bool hasOpenList(const tNVPlayItem* item) { return item && item->SubList && item->SubList->Open; }

bool isFolderItem(const tNVPlayItem* item) { return item && item->SubList && item->SubList->IsFolderList(); }

/// Per channel, the half-sum of two colours (truncated).
TColor midColour(TColor a, TColor b) {
    a = ColorToRGB(a);
    b = ColorToRGB(b);
    TColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<TColor>(((ca + cb) / 2) << shift);
    }
    return out;
}

std::mt19937& clockSeeded() {
    // One generator is shared and seeded from the clock again on each call, so a shuffle does not
    // continue the sequence of the one before.
    static std::mt19937 gen;
    gen.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

std::string countPhrase(int n, const char* unit) {
    if (n == 1) return std::string("one ") + unit + " ";
    return IntToStr(n) + " " + unit + "s ";
}

}  // namespace

// ---------------------------------------------------------------- row codes

tNVRowCode tNVRowCode::Parse(const std::string& code) {
    tNVRowCode r;
    if (code.size() > 1) r.list = code[1] == 'y';
    if (code.size() > 2) r.content = code[2] == 'y';
    if (code.size() > 3) r.searchResult = code[3] == 'y';
    if (code.size() > 4) {
        r.levels = code.substr(4);
        r.depth = static_cast<int>(r.levels.size());
    }
    return r;
}

// Two items and one list dropped into an ordinary list called Trip read: Please confirm you want
// to move 2 playitems and one playlist into "Trip". Each phrase brings its own trailing space, so
// a part with a count of 0 drops out without leaving a gap.
std::string DropQuestion(int items, int lists, bool into, bool folderTarget, const std::string& targetName) {
    const char* itemUnit = folderTarget ? "file" : "playitem";
    const char* listUnit = folderTarget ? "directory" : "playlist";
    std::string text = "Please confirm you want to move ";
    if (items > 0) text += countPhrase(items, itemUnit);
    if (items > 0 && lists > 0) text += "and ";
    if (lists > 0) {
        // "directory" takes "ies" in the plural.
        if (folderTarget && lists != 1)
            text += IntToStr(lists) + " directories ";
        else
            text += countPhrase(lists, listUnit);
    }
    text += into ? "into " : "after ";
    text += "\"" + targetName + "\".";
    return text;
}

bool DropInsideSelection(const tNVPlayItem* target, const tNVSelection& selection) {
    // Climb from the target to the root: meeting a selected list means the
    // target lies in its tree.
    int guard = 0;
    // The climb starts with the target itself, so a selected list also counts as inside the
    // selection. Selected items without a sublist do not, since nothing can lie in them. The guard
    // ends the walk if the owner links ever form a ring.
    for (const tNVPlayItem* it = target; it && guard < 10000; ++guard) {
        if (it->SubList && std::find(selection.begin(), selection.end(), it) != selection.end()) return true;
        const tNVPlayList* owner = it->OwnerList;
        it = owner ? owner->OwnerItem : nullptr;
    }
    return false;
}

// ---------------------------------------------------------------- construction

tNVTreeList::tNVTreeList(TComponent* owner, tNVEnvironment* env, bool fullPart) : tnvpanel(owner), env_(env) {
    if (auto* parent = dynamic_cast<TWinControl*>(owner)) SetParent(parent);
    SetBevelOuter(TBevelCut::bvNone);
    SetCaption("");
    partView_ = fullPart;
    buildComponents(fullPart);
}

tNVTreeList::~tNVTreeList() {
    // A drag still running is cancelled rather than dropped, so no move is carried out for a tree
    // that is going away.
    if (list_ && list_->Dragging()) list_->EndDrag(false);
}

void tNVTreeList::buildComponents(bool fullPart) {
    topButton_ = new tnvspeedbut(this);
    topButton_->SetParent(this);
    topButton_->SetAlign(TAlign::alTop);
    topButton_->SetHeight(14);
    if (fullPart) {
        topButton_->SetCaption("Full/part list");
        topButton_->SetHint("Click to toggle between full list view and playlists only.");
        topButton_->OnClick = [this](TObject*) { TogglePartView(); };
    } else {
        topButton_->SetCaption("Select / deselect all");
        topButton_->SetHint("use this to toggle between all selected and none selected");
        topButton_->OnClick = [this](TObject*) { SelectAll(); };
    }

    tabStrip_ = new tnvpanel(this);
    tabStrip_->SetParent(this);
    tabStrip_->SetAlign(TAlign::alTop);
    tabStrip_->SetTop(14);
    tabStrip_->SetHeight(9);
    tabStrip_->SetBevelWidth(3);
    tabStrip_->SetBevelOuter(TBevelCut::bvLowered);
    tabStrip_->SetCaption("");
    tabStrip_->SetHint("click to adjust tab");
    tabStrip_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int) { SetTab(x - 3); };
    marker_ = new tNVDragLabel(tabStrip_, 1);
    marker_->horz = true;
    // Matches the floor in SetTab, so the marker cannot be dragged to a place that SetTab would
    // then refuse.
    marker_->min = 60;
    marker_->offset = 0;
    marker_->SetBounds(tab_, 0, 9, 9);
    marker_->settriangle();
    marker_->SetHint("slide to adjust tab");
    marker_->OnChange = [this](TObject*, int x, int, int, int, bool) { SetTab(x); };

    // The bottom buttons exist only in this variant, so restore_ and buttons_ stay null in the
    // other one and are tested wherever they are used.
    if (!fullPart) {
        restore_ = new tnvspeedbut(this);
        restore_->SetParent(this);
        restore_->SetAlign(TAlign::alBottom);
        restore_->SetHeight(15);
        restore_->SetCaption("Restore");
        restore_->SetHint("Restore defaults in contents panel");
        restore_->OnClick = [this](TObject*) { RestoreClick(); };
        restore_->Hide();
        // The positions of the three buttons are the numbers ButtonClick receives: 0 moves up, 1
        // moves down, 2 clears.
        buttons_ = new tNVButtonGroup(this, {"", "", "Clear"}, {"25", "24", ""}, nullptr, true, false);
        buttons_->SetParent(this);
        buttons_->SetAlign(TAlign::alBottom);
        buttons_->SetHeight(15);
        buttons_->SetRepeat(0, true);
        buttons_->SetRepeat(1, true);
        buttons_->Sethint(0, "move selection up");
        buttons_->Sethint(1, "move selection down");
        buttons_->Sethint(2, "Clear contents panel");
        buttons_->Clicked = [this](int n) { ButtonClick(n); };
    }

    // Stays hidden; measureRowHeight gives it the list's font and takes its height as the row
    // height.
    measure_ = new TLabel(this);
    measure_->SetParent(this);
    measure_->SetCaption("measure height");
    measure_->Hide();

    list_ = new TListBox(this);
    list_->SetParent(this);
    list_->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    list_->SetMultiSelect(true);
    list_->SetExtendedSelect(true);
    list_->SetBorderStyle(TBorderStyle::bsNone);
    list_->SetColor(0x000000);
    list_->Font.Color = 0x00FF00;
    list_->SetParentFont(false);
    list_->SetAlign(TAlign::alClient);
    list_->SetShowHint(true);
    list_->SetHint(kHintPlay);
    list_->OnDrawItem = [this](TWinControl* c, int i, const TRect& r, TOwnerDrawState s) { drawRow(c, i, r, s); };
    list_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { listMouseDown(b, s, x, y); };
    list_->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { listMouseMove(s, x, y); };
    list_->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { listMouseUp(b, s, x, y); };
    // Only sets a flag. While it is set a press does nothing more and a release only clears it, so
    // a double click does not select, play or toggle a second time.
    list_->OnDblClick = [this](TObject*) { doubleClicked_ = true; };
    list_->OnDragOver = [this](TObject*, TObject* src, int x, int y, TDragState, bool& accept) {
        listDragOver(src, x, y, accept);
    };
    list_->OnDragDrop = [this](TObject*, TObject* src, int x, int y) { listDragDrop(src, x, y); };
    list_->OnEndDrag = [this](TObject*, TObject*, int, int) { endDrag(); };
    // Draws the drop mark in the left margin; a negative position means there is none. A filled
    // triangle means the drop goes into the list row, an outlined one that it goes after the row.
    list_->OnPaint = [this](TObject*) {
        if (dropMarkY_ < 0) return;
        TCanvas& c = list_->Canvas();
        c.Brush.Color = clBlack;
        c.Brush.Style = TBrushStyle::bsSolid;
        c.FillRect(TRect{0, 0, 10, list_->ClientHeight()});
        const int y = dropMarkY_;
        c.Pen.Color = kWhite;
        if (dropInto_) {
            c.Brush.Color = kWhite;
            c.Polygon({{1, y - 4}, {8, y}, {1, y + 4}});
        } else {
            c.Polyline({{1, y - 4}, {8, y}, {1, y + 4}, {1, y - 4}});
        }
    };
    measureRowHeight();

    popup_ = new TPopupMenu(this);
    copyMenu();

    if (env_) {
        styled_.Add(env_, {tabStrip_, marker_, list_});
    }
}

// Fills the popup with copies of the environment's menu, one sublevel deep, sharing the click
// handlers of the originals. It is a snapshot: entries, captions and visibility changed in the
// source later do not reach the copies. Without an environment or menu the popup stays empty, and
// listMouseUp then does not open it.
void tNVTreeList::copyMenu() {
    auto* source = env_ ? dynamic_cast<TMenuItem*>(env_->Aselecteditems) : nullptr;
    if (!source) return;
    for (int i = 0; i < source->Count(); ++i) {
        TMenuItem* from = source->Items(i);
        if (!from->Visible()) continue;
        auto* entry = new TMenuItem(popup_);
        entry->SetCaption(from->Caption());
        entry->SetHint(from->Hint());
        entry->OnClick = from->OnClick;
        for (int k = 0; k < from->Count(); ++k) {
            TMenuItem* sub = from->Items(k);
            auto* subEntry = new TMenuItem(popup_);
            subEntry->SetCaption(sub->Caption());
            subEntry->SetHint(sub->Hint());
            subEntry->OnClick = sub->OnClick;
            entry->Add(subEntry);
        }
        popup_->Items()->Add(entry);
    }
}

void tNVTreeList::measureRowHeight() {
    measure_->Font = list_->Font;
    measure_->SetParentFont(false);
    measure_->AdjustSize();
    list_->SetItemHeight(std::max(1, measure_->Height()));
}

void tNVTreeList::Resize() {
    tnvpanel::Resize();
    // The test covers a resize that arrives before buildComponents has made the list.
    if (list_) repaintRows();
}

void tNVTreeList::repaintRows() {
    // The rows are drawn on the list's viewport: that is what must repaint.
    list_->Invalidate();
    if (QWidget* rows = list_->ClientWidget()) rows->update();
}

void tNVTreeList::SetTab(int x) {
    // The tab column stops at 60 pixels: SetTab(20) gives 60. The marker is moved to the limited
    // value, so it agrees with the column used in drawRow.
    tab_ = std::max(60, x);
    if (marker_) marker_->setposx(tab_);
    if (list_) repaintRows();
}

// ---------------------------------------------------------------- rows

tNVPlayItem* tNVTreeList::ItemAt(int row) const {
    // Accepts any row number, including the -1 of a missed hit test, and answers null, which lets
    // the mouse handlers pass their result straight in.
    if (row < 0 || row >= list_->Count()) return nullptr;
    return dynamic_cast<tNVPlayItem*>(list_->Items().Objects(row));
}

// Compares by identity and gives the first matching row. An item that has no row at the moment,
// for instance one in a closed list, gives -1.
int tNVTreeList::RowOf(const tNVPlayItem* item) const {
    if (!item) return -1;
    const int n = list_->Count();
    for (int i = 0; i < n; ++i)
        if (list_->Items().Objects(i) == item) return i;
    return -1;
}

bool tNVTreeList::IsListRow(int row) const {
    if (row < 0 || row >= list_->Count()) return false;
    return tNVRowCode::Parse(list_->Items()[row]).list;
}

bool tNVTreeList::IsSearchRow(int row) const {
    if (row < 0 || row >= list_->Count()) return false;
    return tNVRowCode::Parse(list_->Items()[row]).searchResult;
}

bool tNVTreeList::RowPlayable(int row) const {
    if (row < 0 || row >= list_->Count()) return false;
    if (!tNVRowCode::Parse(list_->Items()[row]).content) return false;
    tNVPlayItem* item = ItemAt(row);
    // An item that is already playing is refused, so a step passes over it to another row.
    return item && !item->SkipMe() && !item->Playing && !item->FileMissing;
}

bool tNVTreeList::IsSelected(const tNVPlayItem* item) const {
    return item && std::find(selection.begin(), selection.end(), item) != selection.end();
}

// An open list is not taken, and a search result is taken only when the environment allows phantom
// selection.
bool tNVTreeList::selectableForAll(int row) const {
    tNVPlayItem* item = ItemAt(row);
    if (!item || !item->Selectable || hasOpenList(item)) return false;
    return !IsSearchRow(row) || (env_ && env_->allowphantomselect);
}

void tNVTreeList::clear() {
    // These lists hold bare item pointers, so they are emptied together with the rows that the
    // items came from.
    selection.clear();
    exclusions_.clear();
    savedSelection_.clear();
    list_->Clear();
    rows.Clear();
    nextplayable = nullptr;
}

void tNVTreeList::Refill(int topRow) {
    measureRowHeight();
    TStringList shown;
    // In part view, or while not expanded, only list rows are passed on. The list box can then
    // hold fewer rows than the rows member, so a row number of one must not be used as an index
    // into the other.
    const bool itemsShown = !partView_ && expanded;
    for (int i = 0; i < rows.Count(); ++i) {
        if (!itemsShown && !tNVRowCode::Parse(rows[i]).list) continue;
        shown.AddObject(rows[i], rows.Objects(i));
    }
    list_->SetItems(shown);
    if (topRow > 0) list_->SetTopIndex(topRow);
    if (list_->Count() == 0) {
        currentRow_ = -1;
        playIndex_ = 0;
    }
}

// Keeps some rows of context below the target. With 20 visible rows and top row 0, row 16 needs no
// scrolling, while row 17 sets the top to 17 - 20 + 4 = 1. Upwards, with top row 30, row 29 is
// left alone and row 28 becomes the top.
void tNVTreeList::scrollTo(int row) {
    const int h = std::max(1, list_->ItemHeight());
    const int visible = list_->ClientHeight() / h;
    const int top = list_->TopIndex();
    if (row > top + visible - 4)
        list_->SetTopIndex(std::max(0, row - visible + 4));
    else if (row < top - 1)
        list_->SetTopIndex(std::max(0, row));
}

void tNVTreeList::SetCurrent(tNVPlayItem* item) {
    // While Refill has filtered rows out the current row is left as it was.
    if (list_->Count() != rows.Count()) return;
    currentItem_ = item;
    // Used up once after listMouseUp has opened a list and played its first thumbnail page, so the
    // current row stays on the list that was clicked.
    if (isThumbPage(item) && thumbPlayed_) {
        thumbPlayed_ = false;
        return;
    }
    int row = -1;
    int guard = 0;
    // An item without a row is represented by its nearest owner that has one, so something playing
    // in a closed list marks that list's row.
    for (tNVPlayItem* it = item; it && row < 0 && guard < 10000; ++guard) {
        row = RowOf(it);
        if (row >= 0) break;
        it = it->OwnerList ? it->OwnerList->OwnerItem : nullptr;
    }
    currentFound_ = row >= 0;
    // Row 0 serves only for the list's caret and the scrolling. The current row is not moved, and
    // the unset found flag keeps drawRow from colouring any row as current.
    if (row < 0) row = 0;
    if (currentFound_) {
        currentRow_ = row;
        playIndex_ = row;
    }
    if (currentRow_ < 0 || currentRow_ >= list_->Count()) currentRow_ = list_->Count() > 0 ? 0 : -1;
    // Drawing is allowed from here on; drawRow returns at once while this is false.
    painting_ = true;
    if (list_->Count() > 0) {
        const int top = list_->TopIndex();
        list_->SetItemIndex(row);
        list_->SetTopIndex(top);  // the rule below scrolls, not the caret
        if (isThumbPage(item))
            list_->SetTopIndex(row);
        else
            scrollTo(row);
        repaintRows();
    }
    // The flag is cleared as it is used, so one thumbnail click toggles the item in the selection
    // once, even if this is called again for the same item.
    if (env_ && env_->yesathumbwasclicked && item && item->Selectable) {
        env_->yesathumbwasclicked = false;
        const int r = RowOf(item);
        auto it = std::find(selection.begin(), selection.end(), item);
        if (it == selection.end()) {
            selection.push_back(item);
            if (r >= 0) list_->SetSelected(r, true);
        } else {
            selection.erase(it);
            if (r >= 0) list_->SetSelected(r, false);
        }
    }
}

// Replaces the selection with the pictures of the current thumbnail page, or just empties it when
// select is false. The pictures are expected directly below the page's row: with the page on row
// 10 and a capacity of 12, rows 11 to 22 are looked at.
void tNVTreeList::selectapage(bool select) {
    selection.clear();
    list_->ClearSelection();
    if (select && env_) {
        auto& pages = ThumbPages(env_);
        const int index = env_->thumbpagesindex;
        tNVPlayItem* page =
            index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(index)] : nullptr;
        const int pageRow = RowOf(page);
        if (pageRow >= 0) {
            const int last = pageRow + PageCapacity(env_->thumbsx, env_->thumbsy);
            for (int r = pageRow + 1; r <= last && r < list_->Count(); ++r) {
                tNVPlayItem* item = ItemAt(r);
                // Stops instead of skipping, because the first row that is a list or cannot be
                // selected marks the end of the page's own pictures.
                if (!item || !item->Selectable || IsListRow(r) || hasOpenList(item)) break;
                if (IsSearchRow(r) && !env_->allowphantomselect) break;
                selection.push_back(item);
                list_->SetSelected(r, true);
            }
        }
    }
    newSelect(false);
    report();
}

void tNVTreeList::highlightSelection() {
    for (int r = 0; r < list_->Count(); ++r) list_->SetSelected(r, IsSelected(ItemAt(r)));
}

void tNVTreeList::RestoreHighlights(bool on) {
    const int top = list_->TopIndex();
    for (int r = 0; r < list_->Count(); ++r)
        if (IsSelected(ItemAt(r))) list_->SetSelected(r, on);
    list_->SetTopIndex(top);
    newSelect(false);
}

void tNVTreeList::report() {
    if (oncount) oncount(static_cast<int>(selection.size()));
}

void tNVTreeList::newSelect(bool category) {
    if (onnewselect) onnewselect(selection, category);
}

void tNVTreeList::log(const std::string& what) const {
    if (env_) env_->Diag(what);
}

// ---------------------------------------------------------------- play steps

tNVPlayItem* tNVTreeList::FindNextPlayable(int step) {
    const int n = list_->Count();
    wrapped_ = false;
    if (n == 0) return nullptr;
    const int start = currentRow_ >= 0 && currentRow_ < n ? currentRow_ : 0;
    // Running past an end counts as wrapping only in a slide show that does not loop; otherwise
    // the walk quietly goes on from the other end.
    const bool stopAtEnds = env_ && env_->Autorun && !env_->Loop;
    int r = start;
    if (step != 0) {
        step = step > 0 ? 1 : -1;
        for (;;) {
            r += step;
            if (r >= n) {
                r = 0;
                if (stopAtEnds) wrapped_ = true;
            } else if (r < 0) {
                r = n - 1;
                if (stopAtEnds) wrapped_ = true;
            }
            // Back at the start, so no other row can play. The test follows the wrap at the ends,
            // so it also stops a list of one row: 0 + 1 becomes 0, which is the start.
            if (r == start) {
                wrapped_ = true;
                break;
            }
            if (RowPlayable(r)) break;
        }
    } else {
        // Each row is tried once, in a random order; when none can play the
        // step ends where it started, as a walk that came back does.
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), clockSeeded());
        auto found = std::find_if(order.begin(), order.end(), [this](int row) { return RowPlayable(row); });
        if (found != order.end()) {
            r = *found;
        } else {
            r = start;
            wrapped_ = true;
        }
    }
    playIndex_ = r;
    // Checked again because the walk may have ended on its starting row, which has not been
    // tested.
    return RowPlayable(r) ? ItemAt(r) : nullptr;
}

void tNVTreeList::OnPlayInterrupt(TObject*, int n, bool lookahead, bool shift) {
    wrapped_ = false;
    const int count = list_->Count();
    if (playIndex_ > count - 1) playIndex_ = count - 1;
    if (count < 2) return;
    if (playIndex_ < 0) playIndex_ = 0;
    // A negative code means staying on the present row if it can play. It matches no case below
    // then, and playAt gets the row unchanged; if the row cannot play, the code becomes the
    // positive step.
    if (n < 0 && !RowPlayable(playIndex_)) n = -n;
    switch (n) {
        case 0:
            // Both indexes move, because FindNextPlayable walks from currentRow_ and not from
            // playIndex_. If row 0 cannot play, the search goes forward from it; case 3 does the
            // same backwards from the last row.
            playIndex_ = 0;
            currentRow_ = 0;
            if (!RowPlayable(0)) FindNextPlayable(+1);
            break;
        case 1: FindNextPlayable(-1); break;
        case 2: FindNextPlayable(+1); break;
        case 3:
            playIndex_ = count - 1;
            currentRow_ = count - 1;
            if (!RowPlayable(count - 1)) FindNextPlayable(-1);
            break;
        case 4: FindNextPlayable(0); break;
        default: break;
    }
    if (wrapped_ && !lookahead) {
        // A step that passed an end stops a running slide show; a manual
        // step never starts one.
        if (env_ && env_->Autorun) env_->Request(this, kRequestRunButton);
        // A wrapped step plays nothing. Outside a slide show that happens only when the search
        // found no other playable row, since passing an end alone does not set the flag there.
        return;
    }
    playAt(!shift, lookahead);
}

void tNVTreeList::playAt(bool replace, bool lookahead) {
    report();
    const int count = list_->Count();
    if (count == 0) return;
    if (playIndex_ < 0 || playIndex_ >= count) playIndex_ = 0;
    tNVPlayItem* item = ItemAt(playIndex_);
    if (!item) return;
    // A lookahead hands the row to Play without moving the current row or scrolling, so what the
    // user sees stays in place.
    if (!lookahead) {
        currentRow_ = playIndex_;
        scrollTo(playIndex_);
    }
    item->Play(this, replace, lookahead, true, false, false);
}

// ---------------------------------------------------------------- mouse

void tNVTreeList::listMouseDown(TMouseButton b, TShiftState s, int x, int y) {
    marginClick_ = x < kMargin;
    dragPending_ = false;
    downMoved_ = false;
    if (doubleClicked_) {
        dragndrop = false;
        return;
    }
    // The selection list is not touched here; the release handler later compares it with the
    // highlights.
    if (s & ssCtrl) {
        report();
        return;  // the list's own extended selection toggles the row
    }
    const int row = list_->ItemAtPos(TPoint{x, y}, true);
    if (b == TMouseButton::mbLeft) {
        down_ = TPoint{x, y};
        // The category flag is raised only in part view, by Alt, or by a press left of 12 pixels
        // when AutoClassify is on.
        const bool category =
            partView_ && ((s & ssAlt) || (env_ && env_->AutoClassify && x < kPlayMargin));
        newSelect(category);
        dragStartRow_ = row;
        tNVPlayItem* item = ItemAt(row);
        // The list box has already highlighted the pressed row by itself. Right of the margin a
        // press is meant for playing or opening, so the highlight is taken off again before the
        // loop below collects highlighted rows.
        if (row >= 0 && x > kMargin && !IsSelected(item)) list_->SetSelected(row, false);
        {
            const int top = list_->TopIndex();
            TWindowUpdateLock lock(this);
            if (item && !IsSelected(item)) {
                // Gathers each highlighted row that is not yet selected, so a range highlighted
                // with Shift joins the selection as a whole and earlier selected items remain in
                // it.
                for (int r = 0; r < list_->Count(); ++r) {
                    tNVPlayItem* it = ItemAt(r);
                    if (list_->Selected(r) && it && it->Selectable && !IsSelected(it)) selection.push_back(it);
                }
                if (!IsSearchRow(row)) highlightSelection();
            } else if (item && x < kMargin + 1) {
                // IsSelected was true on this path, so find does not return the end. The item is
                // also remembered as excluded, which makes listMouseUp remove the highlight the
                // list box has given it.
                selection.erase(std::find(selection.begin(), selection.end(), item));
                exclusions_.push_back(item);
            } else if (item) {
                // A press on a selected row may be a click or the start of a drag; listMouseMove
                // decides once the pointer has moved far enough.
                dragPending_ = true;
            }
            list_->SetTopIndex(top);
        }
        report();
        log("end mdown - selection=" + IntToStr(static_cast<int>(selection.size())) +
            ", exclusions=" + IntToStr(static_cast<int>(exclusions_.size())));
    } else if (b == TMouseButton::mbRight) {
        tNVPlayItem* item = ItemAt(row);
        // Adds the row under the pointer to the selection rather than replacing it, before the
        // release opens the menu.
        if (item && !IsSelected(item)) selection.push_back(item);
        if (row >= 0) list_->SetSelected(row, true);
    }
}

// Mirrors the rules of the mouse handlers: a selected row is tested first, then the margin, then
// the row's kind. A miss gives the general hint.
std::string tNVTreeList::hintAt(int x, int y) const {
    const int row = list_->ItemAtPos(TPoint{x, y}, true);
    tNVPlayItem* item = ItemAt(row);
    if (!item) return kHintPlay;
    if (IsSelected(item)) {
        if (x < kMargin + 1)
            return "Click to deselect. Click-and-drag or use the buttons at the bottom of contents to relocate "
                   "selected items.";
        return "Click-and-drag or use the buttons at the bottom of contents to relocate selected items. Right "
               "click for menu.";
    }
    if (x < kMargin + 1) return "Click to select any item. Click and drag, shift-click or ctrl-click to select multiples";
    if (IsListRow(row)) return "Click to open or close list. Shift-click to open/close all.";
    if (!isThumbPage(item)) return kHintPlay;
    if (auto* page = dynamic_cast<tNVPlayItemThumb*>(item); page && page->RedrawPreview)
        return "Click to re-draw preview page";
    return "Click to view thumbnail page";
}

void tNVTreeList::listMouseMove(TShiftState, int x, int y) {
    // Even one pixel of movement counts and stops the release from playing the row.
    if (x != down_.x || y != down_.y) downMoved_ = true;
    if (dragPending_) {
        // Only vertical movement counts: after a press at y = 100, 110 is not enough and 111
        // starts the drag.
        if (std::abs(y - down_.y) > kDragThreshold) {
            dragPending_ = false;
            dragndrop = true;
            list_->BeginDrag(true);
        }
        return;
    }
    const std::string hint = hintAt(x, y);
    if (hint != list_->Hint()) list_->SetHint(hint);
}

void tNVTreeList::listMouseUp(TMouseButton b, TShiftState s, int x, int y) {
    thumbPlayed_ = false;
    dragPending_ = false;
    log("mup - selection=" + IntToStr(static_cast<int>(selection.size())) +
        ", exclusions=" + IntToStr(static_cast<int>(exclusions_.size())));
    if (doubleClicked_) {
        dragndrop = false;
        doubleClicked_ = false;
        return;
    }
    if (b == TMouseButton::mbRight) {
        if (popup_->Items()->Count() > 0) {
            const TPoint p = list_->ClientToScreen(TPoint{x, y});
            popup_->PopupComponent = this;
            popup_->Popup(p.x, p.y);
        }
        return;
    }
    if (b != TMouseButton::mbLeft) return;
    if (dragndrop) {
        // A drag that ended where it began.
        if (list_->Dragging()) list_->EndDrag(false);
        dragndrop = false;
        return;
    }
    // Kept so that playing an item row further down can put back the selection as it stood before
    // the margin case rebuilds it.
    savedSelection_ = selection;
    // Something was deselected by this press, so the highlights are cut back to the selection. The
    // selection itself is already right and is only read here.
    if (!exclusions_.empty()) {
        for (int r = 0; r < list_->Count(); ++r) {
            if (!list_->Selected(r)) continue;
            tNVPlayItem* it = ItemAt(r);
            const bool excluded = std::find(exclusions_.begin(), exclusions_.end(), it) != exclusions_.end();
            const bool sr = IsSearchRow(r) && !(env_ && env_->allowphantomselect);
            if (!it || !it->Selectable || excluded || !IsSelected(it) || sr) list_->SetSelected(r, false);
        }
        exclusions_.clear();
    } else if (marginClick_) {
        // Rebuilds the selection from the highlights, which covers rows swept over with the button
        // held down. The result is in row order, as ButtonClick needs when it takes the first or
        // last item as its anchor.
        selection.clear();
        for (int r = 0; r < list_->Count(); ++r) {
            if (!list_->Selected(r)) continue;
            tNVPlayItem* it = ItemAt(r);
            const bool sr = IsSearchRow(r) && !(env_ && env_->allowphantomselect);
            if (it && it->Selectable && !sr)
                selection.push_back(it);
            else
                list_->SetSelected(r, false);
        }
    }
    marginClick_ = false;
    report();
    newSelect(false);

    const int row = list_->ItemAtPos(TPoint{x, y}, true);
    tNVPlayItem* item = ItemAt(row);
    // Only a click that stayed on its spot, at 12 pixels or further right, goes on to play or
    // toggle. Between 12 and 19 pixels a click both selects and plays.
    if (!item || downMoved_ || x < kPlayMargin || x != down_.x || y != down_.y) {
        report();
        return;
    }
    currentRow_ = row;
    playIndex_ = row;
    if (!IsListRow(row)) {
        selection = savedSelection_;
        highlightSelection();
        // Shift or Ctrl turns the replace argument off for an item row.
        playAt(!(s & (ssShift | ssCtrl)), false);
    } else {
        const TCursor was = Screen().Cursor();
        Screen().SetCursor(crHourGlass);
        const int top = list_->TopIndex();
        {
            // The lock is optional, hence the pointer; the inner block releases it before anything
            // is played.
            std::unique_ptr<TWindowUpdateLock> lock;
            if (!(s & ssShift)) lock = std::make_unique<TWindowUpdateLock>(this);
            item->Toggle(this, (s & ssShift) != 0, (s & ssCtrl) != 0);
        }
        // Toggling may have rebuilt the rows: play the list's row as it is now.
        playIndex_ = std::max(0, RowOf(item));
        // Toggling may have taken the row away, in which case the list itself is not played.
        if (RowOf(item) >= 0) playAt(true, false);
        list_->SetTopIndex(top);
        Screen().SetCursor(was);
        if (item->SubList) {
            if (tNVPlayItem* first = item->SubList->firstthumb()) {
                first->Play(this, true, false, true, false, false);
                // Tells the next SetCurrent for a thumbnail page to leave the current row on the
                // list.
                thumbPlayed_ = true;
            }
        }
        newSelect(false);
    }
    report();
}

// ---------------------------------------------------------------- drag and drop

void tNVTreeList::listDragOver(TObject* source, int x, int y, bool& accept) {
    (void)source;
    // Each position is accepted while hovering; the refusals are made in listDragDrop, where the
    // target is known for certain.
    accept = true;
    // Within 6 pixels of an edge the list scrolls by one row, and the pointer is nudged one pixel
    // back towards the middle. From y = 0, six such steps bring it out of the zone.
    if (y < 6 && list_->TopIndex() > 0) {
        list_->SetTopIndex(list_->TopIndex() - 1);
        const TPoint p = GetCursorPos();
        SetCursorPos(p.x, p.y + 1);
    } else if (y > list_->ClientHeight() - 6) {
        list_->SetTopIndex(list_->TopIndex() + 1);
        const TPoint p = GetCursorPos();
        SetCursorPos(p.x, p.y - 1);
    }
    // The row is looked up 7 pixels above the pointer. listDragDrop uses the same formula and the
    // same half-row rule, and the two must stay alike so that the drop lands where the mark showed
    // it.
    const int probe = std::max(4, y - 7);
    int row = list_->ItemAtPos(TPoint{x, probe}, false);
    // A position below the last row is brought back to it; an empty list gives -1 and shows no
    // mark.
    row = std::min(row, list_->Count() - 1);
    dropRow_ = row;
    if (row < 0) {
        eraseDropMark();
        return;
    }
    const TRect r = list_->ItemRect(row);
    const int middle = r.Top + r.Height() / 2;
    // A list row takes the drop inside itself only in its upper half. For a row 16 high with its
    // top at 32 the middle is 40, so a probe at 37 goes into it and one at 40 goes after it.
    dropInto_ = probe < middle && IsListRow(row);
    drawDropMark(dropInto_ ? middle : r.Bottom, dropInto_);
}

void tNVTreeList::drawDropMark(int y, bool into) {
    dropMarkY_ = y;
    dropInto_ = into;
    repaintRows();
}

void tNVTreeList::eraseDropMark() {
    if (dropMarkY_ < 0) return;
    dropMarkY_ = -1;
    repaintRows();
}

void tNVTreeList::endDrag() {
    dragndrop = false;
    dragPending_ = false;
    eraseDropMark();
}

void tNVTreeList::listDragDrop(TObject* source, int x, int y) {
    endDrag();
    auto* sourceList = dynamic_cast<TListBox*>(source);
    // The source may be another tree, so its selection and highlights are used from here on, while
    // the target row belongs to this one.
    auto* from = sourceList ? dynamic_cast<tNVTreeList*>(sourceList->Parent()) : nullptr;
    if (!from) {
        auto* c = dynamic_cast<TComponent*>(source);
        log("dragdrop " + (c ? c->Name : std::string()));
        return;
    }
    from->dragndrop = false;
    const int probe = std::max(4, y - 7);
    int row = std::min(list_->ItemAtPos(TPoint{x, probe}, false), list_->Count() - 1);
    tNVPlayItem* target = ItemAt(row);
    const TRect r = row >= 0 ? list_->ItemRect(row) : TRect{};
    const bool into = row >= 0 && probe < r.Top + r.Height() / 2 && IsListRow(row);
    const int top = from->list_->TopIndex();
    auto rehighlight = [&] {
        from->highlightSelection();
        from->list_->SetTopIndex(top);
    };
    // Nothing moves when there is no target, the row is where the drag began, the target is a
    // search result or is itself selected, or the source has no selection. Only the highlights are
    // put back.
    if (!target || (from == this && row == dragStartRow_) || IsSearchRow(row) || IsSelected(target) ||
        from->selection.empty()) {
        rehighlight();
        return;
    }
    if (DropInsideSelection(target, from->selection)) {
        // A list cannot go into one of its own lists.
        log("dragdrop refused: the target lies inside a moved list");
        rehighlight();
        return;
    }
    int items = 0, lists = 0;
    for (tNVPlayItem* it : from->selection) (it->SubList ? lists : items)++;
    // The question speaks of files and directories when the target is a folder list or stands in
    // one.
    const bool folderTarget =
        isFolderItem(target) || (target->OwnerList && target->OwnerList->IsFolderList());
    const std::string question = DropQuestion(items, lists, into, folderTarget, target->Name);
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
        // A copy, so that changes to the source's selection during the move do not alter the list
        // being worked through.
        const tNVSelection moving = from->selection;
        target->Takeover(this, moving, into, false, true);
    }
    rehighlight();
}

// ---------------------------------------------------------------- buttons

void tNVTreeList::SelectAll() {
    const int top = list_->TopIndex();
    {
        TWindowUpdateLock lock(this);
        // Any selection at all, even of one item, is cleared first; only an empty one leads to
        // selecting everything that selectableForAll allows.
        if (!selection.empty()) {
            selection.clear();
            list_->ClearSelection();
        } else {
            for (int r = 0; r < list_->Count(); ++r) {
                const bool take = selectableForAll(r);
                if (take) selection.push_back(ItemAt(r));
                list_->SetSelected(r, take);
            }
        }
        list_->SetTopIndex(top);
    }
    newSelect(false);
    report();
}

void tNVTreeList::TogglePartView() {
    partView_ = !partView_;
    // Only the flag changes here. The rows themselves change when the owner answers the callback
    // and they are filled again, since Refill reads the flag.
    if (onrefreshme) onrefreshme(this);
}

void tNVTreeList::ButtonClick(int n) {
    if (n == 2) {
        if (env_) env_->Request(this, kRequestResetAll);
        if (buttons_) buttons_->Hide();
        if (restore_) restore_->Show();
        return;
    }
    if ((n != 0 && n != 1) || selection.empty()) return;
    const bool up = n == 0;
    TWindowUpdateLock lock(this);
    tNVSelection moving = selection;
    // The item farthest in the direction of the move goes first. Moving A, B, C down passes C, B,
    // A with C as the anchor, and the selection is afterwards put back as A, B, C.
    if (!up) std::reverse(moving.begin(), moving.end());
    tNVPlayItem* anchor = moving.front();
    currentRow_ = std::max(0, RowOf(anchor));
    // Rows are not drawn until painting is switched on again, as SetCurrent does.
    painting_ = false;
    if (tNVPlayList* owner = anchor->OwnerList) owner->Shiftselection(anchor, moving, up);
    selection = up ? moving : tNVSelection(moving.rbegin(), moving.rend());
    highlightSelection();
    report();
}

void tNVTreeList::RestoreClick() {
    if (env_) env_->openstring();
    if (buttons_) buttons_->Show();
    if (restore_) restore_->Hide();
}

// ---------------------------------------------------------------- other operations

void tNVTreeList::SetMode(int mode) {
    if (mode == 0 || mode == 1) {
        Show();
        list_->Show();
    }
}

void tNVTreeList::resized() {
    list_->Hide();
    list_->Show();
}

std::string tNVTreeList::PrintDocument() const {
    std::string html = "<html><body>";
    // Goes through the rows of the list box, so items in closed lists, or hidden by part view, do
    // not appear in the print.
    for (int r = 0; r < list_->Count(); ++r) {
        tNVPlayItem* item = ItemAt(r);
        if (!item) continue;
        // Escaped so that a name containing a less-than sign or an ampersand is printed as text
        // and not read as markup.
        const std::string name = QString::fromStdString(item->Name).toHtmlEscaped().toStdString();
        if (IsListRow(r))
            html += "<p style=\"margin-left:0px\"><b>" + name + "</b></p>";
        else
            html += "<p style=\"margin-left:10px\"><i>" + name + "</i></p>";
    }
    return html + "</body></html>";
}

void tNVTreeList::printlist() {
    QTextDocument doc;
    QFont font(QString::fromStdString(Font.Name));
    if (env_ && env_->MainFormFont) {
        const TFont f = env_->MainFormFont();
        font = QFont(QString::fromStdString(f.Name), f.Size);
    }
    doc.setDefaultFont(font);
    doc.setHtml(QString::fromStdString(PrintDocument()));
    QPrinter printer;
    printer.setDocName(QString());
    printer.setPageMargins(QMarginsF(200, 200, 200, 200), QPageLayout::Point);
    doc.print(&printer);
}

// ---------------------------------------------------------------- drawing

void tNVTreeList::drawRow(TWinControl*, int index, const TRect& rect, TOwnerDrawState state) {
    if (!painting_ || (env_ && env_->closing)) return;
    tNVPlayItem* item = ItemAt(index);
    if (!item) return;
    TCanvas& c = list_->Canvas();
    if (env_ && env_->MainFormFont) c.Font.Size = env_->MainFormFont().Size;
    const TColor bg = ColorToRGB(list_->Color());
    const TColor fg = ColorToRGB(list_->Font.Color);
    const TColor line = midColour(bg, fg);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = bg;
    c.FillRect(rect);

    const tNVRowCode code = tNVRowCode::Parse(list_->Items()[index]);
    const int L = code.depth;
    const int top = rect.Top;
    const int h = rect.Height();
    // In a list narrower than 40 pixels the tree lines and the indent are dropped, so the name
    // keeps what room there is.
    const bool wide = list_->ClientWidth() >= 40;
    const bool thumb = isThumbPage(item);
    const int x0 = rect.Left + 10;
    if (wide && L > 0) {
        c.Pen.Color = fg;
        for (int k = 1; k <= L; ++k) {
            // Only levels marked y carry a vertical line through this row. With "yn" the first
            // level gets one, and the second gets only the elbow drawn below.
            if (code.levels[static_cast<size_t>(k - 1)] != 'y') continue;
            c.MoveTo(x0 + kIndentStep * k, top - 6);
            c.LineTo(x0 + kIndentStep * k, rect.Bottom);
        }
        // The elbow starts above this row's top when the row is higher than 8 pixels, so it joins
        // the line of the row before.
        c.MoveTo(x0 + kIndentStep * L, top + 8 - h);
        c.LineTo(x0 + kIndentStep * L, top + 6);
        c.LineTo(x0 + kIndentStep * L + 7, top + 6);
    }
    if (!thumb) {
        c.Brush.Color = line;
        c.FrameRect(TRect{1, top + 2, 10, top + 11});
        // During a margin press the list box's own highlight also counts, so rows show their tick
        // before the release has settled the selection.
        const bool ticked = IsSelected(item) || (marginClick_ && (state & odSelected));
        if (ticked) {
            c.Brush.Color = fg;
            c.Pen.Color = fg;
            if (code.searchResult)
                c.FillRect(TRect{3, top + 4, 8, top + 9});
            else
                c.Polygon({{2, top + 6}, {4, top + 9}, {5, top + 9}, {8, top + 3}, {4, top + 7}});
        }
        // Each of the three marks has its own column, so an item with several of them shows them
        // side by side.
        auto mark = [&](int x, TColor colour) {
            c.Pen.Color = colour;
            c.MoveTo(x, top + 2);
            c.LineTo(x, top + 11);
        };
        if (item->KeyNumber > 0) mark(11, 0x0000FF);
        if (item->Wallpaper) mark(13, 0x00FFFF);
        if (!item->SoundFile.empty()) mark(15, 0xFF0000);
    }
    int x = wide ? kIndentStep * L + 11 : 7;
    if (code.list || thumb) {
        if (const TBitmap* icon = item->geticon(code.searchResult)) c.Draw(x, top + 3, *icon);
        x += 18;
    }
    // Past the 18 pixels for the icon, a list's name starts 25 pixels from the icon's left edge
    // and a thumbnail page's name 10 pixels.
    x += thumb ? -8 : 7;
    c.Brush.Style = TBrushStyle::bsClear;
    c.Font.Color = fg;
    // The current row stands out by text colour alone: navy on a white background, white on any
    // other.
    if (index == currentRow_ && currentFound_) c.Font.Color = bg == kWhite ? kNavy : kWhite;
    c.TextOut(x, top, item->Name);
    // The rule starts 4 pixels after the name or after the tab, whichever is further left: a name
    // ending at 100 with the tab at 60 gives 64.
    const int tabX = std::min(x + c.TextWidth(item->Name) + 4, tab_ + 4);
    if (!thumb && !partView_) {
        c.Pen.Color = line;
        c.MoveTo(tabX, rect.Bottom - 1);
        c.LineTo(rect.Right - 10, rect.Bottom - 1);
    }
    if (!item->Description.empty()) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = bg;
        // Clears the space behind the description, which cuts off a long name at the tab. It stops
        // one pixel short of the bottom to spare the rule.
        c.FillRect(TRect{tab_ + 4, top, std::min(rect.Right, tab_ + 9 + c.TextWidth(item->Description)), rect.Bottom - 1});
        c.Font.Color = fg;
        c.Brush.Style = TBrushStyle::bsClear;
        c.TextOut(tab_ + 9, top, item->Description);
    }
}

}  // namespace orv
