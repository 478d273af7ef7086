#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayListSupport.h"
#include "collection/NVKeyRing.h"
#include "collection/NVPlayListRows.h"
#include "platform/base/Dialogs.h"

using namespace orv;
using orvtest::Kinds;
using orvtest::ListWorld;
using orvtest::Named;
using orvtest::Pic;

namespace {

tNVPlayItemPL* Sub(tNVPlayList& list, const std::string& name, const std::string& file = "") {
    return new tNVPlayItemPL(list.Environment, file, &list, "General", name);
}

}  // namespace

// A playlist holding a picture, a playlist of its own file (holding a text
// and an embedded list with a picture) and a named-file playlist: written
// and read back through the files, the same tree comes back.
TEST(PlayList, NestedListsRoundTrip) {
    orvtest::TempDir t;
    const std::string a = t.file("A.zelpl"), b = t.file("B.zelpl");
    {
        ListWorld w;
        auto* top = Sub(*w.root, "A", a);
        tNVPlayList& la = *top->SubList;
        Pic(la, "sunset")->Caption = "red\r\nsky";
        auto* pb = Sub(la, "B", b);
        new tNVPlayItemTxt(&w.env, "/notes/read.txt", pb->SubList.get(), "General", "read");
        auto* pc = Sub(*pb->SubList, "C");  // written inside B's file
        pc->SubList->Embedded = true;
        Pic(*pc->SubList, "tree");
        Pic(*pc->SubList, "bark")->Keywords.Add("wood");
        la.Changed = true;
        ASSERT_TRUE(la.SavePL());
        EXPECT_TRUE(FileExists(a));
        EXPECT_TRUE(FileExists(b));
    }
    const std::string bytesA = orvtest::ReadFile(a), bytesB = orvtest::ReadFile(b);
    ListWorld w;
    auto* top = Sub(*w.root, "A", a);
    top->SubList->Read();
    EXPECT_EQ(orvtest::ReadFile(a), bytesA);  // reading changes nothing
    ASSERT_EQ(Kinds(*top->SubList), (std::vector<std::string>{"jpeg:sunset", "pl:B"}));
    EXPECT_EQ(top->SubList->Item(0)->Caption, "red\r\nsky");
    tNVPlayItem* pb = top->SubList->Item(1);
    EXPECT_EQ(pb->FileName, b);
    EXPECT_FALSE(pb->SubList->ReadFlag);
    pb->SubList->Read();
    ASSERT_EQ(Kinds(*pb->SubList), (std::vector<std::string>{"txt:read", "pl:C"}));
    tNVPlayItem* pc = pb->SubList->Item(1);
    EXPECT_TRUE(pc->SubList->Embedded);
    ASSERT_EQ(Kinds(*pc->SubList), (std::vector<std::string>{"jpeg:tree", "jpeg:bark"}));
    EXPECT_EQ(pc->SubList->Item(1)->Keywords.Count(), 1);
    EXPECT_TRUE(top->SubList->ReadProblems.empty());
    EXPECT_TRUE(pb->SubList->ReadProblems.empty());
    EXPECT_EQ(orvtest::ReadFile(b), bytesB);
}

// Saving a list whose sub-lists were never read keeps the sub-lists' files.
TEST(PlayList, SavingKeepsUnreadSubListFiles) {
    orvtest::TempDir t;
    const std::string a = t.file("A.zelpl"), b = t.file("B.zelpl");
    {
        ListWorld w;
        auto* top = Sub(*w.root, "A", a);
        auto* pb = Sub(*top->SubList, "B", b);
        Pic(*pb->SubList, "one");
        Pic(*pb->SubList, "two");
        top->SubList->Changed = true;
        ASSERT_TRUE(top->SubList->SavePL());
    }
    const std::string bytesB = orvtest::ReadFile(b);
    {
        ListWorld w;
        auto* top = Sub(*w.root, "A", a);
        top->SubList->Read();
        Pic(*top->SubList, "three");
        top->SubList->Changed = true;
        ASSERT_TRUE(top->SubList->SavePL());
    }
    EXPECT_EQ(orvtest::ReadFile(b), bytesB);
    // A list that was never read and has not changed is not written.
    ListWorld w;
    auto* top = Sub(*w.root, "A", a);
    const std::string bytesA = orvtest::ReadFile(a);
    EXPECT_FALSE(top->SubList->SavePL());
    EXPECT_EQ(orvtest::ReadFile(a), bytesA);
}

