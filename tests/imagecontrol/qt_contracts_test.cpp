// The contracts a Qt developer expects of any widget that shows a picture, held through the public
// interface alone: layout hints that hold the picture as drawn, slots and exact values, sources
// that load again, an accessible picture and what a style sheet paints beneath it.

#include "alphaimage/alphaimage.h"
#include "alphaimage_fixture.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr QRgb Blue = 0xFF2040C0;

TEST(QtContracts, SizeHintsHoldThePictureAsTurnedAndZoomed) {
    AlphaImage image;
    EXPECT_TRUE(image.minimumSizeHint().isValid());  // also with no picture
    image.setPixmap(QPixmap::fromImage(filled(60, 40, Blue)));
    const struct {
        qreal rotation;
        qreal zoom;
        QSize hint;
    } cases[] = {
        {0, 1, {60, 40}},   {45, 1, {71, 71}},    {90, 1, {40, 60}},    {-270, 1, {40, 60}},
        {180, 1, {60, 40}}, {30, 1.5, {108, 97}}, {45, -2, {142, 142}},
    };
    for (const auto& c : cases) {
        image.setRotation(c.rotation);
        image.setZoom(c.zoom);
        EXPECT_EQ(image.sizeHint(), c.hint) << c.rotation << " degrees, zoom " << c.zoom;
        EXPECT_EQ(image.minimumSizeHint(), c.hint) << c.rotation << " degrees, zoom " << c.zoom;
    }
    // A stretched picture fits any size.
    image.setStretch(true);
    EXPECT_EQ(image.minimumSizeHint(), QSize(0, 0));

    // In a crowded row the widget keeps its picture's size, as a QLabel with a pixmap does.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* card = new AlphaImage;
    card->setPixmap(QPixmap::fromImage(filled(97, 157, Blue)));
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(filled(97, 157, Blue)));
    row->addWidget(card);
    row->addWidget(label);
    row->addWidget(new QLabel(QStringLiteral("a long caption beside the card")));
    window.resize(20, 20);
    window.show();
    row->activate();
    EXPECT_EQ(card->size(), QSize(97, 157));
    EXPECT_EQ(card->size(), label->size());
}

TEST(QtContracts, AStretchedPictureKeepsItsShapeWhenAskedAndFollowsTheAlignment) {
    AlphaImage image;
    image.setPixmap(QPixmap::fromImage(filled(60, 40, Blue)));
    image.setStretch(true);
    EXPECT_FALSE(image.hasHeightForWidth());  // ignored at first, as before
    image.setAspectRatioMode(Qt::KeepAspectRatio);
    EXPECT_TRUE(image.hasHeightForWidth());
    EXPECT_EQ(image.heightForWidth(120), 80);
    EXPECT_EQ(image.heightForWidth(61), 41);

    image.resize(100, 100);
    const auto coloured = [](const QImage& shot, int x, int y) { return qAlpha(shot.pixel(x, y)); };
    // Fitted inside: 100 x 67, centred up and down; then placed at the top and at the bottom.
    QImage shot = rendered(image);
    EXPECT_EQ(coloured(shot, 50, 10), 0);
    EXPECT_EQ(coloured(shot, 50, 50), 255);
    EXPECT_EQ(coloured(shot, 50, 90), 0);
    image.setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    shot = rendered(image);
    EXPECT_EQ(coloured(shot, 50, 2), 255);
    EXPECT_EQ(coloured(shot, 50, 70), 0);
    image.setAlignment(Qt::AlignBottom);
    shot = rendered(image);
    EXPECT_EQ(coloured(shot, 50, 2), 0);
    EXPECT_EQ(coloured(shot, 50, 97), 255);
    // Covering, cut at the edges: every pixel is the picture's.
    image.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    shot = rendered(image);
    EXPECT_EQ(coloured(shot, 0, 0), 255);
    EXPECT_EQ(coloured(shot, 99, 99), 255);
}

