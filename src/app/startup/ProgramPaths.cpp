#include "ProgramPaths.h"

namespace tarvio {

ProgramPaths MakeProgramPaths(const std::string& folder, const std::string& name)
{
    const std::string stem = folder + "/" + name;
    ProgramPaths paths;
    paths.folder = folder;
    paths.name = name;
    paths.strHelpFile = stem + ".HLP";
    paths.strIniFile = stem + ".INI";
    paths.strLstFile = stem + ".LST";
    paths.strHelpPage = stem + ".html";
    paths.hostExecutable = folder + "/uiview32.exe";
    return paths;
}

} // namespace tarvio
