#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "PlayListSupport.h"
#include "collection/nvText.h"
#include "platform/base/Dialogs.h"

using namespace orv;
using orvtest::Kinds;
using orvtest::ListWorld;
using orvtest::Named;
using orvtest::Names;
using orvtest::Pic;
using orvtest::Sub;

namespace {

tNVPlayItemPLdir* Dir(ListWorld& w, const std::string& folder, const std::string& name) {
    auto* d = new tNVPlayItemPLdir(&w.env, "", folder, w.root.get(), "General", name);
    d->SubList->ReadFlag = true;
    return d;
}

}  // namespace

// A move between two playlists of one store moves the items themselves and
// keeps their order after the anchor.
TEST(PlayListCommands, MoveBetweenPlaylistsKeepsOrderAfterAnchor) {
    ListWorld w;
    auto* a = Sub(*w.root, "A");
    auto* b = Sub(*w.root, "B");
    tNVPlayItem* x = Pic(*a->SubList, "x");
    tNVPlayItem* y = Pic(*a->SubList, "y");
    Pic(*a->SubList, "z");
    tNVPlayItem* p = Pic(*b->SubList, "p");
    Pic(*b->SubList, "q");
    EXPECT_TRUE(b->SubList->Takeover(p, {x, y}, false, false, true));
    EXPECT_EQ(Names(*b->SubList), (std::vector<std::string>{"p", "x", "y", "q"}));
    EXPECT_EQ(Names(*a->SubList), (std::vector<std::string>{"z"}));
    EXPECT_EQ(b->SubList->Item(1), x);  // the same object, not a copy
    EXPECT_EQ(x->OwnerList, b->SubList.get());
}

// The contents panel as anchor puts the selection at the top; no anchor at
// the end; copying leaves the sources where they were.
TEST(PlayListCommands, InsertionPlaces) {
    ListWorld w;
    auto* a = Sub(*w.root, "A");
    auto* b = Sub(*w.root, "B");
    tNVPlayItem* x = Pic(*a->SubList, "x");
    Pic(*b->SubList, "p");
    TObject panel;
    b->SubList->Takeover(&panel, {x}, false, true, false);
    EXPECT_EQ(Names(*b->SubList), (std::vector<std::string>{"x", "p"}));
    EXPECT_EQ(Names(*a->SubList), (std::vector<std::string>{"x"}));
    EXPECT_NE(b->SubList->Item(0), x);
    b->SubList->Takeover(static_cast<TObject*>(nullptr), {x}, true, true, false);
    EXPECT_EQ(Names(*b->SubList), (std::vector<std::string>{"x", "p", "x"}));
}

TEST(PlayListCommands, CircularMoveIsRefusedAndChangesNothing) {
    ListWorld w;
    TScriptedDialogs d;
    d.Plan(mrOk);
    auto* p = Sub(*w.root, "P");
    auto* inner = Sub(*p->SubList, "inner");
    EXPECT_FALSE(inner->SubList->TakeoverItem(nullptr, p, false));
    ASSERT_EQ(d.Log().size(), 1u);
    EXPECT_EQ(d.Log()[0].text, "No thanks - that would make a circular reference!");
    EXPECT_EQ(p->OwnerList, w.root.get());
    EXPECT_EQ(inner->SubList->Count(), 0);
}

// An open playlist that is not the last of the selection stops the whole
// operation; what was handled before stays moved.
TEST(PlayListCommands, OpenPlaylistInsideSelectionStops) {
    ListWorld w;
    TScriptedDialogs d;
    d.Plan(mrOk);
    auto* a = Sub(*w.root, "A");
    auto* b = Sub(*w.root, "B");
    tNVPlayItem* x = Pic(*a->SubList, "x");
    auto* open = Sub(*a->SubList, "open");
    open->SubList->Open = true;
    tNVPlayItem* y = Pic(*a->SubList, "y");
    EXPECT_FALSE(b->SubList->Takeover(static_cast<TObject*>(nullptr), {x, open, y}, true, false, false));
    ASSERT_EQ(d.Log().size(), 1u);
    EXPECT_EQ(d.Log()[0].text, "To move or copy a whole playlist, it is better to close it first.");
    EXPECT_EQ(Names(*b->SubList), (std::vector<std::string>{"x"}));
    EXPECT_EQ(Names(*a->SubList), (std::vector<std::string>{"open", "y"}));
}

