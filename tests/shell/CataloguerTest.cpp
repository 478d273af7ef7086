// The cataloguer: catalogs of real folder trees checked line by line against
// what find(1) lists of the same tree, read back by the catalog reader, and
// its panel's multi-disk loop over loop-mounted ext4 images.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVNodes.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Progress.h"
#include "platform/base/StringList.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "shell/NVDirectoryCat.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

const std::string DD(1, '\xDD'), DE(1, '\xDE'), DB(1, '\xDB'), C7(1, '\xC7'), C6(1, '\xC6');

std::string run(const std::string& command, int* status = nullptr) {
    return orvtest::Capture(command, status);
}

std::string shq(const std::string& s) { return orvtest::ShellQuote(s); }

bool caseFoldedLess(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension of a path as the summary counts it: from the last "." of
// the name on, lower-cased.
std::string extensionOf(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : lower(name.substr(dot));
}

bool inFilter(const std::string& ext, const std::string& filter) {
    if (filter.empty() || filter == "*.*;") return true;
    if (ext.empty()) return false;
    size_t start = 0;
    while (start < filter.size()) {
        size_t end = filter.find(';', start);
        if (end == std::string::npos) end = filter.size();
        if (lower(filter.substr(start, end - start)) == "*" + ext) return true;
        start = end + 1;
    }
    return false;
}

// The catalog lines after the header, built from what find lists of `dir`:
// real folders entered, folders reached through links listed but not
// entered, regular files (also through links), nothing else; names with a
// line break left out with what is below them.
std::vector<std::string> expectedBody(const std::string& dir, const std::string& filter) {
    std::string out = run("find " + shq(dir) + " -mindepth 1 -printf '%Y %y %p\\0'");
    std::map<std::string, std::vector<std::pair<char, std::string>>> children;  // folder -> (kind, path)
    std::map<std::string, bool> entered;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\0', start);
        std::string rec = out.substr(start, end - start);
        start = end + 1;
        const char target = rec[0], own = rec[2];
        const std::string path = rec.substr(4);
        if (path.find_first_of("\r\n") != std::string::npos) continue;
        if (target != 'd' && target != 'f') continue;
        if (target == 'd') entered[path] = own == 'd';
        children[path.substr(0, path.rfind('/'))].push_back({target, path});
    }
    std::vector<std::string> tree;
    std::map<std::string, int> counts;
    std::function<void(const std::string&)> walkInto = [&](const std::string& folder) {
        std::vector<std::string> subs, files;
        for (const auto& [kind, path] : children[folder]) (kind == 'd' ? subs : files).push_back(path);
        std::sort(subs.begin(), subs.end(), caseFoldedLess);
        std::sort(files.begin(), files.end(), caseFoldedLess);
        for (const std::string& s : subs) {
            tree.push_back(DD + s);
            if (entered[s]) walkInto(s);
            else tree.push_back(DB);
        }
        for (const std::string& f : files) {
            if (!inFilter(extensionOf(f), filter)) continue;
            tree.push_back(DE + f);
            ++counts[extensionOf(f)];
        }
        tree.push_back(DB);
    };
    walkInto(dir);
    std::vector<std::string> summary;
    for (const auto& [ext, n] : counts) summary.push_back(C7 + ext + "|" + std::to_string(n));
    std::sort(summary.begin(), summary.end(), caseFoldedLess);
    summary.insert(summary.end(), tree.begin(), tree.end());
    summary.push_back(kCatalogEnd);
    return summary;
}

