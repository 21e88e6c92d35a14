// Reading a large picture into memory that the kernel may back with 2 MiB pages. A fresh buffer
// of the table art's size (2.8 MB) otherwise takes one page fault per 4 KiB page the first time
// the decoder writes it, about 700 faults, and on the virtual machines we start on each fault
// costs about 10 microseconds: more than decoding the art's pixels. Qt allocates the image's
// pixels itself and has no way to ask for large pages, so the buffer is ours; Qt's decoder
// writes into it when it is of the size and format the decoder gives.
#pragma once

#include <QImage>

class QImageReader;

namespace taviro {

// The reader's image, its pixels in whole large pages where the kernel allows them. A picture
// smaller than one large page or over QImageReader's allocation limit, or one whose size or format
// the reader cannot tell beforehand, is read as QImageReader::read does; so is every picture where
// large pages are not to be had.
QImage ReadIntoLargePages(QImageReader& reader);

}  // namespace taviro
