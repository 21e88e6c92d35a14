// Feeds saved inputs to a fuzz target without a fuzzer: every file named, or every file under a
// folder named, once, in sorted order. This is how the tests replay the seed corpus and every
// finding with any compiler; with clang, tools/fuzz links the same target to libFuzzer instead.
// With --measure first, each input's line also gives the time it took and the process's peak
// resident memory so far: tools/fuzz-replay runs one input a process and reads them.
#include <QByteArray>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The process's peak resident set in kilobytes, as the kernel counts it.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QStringList inputFiles(int first, int argc, char** argv) {
    QStringList files;
    for (int i = first; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            QStringList inside;
            while (it.hasNext()) inside << it.next();
            inside.sort();
            files << inside;
        } else {
            files << path;
        }
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    const bool measure = argc > 1 && std::strcmp(argv[1], "--measure") == 0;
    LLVMFuzzerInitialize(&argc, &argv);
    const QStringList files = inputFiles(measure ? 2 : 1, argc, argv);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs: name files or folders of saved inputs\n");
        return 2;
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        if (!measure) {
            std::printf("%s\n", qPrintable(path));
            std::fflush(stdout);  // a crash names the input it died on
        }
        QElapsedTimer clock;
        clock.start();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
        if (measure)
            std::printf("%.1f ms %ld kB %s\n", static_cast<double>(clock.nsecsElapsed()) / 1e6,
                        peakResidentKilobytes(), qPrintable(path));
    }
    if (!measure) std::printf("%lld inputs replayed\n", static_cast<long long>(files.size()));
    return 0;
}
