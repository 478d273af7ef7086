// The naming dialog of acquired pictures and our scan window, on SANE's test
// backend: the dialog's layout in dialog units, the quality slider written
// at once and kept on Cancel, the typed texts on OK; the scan window's
// devices and options against scanimage, a feeder scan named through the
// real dialog by keys, more scans in the same window, and no window without
// devices.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVRepository.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "imaging/jpegex.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Scanner.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"
#include "shell/NVAcquire.h"
#include "shell/NVNamingDialog.h"
#include "shell/NVScanWindow.h"
#include "tests/shell/AcquireFixture.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace orvtest;

namespace {

/// Runs `act` from the event loop on the first modal form of kind T that
/// shows (polled every 10 ms) while the returned watch lives.
template <class T>
[[nodiscard]] std::unique_ptr<QTimer> WhenShown(std::function<void(T&)> act) {
    // The caller owns the timer, and the watch ends when it is destroyed, so the result must be
    // kept in a variable until the modal call returns. What act refers to has to live as long.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, act] {
        // A modal call blocks its caller but runs an event loop of its own. The timer therefore
        // ticks inside that call, which is how a test can work a dialog it is itself waiting for.
        QWidget* w = QApplication::activeModalWidget();
        T* form = w ? dynamic_cast<T*>(TControl::FromWidget(w)) : nullptr;
        if (!form || !form->Visible()) return;
        // Stopped before acting, since act may run the event loop again and a further tick would
        // then call it a second time. Each watch thus acts once at most.
        t->stop();
        act(*form);
    });
    timer->start();
    return timer;
}

void Click(TControl* c) {
    // The point is in the control's own coordinates, so the click lands in its middle wherever the
    // control stands.
    QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(c->Width() / 2, c->Height() / 2));
}

/// Replaces a field's text by keys.
void Retype(TEdit* e, const std::string& text) {
    // The keys go to the inner editor, the widget that takes the typing.
    QWidget* w = e->Editor();
    // End also drops a selection. With one in place, the first Backspace would remove all of it
    // and the count below would no longer match.
    QTest::keyClick(w, Qt::Key_End);
    // The size counts bytes, which in UTF-8 is never less than the number of letters. Extra
    // Backspaces in an empty field do nothing.
    for (size_t i = e->Text().size(); i > 0; --i) QTest::keyClick(w, Qt::Key_Backspace);
    QTest::keyClicks(w, QString::fromStdString(text));
}

std::string Output(const std::string& cmd) {
    std::string out;
    // A command that cannot be started gives an empty string. Only standard output is read, so
    // callers redirect the error output themselves.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

/// What scanimage's help gives after "--<option> " up to " [" (or the end of
/// the line).
std::string HelpValues(const std::string& help, const std::string& option) {
    // The spaces around the name make the match exact: "mode" does not find an option whose name
    // merely begins with it.
    const std::string key = "    --" + option + " ";
    const size_t at = help.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    const size_t eol = help.find('\n', from);
    // If the option stands on the last line, eol is npos and the length becomes very large, which
    // substr cuts to the end of the text.
    std::string line = help.substr(from, eol - from);
    // The bracket holds the current value. From "Gray|Color [Gray]" only "Gray|Color" is left.
    const size_t bracket = line.find(" [");
    return bracket == std::string::npos ? line : line.substr(0, bracket);
}

// Empty pieces are kept, so "a||b" gives three, and an empty text gives one empty piece. The
// result is never an empty list.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

std::vector<std::string> Rows(const TComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->Items().Count(); ++i) out.push_back(box->Items()[i]);
    return out;
}

