// The print layout frame: the page geometry, the pages of the print list
// and their previews with rulers, and printing real pictures to PDF read
// back with poppler's tools.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVRepository.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayItemPrintJob.h"
#include "collection/NVPlayList.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Printers.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Printers.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/frameprintunit.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/PdfCheck.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

/// The list manager with its print frame over a picture area, the real
/// viewer, a PDF printer of 8 by 11 inches at 600 pixels per inch.
class PrintWorld {
public:
    explicit PrintWorld(int areaW = 1000, int areaH = 900) {
        shelltest::UseViewerClasses();
        env.Settingup = false;
        env.titlefont1 = env.titlefont2 = "DejaVu Sans";
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(areaW);
        form->SetClientHeight(areaH);
        area = new TPanel(form.get());
        area->SetParent(form.get());
        area->SetBevelOuter(TBevelCut::bvNone);
        area->SetBounds(0, 0, areaW, areaH);
        env.APicArea = env.AScrollArea = area;
        env.AParentSize = [this] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
        lm = std::make_unique<tNVListManager>(&env);
        frame = lm->PrintFrame();
        pdf = dir.file("out.pdf");
        UsePage(8, 11, 600);
        SetPrinter(&printer);
        form->Show();
    }
    ~PrintWorld() {
        SetPrinter(nullptr);
        lm.reset();
        QApplication::processEvents();
        form.reset();
        FreeStores(env);
        ClearPictureClasses();
    }
    void UsePage(double w, double h, int dpi) {
        printer.SetOutputFile(pdf);
        QPrinter& q = printer.QtPrinter();
        q.setResolution(dpi);
        q.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Inch, "test", QPageSize::ExactMatch));
        q.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    }
    /// n pictures of 80 by 60 in the root playlist, all selected.
    std::vector<tNVPlayItem*> Select(const std::vector<TColor>& colours) {
        std::vector<tNVPlayItem*> made;
        for (size_t i = 0; i < colours.size(); ++i) {
            const std::string name = "p" + std::to_string(i);
            shelltest::WriteJpeg(dir.file(name + ".jpg"), 80, 60, colours[i], 100);
            auto* item = new tNVPlayItemJPEG(&env, dir.file(name + ".jpg"), lm->RootPlaylist(), "General", name);
            made.push_back(item);
            lm->ContentsPanel()->SelectedItems()->push_back(item);
        }
        return made;
    }
    /// Settings as the sliders would hold them, then "ok, draw previews".
    void Draw(int across, int down, int margin, int gap, int units = 0, bool fit = false) {
        frame->slider1->setpos(across);
        frame->slider2->setpos(down);
        for (tNVslider* s : {frame->slider3, frame->slider4, frame->slider5, frame->slider6}) s->setpos(margin);
        frame->slider7->setpos(gap);
        frame->slider8->setpos(gap);
        frame->rg2->SetItemIndex(units);
        frame->rg1->SetItemIndex(fit ? 1 : 0);
        frame->redrawbutClick(frame->redrawbut);
    }
    std::vector<tNVPlayItemPrintJob*> Pages() const {
        std::vector<tNVPlayItemPrintJob*> pages;
        for (tNVPlayItem* i : frame->MasterJob()->SubList->Items())
            pages.push_back(dynamic_cast<tNVPlayItemPrintJob*>(i));
        return pages;
    }

    orvtest::TempDir dir;
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TPanel* area = nullptr;
    std::unique_ptr<tNVListManager> lm;
    TFrameprint* frame = nullptr;
    std::unique_ptr<ui::TQtPrinter> printerHolder{[] {
        ui::EnsureApplication();
        return std::make_unique<ui::TQtPrinter>();
    }()};
    ui::TQtPrinter& printer = *printerHolder;
    std::string pdf;
};

}  // namespace

