// The text page's edit-item handler and the commands it shares with the
// fast strip: zoom, alignment anchors and the fast presets.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "viewer/Frameeffects.h"
#include "viewer/NVPicControlPanelTxt.h"

namespace orv {

namespace {

constexpr int kRequestReplayItem = 34;
constexpr int kRequestPrint = 37;
// One zoom step is five percent: ReScale gets 1.05 to enlarge and 1 / 1.05 to shrink, so a step in
// and a step out cancel apart from rounding.
constexpr double kZoomStep = 1.05;

/// A name that may become a file name in the item's folder: not empty, no
/// folder separator, no control character.
bool FileNameAllowed(const std::string& name) {
    if (name.empty()) return false;
    // Reading the bytes as unsigned keeps those of UTF-8 characters above 0x7f; as signed values
    // they would be negative and fail the control character test.
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

void tNVPicControlPanelTxt::updatePicture() {
    if (environ && environ->OnNewSize) environ->OnNewSize(true);
}

void tNVPicControlPanelTxt::thumbCommand(int code) {
    if (environ && environ->OnThumb) environ->OnThumb(code);
}

// Stores all three texts, changed or not, so the caller must pass the current value of those it
// did not edit.
void tNVPicControlPanelTxt::saveItem(tNVPlayItem& item, const std::string& name, const std::string& caption,
                                     const std::string& description) {
    item.Name = name;
    item.Caption = caption;
    item.Description = description;
    item.SaveinfoNow(1, true);
    BaseResize(nullptr);
}

// True means the caller should go on and save; `name` is changed only then. The item's Name is not
// set here, but its FileName and Extension are once a file rename succeeds.
bool tNVPicControlPanelTxt::renameItem(tNVPlayItem& item, std::string& name) {
    std::string typed = name;
    if (!InputQuery("PlayItem Name", "Enter new name:", typed)) return false;
    if (item.StoreName != "General") {
        name = typed;
        return true;
    }
    const int answer = MessageDlg("Do you want the rename the file as well as the playitem?",
                                  TMsgDlgType::mtConfirmation,
                                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
    if (answer == mrCancel) return false;
    if (answer == mrNo) {
        name = typed;
        return true;
    }
    // Typing "photo" or "photo." leaves the extension empty, which keeps the item's own. Typing
    // "photo.PNG" for a ".jpg" item asks again and then uses ".png".
    std::string ext = ExtractFileExt(typed);
    if (ext == ".") ext.clear();
    const std::string base = ChangeFileExt(typed, "");
    // The typed text becomes a file name in the item's own folder: it may
    // not name another folder or hold characters no file name should.
    if (!FileNameAllowed(typed) || base.empty()) {
        ShowMessage("\"" + typed + "\" cannot be used as a file name: it may not be empty, hold a \"/\" or a "
                    "control character. Nothing was renamed.");
        return false;
    }
    std::string newExt = item.Extension;
    if (!ext.empty() && !SameExt(ext, item.Extension)) {
        const int sure = MessageDlg("Sure you want to change the extension for " + item.Name + " from " +
                                        item.Extension + " to " + ext + " ??",
                                    TMsgDlgType::mtConfirmation,
                                    {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
        // No and Cancel both give up the whole rename, not just the change of extension.
        if (sure != mrYes) return false;
        newExt = LowerCase(ext);
    }
    const std::string oldPath = item.GetFileName();
    const std::string newPath = ExtractFilePath(oldPath) + base + newExt;
    // When the new path equals the old one the disk is left alone, but the typed name is still
    // handed back for the item.
    if (newPath != oldPath) {
        if (FileExists(newPath) || DirectoryExists(newPath)) {
            ShowMessage("Cannot rename " + oldPath + " to " + newPath + ": a file of that name already exists.");
            return false;
        }
        if (!RenameFile(oldPath, newPath)) {
            // The error text is taken before the message is put together, since later calls may
            // change errno.
            const std::string why = std::strerror(errno);
            ShowMessage("Cannot rename " + oldPath + " to " + newPath + ": " + why + ".");
            return false;
        }
        // The item gets the new path only after the file has moved, so a failed rename leaves it
        // pointing at the existing file.
        item.FileName = newPath;
    }
    item.Extension = newExt;
    name = typed;
    return true;
}

// The sizes are reset before the sizer is filled, so the sizer shows the reset figures. Needs a
// set environ, which EditPlayItem checks before it gets here.
void tNVPicControlPanelTxt::fullSize() {
    if (!environ->sizes) return;
    ResetSizesKeepingCaption();
    BaseResize(this);
    environ->SetSizerSizes(environ->sizes, environ->effects, false);
}

// Changes no size itself: callers first alter the sizes or effects, and this redraws the picture,
// refreshes the sizer and centres again.
void tNVPicControlPanelTxt::removeBorders() {
    updatePicture();
    environ->SetSizerSizes(environ->sizes, environ->effects, false);
    Recentre();
}

// Runs one command on the current item. A case that ends in break goes on to saveItem, and one
// that returns leaves the item unsaved, so this choice matters when a case is added. Without an
// item only the keywords command (2) works.
void tNVPicControlPanelTxt::EditPlayItem(int code) {
    if (!environ) return;
    tNVEnvironment& e = *environ;
    auto keywords = [&e] {
        auto* panel = dynamic_cast<TControl*>(e.AKWPanel);
        if (panel && panel->Visible())
            panel->Hide();
        else if (e.OnShowKeywords)
            e.OnShowKeywords(0);
    };
    tNVPlayItem* item = playitem;
    if (!item) {
        if (code == 2) keywords();
        return;
    }
    // The dialogs edit these copies, so cancelling one leaves the item's texts as they were.
    std::string name = item->Name, caption = item->Caption, description = item->Description;
    tNVSizes* s = e.sizes;
    auto* target = dynamic_cast<TControl*>(e.ATarget);
    auto* colourPanel = dynamic_cast<TControl*>(e.ABorderColourPanel);
    // Codes 4 and 5: one panel toggles, the other hides with it.
    auto toggle = [&](TControl* shown, TControl* other) {
        // Adjusting the frame and alpha cropping exclude each other: opening a panel here ends the
        // crop, and code 12 switches frameadjust off when it starts one.
        e.alphacrop = false;
        if (shown) {
            shown->SetVisible(!shown->Visible());
            e.frameadjust = shown->Visible();
            if (shown->Visible())
                shown->BringToFront();
            else if (other)
                other->Hide();
        }
        updatePicture();
    };
    switch (code) {
        case 0:
            if (!renameItem(*item, name)) return;
            break;
        case 1:
            if (!InputQuery("Playitem Description", "Enter description:", description)) return;
            break;
        case 2: keywords(); return;
        case 3:
            Show();
            BringToFront();
            if (testmemo->CanFocus()) testmemo->SetFocus();
            savedcaption = testmemo->Text();
            updatePicture();
            return;
        case 4: toggle(target, colourPanel); return;
        case 5: toggle(colourPanel, target); return;
        case 6: return;
        case 7:
            if (dynamic_cast<tNVPlayItemJPEG*>(item)) e.Request(item, kRequestPrint);
            return;
        case 8: thumbCommand(1); return;
        case 9: thumbCommand(5); return;
        case 10:
        case 11:
            thumbCommand(code == 10 ? 2 : 6);
            if (e.printpage && e.OnEditPic) e.OnEditPic(61);
            return;
        case 12:
            // On the print page the crop flag stays as it is and the item is only saved.
            if (!e.printpage) {
                e.alphacrop = !e.alphacrop;
                if (e.alphacrop) e.frameadjust = false;
                updatePicture();
                Recentre();
            }
            break;
        case 19: fullSize(); return;
        case 20: {
            std::string typed = caption;
            if (!InputQuery("PlayItem Caption", "Enter caption:", typed)) return;
            caption = typed;
            if (!caption.empty()) CaptionFontClick(0);
            break;
        }
        // Both codes reset the effects and sizes and ask for a replay; 75 also saves the item, 21
        // does not.
        case 21:
        case 75:
            if (e.effects) e.effects->Reset();
            fullSize();
            e.Request(this, kRequestReplayItem);
            if (code == 21) return;
            break;
        case 60: Zoom(2); break;
        case 61: Zoom(5); break;
        case 62: Zoom(1); break;
        case 63: Zoom(4); break;
        case 70: fullSize(); break;
        case 71: thumbCommand(7); break;
        case 72:
            if (s) {
                s->BevelY(0);
                s->BorderX(0);
                s->BorderY(0);
            }
            removeBorders();
            break;
        case 73:
            if (s) {
                s->DisplayX(s->Image->width());
                s->DisplayY(s->Image->height());
                s->FrameX(s->Image->width() + s->Border->width());
                s->FrameY(s->Image->height() + s->Border->height());
                s->PanX(0);
                s->PanY(0);
            }
            removeBorders();
            break;
        case 74:
            thumbCommand(7);
            if (e.effects) e.effects->FromString("");
            removeBorders();
            break;
        case 76:
        case 77:
        case 78:
        case 79:
            // Codes 76 to 79 become frame effect commands 0 to 3.
            if (framefx) framefx->ExternalCommand(code - 76);
            break;
        default:
            // Codes 30 to 39 are anchors 0 to 9, so 34 calls AnchorClick(4). Any other code that
            // has no case falls through to the save.
            if (code >= 30 && code <= 39) AnchorClick(code - 30);
            break;
    }
    saveItem(*item, name, caption, description);
}

// ---- zoom ----

void tNVPicControlPanelTxt::Zoom(int mode) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // Every zoom starts with the image locked and in image mode 9; the cases that want another
    // image mode (3, 7 and 8) set it afterwards.
    s->Image->SetLocked(true);
    const TPoint area = AreaSize();
    const int W = area.x, H = area.y;
    s->SetImageMode(9);
    switch (mode) {
        case 0: {
            const int dw = s->Display->width(), dh = s->Display->height();
            // When one more step would pass the area in width or height, the picture is fitted
            // instead. With an area of 1000 x 800 and a display of 970 x 600, a step would give
            // 1018, so Zoom(2) takes over. It also recentres, hence the return.
            if (W > dw && H > dh &&
                (W < static_cast<int>(dw * kZoomStep) || H < static_cast<int>(dh * kZoomStep))) {
                Zoom(2);
                return;
            }
            s->ReScale(kZoomStep);
            break;
        }
        case 1: s->ReScale(1.0 / kZoomStep); break;
        case 2: {
            // A frame that already fills the area is first put back to the picture's own size wi x
            // hi, and the fit is then worked out from there.
            if (s->Frame->width() == W && s->Frame->height() == H) {
                s->Reset(s->wi, s->hi);
                s->dontcentre = false;
            }
            // A picture of no size has nothing to scale.
            if (s->Frame->width() <= 0 || s->Frame->height() <= 0) break;
            // The smaller ratio wins, so the whole frame fits: 500 x 400 in an area of 1000 x 600
            // gives 2.0 and 1.5, and scales by 1.5 to 750 x 600.
            double f = std::min(static_cast<double>(W) / s->Frame->width(),
                                static_cast<double>(H) / s->Frame->height());
            // Mode 4 is the one that passes exactly 1.0 to ReScale; this keeps a fit distinct from
            // it.
            if (f == 1.0) f = 0.999999;
            s->ReScale(f);
            break;
        }
        case 3: {
            const int bw = s->Border->width(), bh = s->Border->height();
            s->Frame->SetLocked(false);
            s->Display->SetLocked(false);
            s->Frame->SetValues(W, H);
            // The display is the area less a border on both sides: 1000 wide with a border of 10
            // leaves 980.
            s->Display->SetValues(W - 2 * bw, H - 2 * bh);
            s->SetImageMode(1);
            if (!environ->printpage) s->Position->SetValues(0, 0);
            s->dontcentre = false;
            break;
        }
        case 4: s->ReScale(1.0); break;
        case 5: {
            const int iw = s->Image->width();
            // Guards the division below.
            if (s->wi <= 0) break;
            const double r = static_cast<double>(iw) / s->wi;
            // Enlarging stops once at the natural width instead of stepping over it. With wi 1000,
            // a width of 970 goes to 1000 rather than 1018, while 900 goes to 945 and 1000 goes on
            // to 1050.
            if (r < 1.0 && kZoomStep * r > 1.0)
                s->ImageX(s->wi);
            else
                s->ImageX(static_cast<int>(iw * kZoomStep));
            break;
        }
        case 6: s->ImageX(static_cast<int>(s->Image->width() / kZoomStep)); break;
        case 7: s->SetImageMode(0); break;
        case 8: s->SetImageMode(1); break;
        case 9: s->ImageX(s->wi); break;
        default: break;
    }
    Recentre();
    // Clicks queued while the picture was redrawn are dropped.
    tgroupevent clicked = grp8->Clicked;
    // The handler is put back only after ProcessMessages has emptied the queue; with it in place,
    // each waiting click could start another zoom from inside this one.
    grp8->Clicked = nullptr;
    Application().ProcessMessages();
    grp8->Clicked = clicked;
}

// Shows the picture at its natural width, as Zoom(9) does, but without running the message queue.
void tNVPicControlPanelTxt::ZoomRightClick() {
    tNVSizes* s = currentSizes();
    if (!s) return;
    s->SetImageMode(9);
    s->Image->SetLocked(true);
    s->ImageX(s->wi);
    Recentre();
}

// ---- anchors and presets ----

void tNVPicControlPanelTxt::AnchorClick(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // Image modes 0 and 1, which Zoom(7) and Zoom(8) set, are left here for 9; modes from 4 up are
    // kept.
    if (s->GetImageMode() < 4) s->SetImageMode(9);
    s->SetPanMode(n);
    BaseResize(this);
}

void tNVPicControlPanelTxt::AnchorRightClick(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // The right button sets the position mode where the left one sets the pan mode, and it leaves
    // the image mode alone.
    s->SetPositionMode(n);
    BaseResize(this);
}

void tNVPicControlPanelTxt::ApplyPreset(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // The position is read first because copying the preset may overwrite it. With several
    // pictures each keeps its place; a single one goes to 0, 0. Button n, counted from zero, uses
    // stored preset n + 1.
    const int x = s->Position->width(), y = s->Position->height();
    environ->CopyStdSizes(n + 1, *s);
    if (environ->piccount == 1)
        s->Position->SetValues(0, 0);
    else
        s->Position->SetValues(x, y);
    Recentre();
}

void tNVPicControlPanelTxt::SavePreset(int n) { SavePresetAsked(n, fastbuts); }

}  // namespace orv
