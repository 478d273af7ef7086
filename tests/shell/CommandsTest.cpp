// The commands on the selected items: the dispatcher's gate, renames,
// delete and remove, sorting, the clipboard, saving lists and showing
// pictures together, on a list manager with a playlist of real files and
// controllers that record where they are put.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

/// Where each item's controller was put, by item name.
std::map<std::string, std::vector<TPoint>> placed;

// The files written by these tests hold plain text, not image data, so loading, playing and
// resizing do nothing here. What remains is the call to Position, which is all the grid test needs
// to see.
struct PlacedPicture : tNVPicture {
    using tNVPicture::tNVPicture;
    void LoadFile() override {}
    int Play() override { return 1; }
    void UpdateController(bool) override {}
    void UpdatePicture(bool) override {}
    void adjustSize(int, int) override {}
    // Appends instead of overwriting, so an item placed more than once keeps its whole trail and
    // back() gives the place where it ended up.
    int Position(int x, int y) override {
        placed[Name].push_back({x, y});
        return 0;
    }
};

// Gives each test a fresh environment, list manager and temporary folder. Selections go in through
// sel(), questions are answered by a TScriptedDialogs in the test body, and results are read back
// through names(), the items and the files on disk.
class Commands : public ::testing::Test {
protected:
    // The order matters: the picture classes are cleared after the shared classes are set up, so
    // "jpeg" is made by PlacedPicture. The environment must exist before the manager built on it,
    // and the manager before the list, which goes into its root playlist.
    void SetUp() override {
        shelltest::UseCollectionClasses();
        ClearPictureClasses();
        RegisterPictureClass("jpeg", [](tNVEnvironment* e, const std::string& n) { return new PlacedPicture(e, n); });
        placed.clear();
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        env->userecyclebin = false;
        lm = std::make_unique<tNVListManager>(env.get());
        list = new tNVPlayItemPL(env.get(), dir.file("list.zelpl"), lm->RootPlaylist(), "General", "list");
        // Keeps save questions for this list out of the dialog log, whose size and first entry
        // several tests check exactly.
        list->SubList->SaveQuestion = tNVPlayList::sqNeverAsk;
    }
    // The manager goes first because it was built on the environment, which FreeStores still
    // needs. The class table is shared by the whole program, so PlacedPicture is taken out of it
    // before another test runs.
    void TearDown() override {
        lm.reset();
        FreeStores(*env);
        ClearPictureClasses();
    }
    // The content carries the name the file started with, so after a rename a test can tell which
    // file it is reading. The item joins the end of the list, so the order of calls is the order
    // names() reports.
    tNVPlayItem* picture(const std::string& name) {
        orvtest::WriteFile(dir.file(name), "bytes of " + name);
        return MakeFileItem(tNVFileKind::Picture, env.get(), dir.file(name), list->SubList.get(), name);
    }
    // A reference to the panel's own vector: assigning to it changes the selection the next
    // command works on.
    std::vector<tNVPlayItem*>& sel() { return *lm->ContentsPanel()->SelectedItems(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (tNVPlayItem* i : list->SubList->Items())
            if (i->TypeTag != "t/n") out.push_back(i->Name);  // thumbnail pages come and go
        return out;
    }

    orvtest::TempDir dir;
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVListManager> lm;
    tNVPlayItemPL* list = nullptr;
};

}  // namespace

