#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlayListSupport.h"
#include "collection/NVFolderInfo.h"
#include "platform/base/Dialogs.h"

using namespace orv;
using orvtest::Kinds;
using orvtest::ListWorld;
using orvtest::Named;

namespace {

// Real pictures when ImageMagick is there (the scan goes by extension, so
// the test holds without it too).
void MakePicture(const std::string& path, const char* colour) {
    if (orvtest::HaveTool("convert")) {
        const std::string cmd = std::string("convert -size 4x3 xc:") + colour + " '" + path + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    } else {
        orvtest::WriteFile(path, "not really a picture");
    }
}

void MakeFolder(const std::string& dir) {
    MakePicture(dir + "/beach.jpg", "blue");
    MakePicture(dir + "/dunes.png", "yellow");
    orvtest::WriteFile(dir + "/notes.txt", "a text\r\n");
    orvtest::WriteFile(dir + "/data.xyz", "unknown kind");
    orvtest::WriteFile(dir + "/song.mp3", "ID3");
    orvtest::WriteFile(dir + "/shop.db", "store");
    ASSERT_TRUE(ForceDirectories(dir + "/zsub"));
}

tNVPlayItemPLdir* FolderItem(ListWorld& w, const std::string& dir) {
    return new tNVPlayItemPLdir(&w.env, "", dir, w.root.get(), "General", "Photos");
}

/// Sets a file's modification time to `seconds` since the epoch.
void SetAge(const std::string& path, time_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

/// A folder-information file holding one picture record with a caption.
std::string InfoFile(const std::string& folder, const std::string& caption) {
    auto T = [](unsigned char tag, const std::string& v = "") { return std::string(1, char(tag)) + v + "\r\n"; };
    return T(0xE4, folder) + T(0xDD) + T(0xCF, "beach") + T(0xCC, "beach.jpg") + T(0xCB, "General") +
           T(0xD2, caption) + T(0xC8, "0") + T(0xCD, "jpeg") + T(0xD5, ".jpg") + T(0xDE);
}

/// From the diagnostics line that comes just before the folder's own copy
/// is written, writes of more than a few bytes fail (a full disk, which
/// root cannot write past either).
struct FullDiskAtFolderCopy : tNVDiagSink {
    ~FullDiskAtFolderCopy() override { Release(); }
    void addstring(const std::string& line) override {
        if (line != "saving Orvinel Info.zelpd" || armed) return;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 16;
        handler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        armed = true;
    }
    void Release() {
        if (!armed) return;
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
        armed = false;
    }
    bool armed = false;
    struct rlimit old{};
    void (*handler)(int) = nullptr;
};

}  // namespace

// The scan makes one item per picture, music file and sub-folder (folders
// first), each of its own kind; a text file, an unknown type and a store
// file are not picked up by the folder mask.
TEST(FolderList, ScanMakesItemsOfTheirKinds) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    EXPECT_EQ(f->FileName, FolderInfoFile(tNVEnvironment::getbasedirectory(), t.path()));
    EXPECT_FALSE(FileExists(f->FileName));  // reading made nothing
    f->SubList->Toggle(false, false);
    EXPECT_TRUE(f->SubList->Open);
    EXPECT_TRUE(f->SubList->Scanned);
    EXPECT_EQ(Kinds(*f->SubList), (std::vector<std::string>{"pl:zsub", "jpeg:beach.jpg", "jpeg:dunes.png", "rm:song.mp3"}));
    auto* sub = dynamic_cast<tNVPlayItemPLdir*>(f->SubList->Item(0));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->SubList->Folder, t.path() + "/zsub");
    EXPECT_NE(dynamic_cast<tNVPlayItemJPEG*>(f->SubList->Item(1)), nullptr);
    EXPECT_NE(dynamic_cast<tNVPlayItemRM*>(f->SubList->Item(3)), nullptr);
    EXPECT_EQ(f->SubList->Item(1)->GetFileName(), t.path() + "/beach.jpg");
    // Nothing of their own yet: saving keeps no information file at all.
    EXPECT_FALSE(f->SubList->SavePL());
    EXPECT_FALSE(FileExists(f->FileName));
    EXPECT_FALSE(FileExists(t.file("Orvinel Info.zelpd")));
}

