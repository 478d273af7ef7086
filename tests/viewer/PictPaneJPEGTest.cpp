// The still-picture pane: loading by extension and its failure rules, the
// orientation commands on the source pixels, the render through the
// pipeline, the read-outs and the overlays.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "imaging/Bmp2Tiff.h"
#include "imaging/NVPixFX.h"
#include "imaging/jpegex.h"
#include "platform/base/BmpCodec.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "imaging/NVFormats.h"
#include "tests/imaging/PixTestSupport.h"
#include "tests/support/ImagingFormats.h"
#include "tests/support/PictureArea.h"
#include "tests/support/TestEnv.h"
#include "controls/NVDragLabel.h"
#include "viewer/NVPictPaneJPEG.h"
#include "viewer/NVPictureBase.h"
#include "viewer/NVRender.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;
using orvtest::Get;
using orvtest::Px;

namespace {

class StillPaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvtest::UseCanvasesAndFormats(); }

    StillPaneTest() {
        env.Settingup = false;
        env.sz->Reset(160, 120);
        form = std::make_unique<TForm>(nullptr);
        area = orvtest::AddPictureArea(*form);
        form->Show();
        item = std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "pic");
        item->TypeTag = "jpeg";
        item->Picture = true;
    }
    ~StillPaneTest() override {
        pane.reset();
        QApplication::processEvents();
        item.reset();
        form.reset();
    }

    /// A fresh pane on the item and the records with `file` loaded (only
    /// for its size when asked); the sizes are left as they were.
    tnvPictPaneJPEG& loadPane(const std::string& file, bool thumbCell = false, bool sizeOnly = false) {
        pane = std::make_unique<tnvPictPaneJPEG>(&env, "pic", area);
        pane->setfplayitem(item.get());
        pane->Sizes = &sizes;
        pane->Effects = &effects;
        pane->thumb = thumbCell;
        pane->sizeOnly = sizeOnly;
        item->ThumbnailMode = thumbCell;
        pane->LoadFile(file, " ", 0, 0);
        return *pane;
    }
    /// A fresh pane with `file` loaded and the sizes fitted to it, as the
    /// controller does.
    tnvPictPaneJPEG& load(const std::string& file, bool thumbCell = false) {
        loadPane(file, thumbCell);
        if (sizes.wi != pane->Width()) sizes.Reset(pane->Width(), pane->Height());
        return *pane;
    }

    /// A JPEG of w x h whose colour names the quadrant (so turns and
    /// mirrors show in the pixels).
    std::string jpeg(const std::string& name, int w, int h) {
        TBitmap b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.SetPixel(x, y, RGB(x < w / 2 ? 250 : 10, y < h / 2 ? 240 : 20, (x * 255) / std::max(1, w - 1)));
        TJPEGImage j;
        j.CompressionQuality = 95;
        j.AssignBitmap(b);
        const std::string path = dir.file(name);
        j.SaveToFile(path);
        return path;
    }
    std::string junk(const std::string& name) {
        const std::string path = dir.file(name);
        orvtest::WriteFile(path, "not a picture, just some words in a file");
        return path;
    }

    orvtest::TempDir dir;
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TPanel* area = nullptr;
    std::unique_ptr<tNVPlayItem> item;
    tNVSizes sizes{&env};
    tnvEffects effects;
    std::unique_ptr<tnvPictPaneJPEG> pane;
};

TEST_F(StillPaneTest, JpegOutsideACellLoadsWholeAtItsOwnSize) {
    auto& p = load(jpeg("a.jpg", 400, 300));
    EXPECT_EQ(p.scale, 1);
    EXPECT_EQ(p.Width(), 400);
    EXPECT_EQ(p.Height(), 300);
    EXPECT_EQ(p.img->Picture().Width(), 400);
}

struct SizeOnlyCase {
    const char* name;
    int contrast;     // an effect makes the pane render through its buffers
    int orient;       // a stored turn or mirror, applied by RotateMe
    bool cut;         // the file's data ends early
};

