// The list manager's commands on the selected items: the dispatcher and the
// list commands (delete and remove, renames, batch sizes, duplicates, sorts,
// the clipboard, saving lists, descriptions, sound files, scrambling,
// showing together and mirroring).
#include <algorithm>
#include <chrono>
#include <random>
#include <set>

#include "collection/NVEnvironment.h"
#include "collection/NVKeyRing.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVSizes.h"
#include "controls/NVProgress.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ShellOpen.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"

namespace orv {

namespace {

/// A progress display with nowhere to show itself: it counts and is never
/// cancelled.
class TQuietProgress : public IProgress {
public:
    explicit TQuietProgress(int maximum) : max_(maximum) {}
    void SetMax(int max) override { max_ = max; }
    void SetPosition(int pos) override { pos_ = pos; }
    int Position() const override { return pos_; }
    int Max() const override { return max_; }
    void SetCaption(const std::string&) override {}
    bool Cancelled() const override { return false; }

private:
    int max_, pos_ = 0;
};

bool isList(const tNVPlayItem* item) { return item->SubList != nullptr; }

/// A media item shows something: not a list and not a thumbnail page.
bool isMedia(const tNVPlayItem* item) { return !isList(item) && item->TypeTag != "t/n"; }

bool isMp3(const std::string& file) { return SameText(ExtractFileExt(file), ".mp3"); }

/// `value` with at least `width` digits, zero-padded ("%.*d").
std::string padded(int64_t value, size_t width) {
    // The sign is left out of the digit count and put back at the end. With width 4, 7 gives
    // "0007", -7 gives "-0007", and 12345 stays whole because digits are never cut.
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

/// Every list below the item (its sub-list and theirs).
void listsBelow(const tNVPlayItem* item, std::set<const tNVPlayList*>& out, int depth = 0) {
    // The set doubles as the visited mark: a list already in it is not entered again, so lists
    // that contain each other cannot recurse forever. The depth limit of 256 bounds the stack on
    // very deep nesting.
    if (!item->SubList || depth > 256 || !out.insert(item->SubList.get()).second) return;
    for (const tNVPlayItem* i : item->SubList->Items()) listsBelow(i, out, depth + 1);
}

/// The items of `items` without repeats and without the items that lie in
/// the sub-list of another one of them (they go with that list).
std::vector<tNVPlayItem*> outermost(const std::vector<tNVPlayItem*>& items) {
    // Works in two passes, because a nested item may come before its list in the selection. The
    // first pass gathers the lists below every item; the second keeps an item only if its owner is
    // not among them. With list A, an item x inside A and an item y in the root playlist selected,
    // the result is A and y. An item without an owner is kept, since the set holds no null.
    std::set<const tNVPlayList*> inside;
    for (const tNVPlayItem* i : items) {
        std::set<const tNVPlayList*> below;
        listsBelow(i, below);
        inside.insert(below.begin(), below.end());
    }
    std::vector<tNVPlayItem*> out;
    std::set<const tNVPlayItem*> seen;
    for (tNVPlayItem* i : items)
        if (seen.insert(i).second && !inside.count(i->OwnerList)) out.push_back(i);
    return out;
}

void noteList(std::vector<tNVPlayList*>& lists, tNVPlayList* list) {
    // Ignores null and repeats, so callers can pass an item's OwnerList unchecked and each list is
    // saved once, in the order it was first noted.
    if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
}

/// The name's part after its last point, with the point ("" when none).
std::string extensionPart(const std::string& name) {
    // Complements withoutExtensionPart: for "a.b.txt" this gives ".txt" and the other gives "a.b",
    // so the two joined always make up the full name again. AffixRename relies on that to put a
    // suffix between them.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string withoutExtensionPart(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int askYesNoCancel(const std::string& text) {
    // Callers compare the answer with mrYes and mrCancel, so any other result counts as No.
    return MessageDlg(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
}

bool askYesNo(const std::string& text) {
    // Any answer but mrYes counts as a refusal, including a dialog that is closed without pressing
    // a button.
    return MessageDlg(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

}  // namespace

// ---------------------------------------------------------------- support

std::unique_ptr<IProgress> tNVListManager::progress(const std::string& caption, int maximum, bool cancel) {
    // MakeProgress goes first so that a test needs no window. After it come the picture area, the
    // main window, and last the silent counter, so apart from what a replaced MakeProgress
    // returns, callers get an object they can use without a null check.
    if (MakeProgress) return MakeProgress(caption, maximum, cancel);
    auto* owner = dynamic_cast<TWinControl*>(env_->APicArea);
    if (!owner) owner = dynamic_cast<TWinControl*>(env_->mainform);
    if (!owner) return std::make_unique<TQuietProgress>(maximum);
    auto panel = std::make_unique<tNVProgress>(owner, maximum, caption, cancel);
    panel->CancelOp = false;
    return panel;
}

bool tNVListManager::haveSelection(const char* refusal) {
    // Not a pure test: it shows the refusal itself. Call it once per command and return quietly
    // when it is false, or the user sees the message twice.
    const std::vector<tNVPlayItem*>* sel = selection();
    if (sel && !sel->empty()) return true;
    ShowMessage(refusal);
    return false;
}

void tNVListManager::saveLists(const std::vector<tNVPlayList*>& lists) {
    for (tNVPlayList* l : lists) {
        // The root playlist is passed over here, so a command that changes it does not write it
        // through this path. For the others a failure is reported through Diag and the loop goes
        // on, so one list that cannot be written does not keep the rest from being saved.
        if (l == root_) continue;
        try {
            l->SavePL();
        } catch (const std::exception& e) {
            env_->Diag(std::string("saving a list failed: ") + e.what());
        }
    }
}

bool tNVListManager::renamesFile(const tNVPlayItem* item) {
    return item->LoadedStoreName == "General" || item->TypeTag == "cdb";
}

bool tNVListManager::renameItemFile(tNVPlayItem* item, const std::string& name, const std::string& ext,
                                    bool keepOldName) {
    // A store category is renamed through its store file, so the folder comes from StoreName and
    // the extension is fixed to ".db", whatever the caller passed in ext. For the name "trips"
    // that is the store's folder followed by "trips.db".
    const bool category = item->TypeTag == "cdb";
    const std::string folder = ExtractFilePath(category ? item->StoreName : item->GetFileName());
    return item->pirenamefile(folder + name + (category ? std::string(".db") : ext), keepOldName);
}

// ---------------------------------------------------------------- the dispatcher

void tNVListManager::DropOpenListsFromSelection() {
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel) return;
    // Changes the panel's own vector, so the dropped items stay unselected after the command has
    // ended. Anything that iterates over the selection must not call this in between.
    sel->erase(std::remove_if(sel->begin(), sel->end(), [](const tNVPlayItem* i) { return i->IsOpen(); }),
               sel->end());
}

void tNVListManager::GeneralRequest(int code) {
    // Must run before the empty check: when only open lists were selected, nothing is left and the
    // command has to be refused. The codes below rely on this gate, since several of them (clip,
    // SaveList, EnterDescriptions, ChooseSoundFile) dereference selection() without testing it.
    if (code >= 17 && code <= 26) DropOpenListsFromSelection();
    if (code != 3 && code != 6 && code != 27 && code != 31 && !haveSelection()) return;
    // A hook that is not set makes its code do nothing, without a message.
    auto hook = [](const std::function<void()>& f) {
        if (f) f();
    };
    switch (code) {
        case 1: PackDatabases(); break;
        case 2: hook(hooks.MakeHelpProject); break;
        case 3: NewTextFiles(); break;
        case 4: DuplicateItems(); break;
        case 5: ToggleWallpaper(); break;
        case 6:
            if (contents_) contents_->ToggleSplit();
            break;
        case 7: hook(hooks.MakeGallery); break;
        case 8: SetDesktopWallpaper(); break;
        case 9: SaveList(); break;
        case 10: MakeThumbnails(); break;
        case 11: ConvertFiles(".jpg"); break;
        case 12: hook(hooks.PrintoutHtml); break;
        case 13: hook(hooks.PrintItems); break;
        case 14: SortItems(false, true); break;
        case 15: SortItems(true, true); break;
        case 16: EnterDescriptions(); break;
        case 17: ConvertFiles(".bmp"); break;
        case 18: ConvertFiles(".gif"); break;
        case 19: ConvertFiles(".tif"); break;
        case 20: ConvertFiles(".png"); break;
        case 21: ConvertFiles(""); break;
        case 22: AffixRename(true); break;
        case 23: AffixRename(false); break;
        case 24: hook(hooks.EmailItems); break;
        case 25: CopyItems(); break;
        case 26: CutItems(); break;
        case 27: PasteItems(); break;
        case 28: ChooseSoundFile(); break;
        case 29: SortItems(false, false); break;
        case 30: MirrorItem(); break;
        default: break;  // 0, 31 and anything outside the table
    }
}

// ---------------------------------------------------------------- delete and remove

void tNVListManager::DeleteItems(bool files) {
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel || sel->empty()) {
        // With nothing selected the command falls back on the item currently shown. That path goes
        // through the item's own OnDeletePic together with the displayed picture, and returns
        // before any of the list handling below.
        auto* current = dynamic_cast<tNVPlayItem*>(env_->currentitem);
        if (!current) {
            ShowMessage("no items selected");
            return;
        }
        // Remove takes the entry away and leaves the file where it is.
        if (files) {
            if (askYesNo("Are you sure you want to delete that play item AND associated file?\n\r(Remember other "
                         "play items may also be accessing that file.)"))
                current->OnDeletePic(current_, true);
        } else if (askYesNo("Are you sure you want to remove that play item?")) {
            current->OnDeletePic(current_, false);
        }
        return;
    }
    // Taken by value before the selection is cleared. Only the outermost items are handled: an
    // item inside a selected list is freed along with that list, and handling it a second time
    // would touch freed memory.
    const std::vector<tNVPlayItem*> items = outermost(*sel);
    int lists = 0, others = 0;
    // Counts the lists and the other items apart for the wording of the question. Two lists and
    // three pictures ask about "2 playlists" and "3 play item(s)"; removal without files asks
    // nothing here.
    for (const tNVPlayItem* i : items) (isList(i) ? lists : others) += 1;
    bool refused = false;
    if (files) {
        std::string question;
        if (others == 0)
            question = Format("Confirm delete %d playlists?", {lists});
        else if (lists == 0)
            question = Format("Confirm delete %d play items AND associated files?", {others});
        else
            question = Format("Confirm delete %d playlists, \nand %d play item(s) (with associated files)?",
                              {lists, others});
        refused = !askYesNo(question);
    }
    // The panel's entries and the selection point at items that are about to be freed, so both are
    // emptied first. This also happens when the user refused: the selection is then gone and
    // RefreshList rebuilds the panel.
    if (contents_) contents_->Clear();
    sel->clear();
    // The thumbnail page list is set aside while items go away, so nothing called meanwhile finds
    // a list that may be half gone. It is put back at the end, unless it was itself deleted; in
    // that case the page number returns to 0.
    TObject* pageList = env_->Thumbpl;
    const int page = env_->Thumbset;
    env_->Thumbpl = nullptr;
    env_->Thumbset = 0;

    std::vector<tNVPlayList*> toSave;
    if (!refused) {
        std::unique_ptr<IProgress> bar =
            progress(files ? "deleting selected items" : "removing selected items", static_cast<int>(items.size()), true);
        int step = 0;
        // Walks from the last item to the first, while the progress counts upwards. Cancel ends
        // the loop between two items: what is already gone stays gone, and the lists it came from
        // are still saved below.
        for (size_t k = items.size(); k-- > 0;) {
            bar->SetPosition(step++);
            if (bar->Cancelled()) break;
            tNVPlayItem* item = items[k];
            // Lists that disappear with this item are struck from the lists to save and from the
            // remembered page list before the item is freed. Otherwise saveLists or the restored
            // Thumbpl would use a dangling pointer, for example when an item of a list was removed
            // earlier in the loop and an enclosing list goes now.
            std::set<const tNVPlayList*> going;
            listsBelow(item, going);
            toSave.erase(std::remove_if(toSave.begin(), toSave.end(),
                                        [&](const tNVPlayList* l) { return going.count(l) > 0; }),
                         toSave.end());
            if (pageList && going.count(static_cast<const tNVPlayList*>(dynamic_cast<tNVPlayList*>(pageList))))
                pageList = nullptr;
            // A false answer from DelPic ends the whole run, not just this item. The item stays in
            // its list, as do those not reached yet.
            if (files && !item->DelPic(this, false)) break;
            tNVPlayList* owner = item->OwnerList;
            if (!owner) continue;
            // Both records of the current item are dropped before FreeItem, so neither is left
            // pointing at a freed object.
            if (currentItem_ == item) currentItem_ = nullptr;
            if (env_->currentitem == item) env_->currentitem = nullptr;
            owner->FreeItem(item);
            noteList(toSave, owner);
        }
    }
    saveLists(toSave);
    env_->Thumbpl = pageList;
    env_->Thumbset = pageList ? page : 0;
    RefreshList(true);
    adjustpointer(false);
}

// ---------------------------------------------------------------- renames

void tNVListManager::BatchName() {
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel || sel->empty()) {
        ShowMessage("nothing selected");
        return;
    }
    tNVPlayItem* first = sel->front();
    // One folder item at the root of a volume other than the home one: the
    // volume's label.
    if (sel->size() == 1 && first->SubList && first->SubList->IsFolderList()) {
        const std::string folder = first->SubList->Folder;
        // Trailing delimiters are taken off both sides, so "/media/disk/" and "/media/disk"
        // compare equal. Only a folder that is the volume's root gets the label dialog; a folder
        // further down is renamed like any other item.
        if (!folder.empty() && !env_->OnHomeVolume(folder) &&
            ExcludeTrailingPathDelimiter(env_->VolumeOf(folder).root) == ExcludeTrailingPathDelimiter(folder)) {
            std::string label = first->SubList->VolumeLabel;
            if (InputQuery("Rename Volume", "Please Enter new volume name:", label)) {
                env_->setvolname(folder, label);
                // The label is read back instead of reusing the answer, because the volume decides
                // what it really stored. List and item then show that text.
                const std::string read = env_->GetVolumeName(folder);
                first->SubList->VolumeLabel = read;
                first->Name = read;
                RefreshList(true);
            }
            // Leaves even when the label dialog was cancelled, so that cancelling does not lead on
            // to the ordinary rename question.
            return;
        }
    }
    std::string answer = first->Name;
    if (!InputQuery("Rename items", "Please Enter name:", answer)) return;
    // The answer is split in two: "cat.png" gives the base "cat" for the item names, and ".png" as
    // a wanted file type that is only considered when files are renamed. An answer without an
    // extension leaves each file's type alone.
    const std::string newExt = ExtractFileExt(answer);
    const std::string base = withoutExtensionPart(ExtractFileName(answer));
    const bool several = sel->size() > 1;
    size_t width = 0;
    int64_t start = 0, step = 1;
    if (several) {
        std::string startText = "0000", stepText = "1";
        if (!InputQuery("Rename items", "Please Enter Start Number", startText)) return;
        if (!InputQuery("Rename items", "Please Enter Increment", stepText)) return;
        // The typed length of the start number sets the padding. Start "010" with increment 5
        // gives width 3 and start 10, so three items end in 010, 015 and 020. Text that is not a
        // number counts as start 0 or increment 1, and an increment of 0 becomes 1, as it would
        // give every item the same number.
        width = startText.size();
        start = StrToIntDef(startText, 0);
        step = StrToIntDef(stepText, 1);
        if (step == 0) step = 1;
    }
    const std::vector<tNVPlayItem*> items = *sel;
    std::unique_ptr<IProgress> bar = progress("re-naming ", static_cast<int>(items.size()), false);
    std::vector<tNVPlayList*> toSave;
    std::vector<tNVPlayItem*> changedKind;
    TStringList reopen;
    // The answers are remembered for the whole run: the file questions come up once, at the first
    // item that has a file to rename, and yesToAll silences the extension question for the items
    // after it.
    bool asked = false, renameFiles = false, keepNames = false, yesToAll = false;
    for (size_t i = 0; i < items.size(); ++i) {
        bar->SetPosition(static_cast<int>(i));
        tNVPlayItem* item = items[i];
        const std::string oldName = item->Name;
        item->Name = several ? base + padded(static_cast<int64_t>(i) * step + start, width) : base;
        if (renamesFile(item)) {
            if (!asked) {
                asked = true;
                const int files = askYesNoCancel("Do you want to rename the files as well as the playitems??");
                // Starts as No because the second question is asked only when files are to be
                // renamed. A cancel in either question ends the run.
                int keep = mrNo;
                if (files == mrYes) keep = askYesNoCancel("Do you want to save the current names in the desc field?");
                if (files == mrCancel || keep == mrCancel) {
                    // Cancel: this item keeps its name; the ones renamed
                    // before it are kept and their lists saved.
                    item->Name = oldName;
                    break;
                }
                renameFiles = files == mrYes;
                keepNames = keep == mrYes;
            }
            if (renameFiles) {
                std::string ext = ExtractFileExt(item->GetFileName());
                bool kind = false;
                // Asked only when the typed extension differs from the file's own, ignoring case.
                // Store categories are left out, since renameItemFile gives them ".db" in any
                // case. Answering No still renames the file, with its old extension.
                if (!newExt.empty() && !SameText(newExt, ext) && item->TypeTag != "cdb") {
                    int change = yesToAll ? mrYes
                                          : MessageDlg("Sure you want to change the extension for " + item->Name +
                                                           " from " + ext + " to " + newExt + " ??",
                                                       TMsgDlgType::mtConfirmation,
                                                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel,
                                                        TMsgDlgBtn::mbYesToAll});
                    if (change == mrCancel) {
                        item->Name = oldName;
                        break;
                    }
                    if (change == mrYesToAll) yesToAll = true, change = mrYes;
                    if (change == mrYes) ext = newExt, kind = true;
                }
                // The name goes with the file: a file that cannot move (a
                // name already taken) keeps the item's old name too.
                if (!renameItemFile(item, item->Name, ext, keepNames)) {
                    item->Name = oldName;
                    // The file did not move, so its type did not change either. Without this the
                    // item would be queued for reopening under an extension its file does not
                    // have.
                    kind = false;
                }
                if (kind) {
                    item->Extension = ext;
                    // A new extension can call for another kind of item, so the file is opened
                    // afresh after the loop and this item is then freed. Freeing it here would
                    // pull it from under the code that follows in this pass.
                    changedKind.push_back(item);
                    reopen.Add(item->GetFileName());
                }
            }
        }
        item->SaveinfoNow(0, false);
        noteList(toSave, item->OwnerList);
    }
    bar.reset();
    if (reopen.Count() > 0) {
        // New items are made from the files first; only then do the old ones go. The current-item
        // records are cleared before each FreeItem, as in DeleteItems, and the selection is
        // emptied because it still holds the freed pointers.
        OpenStuff(reopen, true);
        for (tNVPlayItem* item : changedKind) {
            if (tNVPlayList* owner = item->OwnerList) {
                if (currentItem_ == item) currentItem_ = nullptr;
                if (env_->currentitem == item) env_->currentitem = nullptr;
                owner->FreeItem(item);
            }
        }
        sel->clear();
    }
    saveLists(toSave);
    RefreshList(true);
}

void tNVListManager::AffixRename(bool prefix) {
    std::string affix;
    if (!InputQuery("Rename items", prefix ? "Please Enter prefix:" : "Please Enter suffix:", affix)) return;
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel) return;
    const std::vector<tNVPlayItem*> items = *sel;
    std::unique_ptr<IProgress> bar = progress("re-naming ", static_cast<int>(items.size()), false);
    std::vector<tNVPlayList*> toSave;
    bool asked = false, renameFiles = false;
    for (size_t i = 0; i < items.size(); ++i) {
        bar->SetPosition(static_cast<int>(i));
        tNVPlayItem* item = items[i];
        const std::string oldName = item->Name;
        // A prefix goes before the whole name, a suffix before the extension: "cat.jpg" with the
        // suffix "_old" becomes "cat_old.jpg".
        item->Name = prefix ? affix + item->Name
                            : withoutExtensionPart(item->Name) + affix + extensionPart(item->Name);
        if (renamesFile(item)) {
            if (!asked) {
                asked = true;
                const int files = askYesNoCancel("Do you want to rename the files as well as the playitems??");
                // Cancel undoes only this item's name and stops. Items renamed before it had no
                // file to rename, keep their new names, and have their lists saved below.
                if (files == mrCancel) {
                    item->Name = oldName;
                    break;
                }
                renameFiles = files == mrYes;
            }
            // The file takes the new name without its extension and keeps the extension it has on
            // disk. If it cannot be moved, the item goes back to its old name, so name and file do
            // not drift apart.
            if (renameFiles &&
                !renameItemFile(item, withoutExtensionPart(item->Name), ExtractFileExt(item->GetFileName()), false))
                item->Name = oldName;
        }
        item->SaveinfoNow(0, false);
        noteList(toSave, item->OwnerList);
    }
    bar.reset();
    saveLists(toSave);
    RefreshList(true);
}

