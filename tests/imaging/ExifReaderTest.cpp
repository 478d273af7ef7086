// The EXIF and JPEG-section reader: tags compared with exiv2 in both byte
// orders, the display rules, the summaries, TIFF files, and hostile input.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "imaging/NVExif.h"
#include "imaging/NVIptc.h"
#include "imaging/jpegex.h"
#include "platform/base/Streams.h"
#include "platform/base/SysUtils.h"
#include "tests/imaging/ExifTestSupport.h"
#include "tests/imaging/JpegTestSupport.h"

using namespace orv;
using namespace exiftest;
using jpegtest::q;
using jpegtest::run;

namespace {

/// A small real JPEG (SOI, the encoder's APP0, tables, frame, scan).
std::string plainJpeg(int w = 32, int h = 24) {
    TBitmap b(w, h);
    b.Fill(clAqua);
    TJPEGImage j;
    j.AssignBitmap(b);
    TMemoryStream m;
    j.SaveToStream(m);
    return m.AsString();
}

/// The JPEG with `segments` put right after its SOI.
std::string withSegments(const std::string& segments, const std::string& jpeg = plainJpeg()) {
    // The new segments land before the encoder's own APP0, so the reader meets them first. SOI is
    // the two bytes FF D8, hence the cut at 2.
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

// The one directory sits at offset 8, directly behind the 8-byte TIFF header. Entries made by a
// caller's own Tiff must use the same byte order as `big`, since their value bytes arrive already
// encoded.
std::string exifSection(bool big, const std::vector<Entry>& ifd0) {
    Tiff t(big);
    return app1(t.header() + t.dir(8, ifd0));
}

// Points into `info.Tags`, so the result is good only while `info` lives and its tag list is not
// changed. A tag that was not found gives nullptr, which callers check before reading fields.
const TTagEntry* findTag(const TImageInfo& info, const std::string& name) {
    int i = info.TagIndexOf(name);
    return i < 0 ? nullptr : &info.Tags[size_t(i)];
}

struct Exiv2Line {
    int tag;
    std::string key, type, value;
};

// Asks exiv2 for the tag number in hex, the key, the type and the plain value of each EXIF tag. A
// pipe that cannot be opened gives an empty list, not a failure, so the caller has to check how
// many lines it got.
std::vector<Exiv2Line> exiv2Tags(const std::string& file) {
    std::vector<Exiv2Line> out;
    FILE* p = popen(("exiv2 -PExkyv " + q(file) + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
        std::istringstream in(buf);
        Exiv2Line l;
        std::string hex;
        in >> hex >> l.key >> l.type;
        // The value is the whole rest of the line, because it may hold spaces itself, as in "51/1
        // 3050/100 0/1".
        std::string rest;
        std::getline(in, rest);
        // Base 16 lets strtol accept the 0x prefix, so "0x010f" gives 271.
        l.tag = static_cast<int>(std::strtol(hex.c_str(), nullptr, 16));
        l.value = Trim(rest);
        out.push_back(l);
    }
    pclose(p);
    return out;
}

// Tells a GPS entry by its name. The number alone is not enough, as GPS tags count up from 0 and
// can share a number with a tag of another directory.
bool isGps(const std::string& name) {
    for (const TTagEntry& e : GpsTagTable())
        if (e.Name == name) return true;
    return false;
}

}  // namespace

// Tags written by exiv2 in either byte order read back with the values exiv2
// reports, including the GPS directory, the user comment and the comment.
TEST(ExifReader, TagsMatchExiv2InBothByteOrders) {
    if (!orvtest::HaveTool("exiv2")) GTEST_SKIP() << "exiv2 missing";
    for (bool big : {false, true}) {
        orvtest::TempDir dir;
        std::string file = dir.file("cam.jpg");
        // An empty EXIF directory in the wanted order; exiv2 keeps the order.
        orvtest::WriteFile(file, withSegments(exifSection(big, {})));
        // These names are exiv2's. The reader's table calls some tags differently: PixelXDimension
        // (0xA002) is looked up below as ExifImageWidth. PixelYDimension is stored as a Long, so
        // both integer widths are read.
        std::string cmd = "exiv2"
                          " -M'set Exif.Image.Make Canon'"
                          " -M'set Exif.Image.Model EOS 5D Mark II'"
                          " -M'set Exif.Image.Software GIMP 2.10'"
                          " -M'set Exif.Image.DateTime 2024:05:06 12:34:56'"
                          " -M'set Exif.Image.Orientation 6'"
                          " -M'set Exif.Image.XResolution 300/1'"
                          " -M'set Exif.Image.ResolutionUnit 2'"
                          " -M'set Exif.Photo.DateTimeOriginal 2024:05:07 08:09:10'"
                          " -M'set Exif.Photo.ExposureTime 1/250'"
                          " -M'set Exif.Photo.FNumber 28/10'"
                          " -M'set Exif.Photo.ISOSpeedRatings 400'"
                          " -M'set Exif.Photo.ExposureBiasValue -1/3'"
                          " -M'set Exif.Photo.FocalLength 50/1'"
                          " -M'set Exif.Photo.Flash 25'"
                          " -M'set Exif.Photo.PixelXDimension 2048'"
                          " -M'set Exif.Photo.PixelYDimension Long 1536'"
                          " -M'set Exif.Photo.UserComment charset=Ascii Hello world'"
                          " -M'set Exif.GPSInfo.GPSLatitudeRef N'"
                          " -M'set Exif.GPSInfo.GPSLatitude 51/1 3050/100 0/1'"
                          " -M'set Exif.GPSInfo.GPSLongitude 0/1 7/1 3900/100'"
                          " -M'set Exif.GPSInfo.GPSTimeStamp 14/1 5/1 9/1'"
                          " -M'set Exif.GPSInfo.GPSDifferential 1'"
                          " " + q(file);
        ASSERT_TRUE(run(cmd)) << cmd;
        ASSERT_TRUE(run("exiv2 -c 'A comment here' " + q(file)));
        std::string bytes = orvtest::ReadFile(file);
        // The explicit length 4 is needed because both signatures hold a zero byte. Without this
        // check a file that lost its byte order would make the big-endian pass repeat the
        // little-endian one unnoticed.
        ASSERT_NE(bytes.find(big ? "MM\0*" : "II*\0", 0, 4), std::string::npos);

        TNVImageData d;
        ASSERT_TRUE(d.ProcessFile(file)) << d.ErrorText;
        EXPECT_EQ(d.ErrorText, "<none>");
        ASSERT_NE(d.Exif, nullptr);
        const TImageInfo& x = *d.Exif;
        EXPECT_EQ(x.BigEndian, big);

        // Counts the values really compared, so that empty exiv2 output cannot pass as agreement.
        // The command sets 22 tags, and all but the Undefined UserComment should reach the
        // comparison, which puts the floor of 18 safely below the 21 expected.
        int compared = 0;
        for (const Exiv2Line& l : exiv2Tags(file)) {
            bool gps = l.key.rfind("Exif.GPSInfo.", 0) == 0;
            // Tags of other exiv2 groups are left out, since the matching below only knows GPS and
            // non-GPS entries.
            if (l.key.rfind("Exif.Image.", 0) != 0 && l.key.rfind("Exif.Photo.", 0) != 0 && !gps) continue;
            const TTagEntry* mine = nullptr;
            for (const TTagEntry& t : x.Tags)
                if (t.Tag == l.tag && isGps(t.Name) == gps) mine = &t;
            // Values of type Undefined are not compared as text. The one set here, UserComment, is
            // checked by its decoded text further down.
            if (l.type == "Undefined") continue;
            ASSERT_NE(mine, nullptr) << l.key;
            // Numbers are formatted again from the raw bytes, because Display already holds the
            // finished form: exiv2 prints 28/10 where Display says F2.8. For text the two agree,
            // so Display is used directly.
            std::string value = l.type == "Ascii" ? mine->Display
                                                  : x.FormatTagValue(mine->RawValue, mine->ValueType, "", "");
            // The reader joins several values with a comma and a space, exiv2 with a space alone.
            // "51/1, 3050/100, 0/1" therefore becomes "51/1 3050/100 0/1" before the comparison.
            EXPECT_EQ(StringReplace(value, ", ", " "), l.value) << l.key << (big ? " MM" : " II");
            ++compared;
        }
        EXPECT_GE(compared, 18);

        // Display rules and the reader's own fields.
        EXPECT_EQ(x.Make, "Canon");
        EXPECT_EQ(x.Model, "EOS 5D Mark II");
        EXPECT_EQ(x.PhotoDate, "2024:05:07 08:09:10");  // the later DateTimeOriginal wins
        // The size comes from the EXIF tags, not from the JPEG frame, which is only 32 x 24 here.
        EXPECT_EQ(x.Width, 2048);
        EXPECT_EQ(x.Height, 1536);
        EXPECT_EQ(x.FlashValue, 25);
        EXPECT_EQ(x.TagValueText("ExposureTime"), "1/250 sec");
        EXPECT_EQ(x.TagValueText("FNumber"), "F2.8");
        EXPECT_EQ(x.TagValueText("FocalLength"), "50.00 mm");
        EXPECT_EQ(x.TagValueText("XResolution"), "300.00");
        EXPECT_EQ(x.TagValueText("ResolutionUnit"), "Inch");
        EXPECT_EQ(x.TagValueText("Orientation"), "CounterClockwise 90\xC2\xB0");
        // 25 is 0x19: bit 0 says the flash fired, and bits 3 and 4 together mean auto mode.
        EXPECT_EQ(x.TagValueText("Flash"), "On, auto mode");
        EXPECT_EQ(x.TagValueText("ExposureBiasValue"), "-1/3");
        EXPECT_EQ(x.UserCommentText, "Hello world");
        EXPECT_EQ(x.TagValueText("UserComment"), "Hello world");
        // The minutes are stored as 3050/100 = 30.5 with 0 seconds, and the half minute is carried
        // over into 30 seconds. The longitude has whole minutes and takes its seconds from
        // 3900/100 = 39.
        EXPECT_EQ(x.TagValueText("GPSLatitude"), "51 Degrees 30 Minutes 30 Seconds");
        EXPECT_EQ(x.TagValueText("GPSLongitude"), "0 Degrees 7 Minutes 39 Seconds");
        // The parts of the time are shown without leading zeros, so 14/1 5/1 9/1 is not padded to
        // 14:05:09.
        EXPECT_EQ(x.TagValueText("GPSTimeStamp"), "14:5:9");
        EXPECT_EQ(x.TagValueText("GPSLatitudeRef"), "N");
        const TTagEntry* diff = findTag(x, "GPSDifferential");
        ASSERT_NE(diff, nullptr);
        EXPECT_EQ(diff->Tag, 30);
        EXPECT_EQ(diff->Desc, "GPSDifferential");
        EXPECT_EQ(findTag(x, "Make")->Desc, "Make");
        EXPECT_EQ(findTag(x, "ExifImageWidth")->Desc, "Exif Image Width");
        EXPECT_EQ(d.GetCommentText(), "A comment here");
        EXPECT_EQ(x.MakerNoteKnown, 0);

        // Summaries.
        std::string lt = x.LongInfoText();
        EXPECT_NE(lt.find("File Name: cam.jpg\r\n"), std::string::npos) << lt;
        EXPECT_NE(lt.find("Photo Date: 2024:05:07 08:09:10\r\n"), std::string::npos);
        EXPECT_NE(lt.find("Make (Model): Canon (EOS 5D Mark II)\r\n"), std::string::npos);
        EXPECT_NE(lt.find("Dimensions: 2048 x 1536\r\n"), std::string::npos);
        // Two lines are matched as one string to pin their order, and to show that no 35 mm line
        // comes between them or after the exposure when the file gives no data for it.
        EXPECT_NE(lt.find("Exposure Time: 1/250 sec\r\nFocal Length: 50.00 mm\r\n"), std::string::npos) << lt;
        EXPECT_NE(lt.find("FNumber: F2.8\r\nISO: 400\r\nFlash: Yes"), std::string::npos) << lt;
        EXPECT_EQ(x.ShortInfoText(),
                  "Date:--2024:05:07 --at--08:09:10,--Camera:--Canon--EOS 5D Mark II--Software:--GIMP 2.10\r\n"
                  "Pixels:--2048*1536,--Exposure:--1/250 sec,--Focal--Length:--50.00 mm\r\n"
                  "FNumber:--F2.8,--ISO:--400,--Flash:--Yes");

        // The tag iterator gives every found tag of group 0, none of group 1.
        TImageInfo& it = *d.Exif;
        // The iterator's position is kept inside the TImageInfo, so each walk has to start with a
        // reset. TagCount equals the number of group-0 entries here because no maker-note entries
        // were added.
        it.ResetTagIterator();
        TTagEntry e;
        int n = 0;
        while (it.NextTagInGroup(0, e)) ++n;
        EXPECT_EQ(n, it.TagCount());
        it.ResetTagIterator();
        EXPECT_FALSE(it.NextTagInGroup(1, e));
    }
}

// Values whose display the tables define, each from a hand-made directory.
TEST(ExifReader, DisplayRules) {
    // Each entry is built by a function taking the Tiff, so one row can be encoded in both byte
    // orders. A shutter speed of 8/1 means 2^-8 = 1/256 sec, or 0.0039. Flash 0x5F sets bit 0
    // (fired), bits 1 and 2 (strobe return), bits 3 and 4 (auto mode) and bit 6 (red-eye
    // reduction).
    struct Case {
        const char* name;
        std::function<Entry(const Tiff&)> entry;
        const char* shown;
    } cases[] = {
        {"Orientation", [](const Tiff& t) { return t.shortv(0x0112, 2); }, ""},
        {"Compression", [](const Tiff& t) { return t.shortv(0x0103, 6); }, "Jpeg"},
        {"PhotometricInterpretation", [](const Tiff& t) { return t.shortv(0x0106, 2); }, "RGB"},
        {"ColorSpace", [](const Tiff& t) { return t.shortv(0xA001, 65535); }, "Uncalibrated"},
        {"ShutterSpeedValue", [](const Tiff& t) { return Entry{0x9201, 10, 1, t.rational(8, 1)}; },
         "0.0039 sec (1/256)"},
        {"ShutterSpeedValue", [](const Tiff& t) { return Entry{0x9201, 10, 1, t.rational(0, 1)}; }, "1.0000 sec"},
        {"ShutterSpeedValue", [](const Tiff& t) { return Entry{0x9201, 10, 1, t.rational(2000000, 1)}; },
         "0.0000 sec"},
        {"Flash", [](const Tiff& t) { return t.shortv(0x9209, 0x10); }, "Off, surpressed"},
        {"Flash", [](const Tiff& t) { return t.shortv(0x9209, 0x5F); }, "On, strobe return, auto mode, red-eye reduction"},
        {"ComponentsConfiguration", [](const Tiff&) { return Entry{0x9101, 7, 4, std::string("\1\2\3\0", 4)}; },
         "YCbCr"},
        {"Author", [](const Tiff&) { return Entry{0x9C9D, 1, 6, std::string("B\0o\0b\0", 6)}; }, "Bob"},
        {"MeteringMode", [](const Tiff& t) { return t.shortv(0x9207, 5); }, "MultiSegment"},
        {"SubjectDistanceRange", [](const Tiff& t) { return t.shortv(0xA40C, 9); }, ""},
        {"ImageDescription", [](const Tiff&) { return Tiff::ascii(0x010E, "tab\there"); }, "tab.here"},
        {"ImageDescription", [](const Tiff&) { return Tiff::ascii(0x010E, std::string(80, 'x')); },
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"SampleFormat", [](const Tiff& t) { return Entry{0x0153, 8, 1, t.u16(0xFFFF) + std::string(2, '\0')}; },
         "65535"},
        {"Gamma", [](const Tiff& t) { return Entry{0x0301, 11, 1, t.u32(0)}; }, "-9999.99"},
    };
    for (bool big : {false, true}) {
        Tiff t(big);
        for (const Case& c : cases) {
            TNVImageData d;
            ASSERT_TRUE(d.ProcessBytes(withSegments(exifSection(big, {c.entry(t)})), false)) << c.name;
            // Some rows expect an empty text. Checking first that the tag is there proves that the
            // blank comes from the display rule and not from a tag that was not read.
            ASSERT_NE(findTag(*d.Exif, c.name), nullptr) << c.name;
            EXPECT_EQ(d.Exif->TagValueText(c.name), c.shown) << c.name << (big ? " MM" : " II");
        }
    }
    // Latitude with whole minutes and seconds 0 keeps them.
    Tiff t(false);
    std::string gps = t.rational(51, 1) + t.rational(30, 1) + t.rational(0, 1);
    // The first directory takes 2 bytes of count, 12 for its one entry and 4 for the
    // next-directory offset. Starting at 8, it ends at 26, which is where the GPS pointer 0x8825
    // sends the reader. Adding an entry would move that offset by 12.
    std::string tiff = t.header() + t.dir(8, {t.longv(0x8825, 26)}) + t.dir(26, {Entry{2, 5, 3, gps}});
    TNVImageData d;
    ASSERT_TRUE(d.ProcessBytes(withSegments(app1(tiff)), false));
    EXPECT_EQ(d.Exif->TagValueText("GPSLatitude"), "51 Degrees 30 Minutes 0 Seconds");
}

// The 35 mm equivalent: a camera's own value shows in both summaries; without
// it the value is worked out from the focal-plane resolution.
TEST(ExifReader, FocalLengthIn35mm) {
    Tiff t(true);
    // The sides of 2048 and 1536 pixels give a diagonal of 2560. At 1000 pixels per inch (unit 2)
    // that is 2.56 inches or 65.02 mm. A 36 x 24 mm frame has a diagonal of 43.27 mm, so a 50 mm
    // lens comes to 50 * 43.27 / 65.02 = 33.27.
    std::vector<Entry> base = {t.longv(0xA002, 2048), t.longv(0xA003, 1536), t.rat(0x920A, 50, 1),
                               t.rat(0xA20E, 1000, 1), t.rat(0xA20F, 1000, 1), t.shortv(0xA210, 2),
                               Tiff::ascii(0x010F, "Cam")};
    TNVImageData d;
    ASSERT_TRUE(d.ProcessBytes(withSegments(exifSection(true, base)), false));
    EXPECT_EQ(d.Exif->TagValueText("FocalLengthIn35mmFilm"), "33.27");
    EXPECT_NE(d.Exif->ShortInfoText().find(",--Focal--Length(35mm):--33.27"), std::string::npos);
    EXPECT_EQ(d.Exif->TagNumericValue("FocalLengthIn35mmFilm"), 0);  // no raw value behind it

    base.push_back(t.shortv(0xA405, 35));
    TNVImageData d2;
    ASSERT_TRUE(d2.ProcessBytes(withSegments(exifSection(true, base)), false));
    // The camera's own tag 0xA405 is spelled with a small "in" and shown with its unit, while the
    // worked-out entry above is a bare number.
    EXPECT_EQ(d2.Exif->TagValueText("FocalLengthin35mmFilm"), "35.00 mm");
    EXPECT_NE(d2.Exif->LongInfoText().find("Focal Length (35mm): 35.00 mm"), std::string::npos);
}

// Which sections are held: the fifth-section rule, XMP packets, a second
// APP1, and the comment text bounded by its bytes.
TEST(ExifReader, SectionRules) {
    std::string exif = exifSection(false, {Tiff::ascii(0x010F, "Cam")});
    // The identifier ends in a zero byte, so the length must be given or the string would stop
    // there. The 34 bytes also take in the literal's closing zero.
    std::string xmp = segment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 34));
    std::string app2 = segment(0xE2, "ICC_PROFILE");
    {
        TNVImageData d;
        // Four sections stand before the EXIF one, which makes it the fifth, and the reader no
        // longer takes it. With nothing else of use in the file the read fails.
        std::string four = segment(0xE0, "JFIF") + app2 + app2 + app2;
        EXPECT_FALSE(d.ProcessBytes(withSegments(four + exif), false));
        EXPECT_EQ(d.ErrorText, "Not an EXIF file");
    }
    {
        TNVImageData d;
        // XMP uses the APP1 marker too, so the section has to be chosen by its identifier. A
        // packet before and one after show that neither takes the place of the EXIF section.
        ASSERT_TRUE(d.ProcessBytes(withSegments(xmp + exif + xmp), false));
        EXPECT_EQ(d.ErrorText, "<none>");
        ASSERT_NE(d.ExifSection(), nullptr);
        // Data starts with the section's two length bytes, so the identifier begins at index 2.
        EXPECT_EQ(d.ExifSection()->Data.substr(2, 4), "Exif");
        EXPECT_EQ(d.Exif->Make, "Cam");
    }
    {
        TNVImageData d;
        // A comment alone is enough for a successful read, and the later of two wins. Exif stays
        // null in that case, so success does not mean that Exif may be used.
        ASSERT_TRUE(d.ProcessBytes(withSegments(segment(0xFE, "first") + segment(0xFE, "second")), false));
        EXPECT_EQ(d.GetCommentText(), "second");
        EXPECT_FALSE(d.HasEXIF());
        EXPECT_TRUE(d.HasMetaData());
        EXPECT_EQ(d.Exif, nullptr);
    }
    {
        // A comment whose length field says more than is there.
        TNVImageData d;
        // The length field says 0x0040 = 64 bytes including itself, which promises 62 bytes of
        // text where only the five of "short" follow.
        std::string c("\xFF\xFE\x00\x40short", 9);
        EXPECT_FALSE(d.ProcessBytes(std::string("\xFF\xD8", 2) + c, false));
        EXPECT_EQ(d.ErrorText, "Illegal Exif construction");
    }
    {
        TNVImageData d;
        EXPECT_FALSE(d.ProcessFile("/nonexistent/x.jpg"));
        // A file that cannot be opened leaves the error text empty, unlike a file that was opened
        // and refused.
        EXPECT_EQ(d.ErrorText, "");
        orvtest::TempDir dir;
        // The content is the same valid JPEG in both files. Only the extension differs, so this
        // pins that ProcessFile chooses by extension and ignores its case. The same object is used
        // again after a failure.
        orvtest::WriteFile(dir.file("a.png"), withSegments(exif));
        EXPECT_FALSE(d.ProcessFile(dir.file("a.png")));
        EXPECT_EQ(d.ErrorText, "Not an EXIF file");
        orvtest::WriteFile(dir.file("a.JPE"), withSegments(exif));
        EXPECT_TRUE(d.ProcessFile(dir.file("a.JPE")));
        EXPECT_EQ(d.FileSize, static_cast<int64_t>(withSegments(exif).size()));
    }
}

