/*
 * Shows a still picture: decodes the file, renders effects, crop and caption, and places the
 * result within the parent. LoadFile gives the picture control a bitmap, or only its size with the
 * decoding postponed. CacheBitmaps turns those pixels into `source`, from which redraw renders
 * `display` and passes it back to the control. Turns and flips alter `source` and then rely on a
 * redraw, while `render` remembers what the last rendering used so that needless ones are skipped.
 * BitMap and JPEG compose read-outs into objects the pane keeps. Calls that may end the pane's
 * life are followed by a check of a Watch token.
 */
#include "viewer/NVPictPaneJPEG.h"

#include <algorithm>
#include <limits>
#include <chrono>
#include <cstdlib>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVRedEye.h"
#include "collection/NVSizes.h"
#include "controls/NVDragLabel.h"
#include "controls/NVDragPanel.h"
#include "controls/nvspeedBut.h"
#include "imaging/NVPixFX.h"
#include "imaging/PngUnit.h"
#include "imaging/ReadTiff.h"
#include "imaging/jpegex.h"
#include "platform/base/BmpCodec.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Graphic.h"
#include "platform/base/Region.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "viewer/NVJpegLoad.h"

namespace orv {

namespace {

const char* const HintPic =
    "Click and drag to position pic on page -  \"shift-click and drag\" to pan pic within frame -  right click for "
    "menu.";
const char* const HintPicCrop = "Click and drag to position pic on page -  right click for menu.";
const char* const CropCaption = "Click-n-drag to crop";

/// The blank picture of a file that cannot be shown.
constexpr int BlankWidth = 320, BlankHeight = 240;

// Lower case, so that ".JPG" and ".jpg" choose the same reader.
std::string lowerExt(const std::string& filename) { return LowerCase(ExtractFileExt(filename)); }

/// The picture control takes the bitmap (its pixel memory when it can).
void takePicture(TImage& img, TBitmap& b) {
    img.Picture().Clear();
    TBitmap& t = img.Picture().Bitmap();
    // Only two 24-bit bitmaps go through the reusing path, after which the contents of `b` must
    // not be relied on. Any other pairing goes through Assign.
    if (b.PixelFormat() == TPixelFormat::pf24bit && t.PixelFormat() == TPixelFormat::pf24bit) {
        t.SetSizeReusing(b.Width(), b.Height(), b);
        img.Picture().Changed();
    } else {
        img.Picture().Assign(b);
    }
}

/// The picture control becomes a blank picture of w x h.
void blankPicture(TImage& img, int w, int h) {
    img.SetAutoSize(false);
    img.Picture().Clear();
    TBitmap b(w, h);
    b.Fill(clWhite);
    takePicture(img, b);
    img.SetBounds(img.Left(), img.Top(), w, h);
}

// Searches depth first, testing each entry before its children. The root's own name is not tested,
// and a null root or an unknown name gives null.
TMenuItem* findEntry(TMenuItem* root, const std::string& name) {
    if (!root) return nullptr;
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* e = root->Items(i);
        if (e->Name == name) return e;
        if (TMenuItem* f = findEntry(e, name)) return f;
    }
    return nullptr;
}

// Carries over caption, hint, tag and click handler. The name and any sub-entries are not copied;
// makePopup adds the sub-entries itself.
TMenuItem* copyEntry(TComponent* owner, const TMenuItem& from) {
    auto* e = new TMenuItem(owner);
    e->SetCaption(from.Caption());
    e->SetHint(from.Hint());
    e->Tag = from.Tag;
    e->OnClick = from.OnClick;
    return e;
}

}  // namespace

tnvPictPaneJPEG::tnvPictPaneJPEG(tNVEnvironment* e, const std::string& n, TWinControl* owner)
    : tnvPictPane(e, n, owner, true) {
    Hide();
    SetBevelWidth(10);
    SetBevelOuter(TBevelCut::bvLowered);
    // Stands where the key of the last rendered effects normally stands. Turns and flips set the
    // same value, because the rendering on show then no longer matches `source`.
    render.lastEffects = "/";
    const int g = env ? env->thumbframe : 5;

    indicator = new TPanel(this);
    indicator->SetParent(this);
    indicator->SetBevelOuter(TBevelCut::bvNone);
    indicator->SetCaption("");
    indicator->SetColor(255);
    indicator->SetBounds(g, g, 40, 40);
    // The region cuts the 40 x 40 panel down to a tick: a short stroke from (5,25) to its foot at
    // (13,37), then a long one up to (29,13).
    indicator->SetWindowRgn(CreatePolygonRgn({{5, 25}, {13, 37}, {14, 37}, {29, 13}, {13, 29}}, TPolyFillMode::pfWinding));
    indicator->Hide();

    keywordcount = new tnvpanel(this);
    keywordcount->SetParent(this);
    keywordcount->SetCaption("");
    keywordcount->SetColor(clWhite);
    keywordcount->SetBounds(g, g, 30, 12);
    keywordcount->SetHint("number of keywords");
    keywordcount->Hide();

    makePopup();

    // The picture control lies inside `bg`, which acts as the window onto it: moving the control
    // within `bg` pans the picture.
    img = new TImage(bg);
    img->SetParent(bg);
    img->SetEnabled(true);
    img->Name = "img" + IntToStr(PaneCounter());
    img->SetHint(env && env->alphacrop ? HintPicCrop : HintPic);
    pic = img;
    WireMouse(img);
    // The pane's OnClick is looked up at the time of the click, so a handler assigned after
    // construction is still reached.
    img->OnClick = [this](TObject* s) {
        if (OnClick) OnClick(s);
    };
    jpeg_ = std::make_unique<TJPEGImage>();
    bitmap_ = std::make_unique<TBitmap>();
}

