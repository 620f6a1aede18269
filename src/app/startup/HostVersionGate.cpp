#include "HostVersionGate.h"

namespace tarvio {

bool HostVersionAccepted(const std::string& versionText)
{
    // std::string compares by unsigned character code, which is the order the gate needs.
    return versionText.compare(kMaximumHostVersion) <= 0 && versionText.compare(kMinimumHostVersion) >= 0;
}

std::string HostVersionMessage(const std::string& versionText)
{
    return "Your current version of uiview32 (" + versionText + ") is invalid for this add-on, minimum version " +
           kMinimumHostVersion + ", maximum version " + kMaximumHostVersion + " is required";
}

} // namespace tarvio
