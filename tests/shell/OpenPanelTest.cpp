// The open panel's folders and files: OK and "Select all" hand the listed
// files of the shown folder to request 29, the recent folders and their
// "Clear history", the drive box's refusal of a drive it cannot read, the
// extension lists of a mask, and a trawl of a real tree in the main window
// that makes the catalog and saves a playlist of the masked files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FileCtrls.h"
#include "platform/ui/Form.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVAcquire.h"
#include "shell/NVScanWindow.h"
#include "shell/frameopen.h"
#include "shell/myopendialog.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "tests/shell/AcquireFixture.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"
#include "collection/NVPicture.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

// Runs the open panel on a temporary folder and reads the outcome from env->openfilelist, the
// recorded requests and the diagnostic lines. Prompts never wait for a user: answers are planned
// in a TScriptedDialogs before the action, and Tmyopendialog::Script plays the file dialog, being
// set before Button1Click and cleared after it. The camera test swaps in an acquisition fixture
// and closes a modal window from a timer. The trawl test uses neither fixture but a whole main
// window, and compares the saved playlist with the files it wrote to disk.
class OpenPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        env->cust1 = env->cust2 = env->cust3 = env->cust4 = "";
        // Keeps just the requests the panel itself sends. frame is still null while ShowOpenPanel
        // runs, so what the panel sends during that call isn't recorded.
        env->OnRequest = [this](TObject* s, int code) {
            if (s == frame) requests.push_back(code);
        };
        env->DiagListbox = &diag;
        form = std::make_unique<TForm>(nullptr);
        frame = shelltest::ShowOpenPanel(*form, env.get());
        // The contents are dummies, since these tests go by name alone. Three names match the
        // picture mask, one of them in capitals, and notes.txt doesn't.
        for (const char* f : {"Beach.JPG", "cat.png", "notes.txt", "Zebra.jpeg"}) orvtest::WriteFile(dir.file(f), "x");
        env->initialdir = dir.path() + "/";
        // prime takes its folder from initialdir, so the files and the path must be in place
        // before it runs.
        frame->prime();
    }
    void TearDown() override {
        // The panel is deleted before the form it was shown in, and env, a member, outlives both.
        delete frame;
        form.reset();
        // Drops the drive list that one test installs. Its lambda captures the fixture and would
        // otherwise stay installed after the fixture is gone.
        SetDriveSource(nullptr);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (int i = 0; i < env->openfilelist.Count(); ++i) out.push_back(env->openfilelist[i]);
        return out;
    }
    void click(TControl* c) { QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(5, 5)); }
    int row(const std::string& name) const { return frame->FileListBox1->Items().IndexOf(name); }

    orvtest::TempDir dir;
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    Tframe11* frame = nullptr;
    std::vector<int> requests;
    struct LogSink : tNVDiagSink {
        void addstring(const std::string& s) override { lines.push_back(s); }
        std::vector<std::string> lines;
    } diag;
};

}  // namespace

TEST_F(OpenPanel, PrimeShowsTheCurrentFolderWithThePictureMask) {
    EXPECT_EQ(frame->DirectoryListBox1->Directory(), dir.path());
    EXPECT_EQ(frame->Label5->Caption(), dir.path());
    std::vector<std::string> listed;
    for (int i = 0; i < frame->FileListBox1->Count(); ++i) listed.push_back(frame->FileListBox1->Items()[i]);
    // Sorted so that the check doesn't hang on the order of the rows. std::string compares bytes,
    // which puts "Zebra.jpeg" before "cat.png".
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"Beach.JPG", "Zebra.jpeg", "cat.png"}));
    EXPECT_NE(std::find(diag.lines.begin(), diag.lines.end(), "check1"), diag.lines.end());
    EXPECT_TRUE(frame->pan1->Visible());
    EXPECT_EQ(frame->ComboBox1->Items().Count(), env->directories.Count());
    EXPECT_EQ(frame->ComboBox1->ItemIndex(), 0);
}

TEST_F(OpenPanel, OkOpensTheSelectedFilesWithTheirCase) {
    frame->FileListBox1->SetSelected(row("Zebra.jpeg"), true);
    // Selected in the reverse of the expected order: the files are handed over in row order, not
    // in the order they were picked.
    frame->FileListBox1->SetSelected(row("Beach.JPG"), true);
    click(frame->tnvspeedbut2);
    EXPECT_EQ(opened(), (std::vector<std::string>{dir.file("Beach.JPG"), dir.file("Zebra.jpeg")}));
    EXPECT_EQ(requests, std::vector<int>{29});
    EXPECT_FALSE(frame->Visible());
    EXPECT_EQ(env->initialdir, dir.path() + "/");
    // The rows are left unselected.
    for (int i = 0; i < frame->FileListBox1->Count(); ++i) EXPECT_FALSE(frame->FileListBox1->Selected(i)) << i;
}

