#include <gtest/gtest.h>

#include <vector>

#include "collection/NVPlayListRows.h"

using namespace orv;

using S = tNVPageSlot;

TEST(PlayListRows, RowCodes) {
    EXPECT_EQ(RowCode(true, false, false, "", false), "\x01ynny");
    EXPECT_EQ(RowCode(false, true, false, "yx", true), "\x01nynyxx");
    EXPECT_EQ(RowCode(false, true, true, "", true), "\x01nyyx");
    EXPECT_EQ(ChildPrefix("y", true), "yx");
    EXPECT_EQ(ChildPrefix("", false), "y");
}

// 3 x 2 thumbnails: 13 pictures get pages in front of pictures 1, 7 and 13;
// locked pictures and sub-lists do not count.
TEST(PlayListRows, PagesEverySixPictures) {
    std::vector<S> slots(13, S::Picture);
    EXPECT_EQ(ThumbPagePositions(slots, PageCapacity(3, 2), false), (std::vector<int>{0, 6, 12}));

    std::vector<S> mixed = {S::List,    S::Picture, S::Locked, S::Picture, S::Picture, S::List,
                            S::Picture, S::Picture, S::Picture, S::Locked, S::Picture, S::Picture};
    // pictures at 1,3,4,6,7,8,10,11: the 1st and the 7th (index 10) get pages
    EXPECT_EQ(ThumbPagePositions(mixed, 6, false), (std::vector<int>{1, 10}));
    EXPECT_TRUE(ThumbPagePositions({S::List, S::Locked}, 6, false).empty());
    EXPECT_TRUE(ThumbPagePositions({}, 6, false).empty());
}

TEST(PlayListRows, PrintJobGetsOnePageAtMost) {
    std::vector<S> ten(10, S::Picture);
    EXPECT_EQ(ThumbPagePositions(ten, 4, true), (std::vector<int>{0}));
    std::vector<S> nested = {S::List, S::Picture, S::Picture};
    EXPECT_TRUE(ThumbPagePositions(nested, 4, true).empty());
    EXPECT_TRUE(ThumbPagePositions({S::Locked, S::Picture}, 4, true).empty());
}

// A page size of 0 (columns or rows set to 0) must neither divide by zero
// nor put pages everywhere but in front of every picture at most.
TEST(PlayListRows, ZeroPageSize) {
    EXPECT_EQ(PageCapacity(0, 2), 2);
    EXPECT_EQ(PageCapacity(0, 0), 1);
    EXPECT_EQ(PageCapacity(-3, 4), 4);
    EXPECT_EQ(ThumbPagePositions({S::Picture, S::List, S::Picture}, 0, false), (std::vector<int>{0, 2}));
}

TEST(PlayListRows, ReplayPicksFirstPageAtOrAfter) {
    const std::vector<int> pages = {1, 2, 3};
    EXPECT_EQ(ReplayIndex(pages, 0), 0);
    EXPECT_EQ(ReplayIndex(pages, 2), 1);
    EXPECT_EQ(ReplayIndex(pages, 3), 2);
    EXPECT_EQ(ReplayIndex(pages, 4), -1);
    EXPECT_EQ(ReplayIndex({}, 1), -1);
}

TEST(PlayListRows, CircularReferences) {
    int a = 0, b = 0, c = 0;
    const tNVListLink la{&a, "/p/a.zelpl", "General"};
    const tNVListLink lb{&b, "/p/b.zelpl", "General"};
    // the item itself up the chain
    EXPECT_TRUE(IsCircularLink(la, {lb, la}));
    // another item naming the same file of the same store
    EXPECT_TRUE(IsCircularLink(tNVListLink{&c, "/p/a.zelpl", "general"}, {lb, la}));
    // same file, other store; other file; no file: not circular
    EXPECT_FALSE(IsCircularLink(tNVListLink{&c, "/p/a.zelpl", "shop.db"}, {lb, la}));
    EXPECT_FALSE(IsCircularLink(tNVListLink{&c, "/p/A.zelpl", "General"}, {lb, la}));
    EXPECT_FALSE(IsCircularLink(tNVListLink{&c, "", "General"}, {tNVListLink{&b, "", "General"}}));
    EXPECT_FALSE(IsCircularLink(la, {}));
    EXPECT_EQ(CircularName("Trip"), "Circ ref Trip");
    EXPECT_EQ(CircularName("Circ ref Trip"), "Circ ref Trip");
}
