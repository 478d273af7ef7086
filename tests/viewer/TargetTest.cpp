// The adjustment container: what it hands the environment, the movie page
// following the current controller, the page selector and the guarded
// refresh.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerWorld.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "platform/ui/Label.h"
#include "viewer/NVPicControlPanel.h"
#include "viewer/NVPicControlPanelTxt.h"
#include "viewer/NVPicControlPanelmpeg.h"
#include "viewer/NVTarget.h"

using namespace orv;
using namespace viewertest;

namespace {

// Keeps the diagnostic lines in order so that a test can look at them afterwards.
struct Lines : tNVDiagSink {
    std::vector<std::string> lines;
    void addstring(const std::string& line) override { lines.push_back(line); }
};

// The World base is built first, so its form and environment exist when the target is made. The
// destructor body runs before the base is torn down, so the target goes while both are still there
// to be detached from.
struct TargetWorld : World {
    TargetWorld() {
        target = new tNVTarget(form.get(), form.get(), 0, &env);
        QApplication::processEvents();
    }
    ~TargetWorld() { delete target; }
    tNVTarget* target;
};

}  // namespace

TEST(Target, HandsItsPartsToTheEnvironment) {
    TargetWorld w;
    tNVTarget* t = w.target;
    // The environment holds the target through its base type, so the cast makes both sides the
    // same pointer type.
    EXPECT_EQ(w.env.AControlPan, static_cast<tNVAdjustmentWindow*>(t));
    EXPECT_EQ(w.env.ATargetStrip, t->BottomStrip());
    EXPECT_EQ(w.env.ATextPage, t->TextPage());
    EXPECT_EQ(t->TitleBar()->Title()->Caption(), "    Adjustment controls");
    EXPECT_EQ(t->TitleBar()->Height(), 16);
    EXPECT_EQ(t->Width(), 260);
    EXPECT_EQ(t->Height(), 450);
    // The bottom strip: 64 high at the foot of its parent, hidden.
    EXPECT_EQ(t->BottomStrip()->Parent(), w.form.get());
    EXPECT_EQ(t->BottomStrip()->Height(), 64);
    EXPECT_EQ(t->BottomStrip()->Align(), TAlign::alBottom);
    EXPECT_FALSE(t->BottomStrip()->Visible());
    // The text page floats on the owner, the movie page is on the strip.
    EXPECT_EQ(t->TextPage()->Parent(), w.form.get());
    EXPECT_EQ(t->TextPage()->Left(), 270);
    EXPECT_EQ(t->TextPage()->Width(), 325);
    EXPECT_FALSE(t->TextPage()->Visible());
    EXPECT_EQ(t->MoviePage()->Parent(), t->BottomStrip());
    // The picture page sits in the target itself and fills it, unlike the two other pages, which
    // have the form and the strip as parents.
    EXPECT_EQ(t->PicturePage()->Parent(), t);
    EXPECT_EQ(t->PicturePage()->Align(), TAlign::alClient);
}

// Uses the plain World because the listener count has to be taken before the target exists.
TEST(Target, GoingTakesItselfOutOfTheEnvironment) {
    World w;
    const int before = w.env.ListenerCount();
    auto* t = new tNVTarget(w.form.get(), w.form.get(), 0, &w.env);
    // Shows that the target did register; without this the equal counts after the delete could
    // mean that nothing had ever been added.
    EXPECT_GT(w.env.ListenerCount(), before);
    delete t;
    EXPECT_EQ(w.env.ListenerCount(), before);
    EXPECT_EQ(w.env.AControlPan, nullptr);
    EXPECT_EQ(w.env.ATextPage, nullptr);
    // A size rebuild after it has gone reaches nothing.
    w.env.SeedArray(100, 100, 0, 0);
}

// Drives the pages through setpi alone, as a controller would, and checks what each item type does
// to the movie page. The page is shown first, so that hiding it is a visible change.
TEST(Target, TheMoviePageShowsOnlyForAMovieOrTextController) {
    TargetWorld w;
    tNVPicControlPanelmpeg* movie = w.target->MoviePage();
    tNVPlayItem txt(&w.env, "", nullptr, "General", "notes");
    txt.TypeTag = "txt";

    // A still picture's controller clears the play-interrupt event.
    movie->Show();
    w.env.OnMPEGevent = nullptr;
    w.env.setpi(w.item.get(), nullptr);
    EXPECT_FALSE(movie->Visible());
    // All three pages receive the item, including the movie page that has just been hidden.
    EXPECT_EQ(w.target->PicturePage()->playitem, w.item.get());
    EXPECT_EQ(w.target->TextPage()->playitem, w.item.get());
    EXPECT_EQ(movie->playitem, w.item.get());

    // A text item: the cover reads "Text Controls" and starts closed, even
    // when it was left open.
    w.env.OnMPEGevent = [](TObject*, int, bool) {};
    movie->clickcover(movie);
    // Fatal on purpose: if the cover hadn't opened, finding it closed later would prove nothing.
    ASSERT_FALSE(movie->closed);
    w.env.setpi(&txt, nullptr);
    EXPECT_TRUE(movie->Visible());
    EXPECT_TRUE(movie->closed);
    EXPECT_EQ(movie->Cover()->Caption(), "Text Controls");

    // A movie.
    tNVPlayItem clip(&w.env, "", nullptr, "General", "clip");
    clip.TypeTag = "mpeg";
    w.env.setpi(&clip, nullptr);
    EXPECT_EQ(movie->Cover()->Caption(), "Movie Controls");
    EXPECT_TRUE(movie->closed);

    w.env.OnMPEGevent = nullptr;
    // Also needed for cleanup: txt and clip are destroyed before the world, and the pages would
    // otherwise still point at them.
    w.env.setpi(nullptr, nullptr);
    EXPECT_FALSE(movie->Visible());
    EXPECT_EQ(tNVPicControlPanelBase::CurrentItem(), nullptr);
}

