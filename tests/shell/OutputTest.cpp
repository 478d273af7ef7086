// Picture output: batch sizes and conversions read back by ImageMagick and
// exiv2, failed saves on a read-only folder and a full disk, the collage
// bitmap, the save dialog's parts, saving the displayed picture, thumbnail
// pages, the desktop wallpaper, new text files and the working folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QTest>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "collection/NVSizes.h"
#include "controls/NVslider.h"
#include "imaging/NVFormats.h"
#include "platform/base/Dialogs.h"
#include "platform/base/ExternalPrograms.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/SavePictureDialog.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/ImagingFormats.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;
namespace fs = std::filesystem;

namespace {

using orvtest::Capture;
// Needed for any path that goes into a command line: the tests use names with spaces, such as "big
// photo.jpg", which the shell would otherwise split.
std::string Q(const std::string& s) { return orvtest::ShellQuote(s); }

// Gives format, width and height as one text, such as "JPEG 640 480". Error output is dropped, so
// a file that is missing or unreadable yields no such text and the comparison fails.
std::string Identify(const std::string& f) {
    return Capture("identify -format '%m %w %h' " + Q(f) + " 2>/dev/null");
}

bool HaveTools() {
    return orvtest::HaveTool("convert") && orvtest::HaveTool("identify") && orvtest::HaveTool("exiv2");
}

// Counts what lies directly in the folder, subfolders and hidden files included, so a forgotten
// temporary file shows up whatever its name.
int Entries(const std::string& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) (void)e, ++n;
    return n;
}

/// A controller that stands at a page rectangle with a bitmap of one colour.
struct Still : tNVPicture {
    // The bitmap gets the size of the rectangle, so a collage can copy it to its place without
    // scaling. The rectangle may lie at negative coordinates; only its width and height matter
    // here.
    Still(tNVEnvironment* env, TRect r, TColor c) : tNVPicture(env, "still"), rect(r), bmp(r.Width(), r.Height()) {
        bmp.Fill(c);
    }
    void LoadFile() override {}
    int Play() override { return 1; }
    void UpdateController(bool) override {}
    void UpdatePicture(bool) override {}
    void adjustSize(int, int) override {}
    int Position(int, int) override { return 0; }
    TRect GetPageRect() const override { return rect; }
    TBitmap* GetBitmap() override { return &bmp; }
    TRect rect;
    TBitmap bmp;
};

// The world these tests share: a list that takes the new files, and helpers to put pictures into
// it and read it back.
class Output : public shelltest::PictureAreaWorld {
protected:
    static void SetUpTestSuite() { orvtest::UseCanvasesAndFormats(); }
    // With no recycle bin a deleted file is really gone, and with no automatic thumbnails the
    // numbers of files and items that the tests expect stay exact.
    void configure(tNVEnvironment& e) override {
        e.userecyclebin = false;
        e.autothumbs = false;
    }
    void SetUp() override {
        PictureAreaWorld::SetUp();
        // The list comes from the base set-up, so it can be marked only after that call. New items
        // made by a save or a conversion go to the list with this mark.
        list->NewFilesTarget = true;
    }
    // Puts a picture item for the file into the list, named after the file without its folder.
    // Calling it twice with the same file gives two separate items.
    tNVPlayItem* item(const std::string& file) {
        return MakeFileItem(tNVFileKind::Picture, env.get(), file, list->SubList.get(), ExtractFileName(file));
    }
    // Leaves out thumbnail pages. The result is a copy, so it can be walked or given to sel()
    // while the list itself changes, but it must be fetched again to see new items.
    std::vector<tNVPlayItem*> items() const {
        std::vector<tNVPlayItem*> out;
        for (tNVPlayItem* i : list->SubList->Items())
            if (i->TypeTag != "t/n") out.push_back(i);
        return out;
    }
};

/// Progress that says "cancelled" once it has been set to `after` or beyond.
struct CancelAt : IProgress {
    explicit CancelAt(int after) : after_(after) {}
    void SetMax(int) override {}
    void SetPosition(int p) override { pos_ = p; }
    int Position() const override { return pos_; }
    int Max() const override { return 0; }
    void SetCaption(const std::string&) override {}
    // The position starts at 0, so CancelAt(1) lets the work begin and reports the cancel once the
    // position is set to 1.
    bool Cancelled() const override { return pos_ >= after_; }
    int after_, pos_ = 0;
};

}  // namespace

