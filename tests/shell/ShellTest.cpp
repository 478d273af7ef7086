// Start-up, the panel layout and the request handler: the main window built
// offscreen, the window moved and sized by its panels, every request code,
// and controllers freed by their own requests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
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
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Screen.h"
#include "shell/NVListMan.h"
#include "shell/NVPanelMan.h"
#include "platform/ui/Menus.h"
#include "shell/panemenu.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "viewer/NVPictPane.h"
#include "viewer/NVPictureJPEG.h"

using namespace orv;
namespace fs = std::filesystem;

namespace {

// A controller with no pane: it records what the list manager does to it.
struct FakePicture : tNVPicture {
    // The log pointer is borrowed and may be null. The overrides that record something test it
    // first, so a picture such as "stray", built without a log, works the same but leaves no
    // trace.
    FakePicture(tNVEnvironment* env, std::vector<std::string>* log, const std::string& name)
        : tNVPicture(env, name), log_(log) {}
    // Name is read at the moment of destruction, so the entry carries whatever the name had become
    // by then. The self-clearing test relies on this to prove when the object really went.
    ~FakePicture() override {
        if (log_) log_->push_back("free " + Name);
    }
    void LoadFile() override {}
    int Play() override { return 1; }
    // Called when the manager re-points at its current picture, so an "update" entry tells which
    // picture it settled on.
    void UpdateController(bool) override {
        if (log_) log_->push_back("update " + Name);
    }
    void UpdatePicture(bool) override {}
    void adjustSize(int w, int h) override {
        if (log_) log_->push_back("fit " + Name + " " + std::to_string(w) + "x" + std::to_string(h));
    }
    int Position(int, int) override { return 0; }
    void Stop() override {
        if (log_) log_->push_back("stop " + Name);
    }
    void Resume() override {
        if (log_) log_->push_back("resume " + Name);
    }
    // Logged under its own wording, apart from the indicator entries, so that a test comparing the
    // whole log fails if a cell receives a command where only a mark was expected.
    void OnThumb(int code) override {
        if (log_) log_->push_back("thumb command " + std::to_string(code));
    }
    void setindicator(bool on) override {
        if (log_) log_->push_back(std::string("indicator ") + (on ? "on " : "off ") + Name);
    }
    std::vector<std::string>* log_;
};

// Fixture that drives a real list manager with fake pictures. Requests travel from env->Request to
// the manager, and the tests read the effect from three places: the displayed list, the fields of
// the environment and the log.
class Requests : public ::testing::Test {
protected:
    void SetUp() override {
        env = shelltest::NewEnvironment();
        lm = std::make_unique<tNVListManager>(env.get());
    }
    // The manager goes before the stores and the environment it was built on, and while the log
    // its remaining pictures write to still exists. A test may have reset the manager itself;
    // resetting the empty pointer again does nothing.
    void TearDown() override {
        lm.reset();
        FreeStores(*env);
    }
    // Shows a new fake by sending reqaddshown with the picture as sender, the way a real
    // controller joins the list. From then on the manager owns it: tests get the pointer back for
    // use as a sender and must not delete it. An item, if given, is attached before the request.
    FakePicture* show(const std::string& name, tNVPlayItem* item = nullptr) {
        auto* p = new FakePicture(env.get(), &log, name);
        if (item) p->SetPlayItem(item);
        env->Request(p, reqaddshown);
        return p;
    }
    // Names in list order, back to front: the last one is the picture in front, which is also the
    // current one.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (tNVPicture* p : lm->Displayed()) out.push_back(p->Name);
        return out;
    }
    // Declared ahead of the manager, which keeps using it, so that even plain member destruction
    // would take the manager first.
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVListManager> lm;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Requests, TheSelectionMarksThumbnailCellsThroughTheirIndicators) {
    auto* a = show("a");
    auto* b = show("b");
    show("c");  // not a thumbnail cell
    a->thumb = b->thumb = true;
    tNVPlayItem itemA(env.get(), "", nullptr, "General", "ia"), itemB(env.get(), "", nullptr, "General", "ib");
    a->SetPlayItem(&itemA);
    b->SetPlayItem(&itemB);
    env->Thumbpl = &itemA;
    // Only itemB counts as selected, so the cell holding itemA must be switched off and the one
    // holding itemB switched on. Picture "c" has no thumb flag and must not appear in the log at
    // all.
    lm->hooks.IsSelected = [&](tNVPlayItem* i) { return i == &itemB; };
    // Showing and setting up the pictures may have logged entries of its own; the exact comparison
    // below needs an empty start.
    log.clear();
    env->Request(nullptr, reqtargetlist);
    // Marking never sends the cells thumbnail commands (which would flip
    // pictures or switch their sizes).
    EXPECT_EQ(log, (std::vector<std::string>{"indicator off a", "indicator on b"}));
    // Both items live on this test's stack while the environment and the manager last until
    // TearDown. The page pointer is dropped and the controllers are freed here, before the items
    // they refer to disappear.
    env->Thumbpl = nullptr;
    env->Request(nullptr, reqclearall);
}