class StillPaneSizeOnlyTest : public StillPaneTest, public ::testing::WithParamInterface<SizeOnlyCase> {
protected:
    /// The picture control's pixels and the read-out after a refit and a
    /// redraw, and the sizes the load gave.
    struct Seen {
        int w = 0, h = 0;
        std::string sizes;
        std::unique_ptr<TNVPixBuf> shown, bitmap;
    };
    Seen show(const std::string& file, bool sizeOnly) {
        sizes.Reset(0, 0);
        effects.Reset();
        effects.contrast = GetParam().contrast;
        effects.orient = GetParam().orient;
        loadPane(file, false, sizeOnly);
        if (sizes.wi != pane->Width()) {
            if (effects.orient & 1)
                sizes.Reset(pane->Height(), pane->Width());
            else
                sizes.Reset(pane->Width(), pane->Height());
        }
        Seen s;
        s.w = pane->Width();
        s.h = pane->Height();
        s.sizes = sizes.AsString();
        if (sizeOnly) {
            EXPECT_TRUE(pane->img->Picture().Empty()) << "decoded before it was drawn";
        }
        pane->RotateMe();
        pane->redraw();
        s.shown = std::make_unique<TNVPixBuf>(pane->img->Picture().Bitmap());
        TBitmap* b = pane->BitMap();
        if (b) s.bitmap = std::make_unique<TNVPixBuf>(*b);
        return s;
    }
};

