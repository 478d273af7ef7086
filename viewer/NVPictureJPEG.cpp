/*
 * Adds to the common controller what still pictures need: saving, bitmaps for printing and a grey
 * copy. The sizes record is changed first and the pane redrawn from it, so a bitmap returned by
 * the pane shows the sizes last set. reverse undoes fullscale and relies on the text which that
 * call saved.
 */
#include "viewer/NVPictureJPEG.h"

#include "collection/NVEnvironment.h"
#include "collection/NVSizes.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "viewer/NVPictPane.h"

namespace orv {

tNVPictureJPEG::tNVPictureJPEG(tNVEnvironment* env, const std::string& name) : tNVPictureBase(env, name, "jpeg") {
    pane_->OnSave = [this](TObject* s) { SavePic(s); };
}

void tNVPictureJPEG::UpdateController(bool writeBack) {
    // Clears the event that a movie or text controller may have left behind, so that play commands
    // do not reach its pane while a still picture is current.
    if (Environment) Environment->OnMPEGevent = nullptr;
    tNVPictureBase::UpdateController(writeBack);
}

void tNVPictureJPEG::SavePic(TObject* sender) {
    (void)sender;
    if (Environment) Environment->Request(this, 7);
}

void tNVPictureJPEG::reverse() {
    sizes->FromString(savedsizes);
    pane_->redraw();
    pane_->Show();
}

TBitmap* tNVPictureJPEG::GetBitmap() {
    if (redrawfirst) {
        // Cleared before drawing, so one request gives one redraw and later calls return the
        // bitmap as it stands.
        redrawfirst = false;
        pane_->redraw();
    }
    return pane_->BitMap();
}

void tNVPictureJPEG::releasebitmap() { pane_->releasebitmap(); }

void tNVPictureJPEG::setindicator(bool on) { pane_->setindicator(on); }

TJPEGImage* tNVPictureJPEG::GetJPEG() { return pane_->JPEG(); }

std::unique_ptr<TBitmap> tNVPictureJPEG::getbitmapbw() {
    TBitmap* source = pane_->BitMap();
    if (!source || source->Width() <= 0 || source->Height() <= 0) return nullptr;
    auto grey = std::make_unique<TBitmap>(source->Width(), source->Height(), TPixelFormat::pf8bit);
    TJPEGImage jpeg;
    jpeg.CompressionQuality = 100;
    jpeg.AssignBitmap(*source);
    jpeg.Compress();
    jpeg.SetPixelFormat(TJPEGPixelFormat::jf8Bit);
    jpeg.DIBNeeded();
    jpeg.SetGrayscale(true);
    grey->Assign(jpeg.GetBitmap());
    return grey;
}

TBitmap* tNVPictureJPEG::GetPrintImage(int width, int height, bool fit) {
    if (!fit) {
        sizes->FrameX(width);
        sizes->FrameY(height);
        sizes->DisplayX(width - 2 * sizes->Border->width());
        sizes->DisplayY(height - 2 * sizes->Border->height());
        sizes->SetImageMode(1);
    } else {
        const double r = FitRatio(true, true, width, height);
        // A ratio of 0 means no scaling applies, so the sizes stay as they are.
        if (r != 0.0) sizes->ReScale(r);
    }
    UpdateController(false);
    pane_->redraw();
    return pane_->BitMap();
}

}  // namespace orv
