// The rules' headings as a screen reader meets them: objects of the heading role in the rules
// window's accessible tree, and H / Shift+H (Р in the Russian layout) moving the caret onto them
// with a focus event on the heading reached.
#include "key_player.h"
#include "table_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

namespace taviro::testing {
namespace {

QStringList& FocusedHeadings() {
    static QStringList heard;
    return heard;
}

// The object that last took a screen reader's focus, by its accessible name.
QString& LastFocus() {
    static QString last;
    return last;
}

void RecordFocus(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus) return;
    if (QAccessibleInterface* face = event->accessibleInterface()) {
        LastFocus() = face->text(QAccessible::Name);
    }
    QAccessibleInterface* face = event->accessibleInterface();
    if (face != nullptr && face->role() == QAccessible::Heading) {
        FocusedHeadings() << face->text(QAccessible::Name);
    }
}

TEST(TableRules, HeadingsAreAccessibleHeadingsAndHMovesBetweenThem) {
    TableDriver t(1);
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    platform->setActive(true);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&RecordFocus);
    Press(Qt::Key_F1);
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    auto* page = window->findChild<QTextEdit*>(QStringLiteral("RulesPage"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([page] { return Focused() == page; }));

    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(window);
    QStringList headings;
    for (int i = 0; i < dialog->childCount(); ++i) {
        QAccessibleInterface* child = dialog->child(i);
        if (child != nullptr && child->role() == QAccessible::Heading) {
            headings << child->text(QAccessible::Name);
            EXPECT_EQ(child->parent(), dialog);
            EXPECT_EQ(dialog->indexOfChild(child), i);
            EXPECT_FALSE(child->rect().isEmpty());
        }
    }
    EXPECT_EQ(headings, QStringList({"Правила игры Taviro Solitaire", "Цель", "Ход", "Карты",
                                     "События", "Просмотр колоды", "Конец игры", "Клавиши"}));

    const auto caretLine = [page] { return page->textCursor().block().text(); };
    const struct {
        QKeyCombination key;
        const char* heading;
    } steps[] = {
        {Qt::Key_H, "Цель"},
        {Qt::Key_H, "Ход"},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_H), "Цель"},
        {QKeyCombination(Qt::Key(0x0420)), "Ход"},  // Р, the same key in the Russian layout
    };
    for (const auto& step : steps) {
        FocusedHeadings().clear();
        if (step.key.key() == Qt::Key(0x0420)) {
            // Past QTest, which knows Latin keys only.
            QKeyEvent press(QEvent::KeyPress, 0x0420, Qt::NoModifier, QStringLiteral("р"));
            QApplication::sendEvent(page, &press);
        } else {
            Press(step.key);
        }
        EXPECT_EQ(caretLine(), QString::fromUtf8(step.heading));
        EXPECT_EQ(FocusedHeadings(), QStringList{QString::fromUtf8(step.heading)});
    }
    // Down reads on from the heading: the caret leaves it, as in any text, and the screen
    // reader's focus comes back to the text, whose caret moves it follows.
    Press(Qt::Key_Down);
    EXPECT_NE(caretLine(), QStringLiteral("Ход"));
    EXPECT_EQ(LastFocus(), QStringLiteral("Текст правил"));
    // Past the last heading H stays where it is and says nothing.
    for (int i = 0; i < 10; ++i) Press(Qt::Key_H);
    EXPECT_EQ(caretLine(), QStringLiteral("Клавиши"));
    FocusedHeadings().clear();
    Press(Qt::Key_H);
    EXPECT_TRUE(FocusedHeadings().isEmpty());

    QAccessible::installUpdateHandler(previous);
    platform->setActive(false);
    window->close();
}

}  // namespace
}  // namespace taviro::testing
