#pragma once

#include <string>
#include <string_view>

// Paths are UTF-16 text inside the program and UTF-8 bytes for the file system.
std::string FileSystemPath(std::u16string_view path);
std::u16string PathText(std::string_view fileSystemPath);
