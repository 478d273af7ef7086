// The external-program pane against a stand-in program registered in the
// test home (a desktop entry and mimeapps.list for text/plain): what the
// state machine writes to the diagnostics window at each step, our "in
// use" beside fuser's, sharing one program between two items, files no
// program takes, programs that never open the file or ignore SIGTERM, and
// processes we did not start left alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <thread>

#include "ViewerWorld.h"
#include "collection/NVPlayItemKinds.h"
#include "platform/base/ExternalPrograms.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Timer.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVDiagBox.h"
#include "viewer/NVPictPaneRM.h"
#include "viewer/NVPictureKinds.h"

using namespace orv;
using namespace viewertest;
namespace fs = std::filesystem;

namespace {

// The stand-in reads what to do from the first line of the file it plays:
// "hold A B" holds it open A seconds, then lives B seconds more; "never A"
// lives A seconds without opening it; "stubborn" holds it and ignores
// SIGTERM.
const char* kStandIn = R"(#!/bin/sh
read mode a b < "$1"
case "$mode" in
  hold) exec 3< "$1"; sleep "$a"; exec 3<&-; sleep "$b" ;;
  never) sleep "$a" ;;
  stubborn) trap '' TERM; exec 3< "$1"; while :; do sleep 0.1; done ;;
esac
)";

// Runs once per process: the static flag makes later calls return at once, so each test after the
// first reuses the same script and desktop entry. With the XDG variables unset, both folders fall
// back to their usual places under the test home; the paths are joined without a separator, so
// TestHome() has to end in a slash.
void RegisterStandIn() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string home = orvtest::TestHome();
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string apps = std::string(data ? data : (home + ".local/share")) + "/applications";
    fs::create_directories(apps);
    const std::string script = home + "orv-standin.sh";
    orvtest::WriteFile(script, kStandIn);
    // The desktop entry runs the script directly, so it needs the execute bit.
    fs::permissions(script, fs::perms::owner_all);
    // The quotes keep a home path with spaces as one word. %f becomes the path of the file being
    // opened, which the script receives as $1.
    orvtest::WriteFile(apps + "/orv-standin.desktop",
                       "[Desktop Entry]\nType=Application\nName=Stand-in player\nExec=\"" + script + "\" %f\n");
    const std::string cfg = config ? config : (home + ".config");
    fs::create_directories(cfg);
    // Desktops read mimeapps.list; xdg-mime without a desktop reads the
    // data folder's defaults.list.
    const std::string defaults = "[Default Applications]\ntext/plain=orv-standin.desktop\n";
    orvtest::WriteFile(cfg + "/mimeapps.list", defaults);
    orvtest::WriteFile(apps + "/defaults.list", defaults);
}

/// True when the desktop in the test home opens text files with the
/// stand-in (never start a real program from a test).
bool StandInIsTheDefault() {
    TDesktopProgram program;
    const std::string probe = orvtest::TestHome() + "probe.txt";
    orvtest::WriteFile(probe, "probe\n");
    // Finding some program is not enough. The id has to match as well, so a desktop that prefers a
    // real editor gives false and the tests skip.
    return DefaultProgramFor(probe, program) && program.id == "orv-standin.desktop";
}

