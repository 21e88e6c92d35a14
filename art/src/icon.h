#pragma once

#include <QDir>

// Renders art/icon.svg to the PNG sizes a desktop theme asks for, into
// packaging/icons/hicolor/<n>x<n>/apps/ under the source root. Returns false with a message on
// stderr when a file cannot be read or written.
bool renderIcons(const QDir& root);