// The lines of a written catalog, checking that each ends in CR LF.
std::vector<std::string> catalogFile(const std::string& path) {
    const std::string bytes = orvtest::ReadFile(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << start;
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void mkdirs(const std::string& p) { std::filesystem::create_directories(p); }

// A tree with what catalogs trip over.
void makeAwkwardTree(const std::string& r) {
    mkdirs(r + "/empty");
    mkdirs(r + "/Holiday 2003/day one");
    mkdirs(r + "/Holiday 2003/IMGS");
    mkdirs(r + "/quote's \"here\"");
    mkdirs(r + "/\xC3\xA9t\xC3\xA9");
    mkdirs(r + "/bad\nfolder/inside");
    orvtest::WriteFile(r + "/bad\nfolder/inside/lost.jpg", "x");
    orvtest::WriteFile(r + "/Holiday 2003/IMGS/IMG.JPG", "x");
    orvtest::WriteFile(r + "/Holiday 2003/day one/img.jpg", "x");
    orvtest::WriteFile(r + "/Holiday 2003/day one/a b c.Png", "x");
    orvtest::WriteFile(r + "/Holiday 2003/README", "x");
    orvtest::WriteFile(r + "/quote's \"here\"/it's \"1\".gif", "x");
    orvtest::WriteFile(r + "/\xC3\xA9t\xC3\xA9/caf\xC3\xA9.jpeg", "x");
    orvtest::WriteFile(r + "/Makefile", "x");
    orvtest::WriteFile(r + "/.hidden.txt", "x");
    orvtest::WriteFile(r + "/new\nline.jpg", "x");
    orvtest::WriteFile(r + "/zz.tar.GZ", "x");
    ::symlink("..", (r + "/Holiday 2003/up").c_str());        // a loop back to the top
    ::symlink(r.c_str(), (r + "/\xC3\xA9t\xC3\xA9/top").c_str());
    ::symlink("nowhere", (r + "/dangling").c_str());
    ::symlink("Makefile", (r + "/make-link").c_str());
}

class Cataloguer : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        env = shelltest::NewEnvironment();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 800, 600);
        env->mainform = form.get();
        env->OnRequest = [this](TObject*, int code) { codes.push_back(code); };
        savedClock = tNVDirectoryCat::Clock;
        tNVDirectoryCat::Clock = [] { return std::time_t(1046873220); };  // 2003-03-05 14:07 UTC
        cat = new tNVDirectoryCat(form.get());
        cat->SetParent(form.get());
        cat->SetUp(env.get());
        form->Show();
        codes.clear();
    }
    void TearDown() override {
        if (!env) return;  // skipped before set-up
        tNVDirectoryCat::Clock = savedClock;
        form.reset();
        FreeStores(*env);
        env.reset();
    }
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    tNVDirectoryCat* cat = nullptr;
    std::vector<int> codes;
    std::function<std::time_t()> savedClock;
};

}  // namespace

TEST(CatalogHeader, MonthDayYearAndTwelveHourTime) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Row {
        std::time_t when;
        bool filtered;
        const char* text;
    } rows[] = {
        {1046873220, false, "Catalog of /photos taken on March 05, 2003 at 02;07 pm"},
        {1046822400, true, "Catalog (filtered) of /photos taken on March 05, 2003 at 12;00 am"},
        {1046865599, false, "Catalog of /photos taken on March 05, 2003 at 11;59 am"},
        {1046865600, false, "Catalog of /photos taken on March 05, 2003 at 12;00 pm"},
        {1703980740, false, "Catalog of /photos taken on December 30, 2023 at 11;59 pm"},
    };
    for (const Row& r : rows) EXPECT_EQ(CatalogHeader("/photos", r.filtered, r.when), r.text);
}

TEST_F(Cataloguer, AwkwardTreeMatchesFindLineByLine) {
    orvtest::TempDir t;
    makeAwkwardTree(t.path());
    const std::string out = t.path() + ".zelcat";
    struct Row {
        std::string filter;
        std::string headerStart;
    } rows[] = {
        {"", "Catalog of "},
        {"*.*;", "Catalog (filtered) of "},
        {"*.jpg;*.PNG;", "Catalog (filtered) of "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("filter " + r.filter);
        codes.clear();
        auto item = cat->GO(t.path() + "/", out, "", r.filter);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->FileName, out);
        EXPECT_EQ(item->Name, ExtractFileName(t.path()));
        EXPECT_EQ(item->TypeTag, "cat");
        EXPECT_EQ(codes, std::vector<int>{5});
        std::vector<std::string> lines = catalogFile(out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], C6 + r.headerStart + t.path() + "/ taken on March 05, 2003 at 02;07 pm");
        std::vector<std::string> body(lines.begin() + 1, lines.end());
        std::vector<std::string> want = expectedBody(t.path(), r.filter);
        ASSERT_EQ(body.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(body[i], want[i]) << "line " << i + 1;
    }
    std::remove(out.c_str());
}

