#pragma once
// TFrame13: the keyword search frame. A simple search looks for the text of
// one box; an enhanced search for a list of words (taken from the keyword
// master list or typed), without the words of an exclude list, needing all
// of them or any, in all fields or in the keywords only. The matches can be
// kept as a search-results list ("sr") at the top of the root playlist,
// which shows them without owning them: they stay in their own lists.

#include <string>

#include "platform/ui/Frame.h"

namespace orv {

class TEdit;
class TLabel;
class TListBox;
class TNVRadioGroup;
class TStringList;
class tNVEnvironment;
class tNVPlayItem;
class tNVRollup;
class tnvpanel;
class tnvspeedbut;

class TFrame13 : public TFrame {
public:
    /// The frame at 449 by 472 with its components, hidden.
    explicit TFrame13(TComponent* owner);
    /// Leaves the environment's listeners and styled controls.
    ~TFrame13() override;

    /// Once per environment: the title bar, the styled lists, the master
    /// list, and SetPI as a listener of the current picture.
    void SetUp(tNVEnvironment* env);
    /// Empties the exclude list; refills list1 from the master list when
    /// their counts differ.
    void SetPI();

    void list1MouseDown(bool alt) { alt_ = alt; }
    /// The highlighted words of list1 go to the exclude list with the alt
    /// flag, else to the search list (each once), unhighlighted.
    void list1Click();
    /// Deletes the highlighted words of list2 or List4.
    void RemoveSelected(TListBox* list);
    /// Asks for a new search term; it joins the master list and the search list.
    void tnvspeedbut1Click();
    void tnvspeedbut2Click() { Search(false); }
    void tnvspeedbut3Click() { Search(true); }

    /// Runs a search (see the .cpp); returns the results item made, or none.
    tNVPlayItem* Search(bool simple);
    /// The name of a results list: "Search Results -" and the words joined
    /// by commas, then " NOT " and the exclusions when there are any.
    static std::string ResultsName(const TStringList& words, const TStringList& exclusions);

    bool AltFlag() const { return alt_; }
    tNVRollup* TitleBar() const { return title_; }

    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;
    tnvspeedbut* tnvspeedbut3 = nullptr;
    TLabel* Label7 = nullptr;
    tnvpanel* tnvpanel1 = nullptr;
    TListBox* list1 = nullptr;
    tnvpanel* tnvpanel2 = nullptr;
    TListBox* list2 = nullptr;
    tnvpanel* tnvpanel4 = nullptr;
    TListBox* List4 = nullptr;
    TNVRadioGroup* rg3 = nullptr;
    TNVRadioGroup* rg5 = nullptr;
    TNVRadioGroup* rg4 = nullptr;
    tnvspeedbut* tnvspeedbut1 = nullptr;
    tnvspeedbut* tnvspeedbut2 = nullptr;
    TLabel* Label5 = nullptr;

private:
    void refillList1();

    tNVEnvironment* env_ = nullptr;
    tNVRollup* title_ = nullptr;
    int listener_ = -1;
    bool alt_ = false;
};

}  // namespace orv
