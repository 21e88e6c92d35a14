// Property writes, saved properties, units and the designer life cycle of AlphaImage.

#include "alphaimage/propertybag.h"
#include "alphaimage_fixture.h"

#include <QDir>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// A widget shown as a child of a window, the way containers hold it.
struct Shown {
    // Members are destroyed in reverse order, so the window goes first and deletes its child image
    // while the site that the image points to still exists. Keep the site declared before the
    // window.
    RecordingSite site;
    QWidget window;
    // Owned by the window through Qt parenting; do not delete it here.
    AlphaImage* image = nullptr;

    // Reading an empty bag takes the instance through loading with default values, so tests start
    // from a loaded control and not a bare one.
    explicit Shown(bool canSetExtent = false, QSize size = QSize(8, 8)) {
        site.canSetExtent = canSetExtent;
        window.resize(40, 40);
        image = new AlphaImage(&window, &site);
        image->resize(size);
        image->ReadProperties(VariantPropertyBag());
        window.show();
        // Repaints reach the widget only once it is really on screen, so the tests that count
        // draws need this wait. EXPECT is used because ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Drops the requests made while loading and showing, so a test's log holds only what its
        // own writes caused.
        site.log.clear();
    }
};

TEST(AlphaImageProperties, WriteOfTheStoredValueDoesNothing) {
    Shown s;
    OwnerDrawCounter draws(*s.image);
    const PictureRef picture = iconPicture(filled(4, 4, 0xFF102030));
    s.image->SetPicture(picture);
    s.site.log.clear();
    draws.count = 0;

    // Apart from the picture set above, these are the default values, which the instance still
    // holds because it was loaded from an empty bag.
    const std::function<void()> writes[] = {
        [&] { s.image->SetPicture(picture); },  [&] { s.image->SetMaskColor(0x00FF00FF); },
        [&] { s.image->SetAutoRedraw(false); }, [&] { s.image->SetOpacity(1.0f); },
        [&] { s.image->SetRotation(0.0f); },    [&] { s.image->SetZoom(1.0f); },
        [&] { s.image->SetStretch(false); },
    };
    for (const auto& write : writes) write();
    EXPECT_TRUE(s.site.log.isEmpty()) << s.site.log.join(", ").toStdString();
    EXPECT_EQ(draws.count, 0);
    EXPECT_EQ(s.image->Picture(), picture);  // the very object, not a copy
}

TEST(AlphaImageProperties, EffectsRunInOrder) {
    Shown s(/*canSetExtent=*/true);
    OwnerDrawCounter draws(*s.image);
    s.image->SetPicture(iconPicture(filled(5, 3, 0xFF102030)));
    // The resize repaints on its own before the write's own invalidation.
    EXPECT_EQ(s.site.log,
              QStringList({"SetExtent 5 3", "RepaintNow", "RepaintNow", "Notify Picture"}));
    EXPECT_EQ(s.image->size(), QSize(5, 3));
    EXPECT_GE(draws.count, 1);  // the write repainted before returning

    s.site.log.clear();
    s.image->SetMaskColor(-1);  // the extent is not touched
    EXPECT_EQ(s.site.log, QStringList({"RepaintNow", "Notify MaskColor"}));

    s.site.log.clear();
    s.image->SetStretch(true);  // stretching keeps the size the container gave
    EXPECT_EQ(s.site.log, QStringList({"RepaintNow", "Notify Stretch"}));
    s.site.log.clear();
    // While stretched, a new zoom asks for no extent. The zoom is still stored and shows its
    // effect on the size at the next step.
    s.image->SetZoom(2.0f);
    EXPECT_EQ(s.site.log, QStringList({"RepaintNow", "Notify Zoom"}));
    s.site.log.clear();
    // Leaving stretch sizes the widget from picture and zoom again: 5 x 3 at the zoom of 2 set
    // earlier gives 10 x 6. The resize brings its own repaint, hence two before the notification.
    s.image->SetStretch(false);
    EXPECT_EQ(s.site.log,
              QStringList({"SetExtent 10 6", "RepaintNow", "RepaintNow", "Notify Stretch"}));
}

