// The game's vocabulary: the card catalogue, the one state record, the window's interface and
// every rule procedure. Every engine unit and the table window include this header.
//
// Numbering: tables, deck positions, hand slots, line entries, look-ahead slots and clans count
// from 1 (index 0 unused); 0 means "no card", "no selection" or "no pick".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace taviro {

// ---------------------------------------------------------------------------------------------
// Catalogue
// ---------------------------------------------------------------------------------------------

// Kind numbers are part of the rules: 1..6 can be selected and played, 1..7 are ordinary
// cards, 8..10 are events.
enum CardKind : int16_t {
    Soldier = 1,
    Cavalry = 2,
    Leader = 3,
    Ninja = 4,
    Samurai = 5,
    Fleet = 6,
    Envoy = 7,
    Raid = 8,
    Ronin = 9,
    Assassin = 10,
};

constexpr int16_t ClanCount = 4;     // rival clans; Clan 5 is Fleet, 6 Envoy, 7 the events
constexpr int16_t GoalsPerClan = 3;  // each rival clan starts with three goals
constexpr int16_t GoalsInAll = GoalsPerClan * ClanCount;  // the best score
constexpr int16_t DeckCards = 100;  // cards in the deck, the sum of the kinds' copies
constexpr int16_t MaxCards = DeckCards;
constexpr int16_t RunToCapture = 3;  // cards of one clan in a row that capture one of its goals
constexpr int16_t HandSize = 5;
constexpr int16_t LineSize = 5;
constexpr int16_t LookSize = 4;

// A set of card kinds, one bit per kind.
class KindSet {
public:
    constexpr KindSet() = default;
    constexpr KindSet(std::initializer_list<CardKind> kinds) {
        for (const CardKind kind : kinds) bits_ = static_cast<uint32_t>(bits_ | 1u << kind);
    }
    constexpr bool Contains(int kind) const {
        return kind >= 0 && kind < 32 && (bits_ >> kind & 1u);
    }

private:
    uint32_t bits_ = 0;
};

using CardId = int16_t;
struct Game;
// What an event does when it strikes (nothing blocked it); the event card is the last of the hand.
using Strike = void (*)(Game& g, CardId event);
// The events' strikes (events.cpp), each named by its kind's row below.
void StrikeRaid(Game& g, CardId event);
void StrikeRonin(Game& g, CardId event);
void StrikeAssassin(Game& g, CardId event);

// Everything the rules and the table know about one card kind. The procedures and the rule
// questions below read these fields and never list kinds of their own, so a new kind is a new
// row here (and its picture, and the procedure of whatever it does that no other kind does).
struct KindRules {
    std::string_view Name;   // the label caption and the kind name in log texts
    std::string_view Image;  // picture file in the img folder
    // What a card of the kind does, in one sentence of the rules: its tooltip and its description
    // for a screen reader (an event's blockers are added from BlockedBy).
    std::string_view Sentence;
    // Copies in the deck. A kind with Clan 0 comes in each of the four rival clans, Count copies
    // per clan (Count minus the clan number when CountFallsWithClan); any other kind has Count
    // copies, all of that Clan.
    int16_t Count = 0;
    int16_t Clan = 0;
    bool CountFallsWithClan = false;
    bool Playable = false;          // can be selected and played onto the line
    bool ExtendsRun = false;        // adds one to a run of its clan in progress (a Ninja does not)
    bool OpensLookAhead = false;    // selected in a play turn, it offers the Ninja look-ahead
    bool LookAheadDiscard = false;  // the look-ahead may throw it away from its row
    bool Event = false;             // strikes when drawn into the hand
    Strike Strikes = nullptr;       // an event: what it does when nothing blocks it
    KindSet BlockedBy{};            // an event: the selected kinds that block it
    bool DiscardFive = false;       // an event the player may answer by throwing five cards away
    // Selected while an event waits, it is held up (raised) against the event.
    bool StandsAgainstEvents = false;
};

