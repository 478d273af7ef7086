// The scanner layer on SANE's test backend, configured through a private
// SANE_CONFIG_DIR: the device list, options, grid pictures against
// scanimage's own PNM output, the feeder, cancelling and device errors.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/BmpCodec.h"
#include "platform/base/Scanner.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace orvtest;

namespace {

// Gives each test a configuration folder that names just SANE's test backend, so real scanners on
// the machine play no part. The variable is set in SetUp, before a test body creates its TScanner
// or TScanLibrary, and programs started through run() inherit it.
class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override { useConfig("test\n"); }
    void useConfig(const std::string& dll) {
        // dll.conf lists the backends SANE loads, one name on each line.
        WriteFile(cfg_.file("dll.conf"), dll);
        env_.Set("SANE_CONFIG_DIR", cfg_.path());
    }
    /// The device keeps its options for the run: each test starts from the
    /// same ones.
    static void fresh(TScanner& s) {
        s.SetSource("Flatbed");
        s.SetMode("Gray");
        s.SetOption("depth", "8");
        s.SetOption("test-picture", "Solid black");
        // "Default" lets reads report their real result. The error tests put a failing status
        // here, which would otherwise stay in force for later scans.
        s.SetOption("read-return-value", "Default");
        s.SetOption("read-limit", "no");
        s.SetOption("read-delay", "no");
        s.SetOption("hand-scanner", "no");
        s.SetOption("br-x", "80");
        s.SetOption("br-y", "100");
    }
    /// Runs a shell command; returns its exit status.
    static int run(const std::string& cmd) { return std::system(cmd.c_str()); }

    TempDir cfg_;
    TempDir work_;
    // Declared after the folders and so destroyed before them, while the folder the variable names
    // still exists.
    EnvGuard env_;
};

}  // namespace

TEST_F(ScannerTest, DeviceListHasTheTestDevices) {
    ASSERT_TRUE(HaveTool("scanimage"));
    // scanimage prints a backquote before the device name. It is escaped because the shell would
    // otherwise start a command substitution inside the double quotes.
    ASSERT_EQ(run("scanimage -L | grep -q \"device \\`test:0'\""), 0);
    TScanLibrary lib;
    auto devs = lib.Devices();
    ASSERT_GE(devs.size(), 1u);
    EXPECT_EQ(devs[0].name, "test:0");
    EXPECT_EQ(devs[0].vendor, "Noname");
}

// The library reads its configuration once a run, so an empty one is
// checked in a fresh run of this program.
TEST(ScannerFresh, EmptyConfigurationHasNoDevices) {
    // The first pass has no ORV_SCAN_FRESH, so it starts this same program again with the variable
    // set and just this test selected. The second pass goes on to the real check below. A failure
    // there becomes a non-zero exit status, which the first pass sees. This is a plain TEST
    // because the ScannerTest fixture would configure the test backend.
    if (!std::getenv("ORV_SCAN_FRESH")) {
        TempDir cfg;
        WriteFile(cfg.file("dll.conf"), "");
        // The path uses this process's number, because /proc/self inside the command would mean
        // the shell or whatever it runs.
        const std::string cmd = "ORV_SCAN_FRESH=1 SANE_CONFIG_DIR='" + cfg.path() +
                                "' /proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_filter=ScannerFresh.EmptyConfigurationHasNoDevices >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return;
    }
    TScanLibrary lib;
    EXPECT_TRUE(lib.Devices().empty());
}

TEST_F(ScannerTest, OptionsReadSetAndRefuse) {
    TScanner s("test:0");
    fresh(s);
    auto modes = s.Choices("mode");
    EXPECT_NE(std::find(modes.begin(), modes.end(), "Color"), modes.end());
    s.SetMode("Color");
    EXPECT_EQ(s.Mode(), "Color");
    s.SetResolution(75);
    EXPECT_EQ(s.Resolution(), 75);
    double lo = 0, hi = 0, step = 0;
    EXPECT_TRUE(s.Range("resolution", lo, hi, step));
    EXPECT_EQ(hi, 1200);
    s.SetSource("Automatic Document Feeder");
    EXPECT_TRUE(IsFeederSource(s.Source()));
    EXPECT_FALSE(IsFeederSource("Flatbed"));
    // Four kinds of refusal follow: a choice not in the list, a number above the maximum of 1200,
    // text where a number is needed, and an unknown option.
    EXPECT_THROW(s.SetMode("Infrared"), EScanner);
    EXPECT_THROW(s.SetResolution(5000), EScanner);
    EXPECT_THROW(s.SetOption("resolution", "fast"), EScanner);
    EXPECT_THROW(s.SetOption("no-such-option", "1"), EScanner);
    // The refused "Infrared" left the earlier mode in place.
    EXPECT_EQ(s.Mode(), "Color");
}

