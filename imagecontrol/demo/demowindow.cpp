/*
 * Builds a window with one AlphaImage widget on a checkerboard, beside controls for its properties
 * and lines that report its state. A control's signal calls the matching setter on the widget, and
 * settings from outside are put into the controls so that they take the same path. The mask colour
 * is held by m_maskRgb and a check box together, and applyMaskColor sends the combined value on.
 * State comes back through report and refreshStatus, which read the widget again. The constructor
 * makes the widget before the controls, and the controls before the first picture, since each step
 * uses what the earlier ones made.
 */
#include "demowindow.h"

#include "alphaimage/alphaimage.h"
#include "alphaimage/controlsite.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using namespace alphaimage;

namespace {

// A picture's HIMETRIC length as whole pixels at 96 dots per inch, as the widget measures it.
int pixelsAt96Dpi(int32_t himetric) {
    // An inch is 2540 HIMETRIC units, and adding 0.5 before floor rounds to the nearest pixel:
    // 5292 units come to 200.01 and give 200.
    return static_cast<int>(std::floor(himetric * 96.0 / 2540.0 + 0.5));
}

// The canvas keeps the widget at its own size, so pictures are centred, zoomed and stretched
// inside it instead of resizing it: an example of a site that refuses extents.
class CanvasSite : public WidgetControlSite {
public:
    bool CanSetExtent() const override { return false; }
};

// Grey and white squares, so every level of transparency is visible.
class Checkerboard : public QWidget {
public:
    explicit Checkerboard(QWidget* parent) : QWidget(parent) { setMinimumSize(360, 360); }
    // Null until the DemoWindow constructor sets it, which is why resizeEvent tests it.
    AlphaImage* image = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        constexpr int cell = 12;
        // x and y are multiples of the cell size, so (x + y) / cell is column plus row. The square
        // at (12, 0) gives 1 and is grey, the one at (12, 12) gives 2 and is white.
        for (int y = 0; y < height(); y += cell)
            for (int x = 0; x < width(); x += cell)
                painter.fillRect(
                    x, y, cell, cell,
                    ((x + y) / cell) % 2 ? QColor(204, 204, 204) : QColor(255, 255, 255));
    }
    void resizeEvent(QResizeEvent* event) override {
        // The canvas has no layout, so the image widget is made to fill it by hand at every
        // resize.
        if (image != nullptr) image->setGeometry(QRect(QPoint(0, 0), event->size()));
    }
};

// A picture made here, PNG-encoded and loaded like a file: a soft disc whose alpha fades out, a
// half-transparent bar, and a magenta square that the default MaskColor keys out.
QByteArray samplePicture() {
    QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient disc(QPointF(100, 80), 78);
    disc.setColorAt(0.0, QColor(255, 200, 40, 255));
    disc.setColorAt(0.6, QColor(230, 80, 30, 230));
    disc.setColorAt(1.0, QColor(150, 20, 80, 0));
    painter.setBrush(disc);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(100, 80), 78, 78);
    painter.fillRect(QRectF(10, 118, 180, 22), QColor(20, 90, 200, 140));
    // Whole-pixel edges and full opacity leave no antialiased rim, so every pixel of the square is
    // exactly the key colour.
    painter.fillRect(QRectF(150, 10, 36, 36), QColor(255, 0, 255));
    painter.setPen(QPen(QColor(30, 30, 30), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 4, 192, 152), 14, 14);
    // Painting has to be finished before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// toUpper also changes the prefix, so the last step puts the small x back: 255 becomes "0x0000ff",
// then "0X0000FF", then "0x0000FF".
QString hostColourText(int colour) {
    return QStringLiteral("0x%1")
        .arg(static_cast<uint>(colour), 6, 16, QLatin1Char('0'))
        .toUpper()
        .replace("0X", "0x");
}

}  // namespace

DemoWindow::DemoWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("AlphaImage demo"));

    auto* canvas = new Checkerboard(this);
    static CanvasSite site;  // outlives every widget of the program
    m_image = new AlphaImage(canvas, &site);
    canvas->image = m_image;
    m_image->ReadProperties(VariantPropertyBag());

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(canvas, 1);
    layout->addLayout(buildControls());
    connectEvents();

    // This has to follow buildControls, because applyMaskColor and refreshStatus write to the
    // button and labels created there.
    m_image->SetPicture(m_image->GdipLoadPictureArray(samplePicture()));
    applyMaskColor();
    refreshStatus();
}

