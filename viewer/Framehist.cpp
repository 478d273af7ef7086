/*
 * Lends the canvases of two images to the environment for its renders to draw on, and edits value
 * 0 of the current effects record through a radio group. A click goes through groupClick into the
 * record, raises the change event and then reloads the group from the record. RollupChange does
 * nothing until SetUp has supplied an environment. The environment then holds raw canvas pointers
 * and a callback into this object, which the destructor takes back.
 */
#include "viewer/Framehist.h"

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "controls/NVRollup.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"

namespace orv {

namespace {
constexpr int kRequestReplay = 34;
}

Tframehist1::Tframehist1(TComponent* owner) : tNVEditorFrame(owner, 249, 249) {
    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(this);
    PageControl1->SetAlign(TAlign::alClient);

    TabSheet1 = new TTabSheet(PageControl1);
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption("Distribution graphs");
    Image1 = new TImage(TabSheet1);
    Image1->SetParent(TabSheet1);
    Image1->SetBounds(2, 2, 220, 200);

    TabSheet2 = new TTabSheet(PageControl1);
    TabSheet2->SetPageControl(PageControl1);
    TabSheet2->SetCaption("Color adjustment graph");
    Image2 = new TImage(TabSheet2);
    Image2->SetParent(TabSheet2);
    Image2->SetBounds(88, 16, 153, 153);
    group = new TNVRadioGroup(TabSheet2);
    group->SetParent(TabSheet2);
    group->SetBounds(8, 16, 73, 153);
    for (const char* c : {"linear", "gamma", "z curve", "s curve", "effect 1", "effect 2"})
        group->Items().Add(c);
    group->SetItemIndex(0);
    group->OnClick = [this](TObject* s) { groupClick(s); };
    PageControl1->SetActivePage(TabSheet2);
}

// A canvas pointer is cleared only while it is still the one handed over by SetUp, so a canvas
// installed by something else since then stays. The flag is switched off only if the frame is
// open, the state in which RollupChange sets it.
Tframehist1::~Tframehist1() {
    if (!env_) return;
    if (canvas1_ && env_->histocanvas == canvas1_) env_->histocanvas = nullptr;
    if (canvas2_ && env_->adjustcanvas == canvas2_) env_->adjustcanvas = nullptr;
    env_->OnGraphsDrawn = nullptr;
    if (rollup_ && !rollup_->Shrunk) env_->autocolour = false;
}

void Tframehist1::blank(TImage& image, bool withSchemeColours) {
    TCanvas& c = image.Canvas();
    if (withSchemeColours) {
        c.Brush.Color = env_ ? TColor(env_->blackcolor) : clBlack;
        c.Pen.Color = env_ ? TColor(env_->greencolor) : clLime;
        c.Brush.Style = TBrushStyle::bsSolid;
    }
    c.Rectangle(0, 0, image.Width() - 1, image.Height() - 1);
}

void Tframehist1::SetUp(tNVEnvironment* env) {
    // Read before setUpFrame, because rollup_ exists once that call returns. A later SetUp
    // therefore skips the positioning and the handler.
    const bool first = rollup_ == nullptr;
    setUpFrame(env, "Color histograms:");
    if (first) {
        rollup_->SetTop(-1);
        rollup_->OnChange = [this](int x, int y) { RollupChange(x, y); };
    }
    Image1->SetBounds(2, 2, 220, 200);
    blank(*Image1, true);
    blank(*Image2, true);
    if (!env_) return;
    canvas1_ = &Image1->Canvas();
    canvas2_ = &Image2->Canvas();
    env_->histocanvas = canvas1_;
    env_->adjustcanvas = canvas2_;
    // The render draws on the canvases behind the images' backs.
    env_->OnGraphsDrawn = [this] {
        Image1->Invalidate();
        Image2->Invalidate();
    };
    env_->autocolour = false;
}

void Tframehist1::UpdateControls() {
    const tnvEffects* e = effects();
    if (!e || updating_) return;
    updating_ = true;
    // If setting the index raises OnClick, groupClick sees updating_ and returns, so loading a
    // value neither writes it back nor fires a change.
    group->SetItemIndex(e->getval(0));
    updating_ = false;
}

void Tframehist1::groupClick(TObject*) {
    tnvEffects* e = effects();
    if (!e || updating_) return;
    const int n = group->ItemIndex();
    // Without a choice the index is negative; 0 to 5 pass and are stored unchanged.
    if (n < 0 || n >= CurveCount) return;
    e->setval(0, n);
    fireChange();
    UpdateControls();
}

void Tframehist1::RollupChange(int, int) {
    if (!env_ || !rollup_) return;
    env_->autocolour = !rollup_->Shrunk;
    if (env_->autocolour)
        env_->Request(this, kRequestReplay);
    else
        blank(*Image1, false);
}

}  // namespace orv