// fuser exits with 0 when at least one process has the file open. If the tool is missing the
// result is also false, so callers check HaveTool("fuser") first. The path stands in single quotes
// and must not contain one itself.
bool FuserSaysInUse(const std::string& file) {
    const std::string cmd = "fuser -s '" + file + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

/// Waits (up to 10 s) until `cond` holds.
template <class F>
bool WaitFor(F cond) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        // The limit is looked at only after the condition has failed, so the condition is tried at
        // least once, and one that turns true late still counts. Qt events are handled between
        // tries because a plain sleep would hold them back.
        if (t.elapsed() > 10000) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Takes the id of a child that leads its own process group. A child that has exited stays a zombie
// and still answers kill(pid, 0), so waitpid collects it first, without blocking. Signal 0 sends
// nothing and just asks whether the process exists. Once the leader is collected the answer is
// false, even if others in its group live on. The id must be above 0, since kill(0, 0) asks about
// the caller's own group.
bool Running(int pid) {
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return kill(pid, 0) == 0 && GroupAlive(pid);
}

struct Program {
    Program() {
        RegisterStandIn();
        ready = StandInIsTheDefault();
        // Built anew on each call, so a cleared item drops out of the list. unique_ptr::reset
        // stores null before it deletes, which means a controller is already absent from the list
        // while its own destructor runs.
        world.env.aPicObjects = [this] {
            std::vector<tNVPicture*> out;
            for (auto& s : shown)
                if (s.controller) out.push_back(s.controller.get());
            return out;
        };
        box = new tNVDiagBox(&world.env, world.form.get());
        world.env.DiagListbox = box;
    }
    ~Program() {
        // The group ids are reached through the controllers, so they are collected before the
        // controllers go. A slot the test has already reset gives a null cast and is skipped; a
        // test that leaves a program running after a reset has to end it itself.
        std::vector<int> groups;
        for (auto& s : shown)
            if (auto* b = dynamic_cast<tNVPictureBase*>(s.controller.get()))
                groups.push_back(static_cast<tnvPictPaneRM*>(b->Pane())->StartedGroup());
        for (auto& s : shown) s.controller.reset();
        // What the items started has been asked to end: reap it.
        WaitFor([&] { return std::none_of(groups.begin(), groups.end(), [](int g) { return g > 0 && Running(g); }); });
        QCoreApplication::processEvents();
        // Members are destroyed after this body, `shown` before `world`. Without these two lines
        // the environment would still hold a callback that walks a list already gone.
        world.env.DiagListbox = nullptr;
        world.env.aPicObjects = nullptr;
    }
    // The controller keeps a plain pointer to the item, so the item is declared first and is
    // therefore destroyed last. A `progress` of -1 means that no notification has come yet.
    struct Shown {
        std::unique_ptr<tNVPlayItem> item;
        std::unique_ptr<tNVPicture> controller;
        bool cleared = false;
        int progress = -1;
    };
    /// Plays `file` (its first line the stand-in's orders) as an "rm" item.
    tnvPictPaneRM* Play(const std::string& name, const std::string& file, const std::string& orders) {
        // Empty orders leave the file as the caller prepared it, which matters to tests that
        // compare its inode or contents afterwards.
        if (!orders.empty()) orvtest::WriteFile(file, orders + "\n");
        shown.emplace_back();
        // The callbacks below keep this reference. A std::list does not move its elements when
        // more are added, so it stays valid when a second item is played; a vector would break it.
        Shown& s = shown.back();
        s.item = std::make_unique<tNVPlayItem>(&world.env, file, nullptr, "General", name);
        s.item->TypeTag = "rm";
        s.controller.reset(MakePicture("rm", &world.env, name));
        s.controller->SetPlayItem(s.item.get());
        s.controller->FilePath = file;
        s.controller->OnCleared = [&s](TObject*) { s.cleared = true; };
        s.controller->LoadFile();
        auto* pane = static_cast<tnvPictPaneRM*>(dynamic_cast<tNVPictureBase*>(s.controller.get())->Pane());
        // Set before Play(), because a program that cannot be started reports its end from within
        // that call.
        pane->OnNotify = [&s](TObject*, int p, const std::string&, bool) { s.progress = p; };
        s.controller->Play();
        // With the timer off, the state moves on when a test calls Tick(), not with the time that
        // passes, so each step can be checked by itself.
        pane->StateTimer()->SetEnabled(false);  // the test ticks
        return pane;
    }
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        for (int i = 0; i < box->LogList()->Count(); ++i) out.push_back(box->LogList()->Items()[i]);
        return out;
    }
    // Compares whole lines, not parts of them, so trailing spaces and numbers in the expected text
    // count.
    bool Logged(const std::string& line) const {
        const auto l = Log();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    void ClearLog() { box->LogList()->Clear(); }

    bool ready = false;
    // Declared before `shown` so that it outlives the items and controllers, which were given the
    // address of its environment.
    World world;
    tNVDiagBox* box = nullptr;
    std::list<Shown> shown;
    orvtest::TempDir dir;
};

// directory_iterator gives no fixed order, so the names are sorted to make two listings
// comparable.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Tells whether a file is still the same one: replacing it with an identical copy would keep its
// name and contents but normally change this number.
ino_t InodeOf(const std::string& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_ino;
}

}  // namespace

