/*
 * Lays out the pictures of a print job in a grid of page cells, shows them on a preview page and
 * draws them onto a printer canvas. setuppreview stores the geometry and ends in Playthem, which
 * plays the pictures and hands them to positionit. ActuallyPrint walks the same list, recursing
 * into nested jobs, and leaves a single picture to printPicture, which scales its page rectangle
 * from preview to printer pixels; the geometry must therefore be set before printing. Playing a
 * picture or pumping messages can free items or the job itself, so the loops run over copies of
 * the list and check lifetime watches afterwards.
 */
#include "collection/NVPlayItemPrintJob.h"

#include <algorithm>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVSizes.h"
#include "platform/base/Canvas.h"
#include "platform/base/Printers.h"
#include "platform/base/Progress.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Built on first use, so services can be installed however early the program does it, and the
// whole file shares the one copy.
tNVPrintJobServices& services() {
    static tNVPrintJobServices s;
    return s;
}

void processMessages() {
    if (services().ProcessMessages) services().ProcessMessages();
}

// Gives null when no maker is installed, so callers test the panel before they use it.
std::unique_ptr<IProgress> progressPanel(const std::string& caption, int maximum) {
    const auto& make = PlayItemServices().MakeProgressPanel;
    return make ? make(caption, maximum) : nullptr;
}

bool isPicture(const tNVPlayItem* item) { return dynamic_cast<const tNVPlayItemJPEG*>(item) != nullptr; }

/// The environment's current sizes take the layout text; the current
/// picture redraws and the adjustment window shows it.
void showLayout(tNVEnvironment* env, const std::string& sizesText) {
    if (env->sizes) env->sizes->FromString(sizesText);
    if (env->OnNewSize) env->OnNewSize(true);
    env->SetSizerSizes(env->sizes, env->effects, false);
}

/// The cells run left to right, then top to bottom.
int columnsOf(const tNVEnvironment* env) { return env->marginx < 1 ? 1 : env->marginx; }

}  // namespace

// Replaces the whole set: a member left empty in `s` switches that service off instead of keeping
// the earlier one.
void SetPrintJobServices(const tNVPrintJobServices& s) { services() = s; }
const tNVPrintJobServices& PrintJobServices() { return services(); }

tNVPlayItemPrintJob::tNVPlayItemPrintJob(tNVEnvironment* env, const std::string& fileName, tNVPlayList* owner,
                                         const std::string& storeName, const std::string& name)
    : tNVPlayItem(env, fileName, owner, storeName, name) {
    // tNVPlayList::IsPrintJobList tests the owner item for this tag; it is what makes AddtoList
    // build print pages rather than thumbnail pages for the sub-list.
    TypeTag = "pj";
    Playable = false;
    SubList = std::make_unique<tNVPlayList>(env, this);
    OwnsList = true;
}

// Reset in the body, so the preview goes while the sub-list and the rest of the base class still
// exist.
tNVPlayItemPrintJob::~tNVPlayItemPrintJob() { Preview.reset(); }

void tNVPlayItemPrintJob::setuppreview(TObject* pageControl, int pageNumber, int currentX, int currentY,
                                       int cellWidth, int cellHeight, int vertGap, int horzGap,
                                       double previewPixelsPerUnit, int horzPixelsPerUnit, int vertPixelsPerUnit,
                                       int paperWidth, int paperHeight, int leftMargin, int topMargin) {
    PageNumber = pageNumber;
    CurrentX = currentX;
    CurrentY = currentY;
    CellWidth = cellWidth;
    CellHeight = cellHeight;
    VertGap = vertGap;
    HorzGap = horzGap;
    PreviewPixelsPerUnit = previewPixelsPerUnit;
    HorzPixelsPerUnit = horzPixelsPerUnit;
    VertPixelsPerUnit = vertPixelsPerUnit;
    PaperWidth = paperWidth;
    PaperHeight = paperHeight;
    LeftMargin = leftMargin;
    TopMargin = topMargin;
    // The old page goes before the new one is asked for, and no stale page remains when the return
    // below is taken.
    Preview.reset();
    if (horzPixelsPerUnit <= 0 || vertPixelsPerUnit <= 0) return;  // no printer resolution: no page to show
    // Printer pixels become units, then preview pixels: paper 4800 wide at 600 printer pixels per
    // unit and 50 preview pixels per unit gives 4800 * 50 / 600 = 400.
    const int w = static_cast<int>(Trunc(paperWidth * previewPixelsPerUnit / horzPixelsPerUnit));
    const int h = static_cast<int>(Trunc(paperHeight * previewPixelsPerUnit / vertPixelsPerUnit));
    if (services().MakePreview) Preview = services().MakePreview(pageControl, IntToStr(pageNumber), w, h);
    Playthem(true);
}

