// The display manager's routing, the menu mirror, the frames, the welcome
// frame and the picture-size frame, driven by synthesised clicks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "controls/NVButtonGroup.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVKWPanel.h"
#include "shell/NVListMan.h"
#include "shell/NVPanelMan.h"
#include "shell/SideFrames.h"
#include "shell/frameopen.h"
#include "shell/myopendialog.h"
#include "shell/frame14splash.h"
#include "shell/framekw.h"
#include "shell/frameresizes.h"
#include "shell/framethumb.h"
#include "platform/ui/Image.h"
#include "viewer/NVDiagBox.h"
#include "platform/ui/ListBox.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Exercises a display manager over a fresh environment, a shown 900 by 700 form and a panel
// manager, and checks both what becomes visible and which requests pass through the environment.
// SetUp stops before the manager is built, so a test can set environment fields first and then
// call make(). From there env->OnRequest runs through a recorder that notes codes in `codes` and
// still hands every request on. Clicks are either real mouse events or direct calls of the click
// handlers. TearDown takes the objects down in reverse order of building, then frees the stores.
class DisplayMan : public ::testing::Test {
protected:
    void SetUp() override {
        env = shelltest::NewEnvironment();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 900, 700);
        env->mainform = form.get();
        pm = std::make_unique<tNVPanelMan>(env.get(), form.get());
        form->Show();
    }
    // The two managers were given bare pointers to the form and the environment, so they go before
    // the form. A test may already have reset dm itself; a second reset does nothing. The
    // environment stays alive for FreeStores and goes with the fixture.
    void TearDown() override {
        dm.reset();
        pm.reset();
        form.reset();
        FreeStores(*env);
    }
    // Call it once per test, after the environment fields the test depends on are set. The
    // recorder is put in after the manager is built, so requests sent during construction are not
    // in `codes`.
    void make() {
        dm = std::make_unique<tNVDisplayManager>(env.get(), form.get());
        // Requests are recorded on their way to the list manager, but for
        // those the contents panel sends itself when it is rebuilt or its
        // current item changes (the selection changed, the page entries).
        auto handler = env->OnRequest;
        // The earlier handler is captured by value because this assignment replaces it; calling
        // env->OnRequest from inside would re-enter the lambda without end. A code is noted before
        // it is passed on, so a request that triggers another appears ahead of it.
        env->OnRequest = [this, handler](TObject* s, int code) {
            if (code != reqtargetlist && code != reqthumbbuttons) codes.push_back(code);
            handler(s, code);
        };
    }
    static void click(TControl* c) { QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(4, 4)); }
    // Members are destroyed in reverse order of declaration, so the environment must stay first to
    // outlive the objects that hold its pointer.
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    std::unique_ptr<tNVPanelMan> pm;
    std::unique_ptr<tNVDisplayManager> dm;
    // Codes in the order they were sent, without the two that make() filters out. Tests clear it
    // just before the step they check and then compare the whole vector, so an extra request fails
    // them too.
    std::vector<int> codes;
};

// A null log leaves OnClick unset, as for the separator and the submenu parent. The handler logs
// the caption as passed in, ampersand included, which shows that the original menu entry's handler
// ran. The log has to outlive any click on the entry.
TMenuItem* entry(TComponent* owner, TMenuItem* parent, const std::string& caption, std::vector<std::string>* log,
                 bool visible = true) {
    auto* e = new TMenuItem(owner);
    e->SetCaption(caption);
    e->SetHint("hint of " + caption);
    e->SetVisible(visible);
    if (log) e->OnClick = [log, caption](TObject*) { log->push_back(caption); };
    parent->Add(e);
    return e;
}

}  // namespace

