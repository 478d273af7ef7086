/*
 * Builds two panels of playback buttons and turns clicks into numeric codes. tNVPlayControl
 * reports a button index or a menu tag through onclicked; tNVmoviecontrol embeds one without
 * options and translates its indexes, together with the sliders and tag buttons, into play
 * commands sent through OnPlay. Reports come the other way through OnNotify, which updates the
 * position slider, the play button and the range text. Moving the slider from a report must not
 * send a command again, so setpos blocks its handler meanwhile.
 */
#include "viewer/NVPlayControl.h"

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVslider.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Format.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"

namespace orv {

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kClear = 0xFF00FF;  // the glyphs' transparent colour
constexpr TColor kInk = 0x202020;

// Fills both end columns and rows 5 to 14, ten pixels high.
void Bar(TBitmap& b, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
        for (int y = 5; y <= 14; ++y) b.SetPixel(x, y, kInk);
}

/// A triangle from x0 to x1 pointing right (apex at x1) or left (at x0).
void Arrow(TBitmap& b, int x0, int x1, bool right) {
    for (int x = x0; x <= x1; ++x) {
        const int fromApex = right ? x1 - x : x - x0;
        // Half the height grows from 0 at the apex to 5 at the base in whole steps. The column at
        // the apex covers rows 9 and 10, the one at the base rows 4 to 15. x1 must be greater than
        // x0, or this divides by zero.
        const int half = fromApex * 5 / (x1 - x0);
        for (int y = 10 - half - 1; y <= 9 + half + 1; ++y) b.SetPixel(x, y, kInk);
    }
}

TBitmap Glyph(int n) {
    TBitmap b(20, 20);
    // The background is painted in the mask colour first, so that everything the drawing leaves
    // alone becomes transparent in the image list.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) b.SetPixel(x, y, kClear);
    switch (n) {
        case 0: Bar(b, 4, 5); Arrow(b, 6, 14, false); break;
        case 1: Arrow(b, 6, 13, false); break;
        case 2: Arrow(b, 6, 15, true); break;
        case 3: Arrow(b, 6, 13, true); break;
        case 4: Arrow(b, 5, 13, true); Bar(b, 14, 15); break;
        // Three lines, two pixels thick, for the options button.
        default:
            for (int y : {5, 9, 13})
                for (int x = 4; x <= 15; ++x) {
                    b.SetPixel(x, y, kInk);
                    b.SetPixel(x, y + 1, kInk);
                }
            break;
    }
    return b;
}

TMenuItem* Entry(TComponent* owner, TMenuItem* parent, const std::string& caption, int tag, TNotifyEvent click) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    // The tag is what MenuClick reports, so it has to be distinct among the entries and from the
    // button indexes.
    item->Tag = tag;
    item->SetVisible(true);
    item->SetEnabled(true);
    item->OnClick = std::move(click);
    parent->Add(item);
    return item;
}

}  // namespace

TImageList* PlayControlImages() {
    // Built on first use and then shared by the panels that bring no images of their own. It has
    // no owner and is not freed here, so a panel must not delete it.
    static TImageList* images = [] {
        auto* list = new TImageList(nullptr);
        list->SetSize(20, 20);
        for (int i = 0; i < 6; ++i) list->AddMasked(Glyph(i), kClear);
        return list;
    }();
    return images;
}

// ---------------------------------------------------------------- play control

