/*
 * Builds a strip of buttons, either one row or one column, lays them out and reports presses by
 * index through the Clicked and ClickedR callbacks. Mouse clicks, menu items and keys lead to
 * these callbacks, and `ind` keeps the button last used so that the arrow keys can go on from
 * there. A cover panel can lie over the strip and slide aside. One timer serves both the repeat of
 * a held button and the cover's return, with held_ telling the two apart. The constructor has to
 * finish building before any layout runs.
 */
#include "controls/NVButtonGroup.h"

#include <algorithm>

#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/ImageList.h"

namespace orv {

namespace {
// Starts at 1 because setgroup uses index 0 for buttons that are not grouped; each strip takes the
// next number as its own.
int instanceCounter = 1;
// The position of a letter is the index of its button: "E" stands for button 2. keydown looks
// letters up here and getactions shows them; buttons after the twelfth have none.
constexpr const char* kLetters = "QWERTYUIOPAS";
constexpr uint16_t kLeft = 37, kRight = 39, kEnter = 13;

// The piece starts hidden. FixOneRow decides on its width and whether it shows, and uses only the
// pair with index 0.
tnvpanel* endPiece(tNVButtonGroup* g, int effect) {
    auto* p = new tnvpanel(g);
    p->SetParent(g);
    p->SetWidth(15);
    p->Hide();
    p->SetColor(clNone);
    p->Effect = effect;
    return p;
}

tnvpanel* coverPanel(TComponent* owner, TWinControl* parent) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    p->SetBevelOuter(TBevelCut::bvLowered);
    p->SetBevelInner(TBevelCut::bvRaised);
    p->SetBevelWidth(1);
    p->Effect = 0;
    p->SetColor(clNone);
    return p;
}
}  // namespace

// `glyphs` holds image indexes as text and may be shorter than `captions`; a missing or unreadable
// entry counts as -1, which means no picture.
tNVButtonGroup::tNVButtonGroup(TComponent* owner, const std::vector<std::string>& captions,
                               const std::vector<std::string>& glyphs, TImageList* images, bool horizontal,
                               bool perButtonPopups)
    : tnvpanel(owner), caplist(captions), perButtonPopups_(perButtonPopups), horizontal_(horizontal),
      instance_(instanceCounter++), images_(images), timer_(std::make_unique<TTimer>()) {
    // An owner that is no window control leaves the parent unset here; openPopup then takes its
    // positions as screen coordinates.
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    Effect = 5;
    SetColor(clNone);
    timer_->SetInterval(20000);
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { tick(); };

    const int count = static_cast<int>(captions.size());
    if (count == 0) ShowMessage("no caps");
    // Each button gets 22 pixels, so five captions make a row of 110 x 22. An empty row keeps its
    // present width instead of shrinking to 0.
    if (horizontal) {
        SetBounds(Left(), Top(), count > 0 ? 22 * count : Width(), 22);
    } else {
        SetBounds(Left(), Top(), 22, 22 * count);
    }
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetBevelWidth(1);
    SetCaption("");

    for (int i = 0; i < count; ++i) {
        int glyph = -1;
        if (i < static_cast<int>(glyphs.size())) glyph = StrToIntDef(glyphs[static_cast<size_t>(i)], -1);
        addButton(captions[static_cast<size_t>(i)], glyph);
        leftEnds_.push_back(endPiece(this, 6));
        rightEnds_.push_back(endPiece(this, 7));
    }
    // Buttons per row: a horizontal strip is one row holding them all, a vertical one has a row
    // for each button.
    bpr = horizontal ? count : 1;
    BringToFront();
    layout = TButtonLayout::blGlyphLeft;

    // The glyph value -2 keeps this button out of butlist_, so the layout rows, showselected and
    // setgroup pass it by. Its click handler is replaced below.
    backbut_ = addButton("", -2);
    popup_ = new TPopupMenu(backbut_);
    // With tag base 0, menu item i calls Clicked with the same number as button i.
    fillPopup(popup_, 0, captions);
    backbut_->OnClick = [this](TObject*) {
        // prepopup runs before the menu opens, so a tick it sets through SetTick already shows.
        if (prepopup) prepopup(this);
        openPopup(popup_, Left() + 50, Top() - 10);
    };
    backbut_->SetAlign(TAlign::alClient);
    backbut_->Effect = 4;
    backbut_->SetLayout(TButtonLayout::blGlyphLeft);

    cover_ = coverPanel(this, this);
    cover_->Hide();
    cover_->OnClick = [this](TObject* s) { clickcover(s); };
    cover_->SetCaption("");
    cover_->shiny = true;
    cover_->Font.Color = Font.Color;
    // The grip is a child of the cover and moves with it. It sits on the edge that stays in view
    // when the cover slides away: the right one of a row, the top one of a column.
    grip_ = coverPanel(this, cover_);
    if (horizontal) {
        grip_->SetWidth(7);
        grip_->SetAlign(TAlign::alRight);
    } else {
        grip_->SetHeight(7);
        grip_->SetAlign(TAlign::alTop);
    }
    grip_->OnClick = [this](TObject* s) { clickcover(s); };

    // Set only now because Relayout uses backbut_ and cover_; a Resize during construction returns
    // at once.
    built_ = true;
    Relayout();
}

