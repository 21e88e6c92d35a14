// The table's own art: the table, the card back and the clan emblem strip, compiled into the
// program, read for the screen's device pixel ratio; and the cutting of the strip into emblems.
#pragma once

#include "game.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <array>

namespace taviro {

// The table's colour, where its art does not reach and behind the log: 0x00C6DCE5.
inline const QColor kTableColour(229, 220, 198);

// The strip holds the four clan banners side by side, in clan order.
constexpr int kEmblemColumns = ClanCount;
using EmblemCells = std::array<QPixmap, kEmblemColumns>;

// Makes the art compiled into the program readable (":/table.jpg" and the others).
void InitTableArt();

// The art for a screen of the given device pixel ratio: above 1, the "@2x" file beside the 1x one
// (twice the pixels, the same logical size); at 1, or when that file is missing, the 1x file. A 1x
// screen thus decodes nothing more than the 1x art.
QImage ReadArt(const QString& path, const char* format, qreal ratio);

QPixmap LoadArt(const QString& path, const char* format, qreal ratio);

// The emblem strip cut into its cells, for the given device pixel ratio; no cells without the
// strip.
EmblemCells CutEmblemStrip(qreal ratio);

// A picture's size in the window's logical pixels, whatever its resolution.
template <typename Picture>
QSize LogicalSize(const Picture& picture) {
    return picture.deviceIndependentSize().toSize();
}

}  // namespace taviro