TEST(PlayListCommands, NothingGoesIntoSearchResults) {
    ListWorld w;
    auto* sr = Sub(*w.root, "found");
    sr->TypeTag = "sr";
    auto* a = Sub(*w.root, "A");
    tNVPlayItem* x = Pic(*a->SubList, "x");
    EXPECT_FALSE(sr->SubList->Takeover(static_cast<TObject*>(nullptr), {x}, true, true, false));
    EXPECT_EQ(sr->SubList->Count(), 0);
}

// A playlist moved into another list takes its contents with it.
TEST(PlayListCommands, MovingAPlaylistKeepsItsContents) {
    ListWorld w;
    auto* a = Sub(*w.root, "A");
    auto* b = Sub(*w.root, "B");
    auto* inner = Sub(*a->SubList, "inner");
    Pic(*inner->SubList, "x");
    Pic(*inner->SubList, "y");
    b->SubList->Takeover(static_cast<TObject*>(nullptr), {inner}, true, false, false);
    ASSERT_EQ(b->SubList->Count(), 1);
    EXPECT_EQ(Names(*b->SubList->Item(0)->SubList), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(a->SubList->Count(), 0);
}

// Copying a picture from a folder list into a playlist copies the item only.
TEST(PlayListCommands, FolderToPlaylistCopiesItemOnly) {
    orvtest::TempDir t;
    const std::string folder = t.file("photos");
    ForceDirectories(folder);
    orvtest::WriteFile(folder + "/sea.jpg", "JPEGDATA");
    ListWorld w;
    auto* d = Dir(w, folder, "photos");
    tNVPlayItem* sea = Pic(*d->SubList, "sea", "sea.jpg");
    auto* pl = Sub(*w.root, "PL");
    pl->SubList->Takeover(static_cast<TObject*>(nullptr), {sea}, true, false, false);
    ASSERT_EQ(pl->SubList->Count(), 1);
    EXPECT_NE(pl->SubList->Item(0), sea);
    EXPECT_EQ(pl->SubList->Item(0)->GetFileName(), folder + "/sea.jpg");
    EXPECT_EQ(d->SubList->Count(), 1);  // a copy, though it was asked to move
    EXPECT_TRUE(FileExists(folder + "/sea.jpg"));
}

// A picture of a playlist moved into a folder list: its file is copied into
// the folder (a playlist has no folder, so its "drive" always differs) and
// the picture stays in the playlist.
TEST(PlayListCommands, PlaylistToFolderCopiesTheFile) {
    orvtest::TempDir t;
    const std::string folder = t.file("album");
    ForceDirectories(folder);
    orvtest::WriteFile(t.file("cat.jpg"), "CATBYTES");
    ListWorld w;
    auto* d = Dir(w, folder, "album");
    auto* pl = Sub(*w.root, "PL");
    tNVPlayItem* cat = Pic(*pl->SubList, "cat", t.file("cat.jpg"));
    d->SubList->Takeover(static_cast<TObject*>(nullptr), {cat}, true, false, false);
    EXPECT_EQ(orvtest::ReadFile(folder + "/cat.jpg"), "CATBYTES");
    EXPECT_TRUE(FileExists(t.file("cat.jpg")));
    ASSERT_EQ(d->SubList->Count(), 1);
    EXPECT_EQ(d->SubList->Item(0)->GetFileName(), folder + "/cat.jpg");
    EXPECT_EQ(pl->SubList->Count(), 1);
    EXPECT_EQ(pl->SubList->Item(0), cat);
}

// A file of that name in the folder already: asked; No leaves it alone,
// Yes copies over it; either way no second item for it is made.
TEST(PlayListCommands, CopyOntoExistingFileAsks) {
    for (int answer : {mrNo, mrYes}) {
        orvtest::TempDir t;
        const std::string folder = t.file("album");
        ForceDirectories(folder);
        orvtest::WriteFile(folder + "/cat.jpg", "OLD");
        orvtest::WriteFile(t.file("cat.jpg"), "NEW");
        ListWorld w;
        TScriptedDialogs d;
        d.Plan(answer);
        auto* dir = Dir(w, folder, "album");
        auto* pl = Sub(*w.root, "PL");
        tNVPlayItem* cat = Pic(*pl->SubList, "cat", t.file("cat.jpg"));
        dir->SubList->Takeover(static_cast<TObject*>(nullptr), {cat}, true, true, false);
        ASSERT_EQ(d.Log().size(), 1u);
        EXPECT_EQ(d.Log()[0].text, "File cat.jpg already exists. Overwrite it?");
        EXPECT_EQ(orvtest::ReadFile(folder + "/cat.jpg"), answer == mrYes ? "NEW" : "OLD");
        EXPECT_EQ(dir->SubList->Count(), 0);
        EXPECT_EQ(orvtest::ReadFile(t.file("cat.jpg")), "NEW");
    }
}

// A move between two folder lists on one volume moves the file; a file of
// the same name in the target folder is never replaced (the item stays).
TEST(PlayListCommands, MoveBetweenFoldersNeverReplaces) {
    orvtest::TempDir t;
    const std::string f1 = t.file("one"), f2 = t.file("two");
    ForceDirectories(f1);
    ForceDirectories(f2);
    orvtest::WriteFile(f1 + "/a.jpg", "A1");
    orvtest::WriteFile(f1 + "/b.jpg", "B1");
    orvtest::WriteFile(f2 + "/b.jpg", "B2");
    ListWorld w;
    TScriptedDialogs d;
    d.SetDefault(mrOk);
    auto* d1 = Dir(w, f1, "one");
    auto* d2 = Dir(w, f2, "two");
    tNVPlayItem* a = Pic(*d1->SubList, "a", "a.jpg");
    tNVPlayItem* b = Pic(*d1->SubList, "b", "b.jpg");
    d2->SubList->Takeover(static_cast<TObject*>(nullptr), {a, b}, true, false, false);
    EXPECT_EQ(orvtest::ReadFile(f2 + "/a.jpg"), "A1");
    EXPECT_FALSE(FileExists(f1 + "/a.jpg"));
    EXPECT_EQ(a->OwnerList, d2->SubList.get());
    EXPECT_EQ(orvtest::ReadFile(f2 + "/b.jpg"), "B2");
    EXPECT_EQ(orvtest::ReadFile(f1 + "/b.jpg"), "B1");
    EXPECT_EQ(b->OwnerList, d1->SubList.get());
    EXPECT_EQ(b->GetFileName(), f1 + "/b.jpg");
}

// Folders on two volumes (when the machine has a second one writable
// here): the file is copied and the source keeps its file.
TEST(PlayListCommands, MoveAcrossVolumesCopies) {
    orvtest::TempDir t;
    const std::string other = "/dev/shm";
    struct stat a {}, b {};
    if (stat(other.c_str(), &b) != 0 || stat(t.path().c_str(), &a) != 0 || a.st_dev == b.st_dev ||
        !DirectoryWritable(other))
        GTEST_SKIP() << "no second volume";
    const std::string f2 = other + "/orv-cmd-test-" + std::to_string(getpid());
    ForceDirectories(f2);
    const std::string f1 = t.file("one");
    ForceDirectories(f1);
    orvtest::WriteFile(f1 + "/a.jpg", "A1");
    {
        ListWorld w;
        auto* d1 = Dir(w, f1, "one");
        auto* d2 = Dir(w, f2, "two");
        tNVPlayItem* a1 = Pic(*d1->SubList, "a", "a.jpg");
        d2->SubList->Takeover(static_cast<TObject*>(nullptr), {a1}, true, false, false);
        EXPECT_EQ(orvtest::ReadFile(f2 + "/a.jpg"), "A1");
        EXPECT_TRUE(FileExists(f1 + "/a.jpg"));
        EXPECT_EQ(a1->OwnerList, d1->SubList.get());
        EXPECT_EQ(d2->SubList->Count(), 1);
    }
    DeleteFile(f2 + "/a.jpg");
    ::rmdir(f2.c_str());
}

TEST(PlayListCommands, ShiftSelection) {
    ListWorld w;
    tNVPlayList& l = *w.root;
    tNVPlayItem* a = Pic(l, "a");
    tNVPlayItem* b = Pic(l, "b");
    new tNVPlayItemThumb(&w.env, "", &l, "General", "page");
    tNVPlayItem* c = Pic(l, "c");
    // The first item shifted up stays first.
    l.Shiftselection(a, {a}, true);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"a", "b", "page", "c"}));
    // Up across the page: it is passed over.
    l.Shiftselection(c, {c}, true);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"a", "c", "b", "page"}));
    // Down across the page, to the end.
    l.Shiftselection(b, {b}, false);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"a", "c", "page", "b"}));
}

