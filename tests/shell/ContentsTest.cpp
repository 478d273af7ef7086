// The contents tree, the contents panel and opening files: play steps,
// selection by mouse, drag and drop, the extension table and the receiving
// playlist, the split and the page strip.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVCombo.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Label.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/NVContentsPage.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVTreeList.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

/// A controller without a pane that notes which item it showed.
struct NotingPicture : tNVPicture {
    // Only a pointer to the caller's list is kept, so that list must outlive the controllers. The
    // fixture passes the address of its own `shown`.
    NotingPicture(tNVEnvironment* env, const std::string& name, std::vector<std::string>* shown)
        : tNVPicture(env, name), shown_(shown) {}
    void LoadFile() override {}
    // Playing appends the item's name instead of drawing anything, so a test can read from the
    // list which items were played and in what order.
    int Play() override {
        shown_->push_back(Name);
        return 1;
    }
    void UpdateController(bool) override {}
    void UpdatePicture(bool) override {}
    void adjustSize(int, int) override {}
    int Position(int, int) override { return 0; }
    std::vector<std::string>* shown_;
};

// Collects the environment's log in memory, line by line and in order, so that a test can look for
// a line by its exact text.
struct DiagLines : tNVDiagSink {
    void addstring(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Each test gets a new environment and list manager and builds its playlists under root(). New
// items show up as rows after rebuild(); a click, a request or a direct call is then judged by
// `shown`, `runPresses`, `changes`, the log or the tree itself.
class Contents : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::UseCollectionClasses();
        // The factory captures the fixture's address, so it must not stay registered once the test
        // is over; TearDown puts null in its place under the same name.
        RegisterPictureClass("jpeg", [this](tNVEnvironment* e, const std::string& name) -> tNVPicture* {
            return new NotingPicture(e, name, &shown);
        });
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        env->autothumbs = false;  // plain rows: no thumbnail pages in front of the pictures
        env->DiagListbox = &diag;
        lm = std::make_unique<tNVListManager>(env.get());
        // The hook only counts. A play step that ends a slide show is recognised by this count
        // going up by one.
        lm->hooks.PressRunButton = [this] { ++runPresses; };
        panel = lm->ContentsPanel();
        // The size is fixed because scrolling depends on how many rows fit into the height, and
        // mouse tests need their rows to be visible.
        panel->SetBounds(0, 0, 300, 400);
        panel->Show();
        tree = panel->FirstTree();
    }
    void TearDown() override {
        // The manager was built on the environment, so it goes first, while the environment and
        // its stores are still there. `panel` and `tree` were obtained through it and must not be
        // used from here on.
        lm.reset();
        FreeStores(*env);
        env->DiagListbox = nullptr;
        RegisterPictureClass("jpeg", nullptr);
    }
    /// A picture file of the temporary folder and its item in `list`.
    tNVPlayItem* picture(tNVPlayList* list, const std::string& name) {
        const std::string file = dir.file(name + ".jpg");
        // The file has to exist but need not be a real JPEG, since NotingPicture's LoadFile reads
        // nothing.
        orvtest::WriteFile(file, "x");
        return new tNVPlayItemJPEG(env.get(), file, list, "General", name);
    }
    // The item has no file of its own (empty path) and is opened at once, so that what a test puts
    // into its SubList gets rows in the tree. The constructor enters it in `list`; callers do not
    // free it.
    tNVPlayItem* playlist(tNVPlayList* list, const std::string& name) {
        auto* pl = new tNVPlayItemPL(env.get(), "", list, "General", name);
        pl->SubList->SetOpen(true);
        return pl;
    }
    tNVPlayList* root() { return lm->RootPlaylist(); }
    void rebuild() { panel->Rebuild(false); }
    // QTest needs the Qt widget that receives the mouse events, not the list box object around it.
    QWidget* listWidget(tNVTreeList* t) { return t->List()->ClientWidget(); }
    // The point lies halfway down the row, and x decides what is hit: the tests use 8 for the tick
    // margin and 40 for the text to its right.
    QPoint rowPoint(tNVTreeList* t, int row, int x) {
        const TRect r = t->List()->ItemRect(row);
        return QPoint(x, r.Top + r.Height() / 2);
    }
    // Sends a real press and release through Qt, so both mouse handlers of the tree run, as they
    // do for a user.
    void click(tNVTreeList* t, int row, int x, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(listWidget(t), Qt::LeftButton, mods, rowPoint(t, row, x));
    }
    // Keeps the order of the selection, so comparing with a list of names also checks in which
    // order the items were ticked.
    std::vector<std::string> names(const tNVSelection& s) const {
        std::vector<std::string> out;
        for (tNVPlayItem* i : s) out.push_back(i->Name);
        return out;
    }

    orvtest::TempDir dir;
    DiagLines diag;
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVListManager> lm;
    tNVListbox1* panel = nullptr;
    tNVTreeList* tree = nullptr;
    std::vector<std::string> shown;
    int runPresses = 0;
    int changes = 0;  ///< requests seen (a member: the manager outlives each test body)
};

}  // namespace

// ---------------------------------------------------------------- rows and texts

