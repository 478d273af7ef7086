// The extended open dialog, run for real (offscreen) and driven from inside
// its modal loop: its enlarged and centred window, the strip and the side
// column laid beside Qt's own widgets, the type buttons, "Select all",
// "Trawl", and the recent folders and playlists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/NVButtonGroup.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpenDialogEx.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/Screen.h"
#include "shell/myopendialog.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Seven type entries in the order the open panel builds them, then "any".
const char* const kFilter =
    "Pictures|*.jpg;*.gif;|Movies|*.avi;*.mpg;|Music|*.mp3;*.wav;|Playlists|*.zelpl;|Text files|*.txt;*.htm;|"
    "RealMedia|*.rm;|Databases|*.zelcat;|Any file|*.*;";

// In milliseconds. The waits end as soon as their condition holds, so only a failing test takes
// this long.
constexpr int kWait = 10000;

// One dialog object serves all runs of a test, so values such as FilterIndex, Files and trawl
// carry over from one run to the next unless they are set again.
class MyOpenDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before a widget can be made, so this comes first.
        ui::EnsureApplication();
        ui::InstallBitmapCanvasFactory();
        // The two pictures differ in the case of their extension, which shows that the filter
        // "*.jpg" matches both.
        for (const char* name : {"a.jpg", "B.JPG", "c.mp3", "d.wav", "notes.txt", "clip.avi"})
            orvtest::WriteFile(dir.file(name), "x");
        // Stays empty. It serves as a folder with nothing to select, and as a folder entry that
        // "Select all" must leave out.
        std::filesystem::create_directory(dir.file("Sub Folder"));
        dlg.Title = "Select files to open.";
        dlg.Filter = kFilter;
        // Counts from 1, whereas selecttype counts from 0: selecttype(2) picks "Music", which is
        // FilterIndex 3.
        dlg.FilterIndex = 1;
        dlg.InitialDir = dir.path();
        dlg.MultiSelect = true;
    }

    // Runs the dialog; `body` runs inside its modal loop once the window is
    // up. A dialog still open after the body is cancelled.
    bool run(const std::function<void(ui::TOpenDialogEx&)>& body) {
        bool ran = false;
        // Queued before Execute, which blocks, so it fires once the modal loop runs. An ASSERT
        // inside the body leaves only the body; the code after it still closes the dialog.
        QTimer::singleShot(0, [&] {
            ui::TOpenDialogEx* w = dlg.Window();
            if (!w || !QTest::qWaitFor([&] { return w->Dialog()->isVisible(); }, kWait)) {
                ADD_FAILURE() << "the dialog did not open";
                // Without this Execute would go on waiting and the test would hang.
                if (w) w->Reject();
                return;
            }
            body(*w);
            ran = true;
            // The body may have closed the dialog itself, for instance with "Trawl", so the window
            // is asked for again before it is cancelled.
            if (dlg.Window() && dlg.Window()->Dialog()->isVisible()) dlg.Window()->Reject();
        });
        const bool ok = dlg.Execute();
        EXPECT_TRUE(ran);
        // The window lives only as long as Execute, so tests have to read from it inside the body.
        EXPECT_EQ(dlg.Window(), nullptr);
        return ok;
    }

    // Works on its own copy. Both sides of a comparison go through it, so the order in which the
    // view lists the files does not matter.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<std::string> paths(std::initializer_list<const char*> names) const {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(dir.file(n));
        return sorted(out);
    }
    // Waits until the view lists exactly these files.
    static bool lists(ui::TOpenDialogEx& w, const std::vector<std::string>& files) {
        // Qt's file model fills its list in the background, so a single look right after a change
        // could still see the old files.
        return QTest::qWaitFor([&] { return sorted(w.ShownFiles()) == files; }, kWait);
    }
    static void press(tnvspeedbut* b) {
        // A null button ends only this helper; the calling test goes on with the failure recorded.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(b->Width() / 2, b->Height() / 2));
    }
    // The user picks row `row` of a combo: the row above it is current
    // (quietly), and the Down key moves to it.
    static void choose(TComboBox* combo, int row) {
        // The blocker's scope must end before the key press, so that the move by the Down key is
        // the one change the dialog hears of. For row 0 the combo is first set to -1, no entry,
        // and Down then moves to 0.
        QComboBox* c = combo->Combo();
        {
            const QSignalBlocker quiet(c);
            c->setCurrentIndex(row - 1);
        }
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Down);
    }

    orvtest::TempDir dir;
    Tmyopendialog dlg{nullptr};
};

}  // namespace