TEST(AlphaImageProperties, OpacityIsClampedButComparedUnclamped) {
    Shown s;
    s.image->SetOpacity(2.0f);
    EXPECT_EQ(s.image->Opacity(), 1.0f);
    EXPECT_EQ(s.site.count("Notify Opacity"), 1);
    // The setter compares the value as given, not as clamped, so the container sees a second
    // repaint and a second notification although Opacity reads 1 both times.
    s.image->SetOpacity(2.0f);  // 2 is not the stored 1: the write runs again
    EXPECT_EQ(s.site.count("Notify Opacity"), 2);
    EXPECT_EQ(s.site.count("RepaintNow"), 2);
    s.image->SetOpacity(-0.5f);
    EXPECT_EQ(s.image->Opacity(), 0.0f);
}

TEST(AlphaImageProperties, ZoomSizesTheWidgetByItsAbsoluteValue) {
    Shown s(/*canSetExtent=*/true);
    s.image->SetPicture(iconPicture(filled(6, 4, 0xFF102030)));
    s.image->SetZoom(-2.0f);
    EXPECT_EQ(s.image->Zoom(), -2.0f);  // stored as given
    // The sign is dropped only for the size: 6 x 4 times 2 is 12 x 8.
    EXPECT_EQ(s.image->size(), QSize(12, 8));
    s.image->SetZoom(0.0f);  // no 0.0001 rule for the extent
    EXPECT_EQ(s.image->size(), QSize(0, 0));
    s.image->SetZoom(1e30f);  // refused by the container: the size stays
    EXPECT_EQ(s.image->size(), QSize(0, 0));
}

// A picture's size in HIMETRIC becomes pixels at the twips per pixel of the widget's own site.
TEST(AlphaImageProperties, APictureIsSizedAtTheSitesTwipsPerPixel) {
    for (const auto& [twips, size] : {std::pair{15.0, QSize(6, 4)}, std::pair{7.5, QSize(12, 8)}}) {
        Shown s(/*canSetExtent=*/true);
        s.site.twips = twips;
        s.image->SetPicture(PictureObject::CreateBitmap(filled(6, 4, 0xFF102030)));
        EXPECT_EQ(s.image->size(), size) << twips << " twips per pixel";
        EXPECT_EQ(s.image->PixelARGB(size.width() - 1, size.height() - 1), 0xFF102030u) << twips;
    }
}