tnvPictPaneJPEG::~tnvPictPaneJPEG() {
    try {
        delete indicator;
        indicator = nullptr;
        delete redeyemarker;
        redeyemarker = nullptr;
        source.reset();
        display.reset();
        bitmap_.reset();
        jpeg_.reset();
    } catch (...) {
        // the pane goes whatever its parts do
    }
}

// Rebuilds the main menu's edit entries in the pane's popup, two levels deep, leaving out hidden
// entries of the second level. The copies are taken once, during construction, so entries added to
// the main menu later do not appear here. Without an environment, a popup or that menu entry
// nothing is added.
void tnvPictPaneJPEG::makePopup() {
    if (!env || !popup) return;
    auto* menu = dynamic_cast<TMainMenu*>(env->AMainMenu);
    TMenuItem* edit = menu ? findEntry(menu->Items(), "EditCurrentPlayitem1") : nullptr;
    if (!edit) return;
    for (int i = 0; i < edit->Count(); ++i) {
        const TMenuItem& entry = *edit->Items(i);
        TMenuItem* copy;
        if (entry.Count() == 0) {
            copy = copyEntry(popup, entry);
        } else {
            copy = new TMenuItem(popup);
            copy->SetCaption(entry.Caption());
            for (int k = 0; k < entry.Count(); ++k)
                if (entry.Items(k)->Visible()) copy->Add(copyEntry(popup, *entry.Items(k)));
        }
        popup->Items()->Add(copy);
    }
}

// ---------------------------------------------------------------- loading

void tnvPictPaneJPEG::LoadFile(const std::string& filename, const std::string& caption, int a, int b) {
    (void)a;
    (void)b;
    scale = 1;
    cached = false;
    // Everything derived from the previous file goes before the new one is read. With `cached`
    // false the next CacheBitmaps takes its pixels from the new picture, and with `oriented_`
    // false RotateMe may apply the stored orientation once more.
    source.reset();
    display.reset();
    render = tNVRenderState{};
    rendered_ = false;
    oriented_ = false;
    pending_.clear();

    const std::string ext = lowerExt(filename);
    if (ext == ".bmp" || ext == ".gif" || ext == ".tif" || ext == ".tiff" || ext == ".png") {
        LoadOtherFormat(filename);
    } else if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe") {
        LoadJPEG(filename);
    } else {
        img->Picture().LoadFromFile(filename);  // the reader's exception reaches the caller
        img->SetBounds(0, 0, img->Picture().Width(), img->Picture().Height());
    }

    // The loaders leave the picture's size in the control's bounds, and the pane takes its own
    // size from there. This also holds for a JPEG of which only the size has been read and which
    // has no pixels yet.
    SetBounds(0, 0, img->Width(), img->Height());
    img->SetBounds(0, 0, img->Width(), img->Height());
    img->SetStretch(true);

    const int g = env ? env->thumbframe : 5;
    if (thumb) {
        const int H = env && env->sz ? env->sz->Display->height() : 0;
        // The strip is made once and kept by later loads. It is 15 pixels high and ends one frame
        // width above the bottom of the display: with a display height of 100 and a frame of 5 its
        // top is at 80 and its lower edge at 95.
        if (!namestrip) {
            namestrip = new TPanel(this);
            namestrip->SetParent(this);
            namestrip->SetCaption("");
            namestrip->SetBevelOuter(TBevelCut::bvNone);
            namestrip->SetBevelInner(TBevelCut::bvNone);
            namestrip->SetColor(clWhite);
            auto* label = new TLabel(namestrip);
            label->SetParent(namestrip);
            label->SetAutoSize(true);
            label->SetLeft(0);
            label->SetTop(0);
            label->SetCaption(itemname);
            namestrip->SetBounds(g, H - 15 - g, std::max(label->Width(), 1), 15);
        }
    } else {
        if (indicator) indicator->Hide();
        makeCropHandles();
    }
    // A single space means "leave the caption alone", while an empty string clears it. When there
    // is a play item, DragOverlay puts that item's own caption in place at the next redraw.
    if (caption != " ") {
        CaptionText = caption;
        if (mylabel) mylabel->SetCaption(caption);
    }
}

void tnvPictPaneJPEG::makeCropHandles() {
    // The two handles are made together, so testing one is enough. They start hidden, and
    // placePane shows and places them in crop mode.
    if (cropTL) return;
    cropTL = new tNVDragPanel(this, env);
    cropTL->quad = 4;
    cropTL->grain = 1;
    cropTL->position(0, 0);
    cropBR = new tNVDragPanel(this, env);
    cropBR->quad = 1;
    cropBR->grain = 1;
    cropBR->position(200, 200);
    for (tNVDragPanel* h : {cropTL, cropBR}) {
        h->onnewpos = [this](TObject* s, int x, int y) { CropNewPos(s, x, y); };
        h->onokclick = [this](TObject* s, int n) { CropButton(s, n); };
        h->showme(false);
    }
}

