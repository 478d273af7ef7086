// TJPEGImage: decoding compared pixel for pixel with djpeg at every scale,
// the 8-bit, grey, fast and CMYK paths, encoding, and the picture's state
// rules.

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

#include "imaging/jpegex.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"
#include "tests/imaging/JpegTestSupport.h"

using namespace orv;
using namespace jpegtest;

namespace {

std::unique_ptr<TJPEGImage> loadFile(const std::string& path) {
    auto j = std::make_unique<TJPEGImage>();
    j->LoadFromFile(path);
    return j;
}

// Compares a decoded bitmap with a djpeg PNM; grey PNMs against 8-bit
// bitmaps through their palette. Returns the number of differing pixels.
int differences(const TBitmap& b, const Pnm& ref, std::string* where = nullptr) {
    if (b.Width() != ref.width || b.Height() != ref.height) {
        if (where) *where = "size " + std::to_string(b.Width()) + "x" + std::to_string(b.Height());
        return -1;
    }
    int bad = 0;
    for (int y = 0; y < b.Height(); ++y) {
        const uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
            int r, g, bl;
            if (b.PixelFormat() == TPixelFormat::pf8bit) {
                TColor c = b.Palette().at(row[x]);
                r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
            } else {
                int bpp = b.PixelFormat() == TPixelFormat::pf32bit ? 4 : 3;
                bl = row[x * bpp], g = row[x * bpp + 1], r = row[x * bpp + 2];
            }
            const uint8_t* p = ref.at(x, y);
            bool same = ref.channels == 1 ? (r == p[0] && g == p[0] && bl == p[0])
                                          : (r == p[0] && g == p[1] && bl == p[2]);
            if (!same) {
                if (bad == 0 && where) *where = "first at " + std::to_string(x) + "," + std::to_string(y);
                ++bad;
            }
        }
    }
    return bad;
}

struct Fixture {
    orvtest::TempDir dir;
    std::string ppm;
    Fixture(int w = 173, int h = 117) {
        ppm = dir.file("src.ppm");
        writePpm(ppm, w, h, testPattern(w, h));
    }
    std::string make(const std::string& name, const std::string& cjpegArgs) {
        std::string out = dir.file(name);
        if (!run("cjpeg " + cjpegArgs + " -outfile " + q(out) + " " + q(ppm))) return "";
        return out;
    }
    bool djpeg(const std::string& args, const std::string& in, Pnm& ref) {
        std::string out = dir.file("ref.pnm");
        if (!run("djpeg " + args + " -pnm -outfile " + q(out) + " " + q(in))) return false;
        return readPnm(out, ref);
    }
};

bool haveTools() { return orvtest::HaveTool("cjpeg") && orvtest::HaveTool("djpeg"); }

// Writes a four-component JPEG from CMYK samples through the library, as
// CMYK or YCCK, with the Adobe marker the library adds for both.
std::string writeFourComponent(const std::string& path, int w, int h, const std::vector<uint8_t>& cmyk,
                               bool ycck) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&cmyk[size_t(c.next_scanline) * w * 4]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    orvtest::WriteFile(path, std::string(reinterpret_cast<char*>(out), size));
    free(out);
    return path;
}

// The raw CMYK samples of a four-component file, as the library gives them.
std::vector<uint8_t> rawCmyk(const std::string& path, int& w, int& h) {
    std::string bytes = orvtest::ReadFile(path);
    jpeg_decompress_struct d;
    jpeg_error_mgr e;
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&d);
    w = static_cast<int>(d.output_width);
    h = static_cast<int>(d.output_height);
    std::vector<uint8_t> px(size_t(w) * h * 4);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &px[size_t(d.output_scanline) * w * 4];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return px;
}

std::vector<uint8_t> cmykPattern(int w, int h, bool solidK) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t(((x / 6 + y / 6) % 2) ? 230 : 20);
            p[3] = solidK ? 255 : uint8_t(128 + (x + y) % 128);
        }
    return px;
}

}  // namespace