// ---------------------------------------------------------------- sizes

void tNVListManager::BatchSize(bool reset, int width, int height) {
    if (!haveSelection()) return;
    // Both sides must be above 0; with only one given, the call falls through to the template of
    // the current picture. In explicit mode effectsText stays empty, so the items' effects are
    // cleared too.
    const bool explicitSize = width > 0 && height > 0;
    tNVSizes templ(env_);
    std::string effectsText;
    auto* current = dynamic_cast<tNVPlayItem*>(env_->currentitem);
    if (!explicitSize) {
        if (!current && !reset) {
            ShowMessage("need a picture displayed to use as size template");
            return;
        }
        if (current) {
            templ.FromString(current->SizesText);
            effectsText = current->EffectsText;
        }
    }
    const std::vector<tNVPlayItem*> items = *selection();
    std::unique_ptr<IProgress> bar = progress("resizing ", static_cast<int>(items.size()), false);
    for (size_t i = 0; i < items.size(); ++i) {
        bar->SetPosition(static_cast<int>(i));
        tNVPlayItem* item = items[i];
        // Lists, thumbnail pages, music and items tagged "rm" are passed over and keep their
        // stored sizes.
        if (!isMedia(item) || item->IsMusicExt() || item->TypeTag == "rm") continue;
        if (reset) {
            item->SizesText.clear();
            item->EffectsText.clear();
        } else {
            // Loaded once, not shown, so that it knows its own size.
            if (item->SizesText.empty()) item->LearnSize(this);
            tNVSizes s(env_);
            s.FromString(item->SizesText);
            if (explicitSize) {
                // A picture whose own size is not known cannot be scaled.
                if (s.wi <= 0 || s.hi <= 0) continue;
                // The smaller ratio wins, so the picture fits inside the box and keeps its
                // proportions. A 1600 x 900 picture asked to fit 800 x 600 has the ratios 0.5 and
                // 0.67 and is scaled by 0.5.
                const double f = std::min(static_cast<double>(width) / s.wi, static_cast<double>(height) / s.hi);
                if (f != 1.0) s.ReScale(f);
            } else {
                tNVEnvironment::CopySizes(templ, s);
            }
            item->SizesText = s.AsString();
            item->EffectsText = effectsText;
        }
        item->SaveinfoNow(0, false);
    }
    // Shows the current item again, since its sizes may just have changed. An item without an
    // owner is not replayed.
    if (current && current->OwnerList) current->Play(this, true, false, true, false, false);
    bar.reset();
    // The empty extension keeps each picture's own format. It has to come after the loop, because
    // the files are rendered from the sizes stored there.
    ConvertFiles("");
    RefreshList(true);
}

