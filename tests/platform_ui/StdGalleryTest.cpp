// One form holding one of each standard control, rendered offscreen and
// checked at chosen pixels: each control paints its own look at its place
// beside the others.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileCtrls.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Splitter.h"
#include "tests/gallery/StdGallery.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

struct Gallery : ::testing::Test {
    orvtest::TempDir dir;
    std::unique_ptr<orvtest::StdGallery> g;
    QImage img;

    void SetUp() override {
        for (const char* n : {"a.jpg", "b.png", "Harbour at dawn.jpg", "notes.txt"}) orvtest::WriteFile(dir.file(n), "x");
        g = std::make_unique<orvtest::StdGallery>(dir.path());
        g->form.Show();
        g->form.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(g->form.Window()));
        img = g->form.ClientWidget()->grab().toImage();
        ASSERT_EQ(img.width(), 760);
        ASSERT_EQ(img.height(), 560);
    }
    void TearDown() override { g->form.Hide(); }

    /// The pixel at (x, y) of control c (in its own coordinates).
    TColor at(const TControl* c, int x, int y) const {
        int l = x, t = y;
        for (const TControl* p = c; p && p != &g->form; p = p->Parent()) {
            l += p->Left();
            t += p->Top();
        }
        return ui::FromQColor(QColor(img.pixel(l, t)));
    }
    /// How many pixels of c's rectangle r are dark (text and marks).
    int dark(const TControl* c, const TRect& r) const {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const TColor p = at(c, x, y);
                n += GetRValue(p) < 90 && GetGValue(p) < 90 && GetBValue(p) < 90;
            }
        return n;
    }
};

const TColor kFace = ColorToRGB(clBtnFace);
const TColor kWhite = ColorToRGB(clWindow);
const TColor kLight = ColorToRGB(clBtnHighlight);
const TColor kShadow = ColorToRGB(clBtnShadow);
const TColor kSelected = ColorToRGB(clHighlight);

}  // namespace

