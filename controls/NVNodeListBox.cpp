/*
 * Turns a catalog's text lines into a tree of nodes and a set of file-type records, and shows both
 * in two owner-drawn list boxes. TopNode and Exts own the data, while nodes_, hidden_ and the rows
 * of both lists hold plain pointers into them, so the pointers must be dropped before their owners
 * go. A filter change goes into each record's checked flag and into hidden_; RebuildDisplayList
 * then refills nodes_ from the tree and copies it into the file list. Paths picked by selection or
 * by search leave through the environment's MakePlayItems event.
 */
#include "controls/NVNodeListBox.h"

#include <algorithm>
#include <cmath>

#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVProgress.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

// Static, so a switch flipped in one browser also holds for the others, which apply it when they
// next rebuild their lists.
bool tNVNodeListBox::FlatListing = true;
bool tNVNodeListBox::SortByType = true;
bool tNVNodeListBox::SelectAll = true;

namespace {

constexpr int kRequestRefresh = 5;
// Tree lines: the first level's line sits this far in, each level 20 on.
constexpr int kIndent = 18;
constexpr int kStep = 20;

const char* const kFileHelp =
    "FILE LIST  - This is the list of Files found by the catalog. Use the panel on right to filter for the file "
    "types you want to see.";
const char* const kTypeHelp =
    "This is a list (and count) of the file types found by the catalog. The Filelist (over in the left Panel) "
    "will display the file types you select here. Solid boxes  are selected - hollow ones aren't. Use "
    "shift-click, ctrl-click, click-n-drag to select individuals or blocks, or use the \"de-select/select all\" "
    "button  or the dropdown list at the bottom.";

// The last part of a folder path, one trailing '/' taken off first.
std::string lastPart(std::string folder) {
    // Paths from ExtractFilePath end in a slash, and without this step their last part would be
    // empty. "c:/music/jazz/" loses its slash, the last one left is at index 8, and "jazz" is
    // returned.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

// The catalogued folder named in a catalog's title: the text after the
// first "of " up to " taken on". Without " taken on" the whole title; without
// "of " the title up to " taken on", its first space included.
std::string folderFromTitle(const std::string& title) {
    // Pos counts from 1 and gives 0 when the text is not found, which is what the two tests below
    // rely on.
    const size_t taken = Pos(" taken on", title);
    if (taken == 0) return title;
    const size_t of = Pos("of ", title);
    if (of == 0) return Copy(title, 1, static_cast<int64_t>(taken));
    // Skips the three characters of "of ". In "Catalog of C:/m taken on" the "of " is at 9 and "
    // taken on" at 16, so the copy starts at 12 and takes 4 characters: "C:/m".
    const int64_t from = static_cast<int64_t>(of) + 3;
    return Copy(title, from, static_cast<int64_t>(taken) - from);
}

// `size` is a height for top and bottom panels and a width for left and right ones; for alClient
// it is ignored. The parent is passed as owner too.
tnvpanel* layoutPanel(TWinControl* parent, TAlign align, int size) {
    auto* p = new tnvpanel(parent);
    p->SetParent(parent);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetCaption("");
    p->SetParentColor(true);
    if (align == TAlign::alTop || align == TAlign::alBottom) p->SetHeight(size);
    else if (align == TAlign::alLeft || align == TAlign::alRight) p->SetWidth(size);
    p->SetAlign(align);
    return p;
}

TLabel* helpLabel(TWinControl* parent, const std::string& text) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetAutoSize(false);
    l->SetWordWrap(true);
    l->SetTransparent(true);
    l->SetAlign(TAlign::alClient);
    l->SetCaption(text);
    return l;
}

// The caller must set OnDrawItem, since the rows are owner-drawn. A sorted list orders its rows by
// their text, so RebuildTypeList puts the sort key there.
TListBox* ownerDrawnList(TWinControl* parent, bool sorted) {
    auto* l = new TListBox(parent);
    l->SetParent(parent);
    l->SetAlign(TAlign::alClient);
    l->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    l->SetMultiSelect(true);
    l->SetExtendedSelect(true);
    l->SetBorderStyle(TBorderStyle::bsNone);
    l->SetCtl3D(false);
    if (sorted) l->SetSorted(true);
    return l;
}

}  // namespace

