#pragma once

#include <string>
#include <string_view>

// Writes bytes to an unnamed file in path's folder (or, where the file system has none, a
// temporary file beside path) and only then names it path, so path holds either its old content
// or all of the new bytes, never a part. An existing file is replaced. False when anything
// fails; nothing is then left behind.
bool WritePictureFile(const std::u16string& path, std::string_view bytes);
