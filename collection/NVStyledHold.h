#pragma once
// A part's place in the environment's list of controls the colour style
// recolours.

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

class tNVEnvironment;

/// A part's controls in the environment's list of styled controls. They
/// leave the list when the hold goes, unless the environment went first.
class tNVStyledHold {
public:
    tNVStyledHold() = default;
    tNVStyledHold(const tNVStyledHold&) = delete;
    tNVStyledHold& operator=(const tNVStyledHold&) = delete;
    ~tNVStyledHold() { Release(); }
    /// Lists the controls with the environment (none: nothing happens).
    void Add(tNVEnvironment* env, std::initializer_list<TObject*> controls);
    /// Takes every control this hold listed out of the list.
    void Release();
    bool Empty() const { return controls_.empty(); }

private:
    tNVEnvironment* env_ = nullptr;
    std::weak_ptr<const void> alive_;
    std::vector<TObject*> controls_;
};

}  // namespace orv
