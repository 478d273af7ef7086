/*
 * Builds one form holding the standard controls with fixed texts, sizes and colours, for tests to
 * look at. Everything happens in the constructor, which makes the menus first and then fills four
 * rows from top to bottom. Two small helpers create controls and menu entries with the form as
 * owner, and the pieces kept in members stay reachable for tests. A right press on the picture
 * opens the popup menu, and the drive, folder and file boxes are chained so that a folder set in
 * one reaches the rest.
 */
#include "tests/gallery/StdGallery.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileCtrls.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Splitter.h"

using namespace orv;

namespace orvtest {

namespace {

// Owner and parent are separate: the form owns the control, while parent decides what it sits in
// and what l and t are counted from.
template <class C>
C* make(TForm& form, TWinControl* parent, int l, int t, int w, int h) {
    auto* c = new C(&form);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

// under takes the new entry as its child, so the returned item can serve as the next under, as
// Sort by does. A key of 0 means no shortcut.
TMenuItem* entry(TComponent* owner, TMenuItem* under, const std::string& caption, TShortCut key = 0) {
    auto* m = new TMenuItem(owner);
    m->SetCaption(caption);
    if (key) m->SetShortCut(key);
    under->Add(m);
    return m;
}

}  // namespace

StdGallery::StdGallery(const std::string& folder) {
    form.SetCaption("Orvinel standard controls");
    menu = new TMainMenu(&form);
    TMenuItem* file = entry(&form, menu->Items(), "&File");
    entry(&form, file, "&Open...", ShortCut('O', ssCtrl));
    entry(&form, file, "&Save", ShortCut('S', ssCtrl));
    entry(&form, file, "-");
    entry(&form, file, "E&xit");
    TMenuItem* view = entry(&form, menu->Items(), "&View");
    viewGrid = entry(&form, view, "&Grid");
    viewGrid->SetChecked(true);
    TMenuItem* sort = entry(&form, view, "&Sort by");
    entry(&form, sort, "&Name");
    entry(&form, sort, "&Date");
    entry(&form, menu->Items(), "&Help");
    form.SetMenu(menu);
    form.SetClientWidth(760);
    form.SetClientHeight(560);  // below the menu bar
    popup = new TPopupMenu(&form);
    entry(&form, popup->Items(), "&Copy", ShortCut('C', ssCtrl));
    entry(&form, popup->Items(), "&Properties");

    // Row 1: the one-line controls.
    button = make<TButton>(form, &form, 10, 10, 75, 25);
    button->SetCaption("&Apply");
    check = make<TCheckBox>(form, &form, 95, 14, 120, 17);
    check->SetCaption("&Recurse folders");
    check->SetChecked(true);
    edit = make<TEdit>(form, &form, 225, 12, 150, 21);
    edit->SetText("holiday.jpg");
    combo = make<TComboBox>(form, &form, 385, 12, 155, 21);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* s : {"Thumbnails", "Details", "List"}) combo->Items().Add(s);
    combo->SetItemIndex(0);
    progress = make<TProgressBar>(form, &form, 550, 14, 200, 17);
    progress->SetRange(0, 100);
    progress->SetPosition(40);

    // Row 2: boxes of rows and children.
    memo = make<TMemo>(form, &form, 10, 45, 180, 110);
    memo->Lines().Add("Harbour at dawn.");
    memo->Lines().Add("Taken from the pier, looking east over the boats and the lighthouse.");
    list = make<TListBox>(form, &form, 200, 45, 150, 110);
    for (const char* s : {"2024 Summer", "2025 Winter", "Albums", "Family", "Garden", "Harbour", "Portraits",
                          "Scans", "Travel"})
        list->Items().Add(s);
    list->SetItemIndex(1);
    scroll = make<TScrollBox>(form, &form, 360, 45, 180, 110);
    // Reaches to 250 x 170 in a box of 180 x 110, so there is something to scroll both ways.
    scrolled = make<TPanel>(form, scroll, 10, 10, 240, 160);
    scrolled->SetColor(RGB(150, 170, 210));
    scrolled->SetCaption("scrolled");
    group = make<TGroupBox>(form, &form, 550, 45, 200, 110);
    group->SetCaption("Thumbnails");
    groupCheck = make<TCheckBox>(form, group, 12, 24, 170, 17);
    groupCheck->SetCaption("Show &captions");

