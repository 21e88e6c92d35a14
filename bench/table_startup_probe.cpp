// Start-up probe: starts the table (or a bare Qt window built from the table's own layout), and
// prints the resident memory once the window's first paint has been flushed, then exits.
// tools/table-startup times it from process start to that line, under Xvfb.
//
//   table_startup_probe table                 the real table, as the game starts it
//   table_startup_probe layout layout-file    writes the table's layout and exits (not timed)
//   table_startup_probe bare layout-file      plain QLabel/QPushButton/QPlainTextEdit widgets
//                                             with the same names, places, texts and visibility
//   ... --exit-at-paint                       ends the process on the spot once painted, so that
//                                             an instruction count (callgrind) stops there too
//   ... --seed N                              deals the game of seed N instead of the clock's, so
//                                             that an instruction count repeats (the first deal's
//                                             events add log lines)
#include <sys/resource.h>

#include "random.h"
#include "startup/desktopidentity.h"
#include "startup/font_preload.h"
#include "window/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

long ResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// Processor time of this process so far, user and system: unlike the wall clock, it hardly
// grows when other work shares the machine.
double CpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Reports once the first paint of the window has run; the zero timer fires after the paint and
// its flush to the screen have finished.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(bool exitAtPaint) : exitAtPaint_(exitAtPaint) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [this] {
                std::printf("painted rss_kb=%ld cpu_ms=%.1f\n", ResidentKilobytes(),
                            CpuMilliseconds());
                std::fflush(stdout);
                if (exitAtPaint_) {
                    std::_Exit(0);  // no clean-up counted after the first paint
                }
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool exitAtPaint_ = false;
    bool seen_ = false;
};

// One line per direct child: kind, name, x, y, width, height, visible, text.
void WriteLayout(const QWidget& window, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    QTextStream out(&file);
    for (const QWidget* w : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QString kind = QStringLiteral("label");
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            kind = QStringLiteral("button");
            text = button->text();
        } else if (qobject_cast<const QPlainTextEdit*>(w) != nullptr) {
            kind = QStringLiteral("text");
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            text = label->text();
        }
        const QRect g = w->geometry();
        out << kind << '\t' << w->objectName() << '\t' << g.x() << '\t' << g.y() << '\t'
            << g.width() << '\t' << g.height() << '\t' << (w->isVisibleTo(&window) ? 1 : 0) << '\t'
            << text << '\n';
    }
}

std::unique_ptr<QWidget> BareWindow(const QString& path) {
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(978, 614);
    window->setWindowTitle(QStringLiteral("Taviro Solitaire"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return window;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char('\t'));
        if (f.size() < 8) {
            continue;
        }
        QWidget* w = nullptr;
        if (f[0] == QLatin1String("button")) {
            w = new QPushButton(f[7], window.get());
        } else if (f[0] == QLatin1String("text")) {
            w = new QPlainTextEdit(window.get());
        } else {
            w = new QLabel(f[7], window.get());
        }
        w->setObjectName(f[1]);
        w->setGeometry(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
        w->setVisible(f[6] == QLatin1String("1"));
    }
    return window;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The table starts as the game does; the bare window as any Qt program does.
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    if (!bare) {
        taviro::StartReadingFontConfiguration();
    }
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1, QStringLiteral("table"));
    const QString layout = args.value(2);

    FirstPaint probe(args.contains(QStringLiteral("--exit-at-paint")));
    const qsizetype seedAt = args.indexOf(QStringLiteral("--seed"));
    std::unique_ptr<taviro::FastRandom> random =
        seedAt < 0 ? std::make_unique<taviro::FastRandom>()
                   : std::make_unique<taviro::SeededRandom>(args.value(seedAt + 1).toULongLong());
    std::unique_ptr<QWidget> window;
    if (bare) {
        window = BareWindow(layout);
    } else {
        taviro::StartFillingFontDatabase();
        taviro::SetDesktopIdentity();
        window = std::make_unique<taviro::Form1>(*random);
        if (mode == QLatin1String("layout")) {
            WriteLayout(*window, layout);
            return 0;
        }
    }
    window->installEventFilter(&probe);
    window->show();
    return QApplication::exec();
}
