#pragma once

// The loader's state and the steps the library's own members are built of, behind
// AlphaImageLoader's one pointer: what only the library uses, so that none of it is part of the
// public header. The widget reaches its own loader's insides through AlphaImageLoaderPrivate::of.

#include "alphaimage/alphaimageloader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace alphaimage {

// What a loader asks of the widget it belongs to; a loader used on its own has none and answers
// for itself.
class LoaderHost {
public:
    virtual ~LoaderHost() = default;
    // Horizontal twips per screen pixel.
    virtual double ScreenTwipsPerPixelX() const = 0;
    // The device pixel ratio files are loaded for.
    virtual qreal LoadRatio() const = 0;
    // Called after LastError took a new description.
    virtual void LastErrorChanged() = 0;
};

class AlphaImageLoaderPrivate {
public:
    // The insides of a loader, const or not: a guarded step of a const member (saving the
    // properties) still records its failure in LastError.
    static AlphaImageLoaderPrivate& of(const AlphaImageLoader& loader) { return *loader.m_d; }

    // The widget that answers the hooks, or none (the loader answers: 15 twips a pixel, its own
    // ratio, no announcement). Set for as long as the widget lives.
    LoaderHost* host = nullptr;

    double ScreenTwipsPerPixelX() const { return host ? host->ScreenTwipsPerPixelX() : 15.0; }
    // The device pixel ratio files are loaded for.
    qreal pvLoadRatio() const { return host ? host->LoadRatio() : m_devicePixelRatio; }

    // The failure guard of an entry point or guarded step: runs step() and gives its result; a
    // failure raised inside goes to pvReportError and gives the failure value instead (none,
    // false or nothing). Defined in picture/guardedstep.h.
    template <typename Step>
    auto pvGuarded(Step&& step);
    // Stores the description of the failure being handled in LastError.
    void pvReportError(const std::exception& failure);

    // A frame positioned in its decoder (alphaimageloader.cpp).
    class WicFrame;
    // The loaders' last step: a new icon picture from exactly one source, a decoded image
    // (straight or premultiplied ARGB32, released before returning; null for none) or a frame
    // already positioned in its decoder. (w, h): the target size as floats, 0 for own size;
    // ratio: pixels of the image per pixel of the picture's size; (w, h) count in the latter.
    PictureRef pvLoadPicture(QImage image, WicFrame* frame, float w, float h, qreal ratio = 1.0);
    // The frame decoder's loaders, from a file or from bytes (exactly one is given).
    PictureRef pvWicLoad(const QString* fileName, const QByteArray* buffer, int32_t targetWidth,
                         int32_t targetHeight, int32_t frameIndex, qreal ratio);
    // The file to load for fileName at pvLoadRatio(), and the ratio of its pixels.
    QString pvBestResolution(const QString& fileName, qreal& ratio) const;

    // Turns any picture into a straight-ARGB bitmap (Format_ARGB32) and the colour its key makes
    // transparent (none when mask is -1); no picture gives a null bitmap and no key. True when
    // both out-places were replaced; on false they keep what they held.
    bool pvPreparePicture(const PictureRef& p, int32_t mask, QImage& pictureBitmap,
                          std::optional<uint32_t>& pictureKey);
    // A W x H 32-bit top-down surface, all pixels 0, Format_ARGB32_Premultiplied (byte order
    // blue, green, red, alpha). False for a size the platform refuses (negative, or more than
    // 256 MiB); a byte count beyond 32 bits raises an overflow, which is caught and recorded.
    bool pvCreateDib(int32_t W, int32_t H, QImage& dib);

    QString m_lastError;
    qreal m_devicePixelRatio = 1.0;
    // Nothing needs starting on our platform; the factory stands for the decoder settings we keep.
    struct ImagingFactory {
        int32_t sdkVersion;
    };
    std::optional<ImagingFactory> m_imagingFactory;  // made by the first frame load, then kept
};

}  // namespace alphaimage
