#pragma once

#include <QIcon>

namespace tarvio {

/// The program's icon, drawn by the program: three bearing lines that meet at a red fix inside
/// a compass ring.
QIcon ProgramIcon();

} // namespace tarvio