TEST(AlphaImageProperties, SavedPropertiesRoundTripAndDefaultsAreNotWritten) {
    RecordingSite site;
    AlphaImage fresh(nullptr, &site);
    // InitNew is the path for a newly placed control, as opposed to ReadProperties for a saved
    // one. Either one sets the instance up before it is used.
    fresh.InitNew();
    VariantPropertyBag defaults;
    fresh.WriteProperties(defaults);
    EXPECT_TRUE(defaults.Values().isEmpty());
    EXPECT_EQ(fresh.MaskColor(), 0x00FF00FF);
    EXPECT_EQ(fresh.Opacity(), 1.0f);
    EXPECT_EQ(fresh.Zoom(), 1.0f);

    const PictureRef picture = iconPicture(filled(3, 3, 0xFF102030));
    AlphaImage source(nullptr, &site);
    source.ReadProperties(VariantPropertyBag());
    // Each value from here on differs from its default; one left at its default would be missing
    // from the bag and from the key list expected below.
    source.SetAutoRedraw(true);
    source.SetOpacity(0.25f);
    source.SetRotation(-30.0f);
    source.SetZoom(1.5f);
    source.SetMaskColor(-1);
    source.SetStretch(true);
    source.SetPicture(picture);
    VariantPropertyBag bag;
    source.WriteProperties(bag);
    // Values() is a sorted map, so the keys come out alphabetically whatever order they were
    // written in.
    EXPECT_EQ(bag.Values().keys(), QStringList({"AutoRedraw", "MaskColor", "Opacity", "Picture",
                                                "Rotation", "Stretch", "Zoom"}));

    // The three widgets share one site, and setting the source's picture has already logged a
    // notification that would spoil the count below.
    site.log.clear();
    AlphaImage loaded(nullptr, &site);
    loaded.resize(9, 9);
    loaded.ReadProperties(bag);
    EXPECT_TRUE(loaded.AutoRedraw());
    EXPECT_EQ(loaded.Opacity(), 0.25f);
    EXPECT_EQ(loaded.Rotation(), -30.0f);
    EXPECT_EQ(loaded.Zoom(), 1.5f);
    EXPECT_EQ(loaded.MaskColor(), -1);
    EXPECT_TRUE(loaded.Stretch());
    EXPECT_EQ(loaded.Picture(), picture);
    EXPECT_EQ(site.count("Notify Picture"), 0);      // loading notifies nothing
    // (4, 4) is the centre of the 9 x 9 widget and lies outside the picture's own 3 x 3 pixels, so
    // the read is in widget coordinates. It returns full alpha although Opacity is 0.25, so the
    // opacity is not part of this value.
    EXPECT_EQ(loaded.PixelARGB(4, 4), 0xFF102030u);  // and prepared the picture it read
}

TEST(AlphaImageProperties, SavedValueOfTheWrongTypeIsReportedAndChangesNothing) {
    AlphaImage image;
    // The Opacity entry is valid by itself, yet it must not be kept: one bad value rejects the
    // whole bag, and the instance stays at its defaults instead of being half loaded.
    image.ReadProperties(
        VariantPropertyBag(QVariantMap{{"Opacity", 0.5f}, {"Zoom", QStringLiteral("big")}}));
    EXPECT_FALSE(image.LastError().isEmpty());
    EXPECT_EQ(image.Opacity(), 1.0f);
    EXPECT_EQ(image.Zoom(), 1.0f);
}

// The unit reaches the mouse events: a 2-pixel position in the container's unit.
float reportedX(AlphaImage& image) {
    // No press at pixel 2 gives a negative position, so -1 coming back means the signal never
    // arrived.
    float x = -1.0f;
    // The slot writes to a local through a reference, so it has to run inside mousePress, before
    // this function returns.
    QObject::connect(
        &image, &AlphaImage::MouseDown, &image, [&x](int16_t&, int16_t&, float X, float) { x = X; },
        Qt::DirectConnection);
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(2, 0));
    // Ends the press, so the next call on the same widget starts with a fresh one.
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(2, 0));
    // Needed before returning, since the lambda refers to a local. The null arguments remove every
    // MouseDown connection of this widget, not just the one made above.
    QObject::disconnect(&image, &AlphaImage::MouseDown, nullptr, nullptr);
    return x;
}

TEST(AlphaImageProperties, ContainerUnitsFollowTheScaleUnitsNotification) {
    RecordingSite site;
    site.units = QStringLiteral("Point");
    AlphaImage image(nullptr, &site);
    image.resize(8, 8);
    image.ReadProperties(VariantPropertyBag());
    EXPECT_FLOAT_EQ(reportedX(image), 1.5f);  // 2 px * 15 twips / 20 twips per point

    // The rows run in order on one widget, and the first depends on the Point unit read at
    // loading. Two pixels are 30 twips, so a millimetre, 1440 / 25.4 or about 56.69 twips, gives
    // about 0.529, and a 120 twip character gives 0.25. Unit names are case-sensitive: "pixel"
    // falls back to 30 twips, while "Pixel" gives 2.
    const struct {
        const char* units;
        const char* notification;
        float x;
    } rows[] = {
        {"Millimeter", "BackColor", 1.5f},  // another notification: unit unchanged
        {"Millimeter", "ScaleUnits", float(2 * 15 / (1440.0 / 25.4))},
        {"Character", "ScaleUnits", 0.25f},  // characters are 120 twips wide
        {"Inch", "ScaleUnits", float(30 / 1440.0)},
        {"pixel", "ScaleUnits", 30.0f},  // not a unit name: twips
        {"Pixel", "ScaleUnits", 2.0f},
    };
    for (const auto& row : rows) {
        // Changing the site alone has no effect; the widget asks for the unit again only when the
        // ScaleUnits notification arrives.
        site.units = QString::fromLatin1(row.units);
        image.AmbientChanged(QString::fromLatin1(row.notification));
        EXPECT_FLOAT_EQ(reportedX(image), row.x) << row.units << " / " << row.notification;
    }
}

