#pragma once
// Keys as the program sees them: Windows virtual-key codes (letters as their
// capitals, digits as their characters), the shift state, and shortcuts
// (a key code with scShift, scCtrl and scAlt bits).
//
// One table maps Qt's keys to virtual-key codes (VirtualKeyFromQt); the
// keyboard events of every control go through it (Controls.h).

#include <cstdint>
#include <string>


class QKeyEvent;
class QKeySequence;

namespace orv {

using WORD = std::uint16_t;

enum TShiftStateBits : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64,
};
using TShiftState = unsigned;

constexpr WORD VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04;
constexpr WORD VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23;
constexpr WORD VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr WORD VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C;
constexpr WORD VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F;
constexpr WORD VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D;
constexpr WORD VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63, VK_NUMPAD4 = 0x64;
constexpr WORD VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69;
constexpr WORD VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75;
constexpr WORD VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B;
constexpr WORD VK_NUMLOCK = 0x90, VK_SCROLL = 0x91;
constexpr WORD VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB;
constexpr WORD VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

/// A key with modifiers: the virtual-key code in the low byte plus scShift,
/// scCtrl and scAlt; 0 is no shortcut.
using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

namespace ui {

/// The virtual-key code of a Qt key (Qt::Key). `keypad` says the key came
/// from the numeric pad (digits, operators and the decimal point then have
/// their pad codes; the pad's navigation keys, with Num Lock off, keep the
/// codes of the keys they stand for). 0 for keys without one.
WORD VirtualKeyFromQt(int qtKey, bool keypad = false);
/// The virtual-key code of a key event (its key and keypad flag).
WORD VirtualKeyOf(const QKeyEvent& e);
/// The Qt key of a virtual-key code (the first in the table), or 0.
int QtKeyFromVirtualKey(WORD vk);
/// The shift state of the keyboard modifiers (ssShift, ssCtrl, ssAlt) and
/// mouse buttons (ssLeft, ssRight, ssMiddle) Qt reports.
TShiftState ShiftFromQt(unsigned modifiers, unsigned buttons = 0);
/// The key sequence of a shortcut (empty for scNone or an unknown key).
QKeySequence ToQKeySequence(TShortCut s);

}  // namespace ui

/// The shortcut of a key and the shift state (its Shift, Ctrl and Alt).
TShortCut ShortCut(WORD key, TShiftState shift);
/// The key and shift state of a shortcut.
void ShortCutToKey(TShortCut s, WORD& key, TShiftState& shift);
/// "Ctrl+Shift+A", "F5", "Del": the shortcut as menus show it ("" for none).
std::string ShortCutToText(TShortCut s);
/// The shortcut of a text as ShortCutToText writes it (ignoring case), or
/// scNone when it is not one.
TShortCut TextToShortCut(const std::string& text);

}  // namespace orv
