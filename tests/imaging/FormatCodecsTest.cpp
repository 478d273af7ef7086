// The image data decoders: tables of small inputs with known outputs per
// decoder, the pointers each moves, inputs cut short and outputs smaller
// than the data asks for, and data made by tools no one here wrote
// (ImageMagick, netpbm, libtiff, Python's zlib) decoded to the pixels those
// tools decode.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/NVFormatCodecs.h"
#include "platform/base/Streams.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs a decoder over a heap copy of `in` (so reading past it is caught by
// the sanitizer build) into a heap buffer of exactly `outSize` bytes.
struct DecodeRun {
    // The whole output buffer, including bytes the decoder left alone, which still hold the 0xEE
    // fill.
    Bytes Out;
    size_t Written = 0;
    // How far Decode moved the source pointer. Some decoders leave it where it was, so zero does
    // not mean that nothing was read.
    ptrdiff_t SourceMoved = 0;
    ptrdiff_t DestMoved = 0;
};

// Measures what one Decode call does. Decode takes both pointers by reference, so run hands it
// copies and subtracts the buffer starts afterwards to see how far they moved. The caller owns the
// decoder, which lets a test look at its state after the run.
DecodeRun run(TDecoder& d, const Bytes& in, int32_t packed, size_t outSize, int32_t unpacked) {
    auto src = std::make_unique<uint8_t[]>(in.size() ? in.size() : 1);
    if (!in.empty()) std::memcpy(src.get(), in.data(), in.size());
    // A size of zero still gets one byte, so the decoder is handed a pointer to real storage. The
    // same holds for the source above.
    auto dst = std::make_unique<uint8_t[]>(outSize ? outSize : 1);
    // The fill makes unwritten bytes visible. It must stay the same value as U below, which the
    // expected outputs use for them.
    std::memset(dst.get(), 0xEE, outSize ? outSize : 1);
    const uint8_t* s = src.get();
    uint8_t* t = dst.get();
    DecodeRun r;
    r.Written = d.Decode(s, t, packed, unpacked);
    r.SourceMoved = s - src.get();
    r.DestMoved = t - dst.get();
    r.Out.assign(dst.get(), dst.get() + outSize);
    return r;
}

// One value per decoder and sample depth under test. A new one needs a case in make() and a place
// in the list that the random bytes test loops over.
enum class Kind { Targa8, Targa16, Targa24, PackBits, PCX, SGI8, SGI16, CUT, PSP, RLA };

// Gives a new decoder on every call, so a packet left half used in one case cannot leak into the
// next.
std::unique_ptr<TDecoder> make(Kind k) {
    switch (k) {
    case Kind::Targa8: return std::make_unique<TTargaRLEDecoder>(8);
    case Kind::Targa16: return std::make_unique<TTargaRLEDecoder>(16);
    case Kind::Targa24: return std::make_unique<TTargaRLEDecoder>(24);
    case Kind::PackBits: return std::make_unique<TPackbitsRLEDecoder>();
    case Kind::PCX: return std::make_unique<TPCXRLEDecoder>();
    case Kind::SGI8: return std::make_unique<TSGIRLEDecoder>(8);
    case Kind::SGI16: return std::make_unique<TSGIRLEDecoder>(16);
    case Kind::CUT: return std::make_unique<TCUTRLEDecoder>();
    case Kind::PSP: return std::make_unique<TPSPRLEDecoder>();
    case Kind::RLA: return std::make_unique<TRLADecoder>();
    }
    return nullptr;
}

// One row of the table. The length of Out is also the size of the output buffer, so a case that
// wants to show spare room ends its expected bytes in U.
struct DecodeCase {
    const char* Name;
    Kind K;
    Bytes In;
    int32_t Unpacked;  ///< units wanted (pixels for Targa, else bytes)
    Bytes Out;         ///< the whole output buffer afterwards (0xEE = untouched)
    // Bytes consumed from In. The Targa and CUT rows expect a moved pointer, the others expect 0.
    ptrdiff_t SourceMoved;
};

// Marks an untouched output byte. No case may decode to this value, because the test would then
// count that byte as not written.
constexpr uint8_t U = 0xEE;

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, GivesTheBytes) {
    const DecodeCase& c = GetParam();
    auto d = make(c.K);
    const DecodeRun r = run(*d, c.In, int32_t(c.In.size()), c.Out.size(), c.Unpacked);
    EXPECT_EQ(r.Out, c.Out) << c.Name;
    EXPECT_EQ(r.SourceMoved, c.SourceMoved) << c.Name;
    EXPECT_EQ(r.DestMoved, 0) << c.Name;
    // The expected return value is not stored in the table but counted from the output. For {4, 4,
    // 4, U} it is 3.
    size_t written = 0;
    for (uint8_t b : r.Out) written += b != U;
    EXPECT_EQ(r.Written, written) << c.Name;
}