TEST(ContentsRows, RowCodesAndDropQuestions) {
    // The levels handed in are extended by one character for the row itself: "y" becomes "yx"
    // here, and the depth is the number of those characters, 2.
    const tNVRowCode list = tNVRowCode::Parse(RowCode(true, false, false, "y", true));
    EXPECT_TRUE(list.list);
    EXPECT_FALSE(list.content);
    EXPECT_EQ(list.depth, 2);
    EXPECT_EQ(list.levels, "yx");
    // The literal holds two characters, the code 1 and the letter y: y is no hex digit, so the
    // escape ends before it.
    EXPECT_EQ(tNVRowCode::Parse("\x01y").depth, 0);  // too short: no levels, never indexed
    EXPECT_EQ(tNVRowCode::Parse("").list, false);

    // The rows cover the wording: a count of 1 is spelt "one" with a singular noun, a count of 0
    // drops its part together with the "and", `into` chooses between "into" and "after", and
    // `folder` turns playitems and playlists into files and directories.
    struct Case {
        int items, lists;
        bool into, folder;
        const char* text;
    } cases[] = {
        {3, 1, true, false, "Please confirm you want to move 3 playitems and one playlist into \"Holiday\"."},
        {3, 1, false, false, "Please confirm you want to move 3 playitems and one playlist after \"Holiday\"."},
        {1, 0, true, false, "Please confirm you want to move one playitem into \"Holiday\"."},
        {0, 2, false, false, "Please confirm you want to move 2 playlists after \"Holiday\"."},
        {2, 1, true, true, "Please confirm you want to move 2 files and one directory into \"Holiday\"."},
    };
    for (const Case& c : cases) EXPECT_EQ(DropQuestion(c.items, c.lists, c.into, c.folder, "Holiday"), c.text);
}

TEST(ContentsRows, ExtensionTable) {
    const std::string mask = "*.bmp;*.gif;*.jpg;*.pcc;*.pcd;*.pcx;*.pdd;*.png;*.ppm;*.psd;*.psp;*.tga;*.tif;*.jpe;"
                             "*.jpeg;*.ping;*.tiff;";
    // ".jp" and ".p" are beginnings of extensions in the mask, so a plain substring search would
    // wrongly take them for pictures. Upper-case rows check that case does not matter, and the two
    // rows with an empty extension differ only in the folder flag.
    struct Case {
        const char* ext;
        bool folder;
        tNVFileKind kind;
    } cases[] = {
        {".jpg", false, tNVFileKind::Picture},   {".JPG", false, tNVFileKind::Picture},
        {".jp", false, tNVFileKind::External},   {".p", false, tNVFileKind::External},
        {"", false, tNVFileKind::External},      {".db", false, tNVFileKind::Store},
        {".DB", false, tNVFileKind::Store},      {".zelpl", false, tNVFileKind::Playlist},
        {".zelpd", false, tNVFileKind::FolderInfo}, {"", true, tNVFileKind::Folder},
        {".zelcat", false, tNVFileKind::Catalog}, {".MPG", false, tNVFileKind::Movie},
        {".wav", false, tNVFileKind::Movie},     {".mp3", false, tNVFileKind::External},
        {".txt", false, tNVFileKind::Text},      {".rtf", false, tNVFileKind::Rtf},
    };
    for (const Case& c : cases) EXPECT_EQ(FileKindOf(c.ext, c.folder, mask), c.kind) << c.ext;
}

// ---------------------------------------------------------------- play steps

