#pragma once
// GIF pictures: the file kept as a tree of objects (header, frames, their
// extension blocks and colour maps, one colour index per pixel), the reader
// and its LZW decoder, and the picture class that turns the tree into a
// bitmap.
//
// Ownership: the picture owns its header and frame list; a list owns its
// items through unique_ptr, hands them out as plain pointers and gives one
// up only through Remove (which returns the owning pointer), so an item that
// goes is never left in a list. A frame owns its extensions, colour map and
// pixels; the frame's graphic control is a plain pointer into its extension
// list, cleared by the list when that extension is deleted or removed.
//
// Errors raise GIFException with the reader's fixed texts; findings that do
// not stop a load ("notices") go to TNVGifImage::OnNotice when it is set.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/base/Clipboard.h"
#include "platform/base/Color.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"
#include "platform/base/StringList.h"
#include "platform/base/Streams.h"

namespace orv {

class TStream;
class TNVGifImage;
class TGIFSubImage;
class TGIFExtension;
class TGIFGraphicControlExtension;
class TGIFPainter;

/// The unit's error; carries the message text.
class GIFException : public EInvalidGraphic {
public:
    explicit GIFException(const std::string& msg) : EInvalidGraphic(msg) {}
};

namespace NVGif {

/// Raises GIFException with the message.
[[noreturn]] void RaiseError(const std::string& msg);
/// Reads n bytes; raises "Premature end of data" when fewer arrive.
void ReadChecked(TStream& s, void* buf, int64_t n);
/// The next byte, or 0 when none arrives.
uint8_t ReadByte(TStream& s);
/// Clears `strings`; then, while a sub-block size byte arrives and is not 0,
/// reads that many bytes (checked) and adds them as one string, cut at the
/// first zero byte.
void ReadStrings(TStream& s, TStringList& strings);
/// Skips data sub-blocks until a size byte of 0 or the end of the stream.
void SkipBlocks(TStream& s);

}  // namespace NVGif

/// Anything that is one block of the file: header, frame, extension, trailer.
class TGIFItem : public TObject {
public:
    explicit TGIFItem(TNVGifImage* image) : image_(image) {}
    /// The GIF version the item needs: 1 = "87a", 2 = "89a", 0 unknown.
    virtual int FormatVersion() const { return 1; }
    /// Hands a notice to the picture.
    virtual void Warn(int severity, const std::string& msg) const;
    virtual void SaveToStream(TStream& s) const;
    virtual void LoadFromStream(TStream& s) = 0;
    /// Writes the item through a temporary file renamed over the target.
    void SaveToFile(const std::string& path) const;
    void LoadFromFile(const std::string& path);
    TNVGifImage* Image() const { return image_; }

protected:
    TNVGifImage* image_;  // not owned
};

/// An owning list of items.
class TGIFList : public TObject {
public:
    explicit TGIFList(TNVGifImage* image) : image_(image) {}
    ~TGIFList() override;
    TGIFList(const TGIFList&) = delete;
    TGIFList& operator=(const TGIFList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    /// Item i; an index outside the list raises EListError.
    TGIFItem* Item(int i) const;
    /// Appends, taking ownership; answers the index.
    int Add(std::unique_ptr<TGIFItem> item);
    /// Frees the items, first to last, until the list is empty.
    void Clear();
    /// Removes and frees the item at i.
    void Delete(int i);
    /// Takes the item out of the list without freeing it (nullptr when it is
    /// not in the list).
    std::unique_ptr<TGIFItem> Remove(const TGIFItem* item);
    int IndexOf(const TGIFItem* item) const;

    virtual void Warn(int severity, const std::string& msg) const;
    /// Each item's SaveToStream in list order.
    virtual void SaveToStream(TStream& s) const;
    TNVGifImage* Image() const { return image_; }

protected:
    /// Called before an item leaves the list (freed or removed).
    virtual void Leaving(TGIFItem*) {}
    std::vector<std::unique_ptr<TGIFItem>> items_;
    TNVGifImage* image_;
};

/// The picture's frames.
class TNVGifImageList : public TGIFList {
public:
    using TGIFList::TGIFList;
    TGIFSubImage* SubImage(int i) const;
    /// Reads frames until the trailer, the end of the stream or an unknown
    /// block byte; a frame whose load raises is freed and the error goes on
    /// (the frames before it stay).
    void LoadFromStream(TStream& s, TNVGifImage* parent);
};

/// One frame's extensions.
class TGIFExtensionList : public TGIFList {
public:
    TGIFExtensionList(TGIFSubImage* frame);
    TGIFExtension* Extension(int i) const;
    /// Reads extension blocks until a byte other than "!".
    void LoadFromStream(TStream& s, TGIFSubImage* parent);

protected:
    void Leaving(TGIFItem* item) override;

private:
    TGIFSubImage* frame_;
};

/// A colour table of up to 256 entries, three bytes red, green, blue each.
class TGIFColorMap : public TObject {
public:
    explicit TGIFColorMap(TNVGifImage* image) : image_(image) {}
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    bool Sorted() const { return sorted_; }
    /// Entry i's three bytes (no check).
    const uint8_t* Entry(int i) const { return entries_.data() + 3 * i; }
    const uint8_t* Data() const { return entries_.data(); }

