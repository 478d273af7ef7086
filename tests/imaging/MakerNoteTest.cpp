// The maker-note decoder: notes written by exiv2 for each maker it writes,
// compared tag by tag with exiv2 and exiftool in both byte orders; notes of
// the makers exiv2 cannot write, built by hand; the choice of table; the
// packed-value decoders; values outside the note and broken notes.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "imaging/NVExif.h"
#include "imaging/NVFormats.h"
#include "imaging/jpegex.h"
#include "imaging/msData.h"
#include "platform/base/Streams.h"
#include "platform/base/SysUtils.h"
#include "tests/imaging/ExifTestSupport.h"
#include "tests/imaging/JpegTestSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace exiftest;
using jpegtest::q;
using jpegtest::run;

namespace {

// Fixture for the tests that go through a whole EXIF section. The decoder is a static hook of
// TImageInfo, so it is set before each test and cleared after it; nothing then leaks into tests
// that expect no decoder. Most of these tests build a small JPEG around a note (by hand, or by
// letting exiv2 edit the file), parse it with TNVImageData and read the decoded entries back as
// tag group 1. The plain TEST cases below call the layout chooser, the tables and the value
// decoders directly and need no hook.
class MakerNote : public ::testing::Test {
protected:
    void SetUp() override { InstallMakerNoteDecoder(); }
    void TearDown() override { TImageInfo::SetMakerNoteDecoder(nullptr); }
};

// The picture itself does not matter to any test; it only supplies a valid stream whose first two
// bytes are the SOI marker, the point where jpegWithExif cuts it.
std::string smallJpeg() {
    TBitmap b(16, 16);
    b.Fill(clRed);
    TJPEGImage j;
    j.AssignBitmap(b);
    TMemoryStream m;
    j.SaveToStream(m);
    return m.AsString();
}

/// A JPEG with the EXIF section of `tiff` right after its SOI.
std::string jpegWithExif(const std::string& tiff) {
    // Encoded once and shared by every later call, since the carrier is the same for all notes.
    static const std::string jpeg = smallJpeg();
    return jpeg.substr(0, 2) + app1(tiff) + jpeg.substr(2);
}

/// The Make, the maker note and what follows it in one EXIF sub-directory.
std::string tiffWithNote(bool big, const std::string& make, const std::string& note,
                         const std::vector<Entry>& after = {}) {
    // The offsets in the note must be written for one fixed place, so this layout is a contract
    // with the callers. With no `after` entries the EXIF directory has two, and its value area
    // starts at 100 + 2 + 2 * 12 + 4 = 130, which is where the note lies. Each entry in `after`
    // moves the note up by 12 bytes.
    Tiff t(big);
    // IFD0 at 8: Make and the EXIF pointer; the EXIF directory at 100.
    std::string ifd0 = t.dir(8, {Tiff::ascii(0x010F, make), t.longv(0x8769, 100)});
    std::string tiff = t.header() + ifd0;
    // Pads up to the offset 100 that the EXIF pointer holds. The resize would also cut a longer
    // IFD0, so Make must stay short enough to end before byte 100.
    tiff.resize(100, '\0');
    // The version's four bytes fit inside its entry, which leaves the note as the first value
    // after the directory. The version 0220 also matters for Nikon: it selects the form with a
    // header.
    std::vector<Entry> exif = {Entry{0x9000, 7, 4, "0220"}, Entry{0x927C, 7, uint32_t(note.size()), note}};
    exif.insert(exif.end(), after.begin(), after.end());
    return tiff + t.dir(100, exif);
}

// Collects group 1 in the order the entries were added. The tag iterator is state of `x`, so it is
// reset first; without that a second call on the same object would start where the last one
// stopped.
std::vector<TTagEntry> makerEntries(TImageInfo& x) {
    std::vector<TTagEntry> out;
    x.ResetTagIterator();
    TTagEntry e;
    while (x.NextTagInGroup(1, e)) out.push_back(e);
    return out;
}

// Gives the first entry with the tag. A missing tag gives a text no decoder is expected to return,
// so the comparison fails with a readable message.
std::string shownByTag(TImageInfo& x, uint16_t tag) {
    for (const TTagEntry& e : makerEntries(x))
        if (e.Tag == tag) return e.Display;
    return "(none)";
}

// For tests that look entries up by name. emplace keeps the first of two entries with the same
// name, so notes that repeat a name, as Canon does with "Focus Mode", are compared as a list
// instead. Looking up an absent name with [] gives an empty text, which then fails the comparison.
std::map<std::string, std::string> byName(TImageInfo& x) {
    std::map<std::string, std::string> m;
    for (const TTagEntry& e : makerEntries(x)) m.emplace(e.Name, e.Display);
    return m;
}

/// One tag as a tool reports it.
struct ToolTag {
    int tag;
    std::string group, type, value;
};

// Runs a command and returns its output by line, with line ends and trailing blanks removed. The
// exit status is not looked at: a command that fails simply gives few or no lines. A line longer
// than the buffer would arrive in pieces.
std::vector<std::string> lines(const std::string& cmd) {
    std::vector<std::string> out;
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[8192];
    while (fgets(buf, sizeof buf, p)) out.push_back(TrimRight(buf));
    pclose(p);
    return out;
}

/// exiv2 -pv: "0x0006 Canon ImageType Ascii 4 IMG".
std::vector<ToolTag> exiv2Tags(const std::string& file) {
    // The first five words are split at blanks and the rest of the line is the value, so values
    // with blanks inside stay whole. For the sample line above, hex gives 6, the count 4 is read
    // only to get past it, and the value is "IMG".
    std::vector<ToolTag> out;
    for (const std::string& l : lines("exiv2 -pv " + q(file))) {
        std::istringstream in(l);
        std::string hex, name, count, rest;
        ToolTag t;
        in >> hex >> t.group >> name >> t.type >> count;
        std::getline(in, rest);
        // strtol takes the 0x prefix in base 16 and gives 0 for text that is no number; tag 0 is
        // later turned away by `walked` in compareWithTools.
        t.tag = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
        t.value = Trim(rest);
        out.push_back(t);
    }
    return out;
}

/// exiftool -n -H -G1 -s: "[Canon]  0x0006 CanonImageType : IMG".
std::vector<ToolTag> exiftoolTags(const std::string& file) {
    std::vector<ToolTag> out;
    for (const std::string& l : lines("exiftool -n -H -G1 -s -MakerNotes:all " + q(file))) {
        // The first " : " ends the name column, so a value that contains the same characters is
        // kept whole. Lines that do not start with a bracketed group are messages or headings and
        // are passed over.
        size_t close = l.find(']'), colon = l.find(" : ");
        if (l.empty() || l[0] != '[' || close == std::string::npos || colon == std::string::npos) continue;
        ToolTag t;
        t.group = l.substr(1, close - 1);
        std::istringstream in(l.substr(close + 1));
        std::string hex;
        in >> hex;
        t.tag = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
        t.value = l.substr(colon + 3);
        out.push_back(t);
    }
    return out;
}

/// Our raw value in the tools' form: ASCII up to its zero, UNDEFINED as byte
/// numbers, numbers and fractions blank-separated.
std::string rawForm(const TImageInfo& x, const TTagEntry& e, int order = -1) {
    // Without a zero byte find gives npos, and substr then returns the whole value.
    if (e.ValueType == 2) return e.RawValue.substr(0, e.RawValue.find('\0'));
    // The bytes "0210" become "48 50 49 48", the form in which exiv2 prints UNDEFINED values and
    // in which the sets below write them.
    if (e.ValueType == 7) {
        std::string s;
        for (unsigned char c : e.RawValue) s += (s.empty() ? "" : " ") + std::to_string(c);
        return s;
    }
    // Numbers are formatted through a scratch object, so the byte order can be chosen without
    // touching `x`. This is needed for notes whose order differs from the file's: after parsing,
    // x.BigEndian is the file's order again. An order below 0 takes the file's, 1 is big-endian
    // and 0 little-endian. "0, 200" then becomes "0 200".
    TImageInfo f(nullptr, bfAll);
    f.BigEndian = order < 0 ? x.BigEndian : order == 1;
    return StringReplace(f.FormatTagValue(e.RawValue, e.ValueType, "", ""), ", ", " ");
}

// One maker as exiv2 writes it and both tools name it. Each text in `sets` is the tail of an exiv2
// "set" command, put after "Exif.<group>.", and `table` is the tag table our decoder should have
// used.
struct MakerCase {
    const char* label;
    const char* make;
    const char* group;      // exiv2's group of the note
    const char* toolGroup;  // exiftool's
    TMakerTable table;
    std::vector<std::string> sets;  // "0xNNNN Type values"
    int noteOrder;                  // -1: the file's byte order; 0 II, 1 MM whatever the file's
};

// DecodedTextsOfExiv2Notes picks cases by position (0 Canon, 1 Nikon, 2 Olympus, 3 Fujifilm, 5
// Casio), so a new maker belongs at the end.
const std::vector<MakerCase>& makerCases() {
    static const std::vector<MakerCase> c = {
        {"Canon", "Canon", "Canon", "Canon", TMakerTable::Canon,
         {"0x0006 Ascii IMG:EOS 300D JPEG", "0x0007 Ascii Firmware 1.1.1", "0x0008 Long 1234567",
          "0x0009 Ascii Ann", "0x000c Long 560012345"},
         -1},
        {"Nikon with header", "NIKON CORPORATION", "Nikon3", "Nikon", TMakerTable::Nikon,
         {"0x0001 Undefined 48 50 49 48", "0x0002 Short 0 200", "0x0004 Ascii FINE ", "0x0005 Ascii AUTO",
          "0x000b Short 3 4", "0x0095 Ascii OFF", "0x0089 Short 16"},
         -1},
        {"Olympus", "OLYMPUS OPTICAL CO.,LTD", "Olympus", "Olympus", TMakerTable::Olympus,
         {"0x0200 Long 0 1 0", "0x0201 Short 2", "0x0202 Short 1", "0x0204 Rational 0/100",
          "0x0207 Ascii OV10-71", "0x0209 Undefined 79 76 89 77 80 85 83 0"},
         -1},
        {"Fujifilm", "FUJIFILM", "Fujifilm", "FujiFilm", TMakerTable::Fujifilm,
         {"0x1000 Ascii NORMAL ", "0x1001 Short 3", "0x1002 Short 256", "0x1010 Short 1",
          "0x1011 SRational 1/3", "0x1031 Short 512", "0x1300 Short 1"},
         0},
        {"Minolta", "Minolta Co., Ltd.", "Minolta", "Minolta", TMakerTable::Minolta,
         {"0x0e00 Undefined 1 2 3 4 5 6 7 8 9 10"}, -1},
        {"Casio", "CASIO", "Casio", "Casio", TMakerTable::Casio,
         {"0x0001 Short 1", "0x0002 Short 3", "0x0006 Long 1500 7", "0x000a Long 65537", "0x0014 Short 100",
          "0x0007 Short 129"},
         -1},
    };
    return c;
}

// Builds the command up to, but not including, the file name, so callers can add more -M options
// before it. Make is set in the same run because the choice of table depends on it. The texts end
// up between single quotes and must not contain one.
std::string exiv2Sets(const std::string& make, const std::string& group, const std::vector<std::string>& sets) {
    std::string cmd = "exiv2 -M" + q("set Exif.Image.Make " + make);
    for (const std::string& s : sets) cmd += " -M" + q("set Exif." + group + "." + s);
    return cmd;
}

/// Compares our group-1 entries of the file with both tools; returns how many
/// tags were compared.
int compareWithTools(const std::string& file, const MakerCase& c, TImageInfo& x, const std::string& where) {
    const std::vector<TTagEntry>& table = MakerTagTable(c.table);
    // Tells whether a tag should appear as one plain entry with its raw value. Tags without a row,
    // rows with tag 0, rows marked SKIP and rows with a Decoder are left out of the comparison.
    // The first row with the tag decides.
    auto walked = [&](int tag) {
        for (const TTagEntry& r : table)
            if (r.Tag == tag) return r.Tag != 0 && !SameText(r.Desc, "SKIP") && !r.Decoder;
        return false;
    };
    std::vector<TTagEntry> mine = makerEntries(x);
    // The returned pointers point into `mine`, which is not changed after this.
    auto find = [&](int tag) -> const TTagEntry* {
        for (const TTagEntry& e : mine)
            if (e.Tag == tag) return &e;
        return nullptr;
    };
    int compared = 0;
    // A tag that exiv2 lists and the table walks must be among our entries, so a missing one is a
    // failure here. The checks are EXPECT, not ASSERT, because GoogleTest allows ASSERT only in
    // functions that return void.
    for (const ToolTag& t : exiv2Tags(file)) {
        if (t.group != c.group || !walked(t.tag)) continue;
        const TTagEntry* e = find(t.tag);
        EXPECT_NE(e, nullptr) << where << " tag " << t.tag;
        if (!e) continue;
        EXPECT_EQ(rawForm(x, *e, c.noteOrder), t.value) << where << " exiv2 tag " << t.tag;
        ++compared;
    }
    if (orvtest::HaveTool("exiftool")) {
        // This pass adds to the exiv2 pass and does not replace it: a tag we do not have is passed
        // over, as the loop above has already dealt with it. Comparisons are counted, not distinct
        // tags, so a tag that both tools list counts twice.
        for (const ToolTag& t : exiftoolTags(file)) {
            if (t.group != c.toolGroup || !walked(t.tag)) continue;
            const TTagEntry* e = find(t.tag);
            // exiftool scales these even with -n.
            bool scaled = (c.table == TMakerTable::Casio && t.tag == 0x0006) ||
                          (c.table == TMakerTable::CasioSecond && t.tag == 0x2022);
            // Types 5 and 10 are fractions, which exiftool prints as one decimal number where our
            // raw form keeps "1/3"; type 7 is UNDEFINED, which our raw form gives as byte numbers.
            if (!e || scaled || e->ValueType == 7 || e->ValueType == 5 || e->ValueType == 10) continue;
            EXPECT_EQ(Trim(rawForm(x, *e, c.noteOrder)), Trim(t.value)) << where << " exiftool tag " << t.tag;
            ++compared;
        }
    }
    return compared;
}

}  // namespace

