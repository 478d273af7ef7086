/*
 * Takes a shown item from file to screen and back: the constructor makes and wires the pane,
 * LoadFile gives it the file and the records, adjustSize fits the picture to an area, and the
 * destructor takes the pane down. The sizes and effects records are shared by pointer with the
 * pane and, after UpdateController, with the environment, while the item keeps them as text. Edits
 * return through the environment's OnNewSize and OnThumb handlers and end in UpdatePicture, which
 * writes the text and redraws. SetPlayItem and LoadFile must precede a fit, which needs an item
 * and a loaded size.
 */
#include "viewer/NVPictureBase.h"

#include <algorithm>
#include <filesystem>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollBox.h"
#include "viewer/NVPictPane.h"

namespace orv {

tNVPictureBase::tNVPictureBase(tNVEnvironment* env, const std::string& name, const std::string& cls)
    : tNVPicture(env, name) {
    // Without an environment, or when its picture area is not a TWinControl, the pane is made with
    // a null owner.
    TWinControl* owner = env ? dynamic_cast<TWinControl*>(env->APicArea) : nullptr;
    pane_ = MakePane(cls, env, name, owner);
    pane_->OnClear = [this](TObject* s) { ClearPic(s); };
    pane_->OnClearAll = [this](TObject* s) { ClearAll(s); };
    pane_->OnDelete = [this](TObject* s, bool front) { DeletePic(s, front); };
    pane_->OnNewSize = [this](bool setChange, const std::string&) { UpdateController(setChange); };
    pane_->OnBringFront = [this](TObject* s, bool front) { BringFront(s, front); };
    pane_->OnNotify = [this](TObject* s, int progress, const std::string& stat, bool playing) {
        Notify(s, progress, stat, playing);
    };
    pane_->OnReOrg = [this](TObject* s, int from, int to) { ReOrg(s, from, to); };
    thumb = fixed = broughtfront = redrawfirst = keepasis = false;
}

tNVPictureBase::~tNVPictureBase() {
    tNVEnvironment* env = Environment;
    tNVPlayItem* item = PlayItem();
    // A subclass destructor may already have run BeginDestroy, in which case the call here does
    // nothing. Otherwise Stop resolves to the version known at this level, because the subclass
    // part is already gone.
    try {
        BeginDestroy();
        if (item && !(env && env->closing)) item->Playing = false;
        // The pane may be inside one of its own handlers (a request raised
        // from a mouse event freed this controller): it is detached now and
        // freed once control is back in the event loop.
        tnvPictPane* pane = pane_;
        pane_ = nullptr;
        pane->Detach();
        if (HaveApplication() && !(env && env->closing))
            pane->Release();
        else
            delete pane;
        if (env && !env->closing) env->RemoveFile(FilePath);
        if (env && !env->Settingup && !env->closing) {
            env->Diag("closing");
            if (env->sizes != sizes.get()) env->Diag("killing sizes");
        }
    } catch (...) {
        // a pane that fails while it goes does not stop the controller going
    }
    // The records go with the controller; the environment's current ones
    // point back at its defaults rather than at freed records.
    if (env && (env->sizes == sizes.get() || env->effects == effects.get())) {
        // The comparison with this controller's records is still valid here, since members are
        // freed after the destructor body. The pointers are reset even while the environment is
        // closing, but the sizer is told only when it is not.
        env->pointertosizes();
        if (!env->closing) {
            try {
                env->SetSizerSizes(nullptr, nullptr, false);
            } catch (...) {
            }
        }
    }
}

void tNVPictureBase::BeginDestroy() {
    if (destroying_ || !pane_) return;
    // Set before Stop runs, so that a nested or later call returns at the top and Stop is sent
    // once. The pane is hidden and marked dying first, so it already knows its state when Stop
    // reaches it.
    destroying_ = true;
    pane_->Hide();
    pane_->dying = true;
    Stop();
}

void tNVPictureBase::SetPlayItem(tNVPlayItem* item) {
    tNVPicture::SetPlayItem(item);
    pane_->setfplayitem(item);
    pane_->controller = this;
}

// ---------------------------------------------------------------- pane events

void tNVPictureBase::ClearPic(TObject* sender) {
    (void)sender;
    // The pane's handlers are dropped before OnCleared is raised, so whatever the listener does to
    // the pane can no longer come back into this controller through them.
    pane_->OnClear = nullptr;
    pane_->OnClearAll = nullptr;
    pane_->OnDelete = nullptr;
    pane_->OnNewSize = nullptr;
    pane_->OnBringFront = nullptr;
    pane_->OnNotify = nullptr;
    pane_->OnReOrg = nullptr;
    if (OnCleared) OnCleared(this);
}

void tNVPictureBase::ClearAll(TObject* sender) {
    (void)sender;
    if (Environment) Environment->Request(this, 3);
}

void tNVPictureBase::DeletePic(TObject* sender, bool front) {
    (void)sender;
    if (OnDeleted) OnDeleted(this, front);
}

void tNVPictureBase::BringFront(TObject* sender, bool front) {
    (void)sender;
    tNVEnvironment* env = Environment;
    if (!env) return;
    // Sending to the back raises request 1 and leaves the layout flags alone; bringing to the
    // front raises request 0 and first fixes the layout.
    if (!front) {
        if (env->OnRequest) env->Request(this, 1);
        return;
    }
    tNVPlayItem* item = PlayItem();
    // For a controller that skips, the first call passes because broughtfront is still false.
    // After that an item tagged "txt" returns here, while "mpeg" and "jpeg" items go on to raise
    // the request again.
    if (SkipsBringFront() && broughtfront && item && item->TypeTag != "mpeg" && item->TypeTag != "jpeg") return;
    FixLayout();
    // The request may free this controller, so the watch is taken beforehand and broughtfront is
    // written only if the controller is still there.
    auto life = Lifetime.Watch();
    if (env->OnRequest) env->Request(this, 0);
    if (!life.expired()) broughtfront = true;
}

void tNVPictureBase::Notify(TObject* sender, int progress, const std::string& stat, bool playing) {
    (void)sender;
    if (Environment) Environment->OnProgress(PlayItem(), progress, stat, playing);
}

void tNVPictureBase::ReOrg(TObject* sender, int from, int to) {
    (void)sender;
    if (OnReordered) OnReordered(from, to);
}

// ---------------------------------------------------------------- display

void tNVPictureBase::LoadFile() {
    tNVPlayItem* item = PlayItem();
    thumb = thumbnailmode;
    pane_->Sizes = sizes.get();
    pane_->Effects = effects.get();
    pane_->thumb = thumb;
    pane_->sizeOnly = sizeonly;
    pane_->OnSaveText = [this](TObject*, const std::string& s) {
        if (OnSaveText) OnSaveText(true, s);
    };
    // A thumbnail is drawn only for an item that has its Picture flag set; for others the pane has
    // its records but no file is loaded.
    if (thumb && item && !item->Picture) return;
    pane_->LoadFile(FilePath, item ? item->Caption : std::string(), item ? item->CaptionColour : 0,
                    item ? item->CaptionSize : 0);
    // A width that differs from the recorded one means the record does not describe this file yet.
    // With bit 0 of orient set the sides are swapped, so a pane of 640 x 480 gives Reset(480,
    // 640); thumbnails keep the pane's own order.
    if (sizes->wi != pane_->Width()) {
        if ((effects->orient & 1) && !thumb)
            sizes->Reset(pane_->Height(), pane_->Width());
        else
            sizes->Reset(pane_->Width(), pane_->Height());
    }
    // Kept at 1 or more, whatever the pane reports.
    sizes->scale = std::max(1, pane_->scale);
    // A temporary copy is listed with its date so that it is known in use.
    if (Environment && FilePath.find("tempczz") != std::string::npos) {
        // The error code overload does not throw for a file that is missing or unreadable; such a
        // file is simply not listed.
        std::error_code ec;
        auto t = std::filesystem::last_write_time(FilePath, ec);
        if (!ec) {
            auto secs = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
            Environment->Addfile(FilePath, static_cast<int>(secs));
        }
    }
}

// Scales a picture down when it is larger than the area and fit is set, or up when it is smaller
// both ways and fill is set. The smaller ratio keeps the whole picture inside. When growing, the
// larger one is taken if the two are close: 100 x 100 into 190 x 200 gives 1.9 and 2.0, and since
// 0.9 * 2.0 = 1.8 is below 1.9 the result is 2.0 with closeratio set. Into 150 x 200 the result
// stays 1.5.
double tNVPictureBase::FitRatio(bool fit, bool fill, int W, int H) {
    closeratio = false;
    double result = 0.0;
    const int iw = sizes->Display->width(), ih = sizes->Display->height();
    if (iw <= 0 || ih <= 0) return 0.0;  // nothing loaded: nothing to scale
    const double rx = static_cast<double>(W) / iw, ry = static_cast<double>(H) / ih;
    // Print layout takes the smaller ratio whether it shrinks or enlarges, and so does not reach
    // the close-ratio rule below.
    if ((fit && (W < iw || H < ih)) || printlayout) return rx < ry ? rx : ry;
    if (fill && W > iw && H > ih) {
        result = rx < ry ? rx : ry;
        if (rx < ry && 0.9 * ry < rx) {
            result = ry;
            closeratio = true;
        } else if (ry < rx && 0.9 * rx < ry) {
            result = rx;
            closeratio = true;
        }
    }
    return result;
}

void tNVPictureBase::adjustSize(int W, int H) {
    tNVEnvironment* env = Environment;
    tNVPlayItem* item = PlayItem();
    if (!env || !item) return;
    // A layout the user has fixed, an environment still setting up and a crop in progress are all
    // left untouched.
    if (fixed || env->Settingup || env->alphacrop) return;
    if (auto* box = dynamic_cast<TScrollBox*>(env->APicArea)) {
        box->SetAutoScroll(false);
        box->VertScrollBar().SetPosition(0);
    }
    const bool fit = env->Shrinkit || env->Autorun;
    const bool fill = env->Stretchit || env->Autorun;
    // Thumbnail sizes were already scaled to the cell by MakeThumbSizes, so they are read back
    // without another fit.
    if (thumb) {
        sizes->FromString(item->AltSizesText);
        return;
    }
    // The records are read afresh from the item on each call, so the ratio is worked out from the
    // stored sizes and repeated fits do not multiply.
    sizes->FromString(item->SizesText);
    env->Diag(item->Name + "      " + item->SizesText);
    effects->FromString(item->EffectsText);
    if (item->Wallpaper) return;
    if (StillPicture()) pane_->RotateMe();
    // In print layout, a stored frame that already equals the area is put back to the picture's
    // own size first, so that the ratio is taken from that size.
    if (printlayout && !env->proxyfill && sizes->Frame->width() == W && sizes->Frame->height() == H)
        sizes->Reset(sizes->wi, sizes->hi);
    const double r = FitRatio(fit || printlayout, fill || printlayout, W, H);
    if (r != 0.0) {
        // Marks the sizes as the result of a fit, which UpdatePicture uses to tell them from an
        // edit. It is set for a ratio of 1.0 too, although nothing is rescaled then.
        pane_->Adjusted = true;
        if (r != 1.0) sizes->ReScale(r);
        if ((printlayout && env->proxyfill) || (!printlayout && env->fillit) || closeratio) {
            // Both locks are released first because width and height are about to be set
            // independently. The display is the frame less a border on both sides: a frame 800
            // wide with a border of 10 leaves 780.
            sizes->Frame->SetLocked(false);
            sizes->Display->SetLocked(false);
            sizes->FrameX(W);
            sizes->FrameY(H);
            sizes->DisplayX(W - 2 * sizes->Border->width());
            sizes->DisplayY(H - 2 * sizes->Border->height());
            sizes->SetImageMode(1);
        }
        // UpdateController calls into the environment, which may free this controller; nothing
        // here may be touched afterwards unless the watch still holds.
        auto life = Lifetime.Watch();
        UpdateController(false);
        if (life.expired()) return;
    }
    if (!printlayout) {
        const std::string& t = item->TypeTag;
        if (item->IsSoundMedia() || t == "rm" || t == "music" || t == "txt" || t == "rtf") {
            sizes->SetPositionMode(0);
        } else {
            // The mode adds 1 when the frame is narrower than the area and 3 when it is lower,
            // giving 0, 1, 3 or 4. A 600 x 400 frame in an 800 x 400 area gives 1. Sound, text and
            // program items use 0 instead.
            int m = (sizes->Frame->width() < W ? 1 : 0) + (sizes->Frame->height() < H ? 3 : 0);
            sizes->SetPositionMode(m);
        }
    }
}

int tNVPictureBase::Play() {
    tNVEnvironment* env = Environment;
    tNVPlayItem* item = PlayItem();
    auto life = Lifetime.Watch();
    // Go may end in this controller being freed, so the result is kept in a local and the members
    // are not read after the watch expires.
    const bool shown = pane_->Go();
    if (life.expired()) return shown ? 1 : 0;
    if (env && item && env->OnRequest && (!item->Wallpaper || thumb) && !env->Settingup) {
        if (!thumb && env->APicArea != env->AContentsPage) {
            if (!item->SoundFile.empty())
                env->playsound(-1, item->SoundFile);
            else
                env->playsound(1, std::string());
        }
    }
    return shown ? 1 : 0;
}

// Makes this controller the environment's current one, after saving the records as text when
// writeBack is set. Only full-size text marks the item changed; thumbnail text is stored without
// touching that flag.
void tNVPictureBase::UpdateController(bool writeBack) {
    tNVEnvironment* env = Environment;
    tNVPlayItem* item = PlayItem();
    if (writeBack && item) {
        item->EffectsText = effects->AsString();
        if (thumb) {
            item->AltSizesText = sizes->AsString();
        } else {
            item->SizesText = sizes->AsString();
            item->Changed = true;
        }
    }
    if (!env) return;
    auto life = Lifetime.Watch();
    // The handlers replace those of the controller that was current before. The watch is captured
    // by value, so each handler can test it without reading the controller.
    env->OnThumb = [this, life](int code) {
        if (!life.expired()) OnThumb(code);
    };
    env->OnNewSize = [this, life](bool changed) {
        if (!life.expired()) UpdatePicture(changed);
    };
    env->sizes = sizes.get();
    env->effects = effects.get();
    // Comes last, so that the current records and both handlers already belong to this controller
    // if the call leads back into them.
    env->SetSizerSizes(sizes.get(), effects.get(), thumb);
}

void tNVPictureBase::UpdatePicture(bool changed) {
    tNVEnvironment* env = Environment;
    tNVPlayItem* item = PlayItem();
    if (env) env->Diag(changed ? "update pic true" : "update pic false");
    if (item) {
        item->EffectsText = effects->AsString();
        if (changed) {
            if (thumb) {
                item->AltSizesText = sizes->AsString();
            } else {
                item->SizesText = sizes->AsString();
                // The first size change after an automatic fit does not mark the item changed:
                // FixLayout clears Adjusted and keeps later fits away. The next change finds
                // Adjusted false and sets Changed.
                if (!pane_->Adjusted)
                    item->Changed = true;
                else
                    FixLayout();
            }
        }
    }
    pane_->Effects = effects.get();
    pane_->Sizes = sizes.get();
    pane_->thumb = thumb;
    pane_->redraw();
}

void tNVPictureBase::FixLayout() {
    fixed = true;
    pane_->Adjusted = false;
}

void tNVPictureBase::SetThumbnailDrawing(bool on) {
    thumb = on;
    pane_->thumb = on;
}

void tNVPictureBase::loadSizesForMode() {
    tNVPlayItem* item = PlayItem();
    if (!item) return;
    // The mode in thumb decides which of the item's two texts is read, so callers set thumb first.
    // UpdateController then runs without write-back, as the record has just come from the item.
    sizes->FromString(thumb ? item->AltSizesText : item->SizesText);
    auto life = Lifetime.Watch();
    UpdateController(false);
    if (life.expired()) return;
    UpdatePicture(true);
}

void tNVPictureBase::OnThumb(int code) {
    tNVPlayItem* item = PlayItem();
    // Codes outside 0 to 7 and items not tagged "jpeg" are ignored. Code 0 toggles thumbnail mode,
    // 3 forces it on and 4 off; entering it recomputes the thumbnail sizes before they are loaded,
    // while leaving it just reads the full-size text.
    if (!item || item->TypeTag != "jpeg" || code < 0 || code > 7) return;
    switch (code) {
        case 0:
            thumb = !thumb;
            if (thumb) MakeThumbSizes();
            loadSizesForMode();
            break;
        case 1: pane_->Flipit(this, true); break;
        case 2: pane_->RotateR(); break;
        case 3:
            thumb = true;
            MakeThumbSizes();
            loadSizesForMode();
            break;
        case 4:
            thumb = false;
            loadSizesForMode();
            break;
        case 5: pane_->Flipit(this, false); break;
        case 6: pane_->RotateL(); break;
        case 7: pane_->Straighten(); break;
        default: break;
    }
}

void tNVPictureBase::MakeThumbSizes() {
    tNVPlayItem* item = PlayItem();
    tNVEnvironment* env = Environment;
    if (!item) return;
    // Works on a separate record so that the live one, which the pane is drawing from, stays as it
    // is.
    tNVSizes work(env);
    work.FromString(item->AltSizesText);
    // Taken now because the next FromString overwrites the position along with everything else in
    // the record.
    const int px = work.Position->width(), py = work.Position->height();
    work.FromString(item->SizesText);
    // The picture's own dimensions come from the live record, which LoadFile has set from the
    // pane.
    work.wi = sizes->wi;
    work.hi = sizes->hi;
    const int w = env && env->sz ? env->sz->Display->width() : 0;
    const int h = env && env->sz ? env->sz->Display->height() : 0;
    work.FromString(work.ScaleDown(w, h, true, true));
    work.PositionX(px);
    work.PositionY(py);
    item->AltSizesText = work.AsString();
}

int tNVPictureBase::Position(int x, int y) {
    tNVPlayItem* item = PlayItem();
    // UpdatePicture and UpdateController both can set Changed, so its value is kept here and put
    // back at the end: a mere move does not count as an edit. A return of 0 means the controller
    // was freed on the way.
    const bool changed = item && item->Changed;
    sizes->PositionX(x);
    sizes->PositionY(y);
    auto life = Lifetime.Watch();
    UpdatePicture(true);
    if (life.expired()) return 0;
    UpdateController(true);
    if (life.expired()) return 0;
    if (PlayItem()) PlayItem()->Changed = changed;
    return 1;
}

void tNVPictureBase::hide() { pane_->Hide(); }

void tNVPictureBase::SendToBack() { pane_->SendToBack(); }

void tNVPictureBase::RePosition(int n) { pane_->RePosition(n); }

// ---------------------------------------------------------------- print

TRect tNVPictureBase::GetPageRect() const {
    int x = 0, y = 0;
    if (pane_->Sizes) {
        x = pane_->Sizes->Position->width();
        y = pane_->Sizes->Position->height();
    }
    return TRect{x, y, x + pane_->Width(), y + pane_->Height()};
}

void tNVPictureBase::fullscale(double fx, double fy) {
    // The sizes are saved as text before scaling; tNVPictureJPEG::reverse restores them from
    // savedsizes.
    savedsizes = sizes->AsString();
    if (fx == 1.0 && fy == 1.0)
        sizes->ReScale(1.0);
    else
        sizes->FromString(sizes->ScaleFull(fx, fy));
    pane_->Hide();
    pane_->redraw();
}

}  // namespace orv
