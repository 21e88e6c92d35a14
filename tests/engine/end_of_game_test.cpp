/*
 * Checks how a final score becomes the closing text and how the game stops. Verdict picks a
 * sentence by score, and EndMessage puts a line with the number and its noun before it, using the
 * format that NumberText gives. EndGame shows that text through the host, has it quit, and leaves
 * by throwing GameEnded.
 */
#include "engine_fixture.h"
#include "game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taviro::testing {
namespace {

TEST(EndOfGame, VerdictsByScore) {
    const std::string defeat = "Полное поражение. Нет тавиро. Япония не едина.";
    const std::string weak =
        "Слабый тавиро, твоя семья будет править недолго. Япония едва объединилась...";
    const std::string taviro =
        "Вы - Тавиро, твоя семья будет править 100 лет. Прочное объединение Японии.";
    const std::string victory = "ПОБЕДА! ВЫ стали Верховным Тавиро!";
    // The scores lie on both sides of each change of verdict: 8 to 9, 9 to 10 and 11 to 12.
    const std::pair<int16_t, std::string> cases[] = {
        {0, defeat}, {8, defeat}, {9, weak}, {10, taviro}, {11, taviro}, {12, victory},
    };
    for (const auto& [score, verdict] : cases) EXPECT_EQ(Verdict(score), verdict) << score;
    EXPECT_EQ(EndMessage(8), "Вы набрали 8 баллов.\r\n" + defeat);
    EXPECT_EQ(EndMessage(12), "Вы набрали 12 баллов.\r\n" + victory);
}

TEST(EndOfGame, ScoreLineTakesTheNounFormOfItsNumber) {
    // The last digit chooses the noun form, except after 11 to 14: 122 goes with 2, but 12 and 114
    // go with 5.
    const std::pair<int16_t, std::string> cases[] = {
        {0, "баллов"},   {1, "балл"},     {2, "балла"},   {4, "балла"}, {5, "баллов"},
        {9, "баллов"},   {11, "баллов"},  {12, "баллов"}, {21, "балл"}, {22, "балла"},
        {111, "баллов"}, {114, "баллов"}, {122, "балла"},
    };
    for (const auto& [score, noun] : cases) {
        // No blank follows the verb here because NumberText brings its own.
        EXPECT_EQ(EndMessage(score).substr(0, EndMessage(score).find('.')),
                  "Вы набрали" + NumberText(score) + " " + noun);
    }
}

TEST(EndOfGame, NumberTextPutsABlankWhereTheSignWouldBe) {
    EXPECT_EQ(NumberText(0), " 0");
    EXPECT_EQ(NumberText(49), " 49");
    EXPECT_EQ(NumberText(-3), "-3");
}

using EndGameTest = EngineTest;

TEST_F(EndGameTest, ShowsTheScoreThenQuitsAndNeverReturnsEvenWhenQuitDoes) {
    Setup({.hand = {1, 2, 3, 4, 5}});
    // Clans use indexes 1 to 4, and the score counts the goals gone from 3 each: 0 + 2 + 1 + 3 =
    // 6.
    s.ClanGoals = {0, 3, 1, 2, 0};
    EXPECT_EQ(Score(s), 6);
    const GameState before = s;
    bool returned = false;
    EXPECT_THROW(
        {
            EndGame(g);
            returned = true;
        },
        GameEnded);
    EXPECT_FALSE(returned);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"ShowMessage Конец игры|Вы набрали 6 баллов.\r\n"
                                        "Полное поражение. Нет тавиро. Япония не едина.",
                                        "Quit"}));
    EXPECT_EQ(s, before);
}

}  // namespace
}  // namespace taviro::testing