TEST(PlayListCommands, DuplicateAdjustsTheMarkedPart) {
    ListWorld w;
    tNVPlayItem* m = new tNVPlayItemMPEG(&w.env, "/v/clip.avi", w.root.get(), "General", "clip");
    Pic(*w.root, "after");
    m->SizesText = "1,2,3,4,5,6,7,8,9,10,100,250,13,14";
    tNVPlayItem* c = w.root->duplicate(m, true, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(w.root->IndexOf(c), 1);
    EXPECT_EQ(c->SizesText, "1,2,3,4,5,6,7,8,9,10,250,0,13,14");
    EXPECT_EQ(m->SizesText, "1,2,3,4,5,6,7,8,9,10,100,250,13,14");
    m->SizesText = "1,2,3,4,5,6,7,8,9,10,100,0";
    tNVPlayItem* c2 = w.root->duplicate(m, true, false);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->SizesText, "1,2,3,4,5,6,7,8,9,10,100,0");
    ListWorld other;
    EXPECT_EQ(other.root->duplicate(m, false, false), nullptr);
}

TEST(PlayListCommands, SearchAllMustMatchAndExclusions) {
    ListWorld w;
    auto kw = [](tNVPlayItem* i, std::initializer_list<const char*> k) {
        for (auto* s : k) i->Keywords.Add(s);
        return i;
    };
    kw(Pic(*w.root, "both"), {"Beach", "sun"});
    kw(Pic(*w.root, "beachonly"), {"beach"});
    auto* sub = Sub(*w.root, "holiday");
    kw(Pic(*sub->SubList, "deep"), {"sunny beach"});
    kw(Pic(*sub->SubList, "rainy"), {"beach", "sun", "rain"});
    TStringList inc, exc, none;
    inc.Add("beach");
    inc.Add("sun");
    std::vector<tNVPlayItem*> r;
    w.root->SearchFor(inc, none, false, false, true, r);
    std::vector<std::string> names;
    for (auto* i : r) names.push_back(i->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"both", "deep", "rainy"}));
    exc.Add("RAIN");
    r.clear();
    names.clear();
    w.root->SearchFor(inc, exc, false, false, false, r);
    for (auto* i : r) names.push_back(i->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"both", "beachonly", "deep"}));
    // Full text finds names; without patterns every item (no lists) comes.
    TStringList byName;
    byName.Add("only");
    r.clear();
    w.root->SearchFor(byName, none, true, false, false, r);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->Name, "beachonly");
    r.clear();
    w.root->SearchFor(none, none, false, false, false, r);
    EXPECT_EQ(r.size(), 4u);
}

