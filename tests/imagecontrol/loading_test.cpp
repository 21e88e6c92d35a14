// Loading pictures into icons and preparing pictures of every kind for drawing.

#include "fixtures.h"
#include "russian_catalogue.h"

#include "alphaimage/alphaimageloader.h"
#include "picture/bitmap.h"
#include "picture/draw.h"
#include "picture/loader_private.h"
#include "pixels/units.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

using namespace alphaimage;

namespace {

// A loader whose inside steps the tests call directly.
class Loader : public AlphaImageLoader {
public:
    // Reaches the loader's private part through AlphaImageLoaderPrivate::of. False means no
    // surface was made; whether a reason was recorded has to be read from LastError, since an
    // empty size fails silently.
    bool pvCreateDib(int32_t w, int32_t h, QImage& dib) {
        return AlphaImageLoaderPrivate::of(*this).pvCreateDib(w, h, dib);
    }
    // Fills both out-places from one picture. An empty key after success means that nothing is to
    // be keyed out, which is a different result from a failed call.
    bool pvPreparePicture(const PictureRef& p, int32_t mask, QImage& bitmap,
                          std::optional<uint32_t>& key) {
        return AlphaImageLoaderPrivate::of(*this).pvPreparePicture(p, mask, bitmap, key);
    }
};

// The four loaders over one file, so that each case runs through all of them.
struct LoaderKind {
    // Goes into SCOPED_TRACE, so that a failure inside a loop tells which loader it came from.
    const char* name;
    // A width or height of 0 keeps the image's own side, each independently of the other.
    std::function<PictureRef(Loader&, const QString& path, int32_t w, int32_t h)> load;
};

// An unreadable file gives an empty array instead of a failure here; the array loaders refuse an
// empty array, so the mistake shows up as a load that gave nothing.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The array loaders get the same bytes that the path loaders open for themselves, so one
// expectation holds for all the entries. None of them passes a frame index; tests about frames
// call the Wic loaders directly.
const LoaderKind loaders[] = {
    {"GdipLoadPicture",
     [](Loader& l, const QString& p, int32_t w, int32_t h) { return l.GdipLoadPicture(p, w, h); }},
    {"GdipLoadPictureArray", [](Loader& l, const QString& p, int32_t w,
                                int32_t h) { return l.GdipLoadPictureArray(readAll(p), w, h); }},
    {"WicLoadPicture",
     [](Loader& l, const QString& p, int32_t w, int32_t h) { return l.WicLoadPicture(p, w, h); }},
    {"WicLoadPictureArray", [](Loader& l, const QString& p, int32_t w,
                               int32_t h) { return l.WicLoadPictureArray(readAll(p), w, h); }},
};

// A picture gives its size in HIMETRIC units, hundredths of a millimetre. 15 twips a pixel is 96
// pixels an inch (1440 / 15), the scale at which a loaded image's size comes back as its own pixel
// count.
QSize pixelSize(const PictureRef& p) {
    return {pvHimetricToPixels(p->Width(), 15.0), pvHimetricToPixels(p->Height(), 15.0)};
}

// Reads the stored 32-bit word as it is, whereas QImage::pixel would convert a premultiplied one
// to straight colour. The image must have a 32-bit format and x and y must lie inside it; nothing
// here checks that.
uint32_t pixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

// Reads a prepared bitmap through the drawing layer's own reader. When that gives no value the
// test is marked failed and goes on with a conspicuous colour, so an empty optional is never
// dereferenced.
uint32_t bitmapPixel(const QImage& bitmap, int x, int y) {
    const std::optional<uint32_t> value = imaging::readPixel(bitmap, x, y);
    EXPECT_TRUE(value);
    return value.value_or(0xDEADBEEF);
}

using fixtures::channelDistance;

// Gives each test a temporary directory of its own, removed with the fixture, so files written
// under the same name in two tests don't meet.
class Loading : public ::testing::Test {
protected:
    // The assertions are fatal on purpose: GoogleTest doesn't run the test body after a fatal
    // failure in SetUp, so no test goes on without its picture.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        known = dir.filePath("known.png");
        ASSERT_TRUE(fixtures::writeFile(known, fixtures::encode(fixtures::straight3x2())));
    }
    // Returns the path even when the write failed. ASSERT can't be used in a function that returns
    // a value, so a failed write is only noted and the test carries on.
    QString file(const QString& name, const QByteArray& bytes) {
        QString path = dir.filePath(name);
        EXPECT_TRUE(fixtures::writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
    // Path of the 3 x 2 picture with straight alpha that SetUp writes.
    QString known;
};

TEST_F(Loading, EveryLoaderGivesAnIconOfTheImagesSizeWithPremultipliedPixels) {
    const QImage source = fixtures::straight3x2();
    for (const LoaderKind& kind : loaders) {
        SCOPED_TRACE(kind.name);
        // A new loader for each kind, so that the empty LastError checked below can't be hidden or
        // spoiled by another kind's load.
        Loader loader;
        const PictureRef p = kind.load(loader, known, 0, 0);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Type(), PictureObject::Icon);
        // Handle 0 belongs to the empty picture, so a loaded one must have another.
        EXPECT_NE(p->Handle(), 0u);
        EXPECT_EQ(pixelSize(p), QSize(3, 2));
        EXPECT_EQ(p->IconColour().format(), QImage::Format_ARGB32_Premultiplied);
        // The expected values are made from the straight source with the library's own
        // premultiplying function and compared exactly. At size 0, 0 nothing is resampled, so no
        // rounding tolerance is needed.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixelAt(p->IconColour(), x, y), pixels::premultiplied(source.pixel(x, y)))
                    << x << "," << y;
        EXPECT_EQ(p->IconMask().format(), QImage::Format_Mono);
        EXPECT_EQ(p->IconMask().size(), QSize(3, 2));
        EXPECT_TRUE(loader.LastError().isEmpty());
    }
}

// Each side is replaced on its own and the proportions are not kept: asking 6 x 0 of the 3 x 2
// picture gives 6 x 2, not 6 x 4.
TEST_F(Loading, TargetSizeReplacesOnlyTheNonZeroSides) {
    struct Case {
        int32_t w, h;
        QSize expected;
    };
    const Case cases[] = {{0, 0, {3, 2}}, {6, 0, {6, 2}}, {0, 50, {3, 50}}, {7, 5, {7, 5}}};
    for (const LoaderKind& kind : loaders)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.w) + "x" +
                         std::to_string(c.h));
            Loader loader;
            const PictureRef p = kind.load(loader, known, c.w, c.h);
            ASSERT_TRUE(p);
            // The size is checked twice, as the picture states it in HIMETRIC and as its pixel
            // buffer really has it, since the two could drift apart.
            EXPECT_EQ(pixelSize(p), c.expected);
            EXPECT_EQ(p->IconColour().size(), c.expected);
        }
}

