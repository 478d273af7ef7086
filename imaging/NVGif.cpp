// The GIF object model: lists, colour maps, header, frames, extensions and
// the two extension registries. Reading is in NVGifRead.cpp, writing in
// NVGifWrite.cpp.
#include "imaging/NVGif.h"

#include <algorithm>
#include <cstring>

#include "imaging/NVGifReduce.h"
#include "platform/base/Streams.h"

namespace orv {

namespace NVGif {

// Declared noreturn, so callers test a condition, call this and carry on without a return of their
// own.
void RaiseError(const std::string& msg) { throw GIFException(msg); }

}  // namespace NVGif

// ---------------------------------------------------------------- items

void TGIFItem::Warn(int severity, const std::string& msg) const {
    // An item made without a picture drops its notices silently.
    if (image_) image_->Warn(this, severity, msg);
}

// The item is written to memory first, so an error raised while saving it leaves the target file
// untouched.
void TGIFItem::SaveToFile(const std::string& path) const {
    TMemoryStream m;
    SaveToStream(m);
    m.SaveToFile(path);
}

void TGIFItem::LoadFromFile(const std::string& path) {
    TFileStream f(path, TFileMode::fmOpenRead);
    LoadFromStream(f);
}

// ---------------------------------------------------------------- lists

TGIFList::~TGIFList() = default;

// The pointer stays owned by the list. It survives later Add calls, because a growing vector moves
// the owning pointers and not the items, and ends with Delete or Clear.
TGIFItem* TGIFList::Item(int i) const {
    if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return items_[static_cast<size_t>(i)].get();
}

// The item must not be null: SaveToStream calls through each entry unchecked.
int TGIFList::Add(std::unique_ptr<TGIFItem> item) {
    items_.push_back(std::move(item));
    return Count() - 1;
}

// Goes through Delete so that Leaving runs for each item; emptying the vector directly would leave
// a frame pointing at a freed graphic control.
void TGIFList::Clear() {
    while (!items_.empty()) Delete(0);
}

// Item does the range check, so a bad index raises before anything has changed.
void TGIFList::Delete(int i) {
    TGIFItem* item = Item(i);
    // Must come while the item is alive: the frame's handler reads the leaving control's
    // transparency bit.
    Leaving(item);
    // Held in a local so that the slot is gone from the list before the item's destructor runs at
    // the end of the method.
    std::unique_ptr<TGIFItem> gone = std::move(items_[static_cast<size_t>(i)]);
    items_.erase(items_.begin() + i);
}

// Takes the same steps as Delete, with the same Leaving call, but the caller becomes the owner. An
// item not in the list changes nothing.
std::unique_ptr<TGIFItem> TGIFList::Remove(const TGIFItem* item) {
    int i = IndexOf(item);
    if (i < 0) return nullptr;
    Leaving(items_[static_cast<size_t>(i)].get());
    std::unique_ptr<TGIFItem> out = std::move(items_[static_cast<size_t>(i)]);
    items_.erase(items_.begin() + i);
    return out;
}

int TGIFList::IndexOf(const TGIFItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

void TGIFList::Warn(int severity, const std::string& msg) const {
    if (image_) image_->Warn(this, severity, msg);
}

void TGIFList::SaveToStream(TStream& s) const {
    for (const auto& item : items_) item->SaveToStream(s);
}

// The cast is unchecked, so only TGIFSubImage objects may be added to this list.
TGIFSubImage* TNVGifImageList::SubImage(int i) const { return static_cast<TGIFSubImage*>(Item(i)); }

TGIFExtensionList::TGIFExtensionList(TGIFSubImage* frame)
    : TGIFList(frame ? frame->Image() : nullptr), frame_(frame) {}

TGIFExtension* TGIFExtensionList::Extension(int i) const { return static_cast<TGIFExtension*>(Item(i)); }

// Lets the frame forget its graphic control before the extension goes.
void TGIFExtensionList::Leaving(TGIFItem* item) {
    if (frame_) frame_->ExtensionLeaving(static_cast<TGIFExtension*>(item));
}

// ---------------------------------------------------------------- colour maps

void TGIFColorMap::EnsureCapacity(int n) {
    if (n < capacity_) return;
    // For example 17 gives (17 + 31) / 32 * 32 = 32, 100 gives 128, and 300 would give 320 but is
    // held at 256.
    int cap = n <= 16 ? 16 : std::min(256, (n + 31) / 32 * 32);
    if (cap <= capacity_) return;
    // Existing entries keep their place and the new room is zeroed; count_ is left to the caller.
    entries_.resize(static_cast<size_t>(cap) * 3, 0);
    capacity_ = cap;
}

int TGIFColorMap::EntryBits() const { return NVGif::BitsForColors(count_); }

// Tells nobody of the change; FromPalette and FromQuads do so once, after storing their new
// entries.
void TGIFColorMap::Clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    count_ = 0;
    capacity_ = 0;
    sorted_ = false;
}

void TGIFColorMap::ReadEntries(TStream& s, int n) {
    Clear();
    n = std::clamp(n, 0, 256);
    EnsureCapacity(n);
    NVGif::ReadChecked(s, entries_.data(), int64_t(n) * 3);
    // Set only after the read succeeded, so a short read leaves an empty map and not a half-filled
    // one.
    count_ = n;
}

// The direction matters when a colour occurs twice: with red, blue, red, looking for red gives 0
// in a sorted map and 2 in an unsorted one.
int TGIFColorMap::FindColor(TColor c) const {
    const uint8_t r = uint8_t(GetRValue(c)), g = uint8_t(GetGValue(c)), b = uint8_t(GetBValue(c));
    auto same = [&](int i) {
        const uint8_t* e = Entry(i);
        return e[0] == r && e[1] == g && e[2] == b;
    };
    if (sorted_) {
        for (int i = 0; i < count_; ++i)
            if (same(i)) return i;
    } else {
        for (int i = count_ - 1; i >= 0; --i)
            if (same(i)) return i;
    }
    return -1;
}

int TGIFColorMap::AppendColor(TColor c) {
    if (count_ >= 256) NVGif::RaiseError("Color table overflow");
    // Entry 17 of a map with room for 16 takes this path and raises the capacity to 32.
    if (count_ + 1 > capacity_) EnsureCapacity(count_ + 1);
    SetEntry(count_, uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c)));
    ++count_;
    // The new last entry need not fit the order, and the cleared flag also switches FindColor to
    // searching from the end.
    sorted_ = false;
    NotifyChanged();
    return count_ - 1;
}

