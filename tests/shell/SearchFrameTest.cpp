// The keyword search frame: the words and flags of both searches, the
// results list at the top of the root playlist, the word lists driven by
// synthesised clicks, and a results list whose matches are freed while it
// shows.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVTreeList.h"
#include "shell/framekw.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

class SearchFrame : public shelltest::KeywordWorld {
protected:
    void SetUp() override {
        KeywordWorld::SetUp();
        auto handler = env->OnRequest;
        // The requests the frame sends (the contents panel sends its own).
        env->OnRequest = [this, handler](TObject* s, int code) {
            if (s == frame) requests.push_back(code);
            handler(s, code);
        };
        frame = new TFrame13(form.get());
        frame->SetParent(form.get());
        frame->SetUp(env.get());
        frame->Show();
        holiday = list("holiday", true);
        work = list("work", false);
    }
    void TearDown() override {
        delete frame;
        KeywordWorld::TearDown();
    }
    tNVPlayList* root() { return lm->RootPlaylist(); }
    /// A playlist of the root written inside the root's file.
    tNVPlayItem* list(const std::string& name, bool open) {
        auto* pl = new tNVPlayItemPL(env.get(), "", root(), "General", name);
        pl->SubList->Embedded = true;
        pl->SubList->ReadFlag = true;
        pl->SubList->SetOpen(open);
        return pl;
    }
    tNVPlayItem* picture(tNVPlayItem* in, const std::string& name, std::initializer_list<const char*> keywords,
                         const std::string& description = "") {
        auto* p = new tNVPlayItemJPEG(env.get(), "/pics/" + name + ".jpg", in->SubList.get(), "General", name);
        for (const char* k : keywords) p->Keywords.Add(k);
        p->Description = description;
        return p;
    }
    static std::vector<std::string> names(const tNVPlayList& l) {
        std::vector<std::string> v;
        for (const tNVPlayItem* i : l.Items()) v.push_back(i->Name);
        return v;
    }
    static void press(tnvspeedbut* b) { QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5)); }
    void fill(TListBox* l, std::initializer_list<const char*> words) {
        l->Clear();
        for (const char* w : words) l->Items().Add(w);
    }

    TFrame13* frame = nullptr;
    tNVPlayItem* holiday = nullptr;
    tNVPlayItem* work = nullptr;
    std::vector<int> requests;
};

}  // namespace

// The words, exclusions and flags each search passes, the results list's
// name, the question and what the list holds.
TEST_F(SearchFrame, NamesFlagsAndMatches) {
    picture(holiday, "both", {"beach", "sun"});
    picture(holiday, "night", {"beach", "sun", "night"});
    picture(holiday, "beachonly", {"beach"});
    picture(holiday, "redcar", {}, "a red car by the sea");
    picture(work, "separate", {"red", "car"});
    picture(work, "sunnyday", {"sun"});
    struct Case {
        const char* what;
        const char* simple;  ///< the box's text for a simple search, else none
        std::initializer_list<const char*> search, exclude;
        int any, keywordsOnly, openOnly;  ///< rg3, rg5, rg4
        const char* name;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"red car is one term", "red car", {}, {}, 0, 0, 0, "Search Results -red car", {"redcar"}},
        {"all words, one excluded", nullptr, {"beach", "sun"}, {"night"}, 0, 0, 0,
         "Search Results -beach,sun NOT night", {"both"}},
        {"any word", nullptr, {"beach", "sun"}, {}, 1, 0, 0, "Search Results -beach,sun",
         {"both", "night", "beachonly", "sunnyday"}},
        {"keywords only", nullptr, {"car"}, {}, 0, 1, 0, "Search Results -car", {"separate"}},
        {"all fields", nullptr, {"car"}, {}, 0, 0, 0, "Search Results -car", {"redcar", "separate"}},
        {"open lists only", nullptr, {"sun"}, {}, 0, 0, 1, "Search Results -sun", {"both", "night"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedDialogs dialogs;
        dialogs.Plan(mrYes);
        fill(frame->list2, c.search);
        fill(frame->List4, c.exclude);
        frame->rg3->SetItemIndex(c.any);
        frame->rg5->SetItemIndex(c.keywordsOnly);
        frame->rg4->SetItemIndex(c.openOnly);
        frame->Edit1->SetText(c.simple ? c.simple : "");
        requests.clear();
        press(c.simple ? frame->tnvspeedbut3 : frame->tnvspeedbut2);
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].text, std::to_string(c.found.size()) +
                                             " items found.\n Do you want to save the results as a playlist?");
        EXPECT_EQ(dialogs.Log()[0].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
        tNVPlayItem* results = root()->Item(0);
        EXPECT_EQ(results->Name, c.name);
        EXPECT_EQ(results->TypeTag, "sr");
        EXPECT_EQ(results->StoreName, "General");
        EXPECT_EQ(names(*results->SubList), c.found);
        // The matches stay in their own lists.
        for (tNVPlayItem* i : results->SubList->Items()) {
            EXPECT_TRUE(results->SubList->RefersTo(i));
            EXPECT_TRUE(i->OwnerList == holiday->SubList.get() || i->OwnerList == work->SubList.get());
        }
        EXPECT_EQ(requests, (std::vector<int>{reqrefresh}));
        root()->FreeItem(results);
    }
    EXPECT_EQ(holiday->SubList->Count(), 4);
    EXPECT_EQ(work->SubList->Count(), 2);
}

