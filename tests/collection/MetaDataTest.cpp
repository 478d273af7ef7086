// Item records: field lines, reading and writing, scrambling, nested lists,
// record files, the item maker registry, and hostile input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "collection/NVKeyRing.h"
#include "collection/NVMetaData.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// A playlist with one picture and an embedded sub-list holding one text
// item, written by hand in the record format: one tag byte, then the value,
// CR LF line ends, fields in the order the writer uses.
const std::string kGolden =
    "\xDD\r\n"
    "\xCF" "Beach at dawn\r\n"
    "\xCE" "0,0,640,480\r\n"
    "\xDF" "1,2,3\r\n"
    "\xCC" "/photos/beach.jpg\r\n"
    "\xCB" "General\r\n"
    "\xD0" "sea,sand,x\r\n"
    "\xD1" "Our first day\r\n"
    "\xD2" "Line one&%2&%1Line two\r\n"
    "\xC9" "255\r\n"
    "\xD7" "Arial\r\n"
    "\xD8" "ynnnnnnn00\r\n"
    "\xC8" "0\r\n"
    "\xCD" "gif\r\n"
    "\xD5" ".jpg\r\n"
    "\xDD\r\n"
    "\xCF" "Trips\r\n"
    "\xCC\r\n"
    "\xCB" "General\r\n"
    "\xC8" "0\r\n"
    "\xCD" "pl\r\n"
    "\xD5\r\n"
    "\xDD\r\n"
    "\xCF" "Notes\r\n"
    "\xCC" "/docs/notes.txt\r\n"
    "\xCB" "General\r\n"
    "\xC8" "0\r\n"
    "\xD6\r\n"
    "\xCD" "txt\r\n"
    "\xD5" ".txt\r\n"
    "\xDE\r\n"
    "\xDE\r\n";

// Makes a one-byte string of a tag, so that tests can join it to a value with +. Inside a plain
// literal a hex escape would swallow following letters that are hex digits.
std::string Tag(unsigned char t) { return std::string(1, static_cast<char>(t)); }

// Splits raw bytes into lines the way a loaded file is split. CR LF, LF and a lone CR each end a
// line, and a last line without an end still counts.
TStringList LinesOf(const std::string& bytes) {
    TStringList l;
    l.SetText(bytes);
    return l;
}

// Stepping past the inserted text is needed for the end: the golden test also replaces CR LF by
// itself, which would find the same place forever without it. An empty `from` would never finish.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

// Puts the reported problems into the failure message, so that a failing expectation shows what
// the reader complained about.
std::string ProblemsText(const tNVReadProblems& p) {
    std::string s;
    for (const auto& x : p) s += "line " + std::to_string(x.Line) + ": " + x.Text + "\n";
    return s;
}

TEST(MetaDataGolden, ReadAsTheFormatSays) {
    for (const std::string ends : {"\r\n", "\n", "\r"}) {
        tNVMetaList list;
        tNVReadProblems problems;
        const TStringList lines = LinesOf(Replace(kGolden, "\r\n", ends));
        // The reader returns the index after the list's end line. Here that is the line count,
        // because nothing follows the outer end.
        EXPECT_EQ(ReadMetaList(lines, 0, list, nullptr, "General", &problems), lines.Count());
        EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
        ASSERT_TRUE(list.Closed);
        ASSERT_EQ(list.Entries.size(), 2u);

        const tNVMetaData& pic = *list.Entries[0].Meta;
        EXPECT_EQ(pic.Name, "Beach at dawn");
        EXPECT_EQ(pic.SizesText, "0,0,640,480");
        EXPECT_EQ(pic.EffectsText, "1,2,3");
        EXPECT_EQ(pic.FileName, "/photos/beach.jpg");
        EXPECT_EQ(pic.StoreName, "General");
        EXPECT_EQ(pic.Keywords, "sea,sand,x");
        EXPECT_EQ(pic.Description, "Our first day");
        // In the file the break stands as &%2&%1: &%2 is the CR and &%1 the LF.
        EXPECT_EQ(pic.Caption, "Line one\r\nLine two");
        EXPECT_EQ(pic.CaptionColour, "255");
        // The record has no line for the caption size, so the field stays empty; it is not filled
        // with a zero.
        EXPECT_EQ(pic.CaptionSize, "");
        EXPECT_EQ(pic.CaptionFont, "Arial");
        EXPECT_EQ(pic.CaptionStyle, "ynnnnnnn00");
        EXPECT_EQ(pic.KeyNumber, "0");
        EXPECT_FALSE(pic.IsScrambled());
        EXPECT_EQ(pic.TypeTag, "gif");
        // The class key is derived from the type tag, which itself stays as read: a "gif" record
        // keeps its tag but belongs to the jpeg class.
        EXPECT_EQ(pic.ItemClassKey(), "jpeg");
        EXPECT_EQ(pic.Extension, ".jpg");
        EXPECT_FALSE(pic.Wallpaper);
        EXPECT_FALSE(list.Entries[0].SubList);

        const auto& sub = list.Entries[1];
        EXPECT_EQ(sub.Meta->Name, "Trips");
        EXPECT_EQ(sub.Meta->TypeTag, "pl");
        EXPECT_EQ(sub.Meta->Extension, "");
        // A "pl" record with an empty file name has its list embedded: the records after it, up to
        // the next end line, belong to the sub-list and not to the outer one.
        ASSERT_TRUE(sub.SubList);
        EXPECT_TRUE(sub.SubList->Closed);
        ASSERT_EQ(sub.SubList->Entries.size(), 1u);
        const tNVMetaData& txt = *sub.SubList->Entries[0].Meta;
        EXPECT_EQ(txt.Name, "Notes");
        EXPECT_EQ(txt.TypeTag, "txt");
        // The wallpaper line has no value. Its presence alone sets the flag, and the picture
        // above, which lacks the line, reads as false.
        EXPECT_TRUE(txt.Wallpaper);
        EXPECT_EQ(txt.Extension, ".txt");

        // and it is written back byte for byte, with CR LF whatever was read
        TStringList out;
        WriteMetaList(list, out);
        EXPECT_EQ(out.Text(), kGolden);
    }
}

