/*
 * Reads EXIF data from JPEG and TIFF files into a tag list and some summary fields, and renders
 * them as text. ProcessFile and ProcessBytes clear the state, then let ReadJpegSections or
 * ReadTiffHeader store the bytes in Sections and set the byte order. ProcessExifDir walks the
 * directories recursively and appends to Tags, which the text methods later search by name. The
 * readers keep a pointer to the section's string, so it must stay in place while it is read. Reads
 * outside the data throw, and the two entry points turn that into ErrorText.
 */
#include "imaging/NVExif.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "imaging/NVIptc.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Streams.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

/// A TIFF file is read through this window.
constexpr int64_t TiffWindow = 256000;
/// A TIFF whose first directory lies beyond the window is read whole up to
/// this size.
constexpr int64_t TiffMaxRead = int64_t(64) << 20;
/// Sub-directories are followed at most this deep.
constexpr int MaxDirDepth = 8;
// FormatTagValue lists no more values of one tag than this, so a long array cannot produce an
// equally long text.
constexpr int MaxElements = 128;
// In millimetres, like the sensor diagonal that Add35mmFocalLength divides it by.
constexpr double FilmDiagonal = 43.26661531;

// Marks a successful read. LongInfoText and ShortInfoText compare ErrorText with it, so a
// different text, even an empty one, gives the error form.
const char* const NoError = "<none>";

// One hook serves all TImageInfo objects. As a static inside a function it is built on first use,
// whatever the order in which other files initialize their statics.
TImageInfo::MakerNoteHook& makerNoteHook() {
    static TImageInfo::MakerNoteHook h;
    return h;
}

// Recognizes the fallback row of findTagById. The name is compared too, because 0 can be a genuine
// tag number, as it is among the GPS tags of the EXIF standard.
bool isDefaultEntry(const TTagEntry& e) { return e.Tag == 0 && e.Name == "Unknown"; }

// Look-up of a table row by number: the last row with that number wins;
// without one, the "Unknown" default. Indexed once per table.
const TTagEntry& findTagById(uint16_t tag, const std::vector<TTagEntry>& table) {
    static const std::vector<int16_t> exifIndex = [] {
        // One slot for each 16-bit tag number, with -1 for a number that has no row. The loop
        // leaves out the table's last row, which is the "Unknown" default. Row numbers must fit in
        // int16_t.
        std::vector<int16_t> ix(65536, -1);
        const auto& t = ExifTagTable();
        for (size_t i = 0; i + 1 < t.size(); ++i) ix[t[i].Tag] = static_cast<int16_t>(i);
        return ix;
    }();
    const TTagEntry& unknown = ExifTagTable().back();
    // Compares addresses, not contents: a copy of the EXIF table would take the linear search
    // below. Other tables also fall back to the EXIF table's last row.
    if (&table == &ExifTagTable()) {
        int16_t i = exifIndex[tag];
        return i < 0 ? unknown : table[size_t(i)];
    }
    const TTagEntry* result = &unknown;
    for (const TTagEntry& e : table)
        if (e.Tag == tag) result = &e;
    return *result;
}

int tagRowByName(const std::string& name) {
    const auto& t = ExifTagTable();
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (SameText(t[i].Name, name)) return static_cast<int>(i);
    return -1;
}

// Cuts the text to 50 bytes and shows control characters as dots, so a tab between two letters
// becomes "a.b". The unsigned cast keeps bytes from 128 up, which would be negative in a signed
// char.
std::string printable(const std::string& s) {
    std::string out = s.substr(0, 50);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = '.';
    return out;
}

std::string upToZero(const std::string& s) {
    size_t z = s.find('\0');
    return z == std::string::npos ? s : s.substr(0, z);
}

}  // namespace

// ---- tEndInd ----------------------------------------------------------------

const std::string tEndInd::empty_;

// Positions count from 1 throughout this class, so position 1 is index 0 of the string. GetWord
// and GetLong read through here, which is why a damaged offset ends in EReadError and not in a
// read outside the buffer.
uint8_t tEndInd::Byte(int64_t pos) const {
    if (pos < 1 || pos > static_cast<int64_t>(buffer_->size())) throw EReadError("Read outside the data");
    return static_cast<uint8_t>((*buffer_)[static_cast<size_t>(pos - 1)]);
}

std::string tEndInd::Bytes(int64_t pos, int64_t count) const {
    // Compares count with the bytes that are left instead of adding it to pos, so a huge count
    // cannot overflow the sum. A count of 0 just past the last byte is accepted and gives an empty
    // string.
    if (count < 0 || pos < 1 || pos - 1 > static_cast<int64_t>(buffer_->size()) ||
        count > static_cast<int64_t>(buffer_->size()) - (pos - 1))
        throw EReadError("Read outside the data");
    return buffer_->substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count));
}

// The bytes 01 02 give 258 in big-endian order and 513 in little-endian order.
uint16_t tEndInd::GetWord(int64_t pos) const {
    uint16_t a = Byte(pos), b = Byte(pos + 1);
    return BigEndian ? static_cast<uint16_t>(a << 8 | b) : static_cast<uint16_t>(b << 8 | a);
}