bool tnvPictPaneJPEG::LoadOtherFormat(const std::string& filename) {
    TBitmap b;
    const std::string ext = lowerExt(filename);
    // The format's full reader; an unreadable file gives an empty bitmap.
    auto readGraphic = [&filename, &b] {
        try {
            std::unique_ptr<TGraphic> g = MakeGraphicForFile(filename);
            g->LoadFromFile(filename);
            if (auto bmp = g->ToBitmap()) b = *bmp;
        } catch (const Exception&) {
            b = TBitmap();
        }
    };
    if (ext == ".gif") {
        readGraphic();  // an unreadable GIF shows nothing, without an error
    } else if (ext == ".png") {
        LoadPNGFile(filename, b);
    } else if (ext == ".tif" || ext == ".tiff") {
        // The quick reader takes uncompressed pictures of up to 8 bits a
        // sample; compressed and 16-bit ones go to the full TIFF reader.
        ReadTiffFile(filename, b);
        if (b.Width() == 0 || b.Height() == 0) readGraphic();
    } else {
        try {
            LoadBMPFile(filename, b);
        } catch (const Exception&) {
            return false;
        }
    }
    img->SetAutoSize(false);
    img->SetStretch(false);
    // A bitmap the control cannot take is replaced by the white 320 x 240 picture, so the pane
    // still has a size to lay out.
    try {
        img->SetBounds(img->Left(), img->Top(), b.Width(), b.Height());
        takePicture(*img, b);
    } catch (const Exception&) {
        blankPicture(*img, BlankWidth, BlankHeight);
    }
    return true;
}

bool tnvPictPaneJPEG::LoadJPEG(const std::string& filename) {
    tNVJpegRequest rq;
    rq.allow = !(env && env->printing);
    rq.readSize = !(env && env->Settingup);
    // The play item's thumbnail mode, when there is an item, takes precedence over the pane's own
    // flag.
    rq.thumbnail = playitem ? playitem->ThumbnailMode : thumb;
    if (rq.thumbnail && env && env->sz) {
        rq.tw = env->sz->Display->width();
        rq.th = env->sz->Display->height();
        if (playitem) {
            // The item's sizes are parsed into a temporary object, so that working out the visible
            // part for the loader does not disturb the pane's own Sizes.
            tNVSizes shown(env);
            shown.FromString(playitem->SizesText);
            rq.shown = shown.GetSourceRect(true);
        }
    }
    // Only the size is wanted: the header gives it, and the pixels are
    // decoded when the picture is first drawn.
    int w = 0, h = 0;
    if (sizeOnly && !rq.thumbnail && ReadJPEGDecodedSize(filename, w, h)) {
        scale = 1;
        img->SetAutoSize(false);
        img->SetStretch(false);
        img->Picture().Clear();
        img->SetBounds(img->Left(), img->Top(), w, h);
        // A non-empty `pending_` means that the control has bounds but no pixels. redraw,
        // CacheBitmaps and BitMap each call decodePending before they use the picture.
        pending_ = filename;
        return true;
    }
    try {
        tNVJpegPicture p = LoadJPEGScaled(filename, rq);
        scale = p.scale;
        img->SetAutoSize(false);
        img->SetStretch(p.stretch);
        img->SetBounds(img->Left(), img->Top(), p.picture->Width(), p.picture->Height());
        takePicture(*img, *p.picture);
        return p.ok;
    } catch (const Exception&) {
        scale = 1;
        blankPicture(*img, BlankWidth, BlankHeight);
        return false;
    }
}

void tnvPictPaneJPEG::decodePending() {
    if (pending_.empty()) return;
    // The name is taken out and cleared before decoding, so a file that fails is tried once and
    // not again at each redraw. The explicit clear is needed because a moved-from string has no
    // guaranteed content.
    const std::string filename = std::move(pending_);
    pending_.clear();
    // The picture control keeps the bounds the size gave it.
    try {
        tNVJpegPicture p = LoadJPEGScaled(filename, tNVJpegRequest{});
        takePicture(*img, *p.picture);
    } catch (const Exception&) {
        TBitmap b(img->Width(), img->Height());
        b.Fill(clWhite);
        takePicture(*img, b);
    }
}

// Makes `source` from the control's picture, at the control's size and not necessarily the decoded
// one: an 800 x 600 picture in a 400 x 300 control yields a 400 x 300 source. Equal sizes allow
// the pixels to be taken over without a stretched copy.
void tnvPictPaneJPEG::CacheBitmaps() {
    decodePending();
    const int w = img->Width(), h = img->Height();
    TBitmap& pictureBmp = img->Picture().Bitmap();
    if (pictureBmp.Width() == w && pictureBmp.Height() == h) {
        // The picture control's picture goes just below: its pixels move.
        source = TNVPixBuf::TakeFrom(pictureBmp);
    } else {
        TBitmap b(w, h);
        if (!pictureBmp.Empty()) b.Canvas().StretchDraw(Rect(0, 0, w, h), pictureBmp);
        source = std::make_unique<TNVPixBuf>(b);
    }
    // From here the control has no picture until showSource supplies one, so whoever caches must
    // see to it that a rendering follows.
    img->Picture().Clear();
    // A small placeholder keeps `display` non-null until the first rendering; redraw hands it to
    // MustRerender together with the frame size.
    display = std::make_unique<TNVPixBuf>(10, 10);
    cached = true;
}

// ---------------------------------------------------------------- drawing

tNVRenderCaption tnvPictPaneJPEG::renderCaption() const {
    // Gathers what the renderer must know of the caption. Without a label the font and height keep
    // their defaults, and without a play item colour and blend are 0.
    tNVRenderCaption c;
    c.text = CaptionText;
    if (mylabel) {
        c.font = const_cast<TLabel*>(mylabel)->EffectiveFont();
        c.height = mylabel->Height();
    }
    c.colour = playitem ? playitem->CaptionColour : 0;
    c.blend = playitem ? playitem->CaptionBlend : 0;
    if (Sizes) {
        c.boxWidth = Sizes->CapSize->width();
        // These size objects also hold points: width() is the x and height() the y. Position, Pan
        // and the red-eye position are read in the same way.
        c.pos = TPoint{Sizes->CapPos->width(), Sizes->CapPos->height()};
    }
    c.embossed = captionStyle.embossed;
    c.transparent = captionStyle.transparent;
    c.darkOnLight = captionStyle.darkOnLight;
    c.centred = captionStyle.centred;
    return c;
}