// With a request handler the new files go to request 29 as 0xDD/0xDE lines.
TEST(FolderList, NewFilesGoToTheListManager) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    ListWorld w(true);
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    f->FolderList()->populate();
    ASSERT_EQ(w.requests, (std::vector<int>{29}));
    EXPECT_EQ(w.senders[0], f->SubList.get());
    const TStringList& files = w.env.openfilelist;
    ASSERT_EQ(files.Count(), 4);
    EXPECT_EQ(files[0], "\xDD" + t.path() + "/zsub");
    EXPECT_EQ(files[1], "\xDE" + t.path() + "/beach.jpg");
    EXPECT_EQ(MakeItemsForFiles(files, *f->SubList), 4);
    // A second scan finds nothing new.
    w.requests.clear();
    f->FolderList()->populate();
    EXPECT_TRUE(w.requests.empty());
    EXPECT_EQ(f->SubList->Count(), 4);
}

// Captions and keywords kept in the information files survive a rescan, a
// file renamed through the program, a text item put into the folder list,
// and a folder that is away for a while.
TEST(FolderList, InformationSurvives) {
    orvtest::TempDir t;
    const std::string dir = t.path() + "/Trip";
    ASSERT_TRUE(ForceDirectories(dir));
    MakeFolder(dir);
    std::string dataFile;
    {
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, dir);
        dataFile = f->FileName;
        f->SubList->Toggle(false, false);
        tNVPlayItem* beach = Named(*f->SubList, "beach.jpg");
        ASSERT_NE(beach, nullptr);
        beach->Caption = "Low tide\r\nat six";
        beach->Keywords.Add("sea");
        beach->Keywords.Add("sun");
        beach->Description = "first day";
        // the user adds the text file to the folder list
        TStringList extra;
        extra.Add("\xDE" + dir + "/notes.txt");
        ASSERT_EQ(MakeItemsForFiles(extra, *f->SubList), 1);
        Named(*f->SubList, "notes.txt")->Description = "read me";
        EXPECT_TRUE(f->SubList->SavePL());
        EXPECT_TRUE(FileExists(dataFile));
        EXPECT_TRUE(FileExists(dir + "/Orvinel Info.zelpd"));
    }
    auto check = [&](tNVPlayList& list, const std::string& name) {
        tNVPlayItem* b = Named(list, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->TypeTag, "jpeg");
        EXPECT_EQ(b->Caption, "Low tide\r\nat six");
        EXPECT_EQ(b->Keywords.Count(), 2);
        EXPECT_EQ(b->Description, "first day");
        tNVPlayItem* n = Named(list, "notes.txt");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->TypeTag, "txt");
        EXPECT_EQ(n->Description, "read me");
    };
    {
        // read back, then rescan: nothing doubled, nothing lost
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, dir);
        EXPECT_EQ(f->SubList->Folder, dir);
        check(*f->SubList, "beach");  // names read from records lose a picture extension
        f->SubList->Toggle(false, false);
        check(*f->SubList, "beach");
        EXPECT_EQ(f->SubList->Count(), 5);
        // renamed through the program: the item follows its file
        tNVPlayItem* b = Named(*f->SubList, "beach");
        ASSERT_TRUE(b->pirenamefile(dir + "/shore.jpg", false));
        b->Name = "shore";
        EXPECT_TRUE(f->SubList->SavePL());
    }
    {
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, dir);
        f->SubList->Toggle(false, false);
        check(*f->SubList, "shore");
        EXPECT_EQ(Named(*f->SubList, "beach"), nullptr);
        EXPECT_EQ(f->SubList->Count(), 5);
    }
    // The folder goes away (an unmounted volume): the scan keeps the items,
    // the list stays unscanned and no save deletes the information.
    const std::string away = t.path() + "/Trip-away";
    ASSERT_TRUE(RenameFile(dir, away));
    {
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, dir);  // read from the data-folder copy
        EXPECT_EQ(f->SubList->Count(), 4);         // sub-folders are not recorded
        f->SubList->Toggle(false, false);
        EXPECT_FALSE(f->SubList->Scanned);
        EXPECT_EQ(f->SubList->Count(), 4);
        check(*f->SubList, "shore");
        EXPECT_FALSE(f->SubList->SavePL());
        EXPECT_TRUE(FileExists(dataFile));
    }
    ASSERT_TRUE(RenameFile(away, dir));
    {
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, dir);
        f->SubList->Toggle(false, false);
        EXPECT_TRUE(f->SubList->Scanned);
        check(*f->SubList, "shore");
    }
}

