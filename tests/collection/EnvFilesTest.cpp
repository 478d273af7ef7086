/*
 * Exercises the environment's file handling against a throwaway home folder: choosing and
 * migrating the data folder, temporary and working files, recent lists, the save dialog, filter
 * text, file references and folder roots. The fixture makes a small folder tree and a made-up
 * volume table. Tests that depend on volumes hand that table to their environment before the first
 * call, because the rules for recent lists and folder roots turn on which volume a path lies on.
 * Some calls are static and share state across tests, so the fixture resets the temporary file
 * counter each time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "collection/NVEnvironment.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

using Volume = tNVEnvironment::tNVVolume;

// Hands out a fixed table, so the volume rules can be tested without regard to what is mounted on
// the machine. The table is returned by value, so a caller cannot change the fixture's copy.
struct FakeVolumes : tNVEnvironment::tNVVolumeSource {
    std::vector<Volume> table;
    std::vector<Volume> Volumes() override { return table; }
};

// Volumes made here share one device name and are all marked as drives; tests tell them apart by
// root, label, uuid and the removable flag.
Volume vol(const std::string& root, const std::string& label, const std::string& uuid, bool removable) {
    Volume v;
    v.root = root;
    v.device = "/dev/fake";
    v.label = label;
    v.uuid = uuid;
    v.removable = removable;
    v.drive = true;
    return v;
}

class EnvFilesTest : public orvtest::FreshHomeTest {
protected:
    // The base set-up has to run first, because home is read from dir right after it. The data
    // folder itself is not created here: the tests check that the code under test makes it.
    void SetUp() override {
        FreshHomeTest::SetUp();
        home = dir.path();
        docs = home + "/Documents";
        ::mkdir(docs.c_str(), 0755);
        data = docs + "/Orvinel/";
        // "/" holds the home folder; a labelled volume and an optical disc
        // are mounted inside the test folder so that they exist.
        ::mkdir((home + "/vol").c_str(), 0755);
        ::mkdir((home + "/cd").c_str(), 0755);
        // The mount points are nested on purpose. A path below home + "/vol" also lies below "/",
        // so a lookup has to prefer the deeper root. The disc has no label, which lets tests see
        // the fallback name.
        fake.table = {vol("/", "system", "u-root", false), vol(home + "/vol", "PHOTOS", "u-vol", false),
                      vol(home + "/cd", "", "u-cd", true)};
        // The counter is static and outlives a test. Without this reset the expected names, which
        // start at tempczz1, would depend on the tests run before.
        tNVEnvironment::tempcounter = 0;
    }

    // Uses lstat, so files and folders both count, and a symbolic link counts even when its target
    // is gone.
    bool exists(const std::string& p) {
        struct stat st{};
        return ::lstat(p.c_str(), &st) == 0;
    }

    // data ends with a slash while home and docs do not, which is why file names are appended
    // directly to data but with "/" to the others.
    std::string home, docs, data;
    FakeVolumes fake;
};

// Stops at the shorter of n and the list's length, so a short list is not read past its end.
std::vector<std::string> top(const TStringList& l, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n && i < l.Count(); ++i) out.push_back(l[i]);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- data folder

TEST_F(EnvFilesTest, DataFolderInDocumentsThenProgramFolderThenDataHome) {
    // The call both names the folder and creates it: set-up made just the Documents folder, so the
    // next check depends on this line having run.
    EXPECT_EQ(tNVEnvironment::getbasedirectory(), data);
    EXPECT_TRUE(DirectoryExists(data));

    orvtest::TempDir exe;
    std::string missingDocs = home + "/NoDocs";
    // The candidates are tried in order and a missing parent folder rules one out: Documents wins
    // here, the program's folder wins once Documents is missing, and the data home is left when
    // both are missing.
    EXPECT_EQ(tNVEnvironment::ChooseDataFolder(docs, exe.path()), data);
    EXPECT_EQ(tNVEnvironment::ChooseDataFolder(missingDocs, exe.path()), exe.path() + "/Orvinel/");
    EXPECT_EQ(tNVEnvironment::ChooseDataFolder(missingDocs, exe.path() + "/gone"),
              home + "/.local/share/Orvinel/");
}

TEST_F(EnvFilesTest, DocumentsFolderFromUserDirs) {
    // The name holds a space and a two-byte UTF-8 letter, so the value between the quotes has to
    // be taken whole, byte for byte.
    std::string named = home + "/Dokumente \xC3\x9C";
    ::mkdir(named.c_str(), 0755);
    // The comment line and the desktop entry must be skipped when another key is asked for. One
    // value starts with $HOME, which has to be replaced by the test home; the pictures entry is
    // absolute.
    orvtest::WriteFile(home + "/.config/user-dirs.dirs",
                       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente \xC3\x9C\"\nXDG_PICTURES_DIR=\"/srv/pics\"\n");
    EXPECT_EQ(tNVEnvironment::XdgUserDir("XDG_DOCUMENTS_DIR", "Documents"), named);
    // An absolute value comes back as written, although the test does not create that folder.
    EXPECT_EQ(tNVEnvironment::XdgUserDir("XDG_PICTURES_DIR", "Pictures"), "/srv/pics");
    // The key is absent from the file, so the fallback name is placed below the home folder.
    EXPECT_EQ(tNVEnvironment::XdgUserDir("XDG_MUSIC_DIR", "Music"), home + "/Music");
    EXPECT_EQ(tNVEnvironment::getbasedirectory(), named + "/Orvinel/");
}

TEST_F(EnvFilesTest, OlderFolderMovesOnceAndNeverOverAnExistingOne) {
    orvtest::TempDir exe;
    ForceDirectories(docs + "/Brennock");
    orvtest::WriteFile(docs + "/Brennock/kwmast.txt", "old words");
    // The older folder moves with its contents: it is gone from its old place and the word file
    // turns up under the new name.
    tNVEnvironment::MoveOlderDataFolders(docs, exe.path());
    EXPECT_FALSE(exists(docs + "/Brennock"));
    EXPECT_EQ(orvtest::ReadFile(docs + "/Orvinel/kwmast.txt"), "old words");

    // a second older folder is left where it is: the new one exists now
    ForceDirectories(docs + "/Brennock");
    // The text differs from the file moved before, so an overwrite in either direction would show
    // in the two checks below.
    orvtest::WriteFile(docs + "/Brennock/kwmast.txt", "older still");
    tNVEnvironment::MoveOlderDataFolders(docs, exe.path());
    EXPECT_EQ(orvtest::ReadFile(docs + "/Brennock/kwmast.txt"), "older still");
    EXPECT_EQ(orvtest::ReadFile(docs + "/Orvinel/kwmast.txt"), "old words");

    // the program's folder and the data home are handled the same way
    ForceDirectories(exe.path() + "/Brennock");
    ForceDirectories(home + "/.local/share/Brennock/sub");
    // Documents already has a new folder, so its older one stays, yet that does not stop the other
    // two places: each is judged on its own.
    tNVEnvironment::MoveOlderDataFolders(docs, exe.path());
    EXPECT_TRUE(DirectoryExists(exe.path() + "/Orvinel"));
    EXPECT_TRUE(DirectoryExists(home + "/.local/share/Orvinel/sub"));
    EXPECT_FALSE(exists(exe.path() + "/Brennock"));
}

// ---------------------------------------------------------------- temporary files

TEST_F(EnvFilesTest, TemporaryNamesCountUpAndSkipTakenNames) {
    // The counter goes up before it is used, so from 0 the first name is number 1. No file is
    // written between these calls; the counter alone keeps the names apart.
    EXPECT_EQ(tNVEnvironment::MakeATempFile(".jpg"), data + "tempczz1.jpg");
    EXPECT_EQ(tNVEnvironment::MakeATempFile(".jpg"), data + "tempczz2.jpg");
    EXPECT_EQ(tNVEnvironment::MakeATempFile(".jpg"), data + "tempczz3.jpg");
    // The counter stands at 3. Number 4 is taken by a file and 5 by a folder, and both count as
    // taken, so the next name is 6.
    orvtest::WriteFile(data + "tempczz4.bmp", "x");
    ForceDirectories(data + "tempczz5.bmp");
    EXPECT_EQ(tNVEnvironment::MakeATempFile(".bmp"), data + "tempczz6.bmp");
    // The numbers run from 0 to 5000 and then wrap: 4999 is followed by 5000, and that by 0. An
    // empty extension adds nothing, not even a dot.
    tNVEnvironment::tempcounter = 4999;
    EXPECT_EQ(tNVEnvironment::MakeATempFile(""), data + "tempczz5000");
    EXPECT_EQ(tNVEnvironment::MakeATempFile(""), data + "tempczz0");
}

TEST_F(EnvFilesTest, TemporaryNamesRunOutWithAnError) {
    // Also creates the data folder, which must exist before the loop writes into it; hence an
    // assertion that stops the test.
    ASSERT_EQ(tNVEnvironment::getbasedirectory(), data);
    // Fills all 5001 numbers for this extension, so a full round of the counter finds no free name
    // and the next call has to throw.
    for (int i = 0; i <= 5000; ++i) orvtest::WriteFile(data + "tempczz" + std::to_string(i) + ".t", "");
    EXPECT_THROW(tNVEnvironment::MakeATempFile(".t"), EInOutError);
    tNVEnvironment::DeleteTempFiles();
    // A full round that starts at 0 ends at 0 again, which fits the next free name being number 1.
    EXPECT_EQ(tNVEnvironment::MakeATempFile(".t"), data + "tempczz1.t");
}

TEST_F(EnvFilesTest, TemporaryFilesGoAtStartAndEndAndOnlyOurs) {
    ForceDirectories(data + "Sub");
    // A folder whose name matches the pattern. It and the file inside must survive, since the
    // clean-up takes files directly in the data folder.
    ForceDirectories(data + "tempczz9");
    // What decides is a name that starts with tempczz in any letter case, with or without anything
    // after it. A prefix in the middle, a shorter prefix or a place in a subfolder does not match.
    for (const char* f : {"tempczz1.jpg", "TEMPCZZ2.PNG", "tempczz", "tempczz7", "mytempczz1.jpg", "tempcz1.jpg",
                          "kwmast.txt", "Sub/tempczz3.jpg", "tempczz9/keep.jpg"})
        orvtest::WriteFile(data + f, "x");
    // Reports survivors in the order of its own list, so the expected vectors have to keep that
    // order.
    auto left = [&] {
        std::vector<std::string> out;
        for (const char* f : {"tempczz1.jpg", "TEMPCZZ2.PNG", "tempczz", "tempczz7", "mytempczz1.jpg",
                              "tempcz1.jpg", "kwmast.txt", "Sub/tempczz3.jpg", "tempczz9/keep.jpg"})
            if (exists(data + f)) out.push_back(f);
        return out;
    };
    {
        // Constructing the environment runs the first clean-up; leaving the block destroys it and
        // runs the second.
        tNVEnvironment env(nullptr);
        EXPECT_EQ(left(), (std::vector<std::string>{"mytempczz1.jpg", "tempcz1.jpg", "kwmast.txt",
                                                    "Sub/tempczz3.jpg", "tempczz9/keep.jpg"}));
        std::string t = tNVEnvironment::MakeATempFile(".jpg");
        orvtest::WriteFile(t, "made while running");
    }
    // With the counter at 0 and the old tempczz1.jpg deleted at start, the file made in the block
    // gets that same name. Its absence here therefore shows the clean-up at the end.
    EXPECT_FALSE(exists(data + "tempczz1.jpg"));
    EXPECT_TRUE(exists(data + "mytempczz1.jpg"));
    EXPECT_TRUE(exists(data + "tempczz9/keep.jpg"));
}

TEST_F(EnvFilesTest, WorkingFolderIsMadeAndEmptied) {
    std::string w = tNVEnvironment::MakeWorkingFolder();
    // Unlike the data folder, the working folder is returned without a closing slash.
    EXPECT_EQ(w, data + "mystuff/tempz");
    EXPECT_TRUE(DirectoryExists(w + "/images"));
    EXPECT_TRUE(DirectoryExists(w + "/thumbnails"));
    orvtest::WriteFile(w + "/images/a.jpg", "x");
    orvtest::WriteFile(w + "/thumbnails/a.jpg", "x");
    ForceDirectories(w + "/thumbnails/inner");
    // Deletes the files in both subfolders, then the subfolders that are empty. It does not
    // descend, so images goes while thumbnails stays because of the folder inside it.
    tNVEnvironment::CleanWorkingFolder();
    EXPECT_FALSE(exists(w + "/images"));
    EXPECT_FALSE(exists(w + "/thumbnails/a.jpg"));
    EXPECT_TRUE(DirectoryExists(w + "/thumbnails/inner"));  // a folder inside keeps its parent
    // names of one character make no sub-folder
    std::string g = tNVEnvironment::MakeWorkingFolder("gallery", "i", "thumbs");
    EXPECT_FALSE(exists(g + "/i"));
    EXPECT_TRUE(DirectoryExists(g + "/thumbs"));
}

// ---------------------------------------------------------------- recent lists

TEST_F(EnvFilesTest, RecentFoldersFollowTheVolumeRules) {
    tNVEnvironment env(nullptr);
    // Must be set before folders are added, since the rules look up each folder's volume. The
    // environment holds a plain pointer; fake belongs to the fixture and outlives env.
    env.volumes = &fake;
    // A marker in slot 3. Two later insertions at the top push it down to slot 5, which is checked
    // near the end.
    env.directories.Put(3, "/srv/Shared/");
    std::vector<std::string> before = top(env.directories, 10);

    // on the home volume: first in the list, current and last folder, case kept
    env.AddRecentFolder("/home/Ann/Photos");
    // The folder gets a closing slash. The test makes no such path: it matches "/" in the table,
    // the volume that also holds the test home, so it counts as the home volume.
    EXPECT_EQ(env.directories[0], "/home/Ann/Photos/");
    EXPECT_EQ(env.initialdir, "/home/Ann/Photos/");
    EXPECT_EQ(env.lastfolder, "/home/Ann/Photos/");
    // Taken after the first insertion, so that each later case can show whether the list grew.
    int count = env.directories.Count();

    // removable media: current folder only
    env.AddRecentFolder(home + "/cd/Photos");
    EXPECT_EQ(env.initialdir, home + "/cd/Photos/");
    EXPECT_EQ(env.lastfolder, "/home/Ann/Photos/");
    EXPECT_EQ(env.directories.Count(), count);

    // another volume: current and last folder, not listed
    env.AddRecentFolder(home + "/vol/X");
    EXPECT_EQ(env.initialdir, home + "/vol/X/");
    EXPECT_EQ(env.lastfolder, home + "/vol/X/");
    EXPECT_EQ(env.directories.Count(), count);

    // a listed folder moves to the top whatever its volume, in the spelling used now
    env.directories.Put(5, home + "/cd/photos/");
    // The listed spelling differs in case and still matches. The old entry is removed and the new
    // spelling goes to the top, so the count stays the same even though a new folder on this disc
    // would not be listed.
    env.AddRecentFolder(home + "/cd/Photos/");
    EXPECT_EQ(env.directories[0], home + "/cd/Photos/");
    EXPECT_EQ(env.directories[1], "/home/Ann/Photos/");
    EXPECT_EQ(env.directories.Count(), count);

    // short folders and working folders are not listed
    env.AddRecentFolder("/a");
    // The working folder is recognised whatever its letter case. It still becomes the current
    // folder, as the check below shows.
    env.AddRecentFolder("/home/Ann/mystuff/TempZ/images");
    EXPECT_EQ(env.directories.Count(), count);
    EXPECT_EQ(env.initialdir, "/home/Ann/mystuff/TempZ/images/");

    // an empty folder only clears the current folder
    env.AddRecentFolder("");
    EXPECT_EQ(env.initialdir, "");
    EXPECT_EQ(env.directories.Count(), count);
    EXPECT_EQ(env.directories[5], "/srv/Shared/");

    env.cleardirectories();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(env.directories[i], "") << i;
    EXPECT_EQ(env.initialdir, "");
}

TEST_F(EnvFilesTest, RecentPlaylists) {
    tNVEnvironment env(nullptr);
    env.volumes = &fake;
    env.lastplaylist = "/home/Ann/old.zelpl";
    int count = env.lastpl.Count();
    // This name in the data folder is passed over entirely: neither the list nor the last playlist
    // changes.
    env.AddRecentList(data + "dir of __home__ann.zelpd");
    EXPECT_EQ(env.lastpl.Count(), count);
    EXPECT_EQ(env.lastplaylist, "/home/Ann/old.zelpl");

    // A list on the home volume is inserted at the top and becomes the last one, which is why the
    // later counts are one higher.
    env.AddRecentList("/home/Ann/Trip.zelpl");
    EXPECT_EQ(env.lastpl[0], "/home/Ann/Trip.zelpl");
    EXPECT_EQ(env.lastplaylist, "/home/Ann/Trip.zelpl");

    env.AddRecentList(home + "/cd/disc.zelpl");  // removable: neither listed nor last
    EXPECT_EQ(env.lastpl.Count(), count + 1);
    EXPECT_EQ(env.lastplaylist, "/home/Ann/Trip.zelpl");

    env.AddRecentList(home + "/vol/b.zelpl");  // other volume: last, not listed
    EXPECT_EQ(env.lastpl.Count(), count + 1);
    EXPECT_EQ(env.lastplaylist, home + "/vol/b.zelpl");

    env.lastpl.Put(4, home + "/vol/B.ZELPL");
    // The entry in slot 4 differs in case alone, so it moves to the top in the present spelling
    // and the count stays. Being listed already outweighs being on another volume.
    env.AddRecentList(home + "/vol/b.zelpl");
    EXPECT_EQ(env.lastpl[0], home + "/vol/b.zelpl");
    EXPECT_EQ(env.lastpl[1], "/home/Ann/Trip.zelpl");
    EXPECT_EQ(env.lastpl.Count(), count + 1);
}

// ---------------------------------------------------------------- save dialog

TEST_F(EnvFilesTest, SaveDialogReplacesTheExtensionOfTheFirstThreeFilters) {
    tNVEnvironment env(nullptr);
    env.volumes = &fake;
    env.initialdir = "/home/Ann/Start/";
    // The environment is never given this object; constructing it is what makes it answer the
    // dialogs, so it has to exist before the first save.
    TScriptedDialogs dlg;
    // The answer has to be planned before the call. The user picks filter 2, so the second
    // extension, .png, replaces the .bmp that was typed.
    dlg.PlanSave("/home/Ann/Out/pic.bmp", 2);
    EXPECT_EQ(env.MakeARealFile("Save picture", "pic", "JPEG|*.jpg|PNG|*.png|", ".jpg", ".png", ".gif"),
              "/home/Ann/Out/pic.png");
    EXPECT_EQ(dlg.LastSave().title, "Save picture");
    EXPECT_EQ(dlg.LastSave().fileName, "pic");
    EXPECT_EQ(dlg.LastSave().filter, "JPEG|*.jpg|PNG|*.png|");
    EXPECT_EQ(dlg.LastSave().initialDir, "/home/Ann/Start/");
    // The dialog opens on the first filter; the 2 planned above is what the user leaves it on.
    EXPECT_EQ(dlg.LastSave().filterIndex, 1);
    EXPECT_TRUE(dlg.LastSave().overwritePrompt);
    // A successful save passes its folder on to the recent list, so the volume table matters here
    // too.
    EXPECT_EQ(env.directories[0], "/home/Ann/Out/");
    EXPECT_EQ(env.initialdir, "/home/Ann/Out/");

    // Filter 4 lies past the three extensions, so the name comes back unchanged.
    dlg.PlanSave("/home/Ann/Out/keep.tif", 4);
    EXPECT_EQ(env.MakeARealFile("t", "", "", ".a", ".b", ".c"), "/home/Ann/Out/keep.tif");
    // The last argument stands for a cancelled dialog: the result is empty and the current folder
    // stays as the previous save left it.
    dlg.PlanSave("", 1, false);
    EXPECT_EQ(env.MakeARealFile("t", "", "", ".a", ".b", ".c"), "");
    EXPECT_EQ(env.initialdir, "/home/Ann/Out/");
}

// ---------------------------------------------------------------- filter and references

TEST_F(EnvFilesTest, FilterText) {
    tNVEnvironment env(nullptr);
    // All four custom sets are assigned here, so the expected text rests on nothing the
    // constructor may have loaded.
    env.cust1 = env.cust2 = env.cust3 = env.cust4 = "";
    env.cust2 = "*.raw;";
    // Each group gives its patterns twice, in brackets as the visible text and after the bar as
    // the mask, and closes with a bar.
    const std::string base =
        "pictures (*.bmp;*.gif;*.jpg;*.pcc;*.pcd;*.pcx;*.pdd;*.png;*.ppm;*.psd;*.psp;*.tga;*.tif;*.jpe;*.jpeg;*.ping;"
        "*.tiff;)|*.bmp;*.gif;*.jpg;*.pcc;*.pcd;*.pcx;*.pdd;*.png;*.ppm;*.psd;*.psp;*.tga;*.tif;*.jpe;*.jpeg;*.ping;"
        "*.tiff;|movies (*.mpg;*.mpe;*.mpeg;*.avi;*.asf;*.asx;)|*.mpg;*.mpe;*.mpeg;*.avi;*.asf;*.asx;|"
        "sounds/music (*.wav;*.mid;*.mp3;*.m3u;*.wma;)|*.wav;*.mid;*.mp3;*.m3u;*.wma;|"
        "playlists  (*.zelpl;*.zelpd;)|*.zelpl;*.zelpd;|text/html files (*.txt;*.htm;)|*.txt;*.htm;|"
        "real media (*.rm;*.ram;*.ra;*.wmv;)|*.rm;*.ram;*.ra;*.wmv;|databases(*.db;)|*.db;|";
    // With false, empty custom sets are left out, so just set 2 follows the fixed groups. The same
    // text is also kept in filterset.
    EXPECT_EQ(env.getfilterset(false), base + "custom set 2 (*.raw;)|*.raw;|any (*.*;)|*.*;|");
    EXPECT_EQ(env.filterset, base + "custom set 2 (*.raw;)|*.raw;|any (*.*;)|*.*;|");
    env.selectedlist = "*.jpg;";
    // With true, all four custom sets appear, the empty ones with an empty mask, and the selected
    // list is added after the entry for any file.
    EXPECT_EQ(env.getfilterset(true), base +
                                          "custom set 1 ()||custom set 2 (*.raw;)|*.raw;|custom set 3 ()||"
                                          "custom set 4 ()||any (*.*;)|*.*;|(*.jpg;)|*.jpg;");
}

TEST_F(EnvFilesTest, FileReferenceList) {
    tNVEnvironment env(nullptr);
    // Names and values sit in two parallel lists. Lookups ignore letter case, negative values come
    // back unchanged, and 0 is the answer for an unknown name.
    env.Addfile("/p/A.jpg", 7);
    env.Addfile("/p/b.jpg", -3);
    EXPECT_EQ(env.CheckFile("/p/a.JPG"), 7);
    EXPECT_EQ(env.CheckFile("/p/b.jpg"), -3);
    EXPECT_EQ(env.CheckFile("/p/c.jpg"), 0);
    env.RemoveFile("/P/A.JPG");
    EXPECT_EQ(env.CheckFile("/p/A.jpg"), 0);
    EXPECT_EQ(env.filerefnames.Count(), 1);
    // A value that is not a number reads as 0, the same answer as for an unknown file.
    env.filerefvalues.Put(0, "twelve");
    EXPECT_EQ(env.CheckFile("/p/b.jpg"), 0);
    // Now there is one name but two values. The pairing can no longer be relied on, so the lookup
    // answers 0 and empties both lists.
    env.filerefvalues.Add("5");
    EXPECT_EQ(env.CheckFile("/p/b.jpg"), 0);
    EXPECT_EQ(env.filerefnames.Count(), 0);
    EXPECT_EQ(env.filerefvalues.Count(), 0);
}

// ---------------------------------------------------------------- volumes and roots

TEST_F(EnvFilesTest, VolumeLabels) {
    tNVEnvironment env(nullptr);
    env.volumes = &fake;
    // The folder does not exist; the volume is found from the path alone, by its deepest mount
    // point.
    EXPECT_EQ(env.GetVolumeName(home + "/vol/deep/er"), "PHOTOS");
    EXPECT_EQ(env.GetVolumeName(home + "/cd"), "xx");
    EXPECT_EQ(env.GetVolumeName(""), "xx");
    // The given name is stored under the volume's uuid, so it holds for the whole disc, whichever
    // of its folders was passed.
    env.setvolname(home + "/cd/x", "Holiday disc");
    EXPECT_EQ(env.GetVolumeName(home + "/cd"), "Holiday disc");
    EXPECT_EQ(env.volumelabels.Values("u-cd"), "Holiday disc");
    EXPECT_EQ(env.GetVolumeName(home + "/vol"), "PHOTOS");
    // a neighbour whose name only starts like a mount point is not on it
    EXPECT_EQ(env.VolumeOf(home + "/volume2").root, "/");
}

TEST_F(EnvFilesTest, FolderRootsAndLabelledDrives) {
    tNVEnvironment env(nullptr);
    env.volumes = &fake;
    ::mkdir((home + "/Pictures").c_str(), 0755);
    std::string monitored = home + "/Monitored";
    ::mkdir(monitored.c_str(), 0755);
    env.folderlist.Add(monitored);
    // This folder is not created, so it stays in the list but gets no root: it is missing from the
    // expected roots below.
    env.folderlist.Add(home + "/Gone");

    std::vector<std::pair<std::string, std::string>> made;
    // Sized up front because the environment keeps pointers to these elements; growing the vector
    // later would leave them dangling.
    std::vector<TObject> roots(10);
    // The pair is recorded first, so the size minus one is the index of the root just asked for:
    // the first call returns roots[0].
    env.OnMakeFolderRoot = [&](const std::string& folder, const std::string& name) -> TObject* {
        made.emplace_back(folder, name);
        return &roots[made.size() - 1];
    };
    std::vector<int> requests;
    env.OnRequest = [&](TObject*, int code) { requests.push_back(code); };

    env.checkdrives(true);  // nothing before the roots were built
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(env.folderlist.Count(), 2);

    env.openstring();
    // labelled volumes other than the home one become monitored folders
    EXPECT_GE(env.folderlist.IndexOf(home + "/vol/"), 0);
    // The disc has no label and is removable, so it is not added.
    EXPECT_LT(env.folderlist.IndexOf(home + "/cd/"), 0);
    std::vector<std::pair<std::string, std::string>> want = {
        {docs, "Documents"}, {home + "/Pictures", "Pictures"}, {home + "/", "Home"}, {"/", "File System"},
        {monitored, monitored}, {home + "/vol/", home + "/vol/"}};
    // Puts the monitored part in ascending order. The recorded calls are compared unsorted, so the
    // code has to create those roots in that order after the four standard ones.
    std::sort(want.begin() + 4, want.end());
    EXPECT_EQ(made, want);
    EXPECT_EQ(requests, (std::vector<int>{5}));

    // the last standard root (Pictures) is refreshed
    TObject* refreshed = nullptr;
    bool changing = false;
    // Samples the flag inside the hook, because it is raised just for the refresh and is down
    // again once refreshstring returns.
    env.OnRefreshFolderRoot = [&](TObject* r) {
        refreshed = r;
        changing = env.somethingschanged;
    };
    env.refreshstring();
    EXPECT_EQ(refreshed, &roots[1]);
    EXPECT_TRUE(changing);
    EXPECT_FALSE(env.somethingschanged);
    EXPECT_EQ(requests.back(), 35);

    std::string freed;
    env.OnFreeFolderRoot = [&](const std::string& f) { freed = f; };
    env.untrawl(monitored);
    EXPECT_EQ(freed, monitored);
    EXPECT_EQ(requests.back(), 5);

    // After this the environment no longer holds the pointer, so the next refresh does not call
    // the hook. It has to be told before a root object goes away.
    env.ForgetFolderRoot(&roots[1]);
    refreshed = nullptr;
    env.refreshstring();
    EXPECT_EQ(refreshed, nullptr);
}

TEST_F(EnvFilesTest, SystemMountTable) {
    tNVEnvironment env(nullptr);
    // No table is set here, so the answers come from the system's own mounts.
    EXPECT_EQ(env.VolumeOf("/").root, "/");
    EXPECT_TRUE(env.OnHomeVolume(home + "/Documents/x"));
    EXPECT_FALSE(env.GetCurrentUserName().empty());
}