TEST_F(Output, BatchSizeAndConvertWriteSizedCopiesKeepingTheMetadata) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick or exiv2 missing";
    const std::string jpg = dir.file("big photo.jpg"), png = dir.file("wide.png"), tif = dir.file("square.tif");
    // The two commands are joined with &&, so a failure of either gives a status other than 0 and
    // stops the test. The maker, the software name and the caption are written to see which of
    // them a sized copy keeps.
    ASSERT_EQ(std::system(("convert -size 2000x1500 gradient:red-blue " + Q(jpg) +
                           " && exiv2 -M'set Exif.Image.Make Canon' -M'set Exif.Image.Software Camera 1.0' "
                           "-M'set Iptc.Application2.Caption A harbour' " + Q(jpg))
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("convert -size 800x600 xc:green " + Q(png)).c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 1000x1000 xc:yellow -depth 8 -compress none " + Q(tif)).c_str()), 0);
    // The whole contents are kept, not just sizes or dates, to prove that answering no leaves the
    // originals untouched to the last byte.
    const std::string before[] = {orvtest::ReadFile(jpg), orvtest::ReadFile(png), orvtest::ReadFile(tif)};
    item(jpg);
    item(png);
    item(tif);
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    // The planned answer goes to the overwrite question; messages after it get the default.
    dialogs.Plan(mrNo);  // keep the originals: sized copies
    sel() = items();
    lm->BatchSize(false, 640, 480);
    EXPECT_EQ(dialogs.Log().front().text, "Saving files based on playitem settings.\n\rDo you want to overwrite existing files?");

    EXPECT_EQ(orvtest::ReadFile(jpg), before[0]);
    EXPECT_EQ(orvtest::ReadFile(png), before[1]);
    EXPECT_EQ(orvtest::ReadFile(tif), before[2]);
    const std::vector<tNVPlayItem*> all = items();
    ASSERT_EQ(all.size(), 6u);
    // The copies fit within 640 by 480 and keep their proportions. 2000 by 1500 and 800 by 600 are
    // both 4 to 3 and fill it; for 1000 by 1000 the height sets the limit, 480 / 1000 = 0.48,
    // which gives 480 by 480.
    struct Row {
        const char* file;
        const char* identify;
    } rows[] = {{"Sized Copy of big photo.jpg", "JPEG 640 480"},
                {"Sized Copy of wide.png", "PNG 640 480"},
                {"Sized Copy of square.tif", "TIFF 480 480"}};
    for (size_t k = 0; k < 3; ++k) {
        // The copies end the list, in the order of their originals.
        tNVPlayItem* copy = all[3 + k];
        EXPECT_EQ(copy->FileName, dir.file(rows[k].file)) << k;
        EXPECT_EQ(Identify(copy->FileName), rows[k].identify) << k;
        // A copy must not inherit display sizes that were worked out for its larger original.
        EXPECT_TRUE(copy->SizesText.empty());
    }
    const std::string meta = Capture("exiv2 -pa " + Q(dir.file("Sized Copy of big photo.jpg")) + " 2>/dev/null");
    EXPECT_NE(meta.find("Exif.Image.Make"), std::string::npos) << meta;
    EXPECT_NE(meta.find("Canon"), std::string::npos) << meta;
    EXPECT_NE(meta.find("A harbour"), std::string::npos) << meta;
    // The maker and the caption come over from the source, but the software name is replaced, so
    // the old text must be gone altogether.
    EXPECT_EQ(meta.find("Camera 1.0"), std::string::npos) << meta;  // the Software tag names us now
    // No temporary file is left behind.
    EXPECT_EQ(Entries(dir.path()), 7);  // three originals, three copies, the list
}

// Learning an item's size reads a JPEG's header only, and leaves the item
// with the sizes a whole quiet play gives it: turned or not, larger or
// smaller than the picture area, and for the other formats too.
TEST_F(Output, LearningTheSizeGivesTheSizesOfAWholePlay) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick missing";
    struct Pic {
        const char* name;
        const char* convert;
    } pics[] = {{"wide.jpg", "-size 2000x1500 gradient:red-blue"},
                {"tall.jpg", "-size 900x1600 gradient:navy-gold -interlace JPEG"},
                {"small.jpg", "-size 300x200 xc:green"},
                {"grey.jpg", "-size 640x480 gradient:white-black -colorspace Gray"},
                {"flat.png", "-size 700x500 xc:yellow"}};
    for (const Pic& p : pics)
        ASSERT_EQ(std::system(("convert " + std::string(p.convert) + " " + Q(dir.file(p.name))).c_str()), 0) << p.name;
    // The second text is the turned case, in which width and height change places. Both items get
    // the same text before either is measured.
    for (const char* effects : {"", "0,0,0,0,1"}) {
        for (const Pic& p : pics) {
            // Two items stand for the same file, so that what the whole play stores in one cannot
            // help the other.
            tNVPlayItem* whole = item(dir.file(p.name));
            tNVPlayItem* learnt = item(dir.file(p.name));
            whole->EffectsText = learnt->EffectsText = effects;
            whole->Play(lm.get(), true, false, false, true, false);
            learnt->LearnSize(lm.get());
            // Without this check two empty texts would count as equal and the comparison below
            // would prove nothing.
            EXPECT_FALSE(whole->SizesText.empty()) << p.name;
            EXPECT_EQ(learnt->SizesText, whole->SizesText) << p.name << " " << effects;
            EXPECT_EQ(learnt->AltSizesText, whole->AltSizesText) << p.name << " " << effects;
            EXPECT_EQ(learnt->EffectsText, whole->EffectsText) << p.name << " " << effects;
        }
    }
}

TEST_F(Output, ConvertingOverTheSourceReplacesItAndCancelStopsAfterTheCurrentItem) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick missing";
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_EQ(std::system(("convert -size 64x48 xc:red " + Q(dir.file(n))).c_str()), 0);
    item(dir.file("a.jpg"));
    item(dir.file("b.jpg"));
    item(dir.file("c.jpg"));
    // The batch asks this factory for its progress object, and the one returned reports a cancel
    // at position 1. The item in hand is finished first: a.jpg becomes a.png, while b.jpg and
    // c.jpg are not begun.
    lm->MakeProgress = [](const std::string&, int, bool) { return std::make_unique<CancelAt>(1); };
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    dialogs.Plan(mrYes);  // overwrite
    sel() = items();
    lm->ConvertFiles(".png");
    EXPECT_EQ(dialogs.Log().front().text, "Converting selected items to .png\n\rDo you want to overwrite existing files?");
    // The first was converted, then the batch stopped.
    EXPECT_FALSE(FileExists(dir.file("a.jpg")));
    EXPECT_EQ(Identify(dir.file("a.png")), "PNG 64 48");
    // The item is changed in place to the new file. That is why the list still holds three items
    // below, although a file with another name was written.
    EXPECT_EQ(items()[0]->FileName, dir.file("a.png"));
    EXPECT_TRUE(FileExists(dir.file("b.jpg")));
    EXPECT_FALSE(FileExists(dir.file("b.png")));
    EXPECT_EQ(items().size(), 3u);
    // A picture that cannot be read is not written over, nor in its name.
    orvtest::WriteFile(dir.file("broken.png"), "not a picture at all");
    tNVPlayItem* broken = item(dir.file("broken.png"));
    // Takes away the cancelling progress, which would otherwise stop this batch too.
    lm->MakeProgress = nullptr;
    dialogs.Plan(mrYes);
    sel() = {broken};
    lm->ConvertFiles(".jpg");
    EXPECT_EQ(dialogs.Log().back().text, "unable to save " + dir.file("broken.png"));
    EXPECT_EQ(orvtest::ReadFile(dir.file("broken.png")), "not a picture at all");
    EXPECT_FALSE(FileExists(dir.file("broken.jpg")));
    // Cancel in the question leaves everything.
    lm->MakeProgress = nullptr;
    // The selection is now four items, the three pictures and the broken one. Cancel differs from
    // no: it makes no copies either.
    dialogs.Plan(mrCancel);
    sel() = items();
    lm->ConvertFiles(".gif");
    EXPECT_FALSE(FileExists(dir.file("b.gif")));
    EXPECT_EQ(items().size(), 4u);
}

