/*
 * Carries a media item from its stored record to the screen and back. The makers registered at the
 * end build items from metadata records; Play then fetches the file through the item's store,
 * makes a controller for the type tag, loads the file, works out the layout and shows it. Further
 * steps go out as numbered requests to the environment, and such a request may free the controller
 * Play is working with. Controller events come back through handlers that save, delete or reorder
 * the item. Items, lists and controllers hold plain pointers to one another, so the destructor has
 * to undo these links.
 */
#include "collection/NVPlayItem.h"

#include <algorithm>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVMetaData.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "collection/NVSizes.h"
#include "collection/nvText.h"
#include "imaging/NVExif.h"
#include "imaging/NVIptc.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Progress.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// The callbacks in here are optional: the code below tests a callback before calling it and falls
// back to a default or skips the step.
tNVPlayItemServices& Services() {
    static tNVPlayItemServices services;
    return services;
}

// Only A to Z change, so the result does not depend on the locale and the bytes of UTF-8 names
// pass through untouched.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

/// True when the mask ("*.mp3;*.wma", entries split by ';' or ',') holds
/// the entry "*" + ext. An empty extension matches nothing, and ".mp" does
/// not match "*.mp3".
bool MaskHasExtension(const std::string& mask, const std::string& ext) {
    if (ext.empty() || ext == ".") return false;
    std::string want = "*" + LowerAscii(ext);
    std::string token;
    // Compares one finished entry. Leading blanks, tabs and slashes and trailing blanks are
    // ignored, so with ext ".MP3" the wanted text is "*.mp3" and the entry " *.Mp3 " matches it,
    // while "*.mp" does not.
    auto check = [&]() {
        size_t b = token.find_first_not_of(" \t/");
        std::string t = b == std::string::npos ? std::string() : LowerAscii(token.substr(b));
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t == want;
    };
    for (char c : mask) {
        if (c == ';' || c == ',') {
            if (check()) return true;
            token.clear();
        } else {
            token += c;
        }
    }
    // The last entry has no separator after it, so the loop has not tested it yet.
    return check();
}

/// Tells the environment's progress displays how far the item is (100: done).
void Progress(tNVPlayItem* item, int percent) {
    if (item && item->Environment) item->Environment->OnProgress(item, percent, "", false);
}

/// The folder list of a folder item until the playlist kinds bring their own.
class tNVFolderListBase : public tNVPlayList {
public:
    using tNVPlayList::tNVPlayList;
    bool IsFolderList() const override { return true; }
};

}  // namespace

void SetPlayItemServices(const tNVPlayItemServices& services) { Services() = services; }
const tNVPlayItemServices& PlayItemServices() { return Services(); }

// ---------------------------------------------------------------- life

tNVPlayItem::tNVPlayItem(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                         const std::string& storeName, const std::string& name)
    : Name(name), StoreName(storeName), LoadedStoreName(storeName), FileName(fileName), FirstFileName(fileName) {
    Environment = env;
    // A sorted list that ignores duplicates acts as a set: a keyword entered twice is kept once.
    Keywords.SetSorted(true);
    Keywords.SetDuplicates(TDuplicates::dupIgnore);
    std::string ext = ExtractFileExt(fileName);
    // Only a text that starts with a dot counts as an extension: "Beach.JPG" gives ".jpg", and a
    // name without a dot gives an empty string, which MaskHasExtension never matches.
    Extension = (!ext.empty() && ext[0] == '.') ? LowerAscii(ext) : std::string();
    IconIndex = 1;
    Selectable = true;
    if (env) ++env->picount;
    if (owner) {
        OwnerList = owner;
        owner->Add(this);
    }
}

tNVPlayItem::~tNVPlayItem() {
    // The lists that only show the item lose it first, so nothing reached
    // from them while the item goes (a request, a rebuild) finds it.
    std::vector<tNVPlayList*> referrers;
    // Swapped into a local first, so the loop walks a vector that no call to forget can change
    // under it.
    referrers.swap(referrers_);
    for (tNVPlayList* l : referrers) l->forget(this);
    tNVEnvironment* env = Environment;
    // A last chance to keep a changed playlist when the program closes: it must be non-empty, not
    // embedded, not a "cdb", and have either no file name or a temporary one. The temporary name
    // is cleared before saving. Whatever SavePL throws is swallowed, because an exception leaving
    // a destructor would end the program.
    if (env && env->closing && SubList && !SubList->Embedded && SubList->Count() > 0 && TypeTag != "cdb" &&
        (FileName.empty() || FileName.find("tempczz") != std::string::npos) && SubList->Changed) {
        FileName.clear();
        try {
            SubList->SavePL();
        } catch (...) {
        }
    }
    if (env) --env->picount;
    if (SubList) {
        SubList.reset();
    } else if (PlayCount > 0 && !QuietClose && env) {
        env->Request(this, 8);
    }
    // The controllers are not owned here and may live on. Clearing their item pointer keeps their
    // own destructors from calling ForgetController on an item that is gone.
    for (tNVPicture* c : controllers_) c->ForgetItem(this);
    controllers_.clear();
    controller_ = nullptr;
    if (env) {
        // Neither the current item nor the background queue may keep a pointer to this item. The
        // queue is searched for every occurrence, since an item could be queued more than once.
        if (env->currentitem == this) env->currentitem = nullptr;
        env->bgqueue.erase(std::remove(env->bgqueue.begin(), env->bgqueue.end(), static_cast<TObject*>(this)),
                           env->bgqueue.end());
    }
    if (OwnerList) OwnerList->Remove(this);
}

