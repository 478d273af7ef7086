// The media player against ffmpeg's own view of the same clips: lengths in
// frames, the exact picture of a frame, playing and stopping, and files it
// must refuse without harm.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/MediaPlayer.h"
#include "platform/ui/Panel.h"
#include "tests/support/MediaClips.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using orvtest::TempDir;

namespace {

/// The clips of one test program, made once.
struct Clips {
    // Must stay the first member: the paths below are initialised from it, and the directory is
    // destroyed after them.
    TempDir dir;
    std::string mpg = dir.file("clip.mpg");    // 300 frames, starts at 0.54 s
    std::string avi = dir.file("sound.avi");   // 250 frames with a sound track
    std::string wav = dir.file("tone.wav");    // 3 s
    std::string mid = dir.file("tune.mid");    // 8 half-second notes
    bool ok = false;
    // Only the clips that depend on ffmpeg count towards ok; the MIDI file is written either way
    // and its result is not looked at.
    Clips() {
        ok = orvtest::MakeMovie(mpg, 300) && orvtest::MakeMovie(avi, 250, 320, 240, true) &&
             orvtest::MakeTone(wav, 3.0);
        orvtest::MakeMidi(mid, 8);
    }
};

// Made on the first call and shared from then on, so the clips cost their time once and not before
// a test asks for them.
Clips& clips() {
    static Clips c;
    return c;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test would go on.
#define NEED_CLIPS() \
    if (!clips().ok) GTEST_SKIP() << "ffmpeg is not installed"

double MeanDiff(const QImage& shown, const std::vector<uint8_t>& rgb) {
    // The conversion gives each pixel 32 bits, which the cast below relies on. Lines may be
    // padded, so their length in bytes is passed along.
    const QImage img = shown.convertToFormat(QImage::Format_RGB32);
    return orvtest::MeanDiff(reinterpret_cast<const uint32_t*>(img.constBits()), img.width(), img.height(),
                             static_cast<int>(img.bytesPerLine()), rgb);
}

// Open() throws EMCIDeviceError for a file it refuses, and that passes through here to the caller.
std::unique_ptr<TMediaPlayer> Opened(const std::string& path) {
    auto p = std::make_unique<TMediaPlayer>();
    p->FileName = path;
    p->Open();
    return p;
}

}  // namespace

TEST(MediaPlayer, MovieLengthsAreFfprobesFrameCounts) {
    NEED_CLIPS();
    for (const std::string& f : {clips().mpg, clips().avi}) {
        SCOPED_TRACE(f);
        auto p = Opened(f);
        EXPECT_TRUE(p->CanDrawInWindow());
        EXPECT_EQ(p->Length(), orvtest::CountFrames(f));
        // Positions count from 1, so a newly opened movie stands at 1 and its last position equals
        // Length().
        EXPECT_EQ(p->Position(), 1);
        EXPECT_EQ(p->DisplayRect(), Rect(0, 0, 320, 240));
        EXPECT_EQ(p->Mode(), TMPModes::mpStopped);
    }
}

TEST(MediaPlayer, SoundLengthIsItsDurationAtTheFixedRate) {
    NEED_CLIPS();
    auto p = Opened(clips().wav);
    EXPECT_FALSE(p->CanDrawInWindow());
    EXPECT_TRUE(p->IsSound());
    EXPECT_EQ(p->Length(), std::lround(orvtest::Duration(clips().wav) * TMediaPlayer::SoundFramesPerSecond));
    EXPECT_TRUE(p->ShownFrame().isNull());
}

TEST(MediaPlayer, MidiLengthIsFluidsynthsRendering) {
    NEED_CLIPS();
    if (!orvtest::HaveTool("fluidsynth")) GTEST_SKIP() << "fluidsynth is not installed";
    TempDir d;
    const std::string out = d.file("ref.wav");
    ASSERT_TRUE(orvtest::Run("fluidsynth -ni -q -F '" + out + "' /usr/share/sounds/sf2/TimGM6mb.sf2 '" + clips().mid +
                             "' >/dev/null 2>&1 </dev/null"));
    const double ref = orvtest::Duration(out);
    // Eight half-second notes make 4 seconds; a much shorter reference would mean the rendering
    // itself had failed.
    ASSERT_GT(ref, 3.5);
    auto p = Opened(clips().mid);
    EXPECT_TRUE(p->IsSound());
    // One frame of tolerance, since the reference length is not a whole number of frames.
    EXPECT_NEAR(p->Length(), ref * TMediaPlayer::SoundFramesPerSecond, 1.0);
}

TEST(MediaPlayer, SeekShowsExactlyThatFrame) {
    NEED_CLIPS();
    // The MPEG-1 clip starts at 0.54 s and has a key frame every 12 frames:
    // frames between key frames must still come out exactly.
    auto p = Opened(clips().mpg);
    // Opening alone already shows the first picture, before any seek or play.
    EXPECT_LT(MeanDiff(p->ShownFrame(), orvtest::FrameRgb(clips().mpg, 0, 320, 240)), 0.3);
    struct Case {
        // The order matters: a jump forward, one step on, a jump back, the last frame, and back to
        // almost the first, so each seek starts from a different state.
        int position;
    } cases[] = {{150}, {151}, {37}, {300}, {2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        p->SetPosition(c.position);
        EXPECT_EQ(p->Position(), c.position);
        // FrameRgb counts from 0 and positions from 1, so position 150 is compared with frame 149.
        const auto want = orvtest::FrameRgb(clips().mpg, c.position - 1, 320, 240);
        EXPECT_LT(MeanDiff(p->ShownFrame(), want), 0.3);
        // ... and not a neighbour's picture (the test pattern moves little)
        const int other = c.position == 300 ? 298 : c.position + 2;
        // The bound lies above the 0.3 allowed for the right picture, so no picture can be
        // accepted as both.
        EXPECT_GT(MeanDiff(p->ShownFrame(), orvtest::FrameRgb(clips().mpg, other - 1, 320, 240)), 0.4);
    }
}

TEST(MediaPlayer, StepsClampAtBothEnds) {
    NEED_CLIPS();
    auto p = Opened(clips().avi);
    p->Back();
    EXPECT_EQ(p->Position(), 1);
    p->Step();
    p->Step();
    EXPECT_EQ(p->Position(), 3);
    EXPECT_LT(MeanDiff(p->ShownFrame(), orvtest::FrameRgb(clips().avi, 2, 320, 240)), 0.3);
    p->SeekToEnd();
    EXPECT_EQ(p->Position(), 250);
    p->Step();
    EXPECT_EQ(p->Position(), 250);
    p->Rewind();
    EXPECT_EQ(p->Position(), 1);
    // Position 0 lies before the first frame and is clamped to 1 rather than refused.
    p->SetPosition(0);
    EXPECT_EQ(p->Position(), 1);
}

TEST(MediaPlayer, MoviePlaysToItsEndPositionAndStops) {
    NEED_CLIPS();
    // The result is ignored because a movie is expected to play without a sound device too.
    orvtest::StartSoundServer();
    auto p = Opened(clips().avi);
    TPanel display(nullptr);
    display.SetBounds(0, 0, 320, 240);
    p->SetDisplay(&display);
    p->SetPosition(10);
    p->SetEndPos(30);
    p->Play();
    ASSERT_EQ(p->Error(), 0) << p->ErrorMessage();
    EXPECT_EQ(p->Mode(), TMPModes::mpPlaying);
    // qWaitFor keeps the event loop running while it waits. Twenty frames have to be played, and
    // five seconds is just the limit for giving up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->Mode() != TMPModes::mpPlaying; }, 5000));
    EXPECT_EQ(p->Position(), 30);
    // Played from where it stood: the picture is one near the end position.
    EXPECT_LT(MeanDiff(p->ShownFrame(), orvtest::FrameRgb(clips().avi, 29, 320, 240)), 1.0);
}

TEST(MediaPlayer, StopKeepsThePictureAndPlayGoesOn) {
    NEED_CLIPS();
    orvtest::StartSoundServer();
    auto p = Opened(clips().mpg);
    p->Play();
    ASSERT_EQ(p->Error(), 0) << p->ErrorMessage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->Position() > 12; }, 5000));
    p->Stop();
    EXPECT_EQ(p->Mode(), TMPModes::mpStopped);
    const int at = p->Position();
    // Events run during this wait, so playback that had not really stopped would move the
    // position.
    QTest::qWait(200);
    EXPECT_EQ(p->Position(), at);
    p->Play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->Position() > at + 3; }, 5000));
    p->Stop();
}

