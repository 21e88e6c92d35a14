// The constant tables of the card catalogue that are not columns of the kind table.
#include "game.h"

namespace taviro {

const std::array<uint32_t, 8> ClanColors = {
    0, 0x008080FF, 0x00F3B189, 0x0080FF80, 0x00FF80FF, 0x00959C81, 0x000080FF, 0x00C0C0C0,
};

}  // namespace taviro
