#include "shell/keymap.h"

#include <cstring>

#include "collection/NVEnvironment.h"
#include "controls/NVDragPanel.h"
#include "platform/ui/Edit.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVListMan.h"
#include "shell/adjustbar.h"
#include "shell/panemenu.h"

namespace orv {

namespace {

constexpr const char* kCategoryLetters = "QWERTYUIOPASDFGHJKLZXCVBNM";
// The letters that pick the buttons of a button-group category.
constexpr const char* kButtonLetters = "QWERTYUIOPAS";

bool isLetterOf(WORD key, const char* letters) {
    return key >= 'A' && key <= 'Z' && std::strchr(letters, static_cast<char>(key)) != nullptr;
}

}  // namespace

void tNVKeyMap::play(int n) {
    if (dm_) dm_->PlayInt(n);
}

void tNVKeyMap::FormKeyDown(TObject* sender, WORD& key, TShiftState shift, TWinControl* focused) {
    // 1. Edit boxes keep their keys.
    if (dynamic_cast<TEdit*>(focused) || dynamic_cast<TMemo*>(focused)) return;
    // 2. Every other key stops here.
    WORD k = key;
    key = 0;
    // 3. A crop drag panel handles its own keys.
    if (auto* drag = dynamic_cast<tNVDragPanel*>(focused)) {
        drag->keydown(k, shift);
        return;
    }
    const bool ctrl = shift & ssCtrl;
    const bool alt = shift & ssAlt;
    const bool barShown = bar_ && bar_->BarShown();
    // 4. Copy and paste.
    if (ctrl && k == 'C') return menu_->Copy1Click(nullptr);
    if (ctrl && k == 'V') return menu_->Paste1Click(nullptr);
    // 5. Category steps, whatever the other modifiers.
    if (bar_ && (k == 'N' || k == 'M' || k == VK_TAB)) {
        if (k == 'N') bar_->advanceindex(-1);
        if (k == 'M') bar_->advanceindex(+1);
        if (k == VK_TAB) bar_->advanceindex(shift & ssShift ? -1 : +1);
        return;
    }
    // 6. Play steps.
    if (!alt) {
        switch (k) {
            case 'Z': return play(0);
            case 'X': return play(1);
            case 'B': return play(3);
            case 'V': return play(2);
            default: break;
        }
    }
    // 7. Alt picks a category while the bar shows.
    if (barShown && alt) {
        if (k == VK_UP) return bar_->advanceindex(-1);
        if (k == VK_DOWN) return bar_->advanceindex(+1);
        if (isLetterOf(k, kCategoryLetters)) {
            bar_->SetIndex(static_cast<int>(std::strchr(kCategoryLetters, static_cast<char>(k)) - kCategoryLetters));
            bar_->advanceindex(0);
            return;
        }
    }
    // 8. Delete without the bar deletes the selected items and their files.
    if (k == VK_DELETE && !barShown) {
        if (dm_) dm_->DeleteItems(true);
        return;
    }
    // 9. With the bar, the keys of its current control go there.
    if (barShown && (k == VK_UP || k == VK_DOWN || k == VK_RIGHT || k == VK_LEFT || k == VK_RETURN ||
                     k == VK_DELETE || isLetterOf(k, kButtonLetters))) {
        bar_->KeyToCurrent(k, shift);
        return;
    }
    // 10. The rest.
    switch (k) {
        case VK_HOME: return play(7);
        case VK_UP: return play(1);
        case VK_DOWN: return play(2);
        case VK_END: return play(8);
        case VK_NEXT: return play(4);
        case VK_PRIOR: return play(5);
        case VK_RIGHT: return play(2);
        case VK_LEFT: return play(1);
        case VK_BACK: return play(6);
        case VK_F3:
            if (dm_) dm_->playall();
            return;
        case VK_F4: return env_->Request(sender, reqsavepicture);
        case VK_F5:
            env_->Request(sender, reqresetall);
            env_->openstring();
            return;
        case VK_F7:
            if (bar_) bar_->Toggle();
            return;
        default: return;
    }
}

}  // namespace orv
