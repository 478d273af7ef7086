// The picture page: the size options, the border, edging and shape
// commands with their worked examples, the slider values, the read-outs
// with the status line; the text page's caption style and read-outs.
#include <gtest/gtest.h>

#include "EditWorld.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVColorpan2.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/NVspinedit.h"
#include "platform/ui/Screen.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"

using namespace orv;
using namespace viewertest;

namespace {

// Keeps the last text the page sent. The starting value tells a page that never wrote from one
// that wrote an empty line.
struct Status : tNVStatusLine {
    std::string text = "unset";
    void ShowStatus(const std::string& t) override { text = t; }
};

}  // namespace

TEST(PicturePage, SizeOptionsAndTheSizeSelector) {
    EditWorld w;
    tNVPicControlPanel* p = w.Picture();
    // Builds the option list from a full size. Entry 0 is the heading, and the entries after it
    // are the full size and its fractions.
    p->seedarray(800, 600);
    EXPECT_EQ(p->sizeSize->Options1(),
              "Change these options|800*600 (h * v)|800*300 (h * v/2)|400*600 (h/2 * v)|400*300 (h/2 * v/2)|200*600 "
              "(h/4 * v)|200*300 (h/4 * v/2)|200*150 (h/4 * v/4)");
    // "c) 1024 * 768", then "Apply": the environment keeps the size and the
    // container rebuilds the options.
    p->panel1z->Show();
    p->rad1->SetItemIndex(2);
    // Choosing a size only fills the two number boxes; nothing reaches the environment until Apply
    // is clicked.
    p->SizeChoice(2);
    EXPECT_EQ(p->spin1->value(), 1024);
    EXPECT_EQ(p->spin2->value(), 768);
    p->applybut->OnClick(p->applybut);
    EXPECT_FALSE(p->panel1z->Visible());
    EXPECT_EQ(w.env.DefSize1, 1024);
    EXPECT_EQ(w.env.DefSize2, 768);
    EXPECT_EQ(p->sizeSize->Options1(),
              "Change these options|1024*768 (h * v)|1024*384 (h * v/2)|512*768 (h/2 * v)|512*384 (h/2 * v/2)|256*768 "
              "(h/4 * v)|256*384 (h/4 * v/2)|256*192 (h/4 * v/4)");
    // Entry 4 of the list.
    w.sizes->Position->SetValues(30, 40);
    // Counting the heading as 0, entry 4 is half by half: 1024 * 768 gives 512 * 384. Choosing a
    // size also drops the old position, so 30, 40 becomes 0, 0.
    p->sizeSize->OnComboSel(4);
    EXPECT_EQ(w.sizes->Frame->width(), 512);
    EXPECT_EQ(w.sizes->Frame->height(), 384);
    EXPECT_EQ(w.sizes->Position->width(), 0);
    EXPECT_EQ(w.sizes->Position->height(), 0);
    // Entry 0 opens the size selector instead.
    p->sizeSize->OnComboSel(0);
    EXPECT_TRUE(p->panel1z->Visible());
    // The viewscreen choice takes the picture area's size.
    p->SizeChoice(7);
    // 1000 by 780 is the picture area of the test world, not one of the fixed sizes.
    EXPECT_EQ(p->spin1->value(), 1000);
    EXPECT_EQ(p->spin2->value(), 780);
}

