#include "desktopidentity.h"

#include <QGuiApplication>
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
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void SetDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopId));
    QGuiApplication::setWindowIcon(GameIcon());
}

}  // namespace taviro