// How the counts work out: Targa 0x82 is a run of 2 + 1 = 3 pixels and PackBits 0xFE repeats its
// byte 257 - 254 = 3 times. PCX 0xC3 keeps the low six bits, 3. PSP 0x83 is a run of 131 - 128 =
// 3. RLA is the other way round: 0x02 is a run of 3 and 0xFE, as -2, copies 2 bytes. In SGI data
// the high bit means copy, so 0x83 copies 3 and 0x02 repeats 2. CUT rows start with two bytes
// before the first packet.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTable,
    ::testing::Values(
        DecodeCase{"targa run 0x82", Kind::Targa24, {0x82, 1, 2, 3}, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3}, 4},
        DecodeCase{"targa raw 0x01", Kind::Targa24, {0x01, 1, 2, 3, 4, 5, 6, 0x80, 9, 9, 9}, 2, {1, 2, 3, 4, 5, 6}, 7},
        DecodeCase{"targa 16-bit run then raw", Kind::Targa16, {0x81, 7, 8, 0x00, 5, 6}, 3, {7, 8, 7, 8, 5, 6}, 6},
        DecodeCase{"targa run cut at the pixels wanted", Kind::Targa8, {0x89, 4}, 3, {4, 4, 4, U}, 2},
        DecodeCase{"targa raw cut at the pixels wanted", Kind::Targa8, {0x05, 1, 2, 3, 4, 5, 6}, 2, {1, 2, U}, 3},
        DecodeCase{"targa input cut inside a raw packet", Kind::Targa8, {0x05, 1, 2}, 6, {1, 2, U, U, U, U}, 3},
        DecodeCase{"targa run pixel cut off", Kind::Targa24, {0x00, 1, 2, 3, 0x85, 9, 9}, 2, {1, 2, 3, U, U, U}, 4},
        DecodeCase{"packbits 0xFE", Kind::PackBits, {0xFE, 0x41}, 3, {0x41, 0x41, 0x41}, 0},
        DecodeCase{"packbits 0x80 does nothing", Kind::PackBits, {0x80, 0x00, 0x07}, 2, {0x07, U}, 0},
        DecodeCase{"packbits copy cut by the input", Kind::PackBits, {0x02, 1, 2}, 4, {1, 2, U, U}, 0},
        DecodeCase{"packbits copy cut by the output", Kind::PackBits, {0x03, 1, 2, 3, 4}, 2, {1, 2}, 0},
        DecodeCase{"packbits run cut by the output", Kind::PackBits, {0x81, 9}, 3, {9, 9, 9}, 0},
        DecodeCase{"pcx 0xC3", Kind::PCX, {0xC3, 0x10}, 3, {0x10, 0x10, 0x10}, 0},
        DecodeCase{"pcx 0xC0 writes nothing", Kind::PCX, {0xC0, 0x10, 0x05}, 1, {0x05}, 0},
        DecodeCase{"pcx literal below 0xC0", Kind::PCX, {0x3F, 0xBF}, 2, {0x3F, 0xBF}, 0},
        DecodeCase{"pcx run cut at the size wanted", Kind::PCX, {0xFF, 0x01}, 5, {1, 1, 1, 1, 1}, 0},
        DecodeCase{"pcx run count without its byte", Kind::PCX, {0x01, 0xC5}, 3, {0x01, U, U}, 0},
        DecodeCase{"psp run", Kind::PSP, {0x83, 0x07}, 3, {7, 7, 7}, 0},
        DecodeCase{"psp copy", Kind::PSP, {0x02, 0x01, 0x02}, 2, {1, 2}, 0},
        DecodeCase{"psp run cut by the output", Kind::PSP, {0xFF, 0x07}, 4, {7, 7, 7, 7}, 0},
        DecodeCase{"psp copy cut by the input", Kind::PSP, {0x05, 0x01}, 3, {1, U, U}, 0},
        DecodeCase{"rla run", Kind::RLA, {0x02, 0x09}, 3, {9, 9, 9}, 0},
        DecodeCase{"rla copy", Kind::RLA, {0xFE, 1, 2, 0x00, 3}, 3, {1, 2, 3}, 0},
        DecodeCase{"rla run cut by the output", Kind::RLA, {0x7F, 0x09}, 2, {9, 9}, 0},
        DecodeCase{"sgi row ends at count 0", Kind::SGI8, {0x83, 1, 2, 3, 0x02, 9, 0x00, 0x81, 7}, 7,
                   {1, 2, 3, 9, 9, U, U}, 0},
        DecodeCase{"sgi run cut by the output", Kind::SGI8, {0x7F, 5, 0}, 3, {5, 5, 5}, 0},
        DecodeCase{"sgi 16-bit", Kind::SGI16, {0x00, 0x82, 0x12, 0x34, 0x56, 0x78, 0x00, 0x02, 0xAB, 0xCD, 0, 0}, 10,
                   {0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD, 0xAB, 0xCD, U, U}, 0},
        DecodeCase{"sgi 16-bit odd output keeps whole samples", Kind::SGI16, {0x00, 0x03, 0x01, 0x02}, 3,
                   {1, 2, U}, 0},
        DecodeCase{"cut row", Kind::CUT, {0x07, 0x00, 0x83, 5, 0x02, 1, 2, 0x00, 0xEE}, 6, {5, 5, 5, 1, 2, U}, 8},
        DecodeCase{"cut run cut by the output", Kind::CUT, {0x03, 0x00, 0xFF, 5, 0x00}, 2, {5, 5}, 5},
        DecodeCase{"cut without its end byte", Kind::CUT, {0x03, 0x00, 0x03, 1}, 3, {1, U, U}, 4}),
    [](const ::testing::TestParamInfo<DecodeCase>& i) {
        // Test names may hold letters, digits and underscores, so "targa run 0x82" becomes
        // "targa_run_0x82". Two case names that differ just in punctuation would collide.
        std::string n = i.param.Name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TargaDecoder, PacketsCarryAcrossCalls) {
    // A run and a raw packet that both cross the end of a row go on in the
    // next call, which reads no new header for them.
    TTargaRLEDecoder d(8);
    // A run of five 7s, four raw pixels, then a run of one 9, ten pixels in all. The calls take 3,
    // 3, 3 and 1: the first stops inside the run, the second finishes it and starts the raw
    // packet, the third ends that packet.
    const Bytes in{0x84, 7, 0x03, 1, 2, 3, 4, 0x80, 9};
    const uint8_t* s = in.data();
    const uint8_t* const end = in.data() + in.size();
    Bytes out;
    for (int32_t want : {3, 3, 3, 1}) {
        Bytes row(size_t(want), U);
        // The decoder leaves the output pointer alone, so every row gets its own. The source
        // pointer is kept between calls, since the next one must go on where the last stopped.
        uint8_t* t = row.data();
        EXPECT_EQ(d.Decode(s, t, int32_t(end - s), want), size_t(want));
        out.insert(out.end(), row.begin(), row.end());
    }
    EXPECT_EQ(out, (Bytes{7, 7, 7, 7, 7, 1, 2, 3, 4, 9}));
    EXPECT_EQ(s, end);
    // Nothing is left over from a packet once the ten pixels are out.
    EXPECT_EQ(d.PendingPixels(), 0u);
}

