// Every key of the table in one list: the keys that click a control, the keys that speak, the
// hint's key and the keys that move the focus. The window binds them from here, the tooltips and
// the rules name them from here, and a test holds the list against collisions and the README.
#pragma once

#include <QKeySequence>
#include <QString>

#include <span>

namespace taviro {

struct GameState;

// Where a key works. Keys of the table work wherever the focus is in the window (a text box
// keeps the keys it types); the others only where they say.
enum class KeyContext : int16_t {
    Table,          // anywhere in the table
    LookAheadOpen,  // anywhere in the table, while the look-ahead row is open
    InLog,          // in the log box
    OnControl,      // on the focused card or button, before any key of the table
    InRules,        // in the rules window
};

enum class KeyDoes : int16_t {
    Click,     // clicks the first control of its chain that is shown and enabled
    Speak,     // tells a screen reader what its speaks function says of the state
    ToLog,     // takes the focus into the log
    LeaveLog,  // gives the focus back to where it came from
    Hint,      // frames the advised control and names the move
    Steps,     // moves the focus between the rows or within one
    Activate,  // clicks the focused control
    Headings,  // the rules: to the next heading, with Shift to the one before
};

struct KeyEntry {
    int key;  // a Qt key and its modifiers, e.g. Qt::SHIFT | Qt::Key_R
    KeyContext context;
    KeyDoes does;
    // Click: the control it clicks, by its objectName. Entries of one key in one context form a
    // chain, in the order they stand here.
    const char* control = nullptr;
    // The same key on the Russian layout, where a filter of our own reads it (0: none needed, as
    // a Qt shortcut matches the Latin letter of the key under either layout).
    int cyrillicTwin = 0;
    // What the rules say the key does ("журнал игры"); empty for the keys whose controls the
    // rules name.
    const char* says = "";
    // Speak: the words, made from the state when the key is pressed.
    QString (*speaks)(const GameState& s) = nullptr;
};

// Every key, the chains of a key in their order.
std::span<const KeyEntry> KeyRegistry();

// The keys that click the control (its objectName), as a player reads them ("Delete",
// "Shift+R"), joined by ", "; empty if none.
QString KeysOfControl(const QString& control);
// The key of the first entry that does it.
QKeySequence KeyFor(KeyDoes does);
// Whether the key pressed (a Qt key, its modifiers left out) does it, on either layout.
bool KeyDoesIt(KeyDoes does, int key);
// "<b>S</b> — счёт, ... <b>L</b> — журнал игры, <b>Esc</b> — обратно к картам. ...": the keys
// that speak and the hint, as the rules tell them.
QString SpokenKeysSentence();

}  // namespace taviro
