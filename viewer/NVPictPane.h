#pragma once
// tnvPictPane: the window in the picture area that shows one play item.
//
// The base of the still-picture, movie, external-program, catalog and text
// panes. It keeps the sizes and effects records its controller hands it
// (not owned), builds the inner panel the picture sits on, handles the
// mouse (moving the frame on the page, panning inside it, resizing by the
// right and bottom edges, changing the border, dragging the caption and
// reordering thumbnail cells), shapes its window and drives the crop
// handles. It reports to its controller through its events; each is
// tested before it is called.
//
// Ownership: the controller owns the pane; the pane owns its children.
// The press point and the starting place of a drag are shared by all panes
// (only one drag happens at a time).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/NVResizable.h"
#include "platform/base/Types.h"
#include "viewer/NVPictGeometry.h"

namespace orv {

class TBitmap;
class TJPEGImage;
class TLabel;
class TMemo;
class TPanel;
class TPopupMenu;
class tNVDragPanel;
class tNVEnvironment;
class tNVPicture;
class tNVPlayItem;
class tNVSizes;
class tnvEffects;

/// (SetChange, s)
using tPaneSizeEvent = std::function<void(bool setChange, const std::string& s)>;
/// (sender)
using tpictevent1 = std::function<void(TObject* sender)>;
/// (sender, front)
using tpictevent2 = std::function<void(TObject* sender, bool front)>;
/// (sender, s)
using tpictevent3 = std::function<void(TObject* sender, const std::string& s)>;
/// (sender)
using tpictevent4 = std::function<void(TObject* sender)>;
/// (sender, from slot, to slot)
using tpictevent5 = std::function<void(TObject* sender, int m, int n)>;
/// (sender, progress, status text, playing)
using tMPevent = std::function<void(TObject* sender, int progress, const std::string& stat, bool playing)>;

class tnvPictPane : public tNVReSizable {
public:
    /// A hidden 160 x 160 pane on `owner` named `name`, with its inner
    /// panel, hidden memo and popup menu; `withLabel` adds the caption label
    /// (still-picture and movie panes).
    tnvPictPane(tNVEnvironment* env, const std::string& name, TWinControl* owner, bool withLabel = false);
    ~tnvPictPane() override;

    // ---- published ----
    tNVSizes* Sizes = nullptr;      ///< the controller's record (not owned)
    tnvEffects* Effects = nullptr;  ///< the controller's record (not owned)
    bool thumb = false;             ///< a thumbnail cell
    /// The next load is only to learn the picture's size: a pane may read
    /// just the file's header and decode the pixels when first drawn.
    bool sizeOnly = false;
    bool Adjusted = false;          ///< the controller fitted the picture
    bool dying = false;             ///< the controller is freeing the pane
    std::string tempfile;
    TLabel* mylabel = nullptr;      ///< the caption label (still and movie panes)
    int scale = 1;                  ///< decode scale denominator of the loaded picture
    int appinst = 0, topwin = 0;

    tPaneSizeEvent OnNewSize;
    tpictevent1 OnClear;
    tpictevent1 OnClearAll;
    tpictevent2 OnDelete;
    tpictevent2 OnBringFront;
    tpictevent4 OnSave;
    tpictevent3 OnSaveText;
    tpictevent5 OnReOrg;
    tMPevent OnNotify;

    // ---- other fields ----
    tNVEnvironment* env = nullptr;
    tNVPlayItem* playitem = nullptr;
    tNVPicture* controller = nullptr;
    std::string name;
    std::string itemname;
    TPanel* bg = nullptr;          ///< the inner panel (the picture's background)
    TMemo* richedit = nullptr;     ///< hidden, for the text panes
    TPopupMenu* popup = nullptr;
    /// The picture control: the subclass's image, title panel or label; its
    /// mouse events go to MouseDown, MouseMove and MouseUp.
    TControl* pic = nullptr;
    /// The crop handles of the still-picture pane (made there).
    tNVDragPanel* cropTL = nullptr;
    tNVDragPanel* cropBR = nullptr;
    int slot = 0;
    /// The bevel kind of the last render (-5: none yet, so the first
    /// render draws the bevel).
    int lastbevel = -5;
    bool musicext = false, wallpaper = false, soundmedia = false;

    // ---- mouse state ----
    bool leftdown = false;
    bool dragging = false;
    bool dblclicked = false;      ///< the thumbnail double-click flag
    bool rightedge = false, bottomedge = false, leftedge = false, topedge = false;
    int reorderfrom = -1, reorderto = -1;

    // ---- virtual operations ----
    virtual void MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TObject* sender, TShiftState shift, int x, int y);
    virtual void BringForward();
    virtual void DeleteItemAndFile();
    /// Draws the picture from the records. The base places the frame and the
    /// inner panel, shapes the window and, the first time, shows the pane
    /// (not for a wallpaper item).
    virtual void redraw();
    /// Starts playing; true in the base.
    virtual bool Go();
    /// Loads the file; the base sets `scale` := 1.
    virtual void LoadFile(const std::string& filename, const std::string& caption, int a, int b);

    // ---- playing panes (movie, text, external program) ----
    /// A play command to a movie or text pane (7 stop, 4 go on, 9 close,
    /// ...); the environment's play-interrupt event points here while the
    /// pane's controller is current. Nothing in the other panes.
    virtual void OnPlayInterrupt(TObject* sender, int n, bool lookahead) {
        (void)sender;
        (void)n;
        (void)lookahead;
    }
    /// Pauses the external program's playing; nothing here.
    virtual void pause() {}