// ---------------------------------------------------------------- duplicates and sorts

void tNVListManager::DuplicateItems() {
    if (!haveSelection()) return;
    tNVPlayItem* first = GetFirstSelected();
    if (!first) {
        ShowMessage("Sorry, didn't work - try again");
        return;
    }
    // Copied before Takeover, so the argument is not the panel's live selection vector, which may
    // change while the items are taken in.
    const std::vector<tNVPlayItem*> items = *selection();
    first->Takeover(this, items, true, true, false);
    RefreshList(true);
}

void tNVListManager::SortItems(bool random, bool ascending) {
    std::mt19937 gen(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!haveSelection()) return;
    auto order = [&](std::vector<tNVPlayItem*> items) {
        if (!random) {
            // The stable sort keeps items whose names differ only in case in the order they had.
            // Descending swaps the comparison instead of reversing the result, so ties keep their
            // order there as well.
            std::stable_sort(items.begin(), items.end(), [&](const tNVPlayItem* a, const tNVPlayItem* b) {
                const std::string la = LowerCase(a->Name), lb = LowerCase(b->Name);
                return ascending ? la < lb : lb < la;
            });
            return items;
        }
        // Each draw leaves out the last item left, so the last stays last.
        std::vector<tNVPlayItem*> out;
        while (!items.empty()) {
            const int top = static_cast<int>(items.size()) - 2;
            // With 4 items left the draw is from 0 to 2; with 2 or fewer it is fixed at 0, which
            // keeps the distribution's upper bound from going below zero. A list of two therefore
            // comes out unchanged.
            const int k = top <= 0 ? 0 : std::uniform_int_distribution<int>(0, top)(gen);
            out.push_back(items[static_cast<size_t>(k)]);
            items.erase(items.begin() + k);
        }
        return out;
    };
    const std::vector<tNVPlayItem*> items = outermost(*selection());
    std::vector<tNVPlayItem*> others;
    for (tNVPlayItem* item : items) {
        if (!isList(item)) {
            others.push_back(item);
            continue;
        }
        tNVPlayList& list = *item->SubList;
        // Sorting works on a copy, so the moves below do not disturb the order being read.
        // Positions are filled from 0 upwards, and each move leaves the ones already filled in
        // place.
        const std::vector<tNVPlayItem*> sorted = order(list.Items());
        for (size_t k = 0; k < sorted.size(); ++k) list.Move(sorted[k], static_cast<int>(k));
        list.Changed = true;
        list.SavePL();
    }
    const std::vector<tNVPlayItem*> sorted = order(others);
    // The single items may come from several lists. The first in sorted order serves as the
    // anchor, and the others are handed to its list to be placed by it. Fewer than two leave
    // nothing to order.
    if (sorted.size() >= 2 && sorted.front()->OwnerList) {
        tNVPlayItem* anchor = sorted.front();
        const std::vector<tNVPlayItem*> rest(sorted.begin() + 1, sorted.end());
        anchor->OwnerList->Takeover(this, rest, anchor, false, false);
    }
    RefreshList(true);
}