namespace {

// Runs `body` in a child process with a mount namespace of its own (and a
// user namespace when we are not root); its exit status, 77 when the
// system allows no namespace.
int Isolated(const std::function<int()>& body) {
    // Text still waiting in the output buffers would be copied into the child and could be printed
    // twice, so it is written out before the fork.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    // A failed fork counts as a system without namespaces, which makes the caller skip and not
    // fail.
    if (pid < 0) return 77;
    if (pid == 0) {
        ::alarm(120);
        // The child enters its namespace before the body runs, so the mounts made there never
        // reach the test process. It leaves through _exit, which runs no destructors or exit
        // handlers; otherwise the child could remove the temporary folder that the parent is still
        // using.
        if (!orvtest::EnterPrivateMounts()) ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal, such as its own alarm after 120 seconds, has no exit status. It
    // is reported as 99, which none of the body's results use.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

}  // namespace

// A save that cannot be written (a folder mounted read-only, which root
// cannot write either, or a disk that is full) says "unable to save " and
// leaves every original whole, with no temporary file beside it.
TEST_F(Output, ConvertOnAReadOnlyFolderOrAFullDiskLosesNothing) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick missing";
    // The pictures get a folder of their own, so that a mount can cover it while the rest of the
    // temporary folder stays writable.
    const std::string folder = dir.file("pics");
    ForceDirectories(folder);
    for (const char* n : {"one.jpg", "two.jpg"})
        ASSERT_EQ(std::system(("convert -size 300x200 plasma:fractal " + Q(folder + "/" + n)).c_str()), 0);
    // Read before the fork, so the child has the same bytes in memory to compare with.
    const std::string one = orvtest::ReadFile(folder + "/one.jpg"), two = orvtest::ReadFile(folder + "/two.jpg");
    item(folder + "/one.jpg");
    item(folder + "/two.jpg");
    struct Row {
        const char* name;
        bool fullDisk;
    } rows[] = {{"read-only", false}, {"full disk", true}};
    for (const Row& r : rows) {
        // The body runs in the child, where a failed gtest check would not reach the parent. It
        // therefore returns a number: 10 for the wrong count of messages, 11 for a changed
        // original, 12 for a change in the number of files, 77 to skip.
        const int rc = Isolated([&]() -> int {
            if (r.fullDisk) {
                // A small disk holding the pictures and nearly nothing more.
                const std::string held = dir.file("held");
                // Only mounts are private to the child; this rename is done on the real disk and
                // stays after the child ends. The full disk therefore has to be the last row, as
                // the pictures are no longer in the folder for a row after it.
                fs::rename(folder, held);
                ForceDirectories(folder);
                // The mount hides what is in the folder, so the pictures are copied in afterwards
                // from where they were moved.
                if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=96k") != 0) return 77;
                for (const char* n : {"/one.jpg", "/two.jpg"}) fs::copy_file(held + n, folder + n);
                // Fills what is left in pieces of 4096 bytes. 64 of them make 256 KiB, more than
                // the 96 KiB disk can hold, so it is full before the loop runs out. A file that
                // cannot be opened or a short write ends it early.
                std::string filler(4096, 'x');
                for (int k = 0; k < 64; ++k) {
                    FILE* f = std::fopen((folder + "/fill" + std::to_string(k)).c_str(), "w");
                    if (!f) break;
                    const size_t put = std::fwrite(filler.data(), 1, filler.size(), f);
                    std::fclose(f);
                    if (put < filler.size()) break;
                }
            } else {
                if (!orvtest::BindReadOnly(folder)) return 77;
            }
            // Counted after the disk is filled, so the filler files are part of the number and
            // only what the conversion adds or removes makes a difference.
            const int entries = Entries(folder);
            TScriptedDialogs dialogs;
            dialogs.SetDefault(mrOk);
            dialogs.Plan(mrYes);  // over the originals
            // Changes to the selection and the items stay in the child's memory, so the next row
            // starts again from the parent's two unchanged items.
            sel() = items();
            lm->ConvertFiles(".jpg");
            int told = 0;
            // The text must begin with these words. Both pictures have to be reported: the first
            // failure may neither end the batch nor hide the second.
            for (const auto& a : dialogs.Log())
                if (a.text.rfind("unable to save ", 0) == 0) ++told;
            if (told != 2) return 10;
            if (orvtest::ReadFile(folder + "/one.jpg") != one || orvtest::ReadFile(folder + "/two.jpg") != two)
                return 11;
            if (Entries(folder) != entries) return 12;  // no temporary file stays
            return 0;
        });
        // Tested before the result is compared, because a system that refuses the mounts says
        // nothing about the conversion.
        if (rc == 77) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(rc, 0) << r.name;
    }
}

TEST_F(Output, TheCollageSpansTheStillPicturesFromTheOriginWithAFloorOf20) {
    // One item serves all the controllers. It belongs to no list and has no file; its type alone
    // makes them count as still pictures.
    tNVPlayItem pic(env.get(), "", nullptr, "General", "p");
    pic.TypeTag = "jpeg";
    env->bgr = 0x10;
    env->bgg = 0x20;
    env->bgb = 0x30;
    const TColor bg = RGB(0x10, 0x20, 0x30);
    struct Pic {
        TRect r;
        TColor c;
    };
    // The collage starts at the smallest left and top, but not below 0, and ends at the largest
    // right and bottom, but not before 20. In "floor" the start is 5 and the end 12 is raised to
    // 20, giving 15; in "negative" the start is 0 and the ends are 80 and 90, so what lies left of
    // or above 0 is cut off.
    struct Row {
        const char* name;
        std::vector<Pic> pics;
        int w, h;
        // Points are counted from the collage's own corner. In "floor" the point 6,6 is 11,11 on
        // the page, which lies in the blue rectangle from 8 to 12.
        std::vector<std::pair<TPoint, TColor>> at;
    } rows[] = {
        {"none", {}, 20, 20, {{{0, 0}, bg}, {{19, 19}, bg}}},
        {"one", {{{300, 200, 340, 230}, clRed}}, 40, 30, {{{0, 0}, clRed}, {{39, 29}, clRed}}},
        {"negative",
         {{{-30, -40, 70, 10}, clRed}, {{50, 60, 80, 90}, clBlue}},
         80,
         90,
         {{{0, 0}, clRed}, {{69, 9}, clRed}, {{70, 9}, bg}, {{50, 60}, clBlue}, {{79, 89}, clBlue}, {{10, 50}, bg}}},
        {"floor", {{{5, 5, 9, 9}, clRed}, {{8, 8, 12, 12}, clBlue}}, 15, 15, {{{0, 0}, clRed}, {{6, 6}, clBlue}, {{14, 14}, bg}}},
    };
    for (const Row& r : rows) {
        // Pictures of the row before would widen the collage, so they are cleared and any queued
        // events run before new ones are added.
        env->Request(nullptr, reqclearall);
        QApplication::processEvents();
        for (const Pic& p : r.pics) {
            auto* s = new Still(env.get(), p.r, p.c);
            s->SetPlayItem(&pic);
            // The controller is handed over as the request's sender and is not deleted here.
            env->Request(s, reqaddshown);
        }
        TBitmap* b = lm->ComposeCollage();
        // The size is asserted, not just expected, so that the pixel reads below stay inside the
        // bitmap.
        ASSERT_EQ(b->Width(), r.w) << r.name;
        ASSERT_EQ(b->Height(), r.h) << r.name;
        for (const auto& [pt, c] : r.at) EXPECT_EQ(b->GetPixel(pt.x, pt.y), c) << r.name << " " << pt.x << "," << pt.y;
    }
    // The controllers on show still point to the item on this function's stack, so they are
    // cleared before it goes away.
    env->Request(nullptr, reqclearall);
}

TEST_F(Output, TheSaveDialogShowsItsPartsByWhatIsAsked) {
    env->compressionquality = 85;
    // The quality panel follows its own flag. The size group needs more than being asked for: at a
    // scale of 1.0 the current size is the full size, so there is no choice to offer and it stays
    // hidden.
    struct Row {
        bool quality, sizeChoice;
        double scale;
        bool panelShown, sizesShown;
    } rows[] = {{true, true, 0.5, true, true}, {true, true, 1.0, true, false}, {true, false, 0.5, true, false},
                {false, false, 0.5, false, false}};
    for (const Row& r : rows) {
        // Set before the dialog is built, since its captions and hidden parts depend on the scale.
        env->sizes->magfact = r.scale;
        TSavePictureDialog d(env.get(), "Overwrite source pic, or create a new file?", r.quality, r.sizeChoice);
        EXPECT_EQ(d.Caption(), "Saving picture");
        EXPECT_EQ(d.ClientWidth(), 360);
        EXPECT_EQ(d.ClientHeight(), 220);
        EXPECT_EQ(d.QualityPanel()->Visible(), r.panelShown);
        EXPECT_EQ(d.SizeGroup()->Visible(), r.sizesShown);
        const TRect panel{10, 10, 350, 75}, sizes{10, 77, 350, 122}, message{10, 130, 350, 150};
        EXPECT_EQ(d.QualityPanel()->BoundsRect(), panel);
        EXPECT_EQ(d.SizeGroup()->BoundsRect(), sizes);
        EXPECT_EQ(d.MessageLabel()->BoundsRect(), message);
        EXPECT_EQ(d.MessageLabel()->Caption(), "Overwrite source pic, or create a new file?");
        // The scale is shown as a percentage, 0.5 as 50%. The caption is checked for hidden groups
        // too.
        EXPECT_EQ(d.SizeGroup()->Items()[0], r.scale == 0.5 ? "Save as current size (50%)" : "Save as current size (100%)");
        EXPECT_EQ(d.SizeGroup()->Items()[1], "Save as full size");
        EXPECT_EQ(d.SaveSize(), 1);
        struct B {
            TButton* b;
            const char* caption;
            int left;
        } buttons[] = {{d.OverwriteButton(), "Overwrite", 10}, {d.NewFileButton(), "New file", 130},
                       {d.CancelButton(), "Cancel!", 250}};
        for (const B& b : buttons) {
            EXPECT_EQ(b.b->Caption(), b.caption);
            // The buttons are 100 wide and 25 high with gaps of 20: 10 to 110, 130 to 230 and 250
            // to 350.
            EXPECT_EQ(b.b->BoundsRect(), (TRect{b.left, 160, b.left + 100, 185}));
        }
        EXPECT_EQ(d.QualitySlider()->min(), 50);
        EXPECT_EQ(d.QualitySlider()->max(), 100);
        EXPECT_EQ(d.QualitySlider()->step(), 5);
        EXPECT_EQ(d.QualitySlider()->pos(), 85);
        // The slider's callback is called by hand, as a drag would call it. The new quality must
        // reach the environment at once, without a button being pressed, and it is put back to 85
        // for the next row.
        d.QualitySlider()->onchange(d.QualitySlider(), 95);
        EXPECT_EQ(env->compressionquality, 95);
        env->compressionquality = 85;
    }
    env->sizes->magfact = 1.0;
}

TEST_F(Output, SavingTheShownPictureAsANewFileMakesAnItemAfterIt) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick missing";
    // No picture shown: nothing is asked.
    std::vector<std::string> asked;
    // Replaces the save dialog, so no window waits for a user. It notes the question together with
    // the parts that were asked for, and its answer no means "make a new file".
    lm->AskSavePicture = [&](const std::string& m, bool q, bool s) {
        asked.push_back(m + (q ? " quality" : "") + (s ? " size" : ""));
        return static_cast<int>(mrNo);
    };
    env->Request(nullptr, reqsavepicture);
    EXPECT_TRUE(asked.empty());

