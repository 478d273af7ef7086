#pragma once
// tNVListManager: carries out the requests every part raises through the
// environment's request event, and owns the displayed pictures (the
// controllers of the items on screen), the root playlist and the clipboard
// playlist.
//
// Requests raised while a request runs run to their end first. A picture
// taken out of the list is freed only after the outermost request has
// returned, so a controller that raised the request that clears it (or
// any caller further up) never touches freed memory. The deferred sender
// of request 40 is watched, not trusted: when it has gone by the time the
// timer fires, only the contents area's height is restored.
//
// The manager makes the contents panel and fills the hooks that reach it
// (a test or the main window may set them otherwise). The actions of parts
// that are not here yet (the keywords panel) are hooks,
// called when set; the publishing and mail hooks start out on the manager's
// own commands.
//
// Opening files (NVListManFiles.cpp): request 29 puts the environment's file
// list into the playlist that receives new files, one item per file by its
// extension.
//
// Commands on the selected items (NVListManCommands.cpp): GeneralRequest
// runs one command code on the contents panel's selection, which the
// commands read and never own. Picture output (NVListManOutput.cpp): saving
// the displayed pictures (request 7), the collage bitmap, conversions,
// thumbnail pages, the desktop wallpaper, new text files and extraction.
// Every file a command writes goes through a temporary file and a rename, a
// command never writes over a file it did not mean to replace, and a
// failure leaves the user's file whole. Publishing (NVListManPublish.cpp):
// the HTML gallery, the HTML Help project, the HTML printout and the e-mail
// of the selected pictures.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Progress.h"
#include "platform/base/Types.h"
#include "platform/ui/Timer.h"

namespace orv {

class TBitmap;
class TStringList;
class tNVEnvironment;
class tNVListbox1;
class tNVPicture;
class tNVPlayItem;
class tNVPlayItemPL;
class tNVPlayList;
class TFrameprint;
class tNVReSizable;
class tNVRepository;

/// The request codes of the environment's request event.
enum : int {
    reqbringtofront = 0, reqsendtoback = 1, reqclearall = 3, reqclearthis = 4, reqrefresh = 5, reqaddshown = 6,
    reqsavepicture = 7, reqremoveshown = 8, reqdeletepic = 9, reqnowplaying = 10, reqresetmode = 11,
    reqclearallbutthis = 12, reqviewmode = 13, reqsaved = 14, reqtargetlist = 15, reqmusicstate = 16,
    reqclearothermedia = 17, reqgeneral = 18, reqstopauto = 19, reqresetall = 20, reqclose = 22,
    reqshowwindow = 24, reqhidewindow = 25, reqopenfiles = 29, reqthumbbuttons = 30, reqresizepics = 31,
    reqsetmode = 32, reqreplay = 33, reqplaycurrent = 34, reqrefreshlist = 35, reqrunbutton = 36,
    reqmarksender = 37, reqselectpage = 38, reqselectpage2 = 39, reqstarttimer = 40
};

class tNVListManager : public TObject {
public:
    explicit tNVListManager(tNVEnvironment* env);
    ~tNVListManager() override;

    /// Fired at the start of every request.
    std::function<void(TObject* sender)> OnChange;

    /// The request handler installed in the environment.
    void OnRequest(TObject* sender, int code);

    void adjustpointer(bool refresh);
    void BringToFront(tNVPicture* picture);
    void SendToBack(tNVPicture* picture);
    void Setmode(bool full);
    void ResizeThePics();
    void MarkSelectedPictures();
    void NewItem(tNVPlayItem* item);
    void RefreshList(bool full);
    void PlayInt(int code);
    void PlayCurrent();
    void makethumbbuts();
    void setuplists();
    void OnTimer(TObject* sender);