void tnvPictPaneJPEG::showSource() {
    // The display buffer becomes the picture control's picture.
    img->SetAutoSize(false);
    img->SetStretch(false);
    img->Picture().Clear();
    TBitmap b;
    display->AssignTo(b);
    // The control takes the size of the rendering, which placePane and BitMap read back from it
    // later.
    img->SetBounds(img->Left(), img->Top(), display->Width(), display->Height());
    takePicture(*img, b);
}

// Works in a fixed order: overlays, background and bevel, a rendering if one is needed, then
// placement. It does nothing without an environment, Sizes or Effects, or while the environment is
// closing.
void tnvPictPaneJPEG::redraw() {
    const auto t0 = std::chrono::steady_clock::now();
    if (!env || env->closing || !Sizes || !Effects) return;
    decodePending();
    // The token expires with the pane. After each step that may end the pane's life it is tested
    // before a member is touched again.
    auto life = Watch();
    rendered_ = false;
    outline_ = false;
    bool effectsApplied = false;
    bool changed = false;

    DragOverlay();
    if (life.expired() || !Sizes || !Effects) return;

    // A stored colour of 0, 0, 0 counts as "not set" and gives way to the picture area's colour,
    // so pure black cannot be chosen through these three values.
    const TColor back =
        (Sizes->red || Sizes->green || Sizes->blue) ? RGB(Sizes->red, Sizes->green, Sizes->blue) : env->PicAreaColour();
    if (bg->Color() != back) bg->SetColor(back);
    if (Color() != back) {
        SetColor(back);
        changed = true;
    }
    bg->SetBevelWidth(3);
    SetBevelInner(TBevelCut::bvNone);
    if (thumb) {
        if (env->thumbframe == 0)
            Sizes->BevelY(0);
        else
            MaxEffect = env->thumbframe;
    }
    // The bevel kind is kept in the height of the pair. Its sign selects lowered or raised and 0
    // means no outer bevel; a magnitude of 2 selects effect 11, the others 10. A different kind
    // from last time also counts as a change for the rendering test below.
    const int k = Sizes->Bevel->height();
    if (k != lastbevel) {
        changed = true;
        switch (k) {
        case -2: SetBevelOuter(TBevelCut::bvLowered), Effect = 11; break;
        case -1: SetBevelOuter(TBevelCut::bvLowered), Effect = 10; break;
        case 0: SetBevelOuter(TBevelCut::bvNone), Effect = 10; break;
        case 1: SetBevelOuter(TBevelCut::bvRaised), Effect = 10; break;
        case 2: SetBevelOuter(TBevelCut::bvRaised), Effect = 11; break;
        default: break;  // other kinds change nothing but are remembered
        }
        lastbevel = k;
    }

    // These are working copies. A rendering with angles replaces them below by the size it came
    // out at, without touching the stored Sizes.
    int FW = Sizes->Frame->width(), FH = Sizes->Frame->height();
    int DW = Sizes->Display->width(), DH = Sizes->Display->height();
    int BX = std::abs(Sizes->Border->width()), BY = std::abs(Sizes->Border->height());
    const bool crop = env->alphacrop && !thumb;
    const TRect V = thumb ? TRect{} : VisibleRect(*Sizes);
    const int IW = Sizes->Image->width(), IH = Sizes->Image->height();
    // Growth beyond wi or hi counts in both modes, shrinking only outside thumbnails: with 800 x
    // 600 stored, an image size of 400 x 300 is resized for a full pane but not for a thumbnail.
    const bool resized = IW > Sizes->wi || IH > Sizes->hi || (!thumb && (IW < Sizes->wi || IH < Sizes->hi));
    const int redCount = env->redeyes->Count();
    const tNVRenderCaption caption = renderCaption();
    const bool needsWork = NeedsWork(*Sizes, *Effects, redCount, caption, render.lastCorner, render.lastShape);
    const std::string effectsText = RenderKey(*Effects);

    // A plain picture at its own size is left in the control and drawn without rendering. The
    // first effect, caption, crop, red-eye entry or resize moves it into `source`, and it stays
    // there until the next LoadFile.
    if ((!effectsText.empty() || !CaptionText.empty() || crop || redCount > 0 || resized) && !cached && !thumb) {
        CacheBitmaps();
        render.rerenderMark = false;
    }
    bool rerender = false;
    if (cached && !thumb && source) {
        // This is set even when no new rendering turns out to be needed, because the control then
        // still holds the earlier one and placePane must lay it out as such.
        rendered_ = true;
        rerender = render.MustRerender(changed, effectsText, redCount, display.get(), FW, FH, V);
    }

    if (rerender) {
        render.cropShown = false;
        if (crop) {
            // Cropping renders again only when the visible part differs from the remembered one;
            // otherwise the existing `display` is reused.
            if (!(V == render.lastVisible)) {
                display = RenderCrop(*source, *Sizes, needsWork, V);
                // A plain rectangle replaces any shaped region set earlier, which would otherwise
                // clip the whole picture shown for cropping.
                SetWindowRgn(CreateRectRgn(0, 0, display->Width(), display->Height()));
                render.lastVisible = V;
                render.cropShown = true;
            }
        } else {
            // The old buffer is freed before the new one is made, so the two do not occupy memory
            // together.
            display.reset();
            tNVRenderInput in;
            in.source = source.get();
            in.sizes = Sizes;
            in.effects = Effects;
            in.redeyes = env->redeyes.get();
            in.redeyeOff = env->disableredeye;
            in.background = back;
            // `Effect` and the outer bevel were settled by the bevel switch above, so that switch
            // has to run before this input is filled.
            in.bevelStyle = Effect;
            in.outerBevel = BevelOuter() != TBevelCut::bvNone;
            in.bevelRaised = BevelOuter() == TBevelCut::bvRaised;
            in.autoColour = env->autocolour;
            in.analysisCanvas = env->histocanvas;
            in.adjustCanvas = env->adjustcanvas;
            in.thumb = thumb;
            in.caption = caption;
            display = Render(in);
            // Tells the end of this method that the effects are already fresh, so
            // AutoColourRefresh need not render a second time.
            effectsApplied = true;
            if (in.autoColour) env->GraphsDrawn();
        }
        render.rerenderMark = false;
        if (!crop) {
            // With angles set, the pane is cut to the outline of the turned picture and takes the
            // size of the rendering. The border becomes 0 because the frame's own measures no
            // longer apply.
            if (AnglesSet(*Effects)) {
                const std::vector<TPoint> outline = NVPixFX::OutlinePolygon(*display);
                ShapeWindow(&outline);
                FW = DW = display->Width();
                FH = DH = display->Height();
                BX = BY = 0;
            } else {
                ShapeWindow(nullptr);
            }
            // Records that a shape without border or angles is on show; BitMap uses this to make
            // the surroundings of the shape transparent.
            outline_ = Effects->pshape > 0 && Sizes->Border->width() == 0 && !AnglesSet(*Effects);
            // The remembered effects, corner and shape are updated by full renderings only. A crop
            // view leaves them, so they keep describing the last full one.
            render.lastEffects = effectsText;
            render.lastCorner = Effects->radius;
            render.lastShape = Effects->pshape;
        }
        if (display) showSource();
    }
    img->SetStretch(true);

    placePane(FW, FH, DW, DH, BX, BY, crop, V);
    if (life.expired()) return;
    // In crop mode placePane has already shown and repainted the pane.
    if (crop) return;

    if (!effectsApplied) AutoColourRefresh();
    if (life.expired()) return;
    ShowFirstTime();
    if (Parent()) Parent()->Repaint();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (env) env->Diag(Format("it took %f msecs", {ms}));
}