// The mirror flattens the menu into one row of buttons: hidden entries and the separator get none,
// the ampersand is dropped, and a submenu gives one button per visible child with the parent's
// caption in front. Nesting stops there, so "number" gets a button but its child "third level"
// does not.
TEST_F(DisplayMan, TheMenuMirrorKeepsTheMenusOrderAndRunsItsHandlers) {
    TPopupMenu holder(nullptr);
    TMenuItem* root = holder.Items();
    std::vector<std::string> ran;
    entry(&holder, root, "&Copy", &ran);
    entry(&holder, root, "Hidden", &ran, false);
    entry(&holder, root, "-", nullptr);
    TMenuItem* rename = entry(&holder, root, "Rename", nullptr);
    entry(&holder, rename, "prefix", &ran);
    entry(&holder, rename, "gone", &ran, false);
    TMenuItem* number = entry(&holder, rename, "number", &ran);
    entry(&holder, number, "third level", &ran);
    entry(&holder, root, "Print", &ran);
    // Set before make(), because nothing later in the test asks for the mirror to be built again.
    env->Aselecteditems = root;
    make();
    tNVButtonGroup* m = dm->MenuMirror();
    ASSERT_NE(m, nullptr);
    std::vector<std::string> caps;
    for (tnvspeedbut* b : m->butlist()) caps.push_back(b->Caption());
    EXPECT_EQ(caps, (std::vector<std::string>{"Copy", "Rename  prefix", "Rename  number", "Print"}));
    EXPECT_EQ(m->gethint(1), "hint of prefix");
    // The index counts mirror buttons, not menu entries: "Print" is the fifth entry of the root
    // but button 3, and button 1 runs the submenu's "prefix".
    for (int i = 0; i < 4; ++i) dm->controlclick2(i);
    EXPECT_EQ(ran, (std::vector<std::string>{"&Copy", "prefix", "number", "Print"}));
    dm->controlclick2(9);  // past the table: nothing
    EXPECT_EQ(ran.size(), 4u);
}

// The keywords panel is told of each new current item by the list manager
// and re-lists its targets at every change of the selection.
TEST_F(DisplayMan, TheKeywordsPanelFollowsTheCurrentItem) {
    make();
    tNVKWPanel* kw = dm->KeywordsPanel();
    ASSERT_NE(kw, nullptr);
    EXPECT_EQ(env->AKWPanel, kw);
    dm->showkw();
    EXPECT_TRUE(kw->Visible());
    tNVPlayList* root = dm->ListManager()->RootPlaylist();
    auto* pl = new tNVPlayItemPL(env.get(), "", root, "General", "L");
    auto* pic = new tNVPlayItemJPEG(env.get(), "/nowhere/p.jpg", pl->SubList.get(), "General", "p");
    pic->Keywords.Add("river");
    // The picture carries its keyword before it becomes current, so the target list can show
    // "river" without a further request.
    dm->ListManager()->NewItem(pic);
    ASSERT_EQ(kw->Targets(), (std::vector<tNVPlayItem*>{pic}));
    EXPECT_EQ(kw->TargetList->Items().List().ToVector(), (std::vector<std::string>{"river"}));
    pic->Keywords.Add("lake");
    // Adding to Keywords directly does not refresh the panel's list; this request does. The
    // recorder leaves the code out of `codes` but still forwards it. "lake" then comes before
    // "river" although it was added later, since the list is sorted.
    env->Request(nullptr, reqtargetlist);
    EXPECT_EQ(kw->TargetList->Items().List().ToVector(), (std::vector<std::string>{"lake", "river"}));
}

