#pragma once
// tNVContentsPage: the thumbnail-page strip. It makes the contents area in
// which the contents panel lives and, above it, a strip with a page chooser
// and "Prev" / "Next" buttons that play the thumbnail pages of the shown
// lists.

#include <functional>
#include <string>

#include "collection/NVStyledHold.h"
#include "controls/nvspeedBut.h"
#include "platform/base/StringList.h"

namespace orv {

class TLabel;
class tNVButtonGroup;
class tNVCombo;
class tNVEnvironment;
class tNVPlayItem;

class tNVContentsPage : public tnvpanel {
public:
    /// The strip of `env` on `owner` (its parent when windowed).
    tNVContentsPage(TComponent* owner, tNVEnvironment* env);

    /// The chooser's options become `entries`; the chooser is enabled and
    /// the page strip shown only when there is at least one.
    void setoptions(const TStringList& entries);
    /// 0 previous page, 1 next, 2 the current page again, 3 first, 4 last;
    /// nothing without pages, for codes above 4 or an index outside the
    /// pages.
    void Changepage(int code);
    /// Plays the page at `index` when it is one (an option chosen).
    void SelectPage(int index);
    /// Shows the contents area (unless the big-button panel shows) and the
    /// "Full screen" button only on a main window wider than 750 pixels.
    void setlist(const TStringList& rows);
    /// The chooser's caption becomes a single blank.
    void SetCI(tNVPlayItem* item);

    tnvpanel* TopPanel() const { return top_; }
    tnvpanel* PagePanel() const { return inner_; }
    tnvpanel* ContentsArea() const { return area_; }
    tNVCombo* Chooser() const { return chooser_; }
    tNVButtonGroup* Buttons() const { return buttons_; }

    /// The big-button panel is showing (the main window layout answers).
    std::function<bool()> BigButtonsVisible;
    /// The main window's width (the main window layout answers).
    std::function<int()> MainWidth;
    /// Shows or hides the autoplay control's "Full screen" button.
    std::function<void(bool visible)> ShowFullScreenButton;

private:
    void playPage(int index);

    tNVEnvironment* env_;
    tNVStyledHold styled_;
    tnvpanel* top_ = nullptr;
    tnvpanel* inner_ = nullptr;
    TLabel* label_ = nullptr;
    tNVButtonGroup* buttons_ = nullptr;
    tNVCombo* chooser_ = nullptr;
    tnvpanel* area_ = nullptr;
};

}  // namespace orv