// Baseline, progressive, 4:4:4 and grey files at every scale give exactly
// djpeg's pixels (grey output is quantised to 236 levels, as djpeg -colors
// 236 does).
TEST(JpegImage, DecodeMatchesDjpegAtEveryScale) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg/djpeg missing";
    Fixture f;
    struct Case {
        const char* name;
        const char* cjpeg;
        const char* djpegExtra;
    } cases[] = {
        {"baseline.jpg", "-quality 85", ""},
        {"progressive.jpg", "-quality 80 -progressive", ""},
        {"h1v1.jpg", "-quality 92 -sample 1x1", ""},
        {"restart.jpg", "-quality 70 -restart 2", ""},
        {"grey.jpg", "-quality 85 -grayscale", "-colors 236"},
    };
    for (const Case& c : cases) {
        std::string file = f.make(c.name, c.cjpeg);
        ASSERT_FALSE(file.empty()) << c.name;
        for (int scale = 0; scale <= 3; ++scale) {
            auto j = loadFile(file);
            j->SetScale(static_cast<TJPEGScale>(scale));
            Pnm ref;
            ASSERT_TRUE(f.djpeg(std::string(c.djpegExtra) + " -scale 1/" + std::to_string(1 << scale), file, ref));
            // The size is known from the header before decoding.
            EXPECT_EQ(j->Width(), ref.width) << c.name << " scale " << scale;
            EXPECT_EQ(j->Height(), ref.height) << c.name << " scale " << scale;
            EXPECT_FALSE(j->HasBitmap());
            std::string where;
            EXPECT_EQ(differences(j->GetBitmap(), ref, &where), 0) << c.name << " scale " << scale << " " << where;
        }
    }
}

TEST(JpegImage, ImageMagickFileMatchesDjpeg) {
    if (!haveTools() || !orvtest::HaveTool("convert")) GTEST_SKIP() << "tools missing";
    Fixture f;
    std::string file = f.dir.file("im.jpg");
    ASSERT_TRUE(run("convert " + q(f.ppm) + " -quality 77 -sampling-factor 2x1 -interlace JPEG " + q(file)));
    for (int scale = 0; scale <= 3; ++scale) {
        auto j = loadFile(file);
        j->SetScale(static_cast<TJPEGScale>(scale));
        Pnm ref;
        ASSERT_TRUE(f.djpeg("-scale 1/" + std::to_string(1 << scale), file, ref));
        EXPECT_EQ(differences(j->GetBitmap(), ref), 0) << scale;
    }
}

// 8-bit output, grey output of a colour file, the fast settings and the
// progressive display path each match the corresponding djpeg switches.
TEST(JpegImage, DecodingSettingsMatchDjpegSwitches) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg/djpeg missing";
    Fixture f;
    std::string base = f.make("b.jpg", "-quality 85");
    std::string prog = f.make("p.jpg", "-quality 85 -progressive");
    struct Case {
        const char* what;
        std::string file;
        std::function<void(TJPEGImage&)> set;
        const char* djpeg;
        TPixelFormat pf;
    } cases[] = {
        {"8-bit", base, [](TJPEGImage& j) { j.SetPixelFormat(TJPEGPixelFormat::jf8Bit); }, "-colors 236",
         TPixelFormat::pf8bit},
        {"8-bit half", base,
         [](TJPEGImage& j) {
             j.SetPixelFormat(TJPEGPixelFormat::jf8Bit);
             j.SetScale(TJPEGScale::jsHalf);
         },
         "-colors 236 -scale 1/2", TPixelFormat::pf8bit},
        {"grey", base, [](TJPEGImage& j) { j.SetGrayscale(true); }, "-grayscale -colors 236", TPixelFormat::pf8bit},
        {"fast", base, [](TJPEGImage& j) { j.SetPerformance(TJPEGPerformance::jpBestSpeed); }, "-fast",
         TPixelFormat::pf24bit},
        {"fast 8-bit", base,
         [](TJPEGImage& j) {
             j.SetPerformance(TJPEGPerformance::jpBestSpeed);
             j.SetPixelFormat(TJPEGPixelFormat::jf8Bit);
         },
         "-fast -colors 236", TPixelFormat::pf8bit},
        {"no smoothing progressive", prog, [](TJPEGImage& j) { j.Smoothing = false; }, "", TPixelFormat::pf24bit},
        {"progressive display", prog, [](TJPEGImage& j) { j.ProgressiveDisplay = true; }, "",
         TPixelFormat::pf24bit},
        {"progressive display 8-bit", prog,
         [](TJPEGImage& j) {
             j.ProgressiveDisplay = true;
             j.SetPixelFormat(TJPEGPixelFormat::jf8Bit);
         },
         "-colors 236", TPixelFormat::pf8bit},
        {"progressive display quarter", prog,
         [](TJPEGImage& j) {
             j.ProgressiveDisplay = true;
             j.SetScale(TJPEGScale::jsQuarter);
         },
         "-scale 1/4", TPixelFormat::pf24bit},
    };
    for (auto& c : cases) {
        auto j = loadFile(c.file);
        c.set(*j);
        Pnm ref;
        ASSERT_TRUE(f.djpeg(c.djpeg, c.file, ref)) << c.what;
        const TBitmap& b = j->GetBitmap();
        EXPECT_EQ(b.PixelFormat(), c.pf) << c.what;
        if (c.pf == TPixelFormat::pf8bit) {
            EXPECT_LE(b.Palette().size(), 236u) << c.what;
        }
        std::string where;
        EXPECT_EQ(differences(b, ref, &where), 0) << c.what << " " << where;
    }
}

