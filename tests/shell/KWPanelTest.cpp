// The keywords panel: its targets by the window's state, applying, removing,
// adding and renaming keywords, and keyword groups, driven by synthesised
// clicks; saved records are read back from the playlists' files.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "collection/nvText.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "shell/NVKWPanel.h"
#include "shell/NVListMan.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

class KWPanel : public shelltest::KeywordWorld {
protected:
    void SetUp() override {
        KeywordWorld::SetUp();
        env->OnRequest = [this](TObject*, int code) { requests.push_back(code); };
        panel = new tNVKWPanel(form.get(), env.get());
        lists[0] = list("L1");
        lists[1] = list("L2");
    }
    void TearDown() override {
        delete panel;
        KeywordWorld::TearDown();
    }
    /// A playlist of the root with a file of its own.
    tNVPlayItem* list(const std::string& name) {
        auto* pl = new tNVPlayItemPL(env.get(), dir.file(name + ".zelpl"), lm->RootPlaylist(), "General", name);
        pl->SubList->ReadFlag = true;
        pl->SubList->SetOpen(true);
        return pl;
    }
    tNVPlayItem* picture(int listIndex, const std::string& name, std::initializer_list<const char*> keywords) {
        auto* p = new tNVPlayItemJPEG(env.get(), dir.file(name + ".jpg"), lists[listIndex]->SubList.get(), "General",
                                      name);
        for (const char* k : keywords) p->Keywords.Add(k);
        return p;
    }
    /// The panel told the current item, the displayed items and the selection.
    void nominate(tNVPlayItem* current, std::vector<tNVPlayItem*> shown, std::vector<tNVPlayItem*> chosen) {
        displayed = std::move(shown);
        selected = std::move(chosen);
        panel->SetPI(current, [this] { return displayed; }, [this] { return selected; });
    }
    void clickButton(int n) {
        tnvspeedbut* b = panel->Buttons->butlist()[static_cast<size_t>(n)];
        QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    /// The keywords of `name` as its playlist's file holds them.
    std::string saved(int listIndex, const std::string& name) {
        tNVPlayItemPL copy(env.get(), lists[listIndex]->FileName, nullptr, "General", "copy");
        copy.SubList->Read();
        for (tNVPlayItem* i : copy.SubList->Items())
            if (i->Name == name) return nvText::StringsToCommaText(i->Keywords);
        return "<none>";
    }
    static std::string keywords(const tNVPlayItem* i) { return nvText::StringsToCommaText(i->Keywords); }

    tNVKWPanel* panel = nullptr;
    tNVPlayItem* lists[2] = {};
    std::vector<tNVPlayItem*> displayed, selected;
    std::vector<int> requests;
};

}  // namespace

TEST_F(KWPanel, StartsAtItsSizeOrTheRememberedOneAndKeepsAUserResize) {
    EXPECT_EQ(panel->Width(), 460);
    EXPECT_EQ(panel->Height(), 400);
    EXPECT_FALSE(panel->Visible());
    env->class1 = 500;
    env->class2 = 300;
    tNVKWPanel second(form.get(), env.get());
    EXPECT_EQ(second.Width(), 500);
    EXPECT_EQ(second.Height(), 300);
    // A user resize of at least 200 by 100 is remembered, a smaller one not.
    panel->OnChange(250, 120);
    EXPECT_EQ(env->class1, 250);
    EXPECT_EQ(env->class2, 120);
    panel->OnChange(199, 300);
    EXPECT_EQ(env->class1, 250);
    // The keyword list has a column per 80 pixels, at least one.
    panel->Showkw(0);
    EXPECT_EQ(panel->KeywordList->Columns(), std::max(1, panel->KeywordList->Width() / 80));
    panel->SetWidth(210);
    EXPECT_EQ(panel->KeywordList->Columns(), 1);
}

