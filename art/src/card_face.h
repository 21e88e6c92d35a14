#pragma once

#include <QImage>
#include <QSize>

class QSvgRenderer;

// Every card picture is the same card face (soft shadow, paper mat, ink border) around a scene
// of its own; the scene SVG uses card pixel coordinates (0..97 x 0..157) and is clipped to the
// face's window.
inline constexpr QSize CardSize{97, 157};

// Renders one card picture with straight alpha (Format_ARGB32) of CardSize * scale pixels:
// scale 2 is the same card for screens with two device pixels per logical one. It is drawn at
// `supersample` times that size and scaled down, which gives softer edges than QPainter's own
// antialiasing.
QImage renderCardFace(QSvgRenderer& scene, int scale, int supersample);

// Renders a whole SVG to an opaque picture of `size`, supersampled in the same way.
QImage renderOpaque(QSvgRenderer& svg, QSize size, int supersample);