// Called from the controller's destructor. Setting controller_ to null here is what lets Play
// notice that its controller was freed during a request. An older controller that goes leaves
// controller_ alone.
void tNVPlayItem::ForgetController(tNVPicture* c) {
    if (controller_ == c) controller_ = nullptr;
    controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), c), controllers_.end());
}

// ---------------------------------------------------------------- files and stores

std::string tNVPlayItem::GetFileName() const {
    // Items of a folder list follow the list's present folder, whatever folder their own name
    // holds: with the list at "/new", the name "/old/a.jpg" gives "/new/a.jpg". Sub-playlists
    // ("pl") keep their own path.
    if (OwnerList && OwnerList->IsFolderList() && TypeTag != "pl" && !FileName.empty())
        return IncludeTrailingPathDelimiter(OwnerList->Folder) + ExtractFileName(FileName);
    return FileName;
}

bool tNVPlayItem::IsMusicExt() const {
    return Environment && MaskHasExtension(Environment->BGList, Extension);
}

bool tNVPlayItem::IsSoundMedia() const {
    // The "mpeg" tag covers films and sounds alike, so anything under that tag that lacks one of
    // the four film extensions is taken as sound.
    if (TypeTag != "mpeg" || Extension.empty()) return false;
    std::string e = LowerAscii(Extension);
    return e != ".mpg" && e != ".mpeg" && e != ".mpe" && e != ".avi";
}

tNVRepository* tNVPlayItem::GetStore() { return FindStore(StoreName); }
tNVRepository* tNVPlayItem::GetLoadedStore() { return FindStore(LoadedStoreName); }

// Looks among the environment's open stores first and opens a new table store only when the name
// is not found there or its object is of another type. The unique_ptr frees the store if Open
// throws. A store may come out of Open with a different name; the owner list is then told, so that
// its items can follow.
tNVRepository* tNVPlayItem::FindStore(const std::string& name) {
    if (name.empty() || !Environment) return nullptr;
    TStringList& stores = Environment->ARepList;
    int i = stores.IndexOf(name);
    if (i >= 0) {
        if (auto* s = dynamic_cast<tNVRepository*>(stores.Objects(i))) return s;
    }
    auto store = std::make_unique<tNVRepositoryTable>(Environment);
    store->Open(name);
    tNVRepository* s = store.release();
    if (s->Name != name && OwnerList) OwnerList->changefilerepname(name, s->Name);
    return s;
}

// Fetches the file from the store the item was loaded from, which may differ from the one it will
// be saved to. On success LocalFile is the path to read and the size and attributes come from the
// store. On failure the item is marked missing, and progress is reported as 100 so that a display
// waiting for this item sees it as done.
bool tNVPlayItem::GetTheFile() {
    tNVRepository* store = GetLoadedStore();
    std::string full = GetFileName();
    std::string path;
    bool found = false;
    if (store) {
        found = store->FetchAsFile(full, Extension, path);
        if (found && path != full && OwnerList) OwnerList->changefilerepname(full, path);
    }
    if (!found) {
        FileMissing = true;
        FileSize = 0;
        Progress(this, 100);
        return false;
    }
    FileMissing = false;
    LocalFile = path;
    // A path with "tempczz" in it is a temporary copy: it is good for LocalFile but must not
    // replace the item's lasting file name.
    if (path.find("tempczz") == std::string::npos && path != GetFileName()) FileName = path;
    if (IconIndex == 12 && Services().IconForExtension) {
        int i = Services().IconForExtension(LowerAscii(ExtractFileExt(path)));
        if (i >= 0) IconIndex = i;
    }
    FileSize = store->FileSize;
    FileAttributes = store->FileAttributes;
    return true;
}

// ---------------------------------------------------------------- copies

void tNVPlayItem::RebuildKeywords() {
    Keywords.Clear();
    nvText::CommaTextToStrings(Keywords, KeywordText);
}

// Copies by way of a metadata record, and the copy belongs to no list. Image data is not shared
// with the original but read again from the same local file. If that read fails or throws, the
// clone is still returned, only without image data.
tNVPlayItem* tNVPlayItem::Clone() {
    tNVMetaData meta(Environment, StoreName);
    meta.ItemToMeta(*this);
    tNVPlayItem* copy = meta.MetaToItem(nullptr);
    if (!copy) return nullptr;
    copy->Locked = false;
    copy->RebuildKeywords();
    if (HasMetaData) {
        copy->LocalFile = LocalFile;
        copy->MetaData = std::make_unique<TNVImageData>(bfAll);
        try {
            copy->HasMetaData = copy->MetaData->ProcessFile(LocalFile);
        } catch (const std::exception&) {
            copy->HasMetaData = false;
        }
        copy->MetaDataRead = true;
        if (!copy->HasMetaData) copy->MetaData.reset();
    }
    return copy;
}