// A file deleted outside the program leaves at the next scan; when no item
// carries anything any more both information files go.
TEST(FolderList, GoneFilesLeaveAndEmptyInformationIsDeleted) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    f->SubList->Toggle(false, false);
    Named(*f->SubList, "dunes.png")->Caption = "yellow";
    ASSERT_TRUE(f->SubList->SavePL());
    ASSERT_TRUE(FileExists(t.file("Orvinel Info.zelpd")));
    ASSERT_TRUE(DeleteFile(t.file("dunes.png")));
    f->FolderList()->populate();
    EXPECT_EQ(Named(*f->SubList, "dunes.png"), nullptr);
    EXPECT_EQ(f->SubList->Count(), 3);
    EXPECT_FALSE(f->SubList->SavePL());
    EXPECT_FALSE(FileExists(f->FileName));
    EXPECT_FALSE(FileExists(t.file("Orvinel Info.zelpd")));
    // the keep-file flag keeps it once
    f->SubList->KeepFile = true;
    EXPECT_TRUE(f->SubList->SavePL());
    EXPECT_TRUE(FileExists(f->FileName));
    EXPECT_FALSE(f->SubList->KeepFile);
}

// A folder that cannot be written keeps its information in the data folder.
TEST(FolderList, ReadOnlyFolderSavesToTheDataFolder) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    f->SubList->Toggle(false, false);
    Named(*f->SubList, "beach.jpg")->Caption = "kept";
    ASSERT_EQ(::chmod(t.path().c_str(), 0555), 0);
    const bool writable = DirectoryWritable(t.path());  // root may write anyway
    EXPECT_TRUE(f->SubList->SavePL());
    ::chmod(t.path().c_str(), 0755);
    EXPECT_TRUE(FileExists(f->FileName));
    if (!writable) {
        EXPECT_FALSE(FileExists(t.file("Orvinel Info.zelpd")));
    }
}

// Of the two copies of the information, the newer one is read: the data
// folder's copy is newer when the folder's own could not be written.
TEST(FolderList, TheNewerInformationFileIsRead) {
    struct Case {
        const char* what;
        bool inFolder, inData;
        time_t folderAge, dataAge;
        const char* caption;
    } cases[] = {
        {"folder copy newer", true, true, 2000000000, 1900000000, "in the folder"},
        {"data copy newer", true, true, 1900000000, 2000000000, "in the data folder"},
        {"same age: the folder's", true, true, 2000000000, 2000000000, "in the folder"},
        {"only the folder's", true, false, 1900000000, 0, "in the folder"},
        {"only the data folder's", false, true, 0, 1900000000, "in the data folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orvtest::TempDir t;
        MakeFolder(t.path());
        const std::string data = FolderInfoFile(tNVEnvironment::getbasedirectory(), t.path());
        const std::string own = t.file("Orvinel Info.zelpd");
        if (c.inFolder) {
            orvtest::WriteFile(own, InfoFile(t.path(), "in the folder"));
            SetAge(own, c.folderAge);
        }
        if (c.inData) {
            orvtest::WriteFile(data, InfoFile(t.path(), "in the data folder"));
            SetAge(data, c.dataAge);
        }
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, t.path());
        ASSERT_EQ(f->SubList->Count(), 1);
        EXPECT_EQ(f->SubList->Item(0)->Caption, c.caption);
        DeleteFile(data);
    }
}

// A folder whose own copy cannot be written while the data folder's can:
// the user is told, and the next reading shows the captions saved last.
TEST(FolderList, UnwritableFolderCopyIsToldAndTheNewerCopyRead) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    const std::string own = t.file("Orvinel Info.zelpd");
    {
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, t.path());
        f->SubList->Toggle(false, false);
        tNVPlayItem* beach = Named(*f->SubList, "beach.jpg");
        ASSERT_NE(beach, nullptr);
        beach->Caption = "old caption";
        ASSERT_TRUE(f->SubList->SavePL());
        ASSERT_TRUE(FileExists(own));
        SetAge(own, ::time(nullptr) - 100);  // saved a while ago
        beach->Caption = "new caption";
        TScriptedDialogs dialogs;
        dialogs.Plan(mrOk);
        FullDiskAtFolderCopy disk;
        w.env.DiagListbox = &disk;
        const bool saved = f->SubList->SavePL();
        disk.Release();
        w.env.DiagListbox = nullptr;
        EXPECT_TRUE(saved);  // the data folder's copy was written
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_NE(dialogs.Log()[0].text.find(own), std::string::npos) << dialogs.Log()[0].text;
        EXPECT_NE(dialogs.Log()[0].text.find("could not be written"), std::string::npos) << dialogs.Log()[0].text;
        EXPECT_NE(orvtest::ReadFile(own).find("old caption"), std::string::npos);
        EXPECT_NE(orvtest::ReadFile(f->FileName).find("new caption"), std::string::npos);
    }
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    ASSERT_NE(Named(*f->SubList, "beach"), nullptr);
    EXPECT_EQ(Named(*f->SubList, "beach")->Caption, "new caption");
    DeleteFile(f->FileName);
}

