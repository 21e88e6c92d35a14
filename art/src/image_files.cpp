#include "image_files.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <jpeglib.h>
#include <png.h>

namespace {

bool write(QImageWriter& writer, const QImage& image, const QString& path) {
    if (writer.write(image)) return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

void pngFailed(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "libpng: %s\n", message);
    png_longjmp(png, 1);
}

// Only plain C data lives here, as longjmp skips destructors.
bool writeUnfilteredPng(const QImage& rgba, FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()),
                 static_cast<png_uint_32>(rgba.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y) png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool saveRgbaPng(const QImage& image, const QString& path) {
    // Written with libpng, as Qt's PNG writer has no say over the row filters: unfiltered rows
    // of these flat-coloured cards are smaller than libpng's adaptive choice (mostly Paeth) and
    // take a third fewer instructions to decode (1.8 M against 2.8 M a card), which the table
    // does at start-up. Colour type 6 (RGBA) even where every pixel is opaque; zlib's strongest
    // level.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    const bool written = writeUnfilteredPng(rgba, file);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) std::fprintf(stderr, "cannot write %s as PNG\n", qPrintable(path));
    return written && closed;
}

namespace {

// libjpeg reports a fatal error through error_exit, which must not return.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}

// The scans of our progressive files: the DC of all components first, then all the AC of each
// component in one scan. Without the successive approximation of libjpeg's standard script
// (which Qt's writer uses), a decoder reads each coefficient once: the table art decodes with
// half the instructions. The first scan still gives the whole picture at an eighth.
const jpeg_scan_info kScans[] = {
    {3, {0, 1, 2, 0}, 0, 0, 0, 0},
    {1, {0, 0, 0, 0}, 1, 63, 0, 0},
    {1, {1, 0, 0, 0}, 1, 63, 0, 0},
    {1, {2, 0, 0, 0}, 1, 63, 0, 0},
};

// The same DCT coefficients in a progressive file of kScans, as jpegtran -scans would write
// them: no pixel changes. Only plain C data lives here, as longjmp skips destructors.
bool repackScans(const unsigned char* data, unsigned long size, unsigned char** out,
                 unsigned long* outSize) {
    JpegError error{};
    jpeg_decompress_struct in{};
    jpeg_compress_struct repacked{};
    in.err = jpeg_std_error(&error.manager);
    repacked.err = &error.manager;
    error.manager.error_exit = jumpBack;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_compress(&repacked);
        jpeg_destroy_decompress(&in);
        return false;
    }
    jpeg_create_decompress(&in);
    jpeg_create_compress(&repacked);
    jpeg_mem_src(&in, data, size);
    jpeg_read_header(&in, TRUE);
    if (in.num_components != 3) {
        jpeg_destroy_compress(&repacked);
        jpeg_destroy_decompress(&in);
        return false;
    }
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
    jpeg_copy_critical_parameters(&in, &repacked);
    repacked.optimize_coding = TRUE;
    repacked.scan_info = kScans;
    repacked.num_scans = static_cast<int>(std::size(kScans));
    jpeg_mem_dest(&repacked, out, outSize);
    jpeg_write_coefficients(&repacked, coefficients);
    jpeg_finish_compress(&repacked);
    jpeg_finish_decompress(&in);
    jpeg_destroy_compress(&repacked);
    jpeg_destroy_decompress(&in);
    return true;
}

}  // namespace

bool saveProgressiveJpeg(const QImage& image, const QString& path, int quality) {
    // Qt encodes; libjpeg then lays the coefficients out in our scans.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    if (!write(writer, image.convertToFormat(QImage::Format_RGB32), path)) return false;
    unsigned char* repacked = nullptr;
    unsigned long repackedSize = 0;
    const QByteArray& bytes = encoded.data();
    const bool ok = repackScans(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<unsigned long>(bytes.size()), &repacked, &repackedSize);
    QFile file(path);
    const bool saved =
        ok && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(reinterpret_cast<const char*>(repacked), static_cast<qint64>(repackedSize)) ==
            static_cast<qint64>(repackedSize);
    std::free(repacked);
    if (!saved) std::fprintf(stderr, "cannot write %s as a progressive JPEG\n", qPrintable(path));
    return saved;
}

bool saveBmp24(const QImage& image, const QString& path) {
    // Qt writes an image without alpha as a 24-bit BMP.
    QImageWriter writer(path, "bmp");
    return write(writer, image.convertToFormat(QImage::Format_RGB888), path);
}

int moveOffKeyColour(QImage& image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    int moved = 0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) >= 250 && qGreen(c) <= 4 && qBlue(c) >= 250) {
                line[x] = qRgba(qRed(c), 8, qBlue(c), qAlpha(c));
                ++moved;
            }
        }
    }
    return moved;
}