// A playlist that holds itself, directly or through another, is shown with
// "Circ ref " and never followed; opening everything ends.
TEST(PlayList, CircularListsAreRefused) {
    orvtest::TempDir t;
    const std::string a = t.file("A.zelpl"), b = t.file("B.zelpl");
    {
        ListWorld w;
        auto* top = Sub(*w.root, "A", a);
        Pic(*top->SubList, "p");
        Sub(*top->SubList, "again", a);  // A inside A
        auto* pb = Sub(*top->SubList, "B", b);
        Sub(*pb->SubList, "back", a);  // A inside B inside A
        top->SubList->Changed = true;
        pb->SubList->Changed = true;
        ASSERT_TRUE(top->SubList->SavePL());
    }
    ListWorld w;
    auto* top = Sub(*w.root, "A", a);
    top->SubList->Read();
    top->SubList->Toggle(true, false);  // open everything below
    const std::vector<std::string> rows = w.Rows();
    // the second A is circular: never read, never opened
    tNVPlayItem* again = Named(*top->SubList, "Circ ref again");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->SubList->ReadFlag);
    EXPECT_EQ(again->SubList->Count(), 0);
    tNVPlayItem* pb = Named(*top->SubList, "B");
    ASSERT_NE(pb, nullptr);
    ASSERT_EQ(pb->SubList->Count(), 1);
    EXPECT_EQ(pb->SubList->Item(0)->Name, "Circ ref back");
    EXPECT_EQ(pb->SubList->Item(0)->SubList->Count(), 0);
    EXPECT_TRUE(top->SubList->IsCircular(pb->SubList->Item(0)));
    EXPECT_FALSE(w.root->IsCircular(top));
    // a second flattening names it once
    w.Rows();
    EXPECT_EQ(pb->SubList->Item(0)->Name, "Circ ref back");
    EXPECT_EQ(rows.size(), 5u);  // A, p, again, B, back
    // saving the tree does not empty A through its circular copies
    top->SubList->Changed = true;
    ASSERT_TRUE(top->SubList->SavePL());
    ListWorld w2;
    auto* again2 = Sub(*w2.root, "A", a);
    again2->SubList->Read();
    EXPECT_EQ(again2->SubList->Count(), 3);
}

// The rows of a nested list with open and closed sub-lists: row code
// (after the character 1) and name. Hand-worked: "y"/"n" sub-list,
// playable, search result; then the prefix; then "x" for a list's last.
TEST(PlayList, RowsOfNestedOpenAndClosedLists) {
    ListWorld w;
    Pic(*w.root, "P1");
    auto* l1 = Sub(*w.root, "L1");
    Pic(*l1->SubList, "P2");
    auto* l2 = Sub(*l1->SubList, "L2");
    Pic(*l2->SubList, "P3");
    Pic(*l1->SubList, "P4");
    auto* l3 = Sub(*l1->SubList, "L3");
    auto* l4 = Sub(*l3->SubList, "L4");
    Pic(*l4->SubList, "P5");
    Pic(*w.root, "P6");
    auto* l5 = Sub(*w.root, "L5");
    Pic(*l5->SubList, "P7");
    l1->SubList->SetOpen(true);
    l3->SubList->SetOpen(true);
    l4->SubList->SetOpen(true);
    const std::vector<std::string> expected = {
        "nyny|P1",    // root level, not last
        "ynny|L1",    // open
        "nynyy|P2",   //   children of L1 carry "y"
        "ynnyy|L2",   //   closed: P3 not shown
        "nynyy|P4",   //
        "ynnyx|L3",   //   L1's last, open
        "ynnyxx|L4",  //     L3's only child, open
        "nynyxxx|P5", //       L4's only child
        "nyny|P6",    //
        "ynnx|L5",    // root's last, closed: P7 not shown
    };
    EXPECT_EQ(w.Rows(), expected);
    EXPECT_EQ(w.root->ShownCount, 4);
    // forced, the closed lists show too
    const std::vector<std::string> forced = w.Rows(true);
    EXPECT_EQ(forced.size(), 12u);
    EXPECT_EQ(forced[4], "nynyyx|P3");
    EXPECT_EQ(forced[11], "nynxx|P7");
    // closing L1 closes L3 and L4 as well
    l1->SubList->Toggle(false, false);
    EXPECT_FALSE(l1->SubList->Open);
    EXPECT_FALSE(l3->SubList->Open);
    EXPECT_FALSE(l4->SubList->Open);
    EXPECT_EQ(w.Rows().size(), 4u);
    // a recursive opening opens them all
    l1->SubList->Toggle(true, false);
    EXPECT_TRUE(l2->SubList->Open);
    EXPECT_TRUE(l4->SubList->Open);
}

TEST(PlayList, SearchResultRowsAndLockedItems) {
    ListWorld w;
    auto* sr = Sub(*w.root, "found");
    sr->TypeTag = "sr";
    Pic(*w.root, "a");
    Pic(*sr->SubList, "b");  // found under the root
    Pic(*sr->SubList, "c")->Locked = true;
    sr->SubList->SetOpen(true);
    const std::vector<std::string> rows = w.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "nyyyx|b");  // the locked c is not shown, so b is last
    EXPECT_EQ(sr->SubList->ShownCount, 1);
}