TEST(PicturePage, BorderButtons) {
    EditWorld w;
    tNVPicControlPanel* p = w.Picture();
    tNVSizes& s = *w.sizes;
    // A style on a 0 x 0 border first makes it 10 by 10.
    p->grp3->Clicked(0);
    EXPECT_EQ(s.Border->width(), 10);
    EXPECT_EQ(s.Border->height(), 10);
    EXPECT_EQ(s.Bevel->height(), -2);
    p->grp3->Clicked(4);
    EXPECT_EQ(s.Bevel->height(), 2);
    // "in/out" twice.
    p->BorderStyleClick(6);
    EXPECT_EQ(s.Border->width(), -10);
    p->bordersmall->Clicked(0);
    EXPECT_EQ(s.Border->width(), 10);
    // "No Border", then "Decrease" at 0.
    s.red = 5;
    p->bordersmall->Clicked(2);
    EXPECT_EQ(s.Border->width(), 0);
    EXPECT_EQ(s.Bevel->height(), 0);
    EXPECT_EQ(s.red, 0);
    p->BorderStyleClick(8);
    // Decreasing does not stop at 0 but goes on to a negative width. The two increases that follow
    // count -1, 0, 1.
    EXPECT_EQ(s.Border->width(), -1);
    p->BorderStyleClick(9);
    p->BorderStyleClick(9);
    EXPECT_EQ(s.Border->width(), 1);
    // "Color" toggles the floating border colour panel.
    p->bordersmall->Clicked(1);
    EXPECT_TRUE(p->panel1y->Visible());
    // Code 7 is the same command as the second button of bordersmall, so it closes the panel which
    // that button opened.
    p->BorderStyleClick(7);
    EXPECT_FALSE(p->panel1y->Visible());
}

TEST(PicturePage, BorderColour) {
    EditWorld w;
    tNVPicControlPanel* p = w.Picture();
    w.env.bgr = 10;
    w.env.bgg = 20;
    w.env.bgb = 30;
    // Three different values, so a mix-up of red, green and blue would show. The background above
    // is chosen in the same way.
    p->BorderColourPicked(RGB(200, 100, 50));
    EXPECT_EQ(w.sizes->red, 200);
    EXPECT_EQ(w.sizes->green, 100);
    EXPECT_EQ(w.sizes->blue, 50);
    // The background colour itself means "use the background".
    p->col->OnChange(p->col, RGB(10, 20, 30));
    EXPECT_EQ(w.sizes->red, 0);
    EXPECT_EQ(w.sizes->green, 0);
    EXPECT_EQ(w.sizes->blue, 0);
    // The read-out shows the background colour for 0, 0, 0.
    p->SetSizerSizes(w.sizes.get(), &w.effects, false);
    EXPECT_EQ(p->col->clr(), RGB(10, 20, 30));
}

