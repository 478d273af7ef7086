#pragma once
// tNVEnvironment: the one shared state object of the program. The main window
// makes exactly one at start-up and hands it to every manager, frame, item,
// list, store, controller and pane. It holds the settings, the shared lists,
// the current picture, links to the main window's parts, and the events
// through which the subsystems talk without knowing one another.
//
// The settings table and the reading and writing of the settings are in
// NVSettings.cpp.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/base/Color.h"
#include "platform/base/Object.h"
#include "platform/base/StringList.h"
#include "platform/base/Types.h"
#include "collection/NVStyledHold.h"

namespace orv {
class TRegistry;
}

namespace orv {

class tNVEnvironment;
class tNVPicture;
class tNVSizes;
class tnvEffects;
class tNVPlayItem;
class tNVPlayList;
class tNVRedEyeList;

// ---- method types of the environment's events ----
/// (sender, request code)
using tplayevent1 = std::function<void(TObject* sender, int callback)>;
/// (files, receiving playlist, name) -> the playlist that got the items
using tplayevent3 = std::function<TObject*(TStringList& files, TObject* playlist, const std::string& name)>;
/// (sender, n, lookahead, shift)
using tlcevent1 = std::function<void(TObject* sender, int n, bool lookahead, bool shift)>;
/// (sender, n, lookahead)
using tmpegevent = std::function<void(TObject* sender, int n, bool lookahead)>;
using tPanelEvent1 = std::function<void(bool SetChange)>;
using tPanelEvent4 = std::function<void(int a)>;
using TNotifyEvent = std::function<void(TObject* sender)>;

// ---- what the environment needs of the user interface above it ----

/// The status line of the main window.
class tNVStatusLine {
public:
    virtual ~tNVStatusLine() = default;
    /// Shows the text and repaints at once.
    virtual void ShowStatus(const std::string& text) = 0;
};

/// The progress bar of the status line.
class tNVStatusProgress {
public:
    virtual ~tNVStatusProgress() = default;
    virtual void SetProgress(int position, int maximum, bool visible) = 0;
};

/// The diagnostics window, once the user has opened it.
class tNVDiagSink {
public:
    virtual ~tNVDiagSink() = default;
    virtual void addstring(const std::string& line) = 0;
};

/// The main window's placement, as the settings read and write it.
class tNVWindowPlacement {
public:
    virtual ~tNVWindowPlacement() = default;
    virtual bool IsMaximized() const = 0;
    /// Puts the window in the normal state at (left, top).
    virtual void SetNormalAt(int left, int top) = 0;
    virtual void SetWidth(int w) = 0;
    virtual void SetHeight(int h) = 0;
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

/// The adjustment window as the environment reaches it: the container of
/// the adjustment pages.
class tNVAdjustmentWindow {
public:
    virtual ~tNVAdjustmentWindow() = default;
    /// Hands the records to the pages, which refresh their read-outs;
    /// `thumb`: the picture uses its thumbnail sizes.
    virtual void SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) = 0;
    /// A shown item's progress, for the movie position control.
    virtual void OnNotify(tNVPlayItem* item, int progress, const std::string& status, bool playing) = 0;
};

/// The automatic-play control as the environment reaches it: it moves on
/// when the shown item reports it is done.
class tNVAutoPlayControl {
public:
    virtual ~tNVAutoPlayControl() = default;
    virtual void OnNotify(tNVPlayItem* item, int progress) = 0;
    /// Shows the control when it is hidden (a pointer move in full-screen
    /// mode); nothing by default.
    virtual void ShowControl() {}
};

/// A picture control panel whose size picker the environment seeds.
class tNVSizeOptions {
public:
    virtual ~tNVSizeOptions() = default;
    /// Sets the size picker's options from width x height.
    virtual void seedarray(int width, int height) = 0;
};

/// A picture pane that runs an outside program: the identifier of the
/// program it started and the instance value that stands for its window.
class tNVProgramPane {
public:
    virtual ~tNVProgramPane() = default;
    virtual int ProgramId() const = 0;
    virtual int ProgramInstance() const = 0;
};

/// The lines of the diagnostics log: when it holds more than 200 lines the
/// oldest is removed before a new one is added (so at most 201 are kept).
class tNVDiagLines {
public:
    void Add(const std::string& line);
    void Clear() { lines_.Clear(); }
    const TStringList& Lines() const { return lines_; }

private:
    TStringList lines_;
};

class tNVEnvironment : public TObject {
public:
    /// Makes the environment over the settings store `reg` (not owned; may
    /// be null in tests, then settings are neither read nor saved). Never
    /// raises.
    /// `screenWidth` and `mainFontName` are the screen's width and the main
    /// window's font, which some defaults derive from.
    explicit tNVEnvironment(TRegistry* reg, const std::string& applicationTitle = "Orvinel",
                            int screenWidth = 1024, const std::string& mainFontName = "Arial");
    /// Saves the keyword master list, frees what it owns.
    ~tNVEnvironment() override;
    tNVEnvironment(const tNVEnvironment&) = delete;
    tNVEnvironment& operator=(const tNVEnvironment&) = delete;