// Keeps the diagnostic lines in the order they come, so a test can compare the whole course of
// enabling and disabling the source.
class DiagLog : public tNVDiagSink {
public:
    void addstring(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class ScanWindow : public AcquireFixture {
protected:
    void SetUp() override {
        main = std::make_unique<TForm>(nullptr);  // the application's main form
        AcquireFixture::SetUp();
        // A known starting quality, which the tests of the slider and of the Ok button count on.
        env->compressionquality = 85;
        // The environment gets a bare pointer to a member of the fixture, so TearDown takes it
        // back before anything is dismantled.
        env->DiagListbox = &diag;
    }
    void TearDown() override {
        // The environment may be missing if the setup did not get as far as making it.
        if (env) env->DiagListbox = nullptr;
        AcquireFixture::TearDown();
        // The main form was made first and goes last.
        main.reset();
    }
    /// The device's state is the backend's for the run: start each test
    /// from the same one.
    static void ResetDevice() {
        // The scanner is local and so is gone before a test opens its window on the same device.
        TScanner s("test:0");
        s.SetOption("read-return-value", "Default");
        s.SetOption("test-picture", "Solid black");
        s.SetMode("Gray");
        s.SetSource("Flatbed");
    }
    // The default texts are the ones the layout test expects in the fields. The dialog has no
    // parent and is not shown yet.
    std::unique_ptr<TNamingDialog> dialog(const std::string& name = "MyPics", const std::string& number = "00") {
        return std::make_unique<TNamingDialog>(nullptr, env.get(), "Naming your photos - ", "Please Enter a name",
                                               "and a starting number", name, number);
    }

    DiagLog diag;
    std::unique_ptr<TForm> main;
};

}  // namespace

TEST_F(ScanWindow, NamingDialogIsLaidOutInDialogUnits) {
    auto d = dialog();
    // The client area has a fixed size in pixels, while the fields and buttons in it grow with the
    // font. The checks at the end of the layout part make sure that they still fit.
    EXPECT_EQ(d->ClientWidth(), 360);
    EXPECT_EQ(d->ClientHeight(), 170);
    EXPECT_EQ(d->BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(d->Caption(), "Naming your photos - ");
    EXPECT_EQ(d->Left(), (Screen().Width() - d->Width()) / 2);
    EXPECT_EQ(d->Top(), (Screen().Height() - d->Height()) / 2);

    // The dialog units, measured here from the dialog's font.
    TBitmap probe(4, 4);
    probe.Canvas().Font = d->EffectiveFont();
    // The average width of the 52 letters, rounded down. A horizontal dialog unit is a quarter of
    // this, and a vertical one an eighth of the text height.
    const int dux = probe.Canvas().TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
    const int duy = probe.Canvas().TextHeight("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(d->DialogUnitX(), dux);
    EXPECT_EQ(d->DialogUnitY(), duy);
    // The dialog may measure its font the same way as this test, so equal values alone could both
    // be absurd. These bounds catch a font of no or enormous size.
    EXPECT_GE(dux, 3);
    EXPECT_LE(dux, 12);
    EXPECT_GE(duy, 8);
    EXPECT_LE(duy, 24);

    // A width or height of -1 means that the size is not checked.
    struct Place { const char* what; TControl* c; int left, top, width, height; };
    // The button row mixes both measures: 41 vertical units plus 70 pixels. With a text height of
    // 8 the buttons start at 111 and are 14 high.
    const int bt = MulDiv(41, duy, 8) + 70, bw = MulDiv(50, dux, 4), bh = MulDiv(14, duy, 8);
    const int nameLeft = MulDiv(8, dux, 4), nameWidth = MulDiv(90, dux, 4), fieldTop = MulDiv(19, duy, 8);
    // The gap of 10 is in pixels, not in units. With letters 6 wide the name field starts at 12
    // and is 135 wide, so the number starts at 157 and, being 150 wide, ends at 307 of the 360.
    const int numberLeft = nameLeft + 10 + nameWidth;
    const Place places[] = {
        {"quality panel", d->QualityPanel(), 10, 60, 340, 65},
        {"prompt", d->Prompt(), MulDiv(8, dux, 4), MulDiv(8, duy, 8), -1, -1},
        {"name", d->NameEdit(), nameLeft, fieldTop, nameWidth, -1},
        {"number", d->NumberEdit(), numberLeft, fieldTop, MulDiv(100, dux, 4), -1},
        {"second prompt", d->Prompt2(), numberLeft, MulDiv(8, duy, 8), -1, -1},
        {"Ok", d->OkButton(), MulDiv(38, dux, 4) + 100, bt, bw, bh},
        {"Cancel", d->CancelButton(), MulDiv(92, dux, 4) + 100, bt, bw, bh},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.c->Left(), p.left) << p.what;
        EXPECT_EQ(p.c->Top(), p.top) << p.what;
        if (p.width >= 0) {
            EXPECT_EQ(p.c->Width(), p.width) << p.what;
        }
        if (p.height >= 0) {
            EXPECT_EQ(p.c->Height(), p.height) << p.what;
        }
        // Where the widget really is.
        EXPECT_EQ(p.c->Widget()->x(), p.left) << p.what;
        EXPECT_EQ(p.c->Widget()->y(), p.top) << p.what;
    }
    // Everything fits in the client area.
    EXPECT_LE(d->NumberEdit()->Left() + d->NumberEdit()->Width(), 360);
    EXPECT_LE(d->CancelButton()->Top() + d->CancelButton()->Height(), 170);

    EXPECT_EQ(d->Prompt()->Caption(), "Please Enter a name");
    EXPECT_EQ(d->Prompt2()->Caption(), "and a starting number");
    EXPECT_EQ(d->OkButton()->Caption(), "Ok");
    EXPECT_EQ(d->CancelButton()->Caption(), "Cancel");
    EXPECT_TRUE(d->OkButton()->Default());
    EXPECT_EQ(d->NameEdit()->MaxLength(), 255);
    EXPECT_EQ(d->NumberEdit()->MaxLength(), 255);
    EXPECT_EQ(d->NameEdit()->Text(), "MyPics");
    EXPECT_EQ(d->NumberEdit()->Text(), "00");
    // The whole name, six letters, starts out selected, so the first key typed replaces it. The
    // tests that type a name rely on this.
    EXPECT_EQ(d->NameEdit()->SelStart(), 0);
    EXPECT_EQ(d->NameEdit()->SelLength(), 6);

    tNVslider* s = d->QualitySlider();
    EXPECT_EQ(s->min(), 50);
    EXPECT_EQ(s->max(), 100);
    // The slider starts at the quality of the environment, within its range of 50 to 100.
    EXPECT_EQ(s->pos(), 85);
    EXPECT_EQ(s->Height(), 18);
    EXPECT_EQ(s->Hint(), "slide to adjust compression");
    EXPECT_EQ(s->Parent(), d->QualityPanel());
    // The slider ends two pixels above the lower edge of its panel: in a height of 65 its 18
    // pixels start at 45.
    EXPECT_EQ(s->Top() + s->Height(), d->QualityPanel()->Height() - 2);
}

TEST_F(ScanWindow, SliderWritesTheQualityAtOnceAndCancelKeepsIt) {
    struct Case { const char* how; bool escape; };
    for (const Case& c : {Case{"Escape", true}, Case{"Cancel button", false}}) {
        // Read anew for each case, because Cancel keeps the quality and the second case starts
        // from the value the first one left.
        const int before = env->compressionquality;
        int moved = 0, during = 0;
        auto watch = WhenShown<TNamingDialog>([&](TNamingDialog& d) {
            Click(d.QualitySlider()->RightButton());
            Click(d.QualitySlider()->RightButton());
            moved = d.QualitySlider()->pos();
            // Read while the dialog is still open, which is what shows that the slider writes at
            // once and not on closing.
            during = env->compressionquality;
            // Typed only to be thrown away. After Cancel the caller's name must still be the old
            // one.
            Retype(d.NameEdit(), "Lost");
            if (c.escape)
                QTest::keyClick(d.NameEdit()->Editor(), Qt::Key_Escape);
            else
                Click(d.CancelButton());
        });
        std::string name = "MyPics", number = "00";
        // The call returns only after the watch has closed the dialog. On Cancel it gives false
        // and leaves both texts alone, unlike the quality.
        EXPECT_FALSE(MyInputQuery(env.get(), "Naming your photos - ", "Please Enter a name", "and a starting number",
                                  name, number))
            << c.how;
        // Two clicks must really have moved the slider, or the comparisons after this would hold
        // without any change.
        EXPECT_GT(moved, before) << c.how;
        EXPECT_EQ(during, moved) << c.how;
        EXPECT_EQ(env->compressionquality, moved) << c.how;
        EXPECT_EQ(name, "MyPics") << c.how;
        EXPECT_EQ(number, "00") << c.how;
    }
}

TEST_F(ScanWindow, OkReturnsTheTypedTexts) {
    struct Case { const char* how; bool enter; };
    for (const Case& c : {Case{"Enter", true}, Case{"Ok button", false}}) {
        auto watch = WhenShown<TNamingDialog>([&](TNamingDialog& d) {
            // The name is selected: typing replaces it.
            QTest::keyClicks(d.NameEdit()->Editor(), "Holiday");
            // The number is handled as text, so the leading zeros come back to the caller.
            Retype(d.NumberEdit(), "007");
            if (c.enter)
                QTest::keyClick(d.NumberEdit()->Editor(), Qt::Key_Return);
            else
                Click(d.OkButton());
        });
        std::string name = "MyPics", number = "00";
        EXPECT_TRUE(MyInputQuery(env.get(), "Naming your photos - ", "Please Enter a name", "and a starting number",
                                 name, number))
            << c.how;
        EXPECT_EQ(name, "Holiday") << c.how;
        EXPECT_EQ(number, "007") << c.how;
    }
    // Ok does not touch the quality when the slider was not moved.
    EXPECT_EQ(env->compressionquality, 85);
}

// The choices are the usual steps within the range, joined by both ends and by the current value
// if it lies inside, sorted and without repeats. So 123 is slotted in between 100 and 150, and a
// range from 100 to 100 gives a single entry. Broken ends are rounded inward: 0.5 to 2.5 gives 1
// and 2, and the current 7 is left out. A reversed range gives nothing.
TEST(ScanResolutions, ChoicesWithinTheRange) {
    struct Case { double lo, hi; int current; std::vector<int> want; };
    const Case cases[] = {
        {1, 1200, 50, {1, 50, 75, 100, 150, 200, 300, 400, 600, 1200}},
        {75, 600, 300, {75, 100, 150, 200, 300, 400, 600}},
        {1, 1200, 123, {1, 50, 75, 100, 123, 150, 200, 300, 400, 600, 1200}},
        {100, 100, 100, {100}},
        {0.5, 2.5, 7, {1, 2}},
        {10, 5, 7, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolutionChoices(c.lo, c.hi, c.current), c.want) << c.lo << ".." << c.hi;
}

// The devices and the options offered are the ones scanimage reports.
TEST_F(ScanWindow, ListsTheDevicesAndTheirOptions) {
    ASSERT_TRUE(HaveTool("scanimage"));
    // The window shows the device's current mode and source, so these must be known before it
    // opens.
    ResetDevice();
    const std::vector<std::string> devices = acq->Enable();
    TNVScanWindow w(nullptr, *acq, devices);

    // The tool gets the same configuration folder as the program, so both see the same devices.
    const std::string list = Output("SANE_CONFIG_DIR='" + cfg.path() + "' scanimage -L 2>/dev/null");
    std::vector<std::string> listed;
    for (const std::string& line : Split(list, '\n')) {
        // The tool writes a device name between a backtick and an apostrophe, as in `test:0', and
        // lines without both are passed over.
        const size_t a = line.find('`'), b = line.find('\'');
        if (a != std::string::npos && b != std::string::npos && b > a) listed.push_back(line.substr(a + 1, b - a - 1));
    }
    // A second device is needed for the switch at the end of this test.
    ASSERT_GE(listed.size(), 2u) << list;
    ASSERT_EQ(w.DeviceList()->Count(), int(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(w.DeviceList()->Items()[int(i)], listed[i]);
    EXPECT_EQ(w.DeviceList()->ItemIndex(), 0);
    EXPECT_EQ(w.Device(), "test:0");

    const std::string help = Output("SANE_CONFIG_DIR='" + cfg.path() + "' scanimage -d test:0 --help 2>/dev/null");
    // The tool separates the choices by bars. The box must offer the same ones in the same order.
    EXPECT_EQ(Rows(w.ModeBox()), Split(HelpValues(help, "mode"), '|'));
    EXPECT_EQ(Rows(w.SourceBox()), Split(HelpValues(help, "source"), '|'));
    EXPECT_EQ(w.ModeBox()->Text(), "Gray");
    EXPECT_EQ(w.SourceBox()->Text(), "Flatbed");
    // "1..1200dpi (in steps of 1)": the ends of the range are offered.
    const std::string range = HelpValues(help, "resolution");
    const size_t dots = range.find("..");
    ASSERT_NE(dots, std::string::npos) << range;
    const std::vector<std::string> dpi = Rows(w.ResolutionBox());
    ASSERT_FALSE(dpi.empty());
    // For "1..1200dpi" the part before the dots is 1. After them atoi reads 1200 and stops at the
    // first letter.
    EXPECT_EQ(dpi.front(), range.substr(0, dots));
    EXPECT_EQ(dpi.back(), std::to_string(std::atoi(range.c_str() + dots + 2)));
    // The device's current resolution when it is offered, else the one
    // nearest 150.
    const std::string current = std::to_string(TScanner("test:0").Resolution());
    const bool offered = std::find(dpi.begin(), dpi.end(), current) != dpi.end();
    // The wide range of this device includes 150 itself, so the nearest choice is exactly that.
    EXPECT_EQ(w.ResolutionBox()->Text(), offered ? current : "150");
    EXPECT_TRUE(w.ScanButton()->Enabled());

    const tNVScanSettings s = w.Settings();
    EXPECT_EQ(s.mode, "Gray");
    EXPECT_EQ(s.source, "Flatbed");
    // The settings handed to a scan are read from what the boxes show.
    EXPECT_EQ(std::to_string(s.resolution), w.ResolutionBox()->Text());

    // Another device shows its own options.
    w.ChooseDevice(1);
    // The first entry was chosen when the window opened, so this proves that the switch took
    // effect.
    EXPECT_EQ(w.Device(), listed[1]);
    EXPECT_FALSE(Rows(w.ModeBox()).empty());
    EXPECT_TRUE(messages().empty());
}

// A feeder scan names its pages through the real naming dialog, driven by
// keys, and the window stays for another scan, which asks nothing.
TEST_F(ScanWindow, FeederPagesAreNamedThroughTheDialogAndTheWindowStays) {
    ResetDevice();
    TNVScanWindow w(nullptr, *acq, acq->Enable());
    w.Show();
    w.ModeBox()->SetItemIndex(w.ModeBox()->Items().IndexOf("Gray"));
    w.ResolutionBox()->SetItemIndex(w.ResolutionBox()->Items().IndexOf("50"));
    w.SourceBox()->SetItemIndex(w.SourceBox()->Items().IndexOf("Automatic Document Feeder"));
    // The boxes were set by looking up a text. Had one of the texts been missing, the settings
    // would differ, and the test stops here before scanning with them.
    ASSERT_EQ(w.Settings().resolution, 50);
    ASSERT_EQ(w.Settings().source, "Automatic Document Feeder");

    // The starting values are the opposite of what is expected, so a watch that never acts cannot
    // pass for a success.
    int asked = 0;
    bool scanningMeanwhile = false, closedMeanwhile = true;
    TCursor cursorMeanwhile = crHourGlass;
    auto watch = WhenShown<TNamingDialog>([&](TNamingDialog& d) {
        ++asked;
        scanningMeanwhile = w.Scanning();
        cursorMeanwhile = Screen().Cursor();
        w.Close();  // refused while a scan runs
        closedMeanwhile = !w.Visible();
        // The name is selected when the dialog opens, so typing is enough. The number has to be
        // cleared first.
        QTest::keyClicks(d.NameEdit()->Editor(), "Trip");
        Retype(d.NumberEdit(), "00");
        QTest::keyClick(d.NumberEdit()->Editor(), Qt::Key_Return);
    });
    // The click returns only when the whole scan is over, so the naming dialog opens inside it and
    // the results can be checked right after.
    Click(w.ScanButton());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(scanningMeanwhile);
    EXPECT_EQ(cursorMeanwhile, crDefault);
    EXPECT_FALSE(closedMeanwhile);
    // The feeder gives ten pages, numbered from the typed 00 with two digits: Trip00 to Trip09.
    for (int i = 0; i < 10; ++i) {
        const std::string f = photos.file("Trip0" + std::to_string(i) + ".jpg");
        EXPECT_TRUE(IsJpeg(f)) << f;
    }
    EXPECT_FALSE(std::filesystem::exists(photos.file("Trip10.jpg")));
    // The next free number is kept as text and is where the following scan goes on.
    EXPECT_EQ(env->startnum, "10");
    EXPECT_EQ(env->picname, "Trip");
    EXPECT_EQ(w.Saved(), 10);
    EXPECT_TRUE(w.Visible());
    EXPECT_FALSE(w.Scanning());
    EXPECT_TRUE(w.ScanButton()->Enabled());
    EXPECT_EQ(Screen().Cursor(), crDefault);

    // One more from the flatbed, numbered on without a question.
    auto unexpected = WhenShown<TNamingDialog>([&](TNamingDialog& d) {
        // The first watch has already acted and is stopped. If a dialog came up now, this one
        // would cancel it, so the test would fail on the count instead of hanging.
        ++asked;
        Click(d.CancelButton());
    });
    w.SourceBox()->SetItemIndex(w.SourceBox()->Items().IndexOf("Flatbed"));
    Click(w.ScanButton());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(IsJpeg(photos.file("Trip10.jpg")));
    EXPECT_EQ(env->startnum, "11");
    // The count runs on over all scans of the window: ten from the feeder and one from the
    // flatbed.
    EXPECT_EQ(w.Saved(), 11);
    EXPECT_TRUE(messages().empty());
    // The window is still open, so the source must not have been disabled after a scan.
    EXPECT_TRUE(diag.lines.empty() || diag.lines.back() != "twain disabled");
}

// Enter and Escape in an open list of choices pick or close the list; they
// neither scan nor close the window.
TEST_F(ScanWindow, KeysInAnOpenListStayThere) {
    ResetDevice();
    TNVScanWindow w(nullptr, *acq, acq->Enable());
    w.Show();
    int asked = 0;
    // Enter in the list must not start a scan. If it did, the dialog would be counted and
    // cancelled here and could not block the test.
    auto unexpected = WhenShown<TNamingDialog>([&](TNamingDialog& d) {
        ++asked;
        Click(d.CancelButton());
    });
    TComboBox* mode = w.ModeBox();
    ASSERT_EQ(mode->Text(), "Gray");
    mode->SetDroppedDown(true);
    // The list opens as a popup window of its own and needs the event loop to show.
    QTest::qWait(20);
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr);
    // The keys go to the list's view, where they would arrive from a user while the list is open.
    QWidget* rows = mode->Combo()->view();
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(w.Saved(), 0);
    // One step down from Gray is Color, so Enter did pick the row.
    EXPECT_EQ(mode->Text(), "Color");
    mode->SetDroppedDown(true);
    QTest::qWait(20);
    QTest::keyClick(mode->Combo()->view(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(w.Visible());
    // Escape was used up by the list: that is closed, and the window behind it is not.
    EXPECT_FALSE(mode->DroppedDown());
    EXPECT_TRUE(std::filesystem::is_empty(photos.path()));
}

// The Camera button's entry: the window runs modally until closed, then the
// source is disabled; Escape closes it.
TEST_F(ScanWindow, RunCameraShowsTheWindowUntilClosed) {
    ResetDevice();
    std::vector<std::string> shown;
    auto watch = WhenShown<TNVScanWindow>([&](TNVScanWindow& w) {
        // The texts are copied while the window is alive, because RunCamera returns only after it
        // has closed.
        for (int i = 0; i < w.DeviceList()->Count(); ++i) shown.push_back(w.DeviceList()->Items()[i]);
        QTest::keyClick(w.DeviceList()->Widget(), Qt::Key_Escape);
    });
    EXPECT_EQ(RunCamera(*acq), 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "test:0");
    // Closing without a scan leaves the next picture the first one, so the name would be asked for
    // then.
    EXPECT_TRUE(acq->FirstPicture());
    // The exact list shows one enabling and one disabling, in this order.
    EXPECT_EQ(diag.lines, (std::vector<std::string>{"twain enabled", "twain disabled"}));
    EXPECT_TRUE(messages().empty());
}

// The library reads its configuration once a run, so an empty one is
// checked in a fresh run of this program.
TEST_F(ScanWindow, NoDevicesIsToldAndNoWindowShows) {
    // The first run only starts this same test again in a process of its own and takes over its
    // result. In that process Fresh() is true and the part below runs.
    if (!Fresh()) {
        EXPECT_TRUE(RunFresh("ScanWindow.NoDevicesIsToldAndNoWindowShows"));
        return;
    }
    bool windowShown = false;
    auto watch = WhenShown<TNVScanWindow>([&](TNVScanWindow& w) {
        // If a window did come up, it is noted and closed, so that RunCamera can return and the
        // test can fail properly.
        windowShown = true;
        w.Close();
    });
    EXPECT_EQ(RunCamera(*acq), 0);
    // Several ticks of the 10 ms watch, so a window that shows only after the call has returned
    // would be noticed too.
    QTest::qWait(50);
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Twain is not installed."}));
    EXPECT_TRUE(acq->FirstPicture());
    // Nothing was opened, so no disabling is logged after the attempt to enable.
    EXPECT_EQ(diag.lines, (std::vector<std::string>{"twain enabled"}));
}

// The naming dialog over the scan window as a user sees them, left in
// ORVINEL_SHOT_DIR under a real X server (ORVINEL_SHOT_HOLD_MS keeps them up
// for a screen grab of its own).
TEST_F(ScanWindow, ScreenshotsUnderX) {
    const char* dir = std::getenv("ORVINEL_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "no folder for screenshots";
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    ResetDevice();
    TNVScanWindow w(nullptr, *acq, acq->Enable());
    w.SetLeft(60);
    w.SetTop(60);
    w.Show();
    auto d = dialog();
    // Shown without being modal, so the call returns and both windows stand on the screen
    // together.
    d->Show();
    (void)QTest::qWaitForWindowExposed(w.Window());
    (void)QTest::qWaitForWindowExposed(d->Window());
    const char* hold = std::getenv("ORVINEL_SHOT_HOLD_MS");
    QElapsedTimer t;
    t.start();
    // Events are handled at least once, so the windows are painted even without a hold time. With
    // one, the loop goes on until that many milliseconds have passed.
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (hold && t.elapsed() < std::atoi(hold));
    // Each window is drawn into a picture of its own, so the dialog lying over the scan window
    // does not cover it there.
    w.Window()->grab().save(QString::fromUtf8(dir) + "/scan-window.png");
    d->Window()->grab().save(QString::fromUtf8(dir) + "/naming-dialog.png");
}
