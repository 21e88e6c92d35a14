// What a screen reader is told of the widget: a picture (a graphic, as a QLabel showing a pixmap
// is), named by accessibleName or else by the file it was loaded from, described by its tooltip.
#include "alphaimage/alphaimage.h"
#include "widget/alphaimage_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>

namespace alphaimage {

namespace {

class AlphaImageAccessible final : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit AlphaImageAccessible(AlphaImage* image)
        : QAccessibleWidget(image, QAccessible::Graphic) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = QFileInfo(image()->source().path()).fileName();
        return text;
    }

    QString imageDescription() const override {
        const QString description = text(QAccessible::Description);
        return description.isEmpty() ? text(QAccessible::Name) : description;
    }

    QSize imageSize() const override { return image()->sizeHint(); }

    QPoint imagePosition() const override {
        // The picture is placed about the widget's centre.
        const QSize size = imageSize();
        const QPoint centre = image()->rect().center();
        return image()->mapToGlobal(centre - QPoint(size.width() / 2, size.height() / 2));
    }

private:
    AlphaImage* image() const { return static_cast<AlphaImage*>(widget()); }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(AlphaImage::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType())
        return new AlphaImageAccessible(static_cast<AlphaImage*>(object));
    return nullptr;
}

}  // namespace

void AlphaImagePrivate::pvInstallAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace alphaimage
