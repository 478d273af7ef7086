#pragma once
// TPrinter: the printer object the print frame and the print jobs use: the
// choice of printer, orientation and copies, the page size in printer
// pixels and the printer's resolution and colour depth, and a document of
// pages drawn on its canvas. The user interface layer implements it over
// the desktop's printing; the one installed (SetPrinter) is the program's.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Canvas.h"
#include "platform/base/Exceptions.h"

namespace orv {

/// A printer that cannot start or finish a document.
class EPrinter : public Exception {
public:
    explicit EPrinter(const std::string& msg) : Exception(msg) {}
};

enum class TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
public:
    virtual ~TPrinter() = default;

    /// The names of the printers that can be chosen, in order.
    virtual std::vector<std::string> Printers() = 0;
    /// The printer in use, an index into Printers(); -1 when there is none.
    virtual int PrinterIndex() const = 0;
    /// Chooses a printer; an index outside the list is ignored.
    virtual void SetPrinterIndex(int index) = 0;
    /// The name of the printer in use ("" when there is none).
    virtual std::string PrinterName() const = 0;
    /// Whether there is anywhere to print to (a printer, or a file).
    virtual bool HasOutput() const = 0;

    virtual TPrinterOrientation Orientation() const = 0;
    virtual void SetOrientation(TPrinterOrientation o) = 0;
    virtual int Copies() const = 0;
    virtual void SetCopies(int n) = 0;

    /// The printable page in printer pixels, as the orientation turns it.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    /// Printer pixels per inch across and down.
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    /// 24 for a colour printer, 8 for one that prints grey, 1 for black only.
    virtual int BitsPerPixel() const = 0;

    /// Starts a document; raises EPrinter when the printer cannot start one.
    virtual void BeginDoc() = 0;
    /// Finishes the document; raises EPrinter when it could not be written.
    virtual void EndDoc() = 0;
    /// Starts the next page of the document.
    virtual void NewPage() = 0;
    /// Drops the document started by BeginDoc.
    virtual void Abort() = 0;
    /// Between BeginDoc and EndDoc or Abort.
    virtual bool Printing() const = 0;
    /// The canvas of the page being printed, in printer pixels; drawing on
    /// it outside a document does nothing. Fonts are sized for the
    /// printer's resolution.
    virtual TCanvas& Canvas() = 0;
};

/// The program's printer: the one installed, else the one the installed
/// maker makes at the first call (kept from then on); nullptr when there
/// is neither.
TPrinter* Printer();
/// Installs the program's printer (not owned; nullptr removes it).
void SetPrinter(TPrinter* printer);
/// Installs the maker of the program's printer; an empty maker frees the
/// printer it made.
void SetPrinterMaker(std::function<std::unique_ptr<TPrinter>()> maker);

}  // namespace orv
