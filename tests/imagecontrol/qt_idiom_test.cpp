// The widget as a Qt program uses it, in the Qt idiom alone (the fixture only makes and reads
// pictures): pictures as QPixmap, QImage and QUrl, properties by name with their notify signals,
// clicked(), a place in a layout and the reasons a picture was refused.

#include "alphaimage/alphaimage.h"
#include "alphaimage_fixture.h"
#include "russian_catalogue.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(QtIdiom, PixmapImageAndSourceShowThePicture) {
    QWidget window;
    AlphaImage image(&window);
    QSignalSpy pixmapSpy(&image, &AlphaImage::pixmapChanged);

    image.setPixmap(QPixmap::fromImage(filled(4, 3, 0xFF204060)));
    EXPECT_EQ(pixmapSpy.count(), 1);
    EXPECT_EQ(image.size(), QSize(4, 3));  // placed freely, it takes its picture's size
    EXPECT_EQ(rendered(image).pixel(2, 1), 0xFF204060u);
    EXPECT_EQ(image.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              filled(4, 3, 0xFF204060));

    // An image made for two device pixels a pixel is half its pixels' size.
    QImage sharp = filled(8, 6, 0x80FFFFFF);
    sharp.setDevicePixelRatio(2.0);
    image.setImage(sharp);
    EXPECT_EQ(image.sizeHint(), QSize(4, 3));
    EXPECT_EQ(image.image().devicePixelRatio(), 2.0);
    EXPECT_EQ(image.image().size(), QSize(8, 6));
    EXPECT_EQ(qAlpha(image.image().convertToFormat(QImage::Format_ARGB32).pixel(5, 5)), 0x80);

    // Resources by either spelling, and a file by path or file: URL.
    const QImage leader(QStringLiteral(":/designer_form/leader.png"));
    ASSERT_FALSE(leader.isNull());
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("card.png"));
    ASSERT_TRUE(filled(5, 2, 0xFF102030).save(file));
    QSignalSpy sourceSpy(&image, &AlphaImage::sourceChanged);
    const struct {
        QUrl url;
        QSize size;
    } sources[] = {
        {QUrl(QStringLiteral("qrc:/designer_form/leader.png")), leader.size()},
        {QUrl(QStringLiteral(":/designer_form/leader.png")), leader.size()},
        {QUrl::fromLocalFile(file), QSize(5, 2)},
        {QUrl(file), QSize(5, 2)},
    };
    for (const auto& source : sources) {
        ASSERT_TRUE(image.setProperty("source", source.url));
        EXPECT_EQ(image.property("source").toUrl(), source.url);
        EXPECT_EQ(image.pixmap().size(), source.size) << source.url.toString().toStdString();
        EXPECT_TRUE(image.errorString().isEmpty()) << image.errorString().toStdString();
        EXPECT_EQ(sourceSpy.takeFirst().first().toUrl(), source.url);
    }

    // A picture given otherwise is no longer the URL's; a null one shows none.
    image.setPixmap(QPixmap());
    EXPECT_TRUE(image.pixmap().isNull());
    EXPECT_EQ(image.source(), QUrl());
    EXPECT_EQ(sourceSpy.count(), 1);
}

TEST(QtIdiom, PropertiesByNameNotifyTheirChanges) {
    const struct {
        const char* name;
        QVariant value;
    } rows[] = {
        {"opacity", 0.5},        {"rotation", 90.0},   {"zoom", 1.5},
        {"stretch", true},       {"autoRedraw", true}, {"maskColor", QColor(0, 0, 255)},
        {"maskColor", QColor()},
    };
    for (const auto& row : rows) {
        AlphaImage image;
        const QMetaProperty property =
            image.metaObject()->property(image.metaObject()->indexOfProperty(row.name));
        ASSERT_TRUE(property.hasNotifySignal()) << row.name;
        QSignalSpy spy(&image, property.notifySignal());
        ASSERT_TRUE(image.setProperty(row.name, row.value)) << row.name;
        EXPECT_EQ(image.property(row.name), row.value) << row.name;
        ASSERT_EQ(spy.count(), 1) << row.name;
        EXPECT_EQ(spy.first().first(), row.value) << row.name;
        image.setProperty(row.name, row.value);
        EXPECT_EQ(spy.count(), 1) << row.name << " written again";
    }
    EXPECT_EQ(AlphaImage().maskColor(), QColor(255, 0, 255));
}

TEST(QtIdiom, MaskColorKeysOutItsColourAndAnInvalidOneNothing) {
    // Three blocks, wide enough that their middles are drawn from their own pixels alone.
    QImage picture(18, 6, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 255));
    const QColor a(0x10, 0x20, 0x30);
    const QColor b(0x30, 0x20, 0x10);
    QPainter(&picture).fillRect(6, 0, 6, 6, a);
    QPainter(&picture).fillRect(12, 0, 6, 6, b);
    QWidget window;
    AlphaImage image(&window);
    image.setImage(picture);
    EXPECT_EQ(rendered(image).pixel(3, 3), 0u);  // pure magenta, the default

    image.setMaskColor(a);
    QImage shown = rendered(image);
    EXPECT_EQ(shown.pixel(3, 3), 0xFFFF00FFu);
    EXPECT_EQ(shown.pixel(9, 3), 0u);  // red, green and blue each in its own place
    EXPECT_EQ(shown.pixel(15, 3), b.rgba());

    image.setMaskColor(QColor());
    shown = rendered(image);
    EXPECT_EQ(shown.pixel(3, 3), 0xFFFF00FFu);
    EXPECT_EQ(shown.pixel(9, 3), a.rgba());
}

