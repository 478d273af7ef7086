#pragma once
// Conversions at the Qt boundary: UTF-8 text, colours, rectangles, bitmaps.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <string>

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"
#include "platform/base/Types.h"

namespace orv::ui {

inline QString ToQt(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQt(const QString& s) { return s.toStdString(); }

/// The colour, system colours resolved through the classic scheme.
inline QColor ToQColor(TColor c) {
    c = ColorToRGB(c);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

/// A rectangle with exclusive right and bottom edges as Qt's QRect.
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect& r) { return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

/// A copy of the bitmap as a 32-bit QImage (Format_RGB32).
QImage ToQImage(const TBitmap& bmp);
/// Replaces `bmp` with the picture as a 24-bit bitmap. Raises EOutOfResources
/// above MaxPicturePixels.
void FromQImage(const QImage& img, TBitmap& bmp);

}  // namespace orv::ui
