// kitgallery: one window showing each control of the kit, for looking at
// them on a real display. Not installed; built beside the tests.
//   kitgallery            runs until the window is closed
//   kitgallery --shot F   saves the window to F (PNG) after it has shown
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <string>

#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "collection/NVSmartRect.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVCombo.h"
#include "controls/NVCoveredPanel.h"
#include "controls/NVResizable.h"
#include "controls/NVRollup.h"
#include "controls/NVSizer.h"
#include "controls/NVColorpan2.h"
#include "controls/NVDragLabel.h"
#include "controls/NVDragPanel.h"
#include "controls/NVEditLabel.h"
#include "controls/NVJoyStick.h"
#include "controls/NVNodeListBox.h"
#include "controls/NVProgress.h"
#include "controls/NVslider.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"

using namespace orv;

// Builds the whole window top to bottom in fixed rows of pixel coordinates, then enters the event
// loop. Each block makes its controls, sets their sample state and, where a control reports
// changes, hooks a handler that writes the result back into the window. Controls are reached
// through local pointers, and the handlers copy the pointers they need. Moving a row means
// changing its caption label and its controls together, as nothing ties their coordinates to each
// other.
int main(int argc, char** argv) {
    std::string shot;
    // Stopping at i + 1 < argc keeps argv[i + 1] a real argument, so a trailing --shot with no
    // file name is ignored and the window just stays open. If the option is given twice, the last
    // name wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--shot") == 0) shot = argv[i + 1];
    // Fetched before the form is built, because Qt allows no widget before its application object
    // exists.
    TApplication& app = Application();
    ui::InstallBitmapCanvasFactory();

    TForm form(nullptr);
    form.SetCaption("Orvinel control kit");
    form.SetClientWidth(1580);
    form.SetClientHeight(1110);
    form.SetColor(RGB(96, 104, 120));

    // Gives nothing back, so it serves only for fixed captions. The two labels whose text changes
    // later, joyRead and picked, are made by hand because their handlers need the pointer.
    auto label = [&](int x, int y, const std::string& text) {
        auto* l = new TLabel(&form);
        l->SetParent(&form);
        l->SetLeft(x);
        l->SetTop(y);
        l->Font.Color = clWhite;
        l->SetTransparent(true);
        l->SetCaption(text);
    };

    label(10, 6, "Faces: effects 0 to 14 (raised), indicator lime on 4 and 10");
    for (int e = 0; e <= 14; ++e) {
        auto* p = new tnvpanel(&form);
        p->SetParent(&form);
        // Five panels to a row, 176 apart and 40 down, which leaves gaps of 10. Effect 7 falls in
        // column 2 of row 1, at x = 10 + 2 * 176 = 362 and y = 26 + 40 = 66. The last row ends at
        // 136, above the next caption at 150.
        p->SetBounds(10 + (e % 5) * 176, 26 + (e / 5) * 40, 166, 30);
        p->SetColor(RGB(150, 160, 190));
        p->Effect = e;
        // Effects 12 and 13 are the two that get a nonzero MaxEffect here.
        p->MaxEffect = e == 12 || e == 13 ? 3 : 0;
        p->SetBevelWidth(3);
        p->Font.Color = clBlack;
        p->SetCaption("effect " + std::to_string(e));
    }

    label(10, 150, "Shiny panel with dots, black panel");
    auto* shiny = new tnvpanel(&form);
    shiny->SetParent(&form);
    shiny->SetBounds(10, 170, 420, 40);
    shiny->SetColor(RGB(40, 90, 160));
    shiny->shiny = true;
    shiny->Effect = 10;
    shiny->Font.Color = clWhite;
    shiny->SetCaption("shiny, three dots");
    shiny->setdots(3);
    auto* black = new tnvpanel(&form);
    black->SetParent(&form);
    black->SetBounds(450, 170, 420, 40);
    black->SetColor(clBlack);
    black->shiny = true;
    black->Font.Color = clWhite;
    black->SetCaption("black: no shine");

    label(10, 222, "Speed buttons: effect 4 with a shortcut, 1, 9, 14, grouped, LED, disabled");
    // effects and caps are read by the same index and must both keep eight entries, matching the
    // loop bound below. A new button needs an entry in each.
    const int effects[] = {4, 4, 1, 9, 14, 0, 5, 3};
    const char* caps[] = {"Play", "&Open", "Round", "Under", "Window", "Plain", "Five", "Three"};
    for (int i = 0; i < 8; ++i) {
        auto* b = new tnvspeedbut(&form);
        b->SetParent(&form);
        // The first button is 44 high and so ends at 286, still clear of the caption at 300. The
        // eighth starts at 10 + 7 * 108 = 766.
        b->SetBounds(10 + i * 108, 242, 100, i == 0 ? 44 : 26);
        b->Effect = effects[i];
        b->SetCaption(caps[i]);
        b->Font.Color = clBlack;
        if (i == 0) b->shortcut = "F5";
        if (i == 1) b->indcol = nvspeedBut::kLedLime;
        if (i == 4) b->indcol = RGB(0, 160, 255);
        if (i == 5) b->SetEnabled(false);
        // The last two buttons, Five and Three, share group 1. Five starts down and Three up,
        // since i == 6 holds for Five alone.
        if (i >= 6) {
            b->SetGroupIndex(1);
            b->SetDown(i == 6);
        }
    }

    label(10, 300, "Joystick (click to nudge), progress panels");
    auto* joy = new tNVJoyStick(&form);
    joy->SetBounds(10, 320, 25, 25);
    auto* joyRead = new TLabel(&form);
    joyRead->SetParent(&form);
    joyRead->SetBounds(45, 326, 200, 16);
    joyRead->Font.Color = clWhite;
    joyRead->SetTransparent(true);
    joyRead->SetCaption("nudge: 0, 0");
    // Shows the step of the latest call and not a running total: after (1, 0) and then (0, -1) the
    // label reads "nudge: 0, -1".
    joy->OnInterrupt = [joyRead](int dx, int dy) {
        joyRead->SetCaption("nudge: " + std::to_string(dx) + ", " + std::to_string(dy));
    };

    auto* host = new tnvpanel(&form);
    host->SetParent(&form);
    host->SetBounds(260, 300, 620, 200);
    host->SetColor(RGB(70, 76, 90));
    host->SetBevelOuter(TBevelCut::bvLowered);
    auto* p1 = new tNVProgress(host, 100, "Reading the playlist", true);
    p1->setpos(40);
    // Called on the class and not on a bar, so it is not tied to p1. It stands after the first
    // bar's update and before the second bar is made and set.
    tNVProgress::ResetThrottle();
    auto* p2 = new tNVProgress(host, 100, "Saving thumbnails", false);
    p2->setpos(75);

    label(10, 360, "Sliders: plain, percent with caption and reset, scaled with text on the track");
    auto* s1 = new tNVslider(&form);
    s1->SetBounds(10, 380, 240, 23);
    s1->setpos(120);
    auto* s2 = new tNVslider(&form);
    s2->SetBounds(10, 410, 240, 30);
    s2->setmax(100);
    s2->setpos(65);
    s2->setcap("Hue");
    s2->setbigbut(1);
    auto* s3 = new tNVslider(&form);
    s3->SetBounds(10, 448, 240, 23);
    s3->scale = 10;
    s3->setbgcap("quality");
    s3->setpos(75);

    label(10, 480, "Button groups: a row of effect 5 with end pieces, a grid with a lamp");
    auto* row = new tNVButtonGroup(&form, {"Prev", "Play", "Next", "Stop"}, {}, nullptr, true, false);
    row->SetBounds(10, 500, 240, 24);
    row->Font.Color = clBlack;
    auto* grid = new tNVButtonGroup(&form, {"one", "two", "three", "four", "five", "six"}, {}, nullptr, true, false);
    grid->beffect = 4;
    grid->bpr = 3;
    grid->SetBounds(10, 528, 240, 30);
    // Runs once beffect, bpr and the bounds have their final values, so that the layout is worked
    // out from them. The selection is shown afterwards, on the finished grid.
    grid->Relayout();
    grid->showselected(4);

    label(10, 576, "Splitter between two panels (drag it), radio groups, spin edits, an edit label");
    auto* halves = new tnvpanel(&form);
    halves->SetParent(&form);
    halves->SetBounds(10, 596, 300, 90);
    halves->SetBevelOuter(TBevelCut::bvLowered);
    auto* leftHalf = new tnvpanel(&form);
    leftHalf->SetParent(halves);
    leftHalf->SetWidth(120);
    leftHalf->SetAlign(TAlign::alLeft);
    leftHalf->SetColor(RGB(150, 160, 190));
    leftHalf->Font.Color = clBlack;
    leftHalf->SetCaption("left");
    auto* split = new tnvsplitter(&form);
    split->SetParent(halves);
    // 130 lies beyond the left half's width of 120, which starts the splitter on the far side of
    // that panel. The right half is client-aligned and takes the room the other two leave.
    split->SetLeft(130);
    split->SetWidth(6);
    split->SetBeveled(true);
    split->SetColor(RGB(120, 130, 160));
    auto* rightHalf = new tnvpanel(&form);
    rightHalf->SetParent(halves);
    rightHalf->SetAlign(TAlign::alClient);
    rightHalf->SetColor(RGB(150, 160, 190));
    rightHalf->Font.Color = clBlack;
    rightHalf->SetCaption("right");

    for (int i = 0; i < 2; ++i) {
        auto* g = new TNVRadioGroup(&form);
        g->SetParent(&form);
        g->SetBounds(330 + i * 190, 590, 180, 96);
        g->SetColor(RGB(96, 104, 120));
        g->Font.Color = clWhite;
        g->SetCaption(i == 0 ? "Font size" : "no border");
        g->noborder = i == 1;
        g->SetColumns(2);
        for (const char* item : {"Normal", "Large", "Small", "Huge"}) g->Items().Add(item);
        // Set after the items are added, because the index refers to one of them: 0 picks Normal
        // in the first group, 1 picks Large in the second.
        g->SetItemIndex(i);
    }

    auto* spin1 = new tNVSpinEdit(&form);
    spin1->SetBounds(720, 600, 80, 22);
    spin1->maxvalue = 10000;
    spin1->setvalue(300);
    auto* spin2 = new tNVSpinEdit(&form);
    spin2->SetBounds(720, 640, 100, 31);
    spin2->showdouble = true;
    spin2->setvalue(-25);
    auto* details = new tNVEditLabel(&form);
    details->SetBounds(840, 596, 210, 90);
    details->settxt("holiday.jpg  3264 x 2448, 24 bits, 2.1 MB. Taken 2026-07-14 at the harbour; "
                    "caption and keywords follow the picture through every list it joins.");

    label(10, 700, "Covered panel (click the cover), a floating panel with a roll-up bar, a resizable panel, combo, sizer");
    // One environment shared by the roll-up bar, the resizable panel, both crop drag panels and
    // the catalog browser, which all receive its address. The icons are loaded before the first of
    // them is built.
    tNVEnvironment env(nullptr);
    env.loadimages(StandardItemIcons());
    auto* cov = new tNVCoveredPanel(&form);
    cov->SetBounds(10, 720, 300, 44);
    cov->SetColor(RGB(70, 76, 90));
    for (int i = 0; i < 4; ++i) {
        auto* b = new tnvspeedbut(&form);
        b->SetParent(cov);
        // The buttons start at x = 14, just past the grip of 12 set below, and the last ends at 14
        // + 3 * 70 + 64 = 288 inside the 300 wide panel.
        b->SetBounds(14 + i * 70, 9, 64, 26);
        b->Effect = 4;
        b->Font.Color = clBlack;
        b->SetCaption(std::string("tool ") + std::to_string(i + 1));
    }
    cov->covered = true;
    cov->grip = 12;
    // Comes after covered and grip are set and the four buttons are in place, so the cover is
    // placed with all of that known.
    cov->placeCover();
    cov->setcaption("click to reveal controls");

    auto* floater = new tnvpanel(&form);
    floater->SetParent(&form);
    floater->SetBounds(330, 716, 220, 110);
    floater->SetColor(RGB(150, 160, 190));
    floater->SetBevelOuter(TBevelCut::bvRaised);
    auto* bar = new tNVRollup(floater, &env, "Floating tools", true, true, "");
    bar->Font.Color = clWhite;

    auto* rs = new tNVReSizable(&env, &form);
    rs->SetBounds(570, 716, 190, 110);
    rs->SetColor(RGB(120, 130, 160));
    rs->Font.Color = clBlack;
    rs->SetCaption("drag the grips");
    rs->Show();

    // Despite its name this is a plain orange square. The combo and the sizer below both take it
    // as their glyph.
    TBitmap arrow(12, 12, TPixelFormat::pf24bit);
    arrow.Fill(RGB(240, 120, 0));
    auto* combo = new tNVCombo(&form);
    combo->SetBounds(780, 716, 260, 30);
    TStringList presets;
    for (const char* o : {"fit inside", "fill", "fit width", "fit height", "half", "full", "custom"}) presets.Add(o);
    combo->SetOptions(presets);
    combo->setglyph(arrow);
    combo->setcaption("fit inside");
    // Static, so the size handler can use it without capturing it, and so the address given to
    // SetDim stays valid until after main has returned and the form is gone.
    static tNVSmartRect zoom(nullptr, 0, -1, false);
    zoom.SetValues(640, 480);
    auto* sizer = new tNVSizer(&form);
    sizer->SetBounds(780, 760, 260, 30);
    sizer->SetDim(&zoom);
    sizer->setlab("Zoom");
    sizer->LeftLabel()->Font.Color = clWhite;
    sizer->SetOptions1("fit inside|fill|half|full|custom");
    sizer->setglyph(arrow);
    sizer->SetText1(zoom.GetText());
    // Stores the new size in zoom first and then shows the text zoom gives for it. Without this
    // the text would stay at what was set for 640 by 480.
    sizer->OnNewSize = [sizer](TObject*, int x, int y) {
        zoom.SetValues(x, y);
        sizer->SetText1(zoom.GetText());
    };

    label(10, 846, "Crop drag panels with their cross-hairs (drag them, or nudge with the joystick), drag labels, colour picker");
    auto* pic = new tnvpanel(&form);
    pic->SetParent(&form);
    pic->SetBounds(10, 866, 700, 230);
    pic->SetColor(RGB(40, 60, 70));
    pic->SetBevelOuter(TBevelCut::bvLowered);
    pic->SetCaption("");
    auto* topLeft = new tNVDragPanel(pic, &env);
    topLeft->quad = 4;
    topLeft->setcap("Click-n-drag to crop");
    topLeft->position(40, 30);
    auto* bottomRight = new tNVDragPanel(pic, &env);
    bottomRight->quad = 1;
    bottomRight->setcap("Click-n-drag to crop");
    bottomRight->position(330, 200);
    auto* frame = new tNVDragLabel(pic, 2);
    frame->SetHint("click n drag to position the caption");
    frame->reposition(410, 60, 90, 60);
    // The size is read back after reposition, so the shape is built from the bounds just given and
    // not from earlier ones.
    frame->setlshape(frame->Width(), frame->Height(), true);
    auto* redeye = new tNVDragLabel(pic, 3);
    redeye->SetColor(clRed);
    redeye->guides = true;
    redeye->reposition(590, 80, 50, 40);
    auto* tabs = new tnvpanel(&form);
    tabs->SetParent(pic);
    tabs->SetBounds(380, 200, 300, 12);
    tabs->SetBevelOuter(TBevelCut::bvLowered);
    tabs->SetBevelWidth(3);
    tabs->SetCaption("");
    auto* tab = new tNVDragLabel(tabs, 1);
    tab->horz = true;
    tab->SetTop(0);
    tab->setposx(160);
    tab->settriangle();

    auto* picker = new tNVColorpan2(&form);
    picker->SetLeft(730);
    picker->SetTop(866);
    auto* picked = new TLabel(&form);
    picked->SetParent(&form);
    picked->SetBounds(845, 1076, 200, 16);
    picked->Font.Color = clWhite;
    picked->SetTransparent(true);
    picked->SetCaption("Apply: none yet");
    // Splits the colour into decimal channels: RGB(255, 128, 0) reads "Apply: 255,128,0". Until
    // the first call the label keeps "none yet".
    picker->OnChange = [picked](TObject*, TColor c) {
        picked->SetCaption("Apply: " + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
                           std::to_string(GetBValue(c)));
    };

    // A catalog browser over a small catalog written here.
    label(1070, 6, "Catalog browser: a catalog by folder, one type filtered out, two files selected");
    // The process id in the name keeps two galleries running at once from overwriting each other's
    // catalog: process 4321 writes kitgallery-4321.zelcat in the temporary folder.
    const std::string catalog = (QDir::tempPath() + "/kitgallery-" + QString::number(QCoreApplication::applicationPid()) +
                                 ".zelcat").toStdString();
    {
        TStringList lines;
        // The marker byte is a literal of its own because a hex escape takes in every hex digit
        // that follows. Joined up, the C of "Catalog" would be read as part of the escape.
        lines.Add("\xC6" "Catalog of /home/me/Pictures taken on 27/12/2026 at 05:00");
        lines.Add("\xC4" "/home/me/Pictures");
        // The number after the bar is how many files of that type are listed below, for instance
        // six .jpg files, two of them in Garden. The counts are typed by hand, so adding or
        // removing a file entry means changing them too.
        for (const char* t : {".jpg|6", ".png|2", ".txt|1", ".gif|1", ".mp3|3"}) lines.Add(std::string("\xC7") + t);
        auto dir = [&](const std::string& p) { lines.Add("\xDD" + p); };
        auto file = [&](const std::string& p) { lines.Add("\xDE" + p); };
        // Closes the folder opened last, so entries nest by order alone, although each one still
        // carries its full path. Four folders are opened with dir and end is called five times,
        // the last call closing the root line written above.
        auto end = [&] { lines.Add("\xDB"); };
        const std::string r = "/home/me/Pictures";
        dir(r + "/2025 Harbour");
        dir(r + "/2025 Harbour/raw");
        file(r + "/2025 Harbour/raw/boats.png");
        end();
        file(r + "/2025 Harbour/boats.jpg");
        file(r + "/2025 Harbour/quay.jpg");
        file(r + "/2025 Harbour/notes.txt");
        end();
        dir(r + "/Garden");
        file(r + "/Garden/roses.jpg");
        file(r + "/Garden/tulips.jpg");
        file(r + "/Garden/bee.gif");
        end();
        dir(r + "/Music");
        file(r + "/Music/waves.mp3");
        file(r + "/Music/wind.mp3");
        file(r + "/Music/rain.mp3");
        end();
        file(r + "/cover.png");
        file(r + "/me.jpg");
        file(r + "/sunset.jpg");
        end();
        lines.Add("     * * * * * END * * * * *");
        lines.SaveToFile(catalog);
    }
    // A setting of the class and not of one browser, so it is made before the browser is built and
    // filled.
    tNVNodeListBox::FlatListing = false;
    auto* browser = new tNVNodeListBox(&env, &form);
    browser->SetBounds(1070, 26, 500, 480);
    browser->LoadFromFile(catalog);
    // The temporary catalog is deleted as soon as it has been loaded, and nothing later in main
    // opens it.
    std::remove(catalog.c_str());
    for (int i = 0; i < browser->listbox2->Count(); ++i)
        if (static_cast<tnvExtension*>(browser->listbox2->Items().Objects(i))->name == ".mp3")
            browser->listbox2->SetSelected(i, false);
    // Applies the type choice once, after the .mp3 row has been deselected. The file rows are
    // searched only after this, so their indexes belong to the filtered list.
    browser->ApplyTypeSelection();
    // Rows are matched by bare file name, without the folder path that the catalog lines carry.
    for (int i = 0; i < browser->listbox->Count(); ++i)
        if (browser->listbox->Items()[i] == "quay.jpg" || browser->listbox->Items()[i] == "roses.jpg")
            browser->listbox->SetSelected(i, true);

    form.Show();
    if (!shot.empty()) {
        // The timer can fire only once Run is processing events, which gives the window 400 ms to
        // be shown and painted before it is grabbed. The captured references stay valid because
        // main is still inside Run at that point. Qt chooses the image format from the file name's
        // suffix, and Terminate then ends the run without anyone closing the window.
        QTimer::singleShot(400, [&] {
            form.Widget()->grab().toImage().save(QString::fromStdString(shot));
            app.Terminate();
        });
    }
    return app.Run();
}
