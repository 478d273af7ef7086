// Saves killed at random points: a playlist saved through the program's own
// writer and a large picture, each killed with SIGKILL while it is written.
// Every time the user's file is the old version or the new one, whole, and
// after the next save of it no temporary file is left in its folder.
//
// The suite runs a small trial; tests/trials/killed-save.sh runs the full one
// (a 20,000-item playlist and a 6000x4000 picture, 40 runs) through the
// variables ORVINEL_TRIAL_RUNS, ORVINEL_TRIAL_ITEMS, ORVINEL_TRIAL_WIDTH and
// ORVINEL_TRIAL_HEIGHT.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "PlayListSupport.h"
#include "platform/base/Bitmap.h"
#include "platform/base/BmpCodec.h"

using namespace orv;

namespace {

int envInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

struct Trial {
    int items = envInt("ORVINEL_TRIAL_ITEMS", 2000);
    int width = envInt("ORVINEL_TRIAL_WIDTH", 600);
    int height = envInt("ORVINEL_TRIAL_HEIGHT", 400);
    std::string list, picture;
};

// Saves version `v` of the playlist and the picture through the program's
// own writers.
void saveVersion(const Trial& t, int v) {
    orvtest::ListWorld w;
    auto* owner = new tNVPlayItemPL(&w.env, t.list, w.root.get(), "General", "trial");
    tNVPlayList& l = *owner->SubList;
    for (int i = 0; i < t.items; ++i) {
        auto* p = new tNVPlayItemJPEG(&w.env, "/pics/p" + std::to_string(i) + ".jpg", &l, "General",
                                      "picture " + std::to_string(i));
        p->Caption = "version " + std::to_string(v);
    }
    l.Changed = true;
    if (!l.SavePL()) throw std::runtime_error("playlist not saved");
    TBitmap bmp(t.width, t.height, TPixelFormat::pf24bit);
    bmp.Fill(v == 1 ? clRed : clBlue);
    SaveBMPFile(bmp, t.picture);
}

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Runs version 2's save in a child; it tells the parent through a pipe when
// it starts saving. With `killAfter` >= 0 the child is killed that long after
// the start; returns how long the save took (or until the kill).
std::chrono::microseconds childSave(const Trial& t, std::chrono::microseconds killAfter, bool& finished) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::close(fds[0]);
        char c = 's';
        if (::write(fds[1], &c, 1) != 1) ::_exit(2);
        try {
            saveVersion(t, 2);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    char c = 0;
    const bool started = ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    auto start = std::chrono::steady_clock::now();
    if (started && killAfter.count() >= 0) {
        std::this_thread::sleep_for(killAfter);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

void runTrial(bool namedFallback) {
    SetSaveNamedFallback(namedFallback);
    orvtest::TempDir d;
    Trial t;
    t.list = d.file("trial.zelpl");
    t.picture = d.file("trial.bmp");
    const int runs = envInt("ORVINEL_TRIAL_RUNS", 6);

    saveVersion(t, 2);
    const std::string newList = orvtest::ReadFile(t.list), newPic = orvtest::ReadFile(t.picture);
    saveVersion(t, 1);
    const std::string oldList = orvtest::ReadFile(t.list), oldPic = orvtest::ReadFile(t.picture);
    ASSERT_NE(oldList, newList);
    ASSERT_NE(oldPic, newPic);

    bool finished = false;
    const auto whole = childSave(t, std::chrono::microseconds(-1), finished);
    ASSERT_TRUE(finished);
    std::mt19937 rng(20000);
    int killed = 0, oldLists = 0, oldPics = 0, done = 0;
    // On a loaded machine the measured save can take longer than the ones
    // that follow, so every kill point may come too late: then more runs
    // kill earlier, until one save was cut short.
    for (int run = 0; run < runs || (killed == 0 && run < runs + 20); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        AtomicWriteFile(t.list, oldList);
        AtomicWriteFile(t.picture, oldPic);
        const long span = run < runs ? long(whole.count()) : long(whole.count()) / 8;
        std::uniform_int_distribution<long> at(0, span);
        childSave(t, std::chrono::microseconds(at(rng)), finished);
        ++done;
        if (!finished) ++killed;
        const std::string list = orvtest::ReadFile(t.list), pic = orvtest::ReadFile(t.picture);
        oldLists += list == oldList;
        oldPics += pic == oldPic;
        EXPECT_TRUE(list == oldList || list == newList) << "playlist torn: " << list.size() << " bytes";
        EXPECT_TRUE(pic == oldPic || pic == newPic) << "picture torn: " << pic.size() << " bytes";
        // The next save of each file leaves nothing of the killed one.
        saveVersion(t, 2);
        EXPECT_EQ(orvtest::ReadFile(t.list), newList);
        EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"trial.zelpl", "trial.bmp"}));
    }
    std::printf("killed %d of %d saves (%s); after them %d playlists and %d pictures were the old version, "
                "the rest the new one, all whole\n",
                killed, done, namedFallback ? "named temporaries" : "unnamed files", oldLists, oldPics);
    EXPECT_GT(killed, 0) << "no save was killed: the trial proves nothing";
    SetSaveNamedFallback(false);
}

}  // namespace

TEST(KilledSave, PlaylistAndPictureStayWhole) { runTrial(false); }

TEST(KilledSave, PlaylistAndPictureStayWholeWithNamedTemporaries) { runTrial(true); }