// A full map still answers for colours it holds; only a new colour raises the overflow error.
int TGIFColorMap::FindOrAppend(TColor c) {
    int i = FindColor(c);
    return i >= 0 ? i : AppendColor(c);
}

// Later entries move down by one, so pixels with a higher index then show a different colour
// unless the caller renumbers them. With 5 entries, removing index 1 moves (5 - 1 - 1) * 3 = 9
// bytes.
void TGIFColorMap::RemoveColor(int index) {
    if (index < 0 || index >= count_) NVGif::RaiseError("Invalid color index");
    std::memmove(entries_.data() + 3 * index, entries_.data() + 3 * (index + 1), size_t(count_ - index - 1) * 3);
    --count_;
    sorted_ = false;
    NotifyChanged();
}

TColor TGIFColorMap::ColorAt(int index) const {
    if (index < 0 || index >= count_) {
        Warn(1, "Invalid color index");
        // Checked after the notice and before falling back to index 0, since an empty map has no
        // entry 0 to read.
        if (count_ == 0) NVGif::RaiseError("Color table is empty");
        index = 0;
    }
    const uint8_t* e = Entry(index);
    return RGB(e[0], e[1], e[2]);
}

std::vector<TColor> TGIFColorMap::MakePalette() const {
    std::vector<TColor> pal(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i) pal[size_t(i)] = RGB(Entry(i)[0], Entry(i)[1], Entry(i)[2]);
    return pal;
}

void TGIFColorMap::FromPalette(const std::vector<TColor>& pal) {
    Clear();
    // Palette entries past the 256th are dropped.
    int n = static_cast<int>(std::min<size_t>(pal.size(), 256));
    if (n == 0) return;
    EnsureCapacity(n);
    for (int i = 0; i < n; ++i) {
        TColor c = pal[size_t(i)];
        SetEntry(i, uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c)));
    }
    count_ = n;
    NotifyChanged();
}

void TGIFColorMap::FromQuads(const uint8_t* quads, int n) {
    Clear();
    n = std::clamp(n, 0, 256);
    if (n == 0) return;
    EnsureCapacity(n);
    // Swaps the byte order: a quad 10, 20, 30, 0 is stored as red 30, green 20, blue 10.
    for (int i = 0; i < n; ++i) SetEntry(i, quads[4 * i + 2], quads[4 * i + 1], quads[4 * i]);
    count_ = n;
    NotifyChanged();
}