// The panel and the search frame listen to the environment, which the main
// window frees before its own child windows: they go with the display
// manager and leave nothing of theirs in the environment.
TEST_F(DisplayMan, TheKeywordsPanelAndTheSearchFrameGoWithTheDisplayManager) {
    // Both counts are taken before make(), so the checks measure only what the manager adds and do
    // not depend on what the world registered earlier.
    const int listeners = env->ListenerCount();
    const size_t styled = env->AStyledControls.size();
    make();
    EXPECT_EQ(env->ListenerCount(), listeners + 1);
    EXPECT_GE(env->AStyledControls.size(), styled + 6);
    // The addresses are collected while the lists are alive. After the reset they are only
    // compared with the entries of AStyledControls and must not be dereferenced.
    const std::vector<TObject*> theirs = {dm->KeywordsPanel()->KeywordList, dm->KeywordsPanel()->GroupList,
                                          dm->KeywordsPanel()->TargetList,  dm->SearchFrame()->list1,
                                          dm->SearchFrame()->list2,         dm->SearchFrame()->List4};
    dm.reset();
    EXPECT_EQ(env->ListenerCount(), listeners);
    EXPECT_EQ(env->AKWPanel, nullptr);
    for (TObject* o : theirs)
        EXPECT_EQ(std::count(env->AStyledControls.begin(), env->AStyledControls.end(), o), 0);
    // Runs a change of current item with the panel and the frames already freed; a listener of
    // theirs left in the environment could be called here.
    env->setpi(nullptr, nullptr);
}

TEST_F(DisplayMan, ShowframeTogglesOneFrameAtATime) {
    make();
    TFrame* a = dm->SearchFrame();
    TFrame* b = dm->WallpaperFrame();
    dm->showframe(a);
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(a->Left(), 200);
    EXPECT_EQ(a->Top(), 200);
    dm->showframe(a);  // showing: hidden again
    EXPECT_FALSE(a->Visible());
    // Shown again so that the next call has a visible frame to replace: asking for b must hide a
    // without a separate call.
    dm->showframe(a);
    dm->showframe(b);
    EXPECT_FALSE(a->Visible());
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->Left(), 200);
    // A null frame shows nothing and hides the one that is up.
    dm->showframe(nullptr);
    EXPECT_FALSE(b->Visible());
}

TEST_F(DisplayMan, ViewportCommandsHideTheWelcomeFrameAndLightTheirLamps) {
    make();
    struct Row {
        int n;
        bool* flag;
    } rows[] = {{2, &env->Stretchit}, {3, &env->Shrinkit}, {6, &env->fillit}};
    // Only the flip is checked, so the rows hold whatever the flags' defaults are. The welcome
    // frame is shown anew in each round because the command before has hidden it.
    for (const Row& r : rows) {
        const bool before = *r.flag;
        dm->WelcomeFrame()->Show();
        codes.clear();
        dm->viewclick(r.n);
        EXPECT_NE(*r.flag, before) << r.n;
        EXPECT_FALSE(dm->WelcomeFrame()->Visible());
        EXPECT_EQ(codes, std::vector<int>{reqresizepics}) << r.n;
    }
    env->Stretchit = true;
    env->Shrinkit = false;
    // The flags were written directly, so the lamps have to be brought in line by hand. One flag
    // is on and one off, to see both lamp colours.
    dm->Setviewindicators();
    EXPECT_EQ(dm->ViewportGroup()->butlist()[2]->indcol, TColor(0x8000));
    EXPECT_EQ(dm->ViewportGroup()->butlist()[3]->indcol, TColor(0xFF));
    codes.clear();
    dm->viewclick(1);
    EXPECT_EQ(codes, std::vector<int>{reqclearall});
    // Button 5 stays disabled until the access word is given; the test of the access word checks
    // the other state.
    EXPECT_FALSE(dm->ViewportGroup()->butlist()[5]->Enabled());
}

TEST_F(DisplayMan, ExtractThumbsPutsThePictureMarginBack) {
    make();
    // Two margins, so that putting back a fixed number instead of the earlier value would fail at
    // least one round.
    for (int margin : {5, 7}) {
        env->border = margin;
        // Starts at a value the margin never takes here, so the check for 0 also fails if Extract
        // is not called at all.
        int during = -1;
        dm->ListManager()->commands.Extract = [&](bool thumbs, bool full) {
            EXPECT_TRUE(thumbs);
            EXPECT_FALSE(full);
            during = env->border;
        };
        dm->ExtractThumbs();
        EXPECT_EQ(during, 0);
        EXPECT_EQ(env->border, margin);
    }
}