void tnvPictPaneJPEG::placePane(int FW, int FH, int DW, int DH, int BX, int BY, bool crop, const TRect& V) {
    int x = Sizes->Position->width(), y = Sizes->Position->height();
    // In a scroll box the stored position refers to the scrolled content, so the scroll offset is
    // taken off: 300 with the bar at 120 gives 180. This value is not written back to Sizes.
    if (auto* box = dynamic_cast<TScrollBox*>(Parent())) {
        x -= box->HorzScrollBar().Position();
        y -= box->VertScrollBar().Position();
    } else if (Parent()) {
        const int pw = Parent()->ClientWidth(), ph = Parent()->ClientHeight();
        const int ox = x, oy = y;
        // The frame is first cut to the parent's size and then pushed inside it. In a parent 800
        // wide, a frame of 300 at x 600 moves to 500, and one of 1000 becomes 800 wide at x 0.
        // Only a corrected coordinate is stored back.
        x = std::max(0, x);
        y = std::max(0, y);
        if (FW > pw) FW = pw;
        if (FH > ph) FH = ph;
        if (x + FW > pw) x = pw - FW;
        if (y + FH > ph) y = ph - FH;
        if (x != ox) Sizes->PositionX(x);
        if (y != oy) Sizes->PositionY(y);
    }
    if (Left() != x || Top() != y) SetBounds(x, y, Width(), Height());

    if (!thumb && cropTL && cropBR) {
        if (cropTL->Visible() != crop) render.lastVisible = TRect{};
        cropTL->showme(crop);
        cropBR->showme(crop);
    }
    // While cropping, the pane, `bg` and the picture all take the full image size, so the parts
    // outside the crop can be seen too. The handles mark the upper left and lower right corners of
    // the visible rectangle.
    if (crop) {
        const int IW = Sizes->Image->width(), IH = Sizes->Image->height();
        SetBounds(Left(), Top(), IW, IH);
        bg->SetBounds(0, 0, IW, IH);
        img->SetBounds(0, 0, IW, IH);
        if (cropTL && (cropTL->pointx() != V.Left || cropTL->pointy() != V.Top)) cropTL->position(V.Left, V.Top);
        if (cropBR && (cropBR->pointx() != V.Right || cropBR->pointy() != V.Bottom))
            cropBR->position(V.Right, V.Bottom);
        if (cropTL) cropTL->setcap(CropCaption);
        if (cropBR) cropBR->setcap(CropCaption);
        ShowFirstTime();
        if (Parent()) Parent()->Repaint();
        return;
    }
    SetBounds(Left(), Top(), FW, FH);
    // An unrendered picture is cropped by the controls themselves: with a Pan of -50 the picture
    // starts 50 pixels left of `bg` and those columns are hidden. A rendering was made with the
    // sizes taken into account, so here it simply starts at the corner of the frame.
    if (!rendered_) {
        bg->SetBounds(BX, BY, DW, DH);
        img->SetBounds(Sizes->Pan->width(), Sizes->Pan->height(), Sizes->Image->width(), Sizes->Image->height());
    } else {
        bg->SetBounds(0, 0, FW, FH);
        img->SetBounds(0, 0, img->Width(), img->Height());
    }
    render.lastVisible = V;
}