// 3 x 2 thumbnails: 13 pictures get pages in front of pictures 1, 7 and 13,
// named by their place in the environment's page list.
TEST(PlayList, ThumbnailPages) {
    ListWorld w;
    w.env.autothumbs = true;
    w.env.thumbsx = 3;
    w.env.thumbsy = 2;
    auto* l = Sub(*w.root, "L");
    l->SubList->SetOpen(true);
    for (int i = 1; i <= 13; ++i) Pic(*l->SubList, "p" + std::to_string(i));
    std::vector<std::string> rows = w.Rows();
    ASSERT_EQ(rows.size(), 1u + 13u + 3u);
    EXPECT_EQ(rows[1], "nnnxy|Pg 1 thumbs");
    EXPECT_EQ(rows[8], "nnnxy|Pg 2 thumbs");
    EXPECT_EQ(rows[15], "nnnxy|Pg 3 thumbs");
    EXPECT_EQ(rows[16], "nynxx|p13");
    EXPECT_EQ(l->SubList->ShownCount, 13);
    auto* page2 = dynamic_cast<tNVPlayItemThumb*>(l->SubList->Item(7));
    ASSERT_NE(page2, nullptr);
    EXPECT_EQ(page2->PageNumber, 2);
    EXPECT_EQ(ThumbPages(&w.env).size(), 3u);
    // made afresh each time, never doubled
    rows = w.Rows();
    EXPECT_EQ(rows.size(), 17u);
    EXPECT_EQ(ThumbPages(&w.env).size(), 3u);
    // a page size of 0 counts as 1
    w.env.thumbsx = 0;
    w.env.thumbsy = 0;
    EXPECT_EQ(w.Rows().size(), 1u + 26u);
}

// A print job's list shows only its one page.
TEST(PlayList, PrintJobListShowsOnePage) {
    ListWorld w;
    w.env.autothumbs = true;
    w.env.marginx = 2;
    w.env.marginy = 2;
    auto* job = Sub(*w.root, "job");
    job->TypeTag = "pj";
    job->SubList->SetOpen(true);
    for (int i = 0; i < 10; ++i) Pic(*job->SubList, "p" + std::to_string(i));
    const std::vector<std::string> rows = w.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], "nnnxy|job");
    auto* page = dynamic_cast<tNVPlayItemThumb*>(job->SubList->Item(0));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->PrintPage);
}

// A file cut short in the middle of a record: every record up to the cut is
// read, the user is told, the file stays as it is.
TEST(PlayList, TruncatedFile) {
    orvtest::TempDir t;
    const std::string a = t.file("A.zelpl");
    {
        ListWorld w;
        auto* top = Sub(*w.root, "A", a);
        Pic(*top->SubList, "first")->Caption = "one";
        Pic(*top->SubList, "second")->Caption = "two";
        Pic(*top->SubList, "third")->Description = "a long description of the third";
        top->SubList->Changed = true;
        ASSERT_TRUE(top->SubList->SavePL());
    }
    std::string bytes = orvtest::ReadFile(a);
    const size_t cut = bytes.find("a long desc") + 6;
    ASSERT_NE(cut, std::string::npos);
    bytes.resize(cut);
    orvtest::WriteFile(a, bytes);
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    ListWorld w;
    auto* top = Sub(*w.root, "A", a);
    top->SubList->Read();
    EXPECT_EQ(orvtest::ReadFile(a), bytes);
    ASSERT_EQ(Kinds(*top->SubList), (std::vector<std::string>{"jpeg:first", "jpeg:second", "xxx:third"}));
    EXPECT_EQ(top->SubList->Item(2)->Description, "a long");
    ASSERT_FALSE(top->SubList->ReadProblems.empty());
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(dialogs.Log()[0].text.find("could not be read whole"), std::string::npos);
    EXPECT_NE(dialogs.Log()[0].text.find("A.zelpl"), std::string::npos);
}

// Names with line breaks and tag bytes go through a playlist file whole.
TEST(PlayList, OddNamesRoundTrip) {
    orvtest::TempDir t;
    const std::string a = t.file("A.zelpl");
    const std::string name = "two\r\nlines \xDD\xDE\xCF and &%1 text";
    const std::string file = "/pics/\xDE" "odd\nname.jpg";
    {
        ListWorld w;
        auto* top = Sub(*w.root, "A", a);
        tNVPlayItem* p = Pic(*top->SubList, name, file);
        p->Caption = "\xDDstarts with a tag";
        p->Description = "\r\n";
        Sub(*top->SubList, "\xDE");
        top->SubList->Changed = true;
        ASSERT_TRUE(top->SubList->SavePL());
    }
    ListWorld w;
    auto* top = Sub(*w.root, "A", a);
    top->SubList->Read();
    ASSERT_EQ(top->SubList->Count(), 2);
    tNVPlayItem* p = top->SubList->Item(0);
    EXPECT_EQ(p->Name, name);
    EXPECT_EQ(p->FileName, file);
    EXPECT_EQ(p->Caption, "\xDDstarts with a tag");
    EXPECT_EQ(p->Description, "\r\n");
    EXPECT_EQ(top->SubList->Item(1)->Name, "\xDE");
    EXPECT_TRUE(top->SubList->ReadProblems.empty());
}

