// The main menu: its entries as built, what each handler sends where, the
// switched-off entries, check marks, lettering and detaching.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "controls/NVButtonGroup.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVListMan.h"
#include "shell/NVPanelMan.h"
#include "shell/panemenu.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// What reached which route, as one text: "GR 25", "REQ 4 null", "EDIT 30".
class MainMenu : public ::testing::Test {
protected:
    // Builds the menu on a form, then the managers, and puts recorders on the routes last, because
    // the list manager whose hooks they replace is reached through the display manager. The tests
    // rely on the state left here: the menu attached, the option off and edition 1.
    void SetUp() override {
        env = shelltest::NewEnvironment();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 900, 700);
        // The environment keeps a plain pointer; the fixture owns the form and frees it in
        // TearDown.
        env->mainform = form.get();
        menu = std::make_unique<tNVMainMenu>(env.get(), form.get());
        menu->Attach(true);
        menu->HideSwitchedOff(false, 1);
        menu->Register();
        pm = std::make_unique<tNVPanelMan>(env.get(), form.get());
        form->Show();
        dm = std::make_unique<tNVDisplayManager>(env.get(), form.get());
        menu->SetDisplayManager(dm.get());
        auto handler = env->OnRequest;
        // Takes the place of the handler that was there, which is not called on. The " null"
        // ending makes the sender visible: Clear1 logs "REQ 4 null" because it passes no sender,
        // Clearall1 logs "REQ 3".
        env->OnRequest = [this](TObject* s, int code) {
            log.push_back("REQ " + std::to_string(code) + (s ? "" : " null"));
        };
        (void)handler;
        tNVListManager* lm = dm->ListManager();
        lm->hooks.GeneralRequest = [this](int c) { log.push_back("GR " + std::to_string(c)); };
        env->OnEditPic = [this](int c) { log.push_back("EDIT " + std::to_string(c)); };
        env->presetclick = [this](int n) { log.push_back("APPLY " + std::to_string(n)); };
        env->presetclickr = [this](int n) { log.push_back("SAVE " + std::to_string(n)); };
        // Each command only writes its label to the log. The labels are what the tables below
        // compare with, and their spelling can differ from the member's, as with SaveList and
        // "savelist".
        auto& c = lm->commands;
        c.playall = [this] { log.push_back("playall"); };
        c.BatchName = [this] { log.push_back("BatchName"); };
        c.CollapseItems = [this] { log.push_back("CollapseItems"); };
        c.encryptitems = [this] { log.push_back("EncryptItems"); };
        c.RandomPl = [this] { log.push_back("RandomPl"); };
        c.SaveList = [this] { log.push_back("savelist"); };
        c.printplaylist = [this] { log.push_back("printplaylist"); };
        c.newpl = [this] { log.push_back("newpl"); };
        c.NewDataBase = [this] { log.push_back("NewDataBase"); };
        c.DeleteItems = [this](bool f) { log.push_back(f ? "DeleteItems files" : "DeleteItems"); };
        // The flag is printed as 0 or 1, so a call with true, 0, 0 is logged as "BatchSize 1 0 0".
        c.BatchSize = [this](bool r, int w, int h) {
            log.push_back("BatchSize " + std::to_string(r) + " " + std::to_string(w) + " " + std::to_string(h));
        };
        // The two flags are written without a blank between them: false and true give "Extract
        // 01".
        c.Extract = [this](bool t, bool f) { log.push_back("Extract " + std::to_string(t) + std::to_string(f)); };
    }
    // The managers and the menu were given plain pointers to the form, so they go before it. The
    // environment is still alive for FreeStores and is released with the fixture.
    void TearDown() override {
        dm.reset();
        menu.reset();
        pm.reset();
        form.reset();
        FreeStores(*env);
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed lookup the caller still receives null, so a test that follows the pointer at
    // once stops there.
    TMenuItem* at(const std::string& name) {
        TMenuItem* e = menu->Find(name);
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // Clears the log first, so the result holds just what this one click sent. A missing entry is
    // recorded as a failure and gives an empty result.
    std::vector<std::string> run(const std::string& name) {
        log.clear();
        if (TMenuItem* e = at(name)) e->Click();
        return log;
    }
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    std::unique_ptr<tNVMainMenu> menu;
    std::unique_ptr<tNVPanelMan> pm;
    std::unique_ptr<tNVDisplayManager> dm;
    std::vector<std::string> log;
};

// A current item whose deletion is recorded instead of carried out.
class DeletableItem : public tNVPlayItem {
public:
    explicit DeletableItem(tNVEnvironment* env) : tNVPlayItem(env, "/tmp/none.jpg", nullptr, "", "pic") {}
    // Keeps the flag of each call in order: true asks for the file to go as well, false removes
    // only the item. No file is touched.
    void OnDeletePic(TObject*, bool deleteFile) override { deleted.push_back(deleteFile); }
    std::vector<bool> deleted;
};

}  // namespace

