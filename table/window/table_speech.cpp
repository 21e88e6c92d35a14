// What the table says of its own accord: each action's result as one announcement, the status
// on its key, and the way into the log and back.
#include "window/table_speech.h"

#include "widgets/clicklabel.h"
#include "window/action_speech.h"
#include "window/announcements.h"
#include "window/announcer.h"
#include "window/card_texts.h"
#include "window/key_registry.h"
#include "window/table_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>

namespace taviro {

namespace {

// Takes the key that leaves the log before the window's own keys see it (Escape also ends the
// look-ahead), and gives the focus back to where it came from.
class LogExit : public QObject {
public:
    LogExit(QPlainTextEdit* log, std::function<void(QWidget*)> back)
        : QObject(log), back_(std::move(back)) {
        log->installEventFilter(this);
    }

    QPointer<QWidget> from;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) != KeyFor(KeyDoes::LeaveLog)) {
            return false;
        }
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            back_(from);
        }
        return true;
    }

private:
    std::function<void(QWidget*)> back_;
};

// The caret on the newest line written, so that a screen reader reads it as the log takes the
// focus; a caret the player put elsewhere stays.
void CaretToNewestLine(QPlainTextEdit* log) {
    QTextCursor caret = log->textCursor();
    if (caret.hasSelection() || !caret.atEnd()) {
        return;
    }
    caret.movePosition(QTextCursor::StartOfBlock);
    if (caret.block().text().isEmpty()) {
        caret.movePosition(QTextCursor::PreviousBlock);
    }
    log->setTextCursor(caret);
}

}  // namespace

TableSpeech::TableSpeech(QWidget& window, const GameState& state, const TableControls& controls)
    : window_(window), state_(state), c_(controls), announcer_(new Announcer(&window)) {}

void TableSpeech::Announce(const QString& message) {
    // Before the window is shown there is nobody to tell (the deal of the first hand).
    if (window_.isVisible()) {
        announcer_->Announce(message);
    }
}

void TableSpeech::AnnounceAction(const GameState& before, const QWidget* focusBefore,
                                 const QStringList& logged, const Action* action) {
    // The card just chosen says so itself when the focus moves onto it; else it is announced.
    const QWidget* chosen = nullptr;
    if (state_.Turn == LookAhead && state_.LookPick >= 1 && state_.LookPick <= LookSize) {
        chosen = c_.LBDeck[static_cast<size_t>(state_.LookPick)];
    } else if (state_.SelectedSlot >= 1 && state_.SelectedSlot <= HandSize) {
        chosen = c_.LBCard[static_cast<size_t>(state_.SelectedSlot)];
    }
    const QWidget* focus = QApplication::focusWidget();
    const bool choiceHasFocus = focus != focusBefore && focus == chosen;
    // The focus stayed on a hand slot whose card changed: its new card is said (a card that came
    // to that very slot is named as it came).
    QString focusedCardNow;
    for (int16_t k = 1; k <= HandSize && focus == focusBefore && focus != nullptr; ++k) {
        const CardId now = HandSlots(state_, k);
        if (focus == c_.LBCard[static_cast<size_t>(k)] && now != 0 && now != HandSlots(before, k) &&
            k != ArrivedSlot(before, state_)) {
            focusedCardNow = CardAccessibleName(state_.Cards[static_cast<size_t>(now)],
                                                CardRow::Hand, k, k == state_.SelectedSlot);
        }
    }
    Announce(MoveAnnouncement({.before = before,
                               .after = state_,
                               .logLines = logged,
                               .action = action,
                               .choiceHasFocus = choiceHasFocus,
                               .eventHasFocus = focus == c_.CMDEnemy && focus != focusBefore,
                               .focusedCardNow = focusedCardNow}));
}

void TableSpeech::AnnounceRefusal(Action action) {
    const QString why = Refusal(state_, action);
    Announce(why.isEmpty() ? QStringLiteral("Сейчас нельзя.") : why + QLatin1Char('.'));
}

void TableSpeech::SetUpSpokenKeys(std::function<void()> backToCards) {
    for (const KeyEntry& entry : KeyRegistry()) {
        if (entry.does != KeyDoes::Speak) continue;
        auto* key = new QShortcut(QKeySequence(entry.key), &window_);
        QObject::connect(key, &QShortcut::activated, &window_,
                         [this, speaks = entry.speaks] { Announce(speaks(state_)); });
    }

    auto* exit = new LogExit(c_.Text1, [back = std::move(backToCards)](QWidget* from) {
        if (from != nullptr && !from->isHidden() && from->isEnabled()) {
            from->setFocus(Qt::OtherFocusReason);
        } else {
            back();
        }
    });
    auto* toLog = new QShortcut(KeyFor(KeyDoes::ToLog), &window_);
    QObject::connect(toLog, &QShortcut::activated, &window_, [this, exit] {
        exit->from = QApplication::focusWidget();
        CaretToNewestLine(c_.Text1);
        c_.Text1->setFocus(Qt::ShortcutFocusReason);
    });
}

}  // namespace taviro
