// The text and RTF panes and their controllers: pages of a long text, the
// play-interrupt codes, the RTF toolbar through clicks, the HTML view, and
// bad files.
#include <gtest/gtest.h>

#include "collection/NVRepository.h"

#include <cstdlib>

#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "controls/NVButtonGroup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichEdit.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPictPaneRTF.h"
#include "viewer/NVPictureKinds.h"
#include "viewer/NVViewerClasses.h"
#include "viewer/rtf2html.h"

using namespace orv;

namespace {

// Stores diagnostics in order, so that tests can search them or look at the last one.
struct DiagLines : tNVDiagSink {
    std::vector<std::string> lines;
    void addstring(const std::string& l) override { lines.push_back(l); }
};

// An environment with a picture area, and a text or RTF item on a file.
struct TextWorld {
    // Sets up the environment before the item, which is built on it. Empty contents leave the file
    // unwritten; a test uses that to load a file that isn't there.
    explicit TextWorld(const std::string& tag, const std::string& contents) {
        ui::InstallBitmapCanvasFactory();
        // The picture classes are registered globally, so what an earlier test left is cleared
        // before registering again.
        ClearPictureClasses();
        RegisterViewerClasses();
        env.Settingup = false;
        env.DiagListbox = &diag;
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(1020);
        form->SetClientHeight(800);
        area = new TPanel(form.get());
        area->SetParent(form.get());
        area->SetBounds(0, 0, 1000, 780);
        env.APicArea = area;
        // The lambda captures this and reads the area's size at each call, so a later resize is
        // seen. It also ties the environment to this object, which must not be moved.
        env.AParentSize = [this] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
        form->Show();
        file = dir.file("doc." + tag);
        if (!contents.empty()) orvtest::WriteFile(file, contents);
        if (tag == "rtf")
            item = std::make_unique<tNVPlayItemRTF>(&env, file, nullptr, "General", "doc");
        else
            item = std::make_unique<tNVPlayItemTxt>(&env, file, nullptr, "General", "doc");
        // Load passes this tag to MakePicture, so it decides which kind of controller the test
        // gets.
        item->TypeTag = tag;
        ip = item.get();
    }
    // The order matters: the controller goes first because it refers to the item and the
    // environment, then queued events run, and only then do the item and the form go.
    ~TextWorld() {
        controller.reset();
        QApplication::processEvents();
        item.reset();
        form.reset();
        ClearPictureClasses();
        FreeStores(env);  // a split opens the item's store
    }
    // Makes a new controller by type tag and hands it the item and the path before LoadFile reads
    // them. The pointer returned is still owned by the world and dies with the next Load or reset.
    // If LoadFile throws, the controller is already owned and is freed with the world.
    tNVPictureTxt* Load() {
        controller.reset(MakePicture(ip->TypeTag, &env, ip->Name));
        auto* c = dynamic_cast<tNVPictureTxt*>(controller.get());
        c->SetPlayItem(ip);
        c->FilePath = file;
        c->LoadFile();
        return c;
    }
    tnvPictPaneTxt* Pane() { return dynamic_cast<tnvPictPaneTxt*>(dynamic_cast<tNVPictureTxt*>(controller.get())->Pane()); }
    // Gives null when the pane is a plain text one, so it is for "rtf" worlds.
    tnvPictPaneRTF* RtfPane() { return dynamic_cast<tnvPictPaneRTF*>(Pane()); }
    // Sends a real mouse click to the middle of the button's widget, so the whole path from event
    // to handler is tested. The number is the button's index in the toolbar list, so reordering
    // the toolbar changes what these tests press.
    void Click(int button) {
        QWidget* w = Pane()->Toolbar->butlist()[static_cast<size_t>(button)]->Widget();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }

    // Members are destroyed in reverse order: the folder outlasts everything that may still write
    // to a file in it, and diag outlasts the environment that points at it.
    orvtest::TempDir dir;
    DiagLines diag;
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TPanel* area = nullptr;
    std::string file;
    std::unique_ptr<tNVPlayItem> item;
    tNVPlayItem* ip = nullptr;  ///< the item, also when a list owns it
    std::unique_ptr<tNVPicture> controller;
};

// Both ends are included and each line, the last one too, ends in CR LF.
std::string Lines(int from, int to) {
    std::string s;
    for (int k = from; k <= to; ++k) s += "line " + std::to_string(k) + "\r\n";
    return s;
}

// Checks the arithmetic without a pane. With height 400, codes 1 and 2 move by 370, 30 less than
// the height, so 700 gives 330 or 1070. A negative code is a percentage of the range less the
// height: -50 gives 1000 - 400 = 600, and -1 of 333 gives 3 - 400 = -397, not clamped at zero.
// Codes with no position give -1.
TEST(TextScroll, CodesAsPositions) {
    struct Row {
        int code, pos, height, range, want;
    };
    const Row rows[] = {
        {0, 700, 400, 2000, 5},   {1, 700, 400, 2000, 330},  {2, 700, 400, 2000, 1070},
        {3, 700, 400, 2000, 1500}, {3, 1600, 400, 2000, 2000}, {-50, 0, 400, 2000, 600},
        {-100, 0, 400, 2000, 1600}, {-1, 0, 400, 333, -397},  {5, 700, 400, 2000, -1},
        {6, 0, 1, 1, -1},          {8, 0, 1, 1, -1},           {9, 0, 1, 1, -1},
    };
    for (const Row& r : rows) EXPECT_EQ(TextScrollTarget(r.code, r.pos, r.height, r.range), r.want) << r.code;
    // The lower edge of the view counts as read: (600 + 400) / 2000 is 50 percent. A range of zero
    // gives 100 rather than a division by zero.
    EXPECT_EQ(TextReadPercent(600, 400, 2000), 50);
    EXPECT_EQ(TextReadPercent(5, 400, 0), 100);
    tNVStepping p;
    // Indexed by speed: the first number falls from 10 to 1 up to speed 5, then the second one
    // climbs.
    const tNVStepping want[11] = {{10, 0}, {7, 0}, {5, 0}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 6}};
    for (int n = 0; n <= 10; ++n) {
        ASSERT_TRUE(SteppingForSpeed(n, p));
        EXPECT_EQ(p, want[n]);
    }
    EXPECT_FALSE(SteppingForSpeed(11, p));
    // A refused speed leaves the caller's value as it was, here still that of speed 10.
    EXPECT_EQ(p, want[10]);
}

// Pages hold 1000 lines, so 2500 lines make pages 0, 1 and 2, the last with 500. Saving must give
// back the whole text although the editor holds only one page.
TEST(TextPane, PagesOfALongFileAndAnEditedSave) {
    const std::string text = Lines(1, 2500);
    TextWorld w("txt", text);
    w.Load();
    tnvPictPaneTxt* pane = w.Pane();
    std::vector<std::string> shown = pane->Editor->Paragraphs();
    ASSERT_EQ(shown.size(), 1000u);
    EXPECT_EQ(shown.front(), "line 1");
    EXPECT_EQ(shown.back(), "line 1000");
    std::string saved;
    pane->OnSaveText = [&](TObject*, const std::string& s) { saved = s; };
    pane->Editor->SetSelStart(0);
    pane->Editor->SetSelText("edited ");
    EXPECT_TRUE(pane->Editor->Modified());
    pane->SaveText();
    // The edit lies in page 0, yet the lines that were never shown follow it unchanged.
    EXPECT_EQ(saved, "edited " + text);
    EXPECT_EQ(saved.substr(saved.size() - Lines(1001, 2500).size()), Lines(1001, 2500));
    // Saving clears the editor's flag, so the page changes below start from an unmodified text.
    EXPECT_FALSE(pane->Editor->Modified());

    w.diag.lines.clear();
    pane->LoadPage(5);
    EXPECT_EQ(pane->Page, 0);
    EXPECT_NE(std::find(w.diag.lines.begin(), w.diag.lines.end(), "doc loading page 5, 1000 out of 2500 lines"),
              w.diag.lines.end());
    pane->LoadPage(2);
    EXPECT_EQ(pane->Editor->Paragraphs().size(), 500u);
    EXPECT_EQ(pane->Editor->Paragraphs().front(), "line 2001");
}