TEST(PicturePage, EdgingAndStrength) {
    EditWorld w;
    tNVPicControlPanel* p = w.Picture();
    // The effect code for each button, in button order. The codes do not rise with the buttons:
    // button 4 gives 16 and button 5 gives 6, so moving a button means moving its code as well.
    const int expected[] = {2, 4, 10, 12, 16, 6, 14, 8, 17, 18};
    for (int n = 0; n < 10; ++n) {
        p->grp5->Clicked(n);
        EXPECT_EQ(w.effects.getfeff(), expected[n]) << n;
    }
    // The hidden "Strength" button cycles 0 to 7 and back to 0.
    std::vector<int> seen;
    // Nine presses, one more than the eight strengths, so the step from 7 to 0 and the new start
    // at 1 are both seen. The value is read after the press, hence the list begins with 1.
    for (int i = 0; i < 9; ++i) {
        p->EdgingClick(11);
        seen.push_back(w.effects.getfsev());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    // The strength is kept apart from the effect: after nine changes the effect is still the 18
    // set by the last button.
    EXPECT_EQ(w.effects.getfeff(), 18);
    // "Remove edging" clears the effect and its strength.
    p->removeedging->OnClick(p->removeedging);
    EXPECT_EQ(w.effects.getfeff(), 0);
    EXPECT_EQ(w.effects.getfsev(), 0);
}

TEST(PicturePage, SlidersAndShapes) {
    EditWorld w;
    tNVPicControlPanel* p = w.Picture();
    // The pointer to member lets one table check different fields of the effects. Depth runs
    // backwards and in double steps, 127 - 2 * value: 0 gives 127, 25 gives 77 and 50 gives 27.
    // Rounding and points are stored as they are.
    struct Case {
        tNVslider* slider;
        int value;
        int tnvEffects::*field;
        int stored;
    } const cases[] = {
        {p->depth, 0, &tnvEffects::depth, 127},   {p->depth, 25, &tnvEffects::depth, 77},
        {p->depth, 50, &tnvEffects::depth, 27},   {p->rounding, 30, &tnvEffects::radius, 30},
        {p->points, 13, &tnvEffects::vertices, 13},
    };
    for (const Case& c : cases) {
        p->SliderChange(c.slider, c.value);
        EXPECT_EQ(w.effects.*(c.field), c.stored) << c.slider->cap() << " " << c.value;
    }
    // Strength is not stored as shown either: the slider's 5 is kept as 4.
    p->SliderChange(p->strength, 5);
    EXPECT_EQ(w.effects.getfsev(), 4);
    // The one slider sets both the width and the height of the border.
    p->SliderChange(p->borderwidth, 20);
    EXPECT_EQ(w.sizes->Border->width(), 20);
    EXPECT_EQ(w.sizes->Border->height(), 20);
    // Not a picture item: the value counts as 0.
    w.pic->TypeTag = "txt";
    p->SliderChange(p->rounding, 40);
    EXPECT_EQ(w.effects.radius, 0);
    // Back to a picture item, since the steps below need the sliders to count again.
    w.pic->TypeTag = "jpeg";
    // The read-out: a stored depth value of 20 shows the slider at 50.
    w.effects.depth = 20;
    // Shape 3 is the star: it uses depth and points but no rounding, so the rounding slider is
    // hidden.
    w.effects.pshape = 3;
    p->SetSizerSizes(w.sizes.get(), &w.effects, false);
    EXPECT_EQ(p->depth->pos(), 50);
    EXPECT_TRUE(p->depth->Visible());
    EXPECT_TRUE(p->points->Visible());
    EXPECT_FALSE(p->rounding->Visible());
    EXPECT_EQ(p->shapes->getselected(), 3);
    // A refresh moving the sliders writes nothing back.
    EXPECT_EQ(w.effects.depth, 20);
    // Shapes: rounded with no rounding gets 25, a star with fewer than 3
    // points gets 20 points and depth 80.
    w.effects.radius = 0;
    // A rounding of 0 would look like a plain rectangle, so choosing the shape has to supply one.
    p->shapes->Clicked(1);
    EXPECT_EQ(w.effects.pshape, 1);
    EXPECT_EQ(w.effects.radius, 25);
    // Two points cannot form a star, so this value has to be replaced when the shape is chosen.
    w.effects.vertices = 2;
    p->ShapeClick(3);
    EXPECT_EQ(w.effects.vertices, 20);
    EXPECT_EQ(w.effects.depth, 80);
}

TEST(PicturePage, StatusLine) {
    EditWorld w;
    Status status;
    // The environment borrows this pointer. status is declared after w and so is destroyed before
    // it, which is why the pointer is cleared at the end of the test.
    w.env.statuslabel = &status;
    w.sizes->scale = 1;
    w.sizes->SetPanMode(4);
    w.sizes->Position->SetValues(0, 0);
    w.Picture()->SetSizerSizes(w.sizes.get(), &w.effects, false);
    // The line is put together from the same texts the selectors show, plus the ratio of height to
    // width: 600 / 800 = 0.750.
    EXPECT_EQ(status.text, "1/1 * 800 * 600 pixels  (1:0.750). 100,100 %. Centre both. Pos = 0,0");
    EXPECT_EQ(w.Picture()->sizeSize->GetText1(), "1/1 * 800 * 600 pixels ");
    EXPECT_EQ(w.Picture()->sizeZoom->GetText1(), "100,100 %");
    EXPECT_EQ(w.Picture()->sizePan->GetText1(), "Centre both");
    EXPECT_EQ(w.Picture()->sizePos->GetText1(), "Pos = 0,0");
    // A custom pan shows its offsets; a print page its size in units.
    w.sizes->SetPanMode(9);
    w.sizes->Pan->SetValues(-5, 7);
    w.env.printpage = true;
    // At 100 pixels to the unit, 800 * 600 pixels print as 8.000 * 6.000, and units = 1 labels
    // them as cms.
    w.env.printppu = 100.0;
    w.env.units = 1;
    w.Picture()->SetSizerSizes(w.sizes.get(), &w.effects, false);
    EXPECT_EQ(status.text,
              "1/1 * 800 * 600 pixels  - 8.000 * 6.000 cms -  (1:0.750). 100,100 %. Pan = -5,7. Pos = 0,0");
    w.env.printpage = false;
    w.env.statuslabel = nullptr;
}

// For these three kinds of item a size or a position has no meaning, so the selectors say so, and
// the status line and caption box are emptied rather than left showing the item before.
TEST(PicturePage, NotApplicable) {
    struct Case {
        const char* what;
        const char* tag;
        bool list;
        int w, h;
    } const cases[] = {
        {"a list item", "pl", true, 800, 600},
        {"a thumbnail page", "t/n", false, 800, 600},
        {"a picture of no size", "jpeg", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row builds its own world, as the third one needs a picture of 0 by 0 from the
        // start.
        EditWorld w(c.w, c.h);
        Status status;
        w.env.statuslabel = &status;
        w.pic->TypeTag = c.tag;
        tNVPlayList sub(&w.env, nullptr, "sub");
        if (c.list) w.pic->SubList = std::make_unique<tNVPlayList>(&w.env, w.pic, "sub");
        // Left over from an earlier item, as it were; the refresh below has to clear it.
        w.Text()->testmemo->SetText("old caption");
        w.Picture()->SetSizerSizes(w.sizes.get(), &w.effects, false);
        for (tNVSizer* s : {w.Picture()->sizeSize, w.Picture()->sizePos, w.Picture()->sizeBorder,
                            w.Picture()->sizeZoom, w.Picture()->sizePan})
            EXPECT_EQ(s->GetText1(), "n/a");
        // Status starts as "unset", so an empty text proves that the page wrote an empty line and
        // did not simply skip the status.
        EXPECT_EQ(status.text, "");
        EXPECT_EQ(w.Text()->testmemo->Text(), "");
        w.pic->SubList.reset();
        w.pic->TypeTag = "jpeg";
        w.env.statuslabel = nullptr;
    }
}

TEST(PicturePage, PresetsAskBeforeTheyAreOverwritten) {
    EditWorld w;
    TScriptedDialogs dialogs;
    w.sizes->FrameX(500);
    dialogs.Plan(mrNo);
    // Presets are counted from 0 in the code and from 1 in the message, so index 2 is "preset 3".
    w.env.presetclickr(2);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "Are you sure you want to overwrite preset 3 with the current settings??");
    // The answer was No, so the preset must not have taken the current width of 500.
    EXPECT_NE(w.env.presets[2]->Frame->width(), 500);
    dialogs.Plan(mrYes);
    w.env.presetclickr(2);
    EXPECT_EQ(w.env.presets[2]->Frame->width(), 500);
    std::string desc;
    w.env.getdesc(2, desc);
    // Overwriting a preset also renews the hint on its button, so the hint has to match the
    // description the environment now gives.
    EXPECT_EQ(w.Picture()->grp2->gethint(2), desc);
    // Applying it keeps the position.
    w.sizes->Reset(800, 600);
    w.sizes->Position->SetValues(33, 44);
    w.sizes->dontcentre = true;
    w.env.presetclick(2);
    EXPECT_EQ(w.sizes->Frame->width(), 500);
    EXPECT_EQ(w.sizes->Position->width(), 33);
    EXPECT_EQ(w.sizes->Position->height(), 44);
}

// ---- the text page ----

TEST(TextPage, CaptionStyleBuiltAndReadBack) {
    // The style is ten characters. Counting from 0, 4 is opaque, 5 watermark, 6 inset and 7
    // centre, each y or n; 8 is the anchor digit and 9 the width digit. The page keeps the first
    // four as it finds them.
    EditWorld w;
    tNVPicControlPanelTxt* t = w.Text();
    // Only four characters long: the page has to fill it up to ten when it writes its own flags.
    w.pic->CaptionStyle = "ynyn";
    t->chkx->SetChecked(true);  // opaque
    t->chka->SetChecked(true);  // centre
    EXPECT_EQ(w.pic->CaptionStyle, "ynynynny00");
    t->CaptionPosChoice(2);  // "Top Right": anchor 3
    // Full width is stored as the digit 1, so with anchor 3 the text ends in "31".
    t->CaptionWidthChoice(0);  // full width
    EXPECT_EQ(w.pic->CaptionStyle, "ynynynny31");
    EXPECT_EQ(w.sizes->capalign, 3);
    // "custom" is the dragged position: anchor 0, and the text keeps its
    // ten characters.
    t->CaptionPosChoice(9);
    EXPECT_EQ(w.pic->CaptionStyle, "ynynynny01");
    // Choice 3 is no special width: the digit goes to 0 and the caption gets a width of its own,
    // 300.
    t->CaptionWidthChoice(3);
    EXPECT_EQ(w.pic->CaptionStyle, "ynynynny00");
    EXPECT_EQ(w.sizes->CapSize->width(), 300);
    // Watermark with inset: opaque hides, inset and fade show.
    t->chky->SetChecked(true);
    t->chkz->SetChecked(true);
    // The opaque flag stays y although its box is now hidden, so hiding a box does not lose its
    // setting.
    EXPECT_EQ(w.pic->CaptionStyle, "ynynyyyy00");
    EXPECT_FALSE(t->chkx->Visible());
    EXPECT_TRUE(t->chkz->Visible());
    EXPECT_TRUE(t->slider16->Visible());
    // Read back when the item becomes current again.
    w.pic->CaptionStyle = "nnnnynyn72";
    // Making the item current is what makes the page read the style. The flags here are the
    // reverse of opaque, watermark and centre as set above, so boxes left over from before would
    // be noticed.
    w.env.setpi(w.pic, nullptr);
    EXPECT_TRUE(t->chkx->Checked());
    EXPECT_FALSE(t->chky->Checked());
    EXPECT_TRUE(t->chkz->Checked());
    EXPECT_FALSE(t->chka->Checked());
    // These two are static: there is one value for the class, replaced whenever another item's
    // style is read.
    EXPECT_EQ(tNVPicControlPanelTxt::captionanchor, 7);
    EXPECT_EQ(tNVPicControlPanelTxt::fullwidth, 2);
    EXPECT_EQ(w.pic->CaptionStyle, "nnnnynyn72");  // reading changes nothing
    // An item without a style takes the default; a short style reads as 0.
    w.pic->CaptionStyle = "";
    w.env.defcapflags = "ynnnnnnn00";
    w.env.setpi(w.pic, nullptr);
    EXPECT_FALSE(t->chkx->Checked());
    // Two characters have no anchor digit at position 8; reading must cope with that and give 0.
    w.pic->CaptionStyle = "yy";
    w.env.setpi(w.pic, nullptr);
    EXPECT_EQ(tNVPicControlPanelTxt::captionanchor, 0);
}

TEST(TextPage, CaptionPositionDragAndWidth) {
    EditWorld w;
    tNVPicControlPanelTxt* t = w.Text();
    w.pic->CaptionStyle = "ynnnnnnn50";
    // The drag is limited on the left: -40 is stored as -10, while 25 is kept. Dragging also gives
    // up the fixed anchor, so the 5 in the style turns into 0.
    t->CaptionPosNewSize(-40, 25);
    EXPECT_EQ(w.sizes->CapPos->width(), -10);
    EXPECT_EQ(w.sizes->CapPos->height(), 25);
    EXPECT_EQ(w.pic->CaptionStyle.substr(8), "00");
    // Two kinds of too small: a width of 2 is replaced by the standard 300, while 20 is raised to
    // the smallest width of 50.
    t->CaptionWidthNewSize(2, 0);
    EXPECT_EQ(w.sizes->CapSize->width(), 300);
    t->CaptionWidthNewSize(20, 0);
    EXPECT_EQ(w.sizes->CapSize->width(), 50);
    // The read-outs are brought up to date by this refresh. They show the stored values after
    // limiting, -10 and 50, and not the numbers that were dragged.
    t->SetSizerSizes(w.sizes.get(), &w.effects, false);
    EXPECT_EQ(t->captionpos->GetText1(), "Cap pos=-10,25");
    EXPECT_EQ(t->captionsize->GetText1(), "Cap width=50");
}

TEST(TextPage, CaptionCancelPutsTheSavedTextBack) {
    EditWorld w;
    tNVPicControlPanelTxt* t = w.Text();
    w.pic->Caption = "first";
    t->testmemo->SetText("first");
    // Must come before the text is changed, because Cancel goes back to what was kept at this
    // moment.
    w.env.OnEditPic(3);  // editing starts: the text is kept
    t->testmemo->SetText("second");
    // Marks the text as edited by hand, standing in for a user who types.
    t->testmemo->SetModified(true);
    t->CommitCaption();
    EXPECT_EQ(w.pic->Caption, "second");
    // Cancel also undoes a caption that was already committed: the item goes back to "first" along
    // with the box.
    t->b1->Clicked(0);  // Cancel
    EXPECT_EQ(t->testmemo->Text(), "first");
    EXPECT_EQ(w.pic->Caption, "first");
    // A first caption puts the caption at (10, 15).
    w.pic->Caption = "";
    t->testmemo->SetText("new");
    t->testmemo->SetModified(true);
    t->b1->Clicked(1);  // Ok
    EXPECT_EQ(w.pic->Caption, "new");
    // The place is given because the item had no caption before; the earlier commit replaced one
    // that was there.
    EXPECT_EQ(w.sizes->CapPos->width(), 10);
    EXPECT_EQ(w.sizes->CapPos->height(), 15);
}

TEST(TextPage, InformationText) {
    EditWorld w;
    // 2048 / 1024 = 2, shown as whole kbytes. Further down, 3 * 1048576 bytes show as mbytes with
    // two decimals, and 0 is called empty.
    w.pic->FileSize = 2048;
    w.pic->Description = "by the sea";
    w.pic->Keywords.Add("sea");
    w.pic->Keywords.Add("sun");
    w.pic->EXIFSummary = "f/2.8 -- 1/250s";
    const std::string text = w.Text()->InfoText(*w.pic);
    EXPECT_NE(text.find(" (2 kbytes) "), std::string::npos) << text;
    // The dashes between the parts of the summary are taken out and the spaces on both sides stay,
    // hence the two spaces.
    EXPECT_NE(text.find("\r\nf/2.8  1/250s"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nDescription: by the sea"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nKeywords: sea, sun"), std::string::npos) << text;
    // The item has no sound, so the text must leave that line out altogether.
    EXPECT_EQ(text.find("Soundfile"), std::string::npos);
    w.pic->FileSize = 0;
    EXPECT_NE(w.Text()->InfoText(*w.pic).find(" (empty.) "), std::string::npos);
    w.pic->FileSize = 3 * 1048576;
    EXPECT_NE(w.Text()->InfoText(*w.pic).find(" (3.00 mbytes) "), std::string::npos);
    // The playlist item.
    EXPECT_NE(w.Text()->InfoText(*w.list).find(" It is a playlist containing 1 items. "), std::string::npos);
    // setpi hands the environment the name and the text.
    w.env.setpi(w.pic, nullptr);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the text begins with the file name and a line break.
    EXPECT_EQ(w.env.iteminfo.rfind("holiday.jpg\r\n", 0), 0u);
}

TEST(TargetRefresh, AFailingRefreshIsSwallowedAndLogged) {
    // Raises from inside the picture page's refresh, at the point where it writes the status line.
    struct Throwing : tNVStatusLine {
        void ShowStatus(const std::string&) override { throw std::runtime_error("status line gone"); }
    } broken;
    struct Lines : tNVDiagSink {
        std::vector<std::string> lines;
        void addstring(const std::string& line) override { lines.push_back(line); }
    } log;
    // Declared after broken and log, so the world is destroyed first and its pointers to them stay
    // valid for as long as it lives.
    EditWorld w;
    w.env.statuslabel = &broken;
    w.env.DiagListbox = &log;
    // A mark that a refresh of the text page would overwrite; finding it unchanged shows how far
    // the refresh got.
    w.Text()->captionpos->SetText1("before");
    w.sizes->scale = 1;
    EXPECT_NO_THROW(w.target->SetSizerSizes(w.sizes.get(), &w.effects, false));
    // The picture page raised, so the text page was not refreshed.
    EXPECT_EQ(w.Text()->captionpos->GetText1(), "before");
    bool logged = false;
    // The logged line is a fixed beginning followed by the exception's own text. Other lines may
    // be in the log, so all of them are searched.
    for (const std::string& l : log.lines) logged = logged || l == "adjustment refresh failed: status line gone";
    EXPECT_TRUE(logged);
    w.env.statuslabel = nullptr;
    w.env.DiagListbox = nullptr;
}

TEST(PicturePage, ResetAndFullSizeKeepTheCaptionsPlace) {
    EditWorld w;
    // The button and the edit code are two ways to the same reset, and both must keep the
    // caption's place.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Reset" : "edit code 19");
        // Makes the frame differ from 800, so that the check below shows a real return to full
        // size. The caption is placed after the scaling, so its numbers are not scaled themselves.
        w.sizes->ReScale(0.5);
        w.sizes->CapPos->SetValues(33, 44);
        w.sizes->CapSize->SetValues(250, 0);
        if (way == 0)
            w.Picture()->resetbut->OnClick(w.Picture()->resetbut);
        else
            w.env.OnEditPic(19);
        EXPECT_EQ(w.sizes->Frame->width(), 800);
        EXPECT_EQ(w.sizes->CapPos->width(), 33);
        EXPECT_EQ(w.sizes->CapPos->height(), 44);
        EXPECT_EQ(w.sizes->CapSize->width(), 250);
        EXPECT_FALSE(w.sizes->CapPos->KeepAR());
    }
}

