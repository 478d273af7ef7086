#pragma once
// TQtPrinter: the printer object over Qt Print Support. It prints to the
// desktop's printers, or, once an output file is set (the file choice of
// the printer-setup dialog), to a PDF file. Page sizes are the printable
// area in printer pixels at the printer's resolution; a printer set to
// grey prints 8 bits per pixel.
//
// TPrinterCanvas draws on the pages with the canvas rules of TQtCanvas;
// fonts get their pixel height from the printer's resolution, pictures are
// handed to the printer whole and scaled there, and nothing can be read
// back (GetPixel gives clNone).

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Printers.h"
#include "platform/ui/QtCanvas.h"

class QPrinter;

namespace orv::ui {

class TPrinterCanvas : public TQtCanvas {
public:
    /// Draws with `painter` (not owned) on a page of w x h pixels at `ppi`;
    /// a null painter draws nothing.
    void Attach(QPainter* painter, int w, int h, int ppi);
    TColor GetPixel(int x, int y) override;
    void SetPixel(int x, int y, TColor c) override;
    TRect ClipRect() override;
    QImage Grab(const TRect& r) override;
    void StretchDraw(const TRect& dest, const TBitmap& bmp) override;

protected:
    void paint(const std::function<void(QPainter&)>& draw, bool penMode,
               const std::optional<TRect>& bounds = std::nullopt) override;
    void blit(const TRect& dest, const QImage& src, TCopyMode mode, bool transparent, QRgb key) override;
    int fontPixelsPerInch() const override { return ppi_; }

private:
    QPainter* painter_ = nullptr;
    int w_ = 0, h_ = 0, ppi_ = 96;
};

class TQtPrinter : public TPrinter {
public:
    /// The desktop's default printer at its high resolution.
    TQtPrinter();
    ~TQtPrinter() override;
    TQtPrinter(const TQtPrinter&) = delete;
    TQtPrinter& operator=(const TQtPrinter&) = delete;

    /// The Qt printer behind it (the printer-setup dialog works on it).
    QPrinter& QtPrinter() { return *printer_; }
    /// Prints into a PDF file instead of to a printer; "" goes back to the
    /// printer.
    void SetOutputFile(const std::string& path);
    std::string OutputFile() const;

    std::vector<std::string> Printers() override;
    int PrinterIndex() const override;
    void SetPrinterIndex(int index) override;
    std::string PrinterName() const override;
    bool HasOutput() const override;
    TPrinterOrientation Orientation() const override;
    void SetOrientation(TPrinterOrientation o) override;
    int Copies() const override;
    void SetCopies(int n) override;
    int PageWidth() const override;
    int PageHeight() const override;
    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;
    int BitsPerPixel() const override;
    void BeginDoc() override;
    void EndDoc() override;
    void NewPage() override;
    void Abort() override;
    bool Printing() const override { return painter_ != nullptr; }
    TCanvas& Canvas() override { return canvas_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    TPrinterCanvas canvas_;
};

/// Makes a TQtPrinter the program's printer, made when first asked for.
/// RemoveQtPrinter frees it (before the application object goes).
void InstallQtPrinter();
void RemoveQtPrinter();

}  // namespace orv::ui
