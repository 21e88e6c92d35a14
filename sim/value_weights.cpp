// The weighted player's weights, as taviro-tune found them (docs/simulator.md has the run).
#include "value_policy.h"

namespace taviro::sim {

const PolicyWeights& TunedWeights() {
    static const PolicyWeights weights = {
        1.580, 3.416,  0.664, -1.706, 0.315, 0.966, 0.994, 1.236, 1.464, 1.136,  1.409,
        3.535, -0.712, 0.915, 0.331,  0.902, 1.187, 0.936, 0.872, 0.262, -1.328, -0.416,
    };
    return weights;
}

}  // namespace taviro::sim
