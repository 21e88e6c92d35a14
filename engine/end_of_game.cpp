// The end of a game: score, verdict, the closing message.
#include "game.h"

#include <string>

namespace taviro {

int16_t Score(const GameState& s) {
    int goals = 0;
    for (int16_t clan = 1; clan <= ClanCount; ++clan) goals += s.ClanGoals[clan];
    return static_cast<int16_t>(12 - goals);
}

std::string NumberText(int value) {
    // The blank stands where a minus sign would.
    return (value < 0 ? "" : " ") + std::to_string(value);
}

std::string_view Verdict(int16_t score) {
    if (score < 9) return "Полное поражение. Нет тавиро. Япония не едина.";
    if (score == 9)
        return "Слабый тавиро, твоя семья будет править недолго. Япония едва объединилась...";
    if (score < 12)
        return "Вы - Тавиро, твоя семья будет править 100 лет. Прочное объединение Японии.";
    return "ПОБЕДА! ВЫ стали Верховным Тавиро!";
}

std::string EndMessage(int16_t score) {
    return "Вы набрали" + NumberText(score) + " баллов.\r\n" + std::string(Verdict(score));
}

void EndGame(Game& g) {
    g.Host.ShowMessage(EndMessage(Score(g.State)), "Конец игры");
    g.Host.Quit();
    // Quit may return (a test host does); nothing of the game may run after it.
    throw GameEnded{};
}

}  // namespace taviro