tNVPlayControl::tNVPlayControl(tNVEnvironment* env, bool withOptions, TWinControl* owner, TImageList* images)
    : tnvpanel(owner), env_(env) {
    SetParent(owner);
    SetParentColor(true);
    SetParentShowHint(true);
    SetBevelWidth(1);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetHeight(20);
    SetCaption("");

    std::vector<std::string> captions = {"", "", "play", "", ""};
    if (withOptions) captions.push_back("Options");
    std::vector<std::string> glyphs;
    // A glyph is named by its button's index, the order in which PlayControlImages adds its
    // drawings.
    for (size_t i = 0; i < captions.size(); ++i) glyphs.push_back(std::to_string(i));
    buttons_ = new tNVButtonGroup(this, captions, glyphs, images ? images : PlayControlImages(), true, false);
    static const char* const kListHints[] = {"Go to first playitem", "Go to prev playitem", "Start / Stop autoplay",
                                             "Go to next playitem", "Go to bottom playitem", "Adjust autoplay options"};
    static const char* const kFrameHints[] = {"Go to first frame", "Go to prev frame", "Start / Stop ",
                                              "Go to next frame", "Go to end frame"};
    // The frame hints have five entries and the list hints six, so the choice must follow the same
    // flag that added the sixth button.
    for (int i = 0; i < buttons_->Count(); ++i) buttons_->Sethint(i, withOptions ? kListHints[i] : kFrameHints[i]);
    buttons_->layout = TButtonLayout::blGlyphTop;

    popup_ = new TPopupMenu(this);
    TMenuItem* root = popup_->Items();
    // Menu tags share onclicked with the buttons: 7, 8 and 9 for the top entries, 20 to 30 for
    // speeds and 35 to 37 for directions. Speed 4 therefore arrives as 24, clear of the button
    // indexes 0 to 4.
    auto click = [this](TObject* s) { MenuClick(s); };
    speedMenu_ = Entry(popup_, root, "Set replay speed:", 7, click);
    for (int i = 0; i <= 10; ++i) {
        const std::string cap = i == 0 ? "0 - slowest" : i == 10 ? "10 - fastest" : std::to_string(i);
        Entry(popup_, speedMenu_, cap, 20 + i, click);
    }
    dirMenu_ = Entry(popup_, root, "Set replay direction", 8, click);
    Entry(popup_, dirMenu_, "Forward", 35, click);
    Entry(popup_, dirMenu_, "Backward", 36, click);
    Entry(popup_, dirMenu_, "Random", 37, click);
    loop_ = Entry(popup_, root, "Loop on/off", 9, click);

    buttons_->SetAlign(TAlign::alClient);
    buttons_->Clicked = [this](int n) { ButtonClick(n); };
    buttons_->covered = false;
    buttons_->elastic = false;
    buttons_->beffect = 5;
    buttons_->SetIndCol(2, kRed);
    if (withOptions) {
        static constexpr int kWidths[] = {23, 23, 33, 23, 23, 50};
        for (int i = 0; i < 6; ++i) buttons_->SetWidth(i, kWidths[i]);
        SetWidth(205);
    }
    buttons_->Relayout();
}

tNVPlayControl::~tNVPlayControl() = default;

TMenuItem* tNVPlayControl::SpeedEntry(int i) const {
    // An index out of range gives null, which lets updatestatus pass on values it has not checked.
    return i >= 0 && i < speedMenu_->Count() ? speedMenu_->Items(i) : nullptr;
}

TMenuItem* tNVPlayControl::DirectionEntry(int i) const {
    return i >= 0 && i < dirMenu_->Count() ? dirMenu_->Items(i) : nullptr;
}

void tNVPlayControl::ButtonClick(int n) {
    if (n == 5) {
        const TPoint at = buttons_->ClientToScreen(TPoint{0, 0});
        popup_->Popup(at.x + 50, at.y - 10);
        // The options button opens the menu and is then reported as -1, so the listener sees a
        // click but no play button. The chosen entry is reported separately through MenuClick.
        n = -1;
    }
    if (onclicked) onclicked(n, buttons_->shiftkey);
}

void tNVPlayControl::MenuClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (item && onclicked) onclicked(item->Tag, false);
}

void tNVPlayControl::updatestatus(int speed) {
    TMenuItem* root = popup_->Items();
    // Ticks are cleared on the top entries and one level below, which is as deep as this menu
    // goes, before the current ones are set.
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* e = root->Items(i);
        e->SetChecked(false);
        for (int j = 0; j < e->Count(); ++j) e->Items(j)->SetChecked(false);
    }
    // A speed outside 0 to 10 ticks no speed.
    if (TMenuItem* s = SpeedEntry(speed)) s->SetChecked(true);
    if (env_) {
        // Fwd serves as an index into the direction entries: 0 ticks Forward, 1 Backward, 2
        // Random, and other values none.
        if (TMenuItem* d = DirectionEntry(env_->Fwd)) d->SetChecked(true);
        loop_->SetChecked(env_->Loop);
    }
}

void tNVPlayControl::setindcol(TColor colour) {
    buttons_->SetIndCol(2, colour);
    // Red stands for stopped, when the button offers "play"; any other colour makes it offer
    // "stop".
    buttons_->SetCap(2, colour == kRed ? "play" : "stop");
}