// A grid picture saved as BMP equals scanimage's PNM of the same options
// pixel for pixel (compared by ImageMagick).
TEST_F(ScannerTest, GridScansEqualScanimage) {
    ASSERT_TRUE(HaveTool("scanimage"));
    ASSERT_TRUE(HaveTool("compare"));
    struct Case { const char* mode; int depth; bool threePass; bool hand; };
    const Case cases[] = {
        {"Gray", 8, false, false}, {"Gray", 1, false, false}, {"Gray", 16, false, false},
        {"Color", 8, false, false}, {"Color", 16, false, false}, {"Color", 8, true, false},
        {"Gray", 8, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.depth) + (c.threePass ? " three-pass" : "") +
                     (c.hand ? " hand" : ""));
        // These options must match the ones set on the TScanner below, or the two pictures differ
        // for reasons that have nothing to do with the scanner layer.
        std::string opts = std::string("--mode ") + c.mode + " --depth " + std::to_string(c.depth) +
                           " --resolution 50 --test-picture Grid -x 30 -y 25";
        if (c.threePass) opts += " --three-pass=yes";
        if (c.hand) opts += " --hand-scanner=yes";
        const std::string pnm = work_.file("ref" + std::to_string(n) + ".pnm");
        const std::string bmp = work_.file("ours" + std::to_string(n) + ".bmp");
        ++n;
        ASSERT_EQ(run("scanimage -d test:0 " + opts + " --format=pnm -o '" + pnm + "' 2>/dev/null"), 0);
        {
            TScanner s("test:0");
            fresh(s);
            s.SetMode(c.mode);
            s.SetOption("depth", std::to_string(c.depth));
            s.SetResolution(50);
            s.SetOption("test-picture", "Grid");
            // scanimage's -x and -y are a width and a height, while br-x and br-y name the far
            // corner. They describe the same area as long as the top left corner is at 0.
            s.SetOption("br-x", "30");
            s.SetOption("br-y", "25");
            if (c.threePass) s.SetOption("three-pass", "yes");
            if (c.hand) s.SetOption("hand-scanner", "yes");
            TBitmap pic;
            ASSERT_EQ(s.ScanPicture(pic), TScanStatus::Good);
            s.EndScan();
            // 30 mm at 50 dpi is about 59 pixels, so a width of 10 or less would mean that the
            // settings did not take effect.
            ASSERT_GT(pic.Width(), 10);
            SaveBMPFile(pic, bmp);
        }
        // With the AE metric, compare prints the number of differing pixels to its error stream,
        // hence the redirection. `null:` discards the difference picture, and the shell's test
        // passes when the printed text is exactly 0.
        EXPECT_EQ(run("test \"$(compare -metric AE '" + bmp + "' '" + pnm + "' null: 2>&1)\" = 0"), 0);
    }
}

TEST_F(ScannerTest, FeederScansTenPagesThenRunsEmpty) {
    TScanner s("test:0");
    fresh(s);
    s.SetSource("Automatic Document Feeder");
    s.SetResolution(25);
    int seen = 0;
    // The callback returns true to ask for the next page. The test backend's feeder holds ten
    // pages, and running empty after them ends the batch normally instead of throwing.
    const int n = s.ScanAll(true, [&](TBitmap& pic) {
        EXPECT_FALSE(pic.Empty());
        ++seen;
        return true;
    });
    EXPECT_EQ(n, 10);
    EXPECT_EQ(seen, 10);
    // A flatbed gives one picture for one scan.
    s.SetSource("Flatbed");
    EXPECT_EQ(s.ScanAll(false, [](TBitmap&) { return true; }), 1);
}

