// The catalog pane: a catalog of a real folder tree shown and searched as
// find sees the tree, the pane's size through rolling its title bar up and
// out, and damaged catalogs shown as far as they read, said so, untouched.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

#include "ViewerWorld.h"
#include "collection/NVNodes.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "controls/NVNodeListBox.h"
#include "controls/NVRollup.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPictPaneCAT.h"
#include "viewer/NVPictureKinds.h"

using namespace orv;
using namespace viewertest;
namespace fs = std::filesystem;

namespace {

// Keeps each logged line in order, so that tests can read search hits and damage messages back
// from the environment's log.
struct LogSink : tNVDiagSink {
    void addstring(const std::string& s) override { lines.push_back(s); }
    std::vector<std::string> lines;
};

/// The lines of a catalog of `dir` as the cataloguer writes them: header,
/// extension counts, the tree (folders opening blocks closed by 0xDB) and
/// the END line, each ending in CR LF.
std::string CatalogOf(const std::string& dir) {
    std::vector<std::string> tree;
    std::map<std::string, int> exts;
    // The lambda receives itself as an argument because it cannot call itself by name. The top
    // folder gets no opening line of its own, yet its closing 0xDB is still written at the end of
    // its walk.
    auto walk = [&](auto&& self, const fs::path& folder) -> void {
        std::vector<fs::directory_entry> entries(fs::directory_iterator(folder), fs::directory_iterator{});
        // A directory iterator promises no order; sorting by name makes the catalog the same on
        // each run, which the test that cuts it after a given file needs.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        for (const auto& e : entries) {
            if (e.is_directory()) {
                tree.push_back("\xDD" + e.path().string());
                self(self, e.path());
            } else {
                tree.push_back("\xDE" + e.path().string());
                std::string ext = e.path().extension().string();
                // Extensions are counted without regard to case: a1.jpg, a2.JPG and beach.jpg give
                // one count of 3 for ".jpg". A name without a dot, such as readme, is counted
                // under the empty extension.
                std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
                ++exts[ext];
            }
        }
        tree.push_back("\xDB");
    };
    walk(walk, dir);
    // The literal is split after \xC6 because a hex escape takes in as many hex digits as follow,
    // and the "Ca" of "Catalog" would be read as part of it.
    std::string out = "\xC6" "Catalog of " + dir + " taken on December 27, 2026 at 05;20 am\r\n";
    for (const auto& [ext, n] : exts) out += "\xC7" + ext + "|" + std::to_string(n) + "\r\n";
    for (const auto& l : tree) out += l + "\r\n";
    out += "     * * * * * END * * * * *\r\n";
    return out;
}

/// The lines a command prints, as a set.
std::set<std::string> Lines(const std::string& command) {
    // As a set, the lines compare without regard to the order in which find prints them. If the
    // command cannot be started the set is empty, the same as for a command that prints nothing.
    std::set<std::string> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    // fgets fills at most 4095 characters, so a longer line would come back in pieces; the paths
    // used here are far shorter.
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        out.insert(s);
    }
    pclose(p);
    return out;
}