TEST(PrintFrame, GeometryOfThePage) {
    PrintWorld w;
    TScriptedDialogs dialogs;
    w.Draw(2, 2, 0, 10);
    const auto& g = w.frame->LastGeometry();
    EXPECT_EQ(g.pxPerUnit, 600);
    EXPECT_EQ(g.pageWidth, 4800);
    EXPECT_EQ(g.pageHeight, 6600);
    EXPECT_EQ(g.gapAcross, 60);
    EXPECT_EQ(g.gapDown, 60);
    EXPECT_EQ(g.cellWidth, 2370);
    EXPECT_EQ(g.cellHeight, 3270);
    // 900 pixels high: 70 per inch is the largest zoom whose page fits.
    EXPECT_EQ(g.previewPerUnit, 70);
    EXPECT_EQ(w.env.proxymaxx, 2370 * 70 / 600);
    EXPECT_EQ(w.env.proxymaxy, 3270 * 70 / 600);
    // The print panel holds the page and the rulers.
    EXPECT_EQ(w.frame->PrintPanel()->Width(), 4800 * 70 / 600 + 80);
    EXPECT_EQ(w.frame->PrintPanel()->Height(), 6600 * 70 / 600 + 110);
    EXPECT_TRUE(w.frame->PrintPanel()->Visible());
    // Centimetres: 236 printer pixels each; a margin of 1.00 is 236.
    w.Draw(2, 2, 100, 10, 1);
    EXPECT_EQ(w.frame->LastGeometry().pxPerUnit, 236);
    EXPECT_EQ(w.frame->LastGeometry().left, 236);
    EXPECT_EQ(w.frame->LastGeometry().unitName, "cms");
}

TEST(PrintFrame, ALowAreaGivesTheSmallestZoomAndANarrowPageAWideEnoughPanel) {
    PrintWorld w(1000, 200);
    TScriptedDialogs dialogs;
    w.Draw(2, 2, 0, 10);
    EXPECT_EQ(w.frame->LastGeometry().previewPerUnit, 20);
    w.Draw(2, 2, 0, 10, 1);
    EXPECT_EQ(w.frame->LastGeometry().previewPerUnit, 8);
    w.UsePage(1, 11, 600);
    w.Draw(1, 1, 0, 0);
    EXPECT_GE(w.frame->PrintPanel()->Width(), 260);
}

TEST(PrintFrame, RefusalsInsteadOfDivisionsByZero) {
    PrintWorld w;
    TScriptedDialogs dialogs;
    w.Select({clRed});
    dialogs.Plan(mrOk);
    // Margins and gaps that leave no room for a cell.
    w.Draw(10, 10, 150, 150);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(dialogs.Log()[0].text.find("no room"), std::string::npos);
    EXPECT_TRUE(w.Pages().empty());
    // No columns in the stored settings.
    dialogs.Plan(mrOk);
    w.env.marginx = 0;
    EXPECT_FALSE(w.frame->DrawPreviews(false));
    EXPECT_EQ(dialogs.Log().size(), 2u);
    // No printer at all.
    SetPrinter(nullptr);
    dialogs.Plan(mrOk);
    w.frame->PrintSetup();
    EXPECT_EQ(dialogs.Log().size(), 3u);
    EXPECT_NE(dialogs.Log()[2].text.find("no printer"), std::string::npos);
}

TEST(PrintFrame, NinePicturesMakeThreePagesAndDrawingTwiceAddsNothing) {
    PrintWorld w;
    TScriptedDialogs dialogs;
    w.Select(std::vector<TColor>(9, clRed));
    w.Draw(2, 2, 0, 10);
    auto pages = w.Pages();
    ASSERT_EQ(pages.size(), 3u);
    const int counts[3] = {4, 4, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i]->Name, "Page " + std::to_string(i + 1));
        EXPECT_EQ(pages[i]->SubList->Count(), counts[i]);
        EXPECT_EQ(w.frame->pc1->Pages(i + 1)->Caption(), std::to_string(i + 1));
    }
    EXPECT_EQ(w.frame->pc1->PageCount(), 4);
    EXPECT_EQ(w.frame->redrawbut->Caption(), "ok, redraw previews");
    // The same selection again: every picture once.
    w.Draw(2, 2, 0, 10);
    EXPECT_EQ(w.frame->PrintList()->Count(), 9);
    EXPECT_EQ(w.Pages().size(), 3u);
    EXPECT_EQ(w.frame->pc1->PageCount(), 4);
    // Cancel empties the print list and hides the panel.
    dialogs.Plan(mrYes);
    w.frame->printbutsClick(0);
    EXPECT_EQ(w.frame->PrintList()->Count(), 0);
    EXPECT_FALSE(w.frame->PrintPanel()->Visible());
}

