// The edit label: lime text on black, wrapped at the control's width,
// scrolled when it is longer than the view.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "controls/NVEditLabel.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"

using namespace orv;

namespace {

// Each test starts from a freshly shown 400 by 300 form with a 200 by 50 label on it. The label is
// held as a plain pointer that the fixture does not delete.
class EditLabel : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(400);
        form->SetClientHeight(300);
        form->Show();
        e = new tNVEditLabel(form.get());
        e->SetBounds(10, 10, 200, 50);
    }
    std::string words(int n) {
        // One space between words and none at the end: words(3) gives "word0 word1 word2". The
        // spaces are where the label can wrap.
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string("word") + std::to_string(i);
        return s;
    }
    std::unique_ptr<TForm> form;
    tNVEditLabel* e = nullptr;
};

}  // namespace

TEST_F(EditLabel, StartsSayingHiWithNoCaption) {
    EXPECT_EQ(e->label1()->Caption(), "hi");
    EXPECT_EQ(e->Width(), 200);
    EXPECT_EQ(e->Height(), 50);
    // A caption given from outside must not stick, so cap() still reads empty.
    e->setcap("ignored");
    EXPECT_EQ(e->cap(), "");
    EXPECT_EQ(e->BevelOuter(), TBevelCut::bvLowered);
}

TEST_F(EditLabel, LongTextWrapsAndScrolls) {
    e->settxt(words(60));
    EXPECT_EQ(e->txt(), words(60));
    EXPECT_EQ(e->label1()->Caption(), words(60));
    // The line height is measured from the label's own canvas, so the test holds for whatever font
    // is installed.
    const int lineHeight = e->label1()->Canvas().TextHeight("0");
    EXPECT_GT(e->label1()->Height(), 5 * lineHeight);  // many lines, not one
    EXPECT_LE(e->label1()->Width(), e->scrollbox()->ClientWidth());
    EXPECT_TRUE(e->scrollbox()->VertScrollBar().IsScrollBarVisible());
    EXPECT_GT(e->scrollbox()->VertScrollBar().Range(), e->scrollbox()->ClientHeight());
}

TEST_F(EditLabel, WrapFollowsTheWidthOnResize) {
    e->settxt(words(30));
    const int wide = e->label1()->Height();
    // Half the width needs more lines, and 380 fewer than the first 200. The text itself must come
    // through both wraps unchanged.
    e->SetWidth(100);
    const int narrow = e->label1()->Height();
    EXPECT_GT(narrow, wide);
    e->SetWidth(380);
    EXPECT_LT(e->label1()->Height(), wide);
    EXPECT_EQ(e->label1()->Caption(), words(30));
}

TEST_F(EditLabel, ShowsLimeOnBlackWithTheBarAlwaysThere) {
    e->settxt("");
    EXPECT_TRUE(e->scrollbox()->VertScrollBar().IsScrollBarVisible());
    e->settxt("WWWW");
    const QImage img = e->Widget()->grab().toImage();
    // rgb() carries alpha in its top byte, so the mask leaves only the colour to compare with
    // black.
    EXPECT_EQ(QColor(img.pixel(150, 40)).rgb() & 0xFFFFFF, 0u);  // black below the text
    int green = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < 50; ++x) {
            const QColor q = img.pixelColor(x, y);
            // Antialiased edges are darker or mixed, so only clearly green pixels count, and a
            // handful is enough.
            green += q.green() > 150 && q.red() < 60 && q.blue() < 60 ? 1 : 0;
        }
    EXPECT_GT(green, 5);
}