// Walks one item through states 1 to 5. The orders "hold 3 2" keep the file open for 3 seconds and
// the program alive for 2 more, which leaves a gap between "file let go" (state 4) and "program
// gone" (state 5) in which both can be seen.
TEST(ProgramPane, RunsThroughItsStatesAsTheProgramTakesAndLetsGoOfTheFile) {
    if (!orvtest::HaveTool("xdg-mime") || !orvtest::HaveTool("fuser")) GTEST_SKIP() << "needs xdg-utils and psmisc";
    Program p;
    if (!p.ready) GTEST_SKIP() << "the stand-in is not the desktop's default here";
    const std::string file = p.dir.file("song.txt");
    orvtest::WriteFile(file, "hold 3 2\n");
    const auto listing = Listing(p.dir.path());
    const ino_t inode = InodeOf(file);

    tnvPictPaneRM* pane = p.Play("tune", file, "");
    ASSERT_EQ(pane->State(), 1);
    const int pid = pane->StartedGroup();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(pane->appinst, 33);  // the first program this run started
    EXPECT_TRUE(p.Logged("tune app instance handle = 33"));
    EXPECT_TRUE(pane->Icon()->Visible());
    {
        // The icon of the file's type is drawn on the strip's face.
        const QImage strip = pane->Icon()->Widget()->grab().toImage();
        // One pixel of the top row serves as the face colour, and whatever differs from it counts
        // as drawn.
        const QRgb face = strip.pixel(29, 0);
        int drawn = 0;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x) drawn += strip.pixel(x, y) != face;
        EXPECT_GT(drawn, 50);
    }

    pane->Tick();  // the program runs: its window is known
    ASSERT_EQ(pane->State(), 2);
    EXPECT_EQ(pane->topwin, pid);
    EXPECT_TRUE(p.Logged("tune win = " + std::to_string(pid)));
    EXPECT_TRUE(p.Logged("tune caption = Stand-in player"));

    // The program opens the file in its own time, so the test waits for that before the next tick.
    // fuser then confirms the pane's answer independently.
    ASSERT_TRUE(WaitFor([&] { return pane->FileInUse(); }));
    EXPECT_TRUE(FuserSaysInUse(file));
    pane->Tick();
    ASSERT_EQ(pane->State(), 3);
    EXPECT_TRUE(p.Logged("tune started playing, moving to state 3."));
    EXPECT_EQ(pane->StateTimer()->Interval(), 10);
    pane->Tick();
    EXPECT_EQ(pane->State(), 3);
    EXPECT_TRUE(p.shown.back().item->Playing);

    ASSERT_TRUE(WaitFor([&] { return !pane->FileInUse(); }));
    EXPECT_FALSE(FuserSaysInUse(file));
    pane->Tick();
    ASSERT_EQ(pane->State(), 4);
    EXPECT_TRUE(p.Logged("tune finished, moving to state 4"));
    EXPECT_FALSE(p.shown.back().item->Playing);
    EXPECT_EQ(p.shown.back().progress, 100);
    pane->Tick();  // still running: waits
    EXPECT_EQ(pane->State(), 4);

    ASSERT_TRUE(WaitFor([&] { return !Running(pid); }));
    pane->Tick();
    EXPECT_EQ(pane->State(), 5);
    EXPECT_TRUE(p.Logged("tune file free, starting to close."));
    EXPECT_TRUE(p.shown.back().cleared);
    // The order of the lines as the window shows them.
    const std::vector<std::string> order = {"tune app instance handle = 33", "tune win = " + std::to_string(pid),
                                            "tune started playing, moving to state 3.",
                                            "tune finished, moving to state 4", "tune file free, starting to close."};
    const auto log = p.Log();
    // Looks for the expected lines as a subsequence: `at` moves on only when the next one turns
    // up, and other lines may stand between. It reaches 5 only if the five lines come in this
    // order.
    size_t at = 0;
    for (const std::string& l : log)
        if (at < order.size() && l == order[at]) ++at;
    EXPECT_EQ(at, order.size());
    // Playing must leave no trace: no file added or removed, the same inode, the same contents.
    EXPECT_EQ(Listing(p.dir.path()), listing);
    EXPECT_EQ(InodeOf(file), inode);
    EXPECT_EQ(orvtest::ReadFile(file), "hold 3 2\n");
}

