/*
 * Checks how playlist items of each kind come into being and how they behave afterwards. Items are
 * made in three ways: from a tNVMetaData record through MetaToItem, from file names through
 * MakeItemsForFiles, and directly by constructor. The tests then look at tags, icons, folder
 * names, store keys and written output. The last part replaces the picture controllers with ones
 * that log their placement, so that a thumbnail page can be replayed and its grid compared cell by
 * cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "PlayListSupport.h"
#include "collection/NVFolderInfo.h"
#include "collection/NVKeyRing.h"
#include "collection/NVPicture.h"
#include "collection/NVSizes.h"

using namespace orv;
using orvtest::ListWorld;

namespace {

// One row of the table: the tag and extension go into the record, and the rest is what the
// finished item must show. Tag and extension decide together, since "jpeg" with .rtf makes an rtf
// item and "music" with .mp3 an rm item.
struct KindCase {
    const char* typeTag;
    const char* extension;
    const char* madeTag;  // the tag of the item made
    bool playable;
    bool ownsList;
    int icon;
    bool picture;
};

// The kinds table, by record type tag (the factory's aliases included).
const KindCase kKinds[] = {
    {"jpeg", ".jpg", "jpeg", true, false, 1, true},   {"gif", ".gif", "jpeg", true, false, 1, true},
    {"mpeg", ".mpg", "mpeg", true, false, 4, false},  {"avi", ".avi", "mpeg", true, false, 4, false},
    {"txt", ".txt", "txt", true, false, 10, false},   {"rtf", ".rtf", "rtf", true, false, 10, false},
    {"jpeg", ".rtf", "rtf", true, false, 10, false},  {"cat", ".zelcat", "cat", true, false, 14, false},
    {"rm", ".rm", "rm", true, false, 12, false},      {"music", ".mp3", "rm", true, false, 12, false},
    {"pl", ".zelpl", "pl", false, true, 2, false},    {"cdb", "", "cdb", false, true, 5, false},
    {"xxx", ".jpg", "xxx", false, false, 1, false},   {"weird", "", "weird", false, false, 1, false},
};

}  // namespace

TEST(ItemKinds, FactoryMakesEachKind) {
    ListWorld w;
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(std::string(k.typeTag) + k.extension);
        tNVMetaData m(&w.env, "General");
        m.TypeTag = k.typeTag;
        m.Extension = k.extension;
        m.FileName = std::string("/f/x") + k.extension;
        m.Name = "x";
        tNVPlayItem* item = m.MetaToItem(w.root.get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->OwnerList, w.root.get());
        const std::string made = k.madeTag;
        // An unknown tag still yields an item, one that cannot be played and owns no list. Its tag
        // is left unchecked here.
        if (made != "xxx" && made != "weird") {
            EXPECT_EQ(item->TypeTag, made);
        }
        EXPECT_EQ(item->Playable, k.playable);
        EXPECT_EQ(item->OwnsList, k.ownsList);
        // The sub-list exists exactly when the item claims to own one, so code may test either.
        EXPECT_EQ(item->SubList != nullptr, k.ownsList);
        EXPECT_EQ(item->IconIndex, k.icon);
        EXPECT_EQ(item->Picture, k.picture);
        // The class is checked besides the tag, because the tag is only a string and the behaviour
        // comes from the class.
        if (made == "jpeg") {
            EXPECT_NE(dynamic_cast<tNVPlayItemJPEG*>(item), nullptr);
        }
        if (made == "mpeg") {
            EXPECT_NE(dynamic_cast<tNVPlayItemMPEG*>(item), nullptr);
        }
        if (made == "txt") {
            EXPECT_NE(dynamic_cast<tNVPlayItemTxt*>(item), nullptr);
        }
        if (made == "rtf") {
            EXPECT_NE(dynamic_cast<tNVPlayItemRTF*>(item), nullptr);
        }
        if (made == "cat") {
            EXPECT_NE(dynamic_cast<tNVPlayItemCAT*>(item), nullptr);
        }
        if (made == "rm") {
            EXPECT_NE(dynamic_cast<tNVPlayItemRM*>(item), nullptr);
        }
        if (made == "pl") {
            EXPECT_NE(dynamic_cast<tNVPlayItemPL*>(item), nullptr);
        }
        if (made == "cdb") {
            EXPECT_NE(dynamic_cast<tNVPlayItemcdb*>(item), nullptr);
            EXPECT_TRUE(item->SubList->IsStoreCategoryList());
        }
    }
}

// The extension .zelpd turns a "pl" record into a folder item. Two info files belong to it:
// FileName lies under the base directory and is derived from the folder's path, while InFolderFile
// names one inside the folder itself.
TEST(ItemKinds, FolderItemFromRecord) {
    orvtest::TempDir t;
    ListWorld w;
    tNVMetaData m(&w.env, "General");
    m.TypeTag = "pl";
    m.Extension = ".zelpd";
    m.Folder = t.path();
    m.Name = "pics";
    tNVPlayItem* item = m.MetaToItem(w.root.get());
    auto* f = dynamic_cast<tNVPlayItemPLdir*>(item);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->SubList->IsFolderList());
    EXPECT_EQ(f->SubList->Folder, t.path());
    EXPECT_EQ(f->FileName, FolderInfoFile(tNVEnvironment::getbasedirectory(), t.path()));
    EXPECT_EQ(f->InFolderFile(), t.path() + "/Orvinel Info.zelpd");
}

// A folder item made with only a file name that does not contain "zelpd"
// takes it as the folder; one made from a "dir of " file alone gets its
// folder back from the name.
TEST(ItemKinds, FolderItemNames) {
    ListWorld w;
    auto* a = new tNVPlayItemPLdir(&w.env, "/media/A_B/C", "", w.root.get(), "General", "C");
    EXPECT_EQ(a->SubList->Folder, "/media/A_B/C");
    // The path is folded into one file name: each slash becomes "__" and each underscore "_u", so
    // /media/A_B/C gives __media__A_uB__C. Escaping the underscore keeps the two apart, which lets
    // the next item recover the folder from the name.
    EXPECT_EQ(ExtractFileName(a->FileName), "dir of __media__A_uB__C.zelpd");
    auto* b = new tNVPlayItemPLdir(&w.env, "/x/Orvinel/dir of __media__A_uB__C.zelpd", "", w.root.get(), "General",
                                   "C");
    EXPECT_EQ(b->SubList->Folder, "/media/A_B/C");
    // Changing the folder has to renew three things together: the derived file name, FirstFileName
    // and the sub-list's folder.
    b->setdirectory("/srv/new", true);
    EXPECT_EQ(ExtractFileName(b->FileName), "dir of __srv__new.zelpd");
    EXPECT_EQ(b->FirstFileName, b->FileName);
    EXPECT_EQ(b->SubList->Folder, "/srv/new");
    // inside a folder list a bare-named picture reports the folder's path
    auto* pic = new tNVPlayItemJPEG(&w.env, "x.jpg", b->SubList.get(), "General", "x");
    EXPECT_EQ(pic->GetFileName(), "/srv/new/x.jpg");
    auto* pl = new tNVPlayItemPL(&w.env, "/lists/y.zelpl", b->SubList.get(), "General", "y");
    // A name that carries its own path is left alone, even inside a folder list.
    EXPECT_EQ(pl->GetFileName(), "/lists/y.zelpl");
}

TEST(ItemKinds, StoreCategories) {
    ListWorld w;
    auto* owner = new tNVPlayItemPL(&w.env, "", w.root.get(), "General", "scrambled");
    owner->KeyNumber = 4711;
    // A key number the ring does not know stays with the owner: the
    // category's texts are plain and are saved as plain.
    auto* c0 = new tNVPlayItemcdb(&w.env, "00001C", owner->SubList.get(), "shop.db", "plain");
    // This category has to be made before the key is added below, as it stands for the case of an
    // unknown key.
    EXPECT_EQ(c0->KeyNumber, 0);
    // From here on the ring knows 4711, so the next category made under the same owner takes over
    // the owner's key number.
    KeyRing().Add(4711, "storecategorykey");
    auto* c1 = new tNVPlayItemcdb(&w.env, "00002C", owner->SubList.get(), "shop.db", "fixed");
    EXPECT_FALSE(c1->Selectable);
    EXPECT_EQ(c1->KeyNumber, 4711);
    auto* c2 = new tNVPlayItemcdb(&w.env, "00000D", w.root.get(), "shop.db", "shop");
    // The key ending in D is the whole database and can be selected; the ones ending in C are
    // categories and cannot.
    EXPECT_TRUE(c2->Selectable);
    EXPECT_EQ(c2->KeyNumber, 0);
    // IconIndex is brought up to date by geticon, not by opening the list, hence the call before
    // each check: 5 when closed, 6 when open.
    c2->geticon(false);
    EXPECT_EQ(c2->IconIndex, 5);
    c2->SubList->SetOpen(true);
    c2->geticon(false);
    EXPECT_EQ(c2->IconIndex, 6);
    // renaming the key moves the list's items to the new store name
    auto* inside = new tNVPlayItemJPEG(&w.env, "k1", w.root.get(), "shop.db", "k1");
    // The new name reaches items by their store name, not by their place: "inside" sits in the
    // root list and not in the database's own sub-list, yet follows to other.db.
    EXPECT_TRUE(c2->pirenamefile("other.db", false));
    EXPECT_EQ(c2->FileName, "other.db");
    EXPECT_EQ(inside->StoreName, "other.db");
    // a store category list reads nothing
    c2->SubList->Read();
    EXPECT_EQ(c2->SubList->Count(), 0);
}

// One class serves sound and film, and the file's extension picks the icon: 13 for .mp3, 4 for
// .AVI. IconIndex holds the choice once geticon has been called.
TEST(ItemKinds, MovieIcons) {
    ListWorld w;
    auto* mp3 = new tNVPlayItemMPEG(&w.env, "/m/a.mp3", w.root.get(), "General", "a");
    auto* avi = new tNVPlayItemMPEG(&w.env, "/m/b.AVI", w.root.get(), "General", "b");
    EXPECT_EQ(mp3->KindIcon(), 13);
    EXPECT_EQ(avi->KindIcon(), 4);
    mp3->geticon(false);
    EXPECT_EQ(mp3->IconIndex, 13);
}

// Files become items by extension, as opening files does.
TEST(ItemKinds, ItemsOfFiles) {
    ListWorld w;
    TStringList files;
    for (const char* f : {"/a/p.JPG", "/a/m.mpg", "/a/s.wav", "/a/t.txt", "/a/r.rtf", "/a/c.zelcat", "/a/l.zelpl",
                          "/a/x.unknown", "/a/noext", "/a/s.db"})
        files.Add(f);
    // The first byte of an entry can be a marker. With 0xDB the entry is passed over, with 0xDD it
    // becomes a folder item. The slash after the marker also ends the hex escape in the literal.
    files.Add("\xDB/a/skipped.jpg");
    files.Add("\xDD/a/sub");
    files.Add("/a/");
    // Thirteen names go in and ten items come out: s.db, the 0xDB entry and "/a/", which has no
    // file name, are dropped. Unknown or absent extensions still make an item, of kind rm.
    EXPECT_EQ(MakeItemsForFiles(files, *w.root), 10);
    EXPECT_EQ(orvtest::Kinds(*w.root),
              (std::vector<std::string>{"jpeg:p.JPG", "mpeg:m.mpg", "mpeg:s.wav", "txt:t.txt", "rtf:r.rtf",
                                        "cat:c.zelcat", "pl:l.zelpl", "rm:x.unknown", "rm:noext", "pl:sub"}));
    EXPECT_EQ(w.root->Item(7)->Extension, ".unknown");
    EXPECT_TRUE(w.root->Item(9)->SubList->IsFolderList());
}

// A thumbnail page of a closed list asks only for the shown pictures to be
// cleared; freeing a page forgets the page on show.
TEST(ItemKinds, ThumbnailPage) {
    ListWorld w(true);
    auto* l = new tNVPlayItemPL(&w.env, "", w.root.get(), "General", "L");
    auto* page = new tNVPlayItemThumb(&w.env, "", l->SubList.get(), "General", "dummy");
    EXPECT_FALSE(page->Selectable);
    EXPECT_EQ(page->IconIndex, 8);
    EXPECT_EQ(page->TypeTag, "t/n");
    // The owner list is closed, so the page raises request 3 alone, with itself as the sender.
    page->Play(nullptr, true, false, true, false, false);
    EXPECT_EQ(w.requests, (std::vector<int>{3}));
    EXPECT_EQ(w.senders[0], page);
    // Set by hand as if a page were on show. Deleting the page must reset both values and also
    // take the page out of its owner list.
    w.env.Thumbset = 4;
    w.env.thumbname = "Pg 1 thumbs";
    delete page;
    EXPECT_EQ(w.env.Thumbset, -1);
    EXPECT_EQ(w.env.thumbname, "");
    EXPECT_EQ(l->SubList->Count(), 0);
    // pages are never written
    new tNVPlayItemThumb(&w.env, "", l->SubList.get(), "General", "dummy");
    new tNVPlayItemJPEG(&w.env, "/p/a.jpg", l->SubList.get(), "General", "a");
    TStringList lines;
    tNVRepository store(&w.env);
    // The list holds a page and a picture; the search for the page's tag in the written text shows
    // that the page was left out.
    store.WriteList(*l->SubList, lines, "General", "");
    EXPECT_EQ(lines.Text().find("t/n"), std::string::npos);
}

// Each index entry takes five lines: the opening tag, one Name line for the keyword, one for the
// item's own name, the Local target and the closing tag. Quotes, ampersands and angle brackets are
// escaped in the values, and the target's .rtf becomes .htm.
TEST(ItemKinds, RtfHelpIndexIsEscaped) {
    ListWorld w;
    auto* r = new tNVPlayItemRTF(&w.env, "/help/topic.rtf", w.root.get(), "General", "Q&A <b>");
    r->Keywords.Add("say \"hi\"");
    TStringList index;
    r->AddToStream(true, index);
    ASSERT_EQ(index.Count(), 5);
    EXPECT_EQ(index[0], "<LI> <OBJECT type=\"text/sitemap\">");
    EXPECT_EQ(index[1], "<param name=\"Name\" value=\"say &quot;hi&quot;\">");
    EXPECT_EQ(index[2], "<param name=\"Name\" value=\"Q&amp;A &lt;b&gt;\">");
    EXPECT_EQ(index[3], "<param name=\"Local\" value=\"/help/topic.htm\">");
    EXPECT_EQ(index[4], "</OBJECT>");
}

namespace {

// Stands in for a real picture controller: loading, playing and sizing do nothing, and Position
// logs the name and cell corner as "p1@204,0". The log belongs to the caller and must outlive the
// controller.
class CellPicture : public tNVPicture {
public:
    CellPicture(tNVEnvironment* env, const std::string& name, std::vector<std::string>* log)
        : tNVPicture(env, name), log_(log) {}
    void LoadFile() override {}
    int Play() override { return 1; }
    void UpdateController(bool) override {}
    void UpdatePicture(bool) override {}
    void adjustSize(int, int) override {}
    int Position(int x, int y) override {
        log_->push_back(Name + "@" + std::to_string(x) + "," + std::to_string(y));
        return 1;
    }

private:
    std::vector<std::string>* log_;
};

// A list "L" of pictures p0, p1, ... whose controllers log where they are
// placed, on a 2 x 2 page; with `inner` a sub-list follows p1.
struct PageWorld {
    PageWorld(int pictures, bool inner) : w(true) {
        ClearPictureClasses();
        RegisterPictureClass("jpeg", [this](tNVEnvironment* e, const std::string& name) {
            auto* p = new CellPicture(e, name, &log);
            // Ownership stays with shown; the caller gets a plain pointer, which is valid until
            // the world is torn down.
            shown.emplace_back(p);
            return p;
        });
        // Two by two gives four cells a page, so six pictures need two pages. The grid is set
        // before the list is filled and opened.
        w.env.autothumbs = true;
        w.env.thumbsx = 2;
        w.env.thumbsy = 2;
        list = new tNVPlayItemPL(&w.env, "", w.root.get(), "General", "L");
        for (int i = 0; i < pictures; ++i) {
            const std::string f = t.file("p" + std::to_string(i) + ".jpg");
            orvtest::WriteFile(f, "x");
            new tNVPlayItemJPEG(&w.env, f, list->SubList.get(), "General", "p" + std::to_string(i));
            if (inner && i == 1) new tNVPlayItemPL(&w.env, "", list->SubList.get(), "General", "inner");
        }
        list->SubList->SetOpen(true);
    }
    // The order is needed: the items are told to close quietly, then the lists go while the
    // controllers still exist, then the controllers, and last the registered maker, which captures
    // this world. After the root is reset, list no longer points to a live item.
    ~PageWorld() {
        for (tNVPlayItem* item : list->SubList->Items()) item->QuietClose = true;
        w.root.reset();
        shown.clear();
        ClearPictureClasses();
    }

    orvtest::TempDir t;
    ListWorld w;
    // Declared before shown, so the log is still there when the controllers that point to it are
    // destroyed.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<tNVPicture>> shown;
    tNVPlayItemPL* list = nullptr;
};

}  // namespace

// An open page plays the pictures after it into a grid of cells, row by
// row, until the page is full; sub-lists and locked items take no cell.
TEST(ItemKinds, ThumbnailPagePlaysItsPictures) {
    PageWorld p(6, true);
    ListWorld& w = p.w;
    w.Rows();
    ASSERT_EQ(ThumbPages(&w.env).size(), 2u);
    w.env.AParentSize = [] { return TPoint{400, 300}; };
    // Emptied so that the last request checked at the end comes from the replay.
    w.requests.clear();
    p.list->SubList->Replay(1, true);
    // The distance between cells is a cell's width plus the border's, and likewise for the height,
    // so the expected corners follow the computed sizes.
    const int px = w.env.sz->Display->width() + w.env.sz->Border->width();
    const int py = w.env.sz->Display->height() + w.env.sz->Border->height();
    ASSERT_GT(px, 0);
    // The sub-list between p1 and p2 leaves no hole: p2 opens the second row. p4 and p5 belong to
    // page 2 and are not placed.
    EXPECT_EQ(p.log, (std::vector<std::string>{"p0@0,0", "p1@" + std::to_string(px) + ",0",
                                               "p2@0," + std::to_string(py),
                                               "p3@" + std::to_string(px) + "," + std::to_string(py)}));
    EXPECT_EQ(w.env.Thumbset, 1);
    EXPECT_EQ(w.env.Thumbpl, p.list->SubList.get());
    EXPECT_EQ(w.env.thumbname, "Pg 1 thumbs");
    EXPECT_EQ(w.requests.back(), 14);
}

// The cells of a page are a pitch apart that holds the gap between cells:
// 400 x 300 with a gap of 8 gives 196 x 146 cells, 204 and 154 apart.
TEST(ItemKinds, ThumbnailCellPitchHoldsTheGap) {
    PageWorld p(4, false);
    ListWorld& w = p.w;
    w.env.minspace = 8;
    w.Rows();
    w.env.AParentSize = [] { return TPoint{400, 300}; };
    p.list->SubList->Replay(1, false);
    // Two cells share one gap: (400 - 8) / 2 = 196 and (300 - 8) / 2 = 146. Adding the gap gives
    // the pitch, 204 and 154, and the second column ends at 204 + 196 = 400, flush with the
    // parent.
    EXPECT_EQ(w.env.sz->Display->width(), 196);
    EXPECT_EQ(w.env.sz->Display->height(), 146);
    EXPECT_EQ(p.log, (std::vector<std::string>{"p0@0,0", "p1@204,0", "p2@0,154", "p3@204,154"}));
}
