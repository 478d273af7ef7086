// The environment's layouts, thumbnail grid, background play queue and
// appearance: the ten layout presets and their descriptions, grid columns
// and rows and thumbnail page stepping, the fitting flags, the play queue,
// the colour scheme, menu lettering and the rotated fonts.

#include "collection/NVEnvironment.h"

#include <algorithm>

#include "collection/NVEffects.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "collection/NVSizes.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

// Each text is compared only with the preset of the same index, and only as a prefix, so whatever
// a preset's text holds after these fields does not matter. The order therefore has to follow the
// preset order.
const std::array<const char*, 6> tNVEnvironment::OldPresetTexts = {
    "620,460,640,480,-10,-10,640,480,0,0,0,0,640,480,0,1,4,6",
    "300,460,320,480,-10,-10,320,480,0,0,0,0,320,480,0,1,4,6",
    "620,460,620,465,0,-2,800,600,0,0,0,0,640,480,0,1,4,1",
    "300,460,1227,460,-464,0,800,300,0,0,0,0,320,480,0,1,4,1",
    "280,420,0,0,0,30,0,0,0,0,0,0,320,480",
    "300,460,0,0,-90,-130,0,0,0,0,0,0,320,480",
};

namespace {

// Keeps a grid count within 1 to 10, so 0 becomes 1 and 12 becomes 10.
int clampGrid(int n) { return std::clamp(n, 1, 10); }

}  // namespace

// ---------------------------------------------------------------- layout presets

bool tNVEnvironment::PresetEmpty(const tNVSizes& preset) { return preset.Frame->width() == 0; }

// The index counts from 0 but the text from 1: index 0 reads "number 1". An index out of range or
// a missing preset gives false and leaves the text empty.
bool tNVEnvironment::getdesc(int index, std::string& text) const {
    text.clear();
    if (index < 0 || index >= PresetCount || !presets[static_cast<size_t>(index)]) return false;
    text = Format("Preset configuration number %d   -   ", {index + 1}) +
           presets[static_cast<size_t>(index)]->getdesc(0);
    return true;
}

// All four sizes are kept, but the hook is told only the first two.
void tNVEnvironment::SeedArray(int width, int height, int third, int fourth) {
    DefSize1 = width;
    DefSize2 = height;
    DefSize3 = third;
    DefSize4 = fourth;
    if (OnSeedArray) OnSeedArray(width, height);
}

// Fills a record only while its frame width is 0, so a preset that already has a size is never
// overwritten.
void tNVEnvironment::setstdsize(tNVSizes& record, int width, int border, int mode, int height) {
    if (!PresetEmpty(record)) return;
    record.Reset(width, height);
    record.SetImageMode(mode);
    // Through the border setters, so that an inward border narrows the
    // display inside the frame and an outward one widens the frame.
    record.BorderX(border);
    record.BorderY(border);
}

// Old presets are cleared first, because the filling at the end passes over any preset that still
// has a frame width.
void tNVEnvironment::setthesizes() {
    for (size_t i = 0; i < OldPresetTexts.size(); ++i) {
        tNVSizes* p = presets[i].get();
        if (p && p->AsString().rfind(OldPresetTexts[i], 0) == 0) p->FromString("");
    }
    const TPoint area = ParentSize();
    const int W = area.x, H = area.y;
    // This has to be asked before the loop below, which gives the first preset a frame and so
    // would hide that it was empty.
    if (presets[0] && PresetEmpty(*presets[0])) SeedArray(W, H, 800, 600);
    thumbpagex = W;
    thumbpagey = H;
    struct Std {
        int width, height, border;
    };
    // Divisions are whole numbers: an area 1000 wide gives columns of 500 and 333. The last five
    // repeat the first five shapes with an inward border.
    const std::array<Std, PresetCount> layouts = {{
        {W, H, 0},
        {W / 2, H, 0},
        {W, H / 2, 0},
        {W / 2, H / 2, 0},
        {W / 3, H, 0},
        {W, H, -40},
        {W / 2, H, -20},
        {W, H / 2, -20},
        {W / 2, H / 2, -10},
        {W / 3, H, -10},
    }};
    // Mind the order of arguments: the table has width, height, border, while setstdsize takes
    // width, border, mode, height.
    for (size_t i = 0; i < layouts.size(); ++i)
        if (presets[i]) setstdsize(*presets[i], layouts[i].width, layouts[i].border, 1, layouts[i].height);
}