    // =================== events (all start unassigned) ===================
    tplayevent1 OnRequest;
    tplayevent3 MakePlayItems;
    tlcevent1 OnPlay;
    tPanelEvent4 OnThumb;
    tmpegevent OnMPEGevent;
    tPanelEvent4 OnEditPic;
    tPanelEvent1 OnNewSize;
    tPanelEvent4 presetclick;
    tPanelEvent4 presetclickr;

    /// Sends a request to the list manager. Codes below 0 or above 40 and
    /// the codes 2, 21, 26 and 27 are refused with "dmgr-invalid request, "
    /// and the code; until a handler is installed requests are dropped.
    void Request(TObject* sender, int code);
    static bool IsValidRequest(int code);

    /// The listener table: at most MaxListeners entries, called in order of
    /// registration. Returns a handle, or -1 when the table is full (the
    /// listener is then not registered and a diagnostics line says so).
    static constexpr int MaxListeners = 51;
    int RegisterNotifyEvent(TNotifyEvent listener);
    /// Removes a listener (an object that goes before the environment must).
    void UnregisterNotifyEvent(int handle);
    /// Calls every listener with `sender`.
    void ActionNotifyEvents(TObject* sender);
    int ListenerCount() const;

    // =================== current picture ===================
    TObject* currentitem = nullptr;
    TObject* currentcontroller = nullptr;
    /// Makes the item and controller current; with no item the sizes and
    /// effects go back to the defaults and OnThumb/OnNewSize are cleared;
    /// then every listener is told.
    void setpi(TObject* item, TObject* controller);
    /// The current sizes and effects records point back at the defaults.
    void pointertosizes();
    /// Hands the records to the adjustment window when there is one; with
    /// either record missing the default sizes and effects go instead, with
    /// the current controller's thumb flag. An error of the window is
    /// swallowed.
    virtual void SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool flag);
    /// A shown item's progress: all four values to the adjustment window,
    /// the item and progress to the automatic-play control, each when there.
    void OnProgress(tNVPlayItem* item, int progress, const std::string& status, bool playing);
    /// Among the panes of the displayed pictures, the first one other than
    /// `pane` whose program identifier is `programId`: its instance value;
    /// 0 when there is none.
    int IsAppInstInUse(const tNVProgramPane* pane, int programId) const;
    /// Seeds the panel's size options with DefSize1 x DefSize2.
    void Seed(tNVSizeOptions* panel);
    /// The current sizes record (the current picture's, else the default).
    tNVSizes* sizes = nullptr;
    /// The current effects record (the current picture's, else the default).
    tnvEffects* effects = nullptr;
    tNVSizes& DefaultSizes() { return *defsizes_; }
    tnvEffects& DefaultEffects() { return *defeffects_; }
    /// The sizes record of the thumbnail grid.
    std::unique_ptr<tNVSizes> sz;
    std::unique_ptr<tNVSizes> splashsizes;
    int Thumbset = 0;
    TObject* Thumbpl = nullptr;
    /// The item standing for the shown thumbnail page (none when none).
    TObject* Thumbitem = nullptr;
    /// The current picture is a cell of a print page.
    bool printpage = false;
    /// The standard picture size (also the reference area).
    int stdwidth = 640, stdheight = 480;
    /// Diagnostics mode, switched on for the run by the access word.
    bool diagmode = false;
    /// The product's web page and the feedback mail address (empty: none).
    std::string homepage, feedbackmail;