// TIFF files: "MM" with the directory at 8, a directory after the picture
// data (where writers often put it), and files that are not TIFF.
TEST(ExifReader, TiffFiles) {
    orvtest::TempDir dir;
    Tiff t(true);
    std::string tiff = t.header() + t.dir(8, {t.longv(0x0100, 640), t.longv(0x0101, 480), Tiff::ascii(0x010F, "Scan")});
    orvtest::WriteFile(dir.file("a.tif"), tiff);
    TNVImageData d;
    ASSERT_TRUE(d.ProcessFile(dir.file("a.tif"))) << d.ErrorText;
    EXPECT_EQ(d.Exif->Width, 640);
    EXPECT_EQ(d.Exif->Height, 480);
    EXPECT_EQ(d.Exif->Make, "Scan");
    EXPECT_TRUE(d.FromTiff);

    // The extension says TIFF but the signature does not. The object has just read a good file, so
    // this also shows that an earlier success does not carry over.
    orvtest::WriteFile(dir.file("b.tiff"), "GIF89a....");
    EXPECT_FALSE(d.ProcessFile(dir.file("b.tiff")));

    // Only this part depends on the tool, so it is left out quietly instead of skipping the whole
    // test and losing the checks above.
    if (orvtest::HaveTool("convert")) {
        // 400 x 300 uncompressed: the directory follows 360000 bytes of
        // pixels, past the first 256000 bytes of the file.
        std::vector<uint8_t> px = jpegtest::testPattern(400, 300);
        jpegtest::writePpm(dir.file("p.ppm"), 400, 300, px);
        ASSERT_TRUE(run("convert " + q(dir.file("p.ppm")) + " -compress none " + q(dir.file("c.tif"))));
        std::string bytes = orvtest::ReadFile(dir.file("c.tif"));
        bool big = bytes[0] == 'M';
        uint32_t first = 0;
        // Puts together the first-directory offset from bytes 4 to 7 of the header. In "MM" files
        // byte 7 is the lowest, in "II" files byte 4. An offset of 360008 (0x57E48) is stored as
        // 00 05 7E 48 in "MM" order.
        for (int i = 0; i < 4; ++i)
            first |= uint32_t(static_cast<unsigned char>(bytes[size_t(big ? 7 - i : 4 + i)])) << (8 * i);
        // Checks the test's own premise: if the tool had put the directory near the start, the
        // reads below would prove nothing about a late one.
        EXPECT_GT(first, 256000u);
        TNVImageData d2;
        ASSERT_TRUE(d2.ProcessFile(dir.file("c.tif"))) << d2.ErrorText;
        EXPECT_EQ(d2.Exif->Width, 400);
        EXPECT_EQ(d2.Exif->Height, 300);
    }
}