TEST(TargaDecoder, OtherDepthsDecodeNothing) {
    // With a depth of 12 both directions refuse: Decode consumes no input and Encode reports no
    // output.
    TTargaRLEDecoder d(12);
    const DecodeRun r = run(d, {0x82, 1, 2}, 3, 3, 3);
    EXPECT_EQ(r.Written, 0u);
    EXPECT_EQ(r.SourceMoved, 0);
    // Starts at a value other than 0, so the check below proves that Encode set the count itself.
    uint32_t n = 99;
    uint8_t out[4];
    const uint8_t in[2] = {1, 2};
    d.Encode(in, out, 2, n);
    EXPECT_EQ(n, 0u);
}

// Encodes a whole pixel buffer in one call and cuts the result to the length Encode reports.
Bytes encode(int depth, const Bytes& pixels) {
    TTargaRLEDecoder d(depth);
    // Bytes per pixel, rounded so that 15 bits take two: (15 + 1) / 8 = 2, while (24 + 1) / 8 is
    // still 3.
    const size_t ps = size_t(depth + 1) / 8;
    // The worst case is a header before every 8-bit pixel, which doubles the size. The 2 extra
    // bytes keep the buffer from being empty when there are no pixels.
    Bytes out(pixels.size() * 2 + 2);
    uint32_t n = 0;
    d.Encode(pixels.data(), out.data(), uint32_t(pixels.size() / ps), n);
    EXPECT_LE(n, pixels.size() * 2);
    out.resize(n);
    return out;
}

TEST(TargaEncoder, PartsExamples) {
    const Bytes a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9};
    auto cat = [](std::initializer_list<Bytes> l) {
        Bytes r;
        for (auto& x : l) r.insert(r.end(), x.begin(), x.end());
        return r;
    };
    EXPECT_EQ(encode(24, cat({a, b, b, b})), cat({{0x00}, a, {0x82}, b}));
    EXPECT_EQ(encode(24, a), cat({{0x00}, a}));
    // With no repeats, the last pixel still gets a raw packet of its own instead of joining the
    // two before it.
    EXPECT_EQ(encode(24, cat({a, b, c})), cat({{0x01}, a, b, {0x00}, c}));
    Bytes many;
    for (int i = 0; i < 200; ++i) many.insert(many.end(), a.begin(), a.end());
    // A packet holds at most 128 pixels, so 200 equal ones split into 128 (0xFF) and 72 (0x80 + 71
    // = 0xC7).
    EXPECT_EQ(encode(24, many), cat({{0xFF}, a, {0xC7}, a}));
    EXPECT_EQ(encode(16, {1, 2, 1, 2, 3, 4}), (Bytes{0x81, 1, 2, 0x00, 3, 4}));
    EXPECT_EQ(encode(32, {}), Bytes{});
}

TEST(TargaEncoder, RoundTripsThroughTheDecoder) {
    // A fixed seed, so a failing trial comes back on the next run.
    std::mt19937 rng(11);
    for (int depth : {8, 15, 24, 32}) {
        const size_t ps = size_t(depth + 1) / 8;
        for (int trial = 0; trial < 40; ++trial) {
            // May be 0, which also puts the empty picture through both directions.
            const size_t n = rng() % 400;
            Bytes px(n * ps);
            // Few values, so that runs and raw stretches both occur.
            for (size_t i = 0; i < n; ++i) {
                const uint8_t v = uint8_t(rng() % 3);
                for (size_t k = 0; k < ps; ++k) px[i * ps + k] = v;
            }
            const Bytes enc = encode(depth, px);
            TTargaRLEDecoder d(depth);
            const DecodeRun r = run(d, enc, int32_t(enc.size()), px.size(), int32_t(n));
            EXPECT_EQ(r.Out, px) << depth << " " << n;
            // The decoder must use up the encoded bytes exactly, or the next row in a file would
            // start at the wrong place.
            EXPECT_EQ(size_t(r.SourceMoved), enc.size());
        }
    }
}

