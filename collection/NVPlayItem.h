#pragma once
// tNVPlayItem: the base class of everything the user can put in a playlist.
//
// An item knows its file and its store, its texts (name, caption,
// description, keywords) and its display adjustments, held as the texts of
// the sizes, effects and red-eye records. It shows itself through Play: the
// store fetches its file, the controller that suits its type tag is made
// (see NVPicture.h), the layout is worked out and the list manager is asked,
// through the environment's requests, to clear, add or refresh pictures.
//
// Ownership: the owner list frees its items; an item frees its sub-list,
// its keyword list and its metadata object. The controller belongs to the
// list manager's set of shown pictures. Lists that show an item without
// owning it (search results, the random list) are told when it goes: the
// item leaves each of them first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/StringList.h"
#include "platform/base/Types.h"

namespace orv {

class IProgress;
class TBitmap;
class TNVImageData;
class tNVEnvironment;
class tNVPicture;
class tNVPlayList;
class tNVRepository;
class tNVPlayItem;

/// What the items need from the user interface that the environment does
/// not carry: the progress panel of a fetch, the icon lists and the
/// unlocking of a read item. The shell installs them (SetPlayItemServices);
/// each may be left empty. Progress reports go to the environment's
/// OnProgress.
struct tNVPlayItemServices {
    /// A progress panel with a caption and a maximum; the caller frees it.
    std::function<std::unique_ptr<IProgress>(const std::string& caption, int maximum)> MakeProgressPanel;
    /// The number of images of AIcons (large off) or AIcons2 (large on).
    std::function<int(bool large)> IconCount;
    /// The image at an index of one of the icon lists (owned by the list).
    std::function<const TBitmap*(bool large, int index)> Icon;
    /// The environment's icon index for a file extension, or -1.
    std::function<int(const std::string& extension)> IconForExtension;
    /// The environment's unlockitem, applied to every item read from a file.
    std::function<void(tNVPlayItem& item)> UnlockItem;
    /// Shows or hides the environment's text panel `textpan`.
    std::function<void(bool visible)> ShowTextPanel;
    /// The visibility of the environment's control `limmob1`.
    std::function<bool()> LimmobVisible;
};
void SetPlayItemServices(const tNVPlayItemServices& services);
const tNVPlayItemServices& PlayItemServices();

class tNVPlayItem : public TObject {
public:
    /// Makes the item; appends it to `owner` when one is given (the list
    /// owns it from then on) and counts it in the environment's `picount`.
    tNVPlayItem(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner, const std::string& storeName,
                const std::string& name);
    ~tNVPlayItem() override;
    tNVPlayItem(const tNVPlayItem&) = delete;
    tNVPlayItem& operator=(const tNVPlayItem&) = delete;

    // ---- fields, in the order of the item's record of fields ----
    std::string EXIFSummary;
    bool QuietClose = false;
    bool HasMetaData = false;
    bool MetaDataRead = false;
    std::unique_ptr<TNVImageData> MetaData;
    bool NotShown = false;
    int FileAttributes = 0;
    std::string MetaDataText;
    bool NewFilesTarget = false;
    bool Selectable = true;
    std::string Name;
    bool Changed = false;
    TStringList Keywords;  ///< sorted, duplicates ignored
    bool FileMissing = false;
    bool Wallpaper = false;
    std::string KeywordText;
    std::string Extension;
    std::string Description;
    std::string RedEyeText;
    std::string FurtherText1;
    bool Playing = false;
    std::string LocalFile;
    std::string Caption;
    std::string CaptionStyle;
    std::string CaptionFont;
    TRect PageRect;
    int32_t CaptionColour = 0, CaptionSize = 0, CaptionBlend = 0;
    std::string FurtherText2;
    /// Size as the store reported it; negative while another shown item
    /// holds the file. 64 bits, so files of 2 GiB and more stay positive.
    int64_t FileSize = 0;
    bool MusicContinues = false;
    std::string SizesText;
    std::string AltSizesText;
    bool AltSizesFlag = false;
    std::string EffectsText;
    int PlayCount = 0;
    tNVPlayList* OwnerList = nullptr;
    bool OwnsList = false;
    std::unique_ptr<tNVPlayList> SubList;
    bool Playable = false;
    bool Picture = false;
    bool Sounding = false;
    tNVEnvironment* Environment = nullptr;
    tNVPicture* Controller() const { return controller_; }
    int32_t KeyNumber = 0;
    /// The check value of the key that scrambled the texts, as read (kept
    /// while the item is locked, so it is written back unchanged).
    std::string KeyCheck;
    bool Locked = false;
    std::string StoreName;
    std::string LoadedStoreName;
    std::string FileName;
    std::string FirstFileName;
    std::string SoundFile;
    int IconIndex = 1;
    int ThumbWidth = 0, ThumbHeight = 0;
    /// The origin of the item's cell on the print page.
    int cellx = 0, celly = 0;
    bool HasFile = false;
    /// The type tag of the item's class ("jpeg", "pl", ...); "xxx" for the base item.
    std::string TypeTag = "xxx";
    /// Thumbnail mode of the controller: the item is drawn in a thumbnail cell.
    bool ThumbnailMode = false;
    /// Lives as long as the item, for those that hold it weakly.
    TLifetime Lifetime;

