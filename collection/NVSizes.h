#pragma once
// tNVSizes: the display geometry of one picture in a pane. How large the
// picture's own pixels are (wi x hi), how large it is drawn (Image), which
// part of it shows through the display window and where (Pan), the window
// itself (Display), the frame around it (display plus border), the frame's
// place in the picture area (Position), bevel and border style, background
// colour and the caption box. It works in whole pixels with a magnification
// factor, and keeps a copy of the main sizes at magnification 1 so that
// zooming in and out never accumulates rounding.
//
// Every play item keeps its sizes as the 29-value text of AsString; the
// environment keeps its current, default and thumbnail-grid records and the
// ten layout presets in the same form.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "collection/NVSmartRect.h"
#include "platform/base/Object.h"
#include "platform/base/Types.h"

namespace orv {

class tNVEnvironment;

class tNVSizes : public TObject {
public:
    /// The nine rectangles with their option lists from the environment
    /// (`env` is not owned and may be null: then no lists, an empty picture
    /// area and no environment settings); pan mode 4, zoom mode 6, display
    /// mode 0, pan centre 0.5, 0.5, colour 0, magnifications 1.0.
    explicit tNVSizes(tNVEnvironment* env);
    ~tNVSizes() override;
    tNVSizes(const tNVSizes&) = delete;
    tNVSizes& operator=(const tNVSizes&) = delete;

    // ---- text form ----
    /// 29 integers joined by "," (see the table of the record's values).
    std::string AsString() const;
    /// Reads up to 41 values (bad or missing 0, values 30 to 41 ignored); a
    /// border of -1,-1 reads as 0,0; sets the pan, zoom and display modes
    /// (through their setters, so on a record in use the old sizes are laid
    /// out again first), then SetAll. Never raises.
    void FromString(std::string_view text);
    std::string ValString() const { return AsString(); }
    void SetValString(std::string_view text) { FromString(text); }

    /// All sizes at once (the order of the arguments is that of the text
    /// less the three modes); `scale` := 1; recomputes the base sizes.
    void SetAll(int displayW, int displayH, int imageW, int imageH, int panX, int panY, int wi, int hi,
                int positionX, int positionY, int startpos, int endpos, int frameW, int frameH, int bevelX,
                int bevelKind, int red, int green, int blue, int capX, int capY, int capW, int capH,
                int borderX, int borderY, int capalign);
    /// Display, image, frame and picture all (w, h), everything else 0;
    /// keeps `scale`; magnification 1.0; bevel kind ends as 1.
    void Reset(int w, int h);

    // ---- single dimensions (each lays the others out again) ----
    void DisplayX(int v);
    void DisplayY(int v);
    void BorderX(int v);
    void BorderY(int v);
    /// Bevel kind, limited to -2..2.
    void BevelY(int v);
    /// Has no effect (the bevel's first value is only carried in the text).
    void BevelX(int v);
    void FrameX(int v);
    void FrameY(int v);
    void ImageX(int v);
    void ImageY(int v);
    void PanX(int v);
    void PanY(int v);
    void PositionX(int v);
    void PositionY(int v);
    void capposx(int v);
    void capposy(int v);

    // ---- modes ----
    /// 0 fit inside, 1 fill, 2 fit width, 3 fit height, 4 third, 5 half,
    /// 6 full, 7 double, 8 quad, 9 custom.
    int GetImageMode() const { return Image->mode; }
    void SetImageMode(int v);
    int zoommode() const { return GetImageMode(); }
    /// 0 top left .. 8 bottom right, 9 custom (keeps the pan offset).
    int GetPanMode() const { return Pan->mode; }
    void SetPanMode(int v);
    int panmode() const { return GetPanMode(); }
    int GetDisplayMode() const { return Display->mode; }
    void SetDisplayMode(int v);
    int Displaymode() const { return GetDisplayMode(); }
    /// Places the frame in the picture area: 0..8 as the pan modes, any
    /// other value leaves the position as it is.
    int GetPositionMode() const { return Position->mode; }
    void SetPositionMode(int v);
    int Positionmode() const { return GetPositionMode(); }
    /// Places the caption box in the picture area the same way.
    void SetCaptionMode(int v);
    /// n = 0 zoom, 1 pan, 2 display, 4 position, 5 caption mode; other n
    /// do nothing.
    void setdimmode(int n, int v);
    /// 0 Frame, 1 Border, 4 Image, 6 Position, 7 Pan, 8 Display, 9 CapPos,
    /// 10 CapSize; nullptr otherwise.
    tNVSmartRect* GetDim(int n) const;

