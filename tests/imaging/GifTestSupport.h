#pragma once
// Helpers of the GIF tests: GIF files built byte by byte (with an LZW code
// packer that follows the code-width rules on its own), and a parser of what
// giflib's `giftext -c` reports about a file.

#include <cstdint>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace giftest {

/// Packs LZW codes into bytes, least significant bit first, widening the
/// codes as a decoder's table grows: the first code after a clear adds no
/// entry; every later one does, until 4096 entries.
class CodePacker {
public:
    explicit CodePacker(int codeSize) : s_(codeSize) { reset(); }
    /// Appends a code at the current width and steps the table.
    CodePacker& Code(int code) {
        putBits(code, b_);
        const int C = 1 << s_;
        if (code == C) {
            reset();
        } else if (code == C + 1) {
        } else if (first_) {
            first_ = false;
        } else if (F_ < 4096) {
            ++F_;
            if (F_ >= (1 << b_) && b_ < 12) ++b_;
        }
        return *this;
    }
    CodePacker& Codes(const std::vector<int>& codes) {
        for (int c : codes) Code(c);
        return *this;
    }
    /// Appends a code of a given width without stepping the table.
    CodePacker& Raw(int code, int width) {
        putBits(code, width);
        return *this;
    }
    int Width() const { return b_; }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out = bytes_;
        if (nbits_ > 0) out.push_back(uint8_t(acc_));
        return out;
    }

private:
    void reset() {
        b_ = s_ + 1;
        F_ = (1 << s_) + 2;
        first_ = true;
    }
    void putBits(int code, int width) {
        acc_ |= uint32_t(code) << nbits_;
        nbits_ += width;
        while (nbits_ >= 8) {
            bytes_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            nbits_ -= 8;
        }
    }
    int s_, b_ = 0, F_ = 0;
    bool first_ = true;
    std::vector<uint8_t> bytes_;
    uint32_t acc_ = 0;
    int nbits_ = 0;
};

/// A GIF file built by hand.
class GifMaker {
public:
    /// Header with signature `sig` ("GIF89a"), screen size and a global
    /// table of `colors` entries (0: none), entry i = (i, 255 - i, i * 7).
    GifMaker(int w, int h, int colors, const std::string& sig = "GIF89a") {
        b_ += sig;
        put16(w);
        put16(h);
        int bits = 0;
        while (colors > 0 && (2 << bits) < colors) ++bits;
        b_ += char(colors > 0 ? 0x80 | 0x70 | bits : 0);
        b_ += char(0);
        b_ += char(0);
        if (colors > 0) table(2 << bits);
    }
    GifMaker& Raw(const std::string& bytes) {
        b_ += bytes;
        return *this;
    }
    GifMaker& Gce(int disposal, int delay, int transparent = -1) {
        b_ += "\x21\xF9\x04";
        b_ += char((disposal << 2) | (transparent >= 0 ? 1 : 0));
        put16(delay);
        b_ += char(transparent >= 0 ? transparent : 0);
        b_ += char(0);
        return *this;
    }
    GifMaker& Comment(const std::string& text) {
        b_ += "\x21\xFE";
        blocks(text);
        return *this;
    }
    /// Image descriptor, optional local table of `localColors` entries
    /// (entry i = (255 - i, i, 0)), the code size byte and the data as
    /// sub-blocks of at most `blockSize` bytes, then a terminator.
    GifMaker& Image(int left, int top, int w, int h, int codeSize, const std::vector<uint8_t>& data,
                    bool interlaced = false, int localColors = 0, int blockSize = 255) {
        b_ += ',';
        put16(left);
        put16(top);
        put16(w);
        put16(h);
        int bits = 0;
        while (localColors > 0 && (2 << bits) < localColors) ++bits;
        b_ += char((localColors > 0 ? 0x80 | bits : 0) | (interlaced ? 0x40 : 0));
        if (localColors > 0)
            for (int i = 0; i < (2 << bits); ++i) {
                b_ += char(255 - i);
                b_ += char(i);
                b_ += char(0);
            }
        b_ += char(codeSize);
        blocks(std::string(data.begin(), data.end()), blockSize);
        return *this;
    }
    GifMaker& Trailer() {
        b_ += ';';
        return *this;
    }
    const std::string& Bytes() const { return b_; }

private:
    void put16(int v) {
        b_ += char(v & 0xFF);
        b_ += char((v >> 8) & 0xFF);
    }
    void table(int n) {
        for (int i = 0; i < n; ++i) {
            b_ += char(i);
            b_ += char(255 - i);
            b_ += char(i * 7);
        }
    }
    void blocks(const std::string& data, int blockSize = 255) {
        for (size_t i = 0; i < data.size(); i += size_t(blockSize)) {
            size_t n = std::min(data.size() - i, size_t(blockSize));
            b_ += char(n);
            b_ += data.substr(i, n);
        }
        b_ += char(0);
    }
    std::string b_;
};

