#include "startup/desktopidentity.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QString>

// The icon pictures are compiled into this static library; the linker keeps them only when named.
static void InitIconPictures() { Q_INIT_RESOURCE(icon); }

namespace taviro {

QIcon GameIcon() {
    InitIconPictures();
    // Window managers put every size into the window's icon property, so the large ones, which
    // only the menu and software centres show, are left to the installed theme.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        // Read as PNG by name: QIcon::addFile asks every image plugin installed whether it knows
        // the file, which loads them all on the window thread at start.
        QImageReader reader(QStringLiteral(":/icon/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

void SetDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopId));
    QGuiApplication::setWindowIcon(GameIcon());
}

}  // namespace taviro
