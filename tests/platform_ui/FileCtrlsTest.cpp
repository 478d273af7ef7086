// Combo boxes and the linked drive, folder and file boxes over real folders.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QMainWindow>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/base/Exceptions.h"
#include "platform/base/FindFiles.h"
#include "platform/ui/FileCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/QtConvert.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Exercises combo boxes and the controls that browse folders, mostly by comparing what they list
// with real files in temporary folders. The combo tests separate changes made by the program,
// which raise no event, from those made by key or mouse, which do. The folder tests link the
// controls in a chain: the drive box sets the folder list's drive, and the folder list sets the
// file box's folder and the label's caption. The list of drives comes from a replaceable source
// shared by the whole process, so a test that sets it must put it back.
std::vector<std::string> rowsOf(const TCustomListBox& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i) v.push_back(l.Items()[i]);
    return v;
}

/// The output lines of a shell command.
std::vector<std::string> run(const std::string& cmd) {
    std::vector<std::string> out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    // Each read takes at most 4095 characters, so a longer line would come back as several
    // entries. A command that prints nothing and one that could not be started both give an empty
    // list.
    while (std::fgets(buf, sizeof buf, p)) {
        std::string s = buf;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        out.push_back(s);
    }
    ::pclose(p);
    return out;
}

// Takes the test's drive source out again when the scope ends, also when an ASSERT returns early.
// Without it, the source would be left referring to local variables of a finished test.
struct DriveSourceGuard {
    ~DriveSourceGuard() { SetDriveSource(nullptr); }
};

}  // namespace

TEST(ComboBox, FixedListChoosesNothingUntilTheUserOrProgramDoes) {
    TForm form(nullptr);
    auto* cb = new TComboBox(&form);
    cb->SetParent(&form);
    cb->SetStyle(TComboBoxStyle::csDropDownList);
    int changes = 0, clicks = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    cb->OnClick = [&](TObject*) { ++clicks; };
    for (const char* s : {"one", "two", "three"}) cb->Items().Add(s);
    EXPECT_EQ(cb->ItemIndex(), -1);
    // A plain QComboBox chooses its first row when rows are added to an empty list, so the widget
    // is checked as well as the control's own index.
    EXPECT_EQ(cb->Combo()->currentIndex(), -1);
    EXPECT_EQ(cb->Text(), "");
    cb->SetItemIndex(1);
    EXPECT_EQ(cb->Text(), "two");
    // With a fixed list the text can only be one of the rows: matching text chooses its row, and
    // any other text clears the choice.
    cb->SetText("three");
    EXPECT_EQ(cb->ItemIndex(), 2);
    cb->SetText("nothing");
    EXPECT_EQ(cb->ItemIndex(), -1);
    EXPECT_EQ(changes, 0);  // the program's changes fire nothing
    form.Show();
    cb->SetItemIndex(0);
    cb->Widget()->setFocus();
    QTest::keyClick(cb->Widget(), Qt::Key_Down);  // the user moves the choice
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 1);
    // An insert above the choice shifts the index from 1 to 2 while the text stays "two". Deleting
    // that row afterwards leaves nothing chosen; the neighbour does not step in.
    cb->Items().Insert(0, "zero");  // the chosen row moves along
    EXPECT_EQ(cb->ItemIndex(), 2);
    EXPECT_EQ(cb->Text(), "two");
    cb->Items().Delete(2);
    EXPECT_EQ(cb->ItemIndex(), -1);
    cb->SetDropDownCount(20);
    EXPECT_EQ(cb->Combo()->maxVisibleItems(), 20);
}

TEST(ComboBox, EditFieldTypingFiresOnChange) {
    TForm form(nullptr);
    auto* cb = new TComboBox(&form);
    cb->SetParent(&form);
    cb->Items().Add("alpha");
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    form.Show();
    QTest::keyClicks(cb->Combo()->lineEdit(), "alpha");
    EXPECT_EQ(cb->Text(), "alpha");
    // One event for each of the five letters typed. The finished text equals the first item, so
    // that row also counts as chosen.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(cb->ItemIndex(), 0);
    cb->SetColor(clBlack);
    EXPECT_EQ(cb->Combo()->palette().color(QPalette::Base), QColor(0, 0, 0));
}