TEST_F(Loading, ScalingAnOpaqueImageKeepsItOpaqueAndItsColour) {
    // 5 x 4 to 13 x 9 is no whole-number scale on either side, so target pixels fall between
    // source pixels. The edges matter most: a filter that took in transparent pixels from outside
    // the image would darken them and lower their alpha.
    const QString path = file("blue.png", fixtures::encode(fixtures::filled(5, 4, 0xFF2040C0u)));
    for (const LoaderKind& kind : loaders) {
        SCOPED_TRACE(kind.name);
        Loader loader;
        const PictureRef p = kind.load(loader, path, 13, 9);
        ASSERT_TRUE(p);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_LE(channelDistance(pixelAt(p->IconColour(), x, y), 0xFF2040C0u), 1)
                    << x << "," << y;
    }
}

// Only the loaders that take a path are tried, since the name never reaches the array loaders.
TEST_F(Loading, FileNameWithCyrillicLettersAndSpacesLoads) {
    const QString path =
        file(QStringLiteral("Карта игрока 1.png"), fixtures::encode(fixtures::straight3x2()));
    Loader loader;
    EXPECT_TRUE(loader.GdipLoadPicture(path));
    EXPECT_TRUE(loader.WicLoadPicture(path));
}

TEST_F(Loading, FramesOfAMultiPageImage) {
    // The frames differ in size as well as colour, so a loader that returned the wrong one is
    // caught by the size alone.
    const QString path =
        file("two.tif", fixtures::multiPageTiff({fixtures::filled(2, 2, 0xFFFF0000u),
                                                 fixtures::filled(4, 3, 0x800000FFu)}));
    Loader loader;
    const PictureRef first = loader.WicLoadPicture(path, 0, 0, 0);
    const PictureRef second = loader.WicLoadPicture(path, 0, 0, 1);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(pixelSize(first), QSize(2, 2));
    EXPECT_EQ(pixelAt(first->IconColour(), 1, 1), 0xFFFF0000u);
    EXPECT_EQ(pixelSize(second), QSize(4, 3));
    // The half-transparent blue 0x800000FF is stored premultiplied as 0x80000080: 255 * 128 / 255
    // is 128.
    EXPECT_EQ(pixelAt(second->IconColour(), 3, 2), pixels::premultiplied(0x800000FFu));
    const PictureRef fromArray = loader.WicLoadPictureArray(readAll(path), 0, 0, 1);
    ASSERT_TRUE(fromArray);
    EXPECT_EQ(pixelSize(fromArray), QSize(4, 3));
    // The still-image loader takes the first frame.
    const PictureRef still = loader.GdipLoadPicture(path);
    ASSERT_TRUE(still);
    EXPECT_EQ(pixelSize(still), QSize(2, 2));
    EXPECT_TRUE(loader.LastError().isEmpty());
}