TEST(MediaPlayer, SoundPlaysOnTheNullSink) {
    NEED_CLIPS();
    if (!orvtest::StartSoundServer()) GTEST_SKIP() << "PulseAudio is not installed";
    ASSERT_TRUE(TMediaPlayer::SoundDeviceAvailable());
    for (const std::string& f : {clips().wav, clips().mid}) {
        SCOPED_TRACE(f);
        auto p = Opened(f);
        p->Play();
        ASSERT_EQ(p->Error(), 0) << p->ErrorMessage();
        EXPECT_TRUE(QTest::qWaitFor([&] { return p->Position() > 5; }, 5000));
        p->Stop();
    }
}

TEST(MediaPlayer, SoundWithoutASoundDeviceSaysSo) {
    NEED_CLIPS();
    // A sound server started by an earlier test in the same run may count as a device, and then
    // this test is skipped too.
    if (TMediaPlayer::SoundDeviceAvailable()) GTEST_SKIP() << "this system has a sound device";
    auto p = Opened(clips().wav);
    p->Play();
    // Play() reports failure through Error() and leaves the player stopped; it doesn't throw as
    // Open() does.
    EXPECT_EQ(p->Error(), TMediaPlayer::errNoSoundDevice);
    EXPECT_EQ(p->ErrorMessage(), "there is no sound device to play on");
    EXPECT_EQ(p->Mode(), TMPModes::mpStopped);
    // a movie with a sound track plays silently
    auto m = Opened(clips().avi);
    m->Play();
    EXPECT_EQ(m->Error(), 0) << m->ErrorMessage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m->Position() > 5; }, 5000));
}

