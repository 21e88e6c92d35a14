// Pixels shared between instances: a picture prepared or composed once is reused by every
// instance that shows it with the same settings, and never by one whose settings differ.

#include "alphaimage/propertybag.h"
#include "alphaimage_fixture.h"
#include "picture/loader_private.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

struct Shown : LoadedInstance {
    explicit Shown(QSize size = QSize(13, 11)) : LoadedInstance(size) {}
    QImage Show(const PictureRef& picture) {
        image.SetPicture(picture);
        return rendered(image);
    }
};

// A picture with a magenta key colour, an odd size (so zoom 1 resamples) and a different colour
// in each corner, so that a turn, a flip or a shift shows.
QImage cornersPicture() {
    QImage image = quadrants(9, 7);
    image.setPixel(4, 3, 0xFFFF00FF);
    image.setPixel(0, 0, 0x80FF00FF);
    return image;
}

using Setting = std::function<void(Shown&)>;

TEST(SharedPixels, EachSettingKeepsItsOwnPixels) {
    const struct {
        const char* name;
        Setting apply;
    } rows[] = {
        {"mask colour", [](Shown& s) { s.image.SetMaskColor(0x000000FF); }},
        {"no mask", [](Shown& s) { s.image.SetMaskColor(-1); }},
        {"zoom", [](Shown& s) { s.image.SetZoom(1.5f); }},
        {"rotation", [](Shown& s) { s.image.SetRotation(30.0f); }},
        {"stretch", [](Shown& s) { s.image.SetStretch(true); }},
        {"size", [](Shown& s) { s.image.resize(14, 11); }},
        {"device pixel ratio", [](Shown& s) { s.site.ratio = 2.0; }},
        {"an OwnerDraw handler",
         [](Shown& s) {
             QObject::connect(
                 &s.image, &AlphaImage::OwnerDraw, &s.image,
                 [](QPainter*, int32_t&, int32_t& top, int32_t&, int32_t&, const QImage*) {
                     top += 3;
                 },
                 Qt::DirectConnection);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // What the setting gives on a picture nobody has shown: the same pixels in another
        // picture object.
        Shown alone;
        row.apply(alone);
        const QImage expected = alone.Show(iconPicture(cornersPicture()));

        // The same picture shown first with the default settings, then with this one, in a
        // second instance and in the first one changed.
        const PictureRef picture = iconPicture(cornersPicture());
        Shown first;
        const QImage plain = first.Show(picture);
        ASSERT_NE(plain, expected) << "the setting must show";
        Shown second;
        row.apply(second);
        EXPECT_EQ(second.Show(picture), expected);
        row.apply(first);
        first.image.Repaint();
        EXPECT_EQ(rendered(first.image), expected);
        // And back: the default settings find their own pixels again.
        Shown third;
        EXPECT_EQ(third.Show(picture), plain);
    }
}

TEST(SharedPixels, WritingAPixelChangesOnlyThatInstance) {
    const PictureRef picture = iconPicture(cornersPicture());
    Shown first, second;
    const QImage plain = first.Show(picture);
    ASSERT_EQ(second.Show(picture), plain);
    const uint32_t before = second.image.PixelARGB(6, 5);
    first.image.SetPixelARGB(6, 5, 0xFF123456);
    EXPECT_EQ(first.image.PixelARGB(6, 5), 0xFF123456u);
    EXPECT_EQ(second.image.PixelARGB(6, 5), before);
    EXPECT_EQ(rendered(second.image), plain);
    // A third instance composed after the write starts from the picture, not from the write.
    Shown third;
    EXPECT_EQ(third.Show(picture), plain);
}

TEST(SharedPixels, ANewPictureNeverTakesAReleasedOnesPixels) {
    // A released picture's memory is often handed to the next one of the same size: each must
    // still show its own colour.
    Shown shown(QSize(9, 9));
    for (uint32_t i = 1; i <= 24; ++i) {
        const uint32_t colour = 0xFF000000u | (i * 0x0A0B0Cu & 0x00FFFFFFu);
        SCOPED_TRACE(i);
        const QImage painted = shown.Show(iconPicture(filled(9, 9, colour)));
        EXPECT_EQ(painted.pixel(4, 4), colour);
        shown.image.SetPicture(nullptr);
    }
}

// Prepares pictures as the widget does, from any thread.
class Preparer : public AlphaImageLoader {
public:
    QImage Prepare(const PictureRef& picture, int32_t mask) {
        QImage bitmap;
        std::optional<uint32_t> key;
        if (!AlphaImageLoaderPrivate::of(*this).pvPreparePicture(picture, mask, bitmap, key))
            return {};
        return bitmap;
    }
};

TEST(SharedPixels, PreparingOnSeveralThreadsGivesTheSamePixels) {
    std::vector<PictureRef> pictures;
    for (uint32_t i = 0; i < 6; ++i)
        pictures.push_back(iconPicture(filled(5 + static_cast<int>(i), 4, 0xFF102030u * (i + 1))));
    const int32_t masks[] = {-1, 0x00FF00FF, 0x00302010};
    std::vector<QImage> expected;
    {
        Preparer alone;
        for (const auto& p : pictures)
            for (const int32_t mask : masks) expected.push_back(alone.Prepare(p, mask));
    }
    std::vector<int> mismatches(2, 0);
    // Each round prepares the shared pictures and new ones of the same pixels, so that both
    // threads find and keep at once.
    auto run = [&](int which) {
        Preparer preparer;
        for (int round = 0; round < 60; ++round) {
            size_t at = 0;
            for (uint32_t i = 0; i < pictures.size(); ++i) {
                const PictureRef fresh =
                    iconPicture(filled(5 + static_cast<int>(i), 4, 0xFF102030u * (i + 1)));
                for (const int32_t mask : masks) {
                    if (preparer.Prepare(pictures[i], mask) != expected[at]) ++mismatches[which];
                    if (preparer.Prepare(fresh, mask) != expected[at]) ++mismatches[which];
                    ++at;
                }
            }
        }
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

}  // namespace