TEST_F(DisplayMan, PopulatingWallpapersWithoutAFolderGivesTheColourTilesAndClears) {
    make();
    dm->WallpaperFolder = orvtest::TestHome() + "no-wallpapers-here";
    codes.clear();
    dm->PopulateWallpaper();
    // The grid tile, then the six colours.
    TFrame6* frame = dm->WallpaperFrame();
    // The count is asserted first because the tiles are then read by index. Tile 0 is the grid, so
    // Tile(1) is the first colour and Tile(3) the third.
    ASSERT_EQ(frame->TileCount(), 7);
    EXPECT_EQ(frame->Tile(1)->Picture().Bitmap().GetPixel(50, 50), ColorToRGB(clBlack));
    // clHighlight is a system colour, not an RGB value, so it is resolved with ColorToRGB before
    // it can match a pixel.
    EXPECT_EQ(frame->Tile(3)->Picture().Bitmap().GetPixel(50, 50), ColorToRGB(clHighlight));
    EXPECT_EQ(codes, (std::vector<int>{reqclearall, reqresetall}));
    // No wallpaper remembered: the first plain colour is pasted and shown.
    EXPECT_TRUE(dm->WallpaperImage()->Visible());
    EXPECT_EQ(dm->WallpaperImage()->Picture().Bitmap().GetPixel(3, 3), ColorToRGB(clBlack));
}

TEST_F(DisplayMan, TheAccessWordSwitchesDiagnosticsOnOtherAnswersClearTheCurrentItem) {
    make();
    {
        TScriptedDialogs dialogs;
        dialogs.PlanText("qiwk");
        dm->NewPassWord();
    }
    EXPECT_TRUE(env->diagmode);
    EXPECT_TRUE(dm->WelcomeFrame()->tnvspeedbut1->Visible());
    EXPECT_EQ(dm->ViewportGroup()->butlist()[5]->Caption(), "build help");
    EXPECT_TRUE(dm->ViewportGroup()->butlist()[5]->Enabled());
    {
        TScriptedDialogs dialogs;
        // The second argument false stands for a cancelled prompt. Each answer has its own scope,
        // so the script of the first is gone before this one is planned.
        dialogs.PlanText("", false);
        dm->NewPassWord();
    }
    EXPECT_EQ(dm->ListManager()->CurrentItem(), nullptr);
}

TEST_F(DisplayMan, TheAccessWordMakesTheDiagnosticsWindowOnceAndTheLogReachesIt) {
    make();
    env->Diag("before the window");
    for (int round = 0; round < 2; ++round) {
        TScriptedDialogs dialogs;
        dialogs.PlanText("qiwk");
        dm->NewPassWord();
    }
    auto* box = dynamic_cast<tNVDiagBox*>(env->DiagListbox);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(box->Parent(), env->ACentrePanel);
    // One window for the run: the second word showed the same one.
    auto* centre = dynamic_cast<TWinControl*>(env->ACentrePanel);
    int boxes = 0;
    // Each dynamic_cast comparison adds 1 for a child that is a diagnostics window and 0 for any
    // other control.
    for (int i = 0; i < centre->ControlCount(); ++i) boxes += dynamic_cast<tNVDiagBox*>(centre->Controls(i)) != nullptr;
    EXPECT_EQ(boxes, 1);
    env->Diag("after the window");
    // A count of 1 shows that the line written before the window existed is not carried over into
    // it.
    ASSERT_EQ(box->LogList()->Count(), 1);
    EXPECT_EQ(box->LogList()->Items()[0], "after the window");
    // Requests write their line through the environment into the window.
    env->Request(nullptr, 23);
    EXPECT_EQ(box->LogList()->Items()[box->LogList()->Count() - 1], "listman onrequest 23");
}