// Copies the table but not the owner, so the map goes on reporting to its own picture or frame.
void TGIFColorMap::Assign(const TGIFColorMap& other) {
    if (&other == this) return;
    entries_ = other.entries_;
    count_ = other.count_;
    capacity_ = other.capacity_;
    sorted_ = other.sorted_;
    NotifyChanged();
}

// The index must lie below the capacity, not the count: the callers that add entries write first
// and raise count_ afterwards.
void TGIFColorMap::SetEntry(int i, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* e = entries_.data() + 3 * i;
    e[0] = r, e[1] = g, e[2] = b;
}

void TGIFColorMap::Warn(int severity, const std::string& msg) const {
    if (image_) image_->Warn(this, severity, msg);
}

// The picture drops its held palette and its cached bitmap.
void TGIFGlobalColorMap::NotifyChanged() {
    if (image_) image_->PaletteChanged();
}

void TGIFLocalColorMap::NotifyChanged() {
    if (frame_) frame_->NotifyChanged();
}

// ---------------------------------------------------------------- header

TGIFHeader::TGIFHeader(TNVGifImage* image)
    : TGIFItem(image), colorMap_(std::make_unique<TGIFGlobalColorMap>(image, this)) {
    // Works only because the initialiser list has already made the colour map, which Clear
    // dereferences.
    Clear();
}

void TGIFHeader::Clear() {
    colorMap_->Clear();
    width_ = height_ = 0;
    packed_ = background_ = aspect_ = 0;
}

void TGIFHeader::Assign(const TGIFHeader& other) {
    if (&other == this) return;
    colorMap_->Assign(*other.colorMap_);
    width_ = other.width_;
    height_ = other.height_;
    packed_ = other.packed_;
    background_ = other.background_;
    aspect_ = other.aspect_;
}

// A background index outside the map gives entry 0 with a notice; without a global map it raises.
TColor TGIFHeader::BackgroundColor() const { return colorMap_->ColorAt(background_); }

// ---------------------------------------------------------------- frames

TGIFSubImage::TGIFSubImage(TNVGifImage* image)
    : TGIFItem(image),
      colorMap_(std::make_unique<TGIFLocalColorMap>(image, this)),
      extensions_(std::make_unique<TGIFExtensionList>(this)) {}

// The list's own destructor would free the extensions without calling Leaving; Clear takes the
// path that updates this frame.
TGIFSubImage::~TGIFSubImage() {
    // The extensions go first, while the frame they report to is whole.
    extensions_->Clear();
}

void TGIFSubImage::Clear() {
    extensions_->Clear();
    colorMap_->Clear();
    pixels_.clear();
    pixels_.shrink_to_fit();
    left_ = top_ = width_ = height_ = 0;
    transparent_ = false;
    // Also covers a control that registered itself with the frame but was never added to the
    // extension list.
    graphicControl_ = nullptr;
    bitmap_.reset();
    FreeMask();
    palette_.clear();
}

// A frame without extensions answers 1; a single extension of version 2 lifts it to 2.
int TGIFSubImage::FormatVersion() const {
    int v = 1;
    for (int i = 0; i < extensions_->Count(); ++i) v = std::max(v, extensions_->Extension(i)->FormatVersion());
    return v;
}

void TGIFSubImage::SetBounds(int left, int top, int width, int height) {
    // Compared before the new values are stored. A frame that only moves keeps its pixels and
    // bitmaps.
    const bool resized = width != width_ || height != height_;
    left_ = static_cast<uint16_t>(left);
    top_ = static_cast<uint16_t>(top);
    width_ = static_cast<uint16_t>(width);
    height_ = static_cast<uint16_t>(height);
    if (resized) {
        bitmap_.reset();
        FreeMask();
        pixels_.assign(size_t(width_) * size_t(height_), 0);
    }
    if (!image_) return;
    bool noticed = false;
    TGIFHeader& h = image_->Header();
    // With a screen 100 wide, a frame at left 80 and width 40 needs 120, so a notice goes out and
    // the screen becomes 120 wide.
    if (h.Width() < left_ + width_) {
        // A width of 0 means no screen size is set yet, so the first frame sets it without a
        // notice.
        if (h.Width() > 0) {
            Warn(1, "Image width too small for contained frames");
            noticed = true;
        }
        h.SetWidth(left_ + width_);
    }
    if (h.Height() < top_ + height_) {
        if (h.Height() > 0) {
            Warn(1, "Image height too small for contained frames");
            noticed = true;
        }
        h.SetHeight(top_ + height_);
    }
    // Sent once, even when both width and height grew.
    if (noticed) Warn(1, "Image exceeds Logical Screen size");
}