// Hostile bytes: every case ends in false or true with an error text, never
// a read outside the data, an endless walk or a huge allocation.
TEST(ExifReader, BadInput) {
    std::string jpeg = plainJpeg();
    Tiff t(false);
    std::string hdr = t.header();
    std::string selfLoop = hdr + t.dir(8, {t.longv(0x8769, 8)});
    // Two directories pointing at each other, and the GPS pointer at the first.
    std::string pair = hdr + t.dir(8, {t.longv(0x8769, 26), t.longv(0x8825, 8)}) + t.dir(26, {t.longv(0x8769, 8)});
    std::string pastEnd = hdr + t.dir(8, {Entry{0x010E, 2, 100, t.u32(5000), true}});
    // Type 12 values take 8 bytes each, so the true size is 0xFFFFFFFF * 8 = 0x7FFFFFFF8. Cut to
    // 32 bits that is 0xFFFFFFF8, or -8 when signed, which a careless bounds check would let
    // through.
    std::string overflow = hdr + t.dir(8, {Entry{0x010E, 12, 0xFFFFFFFFu, t.u32(8), true}});
    std::string hugeCount = hdr + t.u16(0xFFFF);
    // The unknown format 99 comes first and a good Make entry second, so the test can see whether
    // the walk goes on after the bad one.
    std::string badFormat = hdr + t.dir(8, {Entry{0x010E, 99, 7, t.u32(8), true}, Tiff::ascii(0x010F, "Ok")});
    std::string subPastEnd = hdr + t.dir(8, {t.longv(0x8769, 0xFFFFFFF0u)});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"soi only", jpeg.substr(0, 2)},
        {"ends in FF bytes", jpeg.substr(0, 2) + std::string(64, '\xFF')},
        {"length below 2", jpeg.substr(0, 2) + std::string("\xFF\xE1\x00\x01", 4)},
        {"length 0", jpeg.substr(0, 2) + std::string("\xFF\xE1\x00\x00", 4)},
        {"truncated app1", withSegments(app1(selfLoop)).substr(0, 20)},
        {"truncated header", jpeg.substr(0, 2) + app1(selfLoop).substr(0, 11)},
        {"self loop", withSegments(app1(selfLoop))},
        {"directory pair", withSegments(app1(pair))},
        {"value past end", withSegments(app1(pastEnd))},
        {"count overflow", withSegments(app1(overflow))},
        {"huge entry count", withSegments(app1(hugeCount))},
        {"format above 12", withSegments(app1(badFormat))},
        {"sub-directory past end", withSegments(app1(subPastEnd))},
        {"first directory past end", withSegments(app1(t.header(0x7FFFFFF0u)))},
        {"bad alignment", withSegments(app1("XX" + hdr.substr(2)))},
        {"iptc garbage", withSegments(segment(0xED, std::string(30, '\x1C')))},
    };
    for (const Case& c : cases) {
        TNVImageData d;
        bool ok = d.ProcessBytes(c.bytes, false);
        if (ok) {
            EXPECT_EQ(d.ErrorText, "<none>") << c.what;
        } else {
            EXPECT_FALSE(d.ErrorText.empty()) << c.what;
        }
        // The summaries are also run after a failed read, when Exif may hold only part of the tags
        // or be null.
        if (d.Exif) {
            (void)d.Exif->LongInfoText();
            (void)d.Exif->ShortInfoText();
        }
        (void)d.GetCommentText();
        // In the EXIF cases the TIFF data starts at 12: SOI 2, marker 2, length 2 and the
        // identifier "Exif" with two zeros 6. Cutting there feeds the same damaged directories to
        // the TIFF path. Shorter inputs go in whole.
        TNVImageData tiff;
        (void)tiff.ProcessBytes(c.bytes.size() > 12 ? c.bytes.substr(12) : c.bytes, true);
    }
    // The loops are walked once: the self-pointing directory still reads.
    TNVImageData d;
    EXPECT_TRUE(d.ProcessBytes(withSegments(app1(pair)), false));
    TNVImageData f;
    EXPECT_TRUE(f.ProcessBytes(withSegments(app1(badFormat)), false));
    // An entry with an unknown format is passed over and its neighbours are kept, whereas a value
    // beyond the data, checked next, ends the read with an error.
    EXPECT_EQ(f.Exif->Make, "Ok");
    TNVImageData e;
    EXPECT_FALSE(e.ProcessBytes(withSegments(app1(pastEnd)), false));
    EXPECT_EQ(e.ErrorText, "Illegal Exif construction");
    TNVImageData h;
    // The directory claims 65535 entries and holds none. That counts as a successful read with no
    // tags.
    EXPECT_TRUE(h.ProcessBytes(withSegments(app1(hugeCount)), false));
    EXPECT_EQ(h.Exif->TagCount(), 0);
    EXPECT_EQ(h.Exif->LongInfoText(), h.Exif->LongInfoText());
}

