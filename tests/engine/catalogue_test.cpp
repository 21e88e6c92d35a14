#include "game.h"

#include <gtest/gtest.h>

using namespace taviro;

TEST(Catalogue, DeckCountsAddUpToOneHundredCards) {
    int total = 0;
    for (int k = 1; k <= KindCount; ++k) {
        if (k == Soldier) {
            // Clan c has c soldiers fewer than the table's figure.
            for (int c = 1; c <= ClanCount; ++c) total += KindCounts[k] - c;
        } else {
            // Kinds up to Samurai are counted per clan, later ones once for the whole deck.
            total += k <= Samurai ? KindCounts[k] * ClanCount : KindCounts[k];
        }
    }
    EXPECT_EQ(total, MaxCards);
    EXPECT_EQ(KindImages[Cavalry], "cavalery.png");
    EXPECT_EQ(KindImages[Assassin], "assasin.png");
}

// The table tells each kind's rule from its row; a kind added without one would show nothing.
// An event strikes through its row (an event without a strike would leave its turn pending for
// ever), and no other kind has a strike.
TEST(Catalogue, EveryKindHasItsNamePictureAndSentenceAndAnEventItsStrike) {
    for (int k = 1; k <= KindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(RulesOf(k).Name.empty());
        EXPECT_FALSE(RulesOf(k).Image.empty());
        EXPECT_FALSE(RulesOf(k).Sentence.empty());
        EXPECT_EQ(RulesOf(k).Strikes != nullptr, RulesOf(k).Event);
    }
}