TEST_F(Cataloguer, SummaryCountsBothCasesTogetherAndBlankExtensions) {
    orvtest::TempDir t;
    makeAwkwardTree(t.path());
    auto item = cat->GO(t.path(), t.file("c.zelcat"), "mine", "");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name, "mine");
    std::vector<std::string> lines = catalogFile(t.file("c.zelcat"));
    std::vector<std::string> summary;
    for (const std::string& l : lines)
        if (l[0] == C7[0]) summary.push_back(l);
    // Makefile, README, make-link: no extension ("|" sorts after "."); IMG.JPG
    // with img.jpg; the line-break names are not counted.
    EXPECT_EQ(summary, (std::vector<std::string>{C7 + ".gif|1", C7 + ".gz|1", C7 + ".jpeg|1", C7 + ".jpg|2",
                                                 C7 + ".png|1", C7 + ".txt|1", C7 + "|3"}));
}

TEST_F(Cataloguer, EmptyFolderAndAFilterThatLeavesNoFiles) {
    orvtest::TempDir t;
    auto item = cat->GO(t.path(), t.path() + "-e.zelcat", "", "");
    ASSERT_TRUE(item);
    EXPECT_EQ(orvtest::ReadFile(t.path() + "-e.zelcat"),
              C6 + "Catalog of " + t.path() + " taken on March 05, 2003 at 02;07 pm\r\n" + DB + "\r\n" +
                  kCatalogEnd + "\r\n");
    mkdirs(t.path() + "/sub");
    orvtest::WriteFile(t.file("sub/Makefile"), "x");
    item = cat->GO(t.path(), t.path() + "-e.zelcat", "", "*.jpg;");
    std::vector<std::string> lines = catalogFile(t.path() + "-e.zelcat");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{DD + t.path() + "/sub", DB, DB, kCatalogEnd}));
    std::remove((t.path() + "-e.zelcat").c_str());
}

TEST_F(Cataloguer, EveryCatalogReadsBackIntoTheSameTreeAndCounts) {
    orvtest::TempDir t;
    makeAwkwardTree(t.path());
    const std::string out = t.path() + "-r.zelcat";
    for (const std::string filter : {"", "*.jpg;*.gif;"}) {
        ASSERT_TRUE(cat->GO(t.path(), out, "", filter));
        TStringList lines;
        lines.LoadFromFile(out);
        int total = 0;
        std::map<std::string, int> counts;
        for (int i = 0; i < lines.Count(); ++i) {
            tnvExtension e(lines[i]);
            if (lines[i][0] != C7[0]) continue;
            counts[e.name] = e.count;
            total += e.count;
        }
        tnvNodeList read;
        read.ReadinSaveList(lines, nullptr);
        // What was read, in order, against a scan of the same tree.
        tnvNodeList scanned;
        scanned.PopulateFromDirectory(t.path(), filter, true, 0, nullptr, false);
        TStringList a, b;
        read.AddToSaveList(a, filter, true);
        scanned.AddToSaveList(b, filter, true);
        EXPECT_EQ(a.ToVector(), b.ToVector());
        int files = 0;
        std::map<std::string, int> byType;
        for (int i = 0; i < a.Count(); ++i)
            if (a[i][0] == DE[0]) {
                ++files;
                std::string ext = extensionOf(a[i].substr(1));
                ++byType[ext.empty() ? kBlankExtension : ext];
            }
        EXPECT_EQ(total, files);
        EXPECT_EQ(counts, byType);
        EXPECT_TRUE(lines.Count() == 0 || lines[0] == kCatalogEnd);  // the reader stopped at the closing line
    }
    std::remove(out.c_str());
}