// The property controls, the buttons and the status lines, in one form beside the canvas.
QFormLayout* DemoWindow::buildControls() {
    // The controls are created without a parent. They get one when the constructor adds the
    // returned form to the window's layout.
    auto* open = new QPushButton(tr("Open picture…"));
    m_opacity = new QSlider(Qt::Horizontal);
    // The slider holds whole hundredths, so position 37 stands for an opacity of 0.37. The start
    // values here are set before the signals are connected, so they do not reach the widget.
    m_opacity->setRange(0, 100);
    m_opacity->setValue(100);
    m_opacityValue = new QLabel(QStringLiteral("1.00"));
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(m_opacity);
    opacityRow->addWidget(m_opacityValue);
    m_zoom = new QDoubleSpinBox;
    // These limits and those of the rotation box must agree with the table in demosettings.cpp: a
    // spin box silently clamps a value outside its range, so a setting accepted there could be
    // changed here. The box also rounds to its decimals, two by default, while rotation keeps one.
    m_zoom->setRange(-8.0, 8.0);
    m_zoom->setSingleStep(0.25);
    m_zoom->setValue(1.0);
    m_rotation = new QDoubleSpinBox;
    m_rotation->setRange(-720.0, 720.0);
    m_rotation->setSingleStep(15.0);
    m_rotation->setDecimals(1);
    m_rotation->setSuffix(QStringLiteral("°"));
    m_stretch = new QCheckBox;
    m_maskButton = new QPushButton;
    m_maskNone = new QCheckBox(tr("none (-1)"));
    auto* maskRow = new QHBoxLayout;
    maskRow->addWidget(m_maskButton);
    maskRow->addWidget(m_maskNone);
    m_autoRedraw = new QCheckBox;
    auto* copyV5 = new QPushButton(tr("Copy (CF_DIBV5)"));
    auto* copyDib = new QPushButton(tr("Copy (CF_DIB)"));
    auto* layered = new QPushButton(tr("Show as a layered window"));
    m_picture = new QLabel;
    m_event = new QLabel(QStringLiteral("—"));
    m_lastError = new QLabel;
    m_lastError->setWordWrap(true);
    m_lastError->setMinimumWidth(240);

    auto* form = new QFormLayout;
    form->addRow(open);
    form->addRow(QStringLiteral("Picture"), m_picture);
    form->addRow(QStringLiteral("Opacity"), opacityRow);
    form->addRow(QStringLiteral("Zoom"), m_zoom);
    form->addRow(QStringLiteral("Rotation"), m_rotation);
    form->addRow(QStringLiteral("Stretch"), m_stretch);
    form->addRow(QStringLiteral("MaskColor"), maskRow);
    form->addRow(QStringLiteral("AutoRedraw"), m_autoRedraw);
    form->addRow(copyV5);
    form->addRow(copyDib);
    form->addRow(layered);
    form->addRow(tr("Event"), m_event);
    form->addRow(QStringLiteral("LastError"), m_lastError);

    connect(open, &QPushButton::clicked, this, &DemoWindow::chooseFile);
    connect(m_opacity, &QSlider::valueChanged, this, [this](int value) {
        m_image->SetOpacity(static_cast<float>(value) / 100.0f);
        // The label shows the opacity read back from the widget, not the slider's position.
        m_opacityValue->setText(QString::number(m_image->Opacity(), 'f', 2));
    });
    connect(m_zoom, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { m_image->SetZoom(static_cast<float>(value)); });
    connect(m_rotation, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { m_image->SetRotation(static_cast<float>(value)); });
    connect(m_stretch, &QCheckBox::toggled, m_image, &AlphaImage::SetStretch);
    connect(m_autoRedraw, &QCheckBox::toggled, m_image, &AlphaImage::SetAutoRedraw);
    connect(m_maskButton, &QPushButton::clicked, this, &DemoWindow::chooseMaskColor);
    // The slot takes no argument and reads the check box itself, so it can also be called directly
    // after a colour change.
    connect(m_maskNone, &QCheckBox::toggled, this, &DemoWindow::applyMaskColor);
    connect(copyV5, &QPushButton::clicked, this, [this] { copy(true); });
    connect(copyDib, &QPushButton::clicked, this, [this] { copy(false); });
    connect(layered, &QPushButton::clicked, this, &DemoWindow::ShowLayered);

    return form;
}

// What the widget raises, shown in the status line as it comes.
void DemoWindow::connectEvents() {
    connect(m_image, &AlphaImage::Click, this, [this] { report(QStringLiteral("Click")); });
    connect(m_image, &AlphaImage::DblClick, this, [this] { report(QStringLiteral("DblClick")); });
    connect(m_image, &AlphaImage::ContextMenu, this,
            [this] { report(QStringLiteral("ContextMenu")); });
    // The button and the second argument arrive as references, valid only during the emit, so the
    // handler has to run inside it and cannot be queued.
    connect(
        m_image, &AlphaImage::MouseUp, this,
        [this](int16_t& button, int16_t&, float x, float y) {
            report(
                QStringLiteral("MouseUp %1 at %2, %3").arg(button).arg(double(x)).arg(double(y)));
        },
        Qt::DirectConnection);
}

// When loading fails, SetPicture is not called and the picture shown before stays.
void DemoWindow::OpenPicture(const QString& fileName) {
    const PictureRef picture = m_image->GdipLoadPicture(fileName);
    if (picture)
        m_image->SetPicture(picture);
    else
        report(tr("could not open %1").arg(fileName));
    refreshStatus();
}

