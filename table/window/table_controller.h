// The table's controller: a click or a key on a control becomes one action for the engine, the
// keys come from the key registry, and after each action the focus goes to the control the
// player acts on next. It reads the state and never lays out the table.
#pragma once

#include "actions.h"
#include "game.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace taviro {

class FocusFrame;
class KeyboardLayer;
struct TableControls;

class TableController : public QObject {
    Q_OBJECT
public:
    // What the controller hands on to the window that owns it.
    struct Hands {
        std::function<void(Action)> run;  // performs an action, for every click and key
        // A key whose controls are none of them on the table: the action it would have clicked.
        std::function<void(Action)> refused;
        // Passes the focus on down the window's chain, as Qt does when a focused control goes.
        std::function<void()> stepFocusOn;
        QString imageFolder;  // where the rules find the card pictures
    };
    TableController(QWidget& window, const GameState& state, const TableControls& controls,
                    Hands hands);

    // After an action, the focus goes to the control a player would act on next; leaving, a
    // control the layout is taking off the table, is not one of them. newCard, a hand slot 1..5,
    // is a card the player just took, which the focus goes to when the hand is to be played.
    void FocusNextControl(const QWidget* leaving = nullptr, int newCard = 0);
    // Puts the focus frame around the focused control again, after a layout has moved it.
    void FollowFocus();
    // Opens the rules of the game over the table (F1); the game waits beneath them.
    void ShowRules();

private:
    void ConnectClicks();
    // The Tab rows, the keys of the registry and the tooltips that name them.
    void SetUpKeyboard();
    void BindKeys();

    QWidget& window_;
    const GameState& state_;
    const TableControls& c_;
    Hands hands_;
    KeyboardLayer* keyboard_ = nullptr;
    FocusFrame* focusFrame_ = nullptr;
    int handFocus_ = 1;  // the hand slot the focus was last on
};

}  // namespace taviro