// Every maker exiv2 writes, in a file of either byte order: each tag of the
// maker's table that exiv2 lists is ours with the same raw value, and what
// exiftool lists agrees too.
TEST_F(MakerNote, NotesWrittenByExiv2MatchTheTools) {
    if (!orvtest::HaveTool("exiv2")) GTEST_SKIP() << "exiv2 missing";
    for (const MakerCase& c : makerCases()) {
        for (bool big : {false, true}) {
            std::string where = std::string(c.label) + (big ? " MM" : " II");
            orvtest::TempDir dir;
            std::string file = dir.file("note.jpg");
            Tiff t(big);
            // The starting file has an empty IFD0 whose header fixes the byte order; exiv2 then
            // adds the tags and the note to it. That is how one set of commands gives both an II
            // and an MM file.
            orvtest::WriteFile(file, jpegWithExif(t.header() + t.dir(8, {})));
            // The version is given as character codes: 48 50 50 48 is "0220". For the Nikon case
            // this is what leads to the layout with a header.
            ASSERT_TRUE(run(exiv2Sets(c.make, c.group, c.sets) + " -M" +
                            q("set Exif.Photo.ExifVersion 48 50 50 48") + " " + q(file)))
                << where;
            TNVImageData d;
            ASSERT_TRUE(d.ProcessFile(file)) << where << d.ErrorText;
            TImageInfo& x = *d.Exif;
            // Checks that exiv2 kept the order of the starting file. It is an ASSERT because cases
            // with noteOrder -1 format their raw values in this order, and each later comparison
            // would be meaningless without it.
            ASSERT_EQ(x.BigEndian, big);
            EXPECT_EQ(x.MakerNoteKnown, 1) << where;
            int compared = compareWithTools(file, c, x, where);
            // Guards against a comparison that passes because nothing was compared, for example
            // when a tool's group name or output form does not match.
            EXPECT_GE(compared, int(c.sets.size())) << where;
        }
    }
}

