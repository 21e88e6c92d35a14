// A table that shows nothing: for runs of the engine where only the state matters (the
// simulator's rollouts, picking seeds, benchmarks, tests that drive the real window).
#pragma once

#include "game.h"

#include <cstdint>
#include <string>

namespace taviro {

class SilentHost : public TableHost {
public:
    void Log(const std::string&) override {}
    void Redraw() override {}
    void ShowMessage(const std::string&, const std::string&) override {}
    void Quit() override {}
    void SetNinjaCaption(const std::string&) override {}
    void HideLookAhead() override {}
    void ShiftLookAheadCard(int16_t) override {}
};

}  // namespace taviro
