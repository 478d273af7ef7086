#pragma once
// TFrameprint: the print layout frame. It lays the selected pictures out on
// printer pages, a grid of photos across and down inside margins and gaps,
// shows each page as a preview sheet with rulers, and prints all pages or
// the one shown. It draws no pictures itself: it makes one print job per
// page (tNVPlayItemPrintJob), hands it the page geometry, and the jobs play
// their pictures into the page previews and print them.
//
// The list manager makes the one frame inside its print panel (the
// frame's parent), sets it up and tells it the contents panel. The print
// list and the pages hold the pictures without owning them: a picture that
// is freed drops out of them by itself.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVStyledHold.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Button.h"
#include "platform/ui/Frame.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollBox.h"

namespace orv {

class TPrinter;
class tNVEnvironment;
class tNVListbox1;
class tNVPicture;
class tNVPlayItem;
class tNVPlayItemPrintJob;
class tNVPlayList;

class TFrameprint : public TFrame {
public:
    /// The frame on `owner` (its parent when windowed), hidden until set up.
    explicit TFrameprint(TComponent* owner);
    ~TFrameprint() override;

    /// Once, by the list manager: the master job, the print list, the
    /// preview bar, the controls' handlers, the fonts' captions.
    void SetUp(tNVEnvironment* env);
    /// The contents panel whose selection is printed.
    void SetContents(tNVListbox1* contents) { contents_ = contents; }
    /// Loads the settings, asks for the printer and shows the frame.
    void PrintSetup();
    /// When the item is one of the page jobs, that page goes and the
    /// previews are drawn again; other items are ignored.
    void RemoveItem(tNVPlayItem* item);
    /// Takes a deleted item out of every page and out of the print list.
    void DropItem(tNVPlayItem* item);
    /// The pages follow the order of the displayed pictures after one was
    /// brought to the front; the frame comes to the front when visible.
    void FollowDisplayOrder(const std::vector<tNVPicture*>& displayed);

    // ---- handlers ----
    void redrawbutClick(TObject* sender);
    void rg3Click(TObject* sender);
    void fontbutClick(TObject* sender);
    void chkClick(TObject* sender);
    void pc1Change(TObject* sender);
    /// 0 "Cancel", 1 "OK - Print All pages", 2 "Print this page only".
    void printbutsClick(int n);

    // ---- inner operations ----
    /// Works out the page geometry and sizes the print panel; without
    /// `sizingOnly` also makes the pages of the print list and their
    /// previews. False (the user told why) when there is no printer, no
    /// printer resolution, no column or row, or no room left for a cell.
    bool DrawPreviews(bool sizingOnly);
    /// Prints all pages (-1) or the page of the active sheet (any other
    /// value); nothing while the "Settings" sheet shows.
    void PrintPages(int page);
    void DrawRulers();
    void ShowFonts();

    // ---- the geometry of the last layout ----
    struct Geometry {
        int pxPerUnit = 0, pyPerUnit = 0;  ///< printer pixels per unit
        double previewPerUnit = 0;         ///< preview pixels per unit
        int ticksPerUnit = 5;
        std::string unitName = "inch";
        int pageWidth = 0, pageHeight = 0;
        int left = 0, right = 0, top = 0, bottom = 0, gapAcross = 0, gapDown = 0;
        int cellWidth = 0, cellHeight = 0;
    };
    const Geometry& LastGeometry() const { return geometry_; }

    tNVPlayItemPrintJob* MasterJob() const { return master_.get(); }
    /// The pictures to print, in order (not owned).
    tNVPlayList* PrintList() const;
    bool Drawing() const { return drawing_; }
    /// The panel the frame sits in (its parent).
    TWinControl* PrintPanel() const;
    tNVRollup* PreviewBar() const { return previewBar_; }
    tNVButtonGroup* PrintButtons() const { return printbuts_; }
    /// Hides the adjustment container (set by the list manager).
    std::function<void()> HideAdjustments;

    // ---- components, with their designer names ----
    TPageControl* pc1 = nullptr;
    TTabSheet* tab0 = nullptr;
    TScrollBox* printpanel1 = nullptr;
    TLabel* lab1 = nullptr;
    tNVslider* slider1 = nullptr;
    tNVslider* slider2 = nullptr;
    tNVslider* slider3 = nullptr;
    tNVslider* slider4 = nullptr;
    tNVslider* slider5 = nullptr;
    tNVslider* slider6 = nullptr;
    tNVslider* slider7 = nullptr;
    tNVslider* slider8 = nullptr;
    TNVRadioGroup* rg2 = nullptr;
    TNVRadioGroup* rg3 = nullptr;
    TNVRadioGroup* rg1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TCheckBox* chk1 = nullptr;
    TCheckBox* Chk2 = nullptr;
    TCheckBox* chk3 = nullptr;
    tnvspeedbut* fontbut1 = nullptr;
    tnvspeedbut* fontbut2 = nullptr;
    tnvspeedbut* redrawbut = nullptr;
    tnvspeedbut* cancelbut = nullptr;
    tnvpanel* panel1 = nullptr;

private:
    std::vector<tNVPlayItemPrintJob*> pageJobs() const;
    /// Puts the settings into the controls (PrintSetup's first step).
    void loadSettings();
    void storeSettings();
    void closeFrame();
    void installJobServices();

    tNVEnvironment* env_ = nullptr;
    tNVListbox1* contents_ = nullptr;
    std::unique_ptr<tNVPlayItemPrintJob> master_;
    std::unique_ptr<tNVPlayList> printList_;
    tNVRollup* previewBar_ = nullptr;
    tNVButtonGroup* printbuts_ = nullptr;
    bool drawing_ = false;
    Geometry geometry_;
    tNVStyledHold styled_;
};

}  // namespace orv