void tNVPlayItem::CopyMeTo(tNVPlayItem& target) {
    tNVMetaData meta(Environment, StoreName);
    meta.ItemToMeta(*this);
    meta.CopyTheMeta(target);
}

// When the item is to be saved in another store than it came from, the store it was loaded from is
// updated first, without saving its list, and the target store second. Items tagged "t/n" are not
// saved at all. Modes other than 1 and 2 send no request afterwards.
void tNVPlayItem::SaveinfoNow(int mode, bool saveList) {
    if (TypeTag == "t/n") return;
    if (StoreName != LoadedStoreName) {
        if (tNVRepository* loaded = GetLoadedStore()) loaded->SaveInfo(*this, false);
    }
    if (tNVRepository* store = GetStore()) store->SaveInfo(*this, saveList);
    Changed = false;
    if (!Environment) return;
    if (mode == 1) Environment->Request(this, 5);
    if (mode == 2) Environment->Request(this, 14);
}

int tNVPlayItem::SubCount() const { return SubList ? SubList->Count() : 0; }
bool tNVPlayItem::IsOpen() const { return SubList && SubList->Open; }
int tNVPlayItem::IndexInOwner() const { return OwnerList ? OwnerList->IndexOf(this) : -1; }
std::string tNVPlayItem::getcontents() const { return OwnerList ? OwnerList->getcontents() : std::string(); }

// More than a getter: it plays the item as new, with all the requests that brings, and then asks
// the controller for its bitmap. The controller may have gone by then, hence the second null test.
// The bitmap belongs to the pane, so the caller must not free it.
TBitmap* tNVPlayItem::GetBitMap() {
    if (TypeTag != "jpeg") return nullptr;
    Play(this, true, false, true, false, false);
    return controller_ ? controller_->GetBitmap() : nullptr;
}

void tNVPlayItem::Position(int x, int y) {
    if (PlayCount > 0 && controller_) controller_->Position(x, y);
}

std::string tNVPlayItem::gettext(int index) const {
    switch (index) {
        case 0: return "Name|" + Name;
        case 1: return "Description|" + Description;
        case 2: return "Keywords|" + KeywordsText();
        case 3: return "Caption|" + Caption;
        default: return std::string();
    }
}

// Turns the comma text into readable text by dropping the quotes and widening the commas:
// red,"blue sky" becomes red, blue sky.
std::string tNVPlayItem::KeywordsText() const {
    std::string k;
    for (char c : Keywords.CommaText()) {
        if (c == '"') continue;
        if (c == ',')
            k += ", ";
        else
            k += c;
    }
    return k;
}

// ---------------------------------------------------------------- icon

int tNVPlayItem::IconIndexFor(bool large, bool* fromLargeList) {
    // The tests run from strongest to weakest override. A missing file beats everything; an item
    // with its own list shows that list's open or closed icon in place of its type's icon, so an
    // open "pl" gives 3 and a closed one 2. An index beyond the icon count falls back to 0.
    if (fromLargeList) *fromLargeList = false;
    if (FileMissing) return 11;
    int i = IconIndex;
    if (i == 12 && Services().IconForExtension) {
        int e = Services().IconForExtension(Extension);
        if (e >= 0) i = e;
    }
    if (OwnsList && SubList && !(TypeTag == "cdb" && FileName == "00000D")) {
        if (TypeTag == "sr" || (NewFilesTarget && FileName.empty()))
            i = SubList->Open ? 9 : 7;
        else
            i = SubList->Open ? 3 : 2;
    }
    if (Services().IconCount && i >= Services().IconCount(false)) i = 0;
    if (i == 1 || i == 15) i = Wallpaper ? 15 : 1;
    if (fromLargeList) *fromLargeList = large && TypeTag != "t/n";
    return i;
}

const TBitmap* tNVPlayItem::geticon(bool large) {
    bool fromLarge = false;
    int i = IconIndexFor(large, &fromLarge);
    if (!Services().Icon) return nullptr;
    return Services().Icon(fromLarge, i);
}

// ---------------------------------------------------------------- play

void tNVPlayItem::LearnSize(TObject* sender) {
    // The guard clears the flag on every way out, an exception included. Play copies the flag into
    // the new controller's sizeonly field, so a flag left set would turn later plays into
    // size-only loads.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{learningSize_};
    learningSize_ = true;
    Play(sender, true, false, false, true, false);
}