TEST_F(Gallery, EachControlPaintsItsOwnLookInItsPlace) {
    // The menu bar with its three menus.
    QMenuBar* bar = g->form.Window()->menuBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions()[1]->text(), "&View");
    EXPECT_TRUE(g->viewGrid->Action()->isChecked());

    // Button: face with its caption; check box: a white box with a tick.
    EXPECT_EQ(at(g->button, 7, 12), kFace);
    EXPECT_GT(dark(g->button, TRect{10, 5, 65, 20}), 15);
    const int boxTop = (g->check->Height() - 13) / 2;
    EXPECT_EQ(at(g->check, 2, boxTop + 2), kWhite);
    EXPECT_GT(dark(g->check, TRect{2, boxTop + 2, 11, boxTop + 11}), 6);
    EXPECT_GT(dark(g->check, TRect{18, 0, 100, 17}), 30);

    // Edit and fixed-choice combo box: their text on their own backgrounds.
    EXPECT_EQ(at(g->edit, g->edit->Width() - 8, 10), kWhite);
    EXPECT_GT(dark(g->edit, TRect{3, 3, 70, 18}), 20);
    EXPECT_GT(dark(g->combo, TRect{3, 3, 80, 18}), 20);

    // Progress bar at 40 of 100: blocks in the highlight colour up to there.
    auto blocks = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x) n += at(g->progress, x, 8) == kSelected;
        return n;
    };
    EXPECT_EQ(at(g->progress, 10, 8), kSelected);
    EXPECT_GT(blocks(0, 78), 50);
    EXPECT_EQ(blocks(82, 200), 0);

    // Memo: two paragraphs wrapped in white.
    EXPECT_EQ(at(g->memo, g->memo->Width() - 10, g->memo->Height() - 10), kWhite);
    EXPECT_GT(dark(g->memo, TRect{3, 3, 100, 16}), 20);
    EXPECT_GT(dark(g->memo, TRect{3, 16 + 13, 170, 16 + 26}), 20);  // the wrapped part

    // List box: row 1 selected across the client width, row 2 plain.
    const TRect r1 = g->list->ItemRect(1), r2 = g->list->ItemRect(2);
    EXPECT_EQ(at(g->list, 2 + r1.Right - 5, 2 + r1.Top + 2), kSelected);
    EXPECT_EQ(at(g->list, 2 + r2.Right - 5, 2 + r2.Top + 2), kWhite);
    EXPECT_TRUE(g->list->Widget()->findChildren<QWidget*>().size() > 0);

    // Scroll box: its child shows inside, both bars are up.
    EXPECT_TRUE(g->scroll->VertScrollBar().IsScrollBarVisible());
    EXPECT_TRUE(g->scroll->HorzScrollBar().IsScrollBarVisible());
    EXPECT_EQ(at(g->scroll, 2 + 40, 2 + 40), RGB(150, 170, 210));
    EXPECT_NE(at(g->scroll, g->scroll->Width() - 10, 40), RGB(150, 170, 210));

    // Group box: the etched frame (shadow, then highlight) below its caption.
    EXPECT_EQ(at(g->group, 0, 60), kShadow);
    EXPECT_EQ(at(g->group, 1, 60), kLight);
    EXPECT_GT(dark(g->group, TRect{8, 0, 70, 13}), 20);

    // Page control: the active tab's top edge at 0, the next tab's at 2.
    const TRect t0 = g->pages->TabRect(0), t1 = g->pages->TabRect(1);
    EXPECT_EQ(at(g->pages, (t0.Left + t0.Right) / 2, 0), kLight);
    EXPECT_EQ(at(g->pages, (t1.Left + t1.Right) / 2, 0), kFace);
    EXPECT_EQ(at(g->pages, (t1.Left + t1.Right) / 2, 2), kLight);
    EXPECT_EQ(g->pages->ActivePage(), g->sheets[0]);
    EXPECT_GT(dark(g->sheets[0], TRect{10, 12, 90, 25}), 20);

    // Image: the picture's own pixels.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{80, 60}, std::pair{159, 119}})
        EXPECT_EQ(at(g->image, x, y), RGB(x * 255 / 159, y * 255 / 119, 128)) << x << "," << y;

    // Radio group: "Date" checked, "Name" not.
    auto dot = [&](int i) {
        const TRadioButton* b = g->radios->Buttons(i);
        return at(b, 6, (b->Height() - 12) / 2 + 6);
    };
    EXPECT_EQ(dot(1), ColorToRGB(clWindowText));
    EXPECT_EQ(dot(0), kWhite);

    // Split panes: each in its colour, the splitter between them face-coloured.
    EXPECT_EQ(at(g->leftPane, 10, 10), RGB(200, 220, 200));
    EXPECT_EQ(at(g->rightPane, 10, 10), RGB(220, 200, 200));
    EXPECT_EQ(g->splitter->Left(), g->leftPane->Left() + g->leftPane->Width());
    EXPECT_EQ(g->rightPane->Left(), g->splitter->Left() + g->splitter->Width());
    EXPECT_EQ(at(g->splitter, 1, 30), kFace);

    // Folder and file boxes over the test's folder, the label showing it.
    EXPECT_EQ(g->dirs->Directory(), dir.path());
    EXPECT_EQ(g->dirLabel->Caption(), dir.path());
    ASSERT_EQ(g->files->Count(), 3);  // the mask leaves notes.txt out
    const TRect cur = g->dirs->ItemRect(g->dirs->ItemIndex());
    EXPECT_EQ(at(g->dirs, 2 + cur.Right - 5, 2 + cur.Top + 2), kSelected);
    EXPECT_GT(dark(g->files, TRect{2, 2, 100, 2 + 3 * g->files->ItemHeight()}), 40);

    // The wrapped label sits in the middle of its height.
    EXPECT_EQ(dark(g->label, TRect{0, 0, 270, 10}), 0);
    EXPECT_GT(dark(g->label, TRect{0, 15, 270, 45}), 60);
    EXPECT_EQ(dark(g->label, TRect{0, 50, 270, 60}), 0);
}

TEST_F(Gallery, TheRightButtonOnThePictureOpensThePopupMenu) {
    QTest::mouseClick(g->image->Widget(), Qt::RightButton, {}, QPoint(40, 40));
    ASSERT_TRUE(g->popup->IsOpen());
    auto* m = qobject_cast<QMenu*>(g->popup->PopupWidget());
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->actions().size(), 2);
    EXPECT_EQ(m->actions()[0]->text(), "&Copy");
    const QPoint tl = m->geometry().topLeft();
    EXPECT_EQ(tl, g->image->Widget()->mapToGlobal(QPoint(40, 40)));
    g->popup->CloseMenu();
    EXPECT_FALSE(g->popup->IsOpen());
}