tNVButtonGroup::~tNVButtonGroup() {
    // Keeps a late Resize from laying out parts that are being torn down.
    built_ = false;
    timer_->SetEnabled(false);
}

// Creates a button whose Tag is its position in butlist_, which is how the click handlers find the
// index again. The bounds set here are provisional; Relayout replaces them for the buttons it
// places.
tnvspeedbut* tNVButtonGroup::addButton(const std::string& caption, int glyph) {
    const int n = Count();
    auto* b = new tnvspeedbut(this);
    b->SetParent(this);
    b->OnClick = [this](TObject* s) { buttonClick(s); };
    // Records the mouse button and Shift for buttonClick. A repeating button fires at once, again
    // after 500 ms and then every 100 ms, as tick shortens the interval: roughly at 0, 500, 600
    // and 700 ms.
    b->OnMouseDown = [this, b](TObject*, TMouseButton mb, TShiftState s, int, int) {
        shiftkey = (s & ssShift) != 0;
        lastMouse_ = mb;
        if (b->repeating) {
            timer_->SetInterval(500);
            held_ = b;
            buttonClick(b);
            timer_->SetEnabled(true);
        }
    };
    b->OnMouseUp = [this](TObject*, TMouseButton mb, TShiftState s, int, int) {
        timer_->SetEnabled(false);
        held_ = nullptr;
        shiftkey = (s & ssShift) != 0;
        lastMouse_ = mb;
    };
    b->SetGroupIndex(0);
    b->SetAllowAllUp(false);
    b->repeating = false;
    const int bw = BevelWidth();
    if (horizontal_)
        b->SetBounds(22 * n + bw, bw, 22, Height());
    else
        b->SetBounds(bw, 22 * n + bw, Width(), 22);
    b->SetCaption(caption);
    b->SetHint("");
    b->Tag = n;
    if (glyph != -2) {
        butlist_.push_back(b);
        // Added in step with butlist_, so that a button and its menu share one index.
        if (perButtonPopups_) buttonPopups_.push_back(new TPopupMenu(b));
    }
    if (glyph >= 0 && images_ && glyph < images_->Count()) {
        TBitmap bmp;
        images_->GetBitmap(glyph, bmp);
        b->SetGlyph(bmp);
    }
    return b;
}

// Also null for every index when the group was made without per-button menus, since the list is
// then empty. AssignAPopup depends on this.
TPopupMenu* tNVButtonGroup::ButtonPopup(int n) const {
    return n >= 0 && n < static_cast<int>(buttonPopups_.size()) ? buttonPopups_[static_cast<size_t>(n)] : nullptr;
}
tnvpanel* tNVButtonGroup::LeftEnd(int n) const {
    return n >= 0 && n < static_cast<int>(leftEnds_.size()) ? leftEnds_[static_cast<size_t>(n)] : nullptr;
}
tnvpanel* tNVButtonGroup::RightEnd(int n) const {
    return n >= 0 && n < static_cast<int>(rightEnds_.size()) ? rightEnds_[static_cast<size_t>(n)] : nullptr;
}

void tNVButtonGroup::Resize() {
    tnvpanel::Resize();
    Relayout();
}