TEST_F(Cataloguer, ANameWithALineBreakIsLeftOutAndLogged) {
    struct Sink : tNVDiagSink {
        std::vector<std::string> lines;
        void addstring(const std::string& l) override { lines.push_back(l); }
    } sink;
    env->DiagListbox = &sink;
    orvtest::TempDir t;
    makeAwkwardTree(t.path());
    ASSERT_TRUE(cat->GO(t.path(), t.path() + "-n.zelcat", "", ""));
    env->DiagListbox = nullptr;
    std::sort(sink.lines.begin(), sink.lines.end());
    EXPECT_EQ(sink.lines, (std::vector<std::string>{
                              "catalog: left out a name with a line break: " + t.path() + "/bad\\nfolder",
                              "catalog: left out a name with a line break: " + t.path() + "/new\\nline.jpg"}));
    for (const std::string& l : catalogFile(t.path() + "-n.zelcat")) EXPECT_EQ(l.find("lost.jpg"), std::string::npos);
    std::remove((t.path() + "-n.zelcat").c_str());
}

TEST_F(Cataloguer, WithoutAFileNameATemporaryCatalogIsMade) {
    orvtest::TempDir t;
    orvtest::WriteFile(t.file("a.jpg"), "x");
    auto item = cat->GO(t.path(), "", "", "");
    ASSERT_TRUE(item);
    EXPECT_EQ(ExtractFileExt(item->FileName), ".zelcat");
    EXPECT_EQ(ExtractFilePath(item->FileName), tNVEnvironment::getbasedirectory());
    EXPECT_EQ(item->Name, ChangeFileExt(ExtractFileName(item->FileName), ""));
    std::vector<std::string> lines = catalogFile(item->FileName);
    EXPECT_EQ(lines.back(), kCatalogEnd);
    std::remove(item->FileName.c_str());
}

TEST_F(Cataloguer, AnUnwritableTargetMakesNoItemAndTellsTheUser) {
    orvtest::TempDir t;
    orvtest::WriteFile(t.file("a.jpg"), "x");
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    auto item = cat->GO(t.path(), t.path() + "/no/such/folder/c.zelcat", "", "");
    EXPECT_FALSE(item);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text.rfind("The catalog could not be saved as " + t.path() + "/no/such", 0), 0u);
    EXPECT_EQ(codes, std::vector<int>{5});  // the refresh all the same
}

namespace {
// Says "cancelled" from the n-th position on, as a click on the panel's
// cancel button during the walk does.
class CancelAfter : public IProgress {
public:
    explicit CancelAfter(int n) : left_(n) {}
    void SetMax(int m) override { max_ = m; }
    void SetPosition(int p) override {
        pos_ = p;
        if (left_ > 0) --left_;
    }
    int Position() const override { return pos_; }
    int Max() const override { return max_; }
    void SetCaption(const std::string&) override {}
    bool Cancelled() const override { return left_ == 0; }

private:
    int left_, pos_ = 0, max_ = 100;
};
}  // namespace

TEST_F(Cataloguer, CancelDuringTheWalkWritesWhatWasGathered) {
    orvtest::TempDir t;
    for (int i = 0; i < 10; ++i) {
        mkdirs(t.file("d" + std::to_string(i) + "/e"));
        orvtest::WriteFile(t.file("d" + std::to_string(i) + "/e/p.jpg"), "x");
        orvtest::WriteFile(t.file("top" + std::to_string(i) + ".jpg"), "x");
    }
    auto saved = tNVDirectoryCat::MakeProgress;
    tNVDirectoryCat::MakeProgress = [](TWinControl*) { return std::make_unique<CancelAfter>(4); };
    auto item = cat->GO(t.path(), t.path() + "-c.zelcat", "", "");
    tNVDirectoryCat::MakeProgress = saved;
    ASSERT_TRUE(item);
    std::vector<std::string> lines = catalogFile(t.path() + "-c.zelcat");
    std::vector<std::string> full = expectedBody(t.path(), "");
    // The top folder's files all; fewer folders than there are; every line
    // one of the full catalog's; the blocks balanced.
    int dirs = 0, ends = 0, tops = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l[0] == C7[0] || l == kCatalogEnd) continue;
        EXPECT_NE(std::find(full.begin(), full.end(), l), full.end()) << l;
        if (l[0] == DD[0]) ++dirs;
        if (l[0] == DB[0]) ++ends;
        if (l.find("/top") != std::string::npos) ++tops;
    }
    EXPECT_LT(dirs, 10);
    EXPECT_GT(dirs, 0);
    EXPECT_EQ(ends, dirs + 1);
    EXPECT_EQ(tops, 10);
    EXPECT_EQ(lines.back(), kCatalogEnd);
    std::remove((t.path() + "-c.zelcat").c_str());
}

