// A card with its opacity, rotation and zoom on sliders. The card is drawn here with QPainter on
// a transparent image, so its rounded corners show what lies beneath the widget.
#include <alphaimage/alphaimage.h>

#include <QApplication>
#include <QFormLayout>
#include <QPainter>
#include <QSlider>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

QImage drawCard() {
    QImage card(90, 130, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 90), 3));
    painter.setBrush(QColor(250, 246, 230));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 87, 127), 10, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(190, 30, 50));
    painter.drawEllipse(QPointF(45, 65), 22, 22);
    return card;
}

QSlider* addSlider(QFormLayout* form, const QString& label, int minimum, int maximum, int value) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    form->addRow(label, slider);
    return slider;
}

// Moves each slider and sees the widget follow it.
bool selfTest(QSlider* opacity, QSlider* rotation, QSlider* zoom, alphaimage::AlphaImage* card) {
    opacity->setValue(50);
    rotation->setValue(-30);
    zoom->setValue(150);
    const bool followed = std::abs(card->opacity() - 0.5) < 1e-6 &&
                          std::abs(card->rotation() + 30.0) < 1e-6 &&
                          std::abs(card->zoom() - 1.5) < 1e-6;
    if (!followed) std::fprintf(stderr, "sliders: the card did not follow the sliders\n");
    return followed && !card->image().isNull() && card->errorString().isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* card = new alphaimage::AlphaImage;
    card->setImage(drawCard());
    // A fixed room for every turn and zoom the sliders allow, so that the window keeps its size
    // while they move (the size hint follows the card as turned and zoomed).
    card->setMinimumSize(260, 260);
    layout->addWidget(card, 1);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    QSlider* opacity = addSlider(form, QStringLiteral("Opacity (%)"), 0, 100, 100);
    QSlider* rotation = addSlider(form, QStringLiteral("Rotation (°)"), -180, 180, 0);
    QSlider* zoom = addSlider(form, QStringLiteral("Zoom (%)"), 25, 200, 100);
    QObject::connect(opacity, &QSlider::valueChanged, card,
                     [card](int value) { card->setOpacity(value / 100.0); });
    // Degrees, clockwise on screen.
    QObject::connect(rotation, &QSlider::valueChanged, card, &alphaimage::AlphaImage::setRotation);
    QObject::connect(zoom, &QSlider::valueChanged, card,
                     [card](int value) { card->setZoom(value / 100.0); });

    window.setWindowTitle(QStringLiteral("AlphaImage: sliders"));
    window.show();
    if (app.arguments().contains(QStringLiteral("--self-test"))) {
        QTimer::singleShot(0, &app,
                           [&] { app.exit(selfTest(opacity, rotation, zoom, card) ? 0 : 1); });
    }
    return app.exec();
}
