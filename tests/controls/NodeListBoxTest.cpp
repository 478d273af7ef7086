// The catalog browser over catalogs that a script writes from `find` over a
// real folder tree: loading, both lists driven by synthesised mouse input,
// the commands, the search into play items, pixels where the rows put their
// boxes, lines and icons, and catalogs that are broken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVNodeListBox.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Converts to TColor so that a grabbed pixel compares directly with ColorToRGB results and with
// icon pixels.
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

// Several passes, because handling one event can post another, such as a layout change that asks
// for a repaint.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The folder tree every catalog here is written from:
//   alpha/ a1.jpg a2.jpg notes.txt, alpha/deep/ d1.png
//   beta/ IMG_0001.JPG b1.png
//   gamma/ g1.jpg odd.jp
//   readme top.gif
class Tree {
public:
    // Ten one-byte files. Their names and places are what the tests look at, so the content does
    // not matter.
    Tree() {
        root = dir.path() + "/pictures";
        for (const char* f : {"alpha/a1.jpg", "alpha/a2.jpg", "alpha/notes.txt", "alpha/deep/d1.png",
                              "beta/IMG_0001.JPG", "beta/b1.png", "gamma/g1.jpg", "gamma/odd.jp", "readme",
                              "top.gif"}) {
            std::string path = root + "/" + f;
            ForceDirectories(ExtractFileDir(path));
            orvtest::WriteFile(path, "x");
        }
    }
    // The catalog file written by the script (types marked "c7" or "c5").
    std::string Catalog(const std::string& mark = "c7", bool withFolder = true) {
        // Both arguments go into the name, so "cat-c71.zelcat" and "cat-c70.zelcat" can exist side
        // by side in one test.
        const std::string out = dir.file("cat-" + mark + (withFolder ? "1" : "0") + ".zelcat");
        // The script takes the tree's root, the output file, the type mark, and 1 or 0 for the
        // folder line. The single quotes keep a path with spaces in one argument.
        const std::string cmd = std::string("bash '") + QT_TESTCASE_SOURCEDIR + "/controls/data/make-catalog.sh' '" +
                                root + "' '" + out + "' " + mark + (withFolder ? " 1" : " 0");
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void. A failed script is reported with its command, and the path is returned all
        // the same.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out;
    }
    orvtest::TempDir dir;
    std::string root;
};

// One call of MakePlayItems as the browser made it. The files are copied out, so the record does
// not depend on the caller's list.
struct MadeItems {
    std::vector<std::string> files;
    TObject* playlist;
    std::string name;
};

