// Acquiring pictures on SANE's test backend: the numbered names, the start
// number kept, a taken name moved aside, the feeder's pages, failed saves and
// device errors told without losing what was saved.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "collection/NVEnvironment.h"
#include "collection/NVRepository.h"
#include "imaging/jpegex.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/NVAcquire.h"
#include "tests/shell/AcquireFixture.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace orvtest;

namespace {

class Acquire : public AcquireFixture {
protected:
    void SetUp() override {
        AcquireFixture::SetUp();
        acq->NamingDialog = [this](const std::string& caption, const std::string&, const std::string&,
                                   std::string& name, std::string& number) {
            caption_ = caption;
            name = typedName;
            if (!typedNumber.empty()) number = typedNumber;
            return true;
        };
    }
    /// The device keeps its options for the run: each scan starts from the
    /// same ones.
    static tNVScanSettings flatbed() {
        tNVScanSettings s;
        s.mode = "Gray";
        s.source = "Flatbed";
        s.options = {{"read-return-value", "Default"}, {"test-picture", "Solid black"}};
        return s;
    }

    std::string caption_, typedName = "MyPics", typedNumber;
};

}  // namespace

TEST(AcquireNumbers, NumberText) {
    struct Case { const char* text; int add; const char* want; };
    const Case cases[] = {{"00", 0, "00"}, {"00", 1, "01"}, {"09", 1, "10"}, {"99", 1, "100"},
                          {"7", 3, "10"}, {"007", 0, "007"}, {"ab", 0, "00"}, {"", 1, "1"}, {"-3", 0, "00"}};
    for (const Case& c : cases) EXPECT_EQ(tNVAcquire::NumberText(c.text, c.add), c.want) << c.text;
}