    // =================== links given by the main window ===================
    TObject* mainform = nullptr;
    tNVStatusLine* statuslabel = nullptr;
    tNVStatusProgress* statusprog = nullptr;
    tNVDiagSink* DiagListbox = nullptr;
    tNVWindowPlacement* placement = nullptr;
    TObject* APlaylist = nullptr;   ///< root playlist (not owned)
    /// The window-layout panels the panel manager makes (not owned; the
    /// shell and the viewer know their classes).
    TObject *AMainPanel = nullptr, *ATopStrip = nullptr, *ATopLeft = nullptr, *ATopClient = nullptr,
            *ALeftColumn = nullptr, *AContentsArea = nullptr, *ACentrePanel = nullptr, *AStatusStrip = nullptr,
            *AViewingFrame = nullptr, *ARightStrip = nullptr, *ACornerMark = nullptr, *APicArea = nullptr,
            *AScrollArea = nullptr, *AOrigin = nullptr, *AContentsPage = nullptr, *AListControl = nullptr,
            *ATarget = nullptr, *ACommandPanel = nullptr, *AContentsPanel = nullptr, *AMainMenu = nullptr,
            *Aselecteditems = nullptr, *Abuild = nullptr, *AViewportCover = nullptr, *ACommandGroup = nullptr,
            *AWallImage = nullptr, *AOptionsFrame = nullptr, *AKWPanel = nullptr, *ACataloguer = nullptr;
    tNVAdjustmentWindow* AControlPan = nullptr; ///< adjustment window (not owned)
    /// The adjustment container's parts (not owned; the viewer knows their
    /// classes): its 64-pixel bottom strip, its text page, the floating
    /// border-colour panel, the caption text box and the fast preset group.
    TObject *ATargetStrip = nullptr, *ATextPage = nullptr, *ABorderColourPanel = nullptr, *ACaptionBox = nullptr,
            *AFastPresets = nullptr;
    /// The autoplay control's "Full screen" button, its full-screen
    /// navigator and the adjustment bar's category panel (not owned; the
    /// shell sets them).
    TObject *AFullScreenButton = nullptr, *AFullScreenNavigator = nullptr, *ACategoryPanel = nullptr;
    /// Shows the keywords panel in a mode (0 classify); the shell sets it.
    std::function<void(int mode)> OnShowKeywords;
    /// The current item's information text (its name, a line break, then
    /// what the text page's information line shows).
    std::string iteminfo;
    tNVAutoPlayControl* AListcon = nullptr;     ///< automatic-play control (not owned)
    /// Shows the crop panel once a crop is finished (the shell sets it).
    std::function<void()> OnShowCropPanel;
    /// Plays a sound: n = -1 the file, n >= 0 the click sound n (the shell
    /// sets it; unset, nothing sounds).
    std::function<void(int n, const std::string& file)> OnPlaySound;
    void playsound(int n, const std::string& file) {
        if (OnPlaySound) OnPlaySound(n, file);
    }
    /// The controls the colour style recolours (not owned; a control that
    /// goes before the environment takes itself out, through a
    /// tNVStyledHold).
    std::vector<TObject*> AStyledControls;
    /// Lives as long as the environment: parts that may outlive it keep a
    /// Watch() and touch it only while that holds.
    TLifetime Lifetime;
    /// The controllers of the displayed pictures, as the list manager
    /// gives them (unset: none).
    std::function<std::vector<tNVPicture*>()> aPicObjects;
    /// The size of the control on which picture panes are made (the shell
    /// sets it; 0 x 0 until then).
    std::function<TPoint()> AParentSize;
    TPoint ParentSize() const { return AParentSize ? AParentSize() : TPoint{}; }
    /// Width of the screen, for the thumbnail-column default.
    int screenwidth = 1024;
    /// The main window's font name (default of the caption and title fonts).
    std::string mainfontname = "Arial";

    void setstatus(const std::string& text);
    void setstatuspos(int position, int maximum, bool visible, const std::string& text);
    /// A diagnostics line: passed to the diagnostics window when one is
    /// attached and the program is not closing; dropped otherwise.
    void Diag(const std::string& text);
    void HandlePlayInt(TObject* sender, int n, bool lookahead, bool shift);
    /// Raises request 19 (stop automatic play).
    void KillAutoRun();
    /// Raises request 16, then true when music is flagged or queued.
    bool IsAnyMusicPlaying();
    /// Unscrambles a locked item read from a file when its key is on the
    /// key ring; marks it locked when the key is not there. An item that is
    /// not locked afterwards gets its keyword list from its keyword text,
    /// and its keywords join the master list.
    void unlockitem(tNVPlayItem& item);
    /// 0 picture sizing, 1 and 4 position, 2 split, 3 border, 5 blank;
    /// other indexes: nullptr.
    const TStringList* GetOptionList(int index) const;

    // =================== product ===================
    int Appno = -1;
    std::string pversion;
    std::string plname = "Orvinel Info.zelpd";

    // =================== state flags ===================
    bool Settingup = true;
    bool closing = false;
    bool somethingschanged = false;
    bool disableredeye = false;
    bool CanAdjustStuff = true;
    bool Autorun = false;
    /// Automatic play starts again at the other end of the contents.
    bool Loop = false;
    bool MusicFlag = false;
    bool Fullscreennow = false;
    bool publishing = false;
    bool showhisto = false;
    bool printing = false;
    bool yesathumbwasclicked = false;
    /// alphacrop: crop mode; alphasize: the cropped view after cropping;
    /// alphasizeb: the second crop flag (set by the finishing button 3).
    bool proxy = false, proxyfill = false, alphacrop = false, alphasize = false, alphasizeb = true;
    bool textonly = false;
    /// Frame adjust: the adjustment container is showing.
    bool frameadjust = false;
    /// The print page's cell size and its preview pixels per print unit
    /// (the print frame sets them; the unit is `units`: 0 inches, else
    /// centimetres).
    int printcellx = 0, printcelly = 0;
    double printppu = 0.0;
    /// While set, every render runs the automatic colour analysis.
    bool autocolour = false;
    /// The red-eye fixes of the current picture (owned; never null).
    const std::unique_ptr<tNVRedEyeList> redeyes;
    /// The histogram frame's distribution-graph and adjustment-graph
    /// canvases (not owned; null while the frame has not handed them over).
    TCanvas* histocanvas = nullptr;
    TCanvas* adjustcanvas = nullptr;
    /// Told after a render has drawn onto the graph canvases, so that the
    /// controls showing them repaint (unset: nobody is told).
    std::function<void()> OnGraphsDrawn;
    void GraphsDrawn() {
        if (OnGraphsDrawn) OnGraphsDrawn();
    }
    /// Adds a red-eye fix to the current picture, as the red-eye frame's Add
    /// button does (installed by that frame; unset: nothing happens).
    std::function<void()> OnAddRedEye;