TEST(MetaDataGolden, FolderInformationFile) {
    // The literals are cut after each tag because a hex escape takes in every hex digit that
    // follows: the name tag and "a" written together would be one escape.
    const std::string bytes =
        "\xE4" "/home/me/Pictures/2001\r\n"
        "\xDD\r\n" "\xCF" "a\r\n" "\xCC" "a.jpg\r\n" "\xCB" "General\r\n" "\xC8" "0\r\n"
        "\xCD" "jpeg\r\n" "\xD5" ".jpg\r\n"
        "\xDD\r\n" "\xCF" "b\r\n" "\xCC" "b.png\r\n" "\xCB" "General\r\n" "\xC8" "0\r\n"
        "\xCD" "jpeg\r\n" "\xD5" ".png\r\n"
        "\xDE\r\n";
    tNVMetaList list;
    tNVReadProblems problems;
    ReadMetaList(LinesOf(bytes), 0, list, nullptr, "General", &problems);
    EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
    // The folder line stands before the first record and belongs to the list, not to an entry.
    // File names in such a list may be bare, and reading leaves them bare.
    EXPECT_EQ(list.Folder, "/home/me/Pictures/2001");
    ASSERT_EQ(list.Entries.size(), 2u);
    EXPECT_EQ(list.Entries[0].Meta->FileName, "a.jpg");
    EXPECT_EQ(list.Entries[1].Meta->FileName, "b.png");
    TStringList out;
    WriteMetaList(list, out);
    EXPECT_EQ(out.Text(), bytes);
}

TEST(MetaDataRecord, EmptyRecordAndCategory) {
    tNVMetaData general;
    EXPECT_EQ(general.Category, "General");
    EXPECT_EQ(general.StoreName, "General");
    tNVMetaData other(nullptr, "Holidays");
    EXPECT_EQ(other.StoreName, "Holidays");
    // An empty category falls back to "General" instead of staying empty.
    tNVMetaData none(nullptr, "");
    EXPECT_EQ(none.Category, "General");

    // an empty record writes its always-lines with empty values
    TStringList out;
    general.MetaToSlist(out);
    // Six fields are written even when empty: name, file name, store, key number, type tag and
    // extension. Only the store has a value here, since the constructor fills it from the
    // category.
    EXPECT_EQ(out.Text(), Tag(0xDD) + "\r\n" + Tag(0xCF) + "\r\n" + Tag(0xCC) + "\r\n" + Tag(0xCB) + "General\r\n" +
                              Tag(0xC8) + "\r\n" + Tag(0xCD) + "\r\n" + Tag(0xD5) + "\r\n");
}

TEST(MetaDataRecord, CaptionAttributesOnlyWithACaption) {
    tNVMetaData m;
    m.CaptionFont = "Arial";
    m.CaptionColour = "255";
    m.CaptionStyle = "ynnnnnnn00";
    TStringList out;
    m.MetaToSlist(out);
    for (int i = 0; i < out.Count(); ++i) {
        // Taking the first byte needs no length check, because every line the writer adds starts
        // with its tag.
        const auto tag = static_cast<unsigned char>(out[i][0]);
        EXPECT_TRUE(tag != 0xD7 && tag != 0xC9 && tag != 0xD8 && tag != 0xD2) << i;
    }

    // zeros are not written and read back as 0
    m.Caption = "Hi";
    // Colour and size are "0" and get no line, while the blend of 12 does. This shows that the
    // zero is what suppresses a line, since the caption is now there.
    m.CaptionColour = "0";
    m.CaptionSize = "0";
    m.CaptionBlend = "12";
    out.Clear();
    m.MetaToSlist(out);
    const std::string text = out.Text();
    EXPECT_EQ(text.find(Tag(0xC9)), std::string::npos);
    EXPECT_EQ(text.find(Tag(0xCA)), std::string::npos);
    EXPECT_NE(text.find(Tag(0xE2) + "12\r\n"), std::string::npos);
    tNVMetaData back;
    back.SlistToMeta(out, 1);
    EXPECT_EQ(tNVMetaData::NumberOf(back.CaptionColour), 0);
    EXPECT_EQ(tNVMetaData::NumberOf(back.CaptionBlend), 12);

    // a colour without a caption line is still read
    tNVMetaData lone;
    lone.SlistToMeta(LinesOf(Tag(0xC9) + "255\r\n"), 0);
    EXPECT_EQ(lone.CaptionColour, "255");
    EXPECT_EQ(lone.Caption, "");
}

