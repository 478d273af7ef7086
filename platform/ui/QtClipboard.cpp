/*
 * Keeps several formats on the desktop clipboard at once, although Qt replaces the whole content
 * on each set. SetData and SetBitmap take a copy of what was last put there, add their format and
 * hand the copy back through setOwn, which remembers it in lastSet. The readers ask the clipboard
 * itself, so they also see what other programs put there.
 */
#include "platform/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/ui/Application.h"
#include "platform/ui/QtConvert.h"

namespace orv::ui {

namespace {

// What we put on the clipboard last; while the clipboard still holds it, new
// formats are added beside it.
const QMimeData* lastSet = nullptr;

// The application object must exist before Qt can hand out its clipboard, so it is ensured first.
QClipboard* board() {
    EnsureApplication();
    return QGuiApplication::clipboard();
}

// A copy of what we put on the clipboard (empty when another program owns
// it), to add one more format to.
QMimeData* ownCopy() {
    auto* out = new QMimeData;
    QClipboard* cb = board();
    const QMimeData* now = cb->mimeData();
    if (!now || now != lastSet) return out;
    for (const QString& f : now->formats()) out->setData(f, now->data(f));
    // An image is held as a variant, not as plain bytes, so it is copied separately.
    if (now->hasImage()) out->setImageData(now->imageData());
    return out;
}

}  // namespace

// The clipboard takes ownership of `d`; lastSet is kept for comparison only.
static void setOwn(QMimeData* d) {
    lastSet = d;
    board()->setMimeData(d);
}

void TQtClipboard::Clear() {
    lastSet = nullptr;
    board()->clear();
}

void TQtClipboard::SetData(const std::string& mime, const TClipboardBytes& bytes) {
    QMimeData* d = ownCopy();
    d->setData(ToQt(mime),
               QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    setOwn(d);
}

bool TQtClipboard::GetData(const std::string& mime, TClipboardBytes& bytes) const {
    const QMimeData* d = board()->mimeData();
    const QString m = ToQt(mime);
    if (!d || !d->hasFormat(m)) return false;
    const QByteArray a = d->data(m);
    bytes.assign(reinterpret_cast<const uint8_t*>(a.constData()),
                 reinterpret_cast<const uint8_t*>(a.constData()) + a.size());
    return true;
}

bool TQtClipboard::HasFormat(const std::string& mime) const {
    const QMimeData* d = board()->mimeData();
    if (!d) return false;
    // SetBitmap stores image data, not bytes under this name, so the question goes to hasImage.
    if (mime == kClipboardBitmapFormat) return d->hasImage();
    return d->hasFormat(ToQt(mime));
}

void TQtClipboard::SetBitmap(const TBitmap& bmp) {
    QMimeData* d = ownCopy();
    d->setImageData(ToQImage(bmp));
    setOwn(d);
}

bool TQtClipboard::GetBitmap(TBitmap& bmp) const {
    const QMimeData* d = board()->mimeData();
    if (!d || !d->hasImage()) return false;
    const QImage img = qvariant_cast<QImage>(d->imageData());
    if (img.isNull()) return false;
    FromQImage(img, bmp);
    return true;
}

void InstallQtClipboard() {
    static TQtClipboard clip;
    SetClipboard(&clip);
}

}  // namespace orv::ui