TEST(ComboBox, OpenListShowsDropDownCountRowsAndAClickInItChangesOnce) {
    TForm form(nullptr);
    auto* cb = new TComboBox(&form);
    cb->SetParent(&form);
    cb->SetStyle(TComboBoxStyle::csDropDownList);
    for (int i = 0; i < 30; ++i) cb->Items().Add("row " + std::to_string(i));
    cb->SetDropDownCount(5);
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    form.Show();
    form.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    cb->SetDroppedDown(true);
    QAbstractItemView* view = cb->Combo()->view();
    ASSERT_TRUE(cb->DroppedDown());
    const int rowH = view->visualRect(view->model()->index(0, 0)).height();
    ASSERT_GT(rowH, 0);
    // The integer division drops a remainder smaller than a row, so a few spare pixels do not
    // upset the count.
    EXPECT_EQ(view->viewport()->height() / rowH, 5);
    // Opening the list by itself is no change; the single one counted below comes from the click.
    EXPECT_EQ(changes, 0);
    const QRect r3 = view->visualRect(view->model()->index(3, 0));
    // visualRect is given in the viewport's coordinates, so the click has to go to the viewport
    // and not to the view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r3.center());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cb->ItemIndex(), 3);
    EXPECT_EQ(cb->Text(), "row 3");
    EXPECT_FALSE(cb->DroppedDown());
}

TEST(ComboBox, ColourAndFontColourPaintTheFieldAndTheList) {
    TForm form(nullptr);
    auto* cb = new TComboBox(&form);
    cb->SetParent(&form);
    cb->SetBounds(0, 0, 145, 21);
    cb->Items().Add("WWWWWWWW");
    cb->Items().Add("MMMMMMMM");
    cb->SetItemIndex(0);
    cb->SetColor(clBlack);
    cb->Font.Color = clLime;
    // The colour was written straight into the Font member, and this call makes the control take
    // it over.
    cb->FontChanged();
    form.Show();
    // Text is smoothed: count its pixels as those near the font colour.
    auto count = [](const QImage& img, bool ink, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c(img.pixel(x, y));
                n += ink ? c.green() > 150 && c.red() < 100 && c.blue() < 100
                         : c.green() < 30 && c.red() < 30 && c.blue() < 30;
            }
        return n;
    };
    const QImage field = cb->Widget()->grab().toImage();
    const QRect text(4, 4, 80, 13);
    // The area has 80 * 13 = 1040 pixels, so more than 346 of them must be background.
    EXPECT_GT(count(field, false, text), text.width() * text.height() / 3);
    EXPECT_GT(count(field, true, text), 40);

    // The open list: a row that is not the chosen one, in the same colours.
    cb->SetDroppedDown(true);
    QAbstractItemView* view = cb->Combo()->view();
    const QImage list = view->viewport()->grab().toImage();
    // Row 1 is used because row 0 is the chosen one and may be drawn in selection colours. Two
    // pixels are cut off on each side to stay clear of the row's edges.
    const QRect row = view->visualRect(view->model()->index(1, 0)).adjusted(2, 2, -2, -2);
    EXPECT_GT(count(list, false, row), row.width() * row.height() / 3);
    EXPECT_GT(count(list, true, row), 40);
    cb->SetDroppedDown(false);
}

