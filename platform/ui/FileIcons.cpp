/*
 * Looks up a themed icon by file extension and paints it onto the bitmap by way of a QImage.
 */
#include "platform/ui/FileIcons.h"

#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

#include "platform/base/Bitmap.h"
#include "platform/ui/QtConvert.h"

namespace orv::ui {

bool DrawAssociatedIcon(const std::string& fileName, TBitmap& picture) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(fileName), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) return false;
    QImage img = ToQImage(picture);
    {
        // The inner block ends the painter before FromQImage reads the pixels back.
        QPainter p(&img);
        icon.paint(&p, QRect(0, 0, 32, 32));
    }
    FromQImage(img, picture);
    return true;
}

}  // namespace orv::ui