    /// One adjustment control of the adjustment panels and frames, under
    /// the name the main window's adjustment bar shows for it (not owned).
    struct tNVAdjustControl {
        std::string name;
        TObject* control = nullptr;
    };
    /// The adjustment controls in order of registration.
    std::vector<tNVAdjustControl> adjustcontrols;
    void AddAdjustControl(const std::string& name, TObject* control);
    /// The first control registered under `name`; null when there is none.
    TObject* FindAdjustControl(const std::string& name) const;
    /// The sliders and sizers of the adjustment panels and frames, in order
    /// (not owned).
    std::vector<TObject*> sliderlist;
    /// Takes a control out of the adjustment controls and the slider list;
    /// a control that goes before the environment must.
    void ForgetAdjustControl(TObject* control);
    /// Width of the frame around each thumbnail cell.
    int thumbframe = 5;
    /// True while the caption editor (the adjustment container's text
    /// page) shows; unset: never.
    std::function<bool()> CaptionEditorVisible;
    /// The picture area's background colour: the background colour's three
    /// components.
    TColor PicAreaColour() const { return RGB(bgr, bgg, bgb); }
    bool showsidebar = false;
    bool allig = false, logo = false, playlistperfolder = false, autocircuit = false;
    int buttoneffect = 5, interfacemode = 1, activepage = 0, border = 5;
    int piccount = 0, picount = 0, proxymaxx = 0, proxymaxy = 0, Fwd = 0, numberingroup = 0,
        thumbpagesindex = 0;
    double scale = 1.0;
    std::string fonttext = "Arial";
    std::string foldername, css, thumbname, bggraphic, descriptionblock, selectedlist;

    // =================== lists ===================
    TStringList ARepList;        ///< open stores, sorted, no duplicates
    TStringList AMasterKeyWords; ///< keyword master list (kwmast.txt)
    TStringList AGroupKeyWords;
    TStringList openfilelist;
    TStringList folderlist;      ///< monitored folders, sorted, no duplicates
    /// Monitored folders that were not there when the settings were read;
    /// kept so that they are written back and not lost.
    TStringList folderlistmissing;
    TStringList directories;     ///< recent folders, most recent first
    TStringList lastpl;          ///< recent playlists, most recent first
    TStringList joysticks;
    TStringList htmlcolors;      ///< gallery style list
    std::vector<TObject*> bgqueue;  ///< background play queue (not owning)

    // =================== the settings (see NVSettings.cpp) ===================
    bool autothumbs, showhints, AutoClassify, autoscroll, AutoOrganise, Shrinkit, Stretchit, centrepic,
        autoshowsizers, FullScreen, statson, DontQueue, SkipIfBusy, QueueBg, allowphantomselect,
        AskAboutOrphans, alwayscheckfororphans, userecyclebin, showclutz, exctemp, key71flag, splitpanel,
        showmenus, showbutgroup, htmlshadow, htmlusewatermark, htmladdpic, htmlpicxpar, showtips, dontnag,
        autoconvertbitmaps, printdesc, showinfo, showbasebar, printtexta, printtextb, printtextc,
        printtextd, fillit, cgvisible, datbase, largefont;
    int32_t thumbpagex, thumbpagey, thumbsx, thumbsy, ListWidth, DefSize1, DefSize2, DefSize3, DefSize4,
        minspace, bevel, Displaycol, ControlCol, BorderCol, FontCol, fontdelta, class1, class2, class3,
        class4, treesplit, key98number, effect, htmlfontsize, waterpos, htmlpikwd, htmlpicalign,
        htmlmargin1, htmlmargin2, compressionquality, textspeed, wallindex, skin, marginx, marginy,
        marginl, marginr, margint, marginb, marginh, marginv, marginz, units, titlesize1, titlecolor1,
        titlesize2, titlecolor2, defcapsize, defcapcol, blackcolor, greencolor, tipindex, replayspeed,
        lastresizedx, lastresizedy;
    int bgr, bgg, bgb;  ///< background colour (key44) as components 0..255
    /// The system highlight colour, taken with the defaults (not a setting):
    /// title bars use it under the system colour scheme.
    TColor color1 = clHighlight;
    std::string cust1, cust2, cust3, cust4, lastfolder, initialdir, BGList, imagedir, imagename, thumbdir,
        watermark, htmlfontname, htmltitle, htmldesc, htmlkeys, htmlpic, killblacklist, startnum, picname,
        lastplaylist, titlefont1, titleflags1, titlefont2, titleflags2, defcapflags, defcapfont,
        template_, diagword;
    /// The ten layout presets (index 0..9 for presets 1..10); a preset is
    /// empty while its frame width is 0. Each has an effects text.
    std::array<std::unique_ptr<tNVSizes>, 10> presets;
    std::array<std::string, 10> preseteffects;
    /// Thumbnail cell size worked out by calcthumbs.
    int thumbcellx = 0, thumbcelly = 0;