TEST_F(SearchFrame, NothingEnteredNothingFoundAndANoMakeNoList) {
    picture(holiday, "p", {"beach"});
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    const int before = root()->Count();
    press(frame->tnvspeedbut3);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "nothing entered");
    frame->Edit1->SetText("mountain");
    requests.clear();
    press(frame->tnvspeedbut3);
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[1].text, "0 items found.");
    EXPECT_EQ(requests, (std::vector<int>{reqrefresh}));
    frame->Edit1->SetText("beach");
    dialogs.Plan(mrNo);
    press(frame->tnvspeedbut3);
    EXPECT_EQ(root()->Count(), before);
}

TEST_F(SearchFrame, TwoSearchesPutTheNewerListFirst) {
    picture(holiday, "p", {"beach", "sun"});
    TScriptedDialogs dialogs;
    for (const char* word : {"beach", "sun"}) {
        dialogs.Plan(mrYes);
        frame->Edit1->SetText(word);
        press(frame->tnvspeedbut3);
    }
    ASSERT_GE(root()->Count(), 2);
    EXPECT_EQ(root()->Item(0)->Name, "Search Results -sun");
    EXPECT_EQ(root()->Item(1)->Name, "Search Results -beach");
}

TEST_F(SearchFrame, ClicksMoveAndRemoveWords) {
    for (const char* k : {"beach", "night", "sun"}) env->AMasterKeyWords.Add(k);
    frame->SetPI();
    EXPECT_EQ(rows(frame->list1), (std::vector<std::string>{"beach", "night", "sun"}));
    EXPECT_EQ(frame->list1->Columns(), 3);
    clickRow(frame->list1, "beach");
    clickRow(frame->list1, "sun");
    clickRow(frame->list1, "night", Qt::AltModifier);
    EXPECT_TRUE(frame->AltFlag());
    clickRow(frame->list1, "beach");  // already there: once
    EXPECT_EQ(rows(frame->list2), (std::vector<std::string>{"beach", "sun"}));
    EXPECT_EQ(rows(frame->List4), (std::vector<std::string>{"night"}));
    EXPECT_EQ(frame->list1->SelCount(), 0);
    TStringList words, exclusions;
    for (const auto& w : rows(frame->list2)) words.Add(w);
    for (const auto& w : rows(frame->List4)) exclusions.Add(w);
    EXPECT_EQ(TFrame13::ResultsName(words, exclusions), "Search Results -beach,sun NOT night");
    clickRow(frame->list2, "beach");
    EXPECT_EQ(rows(frame->list2), (std::vector<std::string>{"sun"}));
    clickRow(frame->List4, "night");
    EXPECT_TRUE(frame->List4->Items().List().ToVector().empty());

    // A new term joins the master list, list1 and the search list.
    TScriptedDialogs dialogs;
    dialogs.PlanText("red car");
    press(frame->tnvspeedbut1);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].caption, "Search term entry");
    EXPECT_EQ(dialogs.Log()[0].text, "Please enter search term");
    EXPECT_GE(env->AMasterKeyWords.IndexOf("red car"), 0);
    EXPECT_GE(frame->list1->Items().IndexOf("red car"), 0);
    EXPECT_EQ(rows(frame->list2), (std::vector<std::string>{"sun", "red car"}));
}

// The frame hears of every new current picture and leaves the listener
// table when it goes.
TEST_F(SearchFrame, ANewCurrentPictureEmptiesTheExcludeListUntilTheFrameGoes) {
    const int listeners = env->ListenerCount();
    frame->List4->Items().Add("night");
    env->AMasterKeyWords.Add("late");
    env->setpi(nullptr, nullptr);
    EXPECT_EQ(frame->List4->Count(), 0);
    EXPECT_EQ(rows(frame->list1), (std::vector<std::string>{"late"}));
    delete frame;
    frame = nullptr;
    EXPECT_EQ(env->ListenerCount(), listeners - 1);
    env->setpi(nullptr, nullptr);
}

