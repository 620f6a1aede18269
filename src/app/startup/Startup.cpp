#include "Startup.h"

#include "HostVersionGate.h"

#include <exception>

namespace tarvio {

bool RunStartup(StartupSteps& steps)
{
    if (steps.AnotherInstanceRunning()) {
        steps.ActivateOtherInstance();
        steps.ReportError(kDuplicateInstanceMessage);
        return false;
    }

    const std::string version = steps.HostVersionText();
    if (!HostVersionAccepted(version)) {
        steps.ReportError(HostVersionMessage(version));
        return false;
    }

    steps.SetCaption();
    steps.LoadSettings();
    steps.ShowWindow();
    steps.ProcessPendingEvents();

    try {
        steps.CreateHostApplication();
    } catch (const std::exception& error) {
        steps.ReportError(kHostApplicationFailure + std::string(error.what()));
        return false;
    }
    try {
        steps.ObtainHostMap();
    } catch (const std::exception& error) {
        steps.ReportError(kHostMapFailure + std::string(error.what()));
        return false;
    }

    steps.MakeTopmost();
    steps.FillCallSigns();
    steps.LookupStations();
    return true;
}

} // namespace tarvio