// Indexed by CardKind; row 0 stands for no kind.
inline constexpr auto KindTable = std::to_array<KindRules>({
    {},
    {.Name = "Солдат",
     .Image = "soldier.png",
     .Sentence =
         "Воин своего клана: три карты одного клана подряд на линии захватывают цель этого клана.",
     .Count = 10,
     .CountFallsWithClan = true,
     .Playable = true,
     .ExtendsRun = true,
     .LookAheadDiscard = true},
    {.Name = "Кавалерия",
     .Image = "cavalery.png",
     .Sentence = "Конница своего клана: на линии идёт в ряд клана, как солдат.",
     .Count = 4,
     .Playable = true,
     .ExtendsRun = true,
     .LookAheadDiscard = true},
    {.Name = "Лидер",
     .Image = "leader.png",
     .Sentence = "Выбранный лидер открывает четыре следующие карты колоды и отражает некоторые "
                 "события ценой своей жизни; ассасин убивает его первым.",
     .Count = 1,
     .Playable = true,
     .ExtendsRun = true,
     .OpensLookAhead = true,
     .LookAheadDiscard = true,
     .StandsAgainstEvents = true},
    {.Name = "Ниндзя",
     .Image = "ninja.png",
     .Sentence = "Выбранный ниндзя открывает четыре следующие карты колоды; в ряду своего клана он "
                 "не считается, но и не прерывает его.",
     .Count = 3,
     .Playable = true,
     .OpensLookAhead = true,
     .LookAheadDiscard = true},
    {.Name = "Самурай",
     .Image = "samurai.png",
     .Sentence = "Воин своего клана; выбранный самурай отражает события ценой своей жизни.",
     .Count = 3,
     .Playable = true,
     .ExtendsRun = true,
     .LookAheadDiscard = true,
     .StandsAgainstEvents = true},
    // Joins any clan's run (its Clan 5 does that on the line); held up against an event like a
    // Samurai or Leader, though it blocks none.
    {.Name = "Флот",
     .Image = "fleet.png",
     .Sentence = "Продолжает ряд любого клана на линии, а выбранный открывает четыре следующие "
                 "карты колоды.",
     .Count = 2,
     .Clan = 5,
     .Playable = true,
     .ExtendsRun = true,
     .OpensLookAhead = true,
     .LookAheadDiscard = true,
     .StandsAgainstEvents = true},
    {.Name = "Посланник",
     .Image = "envoy.png",
     .Sentence =
         "Его нельзя ни выбрать, ни сыграть: он занимает место в руке, пока руку не сбросят.",
     .Count = 9,
     .Clan = 6},
    {.Name = "Рейд",
     .Image = "raid.png",
     .Sentence = "Событие: выбрасывает всю руку и сдаёт новую; вместо этого можно сбросить пять "
                 "карт колоды.",
     .Count = 9,
     .Clan = 7,
     .Event = true,
     .Strikes = StrikeRaid,
     .BlockedBy = {Samurai, Leader},
     .DiscardFive = true},
    {.Name = "Ронин",
     .Image = "ronin.png",
     .Sentence = "Событие: первый клан, потерявший часть своих целей (но не все), возвращает одну.",
     .Count = 2,
     .Clan = 7,
     .Event = true,
     .Strikes = StrikeRonin,
     .BlockedBy = {Samurai, Leader}},
    {.Name = "Ассасин",
     .Image = "assasin.png",
     .Sentence = "Событие: убивает лидера в руке, а без него последнюю карту линии.",
     .Count = 4,
     .Clan = 7,
     .Event = true,
     .Strikes = StrikeAssassin,
     .BlockedBy = {Samurai}},
});

constexpr int16_t KindCount = static_cast<int16_t>(KindTable.size() - 1);
static_assert(KindCount == Assassin, "one row of KindTable for every CardKind");

// The deck holds every kind's copies, each rival clan's for a kind of the rival clans.
constexpr int DeckCardsOfTable() {
    int cards = 0;
    for (const auto& kind : KindTable) {
        if (kind.Clan != 0) {
            cards += kind.Count;
            continue;
        }
        for (int clan = 1; clan <= ClanCount; ++clan) {
            cards += kind.CountFallsWithClan ? kind.Count - clan : kind.Count;
        }
    }
    return cards;
}
static_assert(DeckCardsOfTable() == DeckCards, "the kinds' copies make the deck");

// One column of the kind table, indexed by CardKind (element 0 unused).
template <typename T>
constexpr std::array<T, KindCount + 1> KindColumn(T KindRules::*field) {
    std::array<T, KindCount + 1> column{};
    for (std::size_t kind = 0; kind < column.size(); ++kind) column[kind] = KindTable[kind].*field;
    return column;
}

