// Regions, the clipboard, and the lower layers' interfaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Clipboard.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Region.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/QtClipboard.h"
#include "platform/ui/QtRegion.h"

using namespace orv;

// Checks regions and the clipboard through the base layer's functions, with the Qt versions put
// behind them by the Install calls. Those installations are shared by the whole program, so a test
// installs what it needs first, and the one that removes the region factory puts it back. One
// routine runs the same steps on the memory clipboard and on the Qt one. The last test reads the
// base sources themselves to see that they do not depend on the layer above.
TEST(Region, RectEllipseAndPolygonRules) {
    ui::InstallQtRegions();
    auto r = CreateRectRgn(0, 0, 4, 4);
    EXPECT_TRUE(PtInRegion(*r, 3, 3));
    // Right and bottom edges are outside: a rectangle from 0 to 4 holds pixels 0 to 3.
    EXPECT_FALSE(PtInRegion(*r, 4, 3));
    EXPECT_FALSE(PtInRegion(*r, 0, 4));
    EXPECT_EQ(r->Bounds(), Rect(0, 0, 4, 4));
    auto e = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(e->Contains(10, 5));
    EXPECT_FALSE(e->Contains(0, 0));
    // Both points lie in the ellipse's bounding box but outside its curve, so a test of the box
    // alone would fail here.
    EXPECT_FALSE(e->Contains(19, 9));
    // A five-pointed star: its middle is a hole with the alternate rule and
    // filled with the winding rule.
    const std::vector<TPoint> star = {Point(50, 0), Point(79, 90), Point(2, 35), Point(98, 35), Point(21, 90)};
    // The outline crosses itself and goes round the middle twice. Two is even, so the alternate
    // rule leaves a hole; it is not zero, so the winding rule fills.
    auto alt = CreatePolygonRgn(star, TPolyFillMode::pfAlternate);
    auto wind = CreatePolygonRgn(star, TPolyFillMode::pfWinding);
    EXPECT_FALSE(alt->Contains(50, 50));
    EXPECT_TRUE(wind->Contains(50, 50));
    EXPECT_TRUE(alt->Contains(50, 10));  // inside a point
    EXPECT_FALSE(wind->Contains(5, 80));
    // Two points enclose no area, and the result is an empty region, not an error or null.
    EXPECT_TRUE(CreatePolygonRgn({Point(0, 0), Point(1, 1)}, TPolyFillMode::pfWinding)->IsEmpty());
}

TEST(Region, CombineModes) {
    ui::InstallQtRegions();
    // The squares share the 5 by 5 corner from (5, 5) to (10, 10); the points below are picked
    // from that corner, from one square alone, or from neither.
    auto a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
    auto both = CombineRgn(*a, *b, TRegionOp::rgnAnd);
    EXPECT_TRUE(both->Contains(7, 7));
    EXPECT_FALSE(both->Contains(2, 2));
    EXPECT_EQ(both->Bounds(), Rect(5, 5, 10, 10));
    auto any = CombineRgn(*a, *b, TRegionOp::rgnOr);
    EXPECT_TRUE(any->Contains(2, 2));
    EXPECT_TRUE(any->Contains(12, 12));
    // Inside the bounding box of the union but in neither square, so the union must keep its real
    // shape.
    EXPECT_FALSE(any->Contains(12, 2));
    auto diff = CombineRgn(*a, *b, TRegionOp::rgnDiff);
    EXPECT_TRUE(diff->Contains(2, 2));
    EXPECT_FALSE(diff->Contains(7, 7));
    auto x = CombineRgn(*a, *b, TRegionOp::rgnXor);
    EXPECT_TRUE(x->Contains(2, 2));
    EXPECT_TRUE(x->Contains(12, 12));
    EXPECT_FALSE(x->Contains(7, 7));
    // Offset moves the region itself and makes no new one: what was at (2, 2) is now at (102, 2).
    x->Offset(100, 0);
    EXPECT_TRUE(x->Contains(102, 2));
    int area = 0;
    // Adding up areas works only if the rectangles do not overlap; the L shape left over must come
    // to 75.
    for (const TRect& t : diff->Rects()) area += t.Width() * t.Height();
    EXPECT_EQ(area, 100 - 25);
    // No width means empty, although the rectangle is 6 high.
    EXPECT_TRUE(CreateRectRgn(3, 3, 3, 9)->IsEmpty());
}

