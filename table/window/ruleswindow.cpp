/*
 * Writes the rules of the game as one HTML page and shows it in a dialog with a Close button. Page
 * counts the engine's deck once and joins the sections in reading order; sizes, card names and
 * verdicts are taken from the engine's constants, tables and functions, and the keys of the
 * table's buttons from the keysOf callback, so much of the text follows the game when it changes.
 * RulesPage relies on the markup made here: it finds headings by their heading level and card
 * paragraphs by their left margin. The constructor connects its HeadingReached signal to the
 * screen reader announcement.
 */
#include "window/ruleswindow.h"

#include "game.h"
#include "window/card_texts.h"
#include "window/key_registry.h"
#include "window/rules_headings.h"
#include "window/rulespage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace taviro {

namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// How many cards of each kind and clan the engine's own deck holds.
struct DeckCounts {
    // Kinds and clans index these directly, with kinds counted from 1, so slot 0 of the kinds
    // stays empty. A clan number must be below 8.
    std::array<std::array<int, 8>, KindCount + 1> byKindAndClan{};
    std::array<int, KindCount + 1> byKind{};
    int total = 0;
};

DeckCounts CountDeck() {
    GameState deck{};
    BuildDeck(deck);
    DeckCounts counts;
    // Card ids run from 1 to CardTotal inclusive; slot 0 of Cards is not counted.
    for (int16_t id = 1; id <= deck.CardTotal; ++id) {
        const Card& card = deck.Cards[static_cast<size_t>(id)];
        ++counts.byKindAndClan[static_cast<size_t>(card.Kind)][static_cast<size_t>(card.Clan)];
        ++counts.byKind[static_cast<size_t>(card.Kind)];
    }
    counts.total = deck.CardTotal;
    return counts;
}

// Gives the kind's total, then its split by clan in brackets. Six cards, three each in clans 1 and
// 2, come out as the total followed by "(клан 1: 3, клан 2: 3)". Cards of clan 0 count in the
// total but are not listed, so a kind with no other cards has no brackets.
QString CountsText(const DeckCounts& counts, int16_t kind) {
    const auto& byClan = counts.byKindAndClan[static_cast<size_t>(kind)];
    QString text = Counted(counts.byKind[static_cast<size_t>(kind)], QStringLiteral("карта"),
                           QStringLiteral("карты"), QStringLiteral("карт"));
    QStringList perClan;
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        if (byClan[static_cast<size_t>(clan)] > 0) {
            perClan
                << QStringLiteral("клан %1: %2").arg(clan).arg(byClan[static_cast<size_t>(clan)]);
        }
    }
    if (!perClan.isEmpty()) {
        text += QStringLiteral(" (") + perClan.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return text;
}

// The verdicts in score order, each with the scores that earn it.
QString VerdictList() {
    const int16_t best = GoalsInAll;
    QString list = QStringLiteral("<ul>");
    // The first score of the range still open.
    int16_t from = 0;
    for (int16_t score = 0; score <= best; ++score) {
        const std::string_view verdict = Verdict(score);
        // A range is written when the next score has another verdict. If 0, 1 and 2 share one, the
        // first two are skipped, 2 writes "0–2" and the next range starts at 3; a score alone in
        // its range is written as a single number. The test against best comes first, so the last
        // range is closed without asking for a verdict beyond the highest score.
        if (score < best && Verdict(static_cast<int16_t>(score + 1)) == verdict) {
            continue;
        }
        const QString range =
            from == score ? QString::number(score) : QStringLiteral("%1–%2").arg(from).arg(score);
        list += QStringLiteral("<li><b>%1</b>: %2</li>").arg(range, Escaped(FromEngine(verdict)));
        from = static_cast<int16_t>(score + 1);
    }
    return list + QStringLiteral("</ul>");
}

}  // namespace