// Codes 31 and 6 run in silence with nothing selected, while 3 and 27 get past the gate to a
// question of their own. Selecting only an open playlist still counts as no selection for 17 and
// 26, but is enough for 9.
TEST_F(Commands, TheGateRefusesAnEmptySelectionExceptForItsFreeCodes) {
    auto* open = new tNVPlayItemPL(env.get(), dir.file("open.zelpl"), lm->RootPlaylist(), "General", "open");
    open->SubList->SetOpen(true);
    struct Row {
        int code;
        bool openListSelected;
        const char* firstAsked;  ///< "" when nothing is asked
    } rows[] = {
        {0, false, "no items selected"},  {1, false, "no items selected"}, {16, false, "no items selected"},
        {30, false, "no items selected"}, {31, false, ""},                  {6, false, ""},
        {3, false, "how many?"},          {27, false, "For the paste to work"},
        {17, true, "no items selected"},  {26, true, "no items selected"},  {9, true, ""},
    };
    for (const Row& r : rows) {
        TScriptedDialogs dialogs;
        dialogs.SetDefault(mrCancel);
        dialogs.PlanText("", false);  // a question of the command: cancelled
        sel().clear();
        if (r.openListSelected) sel().push_back(open);
        // Read before the request, because code 6 is expected to flip the split and each other
        // code in the table to leave it alone.
        const bool split = lm->ContentsPanel()->Split();
        lm->GeneralRequest(r.code);
        if (std::string(r.firstAsked).empty()) {
            // The streamed text is evaluated only when the check fails, and then the log has an
            // entry, so front() is valid there.
            EXPECT_TRUE(dialogs.Log().empty()) << r.code << ": " << dialogs.Log().front().text;
        } else {
            // An ASSERT, since the next check calls front(), which needs a log that is not empty.
            ASSERT_FALSE(dialogs.Log().empty()) << r.code;
            // rfind with position 0 can match only at the start, so this is a prefix test: the row
            // holds the opening words and the rest of the message may vary.
            EXPECT_EQ(dialogs.Log().front().text.rfind(r.firstAsked, 0), 0u) << r.code << ": "
                                                                            << dialogs.Log().front().text;
        }
        EXPECT_EQ(lm->ContentsPanel()->Split(), r.code == 6 ? !split : split) << r.code;
    }
}

// The start's width is kept as zero padding: "08" by 2 gives 08, 10, 12 and "0000" gives four
// digits. A start that is not a number counts from 0, and an increment of 0 counts as 1, so "5"
// gives 5, 6, 7.
TEST_F(Commands, SequenceRenamesNumberFromTheStartByTheIncrement) {
    struct Row {
        const char* start;
        const char* step;
        std::vector<std::string> names;
    } rows[] = {
        {"08", "2", {"base08", "base10", "base12"}},
        {"0000", "1", {"base0000", "base0001", "base0002"}},
        {"x", "1", {"base0", "base1", "base2"}},
        {"5", "0", {"base5", "base6", "base7"}},
    };
    // The three items are shared by the rows, so from the second row on they begin with the names
    // the row before gave them; the result must depend on the answers alone.
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    tNVPlayItem* c = picture("c.jpg");
    for (const Row& r : rows) {
        TScriptedDialogs dialogs;
        // Answers are used in the order asked: name, start, increment, then the files question.
        // The typed extension does not reach the item names, so "base.jpg" gives "base08".
        dialogs.PlanText("base.jpg");
        dialogs.PlanText(r.start);
        dialogs.PlanText(r.step);
        dialogs.Plan(mrNo);  // the files keep their names
        sel() = {a, b, c};
        lm->BatchName();
        EXPECT_EQ(names(), r.names) << r.start;
        EXPECT_EQ(dialogs.Log().back().text, "Do you want to rename the files as well as the playitems??");
    }
    EXPECT_TRUE(FileExists(dir.file("a.jpg")));
}

// Cancel at a question of a rename leaves the item it was asked for as it
// was; the items renamed before it stay renamed.
TEST_F(Commands, CancelInARenameKeepsTheItemItWasAskedFor) {
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    // Rows run from the earliest cancel to the latest. Only the last one renames a, so the rows
    // before it leave items and files ready for the next.
    struct Row {
        std::vector<int> answers;  // after the name, start and increment
        std::vector<std::string> names;
    } rows[] = {
        {{mrCancel}, {"a.jpg", "b.jpg"}},                  // the files question
        {{mrYes, mrCancel}, {"a.jpg", "b.jpg"}},           // the descriptions question
        {{mrYes, mrNo, mrNo, mrCancel}, {"n0", "b.jpg"}},  // b's extension question
    };
    for (const Row& r : rows) {
        // The rows have 1, 2 and 4 answers, so this number identifies the failing row.
        SCOPED_TRACE(r.answers.size());
        TScriptedDialogs dialogs;
        dialogs.PlanText("n.png");
        dialogs.PlanText("0");
        dialogs.PlanText("1");
        for (int answer : r.answers) dialogs.Plan(answer);
        dialogs.SetDefault(mrOk);
        sel() = {a, b};
        lm->BatchName();
        EXPECT_EQ(a->Name, r.names[0]);
        EXPECT_EQ(b->Name, r.names[1]);
        EXPECT_TRUE(FileExists(dir.file("b.jpg")));
        // Back to the start for the next row.
        if (a->Name != "a.jpg") {
            // The file moved with its item and kept .jpg although "n.png" was typed, because a's
            // extension question was answered No.
            EXPECT_TRUE(FileExists(dir.file("n0.jpg")));
            EXPECT_FALSE(FileExists(dir.file("a.jpg")));
        }
    }
}

