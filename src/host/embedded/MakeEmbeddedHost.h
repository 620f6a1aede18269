#pragma once

#include "host/HostFactory.h"

#include <memory>
#include <string>

namespace tarvio::embedded {

/// The embedded host, the host the program connects to on this platform.
///
/// iniPath: the program's settings file; its section HOST is read at the first
/// CreateApplication: Scenario (the scenario file; a relative path is taken from
/// programFolder; empty means the built-in demo) and Transcript (a JSON Lines file of every host
/// operation and event; relative to programFolder; empty means none). Missing keys are created
/// empty. programFolder: the folder that holds the program.
///
/// The first CreateApplication opens and shows the host's map window and, once the event loop
/// runs again, starts the scenario's events. It throws host::HostError, with one message that
/// names the file and what is wrong in it, when the scenario is missing, unreadable or malformed
/// or the transcript cannot be written; nothing is started then. Closing the map window raises
/// UIView32IsClosing. The window closes with the factory; keep the factory for the whole run.
std::unique_ptr<host::HostFactory> MakeEmbeddedHost(const std::string& iniPath, const std::string& programFolder);

} // namespace tarvio::embedded