namespace {

using KeysOf = std::function<QString(const char*)>;

// Takes plain text, not HTML: tags already in it would show up as characters.
QString Bold(const QString& text) {
    return QStringLiteral("<b>") + Escaped(text) + QStringLiteral("</b>");
}

QString AimSection() {
    QString page = QStringLiteral(
                       "<h3>Цель</h3><p>Объединить Японию: захватить цели четырёх кланов, "
                       "по три у каждого, всего %1. Каждая захваченная цель — балл.</p>")
                       .arg(GoalsInAll);
    QStringList clans;
    for (int16_t clan = 1; clan <= ClanCount; ++clan) {
        clans << Escaped(ClanText(clan));
    }
    page += QStringLiteral(
                "<p>Кланы различаются гербом на знамёнах и на картах: %1. Знамёна клана в "
                "верхней части стола показывают, сколько целей у него осталось.</p>")
                .arg(clans.join(QStringLiteral(", ")));
    return page;
}

QString TurnSection(const DeckCounts& counts, const KeysOf& keysOf) {
    const auto key = [&keysOf](const char* control) { return Bold(keysOf(control)); };
    // Each arg call fills the lowest placeholder numbers still left, so the arguments must follow
    // the numbers, not the order of the text, where %11 stands before %10. HandSize is %1, the
    // deck total %2, the next three strings %3 to %5, LineSize %6 and the last five %7 to %11. A
    // new placeholder in the middle shifts the arguments after it.
    return QStringLiteral(
               "<h3>Ход</h3><p>В руке %1 карт, колода — %2 карт. Выберите карту руки (щелчок "
               "или клавиши %3) и сыграйте её на линию кнопкой «А» (%4) или повторным "
               "выбором; ненужную карту сбросьте кнопкой «Сбр» (%5). После каждой сыгранной "
               "или сброшенной карты берётся новая. На линии не больше %6 карт, и карта не "
               "может лечь сразу за картой того же вида.</p>"
               "<p>Три карты одного клана подряд захватывают цель этого клана, и линия "
               "очищается. Ряд составляют карты одного клана: %11 (Лидер тоже считается в ряду "
               "своего клана); Флот продолжает ряд любого клана; %10 в ряду не считается.</p>"
               "<p>«Сброс руки» (%7) меняет всю руку на новую; «Сброс руки+» (%8) сбрасывает и "
               "линию. Когда нужно взять карту, нажмите «ВЗЯТЬ КАРТУ» или щёлкните колоду "
               "(%9).</p>")
        .arg(HandSize)
        .arg(counts.total)
        .arg(QStringLiteral("<b>1–%1</b>").arg(HandSize), key("CMDActive"), key("CMDDecline"))
        .arg(LineSize)
        .arg(key("CMDDeclineALL"), key("CMDDeclinePLUS"), key("CMD_Draw"),
             Escaped(KindsWhere([](const KindRules& k) { return k.Playable && !k.ExtendsRun; })),
             Escaped(KindsWhere(
                 [](const KindRules& k) { return k.Playable && k.ExtendsRun && k.Clan == 0; })));
}

// One paragraph a kind, its picture painted in the paragraph's margin by the page (a picture
// inside the text would stand in it as a character a screen reader cannot say).
QString CardsSection(const DeckCounts& counts) {
    QString page = QStringLiteral("<h3>Карты</h3>");
    // No kind may be skipped or moved: RulesPage paints picture i + 1 beside the i-th paragraph
    // that has exactly this margin. The rule follows a line break and not a new paragraph, so that
    // a kind stays one block.
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        page += QStringLiteral("<p style=\"margin-left:%1px\"><b>%2</b> — %3.<br>%4</p>")
                    .arg(RulesPage::kPictureMargin)
                    .arg(Escaped(FromEngine(KindNames[static_cast<size_t>(kind)])),
                         Escaped(CountsText(counts, kind)), Escaped(KindRule(kind)));
    }
    return page;
}

QString EventsSection(const KeysOf& keysOf) {
    QString events;
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        // Event kinds alone get a line here, each with the cards that turn it away.
        if (KindTable[static_cast<size_t>(kind)].Event) {
            events += QStringLiteral("<li><b>%1</b> — отражает: %2</li>")
                          .arg(Escaped(FromEngine(KindNames[static_cast<size_t>(kind)])),
                               Escaped(BlockersOf(kind)));
        }
    }
    // The list goes in as %3 without Escaped because it is already HTML, its names and blockers
    // escaped above. All five strings are passed in one arg call, so a percent sign inside one is
    // not taken for a placeholder of the next.
    return QStringLiteral(
               "<h3>События</h3><p>%1 срабатывают, когда их берут из колоды. Выберите карту, "
               "которая отражает событие, — она уйдёт в сброс вместо него — и нажмите «Ход» "
               "(%2):</p><ul>%3</ul><p>Против события %4 есть ещё «Сброс 5» (%5): событие и "
               "четыре следующие карты колоды уходят в сброс.</p>")
        .arg(Escaped(KindsWhere([](const KindRules& k) { return k.Event; })),
             Bold(keysOf("CMDEnemy")), events,
             Escaped(KindsWhere([](const KindRules& k) { return k.DiscardFive; })),
             Bold(keysOf("CMDRaid5")));
}