// Every frame below the count loads through both frame loaders, whether the format's decoder can
// jump to a frame (TIFF, ICO) or only reads its frames in turn (GIF).
TEST_F(Loading, EveryFrameOfEveryMultiFrameFormat) {
    // All frames have one size here, so only the colour tells them apart: index 0 must be red, 1
    // blue and 2 green. The colours are pure and opaque, so a palette format such as GIF can hold
    // them exactly.
    const std::vector<QImage> frames = {fixtures::filled(4, 3, 0xFFFF0000u),
                                        fixtures::filled(4, 3, 0xFF0000FFu),
                                        fixtures::filled(4, 3, 0xFF00FF00u)};
    const struct {
        const char* name;
        QByteArray bytes;
    } formats[] = {
        {"tif", fixtures::multiPageTiff(frames)},
        {"gif", fixtures::multiFrameGif(frames)},
        {"ico", fixtures::multiImageIco(frames)},
        {"webp", fixtures::animatedWebp(frames)},
    };
    // A format is passed over when its fixture could make no bytes or Qt has no reader for it. For
    // anything but WebP that counts as a failure, so a missing plugin can't quietly shrink the
    // test.
    for (const auto& format : formats) {
        if (format.bytes.isEmpty() ||
            !QImageReader::supportedImageFormats().contains(QByteArray(format.name))) {
            // Animated WebP only where its plugin is installed; the others come with Qt's own.
            if (QByteArray(format.name) != "webp")
                ADD_FAILURE() << "no " << format.name << " reader";
            continue;
        }
        const QString path = file(QStringLiteral("frames.") + format.name, format.bytes);
        // One loader serves all the frames of a format, so the check for an empty LastError at the
        // end covers every load, the one past the end included.
        Loader loader;
        for (int32_t index = 0; index < 3; ++index) {
            const PictureRef fromFile = loader.WicLoadPicture(path, 0, 0, index);
            const PictureRef fromArray = loader.WicLoadPictureArray(format.bytes, 0, 0, index);
            for (const PictureRef& picture : {fromFile, fromArray}) {
                ASSERT_TRUE(picture) << format.name << " frame " << index << ": "
                                     << loader.LastError().toStdString();
                EXPECT_EQ(pixelSize(picture), QSize(4, 3)) << format.name;
                EXPECT_EQ(pixelAt(picture->IconColour(), 2, 1),
                          frames[static_cast<size_t>(index)].pixel(2, 1))
                    << format.name << " frame " << index;
            }
        }
        // With three frames the last index is 2. Index 3 gives no picture but is not an error to
        // record.
        EXPECT_FALSE(loader.WicLoadPicture(path, 0, 0, 3)) << format.name << ": past the end";
        EXPECT_TRUE(loader.LastError().isEmpty()) << format.name;
    }
}

// ru_maxrss is the process's highest resident size so far, in kilobytes on Linux. It never falls,
// so memory that was used and already freed again still shows.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every case must give no picture; what differs is whether LastError is filled. A missing or
// undecodable file is silent from the Gdip loaders and recorded by the Wic ones, while negative
// sizes are silent from both.
TEST_F(Loading, BadInputGivesNoneAndRecordsOnlyRaisedFailures) {
    const QByteArray png = fixtures::encode(fixtures::straight3x2());
    const QString missing = dir.filePath("missing.png");
    const QString directory = dir.filePath("folder.png");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    const QString empty = file("empty.png", {});
    const QString truncated = file("truncated.png", png.left(png.size() / 2));
    const QString text = file("text.png", "this is not a picture at all, only words");
    // The header claims 100000 x 100000 pixels, 40 GB at four bytes each, in a small file. The
    // refusal has to come from the claimed size, before any pixels are made room for.
    const QString huge = file("huge.png", fixtures::pngClaiming(100000, 100000));
    const QString frames =
        file("two.tif", fixtures::multiPageTiff({fixtures::filled(2, 2, 0xFFFF0000u),
                                                 fixtures::filled(2, 2, 0xFF00FF00u)}));

    struct Case {
        const char* name;
        std::function<PictureRef(Loader&)> load;
        // Whether LastError must hold a text after the load; false requires it to be empty.
        bool recorded;
    };
    // Frame indexes are not all treated alike: with two frames, index 2 and index 7 are silent,
    // but -1 is recorded. A still image counts as having one frame, so its index 1 is past the
    // end.
    const Case cases[] = {
        {"gdi+ missing file", [&](Loader& l) { return l.GdipLoadPicture(missing); }, false},
        {"gdi+ directory", [&](Loader& l) { return l.GdipLoadPicture(directory); }, false},
        {"gdi+ empty file", [&](Loader& l) { return l.GdipLoadPicture(empty); }, false},
        {"gdi+ truncated file", [&](Loader& l) { return l.GdipLoadPicture(truncated); }, false},
        {"gdi+ not an image", [&](Loader& l) { return l.GdipLoadPicture(text); }, false},
        {"gdi+ header of 100000 x 100000", [&](Loader& l) { return l.GdipLoadPicture(huge); },
         true},
        {"gdi+ empty array", [&](Loader& l) { return l.GdipLoadPictureArray({}); }, true},
        {"gdi+ array not an image", [&](Loader& l) { return l.GdipLoadPictureArray("no picture"); },
         false},
        {"gdi+ negative width", [&](Loader& l) { return l.GdipLoadPicture(known, -5, 0); }, false},
        {"gdi+ negative height", [&](Loader& l) { return l.GdipLoadPictureArray(png, 0, -1); },
         false},
        {"wic missing file", [&](Loader& l) { return l.WicLoadPicture(missing); }, true},
        {"wic directory", [&](Loader& l) { return l.WicLoadPicture(directory); }, true},
        {"wic empty file", [&](Loader& l) { return l.WicLoadPicture(empty); }, true},
        {"wic truncated file", [&](Loader& l) { return l.WicLoadPicture(truncated); }, true},
        {"wic not an image", [&](Loader& l) { return l.WicLoadPicture(text); }, true},
        {"wic header of 100000 x 100000", [&](Loader& l) { return l.WicLoadPicture(huge); }, true},
        {"wic empty array", [&](Loader& l) { return l.WicLoadPictureArray({}); }, true},
        {"wic negative size", [&](Loader& l) { return l.WicLoadPicture(known, -3, -3); }, false},
        {"wic frame equal to the count",
         [&](Loader& l) { return l.WicLoadPicture(frames, 0, 0, 2); }, false},
        {"wic frame past the end",
         [&](Loader& l) { return l.WicLoadPictureArray(readAll(frames), 0, 0, 7); }, false},
        {"wic frame -1", [&](Loader& l) { return l.WicLoadPicture(frames, 0, 0, -1); }, true},
        {"wic still image frame 1", [&](Loader& l) { return l.WicLoadPicture(known, 0, 0, 1); },
         false},
    };
    // Taken after all the inputs were built, so the memory spent on encoding them is already in
    // the starting peak.
    const long before = peakKilobytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LastError outlives later loads, so a loader shared between cases would carry one case's
        // text into the next.
        Loader loader;
        EXPECT_FALSE(c.load(loader));
        EXPECT_EQ(!loader.LastError().isEmpty(), c.recorded) << loader.LastError().toStdString();
    }
    // The peak may grow by less than 64 MB over all the cases together, which leaves room for the
    // decoders' own work but not for the huge picture.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "a refused picture must not be allocated";
}

