#pragma once

#include <string>

/// The folder the installation tree's relative paths ("Data/...") are read from.
/// Empty (the default) reads them relative to the working folder.
void setResourceFolder(const std::string& folder);
const std::string& resourceFolder();

/// The file to open for a path of the installation tree; absolute paths stay as they are.
std::string resourcePath(const std::string& relativePath);