// While the pictures play, the environment's picture area points at the preview page, so that
// their panes are made there; the former area is put back at the end. Without a preview the
// pictures play in the area already set.
void tNVPlayItemPrintJob::Playthem(bool position) {
    tNVEnvironment* env = Environment;
    if (!env || !SubList) return;
    if (services().ShowPreviewPanel) services().ShowPreviewPanel();
    if (Preview) Preview->ClearPictures(this);
    TObject* pictureArea = env->APicArea;
    if (Preview) env->APicArea = Preview->PagePanel();
    // Once this has expired the job is gone and no member may be read, so the loop returns at
    // once.
    auto life = Lifetime.Watch();
    {
        auto panel = progressPanel("creating previews ", SubList->Count());
        // Counts only pictures that were played, so entries passed over leave no empty cell: in a
        // list of a page item, A and B, A gets number 0 and B number 1.
        int number = 0;
        // A copy: playing lets the list manager and pending input run.
        const std::vector<tNVPlayItem*> items(SubList->Items());
        for (size_t i = 0; i < items.size(); ++i) {
            if (panel) panel->SetPosition(static_cast<int>(i) + 1);
            tNVPlayItem* item = items[i];
            // IndexOf compares pointers only and may be asked about an item already freed. It has
            // to come before isPicture, which looks into the item.
            if (SubList->IndexOf(item) < 0 || !isPicture(item)) continue;
            // Copied before the play, which may change the item's layout text; showLayout needs
            // the text as it was.
            tNVSizes layout(env);
            layout.FromString(item->SizesText);
            // A picture last shown in a thumbnail cell is laid out in its
            // print cell, not as a thumbnail.
            item->ThumbnailMode = false;
            item->Play(this, false, false, true, false, true);
            if (life.expired()) return;
            if (!position)
                showLayout(env, layout.AsString());
            else
                positionit(number, item);
            ++number;
            processMessages();
            if (life.expired()) return;
            // Tested after the picture has been placed, so a cancel never leaves one shown but not
            // positioned.
            if (panel && panel->Cancelled()) break;
        }
    }
    env->APicArea = pictureArea;
}

void tNVPlayItemPrintJob::positionit(int index, tNVPlayItem* item) {
    tNVEnvironment* env = Environment;
    if (!env || !item || index < 0) return;
    const int columns = columnsOf(env);
    // With 3 columns, index 7 gives row 7 / 3 = 2 and column 7 - 2 * 3 = 1.
    const int row = index / columns;
    const int column = index - row * columns;
    // For column 1, a cell 1000 wide, a gap of 50 and a left margin of 100 give (1000 + 50) * 1 +
    // 100 = 1150 printer pixels.
    CurrentX = (CellWidth + HorzGap) * column + LeftMargin;
    CurrentY = (CellHeight + VertGap) * row + TopMargin;
    // Guards the divisions below. The cell corner is already stored by then, but the item is left
    // where it was.
    if (HorzPixelsPerUnit <= 0 || VertPixelsPerUnit <= 0) return;
    // 1150 printer pixels at 50 preview and 600 printer pixels per unit give 95.8, cut to 95.
    const int px = static_cast<int>(Trunc(PreviewPixelsPerUnit * CurrentX / HorzPixelsPerUnit));
    const int py = static_cast<int>(Trunc(PreviewPixelsPerUnit * CurrentY / VertPixelsPerUnit));
    item->PageRect = TRect{px, py, px + env->proxymaxx, py + env->proxymaxy};
    // Centred in the cell by the picture's own frame.
    const tNVSizes* shown = item->Controller() ? item->Controller()->sizes.get() : env->sizes;
    // Without sizes the frame counts as 0, which puts the picture's corner in the middle of the
    // cell.
    const int frameW = shown ? shown->Frame->width() : 0;
    const int frameH = shown ? shown->Frame->height() : 0;
    // A frame of 150 in a cell of 200 starts 25 pixels in. One of 260 gets (200 - 260) / 2 = -30
    // and so overhangs both sides equally.
    item->Position(px + (env->proxymaxx - frameW) / 2, py + (env->proxymaxy - frameH) / 2);
}

