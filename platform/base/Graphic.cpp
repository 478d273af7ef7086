/*
 * Supplies the file and drawing defaults of graphics on top of their stream and bitmap methods,
 * and keeps the list from extensions to factories. Registrations are appended and lookups run from
 * the back, so a later entry hides an earlier one until it is removed.
 */
#include "platform/base/Graphic.h"

#include "platform/base/Canvas.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"
#include "platform/base/SysUtils.h"

namespace orv {

void TGraphic::LoadFromFile(const std::string& path) {
    TFileStream s(path, TFileMode::fmOpenRead);
    LoadFromStream(s);
}

void TGraphic::SaveToFile(const std::string& path) const {
    TAtomicFileStream s(path);
    SaveToStream(s);
    // Not reached when SaveToStream raises, so the target is then not replaced.
    s.Commit();
}

void TGraphic::Draw(TCanvas& canvas, const TRect& r) {
    if (Empty()) return;
    if (std::unique_ptr<TBitmap> b = ToBitmap()) canvas.StretchDraw(r, *b);
}

namespace {
std::vector<TFileFormat>& formats() {
    // Created at the first call, so it is ready whenever registration starts.
    static std::vector<TFileFormat> f;
    return f;
}
std::string normExt(const std::string& ext) {
    std::string e = LowerCase(ext);
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    return e;
}
}  // namespace

void RegisterFileFormat(const std::string& ext, const std::string& description, GraphicFactory make) {
    formats().push_back(TFileFormat{normExt(ext), description, std::move(make)});
}

void RegisterFileFormat(const std::string& ext, const std::string& description, const TGraphicClass& cls) {
    // Keeps the address of cls, which must therefore outlive the entry; the factory is copied.
    formats().push_back(TFileFormat{normExt(ext), description, cls.Make, &cls});
}

void UnregisterGraphicClass(const TGraphicClass& cls) {
    auto& f = formats();
    // Entries registered with a bare factory have no Class and stay.
    std::erase_if(f, [&cls](const TFileFormat& e) { return e.Class && e.Class->InheritsFrom(cls); });
}

void ClearFileFormats() { formats().clear(); }

// The result points into the vector: a later registration or removal can invalidate it, so don't
// keep it.
const TFileFormat* FindFileFormat(const std::string& ext) {
    std::string e = normExt(ext);
    auto& f = formats();
    for (auto it = f.rbegin(); it != f.rend(); ++it)
        if (it->Extension == e) return &*it;
    return nullptr;
}

const std::vector<TFileFormat>& FileFormats() { return formats(); }

std::unique_ptr<TGraphic> MakeGraphicForFile(const std::string& path) {
    std::string ext = ExtractFileExt(path);
    const TFileFormat* f = FindFileFormat(ext);
    if (!f) throw EInvalidGraphic("Unknown picture file extension (" + LowerCase(ext) + ")");
    return f->Make();
}

}  // namespace orv