TEST_F(Commands, AffixCancelKeepsTheName) {
    tNVPlayItem* a = picture("a.jpg");
    TScriptedDialogs dialogs;
    dialogs.PlanText("new-");
    // The text has already been entered, so this cancels the question after it; by then the new
    // name is known but must not have been applied.
    dialogs.Plan(mrCancel);
    sel() = {a};
    lm->AffixRename(true);
    EXPECT_EQ(a->Name, "a.jpg");
    EXPECT_TRUE(FileExists(dir.file("a.jpg")));
}

TEST_F(Commands, RenamingFilesNeverOverwritesATakenName) {
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    tNVPlayItem* c = picture("c d.jpg");
    {
        // a onto b's name: refused, both files whole, a keeps its name.
        TScriptedDialogs dialogs;
        // With one item selected no start or increment is planned: the files question follows the
        // name directly.
        dialogs.PlanText("b.jpg");
        dialogs.Plan(mrYes);  // rename the files
        dialogs.Plan(mrNo);   // no old names in the descriptions
        dialogs.SetDefault(mrOk);
        sel() = {a};
        lm->BatchName();
        // Each file holds its own first name, so the two contents together show that neither file
        // was overwritten or swapped.
        EXPECT_EQ(orvtest::ReadFile(dir.file("a.jpg")), "bytes of a.jpg");
        EXPECT_EQ(orvtest::ReadFile(dir.file("b.jpg")), "bytes of b.jpg");
        EXPECT_EQ(a->Name, "a.jpg");
        EXPECT_EQ(a->FileName, dir.file("a.jpg"));
    }
    {
        // A name with blanks, quotes and non-ASCII letters moves the file.
        TScriptedDialogs dialogs;
        dialogs.PlanText("Ünïcode \"quoted\" 'x'.jpg");
        dialogs.Plan(mrYes);
        dialogs.Plan(mrYes);  // keep the old name in the description
        sel() = {c};
        lm->BatchName();
        const std::string moved = dir.file("Ünïcode \"quoted\" 'x'.jpg");
        EXPECT_EQ(c->FileName, moved);
        EXPECT_EQ(orvtest::ReadFile(moved), "bytes of c d.jpg");
        EXPECT_FALSE(FileExists(dir.file("c d.jpg")));
        EXPECT_EQ(c->Description, "c d.jpg");
    }
    {
        // A suffix goes before the extension part, for the file too.
        TScriptedDialogs dialogs;
        dialogs.PlanText("_v2");
        dialogs.Plan(mrYes);
        sel() = {b};
        // False adds the text at the end of the name, true at the front. For b.jpg the end means
        // before the dot, giving b_v2.jpg.
        lm->AffixRename(false);
        EXPECT_EQ(b->Name, "b_v2.jpg");
        EXPECT_EQ(orvtest::ReadFile(dir.file("b_v2.jpg")), "bytes of b.jpg");
    }
}