// LastError is the last recorded failure, not the state of the last call. Neither a success nor a
// silent failure touches it; only the next recorded failure replaces it, here the empty array with
// another text.
TEST_F(Loading, LastErrorSurvivesLaterSuccessesAndUnrecordedFailures) {
    Loader loader;
    EXPECT_FALSE(loader.WicLoadPicture(dir.filePath("missing.png")));
    const QString recorded = loader.LastError();
    ASSERT_FALSE(recorded.isEmpty());
    EXPECT_TRUE(loader.GdipLoadPicture(known));
    EXPECT_TRUE(loader.WicLoadPicture(known));
    EXPECT_FALSE(loader.GdipLoadPicture(dir.filePath("missing.png")));
    EXPECT_EQ(loader.LastError(), recorded);
    EXPECT_FALSE(loader.GdipLoadPictureArray({}));
    EXPECT_NE(loader.LastError(), recorded);
}

TEST(CreateDib, OverflowAndSizesBeyondTheSurfaceLimitAreRecordedAnEmptySizeIsNot) {
    Loader loader;
    QImage dib;
    // A new surface is premultiplied and cleared: its last pixel, at 2, 1, reads 0.
    EXPECT_TRUE(loader.pvCreateDib(3, 2, dib));
    EXPECT_EQ(dib.size(), QSize(3, 2));
    EXPECT_EQ(dib.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pixelAt(dib, 2, 1), 0u);
    // A zero or slightly negative side gives no surface and no record, which is why LastError is
    // still empty after both calls.
    EXPECT_FALSE(loader.pvCreateDib(-3, 2, dib));
    EXPECT_FALSE(loader.pvCreateDib(0, 2, dib));
    EXPECT_TRUE(loader.LastError().isEmpty());
    // 8192 x 8192 is 67108864 pixels, or 268435456 bytes at four each, and is still accepted.
    EXPECT_TRUE(loader.pvCreateDib(8192, 8192, dib)) << "the surface limit itself";
    // Puts a small image in the out-place, which also lets go of the large surface. All calls from
    // here on fail, so finding 3 x 2 at the end shows that none of them wrote to it.
    dib = QImage(3, 2, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(loader.pvCreateDib(8193, 8192, dib));  // one row more than a surface may hold
    EXPECT_TRUE(loader.LastError().contains(QStringLiteral("слишком велико")))
        << loader.LastError().toStdString();
    // W * 4 * H beyond 32 bits, the last with both products beyond 64 bits too.
    for (const auto& [w, h] : {std::pair{40000, 20000}, std::pair{INT32_MAX, INT32_MAX},
                               std::pair{INT32_MIN, INT32_MIN}, std::pair{INT32_MIN, 1}}) {
        // Fills LastError with the "too large" text first. If the overflowing call recorded
        // nothing, that text would still be there and the check below would fail. 40000 x 20000
        // needs 3200000000 bytes, more than the 2147483647 a signed 32-bit number holds.
        loader.pvCreateDib(8193, 8192, dib);
        EXPECT_FALSE(loader.pvCreateDib(w, h, dib)) << w << " x " << h;
        EXPECT_FALSE(loader.LastError().contains(QStringLiteral("слишком велико")))
            << w << " x " << h << ": " << loader.LastError().toStdString();
    }
    EXPECT_EQ(dib.size(), QSize(3, 2)) << "a failed call leaves the out-place alone";
}

// The source texts are English; the Russian catalogue, installed by the tests' main as by the
// game, gives today's Russian ones with the status code kept.
TEST(CreateDib, ARefusalReadsInEnglishWithoutTheCatalogueAndInRussianWithIt) {
    Loader loader;
    QImage dib;
    // The catalogue is one object shared by the whole program, so it must be installed again
    // before the test ends or later tests would read English texts.
    ASSERT_TRUE(QCoreApplication::removeTranslator(&RussianCatalogue()));
    EXPECT_FALSE(loader.pvCreateDib(8193, 8192, dib));
    // The English text is copied while the catalogue is out and compared only once it is back, so
    // a mismatch can't leave the program without its translator.
    const QString english = loader.LastError();
    ASSERT_TRUE(QCoreApplication::installTranslator(&RussianCatalogue()));
    EXPECT_EQ(english, "The image is too large (0x88982f8c)");
    EXPECT_FALSE(loader.pvCreateDib(8193, 8192, dib));
    EXPECT_EQ(loader.LastError(), "Изображение слишком велико (0x88982f8c)");
}

// --- Preparation

class Preparing : public Loading {
protected:
    // The out-places and the loader are shared by all the calls in one test, so each preparation
    // meets the results of the one before it. Several tests rely on this to see whether old
    // results are cleared, replaced or kept.
    QImage bitmap;
    std::optional<uint32_t> key;
    Loader loader;
};

TEST_F(Preparing, LoadedPictureGivesStraightPixelsAndTheMaskKey) {
    const PictureRef p = loader.GdipLoadPicture(known);
    ASSERT_TRUE(p);
    // The icon's pixels are premultiplied and the prepared bitmap's are straight, so the colours
    // have been divided by alpha again. That can be off by one, hence the tolerance below, while
    // alpha itself must be exact.
    ASSERT_TRUE(loader.pvPreparePicture(p, 0x00FF00FF, bitmap, key));
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32);
    const QImage source = fixtures::straight3x2();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t expected = source.pixel(x, y);
            const uint32_t got = bitmapPixel(bitmap, x, y);
            EXPECT_EQ(got >> 24, expected >> 24);
            if ((expected >> 24) != 0) {  // a transparent pixel keeps no colour
                EXPECT_LE(channelDistance(got, expected), 1) << x << "," << y;
            }
        }
    ASSERT_TRUE(key);
    // The mask 0x00FF00FF comes back as 0xFFFF00FF: the key is a full opaque colour, not the bare
    // 24-bit value.
    EXPECT_EQ(*key, 0xFFFF00FFu);

    // -1: no key at all.
    ASSERT_TRUE(loader.pvPreparePicture(p, -1, bitmap, key));
    EXPECT_FALSE(bitmap.isNull());
    EXPECT_FALSE(key);
}

