// The table's keys and focus: which key does what (one line each), the order Tab and the arrows
// follow, and where the focus goes after each action.
#include "window/form1.h"

#include "widgets/clicklabel.h"
#include "widgets/focusframe.h"
#include "window/controls.h"
#include "window/keyboard.h"
#include "window/ruleswindow.h"

#include <QApplication>
#include <QPushButton>

namespace taviro {

void Form1::SetUpKeyboard() {
    const auto row = [](const auto& array, int count) {
        KeyboardLayer::Row controls;
        for (int i = 1; i <= count; ++i) {
            controls.push_back(array[static_cast<size_t>(i)]);
        }
        return controls;
    };
    // Reading order: the look-ahead at the top, the play line, the hand with the deck and the
    // buttons beside it, the buttons under the hand, the rules.
    keyboard_ = new KeyboardLayer(this, {row(LBDeck, LookSize),
                                         row(LBPlay, LineSize),
                                         row(LBCard, HandSize),
                                         {Image1},
                                         {CMD_Draw, CMDDeclineALL, CMDDeclinePLUS},
                                         {CMDActive, CMDDecline, CMDNinja, CMDEnemy, CMDRaid5},
                                         {CMDRules}});

    BindKeys();

    connect(CMDRules, &QPushButton::clicked, this, &Form1::ShowRules);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (int k = 1; k <= HandSize; ++k) {
            if (now == LBCard[static_cast<size_t>(k)]) {
                handFocus_ = k;
            }
        }
    });
    focusFrame_ = new FocusFrame(this);
}

void Form1::BindKeys() {
    // The keys of the control rows; a key on several controls clicks the first of them shown.
    struct Group {
        ControlKey key;
        std::vector<QWidget*> controls;
    };
    std::vector<Group> groups;
    const auto add = [&](ControlKey key, QWidget* control) {
        for (Group& group : groups) {
            if (group.key.key == key.key && group.key.when == key.when) {
                group.controls.push_back(control);
                return;
            }
        }
        groups.push_back({key, {control}});
    };
    for (const auto& [c, control] : rowWidgets_) {
        if (c.row->slotKeys) add({Qt::Key_0 + c.element}, control);
        for (const ControlKey& key : c.row->keys) {
            if (key.key != 0) add(key, control);
        }
    }
    for (Group& group : groups) {
        std::function<bool()> when;
        if (group.key.when == KeyWhen::LookAheadOpen) {
            when = [this] { return state_.Turn == LookAhead; };
        }
        keyboard_->Bind(QKeySequence(group.key.key), std::move(group.controls), std::move(when));
    }

    // Each tooltip names its keys.
    for (const auto& [c, control] : rowWidgets_) {
        if (c.row->elements != 0) continue;
        const QString keys = keyboard_->KeysOf(control);
        if (!keys.isEmpty()) {
            control->setToolTip(control->toolTip() + QStringLiteral(" (") + keys +
                                QLatin1Char(')'));
        }
    }
}

void Form1::FocusNextControl() {
    const GameState& s = state_;
    QWidget* next = nullptr;
    const auto firstShown = [](const auto& array, int from, int to, int step) -> QWidget* {
        for (int i = from; i != to + step; i += step) {
            if (KeyboardLayer::Available(array[static_cast<size_t>(i)])) {
                return array[static_cast<size_t>(i)];
            }
        }
        return nullptr;
    };
    switch (s.Turn) {
        case DrawPending:
            next = CMD_Draw;
            break;
        case EventPending:
            next = CMDEnemy;
            break;
        case LookAhead: {
            // A card of the row stays in focus: Enter on it again discards it.
            QWidget* focused = focusWidget();
            for (int i = 1; i <= LookSize; ++i) {
                if (focused == LBDeck[static_cast<size_t>(i)] &&
                    KeyboardLayer::Available(focused)) {
                    next = focused;
                }
            }
            if (next == nullptr) {
                next = firstShown(LBDeck, 1, LookSize, 1);
            }
            if (next == nullptr) {
                next = CMDNinja;
            }
            break;
        }
        case PlayPending: {
            // The selected card (Enter on it plays it), else the hand slot the player was on.
            const int slot = s.SelectedSlot >= 1 && HandSlots(s, s.SelectedSlot) != 0
                                 ? s.SelectedSlot
                                 : handFocus_;
            next = firstShown(LBCard, slot, 1, -1);
            if (next == nullptr) {
                next = CMDDeclineALL;
            }
            break;
        }
    }
    if (KeyboardLayer::Available(next)) {
        next->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focused = focusWidget(); focused != nullptr && focused->isHidden()) {
        QWidget::focusNextPrevChild(true);  // nowhere to go: on down the chain, as Qt would
    }
    focusFrame_->Follow();
}

void Form1::ShowRules() {
    if (auto* open = findChild<RulesWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* rules = new RulesWindow(this, imageFolder_, [this](const char* name) {
        return keyboard_->KeysOf(findChild<QWidget*>(QLatin1String(name)));
    });
    rules->setAttribute(Qt::WA_DeleteOnClose);
    // Modal: the game waits, unchanged, until the rules are closed.
    rules->setWindowModality(Qt::ApplicationModal);
    rules->show();
}

}  // namespace taviro
