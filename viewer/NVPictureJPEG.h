#pragma once
// tNVPictureJPEG: the controller of still pictures ("jpeg" and "gif" items).
// It answers the print and save commands with the still pane's bitmaps.

#include <memory>

#include "viewer/NVPictureBase.h"

namespace orv {

class tNVPictureJPEG : public tNVPictureBase {
public:
    tNVPictureJPEG(tNVEnvironment* env, const std::string& name);

    void UpdateController(bool writeBack) override;
    /// Raises request 7 (save picture) with the controller as sender.
    void SavePic(TObject* sender);
    void reverse() override;
    /// The pane's bitmap (owned by the pane), drawn anew first when
    /// `redrawfirst` is set.
    TBitmap* GetBitmap() override;
    void releasebitmap() override;
    void setindicator(bool on) override;
    TJPEGImage* GetJPEG() override;
    /// A new 8-bit grey copy of the rendered picture, made through a JPEG
    /// image of quality 100 (the caller owns it); none without a bitmap.
    std::unique_ptr<TBitmap> getbitmapbw() override;
    /// The picture drawn for a width x height print cell: filling it, or
    /// with `fit` scaled to fit inside. The bitmap is the pane's.
    TBitmap* GetPrintImage(int width, int height, bool fit);

protected:
    bool StillPicture() const override { return true; }
};

}  // namespace orv