// CMYK and YCCK files: with a constant "no ink" K the conversion agrees with
// djpeg's; with any K each pixel follows the subtractive rule on the raw
// samples.
TEST(JpegImage, CmykAndYcckDecoding) {
    if (!haveTools()) GTEST_SKIP() << "djpeg missing";
    Fixture f;
    const int w = 61, h = 43;
    for (bool ycck : {false, true}) {
        std::string file = writeFourComponent(f.dir.file(ycck ? "ycck.jpg" : "cmyk.jpg"), w, h,
                                              cmykPattern(w, h, true), ycck);
        auto j = loadFile(file);
        EXPECT_TRUE(j->IsCMYK());
        const TBitmap& b = j->GetBitmap();
        EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf32bit);
        Pnm ref;
        ASSERT_TRUE(f.djpeg("", file, ref));
        std::string where;
        EXPECT_EQ(differences(b, ref, &where), 0) << (ycck ? "ycck " : "cmyk ") << where;

        // 8-bit output is not defined on CMYK rows: they stay 32-bit BGR;
        // grey output from CMYK is a conversion the library refuses.
        auto eight = loadFile(file);
        eight->SetPixelFormat(TJPEGPixelFormat::jf8Bit);
        EXPECT_EQ(eight->GetBitmap().PixelFormat(), TPixelFormat::pf32bit);
        EXPECT_EQ(differences(eight->GetBitmap(), ref), 0);
        auto grey = loadFile(file);
        grey->SetGrayscale(true);
        EXPECT_THROW(grey->GetBitmap(), EJPEG);

        std::string file2 = writeFourComponent(f.dir.file("k.jpg"), w, h, cmykPattern(w, h, false), ycck);
        int rw = 0, rh = 0;
        std::vector<uint8_t> raw = rawCmyk(file2, rw, rh);
        for (bool inverted : {true, false}) {
            auto j2 = loadFile(file2);
            j2->CMYKInverted = inverted;
            const TBitmap& b2 = j2->GetBitmap();
            ASSERT_EQ(b2.Width(), rw);
            int bad = 0;
            for (int y = 0; y < rh; ++y)
                for (int x = 0; x < rw; ++x) {
                    const uint8_t* s = &raw[(size_t(y) * rw + x) * 4];
                    const uint8_t* d = b2.ScanLine(y) + 4 * x;
                    auto conv = [&](int ink) {
                        int v = inverted ? ink + s[3] - 255 : 255 - (ink + s[3]);
                        return v < 0 ? 0 : v;
                    };
                    if (d[2] != conv(s[0]) || d[1] != conv(s[1]) || d[0] != conv(s[2]) || d[3] != s[3]) ++bad;
                }
            EXPECT_EQ(bad, 0) << "ycck " << ycck << " inverted " << inverted;
        }
    }
}