TEST(PlayList, ReplayAndFreeItem) {
    ListWorld w(true);
    w.env.autothumbs = true;
    w.env.thumbsx = 1;
    w.env.thumbsy = 1;
    auto* l = Sub(*w.root, "L");
    for (int i = 0; i < 3; ++i) Pic(*l->SubList, "p" + std::to_string(i));
    w.Rows();
    // closed: replaying page 2 asks only for the shown pictures to be cleared
    l->SubList->Replay(2, true);
    ASSERT_EQ(w.requests, (std::vector<int>{3}));
    EXPECT_EQ(dynamic_cast<tNVPlayItemThumb*>(w.senders[0])->PageNumber, 2);
    w.requests.clear();
    l->SubList->Replay(9, true);
    EXPECT_TRUE(w.requests.empty());
    tNVPlayItem* p = Named(*l->SubList, "p0");
    l->SubList->FreeItem(p);
    EXPECT_EQ(w.requests, (std::vector<int>{8}));
    EXPECT_EQ(Named(*l->SubList, "p0"), nullptr);
    EXPECT_EQ(l->SubList->firstthumb(), nullptr);
}

// Hostile nesting: a file of 5000 lists each opening the next, never
// closed. Reading stops nesting at the cap, nothing overflows, every record
// becomes an item, and the user is told the file is cut short.
TEST(PlayList, DeepNestingIsBounded) {
    orvtest::TempDir t;
    const std::string a = t.file("deep.zelpl");
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "\xDD\r\n\xCFl" + std::to_string(i) + "\r\n\xCC\r\n\xCBGeneral\r\n\xC8" "0\r\n\xCDpl\r\n\xD5\r\n";
    orvtest::WriteFile(a, bytes);
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    ListWorld w;
    auto* top = Sub(*w.root, "deep", a);
    top->SubList->Read();
    int depth = 0, items = 0;
    for (tNVPlayList* l = top->SubList.get(); l;) {
        ++depth;
        items += l->Count();
        tNVPlayList* next = nullptr;
        for (tNVPlayItem* item : l->Items())
            if (item->SubList && item->SubList->Count() > 0) next = item->SubList.get();
        l = next;
    }
    EXPECT_LE(depth, kMaxListDepth + 1);
    EXPECT_EQ(items, 5000);
    EXPECT_EQ(dialogs.Log().size(), 1u);
    top->SubList->Toggle(true, false);
    EXPECT_GT(w.Rows().size(), 5000u);
    top->SubList->Toggle(false, false);
    EXPECT_EQ(w.Rows().size(), 1u);
}

// A playlist whose file is missing stays empty, and nothing is made.
TEST(PlayList, MissingFileStaysEmpty) {
    orvtest::TempDir t;
    ListWorld w;
    auto* top = Sub(*w.root, "gone", t.file("gone.zelpl"));
    top->SubList->Read();
    EXPECT_EQ(top->SubList->Count(), 0);
    EXPECT_TRUE(top->SubList->ReadFlag);
    EXPECT_FALSE(FileExists(t.file("gone.zelpl")));
    EXPECT_EQ(w.Rows().size(), 1u);
}