// Saved with the root playlist, the results list comes back from the
// root's file with its matches.
TEST_F(SearchFrame, ASavedResultsListReadBackListsTheMatches) {
    picture(holiday, "shore", {"sea"});
    picture(work, "harbour", {"sea", "boat"});
    picture(work, "office", {"desk"});
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);
    dialogs.Plan(mrYes);
    frame->Edit1->SetText("sea");
    press(frame->tnvspeedbut3);
    root()->Changed = true;
    ASSERT_TRUE(root()->SavePL());
    const std::string file = root()->OwnerItem->FileName;
    tNVPlayItemPL copy(env.get(), file, nullptr, "General", "copy");
    copy.SubList->Read();
    ASSERT_GE(copy.SubList->Count(), 1);
    tNVPlayItem* results = copy.SubList->Item(0);
    EXPECT_EQ(results->TypeTag, "sr");
    EXPECT_EQ(results->Name, "Search Results -sea");
    ASSERT_TRUE(results->SubList);
    EXPECT_EQ(names(*results->SubList), (std::vector<std::string>{"shore", "harbour"}));
    EXPECT_EQ(results->SubList->Item(1)->Keywords.Count(), 2);
}

// Matches freed while their results list shows (or lies closed) leave it
// first: the rows rebuilt afterwards, opening the list and freeing it reach
// only what is alive (the sanitizer build checks that nothing freed is
// touched).
TEST_F(SearchFrame, FreeingMatchesLeavesNothingDangling) {
    tNVPlayItem* a = picture(holiday, "a1", {"sea"});
    picture(holiday, "a2", {"sea"});
    picture(work, "b1", {"sea"});
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);
    dialogs.Plan(mrYes);
    frame->Edit1->SetText("sea");
    press(frame->tnvspeedbut3);
    tNVPlayItem* results = root()->Item(0);
    ASSERT_EQ(results->SubList->Count(), 3);
    tNVListbox1* contents = lm->ContentsPanel();
    contents->SetBounds(0, 0, 300, 500);
    contents->Show();
    // Closed: no rebuild looks at the results list while its match goes.
    results->SubList->SetOpen(false);
    contents->Rebuild(false);
    holiday->SubList->FreeItem(a);
    EXPECT_EQ(names(*results->SubList), (std::vector<std::string>{"a2", "b1"}));
    results->SubList->SetOpen(true);
    contents->Rebuild(false);
    tNVTreeList* tree = contents->FirstTree();
    const int rowsBefore = tree->List()->Count();
    // Shown: the whole list of another match goes.
    root()->FreeItem(work);
    EXPECT_EQ(names(*results->SubList), (std::vector<std::string>{"a2"}));
    contents->Rebuild(false);
    EXPECT_EQ(tree->List()->Count(), rowsBefore - 2);  // work (closed) and b1 in the results
    for (int i = 0; i < tree->List()->Count(); ++i) {
        auto* item = dynamic_cast<tNVPlayItem*>(tree->List()->Items().Objects(i));
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->Name, "b1");
    }
    // The results list itself goes last; its remaining match stays.
    root()->FreeItem(results);
    EXPECT_EQ(names(*holiday->SubList), (std::vector<std::string>{"a2"}));
    contents->Rebuild(false);
}

// A folder list that finds a matched file gone frees its item without a
// request: the results list that shows it loses it all the same, and the
// rebuilt rows never reach it.
TEST_F(SearchFrame, AMatchWhoseFileGoesLeavesTheResultsList) {
    orvtest::TempDir photos;
    orvtest::WriteFile(photos.file("keep.jpg"), "x");
    orvtest::WriteFile(photos.file("gone.jpg"), "x");
    auto* folder = new tNVPlayItemPLdir(env.get(), "", photos.path(), root(), "General", "photos");
    folder->SubList->ReadFlag = true;
    auto* scanned = dynamic_cast<tNVPlayListdir*>(folder->SubList.get());
    ASSERT_NE(scanned, nullptr);
    scanned->populate();
    ASSERT_EQ(folder->SubList->Count(), 2);
    for (tNVPlayItem* i : folder->SubList->Items()) i->Keywords.Add("sea");
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);
    dialogs.Plan(mrYes);
    frame->Edit1->SetText("sea");
    press(frame->tnvspeedbut3);
    tNVPlayItem* results = root()->Item(0);
    ASSERT_EQ(results->SubList->Count(), 2);
    results->SubList->SetOpen(true);
    tNVListbox1* contents = lm->ContentsPanel();
    contents->Rebuild(false);
    std::filesystem::remove(photos.file("gone.jpg"));
    scanned->populate();
    ASSERT_EQ(folder->SubList->Count(), 1);
    EXPECT_EQ(names(*results->SubList), names(*folder->SubList));
    contents->Rebuild(false);
    tNVTreeList* tree = contents->FirstTree();
    for (int i = 0; i < tree->List()->Count(); ++i)
        EXPECT_NE(tree->List()->Items()[i].find("gone"), 0u);
}