    /// Every setting to its default, the option lists, the ten empty entries
    /// of both recent lists, the thumbnail grid for 640 x 480.
    void SetDefaults();
    /// Reads the settings: machine hive, then the user hive over it.
    void ReadSettings();
    /// Writes the settings to both hives; a hive that cannot be written is
    /// skipped.
    void SaveSettings();
    void ReadSettings1();
    void ReadSettings2();
    void ReadSettings3(bool withFolders);
    void SaveSettings1();
    void SaveSettings2();
    /// The thumbnail cell size for an area.
    void calcthumbs(int width, int height);
    void setfstatson(bool on) { statson = on; }

    /// The registry key of the settings.
    static constexpr const char* RegistryKey = "Software\\Harrowmere\\ZEL";
    TRegistry* Registry() const { return reg_; }

    // ---- folders and files (NVEnvironmentFiles.cpp) ----
    // The data folder, temporary files, the working folder, recent folders
    // and playlists, the folder roots of the contents tree, the open-dialog
    // filter, the file reference list, drives and the user's name.

    /// A mounted volume: what the program calls a drive.
    struct tNVVolume {
        std::string root;     ///< mount point ("/" for the root file system)
        std::string device;   ///< the mounted source ("/dev/sda1", "tmpfs", ...)
        std::string fstype;
        std::string label;    ///< the file system's label ("" when it has none)
        std::string uuid;     ///< the file system's UUID ("" when unknown)
        bool removable = false;  ///< removable or optical media (the old "a:" and "d:")
        bool drive = false;      ///< a real device volume that may become a folder root
    };
    /// Where the volume table comes from; tests install their own.
    class tNVVolumeSource {
    public:
        virtual ~tNVVolumeSource() = default;
        virtual std::vector<tNVVolume> Volumes() = 0;
    };
    /// The mounted volumes (not owned); null: the system's mount table.
    tNVVolumeSource* volumes = nullptr;

    /// File masks of the open dialogs (defaults as SetFileMaskDefaults sets them).
    std::string extdb = "*.db;", extpl = "*.zelpl;*.zelpd;", extcat = "*.zelcat;",
                extpic = "*.bmp;*.gif;*.jpg;*.pcc;*.pcd;*.pcx;*.pdd;*.png;*.ppm;*.psd;*.psp;*.tga;*.tif;*.jpe;"
                         "*.jpeg;*.ping;*.tiff;",
                extavi = "*.mpg;*.mpe;*.mpeg;*.avi;*.asf;*.asx;", extram = "*.rm;*.ram;*.ra;*.wmv;",
                extmus = "*.wav;*.mid;*.mp3;*.m3u;*.wma;", exttxt = "*.txt;*.htm;";
    /// The filter text last built by getfilterset.
    std::string filterset;
    /// The file reference list: file names and their values as decimal text,
    /// two lists of equal length (when they differ, both are emptied).
    TStringList filerefnames, filerefvalues;
    /// Volume labels set by the program, "uuid=label" (a volume without a
    /// UUID is keyed "mount:" + its root); to be kept with the settings.
    TStringList volumelabels;
    /// Root items of the contents tree are folder items of the root
    /// playlist; the playlist layer installs these. Make: (folder, name) ->
    /// the item or null. Free: frees the first folder item named like the
    /// folder (ignoring case). Refresh: rebuilds an item's list.
    std::function<TObject*(const std::string& folder, const std::string& name)> OnMakeFolderRoot;
    std::function<void(const std::string& folder)> OnFreeFolderRoot;
    std::function<void(TObject* root)> OnRefreshFolderRoot;
    /// The temporary-file counter, one for the whole program.
    static int tempcounter;