TEST_F(KWPanel, TheModesWriteTheirTexts) {
    panel->Showkw(0);
    // The bottom group's three buttons stand one above the other.
    const auto& b = panel->Buttons->butlist();
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 0; i + 1 < b.size(); ++i) EXPECT_LE(b[i]->Top() + b[i]->Height(), b[i + 1]->Top() + 1);
    EXPECT_EQ(b[2]->Caption(), "Add a new keyword.");
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->TitleBar->Title()->Caption(), "Use this panel to Classify (add keywords to) playitems.");
    EXPECT_TRUE(panel->Buttons->Visible());
    EXPECT_FALSE(panel->ExclusionPanel->Visible());
    panel->Showkw(1);
    EXPECT_EQ(panel->TitleBar->Title()->Caption(), "Use this Panel to Search for playitems.");
    EXPECT_EQ(panel->Explanation->Caption(),
              "LIST OF ALL THE KEYWORDS FOUND THIS SESSION. Click on one to add it to the search list, or "
              "\"alt-click\" to exclude it from search.");
    EXPECT_EQ(panel->TargetLabel->Caption(), "LIST OF TERMS TO SEARCH FOR. Click to remove entry.");
    EXPECT_EQ(panel->ExclusionLabel->Caption(), "LIST OF TERMS TO EXCLUDE.  Click to remove entry.");
    EXPECT_FALSE(panel->Buttons->Visible());
    EXPECT_TRUE(panel->ExclusionPanel->Visible());
    // Rolled up, showing unrolls it.
    panel->shrink();
    EXPECT_TRUE(panel->TitleBar->Shrunk);
    panel->Showkw(0);
    EXPECT_FALSE(panel->TitleBar->Shrunk);
}

// The cases of the panel. Item one {ant, bee} in L1 and two {bee, cow} in
// L2; the master list holds ant, bee, cow, doe.
TEST_F(KWPanel, TargetsApplyingAndRemoving) {
    struct Case {
        const char* what;
        bool thumbnailPage;
        bool bothShown;      ///< both pictures displayed, else only the current one
        bool noCurrent;
        const char* clickKeyword;  ///< in the keyword list, or none
        const char* clickTarget;   ///< in the target list, or none
        std::vector<std::string> targetRows;
        const char* label;
        const char* first;   ///< keywords of the first item afterwards (memory and file)
        const char* second;
        const char* message;
    };
    const char* const both = "These keywords apply to these playitems. Click on one to remove it.";
    const Case cases[] = {
        {"two shown share only bee", false, true, false, nullptr, nullptr, {"bee"}, both, "ant,bee", "bee,cow", nullptr},
        {"ant applied to both", false, true, false, "ant", nullptr, {"ant", "bee"}, both, "ant,bee", "ant,bee,cow", nullptr},
        {"bee removed from both", false, true, false, nullptr, "bee", {}, "", "ant", "cow", nullptr},
        {"one shown: the current item", false, false, false, nullptr, nullptr, {"ant", "bee"},
         "These keywords apply to this playitem. Click on one to remove it.", "ant,bee", "bee,cow", nullptr},
        {"a keyword it has is not added twice", false, false, false, "bee", nullptr, {"ant", "bee"},
         "These keywords apply to this playitem. Click on one to remove it.", "ant,bee", "bee,cow", nullptr},
        {"thumbnail page: the one selected item", true, true, true, "doe", nullptr, {"bee", "cow", "doe"},
         "These keywords apply to all your selected playitems. Click on one to remove it.", "ant,bee", "bee,cow,doe",
         nullptr},
        {"no targets", false, false, true, "doe", nullptr, {}, "", "ant,bee", "bee,cow",
         "To apply a keyword, you either need to select or play some playitems, or thumbnails."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedDialogs dialogs;
        if (c.message) dialogs.Plan(mrOk);
        lists[0]->SubList->Clear();
        lists[1]->SubList->Clear();
        tNVPlayItem* one = picture(0, "one", {"ant", "bee"});
        tNVPlayItem* two = picture(1, "two", {"bee", "cow"});
        lists[0]->SubList->SavePL();
        lists[1]->SubList->SavePL();
        env->AMasterKeyWords.Clear();
        for (const char* k : {"ant", "bee", "cow", "doe"}) env->AMasterKeyWords.Add(k);
        env->Thumbpl = c.thumbnailPage ? lm->RootPlaylist() : nullptr;
        std::vector<tNVPlayItem*> shown = c.bothShown ? std::vector<tNVPlayItem*>{one, two}
                                                      : std::vector<tNVPlayItem*>{one};
        std::vector<tNVPlayItem*> chosen = c.thumbnailPage ? std::vector<tNVPlayItem*>{two}
                                                           : std::vector<tNVPlayItem*>{};
        nominate(c.noCurrent ? nullptr : one, shown, chosen);
        panel->Showkw(0);
        EXPECT_EQ(panel->PagePanel->Visible(), c.thumbnailPage);
        EXPECT_EQ(rows(panel->KeywordList), (std::vector<std::string>{"ant", "bee", "cow", "doe"}));
        if (c.clickKeyword) clickRow(panel->KeywordList, c.clickKeyword);
        if (c.clickTarget) clickRow(panel->TargetList, c.clickTarget);
        EXPECT_EQ(rows(panel->TargetList), c.targetRows);
        EXPECT_EQ(panel->TargetLabel->Caption(), c.label);
        EXPECT_EQ(keywords(one), c.first);
        EXPECT_EQ(keywords(two), c.second);
        EXPECT_EQ(saved(0, "one"), c.first);
        EXPECT_EQ(saved(1, "two"), c.second);
        EXPECT_EQ(panel->KeywordList->SelCount(), 0);
        // The save-group button shows only for a set of more than one keyword.
        EXPECT_EQ(panel->Buttons->butlist()[0]->Visible(), c.targetRows.size() > 1);
        if (c.message) {
            ASSERT_EQ(dialogs.Log().size(), 1u);
            EXPECT_EQ(dialogs.Log()[0].text, c.message);
        } else {
            EXPECT_TRUE(dialogs.Log().empty());
        }
    }
}

TEST_F(KWPanel, AGroupSavedTwiceIsListedOnceAndAppliesAllItsKeywords) {
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    tNVPlayItem* one = picture(0, "one", {"sun", "sea"});
    tNVPlayItem* two = picture(1, "two", {});
    nominate(one, {one}, {});
    panel->Showkw(0);
    EXPECT_FALSE(panel->GroupPanel->Visible());
    clickButton(0);
    clickButton(0);
    EXPECT_EQ(rows(panel->GroupList), (std::vector<std::string>{"sea,sun"}));
    EXPECT_TRUE(panel->GroupPanel->Visible());
    // The group applied to another item.
    nominate(two, {two}, {});
    clickRow(panel->GroupList, "sea,sun");
    EXPECT_EQ(keywords(two), "sea,sun");
    EXPECT_EQ(saved(1, "two"), "sea,sun");
    EXPECT_EQ(panel->GroupList->SelCount(), 0);
    // An empty set is refused.
    tNVPlayItem* bare = picture(1, "bare", {});
    nominate(bare, {bare}, {});
    panel->SaveGroup();
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "The list is currently empty.");
}