uint8_t TGIFSubImage::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) NVGif::RaiseError("Invalid pixel coordinates");
    if (pixels_.empty()) NVGif::RaiseError("Image is empty");
    // Rows lie one after another: in a frame 10 wide, x 3 and y 2 is byte 23.
    return pixels_[size_t(y) * width_ + size_t(x)];
}

// Unlike PixelAt, makes zeroed pixels when the frame has a size but no data. Writing through the
// pointer does not drop the cached bitmap, so call NotifyChanged afterwards; a resize or Clear
// ends the pointer.
uint8_t* TGIFSubImage::RowPointer(int y) {
    if (y < 0 || y >= height_) NVGif::RaiseError("Invalid pixel coordinates");
    if (pixels_.empty()) {
        if (Empty()) NVGif::RaiseError("Image is empty");
        pixels_.assign(size_t(width_) * size_t(height_), 0);
    }
    return pixels_.data() + size_t(y) * width_;
}

const TGIFColorMap& TGIFSubImage::ActiveColorMap() const {
    if (colorMap_->Count() > 0) return *colorMap_;
    if (image_ && image_->Header().ColorMap().Count() > 0) return image_->Header().ColorMap();
    return *colorMap_;
}

// Needs both the frame's flag and a control, because the index itself is stored only in the
// control.
int TGIFSubImage::TransparentIndex() const {
    if (!transparent_ || !graphicControl_) return -1;
    return graphicControl_->TransparentIndex();
}

// Other extensions, including a further graphic control, leave without effect. The bit is read
// before the pointer is cleared.
void TGIFSubImage::ExtensionLeaving(TGIFExtension* ext) {
    if (ext != graphicControl_) return;
    if (graphicControl_->IsTransparent()) transparent_ = false;
    graphicControl_ = nullptr;
}

// ---------------------------------------------------------------- extensions

TGIFExtension::TGIFExtension(TGIFSubImage* frame) : TGIFItem(frame ? frame->Image() : nullptr), frame_(frame) {}

// The first control made for a frame becomes the one it uses; later ones do not replace it.
TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame) : TGIFExtension(frame) {
    if (frame && !frame->GraphicControlExtension()) frame->SetGraphicControlExtension(this);
}

// Transparency is kept twice, in bit 0 of the packed byte and in the frame's flag, so both are set
// together.
void TGIFGraphicControlExtension::SetTransparent(bool on) {
    packed_ = on ? uint8_t(packed_ | 1) : uint8_t(packed_ & ~1);
    if (frame_) frame_->SetTransparentFlag(on);
}

// With a map of 4 colours, index 4 gives a notice and becomes 0. While the active map is empty
// there is nothing to check against and the index is stored as given.
void TGIFGraphicControlExtension::SetTransparentIndex(int index) {
    if (frame_) {
        const TGIFColorMap& map = frame_->ActiveColorMap();
        if (map.Count() > 0 && index >= map.Count()) {
            Warn(1, "Invalid color index");
            index = 0;
        }
    }
    transparentIndex_ = static_cast<uint8_t>(index);
}

// Shorter names are padded with zero bytes and longer ones cut at 11; clearing first keeps no tail
// of an earlier name. There is no terminating zero.
void TGIFApplicationExtension::SetIdentifier(const std::string& id11) {
    std::memset(Identifier, 0, sizeof Identifier);
    std::memcpy(Identifier, id11.data(), std::min<size_t>(id11.size(), 11));
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame) {
    SetIdentifier("NETSCAPE2.0");
}

// Gives each extension class a plain function that fits the Create pointer of its class record.
template <class T>
static std::unique_ptr<TGIFExtension> make(TGIFSubImage* frame) {
    return std::make_unique<T>(frame);
}

// The application extension finds its subclass from the block after the
// label: the 11-byte identifier names a registered class; a 10-byte block is
// kept raw.
static const TGIFExtensionClass* appSubClassFor(TStream& s) {
    // Reading moves the stream, so the caller must restore the position before loading the
    // extension.
    uint8_t size;
    if (s.Read(&size, 1) != 1) return nullptr;
    if (size == 10) {
        uint8_t id[10];
        if (s.Read(id, 10) != 10) return nullptr;
        return &TGIFUnknownAppExtension::StaticClass();
    }
    if (size == 11) {
        uint8_t id[11];
        if (s.Read(id, 11) != 11) return &TGIFApplicationExtension::StaticClass();
        const TGIFExtensionClass* c = NVGif::AppExtensionRegistry().FindClass(id);
        // An identifier nobody registered gets the class that keeps its sub-blocks, so the data is
        // not skipped.
        return c ? c : &TGIFUnknownAppExtension::StaticClass();
    }
    return &TGIFApplicationExtension::StaticClass();
}