TEST_F(Commands, RemoveKeepsFilesDeleteAsksAndDeletes) {
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    tNVPlayItem* c = picture("c.jpg");
    {
        TScriptedDialogs dialogs;
        sel() = {a, b};
        lm->DeleteItems(false);
        // Removing selected entries asks nothing, as their files stay on disk.
        EXPECT_TRUE(dialogs.Log().empty());
        EXPECT_EQ(names(), (std::vector<std::string>{"c.jpg"}));
        EXPECT_TRUE(FileExists(dir.file("a.jpg")));
        EXPECT_TRUE(FileExists(dir.file("b.jpg")));
        EXPECT_TRUE(FileExists(dir.file("list.zelpl")));  // the list was saved
    }
    {
        // Without a selection remove takes the current item's entry only.
        TScriptedDialogs dialogs;
        dialogs.Plan(mrYes);
        // The selection is not cleared here: the removal above must have emptied it, or the
        // command would not fall back to the current item.
        env->currentitem = c;
        lm->DeleteItems(false);
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].text, "Are you sure you want to remove that play item?");
        EXPECT_TRUE(names().empty());
        EXPECT_TRUE(FileExists(dir.file("c.jpg")));
    }
    {
        tNVPlayItem* d = picture("d.jpg");
        // A playlist without a file of its own, there so that the question has both kinds to
        // count.
        auto* inner = new tNVPlayItemPL(env.get(), "", list->SubList.get(), "General", "inner");
        TScriptedDialogs dialogs;
        dialogs.Plan(mrNo);
        sel() = {d, inner};
        lm->DeleteItems(true);
        // Playlists and play items are counted apart. With d alone, further down, the wording
        // changes to the form for play items only.
        EXPECT_EQ(dialogs.Log()[0].text, "Confirm delete 1 playlists, \nand 1 play item(s) (with associated files)?");
        EXPECT_EQ(names().size(), 2u);  // No: nothing goes
        // Created while the first script still exists; the newer one receives the questions from
        // here on, so its log starts empty.
        TScriptedDialogs again;
        again.Plan(mrYes);
        sel() = {d};
        lm->DeleteItems(true);
        EXPECT_EQ(again.Log()[0].text, "Confirm delete 1 play items AND associated files?");
        EXPECT_FALSE(FileExists(dir.file("d.jpg")));
        EXPECT_EQ(names(), (std::vector<std::string>{"inner"}));
    }
}

TEST_F(Commands, ADeletedListTakesItsSelectedItemsWithIt) {
    auto* inner = new tNVPlayItemPL(env.get(), "", list->SubList.get(), "General", "inner");
    orvtest::WriteFile(dir.file("x.jpg"), "x");
    tNVPlayItem* x = MakeFileItem(tNVFileKind::Picture, env.get(), dir.file("x.jpg"), inner->SubList.get(), "x.jpg");
    TScriptedDialogs dialogs;
    // The item was ticked before its list: removing the list first must not
    // leave the item to be touched again.
    sel() = {x, inner};
    lm->DeleteItems(false);
    EXPECT_TRUE(names().empty());
    // Removing a list drops the entries inside it, but their files stay, just as for items removed
    // directly.
    EXPECT_TRUE(FileExists(dir.file("x.jpg")));
}

TEST_F(Commands, SortsOrderByNameAndRandomKeepsTheLastLast) {
    tNVPlayItem* b = picture("b.jpg");
    tNVPlayItem* a = picture("A.jpg");
    tNVPlayItem* c = picture("c.jpg");
    TScriptedDialogs dialogs;
    sel() = {b, a, c};
    // The first argument asks for a random order, the second for ascending. With items selected
    // those items are sorted; with a playlist selected, as below, its contents are.
    lm->SortItems(false, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"A.jpg", "b.jpg", "c.jpg"}));
    sel() = {list};
    lm->SortItems(false, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"c.jpg", "b.jpg", "A.jpg"}));
    // The descending sort left A.jpg last, and the shuffle must keep it there. A free shuffle of
    // three items would do so one time in three, so passing 40 rounds by luck is practically
    // impossible.
    for (int k = 0; k < 40; ++k) {
        sel() = {list};
        lm->SortItems(true, true);
        EXPECT_EQ(names().back(), "A.jpg");
    }
}

TEST_F(Commands, PasteWithTwoTargetsAsksOnceAndPastesAtBoth) {
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    tNVPlayItem* c = picture("c.jpg");
    TScriptedDialogs dialogs;
    sel() = {c};
    lm->CopyItems();
    EXPECT_EQ(lm->ClipboardPlaylist()->Count(), 1);
    // One Yes is planned for two targets; a second question would show up in the log size checked
    // below.
    dialogs.Plan(mrYes);
    sel() = {a, b};
    lm->PasteItems();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "You have selected 2 items. Do you really want to paste multiple times??");
    // The name is taken from the clipboard item instead of assuming "c.jpg", so the test does not
    // depend on how copies are named.
    const std::string copy = lm->ClipboardPlaylist()->Item(0)->Name;
    // The paste goes directly after each selected item: a, copy, b, copy, and the unselected c
    // moves to the end.
    EXPECT_EQ(names(), (std::vector<std::string>{"a.jpg", copy, "b.jpg", copy, "c.jpg"}));
    // The pasted items are copies: each belongs to this list alone.
    for (tNVPlayItem* i : list->SubList->Items()) EXPECT_EQ(i->OwnerList, list->SubList.get());
    EXPECT_EQ(lm->ClipboardPlaylist()->Item(0)->OwnerList, lm->ClipboardPlaylist());
    EXPECT_EQ(lm->ClipboardPlaylist()->Count(), 1);
}