// Runs in fixed stages: fetch the file, make and wire the controller, load, lay out, then show. A
// background call ends after the layout and a thumbnail call after its own short showing. With
// asNew the other pictures are cleared once this one is up, unless a step below drops the flag, as
// it does for sounds and for wallpaper under Autorun.
void tNVPlayItem::Play(TObject* sender, bool asNew, bool background, bool show, bool quiet, bool alternate) {
    (void)sender;
    tNVEnvironment* env = Environment;
    if (!env) return;
    env->Diag(Name + " play " + SizesText);
    MetaDataText.clear();
    NotShown = !show;
    env->alphacrop = false;
    env->alphasize = false;
    if (background && TypeTag == "jpeg") return;
    if (Sounding) return;
    env->Diag(Name + " play," + StoreName + ", " + LoadedStoreName + ", " + GetFileName());
    if (asNew) {
        // Playing as new drops the remembered thumbnail list and page, which OnReorder would
        // otherwise replay.
        env->Thumbpl = nullptr;
        env->Thumbset = 0;
    }
    if (!Playable) {
        env->Request(this, 10);
        return;
    }
    std::unique_ptr<IProgress> panel;
    // With Playing still set from an earlier call, as after a background play, the fetch is
    // skipped and the LocalFile found then is used.
    if (!Playing) {
        if (!background && !quiet && TypeTag != "jpeg" && Services().MakeProgressPanel) {
            panel = Services().MakeProgressPanel("fetching file " + Name + "..please wait", 100);
            if (panel) panel->SetPosition(50);
        }
        FileSize = 0;
        // A thumbnail of anything but a picture needs no file, so none is fetched and a missing
        // one does no harm.
        HasFile = !GetFileName().empty() && !(ThumbnailMode && !Picture);
        if (HasFile) {
            if (!GetTheFile()) {
                // The texts describe a file that cannot be reached, so they are emptied. Under
                // Autorun no message box opens, as it would hold up the run until somebody
                // answered it.
                SizesText.clear();
                AltSizesText.clear();
                EffectsText.clear();
                if (!env->Autorun) {
                    if (LoadedStoreName == "General")
                        ShowMessage("Can't access file " + GetFileName());
                    else
                        ShowMessage("Can't find " + Name + ",\n which is record " + GetFileName() + "\n of " +
                                    LoadedStoreName);
                }
                return;
            }
            // A size of zero or below marks a special case from the store. For "mpeg" it stops a
            // background play and otherwise sends a request while the sign is still there;
            // afterwards -5000 becomes 5000.
            if (FileSize <= 0) {
                if (TypeTag == "mpeg") {
                    if (background) return;
                    env->Request(this, 3);
                }
                FileSize = -FileSize;
            }
        }
    }

    // The controller of the item's kind.
    tNVPicture* c = MakePicture(TypeTag, env, Name);
    if (!c) {
        env->Diag(Name + " has no viewer for type " + TypeTag);
        Progress(this, 100);
        return;
    }
    // Recorded before any request or load, so that a controller freed on the way can be noticed.
    // Controllers from earlier plays stay in controllers_, and the destructor reaches them too.
    controller_ = c;
    controllers_.push_back(c);
    c->altsizes = alternate;
    c->sizeonly = learningSize_;
    c->printlayout = alternate;  // only print pages lay items out in the alternate cell
    c->OnCleared = [this](TObject* s) { OnClearPic(s); };
    c->OnDeleted = [this](TObject* s, bool del) { OnDeletePic(s, del); };
    c->OnSaveText = [this](bool f, const std::string& t) { SaveText(f, t); };
    c->OnReordered = [this](int from, int to) { OnReorder(from, to); };
    if (TypeTag == "mpeg") c->OnSplit = [this](TObject* s) { OnSplit(s); };
    c->FilePath = LocalFile;
    c->SetPlayItem(this);
    Playing = true;
    if (panel) {
        panel->SetPosition(80);
        panel->SetCaption("Loading file \"" + Name + "\".....");
    }
    // A request may free the controller: stop when it went.
    auto gone = [&]() {
        // Compares the pointer without following it, since c may already be freed. It relies on
        // the controller's destructor resetting controller_ through ForgetController. After a true
        // result the caller must return at once and not touch c.
        if (controller_ == c) return false;
        Playing = false;
        return true;
    };

    if ((TypeTag == "rtf" || TypeTag == "txt") && PlayCount > 0) {
        env->Request(c, 12);
        if (gone()) return;
    }
    c->thumbnailmode = ThumbnailMode;
    c->effects->FromString(EffectsText);
    try {
        c->LoadFile();
    } catch (const std::exception& e) {
        // The item stays usable after a failed load: Playing is cleared, so the next play fetches
        // the file again. Deleting the controller also takes it out of controllers_, through its
        // destructor.
        Playing = false;
        env->Diag(Name + " cannot load " + LocalFile + ": " + e.what());
        if (!env->Autorun) ShowMessage("Can't load " + GetFileName() + "\n" + e.what());
        Progress(this, 100);
        // Nothing shows it yet, so nothing else would free it.
        if (controller_ == c) delete c;
        return;
    }
    if (panel) {
        panel->SetPosition(99);
        panel.reset();
    }
    if (Services().ShowTextPanel) {
        bool limmob = Services().LimmobVisible && Services().LimmobVisible();
        Services().ShowTextPanel(!env->Fullscreennow && !limmob && (env->showinfo || env->showbasebar));
    }

    // AltSizesFlag still holds the mode of the previous play here, so it must be updated after
    // this call. Rescaling is asked for only when the last play used the alternate cell and this
    // one does not.
    LayOut(AltSizesFlag && !alternate);
    AltSizesFlag = alternate;

    if (ThumbnailMode && show) {
        if (asNew) {
            env->Request(c, 12);
            if (gone()) return;
        }
        c->Play();
        env->Request(c, 6);
        // Set to 1 rather than counted up, however often the thumbnail is drawn again.
        PlayCount = 1;
        Playing = false;
        return;
    }
    // A background play stops with the file loaded and laid out and with Playing left set, which
    // spares the next play the fetch.
    if (background) return;

    // Dropping asNew keeps the wallpaper from clearing the other pictures further down.
    if (Wallpaper && env->Autorun) asNew = false;
    // Sounds and new films first stop what is already playing. This comes before the controller's
    // own Play, so that the item does not stop itself.
    if (IsMusicExt() || (TypeTag == "mpeg" && asNew)) {
        env->Diag(Name + " reqstopall");
        env->Request(this, 11);
        if (asNew) {
            env->Diag(Name + " req clearallmusic");
            env->Request(this, 17);
        }
        if (gone()) return;
    }
    env->Request(c, 6);
    if (gone()) return;
    if ((Wallpaper || TypeTag != "jpeg") && show) {
        if (!quiet) {
            env->Request(c, 14);
            if (gone()) return;
        }
        env->Diag("play2");
        c->UpdateController(false);
        c->UpdatePicture(false);
    }
    // Read at most once per item, and only for a picture that is not a thumbnail or wallpaper.
    // MetaDataRead stays set after a failed read as well, so a file without data is not parsed at
    // every play.
    if (!ThumbnailMode && TypeTag == "jpeg" && !Wallpaper && !env->Settingup && !MetaDataRead) ReadMetaData();

    if (FileMissing || !show) {
        Progress(this, 100);
    } else {
        c->quiet = quiet;
        // Zero means that the pane refused. Progress is still reported as 100 so that a running
        // show moves on, and under Autorun the pictures already up are left standing.
        if (c->Play() == 0) {
            Progress(this, 100);
            env->Diag(Name + " no play - moving on");
            if (env->Autorun) asNew = false;
        } else if (TypeTag == "jpeg" || (((IsMusicExt() && TypeTag == "rm") || IsSoundMedia()) && env->DontQueue)) {
            Progress(this, 100);
        }
        if (quiet) c->SendToBack();
    }
    // Music plays alongside what is on the screen, so a sound must not go on to the clearing
    // below.
    if (IsMusicExt() || IsSoundMedia()) asNew = false;
    if (TypeTag != "rm" && !quiet) {
        env->Request(c, 14);
        if (gone()) return;
        Progress(this, 100);
        c->UpdateController(false);
        c->UpdatePicture(false);
    }
    if (asNew) {
        if (TypeTag == "rm") {
            MusicContinues = true;
            return;
        }
        MusicContinues = false;
        env->Diag(Name + " clearing all");
        env->Request(c, 12);
        if (gone()) return;
        env->Request(c, 14);
        if (gone()) return;
    }
    ++PlayCount;
    Playing = false;
}