// Decoded texts of the notes exiv2 writes follow the tables' code lists.
TEST_F(MakerNote, DecodedTextsOfExiv2Notes) {
    if (!orvtest::HaveTool("exiv2")) GTEST_SKIP() << "exiv2 missing";
    struct Expect {
        // Index into makerCases(), so the numbers here depend on the order of that list.
        size_t maker;
        std::map<std::string, std::string> shown;  // by name
    };
    // The expected texts follow from the values in makerCases(). Casio's 0x000a holds 65537 and
    // shows as "2X Digital Zoom", and Nikon's bytes 48 50 49 48 show as "0210". Text values are
    // shown in quotes, while values without a code list keep the ", " between their numbers.
    const std::vector<Expect> expected = {
        {0, {{"ImageType", "\"IMG:EOS 300D JPEG\""}, {"ImageNumber", "1234567"}, {"OwnerName", "\"Ann\""}}},
        {1, {{"Quality", "\"FINE\""}, {"ISOSpeed", "0, 200"}, {"FamilyID", "\"0210\""}, {"Mode", "16"}}},
        {2, {{"JpegQual", "HQ"}, {"Macro", "Macro"}, {"DigiZoom", "0/100"}, {"Firmware", "\"OV10-71\""}}},
        {3,
         {{"Sharpness", "Normal"},
          {"WhiteBalance", "Daylight"},
          {"FlashMode", "On"},
          {"PictureMode", "Shutter prior AE"},
          {"BlurWarning", "Blur warning"},
          {"FlashStrength", "1/3"}}},
        {5, {{"RecordingMode", "Single Shutter"}, {"Quality", "Fine"}, {"DigitalZoom", "2X Digital Zoom"},
             {"CCDSensitivity", "High"}, {"WhiteBalance", "Manual"}, {"ObjectDistance", "1500, 7"}}},
    };
    for (const Expect& ex : expected) {
        const MakerCase& c = makerCases()[ex.maker];
        orvtest::TempDir dir;
        std::string file = dir.file("note.jpg");
        Tiff t(false);
        orvtest::WriteFile(file, jpegWithExif(t.header() + t.dir(8, {})));
        ASSERT_TRUE(run(exiv2Sets(c.make, c.group, c.sets) + " -M" + q("set Exif.Photo.ExifVersion 48 50 50 48") +
                        " " + q(file)));
        TNVImageData d;
        ASSERT_TRUE(d.ProcessFile(file));
        auto shown = byName(*d.Exif);
        // operator[] gives an empty text for a name that was not decoded, so a missing entry shows
        // up as a mismatch.
        for (const auto& [name, text] : ex.shown) EXPECT_EQ(shown[name], text) << c.label << " " << name;
    }
}

