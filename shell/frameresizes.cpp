/*
 * Lets the user settle on a width and height, kept in two spin edits until ok is pressed. Clicking
 * a radio item writes its size into the spin edits, while typing into them clears the radio
 * choice; a flag shared across the file tells the two kinds of change apart. SetUp links the frame
 * to an environment, which supplies the starting size and receives the accepted one.
 */
#include "shell/frameresizes.h"

#include "collection/NVEnvironment.h"
#include "platform/base/Dialogs.h"

namespace orv {

namespace {

// On while the frame itself writes into the spin edits.
bool settingInProgress = false;

// Guards must not nest: the flag is a plain bool, so the end of an inner one would turn it off for
// the outer one too.
struct Setting {
    Setting() { settingInProgress = true; }
    ~Setting() { settingInProgress = false; }
};

}  // namespace

TFrameSizes::TFrameSizes(TComponent* owner) : TFrame(owner) {
    SetBounds(0, 0, 278, 302);
    tnvpanel3 = new tnvpanel(this);
    tnvpanel3->SetParent(this);
    tnvpanel3->SetBounds(7, 40, 266, 225);
    tnvpanel3->SetBevelOuter(TBevelCut::bvLowered);
    tnvpanel3->SetCaption("");
    Label3 = new TLabel(this);
    Label3->SetParent(tnvpanel3);
    Label3->SetAlign(TAlign::alTop);
    Label3->SetWordWrap(true);
    Label3->SetTransparent(true);
    Label3->SetCaption("How big would you like your resized photos to be?");
    RadioGroup1 = new TNVRadioGroup(this);
    RadioGroup1->SetParent(tnvpanel3);
    RadioGroup1->SetBounds(4, 32, 254, 110);
    RadioGroup1->SetColumns(2);
    for (const char* item : {"640*480", "800*600", "1000*750", "1200*900", "1600*1200", "Viewscreen size"})
        RadioGroup1->Items().Add(item);
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };
    SpinEdit1 = new tNVSpinEdit(tnvpanel3);
    SpinEdit1->SetBounds(89, 160, 78, 31);
    SpinEdit1->minvalue = 0;
    SpinEdit1->maxvalue = 10000;
    // The starting value is set before OnChange is assigned, so it cannot reach the change
    // handler.
    SpinEdit1->setvalue(300);
    SpinEdit1->Field()->Font.Color = clPurple;
    SpinEdit1->OnChange = [this](TObject* s) { SpinEdit1Change(s); };
    SpinEdit2 = new tNVSpinEdit(tnvpanel3);
    SpinEdit2->SetBounds(181, 160, 76, 31);
    SpinEdit2->minvalue = 0;
    SpinEdit2->maxvalue = 10000;
    SpinEdit2->setvalue(300);
    SpinEdit2->OnChange = [this](TObject* s) { SpinEdit2Change(s); };
    Label1 = new TLabel(this);
    Label1->SetParent(tnvpanel3);
    Label1->SetLeft(8);
    Label1->SetTop(168);
    Label1->SetTransparent(true);
    Label1->SetCaption("Custom:");
    auto button = [this](int x, const char* caption) {
        return MakeFaceButton(this, this, Rect(x, 272, x + 105, 272 + 22), caption);
    };
    tnvspeedbut1 = button(8, "cancel");
    tnvspeedbut1->OnClick = [this](TObject* s) { tnvspeedbut1Click(s); };
    tnvspeedbut2 = button(168, "ok");
    tnvspeedbut2->OnClick = [this](TObject* s) { tnvspeedbut2Click(s); };
}

void TFrameSizes::SetUp(tNVEnvironment* env) {
    // A repeated call with the same environment leaves typed values and visibility alone. A first
    // call with nullptr also stops here, since env_ starts out null.
    if (env == env_) return;
    env_ = env;
    if (!title_) title_ = new tNVRollup(this, env_, "Picture Sizes", true, true, "");
    {
        Setting s;
        if (env_) {
            SpinEdit1->Font.Name = env_->mainfontname;
            SpinEdit2->Font.Name = env_->mainfontname;
            int w = env_->stdwidth, h = env_->stdheight;
            // Width and height are replaced separately: a standard 640 by 480 with a remembered
            // 1000 and 0 gives 1000 by 480.
            if (env_->lastresizedx > 0) w = env_->lastresizedx;
            if (env_->lastresizedy > 0) h = env_->lastresizedy;
            SpinEdit1->setvalue(w);
            SpinEdit2->setvalue(h);
        }
    }
    Hide();
}

void TFrameSizes::RadioGroup1Click(TObject*) {
    // Without the guard, a change event from setvalue would reach the change handlers and clear
    // the item just clicked.
    Setting s;
    static constexpr int sizes[5][2] = {{640, 480}, {800, 600}, {1000, 750}, {1200, 900}, {1600, 1200}};
    const int i = RadioGroup1->ItemIndex();
    // Item 2 writes 1000 and 750; index -1 matches neither branch and leaves the size as it is.
    if (i >= 0 && i < 5) {
        SpinEdit1->setvalue(sizes[i][0]);
        SpinEdit2->setvalue(sizes[i][1]);
    } else if (i == 5) {
        if (BeforeViewscreen) BeforeViewscreen();
        // With neither a hook nor an environment the area is 0 by 0, which ok then refuses.
        const TPoint area = ViewscreenSize ? ViewscreenSize() : (env_ ? env_->ParentSize() : TPoint{});
        SpinEdit1->setvalue(area.x);
        SpinEdit2->setvalue(area.y);
    }
}

void TFrameSizes::SpinEdit1Change(TObject*) {
    if (!settingInProgress) RadioGroup1->SetItemIndex(-1);
}

void TFrameSizes::SpinEdit2Change(TObject*) {
    if (!settingInProgress) RadioGroup1->SetItemIndex(-1);
}

void TFrameSizes::tnvspeedbut1Click(TObject*) { Hide(); }

void TFrameSizes::tnvspeedbut2Click(TObject*) {
    const int w = SpinEdit1->value(), h = SpinEdit2->value();
    // The spin edits allow 0, so it has to be caught here, before the environment remembers it.
    if (w <= 0 || h <= 0) {
        // A size of nothing would fall back to the current item's sizes.
        ShowMessage("Please give a width and a height above 0.");
        return;
    }
    if (env_) {
        env_->lastresizedx = w;
        env_->lastresizedy = h;
    }
    Hide();
    // By now the size is stored and the frame hidden, so the handler sees the finished state.
    if (OnOK) OnOK(false, w, h);
}

}  // namespace orv