TEST_F(Requests, APictureDeletedFromItsOwnPaneGoesWhileItsHandlersReturn) {
    TForm form(nullptr);
    auto* area = new TPanel(&form);
    area->SetParent(&form);
    area->SetBounds(0, 0, 400, 300);
    // The picture area has to be in place before reqaddshown, since the test needs a controller
    // with a real pane.
    env->APicArea = area;
    form.Show();
    tNVPlayItem item(env.get(), "", nullptr, "", "pic");
    item.TypeTag = "jpeg";
    auto* c = new tNVPictureJPEG(env.get(), "pic");
    c->SetPlayItem(&item);
    // Closes the loop under test: the controller's deletion event goes to the item, and the item's
    // own request then frees that same controller.
    c->OnDeleted = [&](TObject* s, bool del) { item.OnDeletePic(s, del); };
    env->Request(c, reqaddshown);
    ASSERT_EQ(lm->Displayed().size(), 1u);
    // Fetched now because the controller is gone after the deletion. The pane outlives it,
    // detached, until events are processed, which is why Detached() can still be asked below.
    tnvPictPane* pane = c->Pane();
    TScriptedDialogs dialogs;
    dialogs.Plan(mrYes);   // delete the item and its file
    dialogs.SetDefault(mrOk);  // "cannot delete file" (no store)
    // The question's Yes goes to the item, whose request frees the
    // controller before the pane's handler has returned.
    pane->DeleteItemAndFile();
    EXPECT_TRUE(lm->Displayed().empty());
    EXPECT_EQ(item.Controller(), nullptr);
    EXPECT_TRUE(pane->Detached());
    QCoreApplication::processEvents();  // the pane is freed now
    // The area belongs to the local form, which dies at the end of this test, before the
    // environment does.
    env->APicArea = nullptr;
}