// Places the buttons row by row from the current size and shows or hides the cover. It is safe to
// call again after any change, and does nothing before the constructor is done.
void tNVButtonGroup::Relayout() {
    if (!built_ || destroying_) return;
    try {
        // Through the last visible button, so a hidden earlier one does not
        // leave the last one unplaced.
        int v = 0;
        for (int i = 0; i < Count(); ++i)
            if (butlist_[static_cast<size_t>(i)]->Visible()) v = i + 1;
        // In a column hidden buttons count too, so each keeps its cell and the others do not move.
        if (bpr == 1) v = Count();
        backbut_->Hide();
        cover_->SetBounds(cover_->Left(), cover_->Top(), Width(), Height());
        if (covered) {
            cover_->SetLeft(0);
            cover_->Show();
            cover_->BringToFront();
        } else {
            cover_->Hide();
        }
        if (bpr < 1) return;
        const int m = Count() - (cluster ? 1 : 0);
        // Rounded up: 7 buttons at 3 per row need 3 rows. In a cluster the last button is left
        // out, as it is placed separately below.
        const int rows = m / bpr + (m % bpr != 0 ? 1 : 0);
        int y = 0;
        for (int r = 0;; ++r) {
            const int i = r * bpr;
            // The last test also keeps the divisor in the height calculation above 0.
            if (i >= v || (cluster && i >= v - 1) || rows - r <= 0) break;
            // Dividing what is left by the rows still to come hands the rounding rest to the later
            // rows. A height of 101 with bevel width 1 and 3 rows gives 33, 33 and 34.
            int h = static_cast<int>(Trunc(static_cast<double>(Height() - y - BevelWidth()) / (rows - r)));
            if (beffect == 1 && !horizontal_ && Count() > 8) h = 17;
            FixOneRow(i, std::min(v - i, bpr), y, h);
            // With this effect FixOneRow works out the height from the caption, so it is read back
            // before moving down.
            if (beffect == 9) h = butlist_[static_cast<size_t>(i)]->Height();
            y += h;
        }
        // Comes after the rows because a row may have placed the last button as well; these bounds
        // replace that.
        if (cluster && Count() > 0) {
            tnvspeedbut* last = butlist_.back();
            last->SetBounds(10, 14, 25, 14);
            last->SetCaption("reset");
            last->SetLayout(TButtonLayout::blGlyphTop);
        }
    } catch (...) {
        // A layout that fails leaves the buttons where they are.
    }
}

// Places `count` buttons from index `first` side by side. Only the row that starts with button 0
// has end pieces, and a bevel counts as a margin only when it is wider than 1.
void tNVButtonGroup::FixOneRow(int first, int count, int top, int h) {
    if (first < 0 || count <= 0 || first + count > Count()) return;
    const int bw = BevelWidth() > 1 ? BevelWidth() : 0;
    int x = bw;
    int endW = 0;
    tnvpanel* le = first == 0 ? LeftEnd(0) : nullptr;
    if (le) {
        le->SetBounds(bw, top, le->Width(), BevelWidth() > 1 ? Height() - 2 * BevelWidth() : Height() + 1);
        le->Hide();
        if (beffect == 5) {
            le->SetWidth(14);
            le->Show();
            h = le->Height();
        } else {
            le->SetWidth(0);
        }
        // The left piece's width is also held back on the right, where its twin goes.
        endW = le->Width();
        x = le->Width() + bw;
    }
    int R = Width() - x;
    TCanvas& c = Canvas();
    // The caption widths below are measured in the group's font.
    c.Font = Font;
    for (int k = 0; k < count; ++k) {
        tnvspeedbut* b = butlist_[static_cast<size_t>(first + k)];
        b->SetLayout(layout);
        if (beffect == 9) {
            h = c.TextWidth(b->Caption()) + 20;
            if (vfont) {
                b->Font = *vfont;
                b->Font.Color = Font.Color;
            }
        }
        // Buttons without a width of their own share what is left equally. In a row of 100 without
        // margins, a first button fixed at 40 leaves 60, so the next two get 30 each.
        int w;
        if ((beffect == 1 || autosize) && count > 1)
            w = c.TextWidth(b->Caption()) + 14;
        else if (beffect == 9)
            w = 20;
        else if (b->fixedwidth > 0)
            w = b->fixedwidth;
        else
            w = static_cast<int>(Trunc(static_cast<double>(R - bw - endW) / (count - k)));
        b->SetBounds(x, top, w, h);
        x += w;
        R -= w;
    }
    // Both lists of end pieces are filled together, so a left piece implies a right one. It goes
    // where the last button ended.
    if (le) {
        tnvpanel* re = RightEnd(0);
        re->SetBounds(x, le->Top(), le->Width(), le->Height());
        re->SetVisible(le->Visible());
    }
}