TEST(QtContracts, AlignmentPlacesAPictureDrawnAtItsSize) {
    AlphaImage image;
    image.setPixmap(QPixmap::fromImage(filled(20, 10, Blue)));
    image.resize(100, 50);
    const struct {
        Qt::Alignment alignment;
        QPoint inside, outside;
    } cases[] = {
        {Qt::AlignCenter, {50, 25}, {5, 5}},
        {Qt::AlignLeft | Qt::AlignTop, {1, 1}, {50, 25}},
        {Qt::AlignRight | Qt::AlignBottom, {98, 48}, {50, 25}},
        {Qt::AlignLeft, {1, 25}, {1, 1}},  // vertically still centred
        {Qt::AlignBottom, {50, 48}, {50, 25}},
    };
    for (const auto& c : cases) {
        image.setAlignment(c.alignment);
        const QImage shot = rendered(image);
        EXPECT_EQ(shot.pixel(c.inside), Blue) << c.alignment;
        EXPECT_EQ(qAlpha(shot.pixel(c.outside)), 0) << c.alignment;
        // The picture itself is unchanged: the same 20 x 10 pixels wherever it lies.
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) count += shot.pixel(x, y) == Blue;
        EXPECT_EQ(count, 200) << c.alignment;
    }
    // Turned a quarter, its outline is 10 x 20, and the left edge holds it.
    image.setRotation(90);
    image.setAlignment(Qt::AlignLeft);
    const QImage turned = rendered(image);
    EXPECT_EQ(turned.pixel(1, 25), Blue);
    EXPECT_EQ(turned.pixel(9, 25), Blue);
    EXPECT_EQ(qAlpha(turned.pixel(11, 25)), 0);
}

TEST(QtContracts, SettersAreSlotsAndRealValuesReadBackAsWritten) {
    AlphaImage image;
    const QMetaObject* meta = image.metaObject();
    for (const char* slot :
         {"setPixmap(QPixmap)", "setImage(QImage)", "setSource(QUrl)", "reload()",
          "setMaskColor(QColor)", "setAutoRedraw(bool)", "setOpacity(qreal)", "setRotation(qreal)",
          "setZoom(qreal)", "setStretch(bool)", "setAlignment(Qt::Alignment)",
          "setAspectRatioMode(Qt::AspectRatioMode)"}) {
        const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(slot));
        ASSERT_GE(index, 0) << slot;
        EXPECT_EQ(meta->method(index).methodType(), QMetaMethod::Slot) << slot;
    }

    QSignalSpy opacitySpy(&image, &AlphaImage::opacityChanged);
    ASSERT_TRUE(QMetaObject::invokeMethod(&image, "setOpacity", Q_ARG(qreal, 0.9)));
    EXPECT_EQ(image.property("opacity").toDouble(), 0.9);
    EXPECT_EQ(opacitySpy.takeFirst().first().toDouble(), 0.9);
    EXPECT_EQ(image.Opacity(), 0.9f);  // the widget draws with the float, as always
    for (const char* name : {"rotation", "zoom"}) {
        ASSERT_TRUE(image.setProperty(name, 0.1));
        EXPECT_EQ(image.property(name).toDouble(), 0.1) << name;
    }
    image.setOpacity(1.7);  // clamped, and read back as the clamp
    EXPECT_EQ(image.opacity(), 1.0);
    image.SetRotation(12.5f);  // the float members write past the remembered qreal
    EXPECT_EQ(image.rotation(), 12.5);

    // The last failure under Qt's spelling too, announced by its own signal.
    QSignalSpy errorSpy(&image, &AlphaImage::lastErrorChanged);
    image.setZoom(std::numeric_limits<qreal>::quiet_NaN());
    ASSERT_EQ(errorSpy.count(), 1);
    EXPECT_FALSE(image.property("lastError").toString().isEmpty());
    EXPECT_EQ(image.property("lastError").toString(), image.LastError());
    EXPECT_EQ(image.zoom(), 0.1);
}