TEST_F(Contents, PlayStepsAsATable) {
    // Rows: a list, then pictures p0..p3; `missing` marks the rows that
    // cannot play.
    struct Case {
        const char* name;
        std::vector<int> missing;  ///< picture indexes whose file is missing
        int current;               ///< picture index made current
        // Step codes as the rows use them: 0 first, 1 previous, 2 next, 3 last, 4 random, and -2
        // for the current row or, if that cannot play, the one after it.
        int n;
        // `autorun` is the slide show, which ends at the last row unless `loop` lets it wrap. With
        // `lookahead` the step neither plays past the end nor sends the stop.
        bool autorun, loop, lookahead;
        const char* played;  ///< "" for nothing
        int presses;         ///< request 36 sent
    } cases[] = {
        {"next", {}, 1, 2, false, false, false, "p2", 0},
        {"previous", {}, 1, 1, false, false, false, "p0", 0},
        {"next from the last wraps by hand", {}, 3, 2, false, false, false, "p0", 0},
        {"next from the last stops a slide show", {}, 3, 2, true, false, false, "", 1},
        {"looping goes on", {}, 3, 2, true, true, false, "p0", 0},
        {"a look-ahead never stops it", {}, 3, 2, true, false, true, "", 0},
        {"first skips what cannot play", {0}, 2, 0, false, false, false, "p1", 0},
        {"last skips backwards", {3}, 0, 3, false, false, false, "p2", 0},
        {"-2 plays a playable current row", {}, 2, -2, false, false, false, "p2", 0},
        {"-2 on a row that cannot play steps on", {2}, 2, -2, false, false, false, "p3", 0},
        {"no other row: by hand nothing at all", {0, 1, 3}, 2, 2, false, false, false, "", 0},
        {"no other row: a slide show stops", {0, 1, 3}, 2, 2, true, false, false, "", 1},
        {"random with nothing playable ends", {0, 1, 2, 3}, 1, 4, false, false, false, "", 0},
        {"random with nothing playable stops a slide show", {0, 1, 2, 3}, 1, 4, true, false, false, "", 1},
        {"random finds the one playable row", {0, 1, 3}, 1, 4, false, false, false, "p2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from new items, because the missing marks of the case before must not
        // carry over.
        root()->Clear();
        // The empty playlist takes row 0 and cannot be played. A step that wraps from p3 therefore
        // has to pass over it to reach p0.
        playlist(root(), "list");
        std::vector<tNVPlayItem*> p;
        for (int i = 0; i < 4; ++i) p.push_back(picture(root(), "p" + std::to_string(i)));
        // The files do exist on disk, so a step that skips these rows is going by the flag.
        for (int m : c.missing) p[static_cast<size_t>(m)]->FileMissing = true;
        rebuild();
        // One row for the playlist and four for the pictures. Picture i is therefore in row i + 1.
        ASSERT_EQ(tree->List()->Count(), 5);
        tree->SetCurrent(p[static_cast<size_t>(c.current)]);
        env->Autorun = c.autorun;
        env->Loop = c.loop;
        // Cleared only now, so that nothing noted or counted while the case was being set up is
        // taken for a result of the step.
        shown.clear();
        runPresses = 0;
        env->HandlePlayInt(nullptr, c.n, c.lookahead, false);
        // back() on an empty vector is undefined, hence the test for empty. An empty string stands
        // for "nothing played", as in the table.
        EXPECT_EQ(shown.empty() ? std::string() : shown.back(), c.played);
        EXPECT_EQ(runPresses, c.presses);
        // The slide show is switched off before the next case clears and rebuilds the tree. Loop
        // needs no reset, since each case sets it before its step.
        env->Autorun = false;
    }
}

TEST_F(Contents, SetCurrentScrollsByTheRuleAndNeverAboveTheFirstRow) {
    std::vector<tNVPlayItem*> p;
    for (int i = 0; i < 100; ++i) p.push_back(picture(root(), "p" + std::to_string(i)));
    rebuild();
    TListBox* list = tree->List();
    // Whole rows that fit into the visible height; the integer division drops a row that is cut
    // off at the bottom.
    const int v = list->ClientHeight() / list->ItemHeight();
    // The formula checked below needs this: with v = 4 it gives 50 itself as the top row, and with
    // v = 3 it gives 51, which would push the current row out of view.
    ASSERT_GT(v, 4);
    tree->SetCurrent(p[50]);
    EXPECT_EQ(tree->CurrentRow(), 50);
    // Scrolling down leaves three rows visible below the current one. With v = 20, for example,
    // the top is 34 and rows 34 to 53 show, so 51, 52 and 53 follow row 50.
    EXPECT_EQ(list->TopIndex(), 50 - v + 4);
    tree->SetCurrent(p[2]);
    // Going back up to a row above the visible part puts that row at the very top, without rows
    // before it.
    EXPECT_EQ(list->TopIndex(), 2);
    // A list showing fewer than four rows: the rule's top would be negative.
    panel->SetBounds(0, 0, 300, 100);
    tree->SetCurrent(p[1]);
    EXPECT_GE(list->TopIndex(), 0);
    EXPECT_EQ(tree->CurrentRow(), 1);
}

// ---------------------------------------------------------------- selection

TEST_F(Contents, SelectionByMouseAsATable) {
    for (int i = 0; i < 4; ++i) picture(root(), "p" + std::to_string(i));
    rebuild();
    lm->OnChange = [this](TObject*) { ++changes; };
    // The steps build on each other: each starts with the ticks the one before left, so the order
    // of the table matters. The selection runs from nothing to p1, then p1 and p2, then p2 alone,
    // which stays.
    struct Step {
        const char* what;
        int row, x;
        std::vector<std::string> selected;
        bool plays;
    } steps[] = {
        {"a click right of the margin plays without ticking", 0, 40, {}, true},
        {"a click in the margin ticks without playing", 1, 8, {"p1"}, false},
        {"another margin click adds the next", 2, 8, {"p1", "p2"}, false},
        {"a ticked row's margin takes it out", 1, 8, {"p2"}, false},
        {"playing another row keeps the ticks", 3, 40, {"p2"}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Only `shown` is emptied for each step; the selection is carried over on purpose.
        shown.clear();
        click(tree, s.row, s.x);
        EXPECT_EQ(names(tree->selection), s.selected);
        EXPECT_EQ(!shown.empty(), s.plays);
        // The label must follow each change of the selection, including the first step, where it
        // reads "0 selected".
        EXPECT_EQ(panel->CountLabel()->Caption(), std::to_string(s.selected.size()) + " selected");
    }
    EXPECT_GT(changes, 0);
    // The exclusion shows in the log between press and release.
    auto has = [&](const std::string& line) {
        // Whole log lines are compared, not parts of them, so a change in the wording of the log
        // makes the two checks below fail.
        return std::find(diag.lines.begin(), diag.lines.end(), line) != diag.lines.end();
    };
    EXPECT_TRUE(has("end mdown - selection=1, exclusions=1"));
    EXPECT_TRUE(has("mup - selection=1, exclusions=1"));
    // Compares addresses: the panel hands out the tree's own selection, not a copy.
    EXPECT_EQ(panel->SelectedItems(), &tree->selection);
}

TEST_F(Contents, TheTwoTreesKeepSeparateSelections) {
    tNVPlayItem* a = playlist(root(), "A");
    picture(a->SubList.get(), "a1");
    tNVPlayItem* b = playlist(root(), "B");
    picture(b->SubList.get(), "b1");
    // The first tree now has the rows A, a1, B and b1, numbered 0 to 3. The second one lists
    // playlists only, so B is in row 1 there.
    rebuild();
    panel->ToggleSplit();
    tNVTreeList* second = panel->SecondTree();
    ASSERT_EQ(second->List()->Count(), 2);  // the playlists only
    click(tree, 1, 8);  // a1, in the margin
    EXPECT_EQ(names(tree->selection), std::vector<std::string>{"a1"});
    click(second, 1, 8);  // B
    EXPECT_EQ(names(second->selection), std::vector<std::string>{"B"});
    // Ticking in one tree empties the other's selection, and SelectedItems() follows the tree
    // ticked last. The click on b1 below checks the same in the other direction.
    EXPECT_TRUE(tree->selection.empty());
    EXPECT_EQ(panel->SelectedItems(), &second->selection);
    click(tree, 3, 8);  // b1
    EXPECT_TRUE(second->selection.empty());
    EXPECT_EQ(panel->SelectedItems(), &tree->selection);
}

TEST_F(Contents, SelectAllSkipsOpenListsAndSearchResults) {
    playlist(root(), "open list");
    // Built directly, because playlist() would open it. A closed list is selected as a whole,
    // whereas an open one is passed over and its rows are taken one by one.
    auto* closed = new tNVPlayItemPL(env.get(), "", root(), "General", "closed list");
    tNVPlayItem* sr = playlist(root(), "results");
    // The tag turns the playlist into a list of search results; the items shown in it count as
    // phantoms for allowphantomselect.
    sr->TypeTag = "sr";
    sr->SubList->Add(new tNVPlayItemJPEG(env.get(), dir.file("r.jpg"), nullptr, "General", "r"));
    picture(root(), "p");
    rebuild();
    env->allowphantomselect = false;
    tree->SelectAll();
    EXPECT_EQ(names(tree->selection), (std::vector<std::string>{"closed list", "p"}));
    // With a selection in place the same call clears it, so it works as a toggle. That also leaves
    // the third call an empty selection to start from.
    tree->SelectAll();
    EXPECT_TRUE(tree->selection.empty());
    env->allowphantomselect = true;
    tree->SelectAll();
    // With phantoms allowed "r" joins in its row order, between the closed list and "p". The
    // results list itself is open and still left out.
    EXPECT_EQ(names(tree->selection), (std::vector<std::string>{"closed list", "r", "p"}));
    (void)closed;
}

// ---------------------------------------------------------------- drag and drop

TEST_F(Contents, DropsAsATable) {
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);  // the lists' own save questions
    struct Case {
        const char* what;
        std::vector<std::string> dragged;
        const char* target;
        // Matters on an open list's row: the upper half asks "into", the lower half "after", yet
        // both put the item into that list.
        bool upperHalf;
        const char* question;  ///< "" when nothing is asked
        // "Top Item" is the name of the item that owns the root list, so it means that the dragged
        // item stayed at, or moved within, the top level.
        const char* ownerAfter;  ///< the first dragged item's owner list afterwards
    } cases[] = {
        {"three items and a list into a list", {"x1", "x2", "x3", "Other"}, "Holiday", true,
         "Please confirm you want to move 3 playitems and one playlist into \"Holiday\".", "Holiday"},
        {"the lower half of an open list's row goes to its top", {"x1"}, "Holiday", false,
         "Please confirm you want to move one playitem after \"Holiday\".", "Holiday"},
        {"an item's row takes it after", {"x1"}, "x3", true,
         "Please confirm you want to move one playitem after \"x3\".", "Top Item"},
        {"never into the list's own descendant", {"Other"}, "Inner", true, "", "Top Item"},
        {"a selected target only re-highlights", {"x1", "x2"}, "x2", true, "", "Top Item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root()->Clear();
        tNVPlayItem* holiday = playlist(root(), "Holiday");
        picture(holiday->SubList.get(), "h1");
        std::vector<tNVPlayItem*> x;
        for (int i = 1; i <= 3; ++i) x.push_back(picture(root(), "x" + std::to_string(i)));
        tNVPlayItem* other = playlist(root(), "Other");
        playlist(other->SubList.get(), "Inner");
        // Rows are now Holiday, h1, x1, x2, x3, Other and Inner. The names are unique, which the
        // searches by name below rely on.
        rebuild();
        // The selection holds plain pointers to items of the previous case, whose lists were
        // cleared above.
        tree->selection.clear();
        for (const std::string& n : c.dragged)
            for (int r = 0; r < tree->List()->Count(); ++r)
                if (tree->ItemAt(r)->Name == n) tree->selection.push_back(tree->ItemAt(r));
        int row = -1;
        for (int r = 0; r < tree->List()->Count(); ++r)
            if (tree->ItemAt(r)->Name == c.target) row = r;
        ASSERT_GE(row, 0);
        const TRect rect = tree->List()->ItemRect(row);
        // One pixel inside the upper edge or two inside the lower one, then 7 added to both.
        // Bottom - 2 + 7 lies beyond the row's own rectangle, yet Holiday is still the expected
        // target, so the drop has to be resolved 7 pixels higher than the y passed in.
        const int y = (c.upperHalf ? rect.Top + 1 : rect.Bottom - 2) + 7;
        const size_t asked = dialogs.Log().size();
        // Yes is planned only where a question is expected. An unexpected one would get the
        // default No and show up as an extra log entry.
        if (*c.question) dialogs.Plan(mrYes);
        tree->List()->DragDrop(tree->List(), 40, y);
        if (*c.question) {
            ASSERT_GT(dialogs.Log().size(), asked);
            // Looks at the first question after the drop only, since a save question from a list
            // may follow it.
            EXPECT_EQ(dialogs.Log()[asked].text, c.question);
        } else {
            EXPECT_EQ(dialogs.Log().size(), asked);
        }
        tNVPlayItem* first = nullptr;
        std::vector<tNVPlayItem*> all;
        root()->SearchFor(TStringList(), TStringList(), false, false, true, all);
        for (tNVPlayItem* i : all)
            if (i->Name == c.dragged.front()) first = i;
        // "Other" is a playlist and may not be among the items found, so the pointer kept from the
        // setup stands in for it.
        if (!first) first = c.dragged.front() == std::string("Other") ? other : nullptr;
        ASSERT_NE(first, nullptr);
        // The owner chain is asserted link by link, because the comparison at the end follows both
        // pointers.
        ASSERT_NE(first->OwnerList, nullptr);
        ASSERT_NE(first->OwnerList->OwnerItem, nullptr);
        EXPECT_EQ(first->OwnerList->OwnerItem->Name, c.ownerAfter);
    }
    // A drop of something that is no tree's selection is only logged.
    TListBox foreign(nullptr);
    foreign.Name = "stranger";
    tree->List()->DragDrop(&foreign, 40, 20);
    EXPECT_NE(std::find(diag.lines.begin(), diag.lines.end(), "dragdrop stranger"), diag.lines.end());
}

// ---------------------------------------------------------------- opening files

TEST_F(Contents, OpeningPicturesMakesANewStuffListOnceAndSavesIt) {
    TScriptedDialogs dialogs;
    TStringList files;
    for (int i = 0; i < 10; ++i) {
        const std::string f = dir.file("pic" + std::to_string(i) + ".jpg");
        orvtest::WriteFile(f, "x");
        files.Add(f);
    }
    // The request takes its file names from this list in the environment rather than from an
    // argument.
    env->openfilelist = files;
    dialogs.Plan(mrYes);  // save the new playlist
    const std::string saved = dir.file("new stuff 1.zelpl");
    dialogs.PlanSave(saved);
    env->Request(nullptr, reqopenfiles);
    ASSERT_EQ(root()->Count(), 1);
    tNVPlayItem* target = root()->Item(0);
    // The mark makes this list the receiver for later files, which is why the second opening below
    // asks nothing about it.
    EXPECT_TRUE(target->NewFilesTarget);
    ASSERT_EQ(target->SubList->Count(), 10);
    for (tNVPlayItem* i : target->SubList->Items()) EXPECT_EQ(i->TypeTag, "jpeg");
    ASSERT_TRUE(FileExists(saved));
    // The saved file reads back into ten picture items.
    tNVPlayItemPL reread(env.get(), saved, nullptr, "General", "reread");
    reread.SubList->Read();
    EXPECT_EQ(reread.SubList->Count(), 10);
    // The tree shows the list and its ten pictures.
    EXPECT_EQ(tree->List()->Count(), 11);
    // Opening again uses the same list without a question.
    const size_t asked = dialogs.Log().size();
    // The old names are removed first, so that the second request carries a single file. pic0.jpg
    // is already in the list and is still added again, which makes 11.
    env->openfilelist.Clear();
    env->openfilelist.Add(dir.file("pic0.jpg"));
    env->Request(nullptr, reqopenfiles);
    EXPECT_EQ(root()->Count(), 1);
    EXPECT_EQ(target->SubList->Count(), 11);
    // Other dialogs, such as one about saving, may appear here. Only the offer to use a playlist
    // for new stuff must not.
    for (size_t k = asked; k < dialogs.Log().size(); ++k)
        EXPECT_EQ(dialogs.Log()[k].text.find("new stuff??"), std::string::npos);
}

TEST_F(Contents, AnUnmarkedPlaylistIsOfferedOnceAndEmptyReceiversGo) {
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);
    // The result can be ignored: the constructor enters the item in root(), as the count of 1
    // further down shows.
    new tNVPlayItemPL(env.get(), "", root(), "General", "Mine");
    TStringList none;
    // Both names are passed over, one for its leading \xDB character and the other for its
    // trailing slash, so the new receiver gets no item.
    none.Add(std::string("\xDB") + "/skipped");
    none.Add("/folder/");
    lm->OpenStuff(none, true);
    // "Mine" was offered, refused, a new receiver made, left empty and dropped.
    ASSERT_FALSE(dialogs.Log().empty());
    EXPECT_EQ(dialogs.Log().front().text, "use playlist Mine for new stuff??");
    EXPECT_EQ(root()->Count(), 1);
    // Dropping the empty receiver also takes its number back, so the next one is called "new stuff
    // 1" and not "new stuff 2".
    EXPECT_EQ(lm->NewStuffCounter(), 0);
    // A second open is offered "Mine" once more, then makes "new stuff 1".
    TStringList one;
    const std::string f = dir.file("song.mp3");
    orvtest::WriteFile(f, "x");
    one.Add(f);
    lm->OpenStuff(one, false);
    ASSERT_EQ(root()->Count(), 2);
    EXPECT_EQ(root()->Item(1)->Name, "new stuff 1");
    // An .mp3 file has no kind of its own in the extension table; as an external file it becomes
    // an item of type "rm".
    EXPECT_EQ(root()->Item(1)->SubList->Item(0)->TypeTag, "rm");
}

TEST_F(Contents, MakePlayItemsPutsListsAndStoresInTheRoot) {
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);
    // The root is still empty, so a new receiver is made here and comes first in the list of root
    // names below.
    tNVPlayItem* target = lm->GetTargetList();
    TStringList files;
    const std::string db = dir.file("Cards.db");
    orvtest::WriteFile(db, "");
    files.Add(db);
    files.Add(dir.file("gone.db"));  // no such store: skipped
    // None of these four files is written, yet each gets its item; of all the names given, the
    // missing store alone is skipped.
    files.Add(dir.file("a.zelpl"));
    files.Add(dir.file("b.zelpl"));
    files.Add(dir.file("noext"));
    files.Add(dir.file("clip.MPG"));
    // Stores and playlists go into the root and the other files into the list passed in. The item
    // returned is the last one made, here the one for clip.MPG.
    tNVPlayItem* last = lm->MakePlayItems(files, target->SubList.get(), "");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->TypeTag, "mpeg");
    std::vector<std::string> rootNames;
    for (tNVPlayItem* i : root()->Items()) rootNames.push_back(i->Name);
    EXPECT_EQ(rootNames, (std::vector<std::string>{target->Name, "Cards.db", "a.zelpl", "b.zelpl"}));
    EXPECT_EQ(root()->Item(1)->TypeTag, "cdb");
    // Opening a store also enters its path in the environment's list of stores.
    EXPECT_GE(env->ARepList.IndexOf(db), 0);
    // Two playlists opened together stay closed.
    EXPECT_FALSE(root()->Item(2)->SubList->Open);
    ASSERT_EQ(target->SubList->Count(), 2);
    EXPECT_EQ(target->SubList->Item(0)->TypeTag, "rm");
    EXPECT_EQ(target->SubList->Item(0)->Extension, "");
    // Nothing to make: none.
    TStringList skipped;
    skipped.Add(std::string("\xDB") + dir.file("x.jpg"));
    EXPECT_EQ(lm->MakePlayItems(skipped, target->SubList.get(), ""), nullptr);
}