// Each row is a record body and the one field to check. An extension of several letters gets its
// missing dot, but a single letter is left alone. The store line counts only in the General
// category; any other category overrides it, with or without a line. A repeated field takes its
// last value, and a record without a type line gets the tag "xxx".
TEST(MetaDataRecord, ReadingRules) {
    struct Case {
        std::string lines;
        std::string category;
        std::string field;
        std::string expected;
    } cases[] = {
        {Tag(0xD5) + "jpg", "General", "ext", ".jpg"},
        {Tag(0xD5) + "j", "General", "ext", "j"},
        {Tag(0xD5) + ".png", "General", "ext", ".png"},
        {Tag(0xCB) + "mine.db", "General", "store", "mine.db"},
        {Tag(0xCB) + "mine.db", "Holidays", "store", "Holidays"},
        {"", "Holidays", "store", "Holidays"},
        {Tag(0xCF) + "first\r\n" + Tag(0xCF) + "second", "General", "name", "second"},
        {Tag(0xCD) + "jpeg\r\n" + Tag(0xCF) + "x", "General", "type", "jpeg"},
        {Tag(0xCF) + "x", "General", "type", "xxx"},
        {Tag(0xD4) + "1,2", "General", "alt", "1,2"},
    };
    for (const auto& c : cases) {
        tNVMetaData m(nullptr, c.category);
        m.SlistToMeta(LinesOf(c.lines), 0);
        // The chain picks the member named by the row. Its last branch catches everything else, so
        // a new field name needs its own branch or it is compared with the alternate sizes.
        const std::string got = c.field == "ext"     ? m.Extension
                                : c.field == "store" ? m.StoreName
                                : c.field == "name"  ? m.Name
                                : c.field == "type"  ? m.TypeTag
                                                     : m.AltSizesText;
        EXPECT_EQ(got, c.expected) << c.field << " from " << c.lines;
    }
    // the alternate sizes text is read but never written
    tNVMetaData m;
    m.AltSizesText = "1,2";
    m.AltSizesFlag = true;
    TStringList out;
    m.MetaToSlist(out);
    EXPECT_EQ(out.Text().find(Tag(0xD4)), std::string::npos);
    // The flag is written as a bare tag line, independent of the sizes text.
    EXPECT_NE(out.Text().find(Tag(0xE1) + "\r\n"), std::string::npos);
}

TEST(MetaDataRecord, StopsAtTheNextRecordOrListEnd) {
    const TStringList lines = LinesOf(Tag(0xCF) + "a\r\n" + Tag(0xDD) + "\r\n" + Tag(0xCF) + "b\r\n" + Tag(0xDE));
    tNVMetaData a;
    // The result is the index of the line that stopped the reading, and that line is not consumed.
    // The caller sees whether a new record or the list's end comes next, and goes on from index 2
    // after the record start at 1.
    EXPECT_EQ(a.SlistToMeta(lines, 0), 1);
    EXPECT_EQ(a.Name, "a");
    tNVMetaData b;
    EXPECT_EQ(b.SlistToMeta(lines, 2), 3);
    EXPECT_EQ(b.Name, "b");
    tNVMetaData c;
    // Starting at the line count reads nothing and returns the same index, so a caller at the end
    // of the lines needs no special case.
    EXPECT_EQ(c.SlistToMeta(lines, 4), 4);
}

// For items in an old store without an extension, the extension is guessed from letters in the
// file name. The first character does not count as such a letter: "0g17" gives .gif, but "g017"
// gives nothing. An extension that is already set wins.
TEST(MetaDataRecord, ItemSideHelpers) {
    struct Case {
        const char* ext;
        const char* store;
        const char* file;
        const char* expected;
    } cases[] = {
        {"", "old.db", "0g17", ".gif"},
        {"", "old.db", "g017", ""},
        {"", "old.db", "0a1g", ".avi"},   // "a" is tested before "g"
        {"", "old.db", "0G17", ""},       // letters are not case-folded
        {"", "old.db", "xr", ".rm"},
        {"", "General", "0g17", ""},      // not an old store: stays empty
        {".jpg", "old.db", "0g17", ".jpg"},
    };
    for (const auto& c : cases) {
        tNVMetaData m;
        m.Extension = c.ext;
        m.StoreName = c.store;
        m.FileName = c.file;
        EXPECT_EQ(m.ItemExtension(), c.expected) << c.file << " in " << c.store;
    }
    // A caption of exactly one blank counts as no caption for the item. Two blanks are an ordinary
    // text and are kept.
    tNVMetaData m;
    m.Caption = " ";
    EXPECT_EQ(m.ItemCaption(), "");
    m.Caption = "  ";
    EXPECT_EQ(m.ItemCaption(), "  ");
    EXPECT_EQ(tNVMetaData::NumberOf("42"), 42);
    // Text that does not start as a number gives 0 instead of an error, so a damaged numeric field
    // cannot stop the loading of a record.
    EXPECT_EQ(tNVMetaData::NumberOf("x1"), 0);
    EXPECT_EQ(tNVMetaData::NumberOf(""), 0);
}

