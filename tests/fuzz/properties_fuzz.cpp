// A saved property bag from anywhere: every key the widget reads, holding any value type, with
// numbers at their extremes. Reading it must not fail in any way the caller sees; what it keeps
// must be sane (Opacity a number in 0..1), must paint, and must save and read back the same.
#include "alphaimage/alphaimage.h"
#include "alphaimage/propertybag.h"
#include "fuzz_app.h"
#include "fuzz_input.h"
#include "pictures.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The order of reads matters here. The first pick chooses the kind of value, and the bytes after
// it are consumed according to that kind, so adding or reordering a case changes what an already
// saved input means.
QVariant AnyValue(fuzz::Input& in, AlphaImageLoader& loader) {
    switch (in.Pick(11)) {
        case 0:
            return QVariant();
        case 1:
            return QVariant(in.Byte() % 2 == 1);
        case 2:
            return QVariant(in.Int32());
        case 3:
            return QVariant(in.Float());
        case 4: {
            const double value = in.Float();
            // The factor carries the number past float range while it is still a finite double:
            // 2.0 becomes 2e300, but float ends near 3.4e38. The reader then has to cope with
            // narrowing.
            return QVariant(value * (in.Byte() % 2 ? 1e300 : 1.0));
        }
        case 5: {
            static const char* texts[] = {"nan",  "inf", "-inf",  "1e40", "-0",
                                          "0x10", "450", "1e-45", "true", ""};
            return QVariant(QString::fromLatin1(texts[in.Pick(10)]));
        }
        case 6:
            return QVariant(QString::fromUtf8(in.Piece()));
        case 7:
            return QVariant(in.Piece());
        case 8:
            return QVariant::fromValue(fuzz::MadePicture(in));
        case 9: {
            // Separate statements fix the order in which the input is read; as arguments of one
            // call these reads could be evaluated in any order, and one input could mean different
            // things under different compilers.
            const int way = in.Pick(4);
            const QByteArray bytes = in.Piece();
            const int32_t width = in.Size(), height = in.Size();
            return QVariant::fromValue(
                fuzz::PictureFromBytes(loader, way, bytes, width, height, 0));
        }
        default:
            return QVariantList{QVariant(in.Float()), QVariant(in.Int32())};
    }
}

// abort() works in builds where assert is compiled out, and it stops the run on the input that
// broke the rule.
void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* keys[] = {"AutoRedraw", "Opacity", "Rotation", "Zoom",
                                 "MaskColor",  "Stretch", "Picture",  "Other"};
    fuzz::Input in(data, size);
    AlphaImage widget;
    QVariantMap saved;
    // Inserting a key again replaces its value, so the bag can end up with fewer entries than the
    // count picked.
    for (int n = in.Pick(9); n > 0; --n) {
        const char* key = keys[in.Pick(8)];
        // The widget under test is also the loader, so decoding a picture for the bag runs on the
        // same instance that reads the bag below.
        saved.insert(QString::fromLatin1(key), AnyValue(in, widget));
    }
    widget.resize(1 + in.Pick(64), 1 + in.Pick(64));
    widget.ReadProperties(VariantPropertyBag(saved));

    const float opacity = widget.Opacity();
    // Both comparisons are false for NaN, so this one condition covers the range and NaN together.
    Require(opacity >= 0.0f && opacity <= 1.0f, "Opacity outside 0..1 (or NaN)");
    Require(std::isfinite(widget.Rotation()), "Rotation not a number");
    Require(std::isfinite(widget.Zoom()), "Zoom not a number");
    fuzz::PaintShown(widget);
    (void)widget.PixelARGB(0, 0);

    // What was kept saves and reads back as the same instance.
    VariantPropertyBag resaved;
    widget.WriteProperties(resaved);
    AlphaImage again;
    again.ReadProperties(resaved);
    // Equality is a fair test for Rotation and Zoom only because both were found finite above; a
    // NaN would differ even from itself. The widget size is not a saved property here, so it is
    // not compared.
    Require(again.Opacity() == widget.Opacity() && again.Rotation() == widget.Rotation() &&
                again.Zoom() == widget.Zoom() && again.MaskColor() == widget.MaskColor() &&
                again.Stretch() == widget.Stretch() && again.AutoRedraw() == widget.AutoRedraw() &&
                again.Picture() == widget.Picture(),
            "saved properties read back differently");
    return 0;
}