TEST_F(Contents, RandomListKeepsTheLastFoundLastAndHoldsTheOriginals) {
    TScriptedDialogs dialogs;
    tNVPlayItem* l = playlist(root(), "L");
    for (int i = 0; i < 3; ++i) picture(l->SubList.get(), "q" + std::to_string(i));
    // The order is shuffled, so a single round could pass by chance. Five rounds make it likely
    // that a q2 which does not stay last is noticed.
    for (int round = 0; round < 5; ++round) {
        dialogs.Plan(mrNo);  // the open playlists only
        lm->RandomPl();
        // The random list is appended to the root, so it is always the last item there.
        tNVPlayItem* random = root()->Item(root()->Count() - 1);
        EXPECT_EQ(random->TypeTag, "sr");
        ASSERT_EQ(random->SubList->Count(), 3);
        EXPECT_EQ(random->SubList->Item(2)->Name, "q2");
        for (tNVPlayItem* i : random->SubList->Items()) {
            // The random list only refers to the items: each stays owned by L, so freeing the
            // random list must leave L's three pictures alone.
            EXPECT_EQ(i->OwnerList, l->SubList.get());
            EXPECT_TRUE(random->SubList->RefersTo(i));
        }
        root()->FreeItem(random);
    }
    EXPECT_EQ(l->SubList->Count(), 3);
    // An original freed while a random list shows it leaves that list, and
    // the rebuilt contents reach only what is left.
    dialogs.Plan(mrNo);
    lm->RandomPl();
    tNVPlayItem* random = root()->Item(root()->Count() - 1);
    random->SubList->SetOpen(true);
    // L keeps its own order, so index 1 is q1. Its owner frees it, and the random list must drop
    // its reference, or the rebuild at the end would reach a freed item.
    l->SubList->FreeItem(l->SubList->Item(1));
    EXPECT_EQ(random->SubList->Count(), 2);
    for (tNVPlayItem* i : random->SubList->Items()) EXPECT_NE(i->Name, "q1");
    rebuild();
}