    /// Grows the capacity for n entries: 16 up to 16, else n rounded up to a
    /// multiple of 32, at most 256. Never shrinks.
    void EnsureCapacity(int n);
    /// 0 for no entries, 1 for 1 or 2, else the bits for the count.
    int EntryBits() const;
    void Clear();
    /// Clears and reads n entries; a short read raises "Premature end of data".
    void ReadEntries(TStream& s, int n);
    /// Index of the first equal entry (searched from the last one down while
    /// unsorted), or -1.
    int FindColor(TColor c) const;
    /// Appends (duplicates allowed); raises "Color table overflow" at 257.
    int AppendColor(TColor c);
    int FindOrAppend(TColor c);
    /// Raises "Invalid color index" outside 0..Count-1.
    void RemoveColor(int index);
    /// The entry as a colour; outside the map a notice "Invalid color index"
    /// and index 0, or "Color table is empty" raised for an empty map.
    TColor ColorAt(int index) const;
    /// The map as a palette (empty for an empty map).
    std::vector<TColor> MakePalette() const;
    /// Replaces the entries by a palette's (at most 256).
    void FromPalette(const std::vector<TColor>& pal);
    /// Replaces the entries by n four-byte entries stored blue, green, red,
    /// unused.
    void FromQuads(const uint8_t* quads, int n);
    void Assign(const TGIFColorMap& other);
    /// Sets entry i (no check).
    void SetEntry(int i, uint8_t r, uint8_t g, uint8_t b);

    virtual void Warn(int severity, const std::string& msg) const;
    virtual void NotifyChanged() {}

protected:
    TNVGifImage* image_;
    std::vector<uint8_t> entries_;
    int count_ = 0;
    int capacity_ = 0;
    bool sorted_ = false;
};

class TGIFHeader;

class TGIFGlobalColorMap : public TGIFColorMap {
public:
    TGIFGlobalColorMap(TNVGifImage* image, TGIFHeader* header) : TGIFColorMap(image), header_(header) {}
    void NotifyChanged() override;
    TGIFHeader* Header() const { return header_; }

private:
    TGIFHeader* header_;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
    TGIFLocalColorMap(TNVGifImage* image, TGIFSubImage* frame) : TGIFColorMap(image), frame_(frame) {}
    void NotifyChanged() override;
    TGIFSubImage* Frame() const { return frame_; }

private:
    TGIFSubImage* frame_;
};

/// Signature, logical screen descriptor and global colour map.
class TGIFHeader : public TGIFItem {
public:
    explicit TGIFHeader(TNVGifImage* image);
    void Clear();
    void Assign(const TGIFHeader& other);
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int w) { width_ = static_cast<uint16_t>(w); }
    void SetHeight(int h) { height_ = static_cast<uint16_t>(h); }
    uint8_t Packed() const { return packed_; }
    void SetPacked(uint8_t p) { packed_ = p; }
    uint8_t BackgroundIndex() const { return background_; }
    void SetBackgroundIndex(uint8_t i) { background_ = i; }
    uint8_t AspectRatio() const { return aspect_; }
    void SetAspectRatio(uint8_t a) { aspect_ = a; }
    TGIFColorMap& ColorMap() { return *colorMap_; }
    const TGIFColorMap& ColorMap() const { return *colorMap_; }
    /// The global map's colour at the background index.
    TColor BackgroundColor() const;
    int TableBits() const { return colorMap_->EntryBits(); }
    int ResolutionBits() const { return colorMap_->EntryBits() - 1; }
    /// The packed fields as written: global table flag and size, sort flag,
    /// the picture's resolution bits.
    uint8_t SavedPackedFields() const;

private:
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    uint8_t packed_ = 0;
    uint8_t background_ = 0;
    uint8_t aspect_ = 0;
    std::unique_ptr<TGIFGlobalColorMap> colorMap_;
};

/// One frame: its extensions, image descriptor, local colour map and pixels.
class TGIFSubImage : public TGIFItem {
public:
    explicit TGIFSubImage(TNVGifImage* image);
    ~TGIFSubImage() override;

