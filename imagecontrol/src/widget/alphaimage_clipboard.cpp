// Clipboard export: the picture converted as for display (no zoom, rotation or opacity), offered
// as image/bmp built from the standard bitmap block, and as a Qt image so that programs that ask
// for PNG get the same pixels with their alpha.
#include "alphaimage/alphaimage.h"
#include "picture/clipboarddib.h"
#include "picture/gdip.h"
#include "picture/guardedstep.h"
#include "pixels/units.h"
#include "widget/alphaimage_p.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace alphaimage {

using namespace gdip;

namespace {

// Unlocks the bitmap on every way out of the export.
class BitsLock {
public:
    BitsLock(GpBitmap* bitmap, BitmapData& data) : m_bitmap(bitmap), m_data(data) {}
    ~BitsLock() { GdipBitmapUnlockBits(m_bitmap, &m_data); }
    BitsLock(const BitsLock&) = delete;
    BitsLock& operator=(const BitsLock&) = delete;

private:
    GpBitmap* m_bitmap;
    BitmapData& m_data;
};

}  // namespace

bool AlphaImage::GdipSetClipboardDib(const PictureRef& picture) {
    return d->pvSetClipboard(picture, ClipboardDibFormat::Dib);
}

bool AlphaImage::GdipSetClipboardDibV5(const PictureRef& picture) {
    return d->pvSetClipboard(picture, ClipboardDibFormat::DibV5);
}

bool AlphaImagePrivate::pvSetClipboard(const PictureRef& picture, ClipboardDibFormat format) {
    return q->pvGuarded([&]() -> bool {
        // Own out-places: the widget's PictureBitmap and PictureKey stay as they are.
        BitmapPtr bitmap;
        ImageAttributesPtr key;
        if (!q->pvPreparePicture(picture, m_maskColor, bitmap, key) || !bitmap) return false;
        uint32_t width = 0;
        uint32_t height = 0;
        if (GdipGetImageWidth(bitmap.get(), &width) != Ok ||
            GdipGetImageHeight(bitmap.get(), &height) != Ok)
            return false;
        const GpRect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
        BitmapData locked;
        if (GdipBitmapLockBits(bitmap.get(), &whole, ImageLockModeRead, PixelFormat32bppARGB,
                               &locked) != Ok)
            return false;
        const BitsLock lock(bitmap.get(), locked);

        // The pixels are copied once, from the locked rows into the file; the image for programs
        // that paste Qt images shares the prepared bitmap's pixels when the lock is over them.
        const auto* bits = static_cast<const uchar*>(locked.Scan0);
        auto file = BuildBmpFile(format, static_cast<int32_t>(locked.Width),
                                 static_cast<int32_t>(locked.Height), locked.Stride, bits);
        if (!file)
            throw AlphaImage::GuardFailure(AlphaImage::ErrOverflow, QStringLiteral("Overflow"));

        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == nullptr) return false;
        auto mime = std::make_unique<QMimeData>();
        mime->setData(QStringLiteral("image/bmp"), *file);
        file.reset();
        mime->setImageData(bits == bitmap->image.constBits()
                               ? bitmap->image
                               : QImage(bits, static_cast<int>(locked.Width),
                                        static_cast<int>(locked.Height), locked.Stride,
                                        QImage::Format_ARGB32)
                                     .copy());
        clipboard->setMimeData(mime.release());
        return true;
    });
}

}  // namespace alphaimage