TEST(QtIdiom, ClicksComeAsQtSignalsAfterTheirOwnEvents) {
    QWidget window;
    AlphaImage image(&window);
    image.setImage(filled(20, 20, 0xFF204060));
    window.show();
    QStringList heard;
    QObject::connect(&image, &AlphaImage::Click, [&] { heard << "Click"; });
    QObject::connect(&image, &AlphaImage::clicked, [&] { heard << "clicked"; });
    QObject::connect(&image, &AlphaImage::DblClick, [&] { heard << "DblClick"; });
    QObject::connect(&image, &AlphaImage::doubleClicked, [&] { heard << "doubleClicked"; });
    QObject::connect(&image, &AlphaImage::ContextMenu, [&] { heard << "ContextMenu"; });
    QObject::connect(&image, &AlphaImage::contextMenuRequested, [&] { heard << "contextMenu"; });

    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard, QStringList({"Click", "clicked"}));
    heard.clear();
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard, QStringList({"ContextMenu", "contextMenu"}));
    heard.clear();
    QTest::mouseDClick(&image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard, QStringList({"DblClick", "doubleClicked"}));
    heard.clear();
    // Released outside: no click of either kind.
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(25, 5));
    EXPECT_TRUE(heard.isEmpty()) << heard.join(' ').toStdString();
}

TEST(QtIdiom, ALayoutSizesTheWidgetFromItsHint) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Card")));
    auto* image = new AlphaImage;
    layout->addWidget(image);
    image->setPixmap(QPixmap::fromImage(filled(10, 12, 0xFF204060)));
    image->setZoom(2.0);
    window.show();
    // The window at its layout's size, and the layout's placing done.
    const auto settle = [&] {
        window.adjustSize();
        layout->activate();
    };
    settle();
    EXPECT_EQ(image->sizeHint(), QSize(20, 24));
    EXPECT_EQ(image->size(), QSize(20, 24));

    // A new zoom moves the hint; the widget leaves its size to the layout, which takes it up.
    image->setZoom(3.0);
    EXPECT_EQ(image->sizeHint(), QSize(30, 36));
    EXPECT_EQ(image->size(), QSize(20, 24));
    settle();
    EXPECT_EQ(image->size(), QSize(30, 36));
    image->setZoom(-2.0);  // its absolute value counts
    settle();
    EXPECT_EQ(image->size(), QSize(20, 24));
}

TEST(QtIdiom, EveryRefusalIsReadableAndASuccessClearsIt) {
    // English, as a program without a catalogue of its own reads them.
    ASSERT_TRUE(QCoreApplication::removeTranslator(&RussianCatalogue()));
    auto reinstall = qScopeGuard([] { QCoreApplication::installTranslator(&RussianCatalogue()); });
    QTemporaryDir folder;
    const QDir dir(folder.path());
    QFile empty(dir.filePath(QStringLiteral("empty.png")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QByteArray png = pngBytes(filled(16, 16, 0xFF204060));
    QFile truncated(dir.filePath(QStringLiteral("truncated.png")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(png.left(png.size() / 2));
    truncated.close();
    const QString good = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(filled(4, 4, 0xFF204060).save(good));

    const struct {
        QUrl url;
        const char* reason;  // part of the text that says why
    } refusals[] = {
        {QUrl(dir.filePath(QStringLiteral("missing.png"))), "no such file"},
        {QUrl::fromLocalFile(empty.fileName()), "the file is empty"},
        {QUrl::fromLocalFile(truncated.fileName()), "truncated.png"},
        {QUrl(QStringLiteral("file:///nonexistent-folder/card.png")), "no such file"},
        {QUrl(QStringLiteral("https://example.org/card.png")), "\"https\" is not supported"},
    };
    for (const auto& refusal : refusals) {
        AlphaImage image;
        image.setSource(refusal.url);
        const QString error = image.errorString();
        EXPECT_TRUE(error.contains(QLatin1String(refusal.reason))) << error.toStdString();
        EXPECT_TRUE(error.contains(refusal.url.fileName())) << error.toStdString();
        EXPECT_TRUE(image.pixmap().isNull()) << error.toStdString();
        EXPECT_EQ(image.source(), refusal.url);

        image.setSource(QUrl::fromLocalFile(good));
        EXPECT_EQ(image.errorString(), QString());
        image.setSource(refusal.url);
        image.setPixmap(QPixmap::fromImage(filled(2, 2, 0xFF000000)));
        EXPECT_EQ(image.errorString(), QString());
    }

    AlphaImage image;
    QImage tooFine = filled(4, 4, 0xFF204060);
    tooFine.setDevicePixelRatio(0.5);
    image.setImage(tooFine);
    EXPECT_TRUE(image.errorString().contains(QLatin1String("0.5")))
        << image.errorString().toStdString();
    EXPECT_TRUE(image.pixmap().isNull());

    // The same refusal in the Russian catalogue.
    reinstall.dismiss();
    QCoreApplication::installTranslator(&RussianCatalogue());
    image.setSource(QUrl(QStringLiteral("https://example.org/card.png")));
    EXPECT_EQ(image.errorString(),
              "Не удаётся загрузить https://example.org/card.png: схема адреса «https» не "
              "поддерживается");
}

}  // namespace
