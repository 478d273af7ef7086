#pragma once
// tnvPictPaneJPEG: the pane of every still picture ("jpeg" and "gif"
// items). It loads the file by its extension (JPEG files reduced by libjpeg
// in thumbnail cells), keeps the decoded picture as the source buffer of the
// render pipeline (NVRender.h), turns and mirrors that source for the
// orientation commands, places the caption label, the caption handle and the
// red-eye marker over the picture, drives the crop handles, and hands out
// the picture as shown for printing and saving (BitMap, JPEG).
//
// Ownership: the controller owns the pane; the pane owns its children, its
// pixel buffers and the bitmap and JPEG image it hands out.

#include <memory>
#include <string>

#include "imaging/NVPixBuf.h"
#include "viewer/NVPictGeometry.h"
#include "viewer/NVPictPane.h"
#include "viewer/NVRender.h"

namespace orv {

class TImage;
class TPanel;
class TLabel;
class tnvpanel;
class tNVDragLabel;

class tnvPictPaneJPEG : public tnvPictPane {
public:
    /// A hidden pane with a 10-pixel lowered bevel, the selection indicator
    /// and keyword-count panel (hidden), the popup copied from the main
    /// menu's edit-item entry and the picture control.
    tnvPictPaneJPEG(tNVEnvironment* env, const std::string& name, TWinControl* owner);
    ~tnvPictPaneJPEG() override;

    /// The picture control: the decoded picture until the pixel buffers are
    /// made, the rendered picture after each render.
    TImage* img = nullptr;
    /// The source and display buffers exist.
    bool cached = false;
    /// The picture as decoded and oriented, and the last render.
    std::unique_ptr<TNVPixBuf> source, display;
    tNVRenderState render;
    /// The item's caption and its style as the last overlay placement read
    /// them.
    std::string CaptionText;
    tNVCaptionStyle captionStyle;

    TPanel* indicator = nullptr;       ///< the red tick of a selected cell
    tnvpanel* keywordcount = nullptr;  ///< dots for the item's keywords
    TPanel* namestrip = nullptr;       ///< a thumbnail cell's name strip
    tNVDragLabel* captionhandle = nullptr;
    tNVDragLabel* redeyemarker = nullptr;

    // ---- tnvPictPane ----
    /// Loads by the lower-cased extension: ".bmp", ".gif", ".tif", ".tiff"
    /// and ".png" through their readers, ".jpg", ".jpeg" and ".jpe" through
    /// LoadJPEG, any other through the registered format readers (whose
    /// exception reaches the caller, as those of the PNG and TIFF readers
    /// do). `a` and `b` are not used.
    void LoadFile(const std::string& filename, const std::string& caption, int a, int b) override;
    /// The render pipeline's redraw: colours, bevel, the decision to render,
    /// the render or crop view, the window shape and the placement.
    void redraw() override;
    bool Go() override;
    void RotateMe() override;
    void Flipit(TObject* sender, bool horizontal) override;
    void RotateR() override;
    void RotateL() override;
    void Straighten() override;
    TBitmap* BitMap() override;
    void releasebitmap() override;
    void setindicator(bool on) override;
    TJPEGImage* JPEG() override;
    bool Rendered() const override { return rendered_; }
    void PlaceOverlay() override { DragOverlay(); }
    bool IsStillPane() const override { return true; }

    // ---- still-picture operations ----
    /// JPEG loading: false and a blank 320 x 240 picture when the file
    /// cannot be shown at all.
    bool LoadJPEG(const std::string& filename);
    /// BMP, GIF, PNG and TIFF loading (see LoadFile); false when a bitmap
    /// file cannot be read (the picture control is then left as it was).
    bool LoadOtherFormat(const std::string& filename);
    /// Makes the source buffer from the picture control's picture and an
    /// empty display buffer.
    void CacheBitmaps();
    /// Decodes the pixels a size-only load left for later (a white picture
    /// when the file can no longer be decoded); nothing when none wait.
    void decodePending();
    /// Places the caption label, the caption handle and the red-eye marker.
    void DragOverlay();
    /// The change event of both drag labels.
    void OverlayChange(TObject* sender, int x, int y, int w, int h, bool finished);
    /// Raises request 37 (print) with the item as sender.
    void print();
    /// Renders once more with the automatic colour analysis.
    void AutoColourRefresh();

private:
    void makePopup();
    void makeCropHandles();
    /// A hidden drag label of `kind` on the background at (left, top), whose
    /// changes go to OverlayChange.
    tNVDragLabel* makeHandle(int kind, int top, int left, const std::string& hint, TColor colour);
    /// The picture control emptied, neither sized by its picture nor
    /// stretching it, at the sizes' image size (after a quarter turn).
    void fitPictureControl();
    void swapPicture();
    /// A quarter turn of the source, clockwise or back, with the pan, the
    /// picture bounds and the stored orientation following it.
    void rotate(bool clockwise);
    void showSource();
    void placePane(int FW, int FH, int DW, int DH, int BX, int BY, bool crop, const TRect& V);
    tNVRenderCaption renderCaption() const;
    bool rendered_ = false;
    /// The JPEG file whose pixels a size-only load has not decoded yet.
    std::string pending_;
    bool oriented_ = false;
    bool inRefresh_ = false;
    bool outline_ = false;
    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<TJPEGImage> jpeg_;
};

/// Registers the still-picture pane for the "jpeg" controller class.
void RegisterStillPane();

}  // namespace orv
