/*
 * Defines how the kinds of play item behave once they exist, and the makers that build them from
 * stored records. A maker runs the kind's constructor, which sets the type tag, icon and
 * playability defaults, and then copies the record's metadata over them. Playlist, folder and
 * category items own a sub-list, and the folder item fills its own from an information file during
 * construction. A thumbnail page owns no pictures: it plays the items that follow it in its owner
 * list into a grid and publishes itself as the current page in the shared environment.
 * RegisterPlayItemKinds has to run before records are turned into items, since it installs the
 * makers and the print preview hook.
 */
#include "collection/NVPlayItemKinds.h"

#include <algorithm>

#include <sys/stat.h>

#include "collection/NVEnvironment.h"
#include "collection/NVFolderInfo.h"
#include "collection/NVKeyRing.h"
#include "collection/NVMetaData.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItemPrintJob.h"
#include "collection/NVPlayList.h"
#include "collection/NVSizes.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/StringList.h"

namespace orv {

// Both hooks stay empty until another unit or RegisterPlayItemKinds installs them, so each caller
// tests the hook before calling it.
std::function<tNVPlayItem*(tNVPicture*, const TStringList&)> tNVPlayItemCAT::CatalogSearch;
std::function<void(tNVPlayItem*)> tNVPlayItemThumb::ShowPrintPreviews;

// Works in one pass over the input, so the ampersands it writes are not escaped again: a<b becomes
// a&lt;b. Text that is already escaped gets escaped twice, so pass plain text only. The five
// characters are ASCII, which lets UTF-8 sequences through byte for byte.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c; break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- simple kinds

tNVPlayItemJPEG::tNVPlayItemJPEG(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                                 const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "jpeg";
    Playable = true;
    IconIndex = 1;
    // Of the constructors here, this is the only one that sets Picture to true.
    Picture = true;
}

tNVPlayItemMPEG::tNVPlayItemMPEG(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                                 const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "mpeg";
    Playable = true;
    IconIndex = 4;
}

const TBitmap* tNVPlayItemMPEG::geticon(bool large) {
    // Worked out at every request, because the constructor's 4 does not take sound media into
    // account. Any other index stored in IconIndex is overwritten here.
    IconIndex = KindIcon();
    return tNVPlayItem::geticon(large);
}

tNVPlayItemRTF::tNVPlayItemRTF(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                               const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "rtf";
    Playable = true;
    IconIndex = 10;
}

std::string tNVPlayItemRTF::PageName() const { return ChangeFileExt(GetFileName(), ".htm"); }

// The flag only changes the diagnostics line. An item without keywords adds nothing to the index,
// while three keywords add fifteen lines, all pointing to the same page.
void tNVPlayItemRTF::AddToStream(bool first, TStringList& index) {
    if (Environment) Environment->Diag(Name + (first ? " first" : " not first"));
    const std::string page = HtmlEscape(PageName());
    for (int i = 0; i < Keywords.Count(); ++i) {
        index.Add("<LI> <OBJECT type=\"text/sitemap\">");
        // The order of the two Name parameters matters in an HTML Help index: the first is the
        // keyword shown in the index, the second is the title of the topic that Local opens.
        index.Add("<param name=\"Name\" value=\"" + HtmlEscape(Keywords[i]) + "\">");
        index.Add("<param name=\"Name\" value=\"" + HtmlEscape(Name) + "\">");
        index.Add("<param name=\"Local\" value=\"" + page + "\">");
        index.Add("</OBJECT>");
    }
}

tNVPlayItemTxt::tNVPlayItemTxt(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                               const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "txt";
    Playable = true;
    IconIndex = 10;
}

tNVPlayItemRM::tNVPlayItemRM(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                             const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "rm";
    Playable = true;
    ChooseIcon();
}

// The 12 is set first so that it stands both when no icon service is installed and when the
// service answers with a negative number. Zero counts as a valid icon.
void tNVPlayItemRM::ChooseIcon() {
    IconIndex = 12;
    if (PlayItemServices().IconForExtension) {
        const int i = PlayItemServices().IconForExtension(Extension);
        if (i >= 0) IconIndex = i;
    }
}

tNVPlayItemCAT::tNVPlayItemCAT(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                               const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "cat";
    Playable = true;
    IconIndex = 14;
    Picture = false;
}

tNVPlayItem* tNVPlayItemCAT::Searchfor(const TStringList& patterns, bool report) {
    // An item that has not been played yet is played first, since the search works on its
    // controller. The arguments ask for a new, visible, foreground play.
    if (PlayCount <= 0) Play(this, true, false, true, false, false);
    tNVPicture* c = Controller();
    if (!c) return nullptr;
    c->hide();
    tNVPlayItem* found = CatalogSearch ? CatalogSearch(c, patterns) : nullptr;
    // Request 8 is raised even when the search found nothing or no search is installed, but not
    // when there was no controller, because that case has already returned.
    if (report && Environment) Environment->Request(this, 8);
    return found;
}

// ---------------------------------------------------------------- lists

tNVPlayItemPL::tNVPlayItemPL(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                             const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "pl";
    Playable = false;
    IconIndex = 2;
    SubList = std::make_unique<tNVPlayList>(env, this, name);
    // PlayAll reads this flag to pass over items that hold a list instead of a picture.
    OwnsList = true;
}

namespace {

struct FolderArgs {
    std::string fileName, folder;
};

/// True when file `a` was modified later than file `b` (to the nanosecond).
bool NewerFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // If either file cannot be examined the answer is false, so a caller must not take false to
    // mean that b is the newer one.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    if (sa.st_mtim.tv_sec != sb.st_mtim.tv_sec) return sa.st_mtim.tv_sec > sb.st_mtim.tv_sec;
    return sa.st_mtim.tv_nsec > sb.st_mtim.tv_nsec;
}

// Settles the pair of names before the item is built. A file name of /photos/a with no folder
// becomes the folder, and the file name is then derived from it. A name containing "zelpd" with no
// folder is kept as it is and leaves the folder empty, which the constructor tries to repair after
// reading.
FolderArgs folderArgs(const std::string& fileName, const std::string& folder) {
    FolderArgs a{fileName, folder};
    if (a.folder.empty() && a.fileName.find("zelpd") == std::string::npos) {
        a.folder = a.fileName;
        a.fileName.clear();
    }
    if (!a.folder.empty()) a.folder = NormalFolder(a.folder);
    if (a.fileName.empty() && !a.folder.empty())
        a.fileName = FolderInfoFile(tNVEnvironment::getbasedirectory(), a.folder);
    return a;
}

}  // namespace

