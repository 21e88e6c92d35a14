// The constant tables of the card catalogue.
#include "game.h"

namespace taviro {

const std::array<std::string_view, KindCount + 1> KindNames = {
    "",     "Солдат",    "Кавалерия", "Лидер", "Ниндзя",  "Самурай",
    "Флот", "Посланник", "Рейд",      "Ронин", "Ассасин",
};

const std::array<std::string_view, KindCount + 1> KindImages = {
    "",          "soldier.png", "cavalery.png", "leader.png", "ninja.png",   "samurai.png",
    "fleet.png", "envoy.png",   "raid.png",     "ronin.png",  "assasin.png",
};

const std::array<uint32_t, 8> ClanColors = {
    0, 0x008080FF, 0x00F3B189, 0x0080FF80, 0x00FF80FF, 0x00959C81, 0x000080FF, 0x00C0C0C0,
};

const std::array<int16_t, KindCount + 1> KindCounts = {0, 10, 4, 1, 3, 3, 2, 9, 9, 2, 4};
const std::array<int16_t, KindCount + 1> KindClans = {0, 0, 0, 0, 0, 0, 5, 6, 7, 7, 7};

}  // namespace taviro
