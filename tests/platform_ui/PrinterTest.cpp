// The printer object over Qt Print Support, printing to PDF files that
// poppler's tools read back.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Printers.h"
#include "platform/ui/QtDialogs.h"
#include "tests/support/PdfCheck.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

/// A PDF printer of 8 by 11 inches at 600 pixels per inch, no margins.
void MakePdf(ui::TQtPrinter& p, const std::string& file, double w = 8, double h = 11, int dpi = 600) {
    p.SetOutputFile(file);
    QPrinter& q = p.QtPrinter();
    // Page pixels are inches times this value: 8 * 600 = 4800 across and 11 * 600 = 6600 down.
    q.setResolution(dpi);
    // ExactMatch keeps Qt from replacing the size with a standard paper that is merely close to
    // it.
    q.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Inch, "test", QPageSize::ExactMatch));
    // With margins the printable area would be smaller than the sheet, and the pixel counts in the
    // tests would no longer hold.
    q.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

TBitmap Solid(int w, int h, TColor c) {
    TBitmap b(w, h, TPixelFormat::pf24bit);
    b.Canvas().Brush.Color = c;
    b.Canvas().FillRect(TRect{0, 0, w, h});
    return b;
}

}  // namespace

TEST(Printer, PdfPageGeometryAndOrientation) {
    ui::EnsureApplication();
    orvtest::TempDir dir;
    ui::TQtPrinter p;
    MakePdf(p, dir.file("a.pdf"));
    EXPECT_TRUE(p.HasOutput());
    EXPECT_EQ(p.PageWidth(), 4800);
    EXPECT_EQ(p.PageHeight(), 6600);
    EXPECT_EQ(p.PixelsPerInchX(), 600);
    EXPECT_EQ(p.PixelsPerInchY(), 600);
    EXPECT_EQ(p.BitsPerPixel(), 24);
    EXPECT_EQ(p.Orientation(), TPrinterOrientation::poPortrait);
    p.SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(p.Orientation(), TPrinterOrientation::poLandscape);
    // Landscape swaps the two measures; the paper set in MakePdf stays the same.
    EXPECT_EQ(p.PageWidth(), 6600);
    EXPECT_EQ(p.PageHeight(), 4800);
    p.QtPrinter().setColorMode(QPrinter::GrayScale);
    // The depth follows the colour mode of the QPrinter underneath, even when that is changed
    // directly.
    EXPECT_EQ(p.BitsPerPixel(), 8);
    p.SetCopies(3);
    EXPECT_EQ(p.Copies(), 3);
    p.SetCopies(0);  // refused
    EXPECT_EQ(p.Copies(), 3);
    // When printing to a file, the printer's name is the path of that file.
    EXPECT_EQ(p.PrinterName(), dir.file("a.pdf"));
}