TEST_F(Preparing, NoPictureClearsBothPlacesAndSucceeds) {
    // A real picture is prepared first so that there is something to clear; with fresh out-places
    // the checks would pass even if nothing were done. The same is repeated before the empty
    // picture object.
    ASSERT_TRUE(loader.pvPreparePicture(loader.GdipLoadPicture(known), 0x00FF00FF, bitmap, key));
    EXPECT_TRUE(loader.pvPreparePicture(nullptr, 0x00FF00FF, bitmap, key));
    EXPECT_TRUE(bitmap.isNull());
    EXPECT_FALSE(key);
    ASSERT_TRUE(loader.pvPreparePicture(loader.GdipLoadPicture(known), 0x00FF00FF, bitmap, key));
    EXPECT_TRUE(loader.pvPreparePicture(PictureObject::CreateNone(), 0x00FF00FF, bitmap, key));
    EXPECT_TRUE(bitmap.isNull());
}

TEST_F(Preparing, OpaqueImageTakesTheAlphaPathTransparentImageTheMaskPath) {
    // The two images differ only in alpha. Premultiplying turns the clear one into nothing but
    // zero bytes, so pvBufferHasAlpha finds no alpha in it, just as in an icon that never had any.
    const QString opaque =
        file("opaque.png", fixtures::encode(fixtures::filled(4, 3, 0xFF336699u)));
    const QString clear = file("clear.png", fixtures::encode(fixtures::filled(4, 3, 0x00336699u)));
    const PictureRef o = loader.GdipLoadPicture(opaque);
    ASSERT_TRUE(o);
    EXPECT_TRUE(pvBufferHasAlpha(o->IconColour().constBits(), o->IconColour().sizeInBytes()));
    ASSERT_TRUE(loader.pvPreparePicture(o, -1, bitmap, key));
    EXPECT_EQ(bitmapPixel(bitmap, 3, 2), 0xFF336699u);

    const PictureRef c = loader.GdipLoadPicture(clear);
    ASSERT_TRUE(c);
    EXPECT_FALSE(pvBufferHasAlpha(c->IconColour().constBits(), c->IconColour().sizeInBytes()));
    // With no alpha in the colours, transparency must come from the mask the loader made. Were the
    // mask wrong, the picture would come out as solid black.
    ASSERT_TRUE(loader.pvPreparePicture(c, -1, bitmap, key));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bitmapPixel(bitmap, x, y) >> 24, 0u)
                << "a transparent image stays transparent";
}

