/*
 * Translates between Qt keys, Windows virtual key codes, packed shortcuts and shortcut text.
 * Letters, digits and function keys are computed, and the rest is looked up in tables that serve
 * both directions. A shortcut holds the key in its low byte and the modifier flags above it;
 * ShortCut packs it, ShortCutToKey unpacks it and ToQKeySequence turns it into Qt's form. Both
 * text functions take key names from keyName, so text made by one can be read back by the other.
 */
#include "platform/ui/Keys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <cctype>

namespace orv {

namespace {

// One pairing, searched from either side. Several Qt keys may share a virtual key, and the reverse
// lookup takes the first row, so row order matters: VK_TAB gives Key_Tab because that row stands
// before Key_Backtab.
struct KeyRow {
    int qt;
    WORD vk;
};

// Keys whose code does not follow from the key itself (letters and digits
// do). Shifted symbols of the US layout map to their key, as Windows reports
// the key and not the character.
constexpr KeyRow kTable[] = {
    {Qt::Key_Backspace, VK_BACK},     {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},        {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},        {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},         {Qt::Key_Pause, VK_PAUSE},      {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},      {Qt::Key_Space, VK_SPACE},      {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},      {Qt::Key_End, VK_END},          {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},          {Qt::Key_Up, VK_UP},            {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},          {Qt::Key_Select, VK_SELECT},    {Qt::Key_Printer, VK_PRINT},
    {Qt::Key_Execute, VK_EXECUTE},    {Qt::Key_Print, VK_SNAPSHOT},   {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},      {Qt::Key_Help, VK_HELP},        {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},       {Qt::Key_Super_R, VK_RWIN},     {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Exclam, '1'},            {Qt::Key_At, '2'},              {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},            {Qt::Key_Percent, '5'},         {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},         {Qt::Key_Asterisk, '8'},        {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},        {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},     {Qt::Key_Plus, VK_OEM_PLUS},    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},     {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},  {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},     {Qt::Key_QuoteLeft, VK_OEM_3},  {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},  {Qt::Key_BraceLeft, VK_OEM_4},  {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},          {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},   {Qt::Key_QuoteDbl, VK_OEM_7},
};

// Keys of the numeric pad with a code of their own there.
constexpr KeyRow kPadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

struct KeyName {
    WORD vk;
    const char* name;
};

// Names for keys other than letters, digits and function keys. A key absent from here has no text
// form in either direction.
constexpr KeyName kNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},  {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},  {VK_END, "End"},     {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},     {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

std::string lower(std::string s) {
    // std::tolower needs a value in the unsigned char range; passing a negative char would be
    // undefined behaviour.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Letters and digits have virtual key codes equal to their ASCII codes, and VK_F1 + 23 is F24. An
// empty result means the key has no name.
std::string keyName(WORD vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return "F" + std::to_string(vk - VK_F1 + 1);
    for (const auto& n : kNames)
        if (n.vk == vk) return n.name;
    return {};
}

}  // namespace

namespace ui {

WORD VirtualKeyFromQt(int k, bool keypad) {
    // The pad is looked at first: an asterisk gives VK_MULTIPLY there and '8' elsewhere. Pad keys
    // not in its table, such as Enter, go on to the common lookup.
    if (keypad) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<WORD>(VK_NUMPAD0 + (k - Qt::Key_0));
        for (const auto& r : kPadTable)
            if (r.qt == k) return r.vk;
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<WORD>(k);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<WORD>(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (k - Qt::Key_F1));
    for (const auto& r : kTable)
        if (r.qt == k) return r.vk;
    return 0;
}

WORD VirtualKeyOf(const QKeyEvent& e) {
    return VirtualKeyFromQt(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}

int QtKeyFromVirtualKey(WORD vk) {
    // Answered before the tables, where '1' would otherwise find Key_Exclam.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
    // The pad origin is lost here: VK_NUMPAD5 gives plain Key_5, and a caller that needs the
    // difference must add KeypadModifier, as ToQKeySequence does.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return Qt::Key_0 + (vk - VK_NUMPAD0);
    for (const auto& r : kPadTable)
        if (r.vk == vk) return r.qt;
    for (const auto& r : kTable)
        if (r.vk == vk) return r.qt;
    return 0;
}

// Takes Qt's modifier and button flags as plain bit masks; flags not listed here, such as Meta,
// are dropped.
TShiftState ShiftFromQt(unsigned m, unsigned b) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

QKeySequence ToQKeySequence(TShortCut s) {
    const int k = QtKeyFromVirtualKey(static_cast<WORD>(s & 0xFF));
    if (s == scNone || k == 0) return QKeySequence();
    int m = 0;
    if (s & scShift) m |= Qt::ShiftModifier;
    if (s & scCtrl) m |= Qt::ControlModifier;
    if (s & scAlt) m |= Qt::AltModifier;
    // Pad digits and operators lie in this one range; without the flag the sequence would mean the
    // main keyboard's key.
    if ((s & 0xFF) >= VK_NUMPAD0 && (s & 0xFF) <= VK_DIVIDE) m |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination::fromCombined(k | m));
}

}  // namespace ui

TShortCut ShortCut(WORD key, TShiftState shift) {
    // Only the low byte is kept, so the key cannot spill into the modifier flags. Mouse button
    // bits in shift are ignored.
    TShortCut s = static_cast<TShortCut>(key & 0xFF);
    if (shift & ssShift) s |= scShift;
    if (shift & ssCtrl) s |= scCtrl;
    if (shift & ssAlt) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut s, WORD& key, TShiftState& shift) {
    key = static_cast<WORD>(s & 0xFF);
    shift = 0;
    if (s & scShift) shift |= ssShift;
    if (s & scCtrl) shift |= ssCtrl;
    if (s & scAlt) shift |= ssAlt;
}

std::string ShortCutToText(TShortCut s) {
    const std::string name = keyName(static_cast<WORD>(s & 0xFF));
    if (name.empty()) return {};
    std::string out;
    if (s & scShift) out += "Shift+";
    if (s & scCtrl) out += "Ctrl+";
    if (s & scAlt) out += "Alt+";
    return out + name;
}

TShortCut TextToShortCut(const std::string& text) {
    std::string rest = lower(text);
    TShortCut mods = 0;
    // Prefixes come off in any order. For "Ctrl+Shift+A" the first round strips "ctrl+" and leaves
    // "shift+a", the second leaves "a", and the third finds nothing and ends the loop. A prefix is
    // stripped only when text follows it, so "Ctrl+" alone matches no key and gives scNone.
    for (bool again = true; again;) {
        again = false;
        for (auto [prefix, bit] : {std::pair{"shift+", scShift}, std::pair{"ctrl+", scCtrl}, std::pair{"alt+", scAlt}}) {
            const std::string p = prefix;
            if (rest.size() > p.size() && rest.compare(0, p.size(), p) == 0) {
                mods |= bit;
                rest = rest.substr(p.size());
                again = true;
            }
        }
    }
    // Names are compared in lower case, so "pgup" gives VK_PRIOR. Text that matches no name gives
    // scNone, even when modifiers were read.
    for (int vk = 1; vk < 0x100; ++vk) {
        const std::string n = keyName(static_cast<WORD>(vk));
        if (!n.empty() && lower(n) == rest) return static_cast<TShortCut>(mods | vk);
    }
    return scNone;
}

}  // namespace orv