// Reading a playlist while a folder list holding the same file is open: the
// folder's item takes the playlist record's texts, the playlist's own item
// keeps them, and the next save of the playlist writes them again.
TEST(PlayList, ReadingGivesItsTextsToTheOpenFolderItem) {
    orvtest::TempDir t;
    const std::string pic = t.file("a.jpg");
    orvtest::WriteFile(pic, "not really a picture");
    const std::string file = t.file("Trip.zelpl");
    auto T = [](unsigned char tag, const std::string& v = "") { return std::string(1, char(tag)) + v + "\r\n"; };
    orvtest::WriteFile(file, T(0xDD) + T(0xCF, "a") + T(0xCC, pic) + T(0xCB, "General") + T(0xD1, "Our first day") +
                                 T(0xD2, "At the beach") + T(0xC8, "0") + T(0xCD, "jpeg") + T(0xD5, ".jpg") + T(0xDE));
    ListWorld w;
    auto* folder = new tNVPlayItemPLdir(&w.env, "", t.path(), w.root.get(), "General", "Photos");
    folder->SubList->Toggle(false, false);
    ASSERT_TRUE(folder->SubList->Open);
    tNVPlayItem* inFolder = Named(*folder->SubList, "a.jpg");
    ASSERT_NE(inFolder, nullptr);
    EXPECT_EQ(inFolder->Description, "");

    auto* trip = Sub(*w.root, "Trip", file);
    trip->SubList->Read();
    ASSERT_EQ(trip->SubList->Count(), 1);
    tNVPlayItem* read = trip->SubList->Item(0);
    EXPECT_EQ(read->Description, "Our first day");
    EXPECT_EQ(read->Caption, "At the beach");
    EXPECT_EQ(inFolder->Description, "Our first day");
    EXPECT_EQ(inFolder->Caption, "At the beach");

    trip->SubList->Changed = true;
    ASSERT_TRUE(trip->SubList->SavePL());
    const std::string bytes = orvtest::ReadFile(file);
    EXPECT_NE(bytes.find(T(0xD1, "Our first day")), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(T(0xD2, "At the beach")), std::string::npos) << bytes;
}

// The playlist writer puts the key's check value beside the key number of a
// scrambled item; reading with the key on the ring unlocks it, and an item
// whose key is not on the ring is written back with its check unchanged.
TEST(PlayList, ScrambledItemsCarryTheirKeyCheck) {
    orvtest::TempDir t;
    const std::string key = "listcheckkey";
    const int32_t number = nvText::KeyNumberOf(key);
    KeyRing().Add(number, key);
    const std::string file = t.file("Locked.zelpl");
    {
        ListWorld w;
        auto* top = Sub(*w.root, "Locked", file);
        tNVPlayItem* p = Pic(*top->SubList, "secret");
        p->Description = "only for us";
        p->KeyNumber = number;
        top->SubList->Changed = true;
        ASSERT_TRUE(top->SubList->SavePL());
    }
    const std::string bytes = orvtest::ReadFile(file);
    const size_t at = bytes.find("\xC8" + std::to_string(number) + "\r\n\xDA");
    ASSERT_NE(at, std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("only for us"), std::string::npos);
    {
        ListWorld w;
        auto* top = Sub(*w.root, "Locked", file);
        top->SubList->Read();
        ASSERT_EQ(top->SubList->Count(), 1);
        EXPECT_FALSE(top->SubList->Item(0)->Locked);
        EXPECT_EQ(top->SubList->Item(0)->Description, "only for us");
    }

    // A key this run does not know: locked, and the check goes back as read.
    auto T = [](unsigned char tag, const std::string& v = "") { return std::string(1, char(tag)) + v + "\r\n"; };
    const std::string stranger = t.file("Stranger.zelpl");
    orvtest::WriteFile(stranger, T(0xDD) + T(0xCF, "Xy{z") + T(0xCC, "/pics/x.jpg") + T(0xCB, "General") +
                                     T(0xC8, "987654") + T(0xDA, "0123456789abcd") + T(0xCD, "jpeg") +
                                     T(0xD5, ".jpg") + T(0xDE));
    ListWorld w;
    auto* top = Sub(*w.root, "Stranger", stranger);
    top->SubList->Read();
    ASSERT_EQ(top->SubList->Count(), 1);
    EXPECT_TRUE(top->SubList->Item(0)->Locked);
    EXPECT_EQ(top->SubList->Item(0)->KeyCheck, "0123456789abcd");
    top->SubList->Changed = true;
    ASSERT_TRUE(top->SubList->SavePL());
    EXPECT_NE(orvtest::ReadFile(stranger).find(T(0xC8, "987654") + T(0xDA, "0123456789abcd")), std::string::npos);
}

