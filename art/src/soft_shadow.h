#pragma once

#include <QImage>

// Blurs the alpha of a black-on-transparent premultiplied image in place (three box passes,
// close to a Gaussian). Qt has no blur outside its widget effects, so this is our own.
void blurAlpha(QImage& image, int radius);
