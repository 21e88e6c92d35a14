#pragma once

// Loading pictures into PictureObject icons: the part of AlphaImage that needs no window.
// AlphaImage derives from this class; other programs may use it on its own.
//
// Failure convention: no failure reaches the caller. A failure inside a load (a bad array, an
// arithmetic overflow, a negative imaging status) is caught by the loader, its description goes to
// LastError, and the loader returns none. A failing graphics-layer status only ends the load with
// none; LastError keeps its old text.

#include "pictureobject.h"

#include <alphaimage/alphaimage_export.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace alphaimage {

class AlphaImageLoaderPrivate;

/// Loads pictures from files and bytes into icons, without a window. AlphaImage derives from it;
/// a program may use one on its own.
///
/// Threads: a loader used on its own may work on any thread, one thread at a time (each keeps
/// its own LastError() and frame decoder); several loaders may load on several threads at once.
/// The pictures it makes are never changed afterwards, so they may be handed to the GUI thread.
/// A loader that is an AlphaImage belongs to the GUI thread.
class ALPHAIMAGE_EXPORT AlphaImageLoader {
public:
    /// A loader that loads for device pixel ratio 1.
    AlphaImageLoader();
    /// Releases the frame decoder; the pictures made stay with whoever holds them.
    virtual ~AlphaImageLoader();
    AlphaImageLoader(const AlphaImageLoader&) = delete;
    AlphaImageLoader& operator=(const AlphaImageLoader&) = delete;

    /// Description of the most recent caught failure; never cleared.
    QString LastError() const;

    /// Loads a file (or a Qt resource path) as a new picture of kind PictureObject::Icon of the
    /// final size holding premultiplied pixels, or none (null) when it cannot be read. The
    /// caller holds the only reference. targetWidth, targetHeight: the size wanted in pixels; 0
    /// keeps the image's own width or height.
    ///
    /// Several resolutions: for a screen whose device pixel ratio is above 1 (the widget's own, or
    /// SetDevicePixelRatio() for a loader used on its own), loading "name.png" takes
    /// "name\@2x.png" (or "\@3x") beside it when there is one, as Qt's icons do: the smallest
    /// such factor not below the ratio, else the largest below it. The picture then holds that
    /// many pixels per pixel of its size (PictureObject::DevicePixelRatio()) and target sizes
    /// count in pixels of its size. With no such file, a scalable file (SVG) is drawn from its
    /// vectors at the smallest whole factor not below the ratio, and holds as many pixels per
    /// pixel; any other file, or one at ratio 1, is loaded as it is.
    PictureRef GdipLoadPicture(const QString& fileName, int32_t targetWidth = 0,
                               int32_t targetHeight = 0);
    /// As GdipLoadPicture(), from the bytes of an image file (the caller's array is only read),
    /// told the resolution of its bytes instead: devicePixelRatio 1 to 8. Empty bytes or a ratio
    /// beyond that range are refused into LastError().
    PictureRef GdipLoadPictureArray(const QByteArray& bytes, int32_t targetWidth = 0,
                                    int32_t targetHeight = 0, qreal devicePixelRatio = 1.0);
    /// As GdipLoadPicture(), through the frame decoder: frameIndex counts frames from 0 (one
    /// beyond the last gives none, a negative one is refused into LastError()); target sizes are
    /// reached with our high-quality bicubic scaler.
    PictureRef WicLoadPicture(const QString& fileName, int32_t targetWidth = 0,
                              int32_t targetHeight = 0, int32_t frameIndex = 0);
    /// As WicLoadPicture(), from bytes, with the ratio of GdipLoadPictureArray().
    PictureRef WicLoadPictureArray(const QByteArray& bytes, int32_t targetWidth = 0,
                                   int32_t targetHeight = 0, int32_t frameIndex = 0,
                                   qreal devicePixelRatio = 1.0);

    /// The device pixel ratio a loader used on its own loads files for (1 at first; only a
    /// ratio above 1 and up to 8 looks for \@2x files). A widget loads for the screen it is on
    /// and ignores this.
    void SetDevicePixelRatio(qreal ratio);

private:
    friend class AlphaImageLoaderPrivate;
    std::unique_ptr<AlphaImageLoaderPrivate> m_d;
};

}  // namespace alphaimage