tNVPlayItemPLdir::tNVPlayItemPLdir(tNVEnvironment* env, const std::string& fileName, const std::string& folder,
                                   tNVPlayList* owner, const std::string& storeName, const std::string& name)
    : tNVPlayItemPL(env, folderArgs(fileName, folder).fileName, owner, storeName, name) {
    // Computed a second time because the base class needed the file name before this body could
    // run. The arguments are the same, so both calls have to keep resolving them alike.
    const FolderArgs a = folderArgs(fileName, folder);
    auto list = std::make_unique<tNVPlayListdir>(env, this, name);
    list->Folder = a.folder;
    // Replaces the plain list made by the base constructor. FolderList casts without a check and
    // relies on SubList being a tNVPlayListdir from here on. The folder is set beforehand because
    // InFolderFile reads it from the list.
    SubList = std::move(list);
    const std::string inFolder = InFolderFile();
    try {
        // Of the folder's own copy and the data folder's, the newer is read:
        // a save that could not write into the folder leaves its copy stale.
        const bool own = !a.folder.empty() && FileExists(inFolder);
        const bool data = !FileName.empty() && FileExists(FileName);
        // With equal times, the copy inside the folder wins. The data folder's file is read only
        // if it is strictly newer or the folder has no copy.
        if (own && (!data || !NewerFile(FileName, inFolder)))
            FolderList()->ReadFile(inFolder);
        else if (data)
            FolderList()->ReadFile(FileName);
    } catch (...) {
        // A failed check or read is only reported. The item is still constructed, with whatever
        // its list holds at that point.
        if (env) env->Diag("can't do fileexist on " + inFolder);
    }
    // Comes after the read, so a folder the list already has takes precedence over one recovered
    // from the file name.
    if (SubList->Folder.empty() && FileName.find("dir of ") != std::string::npos)
        SubList->Folder = FolderFromInfoName(FileName);
}

tNVPlayListdir* tNVPlayItemPLdir::FolderList() const { return static_cast<tNVPlayListdir*>(SubList.get()); }

std::string tNVPlayItemPLdir::InFolderFile() const {
    if (!SubList || SubList->Folder.empty()) return {};
    return InFolderInfoFile(SubList->Folder, Environment ? Environment->plname : std::string("Orvinel Info.zelpd"));
}

// Without setListFolder the list keeps its old folder, so InFolderFile goes on naming the file in
// that folder while FileName already points to the new information file.
void tNVPlayItemPLdir::setdirectory(const std::string& folder, bool setListFolder) {
    FileName = FolderInfoFile(tNVEnvironment::getbasedirectory(), folder);
    FirstFileName = FileName;
    if (setListFolder && SubList) SubList->Folder = NormalFolder(folder);
}

