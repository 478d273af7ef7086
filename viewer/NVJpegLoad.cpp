/*
 * Finds a JPEG's pixel size from its header bytes and decodes the file into a bitmap for a pane.
 * LoadJPEGScaled drives the work: it asks the marker walk for the size, then the byte scan, and
 * turns that size into a decode reduction before the decoder loads the file. The reduction must be
 * set on the decoder ahead of the load. The decoded pixels then go through drawInto, which hands
 * them over or draws them at the target size.
 */
#include "viewer/NVJpegLoad.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "imaging/jpegex.h"
#include "platform/base/Canvas.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openRead(const std::string& name) { return FilePtr(std::fopen(name.c_str(), "rb")); }

// The left side of && runs first, so the bytes are read in file order. On success the file stands
// just after the two bytes, where both callers expect the first marker.
bool startsWithSOI(std::FILE* f) { return std::fgetc(f) == 0xFF && std::fgetc(f) == 0xD8; }

/// Height then width, big-endian, after the two length bytes and the
/// precision byte of a frame header that starts at the current position.
bool readFrameSize(std::FILE* f, int& width, int& height) {
    uint8_t b[7];
    if (std::fread(b, 1, 7, f) != 7) return false;
    height = (b[3] << 8) | b[4];
    width = (b[5] << 8) | b[6];
    return true;
}

}  // namespace

bool WalkJPEGMarkers(const std::string& filename, int& width, int& height) {
    FilePtr f = openRead(filename);
    if (!f || !startsWithSOI(f.get())) return false;
    int c = std::fgetc(f.get());
    while (c == 0xFF) {
        const int m = std::fgetc(f.get());
        if (m == EOF) return false;
        if (m == 0xFF) {
            // This 0xFF may itself be the prefix of the marker, so it is kept in c and the next
            // turn reads the code after it.
            c = 0xFF;  // a fill byte
            continue;
        }
        if (m == 0xC0 || m == 0xC1) return readFrameSize(f.get(), width, height);
        // Codes 01 and D0 to D7 stand alone with no length field; reading one would swallow the
        // marker that follows.
        if (m != 0x01 && !(m >= 0xD0 && m <= 0xD7)) {
            const int hi = std::fgetc(f.get()), lo = std::fgetc(f.get());
            if (hi == EOF || lo == EOF) return false;
            // The length counts its own two bytes, so 00 10 means 16 and the seek skips the 14
            // that remain.
            const int len = (hi << 8) | lo;
            if (len < 2) return false;  // would go back over itself for ever
            if (std::fseek(f.get(), len - 2, SEEK_CUR) != 0) return false;
        }
        c = std::fgetc(f.get());
    }
    return false;
}

bool ReadJPEGSize(const std::string& filename, int& width, int& height) {
    FilePtr f = openRead(filename);
    if (!f || !startsWithSOI(f.get())) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    if (size < 0) return false;
    std::rewind(f.get());
    // Only the fallback when the walk fails; the buffer is the file's own size.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;

    // The first pass sets how many frame headers the second must meet. With one embedded thumbnail
    // n is 2, so the thumbnail's header brings it to 1 and the main picture's header, the last one
    // stored in found, brings it to 0.
    int n = 0;
    bool sos = false;
    for (long pos = 0; pos + 7 < size && !sos;) {
        if (bytes[pos++] != 0xFF) continue;
        const uint8_t m = bytes[pos++];
        if (m == 0xD8) ++n;
        if (m == 0xDA) sos = true;
    }
    if (!sos) return false;

    long found = -1;
    for (long pos = 0; pos + 7 < size && n > 0;) {
        if (bytes[pos++] != 0xFF) continue;
        const uint8_t m = bytes[pos++];
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            found = pos;
            --n;
        }
    }
    // found is the offset just past the marker code, and the last byte read below is found + 6.
    if (found < 0 || found + 7 > size) return false;
    height = (bytes[found + 3] << 8) | bytes[found + 4];
    width = (bytes[found + 5] << 8) | bytes[found + 6];
    return true;
}

