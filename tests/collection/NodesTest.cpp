/*
 * Checks the folder tree that scans directories, writes itself as tagged catalog lines, reads
 * those lines back, feeds a display list and answers searches. Some tests build real folders in a
 * temporary directory and scan them, others put nodes together in memory by appending to a list's
 * items. The resulting tree is mostly flattened by walk(), and string lists by rows(), so that
 * content and order are compared in one step. Progress and cancelling are observed through
 * RecordingProgress. The hidden type tests compare tnvHiddenTypes and the display list with a
 * plain text search kept here as the reference.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "collection/NVNodes.h"
#include "platform/base/Progress.h"
#include "platform/base/SysUtils.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// One-character strings, so that an expected catalog line can be written as tag + path. E on its
// own is the line that closes a list.
const std::string D(1, kNodeDir), F(1, kNodeFile), E(1, kNodeEnd);

// mkdir makes one level, so parents have to be created first, and a folder that already exists
// counts as a failure. The ASSERT leaves just this helper; the calling test runs on.
void mkdirs(const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0) << p; }

// "kind path" for every node in tree order (directories before their contents).
std::vector<std::string> walk(const tnvNodeList& l) {
    std::vector<std::string> out;
    // A std::function because the lambda has to call itself by name. It captures itself by
    // reference, which holds as long as it is used inside walk().
    std::function<void(const tnvNodeList&)> go = [&](const tnvNodeList& list) {
        for (auto& n : list.items) {
            // The kind comes from the node, not from the disk, so a link to a folder shows as "D"
            // when the scan made it a list.
            out.push_back((n->IsList() ? "D " : "F ") + n->path);
            if (n->IsList()) go(*n->children);
        }
    };
    go(l);
    return out;
}

// Copies into a vector so that gtest can compare a whole list at once and print both sides on a
// mismatch.
std::vector<std::string> rows(const TStringList& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i) out.push_back(l[i]);
    return out;
}

struct RecordingProgress : IProgress {
    int pos = 0, max = 100;
    std::vector<std::string> captions;
    std::vector<int> positions;
    // The default of -1 never cancels; 0 would count as cancelled from the start.
    int cancelAfter = -1;  // cancelled once this many positions were set
    void SetMax(int m) override { max = m; }
    void SetPosition(int p) override {
        pos = p;
        positions.push_back(p);
    }
    int Position() const override { return pos; }
    int Max() const override { return max; }
    void SetCaption(const std::string& t) override { captions.push_back(t); }
    // Counts the calls of SetPosition, not the position reached. The sign is tested first, since
    // any count is greater than -1.
    bool Cancelled() const override { return cancelAfter >= 0 && static_cast<int>(positions.size()) >= cancelAfter; }
};

}  // namespace

TEST(NodesTest, NodeKeepsItsPathAndLowerCasesTheExtension) {
    tnvNodeItem f("/Pics/Holiday.JPG", kNodeFile);
    EXPECT_EQ(f.path, "/Pics/Holiday.JPG");
    // The extension includes its dot and is lower-cased, while path and Name() keep the case
    // given.
    EXPECT_EQ(f.extension, ".jpg");
    EXPECT_EQ(f.Name(), "Holiday.JPG");
    EXPECT_FALSE(f.IsList());
    EXPECT_EQ(f.children, nullptr);
    tnvNodeItem d("/Pics/Some.Folder", kNodeDir);
    // A folder gets the fixed ".dir", even when its name contains a dot.
    EXPECT_EQ(d.extension, ".dir");
    ASSERT_NE(d.children, nullptr);
    // A folder node has its child list from construction on, named with the full path. The tests
    // that build trees by hand rely on this when they append to children straight away.
    EXPECT_EQ(d.children->name, "/Pics/Some.Folder");
    EXPECT_FALSE(d.open);
    EXPECT_EQ(tnvNodeItem("/a/noext", kNodeFile).extension, "");
}

TEST(NodesTest, ScanKeepsEveryNameAndSurvivesLinkLoops) {
    orvtest::TempDir t;
    std::string r = t.path();
    mkdirs(r + "/My Photos");
    mkdirs(r + "/My Photos/\xC3\x89t\xC3\xA9 2024");
    mkdirs(r + "/line\nbreak");
    mkdirs(r + "/locked");
    // Written before the chmod below, because without any permission on the folder an ordinary
    // user could no longer create a file in it.
    orvtest::WriteFile(r + "/locked/secret.jpg", "x");
    ::chmod((r + "/locked").c_str(), 0);
    orvtest::WriteFile(r + "/My Photos/\xC3\x89t\xC3\xA9 2024/Caf\xC3\xA9 au lait.JPG", "x");
    orvtest::WriteFile(r + "/My Photos/a b.jpg", "xx");
    orvtest::WriteFile(r + "/Photo.JPG", "x");
    orvtest::WriteFile(r + "/photo.jpg", "x");
    orvtest::WriteFile(r + "/new\nline.txt", "x");
    // A relative link target is resolved from the folder that holds the link, so ".." inside My
    // Photos is the scanned root itself.
    ASSERT_EQ(::symlink("..", (r + "/My Photos/up").c_str()), 0);          // loop to the parent
    ASSERT_EQ(::symlink(r.c_str(), (r + "/My Photos/\xC3\x89t\xC3\xA9 2024/root").c_str()), 0);
    // A link without a target is neither file nor folder to the scan: it has no row in the
    // expected list.
    ASSERT_EQ(::symlink("nowhere", (r + "/dangling").c_str()), 0);

    tnvNodeList list(r);
    // The trailing slash must not show up doubled in the node paths, which are expected as r +
    // "/name".
    list.PopulateFromDirectory(r + "/", "", true, 0, nullptr, false);
    std::vector<std::string> got = walk(list);
    // Within a list, folders come before files and case is ignored in the order, so "line" and
    // "locked" precede "My Photos". Names that differ just in case are both kept, "Photo.JPG"
    // ahead of "photo.jpg".
    std::vector<std::string> want = {
        "D " + r + "/line\nbreak",
        "D " + r + "/locked",
        "D " + r + "/My Photos",
        "D " + r + "/My Photos/up",
        "D " + r + "/My Photos/\xC3\x89t\xC3\xA9 2024",
        "D " + r + "/My Photos/\xC3\x89t\xC3\xA9 2024/root",
        "F " + r + "/My Photos/\xC3\x89t\xC3\xA9 2024/Caf\xC3\xA9 au lait.JPG",
        "F " + r + "/My Photos/a b.jpg",
        "F " + r + "/new\nline.txt",
        "F " + r + "/Photo.JPG",
        "F " + r + "/photo.jpg",
    };
    // Mode 0 does not stop root from reading, so the file inside is found too. Index 2 is the
    // place right after the row of the locked folder.
    if (::geteuid() == 0) {
        // root reads the locked folder anyway
        want.insert(want.begin() + 2, "F " + r + "/locked/secret.jpg");
    }
    // EXPECT and not ASSERT, so that a mismatch still reaches the chmod that makes the folder
    // accessible again.
    EXPECT_EQ(got, want);
    ::chmod((r + "/locked").c_str(), 0755);
    // Linked folders are listed but not entered.
    EXPECT_EQ(list.Item(2)->children->items.size(), 3u);
    EXPECT_TRUE(list.Item(2)->children->Item(0)->children->items.empty());
}

TEST(NodesTest, ScanEndsAtFoldersTooDeepToOpen) {
    // A chain of folders whose full path outgrows what the system can open:
    // the scan gives the reachable part and ends.
    orvtest::TempDir t;
    // A single name of 200 bytes is legal; it is the joined path that becomes too long.
    std::string name(200, 'd');
    // Working from descriptors with mkdirat and openat keeps each call to one short name, which is
    // how the test can go deeper than a full path could reach.
    int fd = ::open(t.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int levels = 30;  // 30 * 201 bytes > PATH_MAX
    // fds[i] is the folder at depth i, with the temporary directory at 0. They stay open because
    // the removal below needs each parent.
    std::vector<int> fds{fd};
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(::mkdirat(fds.back(), name.c_str(), 0755), 0);
        int next = ::openat(fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(next, 0);
        fds.push_back(next);
    }
    tnvNodeList list(t.path());
    list.PopulateFromDirectory(t.path(), "", true, 0, nullptr, false);
    int depth = 0;
    const tnvNodeList* l = &list;
    // Each folder that was scanned holds one subfolder, so the count drops to 0 at the point where
    // the scan stopped.
    while (l->Count() == 1) {
        ++depth;
        l = l->Item(0)->children.get();
    }
    // The exact depth depends on the system's limit and on the length of the temporary path. With
    // a limit of 4096 bytes it would be about 20 levels of 201 bytes, hence the wide bounds.
    EXPECT_GT(depth, 10);
    EXPECT_LE(depth, levels);
    // take the chain down from the bottom
    for (int i = levels; i >= 1; --i) {
        ::close(fds[static_cast<size_t>(i)]);
        // AT_REMOVEDIR removes a folder if it is empty, so the deepest goes first. The name is
        // relative to the parent's descriptor, as the full path would again be too long.
        ASSERT_EQ(::unlinkat(fds[static_cast<size_t>(i - 1)], name.c_str(), AT_REMOVEDIR), 0);
    }
    ::close(fd);
}

TEST(NodesTest, TemporaryFoldersAreSkippedByTheirOwnName) {
    orvtest::TempDir t;
    // "Contemporary" contains "temp". A test on the whole path instead of the folder's own name
    // would skip everything below it.
    std::string r = t.path() + "/Contemporary";
    // The empty string comes first and creates r itself, and Photos precedes its two subfolders.
    for (const char* d : {"", "/Photos", "/Photos/TempShots", "/Photos/Keep", "/temp", "/$RECYCLE.BIN"})
        mkdirs(r + d);
    tnvNodeList list(r);
    list.PopulateFromDirectory(r, "", true, 0, nullptr, true);
    EXPECT_EQ(walk(list), (std::vector<std::string>{"D " + r + "/Photos", "D " + r + "/Photos/Keep"}));
    tnvNodeList all(r);
    all.PopulateFromDirectory(r, "", true, 0, nullptr, false);
    // Photos, its two subfolders, temp and $RECYCLE.BIN; the scanned folder itself is not a node
    // of the list.
    EXPECT_EQ(walk(all).size(), 5u);
}

TEST(NodesTest, ScanMaskTakesWholeExtensionsOnly) {
    orvtest::TempDir t;
    // "c.jp" and "d.j" are beginnings of ".jpg", to catch a mask test that accepts part of an
    // extension.
    for (const char* f : {"a.jpg", "b.JPG", "c.jp", "d.j", "e.png", "noext"}) orvtest::WriteFile(t.file(f), "x");
    mkdirs(t.file("sub"));
    auto scan = [&](const std::string& mask) {
        tnvNodeList l(t.path());
        l.PopulateFromDirectory(t.path(), mask, false, 0, nullptr, false);
        std::vector<std::string> names;
        for (auto& n : l.items) names.push_back(n->Name());
        return names;
    };
    // The mask applies to files: "sub" is listed whatever the mask says. Case is ignored, so
    // "b.JPG" matches.
    EXPECT_EQ(scan("*.jpg;"), (std::vector<std::string>{"sub", "a.jpg", "b.JPG"}));
    EXPECT_EQ(scan("*.jpg;*.png;"), (std::vector<std::string>{"sub", "a.jpg", "b.JPG", "e.png"}));
    EXPECT_EQ(scan("*.*;"), (std::vector<std::string>{"sub", "a.jpg", "b.JPG", "c.jp", "d.j", "e.png", "noext"}));
    // An empty mask equals "*.*;", and both take files without an extension.
    EXPECT_EQ(scan(""), scan("*.*;"));
}

TEST(NodesTest, ScanReportsProgressAndStopsOnCancel) {
    orvtest::TempDir t;
    for (const char* d : {"/a", "/b", "/c", "/a/x"}) mkdirs(t.path() + d);
    orvtest::WriteFile(t.file("f.jpg"), "x");
    RecordingProgress p;
    // Starts close to the maximum of 100 so that the four folders are enough to show the wrap.
    p.pos = 95;
    tnvNodeList list("top");
    list.PopulateFromDirectory(t.path(), "", true, 0, &p, false);
    EXPECT_EQ(p.captions, (std::vector<std::string>{"top", t.path() + "/a", t.path() + "/a/x", t.path() + "/b",
                                                    t.path() + "/c"}));
    // One step for each folder found, none for the top list: 95 goes to 96, then the next folder
    // starts over at 10, followed by 11 and 12.
    EXPECT_EQ(p.positions, (std::vector<int>{96, 10, 11, 12}));  // wraps after 96

    RecordingProgress c;
    c.cancelAfter = 1;  // cancelled once the first folder was counted
    tnvNodeList cut("top");
    cut.PopulateFromDirectory(t.path(), "", true, 0, &c, false);
    // /a was already counted and stays, but its subfolder x is missing, as are /b and /c. The
    // files of the top folder are still listed.
    EXPECT_EQ(walk(cut), (std::vector<std::string>{"D " + t.path() + "/a", "F " + t.path() + "/f.jpg"}));
}

TEST(NodesTest, TreeLinesOfATwoLevelTree) {
    tnvNodeList top("/p");
    auto* a = new tnvNodeItem("/p/A", kNodeDir);
    // The list takes ownership; the raw pointer stays usable for as long as the list keeps the
    // node.
    top.items.emplace_back(a);
    a->children->items.emplace_back(new tnvNodeItem("/p/A/one.jpg", kNodeFile));
    a->children->items.emplace_back(new tnvNodeItem("/p/A/two.txt", kNodeFile));
    top.items.emplace_back(new tnvNodeItem("/p/three.JPG", kNodeFile));
    top.items.emplace_back(new tnvNodeItem("/p/README", kNodeFile));

    TStringList lines;
    top.AddToSaveList(lines, "", true);
    // The first E closes A, the last one closes the top list, which has no opening line of its
    // own.
    EXPECT_EQ(rows(lines), (std::vector<std::string>{D + "/p/A", F + "/p/A/one.jpg", F + "/p/A/two.txt", E,
                                                     F + "/p/three.JPG", F + "/p/README", E}));
    lines.Clear();
    top.AddToSaveList(lines, "*.jpg;", true);
    // The mask drops two.txt but keeps README: unlike in a scan, a file without an extension
    // passes the mask when saving.
    EXPECT_EQ(rows(lines), (std::vector<std::string>{D + "/p/A", F + "/p/A/one.jpg", E, F + "/p/three.JPG",
                                                     F + "/p/README", E}));
    lines.Clear();
    top.AddToSaveList(lines, "*.*;", false);
    // Without recursion a folder gives just its own line, with neither contents nor a closing
    // line.
    EXPECT_EQ(rows(lines), (std::vector<std::string>{D + "/p/A", F + "/p/three.JPG", F + "/p/README", E}));
}

TEST(NodesTest, DeepTreeRoundTripsThroughCatalogLines) {
    tnvNodeList top("/r");
    tnvNodeList* l = &top;
    std::string path = "/r";
    for (int depth = 0; depth < 120; ++depth) {
        // Each level holds a file, a folder and another file after it. The last one is written
        // behind the closing line of the whole nested folder, so a reader that loses count of the
        // levels would put it in the wrong list.
        l->items.emplace_back(new tnvNodeItem(path + "/f" + std::to_string(depth) + ".jpg", kNodeFile));
        path += "/d\xC3\xA9 " + std::to_string(depth);
        auto* d = new tnvNodeItem(path, kNodeDir);
        l->items.emplace_back(d);
        l->items.emplace_back(new tnvNodeItem(path + " sibling.txt", kNodeFile));
        l = d->children.get();
    }
    TStringList lines;
    // The literal is split because C is a hex digit: written in one piece, it would become part of
    // the escape. These four header lines must be passed over when reading.
    lines.Add("\xC6" "Catalog of /r taken on today");
    lines.Add("\xC4/r");
    lines.Add("\xC7.jpg|120");
    lines.Add("\xC5.txt|120");
    top.AddToSaveList(lines, "", true);
    lines.Add("     * * * * * END * * * * *");

    // through the file's bytes and back
    TStringList read;
    read.SetText(lines.Text());
    ASSERT_EQ(rows(read), rows(lines));
    tnvNodeList back("/r");
    // Reading takes the lines it has used out of the list, so what is left in read afterwards
    // shows where it stopped.
    back.ReadinSaveList(read, nullptr);
    lines = read;
    EXPECT_EQ(walk(back), walk(top));
    // read up to the closing line of the top list; the end line stays
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines[0], "     * * * * * END * * * * *");
}

TEST(NodesTest, ReadingMovesTheProgressAndWrapsTo30) {
    TStringList lines;
    for (int i = 0; i < 5; ++i) lines.Add(F + "/f" + std::to_string(i));
    lines.Add(E);
    RecordingProgress p;
    p.max = 40;
    p.pos = 28;
    tnvNodeList l("x");
    l.ReadinSaveList(lines, &p);
    // Six positions for six lines, the closing line included. From 28 it goes to 29 and 30 and
    // then stays at 30, although the maximum is 40.
    EXPECT_EQ(p.positions, (std::vector<int>{29, 30, 30, 30, 30, 30}));
    EXPECT_EQ(l.Count(), 5);
}

TEST(NodesTest, HostileCatalogsReadWithoutCrashing) {
    // Nesting that never closes: far deeper than any folder tree.
    TStringList deep;
    const int n = 100000;
    // Each line opens a folder and no line closes one, so the input alone asks for a nesting of
    // 100000.
    for (int i = 0; i < n; ++i) deep.Add(D + "/x");
    tnvNodeList l("deep");
    l.ReadinSaveList(deep, nullptr);
    // Running out of lines ends the reading just as a closing line would.
    EXPECT_EQ(deep.Count(), 0);
    size_t total = walk(l).size();
    EXPECT_EQ(total, static_cast<size_t>(n));  // nothing lost
    // everything that walks the tree copes with it
    tnvNodeItem root("/", kNodeDir);
    // The nodes move under a folder node because OpenClose and StartOffList are called on a node,
    // not on a list. l must not be used for its contents after this.
    root.children->items = std::move(l.items);
    root.OpenClose(true, true);
    TStringList display;
    root.StartOffList(display, false, "");
    // The extra row is the root's own.
    EXPECT_EQ(display.Count(), n + 1);
    TStringList out;
    root.children->AddToSaveList(out, "", true);
    // A lower bound, because closing lines are written in addition to the folder lines.
    EXPECT_GE(out.Count(), n);
    TStringList pats, res;
    pats.Add(".*");
    root.children->Searchfor(pats, res);
    // ".*" finds files, and this tree consists of folders alone.
    EXPECT_EQ(res.Count(), 0);

    // Truncated and odd lines: empty lines, a bare tag, stray end lines,
    // text cut inside a character, header kinds.
    TStringList odd;
    // The empty line and the two header kinds give no node. The bare D opens a folder with an
    // empty path that takes in the nodes after it, and "\xDE" is read as a file with an empty
    // path.
    for (const std::string& s : {std::string(), D, F, std::string("\xC6"), std::string("\xC7|"), F + "/a\xC3",
                                 D + "/b", std::string("\xDE"), E + "junk", F + "/after"})
        odd.Add(s);
    tnvNodeList o("odd");
    o.ReadinSaveList(odd, nullptr);
    // the bare directory tag opens a folder that nothing closes
    EXPECT_EQ(walk(o), (std::vector<std::string>{"D ", "F ", "F /a\xC3", "D /b", "F ", "F /after"}));
    // /b holds just that nameless file: the closing line works despite the text behind its tag, so
    // /after lands in the outer folder.
    EXPECT_EQ(o.Item(0)->children->Item(2)->children->Count(), 1);
    EXPECT_EQ(odd.Count(), 0);

    // A lone end line ends at once; no lines at all is fine.
    TStringList end;
    end.Add(E);
    end.Add(F + "/x");
    tnvNodeList e("e");
    e.ReadinSaveList(end, nullptr);
    EXPECT_EQ(e.Count(), 0);
    // The closing line itself is used up and the line after it is left for the caller.
    EXPECT_EQ(end.Count(), 1);
    TStringList none;
    e.ReadinSaveList(none, nullptr);
}

TEST(NodesTest, PathsWithLineBreaksAreNotWrittenAsLines) {
    tnvNodeList top("/p");
    // Written as it is, this path would break into two lines, and the second would read back as
    // the end of a list.
    auto* d = new tnvNodeItem("/p/bad\n" + E, kNodeDir);
    d->children->items.emplace_back(new tnvNodeItem("/p/bad\n" + E + "/in.jpg", kNodeFile));
    top.items.emplace_back(d);
    top.items.emplace_back(new tnvNodeItem("/p/x\r.jpg", kNodeFile));
    top.items.emplace_back(new tnvNodeItem("/p/ok.jpg", kNodeFile));
    TStringList lines;
    top.AddToSaveList(lines, "", true);
    // The folder is left out together with its contents and without a closing line, which would
    // otherwise close the top list too early. A carriage return rules a path out just like a line
    // feed.
    EXPECT_EQ(rows(lines), (std::vector<std::string>{F + "/p/ok.jpg", E}));
}

TEST(NodesTest, TypeLines) {
    // The first byte decides checked ("\xC7") or not ("\xC5"), the name runs to the first bar and
    // the rest is the count. Any rest that is not a number gives 0, as in ".a|b|7". A missing bar
    // or another first byte leaves the object at its defaults. A dot followed by nothing or by
    // spaces becomes the four-character blank extension.
    struct Case {
        std::string line;
        std::string name;
        int count;
        bool checked;
    } cases[] = {
        {"\xC7|12", ".   ", 12, true},
        {"\xC5.JPG|3", ".jpg", 3, false},
        {"\xC7. |5", ".   ", 5, true},
        {"\xC7.  |5", ".   ", 5, true},
        {"\xC7.|5", ".   ", 5, true},
        {"\xC7.jpg|many", ".jpg", 0, true},
        {"\xC7.jpg", "", 0, false},
        {"X.jpg|3", "", 0, false},
        {"", "", 0, false},
        {"\xC7.a|b|7", ".a", 0, true},
    };
    for (auto& c : cases) {
        tnvExtension e(c.line);
        EXPECT_EQ(e.name, c.name) << c.line;
        EXPECT_EQ(e.count, c.count) << c.line;
        EXPECT_EQ(e.checked, c.checked) << c.line;
    }
    // Line() writes the cleaned-up name, so a line read with ".JPG" does not come back byte for
    // byte.
    EXPECT_EQ(tnvExtension("\xC5.JPG|3").Line(), "\xC5.jpg|3");
}

namespace {

// root /r: folder A (a.jpg, b.txt), folder B (c.jpg)
std::unique_ptr<tnvNodeItem> sampleTree() {
    auto root = std::make_unique<tnvNodeItem>("/r", kNodeDir);
    auto* a = new tnvNodeItem("/r/A", kNodeDir);
    a->children->items.emplace_back(new tnvNodeItem("/r/A/a.jpg", kNodeFile));
    a->children->items.emplace_back(new tnvNodeItem("/r/A/b.txt", kNodeFile));
    auto* b = new tnvNodeItem("/r/B", kNodeDir);
    b->children->items.emplace_back(new tnvNodeItem("/r/B/c.jpg", kNodeFile));
    root->children->items.emplace_back(a);
    root->children->items.emplace_back(b);
    return root;
}

}  // namespace

TEST(NodesTest, DisplayListsFlatAndOpen) {
    auto root = sampleTree();
    TStringList display;
    // The flat list reaches into folders that are still closed and shows files without folder
    // rows.
    root->StartOffList(display, true, ".txt");
    EXPECT_EQ(rows(display), (std::vector<std::string>{"a.jpg", "c.jpg"}));

    // Folders start closed, and the tree view shows the contents of open ones only, so everything
    // is opened first.
    root->OpenClose(true, true);
    root->StartOffList(display, false, ".txt");
    // The rows of the earlier flat list are gone without a Clear() here: StartOffList starts the
    // list afresh.
    EXPECT_EQ(rows(display), (std::vector<std::string>{"/r", "A", "a.jpg", "B", "c.jpg"}));
    // A prefix has one letter per level: "y" when more rows follow in that folder, "x" for the
    // last one. So a.jpg gets "yx": B still follows A, but nothing shown follows a.jpg.
    std::vector<std::string> prefixes;
    std::vector<int> levels;
    for (int i = 1; i < display.Count(); ++i) {
        // The rows point at the nodes of the tree, so the tree has to outlive the display list.
        // Row 0 is the root and is left out here.
        auto* n = static_cast<tnvNodeItem*>(display.Objects(i));
        prefixes.push_back(n->prefix);
        levels.push_back(n->level);
    }
    // a.jpg is the last row shown in A (b.txt is hidden), so its line closes
    EXPECT_EQ(prefixes, (std::vector<std::string>{"y", "yx", "x", "xx"}));
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 1, 2}));

    // closing the root leaves only its row; toggling opens the whole tree again
    root->toggle(true);
    root->StartOffList(display, false, "");
    EXPECT_EQ(display.Count(), 1);
    root->toggle(true);
    root->StartOffList(display, false, "");
    // The root, A with two files and B with one; nothing is hidden this time.
    EXPECT_EQ(display.Count(), 6);
    // a file without an extension, or with a blank one, is never hidden
    tnvNodeItem r2("/q", kNodeDir);
    r2.children->items.emplace_back(new tnvNodeItem("/q/README", kNodeFile));
    r2.children->items.emplace_back(new tnvNodeItem("/q/odd.", kNodeFile));
    r2.StartOffList(display, true, ".,.txt,");
    EXPECT_EQ(display.Count(), 2);
}

TEST(NodesTest, SearchMatchesLowerCaseNames) {
    auto root = sampleTree();
    // Its ".doc" extension cannot match "jpg", so a hit shows that the whole name is searched, in
    // lower case.
    root->children->items.emplace_back(new tnvNodeItem("/r/JPG notes.doc", kNodeFile));
    TStringList pats, res;
    pats.Add("jpg");
    pats.Add("a");
    root->children->Searchfor(pats, res);
    // One matching pattern is enough, and a.jpg, which matches both, is listed once. b.txt is
    // absent although its folder is A: the path is not searched.
    EXPECT_EQ(rows(res), (std::vector<std::string>{"/r/A/a.jpg", "/r/B/c.jpg", "/r/JPG notes.doc"}));
    pats.Clear();
    res.Clear();
    // Patterns are not lower-cased, so one with capitals cannot match a lower-cased name.
    pats.Add("JPG");
    root->children->Searchfor(pats, res);
    EXPECT_EQ(res.Count(), 0);
    pats.Clear();
    pats.Add(".*");
    root->children->Searchfor(pats, res);
    // The four files; the folders A and B are not counted.
    EXPECT_EQ(res.Count(), 4);

    // zzsize leaves out files known to be small; sizes from a catalog are unknown
    root->children->Item(0)->children->Item(0)->size = 20000;
    // The third match, the .doc file, keeps its unknown size and must therefore stay in the
    // result.
    root->children->Item(1)->children->Item(0)->size = 50;
    pats.Clear();
    res.Clear();
    // A switch rather than a name to look for; "jpg" still does the matching.
    pats.Add("zzsize");
    pats.Add("jpg");
    root->children->Searchfor(pats, res);
    EXPECT_EQ(rows(res), (std::vector<std::string>{"/r/A/a.jpg", "/r/JPG notes.doc"}));
}

TEST(NodesTest, DirectoryListing) {
    orvtest::TempDir t;
    for (const char* f : {"A.JPG", "b.txt", "c", "d.jpeg"}) orvtest::WriteFile(t.file(f), "x");
    mkdirs(t.file("Sub Dir"));
    tnvDirectory d(t.path() + "/");
    EXPECT_EQ(d.path, t.path());
    TStringList files, folders;
    // A leftover row, to show that GetFiles empties the list before filling it.
    files.Add("old");
    d.GetFiles(&files, &folders, "");
    EXPECT_EQ(rows(files), (std::vector<std::string>{t.file("A.JPG"), t.file("b.txt"), t.file("c"), t.file("d.jpeg")}));
    EXPECT_EQ(rows(folders), (std::vector<std::string>{t.file("Sub Dir")}));
    d.GetFiles(&files, nullptr, "*.jpg;");
    // "d.jpeg" is not taken by "*.jpg;", while the capitals of "A.JPG" do not matter.
    EXPECT_EQ(rows(files), (std::vector<std::string>{t.file("A.JPG")}));
    d.GetFiles(nullptr, &folders, "*.jpg;");
    // The mask does not apply to folders, and the count stays at 1 because the row from the first
    // call was cleared.
    EXPECT_EQ(folders.Count(), 1);
}

TEST(NodesTest, ScannedTreeReadsBackFromItsCatalogLines) {
    orvtest::TempDir t;
    for (const char* d : {"/A", "/A/B c", "/A/B c/\xC3\xA9", "/Z"}) mkdirs(t.path() + d);
    for (const char* f : {"/A/1.jpg", "/A/B c/2.JPG", "/A/B c/\xC3\xA9/3.png", "/Z/4", "/5.txt"})
        orvtest::WriteFile(t.path() + f, "x");
    tnvNodeList scanned(t.path());
    scanned.PopulateFromDirectory(t.path(), "", true, 0, nullptr, false);
    TStringList lines;
    scanned.AddToSaveList(lines, "", true);
    tnvNodeList back(t.path());
    back.ReadinSaveList(lines, nullptr);
    EXPECT_EQ(walk(back), walk(scanned));
    // Four folders and five files, so that two empty trees cannot pass as equal.
    EXPECT_EQ(walk(back).size(), 9u);
    // every node's path is its folder's path, "/" and its name
    std::function<void(const tnvNodeList&, const std::string&)> check = [&](const tnvNodeList& l,
                                                                             const std::string& folder) {
        for (auto& n : l.items) {
            EXPECT_EQ(n->path, folder + "/" + n->Name());
            if (n->IsList()) check(*n->children, n->path);
        }
    };
    check(back, t.path());
}

namespace {
// What the display list's type test was: a search of the whole text.
bool hiddenBySearch(const std::string& ext, const std::string& types) {
    // The added comma lets a match end at a comma or at the end of the text, but its start is
    // free: ".jpg" is found in "x.jpg" and not in ".jpgx". An empty extension looks for "," alone
    // and is always found. Only types is lower-cased, so ext must come in lower case.
    return (LowerCase(types) + ",").find(ext + ",") != std::string::npos;
}
}  // namespace

TEST(NodesTest, HiddenTypesAnswerAsTheTextSearchDid) {
    struct Case {
        const char* ext;
        const char* types;
    };
    const Case cases[] = {
        {".jpg", ".jpg"}, {".jpg", ".png,.jpg"}, {".jpg", ".jpg,.png"}, {".jpg", ".JPG"},
        {".jpg", ".jpgx"}, {".jpg", "x.jpg"}, {".jpg", "a.b.jpg,"}, {".jpg", ".jp,g"},
        {".jpg", ""}, {".jpg", ",,,"}, {".jpg", ".jpg.png"}, {".png", ".jpg.png"},
        {".a,b", ".a,b"}, {".a,b", "x.a,b,c"}, {".a,b", ".a,bc"}, {".a.b", "x.a.b"},
        {".a.b", ".b"}, {"jpg", "x.jpg"}, {"jpg", "jp"}, {",", ".jpg,,"}, {",", ".jpg"},
        {".", ".jpg,."}, {".", "a."}, {".", "a.b"}, {"", ".jpg"}, {"", ""},
        {".dir", ".dir"}, {".jpg", " .jpg"}, {".jpg", ".jpg "},
    };
    for (const Case& c : cases) {
        tnvHiddenTypes hidden(c.types);
        EXPECT_EQ(hidden.Hides(c.ext), hiddenBySearch(c.ext, c.types)) << "'" << c.ext << "' in '" << c.types << "'";
        // The same object is asked twice, since an earlier question must not change the answer.
        EXPECT_EQ(hidden.Hides(c.ext), hiddenBySearch(c.ext, c.types)) << "asked again";
    }
    // Random texts over the characters that matter, against the search.
    std::mt19937 rng(15);
    // Few characters make matches frequent, and the "A" exercises the lower-casing. The
    // generator's fixed seed repeats the same texts on each run.
    const char alphabet[] = {'.', ',', 'a', 'b', 'A', ' '};
    auto text = [&](int maxLen) {
        std::string s;
        int n = int(rng() % unsigned(maxLen + 1));
        // The array has no terminating zero, so its sizeof is the number of characters to choose
        // from.
        for (int i = 0; i < n; ++i) s += alphabet[rng() % sizeof alphabet];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        std::string types = text(24);
        tnvHiddenTypes hidden(types);
        for (int k = 0; k < 20; ++k) {
            std::string ext = LowerCase(text(5));
            // Half of the extensions surely start with a dot, as real ones do; the rest try
            // arbitrary text, the empty one included.
            if (k % 2 == 0) ext = "." + ext;
            ASSERT_EQ(hidden.Hides(ext), hiddenBySearch(ext, types)) << "'" << ext << "' in '" << types << "'";
        }
    }
}

TEST(NodesTest, DisplayListHidesTheSameFilesAsTheTextSearch) {
    tnvNodeItem root("/r", kNodeDir);
    // "f.x,y" has a comma inside its extension, so taking the types as a simple comma-separated
    // list would give a wrong answer for it.
    const char* names[] = {"a.jpg", "b.JPG", "c.png", "d.tar.gz", "e.gz", "f.x,y", "g", "h.", "i.jpeg", "j.pjpg"};
    for (const char* n : names) root.children->items.emplace_back(new tnvNodeItem(std::string("/r/") + n, kNodeFile));
    const char* typeTexts[] = {"", ".jpg", ".JPG,.gz", "x.jpg,.x,y", ".png,.tar.gz", ".jpeg,.jpg,.png,.gz,.x,y,."};
    for (const char* types : typeTexts) {
        TStringList display;
        root.StartOffList(display, true, types);
        std::vector<std::string> want;
        for (const auto& n : root.children->items) {
            const std::string& ext = n->extension;
            // Blank extensions are always shown. They need this exception because the plain search
            // finds the empty extension in any text and would hide "g".
            bool blank = ext.empty() || ext == "." || ext == ". " || ext == kBlankExtension;
            if (blank || !hiddenBySearch(ext, types)) want.push_back(n->Name());
        }
        EXPECT_EQ(rows(display), want) << types;
    }
}

TEST(NodesTest, KernelFileSystemsAreNotEntered) {
    // A recursive scan of /proc, /sys or /dev gives nothing; a plain listing
    // of /proc still lists it.
    for (const char* dir : {"/proc", "/sys", "/dev"}) {
        struct stat st{};
        // Not every system has these folders; a missing one is passed over.
        if (::stat(dir, &st) != 0) continue;
        tnvNodeList list(dir);
        list.PopulateFromDirectory(dir, "", true, 0, nullptr, false);
        EXPECT_EQ(list.Count(), 0) << dir;
    }
    tnvNodeList plain("/proc");
    plain.PopulateFromDirectory("/proc", "", false, 0, nullptr, false);
    EXPECT_GT(plain.Count(), 0);
}

TEST(NodesTest, ScanWithoutSizesListsTheSameTree) {
    orvtest::TempDir t;
    mkdirs(t.file("a"));
    mkdirs(t.file("a/b"));
    orvtest::WriteFile(t.file("a/b/one.jpg"), "12345");
    orvtest::WriteFile(t.file("two.TXT"), "1");
    tnvNodeList sized(t.path()), bare(t.path());
    sized.PopulateFromDirectory(t.path(), "", true, 0, nullptr, false);
    // The extra last argument turns the sizes off; the call above leaves it at its default.
    bare.PopulateFromDirectory(t.path(), "", true, 0, nullptr, false, false);
    EXPECT_EQ(walk(bare), walk(sized));
    // Item 1 is two.TXT, behind the folder a. It holds one byte, and -1 stands for a size that was
    // not determined.
    EXPECT_EQ(sized.Item(1)->size, 1);
    EXPECT_EQ(bare.Item(1)->size, -1);
}
