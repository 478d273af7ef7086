/*
 * Builds and takes down the program's shared state and passes requests, progress, status text and
 * change notices between parts that know each other only through pointers and callbacks. Links
 * that have not been given are skipped, so most calls are harmless before the main window has set
 * them. The default sizes and effects records are made early, and the current pointers fall back
 * to them whenever no item is current. The constructor installs item services that refer to this
 * object and the destructor takes them out again. The end of the code works out thumbnail cells
 * and keeps track of which controls are registered for recolouring.
 */
#include "collection/NVEnvironment.h"

#include "collection/NVEffects.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVRedEye.h"
#include "collection/NVSizes.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Registry.h"
#include "platform/base/SysUtils.h"

namespace orv {

void tNVDiagLines::Add(const std::string& line) {
    if (lines_.Count() > 200) lines_.Delete(0);
    lines_.Add(line);
}

tNVEnvironment::tNVEnvironment(TRegistry* reg, const std::string& applicationTitle, int screenWidth,
                               const std::string& mainFontName)
    : screenwidth(screenWidth), mainfontname(mainFontName), redeyes(std::make_unique<tNVRedEyeList>()), reg_(reg) {
    Settingup = true;
    thumbpagesindex = 0;
    replayspeed = 4;
    compressionquality = 85;
    largefont = false;
    // The destructor deletes these files too; this call catches those left by a run that did not
    // end through it.
    DeleteTempFiles();

    // Sorting and duplicate handling are set before the file is loaded, so that they already hold
    // while its lines come in.
    AMasterKeyWords.SetSorted(true);
    AMasterKeyWords.SetDuplicates(TDuplicates::dupIgnore);
    try {
        std::string kw = getbasedirectory() + "kwmast.txt";
        if (FileExists(kw)) AMasterKeyWords.LoadFromFile(kw);
    } catch (const Exception&) {
        // an unreadable keyword list leaves the list empty
    }
    AGroupKeyWords.SetSorted(true);
    AGroupKeyWords.SetDuplicates(TDuplicates::dupIgnore);

    // Any other title leaves Appno at -1 and pversion empty.
    if (applicationTitle == "Wendlebright" || applicationTitle == "Orvinel") Appno = 1;
    else if (applicationTitle == "Quillpost") Appno = 2;
    if (Appno == 1) pversion = "\"Orvinel\" - v6.0a";
    else if (Appno == 2) pversion = "\"Quillpost\" - v1001";
    plname = "Orvinel Info.zelpd";
    CanAdjustStuff = true;

    // The records receive this environment while it is still being built: sizes and effects are
    // null until the default records below exist.
    sz = std::make_unique<tNVSizes>(this);
    splashsizes = std::make_unique<tNVSizes>(this);
    defsizes_ = std::make_unique<tNVSizes>(this);
    defsizes_->Reset(0, 0);
    // sizes and effects only point at records owned elsewhere; the defaults are owned by defsizes_
    // and defeffects_.
    sizes = defsizes_.get();
    defeffects_ = std::make_unique<tnvEffects>();
    effects = defeffects_.get();
    for (auto& p : presets) {
        p = std::make_unique<tNVSizes>(this);
        p->FromString("");
    }

    ARepList.SetSorted(true);
    ARepList.SetDuplicates(TDuplicates::dupIgnore);
    thumbsx = 0;
    // This has to follow the making of sz, because calcthumbs leaves the grid record untouched
    // while sz is null.
    SetDefaults();

    folderlist.SetSorted(true);
    folderlist.SetDuplicates(TDuplicates::dupIgnore);
    // Items read from files are unlocked through this environment.
    tNVPlayItemServices services = PlayItemServices();
    // The services live outside this object and these callbacks capture this, so they must be
    // cleared before it goes. Starting from the services already set keeps the ones not replaced
    // here.
    services.UnlockItem = [this](tNVPlayItem& item) { unlockitem(item); };
    // Items take their icons from this environment's lists.
    services.IconCount = [this](bool large) { return static_cast<int>((large ? AIcons2 : AIcons).size()); };
    services.Icon = [this](bool large, int index) -> const TBitmap* {
        const auto& list = large ? AIcons2 : AIcons;
        if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
        return list[static_cast<size_t>(index)].get();
    };
    services.IconForExtension = [this](const std::string& ext) {
        // The program's own pictures are registered with an empty extension; without this test a
        // file with no extension would match the first of them.
        if (ext.empty()) return -1;
        for (int i = 0; i < iconexts.Count(); ++i)
            if (iconexts[i] == ext) return i;
        return -1;
    };
    SetPlayItemServices(services);
    DiagListbox = nullptr;
    Fullscreennow = false;
    closing = false;
    Autorun = false;
    picount = 0;
}

tNVEnvironment::~tNVEnvironment() {
    tNVPlayItemServices services = PlayItemServices();
    // Cleared first, while all members still exist. This happens whichever environment installed
    // the callbacks, so two environments must not overlap.
    services.UnlockItem = nullptr;
    services.IconCount = nullptr;
    services.Icon = nullptr;
    services.IconForExtension = nullptr;
    SetPlayItemServices(services);
    // An exception leaving a destructor would end the program, so a failed save is dropped.
    try {
        std::string dir = getbasedirectory();
        AMasterKeyWords.SaveToFile(dir + "kwmast.txt");
    } catch (const Exception&) {
        // nowhere to keep it: the list goes with the program
    }
    DeleteTempFiles();
}

bool tNVEnvironment::IsValidRequest(int code) {
    if (code < 0 || code > 40) return false;
    return code != 2 && code != 21 && code != 26 && code != 27;
}

void tNVEnvironment::Request(TObject* sender, int code) {
    if (!IsValidRequest(code)) {
        ShowMessage("dmgr-invalid request, " + IntToStr(code));
        return;
    }
    if (OnRequest) OnRequest(sender, code);
}

int tNVEnvironment::RegisterNotifyEvent(TNotifyEvent listener) {
    if (static_cast<int>(listeners_.size()) >= MaxListeners) {
        Diag("listener table full");
        return -1;
    }
    // Handles only count up and are not reused after removal, so an old handle cannot remove a
    // later listener.
    int h = nextHandle_++;
    listeners_.push_back(Listener{h, std::move(listener)});
    return h;
}

void tNVEnvironment::UnregisterNotifyEvent(int handle) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->handle == handle) {
            // erase invalidates the iterator, so the loop must end here.
            listeners_.erase(it);
            return;
        }
}

