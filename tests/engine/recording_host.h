// A TableHost that records every call as one line of text, in order, so that a test can compare
// what the player would see against the expected sequence.
#pragma once

#include "game.h"

#include <string>
#include <vector>

namespace taviro::testing {

class RecordingHost : public TableHost {
public:
    std::vector<std::string> calls;

    void Log(const std::string& text) override { calls.push_back("Log " + text); }
    void Redraw() override { calls.push_back("Redraw"); }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        calls.push_back("ShowMessage " + caption + "|" + text);
    }
    // Returns, unlike the window's: the engine must stop by itself.
    void Quit() override { calls.push_back("Quit"); }
    void SetNinjaCaption(const std::string& text) override {
        calls.push_back("SetNinjaCaption " + text);
    }
    void HideLookAhead() override { calls.push_back("HideLookAhead"); }
    void ShiftLookAheadCard(int16_t slot) override {
        calls.push_back("ShiftLookAheadCard " + std::to_string(slot));
    }
};

}  // namespace taviro::testing