// Fills every field that is written, with values picked to upset the format: tag bytes inside
// texts, all three kinds of line break, and texts that already look like escapes. Each call builds
// an equal record, so it serves both as input and as the expected result.
tNVMetaData FullRecord() {
    tNVMetaData m(nullptr, "General");
    m.SizesText = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29";
    m.EffectsText = "0,0,0,10,-5";
    m.Name = "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 summer";  // starts with a byte in the tag range
    // The byte in the middle is the record start tag. Only the first byte of a line is a tag, so
    // here it has to pass as plain text.
    m.Folder = "/media/\xDD" "card/DCIM";
    m.FileName = "/media/card/DCIM/100 &%1 odd\nname.jpg";
    m.SoundFile = "/music/song.mp3";
    m.Keywords = "sun,sea,&%2";
    // The literal &%1, &%2 and &%3 must come back as typed and not turn into line breaks, and the
    // bare "&%" must survive as well.
    m.Description = "first line\r\nsecond line\nthird\rfourth &%1 &%2 &%3 &% end\r\n";
    m.RedEyeText = "1,2,3,4,5,6,7,0/9,9,9,9,9,9,9,1";
    m.FurtherText1 = "kept &%3 as is";
    m.Wallpaper = true;
    m.Caption = "Two\r\nlines &%1";
    m.CaptionStyle = "ynnnnnnn00";
    m.CaptionFont = "DejaVu Sans";
    m.CaptionColour = "16711680";
    m.CaptionSize = "26";
    m.CaptionBlend = "40";
    m.KeyNumber = "0";
    m.FurtherText2 = "further\ntwo";
    m.StoreName = "General";
    m.Extension = ".jpg";
    m.TypeTag = "jpeg";
    m.AltSizesFlag = true;
    return m;
}

TEST(MetaDataRoundTrip, EveryFieldThroughAFileByteExact) {
    orvtest::TempDir dir;
    tNVMetaList list;
    // The entry has no sub-list, hence the null second member. The record is moved to the heap
    // because the list owns its entries.
    list.Entries.push_back({std::make_unique<tNVMetaData>(FullRecord()), nullptr});
    const std::string path = dir.file("list.zelpl");
    SaveMetaListFile(path, list);
    const std::string bytes = orvtest::ReadFile(path);

    // every line is a tag byte and a value without line breaks
    size_t start = 0;
    int lines = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = bytes.substr(start, end - start);
        ASSERT_FALSE(line.empty());
        const auto tag = static_cast<unsigned char>(line[0]);
        // The tags lie between 0xC8 and 0xE5. A byte outside this range at the start of a line
        // would mean that a raw line break had split a value.
        EXPECT_TRUE(tag >= 0xC8 && tag <= 0xE5) << lines;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << lines;
        start = end + 2;
        ++lines;
    }
    // The record start and the 23 filled fields make 24. A new field that is written has to be
    // added to FullRecord and counted here.
    EXPECT_EQ(lines, 25);  // 24 record lines and the list end

    tNVMetaList back;
    tNVReadProblems problems;
    ASSERT_TRUE(LoadMetaListFile(path, back, nullptr, "General", &problems));
    EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
    ASSERT_EQ(back.Entries.size(), 1u);
    EXPECT_TRUE(*back.Entries[0].Meta == FullRecord());

    const std::string again = dir.file("again.zelpl");
    // Saving what was read must give the same bytes. This also catches a change that reading and
    // comparing would both overlook.
    SaveMetaListFile(again, back);
    EXPECT_EQ(orvtest::ReadFile(again), bytes);
}

// Makes a plain record for the nesting test. The extension stays empty and the store is the
// constructor's default.
std::unique_ptr<tNVMetaData> Rec(const std::string& name, const std::string& type, const std::string& file) {
    auto m = std::make_unique<tNVMetaData>();
    m->Name = name;
    m->TypeTag = type;
    m->FileName = file;
    m->KeyNumber = "0";
    return m;
}