void tnvPictPaneJPEG::AutoColourRefresh() {
    // redraw calls this method and this method calls redraw; `inRefresh_` stops the exchange after
    // one nested pass.
    if (thumb || !env || !env->autocolour || inRefresh_) return;
    inRefresh_ = true;
    // redraw does not cache a plain picture by itself, and only a cached one is rendered, so the
    // source has to be made here first.
    if (!cached) CacheBitmaps();
    render.rerenderMark = true;
    redraw();
    inRefresh_ = false;
}

// ---------------------------------------------------------------- overlays

tNVDragLabel* tnvPictPaneJPEG::makeHandle(int kind, int top, int left, const std::string& hint, TColor colour) {
    auto* label = new tNVDragLabel(bg, kind);
    label->SetTop(top);
    label->setposx(left);
    label->min = -(label->Width() / 2);
    label->SetHint(hint);
    label->SetColor(colour);
    // The caption and red-eye handles share one callback; OverlayChange tells them apart by the
    // sender.
    label->OnChange = [this](TObject* s, int x, int y, int w, int h, bool f) { OverlayChange(s, x, y, w, h, f); };
    label->offset = 0;
    label->Hide();
    return label;
}

// Brings the drag handles and the caption label into line with Sizes, Effects and the play item.
// It is the counterpart of OverlayChange, which writes a dragged handle back. Handles are made
// when first needed and afterwards only shown, hidden or moved.
void tnvPictPaneJPEG::DragOverlay() {
    if (!Sizes || !Effects || !env) return;
    tNVRedEye* fix = Effects->redeye;
    if (!thumb && fix && !redeyemarker) {
        redeyemarker = makeHandle(3, 200, 260, "click n drag to position the redeye remover", 255);
    }
    if (redeyemarker) {
        if (!thumb && fix) {
            redeyemarker->Show();
            // A fix's numbers come from the item's text and may be anything.
            const auto sum = [](int64_t a, int64_t b) {
                // The sum is formed in 64 bits and held to half the int range, so that a
                // difference of two such results still fits: 2000000000 + 2000000000 becomes
                // 1073741823 instead of overflowing.
                return int(std::clamp<int64_t>(a + b, std::numeric_limits<int>::min() / 2,
                                               std::numeric_limits<int>::max() / 2));
            };
            // Both corners are translated from picture to frame coordinates and the size is taken
            // from their difference, so the marker scales with the picture.
            const TPoint p1 = Sizes->TranslatePointToFrame(TPoint{fix->posn->width(), fix->posn->height()});
            const TPoint p2 = Sizes->TranslatePointToFrame(TPoint{sum(fix->posn->width(), fix->size->width()),
                                                                  sum(fix->posn->height(), fix->size->height())});
            redeyemarker->reposition(p1.x, p1.y, sum(p2.x, -int64_t(p1.x)), sum(p2.y, -int64_t(p1.y)));
        } else {
            redeyemarker->Hide();
        }
    }

    CaptionText = playitem ? playitem->Caption : CaptionText;
    if (mylabel) mylabel->SetCaption(CaptionText);
    if (captionhandle && CaptionText.empty()) captionhandle->Hide();
    // Thumbnails and empty captions end here, with the label hidden and no caption handle created.
    if (thumb || CaptionText.empty() || !mylabel) {
        if (mylabel) mylabel->Hide();
        return;
    }
    if (!captionhandle) {
        captionhandle = makeHandle(2, 100, 160, "click n drag to position the caption", env->greencolor);
        captionhandle->guides = false;
    }
    // The handle is offered only while all three angles are 0, and also stays hidden when no
    // CaptionEditorVisible callback is set.
    if (Effects->angle != 0 || Effects->angle2 != 0 || Effects->angle3 != 0)
        captionhandle->Hide();
    else
        captionhandle->SetVisible(env->CaptionEditorVisible && env->CaptionEditorVisible());

    // The label is laid out whether or not the handle shows; only moving the handle depends on its
    // visibility.
    const tNVCaptionPlace place = LayCaptionLabel(CaptionText, captionStyle);
    if (captionhandle->Visible()) captionhandle->reposition(place.x, place.y, place.boxWidth, Sizes->CapSize->height());
}

void tnvPictPaneJPEG::OverlayChange(TObject* sender, int x, int y, int w, int h, bool finished) {
    (void)finished;
    if (!Sizes) return;
    if (sender == captionhandle) {
        Sizes->capposx(x);
        Sizes->capposy(y);
        // Dragging sets the caption's position and box width; its stored height is kept.
        Sizes->CapSize->SetValues(w, Sizes->CapSize->height());
    } else if (sender == redeyemarker && Effects && Effects->redeye) {
        // The marker reports frame coordinates. Translating both corners back to the picture
        // stores a position and size that do not depend on the current zoom.
        const TPoint p = Sizes->TranslatePointToImage(TPoint{x, y});
        const TPoint q = Sizes->TranslatePointToImage(TPoint{x + w, y + h});
        Effects->redeye->posn->SetValues(p.x, p.y);
        Effects->redeye->size->SetValues(q.x - p.x, q.y - p.y);
    }
    // The listener may end the pane's life, hence the check before redrawing.
    auto life = Watch();
    if (OnNewSize) OnNewSize(false, "");
    if (!life.expired()) redraw();
}

// ---------------------------------------------------------------- orientation

void tnvPictPaneJPEG::fitPictureControl() {
    // Empties the control and gives it the current image size, in readiness for the next
    // rendering. It reads Sizes unchecked, so callers test that first.
    img->SetAutoSize(false);
    img->SetStretch(false);
    img->Picture().Clear();
    img->SetBounds(img->Left(), img->Top(), Sizes->Image->width(), Sizes->Image->height());
}

