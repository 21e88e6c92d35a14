#include "gdipresample.h"

namespace gdip::detail {

void drawBicubic(QImage&, const QImage&, const QRectF&, const QTransform&) {}

}  // namespace gdip::detail
