// What the table says of its own accord: each action's result as one announcement, the status
// on its key, and the way into the log and back.
#include "widgets/clicklabel.h"
#include "window/announcements.h"
#include "window/announcer.h"
#include "window/form1.h"
#include "window/spoken_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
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
        if (QKeySequence(key->keyCombination()) != LeaveLogKey()) {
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

void Form1::Announce(const QString& message) {
    // Before the window is shown there is nobody to tell (the deal of the first hand).
    if (announcer_ != nullptr && isVisible()) {
        announcer_->Announce(message);
    }
}

void Form1::AnnounceAction(const GameState& before, const QWidget* focusBefore) {
    // The card just chosen says so itself when the focus moves onto it; else it is announced.
    const QWidget* chosen = nullptr;
    if (state_.Turn == LookAhead && state_.LookPick >= 1 && state_.LookPick <= LookSize) {
        chosen = LBDeck[static_cast<size_t>(state_.LookPick)];
    } else if (state_.SelectedSlot >= 1 && state_.SelectedSlot <= HandSize) {
        chosen = LBCard[static_cast<size_t>(state_.SelectedSlot)];
    }
    const QWidget* focus = QApplication::focusWidget();
    const bool choiceHasFocus = focus != focusBefore && focus == chosen;
    Announce(MoveAnnouncement(before, state_, actionLog_, choiceHasFocus));
}

void Form1::SetUpSpokenKeys() {
    auto* status = new QShortcut(StatusKey(), this);
    connect(status, &QShortcut::activated, this, [this] { Announce(StatusAnnouncement(state_)); });

    auto* exit = new LogExit(Text1, [this](QWidget* from) {
        if (from != nullptr && !from->isHidden() && from->isEnabled()) {
            from->setFocus(Qt::OtherFocusReason);
        } else {
            FocusNextControl();
        }
    });
    auto* toLog = new QShortcut(LogKey(), this);
    connect(toLog, &QShortcut::activated, this, [this, exit] {
        exit->from = QApplication::focusWidget();
        CaretToNewestLine(Text1);
        Text1->setFocus(Qt::ShortcutFocusReason);
    });
}

}  // namespace taviro