void tnvPictPaneJPEG::swapPicture() {
    // Sizes must turn before the control is fitted, because fitting reads the image size that the
    // turn has changed.
    Sizes->rotate();
    fitPictureControl();
    render.lastEffects = "/";
}

void tnvPictPaneJPEG::RotateR() { rotate(true); }

void tnvPictPaneJPEG::RotateL() { rotate(false); }

void tnvPictPaneJPEG::rotate(bool clockwise) {
    if (!Sizes || !Effects) return;
    if (!cached) CacheBitmaps();
    // The pan offset keeps the same corner of the picture in view: the axis
    // the turn reverses counts from the far edge afterwards.
    const int px = clockwise ? Sizes->Pan->width()
                             : Sizes->Display->width() - Sizes->Image->width() - Sizes->Pan->width();
    // For example, with a display of 300 x 200, an image of 400 x 260 and a pan of -50, -20, a
    // clockwise turn gives px -50 and py 200 - 260 + 20 = -40. The 40 rows hidden below become the
    // columns hidden at the left.
    const int py = clockwise ? Sizes->Display->height() - Sizes->Image->height() - Sizes->Pan->height()
                             : Sizes->Pan->height();
    source = NVPixFX::Rotate(std::move(source), clockwise ? 90.0L : 270.0L);
    // Both values are still on the axes from before the turn, so they are stored ahead of
    // swapPicture, which turns Sizes.
    Sizes->PanX(px);
    Sizes->PanY(py);
    swapPicture();
    auto life = Watch();
    redraw();
    if (life.expired() || !Effects) return;
    // An anticlockwise turn is recorded as three clockwise quarter turns.
    Effects->orient = TurnOrientation(Effects->orient, clockwise ? 1 : 3);
    if (OnNewSize) OnNewSize(true, "");
}

void tnvPictPaneJPEG::Flipit(TObject* sender, bool horizontal) {
    (void)sender;
    if (!Sizes || !Effects) return;
    if (!cached) CacheBitmaps();
    if (horizontal) {
        NVPixFX::FlipHorz(*source);
        // The parts hidden on either side change places: with a display of 300, an image of 400
        // and a pan of -30, the new pan is 300 - 400 + 30 = -70.
        Sizes->PanX(Sizes->Display->width() - Sizes->Image->width() - Sizes->Pan->width());
    } else {
        NVPixFX::FlipVert(*source);
        Sizes->PanY(Sizes->Display->height() - Sizes->Image->height() - Sizes->Pan->height());
    }
    Effects->orient = FlipOrientation(Effects->orient, horizontal);
    render.lastEffects = "/";
    auto life = Watch();
    redraw();
    if (!life.expired() && OnNewSize) OnNewSize(true, "");
}

void tnvPictPaneJPEG::RotateMe() {
    // The stored orientation describes the file turned once; a refit of a
    // picture that is already turned leaves it alone.
    if (oriented_ || !Effects || !Sizes) return;
    oriented_ = true;
    const int orient = Effects->orient;
    // The low two bits count quarter turns and two further bits stand for the flips; when none is
    // set the picture is left uncached.
    if ((orient & (OrientHorzFlip | OrientVertFlip | 3)) == 0) return;
    if (!cached) CacheBitmaps();
    source = ApplyOrientation(std::move(source), orient);
    // Unlike swapPicture this leaves Sizes as it is and only refits the control. Nothing is drawn
    // here either: the mark set next leaves the rendering to a later redraw.
    if (orient & 3) fitPictureControl();
    render.lastEffects = "/";
}

// Takes back the stored orientation, first the turn and then the flips. The flip bits are read
// again after the turn, because the turn itself updates the orientation.
void tnvPictPaneJPEG::Straighten() {
    if (!Effects) return;
    auto life = Watch();
    switch (Effects->orient & 3) {
    case 1: RotateL(); break;
    // A half turn equals a flip in both directions, so it is traded for the flip bits without
    // touching a pixel: a half turn with a horizontal flip leaves just a vertical flip to undo
    // below.
    case 2: Effects->orient = (Effects->orient ^ (OrientHorzFlip | OrientVertFlip)) & ~3; break;
    case 3: RotateR(); break;
    default: break;
    }
    if (life.expired() || !Effects) return;
    if (Effects->orient & OrientHorzFlip) Flipit(this, true);
    if (life.expired() || !Effects) return;
    if (Effects->orient & OrientVertFlip) Flipit(this, false);
}

// ---------------------------------------------------------------- read-outs