TEST(TextPane, LineFeedFilesKeepTheirLineEnds) {
    TextWorld w("txt", "a\nb\nc");
    w.Load();
    std::string saved;
    w.Pane()->OnSaveText = [&](TObject*, const std::string& s) { saved = s; };
    w.Pane()->SaveText();
    // The last line had no line end and gets none, and no CR is added to the others.
    EXPECT_EQ(saved, "a\nb\nc");
}

TEST(TextPane, PlayInterruptsScrollAndMarkThroughTheController) {
    TextWorld w("txt", Lines(1, 600));
    tNVPictureTxt* c = w.Load();
    // The event handler tested below is expected to be in place after this call.
    c->UpdateController(false);  // the current picture
    tnvPictPaneTxt* pane = w.Pane();
    // A fixed size makes the scroll distance, which depends on the pane's height, the same on each
    // run.
    pane->SetBounds(0, 0, 320, 480);
    QApplication::processEvents();
    ASSERT_TRUE(w.env.OnMPEGevent);
    w.env.OnMPEGevent(nullptr, 3, false);
    EXPECT_GT(pane->ScrollPos, 1000);
    w.env.OnMPEGevent(nullptr, 0, false);
    // The same result as code 0 in the table of scroll codes: position 5, not 0.
    EXPECT_EQ(pane->ScrollPos, 5);
    c->Resume();
    EXPECT_TRUE(pane->AutoScrollMark);
    c->Stop();
    EXPECT_FALSE(pane->AutoScrollMark);
    // Codes from 10 up carry a speed: 17 is speed 7, whose stepping is {1, 2}.
    w.env.OnMPEGevent(nullptr, 17, false);
    EXPECT_EQ(pane->Stepping, (tNVStepping{1, 2}));
    EXPECT_EQ(w.diag.lines.back(), "speed 7");
    // A stale event does nothing once the pane is gone.
    auto stale = w.env.OnMPEGevent;
    w.controller.reset();
    QApplication::processEvents();
    // The copied handler outlives the pane, so this call passes only if the handler can tell that
    // its target has gone.
    stale(nullptr, 3, false);
}

const char* kTrimmed =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\par\\par Hello World and more\\par\\pard\\qc Second\\par   \\par}";

// Loading turns the sample's five paragraphs into two by dropping the empty ones at either end.
// That must not count as an edit, or merely looking at a file would rewrite it.
TEST(RtfPane, ViewingTrimsBlankParagraphsButWritesNothing) {
    TextWorld w("rtf", kTrimmed);
    w.Load();
    tnvPictPaneRTF* pane = w.RtfPane();
    EXPECT_EQ(pane->Editor->Paragraphs(), (std::vector<std::string>{"Hello World and more", "Second"}));
    EXPECT_EQ(orvtest::ReadFile(w.file), kTrimmed);
    EXPECT_FALSE(pane->Editor->Modified());
    EXPECT_NE(pane->HtmlView->PlainText().find("Hello World and more"), std::string::npos);
    EXPECT_NE(pane->PlainEditor->Text().find("<P ALIGN=CENTER>Second"), std::string::npos);
    // An explicit save writes the trimmed form, even with no edit made.
    w.Click(0);  // save
    TRtfDocument d;
    ReadRtfDocument(orvtest::ReadFile(w.file), d);
    ASSERT_EQ(d.paragraphs.size(), 2u);
    EXPECT_EQ(d.paragraphs[1].align, TRtfAlign::Centre);
}

// Destroying the controller with an unsaved edit must write the file. The text goes straight to
// disk as RTF and isn't passed to OnSaveText, which the last check confirms.
TEST(RtfPane, AnEditedDocumentIsSavedAsRtfWhenThePaneGoes) {
    TextWorld w("rtf", kTrimmed);
    w.Load();
    std::vector<std::string> handedOn;
    w.RtfPane()->OnSaveText = [&](TObject*, const std::string& s) { handedOn.push_back(s); };
    w.RtfPane()->Editor->SetSelStart(0);
    w.RtfPane()->Editor->SetSelText("New ");
    w.controller.reset();
    QApplication::processEvents();
    TRtfDocument d;
    EXPECT_TRUE(ReadRtfDocument(orvtest::ReadFile(w.file), d).header);
    ASSERT_EQ(d.paragraphs.size(), 2u);
    EXPECT_EQ(d.paragraphs[0].Text(), "New Hello World and more");
    EXPECT_TRUE(handedOn.empty());
}