TEST(JpegImage, ConvertCmykRowsExtremes) {
    uint8_t px[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    uint8_t* rows[1] = {px};
    ConvertCMYKRows(rows, 1, 2, true);
    EXPECT_EQ(px[0], 255);  // no ink stored inverted: white
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(px[4], 0);  // full ink: black
    EXPECT_EQ(px[6], 0);
    uint8_t plain[4] = {10, 20, 30, 40};  // C M Y K, not inverted
    rows[0] = plain;
    ConvertCMYKRows(rows, 1, 1, false);
    EXPECT_EQ(plain[2], 255 - 50);  // red from C + K
    EXPECT_EQ(plain[1], 255 - 60);
    EXPECT_EQ(plain[0], 255 - 70);
    EXPECT_EQ(plain[3], 40);
}

// A 100 by 100 picture at 1/8 reports 13 by 13 before decoding (the
// quotient rounded up) and decodes to that size.
TEST(JpegImage, EighthScaleSizeBeforeDecoding) {
    TBitmap src(100, 100);
    src.Fill(clRed);
    TJPEGImage a;
    a.AssignBitmap(src);
    TMemoryStream m;
    a.SaveToStream(m);
    m.SetPosition(0);
    TJPEGImage j;
    j.LoadFromStream(m);
    EXPECT_EQ(j.Width(), 100);
    j.SetScale(TJPEGScale::jsEighth);
    EXPECT_EQ(j.Width(), 13);
    EXPECT_EQ(j.Height(), 13);
    EXPECT_FALSE(j.HasBitmap());
    EXPECT_EQ(j.GetBitmap().Width(), 13);
    EXPECT_EQ(j.GetBitmap().Height(), 13);
}

// Compressing gives what cjpeg gives for the same pixels and quality, byte
// for byte; progressive and grey encoding give files of that kind.
TEST(JpegImage, CompressMatchesCjpeg) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg missing";
    Fixture f(97, 61);
    Pnm src;
    ASSERT_TRUE(readPnm(f.ppm, src));
    TBitmap bmp(src.width, src.height);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            uint8_t* d = bmp.ScanLine(y) + 3 * x;
            d[0] = src.at(x, y)[2], d[1] = src.at(x, y)[1], d[2] = src.at(x, y)[0];
        }
    for (int quality : {75, 90, 30}) {
        TJPEGImage j;
        j.AssignBitmap(bmp);
        j.CompressionQuality = static_cast<uint8_t>(quality);
        TMemoryStream m;
        j.SaveToStream(m);
        std::string ref = orvtest::ReadFile(f.make("q.jpg", "-quality " + std::to_string(quality)));
        EXPECT_EQ(m.AsString(), ref) << "quality " << quality;
    }
    for (bool grey : {false, true}) {
        TJPEGImage j;
        j.AssignBitmap(bmp);
        j.ProgressiveEncoding = !grey;
        j.SetGrayscale(grey);
        j.Compress();
        TMemoryStream m;
        j.SaveToStream(m);
        m.SetPosition(0);
        TJPEGImage back;
        back.LoadFromStream(m);
        EXPECT_EQ(back.ProgressiveEncoding, !grey);
        EXPECT_EQ(back.Data().Grayscale, grey);
        EXPECT_EQ(back.Width(), 97);
        EXPECT_EQ(back.Height(), 61);
    }
}

// Pictures one row high and pictures from 8-bit and 32-bit bitmaps encode
// and decode.
TEST(JpegImage, OneRowAndOtherBitmapFormats) {
    for (TPixelFormat pf : {TPixelFormat::pf24bit, TPixelFormat::pf8bit, TPixelFormat::pf32bit}) {
        TBitmap one(37, 1, pf);
        one.Fill(clWhite);
        TJPEGImage j;
        j.AssignBitmap(one);
        TMemoryStream m;
        j.SaveToStream(m);
        ASSERT_GT(m.Size(), 100);
        m.SetPosition(0);
        TJPEGImage back;
        back.LoadFromStream(m);
        const TBitmap& b = back.GetBitmap();
        EXPECT_EQ(b.Width(), 37);
        EXPECT_EQ(b.Height(), 1);
        EXPECT_EQ(b.GetPixel(20, 0), clWhite);
    }
}