TEST_F(Contents, CollapseNamesTheSubListAndRefusesAnEmptySelection) {
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    lm->CollapseItems();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "no items selected");
    tNVPlayItem* l = playlist(root(), "L");
    std::vector<tNVPlayItem*> p;
    for (int i = 0; i < 3; ++i) p.push_back(picture(l->SubList.get(), "c" + std::to_string(i)));
    rebuild();
    // Rows are L, c0, c1 and c2 from 0 on, so these two clicks in the margin tick c1 and c2.
    click(tree, 2, 8);
    click(tree, 3, 8);
    ASSERT_EQ(names(tree->selection), (std::vector<std::string>{"c1", "c2"}));
    lm->CollapseItems();
    // c0 stays and the new sub list comes after it, holding the two ticked pictures.
    ASSERT_EQ(l->SubList->Count(), 2);
    tNVPlayItem* sub = l->SubList->Item(1);
    EXPECT_EQ(sub->Name, "sub list 1");
    EXPECT_EQ(sub->SubList->Count(), 2);
    // The counter holds the number for the next sub list, so it is 2 once "sub list 1" exists.
    EXPECT_EQ(lm->SubListCounter(), 2);
}

// ---------------------------------------------------------------- the panel

TEST_F(Contents, SplitWidensTheColumnAndGivesItBack) {
    panel->SetWidth(160);
    panel->ToggleSplit();
    EXPECT_TRUE(panel->Split());
    EXPECT_EQ(panel->Width(), 530);
    // The side panel gets the width the whole column had before, 160. The second toggle must bring
    // the column back to exactly that.
    EXPECT_EQ(panel->SidePanel()->Width(), 160);
    EXPECT_TRUE(panel->SidePanel()->Visible());
    EXPECT_EQ(panel->SplitButton()->Caption(), "<<<");
    panel->ToggleSplit();
    EXPECT_EQ(panel->Width(), 160);
    EXPECT_FALSE(panel->SidePanel()->Visible());
    EXPECT_EQ(panel->SplitButton()->Caption(), ">>>");
    panel->SetSplit(true);  // no effect
    EXPECT_FALSE(panel->Split());
}

