#pragma once

#include <string>

namespace tarvio {

/// The files that the program finds beside its executable, built once at start-up.
struct ProgramPaths {
    std::string folder;         ///< the executable's folder, without a trailing separator (except the root)
    std::string name;           ///< the executable's file name without its extension
    std::string strHelpFile;    ///< folder/name.HLP: kept for the help-file quit command at shutdown
    std::string strIniFile;     ///< folder/name.INI: the settings file
    std::string strLstFile;     ///< folder/name.LST: the station-list file, emptied at shutdown
    std::string strHelpPage;    ///< folder/name.html: the help page
    std::string hostExecutable; ///< folder/uiview32.exe: whose file version the version gate reads
};

/// The paths of the program whose executable lies in folder and is called name (no extension).
/// Each path is folder, the separator "/" and the file name; a folder that already ends in the
/// separator (the root) therefore gives two separators, which the file system accepts.
ProgramPaths MakeProgramPaths(const std::string& folder, const std::string& name);

} // namespace tarvio
