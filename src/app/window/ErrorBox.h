#pragma once

#include <string>

namespace tarvio {

/// The text of the fatal error box: the head naming the help page, the message and the closing line.
std::string ErrorBoxText(const std::string& strHelpPage, const std::string& message);

/// Shows the critical error box (title: strTitle + " Error message") and ends the program at
/// once: no further code of the program runs and nothing is saved.
[[noreturn]] void ReportError(const std::string& strTitle, const std::string& strHelpPage, const std::string& message);

} // namespace tarvio