// The browser on a shown form, with an environment whose two callbacks write down what the browser
// asks for. Tests act on the lists and buttons, then compare rows, selections, requests and made.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        // These three belong to the class and outlive a single browser. They are set before the
        // browser is built, so that a test which flips one does not change the next test's start.
        tNVNodeListBox::FlatListing = true;
        tNVNodeListBox::SortByType = true;
        tNVNodeListBox::SelectAll = true;
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->loadimages(StandardItemIcons());
        root = std::make_unique<tNVPlayList>(env.get(), nullptr, "root");
        env->APlaylist = root.get();
        env->OnRequest = [this](TObject* sender, int code) { requests.push_back({sender, code}); };
        // As the list manager does: a name makes a playlist item of that
        // name in the list, which then takes the files.
        env->MakePlayItems = [this](TStringList& files, TObject* pl, const std::string& name) -> TObject* {
            // Recorded before anything is made, so an unnamed batch is seen too. The new item is
            // given its list in the constructor, and the search test later finds it there.
            made.push_back({files.ToVector(), pl, name});
            if (!name.empty())
                if (auto* list = dynamic_cast<tNVPlayList*>(pl)) new tNVPlayItemPL(env.get(), "", list, "General", name);
            return nullptr;
        };
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(520);
        form->SetClientHeight(500);
        b = new tNVNodeListBox(env.get(), form.get());
        form->Show();
        // The tests click at row positions and grab pixels, so the window has to be on screen and
        // laid out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    }
    // The form goes first because the browser on it was built with the environment. The playlist
    // follows for the same reason, and the environment goes last.
    void TearDown() override {
        form.reset();
        root.reset();
        env.reset();
    }
    // Rows of the file list as text.
    std::vector<std::string> rows() const { return b->listbox->Items().List().ToVector(); }
    // The extensions of the file rows, each once, with folders left out. "readme" adds the empty
    // string. The cast relies on every row carrying a tnvNodeItem as its object.
    std::set<std::string> typesShown() const {
        std::set<std::string> out;
        for (int i = 0; i < b->listbox->Count(); ++i) {
            auto* n = static_cast<tnvNodeItem*>(b->listbox->Items().Objects(i));
            if (!n->IsList()) out.insert(n->extension);
        }
        return out;
    }
    // The first row with exactly this text, or -1. Tests also use the -1 to show that a row is
    // hidden.
    int rowOf(TListBox* l, const std::string& text) const {
        for (int i = 0; i < l->Count(); ++i)
            if (l->Items()[i] == text) return i;
        return -1;
    }
    // Looks at the extension object and not at the row's text, because the text becomes a sort key
    // when the types are ordered by count.
    int typeRow(const std::string& ext) const {
        for (int i = 0; i < b->listbox2->Count(); ++i)
            if (static_cast<tnvExtension*>(b->listbox2->Items().Objects(i))->name == ext) return i;
        return -1;
    }
    static QPoint centre(TListBox* l, int row) {
        const TRect r = l->ItemRect(row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    static void clickRow(TListBox* l, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // A row that was not found fails here and nothing is clicked. The assertion leaves only
        // this helper; the calling test goes on.
        ASSERT_GE(row, 0);
        QTest::mouseClick(l->ClientWidget(), Qt::LeftButton, mods, centre(l, row));
    }
    static void dragRows(TListBox* l, int from, int to) {
        QWidget* v = l->ClientWidget();
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, centre(l, from));
        // The move is built by hand: a move event names no button as its cause, but must report
        // the left one as held for the list to see a drag. sendEvent delivers it at once, before
        // the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(centre(l, to)), QPointF(v->mapToGlobal(centre(l, to))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &move);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, centre(l, to));
    }
    static void clickButton(tNVButtonGroup* g, int n) {
        QTest::mouseClick(g->butlist()[static_cast<size_t>(n)]->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // The selected row numbers as a set, so tests can compare a whole selection at once and not
    // row by row.
    std::set<int> selection(TListBox* l) const {
        std::set<int> s;
        for (int i = 0; i < l->Count(); ++i)
            if (l->Selected(i)) s.insert(i);
        return s;
    }
    // Counts only requests with code 5 that came from this browser. Other codes and other senders
    // stay in the record but do not disturb the count.
    int refreshes() const {
        int n = 0;
        for (auto& r : requests)
            if (r.second == 5 && r.first == b) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the folder tree, declared first, outlasts
    // everything that loads from it.
    Tree tree;
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVPlayList> root;
    std::unique_ptr<TForm> form;
    tNVNodeListBox* b = nullptr;
    std::vector<std::pair<TObject*, int>> requests;
    std::vector<MadeItems> made;
};

// Sorted without regard to case: "IMG_0001.JPG" stands between "g1.jpg" and "notes.txt", where a
// plain byte order would put it first.
const std::vector<std::string> kFlatRows = {"a1.jpg",  "a2.jpg",    "b1.png", "d1.png",   "g1.jpg",
                                            "IMG_0001.JPG", "notes.txt", "odd.jp", "readme", "top.gif"};

}  // namespace

// ---------------------------------------------------------------- loading

TEST_F(Browser, LoadsTitleFolderTypesAndTreeWithEveryFolderOpen) {
    b->LoadFromFile(tree.Catalog());
    EXPECT_EQ(b->Caption(), "Catalog of " + tree.root + " taken on 27/12/2026 at 05:00");
    EXPECT_EQ(b->Folder(), tree.root);
    EXPECT_EQ(b->TopNode->path, tree.root);
    EXPECT_EQ(rows(), kFlatRows);
    // .gif, .jp, .jpg, .png and .txt. "IMG_0001.JPG" counts under .jpg, and "readme", having no
    // extension, gets no row here.
    EXPECT_EQ(b->listbox2->Count(), 5);
    EXPECT_EQ(selection(b->listbox2).size(), 5u);
    // Filling the lists selects rows, but loading must not count as a change by the user.
    EXPECT_FALSE(b->Changed());
    // The help text counts the file's lines: title, folder, 5 types, 19
    // tree lines and the end line.
    EXPECT_NE(b->laba->Caption().find("  (27 entries)."), std::string::npos) << b->laba->Caption();
    // Setting the flag alone does not redo the rows; the rebuild does. By folder there are 15
    // rows: the root, four folders and ten files, in catalog order, so "IMG_0001.JPG" now comes
    // before "b1.png".
    tNVNodeListBox::FlatListing = false;
    b->RebuildDisplayList();
    EXPECT_EQ(rows(), (std::vector<std::string>{tree.root, "alpha", "deep", "d1.png", "a1.jpg", "a2.jpg",
                                                "notes.txt", "beta", "IMG_0001.JPG", "b1.png", "gamma", "g1.jpg",
                                                "odd.jp", "readme", "top.gif"}));
}

TEST_F(Browser, TheFolderComesFromTheTitleWithoutAFolderLine) {
    struct Case {
        std::string title, folder;
    };
    // In the usual form the folder is what stands between "of " and " taken on". The second case
    // shows that words before "of " are skipped and that a space inside the path is kept.
    const std::vector<Case> cases = {
        {"Catalog of /srv/photos taken on 1/1/2026", "/srv/photos"},
        {"Catalog (filtered) of /srv/a b taken on today", "/srv/a b"},
        {"Catalog of /srv/photos", "Catalog of /srv/photos"},      // no " taken on": the whole title
        {"/srv/photos taken on 1/1/2026", "/srv/photos "},         // no "of ": up to it, its space kept
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string file = tree.dir.file("t.zelcat");
        // The first byte of each line tells its kind: \xC6 is the title and \xDE a file. No folder
        // line is written, so the title is the only source for the folder.
        orvtest::WriteFile(file, "\xC6" + c.title + "\r\n\xDE/srv/x.jpg\r\n\xDB\r\n");
        b->LoadFromFile(file);
        EXPECT_EQ(b->Folder(), c.folder);
        // The folder found also names the first node below the top, so the tree and Folder() must
        // agree.
        EXPECT_EQ(b->TopNode->children->name, c.folder);
    }
    // With the folder line the title is not read for it.
    b->LoadFromFile(tree.Catalog("c7", false));
    EXPECT_EQ(b->Folder(), tree.root);
    // Loaded again and again, the help text counts the last file once.
    const std::string help = b->laba->Caption();
    // First and last match are the same only when the text occurs once. Both would also agree if
    // it were absent, which the next check rules out.
    EXPECT_EQ(help.find("entries)."), help.rfind("entries)."));
    // One less than the 27 entries of the default catalog, since this one was written with
    // withFolder false.
    EXPECT_NE(help.find("  (26 entries)."), std::string::npos) << help;
}

TEST_F(Browser, TypesMarkedUnselectedAreAllSelectedAfterLoading) {
    b->LoadFromFile(tree.Catalog("c5"));
    ASSERT_EQ(b->listbox2->Count(), 5);
    // The selection on screen and the checked flag of the type are separate, so both are looked at
    // for every row.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(b->listbox2->Selected(i));
        EXPECT_TRUE(static_cast<tnvExtension*>(b->listbox2->Items().Objects(i))->checked);
    }
    EXPECT_EQ(rows(), kFlatRows);
}

// ---------------------------------------------------------------- type list

TEST_F(Browser, OneTypeOffHidesItsFilesFlatAndByFolder) {
    b->LoadFromFile(tree.Catalog());
    // Ctrl takes .png alone out of the selection. A plain click would leave only the clicked type
    // selected.
    clickRow(b->listbox2, typeRow(".png"), Qt::ControlModifier);  // applied on release
    EXPECT_TRUE(b->Changed());
    EXPECT_EQ(b->HiddenTypes().Count(), 1);
    EXPECT_EQ(typesShown(), (std::set<std::string>{".jpg", ".txt", ".jp", "", ".gif"}));
    // Ten files less "b1.png" and "d1.png".
    EXPECT_EQ(rows().size(), 8u);
    for (const std::string& r : rows()) EXPECT_EQ(r.find('/'), std::string::npos) << "a folder row in flat listing";
    clickButton(b->conpan, 0);
    EXPECT_FALSE(tNVNodeListBox::FlatListing);
    // The caption tells what the next click will do, not the state the list is in now.
    EXPECT_EQ(b->conpan->butlist()[0]->Caption(), "    List the files, but without the folders.");
    // "deep" is gone as well: "d1.png" was its only file, and a folder left with nothing to show
    // gets no row. That makes 12 rows out of 15.
    EXPECT_EQ(rows(), (std::vector<std::string>{tree.root, "alpha", "deep", "a1.jpg", "a2.jpg", "notes.txt", "beta",
                                                "IMG_0001.JPG", "gamma", "g1.jpg", "odd.jp", "readme", "top.gif"}));
    EXPECT_EQ(typesShown(), (std::set<std::string>{".jpg", ".txt", ".jp", "", ".gif"}));
    clickButton(b->conpan, 0);
    EXPECT_EQ(b->conpan->butlist()[0]->Caption(), "    List the files by folder.");
}

TEST_F(Browser, ReorderSortsByCountLargestFirstAndTwiceRestoresTheOrder) {
    b->LoadFromFile(tree.Catalog());
    // Reads the names from the row objects, since the row text differs between the two orders.
    auto order = [&] {
        std::vector<std::string> o;
        for (int i = 0; i < b->listbox2->Count(); ++i)
            o.push_back(static_cast<tnvExtension*>(b->listbox2->Items().Objects(i))->name);
        return o;
    };
    const std::vector<std::string> byName = order();
    EXPECT_EQ(byName, (std::vector<std::string>{".gif", ".jp", ".jpg", ".png", ".txt"}));
    EXPECT_EQ(b->conpan3->butlist()[0]->Caption(), "Sort types by count.");
    clickButton(b->conpan3, 0);
    // Only the first two places are checked. The other three types have one file each, so their
    // order is a tie.
    EXPECT_EQ(order().front(), ".jpg");  // 4 files
    EXPECT_EQ(order()[1], ".png");       // 2 files
    // The row text is a sort key that fits 10000000 less the 4 files, padded to eight digits. In a
    // list sorted by text the larger count therefore comes first.
    EXPECT_EQ(b->listbox2->Items()[0], "09999996");
    EXPECT_EQ(b->conpan3->butlist()[0]->Caption(), "Sort types by type.");
    clickButton(b->conpan3, 0);
    EXPECT_EQ(order(), byName);
    // Ordering refills the list, and the selection has to survive both rounds.
    EXPECT_EQ(selection(b->listbox2).size(), 5u);
}

TEST_F(Browser, SelectAllSwitchesEveryTypeOffAndOn) {
    b->LoadFromFile(tree.Catalog());
    EXPECT_EQ(b->conpan3->butlist()[1]->Caption(), "De-select all.");
    clickButton(b->conpan3, 1);
    EXPECT_TRUE(selection(b->listbox2).empty());
    EXPECT_EQ(rows(), (std::vector<std::string>{"readme"}));  // a file without a type is never hidden
    EXPECT_EQ(b->conpan3->butlist()[1]->Caption(), "Select all.");
    clickButton(b->conpan3, 1);
    EXPECT_EQ(rows(), kFlatRows);
}

TEST_F(Browser, TypeListDragShiftAndCtrlSelectionIsAppliedOnRelease) {
    b->LoadFromFile(tree.Catalog());
    // by name: .gif .jp .jpg .png .txt
    dragRows(b->listbox2, 1, 2);
    EXPECT_EQ(selection(b->listbox2), (std::set<int>{1, 2}));
    EXPECT_EQ(typesShown(), (std::set<std::string>{".jp", ".jpg", ""}));
    // Shift extends from row 1, where the drag began, to row 4.
    clickRow(b->listbox2, 4, Qt::ShiftModifier);
    EXPECT_EQ(selection(b->listbox2), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(typesShown(), (std::set<std::string>{".jp", ".jpg", ".png", ".txt", ""}));
    // Ctrl changes only the clicked row, so .png goes and the others stay.
    clickRow(b->listbox2, 3, Qt::ControlModifier);
    EXPECT_EQ(typesShown(), (std::set<std::string>{".jp", ".jpg", ".txt", ""}));
}

TEST_F(Browser, PresetFiltersSelectWholeExtensions) {
    b->LoadFromFile(tree.Catalog());
    ASSERT_GT(b->combo1->Items().Count(), 0);
    EXPECT_EQ(b->combo1->Items()[0], "pictures (" + env->extpic + ")");
    auto* box = qobject_cast<QComboBox*>(b->combo1->Widget());
    ASSERT_NE(box, nullptr);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    box->setCurrentIndex(0);
    emit box->activated(0);
    // ".jp" occurs inside "*.jpg;" but is not one of its extensions.
    EXPECT_EQ(typesShown(), (std::set<std::string>{".jpg", ".png", ".gif", ""}));
    // .jpg, .png and .gif. The rows for .jp and .txt are off.
    EXPECT_EQ(selection(b->listbox2).size(), 3u);
    // Found by its text, so the test does not depend on how many filters stand before it.
    const int any = b->combo1->Items().IndexOf("any (*.*;)");
    ASSERT_GE(any, 0);
    box->setCurrentIndex(any);
    emit box->activated(any);
    EXPECT_EQ(rows(), kFlatRows);
}

TEST_F(Browser, ARowHeightOfNothingGivesOneTypeColumn) {
    b->LoadFromFile(tree.Catalog());
    // More than one column to begin with, so the single column further down can only come from the
    // height.
    EXPECT_GT(b->listbox2->Columns(), 1);
    // Auto-sizing is switched off first so that the height of 0 stays in place when the rows are
    // measured.
    b->label1->SetAutoSize(false);
    b->label1->SetHeight(0);
    b->SetRowHeights();
    EXPECT_EQ(b->listbox2->Columns(), 1);
    EXPECT_GE(b->listbox->ItemHeight(), 1);
    b->listbox2->Widget()->grab();  // draws without dividing by the height
}

// ---------------------------------------------------------------- file list

TEST_F(Browser, FileListDragShiftAndCtrlSelection) {
    b->LoadFromFile(tree.Catalog());
    dragRows(b->listbox, 1, 4);
    EXPECT_EQ(selection(b->listbox), (std::set<int>{1, 2, 3, 4}));
    // Ctrl adds a row outside the dragged range and leaves the range as it was.
    clickRow(b->listbox, 7, Qt::ControlModifier);
    EXPECT_EQ(selection(b->listbox), (std::set<int>{1, 2, 3, 4, 7}));
    // A plain click drops the earlier selection and sets the start for the Shift click, which then
    // takes rows 0 to 2.
    clickRow(b->listbox, 0);
    clickRow(b->listbox, 2, Qt::ShiftModifier);
    EXPECT_EQ(selection(b->listbox), (std::set<int>{0, 1, 2}));
}

TEST_F(Browser, ClickingAFolderTogglesItKeepingTheTopRowAndShiftOpensAllBelow) {
    b->LoadFromFile(tree.Catalog());
    tNVNodeListBox::FlatListing = false;
    b->RebuildDisplayList();
    b->SetHeight(200);  // a few rows, so that the top row can move
    b->listbox->SetTopIndex(1);
    const int top = b->listbox->TopIndex();
    // If the list could not scroll, the top row would stay 0 and the later comparison would prove
    // nothing.
    ASSERT_EQ(top, 1);
    clickRow(b->listbox, rowOf(b->listbox, "alpha"));
    EXPECT_EQ(rowOf(b->listbox, "deep"), -1);
    EXPECT_EQ(rowOf(b->listbox, "a1.jpg"), -1);
    EXPECT_EQ(b->listbox->TopIndex(), top);
    // Closing closed "deep" too; a plain click opens "alpha" alone.
    clickRow(b->listbox, rowOf(b->listbox, "alpha"));
    EXPECT_NE(rowOf(b->listbox, "deep"), -1);
    EXPECT_EQ(rowOf(b->listbox, "d1.png"), -1);
    // Closes "alpha" again, so that the Shift click has a closed folder to open. This time "deep"
    // opens with it and "d1.png" shows.
    clickRow(b->listbox, rowOf(b->listbox, "alpha"));
    clickRow(b->listbox, rowOf(b->listbox, "alpha"), Qt::ShiftModifier);
    EXPECT_NE(rowOf(b->listbox, "d1.png"), -1);
    // A file row only selects.
    const size_t before = rows().size();
    clickRow(b->listbox, rowOf(b->listbox, "g1.jpg"));
    EXPECT_EQ(rows().size(), before);
}

TEST_F(Browser, MakePlayItemsHandsTheSelectedFilesToTheRootPlaylist) {
    // No answer is planned, because making play items from a proper selection should not ask or
    // tell the user anything.
    TScriptedDialogs dialogs;
    b->LoadFromFile(tree.Catalog());
    tNVNodeListBox::FlatListing = false;
    b->RebuildDisplayList();
    clickRow(b->listbox, rowOf(b->listbox, "a1.jpg"));
    // Each click looks its row up anew, so it still lands on the right row if clicking a folder
    // has moved the rows below.
    clickRow(b->listbox, rowOf(b->listbox, "beta"), Qt::ControlModifier);  // folders are skipped
    clickRow(b->listbox, rowOf(b->listbox, "top.gif"), Qt::ControlModifier);
    clickButton(b->conpan, 1);
    ASSERT_EQ(made.size(), 1u);
    // Full paths, put together from the catalog's folder and the file's place in the tree. The
    // selected "beta" adds nothing, not even the files inside it.
    EXPECT_EQ(made[0].files, (std::vector<std::string>{tree.root + "/alpha/a1.jpg", tree.root + "/top.gif"}));
    EXPECT_EQ(made[0].playlist, root.get());
    EXPECT_EQ(made[0].name, "Extract - " + b->Caption());
    EXPECT_TRUE(selection(b->listbox).empty());
    EXPECT_EQ(refreshes(), 1);
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(Browser, OnlyFoldersSelectedGivesTheMessageAndStillTheRefresh) {
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    b->LoadFromFile(tree.Catalog());
    tNVNodeListBox::FlatListing = false;
    b->RebuildDisplayList();
    // Selected directly and not by a click, since a click on a folder row also opens or closes it.
    b->listbox->SetSelected(rowOf(b->listbox, "gamma"), true);
    b->listbox->SetSelected(rowOf(b->listbox, "beta"), true);
    clickButton(b->conpan, 1);
    EXPECT_TRUE(made.empty());
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text,
              "You have no files selected - \n          use 'click-n-drag' to select a group of files, \n"
              "          or 'ctrl-click' to select individual ones.   \n\n"
              "(The boxes on the left of the files show which ones are selected.)");
    // The refresh is requested even though no item was made.
    EXPECT_EQ(refreshes(), 1);
}

// ---------------------------------------------------------------- search

TEST_F(Browser, SearchAnswers) {
    // ok false stands for a cancelled prompt. found lists the files in catalog order over all
    // batches.
    struct Case {
        std::string answer;
        bool ok;
        std::string message;  // "" : none
        std::vector<std::string> found;
    };
    const std::string r = tree.root;
    const std::vector<Case> cases = {
        {"a", true, "", {}},                                         // too short: silent
        {"**j*", true, "", {}},                                      // "j" alone after the stars go
        {"whatever", false, "", {}},                                 // cancelled
        {"*.jpg", true, "done.", {r + "/alpha/a1.jpg", r + "/alpha/a2.jpg", r + "/beta/IMG_0001.JPG", r + "/gamma/g1.jpg"}},
        {"IMG", true, "done.", {r + "/beta/IMG_0001.JPG"}},           // matched in lower case
        {"zzz", true, "didn't find it", {}},
    };
    b->LoadFromFile(tree.Catalog());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new script for each case, so its log starts empty and the entry numbers below hold.
        TScriptedDialogs dialogs;
        dialogs.PlanText(c.answer, c.ok);
        // The answer for the closing message is planned only where one is expected. The silent
        // cases must end after the prompt.
        if (!c.message.empty()) dialogs.Plan(mrOk);
        made.clear();
        const int items = root->Count();
        clickButton(b->conpan, 2);
        ASSERT_GE(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].caption, "Search for??");
        EXPECT_EQ(dialogs.Log()[0].text, "What would you like to search for (no need to use '*'):");
        if (c.message.empty()) {
            // The prompt is the only dialog, and the playlist has gained no item.
            EXPECT_EQ(dialogs.Log().size(), 1u);
            EXPECT_EQ(root->Count(), items);
            continue;
        }
        ASSERT_EQ(dialogs.Log().size(), 2u);
        EXPECT_EQ(dialogs.Log()[1].text, c.message);
        EXPECT_EQ(root->Count(), items + 1);  // an empty search still leaves its item
        // The files can arrive in several batches. "*.jpg" finds two in "alpha" and one each in
        // "beta" and "gamma", joined here into one list of four.
        std::vector<std::string> found;
        for (auto& m : made) {
            EXPECT_FALSE(m.files.empty()) << "an empty batch";
            found.insert(found.end(), m.files.begin(), m.files.end());
        }
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(Browser, ThreeFoldersGiveThreeNamedPlaylistsWithThePerFolderSwitch) {
    b->LoadFromFile(tree.Catalog());
    // With the switch on, each batch carries a name made from its folder.
    env->playlistperfolder = true;
    TStringList patterns;
    patterns.Add(".jpg");
    const int refreshBefore = refreshes();
    // Called directly, so no prompt or message is involved. The returned item is the new last one
    // in the root playlist, and its sublist receives the batches.
    tNVPlayItem* item = b->Searchfor(patterns);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name, "Playlist(m) of pictures");
    EXPECT_EQ(root->Item(root->Count() - 1), item);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].name, "Playlist of alpha");
    EXPECT_EQ(made[0].files.size(), 2u);
    EXPECT_EQ(made[1].name, "Playlist of beta");
    EXPECT_EQ(made[2].name, "Playlist of gamma");
    for (auto& m : made) EXPECT_EQ(m.playlist, item->SubList.get());
    // The fixture's callback makes one item for each named batch, so three names give three
    // playlists.
    ASSERT_EQ(item->SubList->Count(), 3);
    EXPECT_EQ(item->SubList->Item(2)->Name, "Playlist of gamma");
    EXPECT_EQ(refreshes(), refreshBefore + 1);

    // The files still come in one batch per folder, but without a name, so the callback adds no
    // playlists.
    env->playlistperfolder = false;
    made.clear();
    b->Searchfor(patterns);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].name, "");
    // Nothing found: no batch at all.
    made.clear();
    // Without this the old ".jpg" pattern would still match.
    patterns.Clear();
    patterns.Add("nothing");
    b->Searchfor(patterns);
    EXPECT_TRUE(made.empty());
}

