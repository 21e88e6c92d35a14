/*
 * Converts between unit names, HIMETRIC lengths, pixels and packed colours, and scans a pixel
 * buffer for alpha. Both length conversions do their arithmetic in double and narrow to 32 bits
 * through one saturating helper. The colour path runs from pvColorToArgb through pvTranslateColor,
 * which consults systemColourRole and the application palette when the high bit is set. Nothing is
 * cached here, so the palette is looked up again on each system colour translation.
 */
#include "pixels/units.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace alphaimage {

ScaleUnit pvScaleModeFromUnits(const QString& units) {
    if (units == QLatin1String("Twip")) return ScaleUnit::Twip;
    if (units == QLatin1String("Point")) return ScaleUnit::Point;
    if (units == QLatin1String("Pixel")) return ScaleUnit::Pixel;
    if (units == QLatin1String("Character")) return ScaleUnit::Character;
    if (units == QLatin1String("Centimeter")) return ScaleUnit::Centimeter;
    if (units == QLatin1String("Millimeter")) return ScaleUnit::Millimeter;
    if (units == QLatin1String("Inch")) return ScaleUnit::Inch;
    return ScaleUnit::Twip;
}

namespace {

// A length beyond 32 bits saturates (and a NaN, from a zero scale, is 0): converting it as it
// stands would be undefined.
int32_t saturated(double value) {
    // The NaN test has to come first: std::clamp compares false against a NaN and would hand it on
    // to the cast.
    if (std::isnan(value)) return 0;
    // Both limits are exact in a double, so the clamped value always fits; an infinity ends at one
    // of them.
    return static_cast<int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

// Adding 0.5 before the floor sends ties upward, also for negative lengths: -0.5 becomes 0. With
// 15 twips per pixel, 2540 gives 1440 twips and so 96 pixels.
int32_t pvHimetricToPixels(int32_t himetric, double twipsPerPixel) {
    return saturated(
        std::floor(static_cast<double>(himetric) * 1440.0 / 2540.0 / twipsPerPixel + 0.5));
}

// Takes 64 bits so that a size can be tested before it is narrowed. 81164736 pixels give
// 2147483640 and pass; one more pixel goes over the limit.
bool pvHimetricFits(int64_t pixels) {
    return std::fabs(static_cast<double>(pixels) * 2540.0 / 96.0) <= INT32_MAX;
}

int32_t pvPixelsToHimetric(int32_t pixels) {
    // Under the default rounding mode ties go to the even number: 12 pixels are 317.5 and give
    // 318, while 36 are 952.5 and give 952.
    return saturated(std::nearbyint(static_cast<double>(pixels) * 2540.0 / 96.0));
}

namespace {

// The host's numbered system colours, each answered by the nearest role of the application palette.
QPalette::ColorRole systemColourRole(int index, QPalette::ColorGroup& group) {
    group = QPalette::Active;
    switch (index) {
        case 0:
            return QPalette::Mid;  // scroll bar
        case 1:
            return QPalette::Window;  // desktop
        case 2:
            return QPalette::Highlight;  // active caption
        case 3:
            group = QPalette::Inactive;
            return QPalette::Highlight;
        case 4:
            return QPalette::Window;  // menu
        case 5:
            return QPalette::Base;  // window
        case 6:
            return QPalette::Shadow;  // window frame
        case 7:
            return QPalette::WindowText;  // menu text
        case 8:
            return QPalette::Text;  // window text
        case 9:
            return QPalette::HighlightedText;  // caption text
        case 10:
        case 11:
            return QPalette::Window;  // active border, inactive border
        case 12:
            return QPalette::Dark;  // application workspace
        case 13:
            return QPalette::Highlight;
        case 14:
            return QPalette::HighlightedText;
        case 15:
            return QPalette::Button;  // button face
        case 16:
            return QPalette::Dark;  // button shadow
        case 17:
            group = QPalette::Disabled;
            return QPalette::Text;  // grey text
        case 18:
            return QPalette::ButtonText;
        case 19:
            group = QPalette::Inactive;
            return QPalette::HighlightedText;
        case 20:
            return QPalette::Light;  // button highlight
        case 21:
            return QPalette::Shadow;  // dark 3-D shadow
        case 22:
            return QPalette::Midlight;  // 3-D light
        case 23:
            return QPalette::ToolTipText;
        case 24:
            return QPalette::ToolTipBase;
        case 26:
            return QPalette::Link;  // hot-tracked item
        case 27:
            return QPalette::Highlight;  // gradient of the active caption
        case 28:
            group = QPalette::Inactive;
            return QPalette::Highlight;
        case 29:
            return QPalette::Highlight;  // menu highlight
        case 30:
            return QPalette::Window;  // menu bar
        default:
            // NColorRoles is no real role; it tells the caller that the index, such as 25, has no
            // colour.
            return QPalette::NColorRoles;
    }
}

}  // namespace

int32_t pvTranslateColor(int32_t colour) {
    const auto bits = static_cast<uint32_t>(colour);
    // Bits 24 to 30 of a plain colour are dropped, so 0x7F123456 gives 0x00123456.
    if ((bits & 0x80000000u) == 0) return static_cast<int32_t>(bits & 0x00FFFFFFu);
    QPalette::ColorGroup group;
    // Only 0x80000000 to 0x800000FF name a system colour: 0x80000005 asks for index 5, while
    // 0x80000105 takes the NColorRoles branch. That branch leaves group unset, so the return below
    // must stay ahead of its use.
    const QPalette::ColorRole role = (bits & 0x7FFFFF00u) == 0
                                         ? systemColourRole(static_cast<int>(bits & 0xFFu), group)
                                         : QPalette::NColorRoles;
    if (role == QPalette::NColorRoles) return 0;
    const QColor c = QGuiApplication::palette().color(group, role);
    return static_cast<int32_t>(static_cast<uint32_t>(c.red()) |
                                static_cast<uint32_t>(c.green()) << 8 |
                                static_cast<uint32_t>(c.blue()) << 16);
}

uint32_t pvColorToArgb(int32_t colour, double alpha) {
    const auto bgr = static_cast<uint32_t>(pvTranslateColor(colour));
    double a = std::nearbyint(alpha * 255.0);
    if (!(a >= 0.0)) a = 0.0;  // also NaN
    if (a > 255.0) a = 255.0;
    const uint32_t r = bgr & 0xFFu, g = (bgr >> 8) & 0xFFu, b = (bgr >> 16) & 0xFFu;
    // Red and blue trade places and the channels are not multiplied by alpha: 0x000000FF at 0.5
    // rounds 127.5 to 128 and gives 0x80FF0000.
    return static_cast<uint32_t>(a) << 24 | r << 16 | g << 8 | b;
}

bool pvBufferHasAlpha(const uchar* buffer, qsizetype byteCount) {
    if (buffer == nullptr) return false;
    // Starting at 3 means a count below 4, zero or negative reads nothing and gives false.
    for (qsizetype i = 3; i < byteCount; i += 4)
        if (buffer[i] != 0) return true;
    return false;
}

}  // namespace alphaimage
