#pragma once

// Loading pictures into PictureObject icons and preparing any picture for drawing: the part of
// AlphaImage that needs no window. AlphaImage derives from this class; tests and other programs
// may use it on its own.
//
// Failure convention: no failure reaches the caller. A failure raised inside a guarded step (a bad
// array, an arithmetic overflow, a negative imaging status passed to pvRaiseOnFailure) is caught
// by that step, its description goes to LastError, and the step returns none or false. A failing
// graphics-layer status only ends the step with its failure value; LastError keeps its old text.

#include "pictureobject.h"

#include <alphaimage/alphaimage_export.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace alphaimage {

/// Loads pictures from files and bytes and prepares any picture for drawing, without a window.
/// AlphaImage derives from it; a program may use one on its own.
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
    QString LastError() const { return m_lastError; }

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
    /// count in pixels of its size. With no such file, or at ratio 1, the named file is loaded as
    /// it is.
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
    void SetDevicePixelRatio(qreal ratio) { m_devicePixelRatio = ratio; }

protected:
    /// \cond INTERNAL
    // The steps the library's own members are built of, and the hooks the widget answers: for
    // the library alone, whatever the header shows; the reference leaves them out.

    /// A raised failure: caught by the guarded step it arises in, never by the caller.
    class GuardFailure : public std::runtime_error {
    public:
        /// A failure with its number and the description LastError() will hold.
        GuardFailure(int32_t number, const QString& description);
        /// The failure's number: one of ours (positive) or an imaging status (negative).
        int32_t Number() const { return m_number; }

    private:
        int32_t m_number;
    };
    // Failure numbers of our own raised failures (the imaging statuses are negative).
    static constexpr int32_t ErrInvalidCall = 5;          ///< An invalid call or argument.
    static constexpr int32_t ErrOverflow = 6;             ///< An arithmetic overflow.
    static constexpr int32_t ErrSubscriptOutOfRange = 9;  ///< An index out of its range.

    // A frame positioned in its decoder; known inside the library only.
    class WicFrame;
    /// The loaders' last step: a new icon picture from exactly one source, a decoded image
    /// (straight or premultiplied ARGB32, released before returning; null for none) or a frame
    /// already positioned in its decoder. (w, h): the target size as floats, 0 for own size;
    /// ratio: pixels of the image per pixel of the picture's size; (w, h) count in the latter.
    PictureRef pvLoadPicture(QImage image, WicFrame* frame, float w, float h, qreal ratio = 1.0);

    /// Turns any picture into a straight-ARGB bitmap (Format_ARGB32) and the colour its key makes
    /// transparent (none when mask is -1); no picture gives a null bitmap and no key. True when
    /// both out-places were replaced; on false they keep what they held.
    bool pvPreparePicture(const PictureRef& p, int32_t mask, QImage& pictureBitmap,
                          std::optional<uint32_t>& pictureKey);

    /// A W x H 32-bit top-down surface, all pixels 0, Format_ARGB32_Premultiplied (byte order
    /// blue, green, red, alpha). False for a size the platform refuses (negative, or more than
    /// 256 MiB); a byte count beyond 32 bits raises an overflow, which is caught and recorded.
    bool pvCreateDib(int32_t W, int32_t H, QImage& dib);

    /// Stores the description of the failure being handled in LastError.
    void pvReportError(const std::exception& failure);
    /// The failure guard of an entry point or guarded step: runs step() and gives its result; a
    /// failure raised inside goes to pvReportError and gives the failure value instead (none, false
    /// or nothing). Defined where the library's steps are written.
    template <typename Step>
    auto pvGuarded(Step&& step);
    /// A negative status becomes a raised GuardFailure carrying it; anything else does nothing.
    static void pvRaiseOnFailure(int32_t status);
    /// The work budget of made pictures: a step it refuses raises the platform's "too large"
    /// status, which the step's guard records in LastError().
    static void pvRaiseOverBudget();
    /// Raises as pvRaiseOverBudget() for a positive size (in pixels) beyond the surface limit
    /// (8192 x 8192 pixels in all); other sizes are left to the step.
    static void pvRequireSurface(int64_t width, int64_t height);

    /// Horizontal twips per screen pixel; the widget answers from its site.
    virtual double ScreenTwipsPerPixelX() const { return 15.0; }
    /// The device pixel ratio files are loaded for; the widget answers from its site.
    virtual qreal pvLoadRatio() const { return m_devicePixelRatio; }
    /// The file to load for fileName at pvLoadRatio(), and the ratio of its pixels.
    QString pvBestResolution(const QString& fileName, qreal& ratio) const;
    /// Called after LastError took a new description; the widget announces it.
    virtual void pvLastErrorChanged() {}
    /// \endcond

private:
    class ImagingFactory;
    PictureRef pvWicLoad(const QString* fileName, const QByteArray* buffer, int32_t targetWidth,
                         int32_t targetHeight, int32_t frameIndex, qreal ratio);

    QString m_lastError;
    qreal m_devicePixelRatio = 1.0;
    std::unique_ptr<ImagingFactory> m_imagingFactory;  // made by the first frame load, then kept
};

}  // namespace alphaimage