// Showing the rows of a scrambled list gives its key number to the plain
// items put into it and saves the list, so they are written scrambled. A
// thumbnail page and an item scrambled with another key keep theirs; with
// the owner's key not on the ring nothing changes and nothing is written.
TEST(PlayList, AScrambledOwnerGivesItsKeyToItsPlainItems) {
    const std::string key = "vaultkey", otherKey = "otherkey42";
    const int32_t number = nvText::KeyNumberOf(key), other = nvText::KeyNumberOf(otherKey);
    ASSERT_NE(number, other);
    KeyRing().Add(number, key);
    KeyRing().Add(other, otherKey);
    for (const bool keyKnown : {true, false}) {
        SCOPED_TRACE(keyKnown ? "key on the ring" : "key not on the ring");
        orvtest::TempDir t;
        const std::string file = t.file("Vault.zelpl");
        ListWorld w;
        w.env.autothumbs = true;
        w.env.thumbsx = 2;
        w.env.thumbsy = 2;
        auto* vault = Sub(*w.root, "Vault", file);
        vault->KeyNumber = keyKnown ? number : 7654321;
        vault->SubList->Open = true;
        tNVPlayItem* plain = Pic(*vault->SubList, "plain");
        plain->Description = "for our eyes";
        tNVPlayItem* theirs = Pic(*vault->SubList, "theirs");
        theirs->KeyNumber = other;
        w.Rows();
        tNVPlayItem* page = vault->SubList->Item(0);
        ASSERT_EQ(page->TypeTag, "t/n");
        EXPECT_EQ(page->KeyNumber, 0);
        EXPECT_EQ(theirs->KeyNumber, other);
        if (!keyKnown) {
            EXPECT_EQ(plain->KeyNumber, 0);
            EXPECT_FALSE(FileExists(file));
            continue;
        }
        EXPECT_EQ(plain->KeyNumber, number);
        ASSERT_TRUE(FileExists(file));
        const std::string bytes = orvtest::ReadFile(file);
        EXPECT_EQ(bytes.find("for our eyes"), std::string::npos) << "written in the clear";
        EXPECT_NE(bytes.find("\xC8" + std::to_string(number) + "\r\n"), std::string::npos);

        ListWorld again;
        auto* back = Sub(*again.root, "Vault", file);
        back->SubList->Read();
        tNVPlayItem* read = Named(*back->SubList, "plain");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->KeyNumber, number);
        EXPECT_EQ(read->Description, "for our eyes");
    }
}

// A saved playlist becomes the first of the recent playlists and the last
// one used; a temporary list and a folder list's information file do not.
TEST(PlayList, ASavedListJoinsTheRecentPlaylists) {
    orvtest::TempDir t;
    ListWorld w;
    w.env.lastpl.Clear();
    w.env.lastplaylist.clear();
    auto* older = Sub(*w.root, "Older", t.file("Older.zelpl"));
    auto* trip = Sub(*w.root, "Trip", t.file("Trip.zelpl"));
    auto* temporary = Sub(*w.root, "Temp", t.file("tempczz7.zelpl"));
    for (tNVPlayItemPL* l : {older, trip, temporary}) {
        Pic(*l->SubList, "p");
        l->SubList->Changed = true;
    }
    ASSERT_TRUE(older->SubList->SavePL());
    ASSERT_TRUE(trip->SubList->SavePL());
    ASSERT_TRUE(temporary->SubList->SavePL());
    ASSERT_GE(w.env.lastpl.Count(), 2);
    EXPECT_EQ(w.env.lastpl[0], t.file("Trip.zelpl"));
    EXPECT_EQ(w.env.lastpl[1], t.file("Older.zelpl"));
    EXPECT_EQ(w.env.lastplaylist, t.file("Trip.zelpl"));

    // Saving the older one again brings it to the front, once.
    older->SubList->Changed = true;
    ASSERT_TRUE(older->SubList->SavePL());
    EXPECT_EQ(w.env.lastpl[0], t.file("Older.zelpl"));
    EXPECT_EQ(w.env.lastpl[1], t.file("Trip.zelpl"));

    const std::string dir = t.file("Photos");
    ASSERT_TRUE(ForceDirectories(dir));
    orvtest::WriteFile(dir + "/a.jpg", "a");
    // A folder item with an information file of its own name, not the data
    // folder's "dir of" file.
    auto* folder = new tNVPlayItemPLdir(&w.env, t.file("Photos.zelpd"), dir, w.root.get(), "General", "Photos");
    folder->SubList->Toggle(false, false);
    ASSERT_NE(Named(*folder->SubList, "a.jpg"), nullptr);
    Named(*folder->SubList, "a.jpg")->Description = "kept";
    ASSERT_TRUE(folder->SubList->SavePL());
    ASSERT_TRUE(FileExists(dir + "/Orvinel Info.zelpd"));
    ASSERT_TRUE(FileExists(t.file("Photos.zelpd")));
    // nor a store category's list
    auto* category = new tNVPlayItemcdb(&w.env, t.file("Category.zelpl"), w.root.get(), "General", "Category");
    Pic(*category->SubList, "q");
    category->SubList->Changed = true;
    category->SubList->SavePL();
    std::vector<std::string> recent;
    for (int i = 0; i < w.env.lastpl.Count(); ++i) recent.push_back(w.env.lastpl[i]);
    for (const std::string& r : recent) {
        EXPECT_EQ(r.find("tempczz"), std::string::npos) << r;
        EXPECT_EQ(r.find(".zelpd"), std::string::npos) << r;
        EXPECT_EQ(r.find("Category"), std::string::npos) << r;
    }
    EXPECT_EQ(w.env.lastplaylist, t.file("Older.zelpl"));
}

