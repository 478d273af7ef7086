/*
 * The number changes here in three ways: by the step buttons, by the keyboard and by setvalue(). A
 * press picks direction and step, ticks once and starts the timer, and each tick goes through
 * stepOnce() to value_, the text and the event. Typing goes through typed() while an entry is open
 * and through editingEnded() when it closes. show() writes the text under updating_, so the
 * field's own change event is not taken for typing. entryValue_ lasts for one entry and is dropped
 * by whatever else sets the value.
 */
#include "controls/NVspinedit.h"

#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string>

namespace orv {

namespace {

constexpr TColor kLime = RGB(0, 255, 0);

// A whole decimal number filling the text ("-" and blanks alone are none).
std::optional<int> parseInt(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    size_t e = s.find_last_not_of(' ') + 1;
    const char* first = s.data() + b;
    const char* last = s.data() + e;
    // from_chars accepts a minus but no plus, so a leading plus is stepped over first.
    if (*first == '+') ++first;
    int n = 0;
    auto [p, ec] = std::from_chars(first, last, n);
    // Trailing characters ("12a") and numbers too large for an int both end as none.
    if (ec != std::errc() || p != last) return std::nullopt;
    return n;
}

tnvpanel* buttonPanel(tNVSpinEdit* owner) {
    auto* p = new tnvpanel(owner);
    p->SetParent(owner);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvNone);
    p->SetCaption("");
    p->SetWidth(15);
    p->SetAlign(TAlign::alRight);
    return p;
}

}  // namespace

tNVSpinEdit::tNVSpinEdit(TComponent* owner) : tnvpanel(owner), timer_(std::make_unique<TTimer>()) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    SetBounds(Left(), Top(), 80, 22);
    SetBevelOuter(TBevelCut::bvLowered);
    SetBevelInner(TBevelCut::bvRaised);
    SetBevelWidth(1);
    SetCaption(" ");

    timer_->SetEnabled(false);
    timer_->SetInterval(10000);
    timer_->OnTimer = [this](TObject*) { tick(); };

    // Aligned right in turn: the "++"/"--" panel is the outermost.
    doublePanel_ = buttonPanel(this);
    singlePanel_ = buttonPanel(this);
    auto button = [this](tnvpanel* parent, const char* text) {
        auto* b = new tnvspeedbut(this);
        b->SetParent(parent);
        b->Effect = 0;
        b->SetCaption(text);
        b->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int, int) { press(s); };
        b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { timer_->SetEnabled(false); };
        return b;
    };
    plus_ = button(singlePanel_, "+");
    minus_ = button(singlePanel_, "-");
    plusplus_ = button(doublePanel_, "++");
    minusminus_ = button(doublePanel_, "--");
    doublePanel_->Hide();

    field_ = new TEdit(this);
    field_->SetParent(this);
    field_->SetAlign(TAlign::alClient);
    field_->SetBorderStyle(TBorderStyle::bsNone);
    field_->Font.Color = kLime;
    field_->SetColor(clBlack);
    field_->SetText("0");
    // Hooked up after the starting text is set, so that "0" does not arrive as typing.
    field_->OnChange = [this](TObject*) { typed(); };
    QObject::connect(field_->Editor(), &QLineEdit::editingFinished, field_->Editor(), [this] { editingEnded(); });
    placeButtons();
}

tNVSpinEdit::~tNVSpinEdit() {
    timer_->SetEnabled(false);
    // Both handlers use members of this object, so they are cut off before those members go.
    field_->OnChange = nullptr;
    QObject::disconnect(field_->Editor(), &QLineEdit::editingFinished, nullptr, nullptr);
}

void tNVSpinEdit::Resize() {
    tnvpanel::Resize();
    placeButtons();
}

void tNVSpinEdit::placeButtons() {
    // A resize that comes before the buttons exist is skipped; the constructor places them at its
    // end.
    if (!plus_) return;
    for (tnvpanel* p : {singlePanel_, doublePanel_}) {
        const int h = p->ClientHeight();
        const int top = h / 2;
        auto* upper = p == singlePanel_ ? plus_ : plusplus_;
        auto* lower = p == singlePanel_ ? minus_ : minusminus_;
        upper->SetBounds(0, 0, p->ClientWidth(), top);
        // The lower button takes the odd pixel: a height of 19 is split into 9 and 10.
        lower->SetBounds(0, top, p->ClientWidth(), h - top);
    }
}

