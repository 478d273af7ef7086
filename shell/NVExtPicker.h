#pragma once
// tNVExtPicker: a small panel that edits a list of file extensions and hands
// it out as a file mask ("*.bmp;*.jpg;"). The user types an extension into
// the black field and presses "add", or selects entries and presses
// "remove"; onpick tells the owner after either.

#include <string>
#include <string_view>
#include <vector>

#include "controls/nvspeedBut.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"

namespace orv {

using tpickevent = TNotifyEvent;

class tNVExtPicker : public tnvpanel {
public:
    explicit tNVExtPicker(TComponent* owner);

    /// The extensions of a mask: blanks removed, cut at each ";", one
    /// leading "*" dropped from each piece; a last piece without its ";"
    /// does not count. "*.jpg;*.tif;" gives ".jpg" and ".tif".
    static std::vector<std::string> MaskExtensions(std::string_view mask);

    /// Every entry as "*" + entry + ";", in list (alphabetical) order.
    std::string Elist() const;
    /// Clears the list and adds the mask's extensions.
    void SetElist(const std::string& mask);
    /// With `add`, adds the mask's extensions the list lacks; without it,
    /// removes those it holds.
    void Addset(bool add, const std::string& mask);

    void addbutClick(TObject* sender);
    void rembutClick(TObject* sender);

    tnvpanel* panel1 = nullptr;
    tnvpanel* panel2 = nullptr;
    tnvpanel* panel3 = nullptr;
    tnvspeedbut* addbut = nullptr;
    tnvspeedbut* rembut = nullptr;
    TEdit* edit1 = nullptr;
    TListBox* listbox = nullptr;
    /// After an add and after a remove.
    tpickevent onpick;
};

}  // namespace orv