TEST_F(OpenPanel, SelectAllOpensEveryListedFile) {
    click(frame->tnvspeedbut1);
    EXPECT_EQ(opened(), (std::vector<std::string>{dir.file("Beach.JPG"), dir.file("Zebra.jpeg"), dir.file("cat.png")}));
    // One request covers the whole batch; the receiver finds the files in openfilelist.
    EXPECT_EQ(requests, std::vector<int>{29});
}

TEST_F(OpenPanel, ADoubleClickOnAFileOpensIt) {
    const int r = row("cat.png");
    // ItemRect needs a listed row, so the test stops here if the name isn't found.
    ASSERT_GE(r, 0);
    frame->FileListBox1->SetSelected(r, true);
    const TRect rect = frame->FileListBox1->ItemRect(r);
    // The click goes to the client widget, whose coordinates the row's rectangle is used in: 10
    // pixels from its left edge and halfway down.
    QTest::mouseDClick(frame->FileListBox1->ClientWidget(), Qt::LeftButton, {},
                       QPoint(rect.Left + 10, rect.Top + rect.Height() / 2));
    EXPECT_EQ(opened(), std::vector<std::string>{dir.file("cat.png")});
}

TEST_F(OpenPanel, NothingSelectedIsToldAndNothingOpens) {
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    // An entry left from an earlier choice doesn't let OK go ahead: the panel goes by the rows
    // selected now, not by whether openfilelist holds something.
    env->openfilelist.Add("/earlier/choice.jpg");
    click(frame->tnvspeedbut2);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "no files selected");
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(frame->Visible());
}

TEST_F(OpenPanel, CancelHidesThePanel) {
    click(frame->tnvspeedbut4);
    EXPECT_FALSE(frame->Visible());
    EXPECT_TRUE(requests.empty());
}

TEST_F(OpenPanel, ClearHistoryLeavesTenEmptyEntries) {
    // Three folders go in and ten empty strings come out. Clearing refills the history with blanks
    // instead of leaving it without entries, in the environment as well as in the combo box.
    env->directories.Clear();
    for (const char* f : {"/a/", "/b/", "/c/"}) env->directories.Add(f);
    click(frame->tnvspeedbut7);
    ASSERT_EQ(frame->ComboBox1->Items().Count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(frame->ComboBox1->Items()[i], "") << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(env->directories[i], "") << i;
}

TEST_F(OpenPanel, ARecentFolderBecomesCurrent) {
    orvtest::TempDir other;
    orvtest::WriteFile(other.file("only.gif"), "x");
    env->directories.Clear();
    env->directories.Add(dir.path() + "/");
    env->directories.Add(other.path() + "/");
    // SetUp has already primed the panel, so it is primed again to bring the new directories into
    // the combo box, where row 1 is the other folder.
    frame->prime();
    frame->ComboBox1->SetItemIndex(1);
    frame->ComboBox1Change(frame->ComboBox1);
    EXPECT_EQ(frame->DirectoryListBox1->Directory(), other.path());
    ASSERT_EQ(frame->FileListBox1->Count(), 1);
    EXPECT_EQ(frame->FileListBox1->Items()[0], "only.gif");
    // The chosen folder moves from row 1 to the top of the history, where it keeps its trailing
    // slash; the directory list reports the same folder without one.
    EXPECT_EQ(frame->ComboBox1->Items()[0], other.path() + "/");
}

TEST_F(OpenPanel, ADriveThatCannotBeReadIsTold) {
    // This path is never created, so a drive with it as its root can't be read.
    const std::string gone = dir.file("unplugged");
    SetDriveSource([this, gone] {
        return std::vector<TDriveInfo>{{"/", ""}, {gone, "usb"}, {dir.path(), "home"}};
    });
    // The drive box has to take up the new source before prime can choose the drive that holds the
    // folder.
    frame->drivebox->Update();
    frame->prime();
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    // The drives in root order: the folder's, then the unplugged one.
    EXPECT_EQ(frame->drivebox->Drive(), dir.path());
    frame->drivebox->Widget()->setFocus();
    // Sorted, the roots are "/", the folder and then "unplugged" below it. One step down from the
    // folder's drive therefore lands on the unreadable one, though the source names that one
    // second.
    QTest::keyClick(frame->drivebox->Widget(), Qt::Key_Down);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "Your \"" + gone + "\" drive is not ready yet.");
    // The refusal changes nothing: the folder and its three listed pictures stay as they were.
    EXPECT_EQ(frame->DirectoryListBox1->Directory(), dir.path());
    EXPECT_EQ(frame->FileListBox1->Count(), 3);
}