// ---------------------------------------------------------------- making

tNVNodeListBox::tNVNodeListBox(tNVEnvironment* env, TComponent* owner) : tnvpanel(owner), environ(env) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetBounds(Left(), Top(), 500, 480);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelWidth(2);
    if (environ) SetColor(environ->ControlCol);
    PL = std::make_unique<tNVPlayList>(environ, nullptr);
    // Duplicates matter once flat mode sorts the list: two nodes with the same row text must each
    // keep their row.
    nodes_.SetDuplicates(TDuplicates::dupAccept);
    // Has to come first: fillPresets fills combo1, showCaptions writes on the two button groups
    // and SetRowHeights measures label1, all of them made here.
    buildLayout();
    fillPresets();
    showCaptions();
    SetRowHeights();
}

tNVNodeListBox::~tNVNodeListBox() {
    // Makes both draw handlers return at once, should a row be painted while the nodes and records
    // are being torn down.
    destroying_ = true;
    // The lists still hold the nodes as row objects; empty them before the
    // tree goes.
    if (listbox) listbox->Clear();
    if (listbox2) listbox2->Clear();
    nodes_.Clear();
    hidden_.Clear();
    TopNode.reset();
    Exts.clear();
}

void tNVNodeListBox::buildLayout() {
    leftpan = layoutPanel(this, TAlign::alLeft, 250);
    header1 = layoutPanel(leftpan, TAlign::alTop, 55);
    laba = helpLabel(header1, kFileHelp);
    conpan = new tNVButtonGroup(leftpan,
                                {"    Show / hide folders.", "    Make playitems of selected files.",
                                 "    Search for...."},
                                {}, nullptr, false, false);
    // A plain face: the end pieces of the default face suit a row, not a
    // column.
    conpan->beffect = 2;
    conpan->SetHeight(75);
    conpan->SetAlign(TAlign::alBottom);
    conpan->Relayout();
    conpan->Clicked = [this](int n) { ConpanClick(n); };
    listbox = ownerDrawnList(leftpan, false);
    listbox->OnDrawItem = [this](TWinControl*, int i, const TRect& r, TOwnerDrawState s) { drawFileRow(i, r, s); };
    // OnClick carries no shift state, so the press stores it here for fileListClick, which passes
    // it to the folder's toggle.
    listbox->OnMouseDown = [this](TObject*, TMouseButton, TShiftState s, int, int) {
        shiftPressed_ = (s & ssShift) != 0;
    };
    listbox->OnClick = [this](TObject*) { fileListClick(); };

    splitter = new tnvsplitter(this);
    splitter->SetParent(this);
    splitter->SetWidth(5);
    splitter->SetLeft(250);
    splitter->SetBeveled(true);
    splitter->SetAlign(TAlign::alLeft);
    splitter->SetHint("adjust size");
    // Moving the splitter changes the width of the type list, and with it the number of columns
    // that fit.
    splitter->OnMoved = [this](TObject*) { SetRowHeights(); };

    panel2 = layoutPanel(this, TAlign::alClient, 0);
    header2 = layoutPanel(panel2, TAlign::alTop, 65);
    labb = helpLabel(header2, kTypeHelp);
    conpan3 = new tNVButtonGroup(panel2, {"Re-order", "Select All"}, {}, nullptr, true, false);
    conpan3->SetHeight(25);
    // The tops order the two bottom-aligned strips: this one at 1000 lies below panel7, which gets
    // 0.
    conpan3->SetTop(1000);
    conpan3->SetAlign(TAlign::alBottom);
    conpan3->Clicked = [this](int n) { Conpan3Click(n); };
    panel7 = layoutPanel(panel2, TAlign::alBottom, 30);
    panel7->SetTop(0);
    combo1 = new TComboBox(panel7);
    combo1->SetParent(panel7);
    combo1->SetStyle(TComboBoxStyle::csDropDownList);
    combo1->SetDropDownCount(15);
    combo1->OnChange = [this](TObject*) { ChoosePreset(combo1->ItemIndex()); };
    // Lies over the text part of the combo box, so the prompt shows there instead of the chosen
    // preset.
    combocover = new tnvpanel(panel7);
    combocover->SetParent(panel7);
    combocover->SetBevelOuter(TBevelCut::bvNone);
    combocover->SetParentColor(true);
    combocover->SetCaption("Find me these types of file:");
    panel7->OnResize = [this](TObject*) { placeCombo(); };
    listbox2 = ownerDrawnList(panel2, true);
    listbox2->OnDrawItem = [this](TWinControl*, int i, const TRect& r, TOwnerDrawState s) { drawTypeRow(i, r, s); };
    // Applied on release and not on each change, so a drag over many types rebuilds the file list
    // once.
    listbox2->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ApplyTypeSelection(); };

    // Never shown. Auto-sizing gives it the height of one line of text, which SetRowHeights takes
    // as the row height.
    label1 = new TLabel(panel2);
    label1->SetParent(panel2);
    label1->SetVisible(false);
    label1->SetAutoSize(true);
    label1->SetCaption(".zelpl  :  150");
    placeCombo();
}

