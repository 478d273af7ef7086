#pragma once
// TGraphic: a picture in some file format that can be loaded, saved and
// turned into a bitmap; and the registry that maps file extensions to the
// graphic class that reads them (VCL's TPicture registration).
//
// Registration happens in one explicit start-up function per layer, called in
// unit order (never from static initialisers); the class registered last for
// an extension answers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Object.h"

namespace orv {

class TBitmap;
class TCanvas;
class TStream;
struct TRect;

/// Stages of a graphic's progress reports.
enum class TProgressStage { psStarting, psRunning, psEnding };

class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    /// Reads the picture; raises the format's exception (EInvalidGraphic
    /// or the format's own) on bad data and leaves the object empty.
    virtual void LoadFromStream(TStream& s) = 0;
    /// Writes the picture in its format; raises on failure.
    virtual void SaveToStream(TStream& s) const = 0;
    /// Raises EFOpenError when the file cannot be opened.
    virtual void LoadFromFile(const std::string& path);
    /// Writes through a temporary file renamed over the target, so a failed
    /// save leaves an existing file whole.
    virtual void SaveToFile(const std::string& path) const;
    /// The picture as a bitmap (a new copy; the caller owns it).
    virtual std::unique_ptr<TBitmap> ToBitmap() const = 0;
    /// Takes the picture from a bitmap (for the formats that can be written).
    virtual void AssignBitmap(const TBitmap& bmp) = 0;
    /// Draws the picture stretched into `r`. The default draws ToBitmap().
    virtual void Draw(TCanvas& canvas, const TRect& r);
    /// True for pictures that change by themselves (animations): a control
    /// showing one calls Draw at every paint and repaints on OnChange,
    /// instead of keeping a bitmap of it.
    virtual bool DrawsItself() const { return false; }

    /// Called after the picture changed; set by whoever shows it.
    std::function<void()> OnChange;

protected:
    /// Calls OnChange when it is set.
    void Changed() const {
        if (OnChange) OnChange();
    }
};

/// A graphic whose picture is held as a bitmap: the formats that read into
/// and write from a TBitmap override only LoadFromStream and SaveToStream.
class TBitmapGraphic : public TGraphic {
public:
    int Width() const override { return bitmap_.Width(); }
    int Height() const override { return bitmap_.Height(); }
    std::unique_ptr<TBitmap> ToBitmap() const override { return std::make_unique<TBitmap>(bitmap_); }
    void AssignBitmap(const TBitmap& bmp) override { bitmap_ = bmp; }
    const TBitmap& Bitmap() const { return bitmap_; }

protected:
    TBitmap bitmap_;
};

using GraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

/// A class reference for the registry: the class's name, the registered
/// class it derives from (or none) and its factory. One static instance per
/// class; registrations made through it can be removed by class.
struct TGraphicClass {
    const char* Name = "";
    const TGraphicClass* Parent = nullptr;
    GraphicFactory Make;
    /// True for this class and every class derived from it.
    bool InheritsFrom(const TGraphicClass& c) const {
        for (const TGraphicClass* k = this; k; k = k->Parent)
            if (k == &c) return true;
        return false;
    }
};

struct TFileFormat {
    std::string Extension;    ///< without the dot, lower case ("jpg")
    std::string Description;  ///< "JPEG Image File"
    GraphicFactory Make;
    const TGraphicClass* Class = nullptr;  ///< set when registered by class
};

/// Registers a reader class for an extension (without dot; any case).
void RegisterFileFormat(const std::string& ext, const std::string& description, GraphicFactory make);
/// The same by class reference.
void RegisterFileFormat(const std::string& ext, const std::string& description, const TGraphicClass& cls);
/// Removes every registration of the class or of a class derived from it.
void UnregisterGraphicClass(const TGraphicClass& cls);
/// Removes every registration (tests).
void ClearFileFormats();
/// The format registered last for the extension (with or without its dot,
/// any case), or nullptr.
const TFileFormat* FindFileFormat(const std::string& ext);
/// All registrations, latest last.
const std::vector<TFileFormat>& FileFormats();
/// A new graphic for the file's extension; raises EInvalidGraphic
/// ("Unknown picture file extension (.xyz)") when none is registered.
std::unique_ptr<TGraphic> MakeGraphicForFile(const std::string& path);

}  // namespace orv
