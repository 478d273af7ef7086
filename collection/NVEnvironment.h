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
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Object.h"
#include "platform/base/StringList.h"

namespace orv {
class TRegistry;
}

namespace orv {

class tNVEnvironment;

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
    explicit tNVEnvironment(TRegistry* reg, const std::string& applicationTitle = "Orvinel");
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
    /// Current and default layout and effects texts (the records replace
    /// these once they are wired in).
    void pointertosizes();
    int Thumbset = 0;
    TObject* Thumbpl = nullptr;

    // =================== links given by the main window ===================
    TObject* mainform = nullptr;
    tNVStatusLine* statuslabel = nullptr;
    tNVStatusProgress* statusprog = nullptr;
    tNVDiagSink* DiagListbox = nullptr;
    tNVWindowPlacement* placement = nullptr;
    TObject* APlaylist = nullptr;   ///< root playlist (not owned)
    TObject* AControlPan = nullptr; ///< adjustment window (not owned)
    TObject* AListcon = nullptr;    ///< automatic-play control (not owned)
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
    bool MusicFlag = false;
    bool Fullscreennow = false;
    bool publishing = false;
    bool showhisto = false;
    bool printing = false;
    bool yesathumbwasclicked = false;
    bool proxy = false, proxyfill = false, alphacrop = false, alphasize = false, alphasizeb = true;
    bool textonly = false;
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
    std::string cust1, cust2, cust3, cust4, lastfolder, initialdir, BGList, imagedir, imagename, thumbdir,
        watermark, htmlfontname, htmltitle, htmldesc, htmlkeys, htmlpic, killblacklist, startnum, picname,
        lastplaylist, titlefont1, titleflags1, titlefont2, titleflags2, defcapflags, defcapfont,
        template_, diagword;
    /// The ten layout presets as sizes texts, and their effects texts.
    std::array<std::string, 10> presetsizes;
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

    /// The data folder, made when missing, with a final '/'.
    static std::string getbasedirectory();

private:
    struct Listener {
        int handle;
        TNotifyEvent fn;
    };
    TRegistry* reg_;
    std::vector<Listener> listeners_;
    int nextHandle_ = 1;
    std::array<TStringList, 6> optionLists_;
};

}  // namespace orv