// The cover is 15 pixels narrower than the combo box, which leaves the drop-down arrow free to
// click. A client width of 250 gives a combo box of 246 and a cover of 231.
void tNVNodeListBox::placeCombo() {
    const int w = std::max(0, panel7->ClientWidth() - 4);
    combo1->SetBounds(2, 4, w, combo1->Height());
    combocover->SetBounds(2, 4, std::max(0, w - 15), combo1->Height());
    combocover->BringToFront();
}

void tNVNodeListBox::fillPresets() {
    presetNames_.Clear();
    presetMasks_.Clear();
    // Without an environment there are no presets; combo1 stays empty and ChoosePreset refuses
    // every index.
    if (!environ) return;
    // Alternating names and masks, each followed by '|'.
    const std::string set = environ->getfilterset(true);
    std::vector<std::string> parts;
    size_t start = 0;
    // A closing '|' adds no empty part, because `start` then equals the size; a last part without
    // '|' still counts.
    while (start < set.size()) {
        size_t bar = set.find('|', start);
        if (bar == std::string::npos) bar = set.size();
        parts.push_back(set.substr(start, bar - start));
        start = bar + 1;
    }
    // Names sit at even places and masks at odd ones. "Music|*.mp3;|Art|*.jpg;|" gives two
    // presets; a last name without a mask gets an empty one.
    for (size_t i = 0; i < parts.size(); i += 2) {
        presetNames_.Add(parts[i]);
        presetMasks_.Add(i + 1 < parts.size() ? parts[i + 1] : std::string());
    }
    // The entries keep the order of presetMasks_, so the combo box's index is also the index of
    // the mask in ChoosePreset.
    combo1->Items().Assign(presetNames_);
}

// Each caption names what the next click will do, not the present state: while FlatListing is on,
// the button offers the listing by folder.
void tNVNodeListBox::showCaptions() {
    // While this is set, ConpanClick and Conpan3Click return at once, so a click event raised by
    // changing a caption cannot run a command.
    updating_ = true;
    conpan->SetCap(0, FlatListing ? "    List the files by folder." : "    List the files, but without the folders.");
    conpan3->SetCap(0, SortByType ? "Sort types by count." : "Sort types by type.");
    conpan3->SetCap(1, SelectAll ? "De-select all." : "Select all.");
    updating_ = false;
}

void tNVNodeListBox::Resize() {
    tnvpanel::Resize();
    SetRowHeights();
}