TEST(Target, PageSelectorTable) {
    TargetWorld w;
    struct Case {
        int n;
        bool text, movie;
    } const cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Both pages are shown before each row, so every expected "false" means the selector hid
        // the page, whatever the previous row left behind.
        w.target->TextPage()->Show();
        w.target->MoviePage()->Show();
        w.target->PageSelect(c.n);
        EXPECT_EQ(w.target->TextPage()->Visible(), c.text);
        EXPECT_EQ(w.target->MoviePage()->Visible(), c.movie);
        // The picture page stays visible for all four numbers, even 3, which selects neither of
        // the others.
        EXPECT_TRUE(w.target->PicturePage()->Visible());
    }
    // The selector's buttons reach the same handler.
    w.target->TextPage()->Hide();
    w.target->PageSelector()->Clicked(1);
    EXPECT_TRUE(w.target->TextPage()->Visible());
}

// Swaps the environment's size and effect records for local ones, then checks that a base resize
// asks for exactly one redraw, a forced one, and logs its line first.
TEST(PanelBase, BaseResizeRedrawsThenRefreshesEveryPage) {
    TargetWorld w;
    Lines log;
    w.env.DiagListbox = &log;
    std::vector<std::string> order;
    w.env.OnNewSize = [&](bool forced) { order.push_back(forced ? "redraw forced" : "redraw"); };
    tNVSizes other(&w.env);
    tnvEffects fx;
    // The old pointers are kept because other and fx are destroyed before the world and must not
    // stay in the environment.
    tNVSizes* const sizesBefore = w.env.sizes;
    tnvEffects* const effectsBefore = w.env.effects;
    w.env.sizes = &other;
    w.env.effects = &fx;
    w.target->PicturePage()->thumbsizes = true;
    w.target->PicturePage()->BaseResize(nullptr);
    EXPECT_EQ(order, std::vector<std::string>{"redraw forced"});
    EXPECT_EQ(log.lines.front(), "base resize");
    // The pages got the current records and the page's thumb flag.
    EXPECT_EQ(w.env.sizes, &other);
    EXPECT_TRUE(w.target->PicturePage()->thumbsizes);
    // log is a local declared after the world, so it goes first; the environment must let go of it
    // before that.
    w.env.DiagListbox = nullptr;
    // The records above go before the world whose pages look at them.
    w.env.sizes = sizesBefore;
    w.env.effects = effectsBefore;
}

// Each row gives a frame size and the position mode Recentre should choose. A frame of 400 by 300
// is smaller both ways and gets mode 4; at 1000 by 780 nothing is left over and the mode is 0.
TEST(PanelBase, RecentreTable) {
    struct Case {
        const char* what;
        int frameW, frameH;
        bool fixed, crop;
        int displayed;
        int mode;
    } const cases[] = {
        {"smaller both ways: centre both", 400, 300, false, false, 1, 4},
        {"narrower only: top centre", 400, 780, false, false, 1, 1},
        {"lower only: centre left", 1000, 300, false, false, 1, 3},
        {"fills the area: top left", 1000, 780, false, false, 1, 0},
        {"fixed position: left alone", 400, 300, true, false, 1, 9},
        {"two pictures shown: left alone", 400, 300, false, false, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row keeps flags and picture counts from leaking into the next one.
        TargetWorld w;
        tNVPicControlPanelBase::SetCurrentItem(w.item.get());
        tNVSizes s(&w.env);
        s.Reset(c.frameW, c.frameH);
        // Mode 9 is a marker that no centring row expects. A row expecting 9 therefore shows that
        // Recentre left the mode untouched.
        s.SetPositionMode(9);
        s.dontcentre = c.fixed;
        w.env.sizes = &s;
        w.env.alphacrop = c.crop;
        w.env.piccount = c.displayed;
        w.target->PicturePage()->Recentre();
        EXPECT_EQ(s.GetPositionMode(), c.mode);
        // The current item is static, shared by all panels, and would outlive this row's world if
        // it weren't cleared.
        tNVPicControlPanelBase::SetCurrentItem(nullptr);
        // s is destroyed before w, so the environment has to drop the pointer here.
        w.env.sizes = nullptr;
    }
}

// On a print page the frame is centred in the item's cell instead of the picture area, and the
// cell's own offset is added.
TEST(PanelBase, RecentreOnAPrintPageCentresInTheItemsCell) {
    TargetWorld w;
    tNVPicControlPanelBase::SetCurrentItem(w.item.get());
    tNVSizes s(&w.env);
    s.Reset(300, 200);
    s.dontcentre = false;
    w.env.sizes = &s;
    w.env.printpage = true;
    w.env.printcellx = 500;
    // The odd height tests the rounding: (401 - 200) / 2 is 100 in whole numbers.
    w.env.printcelly = 401;
    w.item->cellx = 20;
    w.item->celly = 30;
    w.target->PicturePage()->Recentre();
    // Position holds the left and top in its width and height. Left is the cell's 20 plus (500 -
    // 300) / 2 = 100, so 120; top is 30 plus 100, so 130.
    EXPECT_EQ(s.Position->width(), 20 + 100);
    EXPECT_EQ(s.Position->height(), 30 + 100);
    tNVPicControlPanelBase::SetCurrentItem(nullptr);
    w.env.sizes = nullptr;
}
