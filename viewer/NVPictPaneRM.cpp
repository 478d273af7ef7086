/*
 * Opens a file in the desktop's default program and follows that program from outside, by its
 * process group. Go starts it, lists the group in Started and turns on the timer. Tick then moves
 * through the states: 1 finds a live group, 2 waits until it holds the file open, 3 is playing, 4
 * waits for the program to end or take the file up again, and 5 is done. Playing is thus inferred
 * from the open file, as the program itself reports nothing. The list is shared by all panes, so
 * CloseProgram spares a program another item still uses, except when the environment is closing.
 */
#include "viewer/NVPictPaneRM.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>

#include <vector>

#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "platform/base/Bitmap.h"
#include "platform/base/ExternalPrograms.h"
#include "platform/base/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

namespace orv {

namespace {

/// The process groups the panes started, with the program each runs. A
/// group stays listed until it has ended, so a program left running when
/// its last item went is still closed by the next that shares it.
struct TStartedGroup {
    int appinst;
    // The process id from StartInOwnGroup, which also serves as the group's id.
    int group;
};
std::vector<TStartedGroup>& Started() {
    static std::vector<TStartedGroup> groups;
    return groups;
}

// Ended groups are dropped before the list is added to or used for terminating, because the system
// can give an old process id to an unrelated program.
void ForgetEnded() {
    auto& g = Started();
    g.erase(std::remove_if(g.begin(), g.end(), [](const TStartedGroup& s) { return !GroupAlive(s.group); }), g.end());
}

// Only listed groups count, so 0 and -1, the values for no group, give false without asking the
// system.
bool OursRunning(int group) {
    for (const TStartedGroup& s : Started())
        if (s.group == group) return GroupAlive(group);
    return false;
}

/// The instance value of a program: the same for every start of one
/// desktop entry, above 32 (a value of 32 or less means it did not start).
int InstanceOf(const std::string& id) {
    // Ids are only appended, which keeps a value fixed while this program runs: the first entry
    // gets 33, the second 34, and the first again 33.
    static std::vector<std::string> ids;
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) it = ids.insert(ids.end(), id);
    return 33 + static_cast<int>(it - ids.begin());
}

}  // namespace

tnvPictPaneRM::tnvPictPaneRM(tNVEnvironment* e, const std::string& n, TWinControl* owner)
    : tnvPictPane(e, n, owner, false), env_(e) {
    SetBounds(Left(), Top(), 250, 38);
    bg->Show();
    // The inner panel leaves a border of 4 pixels all round: 4 + 242 + 4 is 250 and 4 + 30 + 4 is
    // 38.
    bg->SetBounds(4, 4, 242, 30);
    icon_ = new TImage(bg);
    icon_->SetParent(bg);
    icon_->SetBounds(0, 0, 30, 30);
    icon_->Hide();
    label_ = new TLabel(bg);
    label_->SetParent(bg);
    label_->SetLeft(36);
    label_->SetTop(8);
    label_->SetTransparent(true);
    label_->SetCaption(n);
    pic = label_;
    // A click on the icon or the name would bring the program's window to
    // the front; the desktop gives no way to raise another program's window
    // by its process, so the click only shows the pane.
    icon_->OnClick = [this](TObject*) { BringToFront(); };
    label_->OnClick = [this](TObject*) { BringToFront(); };
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { Tick(); };
    log(" created.");
}

// An exception leaving a destructor would end the whole program, so whatever closing throws is
// dropped here.
tnvPictPaneRM::~tnvPictPaneRM() {
    try {
        CloseProgram();
    } catch (...) {
    }
}

void tnvPictPaneRM::log(const std::string& text) const {
    if (env_) env_->Diag(name + text);
}

void tnvPictPaneRM::setPlaying(bool on) {
    if (playitem) playitem->Playing = on;
}

// Only remembers the file and shows its type icon and title; the program is not started before Go.
void tnvPictPaneRM::LoadFile(const std::string& filename, const std::string& caption, int a, int b) {
    (void)caption;
    (void)a;
    (void)b;
    scale = 1;
    tempfile = filename;
    TBitmap picture(30, 30, TPixelFormat::pf24bit);
    GetFileTypeIcon(filename, 30, picture, clBtnFace);
    icon_->Picture().Assign(picture);
    icon_->Show();
    label_->SetCaption(title_.empty() ? name : title_);
}

bool tnvPictPaneRM::Go() {
    if (tempfile.empty()) return true;
    // A music item is marked as playing before its program has started; the failure branch below
    // takes the mark back.
    if (playitem && playitem->IsMusicExt()) setPlaying(true);
    otherwin_ = 0;
    program_.clear();
    TDesktopProgram program;
    // Stays 0 unless a process really started, so the test for less than 33 covers both a missing
    // default program and a failed start.
    appinst = 0;
    if (DefaultProgramFor(tempfile, program)) {
        const int pid = StartInOwnGroup(ProgramArguments(program, tempfile));
        if (pid > 0) {
            started_ = pid;
            appinst = InstanceOf(program.id);
            program_ = program.name;
            ForgetEnded();
            Started().push_back({appinst, pid});
        }
    }
    log(Format(" app instance handle = %d", {appinst}));
    state_ = 0;
    if (appinst < 33) {
        log(" couldn't start app, giving up!");
        // Position 100 reports the item as finished, so a listener is not left waiting for a
        // program that did not start. Go returns true in this case too.
        if (OnNotify) OnNotify(this, 100, "", false);
        setPlaying(false);
        Hide();
        return true;
    }
    if (env_) otherwin_ = env_->IsAppInstInUse(this, appinst);
    if (otherwin_ > 0) log(Format("app is in use by %d -", {otherwin_}) + program_);
    state_ = 1;
    // -1 means started but no live group found yet. WindowAlive takes it as not running, while
    // CloseProgram, which compares with 0, still closes what was started.
    topwin = -1;
    timer_->SetInterval(1000);
    timer_->SetEnabled(true);
    return true;
}