TEST(PrintFrame, RulersByPixel) {
    PrintWorld w(1000, 300);  // 20 preview pixels per inch: ticks every 4
    TScriptedDialogs dialogs;
    w.Select({clRed});
    w.Draw(1, 1, 0, 0);
    ASSERT_EQ(w.frame->LastGeometry().previewPerUnit, 20);
    TTabSheet* sheet = w.frame->pc1->Pages(1);
    ASSERT_GE(sheet->ControlCount(), 2);
    auto parts = [](TTabSheet* s, TImage*& image, TRect& page) {
        image = nullptr;
        for (int i = 0; i < s->ControlCount(); ++i) {
            if (auto* im = dynamic_cast<TImage*>(s->Controls(i)))
                image = im;
            else
                page = s->Controls(i)->BoundsRect();
        }
    };
    TImage* image = nullptr;
    TRect R;
    parts(sheet, image, R);
    EXPECT_EQ(R.Left, 30);
    EXPECT_EQ(R.Top, 25);
    EXPECT_EQ(R.Width(), 160);
    EXPECT_EQ(R.Height(), 220);
    ASSERT_NE(image, nullptr);
    TBitmap& b = image->Picture().Bitmap();
    EXPECT_EQ(b.GetPixel(R.Left - 1, R.Top - 1), clSilver);
    EXPECT_EQ(b.GetPixel(R.Right, R.Bottom), clSilver);
    EXPECT_EQ(b.GetPixel(R.Right + 1, R.Bottom + 1), clWhite);
    EXPECT_EQ(b.GetPixel(R.Left + 50, R.Top - 10), clBlack);  // the top ruler's line
    EXPECT_EQ(b.GetPixel(R.Left - 10, R.Top + 50), clBlack);  // the left one's
    // Tick i at x = left + 4 i: 7 pixels at whole inches, 4 at every
    // second tick, 3 otherwise, hanging from 8 above the page.
    auto tickLength = [&](int x) {
        int n = 0;
        while (n < 12 && b.GetPixel(x, R.Top - 8 + n) == clBlack) ++n;
        return n;
    };
    EXPECT_EQ(tickLength(R.Left), 7);
    EXPECT_EQ(tickLength(R.Left + 4), 3);
    EXPECT_EQ(tickLength(R.Left + 8), 4);
    EXPECT_EQ(tickLength(R.Left + 12), 3);
    EXPECT_EQ(tickLength(R.Left + 20), 7);
    EXPECT_EQ(tickLength(R.Left + 2), 0);
    auto leftTick = [&](int y) {
        int n = 0;
        while (n < 12 && b.GetPixel(R.Left - 10 + n, y) == clBlack) ++n;
        return n;
    };
    EXPECT_EQ(leftTick(R.Top + 20), 7);
    EXPECT_EQ(leftTick(R.Top + 4), 3);
    EXPECT_EQ(leftTick(R.Top + 8), 4);
    EXPECT_EQ(leftTick(R.Top + 24), 4);
    // Numbers above each inch.
    auto inkIn = [&](TRect r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += b.GetPixel(x, y) == clBlack;
        return n;
    };
    for (int inch = 0; inch <= 8; ++inch)
        EXPECT_GT(inkIn(TRect{R.Left + 20 * inch - 3, R.Top - 24, R.Left + 20 * inch + 5, R.Top - 11}), 0) << inch;
    // Centimetres at 8 preview pixels each: "10" and on are wider than a
    // centimetre, so a number that would touch the one before is left out.
    w.Draw(1, 1, 0, 0, 1);
    ASSERT_EQ(w.frame->LastGeometry().previewPerUnit, 8);
    sheet = w.frame->pc1->Pages(1);
    TRect Rc;
    parts(sheet, image, Rc);
    ASSERT_NE(image, nullptr);
    TBitmap& c = image->Picture().Bitmap();
    // Every column of the number row between the numbers' ink: never two
    // numbers run into each other, so the row has gaps of white.
    int inkColumns = 0, runs = 0;
    bool inRun = false;
    for (int x = Rc.Left - 3; x < Rc.Right; ++x) {
        bool ink = false;
        for (int y = Rc.Top - 24; y < Rc.Top - 11; ++y) ink = ink || c.GetPixel(x, y) == clBlack;
        inkColumns += ink;
        if (ink && !inRun) ++runs;
        inRun = ink;
    }
    EXPECT_GT(runs, 10);
    // Twenty-one centimetres give 22 numbers; those past 9 do not all fit.
    EXPECT_LT(inkColumns, Rc.Width());
}