    /// The default file masks (part of SetDefaults).
    void SetFileMaskDefaults();
    /// The data folder "Orvinel/" with a final '/', made when missing (a
    /// folder that cannot be made is still returned): in the documents
    /// folder when that exists, else in the program's folder when that can
    /// be written, else in $XDG_DATA_HOME.
    static std::string getbasedirectory();
    /// The same choice for given documents and program folders.
    static std::string ChooseDataFolder(const std::string& documents, const std::string& exeDir);
    /// An XDG user folder ("XDG_DOCUMENTS_DIR", ...) from user-dirs.dirs,
    /// else $HOME + "/" + `fallback`.
    static std::string XdgUserDir(const std::string& key, const std::string& fallback);
    /// Moves an older installation's folder "Brennock" to "Orvinel" beside
    /// it, in the documents folder, the program's folder and $XDG_DATA_HOME;
    /// never over an existing folder; failures are ignored.
    static void updatebasedirectory();
    static void MoveOlderDataFolders(const std::string& documents, const std::string& exeDir);
    /// A name in the data folder, "tempczz" + counter + `ext` (with its
    /// dot), of which nothing exists yet. Raises EInOutError when all 5001
    /// counter values are taken.
    static std::string MakeATempFile(const std::string& ext);
    /// Deletes the data folder's files named "tempczz*.*" (files only, not
    /// folders, nothing below); failures are ignored.
    static void DeleteTempFiles();
    /// The data folder + "mystuff/" + name (no final '/').
    static std::string WorkingFolder(const std::string& name = "tempz");
    /// Makes the working folder and its pictures and thumbnails sub-folders
    /// (each only when its name is longer than one character); returns it.
    static std::string MakeWorkingFolder(const std::string& name = "tempz", const std::string& images = "images",
                                         const std::string& thumbnails = "thumbnails");
    /// Empties and removes "mystuff/tempz/images" and ".../thumbnails" (files
    /// only; a folder left inside keeps its parent).
    static void CleanWorkingFolder();
    /// The save dialog: empty when cancelled; otherwise the chosen path, its
    /// extension replaced by ext1, ext2 or ext3 for filter index 1, 2 or 3,
    /// and its folder made the current folder.
    std::string MakeARealFile(const std::string& title, const std::string& fileName, const std::string& filter,
                              const std::string& ext1, const std::string& ext2, const std::string& ext3);
    /// Makes the folder current and puts it first in the recent folders.
    void AddRecentFolder(const std::string& folder);
    /// Puts a playlist file first in the recent playlists.
    void AddRecentList(const std::string& file);
    /// Empties entries 0..9 of the recent folders and the current folder.
    void cleardirectories();
    /// Builds the folder roots of the contents tree; raises request 5.
    void openstring();
    /// Adds the labelled volumes (other than the home one) to the monitored
    /// folders, with root items when `makeRoots`; only after openstring.
    void checkdrives(bool makeRoots);
    /// A root item for an existing folder, named `name` or the folder.
    TObject* trawl(const std::string& folder, const std::string& name);
    /// Frees the root item of the folder; raises request 5.
    void untrawl(const std::string& folder);
    /// Refreshes the last standard folder root; raises request 35.
    void refreshstring();
    /// Forget a root item that is being freed.
    void ForgetFolderRoot(TObject* root);
    /// The filter text of the open dialogs (also kept in `filterset`).
    std::string getfilterset(bool withAll);
    void Addfile(const std::string& name, int value);
    void RemoveFile(const std::string& name);
    /// The value kept for the file; 0 when it is not listed or not a number.
    int CheckFile(const std::string& name);
    /// The volume holding `path` (the mount with the longest matching root).
    tNVVolume VolumeOf(const std::string& path);
    /// True when the path lies on the volume holding $HOME (the old "c:").
    bool OnHomeVolume(const std::string& path);
    /// The label of the volume holding `drive` (a path): one set by the
    /// program, else the file system's; "xx" when there is none.
    std::string GetVolumeName(const std::string& drive);
    /// Sets the program's label for the volume holding `drive`.
    void setvolname(const std::string& drive, const std::string& label);
    /// The drives a user picks from: the volume holding $HOME first (the
    /// old "c:"), then the volumes that may become folder roots, in mount
    /// order.
    std::vector<tNVVolume> DriveVolumes();
    /// The root of the drive a letter names (any case): "c" the volume
    /// holding $HOME, "d" the first removable volume and "e", "f", ... the
    /// removable ones after it; "" when nothing is mounted there.
    std::string DriveRoot(char letter);
    static std::string GetCurrentUserName();

private:
    std::vector<tNVVolume> volumeTable();
    std::string volumeKey(const tNVVolume& v) const;
    bool drivesflag_ = false;
    TObject* laststandardroot_ = nullptr;

public:
    // ---- end of folders and files ----

    // ---- layouts, thumbnail grid, play queue and appearance (NVEnvironmentLayouts.cpp) ----
    // The ten layout presets and their descriptions, the thumbnail grid and
    // page stepping, the fitting flags, the background play queue, the
    // colour scheme, menu lettering and the rotated fonts. What needs the
    // real user interface goes through the hooks below, which the shell
    // installs; each may be left empty.

    static constexpr int PresetCount = 10;
    /// The texts of the six layouts older versions built in for presets
    /// 1..6 (index 0..5); a preset still beginning with one is laid out anew.
    static const std::array<const char*, 6> OldPresetTexts;
    /// A preset is empty while its frame width is 0.
    static bool PresetEmpty(const tNVSizes& preset);
    /// "Preset configuration number n   -   " and the preset's description,
    /// for preset index 0..9; any other index gives false and an empty text.
    bool getdesc(int index, std::string& text) const;
    /// Lays out the presets for the picture area: presets 1..6 still holding
    /// an old built-in layout are emptied; with preset 1 empty the adjustment
    /// window is seeded; the thumbnail page becomes the picture area; every
    /// empty preset gets its standard layout.
    void setthesizes();
    /// Only when the record is empty: reset to width x height, the image
    /// mode, both borders `border` (negative: drawn inside the frame).
    static void setstdsize(tNVSizes& record, int width, int border, int mode, int height);
    /// Copies a layout: scale, border, frame, display, bevel, pan and pan
    /// mode (pan lock off), colour; a custom-sized image is scaled to the
    /// target's picture; last the image mode. Position and caption are not
    /// copied. `flag` has no effect.
    static void CopySizes(const tNVSizes& source, tNVSizes& target, bool flag = false);
    /// Applies preset n (1..10; others do nothing): its layout when it is not
    /// empty, its effects text always into `effects`, then the target's
    /// position (0, 0).
    void CopyStdSizes(int n, tNVSizes& target);
    /// Stores the layout as preset n (1..10; others do nothing) with the
    /// text of the current effects.
    void SetStdSizes(int n, const tNVSizes& source);
    /// DefSize1..DefSize4 := the values; width and height go on to the
    /// adjustment window through OnSeedArray.
    void SeedArray(int width, int height, int third, int fourth);
    std::function<void(int width, int height)> OnSeedArray;