// ---------------------------------------------------------------- the clipboard

void tNVListManager::clip() {
    // An item inside a selected list is copied only as part of that list, not a second time beside
    // it. The selection must exist here; GeneralRequest checks that before it calls CopyItems or
    // CutItems.
    const std::vector<tNVPlayItem*> items = outermost(*selection());
    clipList_->Clear();
    // The clipboard holds copies of its own and is never saved.
    std::unique_ptr<IProgress> bar = progress(
        "Copying " + IntToStr(static_cast<int64_t>(items.size())) + " to " + clipItem_->Name, static_cast<int>(items.size()), false);
    int step = 0;
    for (tNVPlayItem* item : items) {
        bar->SetPosition(step++);
        // An item that gives no copy is left out of the clipboard, and the rest still follow.
        if (tNVPlayItem* copy = item->Clone()) clipList_->Add(copy);
    }
}

void tNVListManager::CopyItems() {
    clip();
    RefreshList(true);
}

void tNVListManager::CutItems() {
    // The copies must exist before the originals are freed. clip() leaves the selection as it is,
    // so DeleteItems works on the same items, and with false it asks nothing and leaves their
    // files on disk.
    clip();
    DeleteItems(false);
}

void tNVListManager::PasteItems() {
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel || sel->empty()) {
        ShowMessage(
            "For the paste to work, you just need to indicate, by \"selecting\" [ticking], where you'd like to paste "
            "the items:\n\nIf you select a playlist, the copied items will be pasted at the bottom of the list.\nIf "
            "you select a playitem, the copied items will be pasted immediately after it.\nIf you select more than "
            "one playitem, the copied items will be pasted immediately after each.\n\nJust press \"ok\", do the "
            "select(s), then try the paste again.");
        return;
    }
    if (clipList_->Count() == 0) {
        ShowMessage("You need to \"copy\" or \"cut\" some playitems before you can \"paste\"");
        return;
    }
    if (sel->size() > 1 && !askYesNo("You have selected " + IntToStr(static_cast<int64_t>(sel->size())) +
                                     " items. Do you really want to paste multiple times??"))
        return;
    // The targets are copied because taking items in may change the selection. The clipboard's
    // items are fetched again for each target, so every paste starts from what the clipboard holds
    // at that moment.
    const std::vector<tNVPlayItem*> targets = *sel;
    for (tNVPlayItem* target : targets) {
        const std::vector<tNVPlayItem*> copies = clipList_->Items();
        target->Takeover(this, copies, true, true, false);
    }
    RefreshList(true);
}