TEST_F(Commands, CutLeavesCopiesOnTheClipboardAndTheFilesInPlace) {
    tNVPlayItem* a = picture("a.jpg");
    TScriptedDialogs dialogs;
    sel() = {a};
    lm->CutItems();
    EXPECT_TRUE(names().empty());
    ASSERT_EQ(lm->ClipboardPlaylist()->Count(), 1);
    // The copy still points at the original path, which is why the file must stay where it is
    // after a cut.
    EXPECT_EQ(lm->ClipboardPlaylist()->Item(0)->FileName, dir.file("a.jpg"));
    EXPECT_TRUE(FileExists(dir.file("a.jpg")));
}

TEST_F(Commands, SavingASearchResultMakesItAnOrdinaryPlaylist) {
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    auto* found = new tNVPlayItemPL(env.get(), dir.file("found.zelpl"), lm->RootPlaylist(), "General", "found");
    // Added in the reverse of their order in the list, so the check below can tell the result's
    // own order from the source list's. References leave the items owned by the first list.
    found->SubList->AddReference(b);
    found->SubList->AddReference(a);
    found->TypeTag = "sr";
    // Saving by command must go through even for a list whose save question was already declined.
    found->SubList->SaveQuestion = tNVPlayList::sqDeclinedTwice;
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrYes);
    dialogs.PlanSave(dir.file("found.zelpl"));
    sel() = {found};
    lm->SaveList();
    EXPECT_EQ(found->TypeTag, "pl");
    EXPECT_TRUE(FileExists(dir.file("found.zelpl")));
    // The saved list owns copies in the same order; the originals stay.
    auto kept = [&] {
        // Collected anew at each call, so the count taken after the original is freed reflects the
        // list as it is then.
        std::vector<tNVPlayItem*> out;
        for (tNVPlayItem* i : found->SubList->Items())
            if (i->TypeTag != "t/n") out.push_back(i);
        return out;
    };
    ASSERT_EQ(kept().size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        tNVPlayItem* i = kept()[k];
        EXPECT_FALSE(found->SubList->RefersTo(i));
        EXPECT_EQ(i->OwnerList, found->SubList.get());
        // Index 0 must match b and index 1 must match a, the order in which the references were
        // added.
        EXPECT_EQ(i->FileName, (k == 0 ? b : a)->FileName);
    }
    EXPECT_EQ(a->OwnerList, list->SubList.get());
    // Freeing the original leaves the saved list whole.
    list->SubList->FreeItem(a);
    EXPECT_EQ(kept().size(), 2u);
}

TEST_F(Commands, TheM3UListHoldsOnlyMusicFilesOnePerLine) {
    // The extension is matched without regard to case and must end the name, so .mp3x and .mp3.txt
    // drop out along with .wav. A path containing a line break is left out because it would read
    // as two entries. The last line ends with a break too.
    EXPECT_EQ(tNVListManager::M3UText({"/m/a.mp3", "/m/B.MP3", "/m/c.mp3x", "/m/d\n.mp3", "/m/e.wav", "/m/f.mp3.txt"}),
              "/m/a.mp3\n/m/B.MP3\n");
}