// In place of the folder's own copy there is a folder: it cannot be
// written, whoever runs the program, and the user is told once.
TEST(FolderList, FolderCopyBlockedByAFolderIsTold) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    ASSERT_TRUE(ForceDirectories(t.file("Orvinel Info.zelpd")));
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    f->SubList->Toggle(false, false);
    tNVPlayItem* beach = Named(*f->SubList, "beach.jpg");
    ASSERT_NE(beach, nullptr);
    beach->Caption = "kept";
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    EXPECT_TRUE(f->SubList->SavePL());
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(dialogs.Log()[0].text.find(f->FileName), std::string::npos) << dialogs.Log()[0].text;
    // The next save of the same list does not ask again.
    beach->Caption = "kept again";
    EXPECT_TRUE(f->SubList->SavePL());
    EXPECT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(orvtest::ReadFile(f->FileName).find("kept again"), std::string::npos);
    DeleteFile(f->FileName);
}

// 20,000 files: all listed, each once; a rescan changes nothing; the rows
// come out one per file.
TEST(FolderList, TwentyThousandFiles) {
    orvtest::TempDir t;
    for (int i = 0; i < 20000; ++i) orvtest::WriteFile(t.path() + "/p" + std::to_string(i) + ".jpg", "");
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    f->SubList->Toggle(false, false);
    ASSERT_EQ(f->SubList->Count(), 20000);
    f->FolderList()->populate();
    EXPECT_EQ(f->SubList->Count(), 20000);
    EXPECT_EQ(w.Rows().size(), 20001u);
    Named(*f->SubList, "p12345.jpg")->Caption = "the one";
    ASSERT_TRUE(f->SubList->SavePL());
    ListWorld w2;
    tNVPlayItemPLdir* g = FolderItem(w2, t.path());
    EXPECT_EQ(g->SubList->Count(), 20000);
    ASSERT_NE(Named(*g->SubList, "p12345"), nullptr);
    EXPECT_EQ(Named(*g->SubList, "p12345")->Caption, "the one");
}

// File names with line breaks and tag bytes are listed and keep their texts.
TEST(FolderList, OddFileNames) {
    orvtest::TempDir t;
    const std::string odd = "two\nlines\xDE\xCF.jpg";
    orvtest::WriteFile(t.path() + "/" + odd, "");
    orvtest::WriteFile(t.path() + "/\xDD" "start.jpg", "");
    {
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, t.path());
        f->SubList->Toggle(false, false);
        ASSERT_EQ(f->SubList->Count(), 2);
        tNVPlayItem* a = Named(*f->SubList, odd);
        ASSERT_NE(a, nullptr);
        a->Caption = "odd\r\none";
        Named(*f->SubList, "\xDD" "start.jpg")->Caption = "starts with a tag";
        ASSERT_TRUE(f->SubList->SavePL());
    }
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    ASSERT_EQ(f->SubList->Count(), 2);
    f->SubList->Toggle(false, false);
    ASSERT_EQ(f->SubList->Count(), 2);
    bool sawOdd = false, sawStart = false;
    for (tNVPlayItem* item : f->SubList->Items()) {
        if (item->GetFileName() == t.path() + "/" + odd) {
            sawOdd = true;
            EXPECT_EQ(item->Caption, "odd\r\none");
        }
        if (item->GetFileName() == t.path() + "/\xDD" "start.jpg") {
            sawStart = true;
            EXPECT_EQ(item->Caption, "starts with a tag");
        }
    }
    EXPECT_TRUE(sawOdd);
    EXPECT_TRUE(sawStart);
}

