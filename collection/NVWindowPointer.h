#pragma once
// tNVWindowPointer: a hooked window and the handler it had before the
// environment hooked it, so that the handler can be put back. The
// environment keeps one per hooked window in its hook list (owning).

#include "platform/base/Object.h"

namespace orv {

/// An opaque window handle and an opaque previous handler; the user
/// interface layer that hooks the window decides what they point to.
using TWindowHandle = void*;
using TWindowProc = void*;

class tNVWindowPointer : public TObject {
public:
    tNVWindowPointer(TWindowHandle handle, TWindowProc oldProc) : Handle(handle), OldProc(oldProc) {}

    TWindowHandle Handle = nullptr;
    TWindowProc OldProc = nullptr;
};

}  // namespace orv