    ASSERT_EQ(std::system(("convert -size 120x90 xc:blue " + Q(dir.file("blue.png"))).c_str()), 0);
    ASSERT_EQ(std::system(("convert -size 120x90 xc:red " + Q(dir.file("red.jpg"))).c_str()), 0);
    tNVPlayItem* png = item(dir.file("blue.png"));
    tNVPlayItem* jpg = item(dir.file("red.jpg"));
    png->Play(nullptr, true, false, true, false, false);
    ASSERT_EQ(lm->Displayed().size(), 1u);
    {
        TScriptedDialogs dialogs;
        // The title is refused after the new file was chosen. The question was asked, but the list
        // must stay at two items.
        dialogs.PlanText("", false);  // no title: nothing is made
        env->Request(lm->Displayed().front(), reqsavepicture);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Overwrite source pic, or create a new file?");  // neither quality nor size for a PNG
        EXPECT_EQ(items().size(), 2u);
    }
    jpg->Play(nullptr, true, false, true, false, false);
    {
        TScriptedDialogs dialogs;
        dialogs.PlanText("my red");
        dialogs.PlanSave(dir.file("my red.jpg"), 3);
        dialogs.SetDefault(mrOk);
        env->Request(lm->Displayed().front(), reqsavepicture);
        EXPECT_EQ(asked.back(), "Overwrite source pic, or create a new file? quality size");
        const std::vector<tNVPlayItem*> all = items();
        ASSERT_EQ(all.size(), 3u);
        // The new item comes straight after the one it was saved from, and takes its name from the
        // title, not from the file.
        EXPECT_EQ(all[1], jpg);
        EXPECT_EQ(all[2]->Name, "my red");
        EXPECT_EQ(all[2]->FileName, dir.file("my red.jpg"));
        EXPECT_EQ(Identify(dir.file("my red.jpg")), "JPEG 120 90");
    }
    {
        // A new file that is not written takes its item away again.
        TScriptedDialogs dialogs;
        dialogs.PlanText("again");
        // Here the title is given and the file name refused, so an item made for the title must be
        // removed again and the count stays at 3.
        dialogs.PlanSave("", 1, false);
        dialogs.SetDefault(mrOk);
        env->Request(lm->Displayed().front(), reqsavepicture);
        EXPECT_EQ(items().size(), 3u);
    }
}