// Both programs would hold their files for 30 seconds, while WaitFor gives up after 10. If they
// are gone at the end, they were closed and did not simply run out.
TEST(ProgramPane, TwoItemsOnOneProgramLeaveItRunningUntilTheLastGoes) {
    if (!orvtest::HaveTool("xdg-mime")) GTEST_SKIP() << "needs xdg-utils";
    Program p;
    if (!p.ready) GTEST_SKIP() << "the stand-in is not the desktop's default here";
    tnvPictPaneRM* a = p.Play("first", p.dir.file("a.txt"), "hold 30 0");
    a->Tick();
    ASSERT_EQ(a->State(), 2);
    tnvPictPaneRM* b = p.Play("second", p.dir.file("b.txt"), "hold 30 0");
    EXPECT_EQ(b->appinst, a->appinst);
    EXPECT_TRUE(p.Logged("secondapp is in use by " + std::to_string(a->topwin) + " -Stand-in player"));
    b->Tick();
    ASSERT_EQ(b->State(), 2);
    // Read before the resets, since they are needed to check the processes afterwards.
    const int pa = a->StartedGroup(), pb = b->StartedGroup();
    // Clearing the first leaves the program for the second.
    p.shown.front().controller.reset();
    EXPECT_TRUE(p.Logged("first no destroy, he=" + std::to_string(pb) + ",me=" + std::to_string(pa)));
    EXPECT_TRUE(Running(pb));
    // The last one closes everything started for the program.
    p.shown.back().controller.reset();
    EXPECT_TRUE(p.Logged("second clear to destroy appinst " + std::to_string(b->appinst)));
    EXPECT_TRUE(p.Logged("second closing ext app"));
    EXPECT_TRUE(WaitFor([&] { return !Running(pa) && !Running(pb); }));
}

TEST(ProgramPane, AFileNoProgramTakesEndsAtOnce) {
    if (!orvtest::HaveTool("xdg-mime")) GTEST_SKIP() << "needs xdg-utils";
    Program p;
    if (!p.ready) GTEST_SKIP() << "the stand-in is not the desktop's default here";
    const std::string file = p.dir.file("blob.orvnone");
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty. Four control bytes and 20 characters make 24.
    orvtest::WriteFile(file, std::string("\x00\x01\x02\x03 no program for this", 24));
    TDesktopProgram none;
    if (DefaultProgramFor(file, none)) GTEST_SKIP() << "this desktop opens every file";
    tnvPictPaneRM* pane = p.Play("blob", file, "");
    EXPECT_EQ(pane->State(), 0);
    EXPECT_LT(pane->appinst, 33);
    EXPECT_TRUE(p.Logged("blob app instance handle = 0"));
    EXPECT_TRUE(p.Logged("blob couldn't start app, giving up!"));
    // The pane has already reported its end during Play(), without a single tick.
    EXPECT_EQ(p.shown.back().progress, 100);
    EXPECT_FALSE(p.shown.back().item->Playing);
    EXPECT_FALSE(pane->Visible());
}

TEST(ProgramPane, AProgramThatNeverOpensTheFileMovesOnAfterTenSeconds) {
    if (!orvtest::HaveTool("xdg-mime")) GTEST_SKIP() << "needs xdg-utils";
    Program p;
    if (!p.ready) GTEST_SKIP() << "the stand-in is not the desktop's default here";
    tnvPictPaneRM* pane = p.Play("quiet", p.dir.file("q.txt"), "never 60");
    const int pid = pane->StartedGroup();
    ASSERT_TRUE(WaitFor([&] { return Running(pid); }));
    pane->Tick();
    ASSERT_EQ(pane->State(), 2);
    // The ticks of one second each are the clock: nine leave it waiting.
    for (int i = 0; i < 9; ++i) pane->Tick();
    EXPECT_EQ(pane->State(), 2);
    // The tenth tick in state 2 gives up waiting and moves on as if playing had begun.
    pane->Tick();
    EXPECT_EQ(pane->State(), 3);
    pane->Tick();  // not in use: done playing, the program still runs
    EXPECT_EQ(pane->State(), 4);
    pane->Tick();
    EXPECT_EQ(pane->State(), 4);
    p.shown.back().controller.reset();
    EXPECT_TRUE(p.Logged("quiet closing ext app"));
    // The program would sleep for 60 seconds, so its end within the 10 of WaitFor comes from the
    // clearing.
    EXPECT_TRUE(WaitFor([&] { return !Running(pid); }));
}

