#pragma once
// Test support: what a PDF file the program printed holds, read back by
// poppler's own tools (pdfinfo for the pages, pdftoppm for their pixels).

#include <cstdint>
#include <string>
#include <vector>

namespace orvtest {

struct PdfPages {
    int pages = 0;
    double widthPt = 0, heightPt = 0;  ///< the first page's size in points
};

/// pdfinfo's page count and page size; pages 0 when it cannot read the file.
PdfPages ReadPdfInfo(const std::string& pdf);

/// One page rendered by pdftoppm at `dpi` (pages count from 1); empty
/// (width 0) when it cannot be rendered.
struct PdfRaster {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  ///< rows of red, green, blue bytes
    /// The colour at (x, y) as 0xRRGGBB; 0xFFFFFFFF outside.
    uint32_t At(int x, int y) const;
    bool IsGrey(int x, int y) const;
    /// Each component within `tolerance` of 0xRRGGBB `c` (the PDF's own
    /// colour handling moves a value by a step or two).
    bool Near(int x, int y, uint32_t c, int tolerance = 6) const;
};
PdfRaster RenderPdfPage(const std::string& pdf, int page, int dpi);

/// Runs a program with its arguments (no shell); its standard output is
/// returned, "" when it failed.
std::string RunTool(const std::vector<std::string>& argv, int* status = nullptr);

}  // namespace orvtest
