/*
 * Builds the log window and runs its three buttons. Log lines arrive through addstring, which
 * trims the list and keeps the newest line in view. The stats button does not touch the list's
 * lines itself: it sends its figures to the environment's Diag, and they come back through
 * addstring while this window is the registered sink. Copying goes through the hidden memo, which
 * is refilled each time.
 */
#include "viewer/NVDiagBox.h"

#include <malloc.h>

#include "controls/NVRollup.h"
#include "platform/base/Color.h"
#include "platform/base/Format.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"

namespace orv {

namespace {

// The list keeps at most this many lines before a new one is added.
constexpr int kKeptLines = 200;

tnvspeedbut* stripButton(tnvpanel* strip, int left, int width, const char* caption) {
    auto* b = new tnvspeedbut(strip);
    b->SetParent(strip);
    b->SetBounds(left, 2, width, 20);
    b->SetCaption(caption);
    return b;
}

}  // namespace

tNVDiagBox::tNVDiagBox(tNVEnvironment* env, TWinControl* owner) : tNVReSizable(env, owner), env_(env) {
    SetParent(owner);
    SetParentShowHint(true);
    SetBevelOuter(TBevelCut::bvLowered);
    SetBevelInner(TBevelCut::bvNone);
    SetWidth(300);
    SetHeight(400);

    title_ = new tNVRollup(this, env, "Diagnostics", true, true, "");

    bg = new tnvpanel(this);
    bg->SetParent(this);
    bg->SetAlign(TAlign::alClient);
    bg->SetBevelOuter(TBevelCut::bvNone);
    bg->SetParentColor(true);
    bg->SetCaption("");
    bg->Show();

    p1 = new tnvpanel(bg);
    p1->SetParent(bg);
    p1->SetHeight(24);
    p1->SetAlign(TAlign::alBottom);
    p1->SetParentColor(true);
    p1->SetBevelWidth(2);
    p1->SetBevelOuter(TBevelCut::bvLowered);
    p1->SetCaption("");

    b1 = stripButton(p1, 0, 30, "clear");
    b1->OnClick = [this](TObject* s) { b1Click(s); };
    b2 = stripButton(p1, 30, 30, "stats");
    b2->OnClick = [this](TObject* s) { b2Click(s); };
    b3 = stripButton(p1, 60, 100, "copy to clip");
    b3->OnClick = [this](TObject* s) { b3Click(s); };

    list_ = new TListBox(bg);
    list_->SetParent(bg);
    list_->SetAlign(TAlign::alClient);
    list_->SetParentColor(true);
    list_->SetParentFont(true);
    list_->SetBorderStyle(TBorderStyle::bsNone);

    memo = new TMemo(p1);
    memo->SetParent(p1);
    memo->SetWidth(500);
    memo->SetWordWrap(false);
    memo->Hide();

    title_->FullSize(300, 400);
}

// The sink is unregistered before the list is deleted. Clearing list_ afterwards makes a late
// addstring return at once instead of using a freed list.
tNVDiagBox::~tNVDiagBox() {
    // The environment must not write into a window that is gone.
    if (env_ && env_->DiagListbox == this) env_->DiagListbox = nullptr;
    delete list_;
    list_ = nullptr;
}

void tNVDiagBox::addstring(const std::string& s) {
    try {
        if (!list_) return;
        TItemStrings& lines = list_->Items();
        // The trim runs before the add, so a list of 201 lines drops to 200 and ends at 201 again.
        if (lines.Count() > kKeptLines) lines.Delete(0);
        lines.Add(s);
        list_->SetTopIndex(lines.Count() - 1);
    } catch (...) {
        // A line that cannot be shown is lost; the caller goes on.
    }
}

void tNVDiagBox::b1Click(TObject*) { list_->Clear(); }

void tNVDiagBox::b2Click(TObject*) {
    // uordblks is the number of bytes handed out by malloc and fordblks the number of free bytes
    // it holds. Both are size_t, while the format takes int, so 3 GB shows as 2147483647.
    const struct mallinfo2 heap = mallinfo2();
    // The log's integer fields: totals beyond their range show as the most
    // they can hold.
    auto clampInt = [](size_t v) { return static_cast<int>(v > 0x7fffffffu ? 0x7fffffffu : v); };
    if (env_) {
        env_->Diag(Format("PIs= %d, Alloc= %d, Free= %d",
                          {env_->picount, clampInt(heap.uordblks), clampInt(heap.fordblks)}));
    }
    list_->SetColor(clBtnFace);
    if (env_) {
        env_->Diag(Format("c=%x,clwhite=%x,clbtnface =  %x ",
                          {static_cast<int>(list_->Color()), static_cast<int>(clWhite), static_cast<int>(clBtnFace)}));
    }
}

void tNVDiagBox::b3Click(TObject*) {
    memo->Clear();
    // The memo is emptied first, or the lines of an earlier copy would go to the clipboard too.
    // Word wrap is off there, so a long log line stays one line.
    for (int i = 0; i < list_->Items().Count(); ++i) memo->Lines().Add(list_->Items()[i]);
    memo->SelectAll();
    memo->CopyToClipboard();
}

}  // namespace orv