namespace {

std::string Line(unsigned char tag, const std::string& value = "") {
    return std::string(1, char(tag)) + value + "\r\n";
}

std::string PictureRecord(const std::string& file, const std::string& description) {
    return Line(0xDD) + Line(0xCF, ExtractFileName(file)) + Line(0xCC, file) + Line(0xCB, "General") +
           Line(0xD1, description) + Line(0xC8, "0") + Line(0xCD, "jpeg") + Line(0xD5, ".jpg");
}

// A folder "Photos" holding a.jpg.
std::string FolderWithAPicture(orvtest::TempDir& t) {
    const std::string dir = t.file("Photos");
    ForceDirectories(dir);
    orvtest::WriteFile(dir + "/a.jpg", "a");
    return dir;
}

tNVPlayItemPLdir* OpenFolder(ListWorld& w, const std::string& dir, const std::string& name) {
    auto* f = new tNVPlayItemPLdir(&w.env, "", dir, w.root.get(), "General", name);
    f->SubList->Toggle(false, false);
    return f;
}

}  // namespace

// Only the items of open folder lists take a playlist's records: not those
// of a closed folder list, nor a picture of another playlist, and a folder
// list read from its own information file gives nothing to the others.
TEST(PlayList, ReadingGivesTextsOnlyToOpenFolderLists) {
    orvtest::TempDir t;
    const std::string dir = FolderWithAPicture(t);
    ListWorld w;
    tNVPlayItemPLdir* closed = OpenFolder(w, dir, "Closed");
    closed->SubList->Toggle(false, false);
    ASSERT_FALSE(closed->SubList->Open);
    ASSERT_NE(Named(*closed->SubList, "a.jpg"), nullptr);
    tNVPlayItemPL* other = Sub(*w.root, "Other");
    Pic(*other->SubList, "a.jpg", dir + "/a.jpg");
    other->SubList->Open = true;
    tNVPlayItemPLdir* open = OpenFolder(w, dir, "Open");
    ASSERT_TRUE(open->SubList->Open);
    tNVPlayItem* inOpen = Named(*open->SubList, "a.jpg");
    tNVPlayItem* inClosed = Named(*closed->SubList, "a.jpg");
    tNVPlayItem* inOther = Named(*other->SubList, "a.jpg");
    ASSERT_NE(inOpen, nullptr);

    const std::string trip = t.file("Trip.zelpl");
    orvtest::WriteFile(trip, PictureRecord(dir + "/a.jpg", "from the trip") + Line(0xDE));
    Sub(*w.root, "Trip", trip)->SubList->Read();
    EXPECT_EQ(inOpen->Description, "from the trip");
    EXPECT_EQ(inClosed->Description, "");
    EXPECT_EQ(inOther->Description, "");

    // A second folder list over the same folder reads the folder's own
    // information file: the open one keeps what it has.
    orvtest::WriteFile(dir + "/Orvinel Info.zelpd",
                       Line(0xE4, dir) + PictureRecord("a.jpg", "from the folder file") + Line(0xDE));
    auto* second = new tNVPlayItemPLdir(&w.env, "", dir, w.root.get(), "General", "Second");
    ASSERT_NE(Named(*second->SubList, "a"), nullptr);
    EXPECT_EQ(Named(*second->SubList, "a")->Description, "from the folder file");
    EXPECT_EQ(inOpen->Description, "from the trip");
    EXPECT_EQ(inClosed->Description, "");
}

// The folder list of the last match is looked in first: with two open
// folder lists holding a.jpg, the one that held the record before it takes
// it, though the other comes first in the tree.
TEST(PlayList, ReadingLooksFirstInTheFolderListOfTheLastMatch) {
    orvtest::TempDir t;
    const std::string dir = FolderWithAPicture(t);
    ListWorld w;
    tNVPlayItemPLdir* first = OpenFolder(w, dir, "First");  // scanned before b.jpg came
    orvtest::WriteFile(dir + "/b.jpg", "b");
    tNVPlayItemPLdir* second = OpenFolder(w, dir, "Second");
    ASSERT_EQ(Named(*first->SubList, "b.jpg"), nullptr);
    tNVPlayItem* firstA = Named(*first->SubList, "a.jpg");
    tNVPlayItem* secondA = Named(*second->SubList, "a.jpg");
    tNVPlayItem* secondB = Named(*second->SubList, "b.jpg");
    ASSERT_NE(firstA, nullptr);
    ASSERT_NE(secondA, nullptr);
    ASSERT_NE(secondB, nullptr);

    const std::string trip = t.file("Trip.zelpl");
    orvtest::WriteFile(trip, PictureRecord(dir + "/b.jpg", "bee") + PictureRecord(dir + "/a.jpg", "ay") + Line(0xDE));
    Sub(*w.root, "Trip", trip)->SubList->Read();
    EXPECT_EQ(secondB->Description, "bee");
    EXPECT_EQ(secondA->Description, "ay");
    EXPECT_EQ(firstA->Description, "");
}