// A page holds 4 x 3 = 12 pictures, so 25 of them need pages of 12, 12 and 1.
TEST_F(Output, TwentyFivePicturesMakeThreeThumbnailPagesOfFourByThree) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick missing";
    env->thumbsx = 4;
    env->thumbsy = 3;
    env->thumbpagex = 640;
    env->thumbpagey = 480;
    std::vector<tNVPlayItem*> pics;
    for (int i = 0; i < 25; ++i) {
        // Counting from 100 keeps all the names at three digits, so their order by name is also
        // their order by number.
        const std::string f = dir.file("p" + std::to_string(100 + i) + ".jpg");
        // The red part carries the picture's number times ten, from 0 to 240, with green held at
        // 80. A single pixel of a page then tells roughly which picture stands there.
        ASSERT_EQ(std::system(("convert -size 64x48 xc:'rgb(" + std::to_string(i * 10) + ",80,40)' " + Q(f)).c_str()), 0);
        pics.push_back(item(f));
    }
    TScriptedDialogs dialogs;
    dialogs.Plan(mrNo);  // no captions
    dialogs.PlanSave(dir.file("Thumbs.jpg"), 3);
    dialogs.SetDefault(mrOk);
    sel() = pics;
    lm->MakeThumbnails();
    EXPECT_TRUE(sel().empty());  // the pages took the selection
    const std::vector<tNVPlayItem*> all = items();
    // The 25 pictures and three pages; the pages are listed ahead of the first picture and not at
    // the end.
    ASSERT_EQ(all.size(), 28u);
    EXPECT_EQ(all[0]->Name, "Thumbs");
    EXPECT_EQ(all[1]->Name, "Thumbs_1.jpg");
    EXPECT_EQ(all[2]->Name, "Thumbs_2.jpg");
    EXPECT_EQ(all[3], pics[0]);  // the first picture stays, after the pages
    for (const char* f : {"Thumbs.jpg", "Thumbs_1.jpg", "Thumbs_2.jpg"})
        EXPECT_EQ(Identify(dir.file(f)), "JPEG 640 480") << f;
    EXPECT_FALSE(FileExists(dir.file("Thumbs_3.jpg")));
    // Each picture (64 x 48, smaller than a cell, so not enlarged) at the
    // start of its cell: the first page holds pictures 0 to 11 row by row,
    // the last page picture 24 and white cells after it.
    const int cw = env->thumbcellx, ch = env->thumbcelly, gap = env->minspace;
    // Reads one pixel as "red green". A cell starts at its column times the cell width plus the
    // gap, and likewise for rows; 32 and 24 more lead to the middle of a 64 by 48 picture, away
    // from edges that JPEG blurs.
    auto red = [&](const std::string& f, int column, int row) {
        const std::string px = Capture("convert " + Q(dir.file(f)) + "'[1x1+" + std::to_string(column * (cw + gap) + 32) +
                                  "+" + std::to_string(row * (ch + gap) + 24) + "]' -format '%[fx:int(255*r)] %[fx:int(255*g)]' info:");
        return px;
    };
    // Allows a difference of 24 for JPEG's losses. If the text cannot be read both numbers stay
    // -1, and green then fails, as 80 or 255 is expected.
    auto near = [](const std::string& px, int r, int g) {
        int pr = -1, pg = -1;
        std::sscanf(px.c_str(), "%d %d", &pr, &pg);
        return std::abs(pr - r) <= 24 && std::abs(pg - g) <= 24;
    };
    EXPECT_TRUE(near(red("Thumbs.jpg", 0, 0), 0, 80)) << red("Thumbs.jpg", 0, 0);
    EXPECT_TRUE(near(red("Thumbs.jpg", 3, 0), 30, 80)) << red("Thumbs.jpg", 3, 0);
    // Column 1 of row 2 is picture 2 x 4 + 1 = 9, hence a red of 90.
    EXPECT_TRUE(near(red("Thumbs.jpg", 1, 2), 90, 80)) << red("Thumbs.jpg", 1, 2);
    // The second page begins with picture 12, hence 120, and the third with picture 24, hence 240.
    EXPECT_TRUE(near(red("Thumbs_1.jpg", 0, 0), 120, 80)) << red("Thumbs_1.jpg", 0, 0);
    EXPECT_TRUE(near(red("Thumbs_2.jpg", 0, 0), 240, 80)) << red("Thumbs_2.jpg", 0, 0);
    EXPECT_TRUE(near(red("Thumbs_2.jpg", 1, 0), 255, 255)) << red("Thumbs_2.jpg", 1, 0);
}