TEST(JpegImage, StateRules) {
    // A bitmap of width 0 saves no bytes.
    TJPEGImage empty;
    empty.AssignBitmap(TBitmap(0, 5));
    TMemoryStream m0;
    empty.SaveToStream(m0);
    EXPECT_EQ(m0.Size(), 0);
    // The persisted form of an empty picture is the length 0 alone.
    TJPEGImage none;
    TMemoryStream p;
    none.WriteData(p);
    EXPECT_EQ(p.AsString(), std::string(4, '\0'));

    TBitmap src(20, 10);
    src.Fill(clBlue);
    TJPEGImage a;
    a.AssignBitmap(src);
    TMemoryStream bytes;
    a.SaveToStream(bytes);
    std::string jpeg = bytes.AsString();

    // Loading from the middle of a stream takes only the rest.
    TMemoryStream mid(std::string("HEAD") + jpeg);
    mid.SetPosition(4);
    TJPEGImage b;
    b.LoadFromStream(mid);
    EXPECT_EQ(b.Data().Data->AsString(), jpeg);

    // Setting Grayscale to its value keeps the bitmap; a new value drops it.
    b.DIBNeeded();
    ASSERT_TRUE(b.HasBitmap());
    b.SetGrayscale(false);
    EXPECT_TRUE(b.HasBitmap());
    b.SetGrayscale(true);
    EXPECT_FALSE(b.HasBitmap());
    EXPECT_EQ(b.GetBitmap().PixelFormat(), TPixelFormat::pf8bit);

    // Assignment shares the bytes; the persisted form round-trips.
    TJPEGImage c;
    c.Assign(b);
    EXPECT_TRUE(c.Equals(b));
    EXPECT_EQ(&c.Data(), &b.Data());
    TMemoryStream persisted;
    c.WriteData(persisted);
    persisted.SetPosition(0);
    TJPEGImage d;
    d.ReadData(persisted);
    EXPECT_TRUE(d.Equals(c));
    EXPECT_EQ(d.Width(), 20);

    try {
        d.SetWidth(5);
        FAIL();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "Cannot change the size of a JPEG image");
    }
}

TEST(JpegImage, RegisteredForItsExtensions) {
    RegisterJpegFormats();
    for (const char* ext : {"jpg", "JPEG", ".jpg"}) {
        const TFileFormat* f = FindFileFormat(ext);
        ASSERT_NE(f, nullptr) << ext;
        EXPECT_EQ(f->Description, "JPEG Image File");
        auto g = f->Make();
        EXPECT_NE(dynamic_cast<TJPEGImage*>(g.get()), nullptr);
    }
}

// Bad input: garbage and a damaged header raise EJPEG and leave the picture
// empty; damaged scan data fails the decode, and the failure stays until the
// picture is reloaded; a picture above the pixel cap is refused.
TEST(JpegImage, BadInput) {
    TJPEGImage j;
    TMemoryStream garbage(std::string("\xFF\xD8\xFF\xC0\x00\x01", 6));
    try {
        j.LoadFromStream(garbage);
        FAIL();
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.Message().rfind("JPEG error #", 0), 0u) << e.Message();
    }
    EXPECT_TRUE(j.Empty());

    TBitmap src(64, 64);
    std::vector<uint8_t> pat = testPattern(64, 64);
    for (int y = 0; y < 64; ++y) std::memcpy(src.ScanLine(y), &pat[size_t(y) * 64 * 3], 64 * 3);
    TJPEGImage a;
    a.AssignBitmap(src);
    TMemoryStream m;
    a.SaveToStream(m);
    std::string good = m.AsString();
    ASSERT_GT(good.size(), 2000u);

    // Truncated data decodes as far as it goes (the library fills the rest).
    TMemoryStream cut(good.substr(0, good.size() * 2 / 3));
    TJPEGImage t;
    t.LoadFromStream(cut);
    EXPECT_EQ(t.GetBitmap().Width(), 64);

    // A frame header claiming 0 components after a valid start.
    std::string bad = good;
    size_t sof = bad.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string badSof = bad;
    badSof[sof + 9] = 0;  // component count
    TMemoryStream bs(badSof);
    TJPEGImage k;
    EXPECT_THROW(k.LoadFromStream(bs), EJPEG);

    // A Huffman table replaced in the scan: the scan data is now invalid.
    std::string badHuff = good;
    size_t sos = badHuff.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    badHuff[sos + 6] = 0x33;  // table selectors 3/3: undefined tables
    TMemoryStream hs(badHuff);
    TJPEGImage h;
    h.LoadFromStream(hs);
    EXPECT_THROW(h.GetBitmap(), EJPEG);
    EXPECT_FALSE(h.HasBitmap());
    EXPECT_THROW(h.GetBitmap(), EJPEG);  // stays failed

    TJPEGImage capped;
    TMemoryStream ok(good);
    capped.LoadFromStream(ok);
    capped.MaxPixels = 1000;
    EXPECT_THROW(capped.GetBitmap(), EOutOfResources);
}