    /// Empties extensions, colour map and pixels, sets the size to 0 and
    /// drops the graphic control and the cached bitmaps.
    void Clear();
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;
    int FormatVersion() const override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    uint8_t Packed() const { return packed_; }
    void SetPacked(uint8_t p) { packed_ = p; }
    bool Interlaced() const { return (packed_ & 0x40) != 0; }
    void SetInterlaced(bool on) { packed_ = on ? (packed_ | 0x40) : (packed_ & ~0x40); }
    /// Stores the bounds; a new width or height drops the bitmaps and makes
    /// new zeroed pixels. A frame that outgrows the picture grows the logical
    /// screen (with the notices).
    void SetBounds(int left, int top, int width, int height);

    const uint8_t* Data() const { return pixels_.data(); }
    uint8_t* Data() { return pixels_.data(); }
    int64_t DataSize() const { return static_cast<int64_t>(pixels_.size()); }
    /// Raises "Invalid pixel coordinates" outside the frame, "Image is empty"
    /// for a frame without pixels.
    uint8_t PixelAt(int x, int y) const;
    uint8_t* RowPointer(int y);

    TGIFLocalColorMap& ColorMap() { return *colorMap_; }
    const TGIFLocalColorMap& ColorMap() const { return *colorMap_; }
    /// The local map when it has entries, else the global one when that has
    /// entries, else the (empty) local map.
    const TGIFColorMap& ActiveColorMap() const;
    TGIFExtensionList& Extensions() { return *extensions_; }
    const TGIFExtensionList& Extensions() const { return *extensions_; }
    bool Transparent() const { return transparent_; }
    void SetTransparentFlag(bool on) { transparent_ = on; }
    TGIFGraphicControlExtension* GraphicControlExtension() const { return graphicControl_; }
    void SetGraphicControlExtension(TGIFGraphicControlExtension* gce) { graphicControl_ = gce; }
    /// The frame's transparent index, or -1.
    int TransparentIndex() const;

    /// Reads the LZW image data into the pixels.
    void DecodePixels(TStream& s);
    /// Writes the pixels as image data (code size byte, sub-blocks, the
    /// terminator) with the picture's encoder; a pixel not below the colour
    /// count raises "Color not in color table".
    void EncodePixels(TStream& s) const;
    /// The packed fields as written: local table flag and size, interlace
    /// and reserved bits.
    uint8_t SavedPackedFields() const;
    /// Clears the frame and takes the bitmap: 1-, 4- and 8-bit pictures with
    /// their own colour tables and indices, others reduced by the picture's
    /// method, dither kind and palette bits (a method that keeps 24 bits
    /// gives one entry a colour, "Color table overflow" past 256). A
    /// transparent bitmap's transparent colour becomes the frame's
    /// transparent index when the table has room. Progress "Converting...".
    void AssignBitmap(const TBitmap& bmp);
    /// Clears the frame and copies another one: descriptor, transparency,
    /// pixels, local map, its extensions as new objects of this frame, and
    /// its frame bitmap when it has one.
    void Assign(const TGIFSubImage& source);
    /// Clears the frame and takes any other picture through its bitmap.
    void AssignGraphic(const TGraphic& source);
    /// Makes the pixels whose mask pixel is not 0 (any format, black = 0)
    /// transparent through a new black entry and a graphic control; does
    /// nothing when the local map has 0 or 256 entries or nothing is marked.
    void ApplyMaskHandle(const TBitmap& mask);
    /// Called by the extension list before an extension leaves it.
    void ExtensionLeaving(TGIFExtension* ext);

    /// The frame as an 8-bit bitmap, made on first use and kept (nullptr for
    /// an empty frame, or when the render was aborted): the frame palette
    /// with the indices, or the 216-colour palette with the colours dithered
    /// when the picture dithers. Building it also builds the mask of a
    /// transparent frame. Owned by the frame.
    const TBitmap* FrameBitmap() const;
    /// The palette the frame renders with: a kept bitmap's, else the one the
    /// frame holds, else the 216 colours when the picture dithers, else the
    /// picture's when the local map is empty, else the local map's.
    std::vector<TColor> FramePalette() const;
    /// Holds the palette; a kept bitmap with another palette is dropped.
    void SetFramePalette(const std::vector<TColor>& pal);
    /// Renders again when the mask is wanted and not yet built; true when
    /// the frame has a mask (1-bit, 1 = transparent, frame-sized).
    bool HasMask() const;
    const TBitmap* Mask() const { return mask_.get(); }
    /// Drops the mask and marks it wanted again.
    void FreeMask() const {
        mask_.reset();
        maskNeeded_ = true;
    }
    /// Drops the cached bitmap.
    void FreeBitmap() const { bitmap_.reset(); }
    /// A change of pixels or map: the cached bitmap and mask go.
    void NotifyChanged() {
        bitmap_.reset();
        FreeMask();
    }

