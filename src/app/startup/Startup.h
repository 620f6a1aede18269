#pragma once

#include "StartupSteps.h"

#include <string>

namespace tarvio {

/// The message of the error box for another instance that is already running.
inline constexpr const char* kDuplicateInstanceMessage = "Another instance of this program is already running";

/// The messages of the error box when the host's application or map object cannot be had;
/// the failure's own text follows.
inline constexpr const char* kHostApplicationFailure = "The host program could not be started: ";
inline constexpr const char* kHostMapFailure = "The host program's map could not be obtained: ";

/// Runs start-up: the duplicate-instance check, the host version gate, the settings, the
/// window, the host connection, the topmost window and the initial station lookups, in this
/// order. A fatal failure goes to steps.ReportError, which ends the program; true when start-up
/// ran to its end (false only when a test's ReportError returned).
bool RunStartup(StartupSteps& steps);

} // namespace tarvio
