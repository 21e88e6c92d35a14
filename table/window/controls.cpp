/*
 * Holds the constant table of controls and answers questions about it in both directions: from a
 * row to its control names, and from an action to the controls that make it. Makes decides whether
 * a row fits an action, ControlsFor collects the matches, and ControlFor takes the first. Row
 * order therefore matters beyond stacking, since it also settles which control stands for an
 * action. Names matter too, because Form1 looks up its buttons and its deck by them.
 */
#include "window/controls.h"

namespace taviro {
namespace {

using enum ControlKind;

// Buttons in the order they are created, which is their stacking order.
constexpr std::array kRows = std::to_array<ControlRow>({
    {.name = "LBCard",
     .kind = CardLabel,
     .operation = Operation::SelectSlot,
     .elements = HandSize,
     .place = layout::HandLabelTemplate},
    {.name = "aiCard",
     .kind = CardPicture,
     .operation = Operation::SelectSlot,
     .elements = HandSize,
     .place = layout::HandPictureTemplate},
    {.name = "CMD_Draw",
     .kind = Button,
     .operation = Operation::TakeCard,
     .caption = "ВЗЯТЬ КАРТУ",
     .toolTip = "Взять карту из колоды",
     .spoken = "взять карту из колоды",
     .place = layout::DrawButton},
    {.name = "Image1",
     .kind = Deck,
     .operation = Operation::TakeCard,
     .toolTip = "Колода: щёлкните, чтобы взять карту",
     .place = layout::Deck},
    {.name = "CMDDeclineALL",
     .kind = Button,
     .operation = Operation::DiscardHand,
     .caption = "Сброс руки",
     .toolTip = "Сбросить всю руку и получить пять новых карт",
     .spoken = "сбросить руку",
     .place = layout::DiscardHandButton},
    {.name = "CMDDeclinePLUS",
     .kind = Button,
     .operation = Operation::DiscardHandAndLine,
     .caption = "Сброс руки+",
     .toolTip = "Сбросить всю руку и линию розыгрыша, получить пять новых карт",
     .spoken = "сбросить руку и линию",
     .place = layout::DiscardHandAndLineButton},
    {.name = "CMDActive",
     .kind = Button,
     .operation = Operation::PlaySelected,
     .caption = "А",
     .toolTip = "Сыграть выбранную карту на линию",
     .spoken = "сыграть карту",
     .place = layout::PlayButton},
    {.name = "CMDDecline",
     .kind = Button,
     .operation = Operation::DiscardSelected,
     .caption = "Сбр",
     .toolTip = "Сбросить выбранную карту и взять новую",
     .spoken = "сбросить карту",
     .place = layout::DiscardButton},
    {.name = "CMDNinja",
     .kind = Button,
     .operation = Operation::UseNinja,
     .caption = "4 ",
     .toolTip = "Ниндзя: открыть четыре следующие карты колоды, сбросить одну из них вместе с "
                "выбранной картой",
     .place = layout::NinjaButton},
    {.name = "CMDEnemy",
     .kind = Button,
     .operation = Operation::ResolveEvent,
     .caption = "Ход",
     .toolTip = "Разыграть событие; выбранный самурай или лидер отразит его ценой своей жизни",
     .spoken = "разыграть событие",
     .place = layout::EventButton,
     .points = 12},
    {.name = "CMDRaid5",
     .kind = Button,
     .operation = Operation::DiscardFive,
     .caption = "Сброс 5 ",
     .toolTip = "Отразить рейд: сбросить рейд и четыре следующие карты колоды",
     .spoken = "сбросить пять карт",
     .place = layout::DiscardFiveButton},
    {.name = "CMDRules",
     .kind = Button,
     .caption = "Правила",
     .toolTip = "Правила игры",
     .spoken = "правила игры",
     .place = layout::RulesButton,
     .points = 9},
    {.name = "LBDeck",
     .kind = CardLabel,
     .operation = Operation::PickLookAhead,
     .elements = LookSize,
     .place = layout::LookLabelTemplate},
    {.name = "aiDeck",
     .kind = CardPicture,
     .operation = Operation::PickLookAhead,
     .elements = LookSize,
     .place = layout::LookPictureTemplate},
});

bool Makes(const ControlRow& row, Action action) {
    // A row without an operation, such as CMDRules, holds an empty optional, which equals no
    // operation, so it never matches.
    if (row.operation != action.operation) return false;
    // A single control answers only to slot 0, an array only to slots 1..elements: SelectSlot on
    // slot 3 fits LBCard and aiCard, on slot 0 neither.
    return row.elements == 0 ? action.slot == 0 : action.slot >= 1 && action.slot <= row.elements;
}

}  // namespace

// The table lasts as long as the program, so the span and pointers to its rows stay valid.
std::span<const ControlRow> ControlRows() { return kRows; }

std::vector<RowControl> RowControls() {
    std::vector<RowControl> controls;
    for (const ControlRow& row : kRows) {
        // A single control runs the loop once, with element 0; an array runs it from 1 to
        // elements, leaving out element 0, which is the window's hidden template.
        for (int16_t element = row.elements == 0 ? 0 : 1; element <= row.elements; ++element) {
            // Rows without an operation are listed as well, so row->operation must be tested
            // before Click(), which dereferences it.
            controls.push_back({&row, element, ControlName(row, element)});
        }
    }
    return controls;
}

const ControlRow* ControlRowNamed(const QString& name) {
    for (const ControlRow& row : kRows) {
        // Compares the bare row name: "LBCard" finds its row, "LBCard(3)" does not. Form1
        // dereferences the result for "Image1" without a test, so that row has to keep its name.
        if (name == QLatin1String(row.name)) return &row;
    }
    return nullptr;
}

QString ControlName(const ControlRow& row, int element) {
    // For a single control the element is ignored; for an array it is not checked against the
    // row's size.
    if (row.elements == 0) return QLatin1String(row.name);
    return QLatin1String(row.name) + QLatin1Char('(') + QString::number(element) + QLatin1Char(')');
}

std::vector<QString> ControlsFor(Action action) {
    std::vector<QString> names;
    for (const ControlRow& row : kRows) {
        // Taking a card has slot 0 and gives "CMD_Draw", then "Image1"; selecting slot 3 gives
        // "LBCard(3)", then "aiCard(3)".
        if (Makes(row, action)) names.push_back(ControlName(row, action.slot));
    }
    return names;
}

QString ControlFor(Action action) {
    const std::vector<QString> names = ControlsFor(action);
    // Moving a row can change this answer: the draw button stands for taking a card only because
    // its row precedes the deck's. An action that no row makes gives an empty string.
    return names.empty() ? QString() : names.front();
}

}  // namespace taviro
