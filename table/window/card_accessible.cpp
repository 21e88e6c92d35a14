#include "window/card_accessible.h"

#include "widgets/cachedlabel.h"
#include "widgets/clicklabel.h"

#include <QAccessibleWidget>
#include <QString>

namespace taviro {

namespace {

// QLabel's own face is static text, whose description Orca never speaks.
class CardAccessible : public QAccessibleWidget {
public:
    CardAccessible(QWidget* card, QAccessible::Role role) : QAccessibleWidget(card, role) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button) {
            names.prepend(pressAction());
        }
        return names;
    }

    // Pressed from the screen reader, the card does what a click does.
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (auto* card = qobject_cast<ClickLabel*>(widget())) {
                emit card->Click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

}  // namespace

QAccessibleInterface* CardAccessibleFactory(const QString& className, QObject* object) {
    // The class chain is asked from the most derived class up, so a ClickLabel is seen as one
    // before its base class is asked.
    if (className == QLatin1String(ClickLabel::staticMetaObject.className())) {
        return new CardAccessible(static_cast<QWidget*>(object), QAccessible::Button);
    }
    if (className == QLatin1String(CachedLabel::staticMetaObject.className())) {
        return new CardAccessible(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    return nullptr;
}

}  // namespace taviro