TEST_F(Output, TheWallpaperBitmapIsSetThroughTheDesktopsTool) {
    if (!HaveTools() || !orvtest::HaveTool("gsettings")) GTEST_SKIP() << "ImageMagick or gsettings missing";
    ASSERT_EQ(std::system(("convert -size 160x120 xc:orange " + Q(dir.file("sun.jpg"))).c_str()), 0);
    tNVPlayItem* sun = item(dir.file("sun.jpg"));
    sel() = {sun};
    {
        // Not displayed: nothing is written.
        TScriptedDialogs dialogs;
        // The item is selected but not shown, so there is no bitmap to take. The request must then
        // end without a message.
        lm->SetDesktopWallpaper();
        EXPECT_TRUE(dialogs.Log().empty());
    }
    sun->Play(nullptr, true, false, true, false, false);
    const std::string bmp = tNVEnvironment::getbasedirectory() + "WendleWallpaper.bmp";
    // PATH may be unset, and a std::string must not be built from null. The old value is kept so
    // that the fakes can be put in front of it later.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    orvtest::EnvGuard vars;
    // The keyfile backend keeps settings in a plain file, so neither a running desktop nor its
    // settings service is needed, and the query below reads back what was set.
    vars.Set("GSETTINGS_BACKEND", "keyfile");
    vars.Set("XDG_CURRENT_DESKTOP", "GNOME");
    {
        TScriptedDialogs dialogs;
        lm->SetDesktopWallpaper();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty log.
        EXPECT_TRUE(dialogs.Log().empty()) << dialogs.Log().front().text;
    }
    const std::string uri = Capture("gsettings get org.gnome.desktop.background picture-uri");
    // The tool prints a string value in single quotes and ends the line.
    EXPECT_EQ(uri, "'" + FileUrl(bmp) + "'\n");
    const std::string size = Identify(bmp);
    // Just three letters are compared, as ImageMagick can add a version number to the format's
    // name.
    EXPECT_EQ(size.substr(0, 3), "BMP");
    TBitmap* shown = lm->Displayed().front()->GetBitmap();
    ASSERT_NE(shown, nullptr);
    // The part from the first space on is the size. It has to be that of the bitmap on show, which
    // need not be the file's 160 by 120.
    EXPECT_EQ(size.substr(size.find(' ')), " " + std::to_string(shown->Width()) + " " + std::to_string(shown->Height()));

    // KDE's and Xfce's tools, as fakes that record how they were called.
    const std::string bin = dir.file("bin"), calls = dir.file("calls");
    ForceDirectories(bin);
    // The shell's printf repeats its format for each argument, so a call is recorded as one line
    // with each argument in brackets. A path that was split at a space would show up as two.
    orvtest::WriteScript(bin + "/plasma-apply-wallpaperimage",
                         "{ printf plasma; printf ' [%s]' \"$@\"; echo; } >> " + Q(calls) + "\n");
    // A call with -l as its third argument and no fifth is the question for the property list. The
    // fake answers it and leaves without recording. Two of the three names end in last-image, one
    // for each monitor, and just those should be set.
    orvtest::WriteScript(bin + "/xfconf-query",
                       "if [ \"$5\" = \"\" ] && [ \"$3\" = \"-l\" ]; then\n"
                       "  echo /backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                       "  echo /backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                       "  echo /backdrop/screen0/monitoreDP-1/workspace0/last-image\n  exit 0\nfi\n"
                       "{ printf xfconf; printf ' [%s]' \"$@\"; echo; } >> " + Q(calls) + "\n");
    // The fakes' folder goes in front, so they are found before real tools of the same name, while
    // the shell's other programs stay within reach.
    vars.Set("PATH", bin + ":" + oldPath);
    vars.Set("XDG_CURRENT_DESKTOP", "KDE");
    lm->SetDesktopWallpaper();
    vars.Set("XDG_CURRENT_DESKTOP", "XFCE");
    lm->SetDesktopWallpaper();
    // Comparing the whole record also proves what was not called: one line for the first desktop,
    // then one per monitor for the second, and nothing for image-style.
    EXPECT_EQ(orvtest::ReadFile(calls),
              "plasma [" + bmp + "]\n"
              "xfconf [-c] [xfce4-desktop] [-p] [/backdrop/screen0/monitorHDMI-1/workspace0/last-image] [-s] [" + bmp +
                  "]\n"
              "xfconf [-c] [xfce4-desktop] [-p] [/backdrop/screen0/monitoreDP-1/workspace0/last-image] [-s] [" + bmp +
                  "]\n");
}