TBitmap* tnvPictPaneJPEG::BitMap() {
    decodePending();
    auto life = Watch();
    // A redraw the controller has asked for is carried out first, so the read-out does not show an
    // outdated picture.
    if (controller && controller->redrawfirst) {
        redraw();
        if (life.expired()) return bitmap_.get();
        if (controller) controller->redrawfirst = false;
    }
    // The decoded source stays: a later redraw renders from it again, so no
    // effect is applied twice.
    TBitmap T;
    const int tw = rendered_ ? img->Width() : Sizes ? Sizes->Image->width() : 0;
    const int th = rendered_ ? img->Height() : Sizes ? Sizes->Image->height() : 0;
    TBitmap& shown = img->Picture().Bitmap();
    if (tw > 0 && th > 0 && shown.Width() == tw && shown.Height() == th) {
        T = shown;  // copied once, not into a fresh picture first
    } else {
        if (rendered_ || Sizes) T.SetSize(tw, th);
        if (!T.Empty() && !shown.Empty()) T.Canvas().StretchDraw(Rect(0, 0, T.Width(), T.Height()), shown);
    }
    TBitmap& R = *bitmap_;
    // If the bitmap cannot be made at this size, the picture on show is given up and a second
    // attempt follows. `T` already holds a copy of that picture; a second failure reaches the
    // caller.
    try {
        R.SetSize(Width(), Height());
    } catch (const Exception&) {
        Hide();
        img->Picture().Clear();
        R.SetSize(Width(), Height());
    }
    if (R.Empty()) return &R;
    TCanvas& c = R.Canvas();
    c.Brush.Color = bg->Color();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(Rect(0, 0, R.Width(), R.Height()));
    PaintBitmap(R);
    if (thumb) Effect = 12;

    // A rendering is copied whole. Otherwise the part visible through `bg` is cut out by reversing
    // the pan: a pan of -50 starts the copy at column 50.
    const TRect src = rendered_ ? Rect(0, 0, T.Width(), T.Height())
                                : Rect(-Sizes->Pan->width(), -Sizes->Pan->height(),
                                       -Sizes->Pan->width() + bg->Width(), -Sizes->Pan->height() + bg->Height());
    bool outline = outline_;
    if (Effects && Effects->pshape > 0 && !AnglesSet(*Effects) && Sizes->Border->width() == 0) {
        // The shape is drawn white on black as a mask. Copying the picture over it with AND keeps
        // the picture where the mask is white and leaves black outside.
        c.Pen.Color = clBlack;
        c.Brush.Color = clBlack;
        c.FillRect(Rect(0, 0, R.Width(), R.Height()));
        c.Pen.Color = clWhite;
        c.Brush.Color = clWhite;
        if (Effects->pshape == 1) {
            // The radius is a percentage of the width: 10 on a bitmap 400 wide gives a corner of
            // 40.
            const int corner = static_cast<int>(Trunc(Effects->radius * R.Width() / 100.0));
            c.RoundRect(0, 0, R.Width(), R.Height(), corner, corner);
        } else if (Effects->pshape == 2) {
            c.Ellipse(0, 0, R.Width(), R.Height());
        } else if (Effects->pshape == 3) {
            c.Polygon(StarOutline(R.Width(), R.Height(), Effects->depth, Effects->vertices));
        }
        c.CopyMode = TCopyMode::cmSrcAnd;
        outline = true;
    }
    if (!T.Empty()) c.CopyRect(Rect(bg->Left(), bg->Top(), bg->Left() + bg->Width(), bg->Top() + bg->Height()), T.Canvas(), src);
    // This corner pixel supplies the transparent colour below, so it is made black like the
    // surroundings of the shape.
    R.SetPixel(0, R.Height() - 1, clBlack);
    c.CopyMode = TCopyMode::cmSrcCopy;

    // Only a flat, opaque caption is drawn here, on a background filled in first; embossed and
    // transparent ones are left out.
    if (mylabel && !captionStyle.embossed && !captionStyle.transparent && !mylabel->Caption().empty() &&
        mylabel->Visible() && !thumb) {
        TRect r = Bounds(mylabel->Left(), mylabel->Top(), mylabel->Width(), mylabel->Height());
        c.Brush.Color = bg->Color();
        c.Brush.Style = TBrushStyle::bsSolid;
        c.FillRect(r);
        c.Brush.Style = TBrushStyle::bsClear;
        c.Font = mylabel->EffectiveFont();
        c.Font.Color = playitem ? playitem->CaptionColour : 0;
        c.DrawText(mylabel->Caption(), r, DT_WORDBREAK);
    }
    R.SetTransparent(outline);
    if (outline) R.SetTransparentColor(R.GetPixel(0, R.Height() - 1));
    return &R;
}

// Drops the pixels but leaves an empty bitmap in place, since BitMap uses `bitmap_` without a null
// test. A pointer BitMap returned earlier is invalid after this.
void tnvPictPaneJPEG::releasebitmap() { bitmap_ = std::make_unique<TBitmap>(); }

TJPEGImage* tnvPictPaneJPEG::JPEG() {
    // Each call makes a new object, which ends the life of the one returned before.
    jpeg_ = std::make_unique<TJPEGImage>();
    if (env) jpeg_->CompressionQuality = static_cast<uint8_t>(std::clamp(env->compressionquality, 1, 100));
    auto life = Watch();
    TBitmap* b = BitMap();
    if (life.expired() || !b) return jpeg_.get();
    if (env && Sizes) env->ColorinBitMap(*b, *Sizes);
    jpeg_->AssignBitmap(*b);
    jpeg_->Compress();
    return jpeg_.get();
}

bool tnvPictPaneJPEG::Go() {
    // Wallpaper tiling and the old window procedures have no part here: the
    // picture area draws the wallpaper item itself.
    return true;
}

void tnvPictPaneJPEG::setindicator(bool on) {
    // The tick appears on thumbnails only, whereas the keyword count below is refreshed on each
    // call, whatever `on` says.
    if (indicator) indicator->SetVisible(on && thumb);
    const int n = playitem ? playitem->Keywords.Count() : 0;
    if (!keywordcount) return;
    if (n > 0) {
        keywordcount->setdots(n);
        keywordcount->Show();
    } else {
        keywordcount->Hide();
    }
}

void tnvPictPaneJPEG::print() {
    if (env) env->Request(playitem, 37);
}

void RegisterStillPane() {
    // The name "jpeg" stands for still pictures of the other formats too, since LoadFile chooses
    // the reader by the file's extension.
    RegisterPaneClass("jpeg", [](tNVEnvironment* env, const std::string& name, TWinControl* owner) -> tnvPictPane* {
        return new tnvPictPaneJPEG(env, name, owner);
    });
}

}  // namespace orv
