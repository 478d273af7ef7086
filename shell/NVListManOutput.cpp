// The list manager's picture output: saving the displayed pictures
// (request 7), the collage bitmap, converting and re-saving picture files,
// thumbnail pages, the wallpaper, new text files and extraction into a
// folder.
#include <algorithm>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "collection/NVSizes.h"
#include "collection/nvText.h"
#include "imaging/NVExif.h"
#include "platform/base/BmpCodec.h"
#include "platform/base/DesktopWallpaper.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Streams.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RichEdit.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/SavePictureDialog.h"
#include "viewer/NVJpegLoad.h"

#include <unistd.h>

namespace orv {

namespace {

// Limit handed to GetNextClearVersion when a free file name is searched. Both callers catch the
// exception it may throw.
constexpr int kMostSizedCopies = 25;

// Accepts null and pictures without an item, so callers can pass whatever is displayed or current.
bool isStill(tNVPicture* p) {
    tNVPlayItem* item = p ? p->PlayItem() : nullptr;
    return item && item->TypeTag == "jpeg";
}

// The saved bitmap already shows these changes. If the texts stayed on the item, they would be
// applied a second time to the new file.
void clearAdjustments(tNVPlayItem& item) {
    item.SizesText.clear();
    item.AltSizesText.clear();
    item.EffectsText.clear();
    item.RedEyeText.clear();
    item.Caption.clear();
}

/// Gives `target` the metadata of `source` (a JPEG or TIFF file) when it
/// has none of its own yet, so that a JPEG written for it keeps them.
void takeMetaData(tNVPlayItem& target, const std::string& source) {
    // Metadata the item already carries wins over that of the source file.
    if (target.HasMetaData && target.MetaData) return;
    auto data = std::make_unique<TNVImageData>(bfAll);
    // The target is changed only after all three checks, so a missing or unreadable source, or one
    // without metadata, leaves it as it was.
    if (!FileExists(source) || !data->ProcessFile(source) || !data->HasMetaData()) return;
    target.MetaData = std::move(data);
    target.HasMetaData = true;
    target.MetaDataRead = true;
}

int askYesNoCancel(const std::string& text) {
    return MessageDlg(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
}

/// The number `i` with at least `width` digits.
std::string numbered(int i, size_t width) {
    // Pads but never cuts: 7 with width 2 gives "07", while 120 with width 2 stays "120".
    std::string digits = std::to_string(i);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace

// ---------------------------------------------------------------- the collage

TBitmap* tNVListManager::ComposeCollage() {
    // Each call replaces the previous bitmap. The returned pointer belongs to work_ and is valid
    // only until the next call, so callers use it at once and never free it.
    work_ = std::make_unique<TBitmap>(20, 20);
    std::vector<tNVPicture*> stills;
    for (tNVPicture* p : displayed_)
        if (isStill(p)) stills.push_back(p);
    // With no still displayed the result is a 20 by 20 background. These values also act as the
    // least right and bottom edge of a collage.
    int ox = 0, oy = 0, w = 20, h = 20;
    // A single picture is saved at exactly its own size and drawn at the origin, wherever it
    // stands on the page.
    const bool single = displayed_.size() == 1 && stills.size() == 1;
    if (single) {
        const TRect r = stills.front()->GetPageRect();
        w = std::max(1, r.Width());
        h = std::max(1, r.Height());
    } else if (!stills.empty()) {
        // The collage covers the rectangle around all stills. Pictures at (10,20)-(110,80) and
        // (60,50)-(210,150) give origin (10,20) and size 200 by 130, and the second is drawn at
        // (50,30).
        const TRect first = stills.front()->GetPageRect();
        ox = first.Left;
        oy = first.Top;
        for (tNVPicture* p : stills) {
            const TRect r = p->GetPageRect();
            ox = std::min(ox, r.Left);
            oy = std::min(oy, r.Top);
            w = std::max(w, r.Right);
            h = std::max(h, r.Bottom);
        }
        // The origin never goes below zero, so whatever lies left of or above the page is cut off:
        // a picture with Left -15 is drawn at x -15.
        ox = std::max(ox, 0);
        oy = std::max(oy, 0);
        w = std::max(1, w - ox);
        h = std::max(1, h - oy);
    }
    work_->SetSize(w, h);
    // Order matters: background first, then the wallpaper, then the stills in display order, so
    // that later pictures cover earlier ones.
    work_->Fill(env_->PicAreaColour());
    TCanvas& canvas = work_->Canvas();
    if (hooks.ShownWallpaper)
        if (const TBitmap* wall = hooks.ShownWallpaper()) canvas.Draw(0, 0, *wall);
    for (tNVPicture* p : stills) {
        TBitmap* b = p->GetBitmap();
        if (b && !b->Empty()) {
            const TRect r = p->GetPageRect();
            canvas.Draw(single ? 0 : r.Left - ox, single ? 0 : r.Top - oy, *b);
        }
        // Every GetBitmap is paired with a release, also when the bitmap was null or empty.
        p->releasebitmap();
    }
    return work_.get();
}

// ---------------------------------------------------------------- request 7

void tNVListManager::SavePictures(TObject* sender) {
    // The picture to save is the sender's if it is a still, else the current one, else the last
    // one displayed. Its item decides the store, the folder and the extension.
    tNVPicture* target = pictureOf(sender);
    if (!isStill(target)) target = current_;
    if (!target && !displayed_.empty()) target = displayed_.back();
    if (!target || !target->PlayItem()) return;
    tNVPlayItem* item = target->PlayItem();
    const std::string ext = ExtractFileExt(item->GetFileName());
    const std::string folder = ExtractFileDir(item->GetFileName());
    if (!folder.empty()) env_->initialdir = folder;

    const bool several = displayed_.size() > 1;
    bool overwrite = false;
    // A thumbnail page skips the question and is always saved as a new item, because overwrite
    // stays false.
    if (!target->thumb) {
        const std::string message = several ? "Overwrite source pics with collage, \r\nor create a new file?"
                                            : "Overwrite source pic, or create a new file?";
        // Quality is offered for a collage or a JPEG source; the size choice additionally needs
        // exactly one displayed picture.
        const bool quality = several || SameText(ext, ".jpeg") || SameText(ext, ".jpg");
        const bool sizeChoice = quality && displayed_.size() == 1;
        int size = 1;
        const int answer = AskSavePicture ? AskSavePicture(message, quality, sizeChoice)
                                          : SavePictureDialog(env_, message, quality, sizeChoice, size);
        // When AskSavePicture stands in for the dialog, SaveSize keeps the value it already has.
        // Otherwise it is the dialog's size, or 1 where no size was offered.
        if (!AskSavePicture) SaveSize = sizeChoice ? size : 1;
        // Any answer but yes or no cancels before a file or item has been touched.
        if (answer != mrYes && answer != mrNo) return;
        overwrite = answer == mrYes;
        // Full size: the picture is drawn at its own scale (a picture shown
        // at its own scale stays so).
        if (SaveSize == 1 && env_->sizes && env_->sizes->magfact != 1.0) {
            env_->sizes->ReScale(1.0);
            // The scale has just changed, so the picture must be drawn anew before ComposeCollage
            // reads its bitmap.
            target->redrawfirst = true;
        }
    }
    tNVRepository* store = item->GetLoadedStore();
    if (!store) return;
    tNVPlayItem* saved = item;
    if (overwrite) {
        // The adjustments are cleared only after the write has succeeded; after a failure the item
        // still describes the unchanged file.
        if (store->SaveJpeg(*item, *ComposeCollage(), ext)) {
            clearAdjustments(*item);
        } else {
            ShowMessage("unable to overwrite file - maybe it's protected?");
            // With overwrite off again, the loop below deletes none of the other items or their
            // files, which are still needed because no collage replaced them.
            overwrite = false;
        }
    } else {
        std::string title;
        if (several) {
            auto* page = dynamic_cast<tNVPlayItem*>(env_->Thumbitem);
            title = env_->Thumbpl && page ? "Collage_" + page->Name : "Collage";
        }
        std::string answer;
        // The title is asked before the item is duplicated, so cancelling leaves nothing to undo.
        if (!nvText::AskTitle(title, answer) || answer.empty()) return;
        tNVPlayList* owner = item->OwnerList;
        tNVPlayItem* copy = owner ? owner->duplicate(item, false, true) : nullptr;
        if (!copy) return;
        copy->Name = answer;
        clearAdjustments(*copy);
        // The copy must not keep the source's file name, or saving it could hit the source. That
        // is why the metadata below is read through the original item's name.
        copy->FileName.clear();
        takeMetaData(*copy, item->GetFileName());
        if (!store->SaveJpeg(*copy, *ComposeCollage(), ext)) {
            // A copy whose picture was not written is removed again, so the list holds no item
            // without a file.
            owner->FreeItem(copy);
            return;
        }
        copy->SaveinfoNow(0, false);
        saved = copy;
    }
    if (target->sizes) target->sizes->Reset(target->sizes->wi, target->sizes->hi);
    // Must come before the others are gathered, since the target's own item is the one just
    // written.
    if (overwrite) takeOut(target);

    // The other pictures of the collage give their keywords to the saved
    // item; over the sources, their items (and files, when confirmed) go.
    std::vector<tNVPicture*> others;
    // The pictures are gathered in a vector of their own, so the loop below does not walk
    // displayed_ while takeOut works on the display.
    for (size_t i = displayed_.size(); i-- > 0;)
        if (isStill(displayed_[i])) others.push_back(displayed_[i]);
    bool deleteConfirmed = false, asked = false;
    for (tNVPicture* p : others) {
        tNVPlayItem* its = p->PlayItem();
        takeOut(p);
        if (!its || its == saved) continue;
        for (int k = 0; k < its->Keywords.Count(); ++k) saved->Keywords.Add(its->Keywords[k]);
        // The text form is rebuilt from the list after each addition, so both agree when
        // SaveinfoNow stores the item after the loop.
        saved->KeywordText = nvText::StringsToCommaText(saved->Keywords);
        // From here on sources are deleted. Saving as a new item, or a thumbnail, stops after
        // handing over the keywords.
        if (!overwrite || p->thumb) continue;
        tNVPlayList* owner = its->OwnerList;
        if (!owner) continue;
        // An item that shares the saved file loses only its entry: deleting its file would delete
        // the collage just written.
        if (its->GetFileName() != saved->GetFileName()) {
            // One question covers the whole run. With four stills displayed and the target already
            // taken out, it asks about three items, and the answer holds for each of them.
            if (!asked) {
                asked = true;
                int files = 0;
                for (tNVPicture* q : others)
                    if (q->PlayItem() && q->PlayItem() != saved && !q->thumb) ++files;
                deleteConfirmed =
                    MessageDlg(Format("Confirm delete %d play items AND associated files?", {files}),
                               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
            }
            // If the user refuses, or the file cannot be deleted, the item stays in its list too.
            if (!deleteConfirmed || !its->DelPic(this, true)) continue;
        }
        // Both pointers are cleared before the item is freed, otherwise they would refer to a
        // destroyed item.
        if (currentItem_ == its) currentItem_ = nullptr;
        if (env_->currentitem == its) env_->currentitem = nullptr;
        owner->FreeItem(its);
        owner->SavePL();
    }
    saved->SaveinfoNow(0, false);
    env_->Thumbpl = nullptr;
    env_->Thumbitem = nullptr;
    adjustpointer(true);
    saved->Play(this, true, false, true, false, false);
}

// ---------------------------------------------------------------- converting

void tNVListManager::ConvertFiles(const std::string& ext) {
    if (!haveSelection("nothing selected")) return;
    // Both settings are off while the items are rendered. They belong to the user's environment,
    // so each way out from here has to put them back.
    const bool shrink = env_->Shrinkit, stretch = env_->Stretchit;
    env_->Shrinkit = env_->Stretchit = false;
    // An empty ext means saving each file again under its own extension; otherwise every picture
    // gets the given one.
    const int answer = askYesNoCancel(ext.empty() ? std::string("Saving files based on playitem settings.\n\r") +
                                                        "Do you want to overwrite existing files?"
                                                  : "Converting selected items to " + ext + "\n\r" +
                                                        "Do you want to overwrite existing files?");
    if (answer == mrCancel) {
        env_->Shrinkit = shrink;
        env_->Stretchit = stretch;
        return;
    }
    const bool overwrite = answer == mrYes;
    // A copy, because playing and duplicating items during the run may change the panel's
    // selection.
    const std::vector<tNVPlayItem*> items = *selection();
    std::unique_ptr<IProgress> bar = progress(ext.empty() ? "Saving files" : "Converting files",
                                              static_cast<int>(items.size()), true);
    std::vector<tNVPlayList*> toSave;
    for (size_t i = 0; i < items.size(); ++i) {
        bar->SetPosition(static_cast<int>(i));
        // Cancelling leaves only the loop: the settings are still restored and the lists of
        // finished items are still saved.
        if (bar->Cancelled()) break;
        tNVPlayItem* item = items[i];
        // Only pictures are rendered to files: any other item's file stays.
        if (item->SubList || item->TypeTag != "jpeg" || !item->OwnerList) continue;
        // ComposeCollage draws what is displayed, so the item has to be played before it can be
        // rendered.
        item->Play(this, true, false, true, false, false);
        const std::string file = item->GetFileName();
        const std::string targetExt = ext.empty() ? ExtractFileExt(file) : ext;
        // A picture that could not be read shows nothing: nothing is written
        // in its name.
        tNVPicture* shown = item->Controller();
        TBitmap* rendered = shown && inList(shown) ? shown->GetBitmap() : nullptr;
        const bool drawn = rendered && !rendered->Empty();
        if (shown && inList(shown)) shown->releasebitmap();
        // A JPEG that cannot be read shows a blank stand-in picture: it is
        // not written either, over the file or as a copy.
        int w = 0, h = 0;
        const bool jpeg = SameText(ExtractFileExt(file), ".jpg") || SameText(ExtractFileExt(file), ".jpeg") ||
                          SameText(ExtractFileExt(file), ".jpe");
        const bool readable = !jpeg || (ReadJPEGSize(file, w, h) && shown &&
                                        ((shown->sizes->wi == w && shown->sizes->hi == h) ||
                                         (shown->sizes->wi == h && shown->sizes->hi == w)));
        if (!drawn || !readable) {
            ShowMessage("unable to save " + file);
            continue;
        }
        tNVPlayItem* writing = item;
        // The free name is found before the item is duplicated, so a failed search leaves no stray
        // copy in the list.
        if (!overwrite) {
            std::string free;
            try {
                // The free name is looked for as the store will write it.
                std::string saved = tNVRepository::SavedFileName(file, targetExt);
                // The fallback only swaps the extension: "a.png" with ".jpg" becomes "a.jpg".
                if (saved.empty()) saved = ChangeFileExt(file, targetExt);
                tNVEnvironment::GetNextClearVersion(saved, false, free, kMostSizedCopies);
            } catch (const std::exception&) {
                ShowMessage("unable to save " + file);
                continue;
            }
            writing = item->OwnerList->duplicate(item, false, false);
            if (!writing) continue;
            writing->FileName = free;
            writing->LocalFile = free;
            writing->Name = ExtractFileName(free);
            // The copy is placed last in its list.
            writing->SetIndexof(writing->OwnerList->Count() - 1);
            takeMetaData(*writing, file);
        }
        tNVRepository* store = item->GetLoadedStore();
        bool ok = false;
        try {
            // A missing store, a refused save and an exception all leave ok false and share the
            // failure path below.
            ok = store && store->SaveJpeg(*writing, *ComposeCollage(), targetExt);
        } catch (const std::exception& e) {
            env_->Diag(std::string("convert failed: ") + e.what());
        }
        if (!ok) {
            ShowMessage("unable to save " + file);
            // Only the duplicate made here is freed; when overwriting, `writing` is the user's own
            // item and stays.
            if (writing != item) writing->OwnerList->FreeItem(writing);
            continue;
        }
        // Runs only after a successful save. If converting "a.png" produced "a.jpg", the old file
        // goes; if the name did not change, it is the new file and must stay.
        if (overwrite && writing->GetFileName() != file && FileExists(file) && store) store->Delete(file);
        writing->SizesText.clear();
        writing->EffectsText.clear();
        writing->RedEyeText.clear();
        writing->SaveinfoNow(0, false);
        // Each list is noted once, so converting 50 items of one playlist saves it once, after the
        // loop.
        if (std::find(toSave.begin(), toSave.end(), writing->OwnerList) == toSave.end())
            toSave.push_back(writing->OwnerList);
    }
    env_->Shrinkit = shrink;
    env_->Stretchit = stretch;
    bar.reset();
    saveLists(toSave);
    RefreshList(true);
    request(this, reqclearall);
}

// ---------------------------------------------------------------- thumbnail pages

std::unique_ptr<TBitmap> tNVListManager::Getthumbs(bool captions) {
    // Builds one page and removes the items it used from the panel's live selection. Calling it
    // again continues with the rest, and null tells MakeThumbnails that none are left.
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel || sel->empty()) return nullptr;
    const int pageW = std::max(1, env_->thumbpagex), pageH = std::max(1, env_->thumbpagey);
    // Has to run before the cell sizes are read below, as they depend on this page size.
    env_->calcthumbs(pageW, pageH);
    if (env_->sz) {
        env_->sz->red = env_->bgr;
        env_->sz->green = env_->bgg;
        env_->sz->blue = env_->bgb;
    }
    auto page = std::make_unique<TBitmap>(pageW, pageH);
    page->Fill(clWhite);
    TCanvas& canvas = page->Canvas();
    canvas.Font = env_->MainFormFont ? env_->MainFormFont() : TFont{};
    if (!env_->MainFormFont) canvas.Font.Name = env_->mainfontname;
    auto* area = dynamic_cast<TControl*>(env_->APicArea);
    // The picture area is hidden while the items play, and shown again at the end only if it was
    // visible before.
    const bool wasVisible = area && area->Visible();
    if (area) area->Hide();
    const int cellW = env_->thumbcellx, cellH = env_->thumbcelly, gap = std::max(0, env_->minspace);
    // Kept between 1 and 10, so a zero setting still gives one column.
    const int columns = std::clamp(static_cast<int>(env_->thumbsx), 1, 10);
    int x = 0, y = 0, column = 0;
    // A row is begun while its top lies on the page. With height 1000, cells of 240 and a gap of
    // 10, rows start at 0, 250, 500 and 750; with three columns the thirteenth picture waits for
    // the next page.
    while (!sel->empty() && y < pageH) {
        tNVPlayItem* item = sel->front();
        // Removed before the type test, so that items other than pictures are used up too and the
        // loop can end.
        sel->erase(sel->begin());
        if (item->TypeTag != "jpeg") continue;
        // The mode is on only for this one Play, so that playing the item later shows the full
        // picture.
        item->ThumbnailMode = true;
        item->Play(this, true, false, true, false, false);
        item->ThumbnailMode = false;
        tNVPicture* c = item->Controller();
        // A picture that did not come up leaves its cell blank, but it still gets its caption and
        // takes its place in the grid.
        if (c && inList(c)) {
            // A cell is drawn when it is painted: here it is drawn now.
            c->redrawfirst = true;
            if (TBitmap* b = c->GetBitmap()) canvas.Draw(x, y, *b);
            c->releasebitmap();
        }
        if (captions) {
            canvas.Brush.Style = TBrushStyle::bsClear;
            // The caption starts at least 14 pixels above the cell's lower edge: a 240 high cell
            // with a gap of 10 puts it at y + 226. "beach.jpg" is written as "beach".
            canvas.TextOut(x + 4, y + cellH - std::max(gap, 14), ChangeFileExt(item->Name, ""));
        }
        if (++column >= columns) {
            column = 0;
            x = 0;
            y += cellH + gap;
        } else {
            x += cellW + gap;
        }
    }
    if (area && wasVisible) area->Show();
    return page;
}

void tNVListManager::MakeThumbnails() {
    // The first item is kept: the pages follow it, while Getthumbs takes
    // the pictures out of the selection one by one.
    tNVPlayItem* first = GetFirstSelected();
    if (!first || !first->OwnerList) return;
    const bool captions = MessageDlg("Use image names for captions?", TMsgDlgType::mtConfirmation,
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
    int pageNumber = 0;
    std::string baseName, baseFile;
    tNVPlayItem* last = nullptr;
    while (std::unique_ptr<TBitmap> page = Getthumbs(captions)) {
        tNVPlayList* owner = first->OwnerList;
        // Each page is stored as a duplicate of the first selected item, which supplies the list
        // and the store.
        tNVPlayItem* copy = owner ? owner->duplicate(first, false, true) : nullptr;
        if (!copy) break;
        copy->SizesText.clear();
        copy->AltSizesText.clear();
        // The first page has no base name yet and is named further down. Later pages derive theirs
        // from it: "Trip.jpg" is followed by "Trip_1.jpg" in the same folder. Outside "General"
        // only the item's name gets the number.
        if (!baseName.empty()) {
            if (copy->StoreName == "General") {
                std::string name = ChangeFileExt(ExtractFileName(baseName), "") + "_" + IntToStr(pageNumber) +
                                   ExtractFileExt(baseFile);
                std::string file = ExtractFilePath(baseFile) + name;
                // A later page never writes over a file that is there.
                if (FileExists(file)) {
                    try {
                        tNVEnvironment::GetNextClearVersion(file, false, file, kMostSizedCopies);
                        name = ExtractFileName(file);
                    } catch (const std::exception&) {
                        // No free name within the limit: the copy goes to SaveJpeg with an empty
                        // file name instead of the occupied one.
                        file.clear();
                    }
                }
                copy->Name = name;
                copy->FileName = file;
            } else {
                copy->Name = baseName + "_" + IntToStr(pageNumber);
            }
        }
        request(this, reqclearall);
        tNVRepository* store = copy->GetLoadedStore();
        if (!store || !store->SaveJpeg(*copy, *page, ".jpg")) {
            // The failed page's item is removed and the run ends; pages already saved stay.
            owner->FreeItem(copy);
            break;
        }
        if (copy->Name.empty()) {
            std::string title;
            nvText::AskTitle("Thumbs", title);
            copy->Name = title.empty() ? std::string("Thumbs") : title;
        }
        // Read after saving and naming, because the first page's name and file may be settled only
        // by then.
        if (baseName.empty()) {
            baseName = copy->Name;
            baseFile = copy->GetFileName();
        }
        copy->SaveinfoNow(0, false);
        // Pages go to the front of the list in order: the first to index 0, the second to 1.
        copy->SetIndexof(pageNumber);
        ++pageNumber;
        last = copy;
    }
    tNVPlayList* list = last ? last->OwnerList : first->OwnerList;
    if (list) list->SavePL();
    RefreshList(true);
    if (last) last->Play(this, true, false, true, false, false);
}

// ---------------------------------------------------------------- wallpaper

void tNVListManager::SetDesktopWallpaper() {
    // Uses the bitmap as it is displayed now, so the first selected item must be a picture that is
    // currently shown; otherwise nothing happens.
    tNVPlayItem* first = GetFirstSelected();
    if (!first || first->TypeTag != "jpeg") return;
    tNVPicture* c = first->Controller();
    if (!c || !inList(c)) return;
    TBitmap* b = c->GetBitmap();
    if (!b || b->Empty()) {
        c->releasebitmap();
        return;
    }
    const std::string file = tNVEnvironment::getbasedirectory() + "WendleWallpaper.bmp";
    try {
        SaveBMPFile(*b, file);
    } catch (const std::exception& e) {
        // Every way out after GetBitmap releases the bitmap, this failure included.
        c->releasebitmap();
        ShowMessage("Can't save " + file + "\n" + e.what());
        return;
    }
    c->releasebitmap();
    // A hook, when set, replaces the platform call and receives the same file. The file was
    // written beforehand, so the bitmap is no longer needed here.
    const bool set = hooks.SetWallpaperFile ? hooks.SetWallpaperFile(file) : SetDesktopWallpaperFile(file);
    if (!set) ShowMessage("Can't set the desktop wallpaper to " + file);
}

// Each picture's mark is flipped on its own, so a mixed selection stays mixed with the roles
// exchanged.
void tNVListManager::ToggleWallpaper() {
    for (tNVPlayItem* item : *selection())
        if (item->TypeTag == "jpeg") item->Wallpaper = !item->Wallpaper;
    RefreshList(true);
}

// ---------------------------------------------------------------- new text files

void tNVListManager::NewTextFiles() {
    std::string count = "1", name = "newfile";
    if (!InputQuery("New files", "how many?", count)) return;
    if (!InputQuery("New files", "name?", name)) return;
    // Drops any folder typed into the name, so the files stay in the folder chosen below.
    name = ExtractFileName(name);
    if (name.empty()) return;
    tNVPlayItem* target = GetTargetList();
    if (!target || !target->SubList) return;
    // The typed text sets the padding: "10" gives newfile01 to newfile10, and "003" gives
    // newfile001 to newfile003. Text that is no number counts as 1.
    const size_t width = count.size();
    const int n = StrToIntDef(count, 1);
    std::string folder = env_->initialdir;
    if (folder.empty()) folder = tNVEnvironment::getbasedirectory() + "MyStuff";
    ForceDirectories(folder);
    folder = IncludeTrailingPathDelimiter(folder);

    // The hidden editor serves only to produce valid RTF for a single space; that text is made
    // once and written to each file.
    auto* parent = dynamic_cast<TWinControl*>(env_->APicArea);
    TRichEdit editor(parent);
    if (parent) editor.SetParent(parent);
    editor.Hide();
    TFont font;
    font.Name = env_->fonttext;
    font.Size = 10;
    editor.SetFont(font);
    editor.SetText(" ");
    const std::string rtf = editor.SaveRtf();
    for (int i = 1; i <= n; ++i) {
        const std::string itemName = name + numbered(i, width);
        const std::string file = folder + itemName + ".rtf";
        try {
            TAtomicFile out(file);
            size_t done = 0;
            while (done < rtf.size()) {
                // write may take fewer bytes than offered, so it is repeated from where it
                // stopped. Zero or an error throws, which leaves the block before the file is
                // committed.
                const ssize_t w = ::write(out.Handle(), rtf.data() + done, rtf.size() - done);
                if (w <= 0) throw EWriteError("Can't write " + file);
                done += static_cast<size_t>(w);
            }
            // A file of that name already there stays as it is.
            if (!out.CommitNoReplace()) {
                ShowMessage("can't make " + file + " - a file of that name is there already");
                continue;
            }
        } catch (const std::exception& e) {
            ShowMessage("Can't save " + file + "\n" + e.what());
            // A write error ends the run, as the next file would go to the same folder. A name
            // already taken skips only that number.
            break;
        }
        // Made only after the commit, so each new item refers to a file that exists.
        new tNVPlayItemRTF(env_, file, target->SubList.get(), "General", itemName);
    }
    RefreshList(true);
}

// ---------------------------------------------------------------- extracting

bool tNVListManager::Extract(bool thumbnails, bool files, TStringList* fileList, TStringList* thumbList,
                             TStringList* kwList, bool ask, const std::string& folder, bool keepSizes) {
    if (!haveSelection("nothing selected")) return false;
    const std::string original = env_->initialdir;
    // With a file list the items go into a working folder, made here if needed. Without one the
    // last directory is used again, if the user agrees.
    if (fileList) {
        std::string name = "tempz";
        std::string dir;
        if (ask && folder.empty()) {
            env_->setstatus("Orvinel will need to make a folder to store some files before emailing.");
            for (;;) {
                if (!InputQuery("Name for working folder", "What would you like to call the working folder?", name))
                    return false;
                // Empty and one-letter names are asked for again.
                if (name.size() <= 1) continue;
                const std::string candidate = tNVEnvironment::WorkingFolder(name);
                if (!DirectoryExists(candidate)) break;
                // Yes uses the existing folder, cancel gives up, and no goes back to the name
                // question.
                const int a = askYesNoCancel(candidate + "\n\r" + "That folder already exists - " + "\n\r" +
                                             "sure you want to overwrite its contents??");
                if (a == mrYes) break;
                if (a == mrCancel) return false;
            }
        }
        // A given folder (a gallery template's) is used as it is.
        dir = folder.empty() ? tNVEnvironment::WorkingFolder(name) : folder;
        env_->setstatus("working directory is - " + dir);
        ForceDirectories(dir);
        if (env_->imagedir.size() > 1) ForceDirectories(dir + "/" + env_->imagedir);
        if (env_->thumbdir.size() > 1) ForceDirectories(dir + "/" + env_->thumbdir);
        // The items' Extract takes its destination from initialdir, so this must be set before the
        // loop.
        env_->initialdir = dir;
    } else if (!env_->initialdir.empty()) {
        const int a = askYesNoCancel("The last directory used was " + env_->initialdir +
                                     ".  Press \"yes\" to extract files into that directory, \"no\"" +
                                     " to change, or \"cancel\" to give up.");
        if (a == mrCancel) return false;
        // Emptying it leaves the choice open for the loop below.
        if (a == mrNo) env_->initialdir.clear();
    }
    const std::vector<tNVPlayItem*> items = *selection();
    std::unique_ptr<IProgress> bar = progress("Processing selected files", static_cast<int>(items.size()), true);
    bool whole = true;
    for (size_t i = 0; i < items.size(); ++i) {
        bar->SetPosition(static_cast<int>(i));
        if (bar->Cancelled()) {
            whole = false;
            break;
        }
        items[i]->Extract(false, thumbnails, files, fileList, thumbList, kwList, keepSizes);
        // Still empty after an item was handled means that no destination was settled: the former
        // directory comes back and the run ends as incomplete.
        if (env_->initialdir.empty()) {
            env_->initialdir = original;
            whole = false;
            break;
        }
    }
    bar.reset();
    env_->Request(this, reqclearall);
    RefreshList(true);
    // False also when the user cancelled part way, so a caller can tell that the lists cover only
    // some of the items.
    return whole;
}

}  // namespace orv