bool ReadJPEGDecodedSize(const std::string& filename, int& width, int& height) {
    try {
        TJPEGImage j;
        j.LoadFromFile(filename);
        const int w = j.Width(), h = j.Height();
        // The product is taken in 64 bits because 50000 x 50000 would overflow an int. width and
        // height are written only after the check, so a failure leaves the caller's values alone.
        if (w <= 0 || h <= 0 || int64_t(w) * h > j.MaxPixels) return false;
        width = w;
        height = h;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int JpegCellReduction(int w, int h, int tw, int th) {
    if (tw <= 0 || th <= 0 || w <= 0 || h <= 0) return 1;
    constexpr double q = 0.95;
    const double rx = double(w) / tw, ry = double(h) / th;
    // The largest reduction is tried first. For 4000 x 3000 in a 500 x 400 cell the ratios are 8
    // and 7.5; 8 needs more than 7.6 on both axes and fails, 4 needs more than 3.8 and is
    // returned.
    for (int s : {8, 4, 2})
        if (rx > s * q && ry > s * q) return s;
    return 1;
}

namespace {

/// The decoded picture drawn into a new pw x ph bitmap (the decoded bitmap
/// itself when the size is its own).
std::unique_ptr<TBitmap> drawInto(TJPEGImage& j, int pw, int ph) {
    TBitmap& decoded = j.GetBitmap();
    // An empty decode raises at whatever size is asked, so the half-size retry in LoadJPEGScaled
    // raises too and the error reaches its caller.
    if (decoded.Empty()) throw EInvalidGraphic("JPEG image is empty");
    if (pw == decoded.Width() && ph == decoded.Height()) {
        // The image goes with the load: its pixels move rather than copy.
        auto b = std::make_unique<TBitmap>(0, 0, decoded.PixelFormat());
        if (decoded.PixelFormat() == TPixelFormat::pf24bit)
            b->SetSizeReusing(pw, ph, decoded);
        else
            *b = decoded;
        return b;
    }
    auto b = std::make_unique<TBitmap>(pw, ph);
    b->Canvas().StretchDraw(Rect(0, 0, pw, ph), decoded);
    return b;
}

}  // namespace

tNVJpegPicture LoadJPEGScaled(const std::string& filename, const tNVJpegRequest& rq) {
    int w = 0, h = 0;
    bool allow = rq.allow;
    if (!rq.readSize || !(WalkJPEGMarkers(filename, w, h) || ReadJPEGSize(filename, w, h))) {
        // Zero stands for an unknown size: it rules out a reduction here and makes a thumbnail
        // keep the decoded size further down.
        w = h = 0;
        allow = false;
    }
    tNVJpegPicture out;
    TJPEGImage j;
    double ratio = 1.0;
    if (!rq.thumbnail) {
        allow = false;
    } else {
        const int sw = rq.shown.Width(), sh = rq.shown.Height();
        if (sw > 0 && sh > 0 && sw < w && sh < h) {
            const double rx = double(sw) / w, ry = double(sh) / h;
            // The ratio is the shown share of the whole picture. With 2000 x 1500 shown of 4000 x
            // 3000 it is 0.5, so a cell 200 wide needs the whole picture drawn 400 wide, and 300
            // high.
            ratio = ry > rx ? ry : rx;
            w = sw;
            h = sh;
        }
    }
    out.scale = allow ? JpegCellReduction(w, h, rq.tw, rq.th) : 1;
    j.SetScale(out.scale == 8   ? TJPEGScale::jsEighth
               : out.scale == 4 ? TJPEGScale::jsQuarter
               : out.scale == 2 ? TJPEGScale::jsHalf
                                : TJPEGScale::jsFullSize);
    j.SetPerformance(rq.thumbnail ? TJPEGPerformance::jpBestSpeed : TJPEGPerformance::jpBestQuality);
    try {
        j.LoadFromFile(filename);
    } catch (const EFOpenError&) {
        // This handler must stay ahead of the general one, which would turn a file that can't be
        // opened into a mere ok = false.
        throw;
    } catch (const Exception&) {
        out.ok = false;
    }
    int pw = 0, ph = 0;
    try {
        (void)j.GetBitmap();
    } catch (const Exception&) {
        out.ok = false;
    }
    const int jw = j.Width(), jh = j.Height();
    if (rq.thumbnail) {
        if (w == 0 || h == 0 || rq.tw <= 0) {
            pw = jw;
            ph = jh;
        } else {
            pw = static_cast<int>(Trunc(rq.tw / ratio));
            ph = static_cast<int>(Trunc(double(h) * pw / w));
            // The picture is not drawn larger than it was decoded; if either axis falls short,
            // both take the decoded size.
            if (jw < pw || jh < ph) {
                pw = jw;
                ph = jh;
            }
        }
        out.stretch = true;
    } else {
        pw = jw;
        ph = jh;
    }
    try {
        out.picture = drawInto(j, pw, ph);
    } catch (const Exception&) {
        // A second try needs about a quarter of the pixels. It has no handler, so its failure goes
        // to the caller.
        out.picture = drawInto(j, pw / 2, ph / 2);
    }
    return out;
}

}  // namespace orv
