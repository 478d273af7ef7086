// The editor frames beside a shown picture, as a screenshot under a real X
// server (run by the ViewerUnderXvfb test).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <string>

#include "controls/NVRollup.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "tests/viewer/FrameWorld.h"
#include "viewer/Framecal.h"
#include "viewer/Frameeffects.h"
#include "viewer/Framehist.h"
#include "viewer/Frameredeye.h"

using namespace orv;

namespace {

// Plays a generated picture in the left area, stacks five editor frames in the right column,
// clicks some of their controls so that each change re-renders the picture, and grabs the whole
// form into a PNG. It skips unless ORVINEL_SHOT_DIR is set and Qt runs on xcb.
TEST(EditorFramesXvfb, Screenshot) {
    const char* dir = std::getenv("ORVINEL_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "no folder for screenshots";
    frametest::FrameWorld w;
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    w.env.border = 0;
    w.env.OnRequest = [&w](TObject*, int code) {
        if (code == 34) w.Rerender();
    };
    const std::string file = w.Convert(
        "-size 600x440 gradient:'rgb(90,130,200)-rgb(230,200,150)' -fill 'rgb(200,40,40)' "
        "-draw 'circle 325,235 325,245' -fill 'rgb(40,120,60)' -draw 'rectangle 40,300 180,420'",
        "shown.png");
    // Convert gives an empty path when ImageMagick fails; stopping here leaves no frame allocated.
    ASSERT_FALSE(file.empty());
    w.Play(file);

    auto* fx = new Tframeffects(w.column);
    fx->SetUp(&w.env);
    auto* ang = new Tframeangle(w.column);
    ang->SetUp(&w.env);
    ang->SetTop(286);
    auto* hist = new Tframehist1(w.column);
    hist->SetUp(&w.env);
    hist->Shrink();
    hist->SetTop(474);
    auto* red = new TFrame2redeye(w.column);
    red->SetUp(&w.env);
    // The column is 580 wide, so 330 starts a second stack beside the effects, angle and histogram
    // frames.
    red->SetLeft(330);
    auto* cal = new TFrame2cal(w.column);
    cal->SetUp(&w.env);
    cal->SetBounds(330, 520, cal->Width(), cal->Height());
    // The handlers must be in place before the clicks below, or the effects record would change
    // without a redraw.
    for (tNVEditorFrame* f : std::initializer_list<tNVEditorFrame*>{fx, ang, hist, red, cal})
        f->OnChange = [&w](TObject*) { w.Rerender(); };

    frametest::Click(fx->tnvspeedbut2);   // Sepia
    frametest::Click(red->tnvspeedbut1);  // a fix at the middle of the frame
    frametest::Click(cal->CheckBox1, QPoint(6, 8));
    frametest::Click(hist->Rollup()->MinButton(), QPoint(5, 5));  // rolled open
    hist->PageControl1->SetActivePage(hist->TabSheet1);
    w.form->Repaint();
    QCoreApplication::processEvents();
    // Optional pause in milliseconds that keeps the window up; text that is not a number gives 0.
    if (const char* wait = std::getenv("ORVINEL_SHOT_WAIT_MS")) QTest::qWait(std::atoi(wait));
    EXPECT_TRUE(w.form->Widget()->grab().save(QString::fromUtf8(dir) + "/editor-frames.png"));
    // The frames go while the world's environment and column still exist, since w is destroyed
    // only at the end of the scope.
    delete cal;
    delete red;
    delete hist;
    delete ang;
    delete fx;
}

}  // namespace