TEST(MetaDataRoundTrip, NestedEmbeddedLists) {
    // top: pic, list A { list B { text }, pic }, pic
    tNVMetaList top;
    // Reading marks a list as closed when it meets the end line. The lists built by hand are
    // marked the same way, so that they match what is read back.
    top.Closed = true;
    top.Entries.push_back({Rec("p1", "jpeg", "/a/p1.jpg"), nullptr});
    auto a = std::make_unique<tNVMetaList>();
    a->Closed = true;
    auto b = std::make_unique<tNVMetaList>();
    b->Closed = true;
    b->Entries.push_back({Rec("t", "txt", "/a/t.txt"), nullptr});
    // The empty file name is what makes the writer embed the list after this record. With a name,
    // as for "other" below, the list lives in its own file and is not written here.
    a->Entries.push_back({Rec("B", "pl", ""), std::move(b)});
    a->Entries.push_back({Rec("p2", "jpeg", "/a/p2.jpg"), nullptr});
    top.Entries.push_back({Rec("A", "pl", ""), std::move(a)});
    // a playlist item with its own file is not embedded
    top.Entries.push_back({Rec("other", "pl", "/lists/other.zelpl"), nullptr});
    top.Entries.push_back({Rec("p3", "jpeg", "/a/p3.jpg"), nullptr});

    // only the outermost list can be a folder list
    top.Entries[1].SubList->Folder = "/not/written";

    TStringList lines;
    WriteMetaList(top, lines);
    // The folder of an inner list is dropped on writing, so it has to go from the original as well
    // before the two are compared.
    top.Entries[1].SubList->Folder.clear();
    EXPECT_EQ(lines.Text().find(Tag(0xE4)), std::string::npos);
    int ends = 0;
    // Adds 1 for each line that is nothing but the end tag. Three lists are written, the top one,
    // A and B, and each has to be closed.
    for (int i = 0; i < lines.Count(); ++i) ends += lines[i] == Tag(0xDE);
    EXPECT_EQ(ends, 3);

    tNVMetaList back;
    tNVReadProblems problems;
    EXPECT_EQ(ReadMetaList(lines, 0, back, nullptr, "General", &problems), lines.Count());
    EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
    // The records after the inner ends are the risky part: p2 has to land in A again and p3 in the
    // top list.
    EXPECT_TRUE(back == top);
    ASSERT_EQ(back.Entries.size(), 4u);
    ASSERT_TRUE(back.Entries[1].SubList);
    ASSERT_TRUE(back.Entries[1].SubList->Entries[0].SubList);
    EXPECT_EQ(back.Entries[1].SubList->Entries[0].SubList->Entries[0].Meta->Name, "t");
    EXPECT_EQ(back.Entries[3].Meta->Name, "p3");
}

// ---- scrambling ----

struct Scrambled : ::testing::Test {
    // The record names its key by number but is still in clear: a key number other than 0 only
    // says which key to use, and EncryptMeta does the scrambling.
    void SetUp() override {
        ring.Add(nvText::KeyNumberOf("holidays!"), "holidays!");
        plain.Name = "Beach";
        plain.Keywords = "sun,sea";
        plain.Description = "Day one\nDay two";
        // '&' and '%' lie below the scrambled range of 40 to 125 and stay, while the '1' moves.
        // The scrambled caption can therefore still look like an escape, and the writer must keep
        // it apart from real line breaks.
        plain.Caption = "Sun\r\nand sea &%1";
        plain.FurtherText2 = "extra";
        plain.FileName = "/p/beach.jpg";
        plain.TypeTag = "jpeg";
        plain.Extension = ".jpg";
        plain.KeyNumber = std::to_string(nvText::KeyNumberOf("holidays!"));
    }
    static std::string Save(const tNVMetaData& m) {
        TStringList l;
        m.MetaToSlist(l);
        return l.Text();
    }
    static tNVMetaData Load(const std::string& bytes) {
        tNVMetaData m;
        m.SlistToMeta(LinesOf(bytes), 1);
        return m;
    }
    tNVKeyRing ring;
    tNVMetaData plain;
};

TEST_F(Scrambled, LockedMultiLineCaptionSurvivesSaveAndLoad) {
    tNVMetaData m = plain;
    m.EncryptMeta(ring);
    ASSERT_TRUE(m.IsScrambled());
    EXPECT_NE(m.Name, plain.Name);
    EXPECT_NE(m.Keywords, plain.Keywords);
    EXPECT_NE(m.Description, plain.Description);
    EXPECT_NE(m.FurtherText2, plain.FurtherText2);
    EXPECT_EQ(m.FileName, plain.FileName);  // only the user texts
    // the line breaks are outside the scrambled range and stay escaped in clear
    const std::string file = Save(m);
    EXPECT_NE(file.find("&%2&%1"), std::string::npos);
    // The name has a capital B, so the clear file name with its small "beach" does not match here.
    EXPECT_EQ(file.find("Beach"), std::string::npos);

    tNVMetaData back = Load(file);
    EXPECT_TRUE(back.IsScrambled());
    EXPECT_TRUE(back == m);
    ASSERT_TRUE(back.UnscrambleMeta(ring));
    EXPECT_FALSE(back.IsScrambled());
    EXPECT_EQ(back.Caption, "Sun\r\nand sea &%1");
    EXPECT_TRUE(back == plain);
}

TEST_F(Scrambled, NotScrambledAgainOnASecondSave) {
    tNVMetaData m = plain;
    m.EncryptMeta(ring);
    // The second call must see that the texts are already scrambled. Shifting them again would
    // need two unlocks to undo.
    m.EncryptMeta(ring);
    const std::string first = Save(m);

    // loaded, still locked, saved again: unchanged
    tNVMetaData locked = Load(first);
    locked.EncryptMeta(ring);
    EXPECT_EQ(Save(locked), first);

    // loaded, unlocked, saved again: the same scrambled texts
    tNVMetaData unlocked = Load(first);
    // After unlocking, the key number is still in the record, so the next save can lock it with
    // the same key without asking. Equal bytes also require an equal check line, which holds
    // because the check value depends on nothing but key and salt.
    ASSERT_TRUE(unlocked.UnscrambleMeta(ring));
    unlocked.EncryptMeta(ring);
    EXPECT_EQ(Save(unlocked), first);

    // the key is not on the ring: nothing can be undone, nothing is redone
    tNVKeyRing empty;
    tNVMetaData stranger = Load(first);
    // Without the key the record stays locked and its texts are left as they are. The following
    // EncryptMeta must not touch them either, so a save on another machine keeps the record
    // usable.
    EXPECT_FALSE(stranger.UnscrambleMeta(empty));
    stranger.EncryptMeta(empty);
    EXPECT_EQ(Save(stranger), first);
}

