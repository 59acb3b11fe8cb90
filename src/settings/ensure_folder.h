#pragma once

#include <string_view>

// True when, on return, the folder exists or the path is empty. Missing levels are created from
// the outermost inwards; "/" and "\" both separate levels and a doubled separator counts as one.
bool EnsureFolder(std::u16string_view path);
// True when a directory entry of that name exists and is a folder.
bool FolderExists(std::u16string_view path);