// Gives columns by rows for n items shown together. A count without an exact grid takes the next
// larger one, so 5 uses 3 by 2 with one cell empty and 7 uses 4 by 2. Anything outside 2 to 9 gets
// a single cell.
TPoint ShowTogetherGrid(int n) {
    switch (n) {
        case 2: return {2, 1};
        case 3: return {3, 1};
        case 4: return {2, 2};
        case 5:
        case 6: return {3, 2};
        case 7:
        case 8: return {4, 2};
        case 9: return {3, 3};
        default: return {1, 1};
    }
}

// Keeps two layouts for the item, SizesText for the full view and AltSizesText for the grid cell,
// and gives the controller the one that fits the mode. It has to run after LoadFile, because the
// picture's pixel size is taken from the controller's sizes record.
void tNVPlayItem::LayOut(bool rescale) {
    tNVPicture* c = controller_;
    tNVEnvironment* env = Environment;
    if (!c || !env) return;
    // Remembered before the text is filled in, because thumbnail mode has to put the empty state
    // back further down.
    bool wasEmpty = SizesText.empty();
    if (wasEmpty && HasFile) SizesText = c->sizes->AsString();

    tNVSizes work(env);
    work.FromString(SizesText);
    if (!ThumbnailMode) {
        work.wi = c->sizes->wi;
        work.hi = c->sizes->hi;
    }
    work.PositionX(0);
    work.PositionY(0);
    if (HasFile) SizesText = work.AsString();

    int gridW = env->sz ? env->sz->Display->width() : 0;
    int gridH = env->sz ? env->sz->Display->height() : 0;
    if (Picture) {
        // A picture is scaled down into the grid size. Other kinds have no proportions to keep, so
        // their layout is reset to the grid size and given the environment's borders. Without
        // env->sz the grid is 0 by 0.
        work.FromString(work.ScaleDown(gridW, gridH, true, true));
    } else {
        work.Reset(gridW, gridH);
        if (env->sz) work.BevelY(env->sz->Bevel->height());
        work.BorderX(env->border);
        work.BorderY(env->border);
    }
    AltSizesText = work.AsString();

    if (ThumbnailMode) {
        c->sizes->FromString(AltSizesText);
        // Sizes found while drawing a thumbnail are not kept as the full layout; an empty text
        // makes the next full play start from the picture's own sizes.
        if (wasEmpty) SizesText.clear();
    } else {
        c->sizes->FromString(SizesText);
        if (rescale) c->sizes->ReScale(1.0);
        SizesText = c->sizes->AsString();
    }
    c->SetThumbnailDrawing(ThumbnailMode);

    int w = 0, h = 0;
    if (c->altsizes) {
        w = env->proxymaxx;
        h = env->proxymaxy;
    } else {
        // The group's page is divided evenly: with 5 items the grid is 3 by 2, so a 1200 by 800
        // page gives each item 400 by 400. A single item gets the parent's whole area instead.
        int n = env->numberingroup;
        TPoint grid = ShowTogetherGrid(n);
        if (n == 1) {
            TPoint area = env->ParentSize();
            w = area.x;
            h = area.y;
        } else {
            w = env->thumbpagex / grid.x;
            h = env->thumbpagey / grid.y;
        }
    }
    c->adjustSize(w, h);
    // The group size holds for one layout only, so whoever shows items together must set it again
    // before each item.
    env->numberingroup = 1;
    ThumbWidth = work.Display->width();
    ThumbHeight = work.Display->height();
}