// A scrambled record carries a check value of its key beside the key
// number; a ring key of the same number but other letters is refused.
TEST_F(Scrambled, CheckValueBesideTheKeyNumber) {
    tNVMetaData m = plain;
    m.EncryptMeta(ring);
    ASSERT_EQ(m.KeyCheck.size(), 14u);
    const std::string file = Save(m);
    const size_t number = file.find(Tag(0xC8) + plain.KeyNumber + "\r\n");
    ASSERT_NE(number, std::string::npos);
    // The check line follows the key number line directly. The distance is the length of the
    // number plus 3: one tag byte, then CR and LF.
    EXPECT_EQ(file.find(Tag(0xDA) + m.KeyCheck + "\r\n"), number + plain.KeyNumber.size() + 3) << file;
    EXPECT_EQ(file.find("holidays"), std::string::npos);

    tNVKeyRing other;
    // The key number is a sum over the characters, so another order gives the same number. The
    // ring finds this key, and only the check value tells it from the right one.
    other.Add(nvText::KeyNumberOf("holidays!"), "!holidays");  // same number, other order
    tNVMetaData wrong = Load(file);
    EXPECT_EQ(wrong.KeyCheck, m.KeyCheck);
    EXPECT_FALSE(wrong.UnscrambleMeta(other));
    EXPECT_TRUE(wrong.IsScrambled());
    // A refused key must leave no trace: the texts are neither shifted nor is the record marked as
    // unlocked.
    EXPECT_TRUE(wrong == m);
    wrong.EncryptMeta(other);  // still locked: written back as it was read
    EXPECT_EQ(Save(wrong), file);

    // Without the check line (an older file) the key is taken on trust.
    std::string old = file;
    // Cuts out the whole line: the tag byte, the 14 characters of the value and the CR LF, 17
    // bytes in all.
    old.erase(old.find(Tag(0xDA)), m.KeyCheck.size() + 3);
    tNVMetaData trusted = Load(old);
    EXPECT_TRUE(trusted.KeyCheck.empty());
    EXPECT_TRUE(trusted.UnscrambleMeta(other));

    // A plain record has none.
    tNVMetaData clear = plain;
    clear.KeyNumber = "0";
    clear.EncryptMeta(ring);
    EXPECT_EQ(Save(clear).find(Tag(0xDA)), std::string::npos);
}

TEST_F(Scrambled, KeyNumberZeroIsPlain) {
    tNVMetaData m = plain;
    m.KeyNumber = "0";
    m.EncryptMeta(ring);
    EXPECT_FALSE(m.IsScrambled());
    // The expected record is a copy of the plain one with its number set to 0, because the
    // fixture's record carries the number of the real key.
    EXPECT_TRUE(m == [&] { tNVMetaData p = plain; p.KeyNumber = "0"; return p; }());
}

// ---- item makers ----

struct MakerCall {
    // This is the key the recording maker was registered under, which shows the class that was
    // chosen. It need not equal the record's type tag.
    std::string maker;
    std::string name;
    tNVPlayList* owner = nullptr;
};

struct Makers : ::testing::Test {
    const std::vector<std::string> keys{"",    "jpeg", "mpeg", "txt", "rtf", "cat",
                                        "rm",  "cdb",  "pl",   "pj",  tNVMetaData::kFolderItemClass};
    // The registry is shared by the whole program, so each real maker is replaced by a recorder
    // for the length of one test. Registering returns the maker that stood there before, and it is
    // kept at the same index as its key.
    void SetUp() override {
        for (const auto& k : keys)
            saved.push_back(tNVMetaData::RegisterItemMaker(k, [this, k](const tNVMetaData& m, tNVPlayList* owner) {
                calls.push_back({k, m.Name, owner});
                // No item is built. The address only has to be recognisable when it comes back
                // from MetaToItem and must never be used as an item.
                return reinterpret_cast<tNVPlayItem*>(&token);
            }));
    }
    void TearDown() override {
        // The recorders hold a pointer to this fixture, so they must be gone before it is
        // destroyed. This also brings back makers that a test removed or replaced.
        for (size_t i = 0; i < keys.size(); ++i) tNVMetaData::RegisterItemMaker(keys[i], saved[i]);
    }
    std::vector<tNVItemMaker> saved;
    std::vector<MakerCall> calls;
    int token = 0;
};