TEST_F(Preparing, IconWithoutAlphaTakesTransparencyFromItsMask) {
    QImage colour(2, 1, QImage::Format_ARGB32_Premultiplied);
    // Colours with zero alpha, as in an icon that has no alpha channel. QImage::setPixel stores
    // the word unchanged in this format, so the colour survives although a true premultiplied
    // pixel with alpha 0 would be 0.
    colour.setPixel(0, 0, 0x00123456u);
    colour.setPixel(1, 0, 0x00ABCDEFu);
    QImage mask(2, 1, QImage::Format_Mono);
    // In a Mono image setPixel takes a table index, not a colour. Index 0 is black and makes the
    // pixel opaque, index 1 is white and makes it transparent.
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.setPixel(0, 0, 0);
    mask.setPixel(1, 0, 1);
    ASSERT_TRUE(loader.pvPreparePicture(PictureObject::CreateIcon(colour, mask), -1, bitmap, key));
    // The mask supplies the missing alpha: 0x00123456 becomes 0xFF123456.
    EXPECT_EQ(bitmapPixel(bitmap, 0, 0), 0xFF123456u);
    EXPECT_EQ(bitmapPixel(bitmap, 1, 0) >> 24, 0u);
}

TEST_F(Preparing, BitmapKindsWithAndWithoutAlphaAndWithAPalette) {
    // An opaque bitmap: its own pixels, opaque.
    ASSERT_TRUE(loader.pvPreparePicture(
        PictureObject::CreateBitmap(
            fixtures::filled(2, 2, 0xFF102030u).convertToFormat(QImage::Format_RGB32)),
        0x00FF00FF, bitmap, key));
    EXPECT_EQ(bitmapPixel(bitmap, 1, 1), 0xFF102030u);

    // A bitmap with alpha keeps its alpha.
    ASSERT_TRUE(loader.pvPreparePicture(PictureObject::CreateBitmap(fixtures::straight3x2()), -1,
                                        bitmap, key));
    EXPECT_EQ(bitmapPixel(bitmap, 1, 0), 0xFF00FF00u);
    // The source was already straight, so 0x80FF0000 must come back exactly, without the tolerance
    // that a loaded icon needs.
    EXPECT_EQ(bitmapPixel(bitmap, 0, 0), 0x80FF0000u);

    // An indexed bitmap shows the picture's palette, not the image's own table.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    // The image's own table is black and white and the picture's palette red and blue, so the
    // colours read back show which of them was used. qRgb(200, 0, 0) is 0xFFC80000.
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    ASSERT_TRUE(loader.pvPreparePicture(
        PictureObject::CreateBitmap(indexed, {qRgb(200, 0, 0), qRgb(0, 0, 200)}), -1, bitmap, key));
    EXPECT_EQ(bitmapPixel(bitmap, 0, 0), 0xFFC80000u);
    EXPECT_EQ(bitmapPixel(bitmap, 1, 0), 0xFF0000C8u);
}