// --- zlib ------------------------------------------------------------------

Bytes deflate(const Bytes& raw) {
    // compress2 reads n as the room available and sets it to the length used, so the buffer starts
    // at the upper bound and is trimmed afterwards.
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9), Z_OK);
    out.resize(n);
    return out;
}

TEST(LZ77Decoder, InflatesAcrossTwoCallsAndThenStops) {
    Bytes raw(5000);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t((i * 7) ^ (i >> 5));
    const Bytes z = deflate(raw);
    TLZ77Decoder d(Z_PARTIAL_FLUSH, false);
    d.StartDecoding();
    Bytes out(raw.size() + 10, U);
    const uint8_t* s = z.data();
    uint8_t* t = out.data();
    // Cutting the stream in the middle makes the inflate state survive between calls. The first
    // half must be swallowed whole and leave the status at Z_OK, not at the end.
    const int32_t half = int32_t(z.size() / 2);
    d.Decode(s, t, half, int32_t(out.size()));
    EXPECT_EQ(s, z.data() + half);
    EXPECT_EQ(d.AvailableInput(), 0u);
    EXPECT_EQ(d.Status(), Z_OK);
    // This decoder moves the output pointer too, so the room for the second call is what remains
    // behind it.
    const size_t room = out.size() - size_t(t - out.data());
    d.Decode(s, t, int32_t(z.size()) - half, int32_t(room));
    EXPECT_EQ(d.Status(), Z_STREAM_END);
    EXPECT_EQ(s, z.data() + z.size());
    EXPECT_EQ(t, out.data() + raw.size());
    // The buffer was made 10 bytes larger than the data, and those must be left over.
    EXPECT_EQ(d.AvailableOutput(), 10u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + long(raw.size())), raw);
    // After the end, a further call without auto-reset changes nothing.
    const uint8_t* s2 = z.data();
    uint8_t* t2 = out.data();
    EXPECT_EQ(d.Decode(s2, t2, int32_t(z.size()), int32_t(out.size())), 0u);
    EXPECT_EQ(s2, z.data());
    EXPECT_EQ(t2, out.data());
    d.FinishDecoding();
}

