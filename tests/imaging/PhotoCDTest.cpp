// PhotoCD image packs: synthetic packs built from the layout (luma rows,
// half-size chroma, the rotation bits), a pack written by ImageMagick, and
// damaged streams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVPhotoCD.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

namespace {

constexpr int W = 768, H = 512;

struct Planes {
    std::vector<uint8_t> y, c1, c2;  // 768 x 512 and 384 x 256
};

Planes gradient() {
    Planes p{std::vector<uint8_t>(W * H), std::vector<uint8_t>(W * H / 4), std::vector<uint8_t>(W * H / 4)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) p.y[size_t(y) * W + size_t(x)] = uint8_t(40 + x / 4 + y / 8);
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W / 2; ++x) {
            p.c1[size_t(y) * (W / 2) + size_t(x)] = uint8_t(110 + x / 4);
            p.c2[size_t(y) * (W / 2) + size_t(x)] = uint8_t(100 + y / 3);
        }
    return p;
}

std::string pack(const Planes& p, int quarterTurns, const char* magic = "PCD_IPI") {
    std::string f(96 * 2048, '\0');
    f.replace(2048, 7, magic);
    f[3586] = char(quarterTurns);
    for (int r = 0; r < H; r += 2) {
        f.append(reinterpret_cast<const char*>(&p.y[size_t(r) * W]), 2 * W);
        f.append(reinterpret_cast<const char*>(&p.c1[size_t(r / 2) * (W / 2)]), W / 2);
        f.append(reinterpret_cast<const char*>(&p.c2[size_t(r / 2) * (W / 2)]), W / 2);
    }
    return f;
}

// The conversion of one sample triple, worked from the coefficients.
TColor ycc(int y, int c1, int c2) {
    const double kr = 0.2125f, kg = 0.7154f, kb = 0.0721f;
    const float f1 = float(2 - 2 * kr), f2 = float(kr * f1 / kg), f3 = float(2 - 2 * kb), f4 = float(kb * f3 / kg);
    auto r = [](double v) { return int(std::nearbyint(v)); };
    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    const int cr = c2 - 137, cb = c1 - 156;
    return RGB(clamp(y + r(cr * f1)), clamp(y - r(cb * f4) - r(cr * f2)), clamp(y + r(cb * f3)));
}

}  // namespace

TEST(PhotoCDRead, GreyAndTheConversion) {
    Planes p = gradient();
    std::fill(p.c1.begin(), p.c1.end(), 156);
    std::fill(p.c2.begin(), p.c2.end(), 137);
    const TBitmap g = LoadBytes<TPCDGraphic>(pack(p, 0));
    ASSERT_EQ(g.Width(), 768);
    ASSERT_EQ(g.Height(), 512);
    EXPECT_EQ(g.PixelFormat(), TPixelFormat::pf24bit);
    for (int x : {0, 100, 767}) {
        const int v = p.y[size_t(x)];
        EXPECT_EQ(g.GetPixel(x, 0), RGB(v, v, v)) << x;  // (Y, 156, 137) is grey
    }
    // Constant chroma: every pixel is the conversion of its triple.
    std::fill(p.c1.begin(), p.c1.end(), 120);
    std::fill(p.c2.begin(), p.c2.end(), 170);
    const TBitmap c = LoadBytes<TPCDGraphic>(pack(p, 0));
    for (int y : {0, 257, 511})
        for (int x : {0, 383, 767}) EXPECT_EQ(c.GetPixel(x, y), ycc(p.y[size_t(y) * W + size_t(x)], 120, 170));
}