// A load only for the size reads the header: the pane, the sizes and, once
// drawn, the pixels are those of a whole load.
TEST_P(StillPaneSizeOnlyTest, IsTheWholeLoadOnceDrawn) {
    std::string file = jpeg("s.jpg", 120, 90);
    if (GetParam().cut) {
        std::string bytes = orvtest::ReadFile(file);
        bytes.resize(bytes.size() / 2);
        file = dir.file("cut.jpg");
        orvtest::WriteFile(file, bytes);
    }
    const Seen whole = show(file, false);
    const Seen header = show(file, true);
    EXPECT_EQ(header.w, whole.w);
    EXPECT_EQ(header.h, whole.h);
    EXPECT_EQ(header.sizes, whole.sizes);
    ASSERT_TRUE(whole.shown && header.shown);
    EXPECT_TRUE(orvtest::SamePixels(*header.shown, *whole.shown));
    ASSERT_EQ(!whole.bitmap, !header.bitmap);
    if (whole.bitmap) {
        EXPECT_TRUE(orvtest::SamePixels(*header.bitmap, *whole.bitmap));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StillPaneSizeOnlyTest,
                         ::testing::Values(SizeOnlyCase{"plain", 0, 0, false}, SizeOnlyCase{"effect", 30, 0, false},
                                           SizeOnlyCase{"turned", 0, 1, false},
                                           SizeOnlyCase{"mirrored", 20, OrientHorzFlip, false},
                                           SizeOnlyCase{"cut", 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose header cannot be read is loaded whole at once: the blank
// picture, as without the flag.
TEST_F(StillPaneTest, SizeOnlyLoadOfAnUnreadableJpegIsTheBlank) {
    loadPane(junk("bad.jpg"), false, true);
    EXPECT_EQ(pane->img->Width(), 320);
    EXPECT_EQ(pane->img->Height(), 240);
    EXPECT_FALSE(pane->img->Picture().Empty());
}

// A file whose header reads but whose data the decoder refuses: a whole
// load shows the blank 320 x 240 picture; a load for the size keeps the
// header's size and, once drawn, shows a white picture of that size.
TEST_F(StillPaneTest, SizeOnlyLoadOfAFileTheDecoderRefusesDrawsWhite) {
    std::string bytes = orvtest::ReadFile(jpeg("whole.jpg", 120, 90));
    const size_t sos = bytes.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    // A second frame header inside the scan data.
    const size_t at = sos + 40;
    const std::string frame("\xFF\xC0\x00\x11\x08\x00\x5A\x00\x78\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19);
    bytes = bytes.substr(0, at) + frame + bytes.substr(at);
    const std::string file = dir.file("refused.jpg");
    orvtest::WriteFile(file, bytes);
    auto& whole = load(file);
    EXPECT_EQ(whole.img->Width(), 320);
    pane.reset();
    sizes.Reset(0, 0);
    loadPane(file, false, true);
    EXPECT_EQ(pane->Width(), 120);
    EXPECT_EQ(pane->Height(), 90);
    sizes.Reset(pane->Width(), pane->Height());
    pane->redraw();
    TBitmap& shown = pane->img->Picture().Bitmap();
    ASSERT_EQ(shown.Width(), 120);
    EXPECT_EQ(shown.GetPixel(60, 45), clWhite);
}

TEST_F(StillPaneTest, JpegInAThumbnailCellDecodesReduced) {
    auto& p = load(jpeg("big.jpg", 4000, 3000), true);
    EXPECT_EQ(p.scale, 8);
    EXPECT_EQ(p.img->Picture().Width(), 160);
    EXPECT_EQ(p.img->Picture().Height(), 120);
    EXPECT_TRUE(p.img->Stretch());
}

struct FailureCase {
    const char* name;
    const char* file;
    int width, height;  // the picture control afterwards
};

class StillPaneFailureTest : public StillPaneTest, public ::testing::WithParamInterface<FailureCase> {};

// Unreadable files: a JPEG becomes a blank 320 x 240 picture, a bitmap file
// leaves the picture control as it was (its first size, 105 x 105), a GIF an
// empty picture; none of them raises.
TEST_P(StillPaneFailureTest, ShowsTheRulesPicture) {
    const FailureCase& c = GetParam();
    auto& p = load(junk(c.file));
    EXPECT_EQ(p.img->Width(), c.width);
    EXPECT_EQ(p.img->Height(), c.height);
    EXPECT_EQ(p.Width(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Cases, StillPaneFailureTest,
                         ::testing::Values(FailureCase{"jpeg", "bad.jpg", 320, 240},
                                           FailureCase{"jpe", "bad.jpe", 320, 240},
                                           FailureCase{"bmp", "bad.bmp", 105, 105},
                                           FailureCase{"gif", "bad.gif", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StillPaneTest, MissingJpegIsABlankPictureToo) {
    auto& p = load(dir.file("nowhere.jpg"));
    EXPECT_EQ(p.img->Width(), 320);
    EXPECT_EQ(p.img->Height(), 240);
    EXPECT_FALSE(p.LoadJPEG(dir.file("nowhere.jpg")));
}

// The PNG reader's and the further formats' exceptions reach the caller.
TEST_F(StillPaneTest, ReadersThatRaisePassTheirErrorOn) {
    EXPECT_THROW(load(junk("bad.png")), Exception);
    EXPECT_THROW(load(junk("bad.pcx")), Exception);
}

TEST_F(StillPaneTest, BmpAndTiffLoadThroughTheirReaders) {
    TBitmap b(30, 20);
    b.Fill(RGB(1, 2, 3));
    SaveBMPFile(b, dir.file("p.bmp"));
    EXPECT_EQ(load(dir.file("p.bmp")).Width(), 30);
    // ".tiff" goes to the TIFF reader as ".tif" does.
    ASSERT_TRUE(WriteTiffFile(dir.file("p.tiff"), b));
    EXPECT_EQ(load(dir.file("p.tiff")).Height(), 20);
}

// Pictures the quick TIFF reader leaves aside (16 bits a sample, deflate)
// come from the full TIFF reader, with ImageMagick's pixels.
TEST_F(StillPaneTest, SixteenBitAndCompressedTiffShowTheirPixels) {
    if (!orvtest::HaveTool("convert")) GTEST_SKIP() << "needs ImageMagick";
    for (const char* opts : {"-depth 16 -compress none", "-depth 8 -compress zip"}) {
        SCOPED_TRACE(opts);
        const std::string f = dir.file("g.tif");
        ASSERT_EQ(std::system(("convert -size 40x30 gradient:red-blue " + std::string(opts) + " -type TrueColor '" + f +
                               "'").c_str()),
                  0);
        auto& p = load(f);
        ASSERT_EQ(p.img->Width(), 40);
        ASSERT_EQ(p.img->Height(), 30);
        TBitmap& shown = p.img->Picture().Bitmap();
        // Top row red, bottom row blue.
        const TColor top = shown.GetPixel(20, 0), bottom = shown.GetPixel(20, 29);
        EXPECT_GT(GetRValue(top), 240);
        EXPECT_LT(GetBValue(top), 15);
        EXPECT_GT(GetBValue(bottom), 240);
        EXPECT_LT(GetRValue(bottom), 15);
    }
}

TEST_F(StillPaneTest, FourRightTurnsComeBackToTheStart) {
    auto& p = load(jpeg("r.jpg", 64, 40));
    p.CacheBitmaps();
    auto start = TNVPixBuf::CreateCopy(*p.source);
    for (int i = 0; i < 4; ++i) p.RotateR();
    EXPECT_EQ(effects.orient, 0);
    EXPECT_TRUE(orvtest::SamePixels(*p.source, *start));
    p.RotateR();
    EXPECT_EQ(effects.orient, 1);
    EXPECT_EQ(p.source->Width(), 40);
    EXPECT_EQ(sizes.wi, 40);  // the sizes turned with the picture
}

TEST_F(StillPaneTest, ALeftTurnUndoesARightTurn) {
    auto& p = load(jpeg("l.jpg", 64, 40));
    p.CacheBitmaps();
    auto start = TNVPixBuf::CreateCopy(*p.source);
    p.RotateL();
    EXPECT_EQ(effects.orient, 3);
    EXPECT_EQ(p.source->Width(), 40);
    EXPECT_EQ(sizes.wi, 40);
    auto turned = NVPixFX::Rotate(TNVPixBuf::CreateCopy(*start), 270.0L);
    EXPECT_TRUE(orvtest::SamePixels(*p.source, *turned));
    p.RotateR();
    EXPECT_EQ(effects.orient, 0);
    EXPECT_EQ(sizes.wi, 64);
    EXPECT_TRUE(orvtest::SamePixels(*p.source, *start));
}

TEST_F(StillPaneTest, StraightenAfterTwoTurnsFlipsBothWaysAndClearsTheValue) {
    auto& p = load(jpeg("s.jpg", 64, 40));
    p.CacheBitmaps();
    auto start = TNVPixBuf::CreateCopy(*p.source);
    p.RotateR();
    p.RotateR();
    EXPECT_EQ(effects.orient, 2);
    p.Straighten();
    EXPECT_EQ(effects.orient, 0);
    EXPECT_TRUE(orvtest::SamePixels(*p.source, *start));
}

// What the user saw after a turn and a mirror is what the next load shows.
TEST_F(StillPaneTest, AFlipAfterOneTurnReloadsAsShown) {
    const std::string f = jpeg("f.jpg", 64, 40);
    auto& p = load(f);
    p.RotateR();
    p.Flipit(nullptr, true);
    auto shown = TNVPixBuf::CreateCopy(*p.source);
    const int stored = effects.orient;
    EXPECT_EQ(stored, 1 | OrientVertFlip);

    sizes.Reset(0, 0);
    effects.Reset();
    effects.orient = stored;
    auto& q = load(f);
    q.RotateMe();
    EXPECT_TRUE(orvtest::SamePixels(*q.source, *shown));
    // A refit runs RotateMe again: the picture is not turned twice.
    q.RotateMe();
    EXPECT_TRUE(orvtest::SamePixels(*q.source, *shown));
}

// The redraw renders through the pipeline: the picture control shows what
// Render gives for the same records.
TEST_F(StillPaneTest, RedrawShowsThePipelinesPicture) {
    auto& p = load(jpeg("e.jpg", 120, 90));
    effects.contrast = 40;
    effects.sat = -100;
    p.redraw();
    ASSERT_TRUE(p.cached);
    ASSERT_TRUE(p.Rendered());
    tNVRenderInput in;
    in.source = p.source.get();
    in.sizes = &sizes;
    in.effects = &effects;
    in.background = env.PicAreaColour();
    in.bevelStyle = p.Effect;
    in.outerBevel = p.BevelOuter() != TBevelCut::bvNone;
    in.bevelRaised = p.BevelOuter() == TBevelCut::bvRaised;
    auto want = Render(in);
    TNVPixBuf shown(p.img->Picture().Bitmap());
    EXPECT_TRUE(orvtest::SamePixels(shown, *want));
}

// Printing takes the bitmap; drawing again afterwards renders from the
// decoded picture, not from the rendered one, so the contrast is not
// applied twice.
TEST_F(StillPaneTest, BitMapKeepsTheDecodedSource) {
    auto& p = load(jpeg("twice.jpg", 120, 90));
    effects.contrast = 60;
    p.redraw();
    TNVPixBuf first(p.img->Picture().Bitmap());
    TBitmap* b = p.BitMap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), p.Width());
    p.redraw();
    TNVPixBuf again(p.img->Picture().Bitmap());
    EXPECT_TRUE(orvtest::SamePixels(again, first));
}

TEST_F(StillPaneTest, UnchangedRedrawDoesNotRenderAgain) {
    auto& p = load(jpeg("u.jpg", 120, 90));
    effects.contrast = 10;  // a non-empty effects text makes the buffers
    p.redraw();
    ASSERT_TRUE(p.display);
    // A mark in the last render survives a redraw that does not render.
    orvtest::Set(*p.display, 0, 0, Px{1, 2, 3});
    p.redraw();
    EXPECT_EQ(Get(*p.display, 0, 0), (Px{1, 2, 3}));
    effects.contrast = 11;
    p.redraw();
    EXPECT_NE(Get(*p.display, 0, 0), (Px{1, 2, 3}));
}

TEST_F(StillPaneTest, PictureAtItsOwnSizeWithNothingToDoIsNotRendered) {
    auto& p = load(jpeg("plain.jpg", 120, 90));
    p.redraw();
    EXPECT_FALSE(p.cached);
    EXPECT_FALSE(p.Rendered());
    EXPECT_EQ(p.img->Picture().Width(), 120);
}

TEST_F(StillPaneTest, EllipseBitMapWithoutABorderIsTransparentOutside) {
    auto& p = load(jpeg("o.jpg", 120, 90));
    effects.pshape = 2;
    p.redraw();
    TBitmap* b = p.BitMap();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Transparent());
    EXPECT_EQ(b->GetPixel(1, 1), clBlack);
    EXPECT_NE(b->GetPixel(b->Width() / 2, b->Height() / 2), clBlack);
}

TEST_F(StillPaneTest, EmptyCaptionHidesTheLabel) {
    auto& p = load(jpeg("c.jpg", 400, 300));
    item->Caption = "";
    p.redraw();
    EXPECT_FALSE(p.mylabel->Visible());
    EXPECT_EQ(p.captionhandle, nullptr);
    item->Caption = "Hello there";
    item->CaptionFont = "Arial";
    item->CaptionStyle = "yynyynnn90";  // opaque, anchor 9
    p.redraw();
    ASSERT_NE(p.captionhandle, nullptr);
    EXPECT_TRUE(p.mylabel->Visible());
    // Anchor 9: bottom right, inside the margin.
    const int b = CaptionMargin(sizes.Border->width());
    EXPECT_EQ(p.mylabel->Left() + p.mylabel->Width(), sizes.Frame->width() - b);
    EXPECT_EQ(p.mylabel->Top() + p.mylabel->Height(), sizes.Frame->height() - b);
    item->Caption = "";
    p.redraw();
    EXPECT_FALSE(p.mylabel->Visible());
    EXPECT_FALSE(p.captionhandle->Visible());
}

TEST_F(StillPaneTest, JpegReadOutCarriesTheShownPicture) {
    auto& p = load(jpeg("j.jpg", 120, 90));
    p.redraw();
    TJPEGImage* j = p.JPEG();
    ASSERT_NE(j, nullptr);
    EXPECT_FALSE(j->Empty());
    EXPECT_EQ(j->Width(), p.Width());
}

}  // namespace

namespace {

// The still pane as its controller plays an item: registered for "jpeg",
// turned once to the stored orientation however often the picture is
// refitted, and drawn.
TEST_F(StillPaneTest, ControllerPlaysTheItemThroughTheStillPane) {
    env.APicArea = area;
    ClearPictureClasses();
    RegisterViewerClasses();
    item->EffectsText = "0,0,0,0,1";  // one quarter turn
    std::unique_ptr<tNVPicture> c(MakePicture("jpeg", &env, item->Name));
    ASSERT_TRUE(c);
    c->FilePath = jpeg("played.jpg", 80, 50);
    c->SetPlayItem(item.get());
    c->effects->FromString(item->EffectsText);
    c->LoadFile();
    item->SizesText = c->sizes->AsString();
    auto* still = dynamic_cast<tnvPictPaneJPEG*>(static_cast<tNVPictureBase*>(c.get())->Pane());
    ASSERT_NE(still, nullptr);
    c->adjustSize(1000, 780);
    ASSERT_TRUE(still->source);
    auto once = TNVPixBuf::CreateCopy(*still->source);
    EXPECT_EQ(once->Width(), 50);
    c->adjustSize(900, 700);  // a refit
    EXPECT_TRUE(orvtest::SamePixels(*still->source, *once));
    c->UpdatePicture(false);
    EXPECT_TRUE(still->Visible());
    EXPECT_TRUE(still->Rendered());
    c.reset();
    QApplication::processEvents();
    ClearPictureClasses();
}

}  // namespace