TEST_F(OpenPanel, AGroupBeyondTheMasksTrawlsEveryFileAndLogsTheLists) {
    TScriptedDialogs dialogs;
    dialogs.Plan(mrYes);  // playlists per folder
    // Lines logged during SetUp are dropped, so the ones found below come from the trawl.
    diag.lines.clear();
    // There are 12 masks, 0 to 11, so 12 is the first group past the end and falls back to every
    // file.
    frame->Trawl(12);
    EXPECT_EQ(env->selectedlist, "*.*;");
    EXPECT_TRUE(env->playlistperfolder);
    ASSERT_EQ(frame->masks.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // A group is logged as two lines with the same prefix, its mask and its label, such as "0
        // - " followed by masks[0].
        const std::string n = std::to_string(i) + " - ";
        EXPECT_NE(std::find(diag.lines.begin(), diag.lines.end(), n + frame->masks[size_t(i)]), diag.lines.end()) << i;
        EXPECT_NE(std::find(diag.lines.begin(), diag.lines.end(), n + frame->labels[size_t(i)]), diag.lines.end()) << i;
    }
    // No cataloguer here: no catalog, and the panel stays.
    EXPECT_EQ(frame->LastCatalog(), nullptr);
    EXPECT_TRUE(frame->Visible());
}

TEST_F(OpenPanel, AGroupBelowZeroTrawlsThePictures) {
    TScriptedDialogs dialogs;
    dialogs.Plan(mrNo);
    frame->Trawl(-1);  // a dialog filter index of 0, less one
    // A negative group becomes 0, while one past the end becomes "*.*;", so neither is used as an
    // index into masks.
    EXPECT_EQ(env->selectedlist, frame->masks[0]);
    EXPECT_FALSE(env->playlistperfolder);
}

TEST_F(OpenPanel, TheDialogsFilesAreOpenedOnceEach) {
    env->directories.Clear();
    env->directories.Add(dir.path() + "/");
    env->lastpl.Clear();
    env->lastpl.Add("/lists/holiday.zelpl");
    struct Status : tNVStatusLine {
        void ShowStatus(const std::string& t) override { text = t; }
        std::string text;
    } status;
    env->statuslabel = &status;
    std::vector<std::string> seen;
    // The script first records how the panel set up the dialog, then plays the user: it fills in
    // files and a filter and returns true for OK.
    Tmyopendialog::Script = [&](Tmyopendialog& d) {
        seen = {d.Title, d.InitialDir, std::to_string(d.FilterIndex), d.FolderHistory()[0], d.PlaylistHistory()[0]};
        EXPECT_EQ(d.Filter, env->getfilterset(false));
        EXPECT_TRUE(d.MultiSelect);
        // One file is given twice and out of order; the opened list below has Beach.JPG first and
        // cat.png once.
        d.Files = {dir.file("cat.png"), dir.file("Beach.JPG"), dir.file("cat.png")};
        d.FilterIndex = 3;
        return true;
    };
    frame->Button1Click(nullptr);
    // The script refers to locals of this test, so it must be cleared before they go out of scope.
    Tmyopendialog::Script = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"Select files to open.", dir.path() + "/", "1", dir.path() + "/",
                                              "/lists/holiday.zelpl"}));
    // status is a local too, and env lives on into TearDown, so it is detached here.
    env->statuslabel = nullptr;
    EXPECT_EQ(status.text, "Select files to open. (Use \"Select all\" or \"Trawl\" as speedy shortcuts");
    EXPECT_EQ(opened(), (std::vector<std::string>{dir.file("Beach.JPG"), dir.file("cat.png")}));
    EXPECT_EQ(requests, std::vector<int>{29});
    EXPECT_EQ(frame->LastFilterIndex(), 3);
    EXPECT_FALSE(frame->Visible());
}

TEST_F(OpenPanel, ACancelledDialogOpensNothing) {
    Tmyopendialog::Script = [](Tmyopendialog& d) {
        // The files are filled in although the dialog is cancelled: the result of false must be
        // enough for the panel to ignore them.
        d.Files = {"/somewhere/a.jpg"};
        return false;
    };
    frame->Button1Click(nullptr);
    Tmyopendialog::Script = nullptr;
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(frame->LastFilterIndex(), 0);
    EXPECT_TRUE(frame->Visible());
}