// A small folder tree on disk, a catalog written from it, and a viewer world with a playlist and a
// log attached. The catalog lies in a second temporary folder, since inside the tree find would
// list it as one more file.
struct CatWorld {
    CatWorld() {
        // The tree covers an empty folder, a folder within a folder, extensions in both cases and
        // a file with no extension.
        fs::create_directories(tree.path() + "/album/trip");
        fs::create_directories(tree.path() + "/music");
        fs::create_directories(tree.path() + "/empty");
        for (const char* f : {"album/a1.jpg", "album/a2.JPG", "album/notes.txt", "album/trip/beach.jpg",
                              "album/trip/map.png", "music/song.mp3", "readme", "top.jpeg"})
            orvtest::WriteFile(tree.path() + "/" + f, "x");
        catalog = files.file("tree.zelcat");
        orvtest::WriteFile(catalog, CatalogOf(tree.path()));
        world.env.APlaylist = &root;
        world.env.DiagListbox = &log;
        world.item->TypeTag = "cat";
    }
    // root and log are declared after world and so are destroyed before it. The environment's
    // pointers to them are cleared first, and the controller goes while everything it was given
    // still exists.
    ~CatWorld() {
        world.env.DiagListbox = nullptr;
        world.env.APlaylist = nullptr;
        world.controller.reset();
    }
    /// Makes the controller and loads `file` into its pane.
    tnvPictPaneCAT* Load(const std::string& file, int ownW = 0, int ownH = 0) {
        // Replaces the controller of an earlier Load(), so one CatWorld can open several catalogs
        // in turn. The new controller is held by world before LoadFile() runs, so it is still
        // cleaned up if loading throws.
        world.controller.reset(MakePicture("cat", &world.env, "my catalog"));
        auto* c = dynamic_cast<tNVPictureCAT*>(world.controller.get());
        EXPECT_NE(c, nullptr);
        c->SetPlayItem(world.item.get());
        c->FilePath = file;
        // The own size has to be set before LoadFile(), which gives the pane its size; 0 by 0
        // means no own size and leads to 640 x 480.
        c->sizes->wi = ownW;
        c->sizes->hi = ownH;
        c->LoadFile();
        return static_cast<tnvPictPaneCAT*>(c->Pane());
    }
    /// The paths of the browser's rows: files, and folders when asked.
    static std::set<std::string> Rows(tnvPictPaneCAT* pane, bool folders) {
        std::set<std::string> out;
        TStringList& rows = pane->Catalog()->MyNodes();
        for (int i = 0; i < rows.Count(); ++i) {
            // A row may have no node behind it; such rows are skipped. IsList() is true for
            // folders, so they count only when asked for.
            auto* n = static_cast<tnvNodeItem*>(rows.Objects(i));
            if (n && (folders || !n->IsList())) out.insert(n->path);
        }
        return out;
    }
    orvtest::TempDir tree, files;
    std::string catalog;
    World world;
    tNVPlayList root{&world.env, nullptr, "root"};
    LogSink log;
};

}  // namespace

TEST(CatPane, ACatalogOfAFolderTreeListsWhatFindListsThere) {
    if (!orvtest::HaveTool("find")) GTEST_SKIP() << "needs find";
    CatWorld w;
    tnvPictPaneCAT* pane = w.Load(w.catalog);
    EXPECT_FALSE(pane->Damaged());
    const std::string dir = w.tree.path();
    // FlatListing is shared by all list boxes and a change shows only after RebuildDisplayList().
    // Flat means files without folder rows, which is what find prints with -type f.
    tNVNodeListBox::FlatListing = true;
    pane->Catalog()->RebuildDisplayList();
    EXPECT_EQ(CatWorld::Rows(pane, false), Lines("find '" + dir + "' -type f"));
    // Listed by folder: the folders are rows too.
    tNVNodeListBox::FlatListing = false;
    pane->Catalog()->RebuildDisplayList();
    std::set<std::string> all = Lines("find '" + dir + "' -mindepth 1");
    all.insert(dir);  // the catalogued folder's own row
    EXPECT_EQ(CatWorld::Rows(pane, true), all);
    // Put back to flat because the setting is static and would carry over into the tests that
    // follow.
    tNVNodeListBox::FlatListing = true;
    // The title bar shows the header line, the list takes the pane's name.
    EXPECT_EQ(pane->TitleBar()->Title()->Caption(), "Catalog of " + dir + " taken on December 27, 2026 at 05;20 am");
    EXPECT_EQ(pane->Catalog()->Caption(), "my catalog");
}

