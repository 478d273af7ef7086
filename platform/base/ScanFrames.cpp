/*
 * Checks the frames of one scanned picture and assembles them into a 24-bit bitmap. A grey or
 * interleaved RGB frame completes the picture at once; red, green and blue frames are collected,
 * one plane each, until all three are there. Both kinds share first_ for the width and depth and
 * height_ for the usable lines, which TakePicture reads once AddFrame has returned true. Taking
 * the picture empties the assembler for the next one.
 */
#include "platform/base/ScanFrames.h"

#include <cstring>

namespace orv {

namespace {

int channelsOf(TScanFrameFormat f) { return f == TScanFrameFormat::RGB ? 3 : 1; }

bool singleChannel(TScanFrameFormat f) {
    return f == TScanFrameFormat::Red || f == TScanFrameFormat::Green || f == TScanFrameFormat::Blue;
}

int channelIndex(TScanFrameFormat f) {
    switch (f) {
    case TScanFrameFormat::Red: return 0;
    case TScanFrameFormat::Green: return 1;
    default: return 2;
    }
}

/// Checks one frame's parameters and returns the number of complete lines
/// its `size` bytes hold (at most the announced count).
int checkFrame(const TScanFrameParams& p, size_t size) {
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        throw EScanFrame("The scanner sent an unsupported sample depth of " + std::to_string(p.depth) + " bits.");
    if (p.pixelsPerLine <= 0 || p.bytesPerLine <= 0)
        throw EScanFrame("The scanner sent a frame without a line width.");
    if (p.lines < -1)
        throw EScanFrame("The scanner sent a negative line count.");
    // Bits rounded up to whole bytes: 10 grey pixels of 1 bit need (10 + 7) / 8 = 2 bytes.
    // Computed in 64 bits, since the product for a very wide line could overflow int.
    const int64_t need = (int64_t(p.pixelsPerLine) * channelsOf(p.format) * p.depth + 7) / 8;
    if (p.bytesPerLine < need)
        throw EScanFrame("The scanner's line of " + std::to_string(p.bytesPerLine) +
                         " bytes is too short for " + std::to_string(p.pixelsPerLine) + " pixels.");
    // The division drops an incomplete last line, and the announced count caps the rest: 1000
    // bytes at 300 per line hold 3 lines. An announced count of 0 ends in the error below.
    int64_t lines = int64_t(size / size_t(p.bytesPerLine));
    if (p.lines >= 0 && lines > p.lines) lines = p.lines;
    if (lines == 0) throw EScanFrame("The scanner sent no complete line of the picture.");
    if (int64_t(p.pixelsPerLine) * lines > MaxPicturePixels)
        throw EOutOfResources("The scanned picture is too large.");
    return int(lines);
}

/// Sample x, channel c (of `channels`) of a line, scaled to 0..255.
inline uint8_t sample(const uint8_t* line, int x, int c, int channels, int depth) {
    const int64_t i = int64_t(x) * channels + c;
    switch (depth) {
    case 8: return line[i];
    case 16: {
        uint16_t v;
        std::memcpy(&v, line + 2 * i, 2);
        // Rounds to the nearest of 256 levels, as 65535 = 255 * 257: 128 gives 0, 129 gives 1 and
        // 65535 gives 255.
        return uint8_t((unsigned(v) + 128) / 257);
    }
    default: {
        // The leftmost pixel is the top bit: i = 10 reads byte 1, shifted right by 5.
        const bool bit = (line[i >> 3] >> (7 - (i & 7))) & 1;
        // In a grey line a set bit is black; in colour a set bit is the
        // channel at full strength.
        return channels == 1 ? (bit ? 0 : 255) : (bit ? 255 : 0);
    }
    }
}

}  // namespace

bool TScanFrameAssembler::AddFrame(const TScanFrameParams& p, const uint8_t* data, size_t size) {
    if (complete_) throw EScanFrame("The scanner sent a frame after the picture was complete.");
    if (size > 0 && data == nullptr) throw EScanFrame("The scanner sent no data.");
    // Runs before any member changes, so a frame refused here leaves the earlier ones as they
    // were.
    const int lines = checkFrame(p, size);
    if (!singleChannel(p.format)) {
        if (haveChannels_)
            throw EScanFrame("The scanner mixed a whole frame into a picture sent channel by channel.");
        first_ = p;
        height_ = lines;
        interleaved_ = true;
        planes_[0].assign(data, data + size_t(lines) * size_t(p.bytesPerLine));
        complete_ = true;
        return true;
    }
    const int ch = channelIndex(p.format);
    if (haveChannels_) {
        if (p.pixelsPerLine != first_.pixelsPerLine || p.depth != first_.depth)
            throw EScanFrame("The scanner's colour channels differ in size.");
        if (have_[ch]) throw EScanFrame("The scanner sent one colour channel twice.");
    } else {
        first_ = p;
        height_ = lines;
        haveChannels_ = true;
    }
    // The channels may end at different lines; the picture holds the lines
    // every channel has.
    if (lines < height_) height_ = lines;
    // Keep each channel with its own line length.
    std::vector<uint8_t> plane;
    plane.reserve(size_t(lines) * size_t(p.pixelsPerLine) * size_t(p.depth == 16 ? 2 : 1));
    for (int y = 0; y < lines; ++y) {
        const uint8_t* line = data + size_t(y) * size_t(p.bytesPerLine);
        // The bytes that hold samples, without the padding at the line's end. Channels may be
        // padded differently; stored this way they share the stride that TakePicture computes.
        const size_t n = (size_t(p.pixelsPerLine) * size_t(p.depth) + 7) / 8;
        plane.insert(plane.end(), line, line + n);
    }
    planes_[ch] = std::move(plane);
    have_[ch] = true;
    if (have_[0] && have_[1] && have_[2]) {
        complete_ = true;
        return true;
    }
    if (p.lastFrame) {
        // Emptied before the throw, so that the channels collected so far can't mix into the next
        // picture.
        Reset();
        throw EScanFrame("The scanner ended the picture with a colour channel missing.");
    }
    return false;
}

TBitmap TScanFrameAssembler::TakePicture() {
    if (!complete_) throw EScanFrame("The scanned picture is not complete.");
    const int w = first_.pixelsPerLine;
    const int h = height_;
    TBitmap bmp(w, h, TPixelFormat::pf24bit);
    if (interleaved_) {
        const int channels = channelsOf(first_.format);
        for (int y = 0; y < h; ++y) {
            const uint8_t* line = planes_[0].data() + size_t(y) * size_t(first_.bytesPerLine);
            uint8_t* out = bmp.ScanLine(y);
            for (int x = 0; x < w; ++x, out += 3) {
                if (channels == 1) {
                    out[0] = out[1] = out[2] = sample(line, x, 0, 1, first_.depth);
                } else {
                    // The bitmap stores blue, green, red, so red goes to byte 2.
                    out[2] = sample(line, x, 0, 3, first_.depth);
                    out[1] = sample(line, x, 1, 3, first_.depth);
                    out[0] = sample(line, x, 2, 3, first_.depth);
                }
            }
        }
    } else {
        // Has to stay the same formula as the line length kept in AddFrame; bytesPerLine may
        // include padding that the planes no longer have.
        const size_t stride = (size_t(w) * size_t(first_.depth) + 7) / 8;
        for (int y = 0; y < h; ++y) {
            uint8_t* out = bmp.ScanLine(y);
            for (int c = 0; c < 3; ++c) {
                // sample() with one channel would read a set bit as black, so 1-bit channels are
                // unpacked here. Channel 0, red, lands at offset 2 - 0 = 2 of the pixel.
                const uint8_t* line = planes_[c].data() + size_t(y) * stride;
                // Single channels are intensities: a set bit is full strength.
                for (int x = 0; x < w; ++x)
                    out[3 * x + (2 - c)] = first_.depth == 1 ? ((line[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                                             : sample(line, x, 0, 1, first_.depth);
            }
        }
    }
    Reset();
    return bmp;
}

void TScanFrameAssembler::Reset() {
    complete_ = false;
    haveChannels_ = false;
    interleaved_ = false;
    height_ = 0;
    first_ = TScanFrameParams{};
    for (int c = 0; c < 3; ++c) {
        planes_[c].clear();
        // clear() alone would keep the capacity; planes can be large, so the memory is asked back.
        planes_[c].shrink_to_fit();
        have_[c] = false;
    }
}

TBitmap ScanFrameToBitmap(const TScanFrameParams& p, const uint8_t* data, size_t size) {
    // With single channels refused here, AddFrame either completes the picture or raises, so its
    // result needs no check.
    if (singleChannel(p.format)) throw EScanFrame("A single colour channel is not a whole picture.");
    TScanFrameAssembler a;
    a.AddFrame(p, data, size);
    return a.TakePicture();
}

}  // namespace orv
