// The edit-item handler: every code with and without a current item, what
// it does and whether it saves the item's record; the rename questions and
// their refusals; the zoom, fit and anchor commands of the fast strip.
#include <gtest/gtest.h>

#include <cmath>

#include "EditWorld.h"
#include "controls/NVButtonGroup.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Edit.h"

using namespace orv;
using namespace viewertest;

namespace {

// One row of expectations for OnEditPic(). Request 5 may accompany any code and is therefore left
// out of the request field.
struct Code {
    int code;
    bool saves;
    std::vector<int> thumbs;  ///< thumbnail commands sent
    int request;              ///< a request other than 5 (0: none)
};

}  // namespace

TEST(EditPlayItem, EveryCodeWithAnItem) {
    // For example, code 7 sends request 37 and saves nothing, while 71 sends thumbnail command 7
    // and saves. -1 and 100 lie outside the range of codes and still save the record.
    std::vector<Code> table = {
        {2, false, {}, 0},  {3, false, {}, 0},  {6, false, {}, 0},   {7, false, {}, 37}, {8, false, {1}, 0},
        {9, false, {5}, 0}, {10, false, {2}, 0}, {11, false, {6}, 0}, {12, true, {}, 0},  {19, false, {}, 0},
        {21, false, {}, 34}, {71, true, {7}, 0}, {74, true, {7}, 0},  {75, true, {}, 34}, {80, true, {}, 0},
        {-1, true, {}, 0},  {100, true, {}, 0},
    };
    // With these rows the table covers -1 to 80 except 0, 1 and 20, which ask for text, and 4 and
    // 5, which toggle panels; those have checks of their own.
    for (int c : {13, 14, 15, 16, 17, 18}) table.push_back({c, true, {}, 0});
    for (int c = 22; c <= 29; ++c) table.push_back({c, true, {}, 0});
    for (int c = 30; c <= 39; ++c) table.push_back({c, true, {}, 0});
    for (int c = 40; c <= 69; ++c) table.push_back({c, true, {}, 0});
    for (int c : {70, 72, 73, 76, 77, 78, 79}) table.push_back({c, true, {}, 0});
    EditWorld w;
    // Code 4 toggles this panel, so it has to start hidden. The assertion after the loop also
    // shows that no code in the table brought it up.
    w.target->Hide();
    for (const Code& c : table) {
        SCOPED_TRACE(c.code);
        // Saving and non-saving codes alternate in the table, so the records of the last code and
        // its list file must be gone before the next one, or the checks below would see them.
        w.Clear();
        w.env.alphacrop = false;
        w.env.OnEditPic(c.code);
        EXPECT_EQ(w.Saved(), c.saves);
        EXPECT_EQ(FileExists(w.listFile), c.saves);
        EXPECT_EQ(w.thumbs, c.thumbs);
        bool other = false;
        for (int r : w.requests) other = other || (r == c.request);
        if (c.request) {
            EXPECT_TRUE(other);
        }
        // Only the kinds of request are checked, not their number or order: 5 and the expected one
        // may occur, nothing else.
        for (int r : w.requests) EXPECT_TRUE(r == 5 || r == c.request) << r;
    }
    // Codes 4 and 5 toggle their panel and leave the record alone.
    w.Clear();
    ASSERT_FALSE(w.target->Visible());
    w.env.OnEditPic(4);
    EXPECT_TRUE(w.target->Visible());
    EXPECT_TRUE(w.env.frameadjust);
    EXPECT_FALSE(w.Saved());
    w.env.OnEditPic(4);
    EXPECT_FALSE(w.target->Visible());
    EXPECT_FALSE(w.env.frameadjust);
    auto* colours = dynamic_cast<TControl*>(w.env.ABorderColourPanel);
    ASSERT_NE(colours, nullptr);
    w.env.OnEditPic(5);
    EXPECT_TRUE(colours->Visible());
    w.env.OnEditPic(5);
    EXPECT_FALSE(colours->Visible());
    EXPECT_FALSE(w.Saved());
    // One redraw for each of the four toggles since the last Clear().
    EXPECT_EQ(w.redraws, (std::vector<bool>{true, true, true, true}));
}