void tNVNodeListBox::SetRowHeights() {
    // The constructor's SetBounds can bring a Resize before buildLayout has run, when these
    // pointers are still null.
    if (!listbox || !listbox2 || !label1) return;
    const int h = label1->Height();
    listbox->SetItemHeight(std::max(1, h));
    listbox2->SetItemHeight(std::max(1, h));
    // A sample row of no height gives one column rather than a division by 0.
    const int w = listbox2->ClientWidth();
    // A column is six row heights wide. With a height of 15 that is 90, so a client width of 240
    // gives 240 / 90 = 2 columns.
    const int colWidth = 6 * h;
    listbox2->SetColumns(colWidth > 0 && colWidth < w ? w / colWidth : 1);
}

// ---------------------------------------------------------------- loading

void tNVNodeListBox::LoadFromFile(const std::string& fileName) {
    // Read first: a file that cannot be read leaves what is shown.
    TStringList lines;
    lines.LoadFromFile(fileName);

    fileName_ = fileName;
    // The rows, nodes_ and hidden_ point into the old tree and type records, so they are emptied
    // before Exts is cleared and TopNode replaced.
    listbox->Clear();
    listbox2->Clear();
    nodes_.Clear();
    hidden_.Clear();
    Exts.clear();
    TopNode = std::make_unique<tnvNodeItem>(fileName, kNodeDir);
    SetCaption("");
    folder_.clear();

    const int count = lines.Count();
    auto progress = std::make_unique<tNVProgress>(this, count, "loading catalog - please wait", false);
    bool haveFolder = false;
    // This pass takes only the title, folder and type lines, told apart by their first byte. Other
    // lines are passed over here; ReadinSaveList is given the whole list afterwards to build the
    // tree.
    for (int i = 0; i < count; ++i) {
        const std::string& l = lines[i];
        progress->setpos(i);
        if (l.empty()) continue;
        const char k = l[0];
        if (k == '\xC6') {
            SetCaption(l.substr(1));
        } else if (k == '\xC4') {
            folder_ = l.substr(1);
            haveFolder = true;
        } else if (k == kTypeChecked || k == kTypeUnchecked) {
            auto e = std::make_unique<tnvExtension>(l);
            // A type line without "|" names no type.
            if (e->name.empty()) continue;
            // Both kinds of type line start out checked, which agrees with the empty hidden_: a
            // freshly loaded catalog has no type filtered out.
            e->checked = true;
            Exts.push_back(std::move(e));
        }
    }
    // Decided after the loop, because the title line may stand anywhere. A folder line wins over
    // the title even when its text is empty.
    if (!haveFolder) folder_ = folderFromTitle(Caption());
    TopNode->path = folder_;
    TopNode->children->name = folder_;

    RebuildTypeList();
    // The same panel starts again from 0 for the second pass, in which the tree reader gets it for
    // its own progress.
    progress->setmax(count);
    progress->setpos(0);
    // The help text with this file's count (a catalog loaded again does not
    // add a second count).
    laba->SetCaption(std::string(kFileHelp) + Format("  (%d entries).", {count}));
    TopNode->children->ReadinSaveList(lines, progress.get());
    TopNode->OpenClose(true, true);
    progress.reset();
    RebuildDisplayList();
    // Must come last: RebuildTypeList above has set the flag, though the user has changed nothing
    // yet.
    changed_ = false;
}

// ---------------------------------------------------------------- lists

void tNVNodeListBox::RebuildTypeList() {
    listbox2->Clear();
    for (auto& e : Exts) {
        // The list sorts its text upwards, so the count is subtracted to put the largest first:
        // 120 gives "09999880", which comes before "09999995" for 5. The padding to eight digits
        // makes text order agree with number order. drawTypeRow shows the record's name and count,
        // not this key.
        const std::string key = SortByType ? e->name : Format("%.8d", {10000000 - e->count});
        listbox2->Items().AddObject(key, e.get());
    }
    // Selected in a second loop, because each insert into the sorted list can shift the rows
    // already there to other indexes.
    for (int i = 0; i < listbox2->Count(); ++i) {
        auto* e = static_cast<tnvExtension*>(listbox2->Items().Objects(i));
        if (e->checked) listbox2->SetSelected(i, true);
    }
    changed_ = true;
}