TEST_F(Contents, ClearAsksForTheResetAndRestoreComesBack) {
    lm->OnChange = [this](TObject*) { ++changes; };
    picture(root(), "p");
    rebuild();
    // Button codes used by these tests: 0 moves the selection up, 1 moves it down and 2 clears the
    // contents.
    tree->ButtonClick(2);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(root()->Count(), 0);
    // The button row and the restore button take turns: after clearing only Restore is visible,
    // and clicking it brings the row back.
    EXPECT_FALSE(tree->Buttons()->Visible());
    EXPECT_TRUE(tree->RestoreButton()->Visible());
    tree->RestoreClick();
    EXPECT_TRUE(tree->Buttons()->Visible());
    EXPECT_FALSE(tree->RestoreButton()->Visible());
}

TEST_F(Contents, MoveButtonsShiftTheSelection) {
    std::vector<tNVPlayItem*> p;
    for (int i = 0; i < 4; ++i) p.push_back(picture(root(), "m" + std::to_string(i)));
    rebuild();
    tree->selection = {p[2]};
    tree->ButtonClick(0);
    EXPECT_EQ(root()->IndexOf(p[2]), 1);
    // The list was rebuilt and a current item set: rows are drawn again.
    EXPECT_TRUE(tree->Painting());
    // Set again so that the second move does not depend on what the first one left selected.
    tree->selection = {p[2]};
    tree->ButtonClick(1);
    EXPECT_EQ(root()->IndexOf(p[2]), 2);
}