TEST_F(Cataloguer, KernelFileSystemsAreListedButNotEntered) {
    // A catalog of /proc, /sys or /dev ends at once with nothing in it.
    for (const char* dir : {"/proc", "/sys", "/dev"}) {
        struct stat st{};
        if (::stat(dir, &st) != 0) continue;
        auto item = cat->GO(dir, orvtest::TestHome() + "k.zelcat", "", "");
        ASSERT_TRUE(item);
        std::vector<std::string> lines = catalogFile(item->FileName);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
                  (std::vector<std::string>{DB, kCatalogEnd}))
            << dir;
    }
}

TEST_F(Cataloguer, FolderListShowsTheChainAndTheSubFoldersByLevel) {
    orvtest::TempDir t;
    mkdirs(t.file("b sub"));
    mkdirs(t.file("A sub"));
    orvtest::WriteFile(t.file("file.jpg"), "x");
    cat->dirlistbox->SetDirectory(t.path());
    EXPECT_EQ(cat->ChosenFolder(), t.path());
    std::vector<std::string> want{"/"};
    for (size_t p = 1; p < t.path().size(); ++p)
        if (t.path()[p] == '/') want.push_back(t.path().substr(0, p) + "/");
    want.push_back(t.path() + "/");
    const size_t chain = want.size();
    want.push_back(t.file("A sub"));
    want.push_back(t.file("b sub"));
    std::vector<std::string> got;
    for (int i = 0; i < cat->listbox->Count(); ++i) got.push_back(cat->listbox->Items()[i]);
    EXPECT_EQ(got, want);
    EXPECT_EQ(cat->dirs().ToVector(), (std::vector<std::string>{t.file("A sub"), t.file("b sub")}));
    EXPECT_EQ(cat->dirlabel->Caption(), t.path());

    // Drawn: the text at 20 + 10 per level, the open-folder picture 3 on
    // the chain and picture 2 on the sub-folders.
    TBitmap three, two;
    three.SetSize(8, 8);
    three.Canvas().Brush.Color = clRed;
    three.Canvas().FillRect(TRect{0, 0, 8, 8});
    two.SetSize(8, 8);
    two.Canvas().Brush.Color = clBlue;
    two.Canvas().FillRect(TRect{0, 0, 8, 8});
    env->AIcons.clear();
    for (int i = 0; i < 4; ++i) env->AIcons.push_back(std::make_unique<TBitmap>(i == 3 ? three : two));
    cat->Show();
    cat->BringToFront();
    QImage img = cat->listbox->ClientWidget()->grab().toImage();
    auto at = [&](int row, int dx, int dy) {
        TRect r = cat->listbox->ItemRect(row);
        return img.pixelColor(r.Left + dx, r.Top + dy);
    };
    EXPECT_EQ(at(0, 4, 3 + 4), QColor(255, 0, 0));
    EXPECT_EQ(at(static_cast<int>(chain), 4, 3 + 4), QColor(0, 0, 255));
    // A click on a sub-folder opens it.
    TRect r = cat->listbox->ItemRect(static_cast<int>(chain));
    QTest::mouseClick(cat->listbox->ClientWidget(), Qt::LeftButton, {}, QPoint(r.Left + 30, r.Top + 5));
    EXPECT_EQ(cat->ChosenFolder(), t.file("A sub"));
}