// A folder-information file cut short: the records before the cut are
// read, the user is told, the file stays as it is.
TEST(FolderList, TruncatedInformationFile) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    std::string info;
    {
        ListWorld w;
        tNVPlayItemPLdir* f = FolderItem(w, t.path());
        f->SubList->Toggle(false, false);
        Named(*f->SubList, "beach.jpg")->Caption = "one";
        Named(*f->SubList, "song.mp3")->Caption = "two";
        ASSERT_TRUE(f->SubList->SavePL());
        info = t.file("Orvinel Info.zelpd");
    }
    std::string bytes = orvtest::ReadFile(info);
    bytes.resize(bytes.find("two") + 1);
    orvtest::WriteFile(info, bytes);
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    ListWorld w;
    tNVPlayItemPLdir* f = FolderItem(w, t.path());
    EXPECT_EQ(orvtest::ReadFile(info), bytes);
    ASSERT_NE(Named(*f->SubList, "beach"), nullptr);
    EXPECT_EQ(Named(*f->SubList, "beach")->Caption, "one");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(dialogs.Log()[0].text.find("Orvinel Info.zelpd"), std::string::npos);
    // the scan completes the list again
    f->SubList->Toggle(false, false);
    EXPECT_EQ(f->SubList->Count(), 4);
}

// Roots of the contents tree are folder items of the root playlist.
TEST(FolderList, FolderRoots) {
    orvtest::TempDir t;
    MakeFolder(t.path());
    ListWorld w(true);
    InstallFolderRoots(w.env);
    TObject* r = w.env.trawl(t.path(), "");
    auto* f = dynamic_cast<tNVPlayItemPLdir*>(r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->OwnerList, w.root.get());
    EXPECT_EQ(f->Name, t.path());
    EXPECT_EQ(f->StoreName, "General");
    EXPECT_EQ(w.env.trawl(t.path() + "/missing", "x"), nullptr);
    w.env.untrawl(t.path());
    EXPECT_EQ(w.root->Count(), 0);
    EXPECT_EQ(w.requests, (std::vector<int>{8, 5}));
}

// Removing a monitored folder frees the root of exactly that folder: one
// whose name differs only in case is another folder, and a root whose name
// carries a volume label is still found.
TEST(FolderList, UntrawlFreesTheRootOfExactlyThatFolder) {
    orvtest::TempDir t;
    const std::string upper = t.file("Photos"), lower = t.file("photos"), third = t.file("stick");
    for (const std::string& f : {upper, lower, third}) ASSERT_TRUE(ForceDirectories(f));
    ListWorld w(true);
    InstallFolderRoots(w.env);
    auto* a = dynamic_cast<tNVPlayItem*>(w.env.trawl(upper, ""));
    auto* b = dynamic_cast<tNVPlayItem*>(w.env.trawl(lower, ""));
    auto* c = dynamic_cast<tNVPlayItem*>(w.env.trawl(third, ""));
    ASSERT_TRUE(a && b && c);
    c->Name = "HOLIDAY--" + third;

    w.env.untrawl(lower + "/");
    ASSERT_EQ(w.root->Count(), 2);
    EXPECT_EQ(w.root->Item(0), a);
    EXPECT_EQ(w.root->Item(1), c);
    w.env.untrawl(third);
    ASSERT_EQ(w.root->Count(), 1);
    EXPECT_EQ(w.root->Item(0), a);
    // A folder that has no root frees nothing.
    w.env.untrawl(t.file("PHOTOS"));
    EXPECT_EQ(w.root->Count(), 1);
}

namespace {

struct VolumeTable : tNVEnvironment::tNVVolumeSource {
    std::vector<tNVEnvironment::tNVVolume> table;
    std::vector<tNVEnvironment::tNVVolume> Volumes() override { return table; }
};

// "/" holds the home folder; `stick` is a removable volume of its own.
VolumeTable MakeVolumes(const std::string& stick, const std::string& label) {
    VolumeTable v;
    tNVEnvironment::tNVVolume root;
    root.root = "/";
    root.device = "/dev/sda1";
    root.drive = true;
    tNVEnvironment::tNVVolume s;
    s.root = stick;
    s.device = "/dev/sdb1";
    s.label = label;
    s.uuid = "1234-ABCD";
    s.removable = true;
    s.drive = true;
    v.table = {root, s};
    return v;
}

void SaveOneCaption(const std::string& stick, VolumeTable& vols) {
    ListWorld w;
    w.env.volumes = &vols;
    tNVPlayItemPLdir* f = FolderItem(w, stick);
    f->SubList->Toggle(false, false);
    Named(*f->SubList, "beach.jpg")->Caption = "on the stick";
    ASSERT_TRUE(f->SubList->SavePL());
}

// `stick` as a removable volume named `label` that holds the test folder,
// with one caption saved in the folder's own file.
VolumeTable MakeStick(const std::string& stick, const std::string& label) {
    MakeFolder(stick);
    VolumeTable vols = MakeVolumes(stick, label);
    SaveOneCaption(stick, vols);
    return vols;
}

}  // namespace