TEST_F(OpenPanel, TrawlFromTheDialogAsksAndMapsItsFilter) {
    struct Case {
        int filterIndex;
        bool confirm;
        int group;  // -1: no trawl
    } const cases[] = {{8, true, 11}, {3, true, 2}, {1, true, 0}, {0, true, 0}, {3, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterIndex);
        // Set again for each case, so that the refused one can show that no trawl touched the
        // mask; otherwise the mask of the case before would still be there.
        env->selectedlist = "unchanged";
        Tmyopendialog::Script = [&c, this](Tmyopendialog& d) {
            // The trawl flag counts even though the script returns false, so the panel must look
            // at it apart from the dialog's result.
            d.trawl = true;
            d.myfolder = dir.path();
            d.FilterIndex = c.filterIndex;
            return false;
        };
        TScriptedDialogs dialogs;
        // Answers are used in the order planned: first the confirmation, then the question about
        // playlists per folder, which comes up only when the trawl was confirmed.
        dialogs.Plan(c.confirm ? mrYes : mrNo);
        if (c.confirm) dialogs.Plan(mrNo);  // one playlist
        frame->Button1Click(nullptr);
        Tmyopendialog::Script = nullptr;
        ASSERT_GE(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].text,
                  "Please confirm you would \nlike to start trawling from \n" + dir.path() + "    ?");
        // The folder is kept as trawl folder and as initialdir even when the user says no; the
        // refusal stops just the trawl.
        EXPECT_EQ(frame->TrawlFolder(), dir.path());
        EXPECT_EQ(env->initialdir, dir.path() + "/");
        EXPECT_EQ(env->selectedlist, c.group < 0 ? "unchanged" : frame->masks[size_t(c.group)]);
        EXPECT_TRUE(requests.empty());
    }
}

TEST(OpenPanelMasks, ExtensionListsOfAMask) {
    struct Case {
        const char* mask;
        std::vector<std::string> list;
    };
    // An entry counts once its semicolon is reached, and loses its star. So "*.jpg;*.tif" gives
    // ".jpg" alone, "*.jpg" gives nothing, and the empty entry in ";;" is skipped.
    for (const Case& c : {Case{"*.jpg;*.gif;", {".jpg", ".gif"}}, Case{"*.*;", {".*"}}, Case{"*.jpg;*.tif", {".jpg"}},
                          Case{"", {}}, Case{"*.jpg", {}}, Case{"*.jpg;;*.png;", {".jpg", ".png"}}}) {
        const TStringList got = Tframe11::Makealist(c.mask);
        std::vector<std::string> v;
        for (int i = 0; i < got.Count(); ++i) v.push_back(got[i]);
        EXPECT_EQ(v, c.list) << c.mask;
    }
}

namespace {

// Shows the panel on the environment inherited from AcquireFixture, which is why the base SetUp
// runs first and the base TearDown last.
class OpenPanelCamera : public orvtest::AcquireFixture {
protected:
    void SetUp() override {
        AcquireFixture::SetUp();
        env->DiagListbox = &diag;
        form = std::make_unique<TForm>(nullptr);
        frame = shelltest::ShowOpenPanel(*form, env.get());
    }
    void TearDown() override {
        // diag belongs to this class and is destroyed before the base's members, so env must let
        // go of it here.
        env->DiagListbox = nullptr;
        delete frame;
        form.reset();
        AcquireFixture::TearDown();
    }
    struct LogSink : tNVDiagSink {
        void addstring(const std::string& s) override { lines.push_back(s); }
        std::vector<std::string> lines;
    } diag;
    std::unique_ptr<TForm> form;
    Tframe11* frame = nullptr;
};

}  // namespace

// The Camera button opens the scan window of the devices; closing it
// disables the source, and the next picture will ask for its name.
TEST_F(OpenPanelCamera, TheCameraButtonRunsTheScanWindowUntilClosed) {
    std::vector<std::string> shown;
    // The click below doesn't return while the scan window is modal, so the window has to be read
    // and closed from a timer that fires inside its loop.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        auto* window = w ? dynamic_cast<TNVScanWindow*>(TControl::FromWidget(w)) : nullptr;
        // Ticks before the window is up, or while some other modal widget is active, do nothing
        // and wait for the next one.
        if (!window || !window->Visible()) return;
        watch.stop();
        for (int i = 0; i < window->DeviceList()->Count(); ++i) shown.push_back(window->DeviceList()->Items()[i]);
        // Closing ends the modal loop, which lets the mouse click return.
        window->Close();
    });
    watch.start();
    QTest::mouseClick(frame->tnvspeedbut3->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // Guards shown[0] below, and prints the log and the messages to tell why no device was listed.
    ASSERT_FALSE(shown.empty()) << testing::PrintToString(diag.lines) << testing::PrintToString(messages());
    EXPECT_EQ(shown[0], "test:0");
    ASSERT_NE(frame->Acquisition(), nullptr);
    EXPECT_TRUE(frame->Acquisition()->FirstPicture());
    // The exact list shows that the source was enabled once, and disabled once after that.
    EXPECT_EQ(diag.lines, (std::vector<std::string>{"twain enabled", "twain disabled"}));
    EXPECT_TRUE(messages().empty());
}

