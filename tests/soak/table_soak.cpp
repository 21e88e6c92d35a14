// Plays complete games through the real table window on Qt's offscreen platform: every click goes
// to a control the way a player's would (to a point of it that nothing covers), and after every
// redraw the window must show exactly the engine's state and offer exactly the clicks the rules
// allow. Each game is one seed; "--replay SEED" plays that game alone, printing every click.
//
//   table_soak [--games N] [--first SEED] [--replay SEED]
#include "alphaimage/alphaimage.h"
#include "game.h"
#include "random.h"
#include "random_player.h"
#include "soak_report.h"
#include "window/controls.h"
#include "window/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace taviro::soak {
namespace {

using testing::RandomPlayer;

constexpr int kClickLimit = 20000;

// Answers every message box as soon as it shows, keeping its text: a player reads the end of
// the game and presses OK.
class MessageAnswerer : public QObject {
public:
    QString lastText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                lastText = box->windowTitle() + "|" + box->text();
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
            }
        }
        return false;
    }
};

QString ArrayName(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

// The table, with its look after every click compared against the state it was drawn from.
class CheckedTable : public Form1 {
public:
    explicit CheckedTable(RandomSource& random) : Form1(random) {}

    std::string mismatch;  // the first one seen, or empty

    // Once an action has run, the window has laid the table out from the state it left.
    void Check() {
        if (mismatch.empty()) mismatch = Mismatch();
    }

    template <typename T = QWidget>
    T* Control(const QString& name) const {
        return findChild<T*>(name, Qt::FindDirectChildrenOnly);
    }
    template <typename T = QWidget>
    T* Control(const char* array, int index) const {
        return Control<T>(ArrayName(array, index));
    }

    // The actions the window offers now: those of its visible, enabled controls.
    std::vector<Action> OfferedByWindow() const {
        std::vector<Action> offered;
        for (const RowControl& c : RowControls()) {
            if (!c.row->operation) continue;
            const QWidget* w = Control(c.name);
            if (w->isVisible() && w->isEnabled()) offered.push_back(c.Click());
        }
        return Sorted(offered);
    }

    static std::vector<Action> Sorted(std::vector<Action> actions) {
        const auto key = [](const Action& a) {
            return std::pair{static_cast<int>(a.operation), a.slot};
        };
        std::sort(actions.begin(), actions.end(),
                  [&](const Action& a, const Action& b) { return key(a) < key(b); });
        actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
        return actions;
    }

private:
    std::string Mismatch() const {
        const GameState& s = State();
        const auto text = [this](const QString& name) {
            return Control<QLabel>(name)->text().toStdString();
        };
        if (text("lbCtotal") != std::to_string(CardsLeft(s))) {
            return "the deck count shows " + text("lbCtotal");
        }
        if (text("LBScore") != "Баллы:" + NumberText(Score(s))) {
            return "the score shows " + text("LBScore");
        }
        const auto pair = [&](const char* labels, const char* pictures, int index,
                              CardId card) -> std::string {
            const std::string where = ArrayName(labels, index).toStdString();
            auto* label = Control<QLabel>(labels, index);
            if (label->isVisible() != (card != 0)) {
                return where + (card != 0 ? " is hidden but holds a card" : " shows no card");
            }
            if (card == 0) return {};
            const Card c = s.Cards[static_cast<size_t>(card)];
            if (text(label->objectName()) != KindNames[static_cast<size_t>(c.Kind)]) {
                return where + " shows " + label->text().toStdString();
            }
            auto* picture = Control<AlphaImage>(pictures, index);
            if (!picture->isVisible() ||
                picture->Picture() != Control<AlphaImage>("aiRes", c.Kind)->Picture()) {
                return ArrayName(pictures, index).toStdString() + " does not show its card";
            }
            return {};
        };
        const RowCards hand = HandCards(s);
        for (int16_t k = 1; k <= HandSize; ++k) {
            if (std::string m = pair("LBCard", "aiCard", k, hand.Slot(k)); !m.empty()) return m;
        }
        const RowCards line = LineCards(s);
        for (int n = 1; n <= LineSize; ++n) {
            if (std::string m = pair("LBPlay", "aiPlay", n, line.Slot(n)); !m.empty()) return m;
        }
        for (int16_t i = 1; i <= LookSize; ++i) {
            const int16_t position = s.Turn == LookAhead ? LookSlots(s, i) : int16_t{0};
            const CardId card = position ? s.DeckOrder[static_cast<size_t>(position)] : CardId{0};
            if (std::string m = pair("LBDeck", "aiDeck", i, card); !m.empty()) return m;
        }
        for (int c = 1; c <= ClanCount; ++c) {
            for (int g = 0; g < 3; ++g) {
                const int e = 3 * (c - 1) + g + 1;
                if (Control("Iclan", e)->isVisible() != (g < s.ClanGoals[static_cast<size_t>(c)])) {
                    return ArrayName("Iclan", e).toStdString() + " does not match the goals held";
                }
            }
        }
        const ActionList rules = OfferedActions(s);
        const std::vector<Action> allowed = Sorted({rules.begin(), rules.end()});
        const std::vector<Action> offered = OfferedByWindow();
        if (allowed != offered) {
            std::string m = "the window offers";
            for (const Action& a : offered) m += " " + Describe(a);
            m += "; the rules allow";
            for (const Action& a : allowed) m += " " + Describe(a);
            return m;
        }
        return {};
    }
};

// The points of the control, on a grid, where a press reaches it and nothing lies over it: a
// look-ahead card shows only a strip above the next one.
std::vector<QPoint> OpenPoints(const QWidget& form, QWidget* control) {
    std::vector<QPoint> open;
    const QRect r = control->rect();
    for (int y = 2; y < r.height(); y += 6) {
        for (int x = 2; x < r.width(); x += 6) {
            if (form.childAt(control->mapTo(&form, QPoint(x, y))) == control) {
                open.emplace_back(x, y);
            }
        }
    }
    return open;
}

void PlayGame(uint64_t seed, MessageAnswerer& answerer, Tally& tally, bool print) {
    const auto fail = [&](int click, std::string what) {
        tally.failures.push_back({seed, click, std::move(what)});
    };
    SeededRandom random(seed);
    CheckedTable table(random);
    table.show();
    QCoreApplication::processEvents();
    table.Check();
    if (!table.mismatch.empty()) return fail(0, table.mismatch);

    RandomPlayer player(seed * 7919 + 1);
    std::mt19937 which(static_cast<uint32_t>(seed));
    answerer.lastText.clear();
    for (int n = 1; n <= kClickLimit; ++n) {
        const Action click = player.Choose(table.State());
        // Among the controls that make this click, those the player can reach.
        std::vector<std::pair<QWidget*, QPoint>> reachable;
        for (const QString& name : ControlsFor(click)) {
            QWidget* control = table.Control(name);
            if (!control->isVisible() || !control->isEnabled()) continue;
            const std::vector<QPoint> open = OpenPoints(table, control);
            if (!open.empty()) reachable.emplace_back(control, open[which() % open.size()]);
        }
        if (reachable.empty())
            return fail(n, Describe(click) + ": no control on the table makes it");
        const auto [control, at] = reachable[which() % reachable.size()];
        if (print) {
            std::printf("click %d: %s on %s\n", n, Describe(click).c_str(),
                        control->objectName().toStdString().c_str());
        }
        const GameState before = table.State();
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();  // the repaint belongs to the click
        const auto elapsed = std::chrono::steady_clock::now() - start;
        tally.Time(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count(), seed, n);
        ++tally.clicks;

        const std::string where = Describe(click) + " on " + control->objectName().toStdString();
        if (!table.Ended()) table.Check();
        if (!table.mismatch.empty()) return fail(n, where + ": " + table.mismatch);
        // The end of the game cuts the operation short, leaving the state as the score saw it.
        if (table.Ended()) {
            const QString expected = QStringLiteral("Конец игры|") +
                                     QString::fromStdString(EndMessage(Score(table.State())))
                                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (answerer.lastText != expected) {
                return fail(n, where + ": the game ended without its score, last message \"" +
                                   answerer.lastText.toStdString() + "\"");
            }
            if (table.isVisible()) return fail(n, where + ": the window stayed open at the end");
            ++tally.games;
            return;
        }
        if (std::string fault = CheckConsistency(table.State()); !fault.empty()) {
            return fail(n, where + ": " + fault);
        }
        // A click the engine refused must leave the state as it was; the window may not change
        // it behind the engine's back either.
        if (click.operation == Operation::TakeCard && before.Turn != DrawPending &&
            !(table.State() == before)) {
            return fail(n, where + ": a draw out of turn changed the state");
        }
    }
    fail(kClickLimit, "the game did not end within the click limit");
}

int Run(int argc, char** argv) {
    QApplication app(argc, argv);
    MessageAnswerer answerer;
    app.installEventFilter(&answerer);
    Tally tally;
    if (const auto replay = NumberOption(argc, argv, "--replay")) {
        PlayGame(*replay, answerer, tally, true);
        return PrintReport("table soak (replay)", tally, 0.0, argv[0]) ? 0 : 1;
    }
    const uint64_t games = NumberOption(argc, argv, "--games").value_or(1000);
    const uint64_t first = NumberOption(argc, argv, "--first").value_or(1);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t seed = first; seed < first + games; ++seed) {
        PlayGame(seed, answerer, tally, false);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("seeds %llu to %llu, platform %s\n", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + games - 1),
                QGuiApplication::platformName().toStdString().c_str());
    return PrintReport("table soak", tally, seconds, argv[0]) ? 0 : 1;
}

}  // namespace
}  // namespace taviro::soak

namespace {

// The offscreen platform says at every message box that it cannot size one to its hint; a
// thousand of those would bury the report.
QtMessageHandler standardHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    if (standardHandler != nullptr) {
        standardHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

}  // namespace

int main(int argc, char** argv) {
    standardHandler = qInstallMessageHandler(QuietHandler);
    // Offscreen unless a display is asked for, so that the soak runs headless by default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return taviro::soak::Run(argc, argv);
}
