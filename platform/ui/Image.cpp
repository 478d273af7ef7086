/*
 * Holds a picture as either a graphic or a bitmap, not both, and paints it in a control. Changes
 * made through the picture call its OnChange, which the control uses to drop its cached pixels,
 * resize itself when asked to and repaint. Turning a graphic into a bitmap is silent and one-way,
 * so painting avoids it and keeps a separate bitmap for graphics that do not draw themselves.
 */
#include "platform/ui/Image.h"

#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtScheduler.h"

namespace orv {

// ---------------------------------------------------------------- TPicture

int TPicture::Width() const {
    if (bitmap_) return bitmap_->Width();
    return graphic_ ? graphic_->Width() : 0;
}

int TPicture::Height() const {
    if (bitmap_) return bitmap_->Height();
    return graphic_ ? graphic_->Height() : 0;
}

TPicture::~TPicture() {
    if (graphic_) graphic_->OnChange = nullptr;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> g) {
    if (graphic_) graphic_->OnChange = nullptr;
    graphic_ = std::move(g);
    bitmap_.reset();
    // A picture that changes by itself (an animation) is shown afresh.
    if (graphic_) graphic_->OnChange = [this] { Changed(); };
    Changed();
}

TBitmap& TPicture::Bitmap() {
    if (!bitmap_) {
        // The pixels are taken before the graphic is released. OnChange is not called, so a user
        // that caches the picture must drop its cache itself.
        bitmap_ = graphic_ && !graphic_->Empty() ? graphic_->ToBitmap() : std::make_unique<TBitmap>();
        if (graphic_) graphic_->OnChange = nullptr;
        graphic_.reset();
    }
    return *bitmap_;
}

void TPicture::Assign(const TBitmap& bmp) {
    // Copying first lets bmp be this picture's own bitmap, and a failed copy leaves the picture as
    // it was.
    auto copy = std::make_unique<TBitmap>(bmp);
    if (graphic_) graphic_->OnChange = nullptr;
    graphic_.reset();
    bitmap_ = std::move(copy);
    Changed();
}

void TPicture::LoadFromFile(const std::string& path) {
    std::unique_ptr<TGraphic> g = MakeGraphicForFile(path);
    g->LoadFromFile(path);
    SetGraphic(std::move(g));
}

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* owner) : TControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    ui::InstallBitmapCanvasFactory();
    ui::InstallQtScheduler();
    SetBounds(0, 0, 105, 105);
    picture_.OnChange = [this] { pictureChanged(); };
}

TImage::~TImage() { picture_.OnChange = nullptr; }

void TImage::SetStretch(bool v) {
    stretch_ = v;
    Invalidate();
}

void TImage::SetCenter(bool v) {
    center_ = v;
    Invalidate();
}

void TImage::SetAutoSize(bool v) {
    autoSize_ = v;
    if (v) pictureChanged();
}

void TImage::pictureChanged() {
    drawn_.reset();
    if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

TCanvas& TImage::Canvas() {
    // Bitmap() below may replace the graphic without calling OnChange, so the cached pixels are
    // dropped here.
    drawn_.reset();
    TBitmap& b = picture_.Bitmap();
    if (b.Empty() && Width() > 0 && Height() > 0) {
        b.SetSize(Width(), Height());
        b.Fill(clWhite);
    }
    Invalidate();
    return b.Canvas();
}

void TImage::Paint() {
    // Qualified because this class's own Canvas() gives the picture's bitmap and would turn a held
    // graphic into one.
    TCanvas& c = TControl::Canvas();
    if (picture_.Empty()) return;
    const int w = picture_.Width(), h = picture_.Height();
    // Stretch wins over Center. A picture larger than the control gets a negative offset when
    // centred: 205 wide in a 105 wide control starts at (105 - 205) / 2 = -50, so both sides are
    // cut alike.
    TRect dest = Bounds(0, 0, w, h);
    if (stretch_)
        dest = ClientRect();
    else if (center_)
        dest = Bounds((Width() - w) / 2, (Height() - h) / 2, w, h);
    if (picture_.HasBitmap()) {
        const TBitmap& b = picture_.Bitmap();
        if (stretch_)
            c.StretchDraw(dest, b);
        else
            c.Draw(dest.Left, dest.Top, b);
        return;
    }
    // A picture that changes by itself draws itself at every paint.
    if (picture_.Graphic()->DrawsItself()) {
        picture_.Graphic()->Draw(c, stretch_ ? dest : Bounds(dest.Left, dest.Top, w, h));
        return;
    }
    // Another format: drawn through a bitmap of its pixels.
    if (!drawn_) drawn_ = picture_.Graphic()->ToBitmap();
    if (stretch_)
        c.StretchDraw(dest, *drawn_);
    else
        c.Draw(dest.Left, dest.Top, *drawn_);
}

}  // namespace orv
