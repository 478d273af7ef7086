// The histogram frame: the canvases it hands over, the auto-colour flag
// that follows its roll-up state, the replay it asks for, the tone curve
// group, and the graphs a render draws for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "controls/NVRollup.h"
#include "controls/nvspeedBut.h"
#include "imaging/NVPixFXAnalysis.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"
#include "tests/viewer/FrameWorld.h"
#include "viewer/Framehist.h"

using namespace orv;
using frametest::Click;

namespace {

struct Level {
    int count, r, g, b;
};

/// The colours and counts `convert <file> -format %c histogram:info:-` lists.
std::vector<Level> HistogramOf(const std::string& file) {
    std::vector<Level> out;
    const std::string cmd = "convert '" + file + "' -format %c histogram:info:- 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    if (!p) return out;
    char line[512];
    const std::regex row(R"(^\s*(\d+):\s*\(\s*(\d+),\s*(\d+),\s*(\d+))");
    while (fgets(line, sizeof line, p.get())) {
        std::cmatch m;
        if (std::regex_search(line, m, row))
            out.push_back(Level{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    return out;
}

class HistogramFrameTest : public ::testing::Test {
protected:
    HistogramFrameTest() {
        w.env.border = 0;  // the analysis sees the picture's own pixels
        w.env.OnRequest = [this](TObject* sender, int code) {
            requests.push_back(code);
            EXPECT_EQ(sender, f);
            if (code == 34) w.Rerender();  // the current item played again
        };
        f = new Tframehist1(w.column);
        f->SetUp(&w.env);
        f->Shrink();  // as the adjustment page does
        f->OnChange = [this](TObject* s) {
            ++changes;
            EXPECT_EQ(s, f);
            w.Rerender();
        };
    }
    ~HistogramFrameTest() override { delete f; }

    void rollButton() { Click(f->Rollup()->MinButton(), QPoint(5, 5)); }
    /// True when every sampled point inside Image1's outline has the
    /// background colour.
    bool image1Blank() {
        TBitmap& b = f->Image1->Picture().Bitmap();
        for (int y = 5; y < b.Height() - 5; y += 7)
            for (int x = 5; x < b.Width() - 5; x += 7)
                if (b.GetPixel(x, y) != TColor(w.env.blackcolor)) return false;
        return true;
    }

    frametest::FrameWorld w;
    Tframehist1* f = nullptr;
    std::vector<int> requests;
    int changes = 0;
};

TEST_F(HistogramFrameTest, AfterSetUpItIsRolledUpWithTheFlagOffAndBlankImages) {
    EXPECT_TRUE(f->Rollup()->Shrunk);
    EXPECT_FALSE(w.env.autocolour);
    EXPECT_EQ(w.env.histocanvas, &f->Image1->Canvas());
    EXPECT_EQ(w.env.adjustcanvas, &f->Image2->Canvas());
    EXPECT_EQ(f->PageControl1->ActivePage(), f->TabSheet2);
    EXPECT_EQ(f->Image1->Width(), 220);
    EXPECT_EQ(f->Image1->Height(), 200);
    EXPECT_TRUE(image1Blank());
    TBitmap& two = f->Image2->Picture().Bitmap();
    EXPECT_EQ(two.GetPixel(0, 0), TColor(w.env.greencolor));
    EXPECT_EQ(two.GetPixel(70, 70), TColor(w.env.blackcolor));
    EXPECT_TRUE(requests.empty());
}

// Rolled open over two flat colours, the distribution graphs peak at the
// levels convert lists; rolled up again, no analysis runs and Image1 is
// blank while Image2 keeps its curves.
TEST_F(HistogramFrameTest, RolledOpenTheGraphsPeakWhereConvertCountsTheColours) {
    const std::string file = w.Convert(
        "-size 120x80 xc:'rgb(210,60,30)' -fill 'rgb(45,150,240)' -draw 'rectangle 0,0 59,79'", "two.png");
    ASSERT_FALSE(file.empty());
    const std::vector<Level> levels = HistogramOf(file);
    ASSERT_EQ(levels.size(), 2u);
    w.Play(file);

    rollButton();
    EXPECT_FALSE(f->Rollup()->Shrunk);
    EXPECT_TRUE(w.env.autocolour);
    EXPECT_EQ(requests, std::vector<int>{34});
    TBitmap& one = f->Image1->Picture().Bitmap();
    // A graph's panel: the background colour 40 lighter in each channel.
    const TColor bg = TColor(w.env.blackcolor);
    const TColor panel =
        RGB((GetRValue(bg) + 40) & 255, (GetGValue(bg) + 40) & 255, (GetBValue(bg) + 40) & 255);
    // The red, green and blue graphs: a bar per level (a bin is a third of
    // a level) rising from the base line, in the level's own colour.
    struct Graph {
        int x, y, channel;
    };
    for (Graph g : {Graph{10, 60, 0}, Graph{119, 60, 1}, Graph{10, 125, 2}}) {
        std::vector<int> peaks;
        for (const Level& l : levels) {
            const int level = g.channel == 0 ? l.r : g.channel == 1 ? l.g : l.b;
            const int bin = level / 3;
            peaks.push_back(bin);
            const TColor want = g.channel == 0   ? RGB(3 * bin, 0, 0)
                                : g.channel == 1 ? RGB(0, 3 * bin, 0)
                                                 : RGB(0, 0, 3 * bin);
            // Half the pixels each: the bar is full height.
            EXPECT_EQ(l.count, 4800);
            for (int y : {g.y - 2, g.y - 25, g.y - 49})
                EXPECT_EQ(one.GetPixel(g.x + bin, y), want) << "channel " << g.channel << " level " << level;
        }
        for (int bin = 0; bin <= 85; bin += 5) {
            if (std::find(peaks.begin(), peaks.end(), bin) != peaks.end()) continue;
            EXPECT_EQ(one.GetPixel(g.x + bin, g.y - 10), panel)
                << "no bar expected at bin " << bin << " of channel " << g.channel;
        }
    }
    const std::vector<uint8_t> curves = [&] {
        std::vector<uint8_t> v;
        TBitmap& two = f->Image2->Picture().Bitmap();
        for (int y = 0; y < two.Height(); ++y)
            for (int x = 0; x < two.Width(); ++x) v.push_back(uint8_t(two.GetPixel(x, y) & 0xFF));
        return v;
    }();

    rollButton();
    EXPECT_TRUE(f->Rollup()->Shrunk);
    EXPECT_FALSE(w.env.autocolour);
    EXPECT_EQ(requests, std::vector<int>{34});
    EXPECT_TRUE(image1Blank());
    // No analysis while rolled up: the last one stays that of a 1 x 1 picture.
    TNVPixBuf tiny(1, 1);
    NVPixFX::AutoColorAnalyse(tiny, nullptr);
    w.env.effects->incr = 30;
    w.Rerender();
    EXPECT_EQ(NVPixFX::LastAutoColorAnalysis().Pixels, 1);
    EXPECT_TRUE(image1Blank());
    std::vector<uint8_t> again;
    TBitmap& two = f->Image2->Picture().Bitmap();
    for (int y = 0; y < two.Height(); ++y)
        for (int x = 0; x < two.Width(); ++x) again.push_back(uint8_t(two.GetPixel(x, y) & 0xFF));
    EXPECT_EQ(again, curves);
}

TEST_F(HistogramFrameTest, TheGroupChoosesTheToneCurveAndFollowsTheItem) {
    Click(f->group->Buttons(3), QPoint(5, 5));  // "s curve"
    EXPECT_EQ(w.env.effects->getval(0), 3);
    EXPECT_EQ(changes, 1);
    const std::string file = w.Convert("-size 40x30 xc:gray50", "g.png");
    ASSERT_FALSE(file.empty());
    tnvEffects gamma;
    gamma.setval(0, 1);
    w.Play(file, gamma.AsString());
    f->UpdateControls();
    EXPECT_EQ(f->group->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);  // following the item fires nothing
}

// The environment outlives the frame: once the frame has gone, a render
// with the analysis on must not draw on its images.
TEST_F(HistogramFrameTest, TheFrameTakesItsCanvasesBackWhenItGoes) {
    const std::string file = w.Convert("-size 40x30 xc:gray50", "g.png");
    ASSERT_FALSE(file.empty());
    w.Play(file);
    rollButton();
    ASSERT_TRUE(w.env.autocolour);
    delete f;
    f = nullptr;
    EXPECT_EQ(w.env.histocanvas, nullptr);
    EXPECT_EQ(w.env.adjustcanvas, nullptr);
    EXPECT_FALSE(w.env.autocolour);
    w.env.autocolour = true;
    w.env.effects->incr = 20;
    w.Rerender();  // draws on nothing that is gone
    w.env.GraphsDrawn();
    w.env.autocolour = false;
}

}  // namespace