// ---------------------------------------------------------------- lists and texts

void tNVListManager::SaveList() {
    std::vector<tNVPlayList*> lists;
    for (tNVPlayItem* item : *selection()) {
        // A search-result list shows items that belong to other lists: as
        // an ordinary playlist it holds copies of its own in their places,
        // so no item ever has two owners.
        if (item->TypeTag == "sr" && item->SubList) {
            tNVPlayList& found = *item->SubList;
            const std::vector<tNVPlayItem*> shown = found.Items();
            for (size_t k = 0; k < shown.size(); ++k) {
                // Entries the list owns itself stay as they are; only borrowed ones are replaced.
                // The copy is made before the entry is released, then moved from the end to the
                // place the entry had.
                if (!found.RefersTo(shown[k])) continue;
                tNVPlayItem* copy = shown[k]->Clone();
                found.FreeItem(shown[k]);
                if (!copy) continue;
                found.Add(copy);
                found.Move(copy, static_cast<int>(k));
            }
            found.Changed = true;
            // With the new tag the item counts as an ordinary playlist, so the line below notes
            // its own list for saving. Under the old tag it would have noted the list that
            // contains it.
            item->TypeTag = "pl";
        }
        noteList(lists, item->SubList && item->TypeTag == "pl" ? item->SubList.get() : item->OwnerList);
    }
    for (tNVPlayList* l : lists)
        if (l->SaveQuestion != tNVPlayList::sqNeverAsk) l->SaveQuestion = tNVPlayList::sqNew;
    saveLists(lists);
    RefreshList(true);
}