TEST(EditPlayItem, WithoutAnItemOnlyTheKeywordsPanelActs) {
    EditWorld w;
    w.env.setpi(nullptr, nullptr);
    int shown = 0;
    w.env.OnShowKeywords = [&](int mode) {
        EXPECT_EQ(mode, 0);
        ++shown;
    };
    TScriptedDialogs dialogs;  // no question may be asked
    // Called after setpi(), so that anything sent by taking the item away is not counted against
    // the codes.
    w.Clear();
    for (int code = -1; code <= 80; ++code) w.env.OnEditPic(code);
    // Exactly one code in the whole range acts, and it acts once, with mode 0.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w.requests.empty());
    EXPECT_TRUE(w.thumbs.empty());
    EXPECT_FALSE(FileExists(w.listFile));
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST(EditPlayItem, CancelledInputsSaveNothing) {
    EditWorld w;
    TScriptedDialogs dialogs;
    for (int code : {0, 1, 20}) {
        SCOPED_TRACE(code);
        w.Clear();
        // The false stands for Cancel: the input is answered but not accepted. Each of the three
        // codes must then leave the record unsaved.
        dialogs.PlanText("", false);
        w.env.OnEditPic(code);
        EXPECT_FALSE(w.Saved());
    }
    w.Clear();
    dialogs.PlanText("by the sea");
    w.env.OnEditPic(1);
    EXPECT_TRUE(w.Saved());
    EXPECT_EQ(w.pic->Description, "by the sea");
    EXPECT_NE(orvtest::ReadFile(w.listFile).find("by the sea"), std::string::npos);
}

TEST(EditPlayItem, RenameWithTheFile) {
    // A typed name without an extension keeps the file's own, and one that differs only in case,
    // .JPG for .jpg, brings no second question and leaves the file's extension as it was. No at
    // the file question still renames the item, but not the file.
    struct Case {
        const char* typed;
        std::vector<int> answers;
        const char* file;
        const char* name;
        const char* ext;
    } const cases[] = {
        {"trip.png", {mrYes, mrYes}, "trip.png", "trip.png", ".png"},
        {"trip", {mrYes}, "trip.jpg", "trip", ".jpg"},
        {"trip.JPG", {mrYes}, "trip.jpg", "trip.JPG", ".jpg"},
        {"trip.png", {mrNo}, "holiday.jpg", "trip.png", ".jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditWorld w;
        TScriptedDialogs dialogs;
        dialogs.PlanText(c.typed);
        for (int a : c.answers) dialogs.Plan(a);
        w.env.OnEditPic(0);
        // Nothing left over means that each planned answer was asked for; a question that was
        // skipped would show up here.
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_TRUE(w.Saved());
        EXPECT_TRUE(FileExists(w.dir.file(c.file)));
        // The old file may remain only in the last case, where the answer was No.
        EXPECT_EQ(FileExists(w.picFile), std::string(c.file) == "holiday.jpg");
        EXPECT_EQ(w.pic->Name, c.name);
        EXPECT_EQ(w.pic->Extension, c.ext);
        EXPECT_EQ(w.pic->FileName, w.dir.file(c.file));
        EXPECT_NE(orvtest::ReadFile(w.listFile).find(w.dir.file(c.file)), std::string::npos);
    }
    // The questions as they are asked.
    EditWorld w;
    TScriptedDialogs dialogs;
    dialogs.PlanText("trip.png");
    dialogs.Plan(mrYes);
    dialogs.Plan(mrYes);
    w.env.OnEditPic(0);
    // The input itself is logged as well, so there are three entries: the name, the file question
    // and the extension question, in that order.
    ASSERT_EQ(dialogs.Log().size(), 3u);
    EXPECT_EQ(dialogs.Log()[0].caption, "PlayItem Name");
    EXPECT_EQ(dialogs.Log()[0].text, "Enter new name:");
    EXPECT_EQ(dialogs.Log()[1].text, "Do you want the rename the file as well as the playitem?");
    EXPECT_EQ(dialogs.Log()[2].text, "Sure you want to change the extension for holiday.jpg from .jpg to .png ??");
}

TEST(EditPlayItem, RenameRefusalsLeaveFileAndRecordAsTheyWere) {
    // Unlike No at the file question, which still renames the item, Cancel there and No at the
    // extension question give up the whole rename.
    struct Case {
        const char* what;
        const char* typed;
        std::vector<int> answers;
        const char* message;  ///< part of the message shown
    } const cases[] = {
        {"an existing target", "taken.jpg", {mrYes}, "already exists"},
        {"a folder in the name", "../trip.jpg", {mrYes}, "cannot be used as a file name"},
        {"a control character", "tr\tip", {mrYes}, "cannot be used as a file name"},
        {"Cancel at the file question", "trip", {mrCancel}, nullptr},
        {"No at the extension question", "trip.png", {mrYes, mrNo}, nullptr},
        {"the move fails", nullptr, {mrYes}, "Cannot rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditWorld w;
        // Present in every case, so the check at the end also proves that no refused rename
        // overwrites another file.
        orvtest::WriteFile(w.dir.file("taken.jpg"), "someone else's picture");
        TScriptedDialogs dialogs;
        // A name longer than any file name may be: the move itself fails.
        dialogs.PlanText(c.typed ? std::string(c.typed) : std::string(300, 'n'));
        for (int a : c.answers) dialogs.Plan(a);
        // The refusal is a message box that needs an answer too. It comes after the questions, so
        // its mrOk is planned last.
        if (c.message) dialogs.Plan(mrOk);
        w.env.OnEditPic(0);
        EXPECT_EQ(dialogs.Pending(), 0u);
        if (c.message) {
            ASSERT_FALSE(dialogs.Log().empty());
            EXPECT_NE(dialogs.Log().back().text.find(c.message), std::string::npos) << dialogs.Log().back().text;
        }
        EXPECT_FALSE(w.Saved());
        EXPECT_TRUE(FileExists(w.picFile));
        EXPECT_EQ(orvtest::ReadFile(w.picFile), "picture bytes");
        EXPECT_EQ(orvtest::ReadFile(w.dir.file("taken.jpg")), "someone else's picture");
        EXPECT_EQ(w.pic->Name, "holiday.jpg");
        EXPECT_EQ(w.pic->Extension, ".jpg");
        EXPECT_EQ(w.pic->FileName, w.picFile);
    }
}

TEST(EditPlayItem, AnotherStoreRenamesOnlyTheItem) {
    EditWorld w;
    w.pic->StoreName = "Holidays";
    TScriptedDialogs dialogs;
    dialogs.PlanText("trip.png");
    w.env.OnEditPic(0);
    // Only the name was asked for: an item that belongs to another store gets no question about
    // its file.
    EXPECT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(w.pic->Name, "trip.png");
    EXPECT_TRUE(FileExists(w.picFile));
}

TEST(EditPlayItem, RotatingOnAPrintPageZoomsWithinTheFrame) {
    EditWorld w;
    w.env.printpage = true;
    w.env.printcellx = 1000;
    w.env.printcelly = 780;
    w.sizes->SetImageMode(9);
    w.sizes->ImageX(770);  // 0.9625 of 800
    w.env.OnEditPic(10);
    EXPECT_EQ(w.thumbs, std::vector<int>{2});
    EXPECT_EQ(w.sizes->Image->width(), 800);  // 0.95 x 1.05 crosses 100 %
}

// ---- the fast strip's zoom ----

TEST(Zoom, WorkedExamples) {
    {
        SCOPED_TRACE("+Frame on 1000 x 700 in 1040 x 800 fits instead");
        EditWorld w(1000, 700);
        w.area->SetBounds(0, 0, 1040, 800);
        // 1000 x 1.05 is 1050, wider than the area's 1040. The frame is fitted instead, at a scale
        // of 1.04, and 700 x 1.04 gives 728.
        w.Text()->Zoom(0);
        EXPECT_EQ(w.sizes->Frame->width(), 1040);
        EXPECT_EQ(w.sizes->Frame->height(), 728);
    }
    {
        SCOPED_TRACE("+Frame with room to grow enlarges by 1.05");
        EditWorld w(400, 300);
        w.Text()->Zoom(0);
        EXPECT_EQ(w.sizes->Frame->width(), 420);
        EXPECT_EQ(w.sizes->Frame->height(), 315);
    }
    {
        SCOPED_TRACE("Fit on an exact fill resets and scales by 0.999999");
        EditWorld w(1000, 780);
        w.sizes->ReScale(0.5);
        w.sizes->Frame->SetValues(1000, 780);
        w.Text()->Zoom(2);
        // The earlier 0.5 must be gone: scaling on top of it would give 0.4999995. The tolerance
        // is narrow enough to tell 0.999999 from 1.
        EXPECT_NEAR(w.sizes->magfact, 0.999999, 1e-12);
    }
    {
        SCOPED_TRACE("Zoom in from 0.96 gives exactly 100 %");
        EditWorld w(1000, 700);
        w.sizes->SetImageMode(9);
        w.sizes->ImageX(960);
        // 960 x 1.05 is 1008, which passes the full width of 1000, so the step stops at 1000.
        w.Text()->Zoom(5);
        EXPECT_EQ(w.sizes->Image->width(), 1000);
    }
    {
        SCOPED_TRACE("Zoom in from 0.90 gives 0.945");
        EditWorld w(1000, 700);
        w.sizes->SetImageMode(9);
        w.sizes->ImageX(900);
        // 900 x 1.05 is 945, still below full size, so the step is taken whole.
        w.Text()->Zoom(5);
        EXPECT_EQ(w.sizes->Image->width(), 945);
    }
    {
        SCOPED_TRACE("Toggle twice comes back");
        EditWorld w(800, 600);
        w.sizes->ReScale(0.5);
        ASSERT_EQ(w.sizes->Frame->width(), 400);
        // The first toggle goes to full size and remembers 0.5, and the second returns to it: 400,
        // 800, 400.
        w.Text()->Zoom(4);
        EXPECT_EQ(w.sizes->Frame->width(), 800);
        w.Text()->Zoom(4);
        EXPECT_EQ(w.sizes->Frame->width(), 400);
    }
    {
        SCOPED_TRACE("Toggle at full size with no remembered scale does nothing");
        EditWorld w(800, 600);
        w.Text()->Zoom(4);
        EXPECT_EQ(w.sizes->Frame->width(), 800);
    }
}

TEST(Zoom, APictureOfNoSizeDividesByNothing) {
    EditWorld w(0, 0);
    // The modes run one after another on the same picture, so a zero or an infinite scale left by
    // one would also spoil those after it.
    for (int mode = 0; mode <= 10; ++mode) {
        SCOPED_TRACE(mode);
        w.Text()->Zoom(mode);
        EXPECT_TRUE(std::isfinite(w.sizes->magfact));
        EXPECT_GT(w.sizes->magfact, 0.0);
    }
    w.Text()->ZoomRightClick();
    EXPECT_TRUE(std::isfinite(w.sizes->magfact));
}

TEST(Anchors, ButtonNMeansPanOptionN) {
    EditWorld w;
    tNVButtonGroup* a = w.Text()->anchors;
    ASSERT_EQ(a->Count(), 9);
    EXPECT_EQ(a->gethint(8), "align picture to bottom right");
    for (int n = 0; n < 9; ++n) {
        // Clicked() sets the pan mode and ClickedR() the position mode, both from the same button
        // number, 0 to 8.
        a->Clicked(n);
        EXPECT_EQ(w.sizes->GetPanMode(), n);
        a->ClickedR(n);
        EXPECT_EQ(w.sizes->GetPositionMode(), n);
    }
    // Edit codes 30 to 39 reach the same anchors.
    w.env.OnEditPic(32);
    EXPECT_EQ(w.sizes->GetPanMode(), 2);
}