TEST_F(Contents, PageStripWithoutPagesDoesNothing) {
    tNVContentsPage strip(nullptr, env.get());
    shown.clear();
    // Every step code has to cope with an empty list of pages and must not index into it.
    for (int code = 0; code <= 5; ++code) strip.Changepage(code);
    EXPECT_TRUE(shown.empty());
    TStringList none;
    strip.setoptions(none);
    EXPECT_FALSE(strip.Chooser()->Enabled());
    EXPECT_FALSE(strip.PagePanel()->Visible());
    TStringList some;
    some.Add("page 1");
    strip.setoptions(some);
    EXPECT_TRUE(strip.Chooser()->Enabled());
    EXPECT_EQ(strip.Chooser()->caption(), " ");
    // A main window of 750 pixels or narrower hides "Full screen".
    bool fullScreenShown = true;
    strip.ShowFullScreenButton = [&](bool on) { fullScreenShown = on; };
    strip.MainWidth = [] { return 750; };
    // The width is asked for when a list is set, so setlist has to be called again after MainWidth
    // changes. The limit is exact: 750 hides the button and 751 shows it.
    strip.setlist(none);
    EXPECT_FALSE(fullScreenShown);
    strip.MainWidth = [] { return 751; };
    strip.setlist(none);
    EXPECT_TRUE(fullScreenShown);
}

