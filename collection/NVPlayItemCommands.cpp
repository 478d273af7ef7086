// The play item's commands: reordering, opening, scrambling, deleting the
// files behind an item, splitting a text item, the background queue test,
// and gathering the files of items into a folder for publishing and mail.

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "collection/nvText.h"
#include "collection/NVPicture.h"
#include "imaging/jpegex.h"
#include "platform/base/Streams.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Progress.h"
#include "platform/base/StringList.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Returns null when the shell has installed no panel maker, so callers test the pointer before
// each use and the command runs on without progress or a cancel button.
std::unique_ptr<IProgress> progressPanel(const std::string& caption, int maximum) {
    const auto& make = PlayItemServices().MakeProgressPanel;
    return make ? make(caption, maximum) : nullptr;
}

// Sub-lists below this depth are left alone by the recursive commands.
constexpr int kMaxDepth = 256;
// One counter shared by Encrypt, DelPic and Extract, so a command that starts inside another adds
// to the same depth.
int commandDepth = 0;
// Counts one level for as long as it lives. The destructor takes the level back on each way out of
// a command, early returns and exceptions included, so the counter cannot drift.
struct DepthGuard {
    DepthGuard() { ++commandDepth; }
    ~DepthGuard() { --commandDepth; }
};

}  // namespace

// The target is limited to the list's ends: in a list of 5, an item at index 2 shifted by 10 goes
// to index 4, and by -10 to index 0. The item has to be in its owner list, since an empty list
// would give std::clamp an upper limit below the lower one.
void tNVPlayItem::Shift(int delta) {
    if (!OwnerList) return;
    OwnerList->Move(this, std::clamp(IndexInOwner() + delta, 0, OwnerList->Count() - 1));
}

// A negative index puts the item first.
void tNVPlayItem::SetIndexof(int index) {
    if (!OwnerList) return;
    OwnerList->Move(this, std::clamp(index, 0, OwnerList->Count() - 1));
}

void tNVPlayItem::Toggle(TObject* sender, bool flag1, bool flag2) {
    // Done before the sub-list test, so the shown thumbnail page is forgotten even for an item
    // that has nothing to open.
    if (Environment) Environment->Thumbpl = nullptr;
    if (!SubList) return;
    SubList->Toggle(flag1, flag2);
    // A null sender is not a playlist either, so it raises the request as well.
    if (Environment && !dynamic_cast<tNVPlayList*>(sender)) Environment->Request(this, 5);
}

bool tNVPlayItem::SkipMe() {
    if (!IsMusicExt() && !IsSoundMedia()) return false;
    const bool busy = Environment && Environment->IsAnyMusicPlaying() && Environment->SkipIfBusy;
    // `busy` can be true only with an environment, which is why the pointer is used here without a
    // test of its own. An item that is already sounding is reported as waiting but not queued a
    // second time.
    if (busy && !Sounding) Environment->AddItemToQueue(this);
    return Sounding || busy;
}

// The key number is set before the record is saved, because the save has to scramble with the new
// key. The item's own record is written even when the depth limit then stops the descent into its
// sub-list.
void tNVPlayItem::Encrypt(int32_t keyNumber) {
    KeyNumber = keyNumber;
    SaveinfoNow(0, true);
    if (!SubList || commandDepth > kMaxDepth) return;
    DepthGuard depth;
    std::unique_ptr<IProgress> progress = progressPanel("encrypting " + Name, SubList->Count());
    int step = 0;
    // Walks a copy of the pointers, so a change to the sub-list while records are saved does not
    // upset the loop. The items themselves must stay alive.
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(SubList->Items())) {
        if (progress) progress->SetPosition(step++);
        if (!item->Locked) item->Encrypt(keyNumber);
    }
}