// Values are copied into the target's own rectangles, and the target keeps its own wi and hi, its
// picture's size. Position is not copied; CopyStdSizes resets it itself.
void tNVEnvironment::CopySizes(const tNVSizes& source, tNVSizes& target, bool /*flag*/) {
    target.scale = source.scale;
    target.Border->SetValues(source.Border->width(), source.Border->height());
    target.Frame->SetValues(source.Frame->width(), source.Frame->height());
    target.Display->SetValues(source.Display->width(), source.Display->height());
    target.Bevel->SetValues(source.Bevel->width(), source.Bevel->height());
    target.Pan->SetValues(source.Pan->width(), source.Pan->height());
    target.SetPanMode(source.GetPanMode());
    // The target's pan ends up unlocked whatever the source's state.
    target.Pan->SetLocked(false);
    target.red = source.red;
    target.green = source.green;
    target.blue = source.blue;
    // Mode 9 is the custom size: the image size is carried over in proportion to the two pictures.
    // An image 300 wide for a source wi of 600 becomes 400 for a target wi of 800. With a source
    // wi or hi below 1 the target's image size stays as it was.
    const int mode = source.GetImageMode();
    if (mode == 9 && source.wi >= 1 && source.hi >= 1) {
        // Products first, then one division: the quotient is exact enough
        // that a true half is seen as a half and goes to the even side.
        const double w = static_cast<double>(source.Image->width()) * target.wi / source.wi;
        const double h = static_cast<double>(source.Image->height()) * target.hi / source.hi;
        target.Image->SetValues(static_cast<int>(Round(w)), static_cast<int>(Round(h)));
    }
    target.SetImageMode(mode);
    // A custom size is not laid out again, so the sizes kept for zooming
    // are taken from the copied ones here (as setting all sizes does).
    if (mode == 9)
        target.SetMagnification(target.wi != 0 && target.Image->width() != 0
                                    ? static_cast<double>(target.Image->width()) / target.wi
                                    : 1.0);
}

// Presets are numbered from 1 here. An empty preset leaves the sizes alone, yet its stored effects
// are still applied and the position still goes back to 0, 0.
void tNVEnvironment::CopyStdSizes(int n, tNVSizes& target) {
    if (n < 1 || n > PresetCount) return;
    const size_t i = static_cast<size_t>(n - 1);
    if (presets[i] && !PresetEmpty(*presets[i])) CopySizes(*presets[i], target);
    if (effects) effects->FromString(preseteffects[i]);
    target.Position->SetValues(0, 0);
}

// The counterpart of CopyStdSizes. The effects text is stored even when the preset object is
// missing, and without an effects object it replaces the earlier text with an empty one.
void tNVEnvironment::SetStdSizes(int n, const tNVSizes& source) {
    if (n < 1 || n > PresetCount) return;
    const size_t i = static_cast<size_t>(n - 1);
    preseteffects[i] = effects ? effects->AsString() : std::string();
    if (presets[i]) CopySizes(source, *presets[i]);
}

// ---------------------------------------------------------------- thumbnail grid

void tNVEnvironment::setthumbsxandy(int columns, int rows, bool notify) {
    thumbsx = clampGrid(columns);
    thumbsy = clampGrid(rows);
    const TPoint area = ParentSize();
    // Both counts are set before this, so the thumbnails are worked out once for the final grid
    // rather than once per count.
    calcthumbs(area.x, area.y);
    if (notify) Request(this, 5);
}

void tNVEnvironment::setthumbsx(int count) {
    thumbsx = clampGrid(count);
    const TPoint area = ParentSize();
    calcthumbs(area.x, area.y);
    Request(this, 5);
}

void tNVEnvironment::setthumbsy(int count) {
    thumbsy = clampGrid(count);
    const TPoint area = ParentSize();
    calcthumbs(area.x, area.y);
    Request(this, 5);
}

// Null when there is no thumbnail list or the object is not a play list.
tNVPlayList* tNVEnvironment::ThumbPlayList() const { return dynamic_cast<tNVPlayList*>(Thumbpl); }

// Steps the thumbnail page: 4 goes forward, 5 back. Any other number can still adopt the current
// item's list, but replays nothing.
void tNVEnvironment::Playint(int n) {
    if (!Thumbpl && currentitem) {
        auto* item = dynamic_cast<tNVPlayItem*>(currentitem);
        if (item && item->OwnerList) {
            // A stored column or row count below 1 counts as 1 (no division by 0).
            const int perPage = std::max(1, thumbsx) * std::max(1, thumbsy);
            // The page that holds the current item: item index 25 on a grid of 4 by 3 is 25 / 12,
            // page 2, so a step forward shows page 3.
            Thumbset = item->OwnerList->IndexOf(item) / perPage;
            Thumbpl = item->OwnerList;
        }
    }
    tNVPlayList* list = ThumbPlayList();
    if (!list) return;
    if (n == 4) {
        ++Thumbset;
        list->Replay(Thumbset, true);
    } else if (n == 5) {
        --Thumbset;
        list->Replay(Thumbset, true);
    }
}