TEST(PlayListCommands, ReplaceKeywordIgnoresCase) {
    ListWorld w;
    tNVPlayItem* a = Pic(*w.root, "a");
    a->Keywords.Add("Dog");
    a->Keywords.Add("zebra");
    auto* sub = Sub(*w.root, "s");
    tNVPlayItem* b = Pic(*sub->SubList, "b");
    b->Keywords.Add("DOG");
    tNVPlayItem* locked = Pic(*w.root, "l");
    locked->Keywords.Add("dog");
    locked->Locked = true;
    EXPECT_TRUE(w.root->ReplaceKW("dog", "animal"));
    EXPECT_EQ(nvText::StringsToCommaText(a->Keywords), "animal,zebra");
    EXPECT_EQ(nvText::StringsToCommaText(b->Keywords), "animal");
    EXPECT_EQ(nvText::StringsToCommaText(locked->Keywords), "dog");
    EXPECT_FALSE(w.root->ReplaceKW("cat", "x"));
}

// Names and descriptions are text in the rows, never markup.
TEST(PlayListCommands, HtmlRowsEscapeHostileTexts) {
    ListWorld w;
    tNVPlayItem* a = Pic(*w.root, "<script>alert('x')</script>");
    a->Description = "Tom & \"Jerry\"";
    TStringList lines;
    w.root->AddItemToString(lines, "&nbsp;", a);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines[0],
              "<TR><TD><FONT FACE=\"Arial\" SIZE=\"2\">&nbsp;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"
              "</FONT></TD><TD><FONT FACE=\"Arial\" SIZE=\"2\">Tom &amp; &quot;Jerry&quot;</FONT></TD></TR>");
    new tNVPlayItemThumb(&w.env, "", w.root.get(), "General", "page");
    Pic(*w.root, "b&c");
    EXPECT_EQ(w.root->getcontents(), "1.  &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;<br>2.  b&amp;c<br>");
}