void tNVListManager::EnterDescriptions() {
    const std::vector<tNVPlayItem*> items = *selection();
    for (tNVPlayItem* item : items) {
        std::string text = item->Description;
        // Cancel stops at this item. Descriptions entered before it are already stored, since each
        // one is saved at once.
        if (!InputQuery(item->Name + " Description", "Enter description for " + item->Name + ":", text)) break;
        item->Description = text;
        item->SaveinfoNow(0, false);
    }
    RefreshList(true);
}

void tNVListManager::ChooseSoundFile() {
    const std::vector<tNVPlayItem*> items = *selection();
    for (tNVPlayItem* item : items) {
        if (item->TypeTag != "jpeg") continue;
        TOpenDialogOptions o;
        o.title = "Choosing sound file for " + item->Name + "?";
        o.filter = "Sound files|*.wav;*.mp3";
        o.filterIndex = 1;
        // Starts in the folder of the item's present sound file when that file still exists, else
        // in the last folder used. A choice updates that folder for the next item.
        o.initialDir = FileExists(item->SoundFile) ? ExtractFileDir(item->SoundFile) : env_->initialdir;
        // Cancelling is also the way to take a sound away: this item loses its sound file and the
        // run ends, while the items after it keep theirs.
        if (!Dialogs().OpenDialog(o) || o.fileName.empty()) {
            item->SoundFile.clear();
            item->SaveinfoNow(0, false);
            RefreshList(true);
            return;
        }
        env_->initialdir = ExtractFileDir(o.fileName);
        item->SoundFile = o.fileName;
        item->SaveinfoNow(0, false);
    }
    RefreshList(true);
}

