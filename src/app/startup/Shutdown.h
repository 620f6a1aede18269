#pragma once

#include "ShutdownSteps.h"

#include <string>

namespace tarvio {

/// Runs shutdown: help-file quit, settings, station list, help browser, in this order.
void RunShutdown(ShutdownSteps& steps);

/// The help-file quit command for the help file at path. This platform has no help-file
/// viewer that could hold a window open for it, so the command does nothing.
void QuitHelpFile(const std::string& path);

} // namespace tarvio