uint32_t tEndInd::GetLong(int64_t pos) const {
    uint32_t a = Byte(pos), b = Byte(pos + 1), c = Byte(pos + 2), d = Byte(pos + 3);
    return BigEndian ? (a << 24 | b << 16 | c << 8 | d) : (d << 24 | c << 16 | b << 8 | a);
}

// Writes into the text passed in, not into the buffer, and in the byte order currently set. Unlike
// the reads it does not throw: a position where four bytes do not fit leaves the text unchanged.
void tEndInd::PutLong(std::string& text, uint32_t v, int64_t pos) const {
    if (pos < 1 || pos + 3 > static_cast<int64_t>(text.size())) return;
    size_t p = static_cast<size_t>(pos - 1);
    for (int i = 0; i < 4; ++i) {
        int shift = BigEndian ? 24 - 8 * i : 8 * i;
        text[p + size_t(i)] = static_cast<char>((v >> shift) & 0xFF);
    }
}

void tEndInd::PutWord(std::string& text, uint16_t v, int64_t pos) const {
    if (pos < 1 || pos + 1 > static_cast<int64_t>(text.size())) return;
    size_t p = static_cast<size_t>(pos - 1);
    text[p] = static_cast<char>(BigEndian ? v >> 8 : v & 0xFF);
    text[p + 1] = static_cast<char>(BigEndian ? v & 0xFF : v >> 8);
}

// ---- TImageInfo -------------------------------------------------------------

TImageInfo::TImageInfo(TNVImageData* owner, uint32_t flags) : Owner(owner), BuildFlags(flags) {
    Tags.reserve(48);
    (void)ExifTagTable();
    (void)GpsTagTable();
}

TImageInfo::~TImageInfo() = default;

// Replaces the hook for existing objects as well. ProcessExifDir calls it when it meets the maker
// note, so it has to be set before a file is read.
void TImageInfo::SetMakerNoteDecoder(MakerNoteHook hook) { makerNoteHook() = std::move(hook); }

// The first match wins and case is ignored. The other look-ups by name go through here, so when a
// tag occurs in several directories they report the one that was added first.
int TImageInfo::TagIndexOf(const std::string& name) const {
    for (size_t i = 0; i < Tags.size(); ++i)
        if (SameText(Tags[i].Name, name)) return static_cast<int>(i);
    return -1;
}

std::string TImageInfo::TagValueText(const std::string& name) const {
    int i = TagIndexOf(name);
    return i < 0 ? std::string() : Tags[size_t(i)].Display;
}

TTagEntry TImageInfo::TagByName(const std::string& name) const {
    int i = TagIndexOf(name);
    return i < 0 ? TTagEntry{} : Tags[size_t(i)];
}

// Gives one number for a raw value. Integer formats are not split into elements: the little-endian
// shorts 1 and 2 are the bytes 01 00 02 00 and give 131073. Values shorter than four bytes are not
// sign-extended, so a signed short of FF FF gives 65535. Rationals use their first pair, 28 and 10
// giving 2.8. Empty or short input, a zero denominator and the remaining formats give 0.
double TImageInfo::NumericValue(const std::string& raw, int format) const {
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(raw[i])); };
    switch (format) {
        case 1: case 3: case 4: case 6: case 8: case 9: {
            if (raw.empty()) return 0;
            // All bytes as one number; its low 32 bits, signed.
            uint32_t v = 0;
            size_t n = raw.size();
            if (BigEndian) {
                for (size_t i = n > 4 ? n - 4 : 0; i < n; ++i) v = v << 8 | byte(i);
            } else {
                for (size_t i = std::min<size_t>(n, 4); i-- > 0;) v = v << 8 | byte(i);
            }
            return static_cast<double>(static_cast<int32_t>(v));
        }
        case 5: case 10: {
            if (raw.size() < 8) return 0;
            tEndInd r;
            r.BigEndian = BigEndian;
            r.SetBuffer(&raw);
            uint32_t a = r.GetLong(1), b = r.GetLong(5);
            if (b == 0) return 0;
            if (format == 10) {
                if (static_cast<int32_t>(b) == 0) return 0;
                return double(static_cast<int32_t>(a)) / double(static_cast<int32_t>(b));
            }
            return double(a) / double(b);
        }
        default: return 0;
    }
}

double TImageInfo::TagNumericValue(const std::string& name) const {
    int i = TagIndexOf(name);
    if (i < 0) return 0;
    return NumericValue(Tags[size_t(i)].RawValue, Tags[size_t(i)].ValueType);
}

int64_t TImageInfo::TagIntValue(const std::string& name) const { return Round(TagNumericValue(name)); }

// Continues from IteratorPos and steps past the match before returning, so repeated calls list a
// group in order. The position is not rewound at the end; a new pass needs it set to 0 first. When
// nothing is left, out keeps its old contents.
bool TImageInfo::NextTagInGroup(int group, TTagEntry& out) {
    while (IteratorPos >= 0 && IteratorPos < TagCount()) {
        const TTagEntry& e = Tags[size_t(IteratorPos)];
        ++IteratorPos;
        if (e.Group == group) {
            out = e;
            return true;
        }
    }
    return false;
}