// The other two Nikon forms exiv2 writes: the early note with its "Nikon"
// header and the one without a header, both walked when the EXIF version is
// not above 0210.
TEST_F(MakerNote, EarlyNikonNotes) {
    if (!orvtest::HaveTool("exiv2")) GTEST_SKIP() << "exiv2 missing";
    struct Form {
        const char* group;
        std::vector<std::string> sets;
        TMakerTable table;
        std::map<std::string, std::string> shown;
    };
    // Each form names the table it must lead to: the note with the early header has a table of its
    // own, while the one without a header uses the normal Nikon table and differs only in where
    // its directory starts.
    const std::vector<Form> forms = {
        {"Nikon2",
         {"0x0003 Short 6", "0x0004 Short 1", "0x0006 Short 5", "0x000a Rational 3/2",
          "0x0007 Short 3"},
         TMakerTable::NikonEarly,
         {{"Quality", "SXGA Fine"}, {"ColorMode", "Color"}, {"ISOSpeed", "ISO100"}, {"DigitalZoom", "3/2"},
          {"WhiteBalance", "Incandescense"}}},
        {"Nikon1", {"0x0004 Ascii FINE", "0x0002 Short 0 100", "0x0085 Rational 5/2"}, TMakerTable::Nikon,
         {{"Quality", "\"FINE\""}, {"ISOSpeed", "0, 100"}, {"ManualFocusDistance", "5/2"}}},
    };
    for (const Form& f : forms) {
        for (bool big : {false, true}) {
            orvtest::TempDir dir;
            std::string file = dir.file("nikon.jpg");
            Tiff t(big);
            orvtest::WriteFile(file, jpegWithExif(t.header() + t.dir(8, {})));
            // The version must be written here: 48 50 49 48 is "0210", the highest one for which
            // these two forms are chosen. With 0220 the note would be read as the later form,
            // whose directory starts at byte 18.
            ASSERT_TRUE(run(exiv2Sets("NIKON", f.group, f.sets) + " -M" + q("set Exif.Photo.ExifVersion 48 50 49 48") +
                            " " + q(file)));
            TNVImageData d;
            ASSERT_TRUE(d.ProcessFile(file));
            // compareWithTools takes a MakerCase, so one is put together for this form; the Nikon1
            // and Nikon2 groups have no place in makerCases().
            MakerCase c{f.group, "NIKON", f.group, "Nikon", f.table, f.sets, -1};
            EXPECT_GE(compareWithTools(file, c, *d.Exif, std::string(f.group) + (big ? " MM" : " II")),
                      int(f.sets.size()));
            auto shown = byName(*d.Exif);
            for (const auto& [name, text] : f.shown) EXPECT_EQ(shown[name], text) << f.group << " " << name;
        }
    }
}

// Casio's second form (written big-endian by exiv2).
TEST_F(MakerNote, CasioSecondNote) {
    if (!orvtest::HaveTool("exiv2")) GTEST_SKIP() << "exiv2 missing";
    orvtest::TempDir dir;
    std::string file = dir.file("qvc.jpg");
    Tiff t(true);
    orvtest::WriteFile(file, jpegWithExif(t.header() + t.dir(8, {})));
    std::vector<std::string> sets = {"0x0008 Short 2",       "0x0009 Short 4",   "0x001d Short 58",
                                     "0x3006 Ascii Tokyo",  "0x3002 Short 3",   "0x0e00 Undefined 1 2 3 4 5 6",
                                     "0x2022 Long 900",     "0x3001 Short 1",   "0x0014 Short 9"};
    ASSERT_TRUE(run(exiv2Sets("CASIO COMPUTER CO.,LTD.", "Casio2", sets) + " " + q(file)));
    // Makes sure exiv2 really wrote the second form. The "QVC" header is what selects the
    // CasioSecond table, so without it the checks below would be testing the first one.
    ASSERT_EQ(orvtest::ReadFile(file).find("QVC") != std::string::npos, true);
    TNVImageData d;
    ASSERT_TRUE(d.ProcessFile(file));
    // noteOrder 1 has the raw values formatted as big-endian, the order in which exiv2 writes this
    // note.
    MakerCase c{"Casio2", "CASIO", "Casio2", "Casio", TMakerTable::CasioSecond, sets, 1};
    EXPECT_GE(compareWithTools(file, c, *d.Exif, "Casio2"), int(sets.size()));
    TImageInfo& x = *d.Exif;
    // These are the values set above after the code lists: 4 in 0x0009 shows as "1600 x 1200" and
    // 9 in 0x0014 as "200". Tags without a list, such as 0x2022, show their number.
    EXPECT_EQ(shownByTag(x, 0x0008), "Super Fine");
    EXPECT_EQ(shownByTag(x, 0x3002), "Fine");
    EXPECT_EQ(shownByTag(x, 0x0009), "1600 x 1200");
    EXPECT_EQ(shownByTag(x, 0x3006), "\"Tokyo\"");
    EXPECT_EQ(shownByTag(x, 0x3001), "On");
    EXPECT_EQ(shownByTag(x, 0x0014), "200");
    EXPECT_EQ(shownByTag(x, 0x001D), "58");
    EXPECT_EQ(shownByTag(x, 0x2022), "900");
    for (const TTagEntry& e : makerEntries(*d.Exif))
        if (e.Name == "PIM") {
            EXPECT_EQ(e.Desc, "\tPrint Image Matching Info");
        }
}

