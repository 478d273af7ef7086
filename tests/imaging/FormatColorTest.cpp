// The colour manager: its row routines on small rows with known results,
// its setters, palettes and gamma table, the layouts it refuses, rows that
// stay inside their buffers, and CMYK, YCbCr and L*a*b* rows checked
// against ImageMagick and LittleCMS.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/NVFormatColor.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using S = TColorScheme;
using Bytes = std::vector<uint8_t>;

namespace {

// A source and target format pair, in the order setUp hands it to the manager. Six values give a
// plain conversion; a seventh sets the source options and an eighth the target's, so a case that
// needs only target options must write 0 for the source first.
struct Layout {
    S Source;
    int SourceBits, SourceSamples;
    S Target;
    int TargetBits, TargetSamples;
    TConversionOptions SourceOptions = 0, TargetOptions = 0;
};

// Sets every property of both sides, so one manager can take a second layout without keeping a
// depth or an option from the first. The states in between may be combinations with no routine;
// that does no harm, because the setters check single values and the combination is judged at the
// next ConvertRow.
void setUp(TColorManager& cm, const Layout& l) {
    cm.SetSourceScheme(l.Source);
    cm.SetSourceBitsPerSample(uint8_t(l.SourceBits));
    cm.SetSourceSamplesPerPixel(uint8_t(l.SourceSamples));
    cm.SetTargetScheme(l.Target);
    cm.SetTargetBitsPerSample(uint8_t(l.TargetBits));
    cm.SetTargetSamplesPerPixel(uint8_t(l.TargetSamples));
    cm.SetSourceOptions(l.SourceOptions);
    cm.SetTargetOptions(l.TargetOptions);
}

// Lays the values out in the machine's own byte order, which is what 16-bit rows use unless
// coNeedByteSwap is set. Cases about swapping write single bytes for the swapped side instead.
Bytes words(std::initializer_list<uint16_t> w) {
    Bytes b(w.size() * 2);
    size_t i = 0;
    for (uint16_t v : w) std::memcpy(&b[2 * i++], &v, 2);
    return b;
}

// Turns a raised colour error into its text, so that a test can compare it in one line. Another
// exception type passes through and fails the test, and a call that raises nothing yields a text
// that matches none of the messages.
std::string expectedError(const std::function<void()>& f) {
    try {
        f();
    } catch (const EColorConversionError& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

// One row case: layout, source bytes, pixel count, mask, the target's bytes
// before and what they must be after.
struct RowCase {
    // Also becomes the test's name once each character other than a letter or digit is an
    // underscore, so names must stay distinct after that change.
    const char* Name;
    Layout L;
    // Holds pixels only for the set mask bits: a masked-out pixel uses up no source. The mask 0x55
    // case converts 8 target pixels from 4 source pixels, 12 bytes.
    Bytes Source;
    uint32_t Count;
    // Pixel i is governed by bit 7 - (i & 7), so the highest bit belongs to the first pixel and
    // the pattern repeats every 8 pixels. 0x50 selects pixels 1 and 3 of a row of four.
    uint8_t Mask;
    // Also fixes the size of the target. Cases that must leave bytes alone fill it with something
    // other than 0, such as 0xEE, so that a stray write shows.
    Bytes Before;
    Bytes After;
};

class RowTable : public ::testing::TestWithParam<RowCase> {};

// The whole target is compared, so a write to an alpha byte, a masked pixel or the spare nibble of
// the last byte fails just as a wrong sample does. Each case has its own manager, which keeps the
// chosen routine and the lookup tables of one case out of the next.
TEST_P(RowTable, ConvertsTheRow) {
    const RowCase& c = GetParam();
    TColorManager cm;
    setUp(cm, c.L);
    Bytes target = c.Before;
    // A list with one pointer means interleaved samples; the test of planes below passes one
    // pointer per sample.
    cm.ConvertRow({c.Source.data()}, target.data(), c.Count, c.Mask);
    EXPECT_EQ(target, c.After) << c.Name;
}

const Layout RGB8toBGR8{S::csRGB, 8, 3, S::csBGR, 8, 3};

// Depths are rescaled over their full range, and narrowing truncates. 8 to 16 bits multiplies by
// 257 (10 gives 2570); 16 to 8 divides by 257, so 256 gives 0 where its high byte would give 1,
// and 0xFF00 gives 254. 4 to 8 bits multiplies by 17 (7 gives 119), and 8 to 1 gives 1 only for
// 255. In the clamped YCbCr case green is 65535 - 32767 x (0.3441 + 0.7141), about 30859, while
// red and blue overflow and stop at 65535.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowTable,
    ::testing::Values(
        RowCase{"rgb8 to bgr8", RGB8toBGR8, {1, 2, 3, 4, 5, 6}, 2, 255, Bytes(6), {3, 2, 1, 6, 5, 4}},
        RowCase{"rgb8 to rgb16 keeps red first", {S::csRGB, 8, 3, S::csRGB, 16, 3}, {10, 20, 30}, 1, 255,
                Bytes(6), words({2570, 5140, 7710})},
        RowCase{"rgb16 to bgr16 puts blue first", {S::csRGB, 16, 3, S::csBGR, 16, 3}, words({1, 2, 3}), 1, 255,
                Bytes(6), words({3, 2, 1})},
        RowCase{"16 to 8 bits truncates", {S::csRGB, 16, 3, S::csRGB, 8, 3}, words({65535, 257, 256}), 1, 255,
                Bytes(3), {255, 1, 0}},
        RowCase{"byte swap", {S::csRGB, 16, 3, S::csRGB, 16, 3, coNeedByteSwap}, {0x12, 0x34, 0, 1, 0xFF, 0},
                1, 255, Bytes(6), words({0x1234, 1, 0xFF00})},
        RowCase{"byte swap then narrowed", {S::csRGB, 16, 3, S::csRGB, 8, 3, coNeedByteSwap},
                {0xFF, 0xFF, 0x01, 0x01, 0x00, 0xFF}, 1, 255, Bytes(3), {255, 1, 0}},
        RowCase{"source alpha only is skipped", {S::csRGBA, 8, 4, S::csBGR, 8, 3}, {1, 2, 3, 99, 4, 5, 6, 98}, 2,
                255, Bytes(6), {3, 2, 1, 6, 5, 4}},
        RowCase{"target alpha only stays untouched", {S::csRGB, 8, 3, S::csBGRA, 8, 4}, {1, 2, 3, 4, 5, 6}, 2, 255,
                Bytes(8, 0xEE), {3, 2, 1, 0xEE, 6, 5, 4, 0xEE}},
        RowCase{"both alpha copied", {S::csRGBA, 8, 4, S::csBGRA, 8, 4}, {1, 2, 3, 77}, 1, 255, Bytes(4),
                {3, 2, 1, 77}},
        RowCase{"alpha widened", {S::csRGBA, 8, 4, S::csRGBA, 16, 4}, {1, 2, 3, 255}, 1, 255, Bytes(8),
                words({257, 514, 771, 65535})},
        RowCase{"mask 0x55", RGB8toBGR8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 8, 0x55, Bytes(24, 0xEE),
                {0xEE, 0xEE, 0xEE, 3, 2, 1, 0xEE, 0xEE, 0xEE, 6, 5, 4,
                 0xEE, 0xEE, 0xEE, 9, 8, 7, 0xEE, 0xEE, 0xEE, 12, 11, 10}},
        RowCase{"packed 4 to 8", {S::csIndexed, 4, 1, S::csIndexed, 8, 1}, {0xF1, 0x70}, 3, 255, Bytes(3),
                {255, 17, 119}},
        RowCase{"8 to 1 gives 1 only for 255", {S::csG, 8, 1, S::csG, 1, 1}, {255, 254, 0, 255, 1, 255, 255, 128, 255},
                9, 255, Bytes(2), {0b10010110, 0b10000000}},
        RowCase{"8 to 4 odd count keeps the last low nibble", {S::csIndexed, 8, 1, S::csIndexed, 4, 1},
                {255, 0, 17}, 3, 255, {0xAA, 0xAB}, {0xF0, 0x1B}},
        RowCase{"packed equal widths copy a block", {S::csIndexed, 4, 1, S::csIndexed, 4, 1}, {0x12, 0x30}, 3, 255,
                {0, 0}, {0x12, 0x30}},
        RowCase{"packed mask counts from the row's start", {S::csIndexed, 4, 1, S::csIndexed, 4, 1}, {0x9A}, 4, 0x50,
                {0x11, 0x11}, {0x19, 0x1A}},
        RowCase{"packed to 16", {S::csIndexed, 2, 1, S::csIndexed, 16, 1}, {0b11011000}, 3, 255, Bytes(6),
                words({65535, 21845, 43690})},
        RowCase{"indexed 16 to 4", {S::csIndexed, 16, 1, S::csIndexed, 4, 1}, words({65535, 4369}), 2, 255, Bytes(1),
                {0xF1}},
        RowCase{"grey 16 to 8 swapped", {S::csG, 16, 1, S::csG, 8, 1, coNeedByteSwap}, {0xFF, 0x00, 0x01, 0x01}, 2,
                255, Bytes(2), {254, 1}},
        RowCase{"grey alpha drops alpha", {S::csGA, 8, 2, S::csG, 8, 1}, {10, 200, 20, 100}, 2, 255, Bytes(2),
                {10, 20}},
        RowCase{"cmyk white", {S::csCMYK, 8, 4, S::csRGB, 8, 3}, {0, 0, 0, 0}, 1, 255, Bytes(3), {255, 255, 255}},
        RowCase{"cmyk K=255 black", {S::csCMYK, 8, 4, S::csBGR, 8, 3}, {10, 200, 30, 255}, 1, 255, Bytes(3),
                {0, 0, 0}},
        RowCase{"cmyk C=255 no red", {S::csCMYK, 8, 4, S::csRGB, 8, 3}, {255, 0, 0, 0}, 1, 255, Bytes(3),
                {0, 255, 255}},
        RowCase{"cmyk 16 to 16", {S::csCMYK, 16, 4, S::csRGB, 16, 3}, words({0, 65535, 0, 0}), 1, 255, Bytes(6),
                words({65535, 0, 65535})},
        RowCase{"lab white", {S::csCIELab, 8, 3, S::csRGB, 8, 3, coLabByteRange | coLabChromaOffset},
                {255, 128, 128}, 1, 255, Bytes(3), {255, 255, 255}},
        RowCase{"lab black", {S::csCIELab, 8, 3, S::csBGR, 8, 3}, {0, 0, 0}, 1, 255, Bytes(3), {0, 0, 0}},
        RowCase{"ycbcr grey", {S::csYCbCr, 8, 3, S::csRGB, 8, 3}, {77, 128, 128, 200, 128, 128}, 2, 255, Bytes(6),
                {77, 77, 77, 200, 200, 200}},
        RowCase{"photoycc grey", {S::csPhotoYCC, 8, 3, S::csBGR, 8, 3}, {90, 156, 137}, 1, 255, Bytes(3),
                {90, 90, 90}},
        RowCase{"ycbcr target alpha untouched", {S::csYCbCr, 8, 3, S::csBGRA, 8, 4}, {50, 128, 128}, 1, 255,
                Bytes(4, 0xEE), {50, 50, 50, 0xEE}},
        RowCase{"ycbcr 16 bits own zero points", {S::csYCbCr, 16, 3, S::csRGB, 16, 3}, words({40000, 32768, 32768}),
                1, 255, Bytes(6), words({40000, 40000, 40000})},
        RowCase{"ycbcr 16 bits clamped", {S::csYCbCr, 16, 3, S::csRGB, 16, 3}, words({65535, 65535, 65535}), 1, 255,
                Bytes(6), words({65535, 30859, 65535})}),
    [](const ::testing::TestParamInfo<RowCase>& i) {
        // GoogleTest takes only letters, digits and underscores in the name of a parameterised
        // test, so "cmyk K=255 black" becomes "cmyk_K_255_black".
        std::string n = i.param.Name;
        // The loop takes each character by reference because it rewrites the name in place. The
        // cast in the test matters because isalnum is undefined for a negative char.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(ColorManager, PlanesGiveTheSamePixelsAsInterleaved) {
    // Read down the columns: pixel 0 is C 10, M 20, Y 30, K 40. The values mix extremes, zeros and
    // middle tones, so planes taken in the wrong order would change the result.
    const Bytes c{10, 250, 0, 128}, m{20, 0, 255, 128}, y{30, 5, 0, 128}, k{40, 0, 0, 100};
    Bytes inter;
    for (size_t i = 0; i < 4; ++i) inter.insert(inter.end(), {c[i], m[i], y[i], k[i]});
    TColorManager cm;
    setUp(cm, {S::csCMYK, 8, 4, S::csBGR, 8, 3});
    Bytes a(12), b(12);
    cm.ConvertRow({inter.data()}, a.data(), 4, 255);
    cm.ConvertRow({c.data(), m.data(), y.data(), k.data()}, b.data(), 4, 255);
    EXPECT_EQ(a, b);

    // The same comparison on the three-sample path. Two pixels fill only 6 of the 12 bytes and the
    // rest still hold the CMYK results, so only the first 6 are compared.
    Bytes rgb{1, 2, 3, 4, 5, 6}, r{1, 4}, g{2, 5}, bl{3, 6};
    setUp(cm, RGB8toBGR8);
    cm.ConvertRow({rgb.data()}, a.data(), 2, 255);
    cm.ConvertRow({r.data(), g.data(), bl.data()}, b.data(), 2, 255);
    EXPECT_EQ(Bytes(a.begin(), a.begin() + 6), Bytes(b.begin(), b.begin() + 6));
}

TEST(ColorManager, SettersCheckAndMarkChanges) {
    TColorManager cm;
    Bytes src{1, 2, 3}, t(3);
    // A new manager already converts 8-bit RGB to BGR. This first row chooses the routine and
    // lowers the changed flag, which gives the checks below a known start.
    cm.ConvertRow({src.data()}, t.data(), 1, 255);
    EXPECT_FALSE(cm.Changed());
    // A refused value must leave both the old setting and the flag as they were. 17 and 0 lie just
    // outside the accepted depths, 5 and 0 just outside the accepted sample counts.
    EXPECT_EQ(expectedError([&] { cm.SetSourceBitsPerSample(17); }), NVFormatColor::InvalidColorDepth);
    EXPECT_EQ(expectedError([&] { cm.SetTargetBitsPerSample(0); }), NVFormatColor::InvalidColorDepth);
    EXPECT_EQ(cm.SourceBitsPerSample(), 8);
    EXPECT_EQ(cm.TargetBitsPerSample(), 8);
    EXPECT_EQ(expectedError([&] { cm.SetSourceSamplesPerPixel(5); }), NVFormatColor::InvalidSampleCount);
    EXPECT_EQ(expectedError([&] { cm.SetTargetSamplesPerPixel(0); }), NVFormatColor::InvalidSampleCount);
    EXPECT_FALSE(cm.Changed());
    // Setting the value already held is no change, so the routine chosen earlier stays in use.
    cm.SetSourceBitsPerSample(8);
    cm.SetSourceScheme(S::csRGB);
    EXPECT_FALSE(cm.Changed());
    // A new option does not raise the flag, unlike a new scheme, depth or sample count.
    cm.SetSourceOptions(coNeedByteSwap);
    EXPECT_FALSE(cm.Changed());
    cm.SetTargetSamplesPerPixel(4);
    EXPECT_TRUE(cm.Changed());

    // Only two of the three coefficients are given; the third must keep its default of 0.114, as
    // read back below.
    const float two[] = {0.5f, 0.25f};
    EXPECT_EQ(expectedError([&] { cm.SetYCbCrCoefficients(two, 3, 1); }), NVFormatColor::InvalidSubsampling);
    EXPECT_EQ(expectedError([&] { cm.SetYCbCrCoefficients(two, 1, 8); }), NVFormatColor::InvalidSubsampling);
    // 2 and 4 are each valid alone. The error is about the pair, since vertical subsampling may
    // not exceed horizontal.
    EXPECT_EQ(expectedError([&] { cm.SetYCbCrCoefficients(two, 2, 4); }), NVFormatColor::VerticalAboveHorizontal);
    // The three refused calls came with new coefficients, so finding the default here shows that
    // the factors are checked before anything is stored.
    EXPECT_FLOAT_EQ(cm.YCbCrCoefficients()[0], 0.299f);
    cm.SetYCbCrCoefficients(two, 4, 2);
    EXPECT_FLOAT_EQ(cm.YCbCrCoefficients()[0], 0.5f);
    EXPECT_FLOAT_EQ(cm.YCbCrCoefficients()[1], 0.25f);
    EXPECT_FLOAT_EQ(cm.YCbCrCoefficients()[2], 0.114f);
    EXPECT_EQ(cm.HorizontalSubsampling(), 4);
    EXPECT_EQ(cm.VerticalSubsampling(), 2);
}

// Layouts that have no routine, with the error each gives at the first row
// (never at the setter).
struct RefusalCase {
    const char* Name;
    Layout L;
    // Compared as text: expectedError returns a std::string, so the characters count and not the
    // pointer.
    const char* Message;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// setUp runs outside expectedError, so an exception from a setter would fail the test; the error
// has to come from ConvertRow. The untouched 0xEE bytes show that it is raised before the first
// write.
TEST_P(Refusals, RaiseAtTheFirstRow) {
    const RefusalCase& c = GetParam();
    TColorManager cm;
    setUp(cm, c.L);
    // 64 bytes are more than four pixels of any layout in the table need. Should a layout gain a
    // routine, the test then fails with "(nothing raised)" and not through an overrun.
    Bytes src(64, 0x11), t(64, 0xEE);
    EXPECT_EQ(expectedError([&] { cm.ConvertRow({src.data()}, t.data(), 4, 255); }), c.Message) << c.Name;
    EXPECT_EQ(t, Bytes(64, 0xEE)) << c.Name;
}

// Depths such as 3, 5, 7 and 12 pass the setters and are refused only when a routine is looked
// for. Mixing indexed with colour, and grey with alpha to the same, have a message of their own;
// the other rows get the general one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"rgb to indexed", {S::csRGB, 8, 3, S::csIndexed, 8, 1}, NVFormatColor::IndexedNotSupported},
        RefusalCase{"indexed to bgr", {S::csIndexed, 8, 1, S::csBGR, 8, 3}, NVFormatColor::IndexedNotSupported},
        RefusalCase{"grey alpha to grey alpha", {S::csGA, 8, 2, S::csGA, 8, 2}, NVFormatColor::IndexedNotSupported},
        RefusalCase{"cmy", {S::csCMY, 8, 3, S::csBGR, 8, 3}, NVFormatColor::NoConversionFound},
        RefusalCase{"unknown", {S::csUnknown, 8, 3, S::csBGR, 8, 3}, NVFormatColor::NoConversionFound},
        RefusalCase{"packed 3 bits", {S::csIndexed, 3, 1, S::csIndexed, 8, 1}, NVFormatColor::NoConversionFound},
        RefusalCase{"packed 5 bits", {S::csG, 5, 1, S::csG, 8, 1}, NVFormatColor::NoConversionFound},
        RefusalCase{"packed 6 bits", {S::csIndexed, 8, 1, S::csIndexed, 6, 1}, NVFormatColor::NoConversionFound},
        RefusalCase{"packed 7 bits to 16", {S::csIndexed, 7, 1, S::csIndexed, 16, 1},
                    NVFormatColor::NoConversionFound},
        RefusalCase{"rgb 5 bits", {S::csRGB, 5, 3, S::csBGR, 8, 3}, NVFormatColor::NoConversionFound},
        RefusalCase{"rgb to 12 bits", {S::csRGB, 8, 3, S::csBGR, 12, 3}, NVFormatColor::NoConversionFound},
        RefusalCase{"grey 16 to 12", {S::csG, 16, 1, S::csG, 12, 1}, NVFormatColor::NoConversionFound},
        RefusalCase{"lab 16 bits", {S::csCIELab, 16, 3, S::csBGR, 8, 3}, NVFormatColor::NoConversionFound},
        RefusalCase{"ycbcr to grey", {S::csYCbCr, 8, 3, S::csGA, 8, 2}, NVFormatColor::NoConversionFound}),
    [](const ::testing::TestParamInfo<RefusalCase>& i) {
        std::string n = i.param.Name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(ColorManager, SelectionRunsAgainAfterAChange) {
    TColorManager cm;
    setUp(cm, {S::csRGB, 8, 3, S::csIndexed, 8, 1});
    Bytes src{1, 2, 3}, t(3);
    EXPECT_THROW(cm.ConvertRow({src.data()}, t.data(), 1, 255), EColorConversionError);
    // A failed choice must leave the flag up. If it were lowered, the next row would skip the
    // choice and run without a fitting routine.
    EXPECT_TRUE(cm.Changed());
    // The scheme and the sample count both have to change, because the refused layout had one
    // target sample and BGR needs three.
    cm.SetTargetScheme(S::csBGR);
    cm.SetTargetSamplesPerPixel(3);
    cm.ConvertRow({src.data()}, t.data(), 1, 255);
    EXPECT_EQ(t, (Bytes{3, 2, 1}));
}

TEST(ColorManager, LookupTablesHoldThePartsEntries) {
    TColorManager cm;
    setUp(cm, {S::csYCbCr, 8, 3, S::csRGB, 8, 3});
    // The tables are built when a routine is first chosen, not by the setters, so they are empty
    // until a row has been converted.
    EXPECT_TRUE(cm.CrToRedTable().empty());
    Bytes src{0, 0, 0}, t(3);
    cm.ConvertRow({src.data()}, t.data(), 1, 255);
    // An ASSERT, because the lines below index the table up to 255 and would read outside a
    // shorter one.
    ASSERT_EQ(cm.CrToRedTable().size(), 256u);
    // Entries are the rounded product of the chroma's distance from 128 and its factor. For red
    // that is 127 x 1.402 = 178.05 and -128 x 1.402 = -179.46; for blue 127 x 1.772 = 225.04 and
    // -128 x 1.772 = -226.8.
    EXPECT_EQ(cm.CrToRedTable()[255], 178);
    EXPECT_EQ(cm.CrToRedTable()[0], -179);
    EXPECT_EQ(cm.CbToBlueTable()[255], 225);
    EXPECT_EQ(cm.CbToBlueTable()[0], -227);
    EXPECT_EQ(cm.CrToGreenTable()[128], 0);
    EXPECT_EQ(cm.CrToGreenTable()[255], -91);  // -round(127 x 0.7141362)
    EXPECT_EQ(cm.CbToGreenTable()[0], 44);     // -round(-128 x 0.3441363)
    // PhotoYCC has other zero points, 137 for Cr and 156 for Cb, so a change of scheme must
    // rebuild the tables. The YCbCr ones are zero at 128 instead.
    cm.SetSourceScheme(S::csPhotoYCC);
    cm.ConvertRow({src.data()}, t.data(), 1, 255);
    EXPECT_EQ(cm.CrToRedTable()[137], 0);
    EXPECT_EQ(cm.CbToBlueTable()[156], 0);
}

TEST(ColorManager, GreyPalettes) {
    TColorManager cm;
    // The number of levels follows from samples times bits, so one sample is set first to make the
    // depth alone decide it.
    cm.SetTargetSamplesPerPixel(1);
    cm.SetTargetBitsPerSample(1);
    // The argument turns the scale round: true puts white at entry 0, for data where 0 means
    // white.
    EXPECT_EQ(cm.MakeGrayPalette(true), (std::vector<TColor>{clWhite, clBlack}));
    EXPECT_EQ(cm.MakeGrayPalette(false), (std::vector<TColor>{clBlack, clWhite}));
    cm.SetTargetBitsPerSample(4);
    auto p = cm.MakeGrayPalette(false);
    ASSERT_EQ(p.size(), 16u);
    // The levels spread evenly over 0 to 255: with 16 entries the step is 255 / 15 = 17.
    EXPECT_EQ(p[1], RGB(17, 17, 17));
    EXPECT_EQ(p[15], clWhite);
    cm.SetTargetBitsPerSample(8);
    cm.SetTargetSamplesPerPixel(3);  // 24 bits: still at most 256 levels
    EXPECT_EQ(cm.MakeGrayPalette(false).size(), 256u);
    cm.SetTargetSamplesPerPixel(1);
    cm.SetTargetOptions(coApplyGamma);
    p = cm.MakeGrayPalette(false);
    EXPECT_EQ(p[128], RGB(cm.GammaTable()[128], cm.GammaTable()[128], cm.GammaTable()[128]));
    // The default gamma brightens middle tones: 128 becomes about 186. This check would catch a
    // table that is applied but holds the identity.
    EXPECT_GT(GetRValue(p[128]), 128);
}

TEST(ColorManager, ColourPalettes) {
    TColorManager cm;
    cm.SetSourceBitsPerSample(8);
    cm.SetTargetBitsPerSample(8);
    // Bytes count up and wrap at 256, so the entry n of three bytes holds 3n, 3n + 1 and 3n + 2.
    // With 300 entries on offer, the palette must still stop at 256.
    Bytes data(300 * 3);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    auto p = cm.MakeColorPalette({data.data()}, 0, 300, false);
    ASSERT_EQ(p.size(), 256u);
    EXPECT_EQ(p[1], RGB(3, 4, 5));
    // For interleaved 8-bit entries the last argument means blue first: bytes 0, 1, 2 become red
    // 2, green 1, blue 0.
    p = cm.MakeColorPalette({data.data()}, 0, 2, true);
    EXPECT_EQ(p, (std::vector<TColor>{RGB(2, 1, 0), RGB(5, 4, 3)}));
    // Format 1 has four bytes per entry and ignores the fourth, so entry 1 starts at byte 4.
    p = cm.MakeColorPalette({data.data()}, 1, 2, false);
    EXPECT_EQ(p[1], RGB(4, 5, 6));
    Bytes r{1, 2}, g{3, 4}, b{5, 6};
    // With separate planes the order is fixed by the list of pointers, and the blue first argument
    // has no effect: red still comes from the first plane.
    p = cm.MakeColorPalette({r.data(), g.data(), b.data()}, 2, 2, true);
    EXPECT_EQ(p, (std::vector<TColor>{RGB(1, 3, 5), RGB(2, 4, 6)}));
    Bytes w = words({0xFFFF, 0x0101, 0x0000, 0xFFFF});
    p = cm.MakeColorPalette({w.data()}, 5, 1, true);  // 16-bit: red first with blue first set
    EXPECT_EQ(p[0], RGB(255, 1, 0));
    // Without the flag the first word goes to blue. For interleaved 16-bit entries the flag thus
    // works the opposite way from the 8-bit ones, where leaving it out means red first.
    p = cm.MakeColorPalette({w.data()}, 4, 1, false);
    EXPECT_EQ(p[0], RGB(0, 1, 255));
    cm.SetSourceOptions(coNeedByteSwap);
    // Each plane holds one value with its high byte first. Red is 0x0100 = 256, and 256 / 257
    // truncates to 0. The source depth is still 8 here, so it is the format number that decides
    // how wide the entries are.
    Bytes be{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    p = cm.MakeColorPalette({be.data(), be.data() + 2, be.data() + 4}, 6, 1, false);
    EXPECT_EQ(p[0], RGB(0, 255, 0));
    // An unknown format raises nothing: it gives as many entries as were asked for, all zero.
    EXPECT_EQ(cm.MakeColorPalette({data.data()}, 9, 4, false), std::vector<TColor>(4, 0));

    // 16 colours of a 4-bit source re-spread over an 8-bit target.
    cm.SetSourceOptions(0);
    cm.SetSourceBitsPerSample(4);
    p = cm.MakeColorPalette({data.data()}, 0, 16, false);
    ASSERT_EQ(p.size(), 256u);
    for (int i : {0, 16, 17, 100, 255}) {
        // Target index i takes source entry i x 15 / 255, truncated: 16 still gives 0, 17 gives 1,
        // 100 gives 5 and 255 gives 15. Every source colour therefore covers a run of target
        // entries.
        const int e = i * 15 / 255;
        EXPECT_EQ(p[size_t(i)], RGB(3 * e, 3 * e + 1, 3 * e + 2)) << i;
    }
    // And an 8-bit source's first 16 colours over a 4-bit target.
    cm.SetSourceBitsPerSample(8);
    cm.SetTargetBitsPerSample(4);
    // Going the other way, target entry i takes source entry i x 255 / 15 = 17i, so the 16 colours
    // are picked from across all 256.
    p = cm.MakeColorPalette({data.data()}, 0, 256, false);
    ASSERT_EQ(p.size(), 16u);
    EXPECT_EQ(p[1], RGB(51, 52, 53));  // entry 17
}

TEST(ColorManager, WideIndexedPalettesStayInsideTheirEntries) {
    // Re-spreading for a 16-bit source never reads past the 256 entries a
    // palette can have (checked by the sanitizer build).
    TColorManager cm;
    cm.SetSourceBitsPerSample(16);
    for (int tb : {1, 2, 4, 8}) {
        cm.SetTargetBitsPerSample(uint8_t(tb));
        // Exactly 256 entries of three bytes, so a read of entry 256 leaves the buffer. Scaling to
        // the full 16-bit range would ask for entries up to 65535.
        Bytes data(256 * 3, 7);
        auto p = cm.MakeColorPalette({data.data()}, 0, 256, false);
        EXPECT_EQ(p.size(), tb == 8 ? 256u : size_t(1) << tb) << tb;
        // With every byte the same, the check need not know which source entry was picked, yet an
        // entry left unfilled still shows as 0.
        for (TColor c : p) EXPECT_EQ(c, RGB(7, 7, 7));
    }
}

TEST(ColorManager, GammaTable) {
    TColorManager a, b;
    // Values that are not above zero select the defaults, 1.0 and 2.2, so the table must equal
    // that of a new manager.
    b.SetGamma(0, 0);
    EXPECT_EQ(std::memcmp(a.GammaTable(), b.GammaTable(), 256), 0);
    EXPECT_FLOAT_EQ(b.MainGamma(), 1.0f);
    EXPECT_FLOAT_EQ(b.DisplayGamma(), 2.2f);
    // NaN fails every ordered comparison, so a test for "zero or less" alone would let it through
    // and spoil the whole table.
    b.SetGamma(std::nanf(""), -1);
    EXPECT_EQ(std::memcmp(a.GammaTable(), b.GammaTable(), 256), 0);
    EXPECT_EQ(a.GammaTable()[0], 0);
    EXPECT_EQ(a.GammaTable()[255], 255);
    // The exponent is main over display gamma, 1 / 2.2, on values scaled to 0 to 1 and rounded to
    // nearest: 64 becomes 136.
    EXPECT_EQ(a.GammaTable()[64], uint8_t(std::nearbyint(std::pow(64 / 255.0, 1 / 2.2) * 255)));
    b.SetGamma(1.0f, 1.0f);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(b.GammaTable()[i], i);

    // Gamma on 8-bit colour paths, not on 16 to 16.
    TColorManager cm;
    cm.SetTargetOptions(coApplyGamma);
    Bytes src{64, 0, 255}, t(3);
    cm.ConvertRow({src.data()}, t.data(), 1, 255);
    // The default layout reverses the samples, so the 64 that went in first comes out last and
    // corrected. 0 and 255 map to themselves under any gamma.
    EXPECT_EQ(t, (Bytes{255, 0, cm.GammaTable()[64]}));
    setUp(cm, {S::csRGB, 16, 3, S::csRGB, 16, 3, 0, coApplyGamma});
    Bytes w = words({1000, 2000, 3000}), t16(6);
    cm.ConvertRow({w.data()}, t16.data(), 1, 255);
    EXPECT_EQ(t16, w);
}

TEST(ColorManager, PixelFormats) {
    struct C {
        int Samples, Bits;
        TPixelFormat Pf;
    };
    // Samples times bits does not always name the format. 2 bits are held as 4, and 16-bit samples
    // count as 8, giving 8 or 24 bits per pixel. A combination with no bitmap format, such as one
    // sample of 5 bits, gives pfCustom.
    const C cases[] = {{1, 1, TPixelFormat::pf1bit},  {1, 2, TPixelFormat::pf4bit},   {1, 4, TPixelFormat::pf4bit},
                       {1, 8, TPixelFormat::pf8bit},  {1, 16, TPixelFormat::pf8bit},  {1, 5, TPixelFormat::pfCustom},
                       {3, 5, TPixelFormat::pf15bit}, {3, 8, TPixelFormat::pf24bit},  {3, 16, TPixelFormat::pf24bit},
                       {4, 4, TPixelFormat::pfCustom}, {4, 8, TPixelFormat::pf32bit}, {2, 8, TPixelFormat::pfCustom}};
    TColorManager cm;
    for (const C& c : cases) {
        // Both sides get the same values, because GetPixelFormat is asked with 0 and with 1 and
        // must answer alike.
        cm.SetSourceSamplesPerPixel(uint8_t(c.Samples));
        cm.SetSourceBitsPerSample(uint8_t(c.Bits));
        cm.SetTargetSamplesPerPixel(uint8_t(c.Samples));
        cm.SetTargetBitsPerSample(uint8_t(c.Bits));
        EXPECT_EQ(cm.GetPixelFormat(0), c.Pf) << c.Samples << "x" << c.Bits;
        EXPECT_EQ(cm.GetPixelFormat(1), c.Pf) << c.Samples << "x" << c.Bits;
    }
}

// Every routine, on rows of 0, 1, 7, 8 and 9 pixels held in buffers of
// exactly their size, with full and partial masks: the sanitizer build
// catches any access outside them.
TEST(ColorManager, EveryRoutineStaysInsideItsRows) {
    const Layout layouts[] = {
        {S::csIndexed, 16, 1, S::csIndexed, 16, 1}, {S::csIndexed, 16, 1, S::csIndexed, 1, 1},
        {S::csIndexed, 2, 1, S::csIndexed, 16, 1},  {S::csIndexed, 1, 1, S::csIndexed, 8, 1},
        {S::csIndexed, 8, 1, S::csIndexed, 2, 1},   {S::csG, 4, 1, S::csG, 4, 1},
        {S::csG, 16, 1, S::csG, 8, 1},              {S::csGA, 16, 2, S::csG, 16, 1},
        {S::csRGB, 8, 3, S::csBGR, 8, 3},           {S::csRGBA, 16, 4, S::csBGRA, 8, 4},
        {S::csBGRA, 8, 4, S::csRGB, 16, 3},         {S::csRGB, 16, 3, S::csRGBA, 16, 4},
        {S::csCMYK, 8, 4, S::csBGRA, 8, 4},         {S::csCMYK, 16, 4, S::csRGB, 16, 3},
        {S::csCIELab, 8, 3, S::csBGR, 16, 3},       {S::csYCbCr, 16, 3, S::csBGR, 8, 3},
        {S::csPhotoYCC, 16, 3, S::csRGBA, 16, 4},   {S::csYCbCr, 8, 3, S::csBGR, 8, 3},
    };
    // Sizes the buffers below, so it has to agree with the sample counts written in the layouts. A
    // new layout with another count needs a case here.
    auto sampleCount = [](S s) {
        switch (s) {
        case S::csIndexed:
        case S::csG: return 1;
        case S::csGA: return 2;
        case S::csRGBA:
        case S::csBGRA:
        case S::csCMYK: return 4;
        default: return 3;
        }
    };
    for (const Layout& l : layouts) {
        // One manager serves all sizes and masks of a layout, so the routine is chosen at its
        // first row, which has no pixels.
        TColorManager cm;
        setUp(cm, l);
        // The mask repeats and a 1-bit row fills a byte at 8 pixels, so 7, 8 and 9 fall just
        // before, on and just after that edge.
        for (uint32_t n : {0u, 1u, 7u, 8u, 9u})
            for (uint8_t mask : {uint8_t(255), uint8_t(0x55), uint8_t(0)}) {
                uint32_t used = 0;
                // Counts the pixels the mask lets through, since only those are read from the
                // source. With 0x55 and 9 pixels they are 1, 3, 5 and 7, so 4; pixel 8 starts the
                // mask again at its clear top bit.
                for (uint32_t i = 0; i < n; ++i) used += (mask >> (7 - (i & 7))) & 1;
                // The source is sized by the pixels used and the target by the whole row, because
                // masked pixels keep their place there. Both round up to whole bytes: 9 pixels of
                // 1 bit take 2.
                const size_t sb = (size_t(used) * size_t(sampleCount(l.Source)) * size_t(l.SourceBits) + 7) / 8;
                const size_t tb = (size_t(n) * size_t(sampleCount(l.Target)) * size_t(l.TargetBits) + 7) / 8;
                auto src = std::make_unique<uint8_t[]>(sb ? sb : 1);
                auto tgt = std::make_unique<uint8_t[]>(tb ? tb : 1);
                std::memset(src.get(), 0x5A, sb ? sb : 1);
                // Nothing is compared: the case passes if no exception is raised and the sanitizer
                // reports no access outside the two blocks.
                cm.ConvertRow({src.get()}, tgt.get(), n, mask);
            }
    }
}

// --- Against tools no one here wrote -------------------------------------

class ColourTools : public ::testing::Test {
protected:
    // The fixed seed gives the same picture on each run, so the worst difference does not vary.
    // Skipping in SetUp also keeps the test body from running.
    void SetUp() override {
        if (!orvtest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
        tiffpng::RunTool("convert -seed 5 -size 48x32 plasma:fractal '" + dir_.file("photo.ppm") + "'");
    }
    orvtest::TempDir dir_;
};

TEST_F(ColourTools, CmykRowsMatchImageMagick) {
    // ImageMagick's CMYK to RGB is 255 - (C + K - C K / 255) per channel;
    // ours truncates C K / 255, so they meet within 1.
    const std::string cmyk = tiffpng::Sh("convert '" + dir_.file("photo.ppm") + "' -colorspace CMYK -depth 8 cmyk:-");
    // The loop below reads by computed offsets, so a failed or short tool run must end the test
    // here.
    ASSERT_EQ(cmyk.size(), 48u * 32 * 4);
    orvtest::WriteFile(dir_.file("photo.cmyk"), cmyk);
    // ImageMagick converts back from the same CMYK bytes that our rows read. Comparing with the
    // first photo instead would add the rounding of its own way to CMYK.
    const std::string want =
        tiffpng::Sh("convert -size 48x32 -depth 8 'cmyk:" + dir_.file("photo.cmyk") + "' -colorspace sRGB -depth 8 rgb:-");
    ASSERT_EQ(want.size(), 48u * 32 * 3);
    TColorManager cm;
    setUp(cm, {S::csCMYK, 8, 4, S::csRGB, 8, 3});
    Bytes got(48 * 3);
    int worst = 0;
    for (int y = 0; y < 32; ++y) {
        cm.ConvertRow({cmyk.data() + size_t(y) * 48 * 4}, got.data(), 48, 255);
        // The expected byte goes through uint8_t because char may be signed; 200 would otherwise
        // count as -56.
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(int(got[i]) - int(uint8_t(want[size_t(y) * 48 * 3 + i]))));
    }
    EXPECT_LE(worst, 1);
}

TEST_F(ColourTools, YCbCrRowsMatchImageMagick) {
    // ImageMagick centres chroma at 127.5 where we centre it at 128 and
    // rounds where our tables round each term: within 2.
    const std::string ycc = tiffpng::Sh("convert '" + dir_.file("photo.ppm") + "' -colorspace YCbCr -depth 8 rgb:-");
    ASSERT_EQ(ycc.size(), 48u * 32 * 3);
    orvtest::WriteFile(dir_.file("photo.ycc"), ycc);
    // -set only labels the raw samples as YCbCr, and -colorspace then converts them. Without the
    // label they would be taken for sRGB and come back unchanged.
    const std::string want = tiffpng::Sh("convert -size 48x32 -depth 8 'rgb:" + dir_.file("photo.ycc") +
                                         "' -set colorspace YCbCr -colorspace sRGB -depth 8 rgb:-");
    ASSERT_EQ(want.size(), 48u * 32 * 3);
    TColorManager cm;
    setUp(cm, {S::csYCbCr, 8, 3, S::csBGR, 8, 3});
    Bytes got(48 * 3);
    int worst = 0;
    for (int y = 0; y < 32; ++y) {
        cm.ConvertRow({ycc.data() + size_t(y) * 48 * 3}, got.data(), 48, 255);
        // Our rows have blue first and ImageMagick's red first, hence 2 - c on one side only.
        for (size_t x = 0; x < 48; ++x)
            for (size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(got[x * 3 + 2 - c]) -
                                                 int(uint8_t(want[(size_t(y) * 48 + x) * 3 + c]))));
    }
    EXPECT_LE(worst, 2);
}

TEST(ColourToolsLab, LabRowsMatchLittleCms) {
    // LittleCMS gives XYZ for each L*a*b* value (D50); ours is the same CIE
    // step followed by a fixed matrix, so the matrix applied to LittleCMS's
    // XYZ (over the white point) must give our bytes within 1. The grid
    // keeps every component on the cube-root side of the CIE curve, where
    // the two agree exactly, plus dark greys on the linear side.
    if (!orvtest::HaveTool("transicc")) GTEST_SKIP() << "transicc (liblcms2-utils) is not installed";
    std::vector<std::array<int, 3>> grid;
    for (int l = 20; l <= 100; l += 10)
        for (int a = -40; a <= 40; a += 20)
            for (int b = -40; b <= 40; b += 20) {
                // These are the CIE terms before cubing; the curve changes at 6/29. L 20 with b 40
                // gives 0.310 - 0.2 = 0.110 and is dropped, while b 20 gives 0.210 and just stays.
                const double fy = (l + 16) / 116.0;
                if (fy + a / 500.0 > 6 / 29.0 && fy - b / 200.0 > 6 / 29.0) grid.push_back({l, a, b});
            }
    // The CIE curve turns linear below L = 8, so these four greys cover that side.
    for (int l : {0, 2, 5, 7}) grid.push_back({l, 0, 0});
    std::ostringstream in;
    for (auto& g : grid) in << g[0] << " " << g[1] << " " << g[2] << "\n";
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("lab.txt"), in.str());
    std::istringstream out(tiffpng::Sh("transicc -i '*Lab' -o '*XYZ' -n < '" + dir.file("lab.txt") + "'"));
    TColorManager cm;
    // Only the chroma offset is set, so L goes in as 0 to 100. The "lab white" row also sets
    // coLabByteRange, where 255 stands for 100.
    setUp(cm, {S::csCIELab, 8, 3, S::csRGB, 8, 3, coLabChromaOffset});
    int checked = 0;
    for (auto& g : grid) {
        double x, y, z;
        ASSERT_TRUE(out >> x >> y >> z);
        // Dividing by the D50 white point makes white 1, 1, 1, which the matrix turns into about
        // 255 in each channel.
        x /= 96.42, y /= 100.0, z /= 82.49;
        const double want[3] = {(2.998 * x - 1.458 * y - 0.541 * z) * 255, (-0.952 * x + 1.893 * y + 0.059 * z) * 255,
                                (0.099 * x - 0.198 * y + 1.099 * z) * 255};
        const uint8_t src[3] = {uint8_t(g[0]), uint8_t(g[1] + 128), uint8_t(g[2] + 128)};
        uint8_t got[3];
        cm.ConvertRow({src}, got, 1, 255);
        for (int c = 0; c < 3; ++c) {
            // Strong colours can fall outside what RGB holds, so the expected value is limited to
            // 0 to 255 before rounding, as a byte result must be.
            const int w = int(std::lround(std::clamp(want[c], 0.0, 255.0)));
            EXPECT_LE(std::abs(int(got[c]) - w), 1) << g[0] << "," << g[1] << "," << g[2] << " channel " << c;
        }
        ++checked;
    }
    // Guards against a filter that drops nearly everything and lets the test pass on a few points.
    // At present 215 grid points and 4 greys are checked.
    EXPECT_GT(checked, 100);
}

}  // namespace
