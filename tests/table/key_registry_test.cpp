// The key registry against itself, the control rows and the README: no key does two things at
// once, every key clicks a control that exists, and the README's key table names the keys the
// game has, no more and no fewer.
#include "window/key_registry.h"
#include "window/controls.h"

#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace taviro {
namespace {

// Two contexts overlap where one key press could reach both.
bool Overlap(KeyContext a, KeyContext b) {
    const auto table = [](KeyContext c) {
        return c == KeyContext::Table || c == KeyContext::LookAheadOpen;
    };
    return a == b || (table(a) && table(b));
}

// The key as a player presses it, on the Latin layout or (for a twin) the Russian one.
QList<int> PressesOf(const KeyEntry& entry) {
    QList<int> presses{entry.key};
    if (entry.cyrillicTwin != 0) presses << entry.cyrillicTwin;
    return presses;
}

QString Describe(const KeyEntry& entry) {
    return QKeySequence(entry.key).toString() + QStringLiteral(" -> ") +
           (entry.control != nullptr ? QString::fromLatin1(entry.control)
                                     : QString::number(static_cast<int>(entry.does)));
}

TEST(KeyRegistry, NoKeyDoesTwoThingsWhereOnePressReachesBoth) {
    const auto keys = KeyRegistry();
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = i + 1; j < keys.size(); ++j) {
            const KeyEntry& a = keys[i];
            const KeyEntry& b = keys[j];
            bool shared = false;
            for (const int press : PressesOf(a)) shared = shared || PressesOf(b).contains(press);
            if (!shared || !Overlap(a.context, b.context)) continue;
            // Only a chain may share a key: clicks of different controls, the first shown wins.
            const bool chain = a.does == KeyDoes::Click && b.does == KeyDoes::Click &&
                               a.context == b.context && qstrcmp(a.control, b.control) != 0;
            EXPECT_TRUE(chain) << Describe(a).toStdString() << " collides with "
                               << Describe(b).toStdString();
        }
    }
}

// A click names its control, a spoken key its words and what the rules call it.
// A key of the whole table is a shortcut, which Qt takes before a screen reader hears of the key:
// none may be one of Orca's own (the keypad's Enter and Insert, its Where Am I and modifier).
TEST(KeyRegistry, NoTableKeyTakesAScreenReadersOwnKeys) {
    for (const KeyEntry& entry : KeyRegistry()) {
        if (entry.context != KeyContext::Table && entry.context != KeyContext::LookAheadOpen) {
            continue;
        }
        const int key = entry.key & ~Qt::KeyboardModifierMask;
        EXPECT_NE(key, Qt::Key_Enter) << QKeySequence(entry.key).toString().toStdString();
        EXPECT_NE(key, Qt::Key_Insert) << QKeySequence(entry.key).toString().toStdString();
        EXPECT_EQ(entry.key & Qt::KeypadModifier, 0)
            << QKeySequence(entry.key).toString().toStdString();
    }
}

TEST(KeyRegistry, EveryKeyNamesWhatItActsOnAndEverySingleControlHasAKey) {
    QSet<QString> controls;
    for (const RowControl& control : RowControls()) controls.insert(control.name);
    QSet<QString> clicked;
    for (const KeyEntry& entry : KeyRegistry()) {
        EXPECT_EQ(entry.does == KeyDoes::Speak, entry.speaks != nullptr)
            << Describe(entry).toStdString();
        if (entry.does == KeyDoes::Speak) {
            EXPECT_STRNE(entry.says, "");
        }
        EXPECT_EQ(entry.does == KeyDoes::Click, entry.control != nullptr)
            << Describe(entry).toStdString();
        if (entry.does != KeyDoes::Click) continue;
        EXPECT_TRUE(controls.contains(QLatin1String(entry.control))) << entry.control;
        clicked.insert(QLatin1String(entry.control));
    }
    // Every button and the deck work by key; the cards of a row by their digits or by the focus.
    for (const ControlRow& row : ControlRows()) {
        if (row.elements == 0) {
            EXPECT_TRUE(clicked.contains(QLatin1String(row.name))) << row.name << " has no key";
        }
    }
    for (int k = 1; k <= HandSize; ++k) {
        EXPECT_TRUE(clicked.contains(QStringLiteral("LBCard(%1)").arg(k)));
    }
}