TEST_F(KWPanel, AddingAndRenamingAKeyword) {
    TScriptedDialogs dialogs;
    tNVPlayItem* one = picture(0, "one", {"cat"});
    tNVPlayItem* two = picture(1, "two", {"cat", "dog"});
    env->AMasterKeyWords.Add("cat");
    env->AMasterKeyWords.Add("dog");
    nominate(one, {one, two}, {});
    panel->Showkw(0);
    dialogs.PlanText("pet");
    clickButton(2);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].caption, "Keyword Entry");
    EXPECT_EQ(dialogs.Log()[0].text, "Please Enter Keyword:");
    EXPECT_EQ(rows(panel->KeywordList), (std::vector<std::string>{"cat", "dog", "pet"}));
    EXPECT_EQ(keywords(one), "cat,pet");
    EXPECT_EQ(keywords(two), "cat,dog,pet");
    EXPECT_EQ(rows(panel->TargetList), (std::vector<std::string>{"cat", "pet"}));
    // A cancelled or empty entry changes nothing.
    dialogs.PlanText("", true);
    dialogs.PlanText("x", false);
    clickButton(2);
    clickButton(2);
    EXPECT_EQ(env->AMasterKeyWords.Count(), 3);

    // Rename: nothing before a keyword was clicked; then the last one clicked.
    panel->EditKeyword();
    EXPECT_EQ(dialogs.Log().size(), 3u);
    clickRow(panel->KeywordList, "dog");
    dialogs.PlanText("hound");
    requests.clear();
    panel->EditKeyword();
    ASSERT_EQ(dialogs.Log().size(), 4u);
    EXPECT_EQ(dialogs.Log()[3].caption, "Change keyword");
    EXPECT_EQ(dialogs.Log()[3].text, "Replace dog with :");
    EXPECT_EQ(env->AMasterKeyWords.ToVector(), (std::vector<std::string>{"cat", "hound", "pet"}));
    EXPECT_EQ(panel->KeywordList->Count(), 0);
    EXPECT_EQ(keywords(two), "cat,hound,pet");
    EXPECT_EQ(saved(1, "two"), "cat,hound,pet");
    EXPECT_EQ(requests, (std::vector<int>{reqsaved}));
    // The keyword list comes back at the next item.
    nominate(one, {one}, {});
    EXPECT_EQ(rows(panel->KeywordList), (std::vector<std::string>{"cat", "hound", "pet"}));
}