    /// The frame's rectangle on the logical screen scaled onto `r`.
    TRect ScaleRect(const TRect& r) const;
    /// Draws the frame: into its own rectangle scaled onto `r`, or with
    /// `tile` into copies of its size at its offset, repeated every picture
    /// width and height across `r`; `transparent` leaves its transparent
    /// pixels out.
    void Draw(TCanvas& canvas, const TRect& r, bool tile, bool transparent) const;
    /// Draws the frame bitmap into `r` (already the frame's place) as Draw
    /// says.
    void DrawTo(TCanvas& canvas, const TRect& r, bool tile, bool transparent) const;

private:
    uint16_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    uint8_t packed_ = 0;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<TGIFLocalColorMap> colorMap_;
    std::unique_ptr<TGIFExtensionList> extensions_;
    bool transparent_ = false;
    TGIFGraphicControlExtension* graphicControl_ = nullptr;
    std::unique_ptr<TBitmap> renderBitmap(bool dithered) const;
    mutable std::unique_ptr<TBitmap> bitmap_;
    mutable std::unique_ptr<TBitmap> mask_;
    mutable bool maskNeeded_ = true;
    mutable std::vector<TColor> palette_;  ///< held palette; empty = none
};

/// The end-of-file byte.
class TGIFTrailer : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;
};

/// One raw data sub-block.
struct TGIFBlock {
    explicit TGIFBlock(int size) : Data(static_cast<size_t>(size), 0) {}
    int Size() const { return static_cast<int>(Data.size()); }
    std::vector<uint8_t> Data;
};

/// An extension class: its label, how to find a more specific class for the
/// block at the stream's position (just after the label), and how to make
/// one for a frame.
struct TGIFExtensionClass {
    const char* Name;
    uint8_t Label;
    /// nullptr: the class itself.
    const TGIFExtensionClass* (*SubClassFor)(TStream& s);
    std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage* frame);
};

/// One extension block of a frame.
class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage* frame);
    int FormatVersion() const override { return 2; }
    virtual const TGIFExtensionClass& Class() const = 0;
    uint8_t Label() const { return Class().Label; }
    TGIFSubImage* SubImage() const { return frame_; }
    /// The class for the extension block at the stream's position (on its
    /// label, just after its "!"), or nullptr; the stream is left where it was.
    static const TGIFExtensionClass* ClassForStream(TStream& s);

protected:
    /// Reads "!" and the label, checking both.
    void ReadIntroducer(TStream& s) const;
    void WriteIntroducer(TStream& s) const;
    TGIFSubImage* frame_;
};

/// Label 0xF9: disposal, delay, transparency.
class TGIFGraphicControlExtension : public TGIFExtension {
public:
    explicit TGIFGraphicControlExtension(TGIFSubImage* frame);
    static const TGIFExtensionClass& StaticClass();
    const TGIFExtensionClass& Class() const override { return StaticClass(); }
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;

    bool IsTransparent() const { return (packed_ & 1) != 0; }
    void SetTransparent(bool on);
    int TransparentIndex() const { return transparentIndex_; }
    void SetTransparentIndex(int index);
    int Delay() const { return delay_; }
    void SetDelay(int d) { delay_ = static_cast<uint16_t>(d); }
    bool WaitsForInput() const { return (packed_ & 2) != 0; }
    int Disposal() const { return (packed_ >> 2) & 7; }
    void SetDisposal(int d) { packed_ = static_cast<uint8_t>((packed_ & ~0x1C) | ((d & 7) << 2)); }
    uint8_t Packed() const { return packed_; }

private:
    uint8_t blockSize_ = 4;
    uint8_t packed_ = 0;
    uint16_t delay_ = 0;
    uint8_t transparentIndex_ = 0;
    uint8_t terminator_ = 0;
};

/// Label 0x01: plain text.
class TGIFTextExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    static const TGIFExtensionClass& StaticClass();
    const TGIFExtensionClass& Class() const override { return StaticClass(); }
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;
    TStringList& Text() { return text_; }
    const TStringList& Text() const { return text_; }
    /// The 13 header bytes: block size, left, top, width, height, cell
    /// width, cell height, foreground and background index.
    uint8_t Header[13] = {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

private:
    TStringList text_;
};

