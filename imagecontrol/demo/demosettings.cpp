/*
 * Splits a comma-separated list into property and value pairs and turns each into a typed setting.
 * The three numeric properties are checked against one table of ranges, the others in branches of
 * their own. Parsing stops at the first bad pair and returns with the error text set, while the
 * settings read before it stay in the result, so a caller has to look at the error before using
 * the list.
 */
#include "demosettings.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace {

// Both ends belong to the range: an Opacity of 0 or 1 passes, 1.01 does not.
struct Range {
    const char* property;
    double low;
    double high;
};

// The ranges of the demo's own controls (the Zoom and Rotation spin boxes, the Opacity slider).
constexpr Range NumberRanges[] = {
    {"Opacity", 0.0, 1.0},
    {"Zoom", -8.0, 8.0},
    {"Rotation", -720.0, 720.0},
};

QString badValue(const QString& property, const QString& value, const QString& expected) {
    return QCoreApplication::translate("DemoSettings", "invalid value of property %1: \"%2\" (%3)")
        .arg(property, value, expected);
}

}  // namespace

DemoSettings ParseDemoSettings(const QString& text) {
    DemoSettings result;
    // Empty parts are dropped, so ",Zoom=2," gives one setting and an empty text gives none,
    // without an error. A part made only of spaces is kept and fails for want of an equals sign.
    for (const QString& pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first equals sign splits the pair: "Zoom=1=2" has the value "1=2", which then
        // fails as a number.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString property = pair.left(equals).trimmed();
        const QString value = equals < 0 ? QString() : pair.mid(equals + 1).trimmed();
        if (equals < 0) {
            result.error =
                QCoreApplication::translate("DemoSettings", "\"%1\": expected PROPERTY=VALUE")
                    .arg(pair.trimmed());
            return result;
        }
        bool known = false;
        for (const Range& range : NumberRanges) {
            if (property != QLatin1String(range.property)) continue;
            known = true;
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok || !std::isfinite(number) || number < range.low || number > range.high) {
                result.error = badValue(
                    property, value,
                    QCoreApplication::translate("DemoSettings", "expected a number from %1 to %2")
                        .arg(range.low)
                        .arg(range.high));
                return result;
            }
            result.settings.push_back({property, number});
        }
        if (known) continue;
        if (property == QLatin1String("Stretch") || property == QLatin1String("AutoRedraw")) {
            if (value != QLatin1String("0") && value != QLatin1String("1")) {
                result.error =
                    badValue(property, value,
                             QCoreApplication::translate("DemoSettings", "expected 0 or 1"));
                return result;
            }
            result.settings.push_back({property, value == QLatin1String("1")});
        } else if (property == QLatin1String("MaskColor")) {
            bool ok = false;
            // Base 0 lets the prefix choose the base: "255" and "0xFF" are the same colour, while
            // a leading zero means octal, so "010" is 8.
            const qlonglong colour = value.toLongLong(&ok, 0);
            if (!ok || colour < -1 || colour > 0xFFFFFF) {
                result.error =
                    badValue(property, value,
                             QCoreApplication::translate(
                                 "DemoSettings", "expected -1 or a colour from 0 to 0xFFFFFF"));
                return result;
            }
            result.settings.push_back({property, static_cast<int>(colour)});
        } else {
            result.error =
                QCoreApplication::translate("DemoSettings",
                                            "unknown property \"%1\" (known are Opacity, Zoom, "
                                            "Rotation, Stretch, MaskColor, AutoRedraw)")
                    .arg(property);
            return result;
        }
    }
    return result;
}