void tNVSpinEdit::Paint() {
    // showdouble is a plain field without a setter, so a change to it is picked up here.
    if (doublePanel_->Visible() != showdouble) {
        doublePanel_->SetVisible(showdouble);
        placeButtons();
    }
    tnvpanel::Paint();
}

void tNVSpinEdit::setvalue(int v) {
    // Without this, the end of an open entry could bring back a number older than v.
    entryValue_.reset();
    value_ = v;
    show(v);
}

void tNVSpinEdit::setcolors(TColor colour, TColor fontColour, int fontSize) {
    field_->Font.Color = fontColour;
    field_->Font.Size = fontSize;
    field_->SetColor(colour);
    field_->SetBorderStyle(TBorderStyle::bsNone);  // the stock editor takes the new font

}

void tNVSpinEdit::setglyphs(const TBitmap& plus, const TBitmap& plusplus, const TBitmap& minus,
                            const TBitmap& minusminus) {
    const std::pair<tnvspeedbut*, const TBitmap*> pairs[] = {
        {plus_, &plus}, {plusplus_, &plusplus}, {minus_, &minus}, {minusminus_, &minusminus}};
    for (auto [b, bmp] : pairs) {
        b->SetCaption("");
        b->SetLayout(TButtonLayout::blGlyphTop);
        b->SetGlyph(*bmp);
    }
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
}

void tNVSpinEdit::press(TObject* button) {
    ticks_ = 0;
    direction_ = button == plus_ || button == plusplus_ ? 1 : -1;
    step_ = button == plusplus_ || button == minusminus_ ? 10 : 1;
    timer_->SetInterval(500);
    // The first step comes at once with ticks_ at 0, which leaves the 500 ms wait in place; the
    // next tick shortens it to 100.
    tick();
    timer_->SetEnabled(true);
}

void tNVSpinEdit::tick() {
    if (ticks_ >= 1) timer_->SetInterval(100);
    // Ten ticks of 1 and forty of 10 take a button held from 0, without limits, to 410 before the
    // step becomes 100. With showdouble the step set by press() stays.
    if (!showdouble) step_ = ticks_ < 10 ? 1 : ticks_ < 50 ? 10 : 100;
    stepOnce();
    if (ticks_ < INT_MAX) ++ticks_;
}

int tNVSpinEdit::limited(int v) const {
    // A maxvalue of 0 switches minvalue off too. Otherwise the minimum is applied last and wins if
    // the two cross.
    if (maxvalue == 0) return v;
    return std::max(std::min(v, maxvalue), minvalue);
}

void tNVSpinEdit::stepOnce() {
    // Summed in 64 bits, because a value near INT_MAX plus a step would overflow an int.
    const long long raw = static_cast<long long>(value_) + static_cast<long long>(step_) * direction_;
    const int v = static_cast<int>(std::clamp<long long>(raw, INT_MIN, INT_MAX));
    entryValue_.reset();
    value_ = limited(v);
    show(value_);
    // Fires on each tick, even when a limit kept the value where it was.
    fire();
}

void tNVSpinEdit::show(int v) {
    updating_ = true;
    field_->SetText(std::to_string(v));
    updating_ = false;
}

void tNVSpinEdit::fire() {
    if (OnChange) OnChange(this);
}

void tNVSpinEdit::typed() {
    if (updating_) return;
    const std::optional<int> n = parseInt(field_->Text());
    // A number outside the limits may still be on its way ("2" of "20"):
    // it is settled when editing ends.
    if (!n || limited(*n) != *n || *n == value_) return;
    // Set at the first keystroke that counts. With limits 5 to 50 and value 7, typing "20" passes
    // over "2", then takes 20 and keeps 7 here.
    if (!entryValue_) entryValue_ = value_;
    value_ = *n;
    fire();
}

void tNVSpinEdit::editingEnded() {
    const std::optional<int> n = parseInt(field_->Text());
    const std::optional<int> before = entryValue_;
    entryValue_.reset();
    if (!n) {
        // What this entry took on the way is given back.
        const bool moved = before && *before != value_;
        if (before) value_ = *before;
        show(value_);
        if (moved) fire();
        return;
    }
    const int v = limited(*n);
    const bool changed = v != value_;
    value_ = v;
    // Turns forms such as "007" or "+7" into the plain number.
    if (field_->Text() != std::to_string(v)) show(v);
    // typed() has already reported what it accepted, so this fires just when the value moves here.
    if (changed) fire();
}

}  // namespace orv
