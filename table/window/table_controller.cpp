// The table's controller: the clicks of the control rows, the keys of the registry, the order
// Tab and the arrows follow, and where the focus goes after each action.
#include "window/table_controller.h"

#include "alphaimage/alphaimage.h"
#include "widgets/clicklabel.h"
#include "widgets/focusframe.h"
#include "window/controls.h"
#include "window/key_registry.h"
#include "window/keyboard.h"
#include "window/reader_chords.h"
#include "window/ruleswindow.h"
#include "window/table_view.h"

#include <QApplication>
#include <QPushButton>

namespace taviro {

TableController::TableController(QWidget& window, const GameState& state,
                                 const TableControls& controls, Hands hands)
    : QObject(&window), window_(window), state_(state), c_(controls), hands_(std::move(hands)) {
    ConnectClicks();
    SetUpKeyboard();
}

void TableController::ConnectClicks() {
    for (const auto& [row, control] : c_.rows) {
        if (!row.row->operation) continue;
        const auto run = [this, action = row.Click()] { hands_.run(action); };
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            connect(button, &QPushButton::clicked, this, run);
        } else if (auto* label = qobject_cast<ClickLabel*>(control)) {
            connect(label, &ClickLabel::Click, this, run);
        } else if (auto* image = qobject_cast<AlphaImage*>(control)) {
            connect(image, &AlphaImage::Click, this, run);
        }
    }
}

void TableController::SetUpKeyboard() {
    const auto row = [](const auto& array, int count) {
        KeyboardLayer::Row controls;
        for (int i = 1; i <= count; ++i) {
            controls.push_back(array[static_cast<size_t>(i)]);
        }
        return controls;
    };
    // Reading order: the look-ahead at the top, the play line, the hand with the deck and the
    // buttons beside it, the buttons under the hand, the rules.
    keyboard_ = new KeyboardLayer(
        &window_, {row(c_.LBDeck, LookSize),
                   row(c_.LBPlay, LineSize),
                   row(c_.LBCard, HandSize),
                   {c_.Image1},
                   {c_.CMD_Draw, c_.CMDDeclineALL, c_.CMDDeclinePLUS},
                   {c_.CMDActive, c_.CMDDecline, c_.CMDNinja, c_.CMDEnemy, c_.CMDRaid5},
                   {c_.CMDRules}});

    BindKeys();
    new ReaderChords(&window_);

    connect(c_.CMDRules, &QPushButton::clicked, this, &TableController::ShowRules);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (int k = 1; k <= HandSize; ++k) {
            if (now == c_.LBCard[static_cast<size_t>(k)]) {
                handFocus_ = k;
            }
        }
    });
    focusFrame_ = new FocusFrame(&window_);
}

void TableController::BindKeys() {
    // The clicking keys of the registry, one binding for each key and context: a chain clicks
    // the first of its controls that is shown.
    struct Chain {
        const KeyEntry* entry;
        std::vector<QWidget*> controls;
    };
    std::vector<Chain> chains;
    const auto widgetNamed = [this](const char* name) -> QWidget* {
        for (const auto& [row, widget] : c_.rows) {
            if (row.name == QLatin1String(name)) return widget;
        }
        return nullptr;
    };
    for (const KeyEntry& entry : KeyRegistry()) {
        if (entry.does != KeyDoes::Click) continue;
        QWidget* control = widgetNamed(entry.control);
        const auto same = [&entry](const Chain& chain) {
            return chain.entry->key == entry.key && chain.entry->context == entry.context;
        };
        if (auto chain = std::find_if(chains.begin(), chains.end(), same); chain != chains.end()) {
            chain->controls.push_back(control);
        } else {
            chains.push_back({&entry, {control}});
        }
    }
    for (Chain& chain : chains) {
        std::function<bool()> when;
        if (chain.entry->context == KeyContext::LookAheadOpen) {
            when = [this] { return state_.Turn == LookAhead; };
        }
        // A key whose controls are all off the table says why, as for the first of them.
        std::function<void()> refused;
        const auto first = std::find_if(c_.rows.begin(), c_.rows.end(), [&chain](const auto& r) {
            return r.widget == chain.controls.front();
        });
        if (first != c_.rows.end() && first->control.row->operation && hands_.refused) {
            refused = [this, action = first->control.Click()] { hands_.refused(action); };
        }
        keyboard_->Bind(QKeySequence(chain.entry->key), std::move(chain.controls), std::move(when),
                        std::move(refused));
    }

    // Each tooltip names its keys.
    for (const auto& [row, control] : c_.rows) {
        if (row.row->elements != 0) continue;
        const QString keys = KeysOfControl(row.name);
        if (!keys.isEmpty()) {
            control->setToolTip(control->toolTip() + QStringLiteral(" (") + keys +
                                QLatin1Char(')'));
        }
    }
}

void TableController::FocusNextControl(const QWidget* leaving, int newCard) {
    const GameState& s = state_;
    QWidget* next = nullptr;
    const auto available = [leaving](const QWidget* control) {
        return control != leaving && KeyboardLayer::Available(control);
    };
    const auto firstShown = [&](const auto& array, int from, int to, int step) -> QWidget* {
        for (int i = from; i != to + step; i += step) {
            if (available(array[static_cast<size_t>(i)])) {
                return array[static_cast<size_t>(i)];
            }
        }
        return nullptr;
    };
    switch (s.Turn) {
        case DrawPending:
            next = c_.CMD_Draw;
            break;
        case EventPending:
            next = c_.CMDEnemy;
            break;
        case LookAhead: {
            // A card of the row stays in focus: Enter on it again discards it.
            QWidget* focused = window_.focusWidget();
            for (int i = 1; i <= LookSize; ++i) {
                if (focused == c_.LBDeck[static_cast<size_t>(i)] && available(focused)) {
                    next = focused;
                }
            }
            if (next == nullptr) {
                next = firstShown(c_.LBDeck, 1, LookSize, 1);
            }
            if (next == nullptr) {
                next = c_.CMDNinja;
            }
            break;
        }
        case PlayPending: {
            // The selected card (Enter on it plays it), else the card just taken, else the hand
            // slot the player was on.
            const int slot = s.SelectedSlot >= 1 && HandSlots(s, s.SelectedSlot) != 0
                                 ? s.SelectedSlot
                                 : (newCard >= 1 && newCard <= HandSize ? newCard : handFocus_);
            next = firstShown(c_.LBCard, slot, 1, -1);
            if (next == nullptr) {
                next = c_.CMDDeclineALL;
            }
            break;
        }
    }
    if (available(next)) {
        next->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* focused = window_.focusWidget();
               focused != nullptr && (focused->isHidden() || focused == leaving)) {
        hands_.stepFocusOn();  // nowhere to go: on down the chain, as Qt would
    }
    focusFrame_->Follow();
}

void TableController::FollowFocus() {
    if (focusFrame_ != nullptr) focusFrame_->Follow();
}

void TableController::ShowRules() {
    if (auto* open = window_.findChild<RulesWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* rules = new RulesWindow(&window_, hands_.imageFolder, [](const char* name) {
        return KeysOfControl(QLatin1String(name));
    });
    rules->setAttribute(Qt::WA_DeleteOnClose);
    // Modal: the game waits, unchanged, until the rules are closed.
    rules->setWindowModality(Qt::ApplicationModal);
    rules->show();
}

}  // namespace taviro