    // ---- opening files and making play items (NVListManFiles.cpp) ----
    /// Opens the files into the receiving playlist: `preset` when given (a
    /// folder list that found new files), else the one GetTargetList picks.
    /// A receiver left empty is dropped; with `save` the receiver's list is
    /// saved. Files chosen by the user open the receiver and rebuild the
    /// contents panel.
    void OpenStuff(const TStringList& files, bool save, tNVPlayItem* preset = nullptr);
    /// The playlist item that receives new files: `preset`, else the marked
    /// receiver of the root playlist, else its last ordinary playlist when
    /// the user accepts it, else a new "new stuff N".
    tNVPlayItem* GetTargetList(tNVPlayItem* preset = nullptr);
    /// One item per entry of `files` by its extension, in `list` (lists,
    /// folders and stores in the root playlist when `list` is a receiver's);
    /// with a `name` all go into a new playlist of that name. Returns the
    /// last item made, or none.
    tNVPlayItem* MakePlayItems(const TStringList& files, tNVPlayList* list, const std::string& name);
    /// A new empty playlist "Temp List" at the end of the root playlist,
    /// which receives new files from then on.
    void newpl(bool ask);
    /// A new store file and its category item, chosen in a save dialog.
    void NewDataBase();
    /// A playlist of up to 500 items picked at random from all playlists or
    /// only the open ones; it shows them without owning them.
    void RandomPl();
    /// Moves the selected items into a new sub-list at the first one's place.
    void CollapseItems();
    /// The first item of the contents panel's selection, or none.
    tNVPlayItem* GetFirstSelected() const;
    /// The contents panel (owned).
    tNVListbox1* ContentsPanel() const { return contents_; }
    /// The print frame (owned, in the print panel): command 13 and request
    /// 37 open it; the print hooks reach it.
    TFrameprint* PrintFrame() const { return printFrame_; }
    tNVReSizable* PrintPanel() const { return printPanel_; }
    int NewStuffCounter() const { return newStuff_; }
    int SubListCounter() const { return subLists_; }

    // ---- commands on the selected items (NVListManCommands.cpp) ----
    /// Runs command `code` (0 to 30) on the selection: codes 17 to 26 first
    /// drop the items whose sub-list is open; every code but 3, 6, 27 and 31
    /// refuses an empty selection with "no items selected"; codes outside
    /// 0..30 do nothing more.
    void GeneralRequest(int code);
    /// Takes every item whose sub-list is open out of the selection.
    void DropOpenListsFromSelection();
    /// Deletes (`files`: the items and their files, after confirming) or
    /// removes (only the items) the selected items.
    void DeleteItems(bool files);
    /// Renames the selected items, one name or a numbered sequence, and
    /// their files when the user asks (never over an existing file).
    void BatchName();
    /// Puts a prefix before, or a suffix after, each selected item's name.
    void AffixRename(bool prefix);
    /// Sizes the selected pictures to width x height (both above 0), to the
    /// current picture's sizes, or back to their own (`reset`), then writes
    /// the picture files through ConvertFiles.
    void BatchSize(bool reset, int width, int height);
    void DuplicateItems();
    /// Orders the selected lists' items and the other selected items.
    void SortItems(bool random, bool ascending);
    void CopyItems();
    void CutItems();
    void PasteItems();
    void SaveList();
    void EnterDescriptions();
    void ChooseSoundFile();
    void encryptitems();
    /// Shows the selected media items together in a grid (music files as an
    /// M3U list opened by the desktop).
    void playall();
    void MirrorItem();
    void printplaylist();
    void showrun() {}
    void PackDatabases() {}
    bool ReverseOrder() const { return reverse_; }
    /// The music files among `files` (extension ".mp3", any case), one per
    /// line, as M3U text; names holding a line break are left out.
    static std::string M3UText(const std::vector<std::string>& files);

    // ---- picture output (NVListManOutput.cpp) ----
    /// Request 7: saves the displayed picture or a collage of them, over the
    /// source or as a new file.
    void SavePictures(TObject* sender);
    /// The bitmap of the displayed still pictures at their page positions
    /// (owned by the manager, made anew by each call).
    TBitmap* ComposeCollage();
    /// Re-renders and writes each selected picture in the format of `ext`
    /// (".jpg", ".bmp", ".gif", ".tif", ".png"; empty: its own).
    void ConvertFiles(const std::string& ext);
    /// Thumbnail pages of the selected pictures, saved as JPEG items.
    void MakeThumbnails();
    /// The next page of thumbnails of the selection (consumed), or none when
    /// the selection is empty.
    std::unique_ptr<TBitmap> Getthumbs(bool captions);
    /// Writes the first selected picture as the wallpaper bitmap and sets it
    /// as the desktop's wallpaper.
    void SetDesktopWallpaper();
    void ToggleWallpaper();
    /// Makes numbered empty RTF files in the current folder.
    void NewTextFiles();
    /// Copies the selected items' files (or their thumbnails) into a folder;
    /// with a file list, into a working folder for publishing and mail.
    /// False when the user cancelled or nothing was selected.
    bool Extract(bool thumbnails, bool files, TStringList* fileList, TStringList* thumbList, TStringList* kwList,
                 bool ask, const std::string& folder, bool keepSizes);
    /// The save size the last save dialog chose: 0 current size, 1 full size.
    int SaveSize = 1;
    /// Makes the progress panels of the commands (tests replace it):
    /// caption, maximum, with a cancel button.
    std::function<std::unique_ptr<IProgress>(const std::string& caption, int maximum, bool cancel)> MakeProgress;
    /// The question of request 7 (tests replace it): message, quality panel
    /// shown, size choice allowed; mrYes overwrite, mrNo new file, mrCancel.
    std::function<int(const std::string& message, bool quality, bool sizeChoice)> AskSavePicture;