// ---------------------------------------------------------------- pixels

TEST_F(Browser, RowsDrawBoxesTreeLinesAndIconsWhereTheyBelong) {
    b->LoadFromFile(tree.Catalog());
    tNVNodeListBox::FlatListing = false;
    b->RebuildDisplayList();
    b->listbox->SetSelected(rowOf(b->listbox, "a1.jpg"), true);
    settle();
    const QImage img = b->listbox->ClientWidget()->grab().toImage();
    // A list colour can be a system colour code. ColorToRGB resolves it to the plain value that a
    // pixel has.
    const TColor ink = ColorToRGB(b->listbox->Font.Color);
    const TColor back = ColorToRGB(b->listbox->Color());
    auto rect = [&](const std::string& row) { return b->listbox->ItemRect(rowOf(b->listbox, row)); };
    // Selection boxes: (2, 3)-(10, 12), filled only when selected.
    TRect a1 = rect("a1.jpg"), a2 = rect("a2.jpg");
    // (5, 7) lies inside the box, so it shows the filling. Columns 2 and 9 are the outline and
    // column 10 is already outside.
    EXPECT_EQ(at(img, a1.Left + 5, a1.Top + 7), ink);
    EXPECT_EQ(at(img, a2.Left + 5, a2.Top + 7), back);
    EXPECT_EQ(at(img, a2.Left + 2, a2.Top + 7), ink);   // outline
    EXPECT_EQ(at(img, a2.Left + 9, a2.Top + 7), ink);
    EXPECT_EQ(at(img, a2.Left + 10, a2.Top + 7), back);
    // A selected row's name is drawn in the list's own ink like the others.
    auto inkIn = [&](const TRect& r) {
        int n = 0;
        // Counts ink from 78 on, which is 20 to the right of a second-level icon at 58, so box,
        // lines and icon stay out of the count.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left + 78; x < r.Left + 130; ++x)  // the name of a second-level row
                if (at(img, x, y) == ink) ++n;
        return n;
    };
    // A loose bound, as the exact count depends on the font. A name drawn in a highlight colour
    // would not reach it.
    EXPECT_GT(inkIn(a1), 10);
    EXPECT_GT(inkIn(a2), 10);
    TRect alpha = rect("alpha");
    EXPECT_EQ(at(img, alpha.Left + 5, alpha.Top + 7), back);  // folders have none
    // Tree lines: a first-level row that is not last runs its line through;
    // the last one stops at the elbow.
    EXPECT_EQ(at(img, alpha.Left + 23, alpha.Top + 1), ink);
    EXPECT_EQ(at(img, alpha.Left + 23, alpha.Bottom - 1), ink);
    EXPECT_EQ(at(img, alpha.Left + 30, alpha.Top + 8), ink);
    EXPECT_EQ(at(img, alpha.Left + 37, alpha.Top + 8), ink);
    EXPECT_EQ(at(img, alpha.Left + 30, alpha.Top + 7), back);
    TRect top = rect("top.gif");
    // The line comes in from the row above and ends at the elbow, because no row of this level
    // follows.
    EXPECT_EQ(at(img, top.Left + 23, top.Top + 2), ink);
    EXPECT_EQ(at(img, top.Left + 23, top.Bottom - 1), back);
    // Third level, last of its list, under two lists that go on.
    TRect d1 = rect("d1.png");
    // The line at 23 goes on because "beta" follows "alpha", and the one at 43 because "a1.jpg"
    // follows "deep". The one at 63 stops, as "d1.png" is the only file in its folder.
    EXPECT_EQ(at(img, d1.Left + 23, d1.Bottom - 1), ink);
    EXPECT_EQ(at(img, d1.Left + 43, d1.Bottom - 1), ink);
    EXPECT_EQ(at(img, d1.Left + 63, d1.Top + 3), ink);
    EXPECT_EQ(at(img, d1.Left + 63, d1.Bottom - 1), back);
    // The root row has no lines.
    TRect rootRow = b->listbox->ItemRect(0);
    EXPECT_EQ(at(img, rootRow.Left + 23, rootRow.Top + 1), back);
    // Icons at (18 + 20 x level, 3): an open folder; a file of a type
    // without its own icon gets the file-by-type picture.
    const TBitmap& open = *env->IconAt(icoFolderOpen);
    // "alpha" is on level 1, so its icon starts at 18 + 20 = 38. The root is on level 0 and starts
    // at 18.
    EXPECT_EQ(at(img, alpha.Left + 38 + 1, alpha.Top + 3 + 1), open.GetPixel(1, 1));
    EXPECT_EQ(at(img, rootRow.Left + 18 + 1, rootRow.Top + 3 + 1), open.GetPixel(1, 1));
    const TBitmap& byType = *env->IconAt(icoFileByType);
    // Level 2 gives 18 + 40 = 58. The point (6, 3) is then read from the screen and from the icon
    // itself.
    EXPECT_EQ(at(img, a2.Left + 58 + 6, a2.Top + 3 + 3), byType.GetPixel(6, 3));
    // A closed folder.
    clickRow(b->listbox, rowOf(b->listbox, "gamma"));
    settle();
    // The click changed the rows, so a new picture is needed; the first one still shows "gamma"
    // open.
    const QImage img2 = b->listbox->ClientWidget()->grab().toImage();
    TRect gamma = rect("gamma");
    EXPECT_EQ(at(img2, gamma.Left + 38 + 3, gamma.Top + 3 + 4), env->IconAt(icoFolderClosed)->GetPixel(3, 4));
    // Shows that the two folder icons differ at this point. If they did not, the check before it
    // would pass for an open folder too.
    EXPECT_NE(env->IconAt(icoFolderClosed)->GetPixel(3, 4), open.GetPixel(3, 4));
}