TEST_F(Contents, ThumbnailPagesAreSelectedAndSteppedThrough) {
    env->autothumbs = true;
    // Two by two gives four pictures to a page, so the six pictures below make two pages, with
    // four and two.
    env->thumbsx = 2;
    env->thumbsy = 2;
    tNVPlayItem* l = playlist(root(), "L");
    for (int i = 0; i < 6; ++i) picture(l->SubList.get(), "t" + std::to_string(i));
    rebuild();
    auto& pages = ThumbPages(env.get());
    ASSERT_EQ(pages.size(), 2u);
    // The first page's pictures: the four rows after its row.
    env->thumbpagesindex = 0;
    // The request works on the page named by thumbpagesindex and ticks its pictures; its
    // counterpart below takes the ticks away again.
    lm->OnRequest(nullptr, reqselectpage);
    EXPECT_EQ(names(tree->selection), (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    lm->OnRequest(nullptr, reqselectpage2);
    EXPECT_TRUE(tree->selection.empty());
    // Stepping: next from the last page plays nothing, last plays the last.
    auto* strip = new tNVContentsPage(nullptr, env.get());
    env->AContentsPage = strip;
    // Indexes count from 0, so this is the second and last page. The strip has step codes of its
    // own: 1 is next and 4 is last, unlike the play steps for single pictures.
    env->thumbpagesindex = 1;
    shown.clear();
    strip->Changepage(1);
    EXPECT_TRUE(shown.empty());
    strip->Changepage(4);
    // Playing a page plays each of its pictures, here the two left over on the last page.
    EXPECT_EQ(shown, (std::vector<std::string>{"t4", "t5"}));
    EXPECT_EQ(env->thumbpagesindex, 1);
    shown.clear();
    lm->PlayInt(7);  // the first page, through the list manager
    EXPECT_EQ(shown, (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    EXPECT_EQ(env->thumbpagesindex, 0);
    // The environment keeps a plain pointer to the strip, so it is cleared before the strip is
    // deleted.
    env->AContentsPage = nullptr;
    delete strip;
}

TEST_F(Contents, ThePopupCopiesTheVisibleSelectedItemsEntries) {
    TMenuItem menu(nullptr);
    std::vector<std::string> clicked;
    auto add = [&](TMenuItem* parent, const std::string& caption, bool visible) {
        auto* e = new TMenuItem(&menu);
        e->SetCaption(caption);
        e->SetHint(caption + " hint");
        e->SetVisible(visible);
        // The caption is captured by value because the parameter is gone by the time of the click;
        // `clicked` lives as long as the test and is taken by reference.
        e->OnClick = [&clicked, caption](TObject*) { clicked.push_back(caption); };
        parent->Add(e);
        return e;
    };
    add(&menu, "Rename", true);
    add(&menu, "Hidden", false);
    TMenuItem* convert = add(&menu, "Convert", true);
    add(convert, "to JPEG", true);
    // Set before the tree is built, since the tree's popup takes its entries from this menu.
    env->Aselecteditems = &menu;
    {
        tNVTreeList t(nullptr, env.get(), false);
        TMenuItem* items = t.Popup()->Items();
        // "Hidden" is left out, so Convert moves up to index 1. Its sub-entry is copied along with
        // it.
        ASSERT_EQ(items->Count(), 2);
        EXPECT_EQ(items->Items(0)->Caption(), "Rename");
        EXPECT_EQ(items->Items(0)->Hint(), "Rename hint");
        ASSERT_EQ(items->Items(1)->Count(), 1);
        // Clicking a copy must run the handler of the original entry, at the nested level as well
        // as at the top.
        items->Items(1)->Items(0)->Click();
        items->Items(0)->Click();
        EXPECT_EQ(clicked, (std::vector<std::string>{"to JPEG", "Rename"}));
    }
    env->Aselecteditems = nullptr;
}

TEST_F(Contents, TheCurrentRowIsWrittenInWhite) {
    std::vector<tNVPlayItem*> p;
    for (int i = 0; i < 3; ++i) p.push_back(picture(root(), "picture" + std::to_string(i)));
    rebuild();
    tree->SetCurrent(p[1]);
    ASSERT_TRUE(tree->CurrentFound());
    // The widget is drawn into an image and its pixels are read with the list's own row
    // coordinates, which fits as long as one widget pixel is one image pixel.
    const QImage shot = tree->List()->ClientWidget()->grab().toImage();
    auto whiteIn = [&](int row) {
        const TRect r = tree->List()->ItemRect(row);
        int white = 0;
        // Counts pure white only, from x = 20 to 119. That leaves out the margin, and blended edge
        // pixels of the letters do not count.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = 20; x < 120; ++x) white += shot.pixelColor(x, y) == QColor(Qt::white);
        return white;
    };
    EXPECT_GT(whiteIn(1), 5);
    // The row above serves as a control: without it, a white background would pass the check as
    // well.
    EXPECT_EQ(whiteIn(0), 0);
}

TEST_F(Contents, HintsFollowTheRowUnderTheMouseAndThePrintoutMarksLists) {
    tNVPlayItem* l = playlist(root(), "L");
    tNVPlayItem* p = picture(l->SubList.get(), "p & q");
    picture(l->SubList.get(), "r");
    rebuild();
    tree->selection = {p};
    // Rows are L, p and r from 0 on, with p ticked. Row 20 lies below the last row and must give
    // the general hint instead of reaching for an item.
    struct Case {
        int row, x;
        const char* hint;
    } cases[] = {
        {0, 40, "Click to open or close list. Shift-click to open/close all."},
        {0, 8, "Click to select any item. Click and drag, shift-click or ctrl-click to select multiples"},
        {2, 40, "Click to play, move, open or close items. Right-click for menu."},
        {1, 8, "Click to deselect. Click-and-drag or use the buttons at the bottom of contents to relocate selected "
               "items."},
        {1, 40, "Click-and-drag or use the buttons at the bottom of contents to relocate selected items. Right click "
                "for menu."},
        {20, 40, "Click to play, move, open or close items. Right-click for menu."},
    };
    for (const Case& c : cases) {
        const TRect r = tree->List()->ItemRect(c.row);
        // The handler is called directly with a computed point, so no real mouse movement is
        // needed and the hint can be read straight afterwards.
        tree->List()->OnMouseMove(tree->List(), 0, c.x, r.Top + r.Height() / 2);
        EXPECT_EQ(tree->List()->Hint(), c.hint) << c.row << "," << c.x;
    }
    // Lists are set in bold, and the margin grows by 10 pixels for the items one level down. The &
    // in the name must come out as an HTML entity.
    EXPECT_EQ(tree->PrintDocument(),
              "<html><body><p style=\"margin-left:0px\"><b>L</b></p>"
              "<p style=\"margin-left:10px\"><i>p &amp; q</i></p>"
              "<p style=\"margin-left:10px\"><i>r</i></p></body></html>");
}
