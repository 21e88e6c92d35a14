// The fonts made ready on a second core at start-up. Qt does both steps on the window thread when
// the first font is asked for: reading fontconfig's configuration (parsing its files and mapping
// the font caches) and filling its own font database from fontconfig's list; together they are
// the largest piece of the window's start, and Qt has no way to start them earlier or elsewhere.
// fontconfig loads its configuration once per process, for whichever thread asks first, and Qt's
// font database may be filled from any thread once the QGuiApplication exists.
#pragma once

namespace taviro {

// Starts reading fontconfig's configuration on a second thread; call once, first thing in main,
// before the QApplication (which does not touch fonts while it connects to the display).
void StartReadingFontConfiguration();

// Starts filling Qt's font database on a second thread, after the reading above where it was
// started; once the QGuiApplication exists. Only the first call does anything.
void StartFillingFontDatabase();

// Waits until both are done; at once when neither was started. Call before the first font is
// asked for, so that the window thread takes their results instead of doing the same work again
// beside the other thread.
void WaitForFonts();

}  // namespace taviro