TEST_F(MyOpenDialog, WindowIsEnlargedCentredAndTheAdditionsSitBesideQtsWidgets) {
    // The same dialog without our additions, for its own size.
    QFileDialog plain;
    TOpenDialogOptions opts;
    opts.filter = kFilter;
    opts.initialDir = dir.path();
    opts.multiSelect = true;
    ui::SetUpFileDialog(plain, opts, false);
    // Shown and waited for, so that its size is the one Qt really gives it; the expected size
    // below is built on that.
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    const QSize base = plain.size();
    plain.hide();

    TStringList folders, lists;
    folders.Add(dir.path());
    folders.Add("");  // a cleared slot
    folders.Add("/tmp");
    lists.Add(dir.file("a.zelpl"));
    // Given before the window exists. The cleared slot is dropped, which is why three folders lead
    // to two entries in the combo.
    dlg.LoadHistory(folders, lists);

    run([&](ui::TOpenDialogEx& w) {
        QFileDialog* q = w.Dialog();
        // The dialog grows by 100 across for the side column and 70 down for the strip, and is
        // centred with that larger size.
        const int width = base.width() + 100, height = base.height() + 70;
        EXPECT_EQ(q->size(), QSize(width, height));
        EXPECT_EQ(q->pos(), QPoint((Screen().Width() - width) / 2, (Screen().Height() - height) / 2));

        // Laid out by the dialog's layout: the strip under every Qt widget,
        // the column right of the file view and above the strip.
        QWidget* strip = dlg.strippanel()->Parent()->Widget();
        QWidget* side = dlg.sidepanel()->Parent()->Widget();
        // These are the object names QFileDialog gives its own child widgets. They exist only in
        // Qt's own dialog, not in a native one.
        auto* splitter = q->findChild<QSplitter*>("splitter");
        auto* types = q->findChild<QComboBox*>("fileTypeCombo");
        auto* buttons = q->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_TRUE(splitter && types && buttons);
        // Polled, because the layout can settle after the window has become visible. The strict
        // comparisons also rule out any overlap between the additions and Qt's widgets.
        const auto settled = [&] {
            return strip->geometry().top() > std::max(types->geometry().bottom(), buttons->geometry().bottom()) &&
                   side->geometry().left() > splitter->geometry().right() &&
                   side->geometry().bottom() < strip->geometry().top() && strip->geometry().bottom() < height &&
                   side->geometry().right() < width;
        };
        EXPECT_TRUE(QTest::qWaitFor(settled, kWait))
            << "strip " << strip->geometry().y() << "," << strip->geometry().height() << " side "
            << side->geometry().x() << "," << side->geometry().width();
        EXPECT_EQ(q->size(), QSize(width, height)) << "the layout kept the size";
        EXPECT_EQ(dlg.sidepanel()->Width(), 90);

        // The combos where the strip puts them, stretched with it.
        EXPECT_EQ(dlg.folderscombo()->Left(), 82);
        EXPECT_EQ(dlg.folderscombo()->Top(), 10);
        EXPECT_EQ(dlg.playlistscombo()->Top(), 35);
        // Starting at 82, the combo ends 3 short of the strip's right edge: 82 + (width - 85) =
        // width - 3. QRect::right() is the last column inside, hence the further - 1 in the next
        // check.
        EXPECT_EQ(dlg.folderscombo()->Width(), dlg.strippanel()->Width() - 85);
        EXPECT_EQ(dlg.folderscombo()->Combo()->geometry().right(), strip->width() - 85 + 82 - 1);

        // Both combos show their prompts with no entry chosen.
        EXPECT_EQ(dlg.folderscombo()->Text(), "Choose folder from the drop-down list");
        // The prompt is text only; with index -1 no folder counts as chosen.
        EXPECT_EQ(dlg.folderscombo()->ItemIndex(), -1);
        EXPECT_EQ(dlg.folderscombo()->Items().Count(), 2);
        EXPECT_EQ(dlg.playlistscombo()->Text(), "Choose playlist from the drop-down list");
        EXPECT_EQ(dlg.playlistscombo()->ItemIndex(), -1);
        EXPECT_EQ(dlg.playlistscombo()->Items().Count(), 1);
        EXPECT_EQ(dlg.folderslabel()->Caption(), "Recent Folders:");
        EXPECT_EQ(dlg.playlistslabel()->Caption(), "Recent Playlists:");

        ASSERT_NE(dlg.typebuttons(), nullptr);
        // One button for each filter entry except the last, "Any file". They keep the filter's
        // order, so button n stands for FilterIndex n + 1.
        EXPECT_EQ(dlg.typebuttons()->caplist,
                  (std::vector<std::string>{"Pictures", "Movies", "Music", "Playlists", "Text files", "RealMedia",
                                            "Databases"}));
        EXPECT_EQ(dlg.selectallbut()->Caption(), "Select all");
        EXPECT_EQ(dlg.selectallbut()->Effect, 4);
        EXPECT_EQ(dlg.trawlbut()->Caption(), "Trawl");
        EXPECT_EQ(q->windowTitle().toStdString(), "Select files to open.");
    });
}

