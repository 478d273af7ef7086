/*
 * Joins a label, a joystick and a preset combo into one row that edits a width and height pair
 * held elsewhere. Joystick steps run through nudge(), which computes a new pair and hands it to
 * OnNewSize without storing it; combo choices are passed on by number. The pair is reached through
 * Dim(), which gives null once its lifetime has ended. The three option setters share one option
 * list, so the last one called decides what setindx() picks from.
 */
#include "controls/NVSizer.h"

#include <charconv>

#include "platform/base/Exceptions.h"

namespace orv {

namespace {

// The entries of a "|"-separated text, empty ones dropped.
TStringList splitOptions(const std::string& text) {
    // "a||b|" gives "a" and "b": the gap between the two bars and the end after the last one have
    // no length and are skipped.
    TStringList out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        if (bar > start) out.Add(text.substr(start, bar - start));
        // After the last piece bar equals the text's size, so start passes it and the loop ends.
        start = bar + 1;
    }
    return out;
}

int toInt(const std::string& s) {
    int n = 0;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    // from_chars accepts a minus sign but no plus, so a leading plus is skipped by hand.
    if (b < e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, n);
    // p != e rejects trailing characters, as in "12px", and ec reports a number too large for int.
    // The message quotes the text before trimming.
    if (b == e || ec != std::errc() || p != e) throw EConvertError("'" + s + "' is not a valid integer value");
    return n;
}

}  // namespace

tNVSizer::tNVSizer(TComponent* owner) : tnvpanel(owner) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetBounds(Left(), Top(), 240, 30);
    SetColor(clNone);
    SetShowHint(true);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetBevelWidth(1);
    tnvpanel::SetCaption("");

    left_ = new TLabel(this);
    left_->SetParent(this);
    left_->SetAutoSize(false);
    left_->SetWidth(40);
    left_->SetAlign(TAlign::alLeft);
    left_->Alignment = TAlignment::taRightJustify;
    left_->SetLayout(TTextLayout::tlCenter);
    left_->SetCaption("");

    joy_ = new tNVJoyStick(this);
    joy_->SetParent(this);
    joy_->SetBounds(170, 0, 25, Height());
    joy_->SetAlign(TAlign::alLeft);
    joy_->BigStep = 10;
    joy_->SetBallColor(RGB(0, 255, 0));
    joy_->xyonly = xyonly_;
    joy_->OnInterrupt = [this](int dx, int dy) { nudge(dx, dy); };

    // An empty label that keeps a 4-pixel gap at the right edge.
    spacer_ = new TLabel(this);
    spacer_->SetParent(this);
    spacer_->SetAutoSize(false);
    spacer_->SetWidth(4);
    spacer_->SetAlign(TAlign::alRight);
    spacer_->SetCaption("");

    combo_ = new tNVCombo(this);
    combo_->SetParent(this);
    combo_->SetAlign(TAlign::alClient);
    combo_->OnComboSel = [this](TObject*, int n) {
        if (OnComboSel) OnComboSel(n);
    };
    joy_->onrtclick = [this](TObject*) { combo_->click(); };
}

tNVSizer::~tNVSizer() {
    // These callbacks capture this. They are cleared while the children still exist, so none can
    // run once the sizer's own members are gone.
    joy_->OnInterrupt = nullptr;
    joy_->onrtclick = nullptr;
    combo_->OnComboSel = nullptr;
}

tNVSmartRect* tNVSizer::Dim() const { return dimAlive_.expired() ? nullptr : dim_; }

void tNVSizer::SetDim(tNVSmartRect* rect) {
    dim_ = rect;
    // An empty weak_ptr counts as expired, so a null pair and a freed one look the same to Dim().
    dimAlive_ = rect ? rect->Lifetime.Watch() : std::weak_ptr<const void>();
}

void tNVSizer::nudge(int dx, int dy) {
    tNVSmartRect* d = Dim();
    if (!d) return;
    int x, y;
    if (percent) {
        // Width 250 with dx 10 gives 110 * 250 / 100 = 275. The product is formed in long long so
        // it cannot overflow int, and the division truncates: width 55 with dx 1 stays 55.
        x = static_cast<int>((static_cast<long long>(dx) + 100) * d->width() / 100);
        y = static_cast<int>((static_cast<long long>(dy) + 100) * d->height() / 100);
    } else {
        x = d->width() + dx;
        y = d->height() + dy;
    }
    if (OnNewSize) OnNewSize(this, x, y);
}

void tNVSizer::SetOptions1(const std::string& text) {
    options1_ = text;
    options_ = splitOptions(text);
    combo_->SetOptions(options_);
}

// The texts also replace options_, though not the combo's entries: after SetOptions1("A|B") and
// SetOptions2("640|800"), setindx(1) selects "800".
void tNVSizer::setNumbers(std::string& store, std::array<int, 21>& numbers, const std::string& text) {
    // Converted first, so a bad entry changes nothing.
    const TStringList list = splitOptions(text);
    // Starts from the current numbers, so a shorter list changes just its own slots. Entries past
    // the 21st are not converted but still join options_.
    std::array<int, 21> converted = numbers;
    for (int i = 0; i < list.Count() && i < 21; ++i) converted[static_cast<size_t>(i)] = toInt(list[i]);
    store = text;
    options_ = list;
    numbers = converted;
}

void tNVSizer::SetOptions2(const std::string& text) { setNumbers(options2_, numbers1_, text); }
void tNVSizer::SetOptions3(const std::string& text) { setNumbers(options3_, numbers2_, text); }

void tNVSizer::setindx(int n) {
    if (n >= 0 && n < options_.Count()) whichtext_ = options_[n];
}

void tNVSizer::SetChecked(bool b) {
    // Without a live pair the request is dropped, not kept for a later one.
    if (tNVSmartRect* d = Dim()) d->SetLocked(b);
}

std::string tNVSizer::GetText1() const { return combo_->caption(); }
void tNVSizer::SetText1(const std::string& text) { combo_->setcaption(text); }

void tNVSizer::setlab(const std::string& text) {
    leftlabel_ = text;
    left_->SetCaption(text);
}

std::string tNVSizer::getlab() const { return left_->Caption(); }

void tNVSizer::setglyph(const TBitmap& bmp) { combo_->setglyph(bmp); }

void tNVSizer::setcolors(TColor colour, TColor fontColour, int fontSize) {
    combo_->setcolors(colour, fontColour, fontSize);
}

void tNVSizer::setdirs(bool vertical, bool horizontal) {
    if (!vertical) joy_->ns = false;
    if (!horizontal) joy_->ew = false;
}

void tNVSizer::setxyonly(bool on) {
    xyonly_ = on;
    joy_->xyonly = on;
}

void tNVSizer::setcbs(int n) {
    cbs_ = n;
    static constexpr TColor colours[] = {RGB(0, 255, 0),   RGB(255, 255, 0), RGB(255, 0, 0),  RGB(128, 0, 0),
                                         RGB(0, 128, 128), RGB(0, 0, 255),   RGB(255, 0, 255)};
    joy_->SetBallColor(n >= 0 && n < 7 ? colours[n] : RGB(0, 255, 255));
}

void tNVSizer::keydown(uint16_t& key, TShiftState shift) {
    // Enter stops here and is not passed to the joystick.
    if (key == 13) {
        combo_->click();
        return;
    }
    joy_->keydown(key, shift);
}

}  // namespace orv
