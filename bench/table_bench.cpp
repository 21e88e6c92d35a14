// The table's click-to-painted-table cost: the heaviest click is a whole-hand discard, which
// re-deals five cards (with reshuffles when an event is met) and lays out the whole table.
#include "kernel_context.h"
#include "random.h"
#include "table_driver.h"
#include "window/form1.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using taviro::Form1;
using taviro::GameState;

// The seeded table in play: cards on the line as well as in the hand, so that a redraw has
// the most to lay out and paint.
struct Table {
    taviro::testing::TableDriver driver{2024};
    Form1* form = &driver.Form();
    GameState start{};

    Table() {
        driver.PlayUntil(
            [](const GameState& s) { return s.PlayTop >= 4 && s.Turn == taviro::PlayPending; });
        start = form->State();
    }
    template <typename T = QWidget>
    T* Find(const char* name) {
        return form->findChild<T*>(QLatin1String(name));
    }
};

// Lets the table paint everything pending, as it has when a player clicks: restoring the table
// posts more than one round of paint events, and what one processEvents() leaves would otherwise
// be painted inside the timed click. The window system then takes what was painted (a round trip
// to the X server), as it has long done by the time a player clicks: the timed click would
// otherwise wait for the server to finish the restored table before painting over it.
void Settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
    QGuiApplication::sync();
}

void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// A click painted as in play: the event loop paints what the click changed. Out of line, so that
// `valgrind --tool=callgrind --toggle-collect='*ClickThroughEventLoop*'` counts the click alone.
[[gnu::noinline]] void ClickThroughEventLoop(QWidget* control) {
    Click(control);
    QCoreApplication::processEvents();
}

// The release that ends a click, painted the same way; out of line for callgrind as well.
[[gnu::noinline]] void ReleaseThroughEventLoop(QWidget* control, QPoint at) {
    QTest::mouseRelease(control, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

// Click on "Сброс руки", then the whole window painted.
void BM_DiscardHandClickToPaint(benchmark::State& bench) {
    Table table;
    auto* discard = table.Find<QPushButton>("CMDDeclineALL");
    for (auto _ : bench) {
        bench.PauseTiming();
        table.form->RestoreStateForBench(table.start);
        table.form->repaint();
        bench.ResumeTiming();
        Click(discard);
        table.form->repaint();
    }
}
BENCHMARK(BM_DiscardHandClickToPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same click with the event loop painting only what changed, as in play.
void BM_DiscardHandClickToEventLoopPaint(benchmark::State& bench) {
    Table table;
    auto* discard = table.Find<QPushButton>("CMDDeclineALL");
    for (auto _ : bench) {
        bench.PauseTiming();
        table.form->RestoreStateForBench(table.start);
        Settle();
        bench.ResumeTiming();
        ClickThroughEventLoop(discard);
    }
}
BENCHMARK(BM_DiscardHandClickToEventLoopPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same click as a player makes it: the button goes down and is painted pressed, and some
// time later it comes up; timed from the release, which runs the discard, to the painted table.
void BM_DiscardHandReleaseToEventLoopPaint(benchmark::State& bench) {
    Table table;
    auto* discard = table.Find<QPushButton>("CMDDeclineALL");
    const QPoint centre = discard->rect().center();
    for (auto _ : bench) {
        bench.PauseTiming();
        table.form->RestoreStateForBench(table.start);
        Settle();
        QTest::mousePress(discard, Qt::LeftButton, {}, centre);
        Settle();
        bench.ResumeTiming();
        ReleaseThroughEventLoop(discard, centre);
    }
}
BENCHMARK(BM_DiscardHandReleaseToEventLoopPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Two hand cards that can be selected, so that no click plays a card; empty, and the benchmark
// skipped, if the deal has not.
std::vector<QWidget*> TwoSelectableCards(const Table& table, benchmark::State& bench) {
    std::vector<QWidget*> selectable;
    for (int16_t k = 1; k <= taviro::HandSize && selectable.size() < 2; ++k) {
        const taviro::CardId id = taviro::HandSlots(table.start, k);
        if (table.start.Cards[static_cast<size_t>(id)].Kind <= taviro::Fleet) {
            selectable.push_back(
                table.form->findChild<QWidget*>(QStringLiteral("LBCard(%1)").arg(k)));
        }
    }
    if (selectable.size() < 2) {
        bench.SkipWithError("the seeded hand has fewer than two selectable cards");
        selectable.clear();
    }
    return selectable;
}

// Selecting a card: a plain redraw with one raised card and three buttons, then the whole
// window painted.
void BM_SelectClickToPaint(benchmark::State& bench) {
    Table table;
    const std::vector<QWidget*> cards = TwoSelectableCards(table, bench);
    if (cards.empty()) {
        return;
    }
    bool odd = false;
    for (auto _ : bench) {
        // Alternate two cards so that each click changes the selection (a repeat would play it).
        Click(cards[(odd = !odd) ? 0 : 1]);
        table.form->repaint();
    }
}
BENCHMARK(BM_SelectClickToPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same selection with the event loop painting only what changed, as in play.
void BM_SelectClickToEventLoopPaint(benchmark::State& bench) {
    Table table;
    const std::vector<QWidget*> cards = TwoSelectableCards(table, bench);
    if (cards.empty()) {
        return;
    }
    bool odd = false;
    for (auto _ : bench) {
        bench.PauseTiming();
        Settle();
        bench.ResumeTiming();
        ClickThroughEventLoop(cards[(odd = !odd) ? 0 : 1]);
    }
}
BENCHMARK(BM_SelectClickToEventLoopPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Painting the whole table once, with nothing changed: the floor under every click.
void BM_WholeTableRepaint(benchmark::State& bench) {
    Table table;
    for (auto _ : bench) {
        table.form->repaint();
    }
}
BENCHMARK(BM_WholeTableRepaint)->Unit(benchmark::kMicrosecond);

// The layout alone, without painting.
void BM_ShowAll(benchmark::State& bench) {
    Table table;
    for (auto _ : bench) {
        table.form->ShowAll();
    }
}
BENCHMARK(BM_ShowAll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AddKernelContext();  // the table's cards are drawn by the widget's kernels
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
