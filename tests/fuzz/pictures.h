// Pictures of every kind for the targets that do something with a picture: decoded from the
// input's bytes by one of the widget's own ways in, or made from a few of them.
#pragma once

#include "alphaimage/alphaimage.h"
#include "alphaimage/pictureobject.h"
#include "fuzz_input.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPicture>

using namespace alphaimage;

namespace fuzz {

// Every way outside bytes become a picture: the two loaders from an array, an SVG document and
// a recorded picture.
inline PictureRef PictureFromBytes(AlphaImageLoader& loader, int way, const QByteArray& bytes,
                                   int32_t width, int32_t height, int32_t frame) {
    switch (way) {
        case 0:
            return loader.GdipLoadPictureArray(bytes, width, height);
        case 1:
            return loader.WicLoadPictureArray(bytes, width, height, frame);
        case 2:
            return PictureObject::CreateEnhancedMetafile(bytes);
        default: {
            QPicture recorded;
            if (!bytes.isEmpty())
                recorded.setData(bytes.constData(), static_cast<uint>(bytes.size()));
            return PictureObject::CreateMetafile(recorded);
        }
    }
}

// A small picture of one of the five kinds, its pixels and size from the input.
inline PictureRef MadePicture(Input& in) {
    const int width = 1 + in.Pick(24), height = 1 + in.Pick(24);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, in.Bits32());
    switch (in.Pick(6)) {
        case 0:
            return PictureObject::CreateNone();
        case 1:
            return PictureObject::CreateBitmap(image);
        case 2:
            return PictureObject::CreateBitmap(image.convertToFormat(QImage::Format_RGB32));
        case 3:
            return PictureObject::CreateIcon(image, QImage());
        case 4: {
            QPicture recorded;
            QPainter painter(&recorded);
            // Braces read the four numbers in order.
            const QRectF area{in.Float(), in.Float(), in.Float(), in.Float()};
            painter.fillRect(area, QColor::fromRgba(in.Bits32()));
            painter.end();
            return PictureObject::CreateMetafile(recorded);
        }
        default:
            return PictureObject::CreateEnhancedMetafile(
                QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='12' "
                                  "height='9'><rect width='6' height='9' fill='red'/></svg>"));
    }
}

}  // namespace fuzz