// Brings each button's effect up to date before painting, with 0 for a disabled one. Only a change
// invalidates the button; doing so every time would have each paint ask for the next.
void tNVButtonGroup::Paint() {
    for (tnvspeedbut* b : butlist_) {
        const int e = b->Enabled() ? beffect : 0;
        if (b->Effect != e) {
            b->Effect = e;
            b->Invalidate();
        }
    }
    tnvpanel::Paint();
}

void tNVButtonGroup::buttonClick(TObject* sender) {
    auto* b = dynamic_cast<tnvspeedbut*>(sender);
    if (!b) return;
    const int n = b->Tag;
    // Set before the callbacks run, so that they can read the current index.
    ind = n;
    if (indcol != nvspeedBut::kLedLime) showselected(n);
    // A right click without a ClickedR handler falls through to Clicked.
    if (lastMouse_ == TMouseButton::mbRight && ClickedR)
        ClickedR(n);
    else if (Clicked)
        Clicked(n);
}

// While a button is held this repeats its click. Otherwise it fires once: it stops the timer and
// brings back a cover that had been slid aside.
void tNVButtonGroup::tick() {
    if (held_) {
        timer_->SetInterval(100);
        buttonClick(held_);
        return;
    }
    timer_->SetEnabled(false);
    if ((horizontal_ && cover_->Left() != 0) || (!horizontal_ && cover_->Top() != 0)) clickcover(this);
    if (!horizontal_) cover_->Font.Color = Font.Color;
}

void tNVButtonGroup::clickcover(TObject*) {
    // Makes the next tick handle the cover instead of repeating a button.
    held_ = nullptr;
    const bool shut = horizontal_ ? cover_->Left() == 0 : cover_->Top() == 0;
    if (shut) {
        // A row's cover goes left until 1 pixel remains, at -99 for a width of 100. A column's
        // cover goes down until its top 10 pixels remain, which still show the 7-pixel grip.
        slide(horizontal_ ? 1 - Width() : Height() - 10);
        if (elastic) {
            // The cover comes back after 20 seconds, whatever a repeat
            // button last set the shared timer to.
            timer_->SetInterval(20000);
            timer_->SetEnabled(true);
        }
    } else {
        slide(0);
    }
}

// Moves the cover in 50 painted steps, each covering the remaining way divided by the remaining
// steps. From 0 to -99 the first is -99 / 50 = -1 and the second -98 / 49 = -2.
void tNVButtonGroup::slide(int target) {
    BringToFront();
    cover_->BringToFront();
    for (int i = 0; i < 50; ++i) {
        const int p = horizontal_ ? cover_->Left() : cover_->Top();
        const int d = (target - p) / (50 - i);
        if (horizontal_)
            cover_->SetLeft(p + d);
        else
            cover_->SetTop(p + d);
        Repaint();
    }
    if (horizontal_)
        cover_->SetLeft(target);
    else
        cover_->SetTop(target);
}

