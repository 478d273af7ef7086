#pragma once
// Builds EXIF sections and JPEG files byte by byte for the reader tests:
// directories in either byte order, with values placed after them.

#include <cstdint>
#include <string>
#include <vector>

namespace exiftest {

struct Entry {
    uint16_t tag;
    uint16_t format;
    uint32_t count;
    std::string data;  // the value bytes (inline when 4 or fewer)
    bool rawOffset = false;  // data holds the 4 offset bytes as given
};

class Tiff {
public:
    explicit Tiff(bool big) : big_(big) {}
    std::string u16(uint32_t v) const {
        std::string s(2, '\0');
        s[big_ ? 0 : 1] = char((v >> 8) & 0xFF);
        s[big_ ? 1 : 0] = char(v & 0xFF);
        return s;
    }
    std::string u32(uint32_t v) const {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[size_t(big_ ? 3 - i : i)] = char((v >> (8 * i)) & 0xFF);
        return s;
    }
    std::string rational(uint32_t a, uint32_t b) const { return u32(a) + u32(b); }
    static Entry ascii(uint16_t tag, const std::string& s) { return Entry{tag, 2, uint32_t(s.size() + 1), s + '\0'}; }
    Entry shortv(uint16_t tag, uint16_t v) const { return Entry{tag, 3, 1, u16(v)}; }
    Entry longv(uint16_t tag, uint32_t v) const { return Entry{tag, 4, 1, u32(v)}; }
    Entry rat(uint16_t tag, uint32_t a, uint32_t b) const { return Entry{tag, 5, 1, rational(a, b)}; }

    /// A directory at TIFF offset `at` (its values follow it); `next` is the
    /// link to the following directory. Returns the bytes from `at` on.
    std::string dir(uint32_t at, const std::vector<Entry>& entries, uint32_t next = 0) const {
        std::string head = u16(uint32_t(entries.size()));
        std::string values;
        uint32_t valueAt = at + 2 + 12 * uint32_t(entries.size()) + 4;
        std::string body;
        for (const Entry& e : entries) {
            body += u16(e.tag) + u16(e.format) + u32(e.count);
            if (e.rawOffset || e.data.size() <= 4) {
                std::string v = e.data;
                v.resize(4, '\0');
                body += v;
            } else {
                body += u32(valueAt + uint32_t(values.size()));
                values += e.data;
                if (values.size() % 2) values += '\0';
            }
        }
        return head + body + u32(next) + values;
    }
    /// "II"/"MM", 42, first directory offset 8, then `ifdAt8` placed at 8.
    std::string header(uint32_t first = 8) const { return std::string(big_ ? "MM" : "II") + u16(42) + u32(first); }

private:
    bool big_;
};

inline std::string be16(uint32_t v) { return std::string{char((v >> 8) & 0xFF), char(v & 0xFF)}; }

/// An APP1 EXIF section (marker included) around the TIFF bytes.
inline std::string app1(const std::string& tiff) {
    std::string payload = std::string("Exif\0\0", 6) + tiff;
    return "\xFF\xE1" + be16(uint32_t(payload.size() + 2)) + payload;
}
inline std::string segment(uint8_t marker, const std::string& payload) {
    return std::string{char(0xFF), char(marker)} + be16(uint32_t(payload.size() + 2)) + payload;
}

/// A Photoshop APP13 payload with the given IPTC datasets (record, dataset,
/// value).
struct Dataset {
    int record;
    int dataset;
    std::string value;
};
inline std::string iptcPayload(const std::vector<Dataset>& ds, bool signature = true) {
    std::string d;
    for (const Dataset& x : ds) d += std::string{char(0x1C), char(x.record), char(x.dataset)} + be16(uint32_t(x.value.size())) + x.value;
    std::string res = "8BIM" + be16(0x0404) + std::string(2, '\0') + std::string{char(0), char(0), char(d.size() >> 8), char(d.size() & 0xFF)} + d;
    if (res.size() % 2) res += '\0';
    return (signature ? std::string("Photoshop 3.0\0", 14) : std::string("Xhotoshop 9.9\0", 14)) + res;
}

}  // namespace exiftest
