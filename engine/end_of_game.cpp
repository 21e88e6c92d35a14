// The end of a game: score, verdict, the closing message.
#include "game.h"

#include <array>
#include <string>

namespace taviro {

int16_t Score(const GameState& s) {
    int goals = 0;
    for (int16_t clan = 1; clan <= ClanCount; ++clan) goals += s.ClanGoals[clan];
    return static_cast<int16_t>(GoalsInAll - goals);
}

std::string NumberText(int value) {
    // The blank stands where a minus sign would.
    return (value < 0 ? "" : " ") + std::to_string(value);
}

int PluralForm(int count) {
    // The last two digits decide: 11 to 14 take the many-form whatever their last digit.
    const int lastTwo = (count < 0 ? -count : count) % 100;
    const int last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return 2;
    if (last == 1) return 0;
    if (last >= 2 && last <= 4) return 1;
    return 2;
}

std::string_view Verdict(int16_t score) {
    if (score < 9) return "Полное поражение. Нет тавиро. Япония не едина.";
    if (score == 9)
        return "Слабый тавиро, твоя семья будет править недолго. Япония едва объединилась...";
    if (score < GoalsInAll)
        return "Вы - Тавиро, твоя семья будет править 100 лет. Прочное объединение Японии.";
    return "ПОБЕДА! ВЫ стали Верховным Тавиро!";
}

std::string EndMessage(int16_t score) {
    static constexpr std::array<std::string_view, 3> points = {"балл", "балла", "баллов"};
    return "Вы набрали" + NumberText(score) + " " + std::string(points[PluralForm(score)]) +
           ".\r\n" + std::string(Verdict(score));
}

void EndGame(Game& g) {
    g.Host.ShowMessage(EndMessage(Score(g.State)), "Конец игры");
    g.Host.Quit();
    // Quit may return (a test host does); nothing of the game may run after it.
    throw GameEnded{};
}

}  // namespace taviro
