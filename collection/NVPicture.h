#pragma once
// tNVPicture: what a play item needs of the controller that shows it.
//
// The controllers themselves (picture, movie, RTF, text, catalog and the
// external-program controller) and their panes live in the viewer; the
// collection only sees this interface and a registry of factories by
// controller class, which the viewer fills from its start-up function
// (RegisterPictureClass). A play item makes the controller that suits its
// type tag through MakePicture.
//
// Ownership: a controller is owned by the list manager's set of shown
// pictures, never by the item. The item keeps a reference to the last
// controller it made; either side tells the other when it goes, so neither
// keeps a dangling pointer.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Bitmap.h"
#include "platform/base/Object.h"
#include "platform/base/Types.h"

namespace orv {

class TJPEGImage;
class tNVEnvironment;
class tNVPlayItem;
class tNVProgramPane;
class tNVSizes;
class tnvEffects;

class tNVPicture : public TObject {
public:
    /// The controller of the named item, with its own sizes and effects
    /// records (made over `env`, which may be null in tests).
    tNVPicture(tNVEnvironment* env, const std::string& name);
    /// Tells its item that it goes.
    ~tNVPicture() override;
    tNVPicture(const tNVPicture&) = delete;
    tNVPicture& operator=(const tNVPicture&) = delete;

    // ---- events the item wires (the controller passes itself as sender) ----
    std::function<void(TObject* sender)> OnCleared;
    std::function<void(TObject* sender, bool deleteFile)> OnDeleted;
    std::function<void(bool flag, const std::string& text)> OnSaveText;
    std::function<void(int fromSlot, int toSlot)> OnReordered;
    std::function<void(TObject* sender)> OnSplit;  ///< movie controllers only

    // ---- fields the item sets before loading ----
    bool thumbnailmode = false;
    /// The load is only to learn the picture's size (see tnvPictPane).
    bool sizeonly = false;
    bool quiet = false;
    bool altsizes = false;  ///< alternate-sizes (print and thumbnail cell) mode
    /// The picture shows the item's thumbnail (alternate) sizes text; the
    /// controller keeps it.
    bool thumb = false;
    std::string FilePath;
    /// The picture is a cell of a print page.
    bool printlayout = false;
    /// Set by the item's play; when set on the last displayed picture,
    /// re-pointing does not refresh it.
    bool keepasis = false;
    /// The next bitmap is drawn anew.
    bool redrawfirst = false;
    /// The pane has been brought to the front once.
    bool broughtfront = false;
    tNVEnvironment* Environment = nullptr;
    std::string Name;
    const std::unique_ptr<tNVSizes> sizes;
    const std::unique_ptr<tnvEffects> effects;

    tNVPlayItem* PlayItem() const { return item_; }
    /// The controller's item becomes `item` (its pane is told too).
    virtual void SetPlayItem(tNVPlayItem* item);

    // ---- operations, as the items call them ----
    /// Loads the controller's file into its pane and records the picture's
    /// pixel size in the sizes record. Raises the reader's exception.
    virtual void LoadFile() = 0;
    /// Shows the picture: non-zero when shown, zero when the pane refuses.
    virtual int Play() = 0;
    virtual void UpdateController(bool writeBack) = 0;
    /// Pauses what the picture plays (movies and texts); nothing here.
    virtual void Stop() {}
    /// Goes on playing after Stop; nothing here.
    virtual void Resume() {}
    virtual void UpdatePicture(bool writeBack) = 0;
    /// Fits the picture into a width x height area.
    virtual void adjustSize(int width, int height) = 0;
    /// Moves the picture to (x, y) and writes the layout back.
    virtual int Position(int x, int y) = 0;
    /// Whether the pane draws in thumbnail mode.
    virtual void SetThumbnailDrawing(bool on) { (void)on; }
    virtual void OnThumb(int command) { (void)command; }
    virtual TRect GetPageRect() const { return TRect{}; }
    virtual void ClearPic(TObject* sender) { (void)sender; }
    virtual void hide() {}
    /// The pane, when it runs an outside program; none otherwise.
    virtual tNVProgramPane* ProgramPane() { return nullptr; }
    /// Puts the pane behind the other controls of its parent.
    virtual void SendToBack() {}
    /// Prepares the picture for printing at the scales (1.0, 1.0: full
    /// scale), hides the pane and renders it.
    virtual void fullscale(double xScale, double yScale) {
        (void)xScale;
        (void)yScale;
    }
    /// Puts back the layout that fullscale saved and shows the pane again.
    virtual void reverse() {}

    // ---- pictures (the picture controller; the others have none) ----
    /// The pane's rendered bitmap (owned by the pane), or none.
    virtual TBitmap* GetBitmap() { return nullptr; }
    /// Releases the bitmap GetBitmap handed out.
    virtual void releasebitmap() {}
    /// Shows or hides the selection indicator of a thumbnail cell.
    virtual void setindicator(bool on) { (void)on; }
    /// A new 8-bit grey copy of the rendered picture (the caller owns it), or none.
    virtual std::unique_ptr<TBitmap> getbitmapbw() { return nullptr; }
    /// The pane's picture as a JPEG image (owned by the pane), or none.
    virtual TJPEGImage* GetJPEG() { return nullptr; }

    /// Called by a going item.
    void ForgetItem(tNVPlayItem* item) {
        if (item_ == item) item_ = nullptr;
    }

private:
    tNVPlayItem* item_ = nullptr;
};

/// Makes a controller: (environment, item name) -> a new controller whose
/// owner is the caller.
using tNVPictureFactory = std::function<tNVPicture*(tNVEnvironment* env, const std::string& name)>;

/// The controller class of a type tag: "rm" and "music" "rm" (the
/// external-program controller), "jpeg" and "gif" "jpeg", "mpeg", "rtf",
/// "cat" and "txt" themselves; any other tag "" (no controller).
std::string PictureClassOfTypeTag(const std::string& typeTag);

/// Registers (or with an empty function removes) the factory of a
/// controller class ("jpeg", "mpeg", "rtf", "txt", "cat", "rm"); returns the
/// factory it replaces.
tNVPictureFactory RegisterPictureClass(const std::string& pictureClass, tNVPictureFactory factory);
/// Removes every factory (tests).
void ClearPictureClasses();
/// A new controller for the type tag, or none when the tag has no
/// controller class or no factory is registered for it.
tNVPicture* MakePicture(const std::string& typeTag, tNVEnvironment* env, const std::string& name);

}  // namespace orv