TEST_F(Requests, RefusedCodesSayWhyAndOthersReachTheirAction) {
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    // Calls the manager directly instead of going through the environment. Six codes must give six
    // messages; the text is checked for the first and the last, including that a negative code is
    // printed with its sign.
    for (int code : {-1, 2, 21, 26, 27, 41}) lm->OnRequest(nullptr, code);
    ASSERT_EQ(dialogs.Log().size(), 6u);
    EXPECT_EQ(dialogs.Log()[0].text, "dmgr-invalid request, -1");
    EXPECT_EQ(dialogs.Log()[5].text, "dmgr-invalid request, 41");
    // Codes 23 and 28 do nothing after the prelude.
    int changes = 0;
    // Counts the change notice that the prelude sends even for a code with no action: two calls,
    // two notices, and still six dialogs.
    lm->OnChange = [&](TObject*) { ++changes; };
    lm->OnRequest(nullptr, 23);
    lm->OnRequest(nullptr, 28);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dialogs.Log().size(), 6u);

    // Requests carried out by other parts reach their hooks.
    std::vector<std::string> reached;
    lm->hooks.SavePictures = [&] { reached.push_back("save"); };
    lm->hooks.GeneralRequest = [&](int c) { reached.push_back("general " + std::to_string(c)); };
    lm->hooks.PressRunButton = [&] { reached.push_back("run"); };
    lm->hooks.SelectPage = [&](bool on) { reached.push_back(on ? "select" : "unselect"); };
    lm->hooks.CloseMainWindow = [&] { reached.push_back("close"); };
    lm->hooks.ShowCommandPanel = [&] { reached.push_back("show panel"); };
    lm->hooks.RefreshContents = [&](bool full) { reached.push_back(full ? "rebuild" : "refresh"); };
    struct Row {
        int code;
        const char* action;
    } rows[] = {{reqsavepicture, "save"}, {reqgeneral, "general 3"},
                {reqrunbutton, "run"},     {reqselectpage, "select"},   {reqselectpage2, "unselect"},
                {reqclose, "close"},       {reqshowwindow, "show panel"}, {reqrefreshlist, "rebuild"}};
    // The log is cleared for each row and only its last entry is compared, so a code may set off
    // other hooks on the way as long as its own action comes at the end.
    for (const Row& r : rows) {
        reached.clear();
        env->Request(nullptr, r.code);
        ASSERT_FALSE(reached.empty()) << r.code;
        EXPECT_EQ(reached.back(), r.action) << r.code;
    }
}

TEST_F(Requests, ShownPicturesComeForwardGoBackAndTheLastIsCurrent) {
    FakePicture* a = show("a");
    FakePicture* b = show("b");
    FakePicture* c = show("c");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
    // Moving "a" to the front puts it at the end of the list: a,b,c becomes b,c,a. Sending "c"
    // back then moves it to the start, giving c,b,a, and "a" remains last and so current.
    env->Request(a, reqbringtofront);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(lm->CurrentPicture(), a);
    EXPECT_EQ(env->currentcontroller, a);
    env->Request(c, reqsendtoback);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "a"}));
    // A picture not in the list leaves it as it was but still re-points.
    FakePicture stray(env.get(), nullptr, "stray");
    // Emptied so that the comparison shows exactly one update, sent to "a", the last in the list,
    // and none to another picture.
    log.clear();
    env->Request(&stray, reqbringtofront);
    EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(log, std::vector<std::string>{"update a"});
    (void)b;
}

TEST_F(Requests, ClearingFreesThePicturesAndPointsBackAtTheDefaults) {
    show("a");
    show("b");
    env->Request(nullptr, reqclearall);
    EXPECT_TRUE(lm->Displayed().empty());
    EXPECT_EQ(lm->CurrentPicture(), nullptr);
    EXPECT_EQ(env->piccount, 0);
    EXPECT_EQ(env->sizes, &env->DefaultSizes());
    EXPECT_EQ(env->effects, &env->DefaultEffects());
    // With "a" and "b" shown, "b" is freed first, so the newest entry must be the one for "a".
    EXPECT_EQ(log.back(), "free a");  // from the last to the first
    // Request 4 with no sender and nothing shown takes nothing and re-points.
    log.clear();
    env->Request(nullptr, reqclearthis);
    EXPECT_TRUE(log.empty());
}

