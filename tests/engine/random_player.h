// The random player now lives with the simulator; the engine's tests and benchmark keep using it
// under its old names.
#pragma once

#include "clicks.h"
#include "random_clicks.h"

namespace taviro::testing {

using sim::Action;
using sim::Click;
using sim::Describe;
using sim::OfferedClicks;
using sim::Perform;
using sim::RandomPlayer;

}  // namespace taviro::testing