TEST_F(KWPanel, AKeywordTheRecordCannotKeepIsRefusedAndNothingChanges) {
    TScriptedDialogs dialogs;
    tNVPlayItem* one = picture(0, "one", {"cat"});
    env->AMasterKeyWords.Add("cat");
    nominate(one, {one}, {});
    panel->Showkw(0);
    // One character, and a comma that would split it in two, both came back
    // changed from the playlist's file.
    for (const char* typed : {"a", "red,blue"}) {
        dialogs.PlanText(typed);
        dialogs.Plan(mrOk);
        clickButton(2);
    }
    ASSERT_EQ(dialogs.Log().size(), 4u);
    for (size_t i : {1u, 3u}) {
        EXPECT_EQ(dialogs.Log()[i].kind, "message");
        EXPECT_EQ(dialogs.Log()[i].text, nvText::kKeywordRefused);
    }
    EXPECT_EQ(keywords(one), "cat");
    EXPECT_EQ(env->AMasterKeyWords.ToVector(), (std::vector<std::string>{"cat"}));

    // A rename to such a keyword leaves the old one in place.
    clickRow(panel->KeywordList, "cat");
    dialogs.PlanText("b");
    dialogs.Plan(mrOk);
    panel->EditKeyword();
    ASSERT_EQ(dialogs.Log().size(), 6u);
    EXPECT_EQ(dialogs.Log()[5].text, nvText::kKeywordRefused);
    EXPECT_EQ(keywords(one), "cat");
    EXPECT_EQ(env->AMasterKeyWords.ToVector(), (std::vector<std::string>{"cat"}));
}

TEST_F(KWPanel, PageButtonsAndTheSearchModesExclusions) {
    tNVPlayItem* one = picture(0, "one", {});
    env->AMasterKeyWords.Add("night");
    env->AMasterKeyWords.Add("day");
    env->Thumbpl = lm->RootPlaylist();
    nominate(one, {}, {one});
    panel->Showkw(1);
    requests.clear();
    QTest::mouseClick(panel->SelectPageButton->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(panel->DeselectButton->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(requests, (std::vector<int>{reqselectpage, reqselectpage2}));
    // In search mode an alt-click excludes; a click on an exclusion removes it.
    clickRow(panel->KeywordList, "night", Qt::AltModifier);
    EXPECT_EQ(rows(panel->ExclusionList), (std::vector<std::string>{"night"}));
    EXPECT_EQ(keywords(one), "");
    clickRow(panel->ExclusionList, "night");
    EXPECT_EQ(panel->ExclusionList->Count(), 0);
    // A new current item empties the exclusions.
    clickRow(panel->KeywordList, "day", Qt::AltModifier);
    nominate(one, {}, {one});
    EXPECT_EQ(panel->ExclusionList->Count(), 0);
}

// A target freed between two uses is never reached: the targets are worked
// out afresh, and the current item is held weakly.
TEST_F(KWPanel, AFreedCurrentItemIsNoLongerATarget) {
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    env->AMasterKeyWords.Add("x");
    tNVPlayItem* one = picture(0, "one", {"x"});
    nominate(one, {one}, {});
    panel->Showkw(0);
    ASSERT_EQ(panel->Targets().size(), 1u);
    displayed.clear();
    lists[0]->SubList->FreeItem(one);
    panel->SetUpTargetList();
    EXPECT_TRUE(panel->Targets().empty());
    clickRow(panel->KeywordList, "x");
    ASSERT_EQ(dialogs.Log().size(), 1u);
}