TEST(CatPane, SearchingSelectsWhatFindInameFinds) {
    if (!orvtest::HaveTool("find")) GTEST_SKIP() << "needs find";
    CatWorld w;
    tnvPictPaneCAT* pane = w.Load(w.catalog);
    struct Case {
        const char* pattern;
        const char* iname;
    };
    // "jpg" finds three files, a2.JPG among them, but not top.jpeg. "trip" finds none: it is a
    // folder's name, and find compares only the last part of a path, so beach.jpg inside it must
    // not count. The third pattern occurs nowhere.
    for (const Case& k : {Case{"jpg", "*jpg*"}, Case{"trip", "*trip*"}, Case{"nothing-here", "*nothing-here*"}}) {
        w.log.lines.clear();
        TStringList patterns;
        patterns.Add(k.pattern);
        // The search reports through the log: each hit is a line that starts with its path. Other
        // lines are filtered out below, and the log is cleared for each pattern so that hits do
        // not add up.
        tNVPlayItem* made = tNVPlayItemCAT::CatalogSearch(w.world.controller.get(), patterns);
        std::set<std::string> hits;
        for (const std::string& l : w.log.lines)
            if (l.rfind(w.tree.path(), 0) == 0) hits.insert(l);
        const std::set<std::string> expected = Lines("find '" + w.tree.path() + "' -type f -iname '" + k.iname + "'");
        EXPECT_EQ(hits, expected) << k.pattern;
        EXPECT_NE(made, nullptr) << k.pattern;  // an empty search still makes its playlist
        EXPECT_EQ(pane->Catalog()->LastFound(), static_cast<int>(expected.size()));
        EXPECT_TRUE(pane->Visible());  // searching shows the pane
    }
}

