/*
 * Answers the numbered requests raised through the environment and keeps the list of displayed
 * pictures in step with them. displayed_ runs from back to front, so its last picture is normally
 * the current one. A picture leaves in two stages: takeOut hides it and moves it to taken_, and
 * freeTaken deletes it when the outermost request returns, since the sender may still be running
 * its own code. adjustpointer works out the current picture and item from the list and passes them
 * to the environment and, through NewItem, to the hooks.
 */
#include "shell/NVListMan.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"
#include "shell/NVContentsPage.h"
#include "shell/NVListbox1.h"
#include "shell/frameprintunit.h"
#include "controls/NVResizable.h"

namespace orv {

namespace {

constexpr int kDeferredMs = 3000;

bool isMusicOrSound(const tNVPlayItem* item) { return item && (item->IsMusicExt() || item->IsSoundMedia()); }

}  // namespace

tNVListManager::tNVListManager(tNVEnvironment* env) : env_(env), timer_(std::make_unique<TTimer>()) {
    env_->OnRequest = [this](TObject* sender, int code) { OnRequest(sender, code); };
    // Returns a copy of the list, so a caller can go through it while pictures come and go, but
    // the pointers in it are still the manager's to delete.
    env_->aPicObjects = [this] { return displayed_; };
    busy_ = false;

    // The ordinary store, under the name "General".
    auto store = std::make_unique<tNVRepositoryTable>(env_);
    store->Open("General");
    store_ = store.release();  // the environment's store list frees the stores

    // The root playlist: the sub-list of "Top Item", kept in a temporary file.
    const std::string file = tNVEnvironment::MakeATempFile(".zelpl");
    topItem_ = std::make_unique<tNVPlayItemPL>(env_, file, nullptr, "General", "Top Item");
    // A bare pointer into topItem_, which owns the list; it is good only as long as topItem_
    // lives.
    root_ = topItem_->SubList.get();
    root_->SavePL();
    env_->APlaylist = root_;
    // The event hands back the list that got the items.
    env_->MakePlayItems = [this](TStringList& files, TObject* list, const std::string& name) -> TObject* {
        tNVPlayItem* last = MakePlayItems(files, dynamic_cast<tNVPlayList*>(list), name);
        return last ? last->OwnerList : nullptr;
    };
    commands.newpl = [this] { newpl(false); };
    commands.NewDataBase = [this] { NewDataBase(); };
    commands.RandomPl = [this] { RandomPl(); };
    commands.CollapseItems = [this] { CollapseItems(); };
    commands.printplaylist = [this] { printplaylist(); };
    commands.BatchName = [this] { BatchName(); };
    commands.playall = [this] { playall(); };
    commands.SaveList = [this] { if (haveSelection()) SaveList(); };
    commands.encryptitems = [this] { encryptitems(); };
    commands.showrun = [this] { showrun(); };
    commands.DeleteItems = [this](bool files) { DeleteItems(files); };
    commands.BatchSize = [this](bool reset, int w, int h) { BatchSize(reset, w, h); };
    commands.Extract = [this](bool thumbnails, bool files) {
        Extract(thumbnails, files, nullptr, nullptr, nullptr, false, std::string(), false);
    };
    hooks.MakeHelpProject = [this] { MakeHelpProject(); };
    hooks.MakeGallery = [this] { MakeGallery(); };
    hooks.PrintoutHtml = [this] { PrintoutHtml(); };
    hooks.EmailItems = [this] { EmailItems(); };
    root_->SetOpen(true);
    setuplists();
    // The print frame is handed contents_, so the contents panel has to be built first.
    makeContentsPanel();
    makePrintFrame();

    timer_->SetEnabled(false);
    timer_->SetInterval(kDeferredMs);
    timer_->OnTimer = [this](TObject* s) { OnTimer(s); };
}

tNVListManager::~tNVListManager() {
    timer_->SetEnabled(false);
    // The contents panel goes with the manager: it is not told of the
    // clearing below.
    hooks.HighlightItem = nullptr;
    hooks.RefreshContents = nullptr;
    // The pictures are cleared as request 3 does, but freed only once the
    // manager is busy: whatever they raise while they go is ignored.
    ++depth_;
    request(this, reqclearall);
    busy_ = true;
    --depth_;
    for (tNVPicture* p : displayed_) taken_.push_back(p);
    displayed_.clear();
    freeTaken();
    if (env_->OnRequest) env_->OnRequest = nullptr;
    env_->MakePlayItems = nullptr;
    env_->aPicObjects = nullptr;
    // These hooks hold a bare pointer to the print frame, so they go before the panel that owns it
    // is deleted.
    hooks.PrintRemoveItem = nullptr;
    hooks.PrintDropItem = nullptr;
    hooks.PrintDisplayedChanged = nullptr;
    hooks.MarkAndPrint = nullptr;
    hooks.PrintItems = nullptr;
    delete printPanel_;  // with the print frame, its pages and their sheets
    printPanel_ = nullptr;
    printFrame_ = nullptr;
    if (env_->AContentsPanel == contents_) env_->AContentsPanel = nullptr;
    delete contents_;
    contents_ = nullptr;
    if (env_->APlaylist == root_) env_->APlaylist = nullptr;
    // clipList_ and root_ point into these two items, so the items go only after the pictures, the
    // print frame and the contents panel.
    clipItem_.reset();
    topItem_.reset();
}

void tNVListManager::makePrintFrame() {
    auto* area = dynamic_cast<TWinControl*>(env_->APicArea);
    printPanel_ = new tNVReSizable(env_, area);
    printPanel_->SetBounds(0, 0, 400, 400);
    printPanel_->dragset(true, true);
    printFrame_ = new TFrameprint(printPanel_);
    printFrame_->SetAlign(TAlign::alClient);
    printFrame_->SetUp(env_);
    printFrame_->SetContents(contents_);
    printFrame_->HideAdjustments = [this] {
        if (hooks.HideTarget) hooks.HideTarget();
    };
    TFrameprint* frame = printFrame_;
    hooks.PrintRemoveItem = [frame](tNVPlayItem* item) { frame->RemoveItem(item); };
    hooks.PrintDropItem = [frame](tNVPlayItem* item) { frame->DropItem(item); };
    hooks.PrintDisplayedChanged = [this, frame] { frame->FollowDisplayOrder(displayed_); };
    // Request 37: the sender joins the selection, then the selection is printed.
    hooks.MarkAndPrint = [this, frame](tNVPlayItem* item) {
        // An item already selected is not added twice, and without a sender item the selection is
        // printed as it stands.
        if (std::vector<tNVPlayItem*>* sel = selection(); sel && item &&
                                                          std::find(sel->begin(), sel->end(), item) == sel->end())
            sel->push_back(item);
        frame->PrintSetup();
    };
    hooks.PrintItems = [frame] { frame->PrintSetup(); };
}

void tNVListManager::setuplists() {
    clipItem_ = std::make_unique<tNVPlayItemPL>(env_, "", nullptr, "General", "ClipItem");
    clipList_ = clipItem_->SubList.get();
    clipList_->SaveQuestion = tNVPlayList::sqNeverAsk;  // never offered for saving
}

bool tNVListManager::inList(const tNVPicture* p) const {
    return p && std::find(displayed_.begin(), displayed_.end(), p) != displayed_.end();
}

// Gives null for a sender that is not a picture and for a picture that is not displayed. The cast
// reads the object, so the sender must still exist.
tNVPicture* tNVListManager::pictureOf(TObject* sender) const {
    auto* p = dynamic_cast<tNVPicture*>(sender);
    return inList(p) ? p : nullptr;
}

// Moves the picture, and the duty to delete it, from displayed_ to taken_. One that is not
// displayed is ignored, so a second call does not queue it twice. The caller has to bring piccount
// and the current item up to date.
void tNVListManager::takeOut(tNVPicture* picture) {
    auto it = std::find(displayed_.begin(), displayed_.end(), picture);
    if (it == displayed_.end()) return;
    displayed_.erase(it);
    if (current_ == picture) current_ = nullptr;
    picture->hide();  // freed once the outermost request has returned
    taken_.push_back(picture);
}

// Deleting a picture can raise further requests that take out more. The list is therefore swapped
// into a local one before it is walked, and the outer loop goes on until nothing new has arrived.
void tNVListManager::freeTaken() {
    while (!taken_.empty()) {
        std::vector<tNVPicture*> going;
        going.swap(taken_);
        for (tNVPicture* p : going) {
            // OnTimer casts the deferred sender, which would read freed memory if this pointer
            // stayed.
            if (deferredSender_ == p) deferredSender_ = nullptr;
            if (env_->currentcontroller == p) env_->currentcontroller = nullptr;
            delete p;
        }
    }
}

// Callers run this before takeOut, while the picture is still in the list. The play count goes
// back to 0 even when OnClearPic throws.
void tNVListManager::tellCleared(tNVPicture* picture) {
    tNVPlayItem* item = picture->PlayItem();
    if (!item) return;
    try {
        item->OnClearPic(this);
    } catch (...) {
        // an item that fails to hear of it does not stop the clearing
    }
    item->PlayCount = 0;
}

void tNVListManager::OnRequest(TObject* sender, int code) { request(sender, code); }

// Request codes arrive here, including nested ones from the manager itself. The command panel is
// hidden even while busy_ is set, but nothing else happens then. Codes outside 0 to 40, and 2, 21,
// 26 and 27, end in a message.
void tNVListManager::request(TObject* sender, int code) {
    if (hooks.HideCommandPanel) hooks.HideCommandPanel();
    if (busy_) return;
    if (OnChange) OnChange(this);
    env_->Diag("listman onrequest " + IntToStr(code));
    if (code < 0 || code > 40 || code == 2 || code == 21 || code == 26 || code == 27) {
        ShowMessage("dmgr-invalid request, " + IntToStr(code));
        return;
    }
    // Counts nested requests: an outermost reqresetall runs at depth 1 and raises two more at
    // depth 2. Leave lowers the count on every way out, exceptions included, and only the return
    // to 0 frees the pictures, so they stay alive while outer code still uses them.
    ++depth_;
    struct Leave {
        tNVListManager* m;
        ~Leave() {
            if (--m->depth_ == 0) m->freeTaken();
        }
    } leave{this};

    switch (code) {
        case reqbringtofront:
            if (auto* p = dynamic_cast<tNVPicture*>(sender)) BringToFront(p);
            break;
        case reqsendtoback: {
            tNVPicture* target = pictureOf(sender);
            if (!target) target = current_;
            if (!target) break;
            if (hooks.PaneToBack) hooks.PaneToBack(target);
            SendToBack(target);
            break;
        }
        case reqclearall:
            env_->Thumbpl = nullptr;
            // Runs from the end with the index checked again, because telling an item can raise a
            // request that takes out more pictures. With four shown, i starts at 3; if that turn
            // leaves two, i = 2 is skipped and the loop goes on at 1.
            for (size_t i = displayed_.size(); i-- > 0;) {
                if (i >= displayed_.size()) continue;
                tNVPicture* p = displayed_[i];
                tellCleared(p);
                takeOut(p);
            }
            adjustpointer(false);
            break;
        case reqclearthis: {
            auto* item = dynamic_cast<tNVPlayItem*>(sender);
            // A picture, or no sender at all for the current picture, removes just that one
            // without calling OnClearPic. An item removes every picture that shows it and is told
            // each time.
            if (!sender || dynamic_cast<tNVPicture*>(sender)) {
                tNVPicture* p = sender ? pictureOf(sender) : current_;
                if (p) {
                    tNVPlayItem* its = p->PlayItem();
                    takeOut(p);
                    if (!env_->printing && hooks.PrintRemoveItem) hooks.PrintRemoveItem(its);
                }
            } else if (item) {
                for (size_t i = displayed_.size(); i-- > 0;) {
                    if (i >= displayed_.size()) continue;
                    tNVPicture* p = displayed_[i];
                    if (p->PlayItem() != item) continue;
                    tellCleared(p);
                    takeOut(p);
                    if (hooks.PrintRemoveItem) hooks.PrintRemoveItem(item);
                }
            }
            adjustpointer(false);
            break;
        }
        case reqrefresh:
            adjustpointer(true);
            break;
        case reqaddshown:
            // A new picture joins at the front end of the list, and the manager will delete it
            // from now on. This request does not work out the current picture again.
            if (auto* p = dynamic_cast<tNVPicture*>(sender); p && !inList(p)) displayed_.push_back(p);
            break;
        case reqsavepicture:
            if (hooks.SavePictures)
                hooks.SavePictures();
            else
                SavePictures(sender);
            break;
        case reqremoveshown:
            try {
                if (auto* item = dynamic_cast<tNVPlayItem*>(sender)) {
                    item->PlayCount = 0;
                    for (size_t i = displayed_.size(); i-- > 0;)
                        if (i < displayed_.size() && displayed_[i]->PlayItem() == item) takeOut(displayed_[i]);
                }
                if (!env_->closing) adjustpointer(true);
            } catch (...) {
            }
            break;
        case reqdeletepic:
            if (auto* item = dynamic_cast<tNVPlayItem*>(sender)) {
                item->PlayCount = 0;
                for (size_t i = displayed_.size(); i-- > 0;)
                    if (i < displayed_.size() && displayed_[i]->PlayItem() == item) takeOut(displayed_[i]);
                if (hooks.PrintDropItem) hooks.PrintDropItem(item);
                // The pictures that show the item and both pointers to it are dealt with before
                // FreeItem, so neither pointer is left dangling. The playlist is saved afterwards,
                // once the item is out of it.
                if (currentItem_ == item) currentItem_ = nullptr;
                if (env_->currentitem == item) env_->currentitem = nullptr;
                if (tNVPlayList* owner = item->OwnerList) {
                    owner->FreeItem(item);
                    owner->SavePL();
                }
                if (!env_->closing) adjustpointer(true);
                if (displayed_.empty()) PlayCurrent();
            }
            break;
        case reqnowplaying:
            if (auto* item = dynamic_cast<tNVPlayItem*>(sender)) {
                env_->setpi(item, nullptr);
                NewItem(item);
            }
            break;
        case reqresetmode:
            env_->Thumbpl = nullptr;
            // Goes back to the mode that reqviewmode stored when the show began; the two requests
            // work as a pair.
            Setmode(fullBeforeAuto_);
            for (size_t i = 0; i < displayed_.size(); ++i) displayed_[i]->Stop();
            break;
        case reqclearallbutthis: {
            env_->Diag("reqclearallbutthis");
            for (size_t i = displayed_.size(); i-- > 0;) {
                if (i >= displayed_.size()) continue;
                tNVPicture* p = displayed_[i];
                if (p == sender) continue;
                tNVPlayItem* item = p->PlayItem();
                // Music and sounds that are playing stay in the list, so they play on while the
                // pictures change.
                if (item && item->Playing && isMusicOrSound(item)) continue;
                if (!p->printlayout) tellCleared(p);
                takeOut(p);
            }
            if (hooks.RepaintPictureArea) hooks.RepaintPictureArea();
            // Set here because this request does not call adjustpointer; unlike there, thumbnails
            // count too.
            env_->piccount = static_cast<int>(displayed_.size());
            break;
        }
        case reqviewmode:
            fullBeforeAuto_ = env_->Fullscreennow;
            // Full screen is entered only when it is wanted and the contents list is not showing;
            // otherwise the mode stays as it is and only the target is hidden.
            if (env_->FullScreen && !(hooks.ContentsVisible && hooks.ContentsVisible()))
                Setmode(true);
            else if (hooks.HideTarget)
                hooks.HideTarget();
            for (size_t i = 0; i < displayed_.size(); ++i) displayed_[i]->Resume();
            break;
        case reqsaved:
            adjustpointer(false);
            break;
        case reqtargetlist:
            try {
                if (env_->Thumbpl) MarkSelectedPictures();
                if (hooks.KeywordsRebuildTargets) hooks.KeywordsRebuildTargets();
            } catch (...) {
            }
            break;
        case reqmusicstate: {
            bool playing = false;
            // Stops at the first item that is playing, whatever its kind, so MusicFlag does not
            // depend on the item being music.
            for (size_t i = displayed_.size(); i-- > 0 && !playing;)
                playing = displayed_[i]->PlayItem() && displayed_[i]->PlayItem()->Playing;
            env_->MusicFlag = playing;
            break;
        }
        case reqclearothermedia:
            for (size_t i = displayed_.size(); i-- > 0;) {
                if (i >= displayed_.size()) continue;
                tNVPicture* p = displayed_[i];
                tNVPlayItem* item = p->PlayItem();
                if (p == sender || !item || !item->Playing || !isMusicOrSound(item)) continue;
                tellCleared(p);
                takeOut(p);
            }
            adjustpointer(false);
            break;
        case reqgeneral:
            if (hooks.GeneralRequest)
                hooks.GeneralRequest(3);
            else
                GeneralRequest(3);
            break;
        case reqstopauto:
            Setmode(false);
            break;
        case reqresetall:
            // The pictures go before the root list is cleared, because clearing them still calls
            // their items.
            request(this, reqresetmode);
            request(this, reqclearall);
            if (root_) root_->Clear();
            RefreshList(true);
            break;
        case reqclose:
            if (hooks.CloseMainWindow) hooks.CloseMainWindow();
            break;
        case reqshowwindow:
            if (hooks.ShowCommandPanel) hooks.ShowCommandPanel();
            break;
        case reqhidewindow:
            break;  // the prelude has hidden it
        case 23:
        case 28:
            break;
        case reqopenfiles: {
            // A folder list that found new files sends itself: its own item
            // receives them.
            auto* list = dynamic_cast<tNVPlayList*>(sender);
            const TStringList files = env_->openfilelist;
            OpenStuff(files, true, list ? list->OwnerItem : nullptr);
            break;
        }
        case reqthumbbuttons:
            makethumbbuts();
            break;
        case reqresizepics:
            ResizeThePics();
            break;
        case reqsetmode:
            Setmode(!env_->Fullscreennow);
            break;
        case reqreplay:
            try {
                if (tNVPlayList* l = env_->ThumbPlayList()) l->Replay(env_->Thumbset, true);
            } catch (...) {
            }
            break;
        case reqplaycurrent:
            try {
                if (auto* item = dynamic_cast<tNVPlayItem*>(env_->currentitem))
                    item->Play(this, true, false, true, false, false);
            } catch (...) {
            }
            break;
        case reqrefreshlist:
            RefreshList(true);
            break;
        case reqrunbutton:
            if (hooks.PressRunButton) hooks.PressRunButton();
            break;
        case reqmarksender:
            if (hooks.MarkAndPrint) hooks.MarkAndPrint(dynamic_cast<tNVPlayItem*>(sender));
            break;
        case reqselectpage:
            if (hooks.SelectPage) hooks.SelectPage(true);
            break;
        case reqselectpage2:
            if (hooks.SelectPage) hooks.SelectPage(false);
            break;
        case reqstarttimer:
            // A further request before the timer fires replaces the sender, so only the last one
            // is cleared.
            deferredSender_ = sender;
            timer_->SetEnabled(true);
            break;
        default:
            break;
    }
}

void tNVListManager::OnTimer(TObject*) {
    timer_->SetEnabled(false);
    if (hooks.FitContentsArea) hooks.FitContentsArea();
    // A picture freed meanwhile has cleared the deferred sender.
    if (auto* p = dynamic_cast<tNVPicture*>(deferredSender_); p && inList(p)) request(p, reqclearthis);
    deferredSender_ = nullptr;
}

// Works out the current picture, its item and piccount from displayed_. The last picture wins, and
// thumbnails are left out of the count: two pictures and a thumbnail give 2. busy_ keeps it from
// running while the manager is being destroyed.
void tNVListManager::adjustpointer(bool refresh) {
    if (busy_) return;
    if (refresh) RefreshList(false);
    current_ = nullptr;
    env_->currentitem = nullptr;
    env_->piccount = 0;
    for (tNVPicture* p : displayed_) {
        current_ = p;
        if (!p->thumb) ++env_->piccount;
    }
    if (displayed_.empty()) {
        env_->pointertosizes();
    } else if (!displayed_.back()->keepasis) {
        // A front picture marked keepasis is still the current one, but the print page and its
        // controller are left as they are.
        current_ = displayed_.back();
        env_->printpage = current_->printlayout;
        current_->UpdateController(false);
    }
    TObject* item = current_ ? static_cast<TObject*>(current_->PlayItem()) : nullptr;
    // On a thumbnail page with a chosen item, that item is current and there is no current
    // picture. Requests that fall back on current_, such as reqsendtoback, then find nothing to
    // act on.
    if (env_->Thumbpl && env_->Thumbitem) {
        current_ = nullptr;
        item = env_->Thumbitem;
    }
    env_->Diag("listman adjustpointer");
    env_->setpi(item, current_);
    NewItem(dynamic_cast<tNVPlayItem*>(item));
}

void tNVListManager::BringToFront(tNVPicture* picture) {
    // Cleared first, or adjustpointer would choose the thumbnail's item instead of this picture.
    env_->Thumbitem = nullptr;
    auto it = std::find(displayed_.begin(), displayed_.end(), picture);
    if (it != displayed_.end()) {
        displayed_.erase(it);
        // The picture is already out of the list here, so its own flag is kept. With A, B, C
        // shown, bringing A forward gives B, C, A.
        for (tNVPicture* p : displayed_) p->broughtfront = false;
        displayed_.push_back(picture);
    }
    adjustpointer(false);
    if (hooks.PrintDisplayedChanged) hooks.PrintDisplayedChanged();
}

void tNVListManager::SendToBack(tNVPicture* picture) {
    auto it = std::find(displayed_.begin(), displayed_.end(), picture);
    if (it != displayed_.end()) {
        displayed_.erase(it);
        // With A, B, C shown, sending C back gives C, A, B and leaves B at the front.
        displayed_.insert(displayed_.begin(), picture);
    }
    adjustpointer(true);
}

void tNVListManager::Setmode(bool full) {
    if (hooks.HideCommandPanel) hooks.HideCommandPanel();
    // The flag is set before ApplyMode and the resizing, so both see the new mode. Leaving full
    // screen fits the pictures to the area again, while entering it plays the current item afresh.
    env_->Fullscreennow = full;
    if (hooks.ApplyMode) hooks.ApplyMode(full);
    if (!full) {
        ResizeThePics();
    } else if (auto* item = dynamic_cast<tNVPlayItem*>(env_->currentitem)) {
        item->Play(this, true, false, true, false, false);
    }
}

void tNVListManager::ResizeThePics() {
    if (hooks.HideCommandPanel) hooks.HideCommandPanel();
    if (env_->Thumbpl) {
        try {
            if (tNVPlayList* l = env_->ThumbPlayList()) l->Replay(env_->Thumbset, true);
        } catch (...) {
        }
    }
    const TPoint area = env_->ParentSize();
    // Copied after the page has been replayed, so the loop holds even if adjustSize changes the
    // list. inList compares pointers only, so it can be asked about a picture that has gone.
    const std::vector<tNVPicture*> pics = displayed_;
    for (tNVPicture* p : pics)
        if (inList(p)) p->adjustSize(area.x, area.y);
}

void tNVListManager::MarkSelectedPictures() {
    if (!env_->Thumbpl || !hooks.IsSelected) return;
    for (tNVPicture* p : displayed_)
        if (p->thumb) p->setindicator(hooks.IsSelected(p->PlayItem()));
}

void tNVListManager::NewItem(tNVPlayItem* item) {
    currentItem_ = item;
    if (hooks.KeywordsShowItem) hooks.KeywordsShowItem(item);
    if (hooks.HighlightItem) hooks.HighlightItem(item);
}

void tNVListManager::RefreshList(bool full) {
    if (hooks.RefreshContents) hooks.RefreshContents(full);
}

void tNVListManager::PlayInt(int code) {
    if (code >= 4 && code <= 8) {
        // 4 next, 5 previous, 6 the same, 7 first, 8 last thumbnail page.
        static constexpr int kPageCode[] = {1, 0, 2, 3, 4};
        // Code 5, for instance, becomes page code 0. Without a page strip the environment gets the
        // code unchanged.
        if (auto* strip = dynamic_cast<tNVContentsPage*>(env_->AContentsPage))
            strip->Changepage(kPageCode[code - 4]);
        else
            env_->Playint(code);
        return;
    }
    if (hooks.ContentsPlayInt) hooks.ContentsPlayInt(code);
}

void tNVListManager::PlayCurrent() {
    if (hooks.PlayContentsCurrent) hooks.PlayContentsCurrent();
}

void tNVListManager::makethumbbuts() {
    thumbButtons_.clear();
    if (!root_) return;
    // Only open sub-lists are named, each with its store in brackets: an item Trip in the store
    // General reads "Trip (General)".
    for (tNVPlayItem* item : root_->Items())
        if (item->SubList && item->SubList->Open) thumbButtons_.push_back(item->Name + " (" + item->StoreName + ")");
    if (hooks.OpenAutoplayCover) hooks.OpenAutoplayCover(!thumbButtons_.empty());
    // The menus wait until setup is over and the root list has something in it.
    if (!env_->Settingup && root_->Count() > 0 && hooks.ShowMenus) hooks.ShowMenus();
}

}  // namespace orv