// Seiko and Sanyo notes (which exiv2 cannot write), laid out as those
// cameras do: an eight-byte header, then the directory with offsets from the
// TIFF header.
TEST_F(MakerNote, SeikoAndSanyoNotes) {
    for (bool big : {false, true}) {
        for (const char* make : {"SEIKO EPSON CORP.", "SANYO Electric Co.,Ltd."}) {
            // The second letter tells the two makes apart: E in SEIKO, A in SANYO.
            bool seiko = make[1] == 'E';
            Tiff t(big);
            // The note lies at TIFF offset 100 + 2 + 12 * 2 + 4 (its value place
            // in the EXIF directory below); its values after its directory.
            uint32_t noteAt = 100 + 2 + 12 * 2 + 4;
            // The length is given because the header contains zero bytes, at the first of which a
            // plain literal would end.
            std::string head = seiko ? std::string("SEIKO\0\1\0", 8) : std::string("SANYO\0\1\0", 8);
            std::vector<Entry> entries = {
                t.longv(0x0200, 7),        t.shortv(0x0201, 2), t.shortv(0x0202, 1),
                t.shortv(0x0203, 9),  // skipped
                Entry{0x0204, 5, 1, t.rational(3, 2)},
                seiko ? Tiff::ascii(0x020A, "Hello there") : Entry{0x0F00, 7, 6, "dump!!"},
            };
            // Values after the directory, their offsets from the TIFF header.
            std::string body = t.u16(uint32_t(entries.size()));
            std::string values;
            // The note is at 130, so with six entries its values start at 130 + 8 + 2 + 72 + 4 =
            // 216. The four bytes at the end are the link to a next directory, written as 0 below.
            uint32_t valuesAt = noteAt + 8 + 2 + 12 * uint32_t(entries.size()) + 4;
            for (const Entry& e : entries) {
                body += t.u16(e.tag) + t.u16(e.format) + t.u32(e.count);
                // TIFF keeps a value of up to four bytes in the entry itself, left-aligned in both
                // byte orders, so the padding goes after the data. Longer values are replaced by
                // their offset, here counted from the TIFF header and not from the note.
                if (e.data.size() <= 4) {
                    std::string v = e.data;
                    v.resize(4, '\0');
                    body += v;
                } else {
                    body += t.u32(valuesAt + uint32_t(values.size()));
                    values += e.data;
                }
            }
            std::string note = head + body + t.u32(0) + values;
            TNVImageData d;
            ASSERT_TRUE(d.ProcessBytes(jpegWithExif(tiffWithNote(big, make, note)), false)) << d.ErrorText;
            TImageInfo& x = *d.Exif;
            // Positions in the section count from 1 and the TIFF header is at position 9, so a
            // note at TIFF offset 130 is at position 139.
            ASSERT_EQ(uint32_t(x.MakerNoteAt), noteAt + 9);
            EXPECT_EQ(x.MakerNoteKnown, 1);
            std::vector<std::string> got;
            // The list is compared whole, so this checks the order of the entries and also that
            // 0x0203 gave none. Descriptions are used here in place of names.
            for (const TTagEntry& e : makerEntries(x)) got.push_back(e.Desc + "=" + e.Display);
            std::vector<std::string> want = {"Special Mode=7", "JpegQuality=2", "Macro=1", "DigiZoom=3/2"};
            want.push_back(seiko ? "Comments=\"Hello there\"" : "DataDump=\"dump!!\"");
            EXPECT_EQ(got, want) << make << (big ? " MM" : " II");
        }
    }
}

