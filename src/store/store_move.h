#pragma once

#include <string>

// Brings the database file at from to to, once, and answers where it now is. A move happens only
// when to does not exist yet; the log is first copied into the file, so the file alone moves and
// no committed change stays behind. A move that cannot be made (the old file cannot be read, a
// lock another program holds, a folder that cannot be written) leaves the file at from, and from
// is answered. A process killed at any point leaves the file whole at one of the two places.
std::u16string MoveStoreFile(const std::u16string& from, const std::u16string& to);