TEST_F(Requests, ClearAllButThisKeepsPlayingSoundsAndDropsPrintCellsSilently) {
    // The list and its items are local to the test, while the pictures belong to the manager, so
    // the pictures have to be cleared by hand before the list is destroyed.
    tNVPlayList list(env.get(), nullptr, "l");
    auto* song = new tNVPlayItem(env.get(), "/music/a.mp3", &list, "General", "a.mp3");
    song->Extension = ".mp3";
    // The sound is spared because its item is marked as playing; compare "other", which has no
    // item and is dropped.
    song->Playing = true;
    auto* cellItem = new tNVPlayItem(env.get(), "/p/cell.jpg", &list, "General", "cell");
    FakePicture* music = show("music", song);
    FakePicture* cell = show("cell", cellItem);
    cell->printlayout = true;
    FakePicture* keep = show("keep");
    show("other");
    env->Request(keep, reqclearallbutthis);
    // Four pictures were shown. The print cell and "other" go, the survivors keep their relative
    // order, and piccount must agree with the list.
    EXPECT_EQ(names(), (std::vector<std::string>{"music", "keep"}));
    EXPECT_EQ(env->piccount, 2);
    env->Request(nullptr, reqclearall);  // before the items go
    (void)music;
}

TEST_F(Requests, StopAndResumeReachEveryPictureInOrder) {
    show("a");
    show("b");
    log.clear();
    env->Request(nullptr, reqresetmode);
    // The order shows two full passes: every picture is fitted before the first one is stopped. A
    // single loop doing both would give fit a, stop a, fit b, stop b.
    EXPECT_EQ(log, (std::vector<std::string>{"fit a 0x0", "fit b 0x0", "stop a", "stop b"}));
    log.clear();
    env->Request(nullptr, reqviewmode);
    EXPECT_EQ(log.back(), "resume b");
}

namespace {

// A controller whose own request frees it, then goes on using itself.
struct SelfClearing : FakePicture {
    using FakePicture::FakePicture;
    // The flag stops a nested call from sending the request again while the first is still being
    // handled. Without it, an update set off by the clearing could recurse.
    void UpdateController(bool) override {
        if (clearing) return;
        clearing = true;
        Environment->Request(this, reqclearthis);  // frees this controller...
        Name += " (still here)";                   // ...which must still be alive
        clearing = false;
    }
    bool clearing = false;
};

}  // namespace

TEST_F(Requests, AControllerFreedByItsOwnRequestGoesAfterItsCodeReturns) {
    show("a");
    auto* self = new SelfClearing(env.get(), &log, "self");
    env->Request(self, reqaddshown);
    env->Request(nullptr, reqrefresh);  // re-pointing runs its update, which clears it
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    // A prefix match, because the suffix is added on each update and may be there more than once.
    // Finding it in the "free" entry proves the destructor ran after UpdateController had finished
    // changing the name.
    EXPECT_EQ(log.back().rfind("free self (still here)", 0), 0u) << log.back();
}

TEST_F(Requests, TheDeferredRequestClearsItsSenderOnlyWhileItIsShown) {
    int fits = 0;
    lm->hooks.FitContentsArea = [&] { ++fits; };
    FakePicture* cell = show("cell");
    env->Request(cell, reqstarttimer);
    EXPECT_TRUE(lm->DeferredTimer().Enabled());
    EXPECT_EQ(lm->DeferredTimer().Interval(), 3000);
    // The timer's handler is called by hand, so the test does not wait the three seconds.
    lm->DeferredTimer().OnTimer(&lm->DeferredTimer());
    EXPECT_TRUE(lm->Displayed().empty());
    EXPECT_EQ(fits, 1);

    // Its picture cleared before the three seconds ran out: only the height.
    FakePicture* gone = show("gone");
    env->Request(gone, reqstarttimer);
    env->Request(nullptr, reqclearall);
    // If this picture lands at the address of "gone", comparing the sender's pointer with the
    // displayed list would find a match and clear the wrong picture. It must survive the tick
    // below, while the contents area is still fitted a second time.
    FakePicture* next = show("next");  // may reuse the freed address
    lm->DeferredTimer().OnTimer(&lm->DeferredTimer());
    EXPECT_EQ(names(), std::vector<std::string>{"next"});
    EXPECT_EQ(fits, 2);
    (void)next;
}

