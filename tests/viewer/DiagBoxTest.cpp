// The diagnostics window: the kept lines, the three buttons by synthesised
// clicks, the environment's log reaching it only once it exists, and (under
// a real X server) the clipboard as another program reads it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "collection/NVEnvironment.h"
#include "controls/NVRollup.h"
#include "platform/base/Color.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVDiagBox.h"

using namespace orv;

namespace {

// An environment and a shown 500 x 500 form for the diagnostics window to live in. Construction
// stops short of the window, so a test can log before open() is called.
struct DiagWorld {
    DiagWorld() {
        ui::InstallBitmapCanvasFactory();
        env.Settingup = false;
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(500);
        form->SetClientHeight(500);
        form->Show();
        (void)QTest::qWaitForWindowExposed(form->Widget());
    }
    tNVDiagBox* open() {
        box = new tNVDiagBox(&env, form.get());
        // This assignment connects the log: from here on env.Diag() reaches the box, while earlier
        // lines had no receiver.
        env.DiagListbox = box;
        box->Show();
        QCoreApplication::processEvents();
        return box;
    }
    std::string line(int i) const { return box->LogList()->Items()[i]; }
    int count() const { return box->LogList()->Count(); }

    // env is declared first and so outlives the form. A freed box clears env.DiagListbox, which
    // needs the environment to be still there.
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    tNVDiagBox* box = nullptr;
};

// Clicks at a height of 10, the middle of the 20 pixel high buttons, and halfway across whatever
// their width.
void click(TControl* c) { QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(c->Width() / 2, 10)); }

}  // namespace

TEST(DiagBox, IsBuiltAsTheWindowItIs) {
    DiagWorld w;
    tNVDiagBox* b = w.open();
    EXPECT_EQ(b->Width(), 300);
    EXPECT_EQ(b->Height(), 400);
    EXPECT_EQ(b->TitleBar()->Title()->Caption(), "Diagnostics");
    EXPECT_EQ(b->TitleBar()->FullWidth(), 300);
    EXPECT_EQ(b->TitleBar()->FullHeight(), 400);
    struct Button {
        tnvspeedbut* b;
        const char* caption;
        int left, width;
    };
    // The buttons stand side by side without gaps: 0 + 30 gives 30, and 30 + 30 gives 60. Their
    // top of 2 and height of 20 leave 2 pixels below them in the strip of 24.
    for (const Button& e : {Button{b->b1, "clear", 0, 30}, Button{b->b2, "stats", 30, 30},
                            Button{b->b3, "copy to clip", 60, 100}}) {
        EXPECT_EQ(e.b->Caption(), e.caption);
        EXPECT_EQ(e.b->Left(), e.left);
        EXPECT_EQ(e.b->Width(), e.width);
        EXPECT_EQ(e.b->Top(), 2);
        EXPECT_EQ(e.b->Height(), 20);
    }
    EXPECT_EQ(b->p1->Height(), 24);
    EXPECT_FALSE(b->memo->Visible());
    // The list fills what lies between the title bar and the strip.
    EXPECT_EQ(b->LogList()->Height() + b->p1->Height(), b->bg->ClientHeight());
}

TEST(DiagBox, KeepsTheLast201LinesScrolledToTheLast) {
    DiagWorld w;
    w.open();
    for (int i = 1; i <= 250; ++i) w.env.Diag("line " + std::to_string(i));
    ASSERT_EQ(w.count(), 201);
    EXPECT_EQ(w.line(0), "line 50");
    EXPECT_EQ(w.line(200), "line 250");
    TListBox* list = w.box->LogList();
    // Scrolled as far as it goes: the last line shows at the bottom.
    EXPECT_GT(list->TopIndex(), 0);
    // First visible row plus the number of visible rows reaches the count exactly, so the list
    // cannot scroll further.
    EXPECT_EQ(list->TopIndex() + list->VisibleRows(), 201);
    // The last row must also fit as a whole; a row cut off at the bottom edge would fail here.
    EXPECT_LE(list->ItemRect(200).Bottom, list->ClientHeight());
}

TEST(DiagBox, LinesWrittenBeforeTheWindowExistedAreNotShown) {
    DiagWorld w;
    // No window is attached yet. The line is dropped rather than held back, so the window opens
    // empty.
    w.env.Diag("too early");
    w.open();
    EXPECT_EQ(w.count(), 0);
    w.env.Diag("in time");
    ASSERT_EQ(w.count(), 1);
    EXPECT_EQ(w.line(0), "in time");
    // Nor once the environment is closing down.
    w.env.closing = true;
    w.env.Diag("too late");
    EXPECT_EQ(w.count(), 1);
}