/// Label 0xFE: comment text.
class TGIFCommentExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    static const TGIFExtensionClass& StaticClass();
    const TGIFExtensionClass& Class() const override { return StaticClass(); }
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;
    TStringList& Text() { return text_; }
    const TStringList& Text() const { return text_; }

private:
    TStringList text_;
};

/// Label 0xFF: application identifier and data. The plain class skips its
/// data sub-blocks.
class TGIFApplicationExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    static const TGIFExtensionClass& StaticClass();
    const TGIFExtensionClass& Class() const override { return StaticClass(); }
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;
    /// 8 bytes application name, 3 bytes authentication code.
    uint8_t Identifier[11] = {};
    std::string IdentifierText() const { return std::string(reinterpret_cast<const char*>(Identifier), 11); }
    void SetIdentifier(const std::string& id11);

protected:
    virtual void LoadData(TStream& s);
    virtual void SaveData(TStream& s) const;
};

/// Application data kept as raw sub-blocks.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
    using TGIFApplicationExtension::TGIFApplicationExtension;
    static const TGIFExtensionClass& StaticClass();
    const TGIFExtensionClass& Class() const override { return StaticClass(); }
    std::vector<TGIFBlock>& Blocks() { return blocks_; }
    const std::vector<TGIFBlock>& Blocks() const { return blocks_; }

protected:
    void LoadData(TStream& s) override;
    void SaveData(TStream& s) const override;

private:
    std::vector<TGIFBlock> blocks_;
};

/// The looping extension (NETSCAPE2.0, ANIMEXTS1.0).
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage* frame);
    static const TGIFExtensionClass& StaticClass();
    const TGIFExtensionClass& Class() const override { return StaticClass(); }
    int Loops() const { return loops_; }
    void SetLoops(int n) { loops_ = static_cast<uint16_t>(n); }
    uint32_t BufferSize() const { return bufferSize_; }
    void SetBufferSize(uint32_t n) { bufferSize_ = n; }

protected:
    void LoadData(TStream& s) override;
    void SaveData(TStream& s) const override;

private:
    uint16_t loops_ = 0;
    uint32_t bufferSize_ = 0;
};

/// Registry: extension label to class. A later registration of a label wins.
class TExtensionList {
public:
    TExtensionList();
    void Register(uint8_t label, const TGIFExtensionClass* cls);
    /// Withdraws every registration of the class (tests).
    void Unregister(const TGIFExtensionClass* cls);
    const TGIFExtensionClass* FindClass(uint8_t label) const;

private:
    struct Rec {
        uint8_t Label;
        const TGIFExtensionClass* Class;
    };
    std::vector<Rec> recs_;
};

/// Registry: 11-byte application identifier to class.
class TAppExtensionList {
public:
    TAppExtensionList();
    void Register(const std::string& id11, const TGIFExtensionClass* cls);
    const TGIFExtensionClass* FindClass(const uint8_t* id11) const;

private:
    struct Rec {
        std::string Id;
        const TGIFExtensionClass* Class;
    };
    std::vector<Rec> recs_;
};

namespace NVGif {
TExtensionList& ExtensionRegistry();
TAppExtensionList& AppExtensionRegistry();
}  // namespace NVGif

/// Severity and message of a notice.
using TGIFNoticeEvent = std::function<void(const TObject* sender, int severity, const std::string& msg)>;

/// Drawing options of TNVGifImage (bits of PaintOptions).
enum TGIFPaintOption : uint16_t {
    goThreaded = 0x0001,
    goTransparent = 0x0002,
    goAnimate = 0x0004,
    goLoop = 0x0008,
    goLoopForever = 0x0010,
    goCheckCanvas = 0x0020,
    goUnbuffered = 0x0040,
    goClearEachLoop = 0x0080,
    goTile = 0x0100,
    goDither = 0x0200,
    goDitherOnPaletteDisplay = 0x0400,
};

/// The picture class's defaults, in one table.
struct TGIFImageDefaults {
    uint16_t PaintOptions = 0x060F;
    uint8_t ReductionMethod = 6;
    int PaletteBits = 8;
    uint8_t DitherKind = 0;
    uint8_t Encoding = 0;
    uint8_t PainterPriority = 3;
    int SpeedPercent = 100;
    TColor Backdrop = clNone;
};
constexpr TGIFImageDefaults GIFImageDefaults{};