TEST(QtContracts, SourcesLoadAgainAndAnEmptyOneShowsNothing) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("card.png"));
    const QUrl url = QUrl::fromLocalFile(file);
    AlphaImage image;
    QSignalSpy sourceSpy(&image, &AlphaImage::sourceChanged);
    image.setSource(url);
    EXPECT_TRUE(image.pixmap().isNull());
    EXPECT_FALSE(image.errorString().isEmpty());

    // The file appears: the same URL is tried again.
    ASSERT_TRUE(filled(3, 2, Blue).save(file));
    image.setSource(url);
    EXPECT_EQ(image.pixmap().size(), QSize(3, 2));
    EXPECT_TRUE(image.errorString().isEmpty());
    EXPECT_EQ(sourceSpy.count(), 1);  // the URL itself changed once

    // The file changes on disk: reload() reads it again; the URL alone again does not.
    ASSERT_TRUE(filled(5, 4, Blue).save(file));
    image.setSource(url);
    EXPECT_EQ(image.pixmap().size(), QSize(3, 2));
    image.reload();
    EXPECT_EQ(image.pixmap().size(), QSize(5, 4));
    EXPECT_EQ(image.source(), url);
    ASSERT_TRUE(QFile::remove(file));
    image.reload();
    EXPECT_TRUE(image.pixmap().isNull());
    EXPECT_FALSE(image.errorString().isEmpty());

    // An empty URL shows no picture, whichever way the picture came.
    image.setImage(filled(2, 2, Blue));
    image.setSource(QUrl());
    EXPECT_TRUE(image.pixmap().isNull());
    EXPECT_TRUE(image.errorString().isEmpty());
    EXPECT_EQ(image.source(), QUrl());
}

TEST(QtContracts, AScreenReaderSeesAPictureNamedAfterItsSource) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("leader.png"));
    ASSERT_TRUE(filled(6, 4, Blue).save(file));
    QWidget window;
    auto* image = new AlphaImage(&window);
    image->setSource(QUrl::fromLocalFile(file));
    image->setToolTip(QStringLiteral("The clan's leader"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(image);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Graphic);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("leader.png"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("The clan's leader"));
    auto* picture = static_cast<QAccessibleImageInterface*>(
        accessible->interface_cast(QAccessible::ImageInterface));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageSize(), QSize(6, 4));
    EXPECT_EQ(picture->imageDescription(), QStringLiteral("The clan's leader"));
    image->setAccessibleName(QStringLiteral("Leader"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Leader"));
}

TEST(QtContracts, AStyleSheetPaintsItsBackgroundAndBorderBeneathThePicture) {
    QWidget window;
    window.resize(40, 40);
    auto* image = new AlphaImage(&window);
    image->setPixmap(QPixmap::fromImage(filled(10, 10, Blue)));
    image->setGeometry(0, 0, 40, 40);
    image->setStyleSheet(QStringLiteral("background: #00ff00; border: 3px solid #ff0000;"));
    window.show();
    const QImage shot = image->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.pixel(1, 1), 0xFFFF0000u);  // the border
    EXPECT_EQ(shot.pixel(6, 6), 0xFF00FF00u);  // the background
    EXPECT_EQ(shot.pixel(20, 20), Blue);       // the picture over both
    // Without a style sheet nothing is filled: what lies beneath shows through.
    image->setStyleSheet(QString());
    EXPECT_EQ(qAlpha(rendered(*image).pixel(6, 6)), 0);
}

TEST(QtContracts, MouseSignalsInQtTypesWorkThroughQueuedConnections) {
    QWidget window;
    window.resize(40, 40);
    auto* image = new AlphaImage(&window);
    image->setPixmap(QPixmap::fromImage(filled(20, 20, Blue)));
    image->move(10, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList heard;
    const auto queued = Qt::QueuedConnection;
    QObject::connect(
        image, &AlphaImage::mousePressed, &window,
        [&](QPointF at, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
            heard << QStringLiteral("press %1,%2 %3 %4 %5")
                         .arg(at.x())
                         .arg(at.y())
                         .arg(int(button))
                         .arg(int(held))
                         .arg(int(keys));
        },
        queued);
    QObject::connect(
        image, &AlphaImage::mouseReleased, &window,
        [&](QPointF at, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers) {
            heard << QStringLiteral("release %1,%2 %3 %4")
                         .arg(at.x())
                         .arg(at.y())
                         .arg(int(button))
                         .arg(int(held));
        },
        queued);
    QTest::mousePress(image, Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
    QTest::mouseRelease(image, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("press 3,4 2 2 33554432"),
                                  QStringLiteral("release 5,6 2 0")}));
}

}  // namespace
