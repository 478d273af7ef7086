#pragma once
// Window messages as the program sees them: the few the platform raises
// itself (background erasing, system commands, dropped files) and the input
// messages Application().OnMessage is shown before they are dispatched.
//
// A control's WindowProc (Controls.h) receives its messages; code that hooks
// a control keeps the WindowProc it found, installs its own, passes on what
// it does not handle, and puts the old one back when done.

#include <cstdint>
#include <functional>

#include "platform/base/Types.h"

namespace orv {

class TControl;

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_DROPFILES = 0x0233;

/// System commands (WM_SYSCOMMAND's WParam).
constexpr std::uintptr_t SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;

/// A message to one control's WindowProc. Result goes back to the sender.
struct TMessage {
    unsigned Msg = WM_NULL;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};
using TWndMethod = std::function<void(TMessage& Message)>;

/// An input message as Application().OnMessage sees it: the control it goes
/// to (nullptr for windows that are not ours), the message (WM_KEYDOWN with
/// the virtual-key code and shift state in WParam and LParam, WM_CHAR with
/// the character, the mouse messages with the shift state in WParam and the
/// position in the control in `pt`... see Application.h), and the pointer's
/// screen position.
struct TMsg {
    TControl* Control = nullptr;
    unsigned Message = WM_NULL;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    TPoint pt;
};

}  // namespace orv