// Builds the text of a value from its elements, joined by commas. Integers go through the code
// list when there is one, and rationals appear as a fraction such as 28/10. A format text with %s
// then receives that text, while one without it receives NumericValue, here 2.8.
std::string TImageInfo::FormatTagValue(const std::string& raw, int format, const std::string& codeList,
                                       const std::string& formatText) const {
    if (format < 0 || format > 12) return "?";
    int size = BytesPerFormat[format];
    if (size == 0) return "0";
    tEndInd r;
    r.BigEndian = BigEndian;
    r.SetBuffer(&raw);
    std::string text;
    // The division ignores trailing bytes that do not fill an element: 7 bytes of shorts give 3
    // values.
    int64_t count = static_cast<int64_t>(raw.size()) / size;
    if (count > MaxElements) count = MaxElements;
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        int64_t p = 1 + i * size;
        switch (format) {
            case 1: case 3: case 4: case 6: case 8: case 9: {
                uint32_t v = size == 1 ? r.Byte(p) : size == 2 ? r.GetWord(p) : r.GetLong(p);
                std::string d = IntToStr(static_cast<int32_t>(v));
                text += codeList.empty() ? d : DecodeCode(codeList, d);
                break;
            }
            case 5: case 10: {
                text += IntToStr(static_cast<int32_t>(r.GetLong(p))) + "/" + IntToStr(static_cast<int32_t>(r.GetLong(p + 4)));
                if (!codeList.empty()) text += DecodeCode(codeList, text);
                break;
            }
            case 11: case 12: text += "-9999.99"; break;
            default: text += "?"; break;
        }
    }
    if (!formatText.empty()) {
        // text is assigned only after Format has returned, so a format that does not suit its
        // argument leaves the plain text in place.
        try {
            if (formatText.find("%s") != std::string::npos)
                text = Format(formatText, {text});
            else
                text = Format(formatText, {NumericValue(raw, format)});
        } catch (const Exception&) {
        }
    }
    return text;
}

// Walks one directory: a 2-byte entry count, then 12 bytes per entry. dirPos counts from 1, and
// base is added to offsets found in the file to turn them into such positions: 9 inside a JPEG
// section, where 8 bytes precede the TIFF data, and 1 for a TIFF file. The buffer and byte order
// must be set beforehand. A sub-directory is walked as soon as its pointer is met, so its tags
// come before the pointer's own entry in Tags.
void TImageInfo::ProcessExifDir(int64_t dirPos, int64_t base, const std::vector<TTagEntry>& table, int64_t dataLen,
                                int depth) {
    // Directories that point at each other, or at themselves, are walked once.
    if (depth > MaxDirDepth) return;
    for (int64_t v : visited_)
        if (v == dirPos) return;
    visited_.push_back(dirPos);

    // The test that follows refuses a count whose entries could not fit into the data at all: 100
    // entries take 1202 bytes. It does not consider where the directory starts, so entries beyond
    // the end still run into EReadError.
    int64_t count = GetWord(dirPos);
    // (base - 1: the offset base counted from 0)
    if (2 + 12 * count > (base - 1) + 1 + dataLen) {
        if (Owner) Owner->ErrorText = "Illegally sized directory";
        return;
    }
    bool display = (BuildFlags & bfDisplay) != 0;
    for (int64_t i = 0; i < count; ++i) {
        // Within an entry the tag is at e, the format at e + 2, the element count at e + 4 and the
        // value or its offset at e + 8. With dirPos 17 the second entry starts at 31.
        int64_t e = dirPos + 2 + 12 * i;
        uint16_t tag = GetWord(e);
        uint16_t format = GetWord(e + 2);
        uint32_t elements = GetLong(e + 4);
        // Formats outside the size table count as size 0 and are passed over.
        int64_t byteCount = format <= 12 ? int64_t(BytesPerFormat[format]) * elements : 0;
        if (byteCount == 0) continue;
        // A value of up to four bytes sits in the entry itself; a longer one is reached through an
        // offset. An 8-byte rational at offset 26 with base 9 is read from position 35.
        int64_t valuePos = byteCount <= 4 ? e + 8 : int64_t(GetLong(e + 8)) + base;
        // Throws when the value lies outside the data, which ends the whole walk and not just this
        // entry. The range is checked before anything is copied, so a false element count does not
        // cause a large allocation.
        std::string raw = Bytes(valuePos, byteCount);

        const TTagEntry& row = findTagById(tag, table);
        std::string shown;
        if (display) {
            if (format == 2) {
                // Drops the last byte, the zero that the count of an EXIF string includes. Empty
                // values were passed over above, so the subtraction cannot wrap.
                shown = raw.substr(0, raw.size() - 1);
            } else if (format == 7) {
                shown = "\"" + upToZero(raw) + "\"";
            } else {
                shown = FormatTagValue(raw, format, row.CodeList, row.FormatText);
            }
            // A decoder receives the full text; only text without a decoder is cut to 50
            // characters by printable.
            if (!isDefaultEntry(row) && row.Decoder)
                shown = row.Decoder(shown);
            else
                shown = printable(shown);
        }
        if (tag == 0x9286 && &table == &ExifTagTable()) {
            // The character-code prefix is 8 bytes; the text is the rest.
            UserCommentText = raw.size() > 8 ? Trim(raw.substr(8)) : std::string();
            shown = UserCommentText;
        }
        // GPS tags reuse small numbers with other meanings, so the summary fields are set from the
        // EXIF table alone. They are filled even without bfTagList, but Make, Model and PhotoDate
        // are copied from shown and stay empty without bfDisplay. A later entry overwrites an
        // earlier one.
        if (&table == &ExifTagTable()) {
            switch (tag) {
                case 0x010F: Make = shown.substr(0, 32); break;
                case 0x0110: Model = shown.substr(0, 40); break;
                case 0x0132:
                case 0x9003: PhotoDate = shown.substr(0, 20); break;
                case 0x0100:
                case 0xA002:
                    Width = static_cast<int32_t>(Round(NumericValue(raw, format)));
                    // Position, counted from 1, of the entry's value field. It holds the number
                    // itself when the value is a single short or long.
                    WidthAt = static_cast<int32_t>(e + 8);
                    WidthType = format;
                    break;
                case 0x0101:
                case 0xA003:
                    Height = static_cast<int32_t>(Round(NumericValue(raw, format)));
                    HeightAt = static_cast<int32_t>(e + 8);
                    HeightType = format;
                    break;
                case 0x9209: FlashValue = static_cast<int32_t>(Round(NumericValue(raw, format))); break;
                case 0x927C:
                    // The note and its position are stored before the hook runs, because the hook
                    // is handed this object. Without a hook MakerNoteKnown keeps its value.
                    MakerNoteBytes = raw;
                    MakerNoteAt = static_cast<int32_t>(valuePos);
                    if (makerNoteHook()) MakerNoteKnown = makerNoteHook()(*this) ? 1 : 0;
                    break;
                case 0x8769:
                case 0x014A:
                case 0xA005: {
                    // Follows the first offset only, even when the entry lists several.
                    int64_t sub = int64_t(GetLong(valuePos)) + base;
                    if (sub != dirPos) ProcessExifDir(sub, base, ExifTagTable(), dataLen, depth + 1);
                    break;
                }
                case 0x8825: {
                    int64_t sub = int64_t(GetLong(valuePos)) + base;
                    if (sub != dirPos) ProcessExifDir(sub, base, GpsTagTable(), dataLen, depth + 1);
                    break;
                }
                default: break;
            }
        }
        if ((BuildFlags & bfTagList) && !isDefaultEntry(row)) {
            TTagEntry t = row;
            t.Display = shown;
            t.RawValue = raw;
            t.RawSize = static_cast<int32_t>(byteCount);
            t.RawAt = static_cast<int32_t>(valuePos);
            t.ValueType = format;
            Tags.push_back(std::move(t));
        }
    }
}