TEST(CatPane, KeepsItsSizeThroughRollingTheTitleBarUpAndOut) {
    CatWorld w;
    tnvPictPaneCAT* pane = w.Load(w.catalog);
    // Without its own size the pane is 640 x 480 until it shows.
    EXPECT_FALSE(pane->Visible());
    EXPECT_EQ(pane->Width(), 640);
    EXPECT_EQ(pane->Height(), 480);
    // The title bar keeps the pane's full size separately, so that it can be restored after
    // rolling up; it has to agree with the pane from the start.
    EXPECT_EQ(pane->TitleBar()->FullWidth(), 640);
    EXPECT_EQ(pane->TitleBar()->FullHeight(), 480);
    // Shown, it fills the picture area and stays so after "^" twice.
    EXPECT_TRUE(w.world.controller->Play());
    w.world.controller->UpdatePicture(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane->Visible());
    const int W = w.world.area->ClientWidth(), H = w.world.area->ClientHeight();
    EXPECT_EQ(pane->Width(), W);
    EXPECT_EQ(pane->Height(), H);
    // The size is checked after each of the two clicks, and after the second the title bar must be
    // rolled out again.
    for (int i = 0; i < 2; ++i) {
        tnvspeedbut* b = pane->TitleBar()->MinButton();
        QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(b->Width() / 2, b->Height() / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(pane->Width(), W) << i;
        EXPECT_EQ(pane->Height(), H) << i;
    }
    EXPECT_FALSE(pane->TitleBar()->Shrunk);
    // The background is black; a press does not move the pane.
    const QImage shot = pane->Widget()->grab().toImage();
    EXPECT_EQ(pane->Color(), clBlack);
    // A drag of 37 pixels up and to the left, begun near the bottom right corner; a pane that
    // followed the mouse would end at a negative position.
    Press(pane->Widget(), QPoint(W - 3, H - 3));
    Move(pane->Widget(), QPoint(W - 40, H - 40));
    Release(pane->Widget(), QPoint(W - 40, H - 40));
    EXPECT_EQ(pane->Left(), 0);
    EXPECT_EQ(pane->Top(), 0);
    (void)shot;
}

TEST(CatPane, AnOwnSizeIsThePanesSize) {
    CatWorld w;
    tnvPictPaneCAT* pane = w.Load(w.catalog, 700, 500);
    EXPECT_EQ(pane->Width(), 700);
    EXPECT_EQ(pane->Height(), 500);
}

TEST(CatPane, GoReportsTheCatalogComplete) {
    CatWorld w;
    w.Load(w.catalog);
    // Starts at -1, so that a notification that never comes cannot be taken for a progress value.
    int progress = -1;
    struct Control : tNVAutoPlayControl {
        int* out;
        void OnNotify(tNVPlayItem*, int p) override { *out = p; }
    } control;
    control.out = &progress;
    w.world.env.AListcon = &control;
    EXPECT_TRUE(w.world.controller->Play());
    EXPECT_EQ(progress, 100);
    // control is a local that is destroyed before w, so the environment must let go of it first.
    w.world.env.AListcon = nullptr;
}

TEST(CatPane, ADamagedCatalogShowsWhatReadsSaysSoAndIsNotChanged) {
    CatWorld w;
    // The + 2 keeps the CR LF, so the cut falls between two lines. What remains is the header, the
    // counts, the opening of "album" and one file, with no closing mark and no END line.
    const std::string whole = CatalogOf(w.tree.path());
    // Cut after the line of the first file in "album".
    const size_t cut = whole.find("\r\n", whole.find("a1.jpg")) + 2;
    // The data begins with a zero byte, so the string below is built with an explicit length; from
    // a plain pointer it would be empty. The - 1 drops the terminator. The last line has a file
    // mark but no line end, and is still expected as a row.
    static const char junk[] = "\x00\x01garbage\xff\r\nnot a catalog\n\xDEstray";
    struct Case {
        const char* name;
        std::string bytes;
        std::set<std::string> shown;
    } cases[] = {
        {"cut.zelcat", whole.substr(0, cut), {w.tree.path() + "/album/a1.jpg"}},
        {"junk.zelcat", std::string(junk, sizeof junk - 1), {"stray"}},
        {"empty.zelcat", "", {}},
    };
    for (const Case& k : cases) {
        const std::string file = w.files.file(k.name);
        orvtest::WriteFile(file, k.bytes);
        // The word struct is needed because a function named stat exists as well. The times are
        // compared to the nanosecond, which shows up even a rewrite with the same bytes.
        struct stat before {};
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        w.log.lines.clear();
        tnvPictPaneCAT* pane = w.Load(file);
        EXPECT_TRUE(pane->Damaged()) << k.name;
        EXPECT_NE(pane->TitleBar()->Title()->Caption().find("damaged catalog"), std::string::npos) << k.name;
        // The log line must match in full: the controller's name, the message and the file's path.
        // An empty file counts as damaged as well.
        EXPECT_NE(std::find(w.log.lines.begin(), w.log.lines.end(), "my catalog damaged catalog " + file),
                  w.log.lines.end())
            << k.name;
        EXPECT_EQ(CatWorld::Rows(pane, false), k.shown) << k.name;
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(orvtest::ReadFile(file), k.bytes) << k.name;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

TEST(CatPane, AMissingCatalogRaisesTheFileError) {
    CatWorld w;
    // The exception leaves Load() after the controller was stored, so the destructor of CatWorld
    // still has it to release.
    EXPECT_ANY_THROW(w.Load(w.files.file("gone.zelcat")));
}

// Makes a picture for a person to look at and checks nothing itself. It runs only when
// ORVINEL_SHOT_DIR is set and Qt uses an X server.
TEST(CatPaneXvfb, Screenshot) {
    const char* dir = std::getenv("ORVINEL_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "no folder for screenshots";
    CatWorld w;
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    tnvPictPaneCAT* pane = w.Load(w.catalog);
    w.world.controller->Play();
    w.world.controller->UpdatePicture(false);
    QCoreApplication::processEvents();
    pane->Widget()->grab().save(QString::fromUtf8(dir) + "/catalog-pane.png");
}