TEST(Printer, PagesOfPicturesAndTextReachThePdf) {
    if (!orvtest::HaveTool("pdfinfo") || !orvtest::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
    // Solid() paints through a bitmap's canvas, so the factory is installed before the first
    // picture is made.
    ui::InstallBitmapCanvasFactory();
    orvtest::TempDir dir;
    const std::string pdf = dir.file("pages.pdf");
    ui::TQtPrinter p;
    MakePdf(p, pdf);
    EXPECT_FALSE(p.Printing());
    // Drawing counts only between BeginDoc and EndDoc; Printing() is true for just that span.
    p.BeginDoc();
    EXPECT_TRUE(p.Printing());
    TCanvas& c = p.Canvas();
    // Page 1: a red picture stretched over the left half, a blue one
    // over the bottom right quarter.
    c.StretchDraw(TRect{0, 0, 2400, 6600}, Solid(4, 4, clRed));
    c.StretchDraw(TRect{2400, 3300, 4800, 6600}, Solid(3, 2, clBlue));
    p.NewPage();
    // Page 2: black 36-point text at the top left, on a clear brush.
    c.Font.Name = "DejaVu Sans";
    c.Font.Size = 36;
    c.Font.Color = clBlack;
    // With a clear brush TextOut leaves the paper behind the letters alone; the brush goes back to
    // solid before the rectangle is filled.
    c.Brush.Style = TBrushStyle::bsClear;
    const int h = c.TextHeight("Yy");
    // 36 points at 600 pixels per inch: a character height of 300 pixels.
    EXPECT_GE(h, 300);
    EXPECT_LT(h, 420);
    c.TextOut(0, 0, "MMMM");
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clLime;
    c.FillRect(TRect{2400, 3300, 4800, 6600});
    // Ends the document and completes the file, so it has to come before poppler's tools read it.
    p.EndDoc();
    EXPECT_FALSE(p.Printing());

    const orvtest::PdfPages info = orvtest::ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 2);
    // PDF sizes are in points, 72 to the inch: 8 * 72 = 576 and 11 * 72 = 792.
    EXPECT_NEAR(info.widthPt, 576, 1);   // 8 inches
    EXPECT_NEAR(info.heightPt, 792, 1);  // 11 inches

    // At 20 pixels per inch a page is 160 by 220.
    const orvtest::PdfRaster one = orvtest::RenderPdfPage(pdf, 1, 20);
    ASSERT_EQ(one.width, 160);
    ASSERT_EQ(one.height, 220);
    // One raster pixel stands for 600 / 20 = 30 printer pixels. (40, 110) is (1200, 3300), in the
    // red half; (120, 165) is (3600, 4950), the middle of the blue quarter; (120, 50) is (3600,
    // 1500), in the bare one.
    EXPECT_TRUE(one.Near(40, 110, 0xFF0000)) << std::hex << one.At(40, 110);
    EXPECT_TRUE(one.Near(120, 165, 0x0000FF)) << std::hex << one.At(120, 165);
    EXPECT_TRUE(one.Near(120, 50, 0xFFFFFF)) << std::hex << one.At(120, 50);
    const orvtest::PdfRaster two = orvtest::RenderPdfPage(pdf, 2, 20);
    ASSERT_EQ(two.width, 160);
    EXPECT_TRUE(two.Near(120, 165, 0x00FF00)) << std::hex << two.At(120, 165);
    EXPECT_TRUE(two.Near(120, 50, 0xFFFFFF)) << std::hex << two.At(120, 50);
    int dark = 0;
    // These 60 by 12 raster pixels cover 1800 by 360 printer pixels, room for text 300 high. Text
    // sized for a 96-per-inch screen would be 48 high, under two raster rows, and leave few dark
    // pixels.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 60; ++x)
            if ((two.At(x, y) & 0xFF) < 100) ++dark;
    EXPECT_GT(dark, 10) << "the text is printed at the printer's font size";
}

TEST(Printer, AFileThatCannotBeWrittenFailsToStart) {
    ui::EnsureApplication();
    orvtest::TempDir dir;
    ui::TQtPrinter p;
    MakePdf(p, dir.file("no/such/folder/x.pdf"));
    // The missing folder shows only when the document starts; setting the file name in MakePdf
    // does not raise.
    EXPECT_THROW(p.BeginDoc(), EPrinter);
    EXPECT_FALSE(p.Printing());
    // Drawing outside a document does nothing.
    p.Canvas().FillRect(TRect{0, 0, 10, 10});
    // Ending a document that never began must pass quietly as well.
    p.EndDoc();
}

TEST(Printer, InstalledPrinterAndSetupDialog) {
    ui::EnsureApplication();
    ui::TQtPrinter p;
    // The global printer now points at a local object, so SetPrinter(nullptr) further down has to
    // run before p goes away.
    SetPrinter(&p);
    EXPECT_EQ(Printer(), &p);
    {
        TScriptedDialogs d;
        // Plans are used up in order: the first dialog is cancelled and leaves the printer alone,
        // the second is accepted and runs its function on the printer, as a user's choice would.
        d.PlanPrinterSetup(false);
        d.PlanPrinterSetup(true, [](TPrinter& pr) { pr.SetOrientation(TPrinterOrientation::poLandscape); });
        EXPECT_FALSE(Dialogs().PrinterSetupDialog(p));
        EXPECT_EQ(p.Orientation(), TPrinterOrientation::poPortrait);
        EXPECT_TRUE(Dialogs().PrinterSetupDialog(p));
        EXPECT_EQ(p.Orientation(), TPrinterOrientation::poLandscape);
        ASSERT_EQ(d.Log().size(), 2u);
        EXPECT_EQ(d.Log()[0].kind, "printer");
        // Both plans are spent, so a third dialog is an error in the script and raises instead of
        // answering.
        EXPECT_THROW(Dialogs().PrinterSetupDialog(p), std::logic_error);
    }
    SetPrinter(nullptr);
    EXPECT_EQ(Printer(), nullptr);
    // The program's own is made once, when first asked for.
    ui::InstallQtPrinter();
    TPrinter* made = Printer();
    EXPECT_NE(dynamic_cast<ui::TQtPrinter*>(made), nullptr);
    // The same pointer on a second call shows that asking again does not make another printer.
    EXPECT_EQ(Printer(), made);
    ui::RemoveQtPrinter();
    EXPECT_EQ(Printer(), nullptr);
    // The Qt dialog works on the printer itself.
    auto dlg = ui::TQtDialogs::BuildPrinterSetupDialog(p);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->printer(), &p.QtPrinter());
}
