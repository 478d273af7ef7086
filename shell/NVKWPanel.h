#pragma once
// tNVKWPanel: the keywords panel. It lists every keyword known in the run
// (the environment's master list) and the keyword groups saved in it, shows
// the keywords that the nominated items share, adds a clicked keyword (or
// every keyword of a clicked group) to those items, removes a keyword from
// them, adds new keywords and renames a keyword everywhere.
//
// The nominated items (the targets) follow the state of the main window:
// the selected items while a thumbnail page shows, the items of the
// displayed pictures when more than one picture shows, else the current
// item. They are worked out afresh before every use from the sources given
// to SetPI, so the panel never keeps an item that may have gone; the
// current item is held weakly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVStyledHold.h"
#include "controls/NVResizable.h"
#include "platform/base/StringList.h"

namespace orv {

class TLabel;
class TListBox;
class TNVRadioGroup;
class tNVButtonGroup;
class tNVEnvironment;
class tNVPlayItem;
class tNVRollup;
class tnvspeedbut;

/// A live list of items (the displayed pictures' items, the selection).
using tNVItemSource = std::function<std::vector<tNVPlayItem*>()>;

class tNVKWPanel : public tNVReSizable {
public:
    /// The panel with its components, hidden; 460 by 400, or the size kept
    /// in the environment (settings key48, key49) when both are above 0.
    tNVKWPanel(TComponent* owner, tNVEnvironment* env);
    ~tNVKWPanel() override;

    /// Mode 0 classifies, any other mode searches: re-sets the keyword
    /// list's columns, writes the mode's texts, unrolls, shows and raises the
    /// panel and re-lists the targets.
    void Showkw(int mode = 0);
    /// The current item and the sources of the displayed and the selected
    /// items (see the file comment).
    void SetPI(tNVPlayItem* item, tNVItemSource displayed, tNVItemSource selected);
    /// Works out the targets and the keywords they share.
    void SetUpTargetList();
    /// Rolls the panel up when it is not rolled up.
    void shrink();

    // ---- the handlers of the components ----
    void KeywordListClick();
    void GroupListClick();
    void TargetListClick();
    void ExclusionListClick();
    /// The bottom group: 0 save the set as a group, 1 edit a keyword, 2 add one.
    void ButtonsClick(int n);
    void SaveGroup();
    void EditKeyword();
    void AddKeyword();

    // ---- state ----
    int Mode() const { return mode_; }
    /// The keywords all targets share (sorted, no duplicates).
    const TStringList& KeywordSet() const { return set_; }
    /// The targets of the last SetUpTargetList (valid until the items change).
    const std::vector<tNVPlayItem*>& Targets() const { return targets_; }
    bool AltFlag() const { return alt_; }

    // ---- components ----
    tNVRollup* TitleBar = nullptr;
    tnvpanel* LeftPart = nullptr;
    TLabel* Explanation = nullptr;
    TListBox* KeywordList = nullptr;
    tnvpanel* GroupPanel = nullptr;
    TLabel* GroupLabel = nullptr;
    TListBox* GroupList = nullptr;
    tnvpanel* RightPart = nullptr;
    tnvpanel* PagePanel = nullptr;  ///< "KeyWords": only while a thumbnail page shows
    tnvspeedbut* SelectPageButton = nullptr;
    tnvspeedbut* DeselectButton = nullptr;
    TNVRadioGroup* ApplyTo = nullptr;
    TLabel* TargetLabel = nullptr;
    TListBox* TargetList = nullptr;
    tnvpanel* ExclusionPanel = nullptr;
    TLabel* ExclusionLabel = nullptr;
    TListBox* ExclusionList = nullptr;
    tNVButtonGroup* Buttons = nullptr;

protected:
    void Paint() override;
    void Resize() override;

private:
    /// Adds the keywords to the targets, saving what changed (see the .cpp).
    void apply(const std::vector<std::string>& keywords);
    void refillKeywordList();
    void fitColumns();
    void showSet();
    tNVPlayItem* currentItem() const;
    void remember(tNVPlayItem* item);

    tNVEnvironment* env_;
    std::weak_ptr<const void> envAlive_;
    tNVStyledHold styled_;
    int mode_ = 0;
    TStringList set_;
    std::vector<tNVPlayItem*> targets_;
    tNVPlayItem* item_ = nullptr;
    std::weak_ptr<const void> itemAlive_;
    tNVItemSource displayed_;
    tNVItemSource selected_;
    std::string lastClicked_;  ///< the keyword highlighted last in the keyword list
    bool alt_ = false;
};

}  // namespace orv
