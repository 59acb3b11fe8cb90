/*
 * Sends both directions of path conversion through the shared charset converter, with the UTF-8
 * code page fixed.
 */
#include "settings/file_system_path.h"

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"

std::string FileSystemPath(std::u16string_view path) {
    return CharsetTransferUtil::Instance().ToBytes(path, kUtf8CodePage);
}

std::u16string PathText(std::string_view fileSystemPath) {
    return CharsetTransferUtil::Instance().ToText(fileSystemPath, kUtf8CodePage);
}