QString LookAheadSection(const KeysOf& keysOf) {
    // %2 stands twice in the text and both places get the same key, since one button, CMDNinja,
    // first opens the four cards and then discards.
    return QStringLiteral(
               "<h3>Просмотр колоды</h3><p>Выбранная карта вида %1 открывает кнопкой «4» (%2) "
               "четыре следующие карты колоды. Щёлкните одну из них, затем другую — они "
               "поменяются местами; щёлкните ту же ещё раз или нажмите «Х» (%2), чтобы "
               "сбросить её вместе с выбранной картой руки. Сбросить можно только карту "
               "тавиро (%3); если таких нет, «Х» сбрасывает одну карту руки.</p>")
        .arg(Escaped(KindsWhere([](const KindRules& k) { return k.OpensLookAhead; })),
             Bold(keysOf("CMDNinja")),
             Escaped(KindsWhere([](const KindRules& k) { return k.LookAheadDiscard; })));
}

QString EndSection() {
    // The arg applies to the literal before the plus sign; the verdict list is joined on
    // afterwards.
    return QStringLiteral(
               "<h3>Конец игры</h3><p>Игра кончается, когда нужна карта, а колода "
               "пуста, или когда захвачены все %1 целей. Итог по баллам:</p>")
               .arg(GoalsInAll) +
           VerdictList();
}

QString KeysSection() {
    // The keys named in this literal are fixed text and do not come from keysOf, so a change to
    // one of them in the code has to be repeated here.
    return QStringLiteral(
               "<h3>Клавиши</h3><p>Tab переходит между рядами карт и кнопками, стрелки — "
               "внутри ряда, Enter или пробел — щелчок по карте или кнопке. F1 — эти "
               "правила, Esc закрывает их; в правилах H — к следующему заголовку, Shift+H — "
               "к предыдущему.</p><p>") +
           SpokenKeysSentence() + QStringLiteral("</p>");
}

}  // namespace

QString RulesWindow::Page(const KeysOf& keysOf) {
    // One count serves both sections that use it, so the deck size in the turn section agrees with
    // the cards listed by kind.
    const DeckCounts counts = CountDeck();
    // The title and the seven section headings make eight heading blocks, numbered 0 to 7 in this
    // order; those are the indexes that HeadingReached carries.
    return QStringLiteral("<h2>Правила игры Taviro Solitaire</h2>") + AimSection() +
           TurnSection(counts, keysOf) + CardsSection(counts) + EventsSection(keysOf) +
           LookAheadSection(keysOf) + EndSection() + KeysSection();
}

RulesWindow::RulesWindow(QWidget* parent, const QString& imageFolder, const KeysOf& keysOf)
    : QDialog(parent) {
    // Before anything here asks for the window's accessible object.
    InstallRulesHeadings();
    setObjectName(QStringLiteral("Rules"));
    setWindowTitle(QStringLiteral("Правила — Taviro Solitaire"));
    setAccessibleName(QStringLiteral("Правила игры"));
    // Being a child of this window is what lets the heading objects find the page by its type.
    auto* page = new RulesPage(this, imageFolder);
    page->setObjectName(QStringLiteral("RulesPage"));
    page->setAccessibleName(QStringLiteral("Текст правил"));
    page->SetPage(Page(keysOf));
    connect(page, &RulesPage::HeadingReached, this,
            [this](int index) { AnnounceRulesHeading(*this, index); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // Close has the reject role in Qt, so the button arrives here as rejected and ends the dialog
    // the same way as Esc.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(buttons);
    resize(640, 600);
    // The arrow keys and H work in the page only while it has the focus, and a heading reports
    // itself focused on the same condition.
    page->setFocus();
}

}  // namespace taviro