TEST_F(MyOpenDialog, TypeButtonPicksItsFilterAndTheViewListsOnlyThatFilter) {
    int shownIndex = 0;
    EXPECT_FALSE(run([&](ui::TOpenDialogEx& w) {
        EXPECT_TRUE(lists(w, paths({"a.jpg", "B.JPG"})));
        QTest::mouseClick(dlg.typebuttons()->butlist()[2]->Widget(), Qt::LeftButton, {}, QPoint(10, 5));
        // Button 2 is "Music", so 3 is expected. It is stored here because the window is gone once
        // run returns.
        shownIndex = w.FilterIndex();
        EXPECT_TRUE(lists(w, paths({"c.mp3", "d.wav"}))) << w.ShownFiles().size();
        dlg.selecttype(4);  // "Text files"
        EXPECT_TRUE(lists(w, paths({"notes.txt"})));
        // Leaves "Music" as the last choice, which must still be in FilterIndex after the dialog
        // is cancelled.
        dlg.selecttype(2);
    }));
    EXPECT_EQ(shownIndex, 3);
    EXPECT_EQ(dlg.FilterIndex, 3) << "the filter shown at the end, after Cancel too";
    EXPECT_TRUE(dlg.Files.empty());
}

// "Trawl" closes the dialog with the same false as Cancel; the trawl flag and myfolder are what
// tell the two apart.
TEST_F(MyOpenDialog, TrawlReturnsCancelledWithTheShownFolder) {
    struct Case {
        std::string start;
        std::string folder;
    };
    // A trailing "/" is dropped from the returned folder, except where it is the whole path.
    const Case cases[] = {
        {dir.path() + "/", dir.path()},
        {dir.file("Sub Folder"), dir.file("Sub Folder")},
        {"/", "/"},  // the root keeps its only "/"
    };
    for (const Case& c : cases) {
        // Reset for each case, or a value left from the previous one could pass the checks.
        dlg.trawl = false;
        dlg.myfolder.clear();
        dlg.InitialDir = c.start;
        dlg.FilterIndex = 3;
        EXPECT_FALSE(run([&](ui::TOpenDialogEx&) { press(dlg.trawlbut()); }));
        EXPECT_TRUE(dlg.trawl) << c.start;
        EXPECT_EQ(dlg.myfolder, c.folder);
        EXPECT_EQ(dlg.FilterIndex, 3);
        EXPECT_TRUE(dlg.Files.empty());
    }
}

TEST_F(MyOpenDialog, SelectAllReturnsEveryShownFileOfTheFilterAndNoFolder) {
    EXPECT_TRUE(run([&](ui::TOpenDialogEx& w) {
        dlg.selecttype(0);
        // The button takes the files that are shown, so it may be pressed only after the list has
        // followed the filter.
        ASSERT_TRUE(lists(w, paths({"a.jpg", "B.JPG"})));
        press(dlg.selectallbut());
    }));
    EXPECT_EQ(sorted(dlg.Files), paths({"a.jpg", "B.JPG"})) << "the names keep their case";
    EXPECT_FALSE(dlg.trawl);
    EXPECT_EQ(dlg.FilterIndex, 1);

    // "Any file" lists the folder too; it is never chosen.
    dlg.FilterIndex = 8;
    EXPECT_TRUE(run([&](ui::TOpenDialogEx& w) {
        ASSERT_TRUE(lists(w, paths({"a.jpg", "B.JPG", "c.mp3", "clip.avi", "d.wav", "notes.txt"})));
        press(dlg.selectallbut());
    }));
    EXPECT_EQ(sorted(dlg.Files), paths({"a.jpg", "B.JPG", "c.mp3", "clip.avi", "d.wav", "notes.txt"}));
    EXPECT_EQ(dlg.FilterIndex, 8);
}

