// The open panel's type boxes: which boxes a click leaves checked, the mask
// they make for the file list, and the custom-set area.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "shell/NVExtPicker.h"
#include "shell/frameopen.h"
#include "tests/shell/ShellWorld.h"

using namespace orv;

namespace {

// Checks that a click on a type box or one of the panel's buttons carries through to three places
// that must agree: the checked boxes, env->selectedlist and the mask of the file list. SetUp gives
// each test a new environment, form and panel, so a test starts from the state ShowOpenPanel
// leaves. Boxes are clicked through mouse events on their widgets, while buttons and pickers are
// driven by calling their handlers with a null sender. The test of NextSlab at the end is static
// and uses none of this.
class OpenPanelBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        // The custom sets start empty, so the masks and captions a test expects hold just what it
        // adds itself.
        env->cust1 = env->cust2 = env->cust3 = env->cust4 = "";
        form = std::make_unique<TForm>(nullptr);
        frame = shelltest::ShowOpenPanel(*form, env.get());
    }
    // One character per box in panel order, so "x.x........." means that boxes 0 and 2 are
    // checked.
    std::string checked() const {
        std::string s;
        for (TCheckBox* b : frame->boxes) s += b->Checked() ? 'x' : '.';
        return s;
    }
    // A click toggles the box, so its effect depends on the state before it. i must be a valid
    // index into boxes, 0 to 11 here.
    void click(int i) {
        TCheckBox* b = frame->boxes[static_cast<size_t>(i)];
        QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(4, b->Height() / 2));
    }
    // Members are destroyed in reverse order, so the form goes before the environment its panel
    // was given.
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    Tframe11* frame = nullptr;
};

}  // namespace

TEST_F(OpenPanelBoxes, StartsWithThePicturesBox) {
    // An ASSERT, because the lines below index boxes 0 and 11.
    ASSERT_EQ(frame->boxes.size(), 12u);
    EXPECT_EQ(checked(), "x...........");
    EXPECT_EQ(frame->boxes[0]->Caption(), "pictures (" + env->extpic + ")");
    EXPECT_EQ(frame->boxes[11]->Caption(), "any (*.*;)");
    EXPECT_EQ(env->selectedlist, env->extpic);
    EXPECT_EQ(frame->FileListBox1->Mask(), env->extpic);
    EXPECT_TRUE(frame->Label3->Visible());
    EXPECT_FALSE(frame->tnvpanel1->Visible());
}

TEST_F(OpenPanelBoxes, ClicksAndButtons) {
    struct Step {
        int box;            // -1: "Select all.", -2: "De-select all."
        const char* after;  // the boxes then
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string mask;
    };
    const std::string pictures = env->extpic, movies = env->extavi, music = env->extmus;
    // The mask follows box order, not click order: with pictures on, clicking box 2 and then box 1
    // still gives pictures + movies + music.
    const std::vector<Case> cases = {
        {"any alone", {{11, "...........x"}}, "*.*;"},
        {"another box unchecks any", {{11, "...........x"}, {1, ".x.........."}}, movies},
        {"two types in box order", {{2, "x.x........."}, {1, "xxx........."}}, pictures + movies + music},
        {"unchecking follows the rules", {{11, "...........x"}, {11, "............"}}, ""},
        {"a box unchecked", {{0, "............"}}, ""},
        {"select all leaves any out", {{11, "...........x"}, {-1, "xxxxxxxxxxx."}}, "*"},
        {"de-select all", {{1, "xx.........."}, {-2, "............"}}, ""},
    };
    for (const Case& c : cases) {
        // The cases share one panel, so everything is unchecked first. Without that, the click on
        // box 0 would turn it off whenever the last case had left it on.
        frame->tnvspeedbut6Click(nullptr);
        click(0);  // back to pictures alone
        ASSERT_EQ(checked(), "x...........");
        for (const Step& s : c.steps) {
            if (s.box == -1)
                frame->tnvspeedbut5Click(nullptr);
            else if (s.box == -2)
                frame->tnvspeedbut6Click(nullptr);
            else
                click(s.box);
            EXPECT_EQ(checked(), s.after) << c.name;
        }
        // "*" is a marker in the table, not an expected mask: the select-all case has just its
        // boxes compared here.
        if (c.mask == "*") continue;  // checked below
        // No box checked: the chosen list stays shown as it was.
        EXPECT_EQ(env->selectedlist, c.mask) << c.name;
        EXPECT_EQ(frame->FileListBox1->Mask(), c.mask) << c.name;
        EXPECT_TRUE(frame->epick6->Visible()) << c.name;
        EXPECT_TRUE(frame->Label3->Visible()) << c.name;
    }
}

