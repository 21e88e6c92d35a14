// Pictures from Qt resources, and one put on the clipboard with its alpha. resources.qrc builds
// leader.png into the program as ":/cards/leader.png".
#include <alphaimage/alphaimage.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// Both widgets show the picture, and a copy pastes as an image with its transparent corners.
bool selfTest(alphaimage::AlphaImage* fromUrl, alphaimage::AlphaImage* fromPixmap,
              QPushButton* copy) {
    if (!fromUrl->errorString().isEmpty() || fromUrl->pixmap().isNull() ||
        fromPixmap->pixmap().isNull()) {
        std::fprintf(stderr, "resources: no picture: %s\n", qPrintable(fromUrl->errorString()));
        return false;
    }
    copy->click();
    const QImage pasted = QGuiApplication::clipboard()->image();
    const bool ok = pasted.size() == fromUrl->image().size() && pasted.hasAlphaChannel() &&
                    pasted.pixelColor(0, 0).alpha() == 0;
    if (!ok) std::fprintf(stderr, "resources: the clipboard does not hold the card\n");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);

    // A resource by URL; ":/cards/leader.png" would do as well.
    auto* fromUrl = new alphaimage::AlphaImage;
    fromUrl->setSource(QUrl(QStringLiteral("qrc:/cards/leader.png")));
    layout->addWidget(fromUrl);
    // The same resource through QPixmap, turned a little.
    auto* fromPixmap = new alphaimage::AlphaImage;
    fromPixmap->setPixmap(QPixmap(QStringLiteral(":/cards/leader.png")));
    fromPixmap->setRotation(20);
    fromPixmap->setMinimumSize(200, 200);
    layout->addWidget(fromPixmap);

    // The clipboard takes the picture itself, without the widget's rotation, zoom or opacity.
    auto* copy = new QPushButton(QStringLiteral("Copy"));
    QObject::connect(copy, &QPushButton::clicked, fromUrl,
                     [fromUrl] { fromUrl->GdipSetClipboardDibV5(fromUrl->Picture()); });
    layout->addWidget(copy);

    window.setWindowTitle(QStringLiteral("AlphaImage: resources and the clipboard"));
    window.show();
    if (app.arguments().contains(QStringLiteral("--self-test"))) {
        QTimer::singleShot(0, &app, [&] { app.exit(selfTest(fromUrl, fromPixmap, copy) ? 0 : 1); });
    }
    return app.exec();
}