// Draws the prepared bitmap through its key at identity onto a transparent surface.
QImage drawnThroughKey(const QImage& bitmap, const std::optional<uint32_t>& key) {
    QImage surface(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Once cleared, a pixel that the key drops reads exactly
    // 0.
    surface.fill(0);
    const std::optional<imaging::Canvas> canvas = imaging::canvasOn(surface);
    EXPECT_TRUE(canvas);
    // Canvas creation has already been marked as failed here; returning the cleared surface avoids
    // using an empty optional.
    if (!canvas) return surface;
    const auto w = static_cast<float>(surface.width()), h = static_cast<float>(surface.height());
    // Held in a named variable because drawImage takes a pointer to it, which must stay valid
    // during the call. Without a key the pointer is null and magenta is drawn like any other
    // colour.
    const std::optional<imaging::Attributes> attributes =
        key ? std::optional(imaging::Attributes::keyedOn(*key)) : std::nullopt;
    EXPECT_EQ(imaging::drawImage(*canvas, bitmap, QRectF(0, 0, w, h), QRectF(0, 0, w, h),
                                 attributes ? &*attributes : nullptr),
              imaging::DrawStatus::Ok);
    return surface;
}

TEST_F(Preparing, VectorPicturesAreDrawnOverMagentaAndAlwaysKeyIt) {
    QPicture recorded;
    {
        QPainter painter(&recorded);
        painter.setPen(Qt::NoPen);
        painter.fillRect(QRect(0, 0, 20, 10), QColor(0, 0, 0, 0));  // fixes the bounding rectangle
        painter.fillRect(QRect(0, 0, 10, 10), QColor(200, 30, 40));
    }
    // The same scene as the recorded one, so one set of probes serves both: the left ten columns
    // are filled and the right ten are left bare.
    const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">
        <rect x="0" y="0" width="10" height="10" fill="rgb(200,30,40)"/></svg>)svg";
    const PictureRef pictures[] = {PictureObject::CreateMetafile(recorded),
                                   PictureObject::CreateEnhancedMetafile(svg)};
    for (const PictureRef& p : pictures) {
        ASSERT_TRUE(p);
        SCOPED_TRACE(p->Type());
        EXPECT_EQ(pixelSize(p), QSize(20, 10));
        ASSERT_TRUE(loader.pvPreparePicture(p, -1, bitmap, key))
            << "-1 is ignored for vector pictures";
        ASSERT_TRUE(key);
        EXPECT_EQ(*key, 0xFFFF00FFu);
        // rgb(200,30,40) is C8 1E 28 in hexadecimal. Column 2 lies well inside the fill and column
        // 15 well outside it, away from any smoothing at the edge.
        EXPECT_EQ(bitmapPixel(bitmap, 2, 5), 0xFFC81E28u);
        EXPECT_EQ(bitmapPixel(bitmap, 15, 5), 0xFFFF00FFu) << "uncovered background is magenta";
        const QImage drawn = drawnThroughKey(bitmap, key);
        EXPECT_EQ(pixelAt(drawn, 2, 5), 0xFFC81E28u);
        EXPECT_EQ(pixelAt(drawn, 15, 5), 0u);
    }
}

TEST_F(Preparing, MagentaPixelsOfALoadedPictureAreKeyedOutUnlessTheMaskIsMinusOne) {
    // One pixel in the key colour and one in green: the first must vanish under the mask, the
    // second must stay whatever the mask is.
    QImage image = fixtures::filled(2, 1, 0xFFFF00FFu);
    image.setPixel(1, 0, 0xFF00FF00u);
    const PictureRef p = loader.GdipLoadPictureArray(fixtures::encode(image));
    ASSERT_TRUE(p);
    ASSERT_TRUE(loader.pvPreparePicture(p, 0x00FF00FF, bitmap, key));
    QImage drawn = drawnThroughKey(bitmap, key);
    EXPECT_EQ(pixelAt(drawn, 0, 0), 0u);
    EXPECT_EQ(pixelAt(drawn, 1, 0), 0xFF00FF00u);
    // The same picture with -1: the magenta pixel is now drawn opaque, so the keying came from the
    // mask and not from the loading.
    ASSERT_TRUE(loader.pvPreparePicture(p, -1, bitmap, key));
    drawn = drawnThroughKey(bitmap, key);
    EXPECT_EQ(pixelAt(drawn, 0, 0), 0xFFFF00FFu);
}

TEST_F(Preparing, AFailedPreparationKeepsThePreviousResults) {
    ASSERT_TRUE(loader.pvPreparePicture(loader.GdipLoadPicture(known), 0x00FF00FF, bitmap, key));
    // QImage's cacheKey changes when the image is modified or replaced by another, so an equal key
    // at the end means the very same bitmap is still in place, not just one that looks alike.
    const qint64 before = bitmap.cacheKey();
    // At a tiny twips-per-pixel the picture needs a surface beyond the surface limit; at a tinier
    // one its byte count overflows. Both are recorded, and either way the old results stay.
    class Dense : public Loader, LoaderHost {
    public:
        // The loader keeps a pointer to this same object as its host, so a Dense must stay where
        // it was built; a copy would still ask the first one.
        explicit Dense(double t) : twips(t) { AlphaImageLoaderPrivate::of(*this).host = this; }
        double ScreenTwipsPerPixelX() const override { return twips; }
        qreal LoadRatio() const override { return 1.0; }
        void LastErrorChanged() override {}
        double twips;
    };
    // The 3 x 2 picture measures 45 x 30 twips. At 0.003 twips a pixel that is about 15000 x
    // 10000, well beyond 8192 x 8192 pixels; at 0.001 about 45000 x 30000, some 5.4 billion bytes,
    // which no longer fits in 32 bits.
    Dense refused(0.003), overflowing(0.001);
    EXPECT_FALSE(refused.pvPreparePicture(refused.GdipLoadPicture(known), 0x00FF00FF, bitmap, key));
    EXPECT_TRUE(refused.LastError().contains(QStringLiteral("слишком велико")))
        << refused.LastError().toStdString();
    EXPECT_FALSE(
        overflowing.pvPreparePicture(overflowing.GdipLoadPicture(known), 0x00FF00FF, bitmap, key));
    EXPECT_FALSE(overflowing.LastError().isEmpty());
    EXPECT_EQ(bitmap.cacheKey(), before);
    EXPECT_TRUE(key);
}