TEST_F(DisplayMan, WelcomeStartAttachesTheMenuAndHides) {
    make();
    TMainMenu menu(form.get());
    env->AMainMenu = &menu;
    TFrame14* w = dm->WelcomeFrame();
    dm->phase2();
    EXPECT_TRUE(w->Visible());
    click(w->tnvspeedbut2);
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(form->Menu(), &menu);
    w->Show();
    // The button click has attached the menu already, so this checks that phase3 can run again and
    // still hides the frame.
    dm->phase3();  // already attached: stays attached
    EXPECT_EQ(form->Menu(), &menu);
    EXPECT_FALSE(w->Visible());
    w->Show();
    w->Label1Click(w);
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(TFrame14::FeedbackBody("Orvinel 1"), "Re:   Orvinel 1\nHello,\n \n---message---- \n");
}

TEST_F(DisplayMan, RestoreAllDefaultsTakesEverySettingBack) {
    make();
    env->Stretchit = !env->Stretchit;
    env->skin = 3;
    dm->WelcomeFrame()->tnvspeedbut1Click(nullptr);
    // A second environment supplies the default of Stretchit, so the test need not repeat its
    // value.
    tNVEnvironment fresh(nullptr);
    EXPECT_EQ(env->Stretchit, fresh.Stretchit);
    EXPECT_EQ(env->skin, 0);
}

TEST_F(DisplayMan, HelpAndWebsiteGoToTheDesktopOpenerWithOneArgument) {
    const std::string bin = orvtest::TestHome() + "fakebin";
    std::filesystem::create_directories(bin);
    const std::string log = bin + "/opened.txt";
    orvtest::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log + "'\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    // Copied into a string, since the pointer from getenv may not survive the setenv below.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    make();
    dm->WelcomeFrame()->HelpFile = "/opt/orvinel/Orvinel.chm";
    env->homepage = "https://example.org/a b;$(rm -rf x)";
    dm->WelcomeFrame()->b7Click(nullptr);
    dm->WelcomeFrame()->b1Click(nullptr);
    for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i) QTest::qWait(20);
    std::string text;
    // The openers run as separate processes, so the log is polled for up to 100 times 20 ms.
    // Counting line ends rather than testing for text keeps a half-written line from passing.
    for (int i = 0; i < 100; ++i) {
        text = orvtest::ReadFile(log);
        if (std::count(text.begin(), text.end(), '\n') >= 2) break;
        QTest::qWait(20);
    }
    setenv("PATH", oldPath.c_str(), 1);
    // Each line is searched for on its own, because the two processes may write in either order.
    EXPECT_NE(text.find("1|/opt/orvinel/Orvinel.chm\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1|https://example.org/a b;$(rm -rf x)\n"), std::string::npos) << text;
}

// ---------------------------------------------------------------- sizes