TEST_F(Cataloguer, ButtonsAskAndHide) {
    orvtest::TempDir t;
    orvtest::WriteFile(t.file("x.gif"), "x");
    cat->dirlistbox->SetDirectory(t.path());
    cat->Show();
    TScriptedDialogs dialogs;
    dialogs.PlanSave(t.path() + "-b.zelcat");
    dialogs.Plan(mrNo);  // "Another?"
    cat->dirbuttonClick(nullptr);
    EXPECT_EQ(dialogs.LastSave().title, "Do you want to save the catalog?");
    EXPECT_EQ(dialogs.LastSave().filter, "catalog file|*.zelcat;");
    EXPECT_EQ(dialogs.Log().back().text, "Another?");
    EXPECT_FALSE(cat->Visible());
    EXPECT_EQ(catalogFile(t.path() + "-b.zelcat")[1], C7 + ".gif|1");

    cat->Show();
    dialogs.PlanText("d", false);  // the drive question cancelled
    cat->cdbuttonClick(nullptr);
    EXPECT_EQ(dialogs.Log().back().caption, "What drive is your CD?");
    EXPECT_EQ(dialogs.Log().back().text, "(Leave it as \"d\" if you don't know)");
    EXPECT_TRUE(cat->Visible());
    cat->cancelbuttonClick(nullptr);
    EXPECT_FALSE(cat->Visible());
    std::remove((t.path() + "-b.zelcat").c_str());
}

// ------------------------------------------------------------ mounted volumes

namespace {

const char* kInNamespace = "ORVINEL_CATALOG_MOUNT_NAMESPACE";

// The volumes the tests mount below one folder, as removable drives, beside
// the root file system.
class MountedVolumes : public tNVEnvironment::tNVVolumeSource {
public:
    explicit MountedVolumes(std::string under) : under_(std::move(under)) {}
    std::vector<tNVEnvironment::tNVVolume> Volumes() override {
        std::vector<tNVEnvironment::tNVVolume> out;
        tNVEnvironment::tNVVolume root;
        root.root = "/";
        root.device = "/dev/root";
        out.push_back(root);
        std::string table = orvtest::ReadFile("/proc/self/mountinfo");
        size_t start = 0;
        while (start < table.size()) {
            size_t end = table.find('\n', start);
            if (end == std::string::npos) end = table.size();
            std::string line = table.substr(start, end - start);
            start = end + 1;
            std::vector<std::string> f;
            size_t p = 0;
            while (p < line.size()) {
                size_t q = line.find(' ', p);
                if (q == std::string::npos) q = line.size();
                f.push_back(line.substr(p, q - p));
                p = q + 1;
            }
            if (f.size() < 10 || f[4].rfind(under_, 0) != 0) continue;
            size_t dash = std::find(f.begin() + 6, f.end(), "-") - f.begin();
            if (dash + 2 >= f.size() || f[dash + 1] != "ext4") continue;
            tNVEnvironment::tNVVolume v;
            v.root = f[4];
            v.fstype = f[dash + 1];
            v.device = f[dash + 2];
            std::string label = run("e2label " + shq(v.device) + " 2>/dev/null");
            while (!label.empty() && (label.back() == '\n' || label.back() == ' ')) label.pop_back();
            v.label = label;
            v.removable = true;
            v.drive = true;
            out.push_back(v);
        }
        return out;
    }

private:
    std::string under_;
};

// Scripted answers that also run a step when a given question is asked
// (a disk taken out or put in while the question is shown).
class DiskDialogs : public TScriptedDialogs {
public:
    std::function<void(const std::string&)> whenAsked;
    std::vector<std::string> proposedNames;
    int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                   const std::string& caption) override {
        if (whenAsked) whenAsked(text);
        return TScriptedDialogs::MessageDlg(text, type, buttons, caption);
    }
    bool SaveDialog(TSaveDialogOptions& opts) override {
        proposedNames.push_back(opts.fileName);
        return TScriptedDialogs::SaveDialog(opts);
    }
};

bool makeImage(const std::string& image, const std::string& label) {
    int rc = 0;
    run("truncate -s 8M " + shq(image) + " && mkfs.ext4 -q -F -L " + label + " " + shq(image) +
            " >/dev/null 2>&1",
        &rc);
    return rc == 0;
}

bool mountImage(const std::string& image, const std::string& at) {
    int rc = 0;
    run("mount -o loop " + shq(image) + " " + shq(at) + " 2>/dev/null", &rc);
    return rc == 0;
}

void unmount(const std::string& at) { run("umount " + shq(at) + " 2>/dev/null"); }

}  // namespace

