#pragma once

#include <QImage>
#include <QString>

// Writers for the exact formats the game and its tests expect. Each returns false with a
// message on stderr when the file cannot be written.
bool saveRgbaPng(const QImage& image, const QString& path);
bool saveProgressiveJpeg(const QImage& image, const QString& path, int quality);
bool saveBmp24(const QImage& image, const QString& path);

// The image widget keys pure magenta out. Nudges every pixel that is magenta, or so close to it
// that premultiplying and back could land on it, one step of green away; returns how many.
int moveOffKeyColour(QImage& image);