TEST_F(Preparing, AVectorPictureOfALargeExtentIsDrawnInTilesWithoutASeam) {
    // A tile holds 2^20 pixels: 1100 x 1100 is drawn 953 rows at a time, and a picture wider than
    // 2^20 pixels a tile of 1048576 columns at a time. A fill across a seam covers both sides.
    const struct {
        // Built in code as text rather than recorded, because only the size and one filled band
        // matter.
        const char* svg;
        bool acrossRows;  // the probes run down column 550, else along row 1
        // Each list goes through the band in order: just before it, its first line, the two lines
        // on either side of the seam, its last line and just after it.
        std::initializer_list<int> probes;
        int first, end;  // the filled rows or columns
    } pictures[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' width='1100' height='1100'>"
         "<rect y='900' width='1100' height='100' fill='#c81e28'/></svg>",
         true,
         {899, 900, 952, 953, 999, 1000},
         900,
         1000},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='1048676' height='2'>"
         "<rect x='1048570' width='20' height='2' fill='#c81e28'/></svg>",
         false,
         {1048569, 1048570, 1048575, 1048576, 1048589, 1048590},
         1048570,
         1048590},
    };
    for (const auto& picture : pictures) {
        const PictureRef p = PictureObject::CreateEnhancedMetafile(picture.svg);
        ASSERT_TRUE(p);
        // The wide picture is 1048676 x 2, about two million pixels, so it is far below the
        // surface limit in spite of its width.
        ASSERT_TRUE(loader.pvPreparePicture(p, -1, bitmap, key))
            << loader.LastError().toStdString();
        for (const int at : picture.probes) {
            // In the tall picture the seam lies between rows 952 and 953, and both must be filled;
            // a gap or a tile drawn at the wrong offset would show magenta there.
            const bool filled = at >= picture.first && at < picture.end;
            EXPECT_EQ(
                picture.acrossRows ? bitmapPixel(bitmap, 550, at) : bitmapPixel(bitmap, at, 1),
                filled ? 0xFFC81E28u : 0xFFFF00FFu)
                << "at " << at;
        }
    }
}

TEST(PictureObjects, RenderDrawsUprightWithTheNegativeHeightSource) {
    QImage rows(1, 2, QImage::Format_ARGB32);
    rows.setPixel(0, 0, 0xFFFF0000u);  // top: red
    rows.setPixel(0, 1, 0xFF0000FFu);  // bottom: blue
    const PictureRef p = PictureObject::CreateBitmap(rows);
    QImage surface(2, 4, QImage::Format_ARGB32_Premultiplied);
    surface.fill(0);
    // The source rectangle is in HIMETRIC and counted from the bottom: it starts at the full
    // height and runs by minus that height, which puts the top row first on the surface.
    ASSERT_TRUE(p->Render(surface, 0, 0, 2, 4, 0, p->Height(), p->Width(), -p->Height()));
    // One source row covers two surface rows. The probes use the outermost rows, 0 and 3, where
    // blending at the middle could not change the colour.
    EXPECT_EQ(pixelAt(surface, 1, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(surface, 1, 3), 0xFF0000FFu);
    // A positive height turns it upside down.
    ASSERT_TRUE(p->Render(surface, 0, 0, 2, 4, 0, 0, p->Width(), p->Height()));
    EXPECT_EQ(pixelAt(surface, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(surface, 0, 3), 0xFFFF0000u);
    // The empty picture has nothing to draw and says so by returning false.
    EXPECT_FALSE(PictureObject::CreateNone()->Render(surface, 0, 0, 2, 4, 0, 0, 1, 1));
}

TEST(PictureObjects, IdentityIsTheObjectNotItsContent) {
    const QImage image = fixtures::straight3x2();
    // Both pictures come from one QImage, so their contents are equal and only identity can tell
    // them apart. Code that compares references or handles would take b for a new picture.
    const PictureRef a = PictureObject::CreateBitmap(image);
    const PictureRef b = PictureObject::CreateBitmap(image);
    // A second reference to the same object is the point of the copy.
    const PictureRef sameAsA = a;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_NE(a, b);
    EXPECT_EQ(a, sameAsA);
    EXPECT_NE(a->Handle(), b->Handle());
    // The empty picture is a real object with handle 0, whereas the failed creations below give a
    // null reference; a caller has to allow for both.
    EXPECT_EQ(PictureObject::CreateNone()->Handle(), 0u);
    EXPECT_FALSE(PictureObject::CreateBitmap(QImage()));
    EXPECT_FALSE(PictureObject::CreateEnhancedMetafile("not svg"));
}

}  // namespace
