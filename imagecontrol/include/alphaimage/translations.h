#pragma once

// The widget's own messages in the user's language.

#include <alphaimage/alphaimage_export.h>

#include <QLocale>

namespace alphaimage {

/// Installs AlphaImage's catalogue for locale (the system's at first) into the running
/// application, so that errorString() and the other messages of the widget read in that language.
/// The widget's messages are English in its source; a catalogue (alphaimage_<language>.qm, Russian
/// today) installs with the library's runtime package under share/alphaimage/translations, and is
/// looked for beside the installed library, under the prefix the library was built for, and in
/// the system's data folders (XDG_DATA_DIRS, ~/.local/share). Call it once the QCoreApplication
/// exists, on the GUI thread. True when a catalogue was found and installed; false for English,
/// which needs none, and for a language without a catalogue. The translator belongs to the
/// application and lives as long as it does.
ALPHAIMAGE_EXPORT bool installTranslator(const QLocale& locale = QLocale());

}  // namespace alphaimage