TEST_F(Output, NewTextFilesAreNumberedInTheCurrentFolderOverNoFile) {
    env->initialdir = dir.file("texts");
    ForceDirectories(env->initialdir);
    // This file takes number 03 beforehand, and must come through with its contents unchanged.
    orvtest::WriteFile(dir.file("texts/newfile03.rtf"), "mine");
    TScriptedDialogs dialogs;
    // The first question is how many files to make, the second the name they start with.
    dialogs.PlanText("12");
    dialogs.PlanText("newfile");
    dialogs.SetDefault(mrOk);
    lm->GeneralRequest(3);
    EXPECT_EQ(orvtest::ReadFile(dir.file("texts/newfile03.rtf")), "mine");
    const std::vector<tNVPlayItem*> all = items();
    // Numbers 01 to 12 are tried and 03 is taken. It is passed over and not made up for with a 13,
    // so 11 items are left.
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all.front()->Name, "newfile01");
    EXPECT_EQ(all.back()->Name, "newfile12");
    EXPECT_EQ(all.front()->TypeTag, "rtf");
    // Numbers below 10 get a leading zero. Number 3 is left out because it is the file that was
    // there before; the others must begin with the RTF header.
    for (int i : {1, 2, 4, 12}) {
        const std::string f = dir.file("texts/newfile" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".rtf");
        EXPECT_EQ(orvtest::ReadFile(f).rfind("{\\rtf", 0), 0u) << f;
    }
}

TEST_F(Output, TheWorkingFolderForMailHoldsImagesAndThumbnails) {
    orvtest::WriteFile(dir.file("x.jpg"), "x");
    tNVPlayItem* x = item(dir.file("x.jpg"));
    sel() = {x};
    env->imagedir = "images";
    env->thumbdir = "thumbnails";
    TStringList files, thumbs, keywords;
    {
        TScriptedDialogs dialogs;
        // Refusing to name the folder makes Extract give up and return false.
        dialogs.PlanText("", false);
        EXPECT_FALSE(lm->Extract(false, true, &files, &thumbs, &keywords, true, "", false));
    }
    const std::string work = tNVEnvironment::WorkingFolder("tempz");
    // The working folder lies under the base directory and not in this test's temporary folder, so
    // one left from an earlier run would still be there. It is removed to prove that Extract makes
    // it.
    orvtest::RemoveTree(work);
    TScriptedDialogs dialogs;
    dialogs.PlanText("t");  // one character: asked again
    dialogs.PlanText("tempz");
    dialogs.SetDefault(mrOk);
    EXPECT_TRUE(lm->Extract(false, true, &files, &thumbs, &keywords, true, "", false));
    EXPECT_EQ(work, tNVEnvironment::getbasedirectory() + "mystuff/tempz");
    EXPECT_TRUE(DirectoryExists(work + "/images"));
    EXPECT_TRUE(DirectoryExists(work + "/thumbnails"));
    EXPECT_EQ(env->initialdir, work);
    // The file is copied into the working folder, not moved: the original must still be readable
    // in its place.
    EXPECT_EQ(orvtest::ReadFile(work + "/x.jpg"), "x");
    EXPECT_EQ(orvtest::ReadFile(dir.file("x.jpg")), "x");
}

TEST_F(Output, ACollageOverItsSourcesDeletesTheOthersOnlyAfterConfirming) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick missing";
    env->thumbpagex = 640;
    env->thumbpagey = 480;
    // Answers yes, which here means writing the collage over a source picture. The checks inside
    // run at each question: quality is offered, a choice of size is not.
    lm->AskSavePicture = [](const std::string& m, bool q, bool s) {
        EXPECT_EQ(m, "Overwrite source pics with collage, \r\nor create a new file?");
        EXPECT_TRUE(q);
        EXPECT_FALSE(s);
        return static_cast<int>(mrYes);
    };
    // Both answers run through the same steps: no keeps the other two files and items, yes removes
    // them.
    for (int answer : {mrNo, mrYes}) {
        // The round before has left a collage in one of the files, so the list, the display and
        // all three files are made afresh.
        list->SubList->Clear();
        env->Request(nullptr, reqclearall);
        std::vector<tNVPlayItem*> pics;
        const char* colours[] = {"red", "green", "blue"};
        for (int i = 0; i < 3; ++i) {
            const std::string f = dir.file(std::string(colours[i]) + ".jpg");
            ASSERT_EQ(std::system(("convert -size 200x150 xc:" + std::string(colours[i]) + " " + Q(f)).c_str()), 0);
            pics.push_back(item(f));
            // Each picture gets a keyword of its own, to see whether the collage gathers them all.
            pics.back()->Keywords.Add(std::string("kw ") + colours[i]);
        }
        sel() = pics;
        lm->playall();
        ASSERT_EQ(lm->Displayed().size(), 3u);
        // The last picture on show is the one the collage is written over, so the question is
        // about deleting the other 3 - 1 = 2.
        tNVPlayItem* target = lm->Displayed().back()->PlayItem();
        TScriptedDialogs dialogs;
        dialogs.Plan(answer);  // delete the other two pictures' files?
        dialogs.SetDefault(mrOk);
        env->Request(nullptr, reqsavepicture);
        ASSERT_FALSE(dialogs.Log().empty());
        EXPECT_EQ(dialogs.Log()[0].text, "Confirm delete 2 play items AND associated files?");
        for (tNVPlayItem* p : pics) {
            if (p == target) continue;
            // After yes the other items may be gone, so p is only compared as a pointer and never
            // read; the file's name comes from its place in the list.
            const std::string f = dir.file(std::string(p == pics[0] ? "red" : p == pics[1] ? "green" : "blue") + ".jpg");
            EXPECT_EQ(FileExists(f), answer == mrNo) << f;
        }
        EXPECT_EQ(items().size(), answer == mrYes ? 1u : 3u);
        // The keywords of all three sources go to the collage's item, whether or not the other
        // pictures were deleted.
        for (const char* c : colours) EXPECT_GE(target->Keywords.IndexOf(std::string("kw ") + c), 0) << c;
        // The saved picture is the collage: wider than one source.
        const std::string size = Identify(target->FileName);
        EXPECT_NE(size, "JPEG 200 150") << size;
    }
}