TEST_F(Browser, TypeRowsDrawTheirBoxAndTheColumnSeparator) {
    b->LoadFromFile(tree.Catalog());
    b->listbox2->SetSelected(typeRow(".gif"), false);
    // The separator stands between columns, so there must be at least two.
    ASSERT_GT(b->listbox2->Columns(), 1);
    settle();
    const QImage img = b->listbox2->ClientWidget()->grab().toImage();
    const TColor ink = ColorToRGB(b->listbox2->Font.Color);
    const TColor back = ColorToRGB(b->listbox2->Color());
    const TRect g = b->listbox2->ItemRect(typeRow(".gif"));
    const TRect j = b->listbox2->ItemRect(typeRow(".jpg"));
    EXPECT_EQ(at(img, j.Left + 8, j.Top + 6), ink);    // selected: filled
    EXPECT_EQ(at(img, g.Left + 8, g.Top + 6), back);   // not selected: hollow
    // The box here begins at column 5, and column 13 is just past its right edge.
    EXPECT_EQ(at(img, g.Left + 5, g.Top + 6), ink);
    EXPECT_EQ(at(img, g.Left + 13, g.Top + 6), back);
    // The separator is one pixel wide, on the last column of the row's rectangle.
    EXPECT_EQ(at(img, g.Right - 1, g.Top + 5), ink);   // separator
    EXPECT_EQ(at(img, g.Right - 2, g.Top + 5), back);
}