TEST(LZ77Decoder, AutoResetStartsEachCallAfresh) {
    const Bytes raw{1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes z = deflate(raw);
    // The second argument turns on auto-reset. Without it the second pass would return 0, because
    // the stream has already ended; with it, one StartDecoding serves both passes.
    TLZ77Decoder d(Z_FINISH, true);
    d.StartDecoding();
    for (int i = 0; i < 2; ++i) {
        Bytes out(8);
        const uint8_t* s = z.data();
        uint8_t* t = out.data();
        EXPECT_EQ(d.Decode(s, t, int32_t(z.size()), 8), 8u);
        EXPECT_EQ(out, raw);
        EXPECT_EQ(d.Status(), Z_STREAM_END);
    }
}

TEST(LZ77Decoder, OutputRoomBoundsTheCall) {
    Bytes raw(1000, 0x33);
    const Bytes z = deflate(raw);
    TLZ77Decoder d(Z_SYNC_FLUSH, false);
    d.StartDecoding();
    // The stream holds 1000 bytes but there is room for 100, so the call must stop at the room and
    // not raise an error.
    const DecodeRun r = run(d, z, int32_t(z.size()), 100, 100);
    EXPECT_EQ(r.Written, 100u);
    EXPECT_EQ(r.DestMoved, 100);
    EXPECT_EQ(r.Out, Bytes(100, 0x33));
    EXPECT_GT(d.AvailableInput() + size_t(r.SourceMoved), 0u);
}

TEST(LZ77Decoder, DamagedDataRaises) {
    Bytes z = deflate(Bytes(300, 9));
    // The low four bits of the first byte name the compression method and must be 8 for deflate;
    // here they are 0.
    z[0] = 0x10;  // not a deflate stream header
    TLZ77Decoder d(Z_FINISH, false);
    d.StartDecoding();
    Bytes out(300);
    const uint8_t* s = z.data();
    uint8_t* t = out.data();
    // Caught by hand rather than with EXPECT_THROW, so that the message can be checked as well as
    // the type.
    try {
        d.Decode(s, t, int32_t(z.size()), 300);
        FAIL() << "nothing raised";
    } catch (const ENVFormatCodecs& e) {
        EXPECT_EQ(e.Message(), "LZ77 decompression error.");
    }
    // zlib's error codes are negative, while Z_OK and Z_STREAM_END are not.
    EXPECT_LT(d.Status(), 0);
    // A failed decoder stays failed.
    s = z.data(), t = out.data();
    EXPECT_EQ(d.Decode(s, t, int32_t(z.size()), 300), 0u);

    // Decode before StartDecoding must raise instead of running on a stream that was not set up.
    TLZ77Decoder unstarted(Z_FINISH, false);
    EXPECT_THROW(unstarted.Decode(s, t, 1, 1), ENVFormatCodecs);
}

// --- PhotoCD residuals -----------------------------------------------------

// One table: '0' adds 5, '10' subtracts 1. Then the synchronisation, and
// sections for (row, plane) with their code bits, and an end section.
struct PcdStream {
    // The first byte is the number of codes less one. Each code then takes four bytes: its length
    // less one, the code bits left-aligned in two bytes, and the signed value to add. So 0x01,
    // 0x80, 0x00, 0xFF is the two-bit code 10 with value -1. The zeros at the end lead up to the
    // first section mark.
    Bytes B{0x01, 0x00, 0x00, 0x00, 0x05, 0x01, 0x80, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Appends the mark FF FF FE, then the plane in the top two bits and the row shifted left by
    // one across two bytes. Row 5 of plane 0 gives 0x00, 0x0A. A section carries a single byte of
    // codes, so at most 8 residuals.
    void Section(int row, int plane, uint8_t codes) {
        B.insert(B.end(), {0xFF, 0xFF, 0xFE, uint8_t(plane << 6 | row >> 7), uint8_t(row << 1 & 0xFF), codes});
    }
};

// Decodes a whole stream from memory into three planes of w by h bytes. Residuals are added to
// what the planes already hold, so the caller must fill them first.
void decodePcd(const Bytes& stream, uint8_t* const planes[3], int w, int h) {
    TMemoryStream m(std::string(stream.begin(), stream.end()));
    TPCDDecoder d(m);
    d.DecodePlanes(planes, w, h);
}

TEST(PCDDecoder, AddsResidualsAndEndsAtTheHeightRow) {
    PcdStream p;
    p.Section(0, 0, 0b01001000);  // +5 -1 +5 -1, then zero bits (+5 past the row, dropped)
    p.Section(5, 0, 0b00000000);  // a row outside the plane: consumed, not written
    p.Section(2, 0, 0);           // row == height ends decoding
    p.Section(1, 0, 0);           // never reached
    // Spare bytes, so that a read going past the last section finds data instead of raising
    // EReadError.
    p.B.insert(p.B.end(), 8, 0);
    Bytes luma{10, 20, 30, 0, 1, 1, 1, 1}, c1(8, U), c2(8, U);
    uint8_t* planes[3] = {luma.data(), c1.data(), c2.data()};
    decodePcd(p.B, planes, 4, 2);
    // The fourth pixel is 0 and gets -1, and the sum is held at 0 rather than wrapping to 255. The
    // second row has no section and keeps its values.
    EXPECT_EQ(luma, (Bytes{15, 19, 35, 0, 1, 1, 1, 1}));
    EXPECT_EQ(c1, Bytes(8, U));
}

TEST(PCDDecoder, ThroughDecodeWithPlanePointers) {
    PcdStream p;
    p.Section(1, 0, 0b10100000);  // -1 -1 then +5s
    p.Section(2, 0, 0);
    p.B.insert(p.B.end(), 8, 0);
    Bytes luma(4, 100);
    // No section here names plane 1 or 2, so their pointers can be null.
    uint8_t* planes[3] = {luma.data(), nullptr, nullptr};
    TMemoryStream m(std::string(p.B.begin(), p.B.end()));
    TPCDDecoder d(m);
    // For this decoder the source argument carries the array of plane pointers, cast to bytes, and
    // the two sizes are width and height. The coded data comes from the stream given to the
    // constructor and the output pointer is not needed.
    const uint8_t* src = reinterpret_cast<const uint8_t*>(planes);
    uint8_t* dst = nullptr;
    d.Decode(src, dst, 2, 2);
    EXPECT_EQ(luma, (Bytes{100, 100, 99, 99}));
}

TEST(PCDDecoder, FaultsRaise) {
    Bytes luma(4), c(4);
    uint8_t* planes[3] = {luma.data(), c.data(), c.data()};
    PcdStream plane1;
    // The same section as in the tests above but for plane 1, which must raise here.
    plane1.Section(0, 1, 0);
    plane1.B.insert(plane1.B.end(), 8, 0);
    EXPECT_THROW(decodePcd(plane1.B, planes, 4, 1), ENVFormatCodecs);

    PcdStream longCode;
    // This byte is a code's length less one, so 16 asks for 17 bits, more than the 16 the table
    // has room for.
    longCode.B[1] = 16;  // a code of 17 bits
    EXPECT_THROW(decodePcd(longCode.B, planes, 4, 1), ENVFormatCodecs);

    PcdStream dry;  // no end section: the stream runs dry
    dry.Section(0, 0, 0);
    EXPECT_THROW(decodePcd(dry.B, planes, 4, 1), EReadError);
}

// --- Hostile bytes ---------------------------------------------------------

TEST(Decoders, RandomBytesStayInsideTheirBuffers) {
    std::mt19937 rng(5);
    for (Kind k : {Kind::Targa8, Kind::Targa16, Kind::Targa24, Kind::PackBits, Kind::PCX, Kind::SGI8, Kind::SGI16,
                   Kind::CUT, Kind::PSP, Kind::RLA}) {
        for (int trial = 0; trial < 200; ++trial) {
            Bytes in(rng() % 64);
            for (auto& b : in) b = uint8_t(rng());
            const size_t out = rng() % 50;
            auto d = make(k);
            // The Targa decoders count pixels where the others count bytes. Rounding down keeps
            // the request inside the buffer: 49 bytes at 3 per pixel is 16 pixels, 48 bytes.
            const int unit = k == Kind::Targa16 ? 2 : k == Kind::Targa24 ? 3 : 1;
            // The buffers are exactly as large as the decoder is told, so in a sanitizer build a
            // single byte too far is caught even when the counts below look right.
            const DecodeRun r = run(*d, in, int32_t(in.size()), out, int32_t(out / size_t(unit)));
            EXPECT_LE(r.Written, out);
            EXPECT_LE(size_t(r.SourceMoved), in.size());
        }
    }
}

// --- Against tools no one here wrote ---------------------------------------

struct Ppm {
    int W = 0, H = 0;
    std::string Px;  // RGB rows, top first
};

// Reads a binary PPM with 8-bit samples. Anything else, such as the empty output of a failed tool,
// gives a result with W = 0, which the size checks in the tests then catch.
Ppm parsePpm(const std::string& s) {
    Ppm p;
    std::istringstream in(s);
    std::string magic;
    int max = 0;
    in >> magic >> p.W >> p.H >> max;
    // Exactly one whitespace byte ends the header. Skipping more could eat pixels whose values
    // look like spaces.
    in.get();
    if (magic != "P6" || max != 255) return {};
    p.Px = s.substr(size_t(in.tellg()));
    return p;
}

// Reads a big-endian number, as in SGI files. The casts stop bytes above 0x7F from being
// sign-extended. The caller must make sure that four bytes are there.
uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}
// Reads n bytes, at most 4, as a little-endian number, starting from the last: 0x34 0x12 gives
// 0x1234.
uint32_t le(const std::string& s, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

class CodecTools : public ::testing::Test {
protected:
    // Skipping here also skips the test body, so a machine without the tools reports skipped
    // tests, not failures.
    void SetUp() override {
        for (const char* t : {"convert", "tgatoppm", "ppmtopcx", "pcxtoppm", "pnmtosgi", "sgitopnm"})
            if (!orvtest::HaveTool(t)) GTEST_SKIP() << t << " is not installed";
        photo_ = dir_.file("photo.ppm");
        // The fixed seed keeps the picture steady between runs. The odd width makes rows that need
        // padding in formats with even line lengths.
        tiffpng::RunTool("convert -seed 9 -size 61x23 plasma:fractal -depth 8 '" + photo_ + "'");
        ref_ = parsePpm(orvtest::ReadFile(photo_));
        ASSERT_EQ(ref_.W, 61);
    }
    std::string photo_;
    Ppm ref_;
    orvtest::TempDir dir_;
};

TEST_F(CodecTools, TargaRleFromImageMagickDecodesToTgatoppmsPixels) {
    const std::string tga = dir_.file("p.tga");
    tiffpng::RunTool("convert '" + photo_ + "' -compress RLE '" + tga + "'");
    const std::string f = orvtest::ReadFile(tga);
    // Type 10 is run-length coded true colour.
    ASSERT_EQ(uint8_t(f[2]), 10);
    const int w = int(le(f, 12, 2)), h = int(le(f, 14, 2));
    // This descriptor bit says that the first stored row is the top one. Without it the rows run
    // from the bottom up.
    const bool topDown = (uint8_t(f[17]) & 0x20) != 0;
    const Ppm want = parsePpm(tiffpng::Sh("tgatoppm '" + tga + "' 2>/dev/null"));
    ASSERT_EQ(want.W, w);
    // Declared outside the row loop, because a packet may run over the end of a row and its rest
    // is kept in the decoder.
    TTargaRLEDecoder d(24);
    // Pixel data follows the 18-byte header and an identification field, whose length is the first
    // byte.
    const uint8_t* s = reinterpret_cast<const uint8_t*>(f.data()) + 18 + uint8_t(f[0]);
    const uint8_t* const end = reinterpret_cast<const uint8_t*>(f.data()) + f.size();
    Bytes row(size_t(w) * 3);
    // Mismatches are counted and checked once, so a broken decoder gives one failure and not
    // thousands.
    int bad = 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* t = row.data();
        ASSERT_EQ(d.Decode(s, t, int32_t(end - s), w), row.size());
        const int wy = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                bad += row[size_t(x) * 3 + size_t(2 - c)] != uint8_t(want.Px[(size_t(wy) * size_t(w) + size_t(x)) * 3 + size_t(c)]);
    }
    EXPECT_EQ(bad, 0);
}

TEST_F(CodecTools, OurTargaRleReadsBackInTgatoppmAndImageMagick) {
    // A bottom-up 24-bit RLE Targa file made of our packets, one row per
    // Encode call.
    std::string f(18, '\0');
    f[2] = 10;
    f[12] = char(ref_.W & 0xFF), f[13] = char(ref_.W >> 8);
    f[14] = char(ref_.H & 0xFF), f[15] = char(ref_.H >> 8);
    f[16] = 24;
    TTargaRLEDecoder d(24);
    // The descriptor byte stays 0, which means bottom-up, so the last row must be written first.
    for (int y = ref_.H - 1; y >= 0; --y) {
        Bytes bgr(size_t(ref_.W) * 3);
        for (int x = 0; x < ref_.W; ++x)
            for (int c = 0; c < 3; ++c)
                bgr[size_t(x) * 3 + size_t(2 - c)] = uint8_t(ref_.Px[(size_t(y) * size_t(ref_.W) + size_t(x)) * 3 + size_t(c)]);
        // Flatten a few stretches so that runs occur too.
        for (size_t x = 10; x < 30; ++x) std::memcpy(&bgr[x * 3], &bgr[30], 3);
        // Twice the row is enough for any input, the same bound that encode() checks.
        Bytes enc(bgr.size() * 2);
        uint32_t n = 0;
        d.Encode(bgr.data(), enc.data(), uint32_t(ref_.W), n);
        f.append(reinterpret_cast<const char*>(enc.data()), n);
    }
    const std::string tga = dir_.file("ours.tga");
    orvtest::WriteFile(tga, f);
    // The expected picture needs the same flattening as the rows above: pixels 10 to 29 take the
    // colour of pixel 10, which starts at byte 30.
    std::string want = ref_.Px;
    for (int y = 0; y < ref_.H; ++y)
        for (size_t x = 10; x < 30; ++x)
            for (size_t c = 0; c < 3; ++c)
                want[(size_t(y) * size_t(ref_.W) + x) * 3 + c] = ref_.Px[(size_t(y) * size_t(ref_.W) + 10) * 3 + c];
    EXPECT_EQ(parsePpm(tiffpng::Sh("tgatoppm '" + tga + "' 2>/dev/null")).Px, want);
    // ImageMagick keeps a bottom-up file's rows as stored and notes the
    // orientation; -auto-orient applies it.
    EXPECT_EQ(tiffpng::Sh("convert '" + tga + "' -auto-orient -depth 8 rgb:- 2>/dev/null"), want);
}

TEST_F(CodecTools, PcxRleFromPpmtopcxDecodesToPcxtoppmsPixels) {
    const std::string pcx = dir_.file("p.pcx");
    tiffpng::RunTool("ppmtopcx '" + photo_ + "' > '" + pcx + "'");
    const std::string f = orvtest::ReadFile(pcx);
    const int planes = uint8_t(f[65]);
    const int bpl = int(le(f, 66, 2));
    ASSERT_EQ(planes, 3);
    const Ppm want = parsePpm(tiffpng::Sh("pcxtoppm '" + pcx + "' 2>/dev/null"));
    ASSERT_EQ(want.W, ref_.W);
    // A PCX row stores its planes one after another, each bpl bytes long. bpl may exceed the
    // width, so the comparison below stops at the width and skips the padding.
    const size_t size = size_t(bpl) * size_t(planes) * size_t(want.H);
    Bytes out(size);
    TPCXRLEDecoder d;
    // The coded rows start after the 128-byte header. The whole picture is decoded in a single
    // call.
    const uint8_t* s = reinterpret_cast<const uint8_t*>(f.data()) + 128;
    uint8_t* t = out.data();
    ASSERT_EQ(d.Decode(s, t, int32_t(f.size() - 128), int32_t(size)), size);
    int bad = 0;
    for (int y = 0; y < want.H; ++y)
        for (int x = 0; x < want.W; ++x)
            for (int c = 0; c < 3; ++c)
                bad += out[(size_t(y) * 3 + size_t(c)) * size_t(bpl) + size_t(x)] !=
                       uint8_t(want.Px[(size_t(y) * size_t(want.W) + size_t(x)) * 3 + size_t(c)]);
    EXPECT_EQ(bad, 0);
}

TEST_F(CodecTools, SgiRleFromPnmtosgiDecodesToSgitopnmsPixels) {
    const std::string sgi = dir_.file("p.sgi");
    tiffpng::RunTool("pnmtosgi -rle '" + photo_ + "' > '" + sgi + "'");
    const std::string f = orvtest::ReadFile(sgi);
    ASSERT_EQ(uint8_t(f[2]), 1);  // run-length
    const int w = int(uint8_t(f[6]) << 8 | uint8_t(f[7])), h = int(uint8_t(f[8]) << 8 | uint8_t(f[9]));
    const int z = int(uint8_t(f[10]) << 8 | uint8_t(f[11]));
    const Ppm want = parsePpm(tiffpng::Sh("sgitopnm '" + sgi + "' 2>/dev/null"));
    ASSERT_EQ(want.W, w);
    ASSERT_EQ(z, 3);
    TSGIRLEDecoder d(8);
    int bad = 0;
    for (int c = 0; c < z; ++c)
        for (int y = 0; y < h; ++y) {
            // Two tables follow the 512-byte header: the start offsets, then the lengths, with all
            // rows of one channel before the next. With 23 rows and 3 channels, channel 1 row 2 is
            // entry 25: its start is at 512 + 100 = 612 and its length at 512 + 276 + 100 = 888.
            const size_t entry = size_t(c) * size_t(h) + size_t(y);
            const uint32_t start = be32(f, 512 + 4 * entry);
            const uint32_t len = be32(f, 512 + 4 * size_t(h) * size_t(z) + 4 * entry);
            // Checked before the pointer is formed, since both numbers come from the file.
            ASSERT_LE(size_t(start) + len, f.size());
            Bytes row(size_t(w), U);
            const uint8_t* s = reinterpret_cast<const uint8_t*>(f.data()) + start;
            uint8_t* t = row.data();
            EXPECT_EQ(d.Decode(s, t, int32_t(len), w), size_t(w));
            const int wy = h - 1 - y;  // rows are stored bottom first
            for (int x = 0; x < w; ++x)
                bad += row[size_t(x)] != uint8_t(want.Px[(size_t(wy) * size_t(w) + size_t(x)) * 3 + size_t(c)]);
        }
    EXPECT_EQ(bad, 0);
}

TEST_F(CodecTools, PackbitsStripsFromTiffcpDecodeToTheRawPixels) {
    if (!orvtest::HaveTool("tiffcp")) GTEST_SKIP() << "tiffcp is not installed";
    const std::string plain = dir_.file("plain.tif"), packed = dir_.file("packed.tif");
    tiffpng::RunTool("convert '" + photo_ + "' -compress none '" + plain + "'");
    // Five rows to a strip gives several strips and a short last one: 23 rows make four of 5 and
    // one of 3.
    tiffpng::RunTool("tiffcp -c packbits -r 5 '" + plain + "' '" + packed + "'");
    const std::string f = orvtest::ReadFile(packed);
    // The reads below are little-endian, so a file in the other byte order has to stop here.
    ASSERT_EQ(f.substr(0, 2), "II");
    const size_t ifd = le(f, 4, 4);
    const int n = int(le(f, ifd, 2));
    std::vector<uint32_t> offsets, counts;
    // Reads the values of the 12-byte directory entry at e. Type 3 is 16 bits wide and the rest
    // are taken as 32. Up to 4 bytes sit in the entry itself, more sit at the offset stored there:
    // five 16-bit values take 10 bytes and so lie elsewhere.
    auto values = [&](size_t e) {
        const int type = int(le(f, e + 2, 2));
        const size_t count = le(f, e + 4, 4);
        const size_t size = type == 3 ? 2 : 4;
        const size_t at = count * size <= 4 ? e + 8 : le(f, e + 8, 4);
        std::vector<uint32_t> v;
        for (size_t i = 0; i < count; ++i) v.push_back(le(f, at + i * size, int(size)));
        return v;
    };
    for (int i = 0; i < n; ++i) {
        const size_t e = ifd + 2 + size_t(i) * 12;
        const int tag = int(le(f, e, 2));
        // Tag 273 lists where the strips start and 279 how many bytes each takes. The two must
        // pair up by index.
        if (tag == 273) offsets = values(e);
        if (tag == 279) counts = values(e);
    }
    ASSERT_EQ(offsets.size(), counts.size());
    ASSERT_EQ(offsets.size(), size_t((ref_.H + 4) / 5));
    const size_t rowBytes = size_t(ref_.W) * 3;
    std::string got;
    TPackbitsRLEDecoder d;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const size_t rows = std::min<size_t>(5, size_t(ref_.H) - i * 5);
        Bytes strip(rows * rowBytes, U);
        // This decoder does not move the source pointer, so every strip is found through its own
        // offset.
        const uint8_t* s = reinterpret_cast<const uint8_t*>(f.data()) + offsets[i];
        uint8_t* t = strip.data();
        EXPECT_EQ(d.Decode(s, t, int32_t(counts[i]), int32_t(strip.size())), strip.size());
        got.append(strip.begin(), strip.end());
    }
    EXPECT_EQ(got, ref_.Px);
}

TEST_F(CodecTools, ZlibStreamsFromPythonInflate) {
    if (!orvtest::HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
    const std::string z = dir_.file("photo.z");
    tiffpng::RunTool("python3 -c 'import sys, zlib; d = open(sys.argv[1], \"rb\").read(); "
                     "open(sys.argv[2], \"wb\").write(zlib.compress(d, 6))' '" +
                     photo_ + "' '" + z + "'");
    const std::string zs = orvtest::ReadFile(z);
    const std::string raw = orvtest::ReadFile(photo_);
    TLZ77Decoder d(Z_FINISH, false);
    d.StartDecoding();
    // The data is the PPM file with its header, not just pixels. The output has exactly its size,
    // so Z_FINISH must reach the end of the stream in one call.
    const DecodeRun r = run(d, Bytes(zs.begin(), zs.end()), int32_t(zs.size()), raw.size(), int32_t(raw.size()));
    EXPECT_EQ(d.Status(), Z_STREAM_END);
    EXPECT_EQ(std::string(r.Out.begin(), r.Out.end()), raw);
    EXPECT_EQ(size_t(r.SourceMoved), zs.size());
    d.FinishDecoding();
}

}  // namespace