// Like the other setters by index, this ignores an index that is not valid; the matching getters
// answer with an empty string, 0 or false.
void tNVButtonGroup::SetCap(int n, const std::string& text) {
    if (valid(n)) butlist_[static_cast<size_t>(n)]->SetCaption(text);
}
void tNVButtonGroup::Sethint(int n, const std::string& text) {
    if (valid(n)) butlist_[static_cast<size_t>(n)]->SetHint(text);
}
std::string tNVButtonGroup::gethint(int n) const { return valid(n) ? butlist_[static_cast<size_t>(n)]->Hint() : ""; }
void tNVButtonGroup::SetGlyph(int n, const TBitmap& bmp) {
    if (valid(n)) butlist_[static_cast<size_t>(n)]->SetGlyph(bmp);
}
void tNVButtonGroup::SetColor(int n, TColor c) {
    if (valid(n)) butlist_[static_cast<size_t>(n)]->Color = c;
}
TColor tNVButtonGroup::getColor(int n) const { return valid(n) ? butlist_[static_cast<size_t>(n)]->Color : 0; }
// The colour lasts until the next showselected, which resets the indicator of every button.
void tNVButtonGroup::SetIndCol(int n, TColor c) {
    if (!valid(n)) return;
    tnvspeedbut* b = butlist_[static_cast<size_t>(n)];
    if (b->indcol == c) return;
    b->indcol = c;
    Invalidate();
    b->Invalidate();
}

// An indicator colour of -1 means none. An index that is not valid clears all indicators and is
// still stored as the selection.
void tNVButtonGroup::showselected(int n) {
    for (tnvspeedbut* b : butlist_) {
        if (b->indcol != -1) b->Invalidate();
        b->indcol = -1;
    }
    if (valid(n)) {
        butlist_[static_cast<size_t>(n)]->indcol = indcol;
        butlist_[static_cast<size_t>(n)]->Invalidate();
    }
    selected_ = n;
}

void tNVButtonGroup::SetRepeat(int n, bool on) {
    if (!valid(n)) return;
    tnvspeedbut* b = butlist_[static_cast<size_t>(n)];
    b->repeating = on;
    // The mouse-down handler already fires the click of a repeating button, so OnClick is removed
    // to avoid another one on release. Switching repeat off puts buttonClick back, replacing a
    // menu handler set earlier.
    if (on)
        b->OnClick = nullptr;
    else
        b->OnClick = [this](TObject* s) { buttonClick(s); };
}
bool tNVButtonGroup::getrepeat(int n) const { return valid(n) && butlist_[static_cast<size_t>(n)]->repeating; }

// In a row of four, hiding the last button lets the other three share the width, while hiding the
// second leaves its cell empty.
void tNVButtonGroup::setvisible(int n, bool on) {
    if (!valid(n)) return;
    butlist_[static_cast<size_t>(n)]->SetVisible(on);
    Relayout();
}
bool tNVButtonGroup::getvisible(int n) const { return valid(n) && butlist_[static_cast<size_t>(n)]->Visible(); }

// Only stored; it takes effect at the next Relayout. A value of 0 or less returns the button to
// the shared width.
void tNVButtonGroup::SetWidth(int n, int w) {
    if (valid(n)) butlist_[static_cast<size_t>(n)]->fixedwidth = w;
}

void tNVButtonGroup::ButDown(int n, bool down) {
    if (valid(n)) butlist_[static_cast<size_t>(n)]->SetDown(down);
}

void tNVButtonGroup::ButEnabled(int n, bool on) {
    if (!valid(n)) return;
    tnvspeedbut* b = butlist_[static_cast<size_t>(n)];
    b->SetEnabled(on);
    // Painting the group first lets Paint set the effect that fits the new state, before the
    // button itself is drawn again.
    Repaint();
    b->Invalidate();
    b->Repaint();
}

// Sharing this strip's own number makes the buttons release one another without touching those of
// another strip; with all-up disallowed, one stays pressed.
void tNVButtonGroup::setgroup(bool on) {
    group_ = on;
    for (tnvspeedbut* b : butlist_) {
        b->SetGroupIndex(on ? instance_ : 0);
        b->SetAllowAllUp(!on);
    }
}

void tNVButtonGroup::SetTick(int n, bool on) {
    TMenuItem* root = popup_->Items();
    if (n < 0 || n >= root->Count()) return;
    TMenuItem* item = root->Items(n);
    if (item->Checked() == on) return;
    // Clearing every item first makes the ticks of the background menu exclusive.
    for (int i = 0; i < root->Count(); ++i) root->Items(i)->SetChecked(false);
    item->SetChecked(on);
}

void tNVButtonGroup::setcaption(const std::string& text) { cover_->SetCaption(text); }

void tNVButtonGroup::setcaplist(const std::vector<std::string>& list) { caplist = list; }