// Last: closing the main window ends the application's modal loops for the
// rest of the run.
namespace {

// Gathers the file names of a list and of the lists nested in it. The caller must have read the
// outer list already; nested ones are read here. An item with a sublist adds its contents, not its
// own name, and the set drops order and repeats.
std::set<std::string> filesOf(tNVPlayList& list) {
    std::set<std::string> out;
    for (tNVPlayItem* i : list.Items()) {
        if (i->SubList) {
            i->SubList->Read();
            for (const std::string& f : filesOf(*i->SubList)) out.insert(f);
        } else if (i->TypeTag != "t/n") {
            out.insert(i->FileName);
        }
    }
    return out;
}

}  // namespace

TEST(OpenPanelTrawl, ATrawlMakesTheCatalogAndSavesAPlaylistOfTheMaskedFiles) {
    ui::InstallBitmapCanvasFactory();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
    // The picture classes are cleared before registering, so that the test doesn't depend on what
    // an earlier one left, and again at the end.
    ClearPictureClasses();
    RegisterViewerClasses();
    orvtest::TempDir tree;
    std::filesystem::create_directories(tree.file("2025/summer"));
    std::filesystem::create_directories(tree.file("docs"));
    // The files lie at three depths, so the comparison at the end fails if the trawl doesn't go
    // down into subfolders.
    const std::set<std::string> pictures = {tree.file("top.jpg"), tree.file("2025/a.jpg"),
                                            tree.file("2025/summer/b.jpg"), tree.file("2025/summer/c.jpg")};
    for (const std::string& p : pictures) shelltest::WriteJpeg(p, 8, 8, 0);
    // The text file and the empty playlist must stay out of the result, which the comparison with
    // exactly the four pictures checks.
    orvtest::WriteFile(tree.file("docs/readme.txt"), "text");
    orvtest::WriteFile(tree.file("2025/list.zelpl"), "");

    shelltest::MainWindow window;
    tNVEnvironment* env = window.env();
    Tframe11* panel = window.form->DisplayManager()->OpenPanel();
    ASSERT_NE(panel, nullptr);
    panel->prime();
    panel->Show();
    const std::string saved = tree.file("trawl.zelpl");
    {
        TScriptedDialogs dialogs;
        dialogs.Plan(mrNo);  // one playlist, not one per folder
        // The one planned answer goes to the first question, and this default answers those after
        // it. Trawl is called directly, so the confirmation asked by way of the file dialog
        // doesn't come up.
        dialogs.SetDefault(mrYes);  // save the playlist the trawl made
        dialogs.PlanSave(saved);
        // Trawl is given a group but no folder, so the root must be set beforehand.
        panel->SetTrawlFolder(tree.path());
        panel->Trawl(0);  // pictures
        EXPECT_EQ(dialogs.Log()[0].text, "Would you like separate playlists per folder??");
    }
    EXPECT_FALSE(env->playlistperfolder);
    EXPECT_EQ(env->selectedlist, panel->masks[0]);
    tNVPlayItemCAT* cat = panel->LastCatalog();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->Name, "Catalog of my stuff");
    // The catalog is searched as plain text, so this shows that the names are in it, not how it is
    // laid out.
    const std::string catalog = orvtest::ReadFile(cat->GetFileName());
    for (const char* name : {"top.jpg", "a.jpg", "b.jpg", "c.jpg"}) EXPECT_NE(catalog.find(name), std::string::npos);
    EXPECT_EQ(catalog.find("readme.txt"), std::string::npos);  // the mask applies to the catalog too
    EXPECT_FALSE(panel->Visible());

    ASSERT_TRUE(FileExists(saved));
    {
        // Read again while the environment it belongs to is there.
        tNVPlayItemPL reread(env, saved, nullptr, "General", "again");
        reread.SubList->Read();
        // The playlist is read back from disk instead of from the trawl's own objects, so the
        // check covers saving as well.
        EXPECT_EQ(filesOf(*reread.SubList), pictures);
    }
    window.Close();
    ClearPictureClasses();
}