TEST_F(Output, EachConversionWritesItsFormatBesideTheOriginal) {
    if (!HaveTools()) GTEST_SKIP() << "ImageMagick missing";
    const std::string folder = dir.file("Mixed Case");
    ForceDirectories(folder);
    ASSERT_EQ(std::system(("convert -size 90x60 xc:purple " + Q(folder + "/Src.JPG")).c_str()), 0);
    const std::string original = orvtest::ReadFile(folder + "/Src.JPG");
    tNVPlayItem* src = item(folder + "/Src.JPG");
    // The order of the rows matters, because they share one folder that fills up. The second row
    // with code 20 finds Src.png taken by the first and has to use "Sized Copy of Src.png".
    struct Row {
        int code;
        const char* file;
        const char* format;
    } rows[] = {// the next sized copy in the file's own format (its name as spelt),
                // a free name in another
                {11, "Sized Copy of Src.JPG", "JPEG"}, {17, "Src.bmp", "BMP"}, {18, "Src.gif", "GIF"},
                {19, "Src.tif", "TIFF"}, {20, "Src.png", "PNG"}, {21, "Sized Copy (1) of Sized Copy of Src.JPG", "JPEG"},
                {20, "Sized Copy of Src.png", "PNG"}};
    for (const Row& r : rows) {
        TScriptedDialogs dialogs;
        // Answers no to overwriting, so the conversion has to find a free name and the source
        // stays as it was.
        dialogs.Plan(mrNo);
        dialogs.SetDefault(mrOk);
        sel() = {src};
        lm->GeneralRequest(r.code);
        const std::string out = Identify(folder + "/" + r.file);
        // A file that was not written gives no space in the text, and the two checks below cut the
        // text at that space. The message names the file that was made instead.
        ASSERT_NE(out.find(' '), std::string::npos) << r.code << ": " << items().back()->FileName;
        EXPECT_EQ(out.substr(0, out.find(' ')).rfind(r.format, 0), 0u) << r.code << ": " << out;
        EXPECT_EQ(out.substr(out.find(' ')), " 90 60") << r.code;
        // The new item is looked for at the end of the list, although the source stands at its
        // front.
        EXPECT_EQ(items().back()->FileName, folder + "/" + r.file) << r.code;
    }
    EXPECT_EQ(orvtest::ReadFile(folder + "/Src.JPG"), original);
    // The save of the shown picture takes its folder as it is spelt.
    lm->AskSavePicture = [](const std::string&, bool, bool) { return static_cast<int>(mrCancel); };
    src->Play(nullptr, true, false, true, false, false);
    // Emptied first, so that the folder found afterwards must come from the request. It is set
    // even though the save itself is cancelled, and keeps its capitals and its space.
    env->initialdir.clear();
    env->Request(nullptr, reqsavepicture);
    EXPECT_EQ(env->initialdir, folder);
}

TEST_F(Output, AnUnreadableJpegIsNeitherResizedNorWrittenOver) {
    orvtest::WriteFile(dir.file("broken.jpg"), "not a picture");
    tNVPlayItem* broken = item(dir.file("broken.jpg"));
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    // Overwriting is allowed here, so only the failed reading can keep the file from being
    // replaced.
    dialogs.Plan(mrYes);
    sel() = {broken};
    lm->BatchSize(false, 640, 480);
    EXPECT_EQ(orvtest::ReadFile(dir.file("broken.jpg")), "not a picture");
    EXPECT_EQ(items().size(), 1u);
    // The blank stand-in the pane shows for it is not written over it.
    EXPECT_EQ(dialogs.Log().back().text, "unable to save " + dir.file("broken.jpg"));
}

// The save dialog as a user sees it, left in ORVINEL_SHOT_DIR under a real X
// server (ORVINEL_SHOT_HOLD_MS keeps it up for a screen grab of its own).
TEST(OutputXvfb, SaveDialogScreenshot) {
    const char* dir = std::getenv("ORVINEL_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "no folder for screenshots";
    ui::InstallBitmapCanvasFactory();
    tNVEnvironment env(nullptr);
    env.compressionquality = 85;
    env.sizes->magfact = 0.5;
    TSavePictureDialog d(&env, "Overwrite source pic, or create a new file?", true, true);
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    d.SetLeft(100);
    d.SetTop(100);
    d.Show();
    (void)QTest::qWaitForWindowExposed(d.Window());
    const char* hold = std::getenv("ORVINEL_SHOT_HOLD_MS");
    QElapsedTimer t;
    t.start();
    // The events are handled at least once, even with no hold time, so that the dialog is painted
    // before it is grabbed. With a hold time the loop goes on until that many milliseconds have
    // passed.
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (hold && t.elapsed() < std::atoi(hold));
    d.Window()->grab().save(QString::fromUtf8(dir) + "/save-picture-dialog.png");
    env.sizes->magfact = 1.0;
}
