#include "startup/font_preload.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>

#include <future>

namespace taviro {

namespace {

// The one step under way, which waits for the one before it.
std::future<void>& Pending() {
    static std::future<void> pending;
    return pending;
}

}  // namespace

void StartReadingFontConfiguration() {
    if (!Pending().valid()) {
        Pending() = std::async(std::launch::async, [] { FcInit(); });
    }
}

void StartFillingFontDatabase() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    Pending() = std::async(std::launch::async, [reading = std::move(Pending())]() mutable {
        if (reading.valid()) {
            reading.get();
        }
        QFontDatabase::families();  // the first question fills the whole database
    });
}

void WaitForFonts() {
    if (Pending().valid()) {
        Pending().get();
    }
}

}  // namespace taviro