// Builds the text shown for the picture from its EXIF, comment and IPTC parts, in that order. EXIF
// data is the condition for the rest: without it the method leaves early, drops the data and notes
// that none is present. An unreadable file is treated the same way, and no exception gets out.
void tNVPlayItem::ReadMetaData() {
    MetaDataRead = true;
    if (!MetaData) MetaData = std::make_unique<TNVImageData>(bfAll);
    bool ok = false;
    try {
        ok = MetaData->ProcessFile(LocalFile);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok || !MetaData->HasMetaData() || !MetaData->HasEXIF()) {
        MetaData.reset();
        HasMetaData = false;
        MetaDataText += "no exif data present\n";
        return;
    }
    HasMetaData = true;
    if (TImageInfo* info = MetaData->Exif.get()) {
        MetaDataText += info->LongInfoText() + "\n";
        EXIFSummary = info->ShortInfoText();
        if (info->MakerNoteKnown) {
            MetaDataText += std::string(" ") + " -- Maker Specific Data ---- " + "\n";
            // The iterator lives in the info object, so it is set back to the start before the
            // tags are walked.
            info->ResetTagIterator();
            TTagEntry tag;
            while (info->NextTagInGroup(1, tag)) MetaDataText += tag.Name + "=" + tag.Display + "\n";
        }
    }
    if (MetaData->CommentSection()) {
        MetaDataText += std::string(" ") + " Comment Segment Available" + "\n";
        MetaDataText += MetaData->GetCommentText() + "\n";
    }
    if (MetaData->IptcSection()) {
        std::unique_ptr<TStringList> lines = TIPTCdata::ParseToStrings(MetaData->IptcBytes());
        if (lines && lines->Count() > 0) {
            MetaDataText += "\r\n IPTC Segment Available!\r\n\n";
            for (int i = 0; i < lines->Count(); ++i) MetaDataText += (*lines)[i] + "\n";
        }
    }
}

// ---------------------------------------------------------------- commands

bool tNVPlayItem::Takeover(TObject* sender, const std::vector<tNVPlayItem*>& selection, bool into, bool copy,
                           bool refresh) {
    // Decides which list receives the dropped items. Without a list of its own, or with a closed
    // one, the item only marks the place in its owner list. With `into` the sub-list takes them
    // with no place given, even when closed. An open sub-list takes them at the sender, if that is
    // an item.
    if (!SubList) return OwnerList ? OwnerList->Takeover(sender, selection, this, copy, refresh) : false;
    if (into) return SubList->Takeover(sender, selection, nullptr, copy, refresh);
    if (SubList->Open)
        return SubList->Takeover(sender, selection, dynamic_cast<tNVPlayItem*>(sender), copy, refresh);
    return OwnerList ? OwnerList->Takeover(sender, selection, this, copy, refresh) : false;
}

bool tNVPlayItem::pirenamefile(const std::string& newFileName, bool keepOldName) {
    std::string from = GetFileName();
    if (from.empty() || newFileName.empty() || !RenameFile(from, newFileName)) {
        ShowMessage("can't rename " + from + " to " + newFileName);
        return false;
    }
    // The description changes only once the file has really moved.
    if (keepOldName) {
        // The old name goes in front of an existing description: renaming "DSC1.jpg" with the
        // description "Beach" gives "DSC1.jpg~Beach".
        std::string old = ExtractFileName(from);
        Description = Description.empty() ? old : old + "~" + Description;
    }
    // LocalFile follows only when it was the renamed file itself; a temporary copy elsewhere has
    // not moved.
    if (LocalFile == from) LocalFile = newFileName;
    FileName = newFileName;
    return true;
}