TEST(ProgramPane, OnlyWhatWeStartedIsClosedAndAStubbornProgramDoesNotHangClearing) {
    if (!orvtest::HaveTool("xdg-mime") || !orvtest::HaveTool("fuser")) GTEST_SKIP() << "needs xdg-utils and psmisc";
    Program p;
    if (!p.ready) GTEST_SKIP() << "the stand-in is not the desktop's default here";
    // A temporary copy, so clearing waits for the program to let it go.
    const std::string file = p.dir.file("tempczz7.txt");
    orvtest::WriteFile(file, "stubborn\n");
    // Another program, not ours, holds the same file.
    const int other = StartInOwnGroup({"sh", "-c", "exec 3< \"$0\"; exec sleep 60", file});
    ASSERT_GT(other, 0);
    ASSERT_TRUE(WaitFor([&] { return GroupHoldsFile(other, file); }));

    tnvPictPaneRM* pane = p.Play("mule", file, "");
    const int pid = pane->StartedGroup();
    ASSERT_TRUE(WaitFor([&] { return pane->FileInUse(); }));
    // Two ticks, from state 1 to 2 and, as the file is already in use, on to 3.
    pane->Tick();
    pane->Tick();
    ASSERT_EQ(pane->State(), 3);
    // The limit is static and shared by every pane, so it is shortened just around the reset and
    // set back to 5000 before the checks.
    tnvPictPaneRM::CloseWaitLimitMs = 1500;
    const auto started = std::chrono::steady_clock::now();
    p.shown.back().controller.reset();
    const auto took = std::chrono::steady_clock::now() - started;
    tnvPictPaneRM::CloseWaitLimitMs = 5000;
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(p.Logged("mule did not close within 1500 ms, left running"));
    EXPECT_TRUE(p.Logged("mule closed. "));
    EXPECT_TRUE(Running(other));  // never sent anything
    EXPECT_TRUE(FuserSaysInUse(file));
    kill(-pid, SIGKILL);
    kill(-other, SIGKILL);
    EXPECT_TRUE(WaitFor([&] { return !Running(pid) && !Running(other); }));
    EXPECT_EQ(orvtest::ReadFile(file), "stubborn\n");
}

// Runs on request: without ORVINEL_SHOT_DIR it skips, and otherwise it saves a picture of the
// strip there without comparing it to anything.
TEST(ProgramPaneXvfb, Screenshot) {
    const char* dir = std::getenv("ORVINEL_SHOT_DIR");
    if (!dir || !orvtest::HaveTool("xdg-mime")) GTEST_SKIP() << "no folder for screenshots";
    Program p;
    if (!p.ready) GTEST_SKIP() << "the stand-in is not the desktop's default here";
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    tnvPictPaneRM* pane = p.Play("Evening song", p.dir.file("evening.txt"), "hold 1 0");
    pane->Show();
    pane->redraw();
    QCoreApplication::processEvents();
    pane->Widget()->grab().save(QString::fromUtf8(dir) + "/external-item-strip.png");
}

TEST(ProgramPane, MusicPlaysOnBehindAndCountsAsPlayingUntilTheFileIsLetGo) {
    if (!orvtest::HaveTool("xdg-mime")) GTEST_SKIP() << "needs xdg-utils";
    Program p;
    if (!p.ready) GTEST_SKIP() << "the stand-in is not the desktop's default here";
    p.world.env.BGList = "*.mp3;*.txt;";
    p.world.env.mainform = p.world.form.get();
    const std::string file = p.dir.file("tune.txt");
    orvtest::WriteFile(file, "hold 3 0\n");
    // Put together by hand because Play() makes "rm" items. The entry still goes into `shown`, so
    // the fixture finds it and cleans up after it.
    p.shown.emplace_back();
    Program::Shown& s = p.shown.back();
    s.item = std::make_unique<tNVPlayItem>(&p.world.env, file, nullptr, "General", "tune");
    s.item->TypeTag = "music";
    s.item->Extension = ".txt";
    ASSERT_TRUE(s.item->IsMusicExt());
    s.controller.reset(MakePicture("music", &p.world.env, "tune"));
    s.controller->SetPlayItem(s.item.get());
    s.controller->FilePath = file;
    s.controller->LoadFile();
    s.controller->Play();
    auto* pane = static_cast<tnvPictPaneRM*>(dynamic_cast<tNVPictureBase*>(s.controller.get())->Pane());
    pane->StateTimer()->SetEnabled(false);
    EXPECT_TRUE(s.item->Playing);  // from the start, before the player has the file
    // This tick goes from state 1 to 2; the one after the wait goes to 3, where the item moves to
    // the background.
    pane->Tick();
    ASSERT_TRUE(WaitFor([&] { return pane->FileInUse(); }));
    pane->Tick();
    ASSERT_EQ(pane->State(), 3);
    EXPECT_TRUE(p.Logged("tune moving to background."));
    pane->Tick();
    EXPECT_TRUE(s.item->Playing);
    ASSERT_TRUE(WaitFor([&] { return !pane->FileInUse(); }));
    pane->Tick();
    EXPECT_EQ(pane->State(), 4);
    EXPECT_FALSE(s.item->Playing);
    p.world.env.mainform = nullptr;
}