tNVPlayItemcdb::tNVPlayItemcdb(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                               const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "cdb";
    Playable = false;
    IconIndex = 5;
    SubList = std::make_unique<tNVPlayListcDb>(env, this, name);
    OwnsList = true;
    if (fileName == "00001C" || fileName == "00002C") Selectable = false;
    // The owner's key number only with a key the ring knows: otherwise the
    // category's plain texts would be saved marked as scrambled, and the
    // next unlock would turn them into garbage.
    if (owner && owner->OwnerItem && owner->OwnerItem->KeyNumber != 0 &&
        !KeyRing().KeyByNumber(owner->OwnerItem->KeyNumber).empty())
        KeyNumber = owner->OwnerItem->KeyNumber;
}

const TBitmap* tNVPlayItemcdb::geticon(bool large) {
    // Looked up at each request because the list can be opened and closed after construction.
    if (IconIndex != 16) IconIndex = SubList && SubList->Open ? 6 : 5;
    return tNVPlayItem::geticon(large);
}

bool tNVPlayItemcdb::pirenamefile(const std::string& newFileName, bool keepOldName) {
    (void)keepOldName;
    FileName = newFileName;
    // The items are found by LoadedStoreName, not by FileName, so overwriting FileName first does
    // no harm. Without an owner list only this item's key changes.
    if (OwnerList) OwnerList->changefilerepname(LoadedStoreName, newFileName);
    return true;
}

// ---------------------------------------------------------------- thumbnail pages

tNVPlayItemThumb::tNVPlayItemThumb(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                                   const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    TypeTag = "t/n";
    Playable = false;
    Selectable = false;
    IconIndex = owner && owner->IsPrintJobList() ? 63 : 8;
}

tNVPlayItemThumb::~tNVPlayItemThumb() {
    auto& pages = ThumbPages(Environment);
    // The page leaves the shared registry before it is gone, so that the search in PlayAll never
    // compares against a dead page. The reset below happens whichever page is destroyed, not only
    // for the one on show.
    pages.erase(std::remove(pages.begin(), pages.end(), static_cast<tNVPlayItem*>(this)), pages.end());
    if (Environment) {
        Environment->Thumbset = -1;
        Environment->Thumbpl = nullptr;
        Environment->thumbname.clear();
    }
}

void tNVPlayItemThumb::Play(TObject* sender, bool asNew, bool background, bool show, bool quiet, bool alternate) {
    (void)sender;
    (void)asNew;
    (void)background;
    (void)quiet;
    (void)alternate;
    tNVEnvironment* env = Environment;
    // A print page ends here even when no preview hook is installed or no owner item exists. It
    // never falls through to the grid.
    if (PrintPage) {
        if (ShowPrintPreviews && OwnerList && OwnerList->OwnerItem) ShowPrintPreviews(OwnerList->OwnerItem);
        return;
    }
    if (!OwnerList || !OwnerList->Open) {
        if (env) env->Request(this, 3);
        return;
    }
    if (env) {
        const auto& s = PlayItemServices();
        if (s.ShowTextPanel) {
            const bool limmob = s.LimmobVisible && s.LimmobVisible();
            if (!env->Fullscreennow && !env->Autorun && !limmob) s.ShowTextPanel(true);
            // Both conditions can hold in one call, and this one comes last, so with showinfo and
            // showbasebar both off the panel ends up hidden.
            if (!env->showinfo && !env->showbasebar) s.ShowTextPanel(false);
        }
        // The size is taken after the panel has been switched, so that the grid is calculated for
        // the area as it then stands. PlayAll reads the resulting thumbsx and thumbsy, while
        // shuffle skips this step and reuses the existing grid.
        const TPoint area = env->ParentSize();
        env->calcthumbs(area.x, area.y);
    }
    PlayAll(show);
}