// The tag decides as a rule, but some extensions overrule it: .rtf in either case makes an rtf
// item even from a "jpeg" record, and .zelpd turns a playlist into a folder item. Unknown tags
// such as "bogus" go to the maker registered under the empty key, whatever the extension is.
TEST_F(Makers, ClassChosenByTypeTagAndExtension) {
    struct Case {
        const char* tag;
        const char* ext;
        const char* maker;
    } cases[] = {
        {"jpeg", ".jpg", "jpeg"}, {"gif", ".gif", "jpeg"}, {"mpeg", ".mpg", "mpeg"}, {"avi", ".avi", "mpeg"},
        {"txt", ".txt", "txt"},   {"rtf", ".rtf", "rtf"},  {"jpeg", ".rtf", "rtf"},  {"xxx", ".RTF", "rtf"},
        {"cat", ".zelcat", "cat"}, {"rm", ".rm", "rm"},    {"music", ".mp3", "rm"},  {"cdb", "", "cdb"},
        {"pl", ".zelpl", "pl"},   {"pl", "", "pl"},        {"pl", ".zelpd", tNVMetaData::kFolderItemClass},
        {"pj", "", "pj"},         {"xxx", "", ""},         {"bogus", ".jpg", ""},
    };
    int owner = 0;
    auto* ownerList = reinterpret_cast<tNVPlayList*>(&owner);
    for (const auto& c : cases) {
        tNVMetaData m;
        m.TypeTag = c.tag;
        m.Extension = c.ext;
        m.Name = std::string(c.tag) + c.ext;
        // Cleared for each row, so that exactly one call can be demanded and calls[0] belongs to
        // this row.
        calls.clear();
        EXPECT_EQ(m.MetaToItem(ownerList), reinterpret_cast<tNVPlayItem*>(&token));
        ASSERT_EQ(calls.size(), 1u) << c.tag;
        EXPECT_EQ(calls[0].maker, c.maker) << c.tag << " " << c.ext;
        EXPECT_EQ(calls[0].name, m.Name);
        EXPECT_EQ(calls[0].owner, ownerList);
    }
}

TEST_F(Makers, FailuresGiveNoItem) {
    tNVMetaData m;
    m.TypeTag = "jpeg";
    tNVMetaData::RegisterItemMaker("jpeg", [](const tNVMetaData&, tNVPlayList*) -> tNVPlayItem* {
        throw std::runtime_error("constructor failed");
    });
    // The exception has to end inside MetaToItem. The caller sees a null item and can go on with
    // the other records of a list.
    EXPECT_EQ(m.MetaToItem(nullptr), nullptr);

    // no maker for the class and none for the base class
    m.TypeTag = "txt";
    // Registering a null maker removes the entry. Both have to go, since a class without its own
    // maker could otherwise still get an item from the base one.
    tNVMetaData::RegisterItemMaker("txt", nullptr);
    tNVMetaData::RegisterItemMaker("", nullptr);
    EXPECT_EQ(m.MetaToItem(nullptr), nullptr);
}

// ---- bad input ----

TEST(MetaDataBadInput, EveryTruncationKeepsWhatWasReadAndReports) {
    tNVMetaList full;
    ReadMetaList(LinesOf(kGolden), 0, full, nullptr, "General");
    // The search starts at 1 because byte 0 is the first record's own start. The next such byte
    // opens the second record, so everything before it is the complete first one.
    const size_t firstRecordEnd = kGolden.find("\xDD", 1);
    for (size_t len = 0; len <= kGolden.size(); ++len) {
        tNVMetaList list;
        tNVReadProblems problems;
        const TStringList lines = LinesOf(kGolden.substr(0, len));
        EXPECT_LE(ReadMetaList(lines, 0, list, nullptr, "General", &problems), lines.Count());
        // A cut may go unreported only if it lost nothing, for example when just the last CR LF is
        // missing. Every other length must leave at least one problem.
        EXPECT_TRUE(list == full || !problems.empty()) << len;
        EXPECT_LE(list.Entries.size(), full.Entries.size());
        if (len >= firstRecordEnd) {
            ASSERT_FALSE(list.Entries.empty()) << len;
            EXPECT_TRUE(*list.Entries[0].Meta == *full.Entries[0].Meta) << len;
        }
    }
}

TEST(MetaDataBadInput, UnknownTagsAndUntaggedLinesAreSkippedAndReported) {
    const std::string bytes = "stray text\r\n" + Tag(0xDD) + "\r\n" + Tag(0xCF) + "Kept\r\n" + Tag(0xD9) +
                              "mystery\r\n" + Tag(0xC5) + "catalog line\r\n" + "no tag here\r\n" + "\r\n" +
                              Tag(0xD1) + "also kept\r\n" + Tag(0xDE) + "\r\n";
    tNVMetaList list;
    tNVReadProblems problems;
    ReadMetaList(LinesOf(bytes), 0, list, nullptr, "General", &problems);
    ASSERT_EQ(list.Entries.size(), 1u);
    EXPECT_EQ(list.Entries[0].Meta->Name, "Kept");
    // The description comes after the bad lines, so this shows that the record goes on after them.
    EXPECT_EQ(list.Entries[0].Meta->Description, "also kept");
    EXPECT_TRUE(list.Closed);
    ASSERT_EQ(problems.size(), 4u) << ProblemsText(problems);
    EXPECT_EQ(problems[0].Line, 1);
    EXPECT_EQ(problems[1].Line, 4);
    EXPECT_EQ(problems[1].Text, "unknown tag 0xD9, line skipped");
    EXPECT_EQ(problems[2].Line, 5);
    EXPECT_EQ(problems[2].Text, "unknown tag 0xC5, line skipped");
    EXPECT_EQ(problems[3].Line, 6);
    EXPECT_NE(problems[3].Text.find("no tag"), std::string::npos);
}