// A control emits its signal only when its value changes, so Zoom=1 on an untouched box sends
// nothing to the widget. If a property appears twice, the later value wins. Opacity is rounded to
// the slider's steps: 0.375 becomes 38, that is 0.38.
void DemoWindow::ApplySettings(const std::vector<DemoSetting>& settings) {
    for (const DemoSetting& setting : settings) {
        const QString& key = setting.property;
        if (key == QLatin1String("Opacity"))
            m_opacity->setValue(qRound(setting.value.toDouble() * 100.0));
        else if (key == QLatin1String("Zoom"))
            m_zoom->setValue(setting.value.toDouble());
        else if (key == QLatin1String("Rotation"))
            m_rotation->setValue(setting.value.toDouble());
        else if (key == QLatin1String("Stretch"))
            m_stretch->setChecked(setting.value.toBool());
        else if (key == QLatin1String("AutoRedraw"))
            m_autoRedraw->setChecked(setting.value.toBool());
        else if (key == QLatin1String("MaskColor")) {
            const int colour = setting.value.toInt();
            // For -1, ticking the box is enough, as its signal runs applyMaskColor, and m_maskRgb
            // keeps the earlier colour. For a real colour the box may already be clear and emit
            // nothing, so applyMaskColor is called explicitly once the new colour is stored.
            m_maskNone->setChecked(colour == -1);
            if (colour != -1) {
                m_maskRgb = colour;
                applyMaskColor();
            }
        }
    }
    refreshStatus();
}

void DemoWindow::chooseFile() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Open picture"), QString(),
        tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.svg *.ico);;All files (*)"));
    // A cancelled dialog returns an empty name, and nothing changes.
    if (!file.isEmpty()) OpenPicture(file);
}

void DemoWindow::chooseMaskColor() {
    // Host colours are 0x00BBGGRR.
    const QColor current(m_maskRgb & 0xFF, (m_maskRgb >> 8) & 0xFF, (m_maskRgb >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(current, this, QStringLiteral("MaskColor"));
    if (!chosen.isValid()) return;
    // Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    m_maskRgb = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    m_maskNone->setChecked(false);
    applyMaskColor();
}

// With the box ticked the widget gets -1, but m_maskRgb is left alone, so clearing the box brings
// the last colour back. The button keeps showing that colour while it is disabled.
void DemoWindow::applyMaskColor() {
    m_image->SetMaskColor(m_maskNone->isChecked() ? -1 : m_maskRgb);
    const QColor swatch(m_maskRgb & 0xFF, (m_maskRgb >> 8) & 0xFF, (m_maskRgb >> 16) & 0xFF);
    m_maskButton->setText(hostColourText(m_maskRgb));
    // The text colour follows the swatch's lightness to stay readable: pure yellow, at about half
    // lightness, gets white text, and paler colours get black.
    m_maskButton->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2")
            .arg(swatch.name(), swatch.lightness() > 128 ? "black" : "white"));
    m_maskButton->setEnabled(!m_maskNone->isChecked());
    refreshStatus();
}

void DemoWindow::copy(bool v5) {
    const bool copied = v5 ? m_image->GdipSetClipboardDibV5(m_image->Picture())
                           : m_image->GdipSetClipboardDib(m_image->Picture());
    // report also rereads LastError, so the status line is up to date with the outcome of the
    // copy.
    report(copied ? tr("copied to the clipboard") : tr("not copied"));
}

void DemoWindow::ShowLayered() {
    // At most one layered window is kept. Deleting the old one emits destroyed at once, which
    // clears m_layered through the connection below. Closing the window by hand ends in the same
    // handler, so the pointer does not dangle and a later delete of null does nothing.
    delete m_layered;
    m_layered = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_layered->setAttribute(Qt::WA_DeleteOnClose);
    // Translucency has to be requested before show(), while the native window does not exist yet.
    m_layered->setAttribute(Qt::WA_TranslucentBackground);
    connect(m_layered, &QObject::destroyed, this, [this] { m_layered = nullptr; });
    m_layered->resize(m_image->size());
    m_layered->move(mapToGlobal(QPoint(width() + 16, 0)));
    // Shown first, so that the native window exists when the composed picture is handed to it.
    m_layered->show();
    report(m_image->GdipUpdateLayeredWindow(m_layered) ? tr("layered window shown")
                                                       : tr("layered window: nothing composed"));
}

void DemoWindow::report(const QString& event) {
    m_event->setText(event);
    refreshStatus();
}

// Both lines are snapshots taken when this runs. Moving the opacity, zoom or rotation control does
// not call it, so LastError is next reread at a later report, mask change or opened picture.
void DemoWindow::refreshStatus() {
    const PictureRef picture = m_image->Picture();
    m_picture->setText(picture ? QStringLiteral("%1 × %2 px (%3 × %4 HIMETRIC)")
                                     .arg(pixelsAt96Dpi(picture->Width()))
                                     .arg(pixelsAt96Dpi(picture->Height()))
                                     .arg(picture->Width())
                                     .arg(picture->Height())
                               : tr("none"));
    m_lastError->setText(m_image->LastError().isEmpty() ? tr("(empty)") : m_image->LastError());
}