// The two arrays run parallel to the root entries. At the start the first three menus are hidden,
// and the toggle test at the end of the file builds on these same states.
TEST_F(MainMenu, TopLevelCaptionsAndStartVisibility) {
    TMenuItem* root = menu->MainMenu1->Items();
    ASSERT_EQ(root->Count(), 5);
    const char* captions[] = {"&1.File", "&2.Selected playitems-", "&3.Edit playitem-", "&4.Viewing area",
                              "&5.Help"};
    const bool shown[] = {false, false, false, true, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(root->Items(i)->Caption(), captions[i]);
        EXPECT_EQ(root->Items(i)->Visible(), shown[i]) << captions[i];
    }
    EXPECT_FALSE(at("build1")->Visible());
    // Opening files, acquiring and the open panel are the window's only
    // ways to them: they show.
    EXPECT_TRUE(at("Open1")->Visible());
    EXPECT_TRUE(at("Acquireimagesfromcamerascanner1")->Visible());
    EXPECT_TRUE(at("Showtheopenstuffpanel1")->Visible());
    EXPECT_FALSE(at("Makeanewplaylist1")->Visible());
    EXPECT_TRUE(at("Addafoldertomonitor1")->Visible());
    EXPECT_FALSE(at("Showinfoblock1")->Visible());
    EXPECT_EQ(at("Packdatabase1")->Caption(), "\"Pack\" one or more databases.");
    // This tag marks the entries that HideSwitchedOff takes away while the option is off.
    EXPECT_EQ(at("Packdatabase1")->Tag, 5);
    // Two entries share the caption because one applies and the other saves the tenth preset; the
    // command table below tells them apart as "APPLY 9" and "SAVE 9".
    EXPECT_EQ(at("N101")->Caption(), "10");
    EXPECT_EQ(at("N102")->Caption(), "10");
    // The environment must hold the menu's own objects and not copies, hence the comparison of
    // pointers.
    EXPECT_EQ(env->Aselecteditems, menu->selecteditems1);
    EXPECT_EQ(env->AMainMenu, menu->MainMenu1);
    EXPECT_EQ(env->Abuild, menu->build1);
}