void tNVNodeListBox::RebuildDisplayList() {
    listbox->Clear();
    // A flat listing leaves sorting on. It is switched off before filling, so that the tree keeps
    // the order in which StartOffList adds its rows.
    nodes_.SetSorted(false);
    nodes_.Clear();
    if (TopNode) {
        TopNode->StartOffList(nodes_, FlatListing, hidden_.CommaText());
        // Sorted once after filling rather than row by row.
        if (FlatListing) nodes_.SetSorted(true);
    }
    ReDisplay();
}

void tNVNodeListBox::ReDisplay() { listbox->SetItems(nodes_); }

void tNVNodeListBox::ApplyTypeSelection() {
    // Built afresh from the rows, so the checked flags and hidden_ agree afterwards. With no row
    // selected, each listed type is hidden.
    hidden_.Clear();
    for (int i = 0; i < listbox2->Count(); ++i) {
        auto* e = static_cast<tnvExtension*>(listbox2->Items().Objects(i));
        e->checked = listbox2->Selected(i);
        if (!e->checked) hidden_.AddObject(e->name, e);
    }
    changed_ = true;
    RebuildDisplayList();
}

void tNVNodeListBox::ChoosePreset(int index) {
    // An index of -1, meaning no entry chosen, also ends here and leaves the filter as it was.
    if (index < 0 || index >= presetMasks_.Count()) return;
    const std::string& mask = presetMasks_[index];
    hidden_.Clear();
    for (auto& e : Exts) {
        // Whole extensions: ".jp" is not in "*.jpg;".
        e->checked = ExtensionInMask(e->name, mask);
        if (!e->checked) hidden_.AddObject(e->name, e.get());
    }
    // Here the records are set first and the rows follow: the rebuild selects each row whose
    // record is checked. ApplyTypeSelection works the other way, from rows to records.
    RebuildTypeList();
    RebuildDisplayList();
}

// ---------------------------------------------------------------- commands

void tNVNodeListBox::ConpanClick(int n) {
    if (updating_) return;
    switch (n) {
    case 0:
        FlatListing = !FlatListing;
        RebuildDisplayList();
        break;
    case 1: {
        TStringList files;
        for (int i = 0; i < listbox->Count(); ++i) {
            if (!listbox->Selected(i)) continue;
            auto* node = static_cast<tnvNodeItem*>(listbox->Items().Objects(i));
            if (node && !node->IsList()) files.Add(node->path);
            // Folder rows are deselected too, though only file rows add a path. `files` has its
            // own list of paths, so clearing the selection does not affect it.
            listbox->SetSelected(i, false);
        }
        if (files.Count() > 0) {
            if (environ && environ->MakePlayItems)
                environ->MakePlayItems(files, environ->APlaylist, "Extract - " + Caption());
        } else {
            ShowMessage(
                "You have no files selected - \n"
                "          use 'click-n-drag' to select a group of files, \n"
                "          or 'ctrl-click' to select individual ones.   \n"
                "\n"
                "(The boxes on the left of the files show which ones are selected.)");
        }
        if (environ) environ->Request(this, kRequestRefresh);
        break;
    }
    case 2: {
        std::string answer;
        // Cancelling leaves the switch without a search, and therefore without a message about its
        // result.
        if (!InputQuery("Search for??", "What would you like to search for (no need to use '*'):", answer)) break;
        // "*.MP3" becomes ".MP3" and is then searched as ".mp3". Fewer than two characters left
        // end the command, so ".*", the pattern for every file, shrinks to "." and is refused
        // here.
        answer.erase(std::remove(answer.begin(), answer.end(), '*'), answer.end());
        if (answer.size() < 2) break;
        // The catalog's names are matched in lower case.
        answer = LowerCase(answer);
        TStringList patterns;
        patterns.Add(answer);
        Searchfor(patterns);
        ShowMessage(lastSearchCount_ > 0 ? "done." : "didn't find it");
        break;
    }
    default:
        break;
    }
    showCaptions();
}