TEST(FileListBox, ListsWhatFindListsForTheMask) {
    if (!orvtest::HaveTool("find")) GTEST_SKIP() << "no find";
    orvtest::TempDir dir;
    // The names cover upper and mixed case, a blank, a missing extension, a hidden file and an
    // extension in the middle of a name.
    for (const char* n : {"a.jpg", "B.JPG", "c.png", "d.txt", "noext", ".hidden.jpg", "e.jpeg", "f.jpg.txt",
                          "g h.Png"})
        orvtest::WriteFile(dir.file(n), "x");
    // A folder whose name fits the mask must still not be listed.
    std::filesystem::create_directory(dir.file("folder.jpg"));
    TForm form(nullptr);
    auto* fl = new TFileListBox(&form);
    fl->SetParent(&form);
    fl->SetDirectory(dir.path());
    // Each mask is paired with the find conditions that mean the same. "*.*" also takes names
    // without a dot, a trailing semicolon adds nothing, and letter case is ignored.
    const std::string cases[][2] = {
        {"*.jpg;*.png", "\\( -iname '*.jpg' -o -iname '*.png' \\)"},
        {"*.*", "-name '*'"},
        {"*.jp*;", "-iname '*.jp*'"},
        {"?.txt", "-iname '?.txt'"},
    };
    for (const auto& c : cases) {
        fl->SetMask(c[0]);
        std::vector<std::string> want =
            run("find '" + dir.path() + "' -mindepth 1 -maxdepth 1 -type f ! -name '.*' " + c[1] + " -printf '%f\\n'");
        // find prints in no particular order, so its names are sorted by the same rule the file
        // box uses before the two lists are compared.
        std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return ListingOrderLess(a, b); });
        EXPECT_EQ(rowsOf(*fl), want) << "mask " << c[0];
    }
    fl->SetMask("*.jpg;*.png");
    fl->SetMultiSelect(true);
    // The mask leaves four files, a.jpg, B.JPG, c.png and "g h.Png", so rows 0 and 2 both exist.
    fl->SetSelected(0, true);
    fl->SetSelected(2, true);
    EXPECT_EQ(fl->SelCount(), 2);
    fl->SetItemIndex(2);
    EXPECT_EQ(fl->FileName(), dir.path() + "/" + fl->Items()[2]);
}