const TGIFExtensionClass& TGIFGraphicControlExtension::StaticClass() {
    static const TGIFExtensionClass c{"TGIFGraphicControlExtension", 0xF9, nullptr, make<TGIFGraphicControlExtension>};
    return c;
}
const TGIFExtensionClass& TGIFTextExtension::StaticClass() {
    static const TGIFExtensionClass c{"TGIFTextExtension", 0x01, nullptr, make<TGIFTextExtension>};
    return c;
}
const TGIFExtensionClass& TGIFCommentExtension::StaticClass() {
    static const TGIFExtensionClass c{"TGIFCommentExtension", 0xFE, nullptr, make<TGIFCommentExtension>};
    return c;
}
// The application classes share label 0xFF, and this is the record with a subclass search; the
// others have none, so the search ends with them.
const TGIFExtensionClass& TGIFApplicationExtension::StaticClass() {
    static const TGIFExtensionClass c{"TGIFApplicationExtension", 0xFF, appSubClassFor, make<TGIFApplicationExtension>};
    return c;
}
const TGIFExtensionClass& TGIFUnknownAppExtension::StaticClass() {
    static const TGIFExtensionClass c{"TGIFUnknownAppExtension", 0xFF, nullptr, make<TGIFUnknownAppExtension>};
    return c;
}
const TGIFExtensionClass& TGIFAppExtNSLoop::StaticClass() {
    static const TGIFExtensionClass c{"TGIFAppExtNSLoop", 0xFF, nullptr, make<TGIFAppExtNSLoop>};
    return c;
}

// ---------------------------------------------------------------- registries

TExtensionList::TExtensionList() {
    Register(0x01, &TGIFTextExtension::StaticClass());
    Register(0xF9, &TGIFGraphicControlExtension::StaticClass());
    Register(0xFE, &TGIFCommentExtension::StaticClass());
    Register(0xFF, &TGIFApplicationExtension::StaticClass());
}

// Keeps the plain pointer, so the class record must outlive the registry, as the function-local
// statics here do. A repeated label is allowed.
void TExtensionList::Register(uint8_t label, const TGIFExtensionClass* cls) { recs_.push_back({label, cls}); }

// An earlier registration of the same label by another class answers again afterwards.
void TExtensionList::Unregister(const TGIFExtensionClass* cls) {
    recs_.erase(std::remove_if(recs_.begin(), recs_.end(), [cls](const Rec& r) { return r.Class == cls; }),
                recs_.end());
}

// Searches from the newest entry back, which is what makes a later registration win.
const TGIFExtensionClass* TExtensionList::FindClass(uint8_t label) const {
    for (auto it = recs_.rbegin(); it != recs_.rend(); ++it)
        if (it->Label == label) return it->Class;
    return nullptr;
}

TAppExtensionList::TAppExtensionList() {
    Register("NETSCAPE2.0", &TGIFAppExtNSLoop::StaticClass());
    Register("ANIMEXTS1.0", &TGIFAppExtNSLoop::StaticClass());
}

// Stored as exactly 11 bytes, cut or zero-padded, because FindClass compares that many.
void TAppExtensionList::Register(const std::string& id11, const TGIFExtensionClass* cls) {
    std::string id = id11.substr(0, 11);
    id.resize(11, '\0');
    recs_.push_back({id, cls});
}

// The argument must point to 11 readable bytes; it is compared as raw bytes, so case and zero
// padding count.
const TGIFExtensionClass* TAppExtensionList::FindClass(const uint8_t* id11) const {
    for (auto it = recs_.rbegin(); it != recs_.rend(); ++it)
        if (std::memcmp(it->Id.data(), id11, 11) == 0) return it->Class;
    return nullptr;
}

namespace NVGif {

// Built with its standard labels on first use, so it is ready whichever code asks first.
TExtensionList& ExtensionRegistry() {
    static TExtensionList list;
    return list;
}

TAppExtensionList& AppExtensionRegistry() {
    static TAppExtensionList list;
    return list;
}

}  // namespace NVGif

}  // namespace orv
