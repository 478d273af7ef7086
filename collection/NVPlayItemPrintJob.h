#pragma once
// tNVPlayItemPrintJob ("pj"): a print job. Its sub-list holds the pictures
// of one printed page (or, for the print frame's master job, the page jobs).
// The job lays its pictures out in a grid of equal cells, shows them as
// live picture panes on a white preview page and prints each at printer
// resolution with, as the settings ask, its name, its description and
// keywords and its caption.
//
// The preview page, its panel and the pumping of window messages belong to
// the user interface: the shell installs them (SetPrintJobServices). A new
// printer page goes to the program's printer (Printer()).
//
// A page job's list holds entries of other lists without owning them
// (tNVPlayList::AddReference); an entry that is freed leaves it by itself.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVPlayItem.h"

namespace orv {

class TCanvas;

/// The preview page of one print job, as the user interface makes it: a
/// sheet of a page control holding the white page (its first control) and
/// an image behind it (its second). Freed with the job, taking the sheet.
class tNVPrintPreview {
public:
    virtual ~tNVPrintPreview() = default;
    /// The white page: the control picture panes are made on while the
    /// job's pictures are shown.
    virtual TObject* PagePanel() = 0;
    /// Clears, through their controllers with `sender`, the pictures whose
    /// panes sit on the page.
    virtual void ClearPictures(TObject* sender) = 0;
};

/// What a print job needs of the user interface; each may be left empty.
struct tNVPrintJobServices {
    /// The job's preview page: a 500 by 500 sheet of `pageControl` with the
    /// tab caption `caption`, shown, holding a white page of pageWidth by
    /// pageHeight at (30, 25) and an image of the sheet's size behind it.
    std::function<std::unique_ptr<tNVPrintPreview>(TObject* pageControl, const std::string& caption, int pageWidth,
                                                   int pageHeight)>
        MakePreview;
    /// Shows the environment's preview panel.
    std::function<void()> ShowPreviewPanel;
    /// Lets pending window messages run.
    std::function<void()> ProcessMessages;
};
void SetPrintJobServices(const tNVPrintJobServices& services);
const tNVPrintJobServices& PrintJobServices();

class tNVPlayItemPrintJob : public tNVPlayItem {
public:
    /// Type tag "pj", not playable, with a plain playlist as sub-list.
    tNVPlayItemPrintJob(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                        const std::string& storeName, const std::string& name);
    /// Frees the preview page, then goes as every item does.
    ~tNVPlayItemPrintJob() override;

    // ---- the page geometry the print frame hands over ("pixels" are
    // printer pixels) ----
    int HorzPixelsPerUnit = 0, VertPixelsPerUnit = 0;
    /// Preview (screen) pixels per unit.
    double PreviewPixelsPerUnit = 0;
    int LeftMargin = 0, TopMargin = 0;
    int HorzGap = 0, VertGap = 0;
    int CellWidth = 0, CellHeight = 0;
    /// The top-left corner of the cell last positioned.
    int CurrentY = 0, CurrentX = 0;
    int PageNumber = 0;
    int PaperWidth = 0, PaperHeight = 0;
    /// The preview page (none until setuppreview).
    std::unique_ptr<tNVPrintPreview> Preview;

    /// Keeps the geometry, makes the preview page (caption: the page
    /// number) with a white page of the paper's size at the preview zoom,
    /// then shows the pictures at their cells (Playthem with positioning).
    /// Without printer resolution (a pixels-per-unit value of 0 or less)
    /// no preview is made.
    void setuppreview(TObject* pageControl, int pageNumber, int currentX, int currentY, int cellWidth,
                      int cellHeight, int vertGap, int horzGap, double previewPixelsPerUnit, int horzPixelsPerUnit,
                      int vertPixelsPerUnit, int paperWidth, int paperHeight, int leftMargin, int topMargin);
    /// Shows the pictures of the list on the preview page; with `position`
    /// each goes to its cell (positionit), without it the current sizes
    /// take each picture's layout. A cancel on the progress panel stops.
    void Playthem(bool position);
    /// Places the picture with running number `index` in its cell of the
    /// grid (the environment's `marginx` columns; fewer than 1 count as 1)
    /// and centres it there; sets the item's page rectangle (preview pixels).
    void positionit(int index, tNVPlayItem* item);
    /// Prints onto `canvas`: with `index` 0 or more only the print job at
    /// that place of the list; with -1 every picture and print job in
    /// order, a print job after the first entry on a new page. Each picture
    /// is played with the environment's `printing` flag on, rendered at
    /// printer resolution, drawn into its cell (grey with `blackAndWhite`)
    /// with the texts the settings ask for, and cleared again with the flag
    /// still on. A picture that gets no controller or has no image size is
    /// passed over. True when at least one picture was printed.
    bool ActuallyPrint(TCanvas& canvas, int index, bool blackAndWhite);
    /// Prints a word-wrapped block of `width` pixels at x: from y down, or,
    /// with y = -1, ending at `bottom`.
    void printcomment(TCanvas& canvas, const std::string& text, int x, int y, int bottom, int width);

    /// The lines of `text` wrapped to `width` pixels as the canvas measures
    /// them (at line breaks, then between words; a word wider than the
    /// width is broken between characters). A width below 1 wraps nothing.
    static std::vector<std::string> WrapText(TCanvas& canvas, const std::string& text, int width);
    /// The font style of a style text: "y" in the first character bold,
    /// second italic, third underline, fourth strike-out.
    static unsigned StyleOfFlags(const std::string& flags);

private:
    bool printPicture(TCanvas& canvas, tNVPlayItem* item, bool blackAndWhite, bool& cancelled, IProgress* panel);
};

}  // namespace orv
