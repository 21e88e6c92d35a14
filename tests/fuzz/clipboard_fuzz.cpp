// Any picture, from outside bytes or made, put on the clipboard in both bitmap blocks: nothing
// may crash, and a block that is offered must hold exactly its header and every pixel row.
#include "alphaimage/alphaimage.h"
#include "fuzz_app.h"
#include "fuzz_input.h"
#include "pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool v5 = in.Byte() % 2 == 1;
    const int way = in.Pick(5);
    const int32_t mask = in.Byte() % 2 ? in.Int32() : -1;
    AlphaImage widget;
    widget.SetMaskColor(mask);
    PictureRef picture;
    if (way == 4) {
        picture = fuzz::MadePicture(in);
    } else {
        const int32_t width = in.Size(), height = in.Size();
        picture = fuzz::PictureFromBytes(widget, way, in.Rest(), width, height, 0);
    }

    QGuiApplication::clipboard()->clear();
    const bool offered =
        v5 ? widget.GdipSetClipboardDibV5(picture) : widget.GdipSetClipboardDib(picture);
    if (!offered) return 0;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QByteArray bmp = mime != nullptr ? mime->data(QStringLiteral("image/bmp")) : QByteArray();
    // The file header, then the bitmap header with its colour masks: 52 bytes, or 124 for V5.
    const qsizetype header = 14 + (v5 ? 124 : 52);
    bool whole = bmp.size() >= header;
    if (whole) {
        const auto width = qFromLittleEndian<int32_t>(bmp.constData() + 18);
        const auto height = -qFromLittleEndian<int32_t>(bmp.constData() + 22);
        whole =
            width >= 0 && height >= 0 && bmp.size() == header + qsizetype{width} * height * 4 &&
            qFromLittleEndian<uint32_t>(bmp.constData() + 2) == static_cast<uint32_t>(bmp.size());
    }
    if (!whole) {
        std::fprintf(stderr, "broken: the offered bitmap block is not whole (%lld bytes)\n",
                     static_cast<long long>(bmp.size()));
        std::abort();
    }
    return 0;
}
