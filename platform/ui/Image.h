#pragma once
// TPicture and TImage.
//
// A picture holds one graphic of any registered format, or a bitmap.
// Bitmap() turns what it holds into a bitmap (the graphic's pixels) and keeps
// that from then on, as VCL's picture does when its bitmap is asked for.
//
// TImage shows its picture: at the top-left, centred (Center), or stretched
// to the control (Stretch); AutoSize makes the control the picture's size
// whenever the picture changes. Its Canvas() draws on the picture's bitmap,
// made at the control's size when the picture is empty; the control repaints
// after such drawing (each use of Canvas() asks for a repaint).

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Bitmap.h"
#include "platform/base/Graphic.h"
#include "platform/ui/Controls.h"

namespace orv {

class TPicture {
public:
    TPicture() = default;
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    int Width() const;
    int Height() const;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    /// The graphic held when it is not a bitmap, else nullptr.
    TGraphic* Graphic() const { return graphic_.get(); }
    /// Takes the graphic (nullptr empties the picture).
    void SetGraphic(std::unique_ptr<TGraphic> g);
    bool HasBitmap() const { return bitmap_ != nullptr; }
    /// The picture as a bitmap; an empty picture gets an empty bitmap.
    TBitmap& Bitmap();
    /// A copy of the bitmap.
    void Assign(const TBitmap& bmp);
    /// Reads the file with the reader registered for its extension; raises
    /// that reader's exception (or EInvalidGraphic for an unknown extension)
    /// and leaves the picture as it was.
    void LoadFromFile(const std::string& path);
    void Clear() { SetGraphic(nullptr); }

    /// After every change made through the picture (not through the
    /// bitmap's canvas).
    std::function<void()> OnChange;
    /// Calls OnChange.
    void Changed() {
        if (OnChange) OnChange();
    }

private:
    std::unique_ptr<TGraphic> graphic_;
    std::unique_ptr<TBitmap> bitmap_;
};

class TImage : public TControl {
public:
    /// 105 x 105, empty picture.
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture& Picture() { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);

    /// The canvas of the picture's bitmap (not the control's).
    TCanvas& Canvas();

protected:
    void Paint() override;
    bool erasesBackground() const override { return false; }

private:
    void pictureChanged();
    TPicture picture_;
    /// The pixels of a graphic that is not a bitmap, made at its first paint.
    std::unique_ptr<TBitmap> drawn_;
    bool stretch_ = false;
    bool center_ = false;
    bool autoSize_ = false;
};

}  // namespace orv
