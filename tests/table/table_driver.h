// Drives the real table window the way a player does: clicks on controls found by their names.
// Shared by the table tests and the screenshot tool.
#pragma once

#include "game.h"
#include "random.h"
#include "silent_host.h"
#include "window/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages for Qt text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace taviro::testing {

inline GameState DealOnly(uint64_t seed) {
    GameState state{};
    SilentHost host;
    SeededRandom random(seed);
    Game game{state, host, random};
    NewGame(game);
    return state;
}

inline int16_t KindInSlot(const GameState& s, int16_t slot) {
    const CardId id = HandSlots(s, slot);
    return id ? s.Cards[static_cast<size_t>(id)].Kind : int16_t{0};
}

// The first seed from 1 on whose first hand satisfies the predicate.
inline uint64_t FindSeed(const std::function<bool(const GameState&)>& fits) {
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        if (fits(DealOnly(seed))) {
            return seed;
        }
    }
    return 0;
}

inline bool OpensLookAhead(int16_t kind) { return RulesOf(kind).OpensLookAhead; }

class TableDriver {
public:
    explicit TableDriver(uint64_t seed, const QString& imageFolder = Form1::DefaultImageFolder())
        : random_(seed), form_(std::make_unique<Form1>(random_, imageFolder)) {
        form_->show();
        (void)QTest::qWaitForWindowExposed(form_.get());
        // Keys reach only the active window.
        form_->activateWindow();
        (void)QTest::qWaitForWindowActive(form_.get());
    }

    Form1& Form() { return *form_; }
    const GameState& State() const { return form_->State(); }

    template <typename T = QWidget>
    T* Find(const QString& name) const {
        return form_->findChild<T*>(name, Qt::FindDirectChildrenOnly);
    }
    template <typename T = QWidget>
    T* Find(const char* array, int index) const {
        return Find<T>(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
    }

    void Click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    void Click(const QString& name) { Click(Find(name)); }
    void Click(const char* array, int index) { Click(Find(array, index)); }

    // Plays one card if any hand card may be played; otherwise leaves the state as it was.
    bool PlayAnyCard() {
        for (int16_t k = 1; k <= HandSize; ++k) {
            if (!MaySelect(State(), k)) {
                continue;
            }
            if (State().SelectedSlot != k) {
                Click("LBCard", k);
            }
            const int16_t before = State().PlayTop;
            Click(QStringLiteral("CMDActive"));
            if (State().PlayTop != before || State().Turn != PlayPending) {
                return true;
            }
        }
        return false;
    }

    // One sensible move in whatever state the game is; false once the game has ended.
    bool Step() {
        if (form_->Ended()) {
            return false;
        }
        switch (State().Turn) {
            case PlayPending:
                if (!PlayAnyCard()) {
                    Click(QStringLiteral("CMDDeclinePLUS"));
                }
                break;
            case DrawPending:
                Click(QStringLiteral("CMD_Draw"));
                break;
            case EventPending:
                Click(QStringLiteral("CMDEnemy"));
                break;
            case LookAhead:
                StepLookAhead();
                break;
        }
        return !form_->Ended();
    }

    // Picks the first row card that may be discarded and discards it; with none, closes the row.
    void StepLookAhead() {
        const GameState& s = State();
        for (int16_t i = 1; i <= LookSize; ++i) {
            if (MayDiscardFromLookAhead(s, i)) {
                Click(s.LookPick == i ? Find(QStringLiteral("CMDNinja")) : Find("LBDeck", i));
                return;
            }
        }
        Click(QStringLiteral("CMDNinja"));
    }

    // Plays until the predicate holds (true) or the game ends (false).
    bool PlayUntil(const std::function<bool(const GameState&)>& reached, int maxSteps = 2000) {
        for (int i = 0; i < maxSteps; ++i) {
            if (reached(State())) {
                return true;
            }
            if (!Step()) {
                return false;
            }
        }
        return reached(State());
    }

private:
    SeededRandom random_;
    std::unique_ptr<Form1> form_;
};

// Closes the next modal message box once it appears, remembering its title and text.
class MessageBoxCloser : public QObject {
public:
    MessageBoxCloser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            title = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            iconless = box->icon() == QMessageBox::NoIcon;
            if (auto* log =
                    box->parentWidget()->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))) {
                logUnderBox = log->toPlainText();
            }
            seen = true;
            box->button(QMessageBox::Ok)->click();
            timer_.stop();
        });
        timer_.start();
    }

    bool seen = false;
    QString title;
    QString text;
    int buttons = 0;
    bool iconless = false;
    QString logUnderBox;  // what the table's log held while the box was up

private:
    QTimer timer_;
};

}  // namespace taviro::testing
