#include "Shutdown.h"

namespace tarvio {

void RunShutdown(ShutdownSteps& steps)
{
    steps.QuitHelpFile();
    steps.SaveSettings();
    steps.ClearStationList();
    steps.CloseHelpBrowser();
}

void QuitHelpFile(const std::string& /*path*/) {}

} // namespace tarvio