// Display names and picture files, indexed by CardKind (element 0 unused).
inline constexpr std::array<std::string_view, KindCount + 1> KindNames =
    KindColumn(&KindRules::Name);
inline constexpr std::array<std::string_view, KindCount + 1> KindImages =
    KindColumn(&KindRules::Image);
// Deck building: copies per kind (per clan for kinds 1..5) and the clan of kinds 6..10.
inline constexpr std::array<int16_t, KindCount + 1> KindCounts = KindColumn(&KindRules::Count);
inline constexpr std::array<int16_t, KindCount + 1> KindClans = KindColumn(&KindRules::Clan);
// Label colours by Clan 1..7, as 0x00BBGGRR (low byte red).
inline constexpr std::array<uint32_t, 8> ClanColors = {
    0, 0x008080FF, 0x00F3B189, 0x0080FF80, 0x00FF80FF, 0x00959C81, 0x000080FF, 0x00C0C0C0,
};

// The row of a kind; a number that is no kind gets the empty row 0, which allows nothing.
constexpr const KindRules& RulesOf(int kind) {
    return kind >= 1 && kind <= KindCount ? KindTable[static_cast<std::size_t>(kind)]
                                          : KindTable[0];
}
// Kinds 1..6 can be selected, played and discarded from the look-ahead row.
constexpr bool IsPlayable(int16_t kind) { return RulesOf(kind).Playable; }
// Kinds 8..10 strike when drawn; 1..7 are ordinary cards.
constexpr bool IsEvent(int16_t kind) { return RulesOf(kind).Event; }
// Copies of a kind in one rival clan's colour (kinds with Clan 0), or of its own clan.
constexpr int16_t KindCopies(int16_t kind, int16_t clan) {
    const KindRules& rules = RulesOf(kind);
    return static_cast<int16_t>(rules.CountFallsWithClan ? rules.Count - clan : rules.Count);
}

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

struct Card {
    int16_t Clan;
    int16_t Kind;
    friend bool operator==(const Card&, const Card&) = default;
};

enum CardPlace : int16_t {
    Removed = 0,
    InDeck = 1,
    InHand = 2,
    InPlay = 3,
};

enum TurnState : int16_t {
    DrawPending = 1,
    PlayPending = 2,
    EventPending = 3,
    LookAhead = 6,
};

// Every mutable value of one game. Plain data: value-initialise it (GameState s{}) so that every
// field and array entry starts at zero, as NewGame expects.
struct GameState {
    std::array<Card, MaxCards + 1> Cards;        // by CardId
    std::array<CardId, MaxCards + 1> DeckOrder;  // deck position -> CardId
    std::array<CardPlace, MaxCards + 1> Place;   // by CardId
    int16_t CardTotal;
    int16_t DrawPos;  // last taken deck position
    std::array<CardId, LineSize + 1> PlayLine;
    int16_t PlayTop;                               // next free line entry, 1..6
    std::array<int16_t, ClanCount + 1> ClanGoals;  // goals each clan still holds, 0..GoalsPerClan
    TurnState Turn;
    int16_t ReshuffleCount;
    int16_t SelectedSlot;  // hand slot 1..5, or 0
    int16_t LookPick;      // look-ahead slot 1..4, or 0
    // Field by field, so that a test can tell a refused move from one that changed something.
    friend bool operator==(const GameState&, const GameState&) = default;
};

// ---------------------------------------------------------------------------------------------
// The window, as the engine sees it
// ---------------------------------------------------------------------------------------------

// Calls arrive synchronously and in the order the player sees them.
class TableHost {
public:
    virtual ~TableHost() = default;
    virtual void Log(const std::string& text) = 0;
    virtual void Redraw() = 0;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // Ends the program. A host may return from it (a test host does); the engine then leaves
    // the operation in progress by throwing GameEnded.
    virtual void Quit() = 0;
    virtual void SetNinjaCaption(const std::string& text) = 0;
    virtual void HideLookAhead() = 0;
    virtual void ShiftLookAheadCard(int16_t slot) = 0;
};

// Thrown by EndGame after Quit, so that no step of any operation runs past the end of the game.
// The window catches it where the click entered the engine.
struct GameEnded {};