TEST_F(Commands, ShowingTogetherPlacesPicturesInTheirGrid) {
    env->thumbpagex = 640;
    env->thumbpagey = 480;
    // On a page of 640 by 480, five pictures need three columns and two rows: cells are 640/3 =
    // 213 wide and 480/2 = 240 high, so the fourth starts the second row at (0, 240). Nine fill
    // three rows of 160. Ten no longer get a grid but are stepped by 20 in both directions.
    struct Row {
        int n;
        std::vector<TPoint> at;
    } rows[] = {
        {1, {{0, 0}}},
        {2, {{0, 0}, {320, 0}}},
        {4, {{0, 0}, {320, 0}, {0, 240}, {320, 240}}},
        {5, {{0, 0}, {213, 0}, {426, 0}, {0, 240}, {213, 240}}},
        {9, {{0, 0}, {213, 0}, {426, 0}, {0, 160}, {213, 160}, {426, 160}, {0, 320}, {213, 320}, {426, 320}}},
        {10, {{0, 0}, {20, 20}, {40, 40}, {60, 60}, {80, 80}, {100, 100}, {120, 120}, {140, 140}, {160, 160},
              {180, 180}}},
    };
    for (const Row& r : rows) {
        TScriptedDialogs dialogs;
        // The rows reuse the same item names, so the list, what is shown and the recorded places
        // are all cleared; otherwise a place from the row before could satisfy the check.
        list->SubList->Clear();
        env->Request(nullptr, reqclearall);
        placed.clear();
        std::vector<tNVPlayItem*> items;
        for (int i = 0; i < r.n; ++i) items.push_back(picture("p" + std::to_string(i) + ".jpg"));
        sel() = items;
        lm->playall();
        EXPECT_FALSE(lm->ReverseOrder());  // nothing was shown yet
        for (int i = 0; i < r.n; ++i) {
            const auto& at = placed["p" + std::to_string(i) + ".jpg"];
            ASSERT_FALSE(at.empty()) << r.n << " " << i;
            // Compares the last recorded place, so earlier moves during the layout do not matter.
            EXPECT_EQ(at.back(), r.at[static_cast<size_t>(i)]) << r.n << " " << i;
        }
        EXPECT_EQ(lm->Displayed().size(), static_cast<size_t>(r.n));
        EXPECT_TRUE(dialogs.Log().empty());
    }
}

TEST_F(Commands, DescriptionsAreAskedInTurnUntilCancel) {
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    tNVPlayItem* c = picture("c.jpg");
    a->Description = "old";
    TScriptedDialogs dialogs;
    dialogs.PlanText("the harbour");
    dialogs.PlanText("", false);  // cancel: c is not asked
    sel() = {a, b, c};
    lm->EnterDescriptions();
    // Two entries for three selected items show that the cancel at b ended the round before c.
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[0].caption, "a.jpg Description");
    EXPECT_EQ(dialogs.Log()[0].text, "Enter description for a.jpg:");
    EXPECT_EQ(a->Description, "the harbour");
    EXPECT_TRUE(b->Description.empty());
}

TEST_F(Commands, MirrorShowsOneItemTwiceAndFlipsTheSecond) {
    tNVPlayItem* a = picture("a.jpg");
    tNVPlayItem* b = picture("b.jpg");
    std::vector<int> edits;
    // Collects the codes of the edit requests, so the test can check both that one was sent and
    // that no other was.
    env->OnEditPic = [&](int code) { edits.push_back(code); };
    TScriptedDialogs dialogs;
    sel() = {a, b};
    lm->MirrorItem();
    // With two items selected the command does nothing at all: no edit request and nothing on
    // display.
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(lm->Displayed().empty());
    sel() = {a};
    lm->MirrorItem();
    // One request for two shown controllers: only one of the pair is flipped, otherwise both would
    // look alike again.
    EXPECT_EQ(edits, std::vector<int>{8});
    ASSERT_EQ(lm->Displayed().size(), 2u);
    // Two separate controllers are shown for the same item, so the list itself gains no entry.
    EXPECT_EQ(lm->Displayed()[0]->PlayItem(), a);
    EXPECT_EQ(lm->Displayed()[1]->PlayItem(), a);
    EXPECT_TRUE(sel().empty());
}

TEST_F(Commands, DuplicatesFollowTheFirstSelectedItem) {
    tNVPlayItem* a = picture("a.jpg");
    picture("b.jpg");
    tNVPlayItem* c = picture("c.jpg");
    TScriptedDialogs dialogs;
    sel() = {a, c};
    lm->GeneralRequest(4);
    const std::vector<std::string> n = names();
    // Three items plus two duplicates. Both duplicates sit together at positions 1 and 2, after a,
    // and not one after each original; their names are left unchecked.
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[0], "a.jpg");
    EXPECT_EQ(n[3], "b.jpg");
    EXPECT_EQ(n[4], "c.jpg");
}
