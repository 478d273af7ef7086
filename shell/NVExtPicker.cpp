/*
 * Builds a three-part extension editor, with an entry row on top, the sorted list in the middle
 * and a remove button below, and converts between that list and a file mask. The list box holds
 * the entries themselves: Elist reads them out, while SetElist and Addset parse a mask with
 * MaskExtensions and change them. Of these methods only the two button handlers fire onpick, so
 * loading a mask from code does not call the owner back.
 */
#include "shell/NVExtPicker.h"

#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

tnvpanel* bar(tNVExtPicker* owner, TAlign align) {
    auto* p = new tnvpanel(owner);
    p->SetParent(owner);
    p->SetBevelOuter(TBevelCut::bvRaised);
    p->SetBevelInner(TBevelCut::bvLowered);
    p->SetBevelWidth(1);
    p->SetParentColor(true);
    p->SetCaption("");
    // The client bar gets no height, since its alignment stretches it over whatever the top and
    // bottom bars leave.
    if (align != TAlign::alClient) p->SetHeight(22);
    p->SetAlign(align);
    return p;
}

int exactIndex(const TItemStrings& items, const std::string& s) {
    // The comparison is case-sensitive, so ".JPG" and ".jpg" count as different entries; -1 means
    // not listed.
    for (int i = 0; i < items.Count(); ++i)
        if (items[i] == s) return i;
    return -1;
}

std::string without(std::string_view s, std::string_view drop) {
    std::string out;
    for (char c : s)
        if (drop.find(c) == std::string_view::npos) out += c;
    return out;
}

}  // namespace

tNVExtPicker::tNVExtPicker(TComponent* owner) : tnvpanel(owner) {
    SetBounds(0, 0, 60, 200);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelWidth(2);
    SetParentFont(true);
    SetParentColor(true);
    SetCaption("");

    panel1 = bar(this, TAlign::alTop);
    addbut = new tnvspeedbut(this);
    addbut->SetParent(panel1);
    addbut->SetBounds(0, 0, 25, 22);
    addbut->SetAlign(TAlign::alRight);
    addbut->SetCaption("add");
    addbut->OnClick = [this](TObject* s) { addbutClick(s); };
    edit1 = new TEdit(this);
    edit1->SetParent(panel1);
    edit1->SetText("");
    edit1->SetAlign(TAlign::alClient);
    edit1->SetHint("type an extension in here to add to list");
    edit1->SetColor(clBlack);
    edit1->Font.Color = clLime;
    edit1->SetCtl3D(false);
    edit1->SetBorderStyle(TBorderStyle::bsNone);

    panel3 = bar(this, TAlign::alBottom);
    rembut = new tnvspeedbut(this);
    rembut->SetParent(panel3);
    rembut->SetHeight(22);
    rembut->SetAlign(TAlign::alClient);
    rembut->SetCaption("remove");
    rembut->OnClick = [this](TObject* s) { rembutClick(s); };

    panel2 = bar(this, TAlign::alClient);
    listbox = new TListBox(this);
    listbox->SetParent(panel2);
    listbox->SetMultiSelect(true);
    listbox->SetParentColor(true);
    listbox->SetAlign(TAlign::alClient);
    listbox->SetSorted(true);
    listbox->SetCtl3D(false);
    listbox->SetBorderStyle(TBorderStyle::bsNone);
}

std::vector<std::string> tNVExtPicker::MaskExtensions(std::string_view mask) {
    const std::string clean = without(mask, " ");
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t semi = clean.find(';'); semi != std::string::npos; semi = clean.find(';', from)) {
        std::string piece = clean.substr(from, semi - from);
        // The dot stays, so a piece has the same ".jpg" form that addbutClick builds and the two
        // can be compared.
        if (!piece.empty() && piece.front() == '*') piece.erase(0, 1);
        out.push_back(std::move(piece));
        from = semi + 1;
    }
    return out;
}

std::string tNVExtPicker::Elist() const {
    std::string out;
    const TItemStrings& items = listbox->Items();
    for (int i = 0; i < items.Count(); ++i) out += "*" + items[i] + ";";
    return out;
}

void tNVExtPicker::SetElist(const std::string& mask) {
    listbox->Clear();
    Addset(true, mask);
}

void tNVExtPicker::Addset(bool add, const std::string& mask) {
    for (const std::string& ext : MaskExtensions(mask)) {
        // Looked up afresh for each extension, because a deletion or a sorted insertion moves the
        // rows after it.
        const int at = exactIndex(listbox->Items(), ext);
        if (at >= 0 && !add)
            listbox->Items().Delete(at);
        else if (at < 0 && add)
            listbox->Items().Add(ext);
    }
}

void tNVExtPicker::addbutClick(TObject*) {
    // Dots and stars are stripped wherever they stand, so "*.JPG" becomes "jpg" here and is listed
    // as ".jpg".
    const std::string typed = without(LowerCase(edit1->Text()), ".*");
    edit1->SetText(typed);
    // One character is refused as well as none; the cleaned text then stays in the box and onpick
    // is not called.
    if (typed.size() < 2) {
        ShowMessage("In the black box, type the extension you want to add.");
        return;
    }
    edit1->SetText("");
    // An extension listed already is not listed twice: a second entry would
    // repeat its pattern in the mask and outlive a removal of the set.
    const std::string ext = "." + typed;
    if (exactIndex(listbox->Items(), ext) < 0) listbox->Items().Add(ext);
    if (onpick) onpick(this);
}

void tNVExtPicker::rembutClick(TObject*) {
    bool removed = false;
    // Runs from the last row up, so a deletion never shifts a row that is still to be tested.
    for (int i = listbox->Items().Count() - 1; i >= 0; --i) {
        if (!listbox->Selected(i)) continue;
        listbox->Items().Delete(i);
        removed = true;
    }
    if (!removed)
        ShowMessage(listbox->Items().Count() > 0 ? "Select the entries you want to remove." : "Nothing to remove.");
    if (onpick) onpick(this);
}

}  // namespace orv