TEST(DiagBox, ClearEmptiesAndStatsWritesTwoLinesAndTakesTheButtonFace) {
    DiagWorld w;
    w.open();
    // A known count, so that the first stats line can be checked exactly up to "Alloc= "; the
    // figures behind it vary from run to run and are not compared.
    w.env.picount = 7;
    for (int i = 0; i < 5; ++i) w.env.Diag("x");
    click(w.box->b1);
    EXPECT_EQ(w.count(), 0);
    click(w.box->b2);
    ASSERT_EQ(w.count(), 2);
    // rfind with position 0 tests whether the line starts with the text.
    EXPECT_EQ(w.line(0).rfind("PIs= 7, Alloc= ", 0), 0u) << w.line(0);
    EXPECT_NE(w.line(0).find(", Free= "), std::string::npos);
    EXPECT_EQ(w.line(1), "c=8000000F,clwhite=FFFFFF,clbtnface =  8000000F ");
    EXPECT_EQ(w.box->LogList()->Color(), clBtnFace);
    // Below the two lines the list's background is the button face.
    TListBox* list = w.box->LogList();
    QCoreApplication::processEvents();
    const QImage shot = list->Widget()->grab().toImage();
    // A point in the middle, 4 pixels above the lower edge, is well clear of the two lines of text
    // and shows the bare background.
    const QRgb at = shot.pixel(list->Width() / 2, list->ClientHeight() - 4);
    // clBtnFace is a system colour index, 8000000F, and not a colour value; ColorToRGB() turns it
    // into one. In the result red is the lowest byte, then green, then blue, hence the shifts by
    // 0, 8 and 16.
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(static_cast<int>(qRed(at)), static_cast<int>(face & 0xFF));
    EXPECT_EQ(static_cast<int>(qGreen(at)), static_cast<int>((face >> 8) & 0xFF));
    EXPECT_EQ(static_cast<int>(qBlue(at)), static_cast<int>((face >> 16) & 0xFF));
}

TEST(DiagBox, CopyPutsTheWholeListOnTheClipboard) {
    DiagWorld w;
    w.open();
    w.env.Diag("first line");
    w.env.Diag("second /path/with spaces");
    w.env.Diag("third");
    click(w.box->b3);
    const QString text = QGuiApplication::clipboard()->text();
    // Skipping empty parts allows for a line break after the last line. A carriage return would
    // stay attached to its line and fail the comparison.
    EXPECT_EQ(text.split('\n', Qt::SkipEmptyParts),
              (QStringList{"first line", "second /path/with spaces", "third"}));
}

TEST(DiagBox, AFreedWindowLeavesTheEnvironment) {
    DiagWorld w;
    w.open();
    // w.box dangles from here on, so line() and count() may no longer be called.
    delete w.box;
    EXPECT_EQ(w.env.DiagListbox, nullptr);
    w.env.Diag("goes nowhere");  // must not reach the freed window
}

// Run under Xvfb (QT_QPA_PLATFORM=xcb): another program reads the clipboard
// the window filled; a screenshot is left in ORVINEL_SHOT_DIR when set.
TEST(DiagBoxXvfb, CopyToClipIsWhatAnotherProgramReads) {
    if (!orvtest::HaveTool("xclip")) GTEST_SKIP() << "needs xclip";
    DiagWorld w;
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    w.open();
    w.env.Diag("listman onrequest 12");
    w.env.Diag("base resize");
    click(w.box->b3);
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    ASSERT_TRUE(xclip.waitForStarted(5000));
    // This process owns the selection: keep answering while xclip asks.
    QElapsedTimer t;
    t.start();
    // Under X11 the owner of the clipboard hands over the text only when asked. A plain wait for
    // xclip would block the events that answer it, so both take turns of 20 ms, for 10 seconds at
    // most.
    while (xclip.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        xclip.waitForFinished(20);
    }
    ASSERT_EQ(xclip.exitCode(), 0);
    const QString got = QString::fromUtf8(xclip.readAllStandardOutput());
    EXPECT_EQ(got.split('\n', Qt::SkipEmptyParts), (QStringList{"listman onrequest 12", "base resize"}));
    if (const char* dir = std::getenv("ORVINEL_SHOT_DIR")) {
        // The stats click empties nothing but adds lines to the list, so it comes after the
        // clipboard has been compared.
        click(w.box->b2);
        QCoreApplication::processEvents();
        w.box->Widget()->grab().save(QString::fromUtf8(dir) + "/diagnostics-window.png");
    }
}