    // ---- publishing (NVListManPublish.cpp) ----
    /// Command 7: gallery index pages (100 pictures each) of the selected
    /// pictures, with their pictures and thumbnails in a working folder,
    /// optionally inside a template page; the last page is opened.
    void MakeGallery();
    /// Command 2: an HTML Help project (project, contents, index and start
    /// page beside a chosen name) of the selected RTF items and lists.
    void MakeHelpProject();
    /// Appends the topics of `items`: lists compile their entries one level
    /// deeper, RTF items write their card pages (into the current folder,
    /// the project's) and entries, a picture becomes the background of the
    /// pages that follow (a new file beside them). `flag` and `value` go on to the lists' page writers; `pages`
    /// are the topic pages in order; `contentsList` only collects.
    void CompileHelpPages(bool flag, const std::string& value, const std::vector<tNVPlayItem*>& items,
                          TStringList& contentsList, const std::string& prefix, int level, int unused,
                          TStringList& pages, TStringList& contents, TStringList& index, TStringList& page);
    /// Command 12: the selection as an HTML table of names and descriptions
    /// saved where the user says, added to the root playlist and opened.
    void PrintoutHtml();
    /// Command 24: the selected pictures copied into the working folder and
    /// attached to a new mail in the desktop's mail program.
    void EmailItems();

    // ---- state ----
    const std::vector<tNVPicture*>& Displayed() const { return displayed_; }
    tNVPicture* CurrentPicture() const { return current_; }
    tNVPlayItem* CurrentItem() const { return currentItem_; }
    tNVPlayList* RootPlaylist() const { return root_; }
    tNVPlayList* ClipboardPlaylist() const { return clipList_; }
    bool Busy() const { return busy_; }
    TTimer& DeferredTimer() { return *timer_; }
    /// The thumbnail-page strip's list of open playlists (makethumbbuts).
    const std::vector<std::string>& ThumbButtons() const { return thumbButtons_; }

    // ---- the list commands the display manager forwards to, filled by
    // the parts that carry them out (opening files, selected items,
    // publishing) ----
    struct Commands {
        std::function<void()> newpl, NewDataBase, BatchName, playall, RandomPl, printplaylist, CollapseItems,
            SaveList, encryptitems, showrun;
        std::function<void(bool withFiles)> DeleteItems;
        std::function<void(bool reset, int width, int height)> BatchSize;
        std::function<void(bool thumbnails, bool full)> Extract;
    } commands;