bool tnvPictPaneRM::WindowAlive() const { return topwin > 0 && OursRunning(topwin); }

// Looks at both the group being followed and the one this pane started, since either may hold the
// file, and only while they are listed.
bool tnvPictPaneRM::FileInUse() const {
    if (tempfile.empty()) return false;
    for (const TStartedGroup& s : Started())
        if ((s.group == topwin || s.group == started_) && GroupHoldsFile(s.group, tempfile)) return true;
    return false;
}

void tnvPictPaneRM::Tick() {
    if (!env_ || env_->closing) {
        timer_->SetEnabled(false);
        return;
    }
    // The request in state 1 may delete this pane, so the token is checked before the state is
    // written.
    auto life = Watch();
    switch (state_) {
        case 1: {
            // Our own program, or, when it handed the file to the one
            // another item started and ended, that one.
            if (otherwin_ > 0 && OursRunning(otherwin_) && !OursRunning(started_)) topwin = otherwin_;
            if (OursRunning(started_)) topwin = started_;
            if (topwin > 0) {
                log(Format(" win = %d", {topwin}));
                log(" caption = " + program_);
                if (deferredclear) {
                    log(" - now i'm clearing stuff");
                    // The sender is the controller when there is one, otherwise the pane itself.
                    if (env_->OnRequest) env_->Request(controller ? static_cast<TObject*>(controller) : this, 12);
                    if (life.expired()) return;
                }
                state_ = 2;
                waitcount_ = 0;
            }
            break;
        }
        case 2:
            if (!FileInUse()) {
                ++waitcount_;
                // A program may read the file and close it too quickly to be seen holding it. At
                // the 1000 ms interval the tenth miss makes 10000, which ends the wait and moves
                // on to state 3.
                if (waitcount_ * timer_->Interval() < 10000) break;
            }
            // From here the file is checked every 10 ms, so the end of playing is noticed soon
            // after the file is released.
            timer_->SetInterval(10);
            log(" started playing, moving to state 3.");
            state_ = 3;
            if (playitem && playitem->IsMusicExt()) {
                log(" moving to background.");
                if (auto* main = dynamic_cast<TWinControl*>(env_->mainform)) main->BringToFront();
            }
            break;
        case 3:
            setPlaying(true);
            if (!FileInUse()) {
                log(" finished, moving to state 4");
                setPlaying(false);
                // The state is changed before the notification, and nothing after it touches the
                // pane, since the listener may clear the item.
                state_ = 4;
                if (OnNotify) OnNotify(this, 100, "", false);
            }
            break;
        case 4:
            // The program can stay open after it has released the file. The pane clears itself
            // only when the group has ended, and goes back to playing if the file is opened again.
            if (!WindowAlive()) {
                timer_->SetEnabled(false);
                state_ = 5;
                log(" file free, starting to close.");
                Clear();
            } else if (FileInUse()) {
                log(" restarted, moving to state 3");
                state_ = 3;
            }
            break;
        default:
            break;
    }
}

void tnvPictPaneRM::CloseProgram() {
    // Closing runs once. This also covers a second call that arrives while the wait below handles
    // messages.
    if (closed_) return;
    closed_ = true;
    timer_->SetEnabled(false);
    const bool shuttingDown = !env_ || env_->closing;
    bool close = false;
    if (topwin != 0) {
        // While the environment is closing it is not asked about other users, and the program is
        // closed in any case.
        if (!shuttingDown && appinst > 32) {
            const int other = env_->IsAppInstInUse(this, appinst);
            if (other != 0) {
                log(Format(" no destroy, he=%d,me=%d", {other, topwin}));
            } else {
                log(Format(" clear to destroy appinst %d", {appinst}));
                close = true;
            }
        } else {
            close = true;
        }
    }
    if (close && (topwin >= 1 || started_ > 0)) {
        if (!shuttingDown) log(" closing ext app");
        // Every group started for this program: nobody else shows it now.
        ForgetEnded();
        // Matching by instance value also reaches groups that earlier items started for the same
        // program, not just this pane's own.
        for (const TStartedGroup& s : Started())
            if (s.appinst == appinst || s.group == started_) TerminateGroup(s.group);
        // Only a file with this text in its path is waited for; with others the method goes on
        // directly after asking the groups to end.
        if (tempfile.find("tempczz") != std::string::npos && FileInUse()) {
            using clock = std::chrono::steady_clock;
            const auto limit = clock::now() + std::chrono::milliseconds(CloseWaitLimitMs);
            // Messages are handled during the wait so that the windows keep responding, with a
            // pause of 10 ms between checks. The time limit keeps a program that refuses to end
            // from blocking the pane for good.
            while ((WindowAlive() || FileInUse()) && clock::now() < limit) {
                if (HaveApplication()) Application().ProcessMessages();
                usleep(10000);
            }
            if (WindowAlive() || FileInUse())
                log(Format(" did not close within %d ms, left running", {CloseWaitLimitMs}));
        }
    }
    setPlaying(false);
    if (!shuttingDown) log(" closed. ");
}

}  // namespace orv