// A progress handler sees the start and the end of a compress.
TEST(JpegImage, ProgressStages) {
    TBitmap src(64, 64);
    src.Fill(clGreen);
    TJPEGImage a;
    a.AssignBitmap(src);
    std::vector<TProgressStage> stages;
    a.OnProgress = [&](TProgressStage st, int, bool, const TRect&, const std::string&) { stages.push_back(st); };
    a.Compress();
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages.front(), TProgressStage::psStarting);
    EXPECT_EQ(stages.back(), TProgressStage::psEnding);
    EXPECT_GT(a.Data().Data->Size(), 0);
}

// A picture decoded where one of the same size was decoded before takes the
// old one's memory, and shows only its own pixels.
TEST(JpegImage, ADecodeOfTheSameSizeUsesTheLastPicturesMemory) {
    auto encoded = [](int w, int h, TColor c) {
        TBitmap b(w, h);
        b.Fill(c);
        TJPEGImage j;
        j.AssignBitmap(b);
        TMemoryStream m;
        j.SaveToStream(m);
        return m.AsString();
    };
    // 2000 x 1400 x 3 bytes: large enough to be kept for the next decode.
    const std::string red = encoded(2000, 1400, clRed), blue = encoded(2000, 1400, clBlue),
                      small = encoded(64, 48, clLime), wide = encoded(2400, 1400, clYellow);
    auto load = [](TJPEGImage& j, const std::string& bytes) {
        TMemoryStream m;
        m.Write(bytes.data(), int64_t(bytes.size()));
        m.SetPosition(0);
        j.LoadFromStream(m);
    };
    auto near = [](TColor a, TColor b) {
        return std::abs(int(GetRValue(a)) - int(GetRValue(b))) < 8 &&
               std::abs(int(GetGValue(a)) - int(GetGValue(b))) < 8 &&
               std::abs(int(GetBValue(a)) - int(GetBValue(b))) < 8;
    };
    TJPEGImage j;
    load(j, red);
    const uint8_t* first = j.GetBitmap().Bits();
    EXPECT_TRUE(near(j.GetBitmap().GetPixel(1999, 1399), clRed));
    load(j, blue);
    EXPECT_EQ(j.GetBitmap().Bits(), first);
    for (TPoint p : {TPoint{0, 0}, TPoint{1000, 700}, TPoint{1999, 1399}})
        EXPECT_TRUE(near(j.GetBitmap().GetPixel(p.x, p.y), clBlue)) << p.x << "," << p.y;
    // Another size gets memory of its own and its own pixels.
    load(j, wide);
    EXPECT_EQ(j.GetBitmap().Width(), 2400);
    EXPECT_TRUE(near(j.GetBitmap().GetPixel(2399, 1399), clYellow));
    load(j, small);
    EXPECT_EQ(j.GetBitmap().Width(), 64);
    EXPECT_TRUE(near(j.GetBitmap().GetPixel(63, 47), clLime));
    // A scale change decodes anew at the other size.
    load(j, red);
    j.SetScale(TJPEGScale::jsHalf);
    EXPECT_EQ(j.GetBitmap().Width(), 1000);
    EXPECT_TRUE(near(j.GetBitmap().GetPixel(999, 699), clRed));
}