// The steps share one pane and build on each other: selections are counted in the text as the
// steps before left it, so their order can't be changed freely.
TEST(RtfPane, ToolbarThroughClicks) {
    TScriptedDialogs dialogs;
    TextWorld w("rtf", kTrimmed);
    w.Load();
    tnvPictPaneRTF* pane = w.RtfPane();
    // Bold on "World", then save.
    pane->Editor->SetSelStart(6);
    // Characters 6 to 10 of "Hello World and more" are "World".
    pane->Editor->SetSelLength(5);
    w.Click(6);
    w.Click(0);
    std::string html;
    ConvertRTF(orvtest::ReadFile(w.file), html);
    EXPECT_NE(html.find("Hello <B>World</B> and more"), std::string::npos) << html;
    // A keyword and a title from the selection.
    pane->Editor->SetSelStart(0);
    pane->Editor->SetSelLength(5);
    w.Click(16);
    // The selection was "Hello"; the keyword is looked up in lower case.
    EXPECT_GE(w.item->Keywords.IndexOf("hello"), 0);
    pane->Editor->SetSelStart(12);
    // Twelve characters precede "and more", which is itself eight long.
    pane->Editor->SetSelLength(8);
    w.Click(19);
    EXPECT_EQ(w.item->Name, "and more");
    // Courier on a selection.
    pane->Editor->SetSelStart(0);
    pane->Editor->SetSelLength(5);
    // Fatal, as the Courier step wraps whatever is selected and its check would otherwise fail in
    // a confusing way.
    ASSERT_EQ(pane->Editor->SelText(), "Hello");
    w.Click(18);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // paragraph. The tag goes in as typed text, not as RTF formatting.
    EXPECT_EQ(pane->Editor->Paragraphs()[0].rfind("<b class=\"courier\">Hello</b> World", 0), 0u)
        << pane->Editor->Paragraphs()[0];
    // A picture in a table through the scripted dialogs.
    dialogs.PlanOpen(w.dir.file("my pic.jpg"));
    // Plans a Yes for the question that follows the file choice; the table looked for further down
    // depends on it.
    dialogs.Plan(mrYes);
    pane->Editor->SetSelStart(0);
    pane->Editor->SetSelLength(0);
    w.Click(13);
    EXPECT_EQ(dialogs.LastOpen().title, "Insert");
    EXPECT_EQ(dialogs.LastOpen().filter, "jpeg|*.jpg");
    w.Click(14);  // save and convert
    EXPECT_NE(pane->PlainEditor->Text().find("<Table width=\"100%\"><TR><TD>"), std::string::npos);
    EXPECT_NE(pane->PlainEditor->Text().find("<IMG src=\"my pic.jpg\" ALIGN=\"left\" ALT=\"my pic.jpg\">"),
              std::string::npos)
        << pane->PlainEditor->Text();
    // The plain-text swap.
    EXPECT_TRUE(pane->HtmlView->Visible());
    w.Click(15);
    EXPECT_FALSE(pane->HtmlView->Visible());
    EXPECT_TRUE(pane->PlainEditor->Visible());
}

