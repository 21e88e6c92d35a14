// Screenshots of the real table for a person to look at: the start, the hint, a selected card,
// a pending event and its hint, the open look-ahead and the end box. Run under Xvfb by
// tools/table-screenshots; not a test (it asserts nothing, a person judges the pictures).
#include "startup/font_preload.h"
#include "table_driver.h"

#include <QDir>
#include <QScreen>

#include <cstdio>

namespace {

using namespace taviro;
using namespace taviro::testing;

QString g_folder;

void Shoot(QWidget& window, const char* name) {
    QTest::qWait(150);  // let every pending paint reach the screen
    const QRect area = window.frameGeometry();
    const QPixmap shot =
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = g_folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    std::printf("%s %s\n", qPrintable(path), shot.save(path) ? "saved" : "NOT SAVED");
}

}  // namespace

int main(int argc, char* argv[]) {
    StartReadingFontConfiguration();  // as the game starts
    QApplication app(argc, argv);
    g_folder = QCoreApplication::arguments().value(1, QStringLiteral("."));
    QDir().mkpath(g_folder);

    // A first hand whose second card opens the look-ahead.
    const uint64_t seed =
        FindSeed([](const GameState& s) { return OpensLookAhead(KindInSlot(s, 2)); });
    {
        TableDriver t(seed);
        Shoot(t.Form(), "table-start");
        QTest::keyClick(&t.Form(), Qt::Key_H);
        Shoot(t.Form(), "table-hint");
        // The focus frame on each card of the first hand, then on a button.
        for (int k = 2; k <= HandSize; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            Shoot(t.Form(), qPrintable(QStringLiteral("table-focus-card%1").arg(k)));
        }
        t.Click("LBCard", 2);
        Shoot(t.Form(), "table-selected");
        t.Find("CMDActive")->setFocus();
        Shoot(t.Form(), "table-focus-button");
        t.Find("LBCard", 2)->setFocus();
        t.Click(QStringLiteral("CMDNinja"));
        Shoot(t.Form(), "table-lookahead");
        t.Click("LBDeck", 3);
        Shoot(t.Form(), "table-lookahead-picked");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QTest::qWait(200);
        if (QWidget* rules = QApplication::activeModalWidget()) {
            rules->move(t.Form().frameGeometry().topLeft() + QPoint(20, 10));
            Shoot(*rules, "table-rules");
            QTest::keyClick(rules, Qt::Key_Escape);
        }
    }
    {
        TableDriver t(7);
        t.PlayUntil([](const GameState& s) {
            return s.Turn == EventPending && s.PlayTop > 2 &&
                   s.Cards[static_cast<size_t>(s.DeckOrder[static_cast<size_t>(s.DrawPos)])].Kind ==
                       Raid;
        });
        Shoot(t.Form(), "table-event");
        QTest::keyClick(&t.Form(), Qt::Key_H);
        Shoot(t.Form(), "table-hint-event");
    }
    {
        TableDriver t(11);
        QWidget& window = t.Form();
        const QRect area = window.frameGeometry();
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            watcher.stop();
            QTest::qWait(300);
            const QPixmap shot =
                window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
            const QString path = g_folder + QStringLiteral("/table-end.png");
            std::printf("%s %s\n", qPrintable(path), shot.save(path) ? "saved" : "NOT SAVED");
            box->button(QMessageBox::Ok)->click();
        });
        watcher.start();
        QTimer::singleShot(0, [&] {
            while (t.Step()) {
            }
        });
        QApplication::exec();
    }
    return 0;
}
