#include "soft_shadow.h"

#include <algorithm>
#include <vector>

namespace {

// One box pass along a line of n alpha values spaced by stride, edges clamped.
void boxLine(uchar* first, int n, int stride, int radius, std::vector<int>& scratch) {
    scratch.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) scratch[static_cast<size_t>(i)] = first[i * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int k = -radius; k <= radius; ++k)
        sum += scratch[static_cast<size_t>(std::clamp(k, 0, n - 1))];
    for (int i = 0; i < n; ++i) {
        first[i * stride] = static_cast<uchar>((sum + width / 2) / width);
        sum += scratch[static_cast<size_t>(std::min(i + radius + 1, n - 1))];
        sum -= scratch[static_cast<size_t>(std::max(i - radius, 0))];
    }
}

}  // namespace

void blurAlpha(QImage& image, int radius) {
    // The shadow is pure black, so a premultiplied pixel is its alpha alone: blur that byte and
    // keep the colour bytes at zero.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = static_cast<int>(image.bytesPerLine());
    uchar* bits = image.bits();
    const int alpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxLine(bits + y * stride + alpha, w, 4, radius, scratch);
        for (int x = 0; x < w; ++x) boxLine(bits + x * 4 + alpha, h, stride, radius, scratch);
    }
}