TEST_F(DisplayMan, SizesFrameRadioItemsTypedSizesAndOk) {
    env->lastresizedx = 0;
    env->lastresizedy = 900;
    make();
    TFrameSizes* f = dm->SizesFrame();
    EXPECT_EQ(f->SpinEdit1->value(), 640);  // a remembered width of 0 keeps the standard one
    EXPECT_EQ(f->SpinEdit2->value(), 900);
    EXPECT_FALSE(f->Visible());
    f->SetUp(env.get());  // the same environment: nothing happens
    EXPECT_EQ(f->SpinEdit2->value(), 900);

    f->RadioGroup1->SetItemIndex(1);  // "800*600"
    EXPECT_EQ(f->SpinEdit1->value(), 800);
    EXPECT_EQ(f->SpinEdit2->value(), 600);
    // Writing the sizes from a radio item must not count as typing, or the item just chosen would
    // lose its mark.
    EXPECT_EQ(f->RadioGroup1->ItemIndex(), 1);
    QLineEdit* e = f->SpinEdit1->Field()->Editor();
    e->selectAll();
    QTest::keyClicks(e, "1234");
    EXPECT_EQ(f->RadioGroup1->ItemIndex(), -1);  // typed: a custom size

    auto* strip = dynamic_cast<TControl*>(env->ARightStrip);
    ASSERT_TRUE(strip->Visible());
    // The width tells when the size was read: 1 while the right strip still shows, 777 once it is
    // hidden. Finding 777 in the field proves the order.
    f->ViewscreenSize = [strip] { return TPoint{strip->Visible() ? 1 : 777, 555}; };
    f->RadioGroup1->SetItemIndex(5);  // "Viewscreen size", read after the strip hides
    EXPECT_EQ(f->SpinEdit1->value(), 777);
    EXPECT_EQ(f->SpinEdit2->value(), 555);

    std::vector<std::string> oks;
    f->OnOK = [&](bool reset, int w, int h) {
        oks.push_back(std::to_string(reset) + " " + std::to_string(w) + "x" + std::to_string(h));
    };
    dm->showframe(f);
    {
        TScriptedDialogs dialogs;
        dialogs.SetDefault(mrOk);
        // A height of 0 is refused: one message, no OnOK call, and the frame stays up for a
        // correction.
        f->SpinEdit2->setvalue(0);
        f->tnvspeedbut2Click(nullptr);
        EXPECT_EQ(dialogs.Log().size(), 1u);  // said so
        EXPECT_TRUE(f->Visible());            // and stays open
        EXPECT_TRUE(oks.empty());
    }
    f->SpinEdit2->setvalue(500);
    f->tnvspeedbut2Click(nullptr);
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(oks, std::vector<std::string>{"0 777x500"});
    EXPECT_EQ(env->lastresizedx, 777);
    EXPECT_EQ(env->lastresizedy, 500);
}

// Builds its own world instead of using the fixture. The manager sits in a unique_ptr so that it
// can be freed by hand before FreeStores and before the form and the environment go out of scope.
TEST(OpenRoad, FileOpenHandsTheChosenFilesToTheOpeningRequest) {
    shelltest::UseCollectionClasses();
    tNVEnvironment env(nullptr);
    env.Settingup = false;
    TForm form(nullptr);
    env.mainform = &form;
    tNVPanelMan pm(&env, &form);
    auto dmp = std::make_unique<tNVDisplayManager>(&env, &form);
    tNVDisplayManager& dm = *dmp;
    std::vector<std::string> opened;
    auto handler = env.OnRequest;
    env.OnRequest = [&](TObject* s, int code) {
        // The opening request stops here and is only recorded, so the made-up paths never reach
        // the real handler; other requests go on as usual.
        if (code != reqopenfiles) return handler(s, code);
        for (int i = 0; i < env.openfilelist.Count(); ++i) opened.push_back(env.openfilelist[i]);
    };
    std::string filter;
    bool answer = true;
    Tmyopendialog::Script = [&](Tmyopendialog& d) {
        filter = d.Filter;
        // The files are filled in even when the answer is false, so an empty result on the second
        // click shows that the cancel was honoured.
        d.Files = {"/p/a.jpg", "/p/b c.jpg"};
        return answer;
    };
    dm.group2click(2);
    EXPECT_EQ(opened, (std::vector<std::string>{"/p/a.jpg", "/p/b c.jpg"}));
    EXPECT_NE(filter.find("pictures ("), std::string::npos);
    answer = false;  // cancelled: nothing is opened
    opened.clear();
    dm.group2click(2);
    // Script is static and its lambda refers to locals of this test, so it must be cleared before
    // they go.
    Tmyopendialog::Script = nullptr;
    EXPECT_TRUE(opened.empty());
    // The recorder refers to locals that are destroyed before the environment, so the earlier
    // handler goes back first.
    env.OnRequest = handler;
    dmp.reset();
    FreeStores(env);
}