    /// Columns and rows, each limited to 1..10; the grid is worked out for
    /// the picture area; request 5 when `notify`.
    void setthumbsxandy(int columns, int rows, bool notify);
    /// The same for one of them, always with request 5.
    void setthumbsx(int count);
    void setthumbsy(int count);
    /// The playlist whose thumbnail pages show (Thumbpl), or none.
    tNVPlayList* ThumbPlayList() const;
    /// Thumbnail page stepping: without a page list the current item's list
    /// and page are taken; n = 4 shows the next page, n = 5 the previous one;
    /// other n do nothing.
    void Playint(int n);
    /// Shrinkit, Stretchit, centrepic, fillit in that order.
    void shrink(bool shrinkIt, bool stretchIt, bool centre, bool fill);

    /// ControlCol := colour; BorderCol := each of red, green and blue 20
    /// darker (not below 0; a system colour is resolved first); repaint.
    void SetControlCol(TColor colour);
    /// FontCol := colour; the main window takes it through OnFontColChanged.
    void SetFontCol(TColor colour);
    /// skin := on; the main window changes its scheme through OnSkinChanged.
    void ChangeSkin(int on);
    /// Stores the contents colour scheme (blackcolor, greencolor: settings
    /// key165 and key166) and has the main window apply it through
    /// OnChangeBlackAndGreen.
    void changeblackandgreen(TColor background, TColor text);
    std::function<void(TColor background, TColor text)> OnChangeBlackAndGreen;
    /// Repaints the main window through OnRepaintAll.
    void repaintall();
    std::function<void(int on)> OnSkinChanged;
    std::function<void(TColor colour)> OnFontColChanged;
    std::function<void()> OnRepaintAll;

    /// The background play queue holds at most this many items.
    static constexpr int MaxQueuedItems = 100;
    /// Appends the item while QueueBg is set and the queue has room; an item
    /// already queued is not added twice. Each outcome is logged.
    void AddItemToQueue(tNVPlayItem* item);
    void ClearQueue();
    /// Takes the first queued item off and plays it (nothing when empty).
    void PlayNextItem();

    static constexpr int RotatedFontCount = 18;
    /// The main font turned by 5 x (index + 1) + 180 degrees (185 to 270) for
    /// index 0..17; none for any other index.
    std::optional<TFont> getfont(int index) const;
    /// The main window's font (the shell installs it); when unset a font
    /// named `mainfontname`.
    std::function<TFont()> MainFormFont;

    /// A menu entry as adjustmenus sees it; the shell wraps its menus.
    class tNVMenuEntry {
    public:
        virtual ~tNVMenuEntry() = default;
        virtual int Count() const = 0;
        virtual tNVMenuEntry* Entry(int index) = 0;
        virtual bool Visible() const = 0;
        virtual std::string Caption() const = 0;
        virtual void SetCaption(const std::string& caption) = 0;
    };
    /// Letters the captions of the visible entries below `item` ("a.  ",
    /// "b.  ", ..., then ".  " alone from the 27th on), separators ("-")
    /// and hidden entries left out; each lettered entry's own entries are
    /// lettered from "a" again.
    void adjustmenus(tNVMenuEntry& item);

    // ---- end of layouts, thumbnail grid, play queue and appearance ----

    // ---- gallery pages and export stamp (NVEnvironmentGallery.cpp) ----
    // The HTML gallery pages (index pages, picture pages, page head and
    // page drop-down), the playlist link of the text panes, the stamp put
    // onto exported pictures and the free names of sized copies. Every text
    // that comes from settings, names or records is HTML-escaped and every
    // file name in a link is percent-encoded; the template parts and the
    // page title line are the user's own markup and go in as they are.