void tNVPlayItem::OnClearPic(TObject* sender) {
    Playing = false;
    // Saved before the request, while the layout texts are as the controller left them. The cast
    // below also filters out a null sender. PlayCount is kept from going below zero, because a
    // picture can be cleared before its play was counted.
    if (Playable && Changed) SaveinfoNow(0, true);
    Changed = false;
    if (Environment && dynamic_cast<tNVPicture*>(sender)) Environment->Request(sender, 4);
    if (PlayCount > 0) --PlayCount;
}

void tNVPlayItem::OnDeletePic(TObject* sender, bool deleteFile) {
    (void)sender;
    Playing = false;
    if (deleteFile) {
        tNVRepository* store = GetLoadedStore();
        // Failing to delete the file only brings up a message; the request to remove the entry is
        // sent either way.
        if (!store || !store->Delete(GetFileName())) ShowMessage("Removing playlist entry, but cannot delete file.");
    }
    if (Environment) Environment->Request(this, 9);
}

void tNVPlayItem::SaveText(bool flag, const std::string& text) {
    (void)flag;
    try {
        if (tNVRepository* store = GetLoadedStore()) {
            // The store answers with the path it wrote to, and an empty answer leaves LocalFile
            // alone. Errors end in the diagnostics and do not reach the controller that raised the
            // event.
            std::string used = store->SaveText(*this, GetFileName(), text);
            if (!used.empty()) LocalFile = used;
        }
    } catch (const std::exception& e) {
        if (Environment) Environment->Diag(Name + " save text failed: " + e.what());
    }
}

void tNVPlayItem::OnReorder(int fromSlot, int toSlot) {
    if (!OwnerList) return;
    // Slots count within the page and the index within the whole list, so only the difference is
    // used. Item 10 dragged from slot 2 to slot 5 goes to index 13, or to 11 in a list of 12. A
    // result below zero becomes 0.
    int target = std::min(IndexInOwner() + (toSlot - fromSlot), OwnerList->Count() - 1);
    OwnerList->Move(this, std::max(target, 0));
    OwnerList->SavePL();
    if (!Environment) return;
    TObject* thumbs = Environment->Thumbpl;
    int page = Environment->Thumbset;
    // Hidden during the request so that its handling finds no thumbnail list, then put back with
    // its page. The page is replayed here only if one was showing, meaning a page number other
    // than 0.
    Environment->Thumbpl = nullptr;
    Environment->Request(this, 5);
    Environment->Thumbpl = thumbs;
    Environment->Thumbset = page;
    if (auto* list = dynamic_cast<tNVPlayList*>(thumbs); list && page != 0) list->Replay(page, false);
}

void tNVPlayItem::OnSplit(TObject* sender) {
    (void)sender;
    if (!OwnerList) return;
    // The copy starts where this item's marked part ends.
    if (!OwnerList->duplicate(this, true, false)) return;
    if (Environment) Environment->Request(this, 5);
}

// ---------------------------------------------------------------- records

void tNVMetaData::ItemToMeta(tNVPlayItem& item) {
    // The item itself is altered here: a caption of one blank counts as none.
    if (item.Caption == " ") item.Caption.clear();
    SizesText = item.SizesText;
    AltSizesText = item.AltSizesText;
    EffectsText = item.EffectsText;
    Name = item.Name;
    Folder = (item.SubList && item.SubList->IsFolderList()) ? item.SubList->Folder : std::string();
    // The resolved path goes into the record, so an item of a folder list is recorded with its
    // list's present folder.
    FileName = item.GetFileName();
    SoundFile = item.SoundFile;
    // A locked item's keyword list is empty: its keywords live in the text.
    Keywords = item.Locked ? item.KeywordText : nvText::StringsToCommaText(item.Keywords);
    Description = item.Description;
    RedEyeText = item.RedEyeText;
    FurtherText1 = item.FurtherText1;
    Wallpaper = item.Wallpaper;
    Caption = item.Caption;
    CaptionStyle = item.CaptionStyle;
    CaptionFont = item.CaptionFont;
    CaptionColour = std::to_string(item.CaptionColour);
    CaptionSize = std::to_string(item.CaptionSize);
    CaptionBlend = std::to_string(item.CaptionBlend);
    KeyNumber = std::to_string(item.KeyNumber);
    // An unlocked item's texts are scrambled afresh, with a new check value.
    KeyCheck = item.Locked ? item.KeyCheck : std::string();
    FurtherText2 = item.FurtherText2;
    StoreName = item.StoreName;
    Extension = item.Extension;
    TypeTag = item.TypeTag;
    AltSizesFlag = item.AltSizesFlag;
    if (!Environment) Environment = item.Environment;
    // Only a locked item with a key number still holds its texts in scrambled form, so only then
    // is the record marked that way.
    SetScrambled(item.Locked && item.KeyNumber != 0);
}

