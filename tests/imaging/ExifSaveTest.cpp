// The JPEG save that keeps the metadata: section order, the in-place Software
// and size patches, exiv2's view of a saved file, and a save that fails
// leaving the old file whole.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "imaging/NVExif.h"
#include "imaging/NVIptc.h"
#include "imaging/jpegex.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "tests/imaging/ExifTestSupport.h"
#include "tests/imaging/JpegTestSupport.h"

using namespace orv;
using namespace exiftest;

namespace {

std::unique_ptr<TJPEGImage> pictureOf(int w, int h) {
    TBitmap b(w, h);
    b.Fill(clYellow);
    auto j = std::make_unique<TJPEGImage>();
    j->AssignBitmap(b);
    return j;
}

std::string encoded(int w, int h) {
    TMemoryStream m;
    pictureOf(w, h)->SaveToStream(m);
    return m.AsString();
}

std::string withSegments(const std::string& segs) {
    std::string j = encoded(8, 8);
    // The encoder's own APP0 stays in the source, behind the added segments, so each source built
    // this way also holds a JFIF section.
    return j.substr(0, 2) + segs + j.substr(2);
}

/// The markers of a JPEG file up to its first scan.
std::vector<int> markers(const std::string& f) {
    // Starts behind the two SOI bytes. Each turn needs four bytes, marker and length, and stops at
    // anything that does not begin with FF.
    std::vector<int> out;
    size_t p = 2;
    while (p + 4 <= f.size() && static_cast<unsigned char>(f[p]) == 0xFF) {
        int m = static_cast<unsigned char>(f[p + 1]);
        out.push_back(m);
        // Compressed data follows the scan header, so stepping on by section lengths would no
        // longer work.
        if (m == 0xDA) break;
        // The stored length counts its own two bytes but not the marker, so an APP0 of length 16
        // moves the position by 18.
        p += 2 + (static_cast<unsigned char>(f[p + 2]) << 8 | static_cast<unsigned char>(f[p + 3]));
    }
    return out;
}

// Gives an empty text when the tool cannot be started. Two empty texts would compare as equal, so
// the caller first asserts that there is some output.
std::string exiv2All(const std::string& file) {
    std::string out;
    FILE* p = popen(("exiv2 -pa " + jpegtest::q(file) + " 2>/dev/null").c_str(), "r");
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
}

}  // namespace