TEST_F(Requests, RequestsDuringDestructionAreIgnored) {
    struct Noisy : FakePicture {
        using FakePicture::FakePicture;
        // Calls the handler directly from the destructor, before the FakePicture part is torn
        // down, to reach the manager in the middle of its own clearing.
        ~Noisy() override {
            if (Environment && Environment->OnRequest) Environment->OnRequest(this, reqrefresh);
        }
    };
    auto* n = new Noisy(env.get(), &log, "noisy");
    env->Request(n, reqaddshown);
    int changes = 0;
    lm->OnChange = [&](TObject*) { ++changes; };
    lm.reset();  // clears everything; the noisy request finds the manager busy
    // The one notice comes from the shutdown itself. A second would mean that the request sent by
    // the dying picture had been carried out.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(env->OnRequest, nullptr);
}

TEST_F(Requests, TheRootAndClipboardPlaylistsExist) {
    ASSERT_NE(lm->RootPlaylist(), nullptr);
    EXPECT_EQ(env->APlaylist, lm->RootPlaylist());
    EXPECT_TRUE(lm->RootPlaylist()->Open);
    ASSERT_NE(lm->ClipboardPlaylist(), nullptr);
    EXPECT_EQ(lm->ClipboardPlaylist()->SaveQuestion, tNVPlayList::sqNeverAsk);
    // Any position will do; IndexOf gives a negative number when the store is absent.
    EXPECT_GE(env->ARepList.IndexOf("General"), 0);
}

// ---------------------------------------------------------------- start-up

TEST(Startup, HelpFileNameAndRestorePlacement) {
    EXPECT_EQ(TForm1::HelpFileName("/opt/orvinel", "Orvinel"), "/opt/orvinel/Orvinel.chm");
    // Two variations in one call: the folder's trailing slash is not doubled, and the part of the
    // name from the dot on is replaced by ".chm".
    EXPECT_EQ(TForm1::HelpFileName("/opt/orvinel/", "Orvinel.Photo"), "/opt/orvinel/Orvinel.chm");
    TRect r;
    // A window exactly as large as the screen is brought in by 40 on each side: right 1280 - 40 =
    // 1240, bottom 1024 - 40 = 984. With a width of 1000 the sizes differ, so the window is left
    // alone.
    ASSERT_TRUE(TForm1::RestorePlacement(1280, 1024, 1280, 1024, r));
    EXPECT_EQ(r, (TRect{40, 40, 1240, 984}));
    EXPECT_FALSE(TForm1::RestorePlacement(1000, 1024, 1280, 1024, r));
}

TEST(Startup, CleanupRemovesTemporariesAndNeverDotNames) {
    const std::string base = tNVEnvironment::getbasedirectory();
    orvtest::WriteFile(base + "tempczz7.zelpl", "x");
    orvtest::WriteFile(base + "keep.txt", "x");
    fs::create_directories(base + "mystuff/tempz/images");
    fs::create_directories(base + "mystuff/tempz/thumbnails/inner");
    orvtest::WriteFile(base + "mystuff/tempz/images/a.jpg", "x");
    orvtest::WriteFile(base + "mystuff/tempz/thumbnails/b.jpg", "x");
    // The dot names stand for the folder itself and its parent. Passing them must leave the
    // contents of the base folder in place, which keep.txt shows.
    TForm1::killfile(base, "..");
    TForm1::killfile(base, ".");
    EXPECT_TRUE(fs::exists(base + "keep.txt"));
    TForm1::cleanup();
    EXPECT_FALSE(fs::exists(base + "tempczz7.zelpl"));
    EXPECT_TRUE(fs::exists(base + "keep.txt"));
    EXPECT_FALSE(fs::exists(base + "mystuff/tempz/images"));
    // The files in a folder go even where the folder has to stay: images held only a file and
    // vanishes whole, thumbnails also holds "inner" and survives without b.jpg.
    EXPECT_FALSE(fs::exists(base + "mystuff/tempz/thumbnails/b.jpg"));
    EXPECT_TRUE(fs::exists(base + "mystuff/tempz/thumbnails"));  // a folder inside keeps it
    // The base folder is shared with the other tests, so what cleanup() rightly leaves behind is
    // removed here.
    fs::remove_all(base + "mystuff/tempz");
    fs::remove(base + "keep.txt");
}

