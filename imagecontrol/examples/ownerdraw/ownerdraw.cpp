// An OwnerDraw handler: what it draws lies beneath the picture, and the client rectangle it
// leaves is where the picture goes. Here it paints a frame and keeps the picture inside it.
#include <alphaimage/alphaimage.h>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int32_t margin = 12;  // pixels of frame on each side
constexpr QRgb frameColour = 0xff2e5c8a;

QPixmap drawPicture() {
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(240, 190, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(picture.rect());
    return picture;
}

// Called while the widget composes, on the GUI thread, with the painter active on the composed
// image; the painter and picture are valid during the call only.
void drawFrame(QPainter* painter, int32_t& clientLeft, int32_t& clientTop, int32_t& clientWidth,
               int32_t& clientHeight, const QImage* /*picture*/) {
    painter->fillRect(clientLeft, clientTop, clientWidth, clientHeight, QColor(frameColour));
    painter->fillRect(clientLeft + margin, clientTop + margin, clientWidth - 2 * margin,
                      clientHeight - 2 * margin, Qt::white);
    clientLeft += margin;
    clientTop += margin;
    clientWidth -= 2 * margin;
    clientHeight -= 2 * margin;
}

// The frame is in the composed image at its edge, the picture at its centre.
bool selfTest(alphaimage::AlphaImage* image) {
    image->repaint();  // composes now
    const uint32_t edge = image->PixelARGB(2, 2);
    const uint32_t centre = image->PixelARGB(image->width() / 2, image->height() / 2);
    const bool ok = edge == frameColour && centre == 0xfff0be28;
    if (!ok) std::fprintf(stderr, "ownerdraw: edge %08x, centre %08x\n", edge, centre);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    alphaimage::AlphaImage image;
    // Connected before the first paint; a direct connection, as the references need.
    QObject::connect(&image, &alphaimage::AlphaImage::OwnerDraw, &image, &drawFrame);
    image.setPixmap(drawPicture());
    image.setStretch(true);  // the picture fills the rectangle the handler leaves
    image.resize(160, 120);
    image.setWindowTitle(QStringLiteral("AlphaImage: OwnerDraw"));
    image.show();
    if (app.arguments().contains(QStringLiteral("--self-test"))) {
        QTimer::singleShot(0, &app, [&] { app.exit(selfTest(&image) ? 0 : 1); });
    }
    return app.exec();
}