    // ---- geometry ----
    /// Quarter turn of the layout: swaps the picture's sides and x and y of
    /// Frame, Display, Border, Image and Pan (their locks turned off).
    void rotate();
    /// Image x / wi and Image y / hi (1.0 while the picture size is 0).
    double zoomx() const;
    double zoomy() const;
    void SetZoomX(double v) { zoomx_ = v; }
    void SetZoomY(double v) { zoomy_ = v; }
    /// Zoom by f; ReScale(1.0) toggles between full size and the last
    /// magnification. A factor that would make the magnification 0,
    /// negative or not finite is refused.
    void ReScale(double f);
    /// The part of the picture the display shows, in the picture's pixels
    /// (useImage) or in image pixels; empty while wi or the image is 0.
    TRect GetSourceRect(bool useImage) const;
    /// Picture point to display point (scale 1 while wi is 0) and back
    /// (scale 1 while wi or the image width is 0).
    TPoint TranslatePointToFrame(TPoint p) const;
    TPoint TranslatePointToImage(TPoint p) const;
    /// The text of a copy scaled to fit w x h.
    std::string ScaleDown(int w, int h, bool scaleFrame, bool useEnvironment) const;
    /// The text of a full-size copy scaled by two factors; sets this
    /// record's zoom and pan modes to 9.
    std::string ScaleFull(double xFactor, double yFactor);
    /// One-line description, "Not yet configured" while the frame is 0 wide.
    std::string getdesc(int dotsPerInch) const;

    /// Lays the image and pan out again for the current modes (nothing
    /// while wi or hi is 0).
    void Recalc();
    void PlacePan();
    void UpdateCentre();
    /// magfact := m and the base sizes := the current ones / m; a factor
    /// that is 0, negative or not finite counts as 1.0.
    void SetMagnification(double m);

    double panCentreX() const { return centreX_; }
    double panCentreY() const { return centreY_; }
    double previousMagnification() const { return prevMag_; }
    bool imageChanged() const { return imageChanged_; }
    tNVEnvironment* environment() const { return env_; }

    /// The base sizes at magnification 1, in the order display w, h; image
    /// w, h; pan x, y; frame w, h; border x, y; caption x, y.
    struct BaseSizes {
        int displayW = 0, displayH = 0, imageW = 0, imageH = 0, panX = 0, panY = 0, frameW = 0, frameH = 0,
            borderX = 0, borderY = 0, capX = 0, capY = 0;
        bool operator==(const BaseSizes&) const = default;
    };
    const BaseSizes& baseSizes() const { return base_; }

    // ---- what the environment supplies ----
    /// The picture area the position and caption modes place into (width,
    /// height). When unset, the environment's picture area.
    std::function<TPoint()> AreaSize;
    /// The environment's border setting and the bevel kind of its
    /// thumbnail-grid record, for ScaleDown with useEnvironment. When unset,
    /// read from the environment (its border; the thumbnail grid's bevel kind).
    std::function<int()> EnvBorder;
    std::function<int()> EnvThumbBevel;

    // ---- fields ----
    int wi = 0, hi = 0;            ///< the picture's own size (0: not known)
    int startpos = 0, endpos = 0;  ///< carried in the text only
    int scale = 0;                 ///< 1 after SetAll; kept by Reset
    int capalign = 0;              ///< carried in the text only
    int red = 0, green = 0, blue = 0;
    /// True when the position mode is anything but 4 (centre both).
    bool dontcentre = true;
    /// Current magnification: image width / wi.
    double magfact = 1.0;

    const std::unique_ptr<tNVSmartRect> Display;
    const std::unique_ptr<tNVSmartRect> Image;
    const std::unique_ptr<tNVSmartRect> Pan;
    const std::unique_ptr<tNVSmartRect> Position;
    const std::unique_ptr<tNVSmartRect> Frame;
    const std::unique_ptr<tNVSmartRect> Bevel;
    const std::unique_ptr<tNVSmartRect> Border;
    const std::unique_ptr<tNVSmartRect> CapPos;
    const std::unique_ptr<tNVSmartRect> CapSize;

private:
    struct Axis;
    static const Axis kAcross, kDown;
    /// DisplayX/Y, BorderX/Y and FrameX/Y along one axis.
    void setDisplay(const Axis& a, int v);
    void setBorder(const Axis& a, int v);
    void setFrame(const Axis& a, int v);
    int toBase(int v) const;
    TPoint area() const;
    int envBorder() const;
    int envThumbBevel() const;
    void placeIn(tNVSmartRect& target, int v, int w, int h);

    tNVEnvironment* env_ = nullptr;
    double centreX_ = 0.5, centreY_ = 0.5;
    bool imageChanged_ = false;
    BaseSizes base_;
    double prevMag_ = 1.0;
    double zoomx_ = 0.0, zoomy_ = 0.0;
};

}  // namespace orv