TEST(Startup, MainWindowStartsFortyPixelsInAndShutsDownWithoutTemporaries) {
    shelltest::UseCollectionClasses();
    const std::string base = tNVEnvironment::getbasedirectory();
    // The splash is made first and released last, because the main window is given a pointer to
    // it.
    auto splash = std::make_unique<TForm2>(nullptr);
    Application().SetMainForm(splash.get());
    auto form = std::make_unique<TForm1>(nullptr, splash.get());
    form->Show();
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Top(), 40);
    // Forty pixels are kept free on both sides, hence 80 less than the screen in each direction.
    EXPECT_EQ(form->Width(), Screen().Width() - 80);
    EXPECT_EQ(form->Height(), Screen().Height() - 80);
    EXPECT_EQ(splash->Width(), 49);  // shrunk out of sight
    EXPECT_LT(splash->Left(), 0);
    ASSERT_NE(form->Environment(), nullptr);
    EXPECT_FALSE(form->Environment()->Settingup);
    EXPECT_TRUE(form->ListManager()->DeferredTimer().Enabled());  // request 40
    EXPECT_EQ(form->Environment()->APicArea, form->PanelManager()->PictureArea());
    bool tempSeen = false;
    // A rfind from position 0 matches only at the start of the name, and |= keeps a hit from an
    // earlier entry whatever follows.
    for (const auto& e : fs::directory_iterator(base)) tempSeen |= e.path().filename().string().rfind("tempczz", 0) == 0;
    EXPECT_TRUE(tempSeen);  // the root playlist's file
    // The splash ticks and stops itself once shrunk.
    splash->Timer1->OnTimer(splash->Timer1);
    EXPECT_FALSE(splash->Timer1->Enabled());

    form->Close();
    // The search for temporaries comes after both windows are destroyed, so it also covers what
    // their destructors do.
    form.reset();
    splash.reset();
    for (const auto& e : fs::directory_iterator(base))
        EXPECT_NE(e.path().filename().string().rfind("tempczz", 0), 0u) << e.path();
}

TEST(Startup, ThePanelManagerMovesAndSizesTheWindow) {
    ui::InstallBitmapCanvasFactory();
    tNVEnvironment env(nullptr);
    TForm form(nullptr);
    form.SetBounds(100, 100, 600, 400);
    tNVPanelMan pm(&env, &form);
    form.Show();
    EXPECT_EQ(env.APicArea, pm.PictureArea());
    EXPECT_EQ(pm.ContentsArea()->Height(), pm.LeftColumn()->Height());
    EXPECT_FALSE(pm.TopStrip()->Visible());
    EXPECT_EQ(pm.SizeGrip()->Width(), 20);
    // A move without a press does nothing.
    QTest::mouseMove(pm.MainPanel()->Widget(), QPoint(50, 50));
    EXPECT_EQ(form.Left(), 100);
    // Dragging the grip by (10, 5) grows the window; the main panel moves it.
    QWidget* g = pm.SizeGrip()->Widget();
    // The drag is the difference between press and move: (15,10) - (5,5) = (10,5), so 600x400
    // becomes 610x405. The release at the same point must add nothing.
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(g, QPoint(15, 10));
    QTest::mouseRelease(g, Qt::LeftButton, {}, QPoint(15, 10));
    EXPECT_EQ(form.Width(), 610);
    EXPECT_EQ(form.Height(), 405);
    QWidget* m = pm.MainPanel()->Widget();
    // The same (10,5) difference on the main panel shifts the window from (100,100) to (110,105).
    QTest::mousePress(m, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(m, QPoint(13, 8));
    QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(13, 8));
    EXPECT_EQ(form.Left(), 110);
    EXPECT_EQ(form.Top(), 105);
    EXPECT_FALSE(pm.Dragging());

    // A contents-area resize asks for request 33 only while a page shows.
    std::vector<int> codes;
    env.OnRequest = [&](TObject*, int c) { codes.push_back(c); };
    // The resize handler is called directly, with the same size both times, so the page set in
    // Thumbpl is the one thing that can make the difference.
    pm.ContentsArea()->OnChange(150, 300);
    EXPECT_TRUE(codes.empty());
    tNVPlayList page(&env, nullptr, "page");
    env.Thumbpl = &page;
    pm.ContentsArea()->OnChange(150, 300);
    EXPECT_EQ(codes, std::vector<int>{33});
    // The page is destroyed before the environment, so the pointer to it is cleared first.
    env.Thumbpl = nullptr;
}

