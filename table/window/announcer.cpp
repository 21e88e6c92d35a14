#include "window/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace taviro {

namespace {

// The notification as a screen reader sees it: its role, and the message as its name.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<const Announcer*>(widget())->Message();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* AnnouncerFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("taviro::Announcer") && object->isWidgetType()) {
        return new AnnouncerAccessible(static_cast<Announcer*>(object));
    }
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
    static const bool installed = [] {
        QAccessible::installFactory(AnnouncerFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("Announcer"));
    // A point in the corner of the table that draws nothing, takes no click and no focus: shown,
    // as a screen reader wants a notification, but never seen.
    setGeometry(0, 0, 1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void Announcer::Announce(const QString& message) {
    if (message.isEmpty()) {
        return;
    }
    hide();
    message_ = message;
    show();
}

}  // namespace taviro
