#pragma once
// The kinds of play item: each a tNVPlayItem with its own type tag, its
// defaults and a few overrides. The item factory of the record format makes
// them by type tag once RegisterPlayItemKinds has run; opening files makes
// them by extension (MakeItemsForFiles, NVPlayList.h).
//
//   "jpeg" picture      "mpeg" movie        "rtf" RTF document   "txt" text
//   "pl"   playlist     "pl"   folder       "cdb" store category
//   "rm"   played by another program        "cat" catalog
//   "t/n"  thumbnail page (made by the contents list, never stored)

#include <functional>
#include <string>

#include "collection/NVPlayItem.h"

namespace orv {

class tNVPlayListdir;

class tNVPlayItemJPEG : public tNVPlayItem {
public:
    tNVPlayItemJPEG(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                    const std::string& storeName, const std::string& name);
};

class tNVPlayItemMPEG : public tNVPlayItem {
public:
    tNVPlayItemMPEG(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                    const std::string& storeName, const std::string& name);
    /// Icon 13 for sound media, else 4; then the base rules.
    const TBitmap* geticon(bool large) override;
    /// The icon index geticon starts from.
    int KindIcon() const { return IsSoundMedia() ? 13 : 4; }
};

class tNVPlayItemRTF : public tNVPlayItem {
public:
    tNVPlayItemRTF(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                   const std::string& storeName, const std::string& name);
    /// The help index entries of the item's keywords, one sitemap object of
    /// five lines per keyword, appended to `index`; names and the page are
    /// written as escaped attribute values. `page` is the item's full file
    /// name with the extension ".htm". Writes the diagnostics line name +
    /// " first" or " not first". The page itself is the RTF controller's.
    void AddToStream(bool first, TStringList& index);
    /// The page name of the item's help topic.
    std::string PageName() const;
};

class tNVPlayItemTxt : public tNVPlayItem {
public:
    tNVPlayItemTxt(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                   const std::string& storeName, const std::string& name);
};

/// A playlist item: owns a tNVPlayList.
class tNVPlayItemPL : public tNVPlayItem {
public:
    tNVPlayItemPL(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                  const std::string& storeName, const std::string& name);
};

/// A folder item: owns the folder list of one folder.
class tNVPlayItemPLdir : public tNVPlayItemPL {
public:
    /// Without a folder, a file name that does not contain "zelpd" is the
    /// folder. Without a file name, the file is the folder's information
    /// file in the data folder. The list is read from the information file
    /// inside the folder when there is one, else from the data-folder file;
    /// a list still without folder takes it back from a "dir of " name.
    tNVPlayItemPLdir(tNVEnvironment* env, const std::string& fileName, const std::string& folder,
                     tNVPlayList* owner, const std::string& storeName, const std::string& name);
    tNVPlayListdir* FolderList() const;
    /// Both file names become the data-folder information file of `folder`;
    /// with `setListFolder` the list's folder becomes `folder`.
    void setdirectory(const std::string& folder, bool setListFolder);
    /// The information file inside the list's folder.
    std::string InFolderFile() const;
};

/// A store category item: owns a tNVPlayListcDb.
class tNVPlayItemcdb : public tNVPlayItem {
public:
    tNVPlayItemcdb(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                   const std::string& storeName, const std::string& name);
    /// Unless the icon index is 16: 6 open, 5 closed; then the base rules.
    const TBitmap* geticon(bool large) override;
    /// The file key becomes `newFileName` and the owner list's items move
    /// from the loaded store name to it; no file is renamed. True.
    bool pirenamefile(const std::string& newFileName, bool keepOldName) override;
};

/// A file the program hands to another program (music, real media, ...).
class tNVPlayItemRM : public tNVPlayItem {
public:
    tNVPlayItemRM(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                  const std::string& storeName, const std::string& name);
    /// The environment's icon for the extension, else 12.
    void ChooseIcon();
};

/// A catalog of a disk or folder tree.
class tNVPlayItemCAT : public tNVPlayItem {
public:
    tNVPlayItemCAT(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                   const std::string& storeName, const std::string& name);
    /// The catalog controller's search (installed by the viewer): (the
    /// controller, patterns) -> the playlist item the search made (owned by
    /// the root playlist), or none.
    static std::function<tNVPlayItem*(tNVPicture* controller, const TStringList& patterns)> CatalogSearch;
    /// Plays the item when it is not shown yet, hides its controller and
    /// lets it search the catalog; with `report` raises request 8. The
    /// playlist item the search made, or none when there is no controller
    /// or no search.
    tNVPlayItem* Searchfor(const TStringList& patterns, bool report);
};

/// A thumbnail page: stands in front of the pictures of one page.
class tNVPlayItemThumb : public tNVPlayItem {
public:
    tNVPlayItemThumb(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                     const std::string& storeName, const std::string& name);
    /// Sets the environment's page number to -1 and forgets the page list.
    ~tNVPlayItemThumb() override;
    int PageNumber = 0;
    bool PrintPage = false;
    /// The page's preview is out of date and is drawn anew when clicked.
    bool RedrawPreview = false;
    /// A print page re-shows its print job's previews (ShowPrintPreviews).
    /// Otherwise: of a closed list, request 3 only; of an open one, the
    /// thumbnail grid for the picture area, then PlayAll.
    void Play(TObject* sender, bool asNew, bool background, bool show, bool quiet, bool alternate) override;
    /// Plays the page's pictures in thumbnail mode into the grid cells.
    void PlayAll(bool show);
    void shuffle() { PlayAll(false); }
    /// The print job's preview refresh (installed by the print job unit).
    static std::function<void(tNVPlayItem* job)> ShowPrintPreviews;
};

/// Registers the makers of every kind with the item factory, replacing the
/// base makers of those type tags. Call once at start-up after
/// RegisterCollectionClasses (and again after ClearItemMakers in tests).
void RegisterPlayItemKinds();

/// Escapes &, <, >, " and ' for an HTML attribute value or text.
std::string HtmlEscape(const std::string& text);

}  // namespace orv