// ---------------------------------------------------------------------------------------------
// Random source
// ---------------------------------------------------------------------------------------------

// The game's one generator of numbers uniform in [0, 1). NewGame seeds it from the clock; a test
// may substitute a source that ignores that seed or scripts every number.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void SeedFromClock() = 0;
    virtual double Next() = 0;
    // The next out.size() numbers, exactly as that many calls of Next would give them. A shuffle
    // takes its 10,000 numbers this way, so a fast source can skip a virtual call per number.
    virtual void Fill(std::span<double> out) {
        for (double& u : out) u = Next();
    }
    // True when Redial may leave the undealt cards as they lie and draw no numbers. Only a source
    // that plays a game out on a copy says yes, and only while it has itself put every card the
    // player has not seen in a random order: a reshuffle would leave that order just as unknown.
    // The game's own sources never skip.
    virtual bool SkipsReshuffle() const { return false; }
};

// What every changing procedure works on: the state, the window and the generator.
struct Game {
    GameState& State;
    TableHost& Host;
    RandomSource& Random;
};

// ---------------------------------------------------------------------------------------------
// Queries (read only)
// ---------------------------------------------------------------------------------------------

// The cards of one row of the table in slot order: the hand, or the line as played.
struct RowCards {
    std::array<CardId, HandSize> cards{};
    int16_t size = 0;
    const CardId* begin() const { return cards.data(); }
    const CardId* end() const { return cards.data() + size; }
    // The card in slot k (1..5), or 0 past the row's cards.
    CardId Slot(int k) const {
        return k >= 1 && k <= size ? cards[static_cast<std::size_t>(k - 1)] : 0;
    }
};
static_assert(HandSize == LineSize, "one RowCards holds the hand or the line");

// The hand's cards in slot order, the deck-position order (HandSlots).
RowCards HandCards(const GameState& s);
// The line's cards that are in play, in the order played.
RowCards LineCards(const GameState& s);
// The card in hand slot k (1..5) under the deck-position order, or 0 when the slot is empty.
CardId HandSlots(const GameState& s, int16_t k);
// The deck position of look-ahead slot i (1..4): the i-th card after DrawPos that is not
// Removed, or 0 when fewer cards are left.
int16_t LookSlots(const GameState& s, int16_t i);
// The cards still to come: the undealt positions whose card is not Removed.
int16_t CardsLeft(const GameState& s);
// Number of cards in the hand.
int16_t CalcCard(const GameState& s);
// The clan whose goal the play line captures, or 0.
int16_t TestScore(const GameState& s);
// The run the play line holds: its clan (0 while only Fleets or nothing lie there), how many of
// its cards count, and whether the last card was a Fleet (across which a new clan goes on).
struct LineRun {
    int16_t clan = 0;
    int16_t length = 0;
    bool afterFleet = false;
};
LineRun RunOnLine(const GameState& s);
// Whether a look-ahead slot that holds a card holds one of kind 1..6.
bool TESTninjacard(const GameState& s);
// Goals captured: GoalsInAll minus the goals the clans still hold.
int16_t Score(const GameState& s);
// A number joined into a text: one blank (the sign's place), then the digits.
std::string NumberText(int value);
// Which Russian noun form a count takes: 0 for "1 балл", 1 for "2 балла", 2 for "5 баллов".
int PluralForm(int count);
// Empty when the state is consistent, else a description of the first fault found.
std::string CheckConsistency(const GameState& s);

// ---------------------------------------------------------------------------------------------
// Rule questions (read only): what the rules allow now. The procedures below keep to them, the
// window offers its controls by them, and tests and players of the engine ask them; none of
// them restates a set of kinds.
// ---------------------------------------------------------------------------------------------

// The card in the selected hand slot, or 0 when nothing is selected or the slot is empty.
CardId SelectedCard(const GameState& s);
// The event waiting in the hand (the last card drawn), or 0 when no event waits.
CardId PendingEvent(const GameState& s);