// Works out the 35 mm equivalent when the file does not give one. It needs Width, Height and the
// tags, so it runs after the walk. With 3000 x 2000 pixels at 5000 per inch the sensor is 15.24 x
// 10.16 mm, its diagonal 18.32 mm and the ratio 2.362; a focal length of 50 becomes 118.11.
void TImageInfo::Add35mmFocalLength() {
    if (TagIndexOf("FocalLengthin35mmFilm") >= 0) return;
    int64_t unit = TagIntValue("FocalPlaneResolutionUnit");
    if (unit < 1) unit = TagIntValue("ResolutionUnit");
    // Millimetres per unit: 2 stands for inches, 3 for centimetres. Any other unit gives 0 and
    // ends the method below.
    double factor = unit == 2 ? 25.4 : unit == 3 ? 10.0 : 0.0;
    double fl = TagNumericValue("FocalLength");
    if (factor == 0 || fl == 0) return;
    double sw = 0, sh = 0;
    int64_t x = TagIntValue("FocalPlaneXResolution");
    if (x > 0) sw = Width * factor / double(x);
    int64_t y = TagIntValue("FocalPlaneYResolution");
    if (y > 0) sh = Height * factor / double(y);
    // The product is 0 when either side is unknown, which also keeps the division below away from
    // 0.
    if (sw * sh <= 0) return;
    double ratio = FilmDiagonal / std::sqrt(sw * sw + sh * sh);
    int row = tagRowByName("FocalLengthIn35mmFilm");
    if (row < 0) return;
    TTagEntry t = ExifTagTable()[size_t(row)];
    t.Display = Format("%5.2f", {fl * ratio});
    // The value is computed and has no place in the file, so the raw fields are emptied.
    // TagNumericValue therefore gives 0 for this tag; its number is found in Display alone.
    t.RawValue.clear();
    t.RawSize = 0;
    t.RawAt = 0;
    t.FormatText = "%s mm";
    t.ValueType = 10;
    Tags.push_back(std::move(t));
}