TEST_F(OpenPanelBoxes, SelectAllJoinsTheMasksWithoutRepeats) {
    frame->tnvspeedbut5Click(nullptr);
    std::string joined;
    // Masks 0 to 10 are joined as they are, leaving out 11, "any". An extension that two types
    // share may thus stand twice in selectedlist, though not in the picker's list.
    for (int i = 0; i < 11; ++i) joined += frame->masks[static_cast<size_t>(i)];
    EXPECT_EQ(env->selectedlist, joined);
    // The chosen list holds each extension once, however often it is masked.
    std::vector<std::string> ext = tNVExtPicker::MaskExtensions(frame->epick6->Elist());
    // adjacent_find compares neighbours alone, so repeats must be sorted together first.
    std::sort(ext.begin(), ext.end());
    EXPECT_EQ(std::adjacent_find(ext.begin(), ext.end()), ext.end());
}

TEST_F(OpenPanelBoxes, CustomSetsShowTheirAreaAndCaptions) {
    tNVExtPicker* set1 = frame->customs[0];
    click(7);  // custom set 1 shows the area
    EXPECT_TRUE(frame->tnvpanel1->Visible());
    set1->edit1->SetText("raw");
    set1->addbutClick(nullptr);
    EXPECT_EQ(env->cust1, "*.raw;");
    EXPECT_EQ(frame->boxes[7]->Caption(), "custom set 1 (*.raw;)");
    // Box 0 is still checked, so the pictures come before the custom set's extension.
    EXPECT_EQ(env->selectedlist, env->extpic + "*.raw;");
    click(7);
    click(0);
    EXPECT_EQ(checked(), "............");
    EXPECT_TRUE(frame->tnvpanel1->Visible());  // set 1 still holds an extension
    // The remove button works on the selected rows, so the one extension is selected first.
    set1->listbox->SetSelected(0, true);
    set1->rembutClick(nullptr);
    EXPECT_EQ(env->cust1, "");
    // Both reasons to show the area are gone: no custom box is checked and set 1 is empty.
    EXPECT_FALSE(frame->tnvpanel1->Visible());
}

TEST_F(OpenPanelBoxes, AnEditedChosenListIsTheMaskAsItStands) {
    frame->epick6->edit1->SetText("xyz");
    frame->epick6->addbutClick(nullptr);
    EXPECT_EQ(env->selectedlist, frame->epick6->Elist());
    EXPECT_NE(env->selectedlist.find("*.xyz;"), std::string::npos);
    EXPECT_EQ(frame->FileListBox1->Mask(), env->selectedlist);
    // Editing the chosen list changes the mask but not the boxes, so the boxes alone don't tell
    // which mask is in force.
    EXPECT_EQ(checked(), "x...........");
}

TEST(OpenPanelSlabs, NextSlabCutsAtTheFirstBar) {
    struct Case {
        const char* text;
        const char* piece;
        const char* rest;
    };
    // The bar itself is dropped. "|b" yields an empty piece, and "a|" leaves the same empty rest
    // as a text with no bar, so a trailing bar can't be told from none afterwards.
    const Case cases[] = {{"a|b|c", "a", "b|c"}, {"|b", "", "b"}, {"abc", "abc", ""}, {"a|", "a", ""}};
    for (const Case& c : cases) {
        std::vector<std::string> into;
        std::string rest = c.text;
        Tframe11::NextSlab(into, rest);
        EXPECT_EQ(into, std::vector<std::string>{c.piece}) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}