bool tNVPlayItemPrintJob::ActuallyPrint(TCanvas& canvas, int index, bool blackAndWhite) {
    tNVEnvironment* env = Environment;
    if (!env || !SubList) return false;
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    // Font, pen and brush are set afresh on each call, because printPicture leaves the fonts of
    // its texts on the canvas.
    if (env->MainFormFont) {
        canvas.Font = env->MainFormFont();
    } else {
        canvas.Font = TFont();
        canvas.Font.Name = env->mainfontname;
    }
    canvas.Font.Color = clBlack;
    auto panel = progressPanel("printing ", SubList->Count());
    if (index >= 0) {
        if (index >= SubList->Count()) return false;
        auto* job = dynamic_cast<tNVPlayItemPrintJob*>(SubList->Item(index));
        // An entry that is not a print job prints nothing here. The -1 makes the chosen job print
        // its whole list.
        return job && job->ActuallyPrint(canvas, -1, blackAndWhite);
    }
    bool printed = false;
    auto life = Lifetime.Watch();
    const std::vector<tNVPlayItem*> items(SubList->Items());
    for (size_t i = 0; i < items.size(); ++i) {
        tNVPlayItem* item = items[i];
        if (SubList->IndexOf(item) < 0) continue;  // freed meanwhile
        if (auto* job = dynamic_cast<tNVPlayItemPrintJob*>(item)) {
            // Goes by the place in the list, not by what was printed: a job in second place starts
            // a new page even if the entry before it printed nothing.
            if (i > 0)
                if (TPrinter* printer = Printer()) printer->NewPage();
            if (job->ActuallyPrint(canvas, -1, blackAndWhite)) printed = true;
            // The nested job pumps messages too, and those can free this one. `printed` is a
            // local, so it can still be returned.
            if (life.expired()) return printed;
            continue;
        }
        if (!isPicture(item)) continue;
        if (panel) {
            panel->SetPosition(static_cast<int>(i) + 1);
            panel->SetCaption("reading " + item->Name);
        }
        bool cancelled = false;
        if (printPicture(canvas, item, blackAndWhite, cancelled, panel.get())) printed = true;
        if (life.expired()) return printed;
        if (cancelled) break;
    }
    return printed;
}

