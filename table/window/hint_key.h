// The hint on the H key (and on Р, the same key in the Russian layout): the advisor scores every
// move open to the player on copies of the state, and the table frames the control that starts
// the best one for a moment; its tooltip names that move, gives its expected final score, says
// how sure the advice is, and gives the next best's score. The game waits meanwhile; the hint
// changes nothing of the state and logs nothing.
#pragma once

#include "game.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace taviro {
namespace sim {
struct Advice;
}

class HintKey : public QObject {
    Q_OBJECT
public:
    // Listens for the key on behalf of the table, whose state it reads and which tells when the
    // game has ended; a child of the table, gone with it.
    HintKey(QWidget& table, const GameState& state, std::function<bool()> ended);

    // Works out the hint and shows it. Returns the control it frames, or nullptr when the game
    // is over.
    QWidget* ShowHint();
    // Takes the frame away and gives the control its own tooltip back.
    void HideHint();

    // "сыграть карту 2 (Лидер): ожидается 9,2 балла, почти равный выбор, шанс взять все 12
    // целей — 15%; сброс руки: 9,1": the best move and its mean final score; whether it is
    // clearly best (beyond chance, and by a quarter of a point or more), a close call, or the
    // only move; the chance of taking every goal after it when that is one in ten or more; then
    // the next best move's mean.
    static QString HintText(const GameState& s, const sim::Advice& advice);

signals:
    // The advice as the tooltip gives it, each time a hint is shown.
    void Shown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ControlFor(const GameState& s, const sim::Advice& advice) const;

    QWidget& table_;
    const GameState& state_;
    std::function<bool()> ended_;
    QWidget* frame_;
    QTimer timer_;
    QPointer<QWidget> target_;
    QString savedTip_;
};

}  // namespace taviro