void tNVListManager::encryptitems() {
    if (!haveSelection()) return;
    const std::optional<tNVPWord> key = nvText::AskKeyToDecrypt();
    // No key means the user gave none, and nothing is touched. Otherwise only the key's number is
    // passed on to each item.
    if (!key) return;
    const std::vector<tNVPlayItem*> items = *selection();
    std::unique_ptr<IProgress> bar = progress("encrypting ", root_->Count(), false);
    int step = 0;
    for (tNVPlayItem* item : items) {
        bar->SetPosition(step++);
        item->Encrypt(key->KeyNumber);
    }
    bar.reset();
    RefreshList(true);
}

void tNVListManager::printplaylist() {
    if (contents_) contents_->printlist();
}

// ---------------------------------------------------------------- showing together

std::string tNVListManager::M3UText(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& f : files)
        if (isMp3(f) && f.find_first_of("\r\n") == std::string::npos) text += f + "\n";
    return text;
}

void tNVListManager::playall() {
    if (!haveSelection()) return;
    const std::vector<tNVPlayItem*> items = *selection();
    std::vector<std::string> music;
    int n = 0;
    for (tNVPlayItem* item : items) {
        // Music is sorted out first, as it goes to the desktop's player and takes no cell in the
        // grid. A failure to write or open the list is shown as a message, and the other items are
        // still displayed.
        if (isMp3(item->GetFileName()))
            music.push_back(item->GetFileName());
        else
            ++n;
    }
    if (!music.empty()) {
        const std::string text = M3UText(music);
        try {
            const std::string file = tNVEnvironment::MakeATempFile(".m3u");
            AtomicWriteFile(file, text);
            ui::ShellOpen(file);
        } catch (const std::exception& e) {
            ShowMessage(std::string("Can't write the play list\n") + e.what());
        }
    }
    if (n == 0) return;
    if (!env_->Thumbpl) {
        // Asking again for items that are all on screen flips the order, so repeated calls
        // alternate between forwards and backwards. One item without a controller, or a thumbnail
        // page list in use, brings it back to forwards.
        reverse_ = !reverse_;
        for (tNVPlayItem* item : items)
            if (!item->Controller()) reverse_ = false;
    } else {
        reverse_ = false;
    }
    // Up to nine items share the thumbnail page as a grid, and a single one gets the whole picture
    // area. Above nine the cell sizes are not used: the pictures are cascaded 20 units apart, so
    // the fourth lands at 60, 60.
    const int k = std::min(n, 9);
    const TPoint grid = ShowTogetherGrid(k);
    int cellW = 20, cellH = 20;
    if (n == 1) {
        const TPoint area = env_->ParentSize();
        cellW = area.x;
        cellH = area.y;
    } else if (n <= 9) {
        cellW = env_->thumbpagex / grid.x;
        cellH = env_->thumbpagey / grid.y;
    }
    // Both settings belong to the environment and are shared, so they are forced on only for this
    // loop and put back after it. A new early return between here and the end would leave them
    // switched on.
    const bool stretch = env_->Stretchit, fill = env_->fillit;
    env_->Stretchit = env_->fillit = true;
    int column = 0, row = 0, position = 0;
    for (size_t w = 0; w < items.size(); ++w) {
        tNVPlayItem* item = items[reverse_ ? items.size() - 1 - w : w];
        if (!isMedia(item) || isMp3(item->GetFileName())) continue;
        env_->numberingroup = k;
        const std::string sizes = item->SizesText;
        // The stored sizes are emptied so that Play does not apply them in the grid, then put
        // back. Clearing Changed keeps this temporary display from marking the item as edited.
        item->SizesText.clear();
        item->Play(this, position == 0, false, true, false, false);
        if (n > 9)
            item->Position(20 * position, 20 * position);
        else
            item->Position(column * cellW, row * cellH);
        item->Changed = false;
        item->SizesText = sizes;
        ++position;
        // Cells fill row by row. With three columns of 300 units, the fifth picture has column 1
        // and row 1 and so starts 300 units from the left.
        if (++column >= grid.x) {
            column = 0;
            ++row;
        }
    }
    env_->Stretchit = stretch;
    env_->fillit = fill;
}

void tNVListManager::MirrorItem() {
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel || sel->size() != 1) return;
    // The same item is entered twice so that playall shows it in two cells side by side; the edit
    // event then acts on the result. The selection is cleared afterwards because the repeated
    // entry must not reach another command.
    sel->push_back(sel->front());
    playall();
    if (env_->OnEditPic) env_->OnEditPic(8);
    sel->clear();
}

}  // namespace orv
