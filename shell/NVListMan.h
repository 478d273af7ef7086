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
// that are not here yet (the print frame, the keywords panel, the command
// dispatcher, the output commands) are hooks, called when set.
//
// Opening files (NVListManFiles.cpp): request 29 puts the environment's file
// list into the playlist that receives new files, one item per file by its
// extension.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/ui/Timer.h"

namespace orv {

class TStringList;
class tNVEnvironment;
class tNVListbox1;
class tNVPicture;
class tNVPlayItem;
class tNVPlayItemPL;
class tNVPlayList;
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
    int NewStuffCounter() const { return newStuff_; }
    int SubListCounter() const { return subLists_; }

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
        std::function<void()> SavePictures;          ///< request 7
        std::function<void(int command)> GeneralRequest;  ///< the command dispatcher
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
    std::vector<tNVPlayItem*>* selection() const;

    tNVEnvironment* env_;
    std::unique_ptr<TTimer> timer_;
    std::vector<tNVPicture*> displayed_;
    std::vector<tNVPicture*> taken_;  ///< out of the list, freed when the outermost request ends
    tNVPicture* current_ = nullptr;
    tNVPlayItem* currentItem_ = nullptr;
    tNVRepository* store_ = nullptr;
    std::unique_ptr<tNVPlayItemPL> topItem_;
    tNVPlayList* root_ = nullptr;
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