// An empty selection must not close the dialog. run then cancels it, hence the false.
TEST_F(MyOpenDialog, SelectAllWithNothingShownLeavesTheDialogOpen) {
    dlg.InitialDir = dir.file("Sub Folder");
    EXPECT_FALSE(run([&](ui::TOpenDialogEx& w) {
        // A fixed pause, because an empty list looks the same before and after the folder has been
        // read.
        QTest::qWait(50);
        press(dlg.selectallbut());
        EXPECT_TRUE(w.Dialog()->isVisible());
    }));
    EXPECT_TRUE(dlg.Files.empty());
}

TEST_F(MyOpenDialog, RecentFolderIsShownKeepsTheTypedNameAndMovesToTheTop) {
    orvtest::TempDir other;
    orvtest::WriteFile(other.file("far.jpg"), "x");
    TStringList folders, none;
    folders.Add(dir.path());
    // The trailing "/" is there on purpose: the folder is shown and stored without it.
    folders.Add(other.path() + "/");
    folders.Add(dir.file("gone"));
    dlg.LoadHistory(folders, none);
    EXPECT_FALSE(run([&](ui::TOpenDialogEx& w) {
        QLineEdit* name = w.Dialog()->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "my pick");
        // Picks the second folder. It moves to row 0 and pushes the first one down; the count
        // stays at 3, so the entry is moved and not added again.
        choose(dlg.folderscombo(), 1);
        EXPECT_TRUE(lists(w, {other.file("far.jpg")}));
        EXPECT_EQ(w.Directory(), other.path());
        EXPECT_EQ(w.FileNameText(), "my pick");
        TComboBox* c = dlg.folderscombo();
        ASSERT_EQ(c->Items().Count(), 3);
        EXPECT_EQ(c->Items()[0], other.path());
        EXPECT_EQ(c->Items()[1], dir.path());
        EXPECT_EQ(c->ItemIndex(), 0);

        // A folder that is gone changes nothing.
        choose(c, 2);
        QTest::qWait(50);
        EXPECT_EQ(w.Directory(), other.path());
        EXPECT_EQ(w.FileNameText(), "my pick");
        EXPECT_EQ(c->Items()[0], other.path());
        EXPECT_EQ(c->Items()[2], dir.file("gone"));
        EXPECT_TRUE(w.Dialog()->isVisible());
    }));
}

TEST_F(MyOpenDialog, RecentPlaylistIsOpenedAndAMissingOneIsTold) {
    const std::string list = dir.file("Holiday.zelpl");
    orvtest::WriteFile(list, "x");
    TStringList none, lists;
    // The missing playlist comes first. After its message the existing one must still be in row 1
    // for the second choice to find it.
    lists.Add(dir.file("lost.zelpl"));
    lists.Add(list);
    dlg.LoadHistory(none, lists);
    TScriptedDialogs asked;
    asked.Plan(mrOk);
    EXPECT_TRUE(run([&](ui::TOpenDialogEx& w) {
        choose(dlg.playlistscombo(), 0);
        EXPECT_TRUE(w.Dialog()->isVisible()) << "a missing playlist does not close the dialog";
        // Choosing an existing playlist accepts the dialog by itself, so run returns true without
        // a press on Open.
        choose(dlg.playlistscombo(), 1);
    }));
    ASSERT_EQ(asked.Log().size(), 1u);
    EXPECT_NE(asked.Log()[0].text.find(dir.file("lost.zelpl")), std::string::npos);
    EXPECT_EQ(dlg.Files, std::vector<std::string>{list});
    EXPECT_EQ(dlg.FileName, list);
}

TEST_F(MyOpenDialog, ScriptRunsInsteadOfTheDialog) {
    int calls = 0;
    // Script is shared by all dialogs of the class, and its result becomes the result of Execute.
    Tmyopendialog::Script = [&](Tmyopendialog& d) {
        ++calls;
        EXPECT_EQ(d.Title, "Select files to open.");
        d.trawl = true;
        d.myfolder = "/data/photos";
        return false;
    };
    EXPECT_FALSE(dlg.Execute());
    // Must be taken back: the function refers to the local calls and would otherwise run in later
    // tests as well.
    Tmyopendialog::Script = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(dlg.trawl);
    EXPECT_EQ(dlg.myfolder, "/data/photos");
    EXPECT_EQ(dlg.typebuttons(), nullptr) << "no window was made";
}