TEST(Region, NoFactoryRaises) {
    SetRegionFactory(nullptr);
    EXPECT_FALSE(HaveRegionFactory());
    EXPECT_THROW(CreateRectRgn(0, 0, 1, 1), EInvalidOperation);
    ui::InstallBitmapCanvasFactory();  // brings the regions back
    EXPECT_TRUE(HaveRegionFactory());
}

TEST(Clipboard, FormatNames) {
    EXPECT_EQ(ClipboardFormat("GIF Image"), "image/gif");
    EXPECT_EQ(ClipboardFormat("image/png"), "image/png");
    // A name that is neither known nor already a MIME type gets the program's prefix, in lower
    // case with a dash for the space.
    EXPECT_EQ(ClipboardFormat("Play List"), "application/x-orvinel-play-list");
}

namespace {
void exercise(IClipboard& cb) {
    cb.Clear();
    EXPECT_FALSE(cb.HasFormat("image/gif"));
    TBitmap bmp(3, 2, TPixelFormat::pf24bit);
    bmp.Fill(clRed);
    // One odd pixel in the last column of the last row: a picture mirrored or turned upside down
    // on the way would bring it back elsewhere.
    bmp.SetPixel(2, 1, clBlue);
    cb.SetBitmap(bmp);
    // The zero in the middle means the data must be carried by its length and not as a C string.
    const TClipboardBytes gif = {'G', 'I', 'F', '8', '9', 'a', 0, 1, 2};
    cb.SetData(ClipboardFormat("GIF Image"), gif);
    // Both formats are there: the second did not replace the first.
    EXPECT_TRUE(cb.HasFormat("image/gif"));
    EXPECT_TRUE(cb.HasBitmap());
    TClipboardBytes back;
    // A failed ASSERT leaves only this function; the test that called it goes on.
    ASSERT_TRUE(cb.GetData("image/gif", back));
    EXPECT_EQ(back, gif);
    TBitmap out;
    ASSERT_TRUE(cb.GetBitmap(out));
    EXPECT_EQ(out.Width(), 3);
    EXPECT_EQ(out.Height(), 2);
    EXPECT_EQ(out.GetPixel(0, 0), clRed);
    EXPECT_EQ(out.GetPixel(2, 1), clBlue);
    cb.SetText("hello");
    EXPECT_EQ(cb.Text(), "hello");
    cb.Clear();
    EXPECT_FALSE(cb.GetData("image/gif", back));
}
}  // namespace

TEST(Clipboard, MemoryClipboard) {
    TMemoryClipboard m;
    exercise(m);
    EXPECT_EQ(&Clipboard(), &Clipboard());
}

TEST(Clipboard, QtClipboard) {
    ui::InstallQtClipboard();
    // Goes through Clipboard() and not an object of its own, so the installation is tested too.
    exercise(Clipboard());
    // Takes the Qt clipboard out again, so tests run after this one do not inherit it.
    SetClipboard(nullptr);
}

TEST(Layers, BaseHeadersStayFreeOfQtAndTheUiLayer) {
    // The source tree: from the environment, else from where this file was built.
    std::string root;
    if (const char* env = std::getenv("ORVINEL_SOURCE_DIR")) root = env;
    // Three steps up from the file: platform_ui, tests, then the root. A relative __FILE__ depends
    // on the working folder, which is why the next line looks for a known header and skips if it
    // is not there.
    if (root.empty()) root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
    if (!std::filesystem::exists(root + "/platform/base/Canvas.h")) GTEST_SKIP() << "source folder unknown";
    int checked = 0;
    for (const auto& e : std::filesystem::directory_iterator(root + "/platform/base")) {
        const auto ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream f(e.path());
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string text = ss.str();
        // This is a search of the plain text, so a match inside a comment fails as well.
        EXPECT_EQ(text.find("#include <Q"), std::string::npos) << e.path();
        EXPECT_EQ(text.find("platform/ui/"), std::string::npos) << e.path();
        ++checked;
    }
    // Without a lower bound, a folder with no sources in it would pass.
    EXPECT_GT(checked, 10);
    // The interfaces the lower layers draw, copy and ask through.
    for (const char* h : {"Canvas.h", "Region.h", "Clipboard.h", "Progress.h", "Dialogs.h"})
        EXPECT_TRUE(std::filesystem::exists(root + "/platform/base/" + h)) << h;
}