TEST(PhotoCDRead, ChromaIsUpsampledAndQuarterTurnsGiveTheirOrientations) {
    const Planes p = gradient();
    const TBitmap plain = LoadBytes<TPCDGraphic>(pack(p, 0));
    // Chroma at even positions is the stored sample, between them the mean.
    EXPECT_EQ(plain.GetPixel(10, 20), ycc(p.y[20 * W + 10], p.c1[10 * 384 + 5], p.c2[10 * 384 + 5]));
    struct Case {
        int turns;
        int w, h;
        // Where the stored pixel (sx, sy) lands.
        int (*x)(int sx, int sy);
        int (*y)(int sx, int sy);
    };
    const Case cases[] = {
        {1, 512, 768, [](int, int sy) { return sy; }, [](int sx, int) { return 767 - sx; }},
        {2, 768, 512, [](int sx, int) { return 767 - sx; }, [](int, int sy) { return 511 - sy; }},
        {3, 512, 768, [](int, int sy) { return 511 - sy; }, [](int sx, int) { return sx; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        TPCDGraphic g;
        const TBitmap t = LoadBytes<TPCDGraphic>(pack(p, c.turns), &g);
        EXPECT_EQ(g.HeaderInfo().QuarterTurns, c.turns);
        ASSERT_EQ(t.Width(), c.w);
        ASSERT_EQ(t.Height(), c.h);
        for (int sy : {0, 1, 300, 511})
            for (int sx : {0, 2, 501, 767})
                ASSERT_EQ(t.GetPixel(c.x(sx, sy), c.y(sx, sy)), plain.GetPixel(sx, sy)) << sx << "," << sy;
    }
}

TEST(PhotoCDRead, AgainstImageMagick) {
    orvtest::TempDir dir;
    RunTool("convert -size 768x512 gradient:'rgb(200,60,40)'-'rgb(30,90,220)' '" + dir.file("g.ppm") + "'");
    RunTool("convert '" + dir.file("g.ppm") + "' '" + dir.file("g.pcd") + "'");
    const TBitmap ours = LoadAs<TPCDGraphic>(dir.file("g.pcd"));
    // ImageMagick's PhotoYCC conversion scales luma by 1.3584 and uses other
    // chroma factors, where ours takes 8-bit luma as it is: bright colours
    // differ by up to about 35 levels, so the two are held to each other
    // only loosely; the synthetic tests above pin the conversion itself.
    ExpectRgb(ours, Magick(dir.file("g.pcd") + "[3]"), 40);
    // The synthetic pack through ImageMagick: the same Base image.
    orvtest::WriteFile(dir.file("s.pcd"), pack(gradient(), 0));
    ExpectRgb(LoadAs<TPCDGraphic>(dir.file("s.pcd")), Magick(dir.file("s.pcd") + "[3]"), 40);
}

TEST(PhotoCDRead, PropertiesAndRefusals) {
    const std::string p = pack(gradient(), 1);
    TPCDGraphic g;
    TMemoryStream s(p);
    ASSERT_TRUE(g.ReadProperties(s, 4));
    EXPECT_EQ(g.HeaderInfo().Width, 2048u);  // 3072 x 2048 turned
    EXPECT_EQ(g.HeaderInfo().Height, 3072u);
    EXPECT_EQ(g.HeaderInfo().Compression, TImageCompression::ctPCDHuffmann);
    struct Case {
        std::string bytes;
        bool canLoad;
    };
    const Case cases[] = {{p, true}, {p.substr(0, 6144), false}, {std::string(7000, 'x'), false},
                          {std::string("PCD_OPA") + std::string(7000, '\0'), true}};
    for (const Case& c : cases) {
        TMemoryStream t(c.bytes);
        EXPECT_EQ(TPCDGraphic::CanLoadStream(t), c.canLoad);
        EXPECT_EQ(t.Position(), 0);
    }
    const std::string format = "Cannot load image. Invalid or unexpected PCD image format.";
    EXPECT_EQ(LoadError<TPCDGraphic>(std::string(7000, 'x')), format);
    EXPECT_EQ(LoadError<TPCDGraphic>(std::string("PCD_OPA") + std::string(800000, '\0')), format);  // an overview
    EXPECT_EQ(LoadError<TPCDGraphic>(p.substr(0, p.size() - 100)), "Stream read error");
    EXPECT_EQ(LoadError<TPCDGraphic>(p.substr(0, 5000)), "Stream read error");
}