TEST(KeyRegistry, AChainKeepsItsOrderAndTheTooltipsNameEveryKeyOnce) {
    EXPECT_EQ(KeysOfControl(QStringLiteral("CMDNinja")), QStringLiteral("N, Esc"));
    EXPECT_EQ(KeysOfControl(QStringLiteral("CMDDeclinePLUS")), QStringLiteral("Shift+R"));
    EXPECT_EQ(KeysOfControl(QStringLiteral("LBDeck(1)")), QString());
    EXPECT_TRUE(KeyDoesIt(KeyDoes::Hint, Qt::Key_H));
    EXPECT_TRUE(KeyDoesIt(KeyDoes::Hint, 0x0420));  // Р, the same key on the Russian layout
    EXPECT_FALSE(KeyDoesIt(KeyDoes::Hint, Qt::Key_S));
    EXPECT_FALSE(KeyDoesIt(KeyDoes::Hint, 0));
}

// The README's key table: each key of its first column as the README writes it.
QSet<QString> ReadmeKeys() {
    QFile readme(QStringLiteral(TAVIRO_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("### Keys"));
    const qsizetype end = text.indexOf(QStringLiteral("\n#"), start + 1);
    QSet<QString> keys;
    const QRegularExpression range(QStringLiteral("^(\\d) to (\\d)$"));
    for (const QString& line : text.mid(start, end - start).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("| ")) || line.startsWith(QStringLiteral("| Key"))) {
            continue;
        }
        const QString cell = line.section(QLatin1Char('|'), 1, 1).trimmed();
        if (const auto m = range.match(cell); m.hasMatch()) {
            for (int k = m.captured(1).toInt(); k <= m.captured(2).toInt(); ++k) {
                keys.insert(QString::number(k));
            }
            continue;
        }
        QString words = cell;
        words.replace(QRegularExpression(QStringLiteral("\\b(or|then)\\b")), QString());
        for (const QString& key :
             words.split(QRegularExpression(QStringLiteral("[,;()\\s]+")), Qt::SkipEmptyParts)) {
            keys.insert(key);
        }
    }
    return keys;
}

// The registry's keys that work anywhere in the table or in the log, named as the README's key
// table does (the keys of a focused control and of the rules it tells in words).
QSet<QString> RegistryKeys() {
    QSet<QString> keys;
    for (const KeyEntry& entry : KeyRegistry()) {
        if (entry.context == KeyContext::OnControl || entry.context == KeyContext::InRules)
            continue;
        QString name = QKeySequence(entry.key).toString(QKeySequence::PortableText);
        if (name == QStringLiteral("Del")) name = QStringLiteral("Delete");
        if (name == QStringLiteral("Return")) name = QStringLiteral("Enter");
        keys.insert(name);
        if (entry.cyrillicTwin != 0) keys.insert(QString(QChar(entry.cyrillicTwin)));
    }
    return keys;
}

TEST(KeyRegistry, TheReadmeKeyTableNamesExactlyTheRegistrysKeys) {
    const QSet<QString> readme = ReadmeKeys();
    ASSERT_FALSE(readme.isEmpty()) << "no key table found in README.md";
    const QSet<QString> registry = RegistryKeys();
    for (const QString& key : registry - readme) {
        ADD_FAILURE() << "README.md does not name the key " << key.toStdString();
    }
    for (const QString& key : readme - registry) {
        ADD_FAILURE() << "README.md names a key the game does not have: " << key.toStdString();
    }
}

}  // namespace
}  // namespace taviro
