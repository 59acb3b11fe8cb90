/*
 * Zeroes the whole record, then sets only the defaults that aren't zero.
 */
#include "settings/settings_block.h"

SettingsBlock DefaultSettingsBlock() {
    SettingsBlock block{};
    block.threadCount = 5;
    block.timeoutSeconds = 10;
    block.namePrefix[0] = '?';
    block.namePrefix[1] = '2';
    block.namePrefix[2] = '.';
    return block;
}