TEST(MetaDataBadInput, AMegabyteValueIsKeptWhole) {
    orvtest::TempDir dir;
    std::string big;
    big.reserve(1 << 20);
    // Adds ten digits a round, and in every hundredth round a real line break followed by a
    // literal &%1. The value thus grows when it is escaped and contains many places where a wrong
    // split or unescape would show.
    for (int i = 0; big.size() < (1u << 20); ++i) big += (i % 100 == 99) ? std::string("\r\n&%1") : std::string("0123456789");
    tNVMetaList list;
    list.Entries.push_back({std::make_unique<tNVMetaData>(), nullptr});
    list.Entries[0].Meta->Description = big;
    list.Entries[0].Meta->Caption = big;
    SaveMetaListFile(dir.file("big.zelpl"), list);
    tNVMetaList back;
    tNVReadProblems problems;
    ASSERT_TRUE(LoadMetaListFile(dir.file("big.zelpl"), back, nullptr, "General", &problems));
    EXPECT_TRUE(problems.empty()) << ProblemsText(problems);
    ASSERT_EQ(back.Entries.size(), 1u);
    EXPECT_EQ(back.Entries[0].Meta->Description, big);
    EXPECT_EQ(back.Entries[0].Meta->Caption, big);
}

// Lists every name in the folder, hidden ones included, so a leftover temporary file shows up.
// Sorting is needed because readdir promises no order. A folder that cannot be opened gives an
// empty list.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MetaDataBadInput, ReadingNeverWrites) {
    orvtest::TempDir dir;
    const std::string path = dir.file("cut.zelpl");
    // Ends after "Not", within the name line of the text item, so that both the sub-list and the
    // outer list lack their end lines.
    const std::string cut = kGolden.substr(0, kGolden.find("Notes") + 3);  // inside the sub-list
    orvtest::WriteFile(path, cut);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const auto namesBefore = Listing(dir.path());

    tNVMetaList list;
    tNVReadProblems problems;
    // A damaged file still counts as loaded: the result is true, and the damage is told through
    // the problems and the Closed flag.
    ASSERT_TRUE(LoadMetaListFile(path, list, nullptr, "General", &problems));
    EXPECT_FALSE(problems.empty());
    EXPECT_EQ(list.Entries.size(), 2u);
    EXPECT_FALSE(list.Closed);

    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(orvtest::ReadFile(path), cut);
    // Equal contents alone would not show a file rewritten with the same bytes, so the
    // modification time is compared too, down to the nanoseconds.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Listing(dir.path()), namesBefore);

    // a missing file: refused with its name, and not created
    tNVMetaList none;
    // Cleared so that the count below covers the missing file alone.
    problems.clear();
    EXPECT_FALSE(LoadMetaListFile(dir.file("missing.zelpl"), none, nullptr, "General", &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Text.find("missing.zelpl"), std::string::npos);
    EXPECT_FALSE(FileExists(dir.file("missing.zelpl")));
}

TEST(MetaDataBadInput, LinesAfterTheEndAreReported) {
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("x.zelpl"), kGolden + Tag(0xDD) + "\r\n" + Tag(0xCF) + "late\r\n\r\n");
    tNVMetaList list;
    tNVReadProblems problems;
    ASSERT_TRUE(LoadMetaListFile(dir.file("x.zelpl"), list, nullptr, "General", &problems));
    EXPECT_EQ(list.Entries.size(), 2u);
    ASSERT_EQ(problems.size(), 1u);
    // Three lines follow the end, but the last is empty and not counted. They give one message
    // together, not one for each line.
    EXPECT_EQ(problems[0].Text, "2 lines after the end of the list were not read");
}

TEST(MetaDataBadInput, DeepNestingIsBounded) {
    std::string bytes;
    // Each record is a playlist without a file name and therefore opens a list inside the one
    // before. No end line follows, so the nesting would become 5000 deep without a limit.
    for (int i = 0; i < 5000; ++i) bytes += Tag(0xDD) + "\r\n" + Tag(0xCD) + "pl\r\n";
    tNVMetaList list;
    tNVReadProblems problems;
    const TStringList lines = LinesOf(bytes);
    EXPECT_EQ(ReadMetaList(lines, 0, list, nullptr, "General", &problems), lines.Count());
    int depth = 0;
    int records = 0;
    const tNVMetaList* l = &list;
    // Walks down through the last entry of each list, the only one that can still be open. Once
    // the limit is reached, further records stay side by side in the deepest list, which is why
    // the sum still comes to 5000.
    while (l) {
        ++depth;
        records += static_cast<int>(l->Entries.size());
        l = l->Entries.empty() ? nullptr : l->Entries.back().SubList.get();
    }
    EXPECT_EQ(depth, kMaxListDepth);
    EXPECT_EQ(records, 5000);  // every record is kept
    EXPECT_FALSE(problems.empty());

    // a record start on the last line makes no record
    tNVMetaList tail;
    ReadMetaList(LinesOf(Tag(0xDD)), 0, tail, nullptr, "General");
    EXPECT_TRUE(tail.Entries.empty());
}

}  // namespace
