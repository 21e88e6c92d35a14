#include "window/hint_key.h"

#include "advisor.h"
#include "moves.h"
#include "widgets/focusframe.h"
#include "window/controls.h"
#include "window/key_registry.h"
#include "window/table_layout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

namespace taviro {
namespace {

constexpr int kShownMs = 4000;
// The share of the best move's rollouts that took every goal, from which the hint names it.
constexpr double kVictoryWorthSaying = 0.1;
// The least lead over the next best move, in points of the final score, of a clearly best move.
constexpr double kClearLead = 0.25;

// How far the hint frame reaches beyond the control: just outside the focus frame's band, so that
// both show when the focus stands on the advised control, and no further than the gap between two
// cards.
constexpr int kHintBand = 5;
constexpr int kHintReach = FocusFrame::kBand + kHintBand;
constexpr int kPulseMs = 900;

// A frame around the advised control that lets every click through. It is told from the focus
// frame (square, steady, yellow) by more than its colour: rounded, blue-green and pulsing between
// a deep and a pale shade, which catches the eye wherever it lands on the table.
class HintFrame : public QWidget {
public:
    explicit HintFrame(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("HintFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        pulse_.setStartValue(0.0);
        pulse_.setKeyValueAt(0.5, 1.0);
        pulse_.setEndValue(0.0);
        pulse_.setDuration(kPulseMs);
        pulse_.setLoopCount(-1);
        QObject::connect(&pulse_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        hide();
    }

protected:
    void showEvent(QShowEvent*) override { pulse_.start(); }
    void hideEvent(QHideEvent*) override { pulse_.stop(); }

    void paintEvent(QPaintEvent*) override {
        static const QColor deep(0, 195, 255);
        static const QColor pale(190, 245, 255);
        static const QColor edge(10, 20, 30);
        const double t = pulse_.currentValue().toDouble();
        const auto mix = [t](int a, int b) {
            return static_cast<int>(std::lround(a + (b - a) * t));
        };
        const QColor band(mix(deep.red(), pale.red()), mix(deep.green(), pale.green()),
                          mix(deep.blue(), pale.blue()));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        // From the outside in: a dark edge, the band (three pixels), a dark edge.
        const QRectF r(rect());
        p.setPen(QPen(edge, 1));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setPen(QPen(band, 3));
        p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 8, 8);
        p.setPen(QPen(edge, 1));
        p.drawRoundedRect(r.adjusted(4.5, 4.5, -4.5, -4.5), 6, 6);
    }

private:
    QVariantAnimation pulse_;
};

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString ScoreText(double mean) { return QLocale(QLocale::Russian).toString(mean, 'f', 1); }

}  // namespace

HintKey::HintKey(QWidget& table, const GameState& state, std::function<bool()> ended)
    : QObject(&table),
      table_(table),
      state_(state),
      ended_(std::move(ended)),
      frame_(new HintFrame(&table)) {
    setObjectName(QStringLiteral("HintKey"));
    frame_->setGeometry(QRect());
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &HintKey::HideHint);
    // On the application, so that the key works wherever the focus is in the table, the log
    // box included (which would otherwise take the letter as typing).
    qApp->installEventFilter(this);
}

QString HintKey::HintText(const GameState& s, const sim::Advice& advice) {
    if (advice.moves.empty()) return {};
    const sim::ScoredMove& best = advice.moves[0];
    // The move is named too: a framed card may be meant for playing, discarding or the Ninja.
    QString text = QStringLiteral("%1: ожидается %2 балла")
                       .arg(Utf8(sim::DescribeMove(s, best.move)), ScoreText(best.mean));
    // How sure the advice is: a move the rollouts set clearly above every other, and by a margin a
    // player feels, or a close call: the next best too near for the rollouts to tell them apart,
    // or only a little worse.
    if (advice.moves.size() == 1) {
        text += QStringLiteral(", других ходов нет");
    } else if (advice.clear && advice.lead >= kClearLead) {
        text += QStringLiteral(", явно лучший ход");
    } else {
        text += QStringLiteral(", почти равный выбор");
    }
    if (best.victories >= kVictoryWorthSaying) {
        text += QStringLiteral(", шанс взять все 12 целей — %1%")
                    .arg(std::lround(100 * best.victories));
    }
    if (advice.moves.size() > 1) {
        text += QStringLiteral("; %1: %2")
                    .arg(Utf8(sim::DescribeMove(s, advice.moves[1].move)),
                         ScoreText(advice.moves[1].mean));
    }
    return text;
}

QWidget* HintKey::ControlFor(const GameState& s, const sim::Advice& advice) const {
    const QString name = taviro::ControlFor(sim::FirstClick(s, advice.moves.front().move));
    return table_.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

QWidget* HintKey::ShowHint() {
    HideHint();
    if (ended_()) return nullptr;
    // The advisor works on its own copy; the table's state is only read here.
    const GameState& s = state_;
    sim::AdvisorOptions options;
    options.seed =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const sim::Advice advice = sim::Advise(s, options);
    QApplication::restoreOverrideCursor();
    if (advice.moves.empty()) return nullptr;
    QWidget* control = ControlFor(s, advice);
    if (control == nullptr || !control->isVisible()) return nullptr;

    const QString text = HintText(s, advice);
    target_ = control;
    savedTip_ = control->toolTip();
    control->setToolTip(text);
    frame_->setGeometry(
        control->geometry().adjusted(-kHintReach, -kHintReach, kHintReach, kHintReach));
    frame_->show();
    frame_->raise();
    QToolTip::showText(control->mapToGlobal(layout::HintTipOffset), text, control);
    emit Shown(text);
    timer_.start(kShownMs);
    return control;
}

void HintKey::HideHint() {
    timer_.stop();
    // No size while hidden: the table's redraw brings a card forward only when a sibling after
    // it overlaps it, and a hidden frame must not count as one.
    frame_->hide();
    frame_->setGeometry(QRect());
    if (target_ != nullptr) {
        target_->setToolTip(savedTip_);
        QToolTip::hideText();
    }
    target_ = nullptr;
}

bool HintKey::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &table_) return false;
    if (type == QEvent::MouseButtonPress) {
        HideHint();  // the player acts: the table is about to change under the frame
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain =
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    if (plain && KeyDoesIt(KeyDoes::Hint, key->key())) {
        if (!key->isAutoRepeat()) ShowHint();
        return true;
    }
    HideHint();
    return false;
}

}  // namespace taviro