/// The file without its application extensions other than NETSCAPE2.0
/// (blocks copied as they stand otherwise).
inline std::string StripApplicationBlocks(const std::string& f) {
    auto u = [&](size_t i) { return i < f.size() ? uint8_t(f[i]) : 0; };
    size_t i = 13;
    if (u(10) & 0x80) i += 3 * (size_t(2) << (u(10) & 7));
    std::string out = f.substr(0, i);
    auto blocks = [&](size_t at) {
        while (at < f.size() && u(at) != 0) at += 1 + u(at);
        return std::min(at + 1, f.size());
    };
    while (i < f.size()) {
        const uint8_t b = u(i);
        if (b == '!') {
            const size_t end = blocks(i + 2);
            if (!(u(i + 1) == 0xFF && f.compare(i + 3, 12, "\x0BNETSCAPE2.0") != 0)) out += f.substr(i, end - i);
            i = end;
        } else if (b == ',') {
            size_t at = i + 10;
            if (u(i + 9) & 0x80) at += 3 * (size_t(2) << (u(i + 9) & 7));
            const size_t end = blocks(at + 1);
            out += f.substr(i, end - i);
            i = end;
        } else {
            out += f.substr(i);
            break;
        }
    }
    return out;
}

/// What `giftext -c` says about a file.
struct ToolFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Interlaced = false;
    std::vector<uint32_t> Local;  ///< 0xRRGGBB entries
    bool HasGce = false;
    int Disposal = 0, Delay = 0, TransparentIndex = -1;
    bool Transparent = false;
};
struct ToolInfo {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Global;
    std::vector<ToolFrame> Frames;
    bool Ok = false;
};

inline ToolInfo ParseGiftext(const std::string& text) {
    ToolInfo info;
    std::istringstream in(text);
    std::string line;
    std::vector<uint32_t>* table = nullptr;
    ToolFrame pending;
    static const std::regex entry(R"(\s*(\d+): ([0-9a-f]{2})h ([0-9a-f]{2})h ([0-9a-f]{2})h)");
    int n = 0;
    while (std::getline(in, line)) {
        if (std::sscanf(line.c_str(), "\tScreen Size - Width = %d, Height = %d.", &info.Width, &info.Height) == 2) continue;
        if (line.find("Global Color Map:") != std::string::npos) {
            table = &info.Global;
            continue;
        }
        if (line.find("Image Has Color Map") != std::string::npos) {
            table = &info.Frames.back().Local;
            continue;
        }
        if (table) {
            bool any = false;
            for (std::sregex_iterator it(line.begin(), line.end(), entry), end; it != end; ++it) {
                table->push_back(uint32_t(std::stoul((*it)[2], nullptr, 16)) << 16 |
                                 uint32_t(std::stoul((*it)[3], nullptr, 16)) << 8 |
                                 uint32_t(std::stoul((*it)[4], nullptr, 16)));
                any = true;
            }
            if (any || line.find("Sort Flag") != std::string::npos) continue;
            if (line.empty()) table = nullptr;
        }
        if (line.find("graphics control") != std::string::npos) pending.HasGce = true;
        if (std::sscanf(line.c_str(), "\tDisposal Mode: %d", &n) == 1) pending.Disposal = n;
        if (std::sscanf(line.c_str(), "\tDelayTime: %d", &n) == 1) pending.Delay = n;
        if (std::sscanf(line.c_str(), "\tTransparent Index: %d", &n) == 1) pending.TransparentIndex = n;
        if (line.find("Transparency on: yes") != std::string::npos) pending.Transparent = true;
        if (line.rfind("Image #", 0) == 0) {
            info.Frames.push_back(pending);
            pending = ToolFrame();
        }
        ToolFrame* f = info.Frames.empty() ? nullptr : &info.Frames.back();
        if (f && std::sscanf(line.c_str(), "\tImage Size - Left = %d, Top = %d, Width = %d, Height = %d.", &f->Left,
                             &f->Top, &f->Width, &f->Height) == 4)
            continue;
        if (f && line.find("Image is Interlaced") != std::string::npos) f->Interlaced = true;
        if (line.find("GIF file terminated normally") != std::string::npos) info.Ok = true;
    }
    return info;
}

}  // namespace giftest
