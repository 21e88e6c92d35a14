/*
 * Runs FcInit on a second thread, tracked by one shared future; get() leaves that future invalid,
 * so a repeated wait returns at once.
 */
#include "fontconfig_preload.h"

#include <fontconfig/fontconfig.h>

#include <future>

namespace taviro {

namespace {

std::future<void>& Reading() {
    static std::future<void> reading;
    return reading;
}

}  // namespace

void StartReadingFontConfiguration() {
    if (!Reading().valid()) {
        Reading() = std::async(std::launch::async, [] { FcInit(); });
    }
}

void WaitForFontConfiguration() {
    if (Reading().valid()) {
        Reading().get();
    }
}

}  // namespace taviro