// SplitTagName puts a space where a capital follows a small letter. Runs of capitals stay
// together, so "GPSLatitudeRef" splits only before "Ref", and "YCbCr" becomes "YCb Cr".
TEST(ExifReader, Helpers) {
    EXPECT_EQ(SplitTagName("ImageWidth"), "Image Width");
    EXPECT_EQ(SplitTagName("GPSLatitudeRef"), "GPSLatitude Ref");
    EXPECT_EQ(SplitTagName("YCbCrPositioning"), "YCb Cr Positioning");
    EXPECT_EQ(SplitTagName("X"), "X");
    // The code is trimmed before the lookup, so " 2 " finds 2. A code that is not in the list
    // gives an empty text.
    EXPECT_EQ(DecodeCode("1:None Specified,2:Inch,3:Centimeter", " 2 "), "Inch");
    EXPECT_EQ(DecodeCode("1:None Specified,2:Inch", "4"), "");
    EXPECT_DOUBLE_EQ(ParseFraction("3050/100"), 30.5);
    // A whole number before the fraction is added to it: 2 + 1/4 = 2.25. A zero denominator or
    // text that is no number gives 0 instead of an error.
    EXPECT_DOUBLE_EQ(ParseFraction(" 2 1/4 "), 2.25);
    EXPECT_DOUBLE_EQ(ParseFraction("1/0"), 0);
    EXPECT_DOUBLE_EQ(ParseFraction("x/y"), 0);
    // Whoever adds a tag has to raise these counts and keep "Unknown" as the last row. In the GPS
    // table row 30 holds tag 30.
    EXPECT_EQ(ExifTagTable().size(), 251u);
    EXPECT_EQ(ExifTagTable().back().Name, "Unknown");
    EXPECT_EQ(GpsTagTable().size(), 31u);
    EXPECT_EQ(GpsTagTable()[30].Name, "GPSDifferential");
}