TEST(MediaPlayer, BadFilesAreRefusedAndLeftAlone) {
    NEED_CLIPS();
    TempDir d;
    std::string junk(20000, '\0');
    // Gives the same meaningless bytes on each run: the first is 13, the second (7919 + 13) % 251
    // = 151.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    orvtest::WriteFile(d.file("junk.mpg"), junk);
    orvtest::WriteFile(d.file("junk.mid"), junk);
    orvtest::WriteFile(d.file("empty.avi"), "");
    struct Case {
        std::string file;
    } cases[] = {{"junk.mpg"}, {"junk.mid"}, {"empty.avi"}, {"missing.mpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = d.file(c.file);
        // False for missing.mpg, where the later check shows that a failed Open() doesn't create
        // the file.
        const bool existed = std::filesystem::exists(path);
        const std::string before = existed ? orvtest::ReadFile(path) : "";
        TMediaPlayer p;
        p.FileName = path;
        EXPECT_THROW(p.Open(), EMCIDeviceError);
        EXPECT_FALSE(p.IsOpen());
        EXPECT_EQ(p.Length(), 0);
        // After a refused file the player can still be called; Play() just answers that nothing is
        // open.
        p.Play();
        EXPECT_EQ(p.Error(), TMediaPlayer::errNotOpen);
        EXPECT_EQ(std::filesystem::exists(path), existed);
        if (existed) {
            EXPECT_EQ(orvtest::ReadFile(path), before);
        }
    }
}

TEST(MediaPlayer, HalfAClipOpensAndEndsWithoutHanging) {
    NEED_CLIPS();
    TempDir d;
    const std::string whole = orvtest::ReadFile(clips().mpg);
    const std::string half = d.file("half.mpg");
    orvtest::WriteFile(half, whole.substr(0, whole.size() / 2));
    QElapsedTimer t;
    t.start();
    // Refusing the cut file and playing what is left of it both pass. The time limit and the
    // unchanged bytes are checked in either case.
    try {
        auto p = Opened(half);
        p->SeekToEnd();
        EXPECT_FALSE(p->ShownFrame().isNull());  // the last picture it holds
        p->SetPosition(p->Length() / 3);
        orvtest::StartSoundServer();
        p->Play();
        (void)QTest::qWaitFor([&] { return p->Mode() != TMPModes::mpPlaying; }, 8000);
        p->Stop();
    } catch (const EMCIDeviceError&) {
        // refusing it is as good
    }
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_EQ(orvtest::ReadFile(half), whole.substr(0, whole.size() / 2));
}

TEST(MediaPlayer, PlayingFromBetweenKeyFramesGoesOnFromThatFrame) {
    NEED_CLIPS();
    orvtest::StartSoundServer();
    // Key frames every 12 frames: 150 lies between those at 145 and 157.
    auto p = Opened(clips().mpg);
    TPanel display(nullptr);
    display.SetBounds(0, 0, 320, 240);
    p->SetDisplay(&display);
    p->SetPosition(150);
    p->Play();
    ASSERT_EQ(p->Error(), 0) << p->ErrorMessage();
    std::vector<int> seen;
    QElapsedTimer t;
    t.start();
    // Each pass handles events for about 2 ms and notes the position if it changed, so that few
    // positions slip by unseen.
    while (t.elapsed() < 600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (seen.empty() || seen.back() != p->Position()) seen.push_back(p->Position());
    }
    p->Stop();
    // The checks below read seen[1], so there must be a start position and at least one step.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 150);
    EXPECT_GT(seen[1], 150);
    // The next key frame is at 157, so playback that skipped ahead to it would give a second
    // position above this bound.
    EXPECT_LT(seen[1], 156) << "jumped to the next key frame";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "went back";
}

TEST(MediaPlayer, ALongMidiFileIsCutWhereItsRenderingTimeRunsOut) {
    NEED_CLIPS();
    TempDir d;
    orvtest::MakeMidi(d.file("long.mid"), 4000);  // 2000 s of music
    // The limit is static and so shared by all players; the old value is kept to be put back for
    // later tests.
    const int before = TMediaPlayer::MidiRenderLimitMs;
    TMediaPlayer::MidiRenderLimitMs = 200;
    QElapsedTimer t;
    t.start();
    TMediaPlayer p;
    p.FileName = d.file("long.mid");
    p.Open();
    // Can be restored right after Open(), because the rendering it limits is done there.
    TMediaPlayer::MidiRenderLimitMs = before;
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_GT(p.Length(), 0);
    // 4000 half-second notes make 2000 seconds. A length above zero but below that shows the part
    // rendered in time was kept and the rest cut.
    EXPECT_LT(p.Length(), 2000 * TMediaPlayer::SoundFramesPerSecond);
}