// Works through its side effects, as the returned string is always empty: it marks the current
// button again and writes the shortcut texts, "[ q ]" for button 0.
std::string tNVButtonGroup::getactions() {
    showselected(ind);
    const std::string letters = kLetters;
    for (int i = 0; i < Count(); ++i) {
        std::string letter;
        if (i < static_cast<int>(letters.size())) letter = std::string(1, static_cast<char>(letters[static_cast<size_t>(i)] - 'A' + 'a'));
        butlist_[static_cast<size_t>(i)]->shortcut = "[ " + letter + " ]";
    }
    return "";
}

// Appends without clearing, so filling the same menu twice adds up. With a tagBase of 100 the
// second item calls Clicked(101).
void tNVButtonGroup::fillPopup(TPopupMenu* p, int tagBase, const std::vector<std::string>& captions) {
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* item = new TMenuItem(p);
        item->SetCaption(captions[i]);
        item->Tag = tagBase + static_cast<int>(i);
        item->OnClick = [this, item](TObject*) {
            if (Clicked) Clicked(item->Tag);
        };
        p->Items()->Add(item);
    }
}

void tNVButtonGroup::openPopup(TPopupMenu* p, int x, int y) {
    if (!p) return;
    // Positions are in the group's parent; the popup wants the screen.
    const TPoint at = Parent() ? Parent()->ClientToScreen(Point(x, y)) : Point(x, y);
    p->PopupComponent = this;
    p->Popup(at.x, at.y);
}

// The button's click now opens the new menu, and Clicked is called from the menu's items instead.
void tNVButtonGroup::MakeAPopup(int n, int tagBase, const std::vector<std::string>& captions) {
    if (!valid(n)) return;
    tnvspeedbut* b = butlist_[static_cast<size_t>(n)];
    extra_ = new TPopupMenu(b);
    fillPopup(extra_, tagBase, captions);
    b->OnClick = [this](TObject* s) { Popup2Click(s); };
}

// Has an effect only in a group built with per-button menus.
void tNVButtonGroup::AssignAPopup(int n, int tagBase, const std::vector<std::string>& captions) {
    TPopupMenu* p = ButtonPopup(n);
    if (!p) return;
    fillPopup(p, tagBase, captions);
    butlist_[static_cast<size_t>(n)]->OnClick = [this](TObject* s) { Popup1Click(s); };
}

void tNVButtonGroup::Popup1Click(TObject* sender) {
    auto* b = dynamic_cast<tnvspeedbut*>(sender);
    if (!b || !valid(b->Tag)) return;
    openPopup(ButtonPopup(b->Tag), Left() + b->Left(), Top() - 10);
}

void tNVButtonGroup::Popup2Click(TObject*) { openPopup(extra_, Left() + 50, Top() - 10); }

// Arrow keys only move the selection; letters and Enter also trigger the button.
void tNVButtonGroup::keydown(uint16_t& key, TShiftState shift) {
    const int n = Count();
    if (key == kRight || key == kLeft) {
        const int d = key == kRight ? 1 : -1;
        for (int step = 1; step <= n; ++step) {
            // Adding n before the second remainder keeps the index from going negative: with 4
            // buttons, left from 0 gives -1, then 3. Disabled buttons are passed over, and if all
            // are disabled `ind` stays.
            const int i = ((ind + d * step) % n + n) % n;
            if (butlist_[static_cast<size_t>(i)]->Enabled()) {
                ind = i;
                break;
            }
        }
        showselected(ind);
        return;
    }
    const std::string letters = kLetters;
    // Without the limit a larger key code would be cut to its low byte and could pass for a
    // letter: 325 would become "E".
    const auto p = key < 256 ? letters.find(static_cast<char>(key)) : std::string::npos;
    if (p == std::string::npos && key != kEnter) return;
    const int index = p != std::string::npos ? static_cast<int>(p) : ind;
    // A letter may stand for a position beyond the last button, so the index is checked before
    // use.
    if (!valid(index) || !butlist_[static_cast<size_t>(index)]->Enabled()) return;
    ind = index;
    showselected(ind);
    // Shift takes the place of the right mouse button here.
    if ((shift & ssShift) && ClickedR)
        ClickedR(index);
    else if (Clicked)
        Clicked(index);
}

}  // namespace orv
