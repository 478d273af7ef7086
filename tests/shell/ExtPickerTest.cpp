// The extension picker: typed extensions, masks set and read back, removal
// of selected entries, and the messages when there is nothing to do.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "shell/NVExtPicker.h"

using namespace orv;

namespace {

// Runs an extension picker on a small shown form through real key presses and mouse clicks, and
// reads the result back as list rows or as a mask. The form owns the picker, so the raw pointer is
// never deleted here. Each onpick call is counted in `picks`, which lets the tests tell user
// actions, which report a pick, from changes made by code, which do not. Messages are answered by
// scripted dialogs, whose log is compared as well.
class ExtPicker : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 300);
        form->Show();
        picker = new tNVExtPicker(form.get());
        picker->SetParent(form.get());
        picker->onpick = [this](TObject* s) {
            EXPECT_EQ(s, picker);
            ++picks;
        };
        picker->Show();
    }
    static void press(tnvspeedbut* b) { QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5)); }
    // The field is emptied first because a refused entry can leave text behind; the keys then go
    // through the widget as a user's would.
    void type(const std::string& text) {
        picker->edit1->SetText("");
        QTest::keyClicks(picker->edit1->Widget(), QString::fromStdString(text));
    }
    // Rows hold a dot and the extension, such as ".jpg", while Elist() gives the same entry as
    // "*.jpg;".
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < picker->listbox->Items().Count(); ++i) out.push_back(picker->listbox->Items()[i]);
        return out;
    }
    std::unique_ptr<TForm> form;
    tNVExtPicker* picker = nullptr;
    int picks = 0;
};

}  // namespace

