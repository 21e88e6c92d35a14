// How the desktop knows the game: the icon its window shows (the same picture as the menu entry's)
// and the name of its desktop entry, which task bars and Wayland compositors match the window to.
#pragma once

#include <QIcon>

namespace taviro {

// The reverse-DNS name of the desktop entry, the icon and the AppStream metadata.
inline constexpr char DesktopId[] = "io.github.taviro.Solitaire";

// The game's icon in the sizes a window manager asks for, from the pictures built into the program.
QIcon GameIcon();

// Gives the running application the game's icon and desktop entry name; call once, before the
// window is shown.
void SetDesktopIdentity();

}  // namespace taviro
