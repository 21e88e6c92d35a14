// Clipboard export: the picture converted as for display (no zoom, rotation or opacity), offered
// as image/bmp built from the standard bitmap block, and as a Qt image so that programs that ask
// for PNG get the same pixels with their alpha.
#include "alphaimage/alphaimage.h"
#include "picture/bitmap.h"
#include "picture/clipboarddib.h"
#include "picture/guardedstep.h"
#include "pixels/units.h"
#include "widget/alphaimage_p.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <optional>

namespace alphaimage {

bool AlphaImage::GdipSetClipboardDib(const PictureRef& picture) {
    return d->pvSetClipboard(picture, ClipboardDibFormat::Dib);
}

bool AlphaImage::GdipSetClipboardDibV5(const PictureRef& picture) {
    return d->pvSetClipboard(picture, ClipboardDibFormat::DibV5);
}

bool AlphaImagePrivate::pvSetClipboard(const PictureRef& picture, ClipboardDibFormat format) {
    return loader().pvGuarded([&]() -> bool {
        // Own out-places: the widget's PictureBitmap and PictureKey stay as they are.
        QImage bitmap;
        std::optional<uint32_t> key;
        if (!loader().pvPreparePicture(picture, m_maskColor, bitmap, key) || bitmap.isNull())
            return false;
        const imaging::LockedBits locked(bitmap, bitmap.rect(), QImage::Format_ARGB32,
                                         imaging::LockedBits::Read);
        if (!locked.isValid()) return false;

        // The pixels are copied once, from the locked rows into the file; the image for programs
        // that paste Qt images shares the prepared bitmap's pixels when the lock is over them.
        const uchar* bits = locked.bits();
        const QSize size = locked.size();
        auto file = BuildBmpFile(format, size.width(), size.height(),
                                 static_cast<int32_t>(locked.stride()), bits);
        if (!file) throw GuardFailure(ErrOverflow, QStringLiteral("Overflow"));

        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == nullptr) return false;
        auto mime = std::make_unique<QMimeData>();
        mime->setData(QStringLiteral("image/bmp"), *file);
        file.reset();
        mime->setImageData(
            bits == bitmap.constBits()
                ? bitmap
                : QImage(bits, size.width(), size.height(), locked.stride(), QImage::Format_ARGB32)
                      .copy());
        clipboard->setMimeData(mime.release());
        return true;
    });
}

}  // namespace alphaimage
