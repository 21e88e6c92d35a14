// Outside bytes through every loader of the widget, with the target size and frame chosen by the
// input, then shown: nothing may crash, hang, allocate out of proportion or reach undefined
// behaviour, and a failure must be reported, never thrown.
#include "alphaimage/alphaimage.h"
#include "fuzz_app.h"
#include "fuzz_input.h"
#include "pictures.h"

#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int way = in.Pick(4);
    const int32_t width = in.Size(), height = in.Size();
    const int32_t frames[] = {0, 1, 2, -1, INT32_MAX};
    const int32_t frame = frames[in.Pick(5)];
    const QByteArray file = in.Rest();

    AlphaImage widget;
    const PictureRef picture = fuzz::PictureFromBytes(widget, way, file, width, height, frame);
    if (!picture) return 0;
    // Shown at a small size of its own, stretched, and at its own size.
    widget.SetStretch(true);
    widget.resize(17, 11);
    fuzz::PaintShown(widget);
    widget.SetPicture(picture);
    fuzz::PaintShown(widget);
    (void)widget.PixelARGB(3, 2);
    widget.SetStretch(false);
    (void)widget.PixelARGB(0, 0);
    return 0;
}