// The library reads its configuration once a run, so an empty one is
// checked in a fresh run of this program.
TEST_F(Acquire, NoDevicesIsTold) {
    if (!Fresh()) {
        EXPECT_TRUE(RunFresh("Acquire.NoDevicesIsTold"));
        return;
    }
    EXPECT_TRUE(acq->Enable().empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Twain is not installed.");
    EXPECT_TRUE(acq->FirstPicture());
}

TEST_F(Acquire, FeederTenPagesAreNumberedAndTheNumberKept) {
    auto devices = acq->Enable();
    ASSERT_FALSE(devices.empty());
    EXPECT_EQ(devices[0], "test:0");
    tNVScanSettings s = flatbed();
    s.resolution = 25;
    s.source = "Automatic Document Feeder";
    EXPECT_EQ(acq->Scan("test:0", s), 10);
    for (int i = 0; i < 10; ++i) {
        const std::string f = photos.file("MyPics0" + std::to_string(i) + ".jpg");
        EXPECT_TRUE(IsJpeg(f)) << f;
    }
    EXPECT_FALSE(std::filesystem::exists(photos.file("MyPics10.jpg")));
    EXPECT_EQ(env->startnum, "10");
    EXPECT_EQ(env->picname, "MyPics");
    EXPECT_EQ(caption_, "Naming your photos - ");
    // The photo folder started at the documents folder.
    EXPECT_EQ(askedFolder, IncludeTrailingPathDelimiter(tNVEnvironment::XdgUserDir("XDG_DOCUMENTS_DIR", "Documents")));
    EXPECT_TRUE(messages().empty());
}

// Without a documents folder the folder choice starts at home.
TEST_F(Acquire, WithoutDocumentsThePhotoFolderStartsAtHome) {
    TempDir home;
    EnvGuard g;
    g.Set("HOME", home.path());
    g.Set("XDG_CONFIG_HOME", home.file(".config"));
    acq->Enable();
    TBitmap picture(4, 4);
    EXPECT_TRUE(acq->Acquire(picture, -1));
    EXPECT_EQ(askedFolder, home.path() + "/");
    EXPECT_TRUE(IsJpeg(photos.file("MyPics00.jpg")));
}

TEST_F(Acquire, StartSevenRunsPastTen) {
    typedNumber = "7";
    acq->Enable();
    tNVScanSettings s = flatbed();
    s.resolution = 25;
    s.source = "Automatic Document Feeder";
    EXPECT_EQ(acq->Scan("test:0", s), 10);
    EXPECT_TRUE(IsJpeg(photos.file("MyPics7.jpg")));
    EXPECT_TRUE(IsJpeg(photos.file("MyPics10.jpg")));
    EXPECT_TRUE(IsJpeg(photos.file("MyPics16.jpg")));
    EXPECT_EQ(env->startnum, "17");
}

TEST_F(Acquire, GridAsJpegIsCloseToScanimage) {
    ASSERT_TRUE(HaveTool("compare"));
    const std::string ref = work.file("ref.pnm");
    ASSERT_EQ(std::system(("scanimage -d test:0 --mode Color --resolution 50 --test-picture Grid --format=pnm -o '" +
                           ref + "' 2>/dev/null").c_str()),
              0);
    env->compressionquality = 95;
    acq->Enable();
    tNVScanSettings s = flatbed();
    s.mode = "Color";
    s.resolution = 50;
    s.options.push_back({"test-picture", "Grid"});
    EXPECT_EQ(acq->Scan("test:0", s), 1);
    const std::string out = work.file("psnr.txt");
    (void)std::system(("compare -metric PSNR '" + photos.file("MyPics00.jpg") + "' '" + ref + "' null: 2>'" + out + "'").c_str());
    const std::string psnr = ReadFile(out);
    ASSERT_FALSE(psnr.empty());
    if (psnr.rfind("inf", 0) != 0) {
        EXPECT_GE(std::atof(psnr.c_str()), 40.0) << psnr;
    }
}

TEST_F(Acquire, TakenNameIsMovedAside) {
    WriteFile(photos.file("MyPics00.jpg"), "old picture");
    acq->Enable();
    tNVScanSettings s = flatbed();
    s.resolution = 25;
    EXPECT_EQ(acq->Scan("test:0", s), 1);
    EXPECT_TRUE(IsJpeg(photos.file("MyPics00.jpg")));
    EXPECT_EQ(ReadFile(photos.file("Sized Copy of MyPics00.jpg")), "old picture");
    EXPECT_EQ(env->startnum, "01");
}

TEST_F(Acquire, DeviceErrorIsToldAndKeepsWhatWasSaved) {
    acq->Enable();
    tNVScanSettings s = flatbed();
    s.resolution = 25;
    EXPECT_EQ(acq->Scan("test:0", s), 1);
    s.options.push_back({"read-return-value", "SANE_STATUS_IO_ERROR"});
    EXPECT_EQ(acq->Scan("test:0", s), 0);
    ASSERT_EQ(messages().size(), 1u) << messages()[0];
    EXPECT_EQ(messages()[0], "acquire error code 9,5");
    EXPECT_TRUE(IsJpeg(photos.file("MyPics00.jpg")));
    EXPECT_FALSE(std::filesystem::exists(photos.file("MyPics01.jpg")));
    EXPECT_EQ(env->startnum, "01");
}

TEST_F(Acquire, CancelledFolderOrNameSavesNothing) {
    acq->Enable();
    acq->ChooseFolder = [](std::string&) { return false; };
    TBitmap pic(8, 8);
    EXPECT_FALSE(acq->Acquire(pic, -1));
    EXPECT_TRUE(acq->FirstPicture());
    acq->ChooseFolder = [this](std::string& f) { f = photos.path(); return true; };
    typedName = "";
    EXPECT_FALSE(acq->Acquire(pic, -1));
    EXPECT_TRUE(std::filesystem::is_empty(photos.path()));
    EXPECT_EQ(env->startnum, "00");
}

// A full photo folder: the failed save is told, the number stays and the
// picture saved before is whole.
TEST_F(Acquire, FullFolderLosesNothing) {
    const std::string mnt = work.file("small");
    std::filesystem::create_directory(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small folder";
    acq->ChooseFolder = [&](std::string& f) { f = mnt; return true; };
    acq->Enable();
    TBitmap small(16, 16);
    small.Fill(clRed);
    ASSERT_TRUE(acq->Acquire(small, 5));
    const std::string first = ReadFile(mnt + "/MyPics00.jpg");
    // Fill the rest of the folder.
    {
        std::string block(4096, 'x');
        FILE* f = std::fopen((mnt + "/filler").c_str(), "wb");
        while (f && std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        if (f) std::fclose(f);
    }
    TBitmap big(400, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) big.SetPixel(x, y, RGB(x * 7, y * 13, x ^ y));
    EXPECT_FALSE(acq->Acquire(big, 4));
    EXPECT_EQ(env->startnum, "01");
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().rfind("Can't save " + mnt + "/MyPics01.jpg", 0), 0u) << messages().back();
    EXPECT_EQ(ReadFile(mnt + "/MyPics00.jpg"), first);
    EXPECT_FALSE(std::filesystem::exists(mnt + "/MyPics01.jpg"));
    ::umount(mnt.c_str());
}