TEST(PrintFrame, PrintsRealPicturesToPdf) {
    if (!orvtest::HaveTool("pdfinfo") || !orvtest::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
    PrintWorld w;
    TScriptedDialogs dialogs;
    const std::vector<TColor> colours = {clRed, clLime, clBlue, clYellow, clFuchsia};
    auto items = w.Select(colours);
    w.Draw(2, 2, 50, 50);  // half-inch margins and gaps
    ASSERT_EQ(w.Pages().size(), 2u);
    w.frame->pc1->SetActivePageIndex(1);
    w.frame->printbutsClick(1);
    EXPECT_FALSE(w.env.printing);
    EXPECT_TRUE(w.frame->PrintPanel()->Visible());
    orvtest::PdfPages info = orvtest::ReadPdfInfo(w.pdf);
    EXPECT_EQ(info.pages, 2);
    EXPECT_NEAR(info.widthPt, 576, 1);
    EXPECT_NEAR(info.heightPt, 792, 1);
    // At 20 pixels per inch: cells (10..75, 85..150) across, (10..105,
    // 115..210) down.
    const orvtest::PdfRaster one = orvtest::RenderPdfPage(w.pdf, 1, 20);
    ASSERT_EQ(one.width, 160);
    const TPoint centres[4] = {{42, 57}, {117, 57}, {42, 162}, {117, 162}};
    for (int i = 0; i < 4; ++i) {
        const TColor c = colours[static_cast<size_t>(i)];
        const uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        EXPECT_TRUE(one.Near(centres[i].x, centres[i].y, rgb, 40)) << i << " " << std::hex << one.At(centres[i].x, centres[i].y);
    }
    for (TPoint white : {TPoint{4, 4}, TPoint{80, 57}, TPoint{42, 110}, TPoint{155, 215}})
        EXPECT_TRUE(one.Near(white.x, white.y, 0xFFFFFF, 8)) << white.x << "," << white.y;
    const orvtest::PdfRaster two = orvtest::RenderPdfPage(w.pdf, 2, 20);
    EXPECT_TRUE(two.Near(42, 57, 0xFF00FF, 40));
    EXPECT_TRUE(two.Near(117, 57, 0xFFFFFF, 8));

    // The shown page only.
    w.frame->pc1->SetActivePageIndex(2);
    w.frame->printbutsClick(2);
    info = orvtest::ReadPdfInfo(w.pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_TRUE(orvtest::RenderPdfPage(w.pdf, 1, 20).Near(42, 57, 0xFF00FF, 40));
    // "Print this page only" on the settings prints nothing.
    std::remove(w.pdf.c_str());
    w.frame->pc1->SetActivePageIndex(0);
    w.frame->printbutsClick(2);
    EXPECT_EQ(orvtest::ReadPdfInfo(w.pdf).pages, 0);

    // Black and white, by the box and by a grey printer.
    for (int way = 0; way < 2; ++way) {
        w.frame->CheckBox1->SetChecked(way == 0);
        w.printer.QtPrinter().setColorMode(way == 0 ? QPrinter::Color : QPrinter::GrayScale);
        w.frame->pc1->SetActivePageIndex(1);
        w.frame->printbutsClick(2);
        const orvtest::PdfRaster grey = orvtest::RenderPdfPage(w.pdf, 1, 20);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(grey.IsGrey(centres[i].x, centres[i].y)) << way << " " << i;
            EXPECT_FALSE(grey.Near(centres[i].x, centres[i].y, 0xFFFFFF, 8)) << way << " " << i;
        }
    }
    w.frame->CheckBox1->SetChecked(false);
    w.printer.QtPrinter().setColorMode(QPrinter::Color);

    // Titles: black text in each picture's top-left corner.
    w.frame->chk1->SetChecked(true);
    w.env.titlesize1 = 24;
    w.Draw(2, 2, 50, 50);
    w.frame->pc1->SetActivePageIndex(1);
    w.frame->printbutsClick(2);
    const orvtest::PdfRaster titled = orvtest::RenderPdfPage(w.pdf, 1, 60);
    // At 60 per inch the cells start at 30 and 255 across, 30 and 345 down.
    const TPoint corners[4] = {{30, 30}, {255, 30}, {30, 345}, {255, 345}};
    for (const TPoint& k : corners) {
        int dark = 0;
        for (int y = k.y; y < k.y + 20; ++y)
            for (int x = k.x; x < k.x + 40; ++x) {
                const uint32_t v = titled.At(x, y);
                dark += ((v >> 16) & 255) < 90 && ((v >> 8) & 255) < 90 && (v & 255) < 90;
            }
        EXPECT_GT(dark, 8) << k.x << "," << k.y;
    }
}

TEST(PrintFrame, CommandThirteenAndRequestThirtySevenOpenIt) {
    PrintWorld w;
    TScriptedDialogs dialogs;
    auto items = w.Select({clRed, clLime});
    // Request 37: the sender joins the selection, the printer is set up, the
    // frame shows on its settings.
    auto* extra = new tNVPlayItemJPEG(&w.env, w.dir.file("p0.jpg"), w.lm->RootPlaylist(), "General", "extra");
    dialogs.PlanPrinterSetup(true, [](TPrinter& p) { p.SetOrientation(TPrinterOrientation::poLandscape); });
    w.env.Request(extra, reqmarksender);
    EXPECT_TRUE(w.lm->ContentsPanel()->IsSelected(extra));
    EXPECT_TRUE(w.frame->PrintPanel()->Visible());
    EXPECT_EQ(w.frame->pc1->ActivePage(), w.frame->tab0);
    EXPECT_EQ(w.frame->rg3->ItemIndex(), 1);
    EXPECT_NE(w.frame->lab1->Caption().find("in Landscape mode. "), std::string::npos) << w.frame->lab1->Caption();
    EXPECT_EQ(w.frame->lab1->Caption().rfind("1 copy on ", 0), 0u);
    w.frame->PrintPanel()->Hide();
    // Command 13: a cancelled set-up shows nothing.
    dialogs.PlanPrinterSetup(false);
    w.lm->GeneralRequest(13);
    EXPECT_FALSE(w.frame->PrintPanel()->Visible());
    EXPECT_EQ(dialogs.Log().back().kind, "printer");
    // A deleted picture leaves the pages and the print list.
    w.Draw(2, 2, 0, 10);
    ASSERT_EQ(w.frame->PrintList()->Count(), 3);
    w.env.Request(items[0], reqdeletepic);
    EXPECT_EQ(w.frame->PrintList()->Count(), 2);
    EXPECT_EQ(w.Pages()[0]->SubList->IndexOf(items[0]), -1);
}

TEST(PrintFrameXvfb, Screenshot) {
    const char* shots = std::getenv("ORVINEL_SHOT_DIR");
    if (!shots) GTEST_SKIP() << "ORVINEL_SHOT_DIR not set";
    PrintWorld w(900, 760);
    TScriptedDialogs dialogs;
    w.Select({clRed, clLime, clBlue, clYellow, clFuchsia});
    w.Draw(2, 2, 50, 20);
    w.frame->pc1->SetActivePageIndex(1);
    w.frame->pc1Change(nullptr);
    w.form->SetCaption("Print layout");
    for (int i = 0; i < 20; ++i) QTest::qWait(20);
    w.form->Widget()->grab().save(QString::fromStdString(std::string(shots) + "/printframe.png"));
    if (const char* hold = std::getenv("ORVINEL_SHOT_HOLD_MS")) QTest::qWait(std::atoi(hold));
}
