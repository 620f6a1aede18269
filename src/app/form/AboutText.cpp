#include "AboutText.h"

#include "app/startup/HostVersionGate.h"

namespace tarvio {

std::string AboutText(const std::string& strTitle)
{
    return strTitle + "\r\n" + "by " + kContactAddress + " for UI-View32 versions between " + kMinimumHostVersion +
           " and " + kMaximumHostVersion;
}

} // namespace tarvio