TEST(ExifSave, SectionOrder) {
    Tiff t(false);
    std::string exif = app1(t.header() + t.dir(8, {Tiff::ascii(0x010F, "Cam")}));
    std::string iptc = segment(0xED, iptcPayload({{2, 90, "Perth"}}));
    std::string com = segment(0xFE, "note");
    std::string jfif = segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    struct Case {
        const char* what;
        std::string source;
        // The expected start of the marker list. It ends with 0xDB, the first quantization table,
        // which proves that no further section stands between the metadata and the picture data.
        std::vector<int> expect;
        // Set where the source has no JFIF section. Its row cuts the encoder's file at 20, which
        // removes SOI (2) and APP0 (18), so the header in the result must be the writer's own.
        bool standardJfif;
    } cases[] = {
        {"exif iptc comment", withSegments(exif + iptc + com), {0xE1, 0xED, 0xFE, 0xDB}, false},
        {"jfif comment", withSegments(com), {0xE0, 0xFE, 0xDB}, false},
        {"iptc only", std::string("\xFF\xD8", 2) + iptc + encoded(8, 8).substr(20), {0xE0, 0xED, 0xDB}, true},
    };
    (void)jfif;
    for (const Case& c : cases) {
        TNVImageData d;
        ASSERT_TRUE(d.ProcessBytes(c.source, false)) << c.what << " " << d.ErrorText;
        auto pic = pictureOf(40, 30);
        std::string out = d.BuildEXIFJpeg(*pic, true);
        std::vector<int> m = markers(out);
        // Has to stop the test on a short list, because the range built next would otherwise run
        // past the end of `m`.
        ASSERT_GE(m.size(), c.expect.size()) << c.what;
        EXPECT_EQ(std::vector<int>(m.begin(), m.begin() + long(c.expect.size())), c.expect) << c.what;
        // Only one APP0 in the file: the encoder's own is left out.
        EXPECT_EQ(std::count(m.begin(), m.end(), 0xE0), c.expect[0] == 0xE0 ? 1 : 0) << c.what;
        if (c.standardJfif) {
            // The bytes spell out SOI, an APP0 of length 16, the JFIF name, version 1.02, unit 1
            // (dots per inch), 0x012C = 300 for both directions and no thumbnail.
            EXPECT_EQ(out.substr(0, 20),
                      std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x02\x01\x01\x2C\x01\x2C\x00\x00", 20));
        }
        // The result is a whole picture of the new size.
        TMemoryStream ms(out);
        TJPEGImage back;
        back.LoadFromStream(ms);
        EXPECT_EQ(back.GetBitmap().Width(), 40) << c.what;
        TNVImageData again;
        EXPECT_TRUE(again.ProcessBytes(out, false)) << c.what;
        EXPECT_EQ(again.HasEXIF(), d.HasEXIF());
        EXPECT_EQ(again.GetCommentText(), d.GetCommentText());
        EXPECT_EQ(again.IptcBytes(), d.IptcBytes());
    }
}

TEST(ExifSave, WriteThruString) {
    Tiff t(true);
    std::string sw20 = std::string("Paint Program 12.3.") + '\0';  // 20 bytes stored
    std::string tiff = t.header() + t.dir(8, {Entry{0x0131, 2, 20, sw20}, Tiff::ascii(0x010E, "short")});
    TNVImageData d;
    ASSERT_TRUE(d.ProcessBytes(withSegments(app1(tiff)), false));
    TImageInfo& x = *d.Exif;
    // The name is given in small letters on purpose: the lookup ignores case.
    ASSERT_TRUE(x.WriteThruString("software", "Orvinel-v5.9d"));
    const TTagEntry& tag = x.Tags[size_t(x.TagIndexOf("Software"))];
    // RawAt counts from 1 within the section's data, hence the -1. The new text has 13 characters
    // and the field 20 bytes, so 7 zeros must cover the rest of the old value.
    EXPECT_EQ(d.ExifSection()->Data.substr(size_t(tag.RawAt - 1), 20), std::string("Orvinel-v5.9d") + std::string(7, '\0'));
    // A 6-byte value takes the first five characters and a zero byte.
    ASSERT_TRUE(x.WriteThruString("ImageDescription", "Orvinel-v5.9d"));
    const TTagEntry& desc = x.Tags[size_t(x.TagIndexOf("ImageDescription"))];
    EXPECT_EQ(desc.RawSize, 6);
    EXPECT_EQ(d.ExifSection()->Data.substr(size_t(desc.RawAt - 1), 6), std::string("Orvin\0", 6));
    std::string before = d.ExifSection()->Data;
    // A tag that the file does not hold cannot be added in place. The call returns false and must
    // leave the section's bytes alone.
    EXPECT_FALSE(x.WriteThruString("Artist", "x"));
    EXPECT_FALSE(x.WriteThruString("Unknown", "x"));
    EXPECT_EQ(d.ExifSection()->Data, before);
    // The change is read back from the section.
    TNVImageData again;
    ASSERT_TRUE(again.ProcessBytes(d.BuildEXIFJpeg(*pictureOf(8, 8), false), false));
    // Of the 20 stored bytes the last is taken as the terminator. The other 19 are shown: 13
    // characters and 6 zeros.
    EXPECT_EQ(again.Exif->TagValueText("Software"), "Orvinel-v5.9d......");  // zero bytes shown as dots
}

TEST(ExifSave, PatchPictureSize) {
    for (bool big : {false, true}) {
        for (uint16_t type : {uint16_t(3), uint16_t(4)}) {
            Tiff t(big);
            auto val = [&](uint16_t tag, uint32_t v) { return type == 3 ? t.shortv(tag, uint16_t(v)) : t.longv(tag, v); };
            // Three entries make the first directory 2 + 36 + 4 = 42 bytes long. Starting at 8 it
            // ends at 50, where the sub-directory begins.
            std::string tiff = t.header() + t.dir(8, {val(0x0100, 2048), val(0x0101, 1536), t.longv(0x8769, 50)}) +
                               t.dir(50, {val(0xA002, 2048), val(0xA003, 1536)});
            TNVImageData d;
            ASSERT_TRUE(d.ProcessBytes(withSegments(app1(tiff)), false));
            std::string unchanged = d.ExifSection()->Data;
            auto same = pictureOf(2048, 1536);
            (void)d.BuildEXIFJpeg(*same, true);
            EXPECT_EQ(d.ExifSection()->Data, unchanged);  // the read size: nothing to do
            // Only a picture whose size differs from the one read causes a patch, so the size is
            // changed here after the equal one left the bytes alone.
            auto pic = pictureOf(1024, 768);
            std::string out = d.BuildEXIFJpeg(*pic, true);
            TNVImageData back;
            ASSERT_TRUE(back.ProcessBytes(out, false));
            EXPECT_EQ(back.Exif->TagIntValue("ExifImageWidth"), 1024) << big << type;
            EXPECT_EQ(back.Exif->TagIntValue("ExifImageLength"), 768);
            EXPECT_EQ(back.Exif->TagIntValue("ImageWidth"), 2048);  // only the last one met is patched
            const TTagEntry w = back.Exif->TagByName("ExifImageWidth");
            if (type == 3) {
                // A SHORT fills just the first two bytes of the 4-byte value field. Writing four
                // would put the number in the wrong half in big-endian files, so the other two
                // must still be zero. The position found in the saved file also fits `d`, as the
                // patch does not move anything.
                EXPECT_EQ(d.ExifSection()->Data.substr(size_t(w.RawAt - 1 + 2), 2), std::string(2, '\0'));
            }
        }
    }
    // No size tags: the section is saved as it was.
    Tiff t(false);
    TNVImageData d;
    ASSERT_TRUE(d.ProcessBytes(withSegments(app1(t.header() + t.dir(8, {Tiff::ascii(0x010F, "Cam")}))), false));
    std::string before = d.ExifSection()->Data;
    (void)d.BuildEXIFJpeg(*pictureOf(10, 10), true);
    EXPECT_EQ(d.ExifSection()->Data, before);
}

// exiv2 sees the same EXIF and IPTC in the saved file as in the source, but
// for the Software value.
TEST(ExifSave, Exiv2SeesTheSameMetadata) {
    if (!orvtest::HaveTool("exiv2")) GTEST_SKIP() << "exiv2 missing";
    orvtest::TempDir dir;
    std::string src = dir.file("src.jpg");
    pictureOf(64, 48)->SaveToFile(src);
    ASSERT_TRUE(jpegtest::run(
        "exiv2 -M'set Exif.Image.Make Nikon' -M'set Exif.Image.Software Camera Firmware 1.00'"
        " -M'set Exif.Photo.ExposureTime 1/60' -M'set Exif.Photo.PixelXDimension 64' -M'set Exif.Photo.PixelYDimension 48'"
        " -M'set Exif.GPSInfo.GPSLatitude 1/1 2/1 3/1' -M'set Iptc.Application2.City Perth'"
        " -M'set Iptc.Application2.Keywords sea' " + jpegtest::q(src)));
    ASSERT_TRUE(jpegtest::run("exiv2 -c 'kept comment' " + jpegtest::q(src)));
    std::string target = dir.file("saved.jpg");
    // The target already exists, so the save has to replace a file and not just create one.
    orvtest::WriteFile(target, "old picture");
    TNVImageData d;
    ASSERT_TRUE(d.ProcessFile(src));
    ASSERT_TRUE(d.Exif->WriteThruString("Software", "Orvinel-v5.9d"));
    auto pic = pictureOf(64, 48);
    d.WriteEXIFJpeg(*pic, target, true);

    std::string a = exiv2All(src), b = exiv2All(target);
    ASSERT_FALSE(a.empty());
    // Cuts the Software line from its key to the line end, as that value is meant to differ. The
    // key has to be present, or erase throws.
    auto strip = [](std::string s) {
        size_t p = s.find("Exif.Image.Software");
        size_t e = s.find('\n', p);
        return s.erase(p, e - p);
    };
    EXPECT_EQ(strip(a), strip(b));
    // The count stays 21, the 20 characters of "Camera Firmware 1.00" and a zero, because the
    // shorter text was written into the old field.
    EXPECT_NE(b.find("Exif.Image.Software                          Ascii      21  Orvinel-v5.9d"), std::string::npos) << b;
    TNVImageData again;
    ASSERT_TRUE(again.ProcessFile(target));
    EXPECT_EQ(again.GetCommentText(), "kept comment");
}

// A save that fails leaves the old file as it was and no temporary file.
TEST(ExifSave, FailedSaveKeepsTheOldFile) {
    orvtest::TempDir dir;
    std::string target = dir.file("keep.jpg");
    orvtest::WriteFile(target, "the user's picture");
    TNVImageData d;
    ASSERT_TRUE(d.ProcessBytes(withSegments(segment(0xFE, "c")), false));
    TJPEGImage empty;  // nothing to encode
    EXPECT_THROW(d.WriteEXIFJpeg(empty, target, true), Exception);
    EXPECT_EQ(orvtest::ReadFile(target), "the user's picture");

    // Root may write to a directory whatever its mode bits say, so the save would succeed and the
    // check would fail for the wrong reason.
    if (geteuid() != 0) {
        // Without write permission on the directory no new file can be created in it, while the
        // old one can still be read.
        chmod(dir.path().c_str(), 0555);
        auto pic = pictureOf(8, 8);
        EXPECT_THROW(d.WriteEXIFJpeg(*pic, target, true), Exception);
        // The mode is put back at once, since the later save and the removal of the directory need
        // it. EXPECT_THROW does not leave the test, so this line is reached.
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(orvtest::ReadFile(target), "the user's picture");
    }
    auto pic = pictureOf(8, 8);
    // The same object saves normally after the failures, so they left its sections usable.
    d.WriteEXIFJpeg(*pic, target, true);
    EXPECT_EQ(orvtest::ReadFile(target).substr(0, 2), "\xFF\xD8");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    // One file means the target alone: a temporary file left by the failed saves or by the good
    // one would raise the count.
    EXPECT_EQ(files, 1);
}