// Walks a directory inside a maker note with the note as the current buffer, and puts the section
// back on every way out. dirStart counts from 0 while the read methods count from 1, hence the
// added ones. Entries go to Tags as group 1.
void TImageInfo::WalkMakerNoteDir(const std::string& note, const std::vector<TTagEntry>& table, int64_t dirStart,
                                  int64_t shift, int64_t outsideBase) {
    const std::string* section = &Buffer();
    SetBuffer(&note);
    try {
        int64_t count = GetWord(dirStart + 1);
        for (int64_t i = 0; i < count; ++i) {
            // Cleared for each entry, so a flag set by one decoder does not suppress the next tag.
            MakerEntryDecoded = false;
            int64_t e = dirStart + 2 + 12 * i;  // note offset from 0
            uint16_t tag = GetWord(e + 1);
            uint16_t format = GetWord(e + 3);
            uint32_t elements = GetLong(e + 5);
            int64_t byteCount = format <= 12 ? int64_t(BytesPerFormat[format]) * elements : 0;
            std::string raw;
            bool outside = false;
            int64_t rawAt = 0;
            if (byteCount <= 4) {
                raw = Bytes(e + 8 + 1, byteCount);
            } else {
                int64_t x = GetLong(e + 8 + 1);
                // shift selects what the note's offsets count from. With dirStart 8, a shift of 9
                // makes at equal to x, counted from the note's start; a shift of 1 gives x + 8,
                // counted from the directory.
                int64_t at = x + dirStart + 1 - shift;  // note offset
                if (at >= 0 && byteCount <= static_cast<int64_t>(note.size()) - at) {
                    raw = note.substr(size_t(at), size_t(byteCount));
                } else {
                    // Not inside the note: the value is looked for in the EXIF
                    // section, and only where the section really has it.
                    int64_t pos = x + outsideBase;  // section position from 1
                    int64_t have = static_cast<int64_t>(section->size());
                    // Drops this entry alone and goes on, whereas ProcessExifDir lets the
                    // exception end the read.
                    if (pos < 1 || byteCount > have - (pos - 1)) continue;
                    raw = section->substr(size_t(pos - 1), size_t(byteCount));
                    outside = true;
                    rawAt = pos;
                }
            }
            // A number may have several rows: the first supplies the name, format text and
            // decoder, the last the code list.
            const TTagEntry* row = nullptr;
            const TTagEntry* lastRow = nullptr;
            for (const TTagEntry& r : table)
                if (r.Tag == tag) {
                    if (!row) row = &r;
                    lastRow = &r;
                }
            std::string name = row ? row->Desc : std::string("Unknown");
            if (SameText(name, "SKIP")) continue;
            std::string shown;
            if (format == 2) {
                shown = "\"" + upToZero(raw) + "\"";
            } else if (format == 7) {
                shown = "\"" + raw + "\"";
            } else {
                try {
                    shown = FormatTagValue(raw, format, lastRow ? lastRow->CodeList : std::string(),
                                           row ? row->FormatText : std::string());
                } catch (const Exception&) {
                    shown = "\"" + raw + "\"";
                }
            }
            if (row && row->Decoder)
                shown = row->Decoder(shown);
            else
                shown = printable(shown);
            // A decoder that listed the value's parts itself stands for it.
            if (MakerEntryDecoded) continue;
            if (!row || row->Tag == 0) continue;
            if (outside) shown += " [outside the note]";
            if (BuildFlags & bfTagList) {
                TTagEntry t = *row;
                t.Display = shown;
                t.RawValue = raw;
                t.RawSize = static_cast<int32_t>(raw.size());
                t.RawAt = static_cast<int32_t>(rawAt);
                t.ValueType = format;
                t.Group = 1;
                Tags.push_back(std::move(t));
            }
        }
    } catch (...) {
        // The buffer must point to the section again before the exception leaves: the note belongs
        // to the caller, and a directory walk that started the hook reads through the same buffer.
        MakerEntryDecoded = false;
        SetBuffer(section);
        throw;
    }
    MakerEntryDecoded = false;
    SetBuffer(section);
}

// Lets a decoder list the parts of one value as separate tags. Does nothing without bfTagList; the
// entry has no position in the file.
void TImageInfo::AddMakerEntry(const std::string& name, const std::string& value, uint16_t type) {
    if (!(BuildFlags & bfTagList)) return;
    TTagEntry t;
    t.Group = 1;
    t.Name = t.Desc = name;
    t.Display = t.RawValue = value;
    t.RawSize = static_cast<int32_t>(value.size());
    t.ValueType = type;
    Tags.push_back(std::move(t));
}

std::string TImageInfo::exposureText() const {
    std::string e = TagValueText("ExposureTime");
    if (e.empty()) e = TagValueText("ShutterSpeedValue");
    return e;
}

namespace {
std::string errorForm(const TNVImageData* o) {
    return "File Name: " + ExtractFileName(o->FileName) + "\r\n" + "Exif Error: " + o->ErrorText;
}
std::string fileDateText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    // strftime returns 0 when the text does not fit, and the buffer's contents are then undefined.
    // %x and %X follow the current locale.
    if (std::strftime(buf, sizeof buf, "%x %X", &tm) == 0) return std::string();
    return buf;
}
}  // namespace

