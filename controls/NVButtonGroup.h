#pragma once
// tNVButtonGroup: a row, column or grid of speed buttons made from a list of
// captions, reporting clicks by button index. Besides the buttons: letter
// keys, a popup of all captions, per-button popups, press-and-hold repeat
// buttons, a lamp marking the selected button, radio behaviour, a sliding
// cover that hides the buttons, and a multi-row layout with curved end
// pieces and a small "reset" corner button.
//
// Per-button calls ignore an index that names no button.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/nvspeedBut.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Timer.h"

namespace orv {

class TImageList;

using tgroupevent = std::function<void(int n)>;
using tpopevent = std::function<void(TObject* sender)>;

class tNVButtonGroup : public tnvpanel {
public:
    /// One button per caption, with the glyph of the image-list index in
    /// `glyphs` (decimal texts, one per caption; may be empty). The owner,
    /// when it is a windowed control, is also the parent. No captions: the
    /// message "no caps" and a group without buttons.
    tNVButtonGroup(TComponent* owner, const std::vector<std::string>& captions,
                   const std::vector<std::string>& glyphs, TImageList* images, bool horizontal,
                   bool perButtonPopups);
    ~tNVButtonGroup() override;

    tgroupevent Clicked;
    /// After a right-button click, or Shift with a letter key.
    tgroupevent ClickedR;
    /// Before the group popup opens from the back button.
    tpopevent prepopup;
    /// The button last clicked or chosen by key.
    int ind = 0;
    std::optional<TFont> vfont;
    /// Face effect of enabled buttons.
    int beffect = 5;
    /// Buttons per row.
    int bpr = 1;
    bool covered = false;
    /// An opened cover slides back by itself.
    bool elastic = true;
    bool autosize = false;
    /// The last button becomes the small "reset" corner button.
    bool cluster = false;
    /// Shift was down at the last mouse press or release on a button.
    bool shiftkey = false;
    /// Lamp colour of the selected button.
    TColor indcol = nvspeedBut::kLedLime;
    TButtonLayout layout = TButtonLayout::blGlyphLeft;
    std::vector<std::string> caplist;

    int Count() const { return static_cast<int>(butlist_.size()); }
    const std::vector<tnvspeedbut*>& butlist() const { return butlist_; }
    tnvspeedbut* backbut() const { return backbut_; }
    bool group() const { return group_; }
    TPopupMenu* GroupPopup() const { return popup_; }
    TPopupMenu* ButtonPopup(int n) const;
    TPopupMenu* ExtraPopup() const { return extra_; }
    tnvpanel* Cover() const { return cover_; }
    tnvpanel* LeftEnd(int n) const;
    tnvpanel* RightEnd(int n) const;
    TTimer& Timer() { return *timer_; }
    int Instance() const { return instance_; }

    using tnvpanel::SetColor;
    using tnvpanel::SetWidth;
    void SetCap(int n, const std::string& text);
    void Sethint(int n, const std::string& text);
    std::string gethint(int n) const;
    void SetGlyph(int n, const TBitmap& bmp);
    void SetColor(int n, TColor c);
    TColor getColor(int n) const;
    void SetIndCol(int n, TColor c);
    void showselected(int n);
    int getselected() const { return selected_; }
    void SetRepeat(int n, bool on);
    bool getrepeat(int n) const;
    void setvisible(int n, bool on);
    bool getvisible(int n) const;
    void SetWidth(int n, int w);
    void ButDown(int n, bool down);
    void ButEnabled(int n, bool on);
    /// Radio behaviour shared only within this group.
    void setgroup(bool on);
    void SetTick(int n, bool on);
    /// The text on the cover.
    void setcaption(const std::string& text);
    void setcaplist(const std::vector<std::string>& list);
    /// Lights `ind` and gives the first twelve buttons their letter as
    /// "[ q ]"; returns the empty text.
    std::string getactions();
    void MakeAPopup(int n, int tagBase, const std::vector<std::string>& captions);
    void AssignAPopup(int n, int tagBase, const std::vector<std::string>& captions);
    void Popup1Click(TObject* sender);
    void Popup2Click(TObject* sender);
    /// Slides the cover away, or back.
    virtual void clickcover(TObject* sender);
    /// Right and Left move the lamp; the letters "QWERTYUIOPAS" pick the
    /// first twelve buttons, Enter the lit one.
    void keydown(uint16_t& key, TShiftState shift);
    void FixOneRow(int first, int count, int top, int height);
    /// Lays the buttons out again.
    void Relayout();

protected:
    void Paint() override;
    void Resize() override;

private:
    bool valid(int n) const { return n >= 0 && n < Count(); }
    tnvspeedbut* addButton(const std::string& caption, int glyph);
    void buttonClick(TObject* sender);
    void tick();
    void slide(int target);
    void fillPopup(TPopupMenu* p, int tagBase, const std::vector<std::string>& captions);
    void openPopup(TPopupMenu* p, int x, int y);

    bool perButtonPopups_ = false;
    bool horizontal_ = true;
    bool group_ = false;
    bool built_ = false;
    int selected_ = -1;
    int instance_ = 0;
    TImageList* images_ = nullptr;
    TMouseButton lastMouse_ = TMouseButton::mbLeft;
    tnvspeedbut* held_ = nullptr;
    std::vector<tnvspeedbut*> butlist_;
    std::vector<tnvpanel*> leftEnds_, rightEnds_;
    std::vector<TPopupMenu*> buttonPopups_;
    TPopupMenu* popup_ = nullptr;
    TPopupMenu* extra_ = nullptr;
    tnvspeedbut* backbut_ = nullptr;
    tnvpanel* cover_ = nullptr;
    tnvpanel* grip_ = nullptr;
    std::unique_ptr<TTimer> timer_;
};

}  // namespace orv