TEST(DirectoryListBox, ShowsTheChainAndSubFoldersAndDrivesTheFileBoxAndLabel) {
    orvtest::TempDir dir;
    std::filesystem::create_directories(dir.file("pics/2001"));
    std::filesystem::create_directories(dir.file("pics/Albums"));
    std::filesystem::create_directories(dir.file("pics/.cache"));
    orvtest::WriteFile(dir.file("pics/one.jpg"), "x");
    orvtest::WriteFile(dir.file("pics/2001/two.jpg"), "x");
    TForm form(nullptr);
    auto* dl = new TDirectoryListBox(&form);
    auto* fl = new TFileListBox(&form);
    auto* lab = new TLabel(&form);
    for (TControl* c : std::initializer_list<TControl*>{dl, fl, lab}) c->SetParent(&form);
    dl->SetFileList(fl);
    dl->SetDirLabel(lab);
    int changes = 0;
    dl->OnChange = [&](TObject*) { ++changes; };
    // The trailing slash is given on purpose: the folder, the label and the file box must all
    // report the path without it.
    dl->SetDirectory(dir.file("pics/"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dl->Directory(), dir.file("pics"));
    EXPECT_EQ(lab->Caption(), dir.file("pics"));
    EXPECT_EQ(fl->Directory(), dir.file("pics"));
    EXPECT_EQ(rowsOf(*fl), (std::vector<std::string>{"one.jpg"}));
    // The rows are the chain of folders from the root down, then the sub-folders of the current
    // one. How deep the temporary folder lies varies, so rows are counted from the end: two
    // sub-folders, "pics" before them, and its parent before that.
    const int n = dl->Count();
    ASSERT_GE(n, 4);
    EXPECT_EQ(dl->Items()[0], "/");
    EXPECT_EQ(dl->GetItemPath(0), "/");
    EXPECT_EQ(dl->Items()[n - 3], "pics");
    EXPECT_EQ(dl->ItemIndex(), n - 3);
    EXPECT_EQ(dl->GetItemPath(n - 3), dir.file("pics"));
    EXPECT_EQ(dl->Items()[n - 2], "2001");
    EXPECT_EQ(dl->Items()[n - 1], "Albums");  // no dot-folders
    EXPECT_EQ(dl->GetItemPath(n - 2), dir.file("pics/2001"));
    EXPECT_EQ(dl->GetItemPath(n - 4), dir.path());

    // A double click on a sub-folder opens it.
    form.Show();
    const TRect r2 = dl->ItemRect(n - 2);
    const QPoint at(r2.Left + 5, r2.Top + 2);
    int dbl = 0;
    dl->OnDblClick = [&](TObject*) { ++dbl; };
    QTest::mouseClick(dl->ClientWidget(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dl->ItemIndex(), n - 2);
    EXPECT_EQ(dl->Directory(), dir.file("pics"));  // one click only selects
    QTest::mouseDClick(dl->ClientWidget(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(dl->Directory(), dir.file("pics/2001"));
    EXPECT_EQ(rowsOf(*fl), (std::vector<std::string>{"two.jpg"}));
    // The second change comes from opening the folder; selecting the row with one click added
    // none.
    EXPECT_EQ(changes, 2);

    // A folder that cannot be opened changes nothing.
    EXPECT_THROW(dl->SetDirectory(dir.file("nowhere")), EInOutError);
    EXPECT_EQ(dl->Directory(), dir.file("pics/2001"));
    EXPECT_EQ(changes, 2);

    // The links are forgotten when the linked controls go.
    delete fl;
    delete lab;
    dl->SetDirectory(dir.path());
    EXPECT_EQ(dl->Directory(), dir.path());
}

TEST(DriveComboBox, ListsTheDrivesAndSetsTheFolderListsDrive) {
    orvtest::TempDir a, b;
    std::filesystem::create_directories(b.file("inner"));
    DriveSourceGuard guard;
    const std::string missing = a.path() + "-gone";
    SetDriveSource([&] {
        // The three entries differ on purpose: one with a label, one with a trailing slash and no
        // label, and one whose folder does not exist.
        return std::vector<TDriveInfo>{{a.path(), "ALPHA"}, {b.path() + "/", ""}, {missing, "GONE"}};
    });
    // A path inside a drive gives that drive's root, without the slash it was registered with; a
    // path on none of the drives gives an empty string.
    EXPECT_EQ(DriveOf(b.file("inner")), b.path());
    EXPECT_EQ(DriveOf("/somewhere/else"), "");
    TForm form(nullptr);
    auto* db = new TDriveComboBox(&form);
    auto* dl = new TDirectoryListBox(&form);
    db->SetParent(&form);
    dl->SetParent(&form);
    db->SetDirList(dl);
    ASSERT_EQ(db->Items().Count(), 3);
    // Rows are looked up by their text because the order of the drives is not fixed by this test.
    // A label is shown in brackets, and an empty one adds nothing.
    const int ia = db->Items().IndexOf(a.path() + " [ALPHA]");
    const int ib = db->Items().IndexOf(b.path());
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    // Any path on the drive will do, but the folder list goes to the drive's root and not to
    // "inner".
    db->SetDrive(b.file("inner"));
    EXPECT_EQ(db->Drive(), b.path());
    EXPECT_EQ(dl->Directory(), b.path());
    EXPECT_EQ(dl->Drive(), b.path());
    EXPECT_THROW(db->SetDrive("/not/a/drive"), EInOutError);
    EXPECT_EQ(db->Drive(), b.path());

    // The user picks a drive that cannot be opened: OnChange sees it, then
    // the box goes back to the folder list's drive.
    std::string seen;
    db->OnChange = [&](TObject*) { seen = db->Drive(); };
    form.Show();
    db->Widget()->setFocus();
    const int ig = db->Items().IndexOf(missing + " [GONE]");
    ASSERT_GE(ig, 0);
    // The row above is chosen by the program, so that the Down key makes the move to the missing
    // drive a choice by the user. If that drive is the first row there is nothing above it, and
    // the key step is left out.
    db->SetItemIndex(ig > 0 ? ig - 1 : ig);
    if (ig > 0) {
        QTest::keyClick(db->Widget(), Qt::Key_Down);
        // The handler ran while the box still showed the missing drive; by the time the key click
        // returns, the box is back in step with the folder list.
        EXPECT_EQ(seen, missing);
        EXPECT_EQ(db->Drive(), dl->Drive());
        EXPECT_EQ(dl->Directory(), db->Drive());
    }
    db->SetItemIndex(ia);
    db->SetItemIndex(ib);
}