// Plays the item, renders it at printer resolution, draws it with its texts and clears it again.
// The item's layout text is saved first and put back on each way out on which the item still
// exists.
bool tNVPlayItemPrintJob::printPicture(TCanvas& canvas, tNVPlayItem* item, bool blackAndWhite, bool& cancelled,
                                       IProgress* panel) {
    tNVEnvironment* env = Environment;
    const std::string savedSizes = item->SizesText;
    auto itemLife = item->Lifetime.Watch();
    // The flag stays on from the play to the clearing of the picture: the
    // list manager leaves the print pages alone meanwhile.
    env->printing = true;
    // Turns the flag off on every return and on an exception. It holds the environment rather than
    // the job, so it works even when the play has freed the job.
    struct FlagOff {
        tNVEnvironment* env;
        ~FlagOff() { env->printing = false; }
    } flagOff{env};
    // The text is put back after the clearing, so nothing ClearPic does to it lasts; the watch
    // covers an item freed meanwhile.
    auto giveBack = [&](tNVPicture* c) {
        if (c) c->ClearPic(this);
        if (!itemLife.expired()) item->SizesText = savedSizes;
    };

    tNVSizes layout(env);
    layout.FromString(savedSizes);
    item->ThumbnailMode = false;
    item->Play(this, false, false, true, false, true);
    if (itemLife.expired()) return false;
    if (!item->Controller()) {
        env->Diag(item->Name + " has no picture to print");
        item->SizesText = savedSizes;
        return false;
    }
    if (panel) panel->SetCaption("building " + item->Name);
    // The layout the preview gave the picture (its place on the page); a
    // picture never laid out keeps the one its play gave it.
    if (!savedSizes.empty()) showLayout(env, layout.AsString());
    processMessages();
    if (itemLife.expired()) return false;
    // Asked for again, since the messages just run may have taken the controller away or changed
    // it.
    tNVPicture* c = item->Controller();
    if (panel && panel->Cancelled()) {
        cancelled = true;
        giveBack(c);
        return false;
    }
    if (!c) {
        item->SizesText = savedSizes;
        return false;
    }

    const int imageW = c->sizes->Image->width();
    // Both values are divisors further down: the width for the render scale, the preview pixels
    // for the printer scale.
    if (imageW <= 0 || PreviewPixelsPerUnit <= 0) {
        env->Diag(item->Name + " has no size to print at");
        giveBack(c);
        return false;
    }
    // Printer pixels for one preview pixel: 600 / 50 = 12. The divisor is a double, so the
    // fraction is kept.
    const double sx = HorzPixelsPerUnit / PreviewPixelsPerUnit;
    const double sy = VertPixelsPerUnit / PreviewPixelsPerUnit;
    const TRect page = c->GetPageRect();
    const TRect rect{static_cast<int>(Round(page.Left * sx)), static_cast<int>(Round(page.Top * sy)),
                     static_cast<int>(Round(page.Right * sx)), static_cast<int>(Round(page.Bottom * sy))};
    const TPoint captionAt{rect.Left + static_cast<int>(Round(c->sizes->CapPos->width() * sx)),
                           rect.Top + static_cast<int>(Round(c->sizes->CapPos->height() * sy))};

    // Rendered at printer resolution, but not beyond the picture's own
    // pixels; turned or shaped pictures at most 1000 pixels across.
    const int ownW = c->sizes->wi;
    // Own pixels for each pixel shown. A picture 3000 wide shown at 200 gives 15, and with a
    // printer scale of 12 it is rendered at 12, 2400 wide. One 1200 wide gives 6 and is rendered
    // at 1200; StretchDraw does the rest.
    double r = static_cast<double>(ownW) / imageW;
    if (ownW > 1000 && (!c->effects->AnglesAsString().empty() || c->effects->pshape != 0)) r = 1000.0 / imageW;
    c->fullscale(std::min(r, sx), std::min(r, sy));

    if (panel) panel->SetCaption("printing " + item->Name);
    if (blackAndWhite) {
        // The grey bitmap is owned here and freed with this statement, while GetBitmap hands out a
        // plain pointer that must not be used after releasebitmap.
        if (std::unique_ptr<TBitmap> grey = c->getbitmapbw()) canvas.StretchDraw(rect, *grey);
    } else if (TBitmap* bmp = c->GetBitmap()) {
        canvas.StretchDraw(rect, *bmp);
    }
    c->releasebitmap();

    if (env->printtexta) {
        canvas.Font.Name = env->titlefont1;
        canvas.Font.Size = env->titlesize1;
        canvas.Font.Color = static_cast<TColor>(env->titlecolor1);
        canvas.Font.Style = StyleOfFlags(env->titleflags1);
        canvas.TextOut(rect.Left, rect.Top, item->Name);
    }
    if (env->printtextb) {
        canvas.Font.Name = env->titlefont2;
        canvas.Font.Size = env->titlesize2;
        canvas.Font.Color = static_cast<TColor>(env->titlecolor2);
        canvas.Font.Style = StyleOfFlags(env->titleflags2);
        canvas.Brush.Style = TBrushStyle::bsSolid;
        std::string text;
        if (!item->Description.empty()) text = "Description: " + item->Description;
        if (item->Keywords.Count() > 0) text += "\r\nKeywords: " + item->KeywordsText();
        // The -1 anchors the block to the picture's bottom edge, so longer texts grow upwards.
        if (!text.empty()) printcomment(canvas, text, rect.Left, -1, rect.Bottom, rect.Width());
    }
    if (env->printtextc) {
        canvas.Font.Name = item->CaptionFont;
        canvas.Font.Size = item->CaptionSize;
        canvas.Font.Color = static_cast<TColor>(item->CaptionColour);
        canvas.Font.Style = StyleOfFlags(item->CaptionStyle);
        // The fifth character of the style text asks for a filled background; StyleOfFlags reads
        // only the first four.
        const bool opaque = item->CaptionStyle.size() >= 5 && item->CaptionStyle[4] == 'y';
        canvas.Brush.Style = opaque ? TBrushStyle::bsSolid : TBrushStyle::bsClear;
        printcomment(canvas, item->Caption, captionAt.x, captionAt.y, rect.Bottom, 300);
    }

    c->reverse();
    if (panel) panel->SetCaption("freeing " + item->Name);
    giveBack(c);
    return true;
}

