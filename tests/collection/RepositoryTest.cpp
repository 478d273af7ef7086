/*
 * Runs the playlist store against real files in a temporary folder and checks what it writes, what
 * it asks and what it leaves alone. A typical test builds an ItemWorld, which holds the
 * environment and the items, queues replies in TScriptedDialogs, and calls the store obtained with
 * GetLoadedStore. It then compares the dialog log, the bytes on disk and the fields of the item or
 * list. Replies have to be queued before the call, because the store asks for them while it runs.
 * Record files are compared with text built from T and PictureRecord, so the order of fields
 * matters as much as their values.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include "collection/NVEnvironment.h"
#include "collection/NVMetaData.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "imaging/NVExif.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Graphic.h"
#include "platform/base/StringList.h"
#include "platform/base/Trash.h"
#include "tests/collection/PlayItemSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using orvtest::ItemWorld;

namespace {

const std::string CRLF = "\r\n";
// Builds one record line: a tag byte, the value, then CR LF. T(0xCF, "beach") gives the byte CF
// followed by beach and the line end; a tag without a value, such as T(0xDE), is three bytes long.
std::string T(unsigned char tag, const std::string& v = "") { return std::string(1, char(tag)) + v + CRLF; }

/// The record lines of a plain "General" picture item as the store writes it.
std::string PictureRecord(const std::string& name, const std::string& file) {
    // 0xDD opens a record and the tagged lines after it fill it in. The tests compare whole files
    // with this text, so a field moved, added or dropped by the writer shows up as a failure. The
    // closing 0xDE belongs to the list, not to the record, and is added by the callers.
    return T(0xDD) + T(0xCF, name) + T(0xCC, file) + T(0xCB, "General") + T(0xC8, "0") + T(0xCD, "jpeg") +
           T(0xD5, ".jpg");
}

// The save questions end with this text, and the tests compare the full message, so it has to
// match to the character.
const std::string kHint = "\r\n\r\n(You can stop this message in future by setting the \"customise\" options.)";

/// Makes writes beyond a few bytes fail, as on a full disk, for one scope.
class FullDisk {
public:
    // RLIMIT_FSIZE caps how far this process may extend a file; with the default, a write that
    // starts at or beyond byte 16 fails. The limit covers the whole process, so test files longer
    // than that must be written before the object exists or after it is gone.
    explicit FullDisk(rlim_t bytes = 16) {
        getrlimit(RLIMIT_FSIZE, &old_);
        struct rlimit small = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without special rights.
        small.rlim_cur = bytes;
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write returns an error instead, which is what the store has to cope with.
        // It is ignored before the limit drops, so there is no moment when a write could kill the
        // test run.
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        // Undone in reverse order: the limit goes back up first, while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    struct rlimit old_{};
    void (*handler_)(int) = nullptr;
};

// Counts the direct entries, hidden ones included and a subfolder as one, so a leftover temporary
// file is noticed whatever its name.
int Entries(const std::string& dir) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++n;
    }
    return n;
}

/// A playlist item "Trip" (no file yet) holding one picture.
struct TripList {
    // The empty file name makes the list a new one, which has to ask where it should go. Both the
    // item and its list stay owned by the ItemWorld; this struct only borrows pointers, and they
    // dangle once w.items is cleared.
    explicit TripList(ItemWorld& w, const std::string& picture, const std::string& name = "Trip") {
        owner = w.Make("pl", "", name);
        list = owner->SubList.get();
        list->Name = name;
        w.Make("jpeg", picture, "beach", list);
    }
    tNVPlayItem* owner = nullptr;
    tNVPlayList* list = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- the save questions

TEST(RepositorySavePL, QuestionsAnswersAndFiles) {
    // One row of the save dialogue. SaveQuestion runs from -1 (never ask) through 0 (new) and 1
    // (changed) to 2 (stopped asking). In these rows a save that succeeds leaves it unchanged, and
    // one that does not happen raises it by one up to 2: No takes 0 to 1, a cancelled file dialog
    // takes 1 to 2 or -1 to 0, and dontnag counts as a No without asking.
    struct Case {
        const char* what;
        int state;
        bool closing, dontnag;
        int answer;          ///< mrYes, mrNo, or 0: no question expected
        std::string question;
        int dialog;          ///< 1 OK, 0 cancel, -1 no dialog expected
        bool written;
        int stateAfter;
    } cases[] = {
        {"new, yes, ok", 0, false, false, mrYes, "Making a new playlist (\"Trip\"). Would you like to save it??", 1,
         true, 0},
        {"new, no", 0, false, false, mrNo, "Making a new playlist (\"Trip\"). Would you like to save it??", -1, false,
         1},
        {"changed, yes, cancel", 1, false, false, mrYes,
         "Would you like to save your changes to playlist (\"Trip\") ??", 0, false, 2},
        {"stopped asking", 2, false, false, 0, "", -1, false, 2},
        {"stopped asking but closing", 2, true, false, mrYes,
         "Before closing, would you like to save the changes you made to the playlist (\"Trip\") ??", 1, true, 2},
        {"never ask", -1, false, false, 0, "", 1, true, -1},
        {"never ask, cancel", -1, false, false, 0, "", 0, false, 0},
        {"do not nag", 0, false, true, 0, "", -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orvtest::TempDir d;
        ItemWorld w;
        TScriptedDialogs dialogs;
        w.env.closing = c.closing;
        w.env.dontnag = c.dontnag;
        w.env.initialdir = d.path() + "/";
        TripList trip(w, d.file("beach.jpg"));
        trip.list->SaveQuestion = c.state;
        trip.list->Changed = true;
        // Replies are queued only where the row expects a question or dialog. Together with the
        // Pending check after the call this catches a question that was expected but not asked.
        if (c.answer) dialogs.Plan(c.answer);
        // The name is given as chosen.txt although chosen.zelpl is expected later, so the row also
        // covers that a foreign extension is replaced and not merely followed by a second one.
        if (c.dialog >= 0) dialogs.PlanSave(d.file("chosen.txt"), 1, c.dialog == 1);

        tNVRepository* store = trip.owner->GetLoadedStore();
        ASSERT_NE(store, nullptr);
        // An empty file name makes SavePL go through the question and the file dialog; a caller
        // that passes a name gets neither for that list.
        bool saved = store->SavePL("", *trip.list);
        EXPECT_EQ(saved, c.written);
        EXPECT_EQ(dialogs.Pending(), 0u);
        size_t messages = 0;
        // The log holds file dialogs as well as messages, so the questions are picked out by kind
        // before they are counted.
        for (auto& a : dialogs.Log())
            if (a.kind == "message") {
                ++messages;
                EXPECT_EQ(a.text, c.question + kHint);
                EXPECT_EQ(a.buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
            }
        EXPECT_EQ(messages, c.answer ? 1u : 0u);
        if (c.dialog >= 0) {
            EXPECT_EQ(dialogs.LastSave().title, "Save PlayList \"Trip\" ???");
            EXPECT_EQ(dialogs.LastSave().filter, "PlayList (*.zelpl)|*.zelpl");
            EXPECT_EQ(dialogs.LastSave().initialDir, d.path() + "/");
            EXPECT_TRUE(dialogs.LastSave().overwritePrompt);
        }
        EXPECT_EQ(trip.list->SaveQuestion, c.stateAfter);
        if (c.written) {
            // The chosen name gets the playlist extension; the owner item is named after it.
            EXPECT_EQ(orvtest::ReadFile(d.file("chosen.zelpl")),
                      PictureRecord("beach", d.file("beach.jpg")) + T(0xDE));
            EXPECT_EQ(trip.owner->Name, "chosen");
            EXPECT_EQ(trip.owner->FileName, d.file("chosen.zelpl"));
            EXPECT_FALSE(trip.list->Changed);
            EXPECT_TRUE(trip.list->ReadFlag);
        } else {
            // The picture beach.jpg is only a name in the list and is never created, so an empty
            // folder means that no playlist and no temporary file was written.
            EXPECT_EQ(Entries(d.path()), 0);
            EXPECT_TRUE(trip.list->Changed);
            EXPECT_EQ(trip.owner->FileName, "");
        }
    }
}

TEST(RepositorySavePL, DecliningTwiceStopsTheQuestions) {
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    TripList trip(w, d.file("beach.jpg"));
    tNVRepository* store = trip.owner->GetLoadedStore();
    // The first No moves the list from the new question to the changed question, the second one to
    // the stopped state. The third call finds no reply queued and must not need one.
    dialogs.Plan(mrNo);
    dialogs.Plan(mrNo);
    EXPECT_FALSE(store->SavePL("", *trip.list));
    EXPECT_FALSE(store->SavePL("", *trip.list));
    EXPECT_FALSE(store->SavePL("", *trip.list));  // nothing more is asked
    EXPECT_EQ(dialogs.Log().size(), 2u);
    EXPECT_NE(dialogs.Log()[1].text.find("Would you like to save your changes"), std::string::npos);
    EXPECT_TRUE(trip.list->StoppedAsking());
}

TEST(RepositorySavePL, SuggestedNameMakesColonBlankAndHidesSeparators) {
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    TripList trip(w, d.file("beach.jpg"), "A:B/C");
    // With -1 the yes or no question is skipped and the file dialog opens at once, so only the
    // suggested name is under test: A:B/C becomes A B_C, the colon a blank and the slash an
    // underscore.
    trip.list->SaveQuestion = -1;
    dialogs.PlanSave(d.file("A B_C"));
    ASSERT_TRUE(trip.owner->GetLoadedStore()->SavePL("", *trip.list));
    EXPECT_EQ(dialogs.LastSave().fileName, "A B_C");
    EXPECT_TRUE(FileExists(d.file("A B_C.zelpl")));
    EXPECT_EQ(trip.owner->Name, "A B_C");
}

TEST(RepositorySavePL, HiddenTemporaryListIsNeverSaved) {
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    TripList trip(w, d.file("beach.jpg"), "hitempczz");
    // No replies are queued and the log stays empty: a list of this name is turned down before the
    // question and before the file dialog.
    EXPECT_FALSE(trip.owner->GetLoadedStore()->SavePL("", *trip.list));
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST(RepositorySavePL, SubListOverwriteQuestion) {
    for (int answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer == mrYes ? "yes" : "no");
        orvtest::TempDir d;
        ItemWorld w;
        TScriptedDialogs dialogs;
        // The hex escape for CF ends at the k because k is not a hex digit. A word starting with a
        // to f or a digit would be swallowed into the escape and change the byte.
        const std::string old = "old playlist bytes\r\n\xDD\xCFkept\r\n";
        orvtest::WriteFile(d.file("Sub.zelpl"), old);
        tNVPlayItem* root = w.Make("pl", d.file("root.zelpl"), "root");
        // This sub-list holds an item but has no file, so saving the root gives it Sub.zelpl
        // beside root.zelpl. That file already exists, which brings up the overwrite question.
        tNVPlayItem* sub = w.Make("pl", "", "Sub", root->SubList.get());
        w.Make("txt", d.file("notes.txt"), "notes", sub->SubList.get());
        w.Make("jpeg", d.file("after.jpg"), "after", root->SubList.get());
        dialogs.Plan(answer);

        ASSERT_TRUE(root->GetLoadedStore()->SavePL(root->FileName, *root->SubList));
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].text,
                  "Playlist " + d.file("Sub.zelpl") + "exists. Do you want to overwrite it?");
        // Where notes turns up tells the two forms apart: after Yes it is in Sub.zelpl and not in
        // the root file, after No the root file carries it inline.
        std::string rootFile = orvtest::ReadFile(d.file("root.zelpl"));
        if (answer == mrYes) {
            EXPECT_EQ(sub->FileName, d.file("Sub.zelpl"));
            EXPECT_NE(orvtest::ReadFile(d.file("Sub.zelpl")).find("notes"), std::string::npos);
            EXPECT_EQ(rootFile.find("notes"), std::string::npos);
        } else {
            // The old file stays byte for byte; the sub-list goes inline.
            EXPECT_EQ(orvtest::ReadFile(d.file("Sub.zelpl")), old);
            EXPECT_EQ(sub->FileName, "");
            EXPECT_NE(rootFile.find("notes"), std::string::npos);
        }
        // Read back: the sibling after the sub-list stays in the root list.
        tNVPlayItem* again = w.Make("pl", d.file("root.zelpl"), "again");
        ASSERT_TRUE(again->GetLoadedStore()->ReadPL(d.file("root.zelpl"), *again->SubList));
        ASSERT_EQ(again->SubList->Count(), 2);
        EXPECT_EQ(again->SubList->Item(0)->Name, "Sub");
        EXPECT_EQ(again->SubList->Item(1)->Name, "after");
        // After No the children have to come back from the root file itself, nested under Sub and
        // not mixed with its siblings. After Yes they live in Sub.zelpl, so nothing is expected of
        // them here.
        if (answer == mrNo) {
            ASSERT_NE(again->SubList->Item(0)->SubList, nullptr);
            ASSERT_EQ(again->SubList->Item(0)->SubList->Count(), 1);
            EXPECT_EQ(again->SubList->Item(0)->SubList->Item(0)->Name, "notes");
        }
    }
}

// A sub-list without a file of its own gets one named after it beside its
// parent's file: a name from a received playlist cannot place it elsewhere.
TEST(RepositorySavePL, SubListFilesNamedFromHostileNamesStayInTheFolder) {
    // The names cover climbing upwards, an absolute path, the bare parent folder, and both slashes
    // with a colon.
    for (const char* name : {"../../escape", "/tmp/abs", "..", "a/b\\c:d"}) {
        SCOPED_TRACE(name);
        orvtest::TempDir d;
        ItemWorld w;
        TScriptedDialogs dialogs;
        // The root file sits one level below the temporary folder, so a file that slips out by one
        // level lands where the loop at the end can see it.
        const std::string folder = d.file("lists");
        ASSERT_TRUE(ForceDirectories(folder));
        tNVPlayItem* root = w.Make("pl", folder + "/root.zelpl", "root");
        tNVPlayItem* sub = w.Make("pl", "", name, root->SubList.get());
        w.Make("txt", d.file("notes.txt"), "notes", sub->SubList.get());

        ASSERT_TRUE(root->GetLoadedStore()->SavePL(root->FileName, *root->SubList));
        ASSERT_FALSE(sub->FileName.empty());
        // This also catches names that climb further than the folder searched below, as
        // ../../escape would: two levels up from lists is already outside the temporary folder.
        EXPECT_EQ(ExtractFilePath(sub->FileName), folder + "/");
        EXPECT_TRUE(FileExists(sub->FileName));
        // Nothing was written beside the folder or above it.
        std::vector<std::string> outside;
        for (const auto& e : std::filesystem::directory_iterator(d.path()))
            if (e.path().filename() != "lists" && e.path().filename() != "notes.txt")
                outside.push_back(e.path().filename().string());
        // gtest evaluates the streamed part only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(outside.empty()) << outside.front();
        EXPECT_TRUE(dialogs.Log().empty());
    }
}

// ---------------------------------------------------------------- failed saves

TEST(RepositoryFailedSave, FullDiskLeavesTheFileWholeAndSaysSo) {
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    // Failures are reported by message, and the default reply answers them without a queued one
    // for each. The log still records them for the check at the end.
    dialogs.SetDefault(mrOk);
    const std::string precious = std::string(40, 'p');  // larger than the limit, written before it
    orvtest::WriteFile(d.file("list.zelpl"), precious);
    orvtest::WriteFile(d.file("pic.jpg"), precious);
    orvtest::WriteFile(d.file("notes.txt"), precious);
    orvtest::WriteFile(d.file("buf.bin"), precious);
    TripList trip(w, d.file("beach.jpg"));
    trip.list->Changed = true;
    tNVPlayItem* pic = w.Make("jpeg", d.file("pic.jpg"), "pic");
    tNVPlayItem* text = w.Make("txt", d.file("notes.txt"), "notes");
    tNVRepository* store = pic->GetLoadedStore();
    TBitmap bmp(64, 48);

    // The results are kept and checked after the block, since the size limit also hits anything
    // else the process writes, such as test output sent to a file.
    bool list, jpeg, png, buf;
    std::string txtName;
    {
        FullDisk full;
        // Five saves, four of them onto existing files and one onto pic.png, which does not exist
        // yet. Each needs more than the 16 bytes allowed, so each must fail without having touched
        // its target.
        list = store->SavePL(d.file("list.zelpl"), *trip.list);
        jpeg = store->SaveJpeg(*pic, bmp, ".jpg");
        png = store->SaveJpeg(*pic, bmp, ".png");
        txtName = store->SaveText(*text, d.file("notes.txt"), std::string(200, 't'));
        buf = store->SaveBuffer(d.file("buf.bin"), std::string(200, 'b'));
    }
    EXPECT_FALSE(list);
    EXPECT_FALSE(jpeg);
    EXPECT_FALSE(png);
    EXPECT_EQ(txtName, "");
    EXPECT_FALSE(buf);
    for (const char* f : {"list.zelpl", "pic.jpg", "notes.txt", "buf.bin"}) EXPECT_EQ(orvtest::ReadFile(d.file(f)), precious) << f;
    EXPECT_FALSE(FileExists(d.file("pic.png")));
    // Only the four files written at the start may remain. A save that builds its result under
    // another name has to remove it again when the write fails.
    EXPECT_EQ(Entries(d.path()), 4);  // no temporary file left behind
    // After a failed save the list still counts as changed and the picture keeps its old file
    // name, so nothing in memory claims a save that did not happen.
    EXPECT_TRUE(trip.list->Changed);
    EXPECT_EQ(pic->FileName, d.file("pic.jpg"));
    // Every failure was told.
    std::vector<std::string> texts;
    for (auto& a : dialogs.Log()) texts.push_back(a.text);
    ASSERT_EQ(texts.size(), 5u);
    // rfind with position 0 matches only at the start, so this is a prefix test and leaves the
    // rest of the message open.
    EXPECT_EQ(texts[0].rfind("Can't save playlist " + d.file("list.zelpl"), 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("Can't save " + d.file("pic.jpg"), 0), 0u) << texts[1];
    EXPECT_EQ(texts[2].rfind("Can't save " + d.file("pic.png"), 0), 0u) << texts[2];
    EXPECT_EQ(texts[3].rfind("Can't save " + d.file("notes.txt"), 0), 0u) << texts[3];
    // The limit would let 16 of the 200 bytes through, yet the report says 0: a partly written
    // buffer counts as nothing written.
    EXPECT_EQ(texts[4], "only 0 out of 200 bytes written");
}

TEST(RepositoryFailedSave, FolderThatCannotHoldFiles) {
    // A path below a plain file cannot be created, even by root (chmod would
    // not stop root).
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    orvtest::WriteFile(d.file("plain"), "x");
    TripList trip(w, d.file("beach.jpg"));
    tNVRepository* store = trip.owner->GetLoadedStore();
    EXPECT_FALSE(store->SavePL(d.file("plain/list.zelpl"), *trip.list));
    tNVPlayItem* pic = w.Make("jpeg", d.file("plain/pic.jpg"), "pic");
    TBitmap bmp(8, 8);
    EXPECT_FALSE(store->SaveJpeg(*pic, bmp, ".jpg"));
    // One message for each failed save, and neither may disturb the plain file that stands where a
    // folder would be needed.
    EXPECT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(orvtest::ReadFile(d.file("plain")), "x");
}

// ---------------------------------------------------------------- pictures

TEST(RepositorySaveJpeg, ExtensionsAndFormats) {
    if (!orvtest::HaveTool("identify")) GTEST_SKIP() << "identify missing";
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    TBitmap bmp(64, 48);
    // Asks ImageMagick what the file really contains, giving text such as "JPEG 64x48", so an
    // extension that does not match the content is noticed. The path goes to the shell in single
    // quotes and must not contain one itself. If identify fails, the text does not match and the
    // check fails.
    auto format = [&d](const std::string& f) {
        std::string out = d.file("fmt.txt");
        std::system(("identify -format '%m %wx%h' '" + f + "' > '" + out + "' 2>/dev/null").c_str());
        return orvtest::ReadFile(out);
    };
    // The item has no name, so the save also has to supply one: out, taken from the file name.
    tNVPlayItem* item = w.Make("jpeg", d.file("out.jpeg"), "");
    tNVRepository* store = item->GetLoadedStore();

    // The extension .JPEG is brought to .jpg, and the file name follows it: out.jpeg turns into
    // out.jpg, both on disk and in the item.
    ASSERT_TRUE(store->SaveJpeg(*item, bmp, ".JPEG"));
    EXPECT_EQ(item->FileName, d.file("out.jpg"));
    EXPECT_EQ(item->Extension, ".jpg");
    EXPECT_EQ(item->Name, "out");
    EXPECT_EQ(format(d.file("out.jpg")), "JPEG 64x48");

    // An unknown extension asks for a name with the JPEG filter selected.
    tNVPlayItem* pcx = w.Make("jpeg", d.file("old.pcx"), "old");
    // The reply has no extension and picks filter 3, so .jpg has to be added by the store: chosen
    // becomes chosen.jpg.
    dialogs.PlanSave(d.file("chosen"), 3);
    ASSERT_TRUE(store->SaveJpeg(*pcx, bmp, ".pcx"));
    EXPECT_EQ(dialogs.LastSave().title, "Save image as");
    EXPECT_EQ(dialogs.LastSave().filterIndex, 3);
    EXPECT_EQ(dialogs.LastSave().fileName, "old");
    EXPECT_EQ(pcx->FileName, d.file("chosen.jpg"));
    EXPECT_EQ(format(d.file("chosen.jpg")), "JPEG 64x48");

    tNVPlayItem* p = w.Make("jpeg", d.file("p.png"), "p");
    ASSERT_TRUE(store->SaveJpeg(*p, bmp, ".png"));
    EXPECT_EQ(format(d.file("p.png")), "PNG 64x48");
    tNVPlayItem* t = w.Make("jpeg", d.file("t.tif"), "t");
    ASSERT_TRUE(store->SaveJpeg(*t, bmp, ".tif"));
    EXPECT_EQ(format(d.file("t.tif")), "TIFF 64x48");

    // Cancelled name: nothing written, false, and the item keeps its file.
    tNVPlayItem* none = w.Make("jpeg", "", "none");
    dialogs.PlanSave("", 1, false);
    EXPECT_FALSE(store->SaveJpeg(*none, bmp, ".jpg"));
    tNVPlayItem* keep = w.Make("jpeg", d.file("keep.pcx"), "keep");
    dialogs.PlanSave("", 1, false);
    EXPECT_FALSE(store->SaveJpeg(*keep, bmp, ".pcx"));
    EXPECT_EQ(keep->FileName, d.file("keep.pcx"));
}

TEST(RepositorySaveJpeg, KeepsTheSourceMetadataAndStampsTheSoftware) {
    if (!orvtest::HaveTool("convert") || !orvtest::HaveTool("exiv2")) GTEST_SKIP() << "convert or exiv2 missing";
    orvtest::TempDir d;
    std::string src = d.file("src.jpg");
    // The source gets one tag that must survive the save, Make, and one that must be replaced,
    // Software.
    ASSERT_EQ(std::system(("convert -size 40x30 xc:green '" + src + "' && exiv2 -M'set Exif.Image.Make Canon' "
                           "-M'set Exif.Image.Software Paint Shop 1.0' '" + src + "'").c_str()),
              0);
    ItemWorld w;
    tNVPlayItem* item = w.Make("jpeg", src, "src");
    // SaveJpeg gets only the pixels in the bitmap, so the tags have to travel with the item. They
    // are read here, while src is still its file, and HasMetaData marks them as present.
    item->MetaData = std::make_unique<TNVImageData>(bfAll);
    ASSERT_TRUE(item->MetaData->ProcessFile(src));
    item->HasMetaData = true;
    // Pointing the item at another file keeps the source intact; the new picture takes its pixels
    // from the bitmap and its tags from the item.
    item->FileName = d.file("copy.jpg");
    TBitmap bmp(20, 10);
    ASSERT_TRUE(item->GetLoadedStore()->SaveJpeg(*item, bmp, ".jpg"));
    std::string out = d.file("exif.txt");
    ASSERT_EQ(std::system(("exiv2 -q -Pkv pr '" + d.file("copy.jpg") + "' > '" + out + "'").c_str()) >= 0, true);
    std::string tags = orvtest::ReadFile(out);
    EXPECT_NE(tags.find("Exif.Image.Make"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Canon"), std::string::npos) << tags;
    // "Paint Shop 1.0" holds 15 bytes with its zero: 14 characters fit.
    EXPECT_NE(tags.find("Orvinel-v5.9d"), std::string::npos) << tags;
}

TEST(RepositorySaveJpeg, NoWriterForTheFormatIsToldNotFaked) {
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    // With no picture format registered, the save has to name the extension it cannot write and
    // leave no a.gif behind, not store some other format under that name.
    ClearFileFormats();
    tNVPlayItem* item = w.Make("jpeg", d.file("a.gif"), "a");
    TBitmap bmp(8, 8);
    EXPECT_FALSE(item->GetLoadedStore()->SaveJpeg(*item, bmp, ".gif"));
    EXPECT_FALSE(FileExists(d.file("a.gif")));
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(dialogs.Log()[0].text.find("No writer for .gif pictures"), std::string::npos);
}

// ---------------------------------------------------------------- fetching and deleting

TEST(Repository, FetchFindsHeldAndMissingFiles) {
    orvtest::TempDir d;
    ItemWorld w;
    orvtest::WriteFile(d.file("a b.jpg"), "12345");
    // Declared after w and therefore destroyed before it, so the environment's store list has to
    // be emptied before the test ends or it would outlive an entry.
    tNVRepositoryTable store(&w.env);
    store.Open("General");
    std::string path;
    ASSERT_TRUE(store.FetchAsFile(d.file("a b.jpg"), ".jpg", path));
    EXPECT_EQ(path, d.file("a b.jpg"));
    // The file holds the five characters 12345. The size is positive for the first fetch; the
    // second fetch of the same file gives the same number with a minus sign.
    EXPECT_EQ(store.FileSize, 5);
    ASSERT_TRUE(store.FetchAsFile(d.file("a b.jpg"), ".jpg", path));
    EXPECT_EQ(store.FileSize, -5);  // another shown item holds it

    // Missing: the open dialog is asked where it is.
    tNVLocateRequest asked;
    // The hook is static, so it serves all stores, and this one captures local variables by
    // reference. It has to be set back to nullptr before they go out of scope.
    tNVRepository::OpenDialog = [&](tNVLocateRequest& r) {
        asked = r;
        r.FileName = d.file("a b.jpg");
        return true;
    };
    ASSERT_TRUE(store.FetchAsFile(d.file("gone/x.jpg"), ".jpg", path));
    EXPECT_EQ(asked.Title, "Where is x.jpg???");
    EXPECT_EQ(asked.Filter, ".jpg|*.jpg|all|*.*;");
    // The dialog starts in the folder the file was expected in, even though that folder does not
    // exist.
    EXPECT_EQ(asked.InitialDir, d.file("gone/"));
    EXPECT_EQ(path, d.file("a b.jpg"));
    tNVRepository::OpenDialog = [](tNVLocateRequest&) { return false; };
    EXPECT_FALSE(store.FetchAsFile(d.file("gone/x.jpg"), ".jpg", path));
    EXPECT_FALSE(store.Found);
    // The path still held the file from the previous fetch, so a cancelled search has to clear it
    // and not leave an old result for the caller to use.
    EXPECT_EQ(path, "");
    tNVRepository::OpenDialog = nullptr;
    {
        // Without a hook of its own the store asks the dialog service.
        TScriptedDialogs dialogs;
        dialogs.PlanOpen(d.file("a b.jpg"));
        ASSERT_TRUE(store.FetchAsFile(d.file("gone/x.jpg"), ".jpg", path));
        EXPECT_EQ(dialogs.LastOpen().title, "Where is x.jpg???");
        EXPECT_EQ(dialogs.LastOpen().initialDir, d.file("gone/"));
        EXPECT_EQ(path, d.file("a b.jpg"));
    }
    w.env.ARepList.Clear();  // the store is on the stack
}

TEST(Repository, DeleteGoesToTheTrashWithItsInfoFile) {
    orvtest::TempDir d;
    ItemWorld w;
    // The blanks and the percent sign need escaping in the Path line of the info file, so a name
    // written there unescaped would not be found below.
    std::string f = d.file("to go 100%.jpg");
    orvtest::WriteFile(f, "bytes");
    tNVPlayItem* item = w.Make("jpeg", f, "x");
    tNVRepository* store = item->GetLoadedStore();
    w.env.userecyclebin = true;
    ASSERT_TRUE(store->Delete(f));
    EXPECT_FALSE(FileExists(f));
    std::string trash = HomeTrashDir();
    EXPECT_EQ(trash.rfind(orvtest::TestHome(), 0), 0u) << trash;  // the test's home, never the real one
    // Earlier tests may have trashed a file of this name: find ours by its info.
    bool found = false;
    // An entry in the trash is a pair: info/NAME.trashinfo describes it and files/NAME holds the
    // bytes. NAME can differ from the original file name when that was already taken, so the pair
    // is found through the Path line.
    for (auto& e : std::filesystem::directory_iterator(trash + "/info")) {
        std::string info = orvtest::ReadFile(e.path().string());
        if (info.find("Path=" + TrashPercentEncode(f) + "\n") == std::string::npos) continue;
        found = true;
        EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u);
        EXPECT_NE(info.find("DeletionDate="), std::string::npos);
        std::string name = e.path().filename().string();
        // Cuts .trashinfo off the end, which leaves the name of the matching entry under files.
        name.resize(name.size() - std::string(".trashinfo").size());
        EXPECT_EQ(orvtest::ReadFile(trash + "/files/" + name), "bytes");
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(store->Delete(f));  // already gone

    // Without the recycle bin the file is deleted plainly.
    w.env.userecyclebin = false;
    orvtest::WriteFile(f, "again");
    EXPECT_TRUE(store->Delete(f));
    EXPECT_FALSE(FileExists(f));
}

// ---------------------------------------------------------------- reading record files

TEST(RepositoryReadPL, BadInputGivesItemsOrNothingButNoCrash) {
    orvtest::TempDir d;
    ItemWorld w;
    tNVPlayItem* owner = w.Make("pl", d.file("x.zelpl"), "x");
    tNVRepository* store = owner->GetLoadedStore();
    EXPECT_FALSE(store->ReadPL(d.file("missing.zelpl"), *owner->SubList));

    // A record naming a store nobody knows, a record of an unknown kind, junk
    // lines, a truncated end without 0xDE.
    std::string file = T(0xDD) + T(0xCF, "card") + T(0xCC, d.file("card.jpg")) + T(0xCB, "Mystery Store") +
                       T(0xCD, "jpeg") + T(0xD5, ".jpg") + "junk line\r\n\r\n" + T(0xDD) + T(0xCF, "odd") +
                       T(0xCD, "hologram") + T(0xDD) + T(0xCF, "cut");
    orvtest::WriteFile(d.file("bad.zelpl"), file);
    ASSERT_TRUE(store->ReadPL(d.file("bad.zelpl"), *owner->SubList));
    // Three records: card, odd and cut. A new 0xDD closes the record before it, the junk and blank
    // lines are skipped, and the end of the file closes the last one.
    ASSERT_EQ(owner->SubList->Count(), 3);
    tNVPlayItem* card = owner->SubList->Item(0);
    // An unknown store name is kept as it was read, while an unknown kind is turned into the type
    // xxx; neither drops the record.
    EXPECT_EQ(card->StoreName, "Mystery Store");
    EXPECT_EQ(owner->SubList->Item(1)->TypeTag, "xxx");

    // Playing the card from the unknown store with its file missing: a clear message.
    TScriptedDialogs dialogs;
    dialogs.PlanOpen("", 1, false);  // "Where is card.jpg???": cancelled
    dialogs.Plan(mrOk);
    card->LoadedStoreName = card->StoreName;
    card->Play(card, true, false, true, false, false);
    // The order matters: first the question where the file is, then, once that is cancelled, the
    // message naming the item, its record and its store.
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[0].kind, "open");
    EXPECT_EQ(dialogs.Log()[1].text,
              "Can't find card,\n which is record " + d.file("card.jpg") + "\n of Mystery Store");
}

TEST(RepositoryReadPL, DeepNestingIsBounded) {
    orvtest::TempDir d;
    ItemWorld w;
    std::string file;
    // Each record is a playlist and none is closed by 0xDE, so each one would nest inside the one
    // before, 5000 levels deep. Recursion without a bound could run out of stack, both while
    // reading and when the lists are destroyed.
    for (int i = 0; i < 5000; ++i) file += T(0xDD) + T(0xCF, "n") + T(0xCD, "pl");
    orvtest::WriteFile(d.file("deep.zelpl"), file);
    tNVPlayItem* owner = w.Make("pl", d.file("x.zelpl"), "x");
    ASSERT_TRUE(owner->GetLoadedStore()->ReadPL(d.file("deep.zelpl"), *owner->SubList));
    int depth = 0;
    int total = 0;
    // Follows the first item of each level and adds up the counts, stopping at an item without a
    // list or at an empty list. The top list counts as depth 1.
    for (tNVPlayList* l = owner->SubList.get(); l && l->Count() > 0; l = l->Item(0)->SubList.get()) {
        ++depth;
        total += l->Count();
    }
    EXPECT_LE(depth, kMaxListDepth + 1);
    // The limit may flatten the nesting but must not lose records: those beyond it have to sit
    // side by side in a list this walk reaches.
    EXPECT_EQ(total, 5000);
}

TEST(Repository, SaveTextOfTemporaryFileAsksForARealName) {
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    tNVPlayItem* item = w.Make("txt", d.file("tempczz3.txt"), "tempczz3");
    dialogs.PlanSave(d.file("Notes.txt"));
    std::string used = item->GetLoadedStore()->SaveText(*item, item->FileName, "line one\nline two");
    EXPECT_EQ(used, d.file("Notes.txt"));
    EXPECT_EQ(item->FileName, d.file("Notes.txt"));
    EXPECT_EQ(dialogs.LastSave().title, "Save file as?");
    EXPECT_EQ(dialogs.LastSave().fileName, "");  // the item's name is a temporary one too
    EXPECT_EQ(dialogs.LastSave().filter, ".txt  file|*.txt;");
    // The text went in with bare line feeds and no final one; it is stored with CR LF, and the
    // last line is closed too.
    EXPECT_EQ(orvtest::ReadFile(d.file("Notes.txt")), "line one\r\nline two\r\n");

    dialogs.PlanSave("", 1, false);
    // Here only the file name is a temporary one. The item's own name, draft, is fit to be
    // suggested, and cancelling returns an empty name and writes nothing.
    tNVPlayItem* other = w.Make("txt", d.file("tempczz4.txt"), "draft");
    EXPECT_EQ(other->GetLoadedStore()->SaveText(*other, other->FileName, "x"), "");
    EXPECT_EQ(dialogs.LastSave().fileName, "draft");
    EXPECT_FALSE(FileExists(d.file("tempczz4.txt")));
}

TEST(Repository, UnusualCharactersInRecordFilePaths) {
    orvtest::TempDir d;
    ItemWorld w;
    std::string pic = d.file("Ünïcødé \"dq\" 'q' [1] *?#%.jpg");
    std::string listFile = d.file("Liste für \"Strand\" [2] *?.zelpl");
    tNVPlayItem* owner = w.Make("pl", listFile, "Liste");
    tNVPlayItem* item = w.Make("jpeg", pic, "Bild \"eins\"", owner->SubList.get());
    // Records are read line by line, so a line break inside a value would end it early if written
    // as it is. The caption has to come back with its CR LF intact.
    item->Caption = "line\r\nbreak";
    tNVRepository* store = owner->GetLoadedStore();
    ASSERT_TRUE(store->SavePL(listFile, *owner->SubList));
    // A second item with an empty list reads the file back, so the values compared come from disk
    // and not from the list that was saved.
    tNVPlayItem* again = w.Make("pl", listFile, "again");
    ASSERT_TRUE(store->ReadPL(listFile, *again->SubList));
    ASSERT_EQ(again->SubList->Count(), 1);
    EXPECT_EQ(again->SubList->Item(0)->FileName, pic);
    EXPECT_EQ(again->SubList->Item(0)->Name, "Bild \"eins\"");
    EXPECT_EQ(again->SubList->Item(0)->Caption, "line\r\nbreak");
}

TEST(Repository, PlayLocatesAMovedFile) {
    orvtest::TempDir d;
    ItemWorld w;
    orvtest::WriteFile(d.file("moved here.jpg"), "x");
    tNVPlayList list(&w.env, nullptr, "list");
    tNVPlayItem* item = w.Make("jpeg", d.file("was here.jpg"), "pic", &list);
    tNVRepository::OpenDialog = [&](tNVLocateRequest& r) {
        EXPECT_EQ(r.Title, "Where is was here.jpg???");
        r.FileName = d.file("moved here.jpg");
        return true;
    };
    item->Play(item, true, false, true, false, false);
    tNVRepository::OpenDialog = nullptr;
    EXPECT_FALSE(item->FileMissing);
    // The found file replaces the old name in the item itself, not only for this one play, and the
    // play still counts once.
    EXPECT_EQ(item->FileName, d.file("moved here.jpg"));
    EXPECT_EQ(item->LocalFile, d.file("moved here.jpg"));
    EXPECT_EQ(item->PlayCount, 1);
}

TEST(RepositorySavePL, ClosingAsksOnceForAnUnsavedList) {
    orvtest::TempDir d;
    ItemWorld w;
    TScriptedDialogs dialogs;
    w.env.initialdir = d.path() + "/";
    TripList trip(w, d.file("beach.jpg"));
    trip.list->Changed = true;
    w.env.closing = true;
    // Both replies are queued before the items are cleared, because the question and the file
    // dialog come up while the playlist item is being destroyed.
    dialogs.Plan(mrYes);
    dialogs.PlanSave(d.file("kept"));
    w.items.clear();  // the program closes: the playlist item goes
    // One question and one file dialog, with the closing wording although the list is also new.
    // From here on trip.owner and trip.list are dangling, so only the log and the file may be
    // looked at.
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[0].text,
              "Before closing, would you like to save the changes you made to the playlist (\"Trip\") ??" + kHint);
    EXPECT_EQ(orvtest::ReadFile(d.file("kept.zelpl")), PictureRecord("beach", d.file("beach.jpg")) + T(0xDE));
}

TEST(RepositorySavePL, ASubListNeverReadKeepsItsFile) {
    orvtest::TempDir d;
    ItemWorld w;
    // A sub-list file of its own, written by us, with one record.
    {
        tNVPlayItem* src = w.Make("pl", d.file("sub.zelpl"), "src");
        w.Make("txt", d.file("kept.txt"), "kept", src->SubList.get());
        ASSERT_TRUE(src->GetLoadedStore()->SavePL(src->FileName, *src->SubList));
    }
    const std::string before = orvtest::ReadFile(d.file("sub.zelpl"));
    ASSERT_NE(before.find("kept"), std::string::npos);

    // A root list that names that file but has not read it yet.
    tNVPlayItem* root = w.Make("pl", d.file("root.zelpl"), "root");
    // The sub-list has a file name, but its list in memory is empty because ReadPL was not called
    // for it.
    tNVPlayItem* sub = w.Make("pl", d.file("sub.zelpl"), "sub", root->SubList.get());
    ASSERT_EQ(sub->SubList->Count(), 0);
    // Saving the root must not take that empty list for the content of sub.zelpl and write it out,
    // which would wipe the record stored there.
    ASSERT_TRUE(root->GetLoadedStore()->SavePL(root->FileName, *root->SubList));

    tNVPlayItem* again = w.Make("pl", d.file("sub.zelpl"), "again");
    ASSERT_TRUE(again->GetLoadedStore()->ReadPL(d.file("sub.zelpl"), *again->SubList));
    ASSERT_EQ(again->SubList->Count(), 1);
    EXPECT_EQ(again->SubList->Item(0)->Name, "kept");
}