void tNVEnvironment::shrink(bool shrinkIt, bool stretchIt, bool centre, bool fill) {
    Shrinkit = shrinkIt;
    Stretchit = stretchIt;
    centrepic = centre;
    fillit = fill;
}

// ---------------------------------------------------------------- colour scheme

void tNVEnvironment::SetControlCol(TColor colour) {
    ControlCol = colour;
    // A colour may be a system colour code, so it is resolved before its channels are read;
    // ControlCol keeps the code as given. The border is 20 darker per channel and stops at 0: 240
    // gives 220, 10 gives 0.
    const TColor c = ColorToRGB(colour);
    BorderCol = RGB(std::max(0, GetRValue(c) - 20), std::max(0, GetGValue(c) - 20), std::max(0, GetBValue(c) - 20));
    repaintall();
}

void tNVEnvironment::SetFontCol(TColor colour) {
    FontCol = colour;
    if (OnFontColChanged) OnFontColChanged(colour);
}

void tNVEnvironment::ChangeSkin(int on) {
    skin = on;
    if (OnSkinChanged) OnSkinChanged(on);
}

void tNVEnvironment::changeblackandgreen(TColor background, TColor text) {
    blackcolor = background;
    greencolor = text;
    if (OnChangeBlackAndGreen) OnChangeBlackAndGreen(background, text);
}

void tNVEnvironment::repaintall() {
    if (OnRepaintAll) OnRepaintAll();
}

// ---------------------------------------------------------------- play queue

void tNVEnvironment::AddItemToQueue(tNVPlayItem* item) {
    // A null item, a switched-off queue or a full one drops the request without a message; only a
    // duplicate is reported. The queue holds plain pointers, so an item must stay alive while it
    // is queued.
    if (!item || !QueueBg || bgqueue.size() >= static_cast<size_t>(MaxQueuedItems)) return;
    if (std::find(bgqueue.begin(), bgqueue.end(), static_cast<TObject*>(item)) != bgqueue.end()) {
        Diag(item->Name + " already in bg queue.");
        return;
    }
    bgqueue.push_back(item);
    Diag(item->Name + Format(" added to queue, now %d items.", {static_cast<int>(bgqueue.size())}));
}

void tNVEnvironment::ClearQueue() {
    Diag("q cleared");
    bgqueue.clear();
}

void tNVEnvironment::PlayNextItem() {
    if (bgqueue.empty()) return;
    TObject* first = bgqueue.front();
    // Taken out before it plays, so the item is no longer in the queue while Play runs and could
    // be added again. An entry that is not a play item is dropped, and that call plays nothing.
    bgqueue.erase(bgqueue.begin());
    auto* item = dynamic_cast<tNVPlayItem*>(first);
    if (!item) return;
    Diag(item->Name + Format(" playing from queue, now %d items.", {static_cast<int>(bgqueue.size())}));
    item->Play(this, false, false, true, true, false);
}

// ---------------------------------------------------------------- fonts and menus

std::optional<TFont> tNVEnvironment::getfont(int index) const {
    // An index out of range gives no font rather than a default one.
    if (index < 0 || index >= RotatedFontCount) return std::nullopt;
    TFont font;
    if (MainFormFont)
        font = MainFormFont();
    else
        font.Name = mainfontname;
    // Each index turns the text 5 degrees further: index 0 is 185 degrees, stored as 1850, and
    // index 1 is 190, stored as 1900.
    font.Orientation = (5 * (index + 1) + 180) * 10;  // tenths of a degree
    return font;
}

namespace {

// Letters start again at "a" in each submenu. Hidden entries and separators use up no letter:
// Open, "-", Save become "a.  Open" and "b.  Save".
void letterEntries(tNVEnvironment::tNVMenuEntry& item, int depth) {
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    if (depth > 32) return;  // menus are shallow; a wrapper that loops stops here
    size_t lettered = 0;
    for (int i = 0; i < item.Count(); ++i) {
        tNVEnvironment::tNVMenuEntry* entry = item.Entry(i);
        if (!entry || !entry->Visible() || entry->Caption() == "-") continue;
        // From the 27th entry on there is no letter left, only the dot and spaces.
        std::string prefix = lettered < letters.size() ? std::string(1, letters[lettered]) + ".  " : ".  ";
        ++lettered;
        // The prefix goes before the present caption, so lettering the same menu twice would give
        // "a.  a.  Open".
        entry->SetCaption(prefix + entry->Caption());
        letterEntries(*entry, depth + 1);
    }
}

}  // namespace

// The entry passed in keeps its own caption; only those below it are lettered.
void tNVEnvironment::adjustmenus(tNVMenuEntry& item) { letterEntries(item, 0); }

}  // namespace orv