void tNVEnvironment::AddAdjustControl(const std::string& name, TObject* control) {
    adjustcontrols.push_back(tNVAdjustControl{name, control});
}

TObject* tNVEnvironment::FindAdjustControl(const std::string& name) const {
    for (const auto& a : adjustcontrols)
        if (a.name == name) return a.control;
    return nullptr;
}

void tNVEnvironment::ForgetAdjustControl(TObject* control) {
    // One control may be registered under several names; all its entries go.
    std::erase_if(adjustcontrols, [control](const tNVAdjustControl& a) { return a.control == control; });
    std::erase(sliderlist, control);
}

void tNVEnvironment::ActionNotifyEvents(TObject* sender) {
    // A listener may unregister itself while being told: walk a copy.
    std::vector<Listener> now = listeners_;
    // Because of the copy, a listener removed by another one during this round is still called
    // once, and one added during it waits for the next round.
    for (auto& l : now)
        if (l.fn) l.fn(sender);
}

int tNVEnvironment::ListenerCount() const { return static_cast<int>(listeners_.size()); }

void tNVEnvironment::pointertosizes() {
    sizes = defsizes_.get();
    effects = defeffects_.get();
}

// The listeners are told last, so they see the new item and controller. With an item given, sizes
// and effects stay as they were; setting them is left to others.
void tNVEnvironment::setpi(TObject* item, TObject* controller) {
    disableredeye = false;
    currentitem = item;
    currentcontroller = controller;
    if (!item) {
        pointertosizes();
        OnThumb = nullptr;
        OnNewSize = nullptr;
    }
    ActionNotifyEvents(this);
}

void tNVEnvironment::SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool flag) {
    if (!AControlPan) return;
    if (!sizes || !effects) {
        // The parameters hide the members of the same name, so only what is passed to the window
        // changes, not the current records.
        sizes = defsizes_.get();
        effects = defeffects_.get();
        auto* current = dynamic_cast<tNVPicture*>(currentcontroller);
        // The cast gives null for a missing controller or one of another class, and the flag is
        // then false.
        flag = current && current->thumb;
    }
    try {
        AControlPan->SetSizerSizes(sizes, effects, flag);
    } catch (const std::exception& e) {
        Diag(std::string("adjustment pages refused the sizes: ") + e.what());
    } catch (...) {
        Diag("adjustment pages refused the sizes");
    }
}

void tNVEnvironment::OnProgress(tNVPlayItem* item, int progress, const std::string& status, bool playing) {
    if (AControlPan) AControlPan->OnNotify(item, progress, status, playing);
    if (AListcon) AListcon->OnNotify(item, progress);
}

