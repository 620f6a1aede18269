#include "ProgramShutdown.h"

#include "MainWindow.h"

#include "app/startup/Shutdown.h"
#include "app/startup/StationListFile.h"

namespace tarvio {

void ProgramShutdown::QuitHelpFile() { tarvio::QuitHelpFile(paths_.strHelpFile); }

void ProgramShutdown::SaveSettings() { window_.SaveSettings(); }

void ProgramShutdown::ClearStationList() { tarvio::ClearStationList(paths_.strLstFile); }

void ProgramShutdown::CloseHelpBrowser() { window_.CloseHelpBrowser(); }

} // namespace tarvio
