#include "startup/large_page_image.h"

#include <sys/mman.h>

#include <QImageReader>

#include <cstddef>
#include <cstdint>

namespace taviro {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;  // x86-64's transparent huge page

struct Mapping {
    void* start;
    size_t length;
};

void Unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// An image of size and format on its own mapping, starting on a large-page boundary so that each
// whole large page of it can be one; a null image when there is no such mapping to be had.
QImage LargePageImage(QSize size, QImage::Format format) {
#ifdef MADV_HUGEPAGE
    const QImage probe(1, 1, format);
    if (probe.isNull() || size.width() <= 0 || size.height() <= 0) {
        return {};
    }
    const auto bytesPerLine =
        static_cast<size_t>(((static_cast<qsizetype>(size.width()) * probe.depth() + 31) / 32) * 4);
    const size_t bytes = bytesPerLine * static_cast<size_t>(size.height());
    // Above Qt's limit for one picture, QImageReader::read refuses it, and so must we.
    const auto limit = static_cast<size_t>(QImageReader::allocationLimit()) << 20;
    if (bytes < kLargePage || (limit > 0 && bytes > limit)) {
        return {};
    }
    // Whole large pages: a part page at the end would take its 4 KiB faults again (about 200
    // for the table art), for at most one large page of address space and memory more.
    const size_t length = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    // Mapped one large page longer, then trimmed at both ends to an aligned start.
    void* raw = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return {};
    }
    const auto rawAt = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t at = (rawAt + kLargePage - 1) & ~(uintptr_t{kLargePage} - 1);
    if (at > rawAt) {
        munmap(raw, at - rawAt);
    }
    munmap(reinterpret_cast<void*>(at + length), rawAt + kLargePage - at);
    void* start = reinterpret_cast<void*>(at);
    // Advice only: without large pages the buffer is an ordinary one.
    madvise(start, length, MADV_HUGEPAGE);
    auto* mapping = new Mapping{start, length};
    QImage image(static_cast<uchar*>(start), size.width(), size.height(),
                 static_cast<qsizetype>(bytesPerLine), format, Unmap, mapping);
    if (image.isNull()) {
        Unmap(mapping);  // Qt took no ownership
    }
    return image;
#else
    Q_UNUSED(size);
    Q_UNUSED(format);
    return {};
#endif
}

}  // namespace

QImage ReadIntoLargePages(QImageReader& reader) {
    QImage image = LargePageImage(reader.size(), reader.imageFormat());
    if (image.isNull()) {
        return reader.read();
    }
    // A decoder that gives another size or format than it said replaces the image (and frees
    // this buffer); one that fails leaves a null image, as read() does.
    if (!reader.read(&image)) {
        return {};
    }
    return image;
}

}  // namespace taviro
