// The movie pane with real clips made by ffmpeg: the frames it shows, the
// play commands and their edge cases, the step tick at the slow speeds,
// sounds during automatic play, and files it cannot play.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cmath>
#include <filesystem>
#include <tuple>

#include "ViewerWorld.h"
#include "controls/NVButtonGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/MediaPlayer.h"
#include "platform/ui/Timer.h"
#include "tests/support/MediaClips.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPicControlPanelmpeg.h"
#include "viewer/NVPictPaneMPEG.h"
#include "viewer/NVPlayControl.h"
#include "viewer/NVPictureKinds.h"

using namespace orv;
using namespace viewertest;
using orvtest::TempDir;

namespace {

// Members are initialised in the order they are declared, so dir must stay first: the three paths
// are built from it. They only name the files, which the constructor then makes.
struct Clips {
    TempDir dir;
    std::string mpg = dir.file("clip.mpg");   // 300 frames
    std::string avi = dir.file("clip.avi");   // 250 frames
    std::string wav = dir.file("tone.wav");   // 2 s
    bool ok = false;
    // The chain stops at the first clip that cannot be made, so ok is true only when all three
    // exist.
    Clips() { ok = orvtest::MakeMovie(mpg, 300) && orvtest::MakeMovie(avi, 250) && orvtest::MakeTone(wav, 2.0); }
};

// The clips are made on the first call and then shared by the tests in this process. Treat them as
// read-only: a test that needs a damaged file writes its own into another TempDir.
Clips& clips() {
    static Clips c;
    return c;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would run on. Put it before the first use of a clip's path.
#define NEED_CLIPS() \
    if (!clips().ok) GTEST_SKIP() << "ffmpeg is not installed"

// One call of the pane's OnNotify. progress is in per cent, so frame 150 of 300 gives 50.
struct Note {
    int progress;
    std::string status;
    bool playing;
};

/// A world with a movie item played as far as its controller's load and
/// first drawing; the pane's progress reports are recorded.
struct MovieWorld {
    // The order matters: the item is filled in before the controller gets it, the path is set
    // before LoadFile, and the pane is fetched after the load. The handlers keep this, so the
    // object must stay where it was built.
    explicit MovieWorld(const std::string& path) {
        // The step settings and tick counter are shared by the panes, so a speed set in one test
        // would carry over into the next without this.
        tnvPictPaneMPEG::Shared() = {};
        w.env.OnRequest = [this](TObject*, int code) { requests.push_back(code); };
        w.item->TypeTag = "mpeg";
        w.item->Picture = false;
        w.item->Extension = std::filesystem::path(path).extension().string();
        controller.reset(MakePicture("mpeg", &w.env, "clip"));
        auto* c = dynamic_cast<tNVPictureMPEG*>(controller.get());
        c->SetPlayItem(w.item.get());
        c->FilePath = path;
        c->LoadFile();
        pane = dynamic_cast<tnvPictPaneMPEG*>(c->Pane());
        // Attached after LoadFile, so notes holds nothing reported during the load, but it does
        // get whatever the redraw below reports.
        pane->OnNotify = [this](TObject*, int p, const std::string& s, bool playing) {
            notes.push_back({p, s, playing});
        };
        pane->OnClear = [this](TObject*) { ++cleared; };
        pane->redraw();
    }
    // The controller goes first, while the environment and item it was given still exist. Events
    // left in the queue are then delivered here, before the recording vectors go and before the
    // next test starts.
    ~MovieWorld() {
        controller.reset();
        QApplication::processEvents();
    }
    // A reference to the pane's own sizes: writing startpos or endpos here takes effect in the
    // pane without a setter, and is not tidied up until a command or redraw looks at it.
    tNVSizes& sizes() { return *pane->Sizes; }
    int pos() const { return pane->Player()->Position(); }
    // Codes used in these tests: 0 first, 1 previous, 2 next, 3 last, 4 play, 5 tag start, 6 tag
    // stop, 7 stop, 8 split, 9 close, 11 speed one. A negative code is a position in per cent, so
    // -50 is halfway.
    void send(int code) { pane->OnPlayInterrupt(nullptr, code, false); }

    // Declared before the controller so that it is destroyed after it.
    World w;
    std::unique_ptr<tNVPicture> controller;
    // Borrowed from the controller and not deleted here; do not use it once the controller has
    // been reset.
    tnvPictPaneMPEG* pane = nullptr;
    std::vector<Note> notes;
    std::vector<int> requests;
    int cleared = 0;
};

// The helper reads 32-bit pixels, hence the conversion. The row length is passed as well because
// image rows may be padded. rgb must hold a picture of the same width and height.
double MeanDiff(const QImage& shown, const std::vector<uint8_t>& rgb) {
    const QImage img = shown.convertToFormat(QImage::Format_RGB32);
    return orvtest::MeanDiff(reinterpret_cast<const uint32_t*>(img.constBits()), img.width(), img.height(),
                             static_cast<int>(img.bytesPerLine()), rgb);
}

}  // namespace

TEST(MoviePane, LoadsAtTheMoviesSizeWithItsLength) {
    NEED_CLIPS();
    for (const std::string& f : {clips().mpg, clips().avi}) {
        SCOPED_TRACE(f);
        MovieWorld m(f);
        EXPECT_TRUE(m.pane->LoadedOk);
        EXPECT_EQ(m.pane->Width(), 320);
        EXPECT_EQ(m.pane->Height(), 240);
        // Compared with a count made from the file itself, not with the 300 or 250 asked for, so
        // the test does not depend on how many frames the encoder wrote.
        EXPECT_EQ(m.pane->Player()->Length(), orvtest::CountFrames(f));
        EXPECT_EQ(m.pane->TitlePanel()->Caption(), "Movie - clip");
        EXPECT_EQ(m.pane->Player()->DisplayRect(), Rect(0, 0, 320, 240));
    }
}

TEST(MoviePane, HalfwayShowsFrame150AsFfmpegDecodesIt) {
    NEED_CLIPS();
    MovieWorld m(clips().mpg);
    m.pane->Show();
    // 50 per cent of 300 frames is position 150. Positions count from 1, while FrameRgb counts
    // from 0, which is why the picture is compared with index 149 below.
    m.send(-50);
    EXPECT_EQ(m.pos(), 150);
    ASSERT_FALSE(m.notes.empty());
    EXPECT_EQ(m.notes.back().status, "frame 150 of 300");
    EXPECT_EQ(m.notes.back().progress, 50);
    // What the title panel shows on screen, against ffmpeg's 150th frame.
    const QImage shown = m.pane->TitlePanel()->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // An assertion and not an expectation, because the comparison below needs both pictures to be
    // of the same size.
    ASSERT_EQ(shown.size(), QSize(320, 240));
    EXPECT_LT(MeanDiff(shown, orvtest::FrameRgb(clips().mpg, 149, 320, 240)), 0.3);
    // The control for the check above: index 151 is two frames further on and has to differ by
    // more than 0.4, which proves that the limit of 0.3 can tell near frames apart.
    EXPECT_GT(MeanDiff(shown, orvtest::FrameRgb(clips().mpg, 151, 320, 240)), 0.4);
}

// A stored start of 0 means the beginning and a stored stop of 0 the end, so tagging the first or
// last frame stores 0. Otherwise the newest tag wins: with the stop at 30, tagging the start at 40
// gives 40 and 40.
TEST(MoviePane, PlayCommandEdgeCases) {
    NEED_CLIPS();
    struct Case {
        const char* what;
        int start, stop;   // the sizes' start and stop frames before
        int at;            // the position before (0: the end)
        int code;
        int wantStart, wantStop, wantPos;
    } cases[] = {
        {"tag start at frame 1 stores 0", 0, 0, 1, 5, 0, 0, 1},
        {"tag start in the middle", 0, 0, 40, 5, 40, 0, 40},
        {"tag start above the stop moves the stop up", 0, 30, 40, 5, 40, 40, 40},
        {"tag stop at the end stores 0", 0, 0, 0, 6, 0, 0, 300},
        {"tag stop below the start moves the start down", 100, 0, 40, 6, 40, 40, 40},
        {"tag stop at the end keeps the start", 100, 0, 0, 6, 100, 0, 300},
        {"first frame", 0, 0, 70, 0, 0, 0, 1},
        {"previous frame", 0, 0, 70, 1, 0, 0, 69},
        {"next frame", 0, 0, 70, 2, 0, 0, 71},
        {"last frame", 0, 0, 70, 3, 0, 0, 300},
        {"per cent", 0, 0, 70, -50, 0, 0, 150},
        {"per cent 100", 0, 0, 70, -100, 0, 0, 300},
    };
    // One world serves all the rows, so each row has to set the start, the stop and the position
    // before it sends its command.
    MovieWorld m(clips().mpg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.sizes().startpos = c.start;
        m.sizes().endpos = c.stop;
        m.pane->Player()->SetPosition(c.at == 0 ? 300 : c.at);
        m.send(c.code);
        EXPECT_EQ(m.sizes().startpos, c.wantStart);
        EXPECT_EQ(m.sizes().endpos, c.wantStop);
        EXPECT_EQ(m.pos(), c.wantPos);
    }
}

TEST(MoviePane, RedrawMovesAStopBelowTheStartUpAndDropsOneBeyondTheEnd) {
    NEED_CLIPS();
    MovieWorld m(clips().mpg);
    // The start wins over a stop that lies before it: 50 is raised to 120, leaving a range of one
    // frame. The player is given the same start.
    m.sizes().startpos = 120;
    m.sizes().endpos = 50;
    m.pane->redraw();
    EXPECT_EQ(m.sizes().endpos, 120);
    EXPECT_EQ(m.pane->Player()->StartPos(), 120);
    // 300 is the clip's last frame, so a stop there limits nothing and is stored as 0, the value
    // for no stop.
    m.sizes().endpos = 300;
    m.pane->redraw();
    EXPECT_EQ(m.sizes().endpos, 0);
}

TEST(MoviePane, PlayAtTheStopFrameStartsAgainFromTheStart) {
    NEED_CLIPS();
    orvtest::StartSoundServer();
    MovieWorld m(clips().avi);
    m.sizes().startpos = 20;
    m.sizes().endpos = 60;
    m.pane->Player()->SetPosition(60);
    // The position equals the stop, so playing on from there would end at once; the command goes
    // back to the start at 20 first. The position is read straight after the command, before the
    // test waits for anything.
    m.send(4);
    EXPECT_EQ(m.pos(), 20);
    EXPECT_EQ(m.pane->LastError(), 0) << m.pane->Player()->ErrorMessage();
    EXPECT_TRUE(m.pane->Playing());
    m.send(7);
    EXPECT_FALSE(m.pane->Playing());
    EXPECT_EQ(m.pane->Player()->Mode(), TMPModes::mpStopped);
}

TEST(MoviePane, OnePerCentOf250FramesRoundsHalfToEven) {
    NEED_CLIPS();
    MovieWorld m(clips().avi);
    // 2.5 goes down to 2 and 7.5 goes up to 8. Both are needed: rounding halves up would give 3
    // and 8, cutting off the fraction 2 and 7.
    m.send(-1);
    EXPECT_EQ(m.pos(), 2);  // Round(2.5)
    m.send(-3);
    EXPECT_EQ(m.pos(), 8);  // Round(7.5)
}

TEST(MoviePane, SpeedOneStepsEveryFourthTick) {
    NEED_CLIPS();
    MovieWorld m(clips().avi);
    // Speed one moves one frame on every fourth tick, and the pane's own timer supplies the ticks.
    m.send(11);
    EXPECT_EQ(tnvPictPaneMPEG::Shared().ticksPerStep, 4);
    EXPECT_EQ(tnvPictPaneMPEG::Shared().framesPerStep, 1);
    EXPECT_EQ(m.pane->StepTimer()->Interval(), 10);
    m.pane->Player()->SetPosition(100);
    m.send(4);  // stepping: the player does not play by itself
    EXPECT_TRUE(m.pane->Playing());
    EXPECT_NE(m.pane->Player()->Mode(), TMPModes::mpPlaying);
    // Starting to play may have left the counter part of the way through a step. From 0, the
    // fourth and the eighth call below are the ones that move.
    tnvPictPaneMPEG::Shared().tickCounter = 0;
    m.notes.clear();
    std::vector<int> positions;
    for (int i = 0; i < 8; ++i) {
        // The tick is called by hand rather than waited for, so the result does not hang on how
        // fast the machine is.
        m.pane->StepTick();
        positions.push_back(m.pos());
    }
    EXPECT_EQ(positions, (std::vector<int>{100, 100, 100, 101, 101, 101, 101, 102}));
    // Eight ticks make two reports: ticks that do not step stay silent.
    ASSERT_EQ(m.notes.size(), 2u);
    EXPECT_EQ(m.notes[0].progress, 40);  // Round(101 * 100 / 250) = 40
    // The text names the frame the step started from, 100, while the percentage is worked out from
    // the new position, 101.
    EXPECT_EQ(m.notes[0].status, "frame 100 of 250");
    EXPECT_EQ(m.notes[1].progress, 41);  // Round(102 * 100 / 250) = 41 (40.8)
    m.send(7);
}

TEST(MoviePane, SpeedPresetsAndOtherValues) {
    NEED_CLIPS();
    MovieWorld m(clips().avi);
    struct Case {
        int n, ticks, frames;
    } cases[] = {{2, 2, 1}, {4, 1, 4}, {5, 1, 8}, {9, 1, 8}, {0, 1, 8}, {1, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        m.pane->SetSpeed(c.n);
        EXPECT_EQ(tnvPictPaneMPEG::Shared().ticksPerStep, c.ticks);
        EXPECT_EQ(tnvPictPaneMPEG::Shared().framesPerStep, c.frames);
    }
}

TEST(MoviePane, AnEmptyMovieReportsFrameOneOfOne) {
    TempDir d;
    orvtest::WriteFile(d.file("empty.mpg"), "");
    MovieWorld m(d.file("empty.mpg"));
    EXPECT_FALSE(m.pane->LoadedOk);
    m.pane->LoadedOk = true;  // as if the player had opened it without a length
    // A length of 0 is reported as one frame, so the percentage is 1 * 100 / 1 = 100 and nothing
    // is divided by 0. The single note also shows that the first redraw of a file that failed to
    // load reported nothing.
    m.pane->StepTick();
    ASSERT_EQ(m.notes.size(), 1u);
    EXPECT_EQ(m.notes[0].status, "frame 1 of 1");
    EXPECT_EQ(m.notes[0].progress, 100);
}

TEST(MoviePane, ASoundAtItsEndClearsItsItemOnlyWithTheThreeSettingsOn) {
    NEED_CLIPS();
    struct Case {
        bool autorun, key15, key16, key18, cleared;
    } cases[] = {
        {true, true, true, true, true},   {true, false, true, true, false}, {true, true, false, true, false},
        {true, true, true, false, false}, {false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autorun << c.key15 << c.key16 << c.key18);
        // A new world for each row, so that cleared starts at 0 again.
        MovieWorld m(clips().wav);
        ASSERT_TRUE(m.pane->LoadedOk);
        EXPECT_TRUE(m.pane->soundmedia);
        // Set after the load, so the pane has to read these settings when the sound ends and not
        // keep what it saw when loading.
        m.w.env.Autorun = c.autorun;
        m.w.env.DontQueue = c.key15;
        m.w.env.SkipIfBusy = c.key16;
        m.w.env.QueueBg = c.key18;
        m.send(3);  // the end: the tick ends it
        EXPECT_EQ(m.cleared, c.cleared ? 1 : 0);
        // A sound has no frames of its own: its length is its time multiplied by
        // SoundFramesPerSecond and rounded. The time is measured from the file, as it need not be
        // exactly 2 seconds.
        EXPECT_EQ(m.pane->Player()->Length(),
                  std::lround(orvtest::Duration(clips().wav) * TMediaPlayer::SoundFramesPerSecond));
    }
}

TEST(MoviePane, SplitNeedsAFrameBetweenTheEnds) {
    NEED_CLIPS();
    TScriptedDialogs dialogs;
    // One planned answer for each of the two refused splits below. The later steps plan none,
    // because they must not open a dialog.
    dialogs.Plan(mrOk);
    dialogs.Plan(mrOk);
    MovieWorld m(clips().mpg);
    std::vector<int> splits;
    m.pane->OnSplit = [&](TObject*, int posn, bool) { splits.push_back(posn); };
    for (int at : {1, 300}) {
        m.pane->Player()->SetPosition(at);
        m.send(8);
    }
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[0].text, "The movie needs to be somewhere between the beginning and the end to split.");
    EXPECT_TRUE(splits.empty());
    // A refused split leaves the stop frame untouched.
    EXPECT_EQ(m.sizes().endpos, 0);
    // The split at 100 becomes the stop frame, and since the start at 150 would then lie beyond
    // it, the start is pulled down to 100 too.
    m.sizes().startpos = 150;
    m.pane->Player()->SetPosition(100);
    m.send(8);
    EXPECT_EQ(splits, std::vector<int>{100});
    EXPECT_EQ(m.sizes().endpos, 100);
    EXPECT_EQ(m.sizes().startpos, 100);
    // Still the two messages from before: a split that goes through shows none.
    EXPECT_EQ(dialogs.Log().size(), 2u);
    // Without a split handler nothing happens, not even the message.
    m.pane->OnSplit = nullptr;
    m.pane->Player()->SetPosition(1);
    m.send(8);
    EXPECT_EQ(dialogs.Log().size(), 2u);
}

TEST(MoviePane, CloseStopsEverythingAndLaterCommandsAreIgnored) {
    NEED_CLIPS();
    MovieWorld m(clips().mpg);
    m.send(9);
    EXPECT_FALSE(m.pane->LoadedOk);
    EXPECT_FALSE(m.pane->StepTimer()->Enabled());
    // On a loaded clip this would move to frame 150; after the close the position stays at 1.
    m.send(-50);
    EXPECT_EQ(m.pos(), 1);
    EXPECT_FALSE(m.pane->Go());
}

TEST(MoviePane, FilesItCannotPlaySayCantLoadAndStayAsTheyWere) {
    NEED_CLIPS();
    TempDir d;
    std::string junk(30000, '\0');
    // Bytes that look random but are the same in each run, beginning 7, 38, 69, so a failure can
    // be repeated and the file compared afterwards.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 31 + 7) % 253);
    orvtest::WriteFile(d.file("junk.mpg"), junk);
    orvtest::WriteFile(d.file("junk.mid"), junk);
    for (const char* f : {"junk.mpg", "junk.mid", "missing.avi"}) {
        SCOPED_TRACE(f);
        const std::string path = d.file(f);
        // Noted before the pane opens the path, so that a missing file which the load had created
        // would be caught below.
        const bool existed = std::filesystem::exists(path);
        MovieWorld m(path);
        EXPECT_FALSE(m.pane->LoadedOk);
        EXPECT_EQ(m.pane->TitlePanel()->Caption(), "clip - can't load file ");
        EXPECT_FALSE(m.pane->Go());
        EXPECT_TRUE(m.pane->Visible());
        // A play command after the failed load must be ignored and not start the player.
        m.send(4);
        EXPECT_FALSE(m.pane->Playing());
        EXPECT_EQ(std::filesystem::exists(path), existed);
        if (existed) {
            EXPECT_EQ(orvtest::ReadFile(path), junk);
        }
    }
}

TEST(MoviePane, HalfAClipPlaysToWhereItEnds) {
    NEED_CLIPS();
    orvtest::StartSoundServer();
    TempDir d;
    const std::string whole = orvtest::ReadFile(clips().avi);
    orvtest::WriteFile(d.file("half.avi"), whole.substr(0, whole.size() / 2));
    MovieWorld m(d.file("half.avi"));
    // How much of a cut file can be opened is left to the player, so a refusal passes. What
    // matters is that an accepted file neither hangs nor gets changed.
    if (!m.pane->LoadedOk) return;  // refused: as good
    // The last frame and then 90 per cent: both may lie beyond the data that is left.
    m.send(3);
    m.send(-90);
    // Either it starts to play or it gives an error code; failing without one is not accepted.
    EXPECT_TRUE(m.pane->Go() || m.pane->LastError() != 0);
    (void)QTest::qWaitFor([&] { return !m.pane->Playing(); }, 6000);
    m.send(7);
    EXPECT_EQ(orvtest::ReadFile(d.file("half.avi")), whole.substr(0, whole.size() / 2));
}

TEST(MoviePane, ASoundWithoutASoundDeviceSaysSoInItsErrorLabel) {
    NEED_CLIPS();
    if (TMediaPlayer::SoundDeviceAvailable()) GTEST_SKIP() << "this system has a sound device";
    MovieWorld m(clips().wav);
    EXPECT_FALSE(m.pane->Go());
    EXPECT_TRUE(m.pane->ErrorLabel()->Visible());
    EXPECT_EQ(m.pane->ErrorLabel()->Caption(), "clip - there is no sound device to play on");
    EXPECT_FALSE(m.pane->Playing());
    EXPECT_EQ(m.requests, std::vector<int>{11});  // the others were asked to clear first
}

TEST(MoviePane, ASoundPlaysAndMarksItsItemPlaying) {
    NEED_CLIPS();
    if (!orvtest::StartSoundServer()) GTEST_SKIP() << "PulseAudio is not installed";
    MovieWorld m(clips().wav);
    EXPECT_TRUE(m.pane->Go());
    EXPECT_TRUE(m.w.item->Playing);
    EXPECT_EQ(m.requests, std::vector<int>{11});
    EXPECT_FALSE(m.pane->ErrorLabel()->Visible());
    // The wait runs the event loop, so playing can go on meanwhile. Passing position 5 shows that
    // the sound really advances and was not merely marked as playing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.pos() > 5; }, 5000));
    m.send(7);
}

TEST(MoviePaneXvfb, Screenshot) {
    // Runs only when this variable names a folder, as its main product is a picture to look at.
    const char* dir = std::getenv("ORVINEL_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "no folder for screenshots";
    NEED_CLIPS();
    orvtest::StartSoundServer();
    TempDir d;
    const std::string movie = d.file("pattern.avi");
    ASSERT_TRUE(orvtest::MakeMovie(movie, 250, 480, 360, true));
    MovieWorld m(movie);
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    // The movie page below the picture area, wired as the container wires it.
    auto* page = new tNVPicControlPanelmpeg(&m.w.env, m.w.form.get());
    page->SetAlign(TAlign::alNone);
    page->SetBounds(10, 380, 180, 64);
    page->BringToFront();
    page->setpi(m.w.item.get());
    page->Show();
    m.w.env.sizes = &m.sizes();
    // The two handlers close the circle: a button on the page reaches the pane through the
    // environment, and the pane's reports go back to the page.
    m.w.env.OnMPEGevent = [&m](TObject* s, int n, bool la) { m.pane->OnPlayInterrupt(s, n, la); };
    // This replaces the recorder set by MovieWorld, so notes no longer fills up. The page is given
    // the item in place of the sender.
    m.pane->OnNotify = [&](TObject* s, int p, const std::string& st, bool pl) {
        (void)s;
        page->OnNotify(m.w.item.get(), p, st, pl);
    };
    // Playing starts at 20, so waiting for a position above 45 lets at least 25 frames go by
    // before the picture is taken.
    m.sizes().startpos = 20;
    m.pane->Show();
    m.pane->redraw();
    EXPECT_TRUE(m.pane->Go());
    (void)QTest::qWaitFor([&] { return m.pos() > 45; }, 5000);
    EXPECT_EQ(page->moviecontrol->PlayControl()->Buttons()->butlist()[2]->Caption(), "stop");
    m.w.form->Widget()->grab().save(QString::fromUtf8(dir) + "/movie-playing.png");
    m.send(7);
    // The environment outlives the pane, because the controller is destroyed first, so it must not
    // keep a pointer to the pane's sizes or a handler that calls the pane.
    m.w.env.sizes = nullptr;
    m.w.env.OnMPEGevent = nullptr;
}

TEST(MoviePane, AMoviesCaptionShowsOverItAndASoundsDoesNot) {
    NEED_CLIPS();
    for (const std::string& f : {clips().avi, clips().wav}) {
        SCOPED_TRACE(f);
        MovieWorld m(f);
        m.w.item->Caption = "Down by the river";
        m.w.item->CaptionFont = "";
        m.pane->Show();
        m.pane->redraw();
        const bool sound = f == clips().wav;
        EXPECT_EQ(m.pane->mylabel->Visible(), !sound);
        if (sound) continue;
        EXPECT_EQ(m.pane->mylabel->Caption(), "Down by the river");
        // Above the movie's picture, inside the frame.
        const TRect r = m.pane->mylabel->BoundsRect();
        EXPECT_GE(r.Left, 0);
        EXPECT_LE(r.Right, m.pane->Width());
        EXPECT_GT(r.Width(), 0);
        // The label and the title panel have to share a parent, or the comparison of their order
        // below would mean nothing.
        EXPECT_EQ(m.pane->mylabel->Parent(), m.pane->bg);
        const auto& kids = m.pane->bg->Widget()->children();
        // Qt draws sibling widgets in the order of the child list, so a higher index lies on top.
        EXPECT_GT(kids.indexOf(m.pane->mylabel->Widget()), kids.indexOf(m.pane->TitlePanel()->Widget()));
        // Clearing the text alone does not hide the label; the redraw does.
        m.w.item->Caption.clear();
        m.pane->redraw();
        EXPECT_FALSE(m.pane->mylabel->Visible());
    }
}