/// Progress of a load, save, copy, conversion or render: the sender, the
/// stage, the percentage, whether to redraw now, the area (empty here) and
/// the message ("Loading...", "Saving...", "Copying...", "Converting...",
/// "Rendering..."). Raising EAbort from a render report drops that render.
using TGIFProgressEvent = std::function<void(const TObject* sender, TProgressStage stage, int percent,
                                             bool redrawNow, const TRect& r, const std::string& msg)>;
using TGIFPainterEvent = std::function<void(TGIFPainter* painter)>;

namespace NVGif {
/// Whether the screen shows at most 256 colours: never on the displays this
/// program runs on, so `goDitherOnPaletteDisplay` turns dithering off.
constexpr bool PaletteDisplay = false;
}  // namespace NVGif

/// The GIF picture: header (logical screen, global colour map) and frames.
class TNVGifImage : public TGraphic {
public:
    TNVGifImage();
    ~TNVGifImage() override;
    TNVGifImage(const TNVGifImage&) = delete;
    TNVGifImage& operator=(const TNVGifImage&) = delete;

    int Width() const override { return header_->Width(); }
    int Height() const override { return header_->Height(); }
    /// Raises "Image width too small for contained frames" when a frame
    /// reaches past the new width; else stores it, drops the picture bitmap
    /// and tells of the change.
    void SetWidth(int w);
    /// As SetWidth, with "Image height too small for contained frames".
    void SetHeight(int h);
    /// True when there are no frames.
    bool Empty() const override { return images_->Count() == 0; }
    /// Clears and reads the file; on an error the stream goes back to where
    /// it began, the frames read before the fault stay and the error goes on.
    /// Progress "Loading...".
    void LoadFromStream(TStream& s) override;
    /// Progress "Saving...".
    void SaveToStream(TStream& s) const override;
    /// A copy of PictureBitmap(); nullptr for a picture without frames.
    std::unique_ptr<TBitmap> ToBitmap() const override;
    /// Clears and takes the bitmap as the one frame.
    void AssignBitmap(const TBitmap& bmp) override;
    /// nullptr clears; the picture itself does nothing; another GIF picture
    /// is copied (header, frames and their extensions as new objects, the
    /// drawing settings but not PaletteBits and Encoding; the source's
    /// progress and notice events report the copy, and the picture is left
    /// without either); a bitmap or other graphic becomes the one frame.
    void Assign(const TObject* source);
    /// Appends a frame made from a bitmap or another graphic and answers its
    /// index; anything else raises "Object type not supported for operation".
    int Add(const TObject& source);
    /// Appends the frame itself (the picture becomes its owner).
    int Add(std::unique_ptr<TGIFSubImage> frame);

    /// The first frame on the logical screen, made on first use and kept
    /// until the picture changes: the frame bitmap itself when the frame
    /// covers the screen, else white with the frame drawn at its place (a
    /// painter running buffered paints its frames into it). nullptr without
    /// frames. Owned by the picture.
    const TBitmap* PictureBitmap() const;
    /// Drops the picture bitmap.
    void FreeBitmap() const { bitmap_.reset(); }
    /// Whether frames are rendered dithered onto the 216 colours.
    bool ShouldDither() const;

    /// Empties the picture: no frames, empty global map, size 0.
    void Clear();
    /// Reads the picture from the clipboard: its "GIF Image" bytes through
    /// the reader (outside data: the reader's errors), else its bitmap;
    /// without either raises EInvalidGraphic "Unsupported clipboard format".
    void LoadFromClipboardFormat(IClipboard& clipboard);
    /// Puts the first frame as a bitmap and the GIF bytes under "GIF Image"
    /// on the clipboard (a picture without frames puts nothing); a refusal
    /// raises "Failed to store GIF on clipboard".
    void SaveToClipboardFormat(IClipboard& clipboard) const;
    /// Passes a notice to OnNotice when it is set.
    virtual void Warn(const TObject* sender, int severity, const std::string& msg) const;
    /// Passes a report to OnProgress when it is set.
    void Progress(const TObject* sender, TProgressStage stage, int percent, bool redrawNow,
                  const std::string& msg) const;

    TGIFHeader& Header() { return *header_; }
    const TGIFHeader& Header() const { return *header_; }
    TNVGifImageList& Images() { return *images_; }
    const TNVGifImageList& Images() const { return *images_; }
    /// The palette the picture renders with: a kept bitmap's, else the held
    /// one, else the 216 colours when dithering, else the global map's, else
    /// the first frame's; empty without frames. A file that holds no colour
    /// table at all gets a grey ramp.
    std::vector<TColor> GetPalette() const;
    /// Holds the palette; a kept bitmap with another palette is dropped and
    /// the change told.
    void SetPalette(const std::vector<TColor>& pal);
    /// The largest entry bits of the global map and all local maps.
    int TableBits() const;
    /// The global map changed.
    void PaletteChanged() {
        palette_.clear();
        bitmap_.reset();
    }
    /// Tells OnChange.
    void NotifyChange() const { Changed(); }

