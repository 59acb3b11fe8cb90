#pragma once

#include <cstddef>
#include <string>

// Keeps names that come from the site inside the folder they are meant for.
namespace path_component {

// Longest file or folder name the file systems take, in bytes of its UTF-8 form.
inline constexpr std::size_t kMaxBytes = 255;

std::size_t Utf8Length(std::u16string_view text);
// The longest leading part of text of at most maxBytes UTF-8 bytes, cut between characters.
std::u16string_view CutToBytes(std::u16string_view text, std::size_t maxBytes);
// "." and ".." become "-", so does every control character (NUL to U+001F, DEL), and the name is
// cut to kMaxBytes.
std::u16string SafeFolderName(std::u16string_view name);
// As SafeFolderName, but a cut keeps the extension (from the last ".", if it is short).
std::u16string SafeFileName(std::u16string_view name);
// SafeFolderName applied to every part between "/"; empty parts are dropped, so the path has
// no doubled, leading or trailing "/".
std::u16string SafeFolderPath(std::u16string_view path);
// first + "/" + second without an empty component: every run of "/" is made one, and a trailing
// one dropped; a leading one (the root) stays.
std::u16string JoinPath(std::u16string_view first, std::u16string_view second);
// Whether path names something below folder: folder + "/" and then names only, none of them
// empty, "." or "..".
bool LiesWithin(std::u16string_view folder, std::u16string_view path);

}  // namespace path_component