// Name, FileName and TypeTag are not copied; an item has them from its constructor and from
// MakeKind. KeywordText and Extension must be set before the last part, which rebuilds the
// keywords from the one and tests the other.
void tNVMetaData::CopyTheMeta(tNVPlayItem& item) const {
    item.SizesText = SizesText;
    item.AltSizesText = AltSizesText;
    item.StoreName = StoreName;
    item.KeywordText = Keywords;
    item.Description = Description;
    item.SoundFile = SoundFile;
    item.RedEyeText = RedEyeText;
    item.FurtherText1 = FurtherText1;
    item.FurtherText2 = FurtherText2;
    item.EffectsText = EffectsText;
    item.CaptionFont = CaptionFont;
    item.CaptionStyle = CaptionStyle;
    item.Caption = ItemCaption();
    item.CaptionColour = NumberOf(CaptionColour);
    item.CaptionSize = NumberOf(CaptionSize);
    item.CaptionBlend = NumberOf(CaptionBlend);
    item.KeyNumber = NumberOf(KeyNumber);
    item.KeyCheck = KeyCheck;
    item.AltSizesFlag = AltSizesFlag;
    item.Extension = ItemExtension();
    item.Wallpaper = Wallpaper;
    // A key number of 0 means not locked. A locked item keeps its keywords as text only, and
    // ItemToMeta reads them back from there.
    if (item.KeyNumber == 0) {
        item.Locked = false;
        item.RebuildKeywords();
        tNVEnvironment* env = item.Environment ? item.Environment : Environment;
        if (env && (MaskHasExtension(env->extpic, item.Extension) || MaskHasExtension(env->extavi, item.Extension))) {
            // For picture and film types the display name loses its extension, so "Beach.jpg"
            // becomes "Beach". The file name is not affected.
            size_t dot = item.Name.rfind('.');
            if (dot != std::string::npos) item.Name.erase(dot);
        }
    } else {
        item.Locked = true;
    }
}

// ---------------------------------------------------------------- makers

namespace {

// Describes how one kind of item is set up. classKey selects the maker while typeTag goes into the
// item; they can differ, as a folder item has its own key but is tagged "pl" like a playlist.
struct tNVKindDefaults {
    const char* classKey;
    const char* typeTag;
    bool playable;
    int icon;
    bool picture;
    int subList;  ///< 0 none, 1 a playlist, 2 a folder list
};

constexpr tNVKindDefaults kKinds[] = {
    {"", "xxx", false, 1, false, 0},     {"jpeg", "jpeg", true, 1, true, 0}, {"mpeg", "mpeg", true, 4, false, 0},
    {"txt", "txt", true, 10, false, 0},  {"rtf", "rtf", true, 10, false, 0}, {"cat", "cat", true, 14, false, 0},
    {"rm", "rm", true, 12, false, 0},    {"cdb", "cdb", false, 5, false, 1}, {"pl", "pl", false, 2, false, 1},
    {tNVMetaData::kFolderItemClass, "pl", false, 2, false, 2},
};

tNVPlayItem* MakeKind(const tNVKindDefaults& k, const tNVMetaData& meta, tNVPlayList* owner) {
    // The constructor already adds the item to the owner list, so from here on a failure must
    // delete it. Category becomes both store names, but CopyTheMeta then replaces StoreName alone;
    // LoadedStoreName keeps saying where the item came from, and SaveinfoNow compares the two.
    auto* item = new tNVPlayItem(meta.Environment, meta.FileName, owner, meta.Category, meta.Name);
    try {
        item->TypeTag = k.typeTag;
        item->Playable = k.playable;
        item->IconIndex = k.icon;
        item->Picture = k.picture;
        if (k.subList == 1) {
            item->SubList = std::make_unique<tNVPlayList>(meta.Environment, item, meta.Name);
        } else if (k.subList == 2) {
            item->SubList = std::make_unique<tNVFolderListBase>(meta.Environment, item, meta.Name);
            item->SubList->Folder = meta.Folder;
        }
        item->OwnsList = item->SubList != nullptr;
        meta.CopyTheMeta(*item);
        // Has to follow CopyTheMeta, which sets the extension that the icon is looked up by. A
        // negative answer leaves the kind's default icon.
        if (k.icon == 12 && Services().IconForExtension) {
            int i = Services().IconForExtension(item->Extension);
            if (i >= 0) item->IconIndex = i;
        }
    } catch (...) {
        delete item;  // takes itself out of the owner list
        throw;
    }
    return item;
}

}  // namespace

void RegisterCollectionClasses() {
    // Each maker keeps a reference to its row of kKinds. The table has static storage, so these
    // references stay valid after the loop and for as long as the makers are registered.
    for (const tNVKindDefaults& k : kKinds) {
        tNVMetaData::RegisterItemMaker(
            k.classKey, [&k](const tNVMetaData& meta, tNVPlayList* owner) { return MakeKind(k, meta, owner); });
    }
}

}  // namespace orv
