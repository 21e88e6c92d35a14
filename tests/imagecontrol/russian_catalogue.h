#pragma once

#include <QTranslator>

// The widget's Russian catalogue, installed by the tests' main as the game installs it; a test may
// take it away for a moment to see the English source texts.
QTranslator& RussianCatalogue();