void tNVNodeListBox::Conpan3Click(int n) {
    if (updating_) return;
    if (n == 0) {
        SortByType = !SortByType;
        // Only the order changes. The rebuild restores the selection from the checked flags, so
        // the file list needs no refresh.
        RebuildTypeList();
    } else if (n == 1) {
        SelectAll = !SelectAll;
        // Setting the rows does not touch the records; ApplyTypeSelection then reads the rows back
        // and filters the file list. As SelectAll starts on, the first click deselects all types.
        for (int i = 0; i < listbox2->Count(); ++i) listbox2->SetSelected(i, SelectAll);
        ApplyTypeSelection();
    }
    showCaptions();
}

void tNVNodeListBox::fileListClick() {
    // With several rows selected the click is part of choosing files, so no folder is opened or
    // closed.
    if (listbox->SelCount() > 1) return;
    const int i = listbox->ItemIndex();
    if (i < 0 || i >= listbox->Count()) return;
    auto* node = static_cast<tnvNodeItem*>(listbox->Items().Objects(i));
    if (!node || !node->IsList()) return;
    // The rebuild clears and refills the list, which would lose the scroll position, so the top
    // row is kept and set again. The node itself belongs to the tree and outlives its row.
    const int top = listbox->TopIndex();
    node->toggle(shiftPressed_);
    RebuildDisplayList();
    listbox->SetTopIndex(top);
}

// ---------------------------------------------------------------- search

void tNVNodeListBox::makePlayItems(TStringList& batch, tNVPlayList* list) {
    // The test for an empty batch also protects batch[0] below.
    if (batch.Count() == 0 || !environ || !environ->MakePlayItems) return;
    const std::string name =
        environ->playlistperfolder ? "Playlist of " + lastPart(ExtractFilePath(batch[0])) : std::string();
    environ->MakePlayItems(batch, list, name);
}

tNVPlayItem* tNVNodeListBox::Searchfor(const TStringList& patterns) {
    // Reset before the early returns, so LastFound does not report an older search.
    lastSearchCount_ = 0;
    if (!environ) return nullptr;
    auto* root = dynamic_cast<tNVPlayList*>(environ->APlaylist);
    if (!root) return nullptr;
    // Made before the search runs, so the item exists and is returned even when no file is found.
    auto* item = new tNVPlayItemPL(environ, "", root, "General", "Playlist(m) of " + lastPart(folder_));
    environ->Diag("search for - " + patterns.CommaText());
    TStringList results;
    if (TopNode) TopNode->children->Searchfor(patterns, results);
    lastSearchCount_ = results.Count();
    TStringList batch;
    std::string batchFolder;
    for (int i = 0; i < results.Count(); ++i) {
        const std::string& path = results[i];
        const std::string folder = ExtractFilePath(path);
        // A change of folder hands over the batch so far. Results a/1, a/2, b/3 give one call with
        // two files and, after the loop, one with b/3. Only neighbouring results are grouped.
        if (batch.Count() > 0 && folder != batchFolder) {
            makePlayItems(batch, item->SubList.get());
            batch.Clear();
        }
        batchFolder = folder;
        batch.Add(path);
        environ->Diag(path);
    }
    // Hands over the last folder's files, which no later change of folder would release. With no
    // results the batch is empty and the call does nothing.
    makePlayItems(batch, item->SubList.get());
    environ->Request(this, kRequestRefresh);
    return item;
}

// ---------------------------------------------------------------- drawing

namespace {

/// A row's canvas with its background and ink colours, once the row has been
/// cleared to the background and the pen set to the ink.
struct RowPaint {
    TCanvas& c;
    TColor back, ink;
};

RowPaint blankRow(TListBox& box, const TRect& r) {
    TCanvas& c = box.Canvas();
    const TColor back = box.Color();
    const TColor ink = box.EffectiveFont().Color;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = back;
    // Rectangle draws its outline with the pen, so the pen takes the background colour while
    // clearing; otherwise each row would get a frame in ink.
    c.Pen.Color = back;
    c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    c.Pen.Color = ink;
    return {c, back, ink};
}

}  // namespace