    /// The product web address a gallery page names; empty (no line) unless
    /// the build defines ORVINEL_WEB_ADDRESS.
    static const char* const ProductWebAddress;
    /// Splits a template page: head = the text before the first "</head>"
    /// (exact case; without it the head is empty and the whole text goes
    /// on); top = the rest through the first "<!Orvinel>" (empty without the
    /// tag); tail = what follows. Each part is set from its text's lines.
    static void SplitGalleryTemplate(const std::string& text, TStringList& head, TStringList& top,
                                     TStringList& tail);
    /// Entry `index` of the gallery style list; an entry missing from a
    /// short stored list gives its default.
    std::string GalleryStyle(int index) const;
    /// "\"#rrggbb\"" (lower-case hex, quotes included) of a decimal colour
    /// number (red in the low byte); raises EConvertError when the text is
    /// not a decimal number.
    static void HtmlColour(const std::string& number, std::string& text);
    /// Appends a page's head, script, body tag and navigation table to
    /// `lines`. `head` and `body` are the template parts, filled here when
    /// empty and kept for later pages. `pagenames` may be null.
    void WritePageHead(int index, TStringList& lines, const TStringList* pagenames, TStringList& head,
                       TStringList& body, const std::string& keywords, const std::string& prefix,
                       const std::string& titleline);
    /// Appends the page drop-down (only with more than one page and style
    /// entry 18 on).
    void WritePageSelect(int index, TStringList& lines, const TStringList* pagenames);
    /// Fills `output` with the index page `page` for the first (at most 100)
    /// pictures and, with style entry 20 on and as many thumbnails as
    /// pictures, saves one page per picture beside its pictures folder and
    /// puts that page's path in place of the picture in `pictures`. `items`
    /// holds each picture's keyword text with its tNVPlayItem as object (may
    /// be shorter: no keywords, no description). Raises EConvertError for a
    /// bad colour entry and the file error when a page cannot be saved.
    void makehtml(int page, TStringList& pictures, const std::string& titleline, TStringList& tail,
                  TStringList& body, TStringList& head, const TStringList& items, const TStringList& pagenames,
                  TStringList& output, const TStringList& thumbs);
    /// The link of a playlist for the text panes: the contents tree list
    /// hands in the item of its first row (null when it has no rows). The
    /// link names that item's file with the extension ".htm"; empty without
    /// an item.
    static std::string getlink(const tNVPlayItem* firstRow);

    /// Stamps the logo and the caption text onto `bmp` while `publishing`
    /// is set and the frame of `pictureSizes` is wider than 300 pixels;
    /// `publishing` is cleared in every case. A logo that is missing or
    /// cannot be read is left out (a diagnostics line says why).
    void ColorinBitMap(TBitmap& bmp, const tNVSizes& pictureSizes);
    /// Where a w x h block goes in a W x H picture at anchor `pos` (0..8:
    /// top left .. bottom right, row by row; other values top left) with
    /// margin m.
    static TPoint StampPlace(int pos, int W, int H, int w, int h, int m);
    /// A free name for a copy of `name`. The candidates form a chain of
    /// "Sized Copy of " / "Sized Copy (n) of " names. Without `shift` the
    /// result is the first candidate that does not exist. With `shift`
    /// every existing file of the chain moves one step along it so that
    /// `name` itself becomes free, and the result is `name`. At `most`
    /// candidates (not for ".db" files) the chain ends in a fresh name
    /// ("... (2).ext", "... (3).ext", ...) instead of deleting the last
    /// copy: no file is ever deleted or overwritten. Raises EInOutError when
    /// a move fails (the name is then still taken) or no fresh name is left.
    static void GetNextClearVersion(const std::string& name, bool shift, std::string& result, int most);

    // ---- end of gallery pages and export stamp ----

    // ---- item icons (NVEnvironmentIcons.cpp) ----
    // Two icon forms per entry, same index in both lists, and the extension
    // each entry stands for ("" for the pictures the program brings).

    /// The first icon form of every entry (transparent copies, owned).
    std::vector<std::unique_ptr<TBitmap>> AIcons;
    /// The second form: the picture shrunk into (0, 2)-(10, 9) with the
    /// badge (LinkPic) over it at (1, 1) (owned).
    std::vector<std::unique_ptr<TBitmap>> AIcons2;
    /// The extension of each entry (lower case, with its "."; "" for none).
    TStringList iconexts;
    /// The badge of the second icon form: the first picture loaded.
    std::unique_ptr<TBitmap> LinkPic;
    /// Takes the first picture as the badge, then registers every picture
    /// (the first too) with an empty extension.
    void loadimages(const std::vector<TBitmap>& list);
    /// Adds both forms of the picture for `extension`; returns the index.
    int RegisterIcon(const TBitmap& picture, const std::string& extension);
    /// The icon index for a file's type: 0 without an extension; the entry
    /// registered for the (lower-cased) extension; otherwise, for an
    /// existing file whose name is more than its extension, the file type's
    /// own icon (OnAssociatedIcon, drawn on 40 x 40 and shrunk to 20 x 20)
    /// is registered and its index returned; else 0.
    int GetIconNum(const std::string& fileName);
    /// The first icon form at `index`, or null outside the list.
    const TBitmap* IconAt(int index) const;
    /// Draws the desktop's icon for the file's type onto the 40 x 40
    /// picture; false when there is none. Installed by the user interface.
    std::function<bool(const std::string& fileName, TBitmap& picture)> OnAssociatedIcon;

    // ---- end of item icons ----

private:
    struct Listener {
        int handle;
        TNotifyEvent fn;
    };
    TRegistry* reg_;
    std::vector<Listener> listeners_;
    int nextHandle_ = 1;
    std::array<TStringList, 6> optionLists_;
    std::unique_ptr<tNVSizes> defsizes_;
    std::unique_ptr<tnvEffects> defeffects_;
    /// Key numbers whose ring key was refused by a locked item's check
    /// value (the user is told once for each).
    std::set<int32_t> refusedkeys_;
    /// Extensions the desktop had no icon for.
    std::set<std::string> iconless_;
};

}  // namespace orv