void tNVPlayItemPrintJob::printcomment(TCanvas& canvas, const std::string& text, int x, int y, int bottom,
                                       int width) {
    if (text.empty()) return;
    int memoWidth = width;
    std::vector<std::string> lines = WrapText(canvas, text, memoWidth);
    const int lineHeight = canvas.TextHeight("Yy");
    int start = y;
    if (y == -1) {
        for (int pass = 0; pass < 3; ++pass) {
            int widest = 0;
            for (const auto& l : lines) widest = std::max(widest, canvas.TextWidth(l));
            if (widest > width && widest > 0) {
                // Narrows in proportion: a line of 360 pixels in a block of 300 gives 300 * 300 /
                // 360 = 250. The product is taken in 64 bits so that it cannot overflow an int.
                memoWidth = static_cast<int>(static_cast<int64_t>(memoWidth) * width / widest);
                lines = WrapText(canvas, text, memoWidth);
            }
        }
        // Four lines of 40 pixels ending at 2000 start at 2000 - 160 = 1840.
        start = bottom - static_cast<int>(lines.size()) * lineHeight;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        canvas.TextOut(x, start + static_cast<int>(i) * lineHeight, lines[i]);
}

std::vector<std::string> tNVPlayItemPrintJob::WrapText(TCanvas& canvas, const std::string& text, int width) {
    // Starts with one paragraph, so an empty text yields one empty line, not none.
    std::vector<std::string> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            // A CR LF pair counts as one break, a lone CR or LF as one too: "a", CR LF, CR LF, "b"
            // gives "a", "" and "b".
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += ch;
        }
    }
    if (width < 1) return paragraphs;
    std::vector<std::string> lines;
    // Measures in the font the canvas has now, so callers set the font before wrapping.
    auto fits = [&](const std::string& s) { return canvas.TextWidth(s) <= width; };
    for (const std::string& para : paragraphs) {
        std::string line;
        size_t pos = 0;
        bool any = false;
        while (pos <= para.size()) {
            size_t end = para.find(' ', pos);
            if (end == std::string::npos) end = para.size();
            std::string word = para.substr(pos, end - pos);
            pos = end + 1;
            // Runs of spaces yield empty words: they are kept inside a line but vanish at its
            // start.
            const std::string joined = line.empty() ? word : line + " " + word;
            if (fits(joined)) {
                line = joined;
            } else {
                if (!line.empty()) {
                    lines.push_back(line);
                    any = true;
                }
                // A word wider than the line is broken between characters
                // (whole UTF-8 sequences).
                line.clear();
                size_t k = 0;
                while (k < word.size()) {
                    size_t n = 1;
                    while (k + n < word.size() && (static_cast<unsigned char>(word[k + n]) & 0xC0) == 0x80) ++n;
                    const std::string next = line + word.substr(k, n);
                    // The test for an empty line lets one character through even when it alone is
                    // too wide; without it the loop would never advance. With room for four,
                    // "abcdef" gives "abcd", and "ef" stays in the line for the next word to join.
                    if (!line.empty() && !fits(next)) {
                        lines.push_back(line);
                        any = true;
                        line.clear();
                        continue;
                    }
                    line = next;
                    k += n;
                }
            }
            if (end == para.size()) break;
        }
        // Keeps a blank paragraph as an empty line, without adding one after a paragraph that
        // already gave lines.
        if (!line.empty() || !any) lines.push_back(line);
    }
    return lines;
}

// "ynyn" gives bold and underline. A shorter text leaves the remaining styles off, and only a
// small "y" counts.
unsigned tNVPlayItemPrintJob::StyleOfFlags(const std::string& flags) {
    unsigned style = 0;
    const unsigned bits[4] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    for (size_t i = 0; i < 4 && i < flags.size(); ++i)
        if (flags[i] == 'y') style |= bits[i];
    return style;
}

}  // namespace orv