// Runs the tests below in a mount namespace of their own, where loop
// devices and tmpfs can be mounted without touching the machine's mounts.
TEST(CataloguerVolumes, LoopMountedDisksInAMountNamespace) {
    if (!orvtest::HaveTool("unshare") || !orvtest::HaveTool("mkfs.ext4") || !orvtest::HaveTool("e2label"))
        GTEST_SKIP() << "unshare, mkfs.ext4 or e2label is missing";
    int rc = 0;
    run("unshare -m --propagation private true 2>/dev/null", &rc);
    if (rc != 0) GTEST_SKIP() << "a mount namespace is refused here (unshare -m fails)";
    char self[4096] = {};
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string out = run(std::string(kInNamespace) + "=1 unshare -m --propagation private " + shq(self) +
                                    " --gtest_filter='CataloguerInNamespace.*' 2>&1",
                                &rc);
    if (out.find("mounting is refused") != std::string::npos) GTEST_SKIP() << "loop or tmpfs mounting is refused here";
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 3 tests"), std::string::npos) << out;
}

class CataloguerInNamespace : public Cataloguer {
protected:
    void SetUp() override {
        if (!std::getenv(kInNamespace)) GTEST_SKIP() << "runs inside the mount namespace of CataloguerVolumes";
        Cataloguer::SetUp();
    }
};

TEST_F(CataloguerInNamespace, DiskLoopCataloguesDriveDAndCountsCatalogNames) {
    orvtest::TempDir t;
    const std::string media = t.file("media"), cd = media + "/cd";
    mkdirs(cd);
    if (!makeImage(t.file("one.img"), "HOLIDAYS") || !makeImage(t.file("two.img"), "WORK"))
        GTEST_SKIP() << "mkfs.ext4 failed";
    if (!mountImage(t.file("one.img"), cd)) GTEST_SKIP() << "loop mounting is refused here";
    mkdirs(cd + "/Beach");
    orvtest::WriteFile(cd + "/Beach/IMG_1.JPG", "x");
    orvtest::WriteFile(cd + "/notes.txt", "x");
    MountedVolumes volumes(media);
    env->volumes = &volumes;
    EXPECT_EQ(env->DriveRoot('d'), cd);
    EXPECT_EQ(env->DriveRoot('D'), cd);
    EXPECT_EQ(env->DriveRoot('e'), "");

    // The drive box lists the volume with its label.
    cat->SetDrive('d');
    std::vector<std::string> boxes;
    for (int i = 0; i < cat->drivebox->Items().Count(); ++i) boxes.push_back(cat->drivebox->Items()[i]);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), cd + "  [HOLIDAYS]"), boxes.end());

    tNVDirectoryCat::catalognumber = 1;
    DiskDialogs dialogs;
    dialogs.whenAsked = [&](const std::string& text) {
        if (text.rfind("Done that", 0) == 0) unmount(cd);            // the first disk taken out
        if (text.rfind("Your disk drive", 0) == 0) mountImage(t.file("two.img"), cd);  // the next put in
    };
    dialogs.Plan(mrOk);                          // insert the first disk
    dialogs.PlanSave(t.file("first.zelcat"));    // saved where the user says
    dialogs.Plan(mrYes);                         // another: the drive is empty now
    dialogs.Plan(mrYes);                         // not ready, try again: the second is in
    dialogs.PlanSave("", 1, false);              // no file: a temporary one
    dialogs.Plan(mrNo);
    cat->Catlogadrive('d');
    EXPECT_EQ(dialogs.proposedNames, (std::vector<std::string>{"Catalog001", "Catalog002"}));
    EXPECT_EQ(tNVDirectoryCat::catalognumber, 3);
    EXPECT_EQ(dialogs.LastSave().title, "Would you like to save the catalog (& where)?");
    EXPECT_EQ(dialogs.LastSave().filter, "Catalog file|*.zelcat;");
    std::vector<std::string> asked;
    for (const auto& a : dialogs.Log())
        if (a.kind == "message") asked.push_back(a.text);
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Please insert the first disk and press ok \nwhen you're ready.",
                         "Done that, want to catalog another ??\n\nIf so, insert the next CD and press yes \nwhen "
                         "you're ready.",
                         "Your disk drive is not ready yet, try again?",
                         "Done that, want to catalog another ??\n\nIf so, insert the next CD and press yes \nwhen "
                         "you're ready."}));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 5), 6);  // each disk: its catalog's and two more

    std::vector<std::string> first = catalogFile(t.file("first.zelcat"));
    ASSERT_GT(first.size(), 2u);
    EXPECT_EQ(first[0], C6 + "Catalog of " + cd + " taken on March 05, 2003 at 02;07 pm");
    mountImage(t.file("one.img"), cd);
    EXPECT_EQ(std::vector<std::string>(first.begin() + 1, first.end()), expectedBody(cd, ""));
    unmount(cd);

    // The second disk went to a temporary catalog of the data folder.
    std::string second;
    for (const auto& e : std::filesystem::directory_iterator(tNVEnvironment::getbasedirectory()))
        if (e.path().extension() == ".zelcat" && e.path().filename().string().rfind("tempczz", 0) == 0)
            second = e.path().string();
    ASSERT_FALSE(second.empty());
    std::vector<std::string> lines = catalogFile(second);
    EXPECT_EQ(lines[0], C6 + "Catalog of " + cd + " taken on March 05, 2003 at 02;07 pm");
    EXPECT_EQ(lines[1], DD + cd + "/lost+found");
    std::remove(second.c_str());
    env->volumes = nullptr;
}