    // ---- drawing and animation
    /// Paints the picture into `r`: one frame (or without goAnimate the
    /// first) directly; an animation through a painter that steps the frames
    /// on timers of the user-interface thread, into the picture bitmap shown
    /// by PaintCached (or, with goUnbuffered, onto the canvas itself). A
    /// Draw of the same picture running already returns at once; a second
    /// Draw onto the same canvas and rectangle starts no second painter.
    void Draw(TCanvas& canvas, const TRect& r) override;
    bool DrawsItself() const override { return images_->Count() > 1; }
    /// Shows the picture bitmap in `r` (stretched, or tiled with goTile).
    void PaintCached(const TRect& r, TCanvas& canvas) const;
    /// Makes a painter for `canvas` (nullptr: the picture bitmap) and starts
    /// it; nothing for an empty picture or rectangle (the reference is
    /// cleared). A one-frame picture loses goThreaded and goAnimate. A
    /// threaded painter paints its first frame and goes on from its timer;
    /// another runs to its end inside this call. The picture owns its
    /// painters; `reference`, when given, points to the painter until it
    /// ends. Answers the painter while it runs, else nullptr.
    TGIFPainter* StartPainter(TGIFPainter** reference, TCanvas* canvas, uint16_t options, const TRect& r);
    /// Stops the draw painter and waits until it is gone.
    void StopDrawing();
    /// Stops every painter of the picture.
    void StopPainters();
    /// The painter started by the last Draw, while it runs.
    TGIFPainter* DrawPainter() const { return drawPainter_; }
    /// The painters of the picture (those that ended are freed at the next
    /// Draw, StartPainter or StopPainters).
    const std::vector<std::unique_ptr<TGIFPainter>>& Painters() const { return painters_; }

    uint16_t PaintOptions = GIFImageDefaults.PaintOptions;
    uint8_t ReductionMethod = GIFImageDefaults.ReductionMethod;
    int PaletteBits = GIFImageDefaults.PaletteBits;
    uint8_t DitherKind = GIFImageDefaults.DitherKind;
    uint8_t Encoding = GIFImageDefaults.Encoding;
    uint8_t PainterPriority = GIFImageDefaults.PainterPriority;
    int SpeedPercent = GIFImageDefaults.SpeedPercent;
    TColor Backdrop = GIFImageDefaults.Backdrop;
    TGIFNoticeEvent OnNotice;
    TGIFProgressEvent OnProgress;
    TGIFPainterEvent OnPaintStart, OnFramePaint, OnFramePainted, OnLoopStart, OnPaintEnd;
    /// Pictures of more pixels than this are refused (a frame's width times
    /// height).
    int64_t MaxPixels = MaxPicturePixels;

private:
    friend class TGIFPainter;
    void reapPainters();
    std::unique_ptr<TGIFHeader> header_;
    std::unique_ptr<TNVGifImageList> images_;
    mutable std::unique_ptr<TBitmap> bitmap_;
    mutable std::vector<TColor> palette_;  ///< held palette; empty = none
    mutable bool paletteGuard_ = false;
    bool drawing_ = false;
    std::vector<std::unique_ptr<TGIFPainter>> painters_;
    TGIFPainter* drawPainter_ = nullptr;
};

namespace NVGif {

/// Start, running and end reports of one job: the end goes out in every
/// case, 100 % after Done and 0 % when the job raised.
class TProgressSpan {
public:
    TProgressSpan(const TNVGifImage* image, const TObject* sender, const char* msg, bool redraw = false)
        : image_(image), sender_(sender), msg_(msg), redraw_(redraw) {
        if (image_) image_->Progress(sender_, TProgressStage::psStarting, 0, false, msg_);
    }
    ~TProgressSpan() {
        if (!image_) return;
        try {
            image_->Progress(sender_, TProgressStage::psEnding, done_ ? 100 : 0, redraw_, msg_);
        } catch (...) {
        }
    }
    TProgressSpan(const TProgressSpan&) = delete;
    TProgressSpan& operator=(const TProgressSpan&) = delete;
    /// A running report every 32 rows.
    void Row(int row, int height) const {
        if (image_ && row % 32 == 0 && height > 0)
            image_->Progress(sender_, TProgressStage::psRunning, int(int64_t(row) * 100 / height), false, msg_);
    }
    void Report(int percent) const {
        if (image_) image_->Progress(sender_, TProgressStage::psRunning, percent, false, msg_);
    }
    void Done() { done_ = true; }

private:
    const TNVGifImage* image_;
    const TObject* sender_;
    const char* msg_;
    bool redraw_;
    bool done_ = false;
};

}  // namespace NVGif

