// Any sequence of property writes from a caller, with numbers at their extremes, each followed
// by a paint at a size and device pixel ratio chosen by the input, and reads of the composed
// pixels. Nothing may crash or reach undefined behaviour, and Opacity stays a number in 0..1.
#include "alphaimage/alphaimage.h"
#include "fuzz_app.h"
#include "fuzz_input.h"
#include "pictures.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    AlphaImage widget;
    widget.resize(1 + in.Pick(48), 1 + in.Pick(48));
    widget.SetPicture(fuzz::MadePicture(in));
    for (int step = 0; step < 24 && !in.Empty(); ++step) {
        switch (in.Pick(13)) {
            case 0:
                widget.SetOpacity(in.Float());
                break;
            case 1:
                widget.SetRotation(in.Float());
                break;
            case 2:
                widget.SetZoom(in.Float());
                break;
            case 3:
                widget.SetStretch(in.Byte() % 2 == 1);
                break;
            case 4:
                widget.SetAutoRedraw(in.Byte() % 2 == 1);
                break;
            case 5:
                widget.SetMaskColor(in.Byte() % 2 ? in.Int32() : -1);
                break;
            case 6:
                widget.SetPicture(fuzz::MadePicture(in));
                break;
            case 7: {
                // Stretched widgets keep the size given; others may size themselves.
                widget.resize(in.Pick(96), in.Pick(96));
                break;
            }
            case 8: {
                const int32_t x = in.Int32() % 64, y = in.Int32() % 64;
                (void)widget.PixelARGB(x, y);
                break;
            }
            case 9: {
                const int32_t x = in.Int32() % 64, y = in.Int32() % 64;
                widget.SetPixelARGB(x, y, in.Bits32());
                break;
            }
            case 10:
                widget.Refresh();
                break;
            case 11:
                widget.Repaint();
                break;
            default: {
                static const qreal ratios[] = {1.0, 1.25, 1.5, 2.0, 3.0, 0.5};
                const qreal ratio = ratios[in.Pick(6)];
                const QSize shown = widget.size().boundedTo(QSize(256, 256));
                QImage surface((shown * ratio).expandedTo(QSize(1, 1)),
                               QImage::Format_ARGB32_Premultiplied);
                surface.setDevicePixelRatio(ratio);
                surface.fill(0);
                widget.render(&surface);
                break;
            }
        }
        const float opacity = widget.Opacity();
        if (!(opacity >= 0.0f && opacity <= 1.0f)) {
            std::fprintf(stderr, "broken: Opacity %g outside 0..1\n", static_cast<double>(opacity));
            std::abort();
        }
    }
    fuzz::PaintShown(widget);
    return 0;
}
