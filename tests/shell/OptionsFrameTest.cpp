// The options frame: monitored folders, font size and colour styles, on a
// main window built offscreen.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/Framecolor.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVTreeList.h"
#include "shell/NVPanelMan.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Builds the main window anew for each test and keeps short ways to its parts. The folder list
// starts empty, and codes records the requests made after set-up, in order.
class Options : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::UseCollectionClasses();
        splash = std::make_unique<TForm2>(nullptr);
        form = std::make_unique<TForm1>(nullptr, splash.get());
        env = form->Environment();
        frame = form->DisplayManager()->OptionsFrame();
        env->folderlist.Clear();
        frame->readytoshow();
        // The old handler is copied before it is replaced and is called after the code is noted,
        // so requests still have their effect. Without the copy the new function would have
        // nothing to pass them on to.
        std::vector<int>* codes = &this->codes;
        auto handler = env->OnRequest;
        env->OnRequest = [codes, handler](TObject* s, int c) {
            codes->push_back(c);
            handler(s, c);
        };
    }
    void TearDown() override {
        form.reset();
        splash.reset();
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < frame->ListBox1->Items().Count(); ++i) out.push_back(frame->ListBox1->Items()[i]);
        return out;
    }
    std::unique_ptr<TForm2> splash;
    std::unique_ptr<TForm1> form;
    tNVEnvironment* env = nullptr;
    TFrame1* frame = nullptr;
    std::vector<int> codes;
};

}  // namespace

// Four clicks use up the four planned answers. The repeated folder and the cancelled choice add no
// row and send no request 5, which leaves two rows and two such requests. The second spelling
// differs in one letter's case and counts as another folder.
TEST_F(Options, AFolderIsListedOnceAndItsOtherSpellingApart) {
    const std::string a = orvtest::TestHome() + "Photos", b = orvtest::TestHome() + "photos";
    std::filesystem::create_directories(a);
    TScriptedDialogs dialogs;
    dialogs.PlanFolder(a);
    dialogs.PlanFolder(a);
    dialogs.PlanFolder(b);
    dialogs.PlanFolder("", false);  // cancelled
    for (int i = 0; i < 4; ++i) frame->tnvspeedbut2Click(nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(dialogs.LastFolder().caption, "Select a folder to monitor");
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 5), 2);
}

TEST_F(Options, RemovingAFolderRebuildsTheListFromTheRows) {
    for (const char* f : {"/m/one", "/m/two", "/m/three"}) {
        env->folderlist.Add(f);
    }
    frame->readytoshow();
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    frame->ListBox1->SetItemIndex(-1);
    frame->tnvspeedbut3Click(nullptr);
    ASSERT_FALSE(dialogs.Log().empty());
    EXPECT_EQ(dialogs.Log().back().text, "nothing selected");
    dialogs.Plan(mrNo);
    frame->ListBox1->SetItemIndex(1);
    frame->tnvspeedbut3Click(nullptr);
    EXPECT_EQ(rows().size(), 3u);
    dialogs.Plan(mrYes);
    frame->ListBox1->SetItemIndex(1);
    // The name is taken before the click, since the row is gone afterwards and the question has to
    // be compared with it.
    const std::string chosen = frame->ListBox1->Items()[1];
    frame->tnvspeedbut3Click(nullptr);
    EXPECT_EQ(dialogs.Log().back().text, "Sure you want to remove " + chosen + "?");
    ASSERT_EQ(rows().size(), 2u);
    ASSERT_EQ(env->folderlist.Count(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(env->folderlist[i], rows()[static_cast<size_t>(i)]);
}

// Large comes first so that the second row shows the way back, from font size 10 and a column of
// 250 to 8 and 200. The codes are cleared for each row, so the first one recorded belongs to that
// change.
TEST_F(Options, LargeFontWidensTheLeftColumnAndNormalPutsItBack) {
    struct Row {
        int item;
        int size, width;
    } rows[] = {{1, 10, 250}, {0, 8, 200}};
    for (const Row& r : rows) {
        codes.clear();
        frame->NVRadioGroup3->SetItemIndex(r.item);
        EXPECT_EQ(form->Font.Size, r.size);
        EXPECT_EQ(form->PanelManager()->LeftColumn()->Width(), r.width);
        EXPECT_EQ(form->PanelManager()->ContentsArea()->Width(), r.width);
        EXPECT_EQ(env->largefont, r.item == 1);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), 5);  // the refresh (the contents may ask for more)
    }
}

TEST_F(Options, StyleSamplesSetTheContentsScheme) {
    std::vector<std::pair<TColor, TColor>> applied;
    // This recorder takes the place of the handler that was there, so that the style changes can
    // be counted: one made by a real click, one by calling the click handler with the sample as
    // its sender.
    env->OnChangeBlackAndGreen = [&](TColor b, TColor t) { applied.push_back({b, t}); };
    QTest::mouseClick(frame->Styles[3]->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(env->blackcolor, RGB(70, 60, 50));
    EXPECT_EQ(env->greencolor, RGB(255, 220, 0));
    frame->Label10Click(frame->Styles[4]);
    EXPECT_EQ(env->blackcolor, clWhite);
    EXPECT_EQ(env->greencolor, clBlack);
    EXPECT_EQ(applied.size(), 2u);
}

TEST_F(Options, ASecondSetUpWithTheSameEnvironmentChangesNothing) {
    env->folderlist.Add("/m/x");
    frame->SetUp(env);
    // The new folder reaches the rows through readytoshow, not through SetUp.
    EXPECT_TRUE(rows().empty());  // not refilled
    frame->readytoshow();
    EXPECT_EQ(rows(), std::vector<std::string>{"/m/x"});
    frame->tnvspeedbut1Click(nullptr);
    EXPECT_FALSE(frame->Visible());
}

TEST_F(Options, Style4PaintsTheContentsRows) {
    tNVListManager* lm = form->DisplayManager()->ListManager();
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("harbour.jpg"), "x");
    // The item is put straight under the root playlist, so the contents are rebuilt before its row
    // is looked for.
    auto* pic = new tNVPlayItemJPEG(env, dir.file("harbour.jpg"), lm->RootPlaylist(), "General", "harbour");
    lm->ContentsPanel()->Rebuild(false);
    tNVTreeList* tree = lm->ContentsPanel()->FirstTree();
    int row = -1;
    for (int r = 0; r < tree->List()->Count(); ++r)
        if (tree->ItemAt(r) == pic) row = r;
    ASSERT_GE(row, 0);
    // With this style applied beforehand, a row that the second style failed to repaint would
    // still show black or lime pixels.
    frame->Label10Click(frame->Styles[0]);  // Style 1 first: black and lime
    QTest::mouseClick(frame->Styles[3]->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    const QImage shot = tree->List()->ClientWidget()->grab().toImage();
    const TRect r = tree->List()->ItemRect(row);
    // Exact colours are counted, so the blended edges of letters fall into none of the three. More
    // than 10 text pixels prove that letters were drawn, and the background must outnumber them.
    int text = 0, back = 0, other = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = 20; x < r.Right; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == QColor(255, 220, 0)) ++text;
            else if (c == QColor(70, 60, 50)) ++back;
            else if (c == QColor(0, 0, 0) || c == QColor(0, 255, 0)) ++other;
        }
    EXPECT_GT(text, 10);
    EXPECT_GT(back, text);
    EXPECT_EQ(other, 0);  // nothing of Style 1 is left
    // The background has to reach the right end of the row, not stop behind the text.
    EXPECT_EQ(shot.pixelColor(r.Right - 2, r.Top + 1), QColor(70, 60, 50));
}