// A list that shows items of other lists without owning them: freeing it
// leaves them, freeing one of them (in any order, by its own list or with
// that list) takes it out of every such list first, and a list may hold
// both kinds.
TEST(PlayList, ReferencesLeaveEveryListWhenTheirItemGoes) {
    ListWorld w(true);
    auto* home = Sub(*w.root, "home");
    tNVPlayItem* a = Pic(*home->SubList, "a");
    tNVPlayItem* b = Pic(*home->SubList, "b");
    tNVPlayItem* c = Pic(*home->SubList, "c");
    auto* r1 = Sub(*w.root, "r1");
    auto* r2 = Sub(*w.root, "r2");
    for (auto* r : {r1, r2}) {
        r->TypeTag = "sr";
        for (tNVPlayItem* i : {a, b, c}) r->SubList->AddReference(i);
    }
    r1->SubList->AddReference(b);  // already there: left
    tNVPlayItem* own = Pic(*r1->SubList, "own");
    EXPECT_EQ(Kinds(*r1->SubList), (std::vector<std::string>{"jpeg:a", "jpeg:b", "jpeg:c", "jpeg:own"}));
    EXPECT_EQ(a->OwnerList, home->SubList.get());
    EXPECT_TRUE(r1->SubList->RefersTo(a));
    EXPECT_FALSE(r1->SubList->RefersTo(own));

    // Freed by its own list: out of both results lists.
    home->SubList->FreeItem(b);
    EXPECT_EQ(Kinds(*r1->SubList), (std::vector<std::string>{"jpeg:a", "jpeg:c", "jpeg:own"}));
    EXPECT_EQ(Kinds(*r2->SubList), (std::vector<std::string>{"jpeg:a", "jpeg:c"}));
    // Freeing through a results list only takes the reference out.
    w.requests.clear();
    r2->SubList->FreeItem(a);
    EXPECT_TRUE(w.requests.empty());
    EXPECT_EQ(Named(*home->SubList, "a"), a);
    EXPECT_EQ(Kinds(*r2->SubList), (std::vector<std::string>{"jpeg:c"}));
    // A results list freed whole leaves what it refers to and frees its own.
    w.root->FreeItem(r1);
    EXPECT_EQ(Kinds(*home->SubList), (std::vector<std::string>{"jpeg:a", "jpeg:c"}));
    // The owner list freed whole: the last results list is left empty.
    w.root->FreeItem(home);
    EXPECT_EQ(r2->SubList->Count(), 0);
    EXPECT_FALSE(r2->SubList->RefersTo(c));
    // Shown again: nothing of the freed items is reached.
    r2->SubList->SetOpen(true);
    EXPECT_EQ(w.Rows().size(), 1u);
}

// A search-results list is written inside the file of the list that holds
// it, with the records of the items it shows, and comes back as a results
// list of those records; saving the results list itself writes nothing.
TEST(PlayList, ResultsListsRoundTripInsideTheirParentsFile) {
    orvtest::TempDir t;
    const std::string a = t.file("A.zelpl");
    {
        ListWorld w;
        auto* top = Sub(*w.root, "A", a);
        tNVPlayList& la = *top->SubList;
        auto* home = Sub(la, "home");
        home->SubList->Embedded = true;
        tNVPlayItem* sea = Pic(*home->SubList, "sea");
        sea->Keywords.Add("water");
        tNVPlayItem* lake = Pic(*home->SubList, "lake");
        auto* found = new tNVPlayItemPL(&w.env, "", &la, "General", "Search Results -water");
        la.Move(found, 0);
        found->TypeTag = "sr";
        found->SubList->AddReference(sea);
        found->SubList->AddReference(lake);
        EXPECT_FALSE(found->SubList->SavePL());
        la.Changed = true;
        ASSERT_TRUE(la.SavePL());
    }
    ListWorld w;
    auto* top = Sub(*w.root, "A", a);
    top->SubList->Read();
    ASSERT_EQ(Kinds(*top->SubList), (std::vector<std::string>{"sr:Search Results -water", "pl:home"}));
    tNVPlayItem* found = top->SubList->Item(0);
    ASSERT_TRUE(found->SubList);
    EXPECT_TRUE(found->SubList->IsSearchResult());
    EXPECT_EQ(Kinds(*found->SubList), (std::vector<std::string>{"jpeg:sea", "jpeg:lake"}));
    EXPECT_EQ(found->SubList->Item(0)->Keywords.Count(), 1);
    EXPECT_EQ(Kinds(*top->SubList->Item(1)->SubList), (std::vector<std::string>{"jpeg:sea", "jpeg:lake"}));
    EXPECT_TRUE(top->SubList->ReadProblems.empty());
}