// The root of a labelled removable volume is named label--folder once read.
TEST(FolderList, LabelledVolumeRootIsNamed) {
    orvtest::TempDir t;
    const std::string stick = t.path() + "/stick";
    ASSERT_TRUE(ForceDirectories(stick));
    VolumeTable vols = MakeStick(stick, "HOLIDAY");
    ListWorld w;
    w.env.volumes = &vols;
    tNVPlayItemPLdir* f = FolderItem(w, stick);
    EXPECT_EQ(f->SubList->VolumeLabel, "HOLIDAY");
    EXPECT_EQ(f->Name, "HOLIDAY--" + stick);
    // a folder below the root keeps its name
    ListWorld w2;
    w2.env.volumes = &vols;
    tNVPlayItemPLdir* g = FolderItem(w2, stick + "/zsub");
    EXPECT_EQ(g->Name, "Photos");
}

// An unnamed removable volume: the user is asked for a name; Cancel leaves
// the volume unnamed, OK names it.
TEST(FolderList, UnnamedVolumeIsNamedOnlyOnOk) {
    orvtest::TempDir t;
    const std::string stick = t.path() + "/stick";
    ASSERT_TRUE(ForceDirectories(stick));
    VolumeTable vols = MakeStick(stick, "");
    {
        TScriptedDialogs dialogs;
        dialogs.PlanText("IGNORED", false);
        ListWorld w;
        w.env.volumes = &vols;
        tNVPlayItemPLdir* f = FolderItem(w, stick);
        ASSERT_EQ(dialogs.Log().size(), 1u);
        EXPECT_EQ(dialogs.Log()[0].caption, "The device in drive " + stick + "is unnamed");
        EXPECT_EQ(dialogs.Log()[0].text, "what name would you like?:..(use one you haven't used before)");
        EXPECT_EQ(w.env.volumelabels.Count(), 0);
        EXPECT_EQ(w.env.GetVolumeName(stick), "xx");
        EXPECT_EQ(f->SubList->VolumeLabel, "");
        EXPECT_EQ(f->Name, "Photos");
    }
    TScriptedDialogs dialogs;
    dialogs.PlanText("TRIP");
    ListWorld w;
    w.env.volumes = &vols;
    tNVPlayItemPLdir* f = FolderItem(w, stick);
    EXPECT_EQ(w.env.GetVolumeName(stick), "TRIP");
    EXPECT_EQ(f->SubList->VolumeLabel, "TRIP");
    EXPECT_EQ(f->Name, "TRIP--" + stick);
}

// Saving to a removable volume that has been swapped asks for the right one;
// Cancel leaves the folder's own file as it was.
TEST(FolderList, SwappedVolumeAsksBeforeSaving) {
    orvtest::TempDir t;
    const std::string stick = t.path() + "/stick";
    ASSERT_TRUE(ForceDirectories(stick));
    VolumeTable vols = MakeStick(stick, "HOLIDAY");
    const std::string inFolder = stick + "/Orvinel Info.zelpd";
    const std::string before = orvtest::ReadFile(inFolder);
    ListWorld w;
    w.env.volumes = &vols;
    tNVPlayItemPLdir* f = FolderItem(w, stick);
    f->SubList->Toggle(false, false);
    Named(*f->SubList, "beach")->Caption = "changed";
    vols.table[1].label = "OTHER";
    TScriptedDialogs dialogs;
    dialogs.Plan(mrCancel);
    EXPECT_TRUE(f->SubList->SavePL());
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text,
              "Trying to save changes to Orvinel Info.zelpd. Please replace OTHER with volume HOLIDAY and press "
              "\"ok\" when ready");
    EXPECT_EQ(orvtest::ReadFile(inFolder), before);
    EXPECT_NE(orvtest::ReadFile(f->FileName).find("changed"), std::string::npos);
}