TEST_F(CataloguerInNamespace, NothingMountedMeansNotReady) {
    orvtest::TempDir t;
    const std::string media = t.file("media");
    mkdirs(media + "/cd");
    MountedVolumes volumes(media);
    env->volumes = &volumes;
    EXPECT_FALSE(cat->SetDrive('d'));
    DiskDialogs dialogs;
    dialogs.Plan(mrOk);
    dialogs.Plan(mrCancel);  // not ready: give up
    cat->Catlogadrive('d');
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[1].text, "Your disk drive is not ready yet, try again?");
    EXPECT_TRUE(dialogs.proposedNames.empty());
    env->volumes = nullptr;
}

TEST_F(CataloguerInNamespace, AFullDiskKeepsTheOldCatalogWholeAndKernelMountsAreNotEntered) {
    orvtest::TempDir t;
    const std::string full = t.file("full");
    mkdirs(full);
    int rc = 0;
    run("mount -t tmpfs -o size=64k tmpfs " + shq(full), &rc);
    if (rc != 0) GTEST_SKIP() << "tmpfs mounting is refused here";
    const std::string old = C6 + "Catalog of /old taken on May 01, 2001 at 01;01 am\r\n" + DB + "\r\n" +
                            kCatalogEnd + "\r\n";
    orvtest::WriteFile(full + "/old.zelcat", old);
    run("dd if=/dev/zero of=" + shq(full + "/filler") + " bs=1k count=200 2>/dev/null");
    // A tree whose catalog is larger than what is left.
    for (int i = 0; i < 200; ++i) orvtest::WriteFile(t.file("a-rather-long-file-name-number-" + std::to_string(i) + ".jpg"), "x");
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);
    EXPECT_FALSE(cat->GO(t.path(), full + "/old.zelcat", "", "*.jpg;"));
    EXPECT_EQ(orvtest::ReadFile(full + "/old.zelcat"), old);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(full)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "old.zelcat"}));
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text.rfind("The catalog could not be saved as " + full + "/old.zelcat", 0), 0u);
    unmount(full);

    // proc and sysfs mounted inside a catalogued tree: listed, not entered.
    orvtest::TempDir k;
    mkdirs(k.file("p"));
    mkdirs(k.file("s"));
    run("mount -t proc proc " + shq(k.file("p")), &rc);
    if (rc != 0) GTEST_SKIP() << "proc mounting is refused here";
    run("mount -t sysfs sysfs " + shq(k.file("s")), &rc);
    auto item = cat->GO(k.path(), k.path() + "-k.zelcat", "", "");
    ASSERT_TRUE(item);
    std::vector<std::string> lines = catalogFile(item->FileName);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{DD + k.file("p"), DB, DD + k.file("s"), DB, DB, kCatalogEnd}));
    unmount(k.file("s"));
    unmount(k.file("p"));
    std::remove(item->FileName.c_str());
}
