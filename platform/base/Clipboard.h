#pragma once
// The clipboard as the lower layers see it: data blocks keyed by MIME type
// and bitmaps. Windows' named formats map to MIME types through
// ClipboardFormat ("GIF Image" is "image/gif"). The user interface installs
// the desktop's clipboard; until then (and in tests of the lower layers) a
// clipboard inside the process answers.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"

namespace orv {

using TClipboardBytes = std::vector<uint8_t>;

/// The MIME type of the bitmap format.
constexpr const char* kClipboardBitmapFormat = "image/bmp";

/// The MIME type for a Windows clipboard format name: "GIF Image" is
/// "image/gif", "Text" is "text/plain;charset=utf-8", a name already holding
/// a '/' is taken as a MIME type, any other name becomes
/// "application/x-orvinel-<name>" (spaces as '-', lower case).
std::string ClipboardFormat(const std::string& name);

class IClipboard {
public:
    virtual ~IClipboard() = default;
    /// Empties the clipboard.
    virtual void Clear() = 0;
    /// Puts one format on the clipboard. The formats this program put there
    /// since the last Clear stay; another program's contents are replaced.
    virtual void SetData(const std::string& mime, const TClipboardBytes& bytes) = 0;
    /// True and `bytes` filled when the format is there.
    virtual bool GetData(const std::string& mime, TClipboardBytes& bytes) const = 0;
    virtual bool HasFormat(const std::string& mime) const = 0;
    /// Puts a bitmap on the clipboard (beside the formats already set).
    virtual void SetBitmap(const TBitmap& bmp) = 0;
    /// True and `bmp` replaced (24-bit) when a bitmap is there.
    virtual bool GetBitmap(TBitmap& bmp) const = 0;
    bool HasBitmap() const { return HasFormat(kClipboardBitmapFormat); }
    void SetText(const std::string& text);
    std::string Text() const;
};

/// The clipboard kept in this process: what the tests of the lower layers
/// and a program without a desktop use.
class TMemoryClipboard : public IClipboard {
public:
    void Clear() override;
    void SetData(const std::string& mime, const TClipboardBytes& bytes) override;
    bool GetData(const std::string& mime, TClipboardBytes& bytes) const override;
    bool HasFormat(const std::string& mime) const override;
    void SetBitmap(const TBitmap& bmp) override;
    bool GetBitmap(TBitmap& bmp) const override;

private:
    std::map<std::string, TClipboardBytes> data_;
    std::unique_ptr<TBitmap> bitmap_;
};

/// The installed clipboard, or the process's memory clipboard.
IClipboard& Clipboard();
/// Installs a clipboard (not owned; nullptr goes back to the memory one).
void SetClipboard(IClipboard* clipboard);

}  // namespace orv