TEST_F(ScannerTest, StoppingTheFeederEarly) {
    TScanner s("test:0");
    fresh(s);
    s.SetSource("Automatic Document Feeder");
    s.SetResolution(25);
    // The page whose callback returned false was already delivered, so it counts.
    EXPECT_EQ(s.ScanAll(true, [](TBitmap&) { return false; }), 1);
}

TEST_F(ScannerTest, DeviceErrorWhileReading) {
    TScanner s("test:0");
    fresh(s);
    s.SetResolution(25);
    s.SetOption("read-return-value", "SANE_STATUS_IO_ERROR");
    // The size of 3 by 3 is a marker: if it is unchanged after the error, the failed scan did not
    // touch the caller's bitmap.
    TBitmap pic(3, 3);
    try {
        s.ScanPicture(pic);
        FAIL() << "no error";
    } catch (const EScanner& e) {
        EXPECT_EQ(e.Status(), TScanStatus::IoError);
        // Code() carries SANE's own status number, and 9 is SANE_STATUS_IO_ERROR.
        EXPECT_EQ(e.Code(), 9);
        EXPECT_EQ(e.Stage(), TScanStage::Read);
    }
    EXPECT_EQ(pic.Width(), 3);
    // The device is still usable afterwards.
    s.SetOption("read-return-value", "Default");
    EXPECT_EQ(s.ScanPicture(pic), TScanStatus::Good);
    EXPECT_GT(pic.Width(), 3);
}

TEST_F(ScannerTest, JammedFeederMidBatchKeepsEarlierPages) {
    TScanner s("test:0");
    fresh(s);
    s.SetSource("Automatic Document Feeder");
    s.SetResolution(25);
    int seen = 0;
    try {
        s.ScanAll(true, [&](TBitmap&) {
            // The option changes while the third page is being handed over, so that page is
            // complete and the failure hits the fourth. The exception replaces ScanAll's return
            // value, which is why the pages are counted here.
            if (++seen == 3) s.SetOption("read-return-value", "SANE_STATUS_JAMMED");
            return true;
        });
        FAIL() << "no error";
    } catch (const EScanner& e) {
        EXPECT_EQ(e.Status(), TScanStatus::Jammed);
    }
    EXPECT_EQ(seen, 3);
}

TEST_F(ScannerTest, SilentDeviceTimesOutAndCancelStops) {
    TScanner s("test:0");
    fresh(s);
    s.SetResolution(25);
    s.SetOption("read-limit", "yes");
    s.SetOption("read-limit-size", "16");
    s.SetOption("read-delay", "yes");
    // The duration is in microseconds: each read of at most 16 bytes waits 0.2 seconds, longer
    // than the stall limit set below allows.
    s.SetOption("read-delay-duration", "200000");
    s.SetStallTimeout(30);
    TBitmap pic(2, 2);
    try {
        s.ScanPicture(pic);
        FAIL() << "no time-out";
    } catch (const EScanner& e) {
        // A time-out has no status of its own and is reported as DeviceBusy at the Read stage.
        EXPECT_EQ(e.Status(), TScanStatus::DeviceBusy);
        EXPECT_EQ(e.Stage(), TScanStage::Read);
    }
    EXPECT_EQ(pic.Width(), 2);
    // Cancel is called while no scan is running and still takes effect on the next one.
    // ScanPicture then returns Cancelled instead of throwing and leaves the bitmap alone.
    s.Cancel();
    EXPECT_EQ(s.ScanPicture(pic), TScanStatus::Cancelled);
    EXPECT_EQ(pic.Width(), 2);
    // Cancelled during a feeder batch: the batch ends after that page.
    TScanner f("test:1");
    fresh(f);
    f.SetSource("Automatic Document Feeder");
    f.SetResolution(25);
    // The callback returns true, so it is Cancel that ends the batch and not the return value. The
    // page in hand still counts.
    EXPECT_EQ(f.ScanAll(true, [&](TBitmap&) {
        f.Cancel();
        return true;
    }), 1);
}
