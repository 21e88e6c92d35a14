// The random player lives with the simulator; the engine's tests and benchmark use it from here.
#pragma once

#include "actions.h"
#include "random_clicks.h"

namespace taviro::testing {

using sim::RandomPlayer;

}  // namespace taviro::testing