TEST(PlayListCommands, AddToStringRowsAndClosedLists) {
    ListWorld w;
    auto* top = Sub(*w.root, "Top <1>");
    top->Description = "d";
    top->SubList->Open = true;
    top->SubList->ShownCount = 2;
    Pic(*top->SubList, "x");
    auto* closed = Sub(*top->SubList, "Closed");
    Pic(*closed->SubList, "hidden");
    TStringList lines;
    EXPECT_EQ(top->SubList->AddToString(lines, "", 3, nullptr), 3);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "<TR><TD><FONT FACE=\"Arial\" SIZE=\"2\"><B>Top &lt;1&gt;</B> (2items)</FONT></TD>"
                        "<TD><FONT FACE=\"Arial\" SIZE=\"2\">d</FONT></TD></TR>");
    EXPECT_NE(lines[1].find(">x<"), std::string::npos);
    EXPECT_NE(lines[2].find("<B>Closed</B>"), std::string::npos);  // header only, not expanded
    lines.Clear();
    EXPECT_EQ(top->SubList->AddToString(lines, "", 0, nullptr), 2);  // a closed list turns 0 into 2
    EXPECT_EQ(lines.Count(), 4);
    TStringList topics;
    lines.Clear();
    top->SubList->AddToString(lines, "", 1, &topics);
    EXPECT_EQ(lines.Count(), 0);
    ASSERT_EQ(topics.Count(), 2);
    EXPECT_EQ(topics[0], "/pics/x.htm");
}

TEST(PlayListCommands, RealignMovesTheFolderNeverOverAnother) {
    orvtest::TempDir t;
    const std::string outer = t.file("outer"), pics = t.file("pics");
    ForceDirectories(outer);
    ForceDirectories(pics);
    orvtest::WriteFile(pics + "/p.jpg", "P");
    ListWorld w;
    auto* o = Dir(w, outer, "outer");
    auto* inner = new tNVPlayItemPLdir(&w.env, "", pics, o->SubList.get(), "General", "pics");
    EXPECT_TRUE(o->SubList->realignplayitem(inner));
    EXPECT_EQ(orvtest::ReadFile(outer + "/pics/p.jpg"), "P");
    EXPECT_EQ(inner->SubList->Folder, outer + "/pics");
    // A folder of that name in the way: nothing moves.
    ForceDirectories(pics);
    auto* again = new tNVPlayItemPLdir(&w.env, "", pics, w.root.get(), "General", "pics2");
    TScriptedDialogs d;
    d.Plan(mrOk);
    EXPECT_FALSE(o->SubList->realignplayitem(again));
    EXPECT_TRUE(DirectoryExists(pics));
    EXPECT_EQ(again->SubList->Folder, pics);
}

// Help topics: a hostile list name stays one folder name and plain text in
// the page; names cannot break the topic line's fields; a file name that
// would is left out; other kinds of item are refused with a message.
TEST(PlayListCommands, HelpTopicsStaySafe) {
    ListWorld w;
    TScriptedDialogs d;
    d.Plan(mrOk);
    auto* top = Sub(*w.root, "../<b>evil");
    tNVPlayList& l = *top->SubList;
    auto* txt = new tNVPlayItemTxt(&w.env, "/help/intro.txt", &l, "General", "a=b@c>d");
    txt->Keywords.Add("start");
    Pic(l, "photo");
    new tNVPlayItemRTF(&w.env, "/help/x=y.rtf", &l, "General", "bad file");
    auto* inner = Sub(l, "Inner");
    new tNVPlayItemRTF(&w.env, "/help/deep.rtf", inner->SubList.get(), "General", "deep");
    TStringList topics, contents, index, page;
    l.AddToStream(false, "/out/", true, 1, "win", topics, contents, index, page);
    EXPECT_EQ(l.StreamPath, "/out/.._<b>evil/");
    EXPECT_EQ(inner->SubList->StreamPath, "/out/.._<b>evil/Inner/");
    ASSERT_GE(page.Count(), 1);
    EXPECT_EQ(page[0], "<h2>../&lt;b&gt;evil</h2>");
    ASSERT_EQ(d.Log().size(), 1u);
    EXPECT_EQ(d.Log()[0].text, "photo is neither a playlist nor a txt/rtf file.");
    ASSERT_EQ(topics.Count(), 3);
    EXPECT_EQ(topics[0], "1 a b c d=/help/intro.txt@win>main");
    EXPECT_EQ(topics[1], "1 Inner");
    EXPECT_EQ(topics[2], "2 deep=/help/deep.rtf@win>main");
    EXPECT_EQ(contents[0], "<LI> <OBJECT type=\"text/sitemap\">");
    EXPECT_EQ(contents[1], "<param name=\"Name\" value=\"../&lt;b&gt;evil\">");
    EXPECT_EQ(contents[3], "<UL>");
    EXPECT_EQ(contents[contents.Count() - 1], "</UL>");
    ASSERT_EQ(index.Count(), 5);
    EXPECT_EQ(index[2], "<param name=\"Name\" value=\"a=b@c&gt;d\">");
}

