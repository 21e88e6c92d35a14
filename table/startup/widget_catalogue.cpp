#include "startup/widget_catalogue.h"

#include <QCoreApplication>
#include <QTranslator>

namespace taviro {

bool InstallWidgetCatalogue() {
    // The translator lives as long as the application that uses it.
    static QTranslator catalogue;
    if (!catalogue.load(QStringLiteral(":/translations/alphaimage_ru.qm"))) return false;
    return QCoreApplication::installTranslator(&catalogue);
}

}  // namespace taviro