// A click on hand slot k selects its card: the slot holds a card of a playable kind.
bool MaySelect(const GameState& s, int16_t k);
// Why the selected card may not be played onto the line now; None when it may.
enum class PlayRefused : int16_t {
    None,
    NotPlayTurn,
    LineFull,
    NoPlayableSelection,
    FollowsItsKind
};
PlayRefused WhyPlayRefused(const GameState& s);
// The selected card may be played onto the line now.
bool MayPlaySelected(const GameState& s);
// A card is due from the deck (the deck and "ВЗЯТЬ КАРТУ").
bool MayTakeCard(const GameState& s);
// The selected card may be thrown away for a new one ("Сбр"); a play turn with a selection.
bool MayDiscardSelected(const GameState& s);
// The whole hand, or the hand and the line, may be thrown away ("Сброс руки", "Сброс руки+").
bool MayDiscardHand(const GameState& s);
// The selected card offers the Ninja look-ahead.
bool MayOpenLookAhead(const GameState& s);
// An event waits for the player to resolve it ("Ход").
bool MayResolveEvent(const GameState& s);
// The waiting event may be answered by throwing five cards away ("Сброс 5 ").
bool MayDiscardFive(const GameState& s);
// The selected card blocks the waiting event, at its own cost.
bool BlocksPendingEvent(const GameState& s);
// The selected card is held up against the waiting event (the table raises it).
bool StandsAgainstPendingEvent(const GameState& s);
// Look-ahead slot i (1..4) holds a card that can be clicked while the row is open.
bool MayPickLookAhead(const GameState& s, int16_t i);
// Look-ahead slot i (1..4) holds a card that the look-ahead may throw away.
bool MayDiscardFromLookAhead(const GameState& s, int16_t i);

// ---------------------------------------------------------------------------------------------
// New game and deck
// ---------------------------------------------------------------------------------------------

// Once, on a value-initialised state: seeds the generator, builds, shuffles, deals five, Redraw.
void NewGame(Game& g);
// The 100 cards in building order, DeckOrder the identity, every card InDeck; sets CardTotal.
void BuildDeck(GameState& s);
// A random undealt position, using exactly one number (none when DrawPos is 100).
int16_t RndX(Game& g);
// 5000 exchanges of two RndX positions: shuffles the undealt part only.
void Redial(Game& g);
// Deals one ordinary card, sending events met on the way back with a log line and a reshuffle;
// after 50 in a row it falls back to DrawCard. Ends the game when the deck is exhausted.
void DialCard(Game& g);
// Takes the next card that is not Removed into the hand, events included.
void DrawCard(Game& g);

// ---------------------------------------------------------------------------------------------
// Play line
// ---------------------------------------------------------------------------------------------

// A click on hand slot k: selects it (kinds 1..6), or plays it when it is already selected.
void SelectSlot(Game& g, int16_t k);
// Plays the selected card if the rules allow; a refused play does nothing and calls nothing.
void PlaySelected(Game& g);
// Draws one card while Turn is DrawPending; does nothing otherwise.
void TakeCard(Game& g);
// Removes every line card from the game.
void ClearPlay(GameState& s);

// ---------------------------------------------------------------------------------------------
// Discards
// ---------------------------------------------------------------------------------------------

// These test no Turn: the window offers them only in PlayPending (and the events and the
// look-ahead call DiscardSelected themselves). A selection that names no card discards nothing.
void DiscardSelected(Game& g);
void DiscardHand(Game& g);
void DiscardHandAndLine(Game& g);

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

// Does nothing unless Turn is EventPending. A selection that names no card blocks nothing.
void ResolveEvent(Game& g);
// Precondition, kept by the window: Turn is EventPending and the pending event is a Raid.
void DiscardFive(Game& g);

// ---------------------------------------------------------------------------------------------
// Ninja look-ahead
// ---------------------------------------------------------------------------------------------

// The Ninja button: opens the row when Turn is not LookAhead (the window shows the button only
// in PlayPending with a Ninja, Leader or Fleet selected), else tries to end the look-ahead.
void UseNinja(Game& g);
// A click on look-ahead slot 1..4 (shown only in LookAhead); a slot past the deck does nothing.
void PickLookAhead(Game& g, int16_t slot);

// ---------------------------------------------------------------------------------------------
// End of game
// ---------------------------------------------------------------------------------------------

// The verdict for a score 0..12.
std::string_view Verdict(int16_t score);
// The end-of-game message: score line, CR LF, verdict.
std::string EndMessage(int16_t score);
// Shows the score, calls Quit and never returns (throws GameEnded).
[[noreturn]] void EndGame(Game& g);

}  // namespace taviro