// Into a category of another store: the new item is registered in that
// store, no file is copied, and the source stays (a transfer between
// stores is a copy).
TEST(PlayListCommands, IntoAnotherStoresCategoryRegisters) {
    orvtest::TempDir t;
    ListWorld w;
    auto* cat = new tNVPlayItemcdb(&w.env, t.file("people.cat"), w.root.get(), "Archive", "people");
    auto* pl = Sub(*w.root, "PL");
    tNVPlayItem* x = Pic(*pl->SubList, "x");
    x->LoadedStoreName = "General";
    cat->SubList->Takeover(static_cast<TObject*>(nullptr), {x}, true, false, false);
    ASSERT_EQ(cat->SubList->Count(), 1);
    tNVPlayItem* made = cat->SubList->Item(0);
    EXPECT_NE(made, x);
    EXPECT_EQ(made->StoreName, "Archive");
    EXPECT_EQ(made->FileName, "");
    EXPECT_EQ(x->OwnerList, pl->SubList.get());
}

// A folder item moved between folder lists of one volume takes its folder
// along; when a folder of that name is in the way, nothing moves.
TEST(PlayListCommands, MovingAFolderItemMovesItsFolder) {
    orvtest::TempDir t;
    const std::string a = t.file("a"), b = t.file("b");
    ForceDirectories(a + "/trip");
    ForceDirectories(b);
    orvtest::WriteFile(a + "/trip/p.jpg", "P");
    ListWorld w;
    TScriptedDialogs d;
    d.SetDefault(mrOk);
    auto* da = Dir(w, a, "a");
    auto* db = Dir(w, b, "b");
    auto* trip = new tNVPlayItemPLdir(&w.env, "", a + "/trip", da->SubList.get(), "General", "trip");
    EXPECT_TRUE(db->SubList->TakeoverItem(nullptr, trip, false));
    EXPECT_EQ(trip->OwnerList, db->SubList.get());
    EXPECT_EQ(orvtest::ReadFile(b + "/trip/p.jpg"), "P");
    EXPECT_EQ(trip->SubList->Folder, b + "/trip");

    ForceDirectories(a + "/trip");  // a second "trip" in a, and b has one now
    auto* trip2 = new tNVPlayItemPLdir(&w.env, "", a + "/trip", da->SubList.get(), "General", "trip2");
    EXPECT_FALSE(db->SubList->TakeoverItem(nullptr, trip2, false));
    EXPECT_EQ(trip2->OwnerList, da->SubList.get());
    EXPECT_EQ(trip2->SubList->Folder, a + "/trip");
    EXPECT_EQ(orvtest::ReadFile(b + "/trip/p.jpg"), "P");
}

// With open lists only, closed sub-lists (and what lies below them) are not
// searched; the root is.
TEST(PlayListCommands, SearchOpenListsOnly) {
    ListWorld w;
    Pic(*w.root, "top")->Keywords.Add("sea");
    auto* open = Sub(*w.root, "open");
    open->SubList->Open = true;
    Pic(*open->SubList, "inopen")->Keywords.Add("sea");
    auto* closed = Sub(*open->SubList, "closed");
    Pic(*closed->SubList, "inclosed")->Keywords.Add("sea");
    auto* closedTop = Sub(*w.root, "closedtop");
    auto* openBelow = Sub(*closedTop->SubList, "openbelow");
    openBelow->SubList->Open = true;
    Pic(*openBelow->SubList, "belowclosed")->Keywords.Add("sea");
    TStringList inc, none;
    inc.Add("sea");
    for (bool openOnly : {false, true}) {
        std::vector<tNVPlayItem*> r;
        w.root->SearchFor(inc, none, false, openOnly, true, r);
        std::vector<std::string> names;
        for (auto* i : r) names.push_back(i->Name);
        const std::vector<std::string> want =
            openOnly ? std::vector<std::string>{"top", "inopen"}
                     : std::vector<std::string>{"top", "inopen", "inclosed", "belowclosed"};
        EXPECT_EQ(names, want);
    }
}