TEST(AlphaImageProperties, DesignerShowsAnOutlineWhereThereIsNoPicture) {
    for (const bool runMode : {false, true}) {
        RecordingSite site;
        site.runMode = runMode;
        QWidget window;
        AlphaImage& image = *new AlphaImage(&window, &site);
        image.resize(6, 4);
        image.InitNew();
        // rendered() draws onto a transparent image without the window background, so a pixel of 0
        // means the widget painted nothing there.
        const QImage painted = rendered(image);
        const QRgb frame = image.palette().color(QPalette::WindowText).rgba();
        // (0, 0) and (5, 3) are opposite corners of the 6 x 4 widget, so together they touch all
        // four edges of the outline. (2, 2) lies inside it and stays empty in both modes.
        EXPECT_EQ(painted.pixel(0, 0), runMode ? 0u : frame) << "run mode " << runMode;
        EXPECT_EQ(painted.pixel(5, 3), runMode ? 0u : frame) << "run mode " << runMode;
        EXPECT_EQ(painted.pixel(2, 2), 0u);
    }
}

TEST(AlphaImageProperties, HidingMarksTheCompositionStale) {
    Shown s;
    OwnerDrawCounter draws(*s.image);
    s.image->SetPicture(iconPicture(filled(4, 4, 0xFF102030)));
    // The write has already repainted, so a composition exists from here on, and the count is a
    // baseline rather than an expected number.
    const int afterWrite = draws.count;
    s.image->repaint();
    EXPECT_EQ(draws.count, afterWrite);  // composed once per invalidation, not per paint
    s.image->hide();
    s.image->show();

    s.image->repaint();
    // Exactly one more composition, whether the paint caused by show() or the explicit repaint
    // gets to it first; the other reuses the result.
    EXPECT_EQ(draws.count, afterWrite + 1);
}

// The Qt property's notify signal, watched.
std::unique_ptr<QSignalSpy> notifySpy(AlphaImage& image, const char* name) {
    const QMetaObject& meta = *image.metaObject();
    // An unknown name gives index -1 and an invalid property, which has no notify signal, so a
    // misspelt name fails the check below.
    const QMetaProperty property = meta.property(meta.indexOfProperty(name));
    EXPECT_TRUE(property.hasNotifySignal()) << name;
    // A QSignalSpy is a QObject and cannot be copied, so it is handed out on the heap. It must not
    // outlive the widget it watches in any useful sense, so callers create it after the widget.
    return std::make_unique<QSignalSpy>(&image, property.notifySignal());
}