// A piece counts only when a semicolon closes it. Blanks go wherever they stand and one leading
// star is dropped, so " * . p n g ; " becomes "*.png;" and then ".png".
TEST(ExtPickerMask, ExtensionsOfAMask) {
    struct Case {
        const char* mask;
        std::vector<std::string> exts;
    };
    const Case cases[] = {
        {"*.jpg;*.tif;", {".jpg", ".tif"}},
        {"*.tif; *.bmp;", {".tif", ".bmp"}},
        {" * . p n g ; ", {".png"}},
        {"*.jpg;*.gif", {".jpg"}},  // the unclosed last piece does not count
        {"**.raw;", {"*.raw"}},     // only one star goes
        {".psd;", {".psd"}},
        {"", {}},
        {"*.gif", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tNVExtPicker::MaskExtensions(c.mask), c.exts) << c.mask;
}

// Typed text loses its stars and dots, is put in lower case and gets one dot in front: "..P*N*G"
// gives "png", then ".png". A single character or nothing is refused with a message, and the field
// keeps the cleaned text, so "*." leaves it empty.
TEST_F(ExtPicker, TypedExtensionsAreCleanedOrRefused) {
    struct Case {
        const char* typed;
        const char* added;  // nullptr: refused
        const char* left;   // the field's text after a refusal
    };
    const Case cases[] = {
        {"*.JPG", ".jpg", ""}, {"tif", ".tif", ""},   {"..P*N*G", ".png", ""},
        {"j", nullptr, "j"},   {"*.", nullptr, ""},   {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        picker->SetElist("");
        picks = 0;
        TScriptedDialogs dialogs;
        // Only a refused entry brings up a message, so only then is an answer planned.
        if (!c.added) dialogs.Plan(mrOk);
        type(c.typed);
        press(picker->addbut);
        if (c.added) {
            EXPECT_EQ(rows(), std::vector<std::string>{c.added}) << c.typed;
            EXPECT_EQ(picker->edit1->Text(), "") << c.typed;
            EXPECT_EQ(picks, 1) << c.typed;
            EXPECT_TRUE(dialogs.Log().empty()) << c.typed;
        } else {
            EXPECT_TRUE(rows().empty()) << c.typed;
            EXPECT_EQ(picks, 0) << c.typed;
            ASSERT_EQ(dialogs.Log().size(), 1u) << c.typed;
            EXPECT_EQ(dialogs.Log()[0].text, "In the black box, type the extension you want to add.");
            EXPECT_EQ(picker->edit1->Text(), c.left) << c.typed;
        }
    }
}

TEST_F(ExtPicker, AnExtensionTypedTwiceIsListedOnce) {
    type("jpg");
    press(picker->addbut);
    type("JPG");
    press(picker->addbut);
    EXPECT_EQ(rows(), std::vector<std::string>{".jpg"});
    EXPECT_EQ(picker->Elist(), "*.jpg;");
    // The second add reports a pick as well, although the list did not change.
    EXPECT_EQ(picks, 2);
    // Removing the set leaves none behind.
    picker->Addset(false, "*.jpg;");
    EXPECT_EQ(picker->Elist(), "");
}

TEST_F(ExtPicker, MasksSetAddedRemovedAndReadBack) {
    struct Case {
        const char* start;
        bool add;
        const char* mask;
        const char* elist;
    };
    const Case cases[] = {
        {"*.tif; *.bmp;", true, "", "*.bmp;*.tif;"},           // blanks removed, sorted
        {"*.jpg;*.jpg;", true, "", "*.jpg;"},                   // equal entries give one
        {"*.jpg;", true, "*.bmp;*.jpg;", "*.bmp;*.jpg;"},
        {"*.jpg;*.bmp;", false, "*.jpg;*.png;", "*.bmp;"},
        {"*.jpg;", false, "*.JPG;", "*.jpg;"},                  // exact text only
        {"*.jpg;", true, "*.gif", "*.jpg;"},                    // unclosed piece ignored
        {"", false, "*.jpg;", ""},
    };
    for (const Case& c : cases) {
        // SetElist replaces the whole list, so no case sees the entries of the one before.
        picker->SetElist(c.start);
        picker->Addset(c.add, c.mask);
        EXPECT_EQ(picker->Elist(), c.elist) << c.start << " / " << c.mask;
    }
    // Neither SetElist nor Addset reports a pick; only the buttons do.
    EXPECT_EQ(picks, 0);
}

TEST_F(ExtPicker, RemoveDeletesTheSelectedEntries) {
    picker->SetElist("*.bmp;*.gif;*.jpg;*.png;");
    picker->listbox->SetSelected(0, true);
    // Two entries with one between them: once row 0 is deleted, ".jpg" moves from row 2 to row 1,
    // and removal that kept the old numbers would take ".png" instead.
    picker->listbox->SetSelected(2, true);
    TScriptedDialogs dialogs;
    press(picker->rembut);
    EXPECT_EQ(rows(), (std::vector<std::string>{".gif", ".png"}));
    EXPECT_TRUE(dialogs.Log().empty());
    // One pick for the whole removal, not one per entry.
    EXPECT_EQ(picks, 1);
}

// An empty list and a list without a selection get different messages. Unlike a refused add, the
// click still reports a pick, though the entries stay as they were.
TEST_F(ExtPicker, RemoveWithNothingSelectedSaysSoAndStillPicks) {
    struct Case {
        const char* elist;
        const char* message;
    };
    const Case cases[] = {
        {"", "Nothing to remove."},
        {"*.jpg;", "Select the entries you want to remove."},
    };
    for (const Case& c : cases) {
        picker->SetElist(c.elist);
        picks = 0;
        TScriptedDialogs dialogs;
        dialogs.Plan(mrOk);
        press(picker->rembut);
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].text, c.message);
        EXPECT_EQ(picker->Elist(), c.elist);
        EXPECT_EQ(picks, 1);
    }
}

TEST_F(ExtPicker, PanelsStackAroundTheList) {
    EXPECT_EQ(picker->Width(), 60);
    EXPECT_EQ(picker->Height(), 200);
    EXPECT_EQ(picker->panel1->Height(), 22);
    EXPECT_EQ(picker->panel3->Height(), 22);
    // The bottom panel ends at the picker's lower edge, so with a height of 200 its top is at 178.
    EXPECT_EQ(picker->panel3->Top() + 22, picker->Height());
    EXPECT_EQ(picker->panel2->Top(), picker->panel1->Top() + 22);
    EXPECT_EQ(picker->addbut->Width(), 25);
    // Removing several entries at once needs multiple selection, and the alphabetical order of the
    // masks read back needs the sorted list.
    EXPECT_TRUE(picker->listbox->MultiSelect());
    EXPECT_TRUE(picker->listbox->Sorted());
}