// ---------------------------------------------------------------- bad input

TEST_F(Browser, AMissingFileRaisesTheFileErrorAndKeepsWhatWasShown) {
    b->LoadFromFile(tree.Catalog());
    // The file has to be opened before the old tree and lists are given up, or the two checks
    // below would find them empty.
    EXPECT_THROW(b->LoadFromFile(tree.dir.file("gone.zelcat")), EFOpenError);
    EXPECT_EQ(rows(), kFlatRows);
    EXPECT_EQ(b->Folder(), tree.root);
}

TEST_F(Browser, BrokenCatalogsLoadWhatIsReadable) {
    const std::string big(4000, 'n');
    std::string unclosed;
    // No folder is closed, so each one lies inside the one before and the last file sits 100000
    // levels down. Code that walks the tree must cope with that depth.
    for (int i = 0; i < 100000; ++i) unclosed += "\xDD/d" + std::to_string(i) + "\r\n";
    unclosed += "\xDE/d0/last.jpg\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        // Expected rows in the type list. Types come from the type lines alone, so a file whose
        // extension has no such line adds none.
        int types;
        int files;  // in the flat listing
    };
    // "\xC6" is kept apart from "Catalog" because C is a hex digit and would be read into the
    // escape. In the cut file the last line has no line end and still counts. Of the two type
    // lines in the fourth case, only the one with a bar gives a type, though its name is blank.
    const std::vector<Case> cases = {
        {"empty", "", 0, 0},
        {"header only", "\xC6" "Catalog of /x taken on now\r\n\xC7.jpg|3\r\n     * * * * * END * * * * *\r\n", 1, 0},
        {"cut in a line", "\xC7.jpg|2\r\n\xDD/a\r\n\xDE/a/one.jpg\r\n\xDE/a/tw", 1, 2},
        {"type line without bar", "\xC7.jpg\r\n\xC7|5\r\n\xDE/x.jpg\r\n\xDB\r\n", 1, 1},
        {"100000 unclosed folders", unclosed, 0, 1},
        {"4000-character path", "\xDE/" + big + ".jpg\r\n\xDB\r\n", 0, 1},
        {"non-ASCII and bad UTF-8", "\xC7.jpg|1\r\n\xDE/fotos/\xC3\xA9t\xC3\xA9.jpg\r\n\xDE/raw/\xFF\xFE.jpg\r\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = tree.dir.file("broken.zelcat");
        orvtest::WriteFile(file, c.bytes);
        // The same browser takes one file after the other, so each load must also clear away the
        // rows of the one before.
        b->LoadFromFile(file);
        EXPECT_EQ(b->listbox2->Count(), c.types);
        EXPECT_EQ(b->listbox->Count(), c.files);
        // Grabbing makes the rows paint, so drawing is tried on these names and depths as well,
        // first flat and then by folder.
        b->listbox->Widget()->grab();
        tNVNodeListBox::FlatListing = false;
        b->RebuildDisplayList();
        b->listbox->Widget()->grab();
        // The next case counts its files in the flat listing again.
        tNVNodeListBox::FlatListing = true;
        b->RebuildDisplayList();
    }
    // The blank type keeps its name.
    orvtest::WriteFile(tree.dir.file("blank.zelcat"), "\xC7|12\r\n");
    b->LoadFromFile(tree.dir.file("blank.zelcat"));
    // Stops the test here if the list is empty, before its first entry is read.
    ASSERT_EQ(b->Exts.size(), 1u);
    // A dot and three spaces stand for a type with no name, and the count after the bar is still
    // read.
    EXPECT_EQ(b->Exts[0]->name, ".   ");
    EXPECT_EQ(b->Exts[0]->count, 12);
}

TEST_F(Browser, DestroyedWithItsListsShowingNothingDangles) {
    b->LoadFromFile(tree.Catalog());
    bool saved = false;
    // Only a load and a change of listing come before the delete. Neither is an edit, so the
    // browser must go without saving.
    b->OnSave = [&](TObject*, const std::string&) { saved = true; };
    tNVNodeListBox::FlatListing = false;
    b->RebuildDisplayList();
    // Deleted while its form is still alive, so the form has to let go of it; TearDown destroys
    // the form afterwards.
    delete b;
    b = nullptr;
    // Handles events still queued, which must not reach the lists that are gone.
    settle();
    EXPECT_FALSE(saved);
}
