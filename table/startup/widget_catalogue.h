#pragma once

namespace taviro {

// Installs the image widget's Russian catalogue, which the program carries as a resource, so that
// the widget's messages read in Russian as the rest of the game does. Call it once, after the
// application is made and before any window; false when the catalogue could not be read.
bool InstallWidgetCatalogue();

}  // namespace taviro
