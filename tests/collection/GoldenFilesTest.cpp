// A playlist file and a folder-information file written out byte for byte
// in the record format, read through the program's own list reading into
// real items and saved again through its own list saving: the items hold
// what the file says and the saved file is the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayListSupport.h"

using namespace orv;
using orvtest::Kinds;
using orvtest::ListWorld;
using orvtest::Named;

namespace {

// One picture with every optional field the writer knows, an embedded
// sub-list holding a text item (a wallpaper, to have a flag line) and a
// picture kept in the cell layout, and the list ends. Keywords are as the
// program keeps them: sorted, none of one letter.
const std::string kPlaylist =
    "\xDD\r\n"
    "\xCF" "Beach at dawn\r\n"
    "\xCE" "0,0,640,480\r\n"
    "\xDF" "1,2,3\r\n"
    "\xE0" "/music/waves.mp3\r\n"
    "\xCC" "/photos/beach.jpg\r\n"
    "\xCB" "General\r\n"
    "\xD0" "sand,sea\r\n"
    "\xD1" "Our first day\r\n"
    "\xE3" "10,20,5\r\n"
    "\xE5" "kept as it is\r\n"
    "\xD2" "Line one&%2&%1Line two\r\n"
    "\xC9" "255\r\n"
    "\xCA" "14\r\n"
    "\xE2" "30\r\n"
    "\xD7" "Arial\r\n"
    "\xD8" "ynnnnnnn00\r\n"
    "\xC8" "0\r\n"
    "\xD3" "also kept\r\n"
    "\xCD" "jpeg\r\n"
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
    "\xDD\r\n"
    "\xCF" "Harbour\r\n"
    "\xCC" "/photos/harbour.jpg\r\n"
    "\xCB" "General\r\n"
    "\xC8" "0\r\n"
    "\xE1\r\n"
    "\xCD" "jpeg\r\n"
    "\xD5" ".jpg\r\n"
    "\xDE\r\n"
    "\xDE\r\n";

// The folder line, then one record per file with its bare name.
std::string FolderFile(const std::string& folder) {
    return "\xE4" + folder + "\r\n" +
           "\xDD\r\n" "\xCF" "a\r\n" "\xCC" "a.jpg\r\n" "\xCB" "General\r\n" "\xD1" "first\r\n" "\xC8" "0\r\n"
           "\xCD" "jpeg\r\n" "\xD5" ".jpg\r\n"
           "\xDD\r\n" "\xCF" "b\r\n" "\xCC" "b.png\r\n" "\xCB" "General\r\n" "\xD0" "dog\r\n" "\xC8" "0\r\n"
           "\xCD" "jpeg\r\n" "\xD5" ".png\r\n"
           "\xDE\r\n";
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

}  // namespace

TEST(GoldenFiles, PlaylistReadAndWrittenByTheProgram) {
    // Read with any line ends; written with CR LF.
    for (const std::string ends : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(ends == "\r\n" ? "CR LF" : ends == "\n" ? "LF" : "CR");
        orvtest::TempDir t;
        const std::string file = t.file("Golden.zelpl");
        orvtest::WriteFile(file, Replace(kPlaylist, "\r\n", ends));
        ListWorld w;
        auto* owner = new tNVPlayItemPL(&w.env, file, w.root.get(), "General", "Golden");
        tNVPlayList& list = *owner->SubList;
        list.Read();
        EXPECT_TRUE(list.ReadProblems.empty());
        ASSERT_EQ(Kinds(list), (std::vector<std::string>{"jpeg:Beach at dawn", "pl:Trips"}));

        const tNVPlayItem& beach = *list.Item(0);
        EXPECT_EQ(beach.SizesText, "0,0,640,480");
        EXPECT_EQ(beach.EffectsText, "1,2,3");
        EXPECT_EQ(beach.SoundFile, "/music/waves.mp3");
        EXPECT_EQ(beach.GetFileName(), "/photos/beach.jpg");
        EXPECT_EQ(beach.StoreName, "General");
        EXPECT_EQ(beach.Keywords.ToVector(), (std::vector<std::string>{"sand", "sea"}));
        EXPECT_EQ(beach.Description, "Our first day");
        EXPECT_EQ(beach.RedEyeText, "10,20,5");
        EXPECT_EQ(beach.FurtherText1, "kept as it is");
        EXPECT_EQ(beach.Caption, "Line one\r\nLine two");
        EXPECT_EQ(beach.CaptionColour, 255);
        EXPECT_EQ(beach.CaptionSize, 14);
        EXPECT_EQ(beach.CaptionBlend, 30);
        EXPECT_EQ(beach.CaptionFont, "Arial");
        EXPECT_EQ(beach.CaptionStyle, "ynnnnnnn00");
        EXPECT_EQ(beach.KeyNumber, 0);
        EXPECT_FALSE(beach.Locked);
        EXPECT_EQ(beach.FurtherText2, "also kept");
        EXPECT_EQ(beach.Extension, ".jpg");
        EXPECT_FALSE(beach.Wallpaper);
        EXPECT_FALSE(beach.AltSizesFlag);

        const tNVPlayItem& trips = *list.Item(1);
        ASSERT_TRUE(trips.SubList);
        EXPECT_TRUE(trips.SubList->Embedded);
        EXPECT_EQ(trips.FileName, "");
        ASSERT_EQ(Kinds(*trips.SubList), (std::vector<std::string>{"txt:Notes", "jpeg:Harbour"}));
        EXPECT_TRUE(trips.SubList->Item(0)->Wallpaper);
        EXPECT_EQ(trips.SubList->Item(0)->Extension, ".txt");
        EXPECT_TRUE(trips.SubList->Item(1)->AltSizesFlag);

        list.Changed = true;
        ASSERT_TRUE(list.SavePL());
        EXPECT_EQ(orvtest::ReadFile(file), kPlaylist);
    }
}

// A record of the older picture tags reads as the kind the program knows
// and is written back under the program's own tag.
TEST(GoldenFiles, OlderTagsAreWrittenAsTheKindRead) {
    orvtest::TempDir t;
    const std::string file = t.file("Old.zelpl");
    const std::string record = "\xDD\r\n" "\xCF" "Cat\r\n" "\xCC" "/photos/cat.gif\r\n" "\xCB" "General\r\n"
                               "\xC8" "0\r\n" "\xCD" "%s\r\n" "\xD5" ".gif\r\n" "\xDE\r\n";
    orvtest::WriteFile(file, Replace(record, "%s", "gif"));
    ListWorld w;
    auto* owner = new tNVPlayItemPL(&w.env, file, w.root.get(), "General", "Old");
    owner->SubList->Read();
    ASSERT_EQ(Kinds(*owner->SubList), (std::vector<std::string>{"jpeg:Cat"}));
    owner->SubList->Changed = true;
    ASSERT_TRUE(owner->SubList->SavePL());
    EXPECT_EQ(orvtest::ReadFile(file), Replace(record, "%s", "jpeg"));
}

// The folder's own information file is read into the folder list's items,
// which the scan keeps; saving writes the same bytes into the folder and
// into the data folder.
TEST(GoldenFiles, FolderInformationReadAndWrittenByTheProgram) {
    orvtest::TempDir t;
    const std::string dir = t.file("Pictures 2001");
    ASSERT_TRUE(ForceDirectories(dir));
    orvtest::WriteFile(dir + "/a.jpg", "a");
    orvtest::WriteFile(dir + "/b.png", "b");
    const std::string golden = FolderFile(dir);
    const std::string inFolder = dir + "/Orvinel Info.zelpd";
    orvtest::WriteFile(inFolder, golden);

    ListWorld w;
    auto* folder = new tNVPlayItemPLdir(&w.env, "", dir, w.root.get(), "General", "2001");
    tNVPlayList& list = *folder->SubList;
    EXPECT_TRUE(list.ReadProblems.empty());
    EXPECT_EQ(list.Folder, dir);
    ASSERT_EQ(Kinds(list), (std::vector<std::string>{"jpeg:a", "jpeg:b"}));
    EXPECT_EQ(list.Item(0)->FileName, "a.jpg");
    EXPECT_EQ(list.Item(0)->GetFileName(), dir + "/a.jpg");
    EXPECT_EQ(list.Item(0)->Description, "first");
    EXPECT_EQ(list.Item(1)->GetFileName(), dir + "/b.png");
    EXPECT_EQ(list.Item(1)->Keywords.ToVector(), (std::vector<std::string>{"dog"}));

    list.Toggle(false, false);  // the scan finds nothing new
    ASSERT_EQ(Kinds(list), (std::vector<std::string>{"jpeg:a", "jpeg:b"}));
    ASSERT_TRUE(list.SavePL());
    EXPECT_EQ(orvtest::ReadFile(inFolder), golden);
    ASSERT_TRUE(FileExists(folder->FileName));
    EXPECT_NE(folder->FileName.find("dir of "), std::string::npos) << folder->FileName;
    EXPECT_EQ(orvtest::ReadFile(folder->FileName), golden);
}