// A read that fails after the EXIF section was held shows the error form in
// both summaries.
TEST(ExifReader, ErrorFormOfTheSummaries) {
    orvtest::TempDir dir;
    Tiff t(false);
    // The value is said to be 100 bytes long at offset 5000, far beyond this small block, so the
    // read stops with an error after the section was accepted.
    std::string bad = t.header() + t.dir(8, {Entry{0x010E, 2, 100, t.u32(5000), true}});
    orvtest::WriteFile(dir.file("bad.jpg"), withSegments(app1(bad)));
    TNVImageData d;
    EXPECT_FALSE(d.ProcessFile(dir.file("bad.jpg")));
    // Exif is kept after this failure, since the summaries need it to report the file name and the
    // error.
    ASSERT_NE(d.Exif, nullptr);
    EXPECT_EQ(d.Exif->LongInfoText(), "File Name: bad.jpg\r\nExif Error: Illegal Exif construction");
    EXPECT_EQ(d.Exif->ShortInfoText(), d.Exif->LongInfoText());
}

// The maker-note hook: the note's bytes reach the installed decoder, whose
// answer is the maker-note flag; its directory walk adds group-1 entries.
TEST(ExifReader, MakerNoteHook) {
    Tiff t(false);
    // A note holding one directory: a SHORT and an ASCII value stored after it.
    std::string note = t.u16(2) + t.u16(0x0001) + t.u16(3) + t.u32(1) + t.u16(7) + std::string(2, '\0') +
                       t.u16(0x0002) + t.u16(2) + t.u32(6) + t.u32(30) + t.u32(0) + std::string("Hello\0\0\0", 8);
    std::vector<TTagEntry> table(2);
    // Value 7 is shown as "Sport" through the code list. The second row has no list, so its text
    // is shown as stored, in quotes.
    table[0].Tag = 1;
    table[0].Name = table[0].Desc = "Mode";
    table[0].CodeList = "7:Sport";
    table[1].Tag = 2;
    table[1].Name = table[1].Desc = "Owner";
    std::string tiff = t.header() + t.dir(8, {Entry{0x927C, 7, uint32_t(note.size()), note}});
    int calls = 0;
    // The decoder is set on the class and so serves every TImageInfo. The lambda holds references
    // to locals of this test and must be removed before they go out of scope.
    TImageInfo::SetMakerNoteDecoder([&](TImageInfo& info) {
        ++calls;
        EXPECT_EQ(info.MakerNoteBytes, note);
        // The text's offset 30 counts from the start of the note: 2 bytes of count, two 12-byte
        // entries and 4 bytes of next offset come before it.
        info.WalkMakerNoteDir(info.MakerNoteBytes, table, 0, 1, 0);  // value at X + D + 1 - M
        info.AddMakerEntry("Derived", "42", 2);
        return true;
    });
    TNVImageData d;
    bool ok = d.ProcessBytes(withSegments(app1(tiff)), false);
    // Removed before the first ASSERT, which could leave the test early and let later tests call a
    // lambda whose variables are gone. That is why the result is first kept in `ok`.
    TImageInfo::SetMakerNoteDecoder(nullptr);
    ASSERT_TRUE(ok) << d.ErrorText;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.Exif->MakerNoteKnown, 1);
    TImageInfo& x = *d.Exif;
    x.ResetTagIterator();
    std::vector<std::string> seen;
    TTagEntry e;
    while (x.NextTagInGroup(1, e)) seen.push_back(e.Name + "=" + e.Display);
    // Entries come back in the order they were added: the two from the directory walk, then the
    // derived one.
    EXPECT_EQ(seen, (std::vector<std::string>{"Mode=Sport", "Owner=\"Hello\"", "Derived=42"}));

    // Without a decoder the flag stays unset.
    TNVImageData plain;
    ASSERT_TRUE(plain.ProcessBytes(withSegments(app1(tiff)), false));
    EXPECT_EQ(plain.Exif->MakerNoteKnown, 0);
    // The raw note is kept even when nobody decodes it.
    EXPECT_EQ(plain.Exif->MakerNoteBytes, note);
}