void tNVPlayItemThumb::PlayAll(bool show) {
    tNVEnvironment* env = Environment;
    if (!env || !OwnerList) return;
    int pitchX = 0, pitchY = 0;
    // The pitch is the thumbnail plus its border: 160 wide with a border of 10 puts the cells 170
    // apart. Without sizes the pitch stays 0 and every picture lands at the origin.
    if (env->sz) {
        pitchX = env->sz->Display->width() + env->sz->Border->width();
        pitchY = env->sz->Display->height() + env->sz->Border->height();
    }
    const int columns = env->thumbsx < 1 ? 1 : env->thumbsx;
    const int capacity = PageCapacity(env->thumbsx, env->thumbsy);
    auto& pages = ThumbPages(env);
    // If this page is not in the registry, the index equals the number of pages, one past the last
    // valid entry.
    env->thumbpagesindex = static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
    auto publish = [&] {
        env->Thumbset = PageNumber;
        env->Thumbpl = OwnerList;
        env->thumbname = Name;
    };
    const int start = OwnerList->IndexOf(this) + 1;
    int count = 0, x = 0, y = 0, column = 0;
    // A copy: playing may make the list manager touch the list.
    const std::vector<tNVPlayItem*> items(OwnerList->Items());
    for (size_t i = static_cast<size_t>(start); i < items.size() && count < capacity; ++i) {
        tNVPlayItem* item = items[i];
        env->setstatus(Format("Getting %s %d of %d", {Name, count + 1, capacity}));
        // The next thumbnail page marks the end of this one, even if there are cells left.
        if (item->TypeTag == "t/n") break;
        // Skipped items use up no cell and do not count towards the capacity: with A, a locked B
        // and C after the page, C goes into the second cell.
        if (item->Locked || item->OwnsList) continue;
        item->ThumbnailMode = true;
        // Thumbnail mode is set before playing so that it is in force during Play. Only the first
        // picture is played as new; the later ones join it.
        item->Play(this, count == 0, false, true, false, false);
        item->Position(x, y);
        ++count;
        // With three columns and a pitch of 170, x runs 0, 170, 340, and the fourth picture starts
        // the next row at x 0.
        if (++column >= columns) {
            column = 0;
            x = 0;
            y += pitchY;
        } else {
            x += pitchX;
        }
        // Repeated after each picture because Play may have changed these environment fields. The
        // call after the loop also covers a page on which nothing was played.
        publish();
    }
    env->setstatus("");
    if (show) env->Request(nullptr, 14);
    publish();
}

// ---------------------------------------------------------------- the makers

namespace {

// The metadata is copied after construction, so the record overrides the constructor's defaults.
// For tNVPlayItemRM the icon is chosen again afterwards, so that it follows the item's final
// extension and not a copied index.
template <class Kind>
tNVPlayItem* makeKind(const tNVMetaData& meta, tNVPlayList* owner) {
    auto* item = new Kind(meta.Environment, meta.FileName, owner, meta.Category, meta.Name);
    try {
        meta.CopyTheMeta(*item);
        if constexpr (std::is_same_v<Kind, tNVPlayItemRM>) item->ChooseIcon();
    } catch (...) {
        delete item;  // takes itself out of the owner list
        throw;
    }
    return item;
}

// A search-results list: a playlist item under the tag "sr", its list read
// from the records that follow it.
tNVPlayItem* makeResults(const tNVMetaData& meta, tNVPlayList* owner) {
    tNVPlayItem* item = makeKind<tNVPlayItemPL>(meta, owner);
    // Has to come after makeKind, because the constructor sets the tag to "pl".
    item->TypeTag = "sr";
    return item;
}

// Separate from makeKind because the folder item's constructor also needs the record's folder.
tNVPlayItem* makeFolder(const tNVMetaData& meta, tNVPlayList* owner) {
    auto* item = new tNVPlayItemPLdir(meta.Environment, meta.FileName, meta.Folder, owner, meta.Category, meta.Name);
    try {
        meta.CopyTheMeta(*item);
    } catch (...) {
        delete item;
        throw;
    }
    return item;
}

}  // namespace

void RegisterPlayItemKinds() {
    tNVMetaData::RegisterItemMaker("jpeg", makeKind<tNVPlayItemJPEG>);
    tNVMetaData::RegisterItemMaker("mpeg", makeKind<tNVPlayItemMPEG>);
    tNVMetaData::RegisterItemMaker("txt", makeKind<tNVPlayItemTxt>);
    tNVMetaData::RegisterItemMaker("rtf", makeKind<tNVPlayItemRTF>);
    tNVMetaData::RegisterItemMaker("cat", makeKind<tNVPlayItemCAT>);
    tNVMetaData::RegisterItemMaker("rm", makeKind<tNVPlayItemRM>);
    tNVMetaData::RegisterItemMaker("cdb", makeKind<tNVPlayItemcdb>);
    tNVMetaData::RegisterItemMaker("pl", makeKind<tNVPlayItemPL>);
    tNVMetaData::RegisterItemMaker("sr", makeResults);
    tNVMetaData::RegisterItemMaker("pj", makeKind<tNVPlayItemPrintJob>);
    // Folders need their own key here: tNVPlayItemPLdir sets no tag of its own and carries the
    // "pl" of its base class, which is already registered for plain playlists.
    tNVMetaData::RegisterItemMaker(tNVMetaData::kFolderItemClass, makeFolder);
    // A print page of the contents shows its job's previews again, each
    // picture with the layout it was given.
    tNVPlayItemThumb::ShowPrintPreviews = [](tNVPlayItem* job) {
        // An owner item of another kind, or none, makes the cast yield null and the call does
        // nothing.
        if (auto* j = dynamic_cast<tNVPlayItemPrintJob*>(job)) j->Playthem(false);
    };
}

}  // namespace orv