// Works from the inside out: the files of the sub-list first, then the item's own file, then the
// emptied folder. The item is not removed from its list here; the caller does that after true. A
// cancel or failure halfway does not bring back the sub-items already deleted.
bool tNVPlayItem::DelPic(TObject* sender, bool ownFileOnly) {
    Playing = false;
    if (SubList && !ownFileOnly) {
        const bool category = dynamic_cast<tNVPlayListcDb*>(SubList.get()) != nullptr || TypeTag == "cdb";
        // For this entry a Yes returns true at once, without deleting any file here or asking
        // about the sub-items.
        if (category && FileName == "00000D") {
            if (MessageDlg("Sure you want to delete the whole database " + Name + "?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
                return false;
            Changed = false;
            return true;
        }
        const int n = SubList->Count();
        // An "sr" item is never asked about its sub-items; their files are kept and only its own
        // file is dealt with below.
        if (n > 0 && TypeTag != "sr") {
            std::string question;
            if (category)
                question = Format("Sure you want to delete the %d database files listed in category ", {n}) + Name + "??";
            else if (SubList->IsFolderList())
                question = Format("Do you want to delete the %d files in directory ", {n}) + Name + "??";
            else
                question = Format("Do you want to delete the %d files used by playlist ", {n}) + Name + "??";
            const int answer = MessageDlg(question, TMsgDlgType::mtConfirmation,
                                          {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
            // Cancel keeps everything. No skips the sub-items but still goes on to delete the
            // item's own file.
            if (answer == mrCancel) return false;
            if (answer == mrYes) {
                if (commandDepth > kMaxDepth) return false;
                DepthGuard depth;
                std::unique_ptr<IProgress> progress = progressPanel("Deleting files from " + Name, n);
                int step = 0;
                // Runs backwards because each item freed shortens the list. The recursive call may
                // shorten it further, hence the second test: if the count falls from 5 to 2 after
                // index 4, indexes 3 and 2 are skipped and the loop goes on at 1.
                for (int i = SubList->Count() - 1; i >= 0; --i) {
                    if (i >= SubList->Count()) continue;
                    if (progress) {
                        progress->SetPosition(step++);
                        if (progress->Cancelled()) return false;
                    }
                    tNVPlayItem* item = SubList->Item(i);
                    // A sub-item with its own sub-list asks its own question. It is freed only
                    // after its DelPic has returned true; a false ends the whole command and
                    // leaves it listed.
                    if (!item->DelPic(sender, ownFileOnly)) return false;
                    SubList->FreeItem(item);
                }
            }
        }
    }
    // 3. The item's own file.
    bool ok = true;
    // With no loaded store name, or no file name, nothing is deleted and the item may still leave
    // its list.
    tNVRepository* store = LoadedStoreName.empty() ? nullptr : GetLoadedStore();
    const std::string file = GetFileName();
    if (store && !FileName.empty()) {
        try {
            // An exception is only noted in the diagnostics; the FileExists test below decides the
            // result.
            store->Delete(file);
        } catch (const std::exception& e) {
            if (Environment) Environment->Diag("delete of " + file + " failed: " + e.what());
        }
        // A file still there was not deleted: the item stays in its list.
        if (FileExists(file)) ok = false;
    }
    // rmdir removes only an empty directory, so a folder that still holds files, as after the
    // answer No, stays. The result is ignored on purpose of that.
    if (SubList && SubList->IsFolderList() && !SubList->Folder.empty()) ::rmdir(SubList->Folder.c_str());
    if (!ok) {
        ShowMessage("cannot delete " + file);
        return false;
    }
    Changed = false;
    return true;
}

// The copy is already in the owner list when its name is worked out, so the failure path must free
// it through that list.
tNVPlayItem* tNVPlayItem::splittext(const std::string& text) {
    if (!OwnerList) return nullptr;
    tNVPlayList* list = OwnerList;
    tNVPlayItem* copy = list->duplicate(this, false, true);
    if (!copy) return nullptr;
    const std::string file = GetFileName();
    // In this store the copy needs a file name of its own: "/notes/trip.txt" gives
    // "/notes/trip_1.txt" and the name "trip_1". Elsewhere only the name gets "_1".
    if (SameText(LoadedStoreName, "General")) {
        const std::string ext = ExtractFileExt(file);
        const std::string stem = ChangeFileExt(ExtractFileName(file), "");
        std::string target = ExtractFilePath(file) + stem + "_1" + ext;
        // Never over a file that is already there.
        if (FileExists(target)) {
            std::string freeName;
            try {
                tNVEnvironment::GetNextClearVersion(target, false, freeName, 3);
                target = freeName;
            } catch (const std::exception&) {
                list->FreeItem(copy);
                ShowMessage("can't rename " + file + " to " + target);
                return nullptr;
            }
        }
        copy->Name = ChangeFileExt(ExtractFileName(target), "");
        copy->FileName = target;
    } else {
        copy->Name = Name + "_1";
    }
    // The copy's names are settled before any text is saved. Then come both texts, both records
    // and the list.
    SaveText(false, text);
    copy->SaveText(false, text);
    SaveinfoNow(0, true);
    copy->SaveinfoNow(0, true);
    list->SavePL();
    if (Environment) Environment->Request(nullptr, 5);
    return copy;
}

// Without a controller or JPEG it returns false silently. Commit is reached only once the whole
// picture is written; an exception skips it.
bool tNVPlayItem::saveControllerJpeg(const std::string& file) {
    TJPEGImage* jpeg = controller_ ? controller_->GetJPEG() : nullptr;
    if (!jpeg) return false;
    try {
        ForceDirectories(ExtractFileDir(file));
        TAtomicFileStream out(file);
        jpeg->SaveToStream(out);
        out.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowMessage("Can't save " + file + "\n" + e.what());
        return false;
    }
}

std::string tNVPlayItem::ExtractName(const std::string& extension) const {
    // A name that already ends in the extension (the file's own name) keeps it once.
    std::string name = SameText(ExtractFileExt(Name), extension) ? Name : Name + extension;
    for (char& c : name)
        if (std::string_view("\\/:*?<>|\r\n").find(c) != std::string_view::npos) c = ' ';
    name = ExtractFileName(name);
    // These two names stand for directories, so they cannot serve as file names.
    if (name == "." || name == "..") name = "_";
    return name;
}

// loadOnly stops once the file is fetched; full without thumbnail copies the file; thumbnail
// renders a "jpeg" item, and with full also writes the large picture and fills the lists.
void tNVPlayItem::Extract(bool loadOnly, bool thumbnail, bool full, TStringList* fullList, TStringList* thumbList,
                          TStringList* keywordList, bool asIs) {
    tNVEnvironment* env = Environment;
    if (!env) return;
    // 1.
    if (SubList) {
        if (!(SubList->IsStoreCategoryList() || thumbnail) || commandDepth > kMaxDepth) return;
        DepthGuard depth;
        std::unique_ptr<IProgress> progress = progressPanel("Processing files from " + Name, SubList->Count());
        int step = 0;
        for (tNVPlayItem* item : std::vector<tNVPlayItem*>(SubList->Items())) {
            if (progress) {
                progress->SetPosition(step++);
                if (progress->Cancelled()) break;
            }
            if (item->Locked) continue;
            item->Extract(loadOnly, thumbnail, full, fullList, thumbList, keywordList, asIs);
            // Still no folder after an item means none was chosen, so the dialog is not repeated
            // for each remaining item.
            if (env->initialdir.empty()) break;
        }
        return;
    }
    if (!Playable) return;
    // 2.
    tNVRepository* store = GetLoadedStore();
    std::string fetched;
    if (!store || !store->FetchAsFile(GetFileName(), Extension, fetched) || fetched.empty()) {
        ShowMessage(GetFileName() + " not found");
        return;
    }
    if (loadOnly) return;
    // 3.
    const std::string ext = ExtractFileExt(fetched);
    std::string target = ExtractName(ext);
    // 4.
    if (env->initialdir.empty()) {
        TSaveDialogOptions opts;
        opts.title = "Select the directory to use";
        opts.fileName = target;
        opts.filter = "(*" + ext + ")|*" + ext;
        opts.filterIndex = 1;
        if (Dialogs().SaveDialog(opts)) {
            env->AddRecentFolder(ExtractFileDir(opts.fileName));
            target = ExtractFileName(opts.fileName);
        }
    }
    if (env->initialdir.empty() || target.empty()) return;
    const std::string folder = IncludeTrailingPathDelimiter(env->initialdir);
    // 5. The user's file is copied, never moved: the item keeps pointing at it.
    if (full && !thumbnail) {
        std::string dest = folder + target;
        // The file already lies in the target folder; going on would make a numbered copy of it
        // beside itself.
        if (dest == fetched) return;
        if (FileExists(dest)) {
            try {
                tNVEnvironment::GetNextClearVersion(dest, false, dest, 3);
            } catch (const std::exception&) {
                ShowMessage("can't rename " + fetched + " to " + dest);
                return;
            }
        }
        if (!CopyFileNoReplace(fetched, dest)) ShowMessage("can't rename " + fetched + " to " + dest);
        return;
    }
    // 6. A picture is rendered by its controller: the thumbnail at the
    // alternate sizes, the full picture at its own.
    if (TypeTag != "jpeg" || !thumbnail) return;
    // With folder "/out", foldername "web", thumbdir "small" and target "sun.jpg", full gives
    // "/out/web/small/tn_sun.jpg". Without full, or with a thumbdir shorter than two characters,
    // it is "/out/tn_sun.jpg".
    const std::string thumbFile =
        folder + ((full && env->thumbdir.size() > 1) ? env->foldername + "/" + env->thumbdir + "/" : "") + "tn_" +
        target;
    const std::string fullFile =
        folder + ((full && env->imagedir.size() > 1) ? env->foldername + "/" + env->imagedir + "/" : "") + target;
    const int r = env->bgr, g = env->bgg, b = env->bgb;
    if (full && !asIs && env->htmlcolors.Count() > 4) {
        // Red is the lowest byte: 16744448 (0xFF8000) gives red 0, green 128, blue 255. Unreadable
        // text counts as 0, which is black.
        const int c = StrToIntDef(env->htmlcolors[4], 0);
        env->bgr = c & 0xFF;
        env->bgg = (c >> 8) & 0xFF;
        env->bgb = (c >> 16) & 0xFF;
    }
    // The mode is off while Play sets up the controller and on only while the thumbnail is made
    // and saved.
    ThumbnailMode = false;
    Play(this, true, false, false, false, false);
    ThumbnailMode = true;
    if (!asIs && controller_) controller_->OnThumb(3);
    saveControllerJpeg(thumbFile);
    ThumbnailMode = false;
    // The borrowed background ends here, before the full picture is rendered.
    env->bgr = r;
    env->bgg = g;
    env->bgb = b;
    if (full) {
        if (!asIs && controller_) controller_->OnThumb(4);
        if (fullList) env->publishing = true;
        saveControllerJpeg(fullFile);
        // 7.
        if (fullList) fullList->Add(fullFile);
        if (thumbList) thumbList->Add(thumbFile);
        // The entry carries a plain pointer to this item, so the item must outlive any use of it
        // through the list.
        if (keywordList) keywordList->AddObject(nvText::StringsToCommaText(Keywords), this);
    }
}

}  // namespace orv
