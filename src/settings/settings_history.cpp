/*
 * Keeps the recent folders and bars of the settings block, with new entries at the front. Text is
 * converted and cut to slot size before the update, so even a text too long for its slot matches
 * its earlier entry.
 */
#include "settings/settings_history.h"

#include <algorithm>
#include <array>
#include <string>

#include "settings/settings.h"
#include "settings/slot_text.h"

namespace {

template <std::size_t SlotSize>
void AddHistory(std::array<std::array<char, SlotSize>, kHistoryEntries>& history,
                const std::string& bytes) {
    const bool known = std::any_of(history.begin(), history.end(),
                                   [&](const auto& entry) { return SlotView(entry) == bytes; });
    if (known) {
        return;
    }
    // Moving from the back reads each entry before it is overwritten: A B C D E becomes A A B C D,
    // then the front is replaced. A known text returns above and keeps its place.
    std::move_backward(history.begin(), history.end() - 1, history.end());
    StoreSlotBytes(history.front(), bytes);
}

}  // namespace

void AddFolderHistory(Settings& settings, std::u16string_view folder) {
    const std::string bytes = SlotBytes(folder, sizeof(SettingsBlock::folderHistory[0]));
    settings.update([&](SettingsBlock& block) { AddHistory(block.folderHistory, bytes); });
}

void AddBarHistory(Settings& settings, std::u16string_view barName) {
    const std::string bytes = SlotBytes(barName, sizeof(SettingsBlock::barHistory[0]));
    settings.update([&](SettingsBlock& block) { AddHistory(block.barHistory, bytes); });
}