// Returns an empty text without EXIF data and the short error form after a failed read. Optional
// lines are left out when their tag is missing. The size is divided down to whole units, so 2047
// bytes show as 1k.
std::string TImageInfo::LongInfoText() const {
    if (!Owner || !Owner->HasEXIF()) return std::string();
    if (Owner->ErrorText != NoError) return errorForm(Owner);
    std::vector<std::string> lines;
    lines.push_back("File Name: " + ExtractFileName(Owner->FileName));
    lines.push_back("File Size: " + IntToStr(Owner->FileSize / 1024) + "k");
    lines.push_back("File Date: " + fileDateText(Owner->FileDate));
    lines.push_back("Photo Date: " + PhotoDate);
    lines.push_back("Make (Model): " + Make + " (" + Model + ")");
    lines.push_back("Dimensions: " + IntToStr(Width) + " x " + IntToStr(Height));
    if (BuildFlags & bfDisplay) {
        auto add = [&](const std::string& label, const std::string& v) {
            if (!v.empty()) lines.push_back(label + v);
        };
        add("Exposure Time: ", exposureText());
        add("Focal Length: ", TagValueText("FocalLength"));
        add("Focal Length (35mm): ", TagValueText("FocalLengthin35mmFilm"));
        add("FNumber: ", TagValueText("FNumber"));
        add("ISO: ", TagValueText("ISOSpeedRatings"));
        lines.push_back(std::string("Flash: ") + ((FlashValue & 1) ? "Yes" : "No"));
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

std::string TImageInfo::ShortInfoText() const {
    if (!Owner || !Owner->HasEXIF()) return std::string();
    if (Owner->ErrorText != NoError) return errorForm(Owner);
    std::string s = "Date:--";
    size_t blank = PhotoDate.find(' ');
    // Splits the date from the time at the first blank and takes 8 characters of time, enough for
    // hours, minutes and seconds with their colons. Without a blank the whole text stands before
    // "--at--".
    if (blank == std::string::npos) {
        s += PhotoDate + "--at--";
    } else {
        s += PhotoDate.substr(0, blank + 1) + "--at--" + PhotoDate.substr(blank + 1, 8);
    }
    bool camera = !(Make + Model).empty();
    if (camera) s += ",--Camera:--" + Make + "--" + Model;
    std::string sw = TagValueText("Software");
    if (!sw.empty()) s += "--Software:--" + sw;
    s += "\r\nPixels:--" + IntToStr(Width) + "*" + IntToStr(Height);
    std::string ex = exposureText();
    if (!ex.empty()) s += ",--Exposure:--" + ex;
    std::string fl = TagValueText("FocalLength");
    if (!fl.empty()) s += ",--Focal--Length:--" + fl;
    std::string fl35 = TagValueText("FocalLengthin35mmFilm");
    if (!fl35.empty()) s += ",--Focal--Length(35mm):--" + fl35;
    std::string f = TagValueText("FNumber");
    if (!f.empty()) s += "\r\nFNumber:--" + f;
    if (camera) {
        std::string iso = TagValueText("ISOSpeedRatings");
        if (!iso.empty()) s += ",--ISO:--" + iso;
        s += std::string(",--Flash:--") + ((FlashValue & 1) ? "Yes" : "No");
    }
    return s;
}

// ---- TNVImageData -----------------------------------------------------------

TNVImageData::TNVImageData(uint32_t flags) : BuildFlags(flags) {}

TNVImageData::~TNVImageData() = default;

// Both entry points call this first, and ReadJpegSections depends on it: an index of -1 means that
// no such section has been found yet. The buffer pointer and the Exif and Iptc objects go as well,
// since the sections they were made for are gone.
void TNVImageData::Clear() {
    Sections.clear();
    // The stores read the held sections in place: no reallocation while a
    // file is read.
    Sections.reserve(MaxSections + 1);
    ExifIndex = IptcIndex = CommentIndex = JfifIndex = -1;
    FromTiff = false;
    FileName.clear();
    FileDate = 0;
    FileSize = 0;
    ErrorText.clear();
    BigEndian = false;
    SetBuffer(nullptr);
    Exif.reset();
    Iptc.reset();
}

std::string TNVImageData::GetCommentText() const {
    const TSection* c = CommentSection();
    if (!c || c->Data.size() < 2) return std::string();
    // The first two bytes are the section length, high byte first, and include themselves: 00 07
    // announces 5 bytes of text. For a section cut short, substr returns what there is.
    int64_t len = (static_cast<unsigned char>(c->Data[0]) << 8 | static_cast<unsigned char>(c->Data[1])) - 2;
    if (len <= 0) return std::string();
    std::string text = c->Data.substr(2, static_cast<size_t>(len));
    // Writers that store a C string leave its zero byte; it is not text.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

namespace {

/// Reads a stream through a buffer: the section reader takes its bytes one
/// and two at a time.
class TBufferedReader : public TStream {
public:
    explicit TBufferedReader(TStream& src) : src_(src) {}
    int64_t Read(void* buf, int64_t count) override {
        auto* out = static_cast<uint8_t*>(buf);
        int64_t done = 0;
        while (done < count) {
            if (pos_ == len_) {
                // With the buffer empty, a request at least as large as the buffer is read
                // straight into the caller's memory, without a second copy.
                if (count - done >= int64_t(sizeof buf_)) {
                    int64_t n = src_.Read(out + done, count - done);
                    if (n <= 0) break;
                    done += n;
                    continue;
                }
                len_ = src_.Read(buf_, sizeof buf_);
                pos_ = 0;
                if (len_ <= 0) {
                    len_ = 0;
                    break;
                }
            }
            int64_t n = std::min(count - done, len_ - pos_);
            std::memcpy(out + done, buf_ + pos_, size_t(n));
            pos_ += n;
            done += n;
        }
        return done;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        // The source is ahead of the caller by the bytes still buffered: after 2 of 16384 bytes
        // have been used it stands at 16384, and the caller's position is 2.
        int64_t here = src_.Seek(0, TSeekOrigin::soCurrent) - (len_ - pos_);
        int64_t target = origin == TSeekOrigin::soBeginning ? offset
                         : origin == TSeekOrigin::soCurrent ? here + offset
                                                            : src_.Size() + offset;
        // The buffered bytes belong to the old position, so the next Read has to fetch new ones.
        pos_ = len_ = 0;
        return src_.Seek(target, TSeekOrigin::soBeginning);
    }
    int64_t Size() const override { return src_.Size(); }
    void SetSize(int64_t) override {}

private:
    TStream& src_;
    uint8_t buf_[16384];
    int64_t pos_ = 0, len_ = 0;
};

/// A file opened for reading by descriptor: one open, one fstat, and the
/// reads the buffer above asks for.
class TFdReadStream : public TStream {
public:
    explicit TFdReadStream(int fd) : fd_(fd) {}
    // The stream owns the descriptor. Copying is disabled so that it is closed once.
    ~TFdReadStream() override { ::close(fd_); }
    TFdReadStream(const TFdReadStream&) = delete;
    TFdReadStream& operator=(const TFdReadStream&) = delete;
    int64_t Read(void* buf, int64_t count) override {
        int64_t done = 0;
        while (done < count) {
            ssize_t n = ::read(fd_, static_cast<uint8_t*>(buf) + done, size_t(count - done));
            // A read interrupted by a signal is repeated; end of file or another error returns the
            // bytes read so far.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        return done;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
        off_t r = ::lseek(fd_, offset, whence);
        if (r < 0) throw EReadError("Seek error");
        return r;
    }
    int64_t Size() const override {
        struct stat st{};
        return ::fstat(fd_, &st) == 0 ? int64_t(st.st_size) : 0;
    }
    void SetSize(int64_t) override {}

private:
    int fd_;
};

int readByte(TStream& s) {
    uint8_t b;
    if (s.Read(&b, 1) != 1) throw EReadError("Read past the end of the file");
    return b;
}
}  // namespace

// Collects sections up to the picture data and handles EXIF as soon as it is met. Clear must have
// run before. Running out of data in a marker or length throws EReadError.
bool TNVImageData::ReadJpegSections(TStream& s) {
    if (readByte(s) != 0xFF || readByte(s) != 0xD8) return false;
    while (SectionCount() < MaxSections) {
        int type;
        // Runs over the 0xFF that opens a marker and any fill bytes after it; type is the first
        // other byte.
        do {
            type = readByte(s);
        } while (type == 0xFF);
        TSection sec;
        sec.Type = static_cast<uint8_t>(type);
        // The end marker has no length field, so it is stored without data.
        if (type == 0xD9) {
            Sections.push_back(std::move(sec));
            break;
        }
        int hi = readByte(s), lo = readByte(s);
        sec.Length = hi << 8 | lo;
        if (sec.Length < 2) throw EReadError("Section length below 2");
        sec.Data.resize(size_t(sec.Length));
        sec.Data[0] = static_cast<char>(hi);
        sec.Data[1] = static_cast<char>(lo);
        int64_t got = s.Read(&sec.Data[2], sec.Length - 2);
        // Keeps the bytes that did arrive, while Length still holds the announced size.
        if (got < sec.Length - 2) sec.Data.resize(size_t(2 + (got > 0 ? got : 0)));
        Sections.push_back(std::move(sec));
        int index = SectionCount() - 1;
        // A file without metadata by its fifth held section is given up instead of being read
        // further.
        if (SectionCount() == 5 && !HasMetaData()) return false;
        // This reference and the buffer pointer taken from it outlast later push_back calls only
        // because Clear reserved room for MaxSections + 1 sections.
        TSection& held = Sections[size_t(index)];
        switch (type) {
            case 0xE1: {
                // Only an EXIF APP1 is the EXIF section; an XMP packet before
                // it is not taken for it.
                bool exif = held.Data.size() >= 8 && std::memcmp(held.Data.data() + 2, "Exif\0\0", 6) == 0;
                if (SectionCount() <= 5 && ExifIndex < 0 && exif) {
                    ExifIndex = index;
                    Exif = std::make_unique<TImageInfo>(this, BuildFlags);
                    SetBuffer(&held.Data);
                    ProcessEXIF();
                } else {
                    // Removed again, so it counts neither towards the five sections above nor
                    // towards MaxSections.
                    Sections.pop_back();
                }
                break;
            }
            case 0xED:
                if (IptcIndex < 0) {
                    IptcIndex = index;
                    Iptc = std::make_unique<TIPTCdata>(this);
                }
                break;
            case 0xFE: CommentIndex = index; break;
            case 0xE0: JfifIndex = index; break;
            default: break;
        }
        // Compressed picture data follow this marker, and they are not divided into sections with
        // lengths.
        if (type == 0xDA) break;
    }
    return HasMetaData();
}

// The section starts with 2 length bytes and the 6 bytes "Exif" and two zeros, so the TIFF data
// begin at position 9: byte order there, offset of the first directory at 13.
void TNVImageData::ProcessEXIF() {
    if (!Exif) Exif = std::make_unique<TImageInfo>(this, BuildFlags);
    TSection* sec = ExifSection();
    if (!sec) return;
    const std::string& d = sec->Data;
    SetBuffer(&d);
    if (d.size() < 7 || std::memcmp(d.data() + 2, "Exif\0", 5) != 0) {
        ErrorText = "Incorrect Exif header";
        return;
    }
    std::string order = Bytes(9, 2);
    if (order == "II") {
        BigEndian = false;
    } else if (order == "MM") {
        BigEndian = true;
    } else {
        ErrorText = "Invalid Exif alignment marker";
        return;
    }
    Exif->BigEndian = BigEndian;
    Exif->SetBuffer(&d);
    Exif->FromTiff = false;
    uint32_t first = GetLong(13);
    // An offset of 0 is treated as 8, the place right after the TIFF header: both give 16, and the
    // directory is read at position 17.
    int64_t dir = first == 0 ? 16 : 8 + int64_t(first);
    Exif->ProcessExifDir(dir + 1, 8 + 1, ExifTagTable(), sec->Length - 6, 0);
    Exif->Add35mmFocalLength();
}

bool TNVImageData::ReadTiffHeader(TStream& s) {
    uint8_t head[8] = {};
    if (s.Read(head, 2) != 2) return false;
    bool big;
    if (head[0] == 'I' && head[1] == 'I')
        big = false;
    else if (head[0] == 'M' && head[1] == 'M')
        big = true;
    else
        return false;
    // The first directory is where the header says: writers often put it
    // after the picture data, not at offset 8.
    int64_t size = s.Size();
    s.SetPosition(0);
    int64_t want = std::min(size, TiffWindow);
    TSection sec;
    sec.Data.assign(size_t(want), '\0');
    if (want > 0) s.ReadBuffer(&sec.Data[0], want);
    BigEndian = big;
    SetBuffer(&sec.Data);
    // The offset is at byte 4 of the file, position 5. A file of fewer than 8 bytes makes GetLong
    // throw.
    int64_t dir = GetLong(5);
    if (dir + 2 > want && size > want) {
        int64_t all = std::min(size, TiffMaxRead);
        sec.Data.assign(size_t(all), '\0');
        s.SetPosition(0);
        s.ReadBuffer(&sec.Data[0], all);
    }
    sec.Length = static_cast<int32_t>(sec.Data.size());
    Sections.clear();
    Sections.push_back(std::move(sec));
    ExifIndex = 0;
    FromTiff = true;
    Exif = std::make_unique<TImageInfo>(this, BuildFlags);
    Exif->FromTiff = true;
    Exif->BigEndian = big;
    const std::string& d = Sections[0].Data;
    // Until here the buffer was the local section, whose data have just been moved into Sections;
    // both readers must now point to the held copy.
    SetBuffer(&d);
    Exif->SetBuffer(&d);
    // Offsets in a TIFF file count from its first byte, so a base of 1 turns offset 0 into
    // position 1.
    Exif->ProcessExifDir(dir + 1, 1, ExifTagTable(), static_cast<int64_t>(d.size()), 0);
    Exif->Add35mmFocalLength();
    return true;
}

bool TNVImageData::ProcessBytes(const std::string& bytes, bool tiff) {
    TMemoryStream m(bytes);
    Clear();
    ErrorText = "Not an EXIF file";
    try {
        bool ok = tiff ? ReadTiffHeader(m) : ReadJpegSections(m);
        if (!ok) return false;
        ErrorText = NoError;
        return true;
    } catch (const std::exception&) {
        // Exif and the tags found before the exception are kept, but with this ErrorText the text
        // methods give the error form.
        ErrorText = "Illegal Exif construction";
        return false;
    }
}

// The extension, not the contents, decides which reader is used. A missing file or one that is not
// a regular file returns false with FileName and ErrorText empty; from then on FileName is set and
// a failure leaves a message in ErrorText.
bool TNVImageData::ProcessFile(const std::string& fileName) {
    Clear();
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0) {
        // A file that exists but cannot be opened is a failed read.
        if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    FileName = fileName;
    FileDate = st.st_mtime;
    FileSize = static_cast<int64_t>(st.st_size);
    ErrorText = "Not an EXIF file";
    std::string ext = LowerCase(ExtractFileExt(fileName));
    bool jpeg = ext == ".jpg" || ext == ".jpeg" || ext == ".jpe";
    bool tiff = ext == ".tif" || ext == ".tiff" || ext == ".nef";
    if (!jpeg && !tiff) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (fd < 0) {
        ErrorText = "Illegal Exif construction";
        return false;
    }
    // From here the stream closes the descriptor; the returns above have to do it themselves.
    TFdReadStream f(fd);
    try {
        TBufferedReader in(f);
        bool ok = tiff ? ReadTiffHeader(in) : ReadJpegSections(in);
        if (!ok) return false;
        ErrorText = NoError;
        return true;
    } catch (const std::exception&) {
        ErrorText = "Illegal Exif construction";
        return false;
    }
}

}  // namespace orv
