// A player of the real table who uses keys alone, shared by the keyboard and screen-reader
// tests: digits, A, N, T, Enter, Shift+R, the arrows and Escape.
#pragma once

#include "table_driver.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace taviro::testing {

inline QWidget* Focused() { return QApplication::focusWidget(); }

inline QString FocusName() { return Focused() != nullptr ? Focused()->objectName() : QString(); }

// Called before every key Press sends, when set: lets a test tell what each key caused.
inline std::function<void(QKeyCombination)>& BeforeEachKey() {
    static std::function<void(QKeyCombination)> hook;
    return hook;
}

inline void Press(QKeyCombination key) {
    ASSERT_NE(Focused(), nullptr);
    if (BeforeEachKey()) BeforeEachKey()(key);
    QTest::keyClick(Focused(), key.key(), key.keyboardModifiers());
}

// Plays a whole game with keys only.
class KeyPlayer {
public:
    explicit KeyPlayer(TableDriver& t) : t_(t) {}

    // One move; false once the game has ended.
    bool Step() {
        const GameState& s = t_.State();
        switch (s.Turn) {
            case PlayPending:
                PlayOrDiscard();
                break;
            case DrawPending:
                Press(Qt::Key_T);
                break;
            case EventPending:
                Press(Qt::Key_Return);
                break;
            case LookAhead:
                UseLookAhead();
                break;
        }
        ++presses_;
        if (t_.Form().Ended()) {
            return false;
        }
        const std::string fault = CheckConsistency(t_.State());
        EXPECT_EQ(fault, "");
        // The focus never rests on a hidden control.
        EXPECT_TRUE(Focused() != nullptr && Focused()->isVisible()) << FocusName().toStdString();
        return fault.empty();
    }

    int presses() const { return presses_; }
    int lookAheads() const { return lookAheads_; }

private:
    void PlayOrDiscard() {
        const GameState& s = t_.State();
        for (int16_t k = 1; k <= HandSize; ++k) {
            if (!MaySelect(s, k)) {
                continue;
            }
            Press(QKeyCombination(Qt::Key(Qt::Key_0 + k)));
            if (!MayPlaySelected(s)) {
                continue;  // the next digit moves the selection on
            }
            if (MayOpenLookAhead(s) && lookAheads_ < 3) {
                ++lookAheads_;
                Press(Qt::Key_N);
            } else {
                Press(Qt::Key_A);
            }
            return;
        }
        Press(QKeyCombination(Qt::ShiftModifier, Qt::Key_R));
    }

    // Walks down the row to the first card that may be thrown away, picks it with Enter and
    // throws it away with Enter; with none, Escape ends the look-ahead.
    void UseLookAhead() {
        const GameState& s = t_.State();
        for (int16_t i = 1; i <= LookSize; ++i) {
            if (MayDiscardFromLookAhead(s, i)) {
                for (int16_t step = 1; step < i; ++step) {
                    Press(Qt::Key_Down);
                }
                EXPECT_EQ(FocusName(), QStringLiteral("LBDeck(%1)").arg(i));
                Press(Qt::Key_Return);
                Press(Qt::Key_Return);
                return;
            }
        }
        Press(Qt::Key_Escape);
    }

    TableDriver& t_;
    int presses_ = 0;
    int lookAheads_ = 0;
};

}  // namespace taviro::testing
