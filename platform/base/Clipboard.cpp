/*
 * Maps clipboard format names to MIME types and keeps an in-memory clipboard that answers while no
 * other is installed. Text travels as raw bytes through the virtual SetData and GetData, so an
 * installed clipboard receives it too, while the in-memory one holds bitmaps apart from its data
 * map. The installed pointer is not owned: its object must stay alive until SetClipboard replaces
 * it.
 */
#include "platform/base/Clipboard.h"

#include <cctype>

namespace orv {

std::string ClipboardFormat(const std::string& name) {
    if (name == "GIF Image") return "image/gif";
    if (name == "Text") return "text/plain;charset=utf-8";
    if (name == "Bitmap") return kClipboardBitmapFormat;
    if (name.find('/') != std::string::npos) return name;
    std::string m = "application/x-orvinel-";
    for (char c : name) {
        // std::tolower is undefined for negative values, which bytes above 127 give where char is
        // signed. "My Shapes" ends up as "application/x-orvinel-my-shapes".
        unsigned char u = static_cast<unsigned char>(c);
        m += (c == ' ') ? '-' : static_cast<char>(std::tolower(u));
    }
    return m;
}

void IClipboard::SetText(const std::string& text) {
    SetData(ClipboardFormat("Text"), TClipboardBytes(text.begin(), text.end()));
}

std::string IClipboard::Text() const {
    TClipboardBytes b;
    if (!GetData(ClipboardFormat("Text"), b)) return {};
    return std::string(b.begin(), b.end());
}

void TMemoryClipboard::Clear() {
    data_.clear();
    bitmap_.reset();
}

void TMemoryClipboard::SetData(const std::string& mime, const TClipboardBytes& bytes) { data_[mime] = bytes; }

bool TMemoryClipboard::GetData(const std::string& mime, TClipboardBytes& bytes) const {
    auto it = data_.find(mime);
    if (it == data_.end()) return false;
    bytes = it->second;
    return true;
}

bool TMemoryClipboard::HasFormat(const std::string& mime) const {
    if (mime == kClipboardBitmapFormat) return bitmap_ != nullptr;
    return data_.count(mime) != 0;
}

void TMemoryClipboard::SetBitmap(const TBitmap& bmp) {
    // Converting a copy leaves the caller's pixel format alone, and the old bitmap stays until the
    // new one is ready.
    auto copy = std::make_unique<TBitmap>(bmp);
    copy->SetPixelFormat(TPixelFormat::pf24bit);
    bitmap_ = std::move(copy);
}

bool TMemoryClipboard::GetBitmap(TBitmap& bmp) const {
    if (!bitmap_) return false;
    bmp.Assign(*bitmap_);
    return true;
}

namespace {
IClipboard*& current() {
    static IClipboard* c = nullptr;
    return c;
}
TMemoryClipboard& memory() {
    static TMemoryClipboard m;
    return m;
}
}  // namespace

IClipboard& Clipboard() { return current() ? *current() : memory(); }

void SetClipboard(IClipboard* clipboard) { current() = clipboard; }

}  // namespace orv
