/*
 * Drives a QPrinter through the program's printer interface and lets the canvas code draw on its
 * pages. BeginDoc opens a QPainter on the printer and attaches it to the canvas; EndDoc or Abort
 * detaches the canvas before closing the painter. A non-null painter_ is the one sign that a
 * document is open, and the methods that work on an open document test it. While the canvas has no
 * painter its drawing calls do nothing.
 */
#include "platform/ui/Printers.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/ui/QtConvert.h"

namespace orv::ui {

// ---------------------------------------------------------------- the canvas

void TPrinterCanvas::Attach(QPainter* painter, int w, int h, int ppi) {
    painter_ = painter;
    w_ = w;
    h_ = h;
    // A resolution of zero or less falls back to 96, so that font heights are not worked out from
    // it.
    ppi_ = ppi > 0 ? ppi : 96;
}

TColor TPrinterCanvas::GetPixel(int, int) { return clNone; }

void TPrinterCanvas::SetPixel(int x, int y, TColor c) {
    if (!painter_) return;
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(c));
}

TRect TPrinterCanvas::ClipRect() { return clipBox(TRect{0, 0, w_, h_}); }

// Pages cannot be read back, so callers get a null image, which blit in turn ignores.
QImage TPrinterCanvas::Grab(const TRect&) { return QImage(); }

void TPrinterCanvas::StretchDraw(const TRect& dest, const TBitmap& bmp) {
    if (!painter_ || bmp.Width() <= 0 || bmp.Height() <= 0) return;
    TRect d = dest;
    // Reversed edges are put in order, so the picture is drawn unmirrored: Left 100, Right 20
    // becomes 20 to 100.
    if (d.Right < d.Left) std::swap(d.Left, d.Right);
    if (d.Bottom < d.Top) std::swap(d.Top, d.Bottom);
    if (d.IsEmpty()) return;
    // The printer gets the picture at its own size and scales it itself.
    painter_->save();
    if (clip()) painter_->setClipRegion(*clip(), Qt::IntersectClip);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->drawImage(ToQRect(d), ToQImage(bmp));
    painter_->restore();
}

// The pen-mode flag and the bounds are not used. save and restore keep the clip and whatever
// `draw` changes from reaching the next drawing call.
void TPrinterCanvas::paint(const std::function<void(QPainter&)>& draw, bool, const std::optional<TRect>&) {
    if (!painter_) return;
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    if (clip()) painter_->setClipRegion(*clip(), Qt::IntersectClip);
    draw(*painter_);
    painter_->restore();
}

// The copy mode is ignored, and only the top left corner of `dest` counts: the image is drawn at
// its own size.
void TPrinterCanvas::blit(const TRect& dest, const QImage& src, TCopyMode, bool transparent, QRgb key) {
    if (!painter_ || src.isNull()) return;
    QImage img = src;
    if (transparent) {
        // ARGB32 gives each pixel an alpha byte and the 32-bit layout the QRgb cast below needs.
        // Pixels are matched to the key by colour alone, without alpha, and a match becomes 0,
        // fully transparent. scanLine detaches the copy, so `src` keeps its pixels.
        img = src.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
        }
    }
    painter_->save();
    if (clip()) painter_->setClipRegion(*clip(), Qt::IntersectClip);
    painter_->drawImage(QPoint(dest.Left, dest.Top), img);
    painter_->restore();
}

// ---------------------------------------------------------------- the printer

TQtPrinter::TQtPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TQtPrinter::~TQtPrinter() {
    // The painter has to be ended while the printer it draws on still exists.
    if (painter_) Abort();
}

void TQtPrinter::SetOutputFile(const std::string& path) {
    if (path.empty()) {
        printer_->setOutputFileName(QString());
        printer_->setOutputFormat(QPrinter::NativeFormat);
    } else {
        // The format is set outright, so the result is a PDF whatever the path's extension.
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(ToQt(path));
    }
}

std::string TQtPrinter::OutputFile() const { return FromQt(printer_->outputFileName()); }

std::vector<std::string> TQtPrinter::Printers() {
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(FromQt(n));
    return names;
}

int TQtPrinter::PrinterIndex() const {
    const QString name = printer_->printerName();
    if (name.isEmpty()) return -1;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    // indexOf gives -1 when the chosen printer is no longer in the list, the same answer as for no
    // printer at all.
    return static_cast<int>(names.indexOf(name));
}

void TQtPrinter::SetPrinterIndex(int index) {
    // The list is fetched anew on each call, so an index holds only while the desktop's printers
    // stay the same. One out of range leaves the choice as it was.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (index < 0 || index >= names.size()) return;
    printer_->setPrinterName(names.at(index));
}

std::string TQtPrinter::PrinterName() const {
    // An output file takes precedence over the printer's name, and HasOutput likewise accepts a
    // file when there is no printer.
    if (!printer_->outputFileName().isEmpty()) return FromQt(printer_->outputFileName());
    return FromQt(printer_->printerName());
}

bool TQtPrinter::HasOutput() const { return !printer_->outputFileName().isEmpty() || PrinterIndex() >= 0; }

TPrinterOrientation TQtPrinter::Orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                                          : TPrinterOrientation::poPortrait;
}

void TQtPrinter::SetOrientation(TPrinterOrientation o) {
    printer_->setPageOrientation(o == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
}

int TQtPrinter::Copies() const { return printer_->copyCount(); }

void TQtPrinter::SetCopies(int n) {
    if (n >= 1) printer_->setCopyCount(n);
}

int TQtPrinter::PageWidth() const { return printer_->width(); }
int TQtPrinter::PageHeight() const { return printer_->height(); }
int TQtPrinter::PixelsPerInchX() const { return printer_->logicalDpiX(); }
int TQtPrinter::PixelsPerInchY() const { return printer_->logicalDpiY(); }

int TQtPrinter::BitsPerPixel() const { return printer_->colorMode() == QPrinter::GrayScale ? 8 : 24; }

void TQtPrinter::BeginDoc() {
    if (painter_) throw EPrinter("Printing in progress");
    // The painter stays local until begin succeeds; if it fails, the exception leaves painter_
    // null and BeginDoc can be tried again.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) throw EPrinter("Printer could not start the document");
    painter_ = std::move(painter);
    // Each document starts with default tools, no clip region and the pen at the origin, so
    // nothing carries over from the one before.
    canvas_.Pen = TPen();
    canvas_.Brush = TBrush();
    canvas_.Font = TFont();
    canvas_.SetClipRegion(nullptr);
    canvas_.MoveTo(0, 0);
    canvas_.Attach(painter_.get(), PageWidth(), PageHeight(), PixelsPerInchY());
}

void TQtPrinter::EndDoc() {
    if (!painter_) return;
    canvas_.Attach(nullptr, 0, 0, 96);
    const bool ok = painter_->end();
    // Cleared before the throw, so even after a failure Printing() is false and a new document can
    // begin.
    painter_.reset();
    if (!ok) throw EPrinter("Printer could not finish the document");
}

void TQtPrinter::NewPage() {
    if (painter_) printer_->newPage();
}

void TQtPrinter::Abort() {
    if (!painter_) return;
    canvas_.Attach(nullptr, 0, 0, 96);
    // abort comes before end, because ending the painter on its own would complete the document.
    printer_->abort();
    painter_->end();
    painter_.reset();
}

void InstallQtPrinter() {
    // Only the maker is registered here; no QPrinter is created until it is called.
    SetPrinterMaker([]() -> std::unique_ptr<TPrinter> { return std::make_unique<TQtPrinter>(); });
}

void RemoveQtPrinter() { SetPrinterMaker({}); }

}  // namespace orv::ui