    // ---- hooks to the parts that carry out some requests ----
    struct Hooks {
        std::function<void()> HideCommandPanel;       ///< the selected-items command panel
        std::function<void()> ShowCommandPanel;
        std::function<void(bool full)> RefreshContents;  ///< contents panel rebuild
        std::function<void(int code)> ContentsPlayInt;   ///< contents panel play interrupt
        std::function<void()> PlayContentsCurrent;
        std::function<void(tNVPlayItem* item)> HighlightItem;
        std::function<void(tNVPlayItem* item)> KeywordsShowItem;
        std::function<void()> KeywordsRebuildTargets;
        std::function<bool(tNVPlayItem* item)> IsSelected;
        std::function<void(tNVPlayItem* item)> PrintRemoveItem;
        std::function<void()> PrintDisplayedChanged;
        std::function<void(tNVPlayItem* item)> MarkAndPrint;
        /// Request 9: a deleted item leaves the print frame's pages.
        std::function<void(tNVPlayItem* item)> PrintDropItem;
        /// When set, they take the place of request 7 and of the command
        /// dispatcher (a caller that only records what was asked).
        std::function<void()> SavePictures;
        std::function<void(int command)> GeneralRequest;
        // the output parts the dispatcher hands its codes to
        std::function<void()> MakeHelpProject;  ///< code 2
        std::function<void()> MakeGallery;      ///< code 7
        std::function<void()> PrintoutHtml;     ///< code 12
        std::function<void()> PrintItems;       ///< code 13
        std::function<void()> EmailItems;       ///< code 24
        /// The picture area's wallpaper image while it shows, else none.
        std::function<const TBitmap*()> ShownWallpaper;
        /// Sets the desktop wallpaper to a bitmap file (the default runs the
        /// desktop's own tool); false when it could not.
        std::function<bool(const std::string& file)> SetWallpaperFile;
        std::function<void()> PressRunButton;         ///< request 36
        std::function<void(bool select)> SelectPage;  ///< requests 38, 39
        std::function<void()> CloseMainWindow;        ///< request 22
        std::function<void(bool full)> ApplyMode;     ///< the window side of Setmode
        std::function<void()> FitContentsArea;        ///< the contents area's height
        std::function<void(tNVPicture* picture)> PaneToBack;
        std::function<void()> RepaintPictureArea;
        std::function<void()> HideTarget;             ///< the adjustment container
        std::function<bool()> ContentsVisible;
        std::function<void(bool open)> OpenAutoplayCover;
        std::function<void()> ShowMenus;
    } hooks;

private:
    void prelude();
    /// Takes the picture out of the list; it is freed once no request runs.
    void takeOut(tNVPicture* picture);
    void tellCleared(tNVPicture* picture);
    void freeTaken();
    bool inList(const tNVPicture* p) const;
    tNVPicture* pictureOf(TObject* sender) const;
    void request(TObject* sender, int code);
    void makeContentsPanel();
    /// The print panel in the picture area, the print frame filling it, and
    /// the hooks that reach the frame.
    void makePrintFrame();
    std::vector<tNVPlayItem*>* selection() const;
    std::unique_ptr<IProgress> progress(const std::string& caption, int maximum, bool cancel);
    /// "no items selected" for an empty selection; true when there is one.
    bool haveSelection(const char* refusal = "no items selected");
    /// Renames an item's file to `name` + `ext` in its folder (a store
    /// category's store file, ".db"); false when it could not move.
    bool renameItemFile(tNVPlayItem* item, const std::string& name, const std::string& ext, bool keepOldName);
    /// The item's file takes part in renames: "General" items and store
    /// categories.
    static bool renamesFile(const tNVPlayItem* item);
    void saveLists(const std::vector<tNVPlayList*>& lists);
    /// The clipboard takes copies of the selected items.
    void clip();
    std::unique_ptr<TBitmap> work_;  ///< ComposeCollage's bitmap
    bool reverse_ = false;           ///< showing together walks backwards

    tNVEnvironment* env_;
    std::unique_ptr<TTimer> timer_;
    std::vector<tNVPicture*> displayed_;
    std::vector<tNVPicture*> taken_;  ///< out of the list, freed when the outermost request ends
    tNVPicture* current_ = nullptr;
    tNVPlayItem* currentItem_ = nullptr;
    tNVRepository* store_ = nullptr;
    std::unique_ptr<tNVPlayItemPL> topItem_;
    tNVPlayList* root_ = nullptr;
    tNVReSizable* printPanel_ = nullptr;
    TFrameprint* printFrame_ = nullptr;
    std::unique_ptr<tNVPlayItemPL> clipItem_;
    tNVPlayList* clipList_ = nullptr;
    std::vector<std::string> thumbButtons_;
    TObject* deferredSender_ = nullptr;
    bool fullBeforeAuto_ = false;
    bool busy_ = false;
    int depth_ = 0;
    tNVListbox1* contents_ = nullptr;
    int newStuff_ = 0;      ///< raised before each "new stuff N" is made
    int subLists_ = 1;      ///< the number of the next "sub list N"
    bool firstTarget_ = false;
};

}  // namespace orv
