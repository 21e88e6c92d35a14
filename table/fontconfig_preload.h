// fontconfig's configuration, read on a second core at start-up. Qt reads it on the window thread
// when the first font is asked for: parsing the configuration files and mapping the font caches
// is the largest single piece of the window's start, and Qt has no way to start it earlier or
// elsewhere. fontconfig loads it once per process, for whichever thread asks first.
#pragma once

namespace taviro {

// Starts reading fontconfig's configuration on a second thread; call once, first thing in main,
// before the QApplication (which does not touch fonts while it connects to the display).
void StartReadingFontConfiguration();

// Waits until that reading is done; at once when it was never started. Call before the first
// font is asked for, so that the window thread takes the configuration instead of reading it a
// second time beside the other thread.
void WaitForFontConfiguration();

}  // namespace taviro