void tNVNodeListBox::drawFileRow(int index, const TRect& r, TOwnerDrawState state) {
    if (destroying_) return;
    auto [c, back, ink] = blankRow(*listbox, r);
    auto* node = static_cast<tnvNodeItem*>(listbox->Items().Objects(index));
    if (!node) return;
    if (!node->IsList()) {
        // The box is the only sign of selection: filled with ink when selected, hollow otherwise.
        // Folder rows get none.
        c.Brush.Color = (state & odSelected) ? ink : back;
        c.Rectangle(r.Left + 2, r.Top + 3, r.Left + 10, r.Top + 12);
        c.Brush.Color = back;
    }
    const int level = FlatListing ? 0 : node->level;
    // The first row has nothing above it to connect to, and a flat listing has no levels, so
    // neither gets tree lines.
    if (!FlatListing && index > 0) {
        const std::string& prefix = node->prefix;
        // Each 'y' is an outer level whose vertical line runs on through this row. The last
        // character is left out, as the row's own connector is drawn below. With "yny" only i = 0
        // draws, 18 + 0 + 5 = 23 pixels in.
        for (size_t i = 0; i + 1 < prefix.size(); ++i)
            if (prefix[i] == 'y') {
                const int x = r.Left + kIndent + kStep * static_cast<int>(i) + 5;
                c.MoveTo(x, r.Top);
                c.LineTo(x, r.Bottom);
            }
        // At level 2 the connector stands at 18 + 20 + 5 = 43 and runs 15 to the right, ending at
        // 58, where the icon begins (18 + 20 * 2). The text starts 20 further on, at 78.
        const int x = r.Left + kIndent + kStep * (level - 1) + 5;
        c.MoveTo(x, r.Top);
        c.LineTo(x, r.Top + 8);
        c.LineTo(x + 15, r.Top + 8);
        // A node not marked as last has its line carried to the bottom edge, to meet the row
        // below.
        if (!node->last) {
            c.MoveTo(x, r.Top + 8);
            c.LineTo(x, r.Bottom);
        }
    }
    if (environ) {
        int icon;
        if (node->IsList()) {
            icon = node->open ? icoFolderOpen : icoFolderClosed;
        } else {
            icon = environ->GetIconNum(node->path);
            if (icon == 0) icon = icoFileByType;
        }
        if (const TBitmap* pic = environ->IconAt(icon)) c.Draw(r.Left + kIndent + kStep * level, r.Top + 3, *pic);
    }
    c.Brush.Color = back;
    c.Font.Color = ink;  // also on selected rows: only the box shows the selection
    c.TextOut(r.Left + kIndent + kStep + kStep * level, r.Top, listbox->Items()[index]);
}

void tNVNodeListBox::drawTypeRow(int index, const TRect& r, TOwnerDrawState state) {
    if (destroying_) return;
    auto [c, back, ink] = blankRow(*listbox2, r);
    c.Brush.Color = (state & odSelected) ? ink : back;
    c.Rectangle(r.Left + 5, r.Top + 2, r.Left + 13, r.Top + 10);
    c.Brush.Color = back;
    // With several columns a line at the right edge separates each from the next.
    if (listbox2->Columns() > 1) {
        c.MoveTo(r.Right - 1, r.Top);
        c.LineTo(r.Right - 1, r.Bottom);
    }
    auto* e = static_cast<tnvExtension*>(listbox2->Items().Objects(index));
    if (!e) return;
    const int h = listbox2->ItemHeight();
    c.Font.Color = ink;
    // A fixed place lines the colons up whatever the length of the name. At a row height of 16 it
    // is 60 pixels in, of a column width of about 96, which leaves the rest for the count.
    const int colon = r.Left + static_cast<int>(std::trunc(3.8 * h));
    c.TextOut(r.Left + 17, r.Top, e->name);
    c.TextOut(colon, r.Top, ":");
    c.TextOut(colon + c.TextWidth(":") + 4, r.Top, IntToStr(e->count));
}

}  // namespace orv
