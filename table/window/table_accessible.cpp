/*
 * Answers a screen reader's questions about a table window from the window's direct child widgets,
 * gathered afresh for each query. Installing stores one class name and registers the factories;
 * from then on the factory wraps widgets reported under that name. A dynamic property on a
 * control, read at each query, takes it off the list.
 */
#include "window/table_accessible.h"

#include "window/card_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QByteArray>
#include <QList>
#include <QWidget>

namespace taviro {

namespace {

constexpr char kOutOfTree[] = "taviroOutOfAccessibleTree";

// Empty until the first install, which makes it the installed flag as well.
QByteArray& TableClass() {
    static QByteArray name;
    return name;
}

class TableAccessible : public QAccessibleWidget {
public:
    explicit TableAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // Gives -1 for null or a non-widget, as the list search does for a widget it lacks.
        if (child == nullptr || !child->object() || !child->object()->isWidgetType()) return -1;
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // Count, child and index all go through this filter, so their numbering agrees. With a label,
    // a dialog and a marked template as children, the count is 1 and the dialog's index -1.
    QList<QWidget*> Children() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            if (control != nullptr && !control->isWindow() &&
                !control->property(kOutOfTree).toBool()) {
                children.append(control);
            }
        }
        return children;
    }
};

QAccessibleInterface* TableFactory(const QString& className, QObject* object) {
    if (object->isWidgetType() && className.toLatin1() == TableClass()) {
        return new TableAccessible(static_cast<QWidget*>(object));
    }
    // Null lets Qt go on to its other factories.
    return nullptr;
}

}  // namespace

void InstallTableAccessible(const char* className) {
    // The first name stays; a later call, even with another name, changes nothing.
    if (TableClass().isEmpty()) {
        TableClass() = className;
        QAccessible::installFactory(TableFactory);
        QAccessible::installFactory(CardAccessibleFactory);
    }
}

void KeepOutOfAccessibleTree(QWidget* control) {
    if (control != nullptr) {
        control->setProperty(kOutOfTree, true);
    }
}

}  // namespace taviro
