#include "Title.h"

namespace tarvio {

std::string MakeTitle(int major, int minor, int revision)
{
    return "UI-View32 add-on TarvioV" + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(revision);
}

std::string ProgramTitle()
{
    return MakeTitle(TARVIO_VERSION_MAJOR, TARVIO_VERSION_MINOR, TARVIO_VERSION_PATCH);
}

} // namespace tarvio