    // Row 3: pages, a picture, choices, a split pair.
    pages = make<TPageControl>(form, &form, 10, 165, 360, 200);
    pages->SetHotTrack(true);
    const char* captions[3] = {"General", "Pictures", "Advanced"};
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new TTabSheet(&form);
        sheets[i]->SetCaption(captions[i]);
        sheets[i]->SetPageControl(pages);
    }
    auto* sheetLabel = make<TLabel>(form, sheets[0], 10, 12, 100, 13);
    sheetLabel->SetCaption("Folder name:");
    auto* sheetEdit = make<TEdit>(form, sheets[0], 10, 30, 200, 21);
    sheetEdit->SetText("Pictures");
    image = make<TImage>(form, &form, 380, 165, 160, 120);
    {
        TBitmap bmp(160, 120, TPixelFormat::pf24bit);
        // Dividing by the size less one lets the ramps end at full strength: x = 159 gives 255, x
        // = 80 gives 20400 / 159 = 128.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) bmp.SetPixel(x, y, RGB(x * 255 / 159, y * 255 / 119, 128));
        image->Picture().Assign(bmp);
    }
    image->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
        if (b != TMouseButton::mbRight) return;
        // The handler gets image coordinates, while Popup is handed screen ones.
        const TPoint p = image->ClientToScreen(TPoint{x, y});
        popup->Popup(p.x, p.y);
    };
    radios = make<TRadioGroup>(form, &form, 550, 165, 200, 120);
    radios->SetCaption("Sort by");
    radios->SetColumns(2);
    for (const char* s : {"Name", "Date", "Size", "Type"}) radios->Items().Add(s);
    radios->SetItemIndex(1);
    splitHost = make<TPanel>(form, &form, 380, 295, 370, 70);
    splitHost->SetBevelOuter(TBevelCut::bvLowered);
    // The width of 120 lasts, while left alignment stretches the pane to the host's height and
    // replaces the 10.
    leftPane = make<TPanel>(form, splitHost, 0, 0, 120, 10);
    leftPane->SetAlign(TAlign::alLeft);
    leftPane->SetColor(RGB(200, 220, 200));
    leftPane->SetCaption("left");
    // Starting at 121, just right of the pane's 120, makes the alignment place the splitter after
    // the pane, where dragging it resizes the pane.
    splitter = make<TSplitter>(form, splitHost, 121, 0, 4, 10);
    splitter->SetAlign(TAlign::alLeft);
    rightPane = make<TPanel>(form, splitHost, 200, 0, 10, 10);
    // Fills what the pane and the splitter leave, so its 10 x 10 is a mere start.
    rightPane->SetAlign(TAlign::alClient);
    rightPane->SetColor(RGB(220, 200, 200));
    rightPane->SetCaption("right");

    // Row 4: drive, folder and file boxes linked together, and a label.
    drives = make<TDriveComboBox>(form, &form, 10, 375, 200, 21);
    dirs = make<TDirectoryListBox>(form, &form, 10, 400, 200, 150);
    files = make<TFileListBox>(form, &form, 220, 375, 250, 175);
    dirLabel = make<TLabel>(form, &form, 480, 375, 270, 15);
    files->SetMask("*.jpg;*.png");
    files->SetMultiSelect(true);
    drives->SetDirList(dirs);
    dirs->SetFileList(files);
    dirs->SetDirLabel(dirLabel);
    // Comes after the links, so that the file list and the folder label are already attached when
    // the folder changes.
    dirs->SetDirectory(folder);
    label = make<TLabel>(form, &form, 480, 400, 270, 60);
    // Without this the label would shrink to its text, leaving no 270 x 60 box to wrap and centre
    // in.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetLayout(TTextLayout::tlCenter);
    label->SetCaption("Every control of the platform layer on one form: "
                      "its pixels are checked by the tests.");
}

}  // namespace orvtest