TEST(TextPage, TheBottomStripAndTheFullScreenButtonFollowTheWindow) {
    EditWorld w;
    auto* button = new tnvpanel(w.form.get());
    auto* categories = new tnvpanel(w.form.get());
    button->SetParent(w.form.get());
    categories->SetParent(w.form.get());
    categories->Hide();
    w.env.mainform = w.form.get();
    w.env.AFullScreenButton = button;
    w.env.ACategoryPanel = categories;
    w.env.showinfo = true;
    auto* strip = w.target->BottomStrip();
    // The button needs a window wider than 750 and a hidden category panel; the strip needs that
    // panel hidden and no full screen. Each later row changes one thing from the first.
    struct Case {
        int width;
        bool bar, full;
        bool button, strip;
    } const cases[] = {
        {800, false, false, true, true},
        {750, false, false, false, true},
        {800, true, false, false, false},
        {800, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        w.form->SetWidth(c.width);
        categories->SetVisible(c.bar);
        w.env.Fullscreennow = c.full;
        // The visibility is worked out when an item is made current, so width, panel and
        // full-screen flag have to be set before this call.
        w.env.setpi(w.pic, nullptr);
        EXPECT_EQ(button->Visible(), c.button);
        EXPECT_EQ(strip->Visible(), c.strip);
    }
    w.env.Fullscreennow = false;
    // The panels were made for this test only, so the environment lets go of them before the world
    // is taken down.
    w.env.AFullScreenButton = w.env.ACategoryPanel = nullptr;
    w.env.mainform = nullptr;
}

TEST(TextPage, ASlideShowInFullScreenHidesTheNavigatorAndThePointer) {
    EditWorld w;
    auto* nav = new tnvpanel(w.form.get());
    nav->SetParent(w.form.get());
    w.env.AFullScreenNavigator = nav;
    // Hiding takes both full screen and automatic play; each of the other rows has just one of
    // them.
    struct Case {
        bool full, autorun, hidden;
    } const cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full << c.autorun);
        // Navigator and pointer are set again for each row, since the first row hides the one and
        // moves the other.
        nav->Show();
        SetCursorPos(40, 30);
        w.env.Fullscreennow = c.full;
        w.env.Autorun = c.autorun;
        w.env.setpi(w.pic, nullptr);
        EXPECT_EQ(!nav->Visible(), c.hidden);
        // The pointer is put out of the way by moving it to the corner at 0, 0; in the other rows
        // it must stay where it was.
        if (c.hidden) EXPECT_EQ(GetCursorPos(), TPoint(0, 0));
        else EXPECT_EQ(GetCursorPos(), TPoint(40, 30));
    }
    w.env.Fullscreennow = w.env.Autorun = false;
    w.env.AFullScreenNavigator = nullptr;
}