// The calling pane is skipped so that it does not find its own program. Since 0 means none, an
// instance value of 0 cannot be told from no match.
int tNVEnvironment::IsAppInstInUse(const tNVProgramPane* pane, int programId) const {
    if (!aPicObjects) return 0;
    for (tNVPicture* picture : aPicObjects()) {
        const tNVProgramPane* other = picture ? picture->ProgramPane() : nullptr;
        if (other && other != pane && other->ProgramId() == programId) return other->ProgramInstance();
    }
    return 0;
}

void tNVEnvironment::Seed(tNVSizeOptions* panel) {
    if (panel) panel->seedarray(DefSize1, DefSize2);
}

void tNVEnvironment::setstatus(const std::string& text) {
    if (statuslabel) statuslabel->ShowStatus(text);
}

void tNVEnvironment::setstatuspos(int position, int maximum, bool visible, const std::string& text) {
    // Without a progress bar the text is not shown either, even when a status line is there.
    if (!statusprog) return;
    statusprog->SetProgress(position, maximum, visible);
    setstatus(text);
}

void tNVEnvironment::Diag(const std::string& text) {
    if (DiagListbox && !closing) DiagListbox->addstring(text);
}

void tNVEnvironment::HandlePlayInt(TObject* sender, int n, bool lookahead, bool shift) {
    if (OnPlay) OnPlay(sender, n, lookahead, shift);
}

void tNVEnvironment::KillAutoRun() { Request(this, 19); }

bool tNVEnvironment::IsAnyMusicPlaying() {
    // The request goes out before MusicFlag is read, so that the handler can bring the flag up to
    // date first.
    Request(this, 16);
    return MusicFlag || !bgqueue.empty();
}

const TStringList* tNVEnvironment::GetOptionList(int index) const {
    switch (index) {
        case 0: return &optionLists_[0];
        case 1:
        case 4: return &optionLists_[1];
        case 2: return &optionLists_[2];
        case 3: return &optionLists_[3];
        case 5: return &optionLists_[5];
        default: return nullptr;
    }
}

void tNVEnvironment::calcthumbs(int width, int height) {
    // A stored column or row count below 1 would divide by zero: count it as 1.
    int cols = thumbsx < 1 ? 1 : thumbsx;
    int rows = thumbsy < 1 ? 1 : thumbsy;
    // Worked in doubles so that a stored gap cannot overflow; a gap too
    // large for the area still leaves cells of at least one pixel.
    auto cell = [this](int extent, int count) {
        // n cells have n - 1 gaps between them: 640 pixels, 4 columns and a gap of 10 give (640 -
        // 30) / 4 = 152.5, cut to 152. The limits keep the result within what an int can hold.
        double c = Trunc((static_cast<double>(extent) - static_cast<double>(count - 1) * minspace) / count);
        return static_cast<int>(std::clamp(c, 1.0, 2147483647.0));
    };
    thumbcellx = cell(width, cols);
    thumbcelly = cell(height, rows);
    // The cell size is stored even when there is no grid record to update.
    if (!sz) return;
    sz->Reset(thumbcellx, thumbcelly);
    sz->SetImageMode(0);
    sz->SetPanMode(4);
    sz->Image->SetLocked(true);
    sz->Frame->SetValues(thumbpagex, thumbpagey);
    // The bevel's carried first value is 10 and its kind the bevel setting
    // (what thumbnails scaled to the grid take); the border pair holds the
    // gap between cells, which the thumbnail pages add to the cell pitch.
    sz->Bevel->SetValues(10, bevel);
    sz->Border->SetValues(minspace, minspace);
}

// One hold serves one environment at a time. Adding for another one first takes the earlier
// controls out of the old list; a null environment changes nothing.
void tNVStyledHold::Add(tNVEnvironment* env, std::initializer_list<TObject*> controls) {
    if (!env) return;
    if (env_ != env) {
        Release();
        env_ = env;
        alive_ = env->Lifetime.Watch();
    }
    for (TObject* c : controls) {
        if (!c) continue;
        // Both lists get the control: the environment's for recolouring, this one so that Release
        // knows what to take out.
        env->AStyledControls.push_back(c);
        controls_.push_back(c);
    }
}

void tNVStyledHold::Release() {
    // env_ may point at an environment already gone, so the lifetime watch is checked before env_
    // is used.
    if (env_ && !alive_.expired()) {
        auto& styled = env_->AStyledControls;
        // This removes every entry equal to the control, including one added through another hold.
        // The controls are only compared as pointers, so they need not exist any more.
        for (TObject* c : controls_) styled.erase(std::remove(styled.begin(), styled.end(), c), styled.end());
    }
    // Clearing everything makes a second Release do nothing and leaves the hold ready for a new
    // Add.
    controls_.clear();
    env_ = nullptr;
    alive_.reset();
}

}  // namespace orv