TEST(Startup, TheScreenSaverStaysAwayOnlyWhileASlideShowRuns) {
    std::vector<std::string> calls;
    ui::TScreenSaverInhibit::Backend b;
    // Stands in for the desktop service: it records the call, hands out cookie 7 and reports
    // success. The release has to bring back that same cookie, which ties "uninhibit 7" to this
    // grant.
    b.inhibit = [&](const std::string& app, const std::string& reason, uint32_t& cookie) {
        calls.push_back("inhibit " + app + " " + reason);
        cookie = 7;
        return true;
    };
    b.uninhibit = [&](uint32_t cookie) { calls.push_back("uninhibit " + std::to_string(cookie)); };
    Application().SetTitle("Orvinel");
    shelltest::UseCollectionClasses();
    auto splash = std::make_unique<TForm2>(nullptr);
    auto form = std::make_unique<TForm1>(nullptr, splash.get());
    form->SetScreenSaver(std::make_unique<ui::TScreenSaverInhibit>(b));
    // No slide show is running yet, so this call must not reach the backend. Later calls act on
    // the change of Autorun: one inhibit when it turns on, nothing on the repeat, one release when
    // it turns off.
    form->appmessage();
    EXPECT_TRUE(calls.empty());
    form->Environment()->Autorun = true;
    form->appmessage();
    form->appmessage();  // held once
    form->Environment()->Autorun = false;
    form->appmessage();
    EXPECT_EQ(calls, (std::vector<std::string>{"inhibit Orvinel slide show", "uninhibit 7"}));
    EXPECT_FALSE(form->ScreenSaver()->Held());

    // Without the service nothing is held and nothing fails.
    ui::TScreenSaverInhibit none(ui::TScreenSaverInhibit::Backend{});
    EXPECT_FALSE(none.Hold("Orvinel", "slide show"));
    form.reset();
    splash.reset();
}

TEST(Startup, MinimisingTheMainWindowMinimisesTheSplashAndARestoreFromScreenSizeComesBackIn) {
    ui::InstallBitmapCanvasFactory();
    auto splash = std::make_unique<TForm2>(nullptr);
    auto form = std::make_unique<TForm1>(nullptr, splash.get());
    form->Show();
    QWidget* w = form->Widget()->window();
    w->setWindowState(Qt::WindowMinimized);
    // The window state change arrives as an event, so the queue has to run before the splash can
    // be checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(splash->WindowState(), TWindowState::wsMinimized);
    // Gives the window the exact screen size, the one case in which a restore moves it in by 40;
    // see RestorePlacement.
    form->SetBounds(0, 0, Screen().Width(), Screen().Height());
    w->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Left(), 40);
    EXPECT_EQ(form->Width(), Screen().Width() - 80);
    form.reset();
    splash.reset();
}

TEST(Startup, AFirstStartWithAnEmptyCollectionStillOffersTheFileMenu) {
    shelltest::UseCollectionClasses();
    auto splash = std::make_unique<TForm2>(nullptr);
    auto form = std::make_unique<TForm1>(nullptr, splash.get());
    ASSERT_NE(form->Menus(), nullptr);
    EXPECT_TRUE(form->Menus()->File1->Visible());
    // The window goes before the splash it was given.
    form.reset();
    splash.reset();
}