// Splitting at the caret gives a second item in the same list, with each half in its own file. The
// clipboard is filled beforehand so that any use of it during the split would be noticed.
TEST(RtfPane, SplitLeavesTheTwoHalvesInTwoFilesAndTheClipboardAlone) {
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
    TextWorld w("rtf", "{\\rtf1 first half\\par \\b second\\b0  half\\par}");
    // The list is declared after the world, so it is destroyed first, while the environment it
    // points at still exists.
    tNVPlayList list(&w.env, nullptr, "list");
    // Ownership passes to the list, so the world must let go or the item would be deleted twice.
    // The world's ip still points to it, and Load relies on that.
    tNVPlayItem* item = w.item.release();
    list.Add(item);
    w.Load();
    tnvPictPaneRTF* pane = w.RtfPane();
    QApplication::clipboard()->setText("the user's clipboard");
    pane->Editor->SetSelStart(11);  // "first half\n|second half"
    pane->Editor->SetSelLength(0);
    w.Click(17);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "the user's clipboard");
    TRtfDocument before, after;
    ReadRtfDocument(orvtest::ReadFile(item->GetFileName()), before);
    ReadRtfDocument(orvtest::ReadFile(list.Item(1)->GetFileName()), after);
    EXPECT_NE(item->GetFileName(), list.Item(1)->GetFileName());
    ASSERT_EQ(before.paragraphs.size(), 1u);
    EXPECT_EQ(before.paragraphs[0].Text(), "first half");
    ASSERT_EQ(after.paragraphs.size(), 1u);
    // Bold must stay with "second" only. In the source the first blank after \b0 ends the control
    // word and the second is text, hence " half".
    EXPECT_EQ(after.paragraphs[0].runs, (std::vector<TRtfRun>{{"second", true, false, false}, {" half", false, false, false}}));
    EXPECT_EQ(pane->Editor->Paragraphs(), (std::vector<std::string>{"first half"}));
    // The controller still refers to the item, which the list deletes at the end of this scope, so
    // it has to go first.
    w.controller.reset();
    QApplication::processEvents();
}

TEST(RtfPane, BadFilesAreToldAndLeftAsTheyAre) {
    // The length 13 is given explicitly for the binary sample; the other one is RTF cut off inside
    // an open group. Either way there is one message and the file keeps its bytes.
    for (std::string bytes : {std::string("\x89PNG\r\n\x1a\n junk", 13), std::string("{\\rtf1 cut {\\b short")}) {
        TScriptedDialogs dialogs;
        dialogs.SetDefault(mrOk);
        TextWorld w("rtf", bytes);
        w.Load();
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_NE(dialogs.Log()[0].text.find("doc.rtf is"), std::string::npos);
        EXPECT_EQ(orvtest::ReadFile(w.file), bytes);
    }
    {
        TScriptedDialogs dialogs;
        dialogs.SetDefault(mrOk);
        std::string big = "{\\rtf1 ";
        while (big.size() <= RtfHugeSize) big += "many words here\\par ";
        big += "}";
        TextWorld w("rtf", big);
        w.Load();
        ASSERT_EQ(dialogs.Log().size(), 1u);
        // The converter's own message reaches the user as the dialog text, and nothing else is
        // shown.
        EXPECT_EQ(dialogs.Log()[0].text, "huge");
    }
    // Empty contents mean that no file was written, so loading throws rather than showing a
    // dialog.
    TextWorld missing("rtf", "");
    EXPECT_THROW(missing.Load(), EFOpenError);
}

}  // namespace

namespace {

// Under a real X server (xvfb-run with ORVINEL_SHOT_DIR set): an RTF item
// with its toolbar, its editor and the HTML view, saved as a picture.
TEST(RtfPaneXvfb, Screenshot) {
    // Without this variable the test is skipped, so ordinary runs write no picture.
    const char* dir = std::getenv("ORVINEL_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "no folder for screenshots";
    TextWorld w("rtf",
                "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\qc\\b A card\\b0\\par\\pard Some "
                "\\i italic\\i0 , \\ul underlined\\ulnone  and <b class=\"courier\">courier</b> text.\\par"
                "{\\pntext\\'B7\\tab}one\\par{\\pntext\\'B7\\tab}two\\par\\pard <script>not run</script>\\par}");
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    tNVPictureTxt* c = w.Load();
    c->Play();
    c->UpdatePicture(false);
    QApplication::processEvents();
    // Gives layout and painting a fifth of a second to finish before the widget is grabbed.
    // Nothing is asserted; the picture is meant to be looked at.
    QTest::qWait(200);
    w.Pane()->Widget()->grab().save(QString::fromUtf8(dir) + "/rtf-pane.png");
}

}  // namespace