namespace NVGif {
void WriteByte(TStream& s, uint8_t b);
/// Each string as data sub-blocks of at most 255 bytes, then a zero byte.
void WriteStrings(TStream& s, const TStringList& strings);
/// The integer square root (rounded down).
int IntSqrt(int x);
}  // namespace NVGif

/// A stream wrapper whose own reading, writing and seeking are refused.
class TGIFStream : public TStream {
public:
    explicit TGIFStream(TStream& target) : target_(target) {}
    int64_t Read(void* buf, int64_t count) override;
    int64_t Write(const void* buf, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() const override { return 0; }
    void SetSize(int64_t) override;

protected:
    TStream& target_;
};

/// Collects bytes into data sub-blocks of 255 bytes; the last, shorter one
/// is written by Finish (or when the writer goes).
class TGIFWriter : public TGIFStream {
public:
    using TGIFStream::TGIFStream;
    ~TGIFWriter() override;
    void WriteByte(uint8_t b) {
        buf_[len_++] = b;
        if (len_ == 256) FlushBlock();
    }
    void FlushBlock();
    void Finish() { FlushBlock(); }

private:
    uint8_t buf_[256] = {};
    int len_ = 1;
};

/// Bit packing, code widths and the pixel walk (interlace order) of the
/// image data encoders.
class TGIFEncoder {
public:
    virtual ~TGIFEncoder() = default;
    /// Writes the code size byte, the codes of the pixels as sub-blocks and
    /// the terminator.
    void Encode(TStream& s, int bitsPerPixel, int colorCount, const uint8_t* pixels, bool interlaced, int height,
                int width);

protected:
    virtual void Output(int code);
    virtual void EmitClear();
    virtual void Compress() = 0;
    /// Steps the walk after a pixel; false when the frame is done.
    bool AdvancePixel();
    /// The current pixel, checked against the colour count.
    int CurrentPixel() const;

    int colorCount_ = 0, bitsPerPixel_ = 0, width_ = 0, height_ = 0;
    bool interlaced_ = false;
    const uint8_t* pixels_ = nullptr;
    std::unique_ptr<TGIFWriter> writer_;
    uint32_t bucket_ = 0;
    int bucketCount_ = 0;
    bool clearPending_ = false;
    int codeSize_ = 0, initCodeSize_ = 0, largest_ = 0, clear_ = 0, end_ = 0, firstFree_ = 0;
    const uint8_t* current_ = nullptr;
    int64_t left_ = 0;
    int row_ = 0, pass_ = 0;
};

/// The LZW encoder's string table: open addressing over 8009 slots, each
/// the key (prefix x 256 + pixel) above a 12-bit code.
class THashTable {
public:
    THashTable() { Clear(); }
    void Clear() { std::fill(std::begin(slots_), std::end(slots_), 0xFFFFFFFFu); }
    void Insert(uint32_t key, int code);
    /// The code for the key, or -1.
    int Lookup(uint32_t key) const;

private:
    static constexpr uint32_t kSize = 8009;
    uint32_t slots_[kSize];
};

class TLZWEncoder : public TGIFEncoder {
protected:
    void Output(int code) override;
    void EmitClear() override;
    void Compress() override;

private:
    int nextFree_ = 0;
    std::unique_ptr<THashTable> table_;
};

/// Codes without a string table: runs of one pixel value are written as the
/// codes of the run lengths an ordinary decoder's table holds.
class TRLEEncoder : public TGIFEncoder {
protected:
    void EmitClear() override;
    void Compress() override;

private:
    void EmitLiteral(int code);
    int TriangleCodes(int count, int n) const;
    void RaiseClearLimit() { clearLimit_ = runCodeLimit_; }
    void RestoreClearLimit();
    void RunFromClear(int count);
    void RunByClearOrRepeat(int count);
    void RunByTable(int count);
    void RunFlush(int count);

    int runCodeLimit_ = 0, stepStart_ = 0, clearStart_ = 0, runPixel_ = -1, tableRunLength_ = 0, tablePixel_ = 0,
        codesSinceClear_ = 0, clearLimit_ = 0, nextStep_ = 0;
};

/// Registers TNVGifImage for ".gif" ("GIF Image"). Called once at start-up.
void RegisterGifFormat();

}  // namespace orv