    // ---- virtual operations, in slot order ----
    /// A copy made through an item record, without owner; the caller owns it.
    /// None when the record makes no item.
    virtual tNVPlayItem* Clone();
    /// The item's icon, from the icon lists of PlayItemServices; none when
    /// no icon lists are installed. IconIndexFor gives the index.
    virtual const TBitmap* geticon(bool large);
    /// Shows the item (see the class comment).
    virtual void Play(TObject* sender, bool asNew, bool background, bool show, bool quiet, bool alternate);
    /// Plays the item once, not shown and quietly, so that SizesText holds
    /// its own size: as Play(sender, true, false, false, true, false), but a
    /// JPEG file's pixels are not decoded until its picture is drawn.
    void LearnSize(TObject* sender);
    /// Hands a selection to the right list (beside or into this item).
    virtual bool Takeover(TObject* sender, const std::vector<tNVPlayItem*>& selection, bool into, bool copy,
                          bool refresh);
    /// Renames the item's file on disk (never over an existing file); only
    /// on success does the item take the new name. With keepOldName the
    /// description records the old bare name. Returns whether it moved.
    virtual bool pirenamefile(const std::string& newFileName, bool keepOldName);

    // ---- files and stores ----
    /// The full file name: inside a folder list the folder and the bare
    /// name (for items other than "pl"); otherwise the file name.
    std::string GetFileName() const;
    bool IsMusicExt() const;
    bool IsSoundMedia() const;
    tNVRepository* GetStore();
    tNVRepository* GetLoadedStore();
    /// The open store of that name, opened now when it is not open yet;
    /// none for an empty name.
    tNVRepository* FindStore(const std::string& name);
    /// Fetches the file through the loaded store; false (and the item
    /// marked missing) when there is no store or no file.
    bool GetTheFile();
    /// Copies this item into an existing one through a record.
    void CopyMeTo(tNVPlayItem& target);
    /// Saves the item's record through its stores; mode 1 then raises
    /// request 5, mode 2 request 14.
    void SaveinfoNow(int mode, bool saveList);
    int SubCount() const;
    bool IsOpen() const;
    int IndexInOwner() const;
    std::string getcontents() const;
    /// For a "jpeg" item: plays it and returns the controller's bitmap.
    TBitmap* GetBitMap();
    void Position(int x, int y);
    /// 0 "Name|", 1 "Description|", 2 "Keywords|", 3 "Caption|"; else "".
    std::string gettext(int index) const;
    /// The icon index geticon uses (the rules of the icon lists).
    int IconIndexFor(bool large, bool* fromLargeList = nullptr);
    /// The keyword list rebuilt from the keyword text.
    void RebuildKeywords();

    // ---- controller events (wired by Play) ----
    virtual void OnClearPic(TObject* sender);
    virtual void OnDeletePic(TObject* sender, bool deleteFile);
    virtual void SaveText(bool flag, const std::string& text);
    virtual void OnReorder(int fromSlot, int toSlot);
    virtual void OnSplit(TObject* sender);

    /// Called by a going controller.
    void ForgetController(tNVPicture* c);

    // ---- commands (NVPlayItemCommands.cpp) ----
    /// Moves the item by `delta` places in its owner list (limited to it).
    void Shift(int delta);
    /// Moves the item to `index` of its owner list (at most the last index).
    void SetIndexof(int index);
    /// Opens or closes the item's sub-list; forgets the shown thumbnail
    /// page; raises request 5 unless the sender is a playlist.
    void Toggle(TObject* sender, bool flag1, bool flag2);
    /// For music and sound media: whether the item waits (it is sounding,
    /// or music plays and SkipIfBusy is on; then it joins the background
    /// queue when it is not sounding). False for every other item.
    bool SkipMe();
    /// Sets the key number and saves the record scrambled; sub-items too.
    void Encrypt(int32_t keyNumber);
    /// Deletes the item's file (and, after asking, those of its sub-list).
    /// True when the item may leave its list; false when refused, cancelled
    /// or when its own file could not be deleted.
    bool DelPic(TObject* sender, bool ownFileOnly);
    /// A copy of a text item right after it, both holding `text`.
    tNVPlayItem* splittext(const std::string& text);
    /// Copies the item's file (or those of its sub-list) into the
    /// environment's `initialdir` for publishing and mail (see the code).
    /// The user's original is never moved.
    void Extract(bool loadOnly, bool thumbnail, bool full, TStringList* fullList, TStringList* thumbList,
                 TStringList* keywordList, bool asIs);
    /// The target file name of Extract: the item's name with `extension`
    /// (once: a name ending in it already, in any case, is taken as it is),
    /// one bare name, with \ / : * ? < > | (and line breaks) made blanks.
    std::string ExtractName(const std::string& extension) const;
    /// Writes the controller's JPEG to `file` (through a temporary file);
    /// false when there is none or it cannot be written (the user is told).
    bool saveControllerJpeg(const std::string& file);

    /// The keywords as one text: the keyword list's comma text without its
    /// double quotes, "," shown as ", ".
    std::string KeywordsText() const;

protected:
    /// The layout step of Play.
    void LayOut(bool rescale);
    /// Reads the picture's metadata once, for display.
    void ReadMetaData();
    tNVPicture* controller_ = nullptr;
    /// Every controller made by Play that still refers to this item.
    std::vector<tNVPicture*> controllers_;
    /// Set while LearnSize plays the item.
    bool learningSize_ = false;

private:
    friend class tNVPlayList;
    /// The lists that show this item without owning it.
    std::vector<tNVPlayList*> referrers_;
};

/// The columns and rows of the grid of n pictures shown together: 1 to 9
/// pictures as 1x1, 2x1, 3x1, 2x2, 3x2, 3x2, 4x2, 4x2, 3x3; any other n 1x1.
TPoint ShowTogetherGrid(int n);

/// Registers the collection's classes: the item makers by class key. Call
/// once at start-up (and again after ClearItemMakers in tests).
void RegisterCollectionClasses();

}  // namespace orv
