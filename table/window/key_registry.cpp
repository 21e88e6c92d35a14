#include "window/key_registry.h"

#include "window/action_speech.h"
#include "window/announcements.h"

#include <QStringList>

#include <array>

namespace taviro {
namespace {

using enum KeyContext;
using enum KeyDoes;

// A chain clicks the first of its controls that is shown: the deck's button before the deck, the
// discard of a selected card before the answer to a raid (never both are shown).
constexpr auto kKeys = std::to_array<KeyEntry>({
    {Qt::Key_1, Table, Click, "LBCard(1)"},
    {Qt::Key_2, Table, Click, "LBCard(2)"},
    {Qt::Key_3, Table, Click, "LBCard(3)"},
    {Qt::Key_4, Table, Click, "LBCard(4)"},
    {Qt::Key_5, Table, Click, "LBCard(5)"},
    {Qt::Key_T, Table, Click, "CMD_Draw"},
    {Qt::Key_T, Table, Click, "Image1"},
    {Qt::Key_R, Table, Click, "CMDDeclineALL"},
    {(Qt::SHIFT | Qt::Key_R).toCombined(), Table, Click, "CMDDeclinePLUS"},
    {Qt::Key_A, Table, Click, "CMDActive"},
    {Qt::Key_Delete, Table, Click, "CMDDecline"},
    {Qt::Key_N, Table, Click, "CMDNinja"},
    {Qt::Key_Escape, LookAheadOpen, Click, "CMDNinja"},
    // Return alone: the keypad's Enter is a screen reader's own (Orca's Where Am I), and a key of
    // the whole table is taken before a screen reader hears of it. On a focused control the
    // keypad's Enter still clicks it, after the screen reader has let it pass.
    {Qt::Key_Return, Table, Click, "CMDEnemy"},
    {Qt::Key_Delete, Table, Click, "CMDRaid5"},
    {Qt::Key_F1, Table, Click, "CMDRules"},
    {Qt::Key_S, Table, Speak, nullptr, 0, "счёт и число карт в колоде", StatusAnnouncement},
    {Qt::Key_G, Table, Speak, nullptr, 0, "цели, что остались у каждого клана", GoalsAnnouncement},
    {Qt::Key_P, Table, Speak, nullptr, 0, "линия: ряд и сколько карт ему ещё нужно",
     LineAnnouncement},
    {Qt::Key_L, Table, ToLog, nullptr, 0, "журнал игры"},
    {Qt::Key_Escape, InLog, LeaveLog, nullptr, 0, "обратно к картам"},
    // The hint listens on the application itself (so that it works in the log box too), where
    // the Russian layout's letter comes as it is.
    {Qt::Key_H, Table, Hint, nullptr, 0x0420 /* Р */, "подсказка: лучший ход и ожидаемый счёт"},
    {Qt::Key_Tab, OnControl, Steps},
    {Qt::Key_Backtab, OnControl, Steps},
    {Qt::Key_Left, OnControl, Steps},
    {Qt::Key_Right, OnControl, Steps},
    {Qt::Key_Up, OnControl, Steps},
    {Qt::Key_Down, OnControl, Steps},
    {Qt::Key_Return, OnControl, Activate},
    {Qt::Key_Enter, OnControl, Activate},
    {Qt::Key_Space, OnControl, Activate},
    {Qt::Key_H, InRules, Headings, nullptr, 0x0420 /* Р */},
});

QString Bold(const QKeySequence& key) {
    return QStringLiteral("<b>") + key.toString(QKeySequence::NativeText).toHtmlEscaped() +
           QStringLiteral("</b>");
}

}  // namespace

std::span<const KeyEntry> KeyRegistry() { return kKeys; }

QString KeysOfControl(const QString& control) {
    QStringList keys;
    for (const KeyEntry& entry : kKeys) {
        if (entry.does == Click && control == QLatin1String(entry.control)) {
            keys << QKeySequence(entry.key).toString(QKeySequence::NativeText);
        }
    }
    keys.removeDuplicates();
    return keys.join(QStringLiteral(", "));
}

QKeySequence KeyFor(KeyDoes does) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.does == does) return QKeySequence(entry.key);
    }
    return {};
}

bool KeyDoesIt(KeyDoes does, int key) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.does == does && (entry.key == key || (key != 0 && entry.cyrillicTwin == key))) {
            return true;
        }
    }
    return false;
}

QString SpokenKeysSentence() {
    QString sentence;
    for (const KeyEntry& entry : kKeys) {
        if (*entry.says == '\0') continue;
        // A key inside the log goes on from the key that leads into it.
        if (!sentence.isEmpty()) {
            sentence += entry.context == InLog ? QStringLiteral(", ") : QStringLiteral(". ");
        }
        sentence +=
            Bold(QKeySequence(entry.key)) + QStringLiteral(" — ") + QString::fromUtf8(entry.says);
    }
    return sentence.isEmpty() ? sentence : sentence + QLatin1Char('.');
}

}  // namespace taviro
