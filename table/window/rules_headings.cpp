/*
 * Hangs heading objects for a screen reader under the accessible object of the rules window. Once
 * the factory is installed, Qt gets a RulesWindowAccessible for such a window, and this appends to
 * the widget children one object for each heading block of the window's RulesPage. A heading
 * object stores its window and an index and looks the block up again at each question, so its text
 * and place follow the document. The tree and the focus announcement both take their objects from
 * the shared Known() table, so the heading announced is the one found in the tree.
 */
#include "window/rules_headings.h"

#include "window/rulespage.h"
#include "window/ruleswindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QWindow>

#include <map>
#include <utility>

namespace taviro {

namespace {

RulesPage* PageOf(const QWidget* window) {
    return window != nullptr ? window->findChild<RulesPage*>() : nullptr;
}

// One heading of the page: no widget of its own, so its object is none and its place is the
// heading's line on screen.
class HeadingAccessible final : public QAccessibleInterface {
public:
    HeadingAccessible(RulesWindow* window, int index) : window_(window), index_(index) {}

    // False once the window or page is gone, or when the page now has fewer headings than this
    // index needs.
    bool isValid() const override { return Block().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return window_ != nullptr ? window_->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(window_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? Block().text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Heading; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.readOnly = true;
        const RulesPage* page = PageOf(window_);
        // MoveToHeading sets the current heading before it emits HeadingReached, so this already
        // holds when the focus event goes out. Any other key in the page resets it to -1, and then
        // no heading reports the focus.
        state.focused = page != nullptr && page->hasFocus() && page->CurrentHeading() == index_;
        return state;
    }
    QRect rect() const override {
        const RulesPage* page = PageOf(window_);
        const QTextBlock block = Block();
        if (page == nullptr || !block.isValid()) return {};
        // The layout answers in document coordinates. Taking off the scroll values gives viewport
        // coordinates, so a heading at y 900 with the page scrolled by 700 stands at 200, and only
        // then can it be mapped to the screen.
        QRectF line = page->document()->documentLayout()->blockBoundingRect(block);
        line.translate(-page->horizontalScrollBar()->value(), -page->verticalScrollBar()->value());
        const QRect local = line.toAlignedRect();
        return {page->viewport()->mapToGlobal(local.topLeft()), local.size()};
    }

private:
    QTextBlock Block() const {
        const RulesPage* page = PageOf(window_);
        if (page == nullptr) return {};
        const std::vector<QTextBlock> headings = page->Headings();
        return index_ >= 0 && index_ < static_cast<int>(headings.size())
                   ? headings[static_cast<size_t>(index_)]
                   : QTextBlock();
    }

    // Turns null by itself when the window is destroyed, which PageOf and window() check for.
    QPointer<RulesWindow> window_;
    int index_;
};

// The window's own children, then its headings. The heading objects are made once a window and
// a heading, and registered, so that a screen reader sees the same object each time.
class RulesWindowAccessible final : public QAccessibleWidget {
public:
    explicit RulesWindowAccessible(RulesWindow* window)
        : QAccessibleWidget(window, QAccessible::Dialog) {}

    int childCount() const override { return QAccessibleWidget::childCount() + HeadingCount(); }

    QAccessibleInterface* child(int index) const override {
        // Widgets come first: with 2 widgets and 8 headings, index 2 is heading 0, index 9 is
        // heading 7 and index 10 gives null. indexOfChild must keep the same order.
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets) return QAccessibleWidget::child(index);
        return index - widgets < HeadingCount() ? Heading(index - widgets) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < HeadingCount(); ++i) {
            // Comparing pointers works because HeadingOf returns the same registered object for
            // the same window and index.
            if (Heading(i) == child) return QAccessibleWidget::childCount() + i;
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface* Heading(int index) const {
        return HeadingOf(static_cast<RulesWindow*>(widget()), index);
    }

    static QAccessibleInterface* HeadingOf(RulesWindow* window, int index) {
        // Must be asked before the line below, since operator[] inserts the missing entry. It
        // keeps the destroyed handler to one connection a window.
        const bool first = Known().find(window) == Known().end();
        auto& known = Known()[window];
        if (first) {
            // The heading objects go with their window.
            QObject::connect(window, &QObject::destroyed, [window] {
                for (const auto& entry : Known()[window])
                    QAccessible::deleteAccessibleInterface(entry.second);
                // Without this, a later window at the same address would find ids whose objects
                // are already deleted.
                Known().erase(window);
            });
        }
        auto found = known.find(index);
        if (found == known.end()) {
            auto* heading = new HeadingAccessible(window, index);
            // Registering hands the object to Qt's accessibility cache, which is why it is
            // released by id and not with delete.
            found = known.emplace(index, QAccessible::registerAccessibleInterface(heading)).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }

private:
    int HeadingCount() const {
        const RulesPage* page = PageOf(widget());
        return page != nullptr ? static_cast<int>(page->Headings().size()) : 0;
    }

    static std::map<const RulesWindow*, std::map<int, QAccessible::Id>>& Known() {
        static std::map<const RulesWindow*, std::map<int, QAccessible::Id>> known;
        return known;
    }
};

QAccessibleInterface* RulesFactory(const QString& className, QObject* object) {
    // Qt asks with the class name of the object and then of its base classes; null leaves the
    // object to other factories.
    if (className == QLatin1String(RulesWindow::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new RulesWindowAccessible(static_cast<RulesWindow*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallRulesHeadings() {
    // The static's initializer runs on the first call alone, so opening the rules again does not
    // install the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(RulesFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AnnounceRulesHeading(RulesWindow& window, int index) {
    // With no screen reader listening, no heading objects are made.
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* heading = RulesWindowAccessible::HeadingOf(&window, index);
    QAccessibleEvent event(heading, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

}  // namespace taviro
