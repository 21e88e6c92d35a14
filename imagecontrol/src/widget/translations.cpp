// Finding and installing the widget's catalogue for a language.
#include "alphaimage/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTranslator>

#include <dlfcn.h>

#include <memory>

namespace alphaimage {

namespace {

// The folders that may hold the catalogues, the most particular first.
QStringList catalogueFolders() {
    QStringList folders;
    // Beside the library, wherever its installed tree was moved: the data folder lies at the same
    // place relative to the library folder as when it was installed.
    Dl_info library{};
    if (dladdr(reinterpret_cast<const void*>(&catalogueFolders), &library) != 0 &&
        library.dli_fname != nullptr) {
        const QDir folder = QFileInfo(QString::fromLocal8Bit(library.dli_fname)).absoluteDir();
        folders << QDir::cleanPath(folder.filePath(
            QStringLiteral(ALPHAIMAGE_DATADIR_FROM_LIBDIR "/alphaimage/translations")));
    }
    folders << QStringLiteral(ALPHAIMAGE_FULL_DATADIR "/alphaimage/translations");
    folders << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                         QStringLiteral("alphaimage/translations"),
                                         QStandardPaths::LocateDirectory);
    folders.removeDuplicates();
    return folders;
}

}  // namespace

bool installTranslator(const QLocale& locale) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return false;
    auto translator = std::make_unique<QTranslator>(application);
    for (const QString& folder : catalogueFolders()) {
        if (translator->load(locale, QStringLiteral("alphaimage"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            static_cast<void>(translator.release());  // the application owns it now
            return true;
        }
    }
    return false;
}

}  // namespace alphaimage
