#include "alphaimagedesignerplugin.h"

#include "alphaimage/alphaimage.h"
#include "alphaimage/controlsite.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace alphaimage {

namespace {

// The widget's site on a Designer form: a designer, so an empty widget shows its outline there.
class DesignerSite : public WidgetControlSite {
public:
    bool IsRunMode() const override { return false; }
};

// The site comes first among the bases, so it is made before the widget and outlives it. Without
// a Q_OBJECT of its own the widget still names its class alphaimage::AlphaImage, as Designer
// expects.
struct DesignerSiteHolder {
    DesignerSite site;
};
class DesignerAlphaImage : private DesignerSiteHolder, public AlphaImage {
public:
    explicit DesignerAlphaImage(QWidget* parent) : AlphaImage(parent, &site) {}
};

// The widget box icon, drawn here: a grey and white checkerboard (transparency) under a
// half-transparent disc.
QIcon drawnIcon() {
    QIcon icon;
    for (const int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const int cell = size / 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                painter.fillRect(x * cell, y * cell, cell, cell,
                                 (x + y) % 2 == 0 ? QColor(0xC8, 0xC8, 0xC8) : QColor(Qt::white));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x8A, 0x1C, 0x1C), size / 16.0 + 0.5));
        painter.setBrush(QColor(0xC0, 0x30, 0x30, 0xA0));
        const qreal margin = size / 8.0;
        painter.drawEllipse(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

AlphaImageDesignerPlugin::AlphaImageDesignerPlugin(QObject* parent) : QObject(parent) {}

QString AlphaImageDesignerPlugin::name() const { return QStringLiteral("alphaimage::AlphaImage"); }

QString AlphaImageDesignerPlugin::group() const { return QStringLiteral("AlphaImage"); }

QString AlphaImageDesignerPlugin::toolTip() const {
    return QStringLiteral("A picture with per-pixel alpha, opacity, zoom and rotation");
}

QString AlphaImageDesignerPlugin::whatsThis() const {
    return QStringLiteral(
        "AlphaImage shows one picture with its per-pixel alpha, a colour key (maskColor; an "
        "invalid colour for none), opacity (0 to 1), zoom, rotation and stretch. Choose the "
        "picture as pixmap, from a resource or a file.");
}

QString AlphaImageDesignerPlugin::includeFile() const {
    return QStringLiteral("alphaimage/alphaimage.h");
}

QIcon AlphaImageDesignerPlugin::icon() const { return drawnIcon(); }

bool AlphaImageDesignerPlugin::isContainer() const { return false; }

QWidget* AlphaImageDesignerPlugin::createWidget(QWidget* parent) {
    auto* widget = new DesignerAlphaImage(parent);
    widget->InitNew();
    return widget;
}

bool AlphaImageDesignerPlugin::isInitialized() const { return m_initialized; }

void AlphaImageDesignerPlugin::initialize(QDesignerFormEditorInterface*) { m_initialized = true; }

QString AlphaImageDesignerPlugin::domXml() const {
    // A new widget is the size of a card.
    return QStringLiteral(R"(<ui language="c++">
 <widget class="alphaimage::AlphaImage" name="alphaImage">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>97</width><height>157</height></rect>
  </property>
 </widget>
</ui>
)");
}

}  // namespace alphaimage