// ---------------------------------------------------------------- movie control

tNVmoviecontrol::tNVmoviecontrol(tNVEnvironment* env, TWinControl* owner) : tnvpanel(owner), env_(env) {
    SetParent(owner);
    SetParentShowHint(true);
    SetParentColor(true);
    SetHeight(50);
    SetWidth(180);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetCaption("");
    // Starts hidden, so the children below are built without being seen.
    Hide();
    playing_ = false;

    auto panel = [this](int width) {
        auto* p = new tnvpanel(this);
        p->SetParent(this);
        p->SetWidth(width);
        p->SetBevelWidth(1);
        p->SetBevelOuter(TBevelCut::bvNone);
        p->SetBevelInner(TBevelCut::bvNone);
        p->SetParentColor(true);
        p->SetParentShowHint(true);
        p->SetCaption("");
        return p;
    };
    right_ = panel(130);
    right_->SetAlign(TAlign::alRight);
    right_->Hide();
    left_ = panel(120);
    left_->SetLeft(0);
    left_->SetAlign(TAlign::alClient);

    range_ = new TLabel(right_);
    range_->SetParent(right_);
    range_->SetHeight(36);
    range_->SetAlign(TAlign::alClient);
    range_->SetWordWrap(true);
    range_->SetWidth(200);
    range_->Hide();

    auto separator = [this](int top, TAlign align) {
        auto* s = new tnvpanel(left_);
        s->SetParent(left_);
        s->SetTop(top);
        s->SetHeight(3);
        s->SetAlign(align);
        s->SetColor(0);
        s->SetBevelOuter(TBevelCut::bvNone);
        s->SetBevelInner(TBevelCut::bvNone);
        s->SetCaption("");
        return s;
    };

    speedSlider_ = new tNVslider(left_);
    speedSlider_->setmax(10);
    speedSlider_->SetTop(1000);  // aligned to the top below the others
    speedSlider_->SetAlign(TAlign::alTop);
    // The position is set before onchange is assigned, so the starting value cannot send a speed
    // command. Without an environment the slider starts at 5.
    speedSlider_->setpos(env_ ? env_->textspeed : 5);
    speedSlider_->onchange = [this](TObject*, int n) { speedChange(n); };
    speedSlider_->setbgcap("Speed");
    speedSlider_->SetHeight(16);
    speedSlider_->setlabs(false, false);

    // Made without options, so there are five buttons and the popup menu cannot be opened from
    // here.
    play_ = new tNVPlayControl(env_, false, left_, nullptr);
    play_->SetAlign(TAlign::alTop);
    play_->SetTop(0);
    play_->SetWidth(150);
    play_->SetHeight(15);
    play_->onclicked = [this](int n, bool) { playClick(n); };

    separator(20, TAlign::alTop);

    posSlider_ = new tNVslider(left_);
    posSlider_->setmax(100);
    posSlider_->SetTop(40);
    posSlider_->SetAlign(TAlign::alTop);
    // As with the speed slider, the handler is attached after the starting position is set.
    posSlider_->setpos(0);
    posSlider_->onchange = [this](TObject*, int n) { positionChange(n); };
    posSlider_->SetWidth(96);
    posSlider_->SetHeight(10);
    posSlider_->SetHint("position within movie");
    posSlider_->setlabs(false, false);

    separator(60, TAlign::alTop);

    tags_ = new tNVButtonGroup(left_, {"Tag start", "Tag stop", "Split here"}, {}, nullptr, true, false);
    tags_->bpr = 3;
    tags_->SetBevelWidth(1);
    tags_->SetBevelOuter(TBevelCut::bvNone);
    tags_->SetWidth(140);
    tags_->SetHeight(18);
    tags_->SetAlign(TAlign::alClient);
    tags_->beffect = 1;
    tags_->Clicked = [this](int n) { tagClick(n); };
    tags_->Sethint(0, "This playitem is to start playing the movie from this frame");
    tags_->Sethint(1, "This playitem is to stop playing the movie at this frame");
    tags_->Sethint(2, "Make 2 playitems, one playing up to this frame, the next starting here");

    separator(0, TAlign::alBottom);
}

tNVmoviecontrol::~tNVmoviecontrol() = default;