    // ---- still-picture operations (nothing in the other panes) ----
    /// Applies the stored flips and quarter turns to the loaded picture.
    virtual void RotateMe() {}
    virtual void Flipit(TObject* sender, bool horizontal) {
        (void)sender;
        (void)horizontal;
    }
    virtual void RotateR() {}
    virtual void RotateL() {}
    virtual void Straighten() {}
    /// The rendered bitmap (owned by the pane), or none.
    virtual TBitmap* BitMap() { return nullptr; }
    virtual void releasebitmap() {}
    virtual void setindicator(bool on) { (void)on; }
    /// The picture as a JPEG image (owned by the pane), or none.
    virtual TJPEGImage* JPEG() { return nullptr; }
    /// True when the picture control shows a rendered picture (a pan then
    /// renders anew instead of moving the control).
    virtual bool Rendered() const { return false; }
    /// Overlay placement after the caption label was pressed.
    virtual void PlaceOverlay() {}
    /// True for a catalog pane (it ignores presses).
    virtual bool IsCatalogPane() const { return false; }
    /// True for the still-picture pane (edge resizing).
    virtual bool IsStillPane() const { return false; }
    /// True for the external-program pane (its title names the caption).
    virtual bool IsProgramPane() const { return false; }

    /// The item, its name, its music-extension, wallpaper and sound-media
    /// flags; the title of a sound-media pane.
    void setfplayitem(tNVPlayItem* item);
    /// Slides the pane to slot n, 4 pixels at a time.
    void RePosition(int n);
    /// The double click of the inner panel, title panel and label.
    void PaneDblClick(TObject* sender);
    /// Fires OnClear(self) (the handler may clear the pane's events).
    void Clear();
    /// The title-bar move of the text panes.
    void TitleMove(int x, int y);
    /// The crop handles' new position and their buttons 0 to 3.
    void CropNewPos(TObject* sender, int x, int y);
    void CropButton(TObject* sender, int n);

    /// Places the pane at the sizes' position with the frame's size (less
    /// the scroll positions in a scroll box) and the inner panel at the
    /// border offset with the display's size.
    void PlacePane();
    /// Sets the window region for the current effects. `outline`: the four
    /// transformed corners of the display buffer when angles are in force.
    void ShapeWindow(const std::vector<TPoint>* outline);
    /// Shows the pane at its first drawing (not a wallpaper item's); later
    /// drawings leave it shown or hidden as it is.
    void ShowFirstTime();
    /// Lays the caption label out for `text` over the frame: the item's
    /// caption font and style (the environment's default caption when the
    /// item has no font of its own), its width from the sizes' caption box
    /// and its place by the style's anchor; the box's width and place go
    /// back into the sizes. Shown unless embossed or transparent (those are
    /// drawn into the picture). Needs the label, the sizes and the
    /// environment.
    tNVCaptionPlace LayCaptionLabel(const std::string& text, tNVCaptionStyle& style);
    /// The title text of an external-program or sound-media pane.
    const std::string& TitleText() const { return title_; }

    /// The shared press point and starting place (one drag at a time).
    static TPoint PressPoint() { return press_; }
    static TPoint StartPoint() { return start_; }
    /// The number of panes made so far.
    static int PaneCounter() { return counter_; }
    /// A watch that expires when the pane is detached or freed; handlers
    /// whose callouts may free the pane test it after each.
    std::weak_ptr<const void> Watch() const { return token_; }
    /// What the pane does as its controller goes: hides, drops its events
    /// and its links to the controller, the item and the records, and tells
    /// the background queue when it played music. The controller then frees
    /// it (later, when it may be inside one of its own handlers). Done once;
    /// the destructor does it when nobody did.
    void Detach();
    bool Detached() const { return detached_; }

protected:
    using tNVReSizable::MouseDown;
    using tNVReSizable::MouseMove;
    using tNVReSizable::MouseUp;
    /// Wires a child's mouse and double-click events to the pane's.
    void WireMouse(TControl* c);
    /// A point of the sender in pane coordinates (the picture control's
    /// points are converted; the others are taken as they are).
    TPoint ToPane(TObject* sender, int x, int y) const;
    std::string title_;

private:
    bool inScrollBox() const;
    bool shownOnce_ = false;
    bool detached_ = false;
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
    int lastCorner_ = 0;
    int lastShape_ = 0;
    bool lastAngles_ = false;
    static TPoint press_;
    static TPoint start_;
    static int counter_;
};

/// Makes the pane of a controller class ("jpeg", "mpeg", ...).
using tPaneMaker = std::function<tnvPictPane*(tNVEnvironment* env, const std::string& name, TWinControl* owner)>;
/// Registers (an empty function removes) the pane of a controller class;
/// returns the one it replaces.
tPaneMaker RegisterPaneClass(const std::string& cls, tPaneMaker maker);
/// True when a pane is registered for the class.
bool PaneRegistered(const std::string& cls);
/// A new pane of the class; a base pane (with the caption label for
/// "jpeg" and "mpeg") when none is registered.
tnvPictPane* MakePane(const std::string& cls, tNVEnvironment* env, const std::string& name, TWinControl* owner);

}  // namespace orv