// The choice of table and walk numbers.
TEST(MakerNoteLayout, ChoiceByMake) {
    // One row of the choice: what the section says about the picture, then the table and walk
    // numbers expected for it. For rows with `known` false the numbers are fillers and are not
    // compared.
    struct Case {
        const char* make;
        const char* version;  // "" none
        bool tiff;
        const char* model;
        std::string note;
        bool known;
        TMakerTable table;
        int64_t d, m, s;  // m relative to the note position when `rel`
        bool rel;
    };
    // Any position would do. Rows with `rel` move with it: an m of -8 expects a Shift of 132. The
    // others expect a fixed Shift wherever the note lies.
    const int64_t at = 140;
    // The Nikon rows cover both ways to the form. With a version, 0220 gives the later layout and
    // 0210 or lower one of the two early ones. In a TIFF file without a version the model decides:
    // D70 and D1 lead to 18 and 9, E990 to the note without a header. Upper and lower case do not
    // matter in the make, but "Nikkor" is not taken for Nikon. A note written as a plain literal
    // ends at its first zero byte.
    const std::vector<Case> cases = {
        {"nikon corporation", "0220", false, "", "Nikon\0\2\x10\0\0II", true, TMakerTable::Nikon, 18, 9, 0, false},
        {"NIKON", "0210", false, "", std::string("Nikon\0\1\0", 8), true, TMakerTable::NikonEarly, 8, 0, 0, true},
        {"Nikon", "0200", false, "", "\1\0", true, TMakerTable::Nikon, 0, -8, 0, true},
        {"NIKON", "", true, "NIKON D70", "\1\0", true, TMakerTable::Nikon, 18, 9, 0, false},
        {"NIKON", "", true, "E990", "\1\0", true, TMakerTable::Nikon, 0, -8, 0, true},
        {"NIKON", "", true, "D1", "\1\0", true, TMakerTable::Nikon, 18, 9, 0, false},
        {"OLYMPUS OPTICAL", "", false, "", "OLYMP", true, TMakerTable::Olympus, 8, 0, 9, true},
        {"Casio", "", false, "", "QVC\0", true, TMakerTable::CasioSecond, 6, -2, 0, true},
        {"CASIO", "", false, "", "\0\1", true, TMakerTable::Casio, 0, -8, 0, true},
        {"FUJIFILM", "", false, "", "FUJIFILM", true, TMakerTable::Fujifilm, 12, 13, 0, false},
        {"Canon", "", false, "", "", true, TMakerTable::Canon, 0, -8, 0, true},
        {"SEIKO EPSON", "", false, "", "", true, TMakerTable::Seiko, 8, 0, 0, true},
        {"SANYO", "", false, "", "", true, TMakerTable::Sanyo, 8, 0, 0, true},
        {"Minolta Co.", "", false, "", "", true, TMakerTable::Minolta, 0, -8, 0, true},
        {"PENTAX", "", false, "", "AOC\0", false, TMakerTable::Nikon, 0, 0, 0, false},
        {"Nikkor", "", false, "", "", false, TMakerTable::Nikon, 0, 0, 0, false},
        {"", "", false, "", "", false, TMakerTable::Nikon, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        TImageInfo info(nullptr, bfAll);
        info.Make = c.make;
        info.Model = c.model;
        info.MakerNoteBytes = c.note;
        info.MakerNoteAt = at;
        // A row with an empty version adds no ExifVersion entry at all, which is a different case
        // from an entry with an empty value.
        if (*c.version) {
            TTagEntry v;
            v.Name = "ExifVersion";
            v.RawValue = c.version;
            info.Tags.push_back(v);
        }
        TMakerNoteLayout l;
        ASSERT_EQ(ChooseMakerNoteLayout(info, c.tiff, l), c.known) << c.make << c.model;
        if (!c.known) continue;
        EXPECT_EQ(l.Table, c.table) << c.make << c.model;
        EXPECT_EQ(l.DirStart, c.d) << c.make;
        EXPECT_EQ(l.Shift, c.m + (c.rel ? at : 0)) << c.make;
        EXPECT_EQ(l.OutsideBase, c.s) << c.make;
    }
}

TEST(MakerNoteLayout, TableSizes) {
    // Pins the number of rows of each table, so that a row lost or added while editing a table is
    // noticed even if no other test reads it.
    const std::vector<std::pair<TMakerTable, size_t>> sizes = {
        {TMakerTable::Nikon, 28},   {TMakerTable::NikonEarly, 11}, {TMakerTable::Olympus, 33},
        {TMakerTable::Casio, 26},   {TMakerTable::CasioSecond, 45}, {TMakerTable::Fujifilm, 18},
        {TMakerTable::Canon, 16},   {TMakerTable::Seiko, 12},       {TMakerTable::Sanyo, 6},
        {TMakerTable::Minolta, 2}};
    for (auto [t, n] : sizes) EXPECT_EQ(MakerTagTable(t).size(), n) << int(t);
}

// An unknown maker: false, and nothing is added.
TEST_F(MakerNote, UnknownMakerAddsNothing) {
    Tiff t(false);
    // A well-formed directory with one SHORT entry. Since it could be walked, the make alone must
    // be the reason that nothing is added.
    std::string note = t.u16(1) + t.u16(1) + t.u16(3) + t.u32(1) + t.u32(5) + t.u32(0);
    TNVImageData d;
    // A maker nobody knows is no error: the section as a whole still parses.
    ASSERT_TRUE(d.ProcessBytes(jpegWithExif(tiffWithNote(false, "PENTAX Corporation", note)), false));
    EXPECT_EQ(d.Exif->MakerNoteKnown, 0);
    EXPECT_TRUE(makerEntries(*d.Exif).empty());
}

// The Canon decoders, through a note and directly.
TEST_F(MakerNote, CanonPackedValues) {
    // The index is the position of the value within the packed tag; values left at 0 still give
    // entries, such as "Self Timer=1" or "Focal Units=0".
    std::vector<uint16_t> cs1(33, 0);
    cs1[1] = 1;       // Macro
    cs1[4] = 5;       // Flash Mode
    cs1[7] = 1;       // AI Servo
    // 65535 is -1 as a signed 16-bit number, which is how Low is stored.
    cs1[13] = 65535;  // Contrast Low
    cs1[14] = 1;
    cs1[16] = 18;
    cs1[17] = 3;  // metering, shown as its number
    cs1[19] = 12291;
    cs1[20] = 4;
    cs1[32] = 1;
    std::vector<uint16_t> cs2(20, 0);
    cs2[7] = 3;
    // 65504 is -32 as a signed 16-bit number and shows as "-1 EV", so the value counts in steps of
    // 1/32 EV.
    cs2[15] = 65504;
    // After the first value, each number holds a function in its high byte and its setting in the
    // low one: 257 is 0x0101, function 1 with setting 1, and 1025 is 0x0401, function 4 with
    // setting 1. Function 7 appears twice to show two settings. 0x1001 is function 16, which gives
    // no entry.
    std::vector<uint16_t> cf = {4, 257, 1025, 0x0701, 0x0702, 0x0E01, 0x1001};
    for (bool big : {false, true}) {
        Tiff t(big);
        // Packs numbers in the byte order of the current file. The count is the number of values,
        // not of bytes, as TIFF wants it.
        auto shorts = [&](uint16_t tag, const std::vector<uint16_t>& v) {
            std::string s;
            for (uint16_t x : v) s += t.u16(x);
            return Entry{tag, 3, uint32_t(v.size()), s};
        };
        // A Canon note: its directory at 0, offsets from the TIFF header.
        uint32_t noteAt = 100 + 2 + 12 * 2 + 4;
        std::vector<Entry> es = {shorts(0x0001, cs1), shorts(0x0004, cs2), Tiff::ascii(0x0006, "IMG:X JPEG"),
                                 shorts(0x000F, cf)};
        std::string body = t.u16(uint32_t(es.size())), values;
        uint32_t valuesAt = noteAt + 2 + 12 * uint32_t(es.size()) + 4;
        // All four values here are longer than four bytes, so each entry holds an offset and the
        // case of a value inside its entry does not arise. With the note at 130 the first value is
        // at 130 + 2 + 48 + 4 = 184.
        for (const Entry& e : es) {
            body += t.u16(e.tag) + t.u16(e.format) + t.u32(e.count) + t.u32(valuesAt + uint32_t(values.size()));
            values += e.data;
        }
        std::string note = body + t.u32(0) + values;
        TNVImageData d;
        ASSERT_TRUE(d.ProcessBytes(jpegWithExif(tiffWithNote(big, "Canon", note)), false)) << d.ErrorText;
        std::vector<std::string> got;
        for (const TTagEntry& e : makerEntries(*d.Exif)) got.push_back(e.Name + "=" + e.Display);
        // In the order of the directory, and within a packed tag in the order of its positions. A
        // list is needed because "Focus Mode" and "AEB Sequence" occur twice.
        std::vector<std::string> want = {
            "Macro mode=Macro",     "Self Timer=1",          "Compression Rate=SuperFine", "Flash Mode=Auto+red-eye",
            "Drive Mode=Single",    "Focus Mode=AI Servo",   "Image Size=Large",           "Easy Shoot=Full Auto",
            "Contrast=Low",         "Saturation=High",       "Sharpness=Normal",           "CCD ISO=200",
            "Metering Mode=3",      "AF Point=12291",        "Exposure Mode=4",            "Long focal=0",
            "Short focal=0",        "Focal Units=0",         "Flash Details=0",            "Focus Mode=1",
            "White balance=Tungsten", "Sequence Number=0",   "OpticalZoom Step=0",         "AF point=0",
            "Flash bias=-1 EV",     "Distance=0",            "ImageType=\"IMG:X JPEG\"",
            "Noise Reduction= On",  "Exposure Level=1/3 stop", "AEB Sequence= 0, -, + / Disabled",
            "AEB Sequence= -, 0, + / Enabled", "Superimposed Display= Off"};
        EXPECT_EQ(got, want) << (big ? "MM" : "II");
    }
    // Directly: the lines of the result, and entries only with a receiver.
    TImageInfo info(nullptr, bfAll);
    {
        // While this object lives, the decoders add an entry to `info` for each line they produce.
        // The braces end its life before the later calls.
        TMakerEntryReceiver to(info);
        // "x" is no number and 4096 is function 16 with setting 0; neither gives a line. The two
        // lines that remain are the two entries counted below.
        EXPECT_EQ(DecodeCanonCustomFunctions("4, 257, 1025, x, 4096"),
                  "Noise Reduction =  On\r\nExposure Level = 1/3 stop\r\n");
        EXPECT_TRUE(info.MakerEntryDecoded);
    }
    EXPECT_EQ(info.TagCount(), 2);
    // Fifteen fields, all 9 except the first and number 13, which is Contrast; 65535 there must
    // read as Low again.
    std::string s1 = "0";
    for (int i = 1; i <= 14; ++i) s1 += i == 13 ? ", 65535" : ", 9";
    EXPECT_NE(DecodeCanonSettings1(s1).find("Contrast = Low\r\n"), std::string::npos);
    // The text was returned as before, but with no receiver alive the count stays at the two
    // entries from above.
    EXPECT_EQ(info.TagCount(), 2);  // no receiver now
    EXPECT_EQ(DecodeCanonSettings1(""), "");
}

TEST(MakerNoteDecoders, NikonLensAndColourMode) {
    // The four fractions are the shortest and longest focal length and the largest aperture at
    // each; 28/10 prints as 2.8. Text that is not four fractions gives zeros and does not raise.
    EXPECT_EQ(DecodeNikonLens("24/1, 70/1, 28/10, 28/10"), "24.0-70.0(mm)  F2.8-F2.8");
    EXPECT_EQ(DecodeNikonLens("18/1, 55/1, 35/10, 56/10"), "18.0-55.0(mm)  F3.5-F5.6");
    EXPECT_EQ(DecodeNikonLens("junk"), "0.0-0.0(mm)  F0.0-F0.0");
    EXPECT_EQ(DecodeNikonColorMode("\"MODE1\""), "Mode1 (sRGB)");
    EXPECT_EQ(DecodeNikonColorMode("\"MODE2\""), "Mode 2 (Adobe RGB)");
    EXPECT_EQ(DecodeNikonColorMode("\"MODE3a\""), "Mode 3 (sRGB): higher saturation");
    EXPECT_EQ(DecodeNikonColorMode("\"MODE4\""), "MODE4");
    // A lone quote has nothing between its quotes and must give an empty text.
    EXPECT_EQ(DecodeNikonColorMode("\""), "");
    // Fields count from 1 and keep their blanks; number 0 and numbers past the last field give an
    // empty text.
    EXPECT_EQ(NthField("a, b,c", ',', 2), " b");
    EXPECT_EQ(NthField("a, b,c", ',', 3), "c");
    EXPECT_EQ(NthField("a, b,c", ',', 4), "");
    EXPECT_EQ(NthField("a", ',', 0), "");
}

// Code lists whose separators were missing decode every value.
TEST(MakerNoteDecoders, MendedCodeLists) {
    // Rows are taken by their position in the table, so inserting one ahead of them breaks this
    // test. Row 1 is the quality list that EarlyNikonNotes reaches through a real note.
    const auto& early = MakerTagTable(TMakerTable::NikonEarly);
    EXPECT_EQ(DecodeCode(early[1].CodeList, "6"), "SXGA Fine");
    EXPECT_EQ(DecodeCode(early[1].CodeList, "10"), "2 Mpixel Basic");
    EXPECT_EQ(DecodeCode(early[1].CodeList, "12"), "2 Mpixel Fine");
    const auto& oly = MakerTagTable(TMakerTable::Olympus);
    EXPECT_EQ(DecodeCode(oly[2].CodeList, "0"), "Normal");
    EXPECT_EQ(DecodeCode(oly[2].CodeList, "1"), "Macro");
}

// A note with a TIFF header of its own in the other byte order is read in
// that order: exiv2 reads the same values from it.
TEST_F(MakerNote, NikonNoteInItsOwnOrder) {
    for (bool fileBig : {false, true}) {
        // The note always gets the order the file does not have, so reading it in the file's order
        // would give wrong counts and offsets.
        Tiff n(!fileBig);
        // "Nikon\0\2\x10\0\0" + TIFF header of the note + directory at 8.
        std::vector<Entry> es = {Entry{0x0002, 3, 2, n.u16(0) + n.u16(400)}, Tiff::ascii(0x0004, "NORMAL"),
                                 Entry{0x0084, 5, 4, n.rational(24, 1) + n.rational(70, 1) + n.rational(28, 10) +
                                                         n.rational(28, 10)},
                                 Tiff::ascii(0x008D, "MODE2")};
        // The offsets inside this note count from its own TIFF header, ten bytes into the note.
        // The directory is at 8 from there, which is the start 18 expected in ChoiceByMake. They
        // hold wherever the note is placed in the file.
        std::string note = std::string("Nikon\0\2\x10\0\0", 10) + n.header() + n.dir(8, es);
        orvtest::TempDir dir;
        std::string file = dir.file("own.jpg");
        orvtest::WriteFile(file, jpegWithExif(tiffWithNote(fileBig, "NIKON CORPORATION", note)));
        TNVImageData d;
        ASSERT_TRUE(d.ProcessFile(file)) << d.ErrorText;
        EXPECT_EQ(d.Exif->BigEndian, fileBig);  // the file's own order is back
        auto shown = byName(*d.Exif);
        EXPECT_EQ(shown["ISOSpeed"], "0, 400");
        EXPECT_EQ(shown["Quality"], "\"NORMAL\"");
        EXPECT_EQ(shown["LensInformation"], "24.0-70.0(mm)  F2.8-F2.8");
        EXPECT_EQ(shown["ColorMode"], "Mode 2 (Adobe RGB)");
        if (orvtest::HaveTool("exiv2")) {
            // The order is passed explicitly, opposite to the file's, because x.BigEndian has
            // already gone back to the file's order.
            MakerCase c{"own", "NIKON", "Nikon3", "Nikon", TMakerTable::Nikon, {}, fileBig ? 0 : 1};
            // `sets` is empty here, so the lower bound is given as a number.
            EXPECT_GE(compareWithTools(file, c, *d.Exif, fileBig ? "II note in MM" : "MM note in II"), 2);
        }
    }
}

// Values outside the note: read from the EXIF section only where it holds
// them, and marked; a value ending on the note's last byte is the note's own.
TEST_F(MakerNote, ValuesOutsideTheNote) {
    Tiff t(false);
    // A Canon note at TIFF offset 130: a directory of three entries whose
    // values have TIFF offsets.
    uint32_t noteAt = 100 + 2 + 12 * 2 + 4;
    // 130 + 2 + 36 + 4 = 172, the first byte after the directory. The six bytes "ABCDE" and its
    // zero fill 172 to 177, and 177 is the last byte of the 48-byte note; a bounds check that is
    // off by one would reject this value.
    uint32_t end = noteAt + 2 + 12 * 3 + 4;
    std::string note = t.u16(3) +
                       // ImageType: 6 bytes right at the end of the note
                       t.u16(0x0006) + t.u16(2) + t.u32(6) + t.u32(end) +
                       // FirmwareVersion: 8 bytes at TIFF offset 8 (IFD0, outside the note)
                       t.u16(0x0007) + t.u16(2) + t.u32(8) + t.u32(8) +
                       // OwnerName: far past the section
                       t.u16(0x0009) + t.u16(2) + t.u32(8) + t.u32(0x7FFFFF00) + t.u32(0) + std::string("ABCDE\0", 6);
    TNVImageData d;
    ASSERT_TRUE(d.ProcessBytes(jpegWithExif(tiffWithNote(false, "Canon", note)), false)) << d.ErrorText;
    std::vector<TTagEntry> es = makerEntries(*d.Exif);
    // Two, not three: the OwnerName offset lies beyond the section as well, so that entry is
    // dropped.
    ASSERT_EQ(es.size(), 2u);
    EXPECT_EQ(es[0].Display, "\"ABCDE\"");
    // 0 says the value came from the note itself; a value fetched from the section carries its
    // position there.
    EXPECT_EQ(es[0].RawAt, 0);
    // The fallback reads the section at X + S (S = 0), here bytes of IFD0.
    EXPECT_EQ(es[1].Name, "FirmwareVersion");
    EXPECT_EQ(es[1].RawAt, 8);
    // RawAt counts from 1 and substr from 0, hence 7 for position 8.
    EXPECT_EQ(es[1].RawValue, d.ExifSection()->Data.substr(7, 8));
    EXPECT_NE(es[1].Display.find(" [outside the note]"), std::string::npos) << es[1].Display;
}

// Broken notes read nothing outside the note or section, keep what they
// had, and leave the rest of the EXIF section readable.
TEST_F(MakerNote, MalformedNotes) {
    for (bool big : {false, true}) {
        Tiff t(big);
        // Each note breaks one thing: a directory that claims more entries than there are bytes,
        // an offset near the top of 32 bits, and a count whose size in bytes (0x7FFFFFFF times 8
        // for fractions) does not fit in 32 bits. The last two are too short to hold even the
        // entry count.
        const std::vector<std::pair<const char*, std::string>> notes = {
            {"count 0xFFFF", t.u16(0xFFFF) + t.u16(0x0006) + t.u16(2) + t.u32(3) + std::string("AB\0\0", 4)},
            {"offset past the end", t.u16(1) + t.u16(0x0006) + t.u16(2) + t.u32(100) + t.u32(0xFFFFFFF0)},
            {"huge count", t.u16(1) + t.u16(0x0006) + t.u16(5) + t.u32(0x7FFFFFFF) + t.u32(16)},
            {"empty", ""},
            {"one byte", "\x01"},
        };
        for (const auto& [label, note] : notes) {
            for (const char* make : {"Canon", "NIKON", "OLYMPUS", "FUJIFILM", "CASIO", "SANYO", "Minolta"}) {
                TNVImageData d;
                // The width is placed after the note in the EXIF directory, so reading 640 shows
                // that the parser went on past the broken note.
                std::string bytes = jpegWithExif(tiffWithNote(big, make, note, {t.longv(0xA002, 640)}));
                ASSERT_TRUE(d.ProcessBytes(bytes, false)) << label << " " << make;
                EXPECT_EQ(d.Exif->Width, 640) << label << " " << make;
                // A known make is not enough: with no note bytes the decoder does not report a
                // known note, while a single byte already counts as one.
                EXPECT_EQ(d.Exif->MakerNoteKnown, note.empty() ? 0 : 1) << label;
                EXPECT_EQ(d.Exif->BigEndian, big);
                // The first entry of this note is complete, with "AB" inside it, and must survive
                // the false count. Only Canon is checked, as its directory starts at byte 0 and
                // its table calls tag 0x0006 ImageType.
                if (std::string(label) == "count 0xFFFF" && std::string(make) == "Canon") {
                    EXPECT_EQ(byName(*d.Exif)["ImageType"], "\"AB\"");
                }
            }
        }
    }
}

// The start-up step installs the decoder.
TEST(MakerNoteStartUp, RegisterImagingFormatsInstallsTheDecoder) {
    // Cleared first, so that the decoder found afterwards can only come from
    // RegisterImagingFormats. For the same reason this is a plain TEST: the fixture would have
    // installed it already.
    TImageInfo::SetMakerNoteDecoder(nullptr);
    RegisterImagingFormats();
    Tiff t(false);
    std::string note = t.u16(1) + t.u16(0x0009) + t.u16(2) + t.u32(4) + std::string("Bob\0", 4) + t.u32(0);
    TNVImageData d;
    ASSERT_TRUE(d.ProcessBytes(jpegWithExif(tiffWithNote(false, "Canon", note)), false));
    // The entries were decoded during ProcessBytes and belong to `d`, so the hook can be cleared
    // before they are checked.
    TImageInfo::SetMakerNoteDecoder(nullptr);
    EXPECT_EQ(d.Exif->MakerNoteKnown, 1);
    EXPECT_EQ(byName(*d.Exif)["OwnerName"], "\"Bob\"");
}