void tNVmoviecontrol::send(int code) {
    // Every command of this panel leaves here; without a listener it is dropped.
    if (OnPlay) OnPlay(this, code, false);
}

void tNVmoviecontrol::speedChange(int n) {
    (void)n;
    if (env_) env_->textspeed = speedSlider_->pos();
    // Speeds are shifted by 10 to keep them apart from the play commands 0 to 8: speed 5 is sent
    // as 15. The environment's text speed is updated first, so a listener already finds the new
    // value there.
    send(speedSlider_->pos() + 10);
}

void tNVmoviecontrol::playClick(int n) {
    if (!OnPlay) return;
    switch (n) {
        case 0: send(0); break;
        case 1: send(1); break;
        // The middle button depends on the last report: 7 stops what is playing and 4 starts it.
        // The buttons after it are shifted down by one, so index 3 sends 2 and index 4 sends 3.
        case 2: send(playing_ ? 7 : 4); break;
        case 3: send(2); break;
        case 4: send(3); break;
        default: break;
    }
}

void tNVmoviecontrol::tagClick(int n) {
    // The gap at 7 is the stop command, so "Split here" sends 8.
    static constexpr int kCodes[] = {5, 6, 8};
    if (OnPlay && n >= 0 && n <= 2) send(kCodes[n]);
}

void tNVmoviecontrol::positionChange(int n) {
    (void)n;
    // Positions travel as negative numbers to keep them apart from commands: 40 is sent as -40.
    // Position 0 is sent as 0, the same code as the first-frame button.
    if (!updating_ && OnPlay) send(-posSlider_->pos());
}

void tNVmoviecontrol::setpi(TObject* item) {
    // Null or an object of another class leaves no current item, and the controls keep their last
    // look. Tags other than "txt" and "mpeg" also leave the layout unchanged.
    item_ = dynamic_cast<tNVPlayItem*>(item);
    if (!item_) return;
    if (item_->TypeTag == "txt") {
        tags_->Hide();
        speedSlider_->Show();
        if (Parent()) Parent()->SetWidth(170);
    } else if (item_->TypeTag == "mpeg") {
        if (Parent()) Parent()->SetWidth(180);
        tags_->Show();
        speedSlider_->Hide();
    }
}

void tNVmoviecontrol::showStatus() {
    // A text item does not put its range text in the status line.
    if (env_ && item_ && item_->TypeTag != "txt") env_->setstatus(range_->Caption());
}

void tNVmoviecontrol::OnNotify(TObject* sender, int progress, const std::string& status, bool playing) {
    // Accepts reports from the control itself or its current item. The null test matters when
    // there is no item: a null sender would otherwise equal item_ and pass.
    if (sender != this && (sender == nullptr || sender != item_)) return;
    playing_ = playing;
    // Has to run before the caption is composed, since it rebuilds rangeText_ and overwrites the
    // label.
    setpos(progress);
    play_->setindcol(playing ? kLime : kRed);
    // The range text is the one setpos built, so that reports without a
    // current sizes record do not pile up on the label.
    range_->SetCaption(rangeText_ + " - now on " + status);
    showStatus();
}

void tNVmoviecontrol::setpos(int n) {
    // The position is recorded even when there is no sizes record; the text and the slider then
    // keep their previous state.
    position = n;
    if (!env_ || !env_->sizes) return;
    const int s = env_->sizes->startpos, e = env_->sizes->endpos;
    std::string text;
    // Zero at either end means that end is not limited. A start of 120 with an end of 0 reads
    // "Playing from frame 120", and 120 with 300 reads "Playing frames 120 to 300".
    if (s == 0 && e == 0)
        text = "Playing all frames";
    else if (e == 0)
        text = Format("Playing from frame %d", {s});
    else if (s == 0)
        text = Format("Playing up to frame %d", {e});
    else
        text = Format("Playing frames %d to %d", {s, e});
    rangeText_ = text;
    range_->SetCaption(text);
    // The slider is moved with its handler taken off and updating_ set, so following the movie
    // does not send the position back as a seek command. The handler is put back before the flag
    // is cleared.
    updating_ = true;
    auto handler = std::move(posSlider_->onchange);
    posSlider_->onchange = nullptr;
    posSlider_->setpos(n);
    posSlider_->Invalidate();
    posSlider_->onchange = std::move(handler);
    updating_ = false;
    showStatus();
}

}  // namespace orv
