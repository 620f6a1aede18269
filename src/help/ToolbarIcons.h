#pragma once

#include <QIcon>
#include <QString>

namespace tarvio {

/// The icon of a help browser button, drawn by the program at 24 x 24 pixels (and at twice
/// that for screens with two device pixels per pixel). key: "Back", "Forward", "Stop",
/// "Refresh", "Home" or "Search"; any other key gives an empty icon.
QIcon ToolbarIcon(const QString& key);

} // namespace tarvio