// Each row clicks one entry and compares the whole log, so an extra or doubled command fails as
// well. Click works on hidden entries too: Makeanewplaylist1 is not visible at the start but still
// sends "newpl".
TEST_F(MainMenu, EveryEntrySendsItsCommand) {
    // An empty list means that nothing may reach a recorded route. Different entries may share a
    // command, such as Collage1 and Playthemall1. Preset numbers start at 0, so N11 sends 0 and
    // N101 sends 9. The three positions checked fit a grid counted by rows from 30: the centre is
    // 30 + 3 + 1 = 34 and the bottom right 30 + 6 + 2 = 38.
    const struct {
        const char* entry;
        std::vector<std::string> sent;
    } rows[] = {
        {"Copy1", {"GR 25"}},
        {"Cut1", {"GR 26"}},
        {"Paste1", {"GR 27"}},
        {"tobmpbitmap1", {"GR 17"}},
        {"togifgraphicinterchangeformat1", {"GR 18"}},
        {"tojpgjointphotographicexpertsgroup1", {"GR 11"}},
        {"topngprogrammableinterchangenetworkgroup1", {"GR 20"}},
        {"totifbitmap1", {"GR 19"}},
        {"Collage1", {"playall"}},
        {"Deletethem1", {"DeleteItems files"}},
        {"Removethem1", {"DeleteItems"}},
        {"Desciptions1", {"GR 16"}},
        {"Emailpictures1", {"GR 24"}},
        {"EncryptDecryptSelecteditems1", {"EncryptItems"}},
        {"ExtractSelectedItems2", {"Extract 01"}},
        {"MakeanewcategoryforSelectedItems1", {"CollapseItems"}},
        {"Duplicatthem1", {"GR 4"}},
        {"Makewebpages1", {"GR 7"}},
        {"mirror1", {"GR 30"}},
        {"Packdatabase1", {"GR 1"}},
        {"Playthemall1", {"playall"}},
        {"Printplaylists1", {"GR 12"}},
        {"Printthem1", {"GR 13"}},
        {"singleitem1", {"BatchName"}},
        {"asasequence1", {"BatchName"}},
        {"addaprefix1", {"GR 22"}},
        {"addasuffix1", {"GR 23"}},
        {"Saveplayitems1", {"GR 21"}},
        {"BatchSize1", {"BatchSize 0 0 0"}},
        {"Resettofullsize1", {"BatchSize 1 0 0"}},
        {"Saveplaylistsandplayitems1", {"GR 9"}},
        {"AlphaSort1", {"GR 14"}},
        {"SortDescending1", {"GR 29"}},
        {"Sortthemintoarandomorder1", {"GR 15"}},
        {"soundfile1", {"GR 28"}},
        {"ShowSelectedItemsasthumbnails2", {"GR 10"}},
        {"Wallpaperonoff1", {"GR 5"}},
        {"desktop1", {"GR 8"}},
        {"nothing1", {}},
        {"Sort1", {}},
        {"Makeanewplaylist1", {"newpl"}},
        {"Makeanewdatabase1", {"NewDataBase"}},
        {"RecentDirectories1", {}},
        {"Topleft1", {"EDIT 30"}},
        {"Centrecentre1", {"EDIT 34"}},
        {"Bottomright1", {"EDIT 38"}},
        {"Clear1", {"REQ 4 null"}},
        {"Clearall1", {"REQ 3"}},
        {"AutoColor1", {"EDIT 76"}},
        {"Undoredocolors1", {"EDIT 79"}},
        {"Crop1", {"EDIT 12"}},
        {"Description1", {"EDIT 1"}},
        {"Keywords1", {"EDIT 2"}},
        {"Name1", {"EDIT 0"}},
        {"Fliphorizontal1", {"EDIT 8"}},
        {"Rotateleft1", {"EDIT 11"}},
        {"N11", {"APPLY 0"}},
        {"N51", {"APPLY 4"}},
        {"N101", {"APPLY 9"}},
        {"N12", {"SAVE 0"}},
        {"N102", {"SAVE 9"}},
        {"Print1", {"EDIT 7"}},
        {"Redeyefix1", {"EDIT 4"}},
        {"Fullsize1", {"EDIT 70"}},
        {"Resetalltheabove1", {"EDIT 75"}},
        {"N4", {"REQ 7"}},
        {"Sendtoback1", {"REQ 1"}},
        {"Sizesetc1", {"EDIT 4"}},
        {"build2", {"GR 2"}},
        {"makertfs1", {"GR 3"}},
        {"Show21", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(run(r.entry), r.sent) << r.entry;
}

// These handlers are called through member pointers with a null sender, so they must not depend on
// the entry that was clicked.
TEST_F(MainMenu, HandlersNoEntryCallsForwardAsWell) {
    const struct {
        void (tNVMainMenu::*handler)(TObject*);
        std::vector<std::string> sent;
    } rows[] = {
        {&tNVMainMenu::SavePlaylist1Click, {"savelist"}},
        {&tNVMainMenu::RemoveSelectedItems1Click, {"DeleteItems"}},
        {&tNVMainMenu::Batchcopysizes1Click, {"BatchSize 0 0 0"}},
        {&tNVMainMenu::BatchrenameSelecteditems1Click, {"BatchName"}},
        {&tNVMainMenu::Makearandomplaylist1Click, {"RandomPl"}},
        {&tNVMainMenu::PrintPlaylist1Click, {"printplaylist"}},
        {&tNVMainMenu::Createahelpfile1Click, {"GR 2"}},
        {&tNVMainMenu::SplitPlaylistpanel1Click, {"GR 6"}},
        {&tNVMainMenu::Batchconvertegfromjpgtobmp1Click, {"GR 11"}},
        {&tNVMainMenu::Calendar1Click, {"GR 31"}},
        {&tNVMainMenu::Borders1Click, {"EDIT 5"}},
        {&tNVMainMenu::Caption1Click, {"EDIT 3"}},
        {&tNVMainMenu::Effects1Click, {"EDIT 6"}},
        {&tNVMainMenu::Showkeywordpanel1Click, {"EDIT 2"}},
    };
    for (const auto& r : rows) {
        // The call does not go through run, so the log has to be emptied here; otherwise each row
        // would also see the commands of the rows before it.
        log.clear();
        (menu.get()->*r.handler)(nullptr);
        EXPECT_EQ(log, r.sent);
    }
}

// Checks both directions: a click changes the flag and the tick together, and SetCheckMarks brings
// the ticks into line with flags that were changed elsewhere.
TEST_F(MainMenu, ViewEntriesFollowTheirFlags) {
    env->Shrinkit = false;
    run("Shrinkpicstofit1");
    EXPECT_TRUE(env->Shrinkit);
    EXPECT_TRUE(at("Shrinkpicstofit1")->Checked());
    run("Shrinkpicstofit1");
    EXPECT_FALSE(at("Shrinkpicstofit1")->Checked());
    // The starting value is not set by the test, so the tick is compared with its opposite after
    // one click.
    const bool stretch = env->Stretchit;
    run("Stretchpicstofit1");
    EXPECT_EQ(at("Stretchpicstofit1")->Checked(), !stretch);
    // The toggles copy the tick into the flag and refresh.
    env->showinfo = false;
    // The flag is taken from the tick, so the tick needs a known start. The first click sets both
    // and asks for a refresh with REQ 5; the second clears both.
    at("Showinfoblock1")->SetChecked(false);
    EXPECT_EQ(run("Showinfoblock1"), (std::vector<std::string>{"REQ 5"}));
    EXPECT_TRUE(env->showinfo);
    run("Showinfoblock1");
    EXPECT_FALSE(env->showinfo);
    env->showbasebar = true;
    env->showsidebar = false;
    env->fillit = true;
    // The three flags were set directly, without a click, so the ticks can be right only if this
    // call reads them.
    menu->SetCheckMarks();
    EXPECT_TRUE(at("Showbasebarcontrols1")->Checked());
    EXPECT_FALSE(at("Showsidebarcontrols1")->Checked());
    EXPECT_TRUE(at("AdjustPicstoFill1")->Checked());
    run("textonly1");
    EXPECT_TRUE(env->textonly);
}

TEST_F(MainMenu, SwitchedOffEntriesAndEditions) {
    // Tag 5 entries that something made visible go unless the option is on.
    for (const char* n : {"Makeanewdatabase1", "Packdatabase1", "Duplicatthem1"}) at(n)->SetVisible(true);
    // With the option on, the tag 5 entries stay, and edition 1 keeps Duplicatthem1.
    menu->HideSwitchedOff(true, 1);
    EXPECT_TRUE(at("Makeanewdatabase1")->Visible());
    EXPECT_TRUE(at("Duplicatthem1")->Visible());  // this edition's own
    // Both arguments change at once and hide for different reasons: the option takes the two
    // database entries, the edition number takes Duplicatthem1. mirror1 falls under neither rule
    // and stays.
    menu->HideSwitchedOff(false, 2);
    EXPECT_FALSE(at("Makeanewdatabase1")->Visible());
    EXPECT_FALSE(at("Packdatabase1")->Visible());
    EXPECT_FALSE(at("Duplicatthem1")->Visible());  // another edition's
    EXPECT_TRUE(at("mirror1")->Visible());
}

TEST_F(MainMenu, LetteringSkipsHiddenEntriesAndSeparatorsAndRunsOutAfterZ) {
    // The File menu: the hidden entries and separators take no letter.
    TMenuItem* help = menu->Help1;
    // Adds 22 entries and one separator at i == 3. The five visible Help entries use a to e, which
    // leaves 21 letters. Extras 0 to 21 without the separator are exactly 21 entries, so extra 21
    // gets "z" and extra 22 finds no letter left.
    for (int i = 0; i < 23; ++i) {
        auto* extra = new TMenuItem(menu->MainMenu1);
        extra->SetCaption(i == 3 ? "-" : "extra " + std::to_string(i));
        help->Add(extra);
    }
    menu->Letter();
    EXPECT_EQ(at("Open1")->Caption(), "a.  Open one or more files");
    // A hidden entry keeps its plain caption and uses up no letter, so the visible ones around it
    // stay in sequence.
    EXPECT_EQ(at("Makeanewplaylist1")->Caption(), "Make a new playlist");
    EXPECT_EQ(at("Showtheopenstuffpanel1")->Caption(), "c.  Use the advanced \"open\" panel");
    EXPECT_EQ(at("Addafoldertomonitor1")->Caption(), "d.  Add a folder to monitor");
    EXPECT_EQ(at("Quit1")->Caption(), "f.  Quit ");
    // Lettering starts again at "a" in each menu and submenu, as Topleft1 shows too. A caption
    // that merely ends in "-", like the one of Renamethem1, is not taken for a separator.
    EXPECT_EQ(at("Collage1")->Caption(), "a.  Collage (F3)");
    EXPECT_EQ(at("Renamethem1")->Caption(), "h.  Rename them -");
    EXPECT_EQ(at("addaprefix1")->Caption(), "c.  add a prefix");
    EXPECT_EQ(at("Topleft1")->Caption(), "a.  Top left");
    EXPECT_EQ(at("Sizesetc1")->Caption(), "q.  Sizes, borders, effects etc");
    // The entries of the menu bar itself keep their numbers.
    EXPECT_EQ(menu->Find("File1")->Caption(), "&1.File");
    // Help: five visible entries, build1 hidden, then 22 extras and a line.
    EXPECT_EQ(at("Showsplashscreen1")->Caption(), "e.  Show splash screen");
    EXPECT_EQ(at("build1")->Caption(), "build");
    EXPECT_EQ(help->Items(help->Count() - 2)->Caption(), "z.  extra 21");
    // After "z" the letter is missing, but the dot and the blanks are still put in front.
    EXPECT_EQ(help->Items(help->Count() - 1)->Caption(), ".  extra 22");
}

TEST_F(MainMenu, TheMirrorShowsTheSelectedItemsCaptionsUnlettered) {
    tNVButtonGroup* m = dm->MenuMirror();
    ASSERT_NE(m, nullptr);
    // Letter runs before the captions are read, so the missing "a.  " below shows that the mirror
    // drops the prefix.
    menu->Letter();
    ASSERT_FALSE(m->butlist().empty());
    EXPECT_EQ(m->butlist()[0]->Caption(), "Collage (F3)");
    log.clear();
    // Index 0 is the first mirrored button and must reach the same command as a click on Collage1.
    dm->controlclick2(0);
    EXPECT_EQ(log, (std::vector<std::string>{"playall"}));
}

// Goes through no item, No, a closed box and Yes in turn. Three boxes in the log prove that the
// first click, without a current item, asked nothing.
TEST_F(MainMenu, DeleteAsksAndOnlyYesDeletesTheFile) {
    TScriptedDialogs dialogs;
    EXPECT_EQ(run("Delete1"), std::vector<std::string>{});  // no current item: no question
    EXPECT_EQ(dialogs.Log().size(), 0u);
    auto item = std::make_unique<DeletableItem>(env.get());
    // The environment does not own the item. The pointer is set back to null at the end, because
    // the item is destroyed when the test returns, before TearDown runs.
    env->currentitem = item.get();
    dialogs.Plan(mrNo);
    run("Delete1");
    dialogs.Plan(mrCancel);  // the box closed without an answer
    run("Delete1");
    EXPECT_TRUE(item->deleted.empty());
    dialogs.Plan(mrYes);
    run("Delete1");
    EXPECT_EQ(item->deleted, std::vector<bool>{true});
    ASSERT_EQ(dialogs.Log().size(), 3u);
    EXPECT_EQ(dialogs.Log()[0].text,
              "Are you sure you want to delete that play item AND associated file?\n\r(Remember other play items "
              "may also be accessing that file.)");
    // Removing alone asks no question: no answer is planned, and an unplanned box would throw. The
    // false it adds means that the file stays.
    menu->Remove1Click(nullptr);
    EXPECT_EQ(item->deleted, (std::vector<bool>{true, false}));
    env->currentitem = nullptr;
}

TEST_F(MainMenu, AboutNamesTheProductAndVersion) {
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    run("About1");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    // Only the two parts are looked for, so the rest of the text may change.
    EXPECT_NE(dialogs.Log()[0].text.find("Orvinel"), std::string::npos);
    EXPECT_NE(dialogs.Log()[0].text.find("v6.0a"), std::string::npos);
}

TEST_F(MainMenu, ADetachedMenuHidesItsBar) {
    menu->Attach(true);
    EXPECT_EQ(form->Menu(), menu->MainMenu1);
    ASSERT_NE(form->Window(), nullptr);
    // isHidden tells whether the bar itself was hidden, regardless of whether its window is on the
    // screen. Taking the menu off the form is not enough, since the bar remains a widget of the
    // window.
    EXPECT_FALSE(form->Window()->menuBar()->isHidden());
    menu->Attach(false);
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_TRUE(form->Window()->menuBar()->isHidden());
}

// Each root entry after the first flips from its starting state: the second goes from hidden to
// shown and the fourth from shown to hidden, while the first stays hidden.
TEST_F(MainMenu, ShowingTheRestOfTheMenusTogglesAllButTheFirst) {
    menu->Showtherestofthemenusforme1Click(nullptr);
    TMenuItem* root = menu->MainMenu1->Items();
    EXPECT_FALSE(root->Items(0)->Visible());
    EXPECT_TRUE(root->Items(1)->Visible());
    EXPECT_FALSE(root->Items(3)->Visible());
}
