#pragma once

#include <string>

/// The configured application mode text ("pilot", "dispatcher", "master"),
/// process-wide. The application core keeps it equal to its configuration; the
/// toolkit and the map read it here because they cannot reach the configuration.
void setApplicationModeText(const std::string& mode);
std::string applicationModeText();

/// True when the mode text is "dispatcher" or "master".
bool isDispatcherMode();