TEST(AlphaImageProperties, QtPropertiesWriteThroughTheSettersAndNotifyOnChange) {
    struct Row {
        const char* name;
        const char* saved;  // the saved property the container hears of
        QVariant written;
        QVariant read;
        int notified;  // notify signals for the first write; a second write of the same adds none
    };
    const Row rows[] = {
        {"maskColor", "MaskColor", QColor(), QColor(), 1},
        {"autoRedraw", "AutoRedraw", true, true, 1},
        {"opacity", "Opacity", 0.25, 0.25, 1},
        {"opacity", "Opacity", 2.0, 1.0,
         0},  // clamped to the stored 1: the write runs, nothing changed
        {"rotation", "Rotation", 30.5, 30.5, 1},
        {"zoom", "Zoom", -2.0, -2.0, 1},
        {"stretch", "Stretch", true, true, 1},
    };
    for (const Row& row : rows) {
        Shown s;
        const auto spy = notifySpy(*s.image, row.name);
        ASSERT_TRUE(s.image->setProperty(row.name, row.written)) << row.name;
        EXPECT_EQ(s.image->property(row.name), row.read) << row.name;
        EXPECT_EQ(spy->count(), row.notified) << row.name;
        // The container heard of the write as from the setter, after its repaint.
        EXPECT_EQ(s.site.log, QStringList({"RepaintNow", QStringLiteral("Notify ") + row.saved}))
            << row.name;
        if (row.notified == 1) {
            EXPECT_EQ(spy->first().first(), row.read) << row.name;
        }

        s.image->setProperty(row.name, row.read);
        EXPECT_EQ(spy->count(), row.notified) << row.name << " written again";
    }
}

TEST(AlphaImageProperties, SourceLoadsThroughTheLoaderAndLastErrorNotifies) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("card.png"));
    ASSERT_TRUE(filled(3, 2, 0xFF102030).save(file));
    Shown s(/*canSetExtent=*/true);
    const auto fileSpy = notifySpy(*s.image, "source");
    const auto pictureSpy = notifySpy(*s.image, "pixmap");
    const auto errorSpy = notifySpy(*s.image, "LastError");

    ASSERT_TRUE(s.image->setProperty("source", QUrl::fromLocalFile(file)));
    ASSERT_TRUE(s.image->Picture());
    EXPECT_EQ(s.image->size(), QSize(3, 2));
    EXPECT_EQ(s.image->PixelARGB(1, 1), 0xFF102030u);
    EXPECT_EQ(s.image->property("source").toUrl(), QUrl::fromLocalFile(file));
    EXPECT_EQ(fileSpy->count(), 1);
    EXPECT_EQ(pictureSpy->count(), 1);

    // Another picture set directly: the URL no longer describes it.
    s.image->SetPicture(iconPicture(filled(2, 2, 0xFF405060)));
    EXPECT_EQ(s.image->source(), QUrl());
    EXPECT_EQ(fileSpy->count(), 2);

    // A file that does not load leaves no picture; as with GdipLoadPicture, a missing file is a
    // refusal that LastError does not record, while the frame loader records it.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("missing.png"));
    s.image->setSource(QUrl::fromLocalFile(missing));
    EXPECT_FALSE(s.image->Picture());
    EXPECT_EQ(s.image->source(), QUrl::fromLocalFile(missing));
    EXPECT_EQ(errorSpy->count(), 0);
    EXPECT_FALSE(s.image->WicLoadPicture(missing));
    EXPECT_EQ(errorSpy->count(), 1);
    EXPECT_FALSE(s.image->WicLoadPicture(missing));  // the same text again is no change
    EXPECT_EQ(errorSpy->count(), 1);
    EXPECT_FALSE(s.image->property("LastError").toString().isEmpty());
    EXPECT_EQ(errorSpy->first().first().toString(), s.image->LastError());
    EXPECT_FALSE(s.image->setProperty("LastError", QStringLiteral("x")));  // read-only
}

TEST(AlphaImageProperties, LoadingAnnouncesChangedValuesToQtWatchers) {
    Shown s;
    const auto zoomSpy = notifySpy(*s.image, "zoom");
    const auto opacitySpy = notifySpy(*s.image, "opacity");
    s.image->ReadProperties(VariantPropertyBag(QVariantMap{{"Zoom", 3.0f}}));
    EXPECT_EQ(zoomSpy->count(), 1);
    EXPECT_EQ(opacitySpy->count(), 0);
    EXPECT_FALSE(s.site.log.contains(QStringLiteral("Notify Zoom")));
}

}  // namespace
