/*
 * Guards one settings record, the cached data folder and the file state with a single mutex.
 * Number accessors touch their field under the lock; text accessors move only raw slot bytes under
 * it and convert outside. The mutex is not recursive, so code that runs while it is held must not
 * call another accessor.
 */
#include "settings/settings.h"

#include "settings/slot_text.h"

Settings::Settings() : block_(DefaultSettingsBlock()) {}

SettingsBlock Settings::block() const {
    std::lock_guard lock(mutex_);
    return block_;
}

void Settings::setBlock(const SettingsBlock& block) {
    std::lock_guard lock(mutex_);
    block_ = block;
}

// If change throws, the lock is released but whatever it had already altered stays in the block.
void Settings::update(const std::function<void(SettingsBlock&)>& change) {
    std::lock_guard lock(mutex_);
    change(block_);
}

std::int32_t Settings::threadCount() const {
    std::lock_guard lock(mutex_);
    return block_.threadCount;
}

// The count is stored as given; the clamping to the allowed range is done by LoadSettings, not
// here.
void Settings::setThreadCount(std::int32_t count) {
    std::lock_guard lock(mutex_);
    block_.threadCount = count;
}

std::int32_t Settings::displayMode() const {
    std::lock_guard lock(mutex_);
    return block_.displayMode;
}

void Settings::setDisplayMode(std::int32_t mode) {
    std::lock_guard lock(mutex_);
    block_.displayMode = mode;
}

std::int32_t Settings::nameMode() const {
    std::lock_guard lock(mutex_);
    return block_.nameMode;
}

void Settings::setNameMode(std::int32_t mode) {
    std::lock_guard lock(mutex_);
    block_.nameMode = mode;
}

std::int32_t Settings::timeoutSeconds() const {
    std::lock_guard lock(mutex_);
    return block_.timeoutSeconds;
}

void Settings::setTimeoutSeconds(std::int32_t seconds) {
    std::lock_guard lock(mutex_);
    block_.timeoutSeconds = seconds;
}

std::int32_t Settings::reserved() const {
    std::lock_guard lock(mutex_);
    return block_.reserved;
}

void Settings::setReserved(std::int32_t value) {
    std::lock_guard lock(mutex_);
    block_.reserved = value;
}

// Copies and decodes like text(), which can't serve here because this slot has 256 bytes and not
// 64.
std::u16string Settings::storedDownloadFolder() const {
    std::array<char, 256> copy;
    {
        std::lock_guard lock(mutex_);
        copy = block_.downloadFolder;
    }
    return SlotText(copy);
}

void Settings::setDownloadFolder(std::u16string_view folder) {
    // Encoded outside the lock: readers never wait for the charset conversion.
    const std::string bytes = SlotBytes(folder, block_.downloadFolder.size());
    std::lock_guard lock(mutex_);
    StoreSlotBytes(block_.downloadFolder, bytes);
}

// The member pointer picks the slot, so the four 64-byte texts share one locking and conversion
// path in text() and setText().
std::u16string Settings::namePrefix() const {
    return text(&SettingsBlock::namePrefix);
}

void Settings::setNamePrefix(std::u16string_view prefix) {
    setText(&SettingsBlock::namePrefix, prefix);
}

std::u16string Settings::nameSuffix() const {
    return text(&SettingsBlock::nameSuffix);
}

void Settings::setNameSuffix(std::u16string_view suffix) {
    setText(&SettingsBlock::nameSuffix, suffix);
}

std::u16string Settings::replaceFrom() const {
    return text(&SettingsBlock::replaceFrom);
}

void Settings::setReplaceFrom(std::u16string_view text) {
    setText(&SettingsBlock::replaceFrom, text);
}

std::u16string Settings::replaceTo() const {
    return text(&SettingsBlock::replaceTo);
}

void Settings::setReplaceTo(std::u16string_view text) {
    setText(&SettingsBlock::replaceTo, text);
}

std::vector<std::u16string> Settings::folderHistory() const {
    // One copy of the whole block keeps the entries from the same moment; locking per entry could
    // mix two versions of the list.
    const SettingsBlock copy = block();
    std::vector<std::u16string> entries;
    for (const auto& entry : copy.folderHistory) {
        entries.push_back(SlotText(entry));
    }
    return entries;
}

std::vector<std::u16string> Settings::barHistory() const {
    const SettingsBlock copy = block();
    std::vector<std::u16string> entries;
    for (const auto& entry : copy.barHistory) {
        entries.push_back(SlotText(entry));
    }
    return entries;
}

// compute runs with the lock held, so it must not use this record or it would deadlock. Threads
// that arrive meanwhile wait and get the same folder. An empty result is kept too, but if compute
// throws nothing is stored and the next call tries again.
std::u16string Settings::dataFolder(const std::function<std::u16string()>& compute) {
    std::lock_guard lock(mutex_);
    if (!dataFolder_) {
        dataFolder_ = compute();
    }
    return *dataFolder_;
}

Settings::FileState Settings::fileState() const {
    std::lock_guard lock(mutex_);
    return fileState_;
}

// Replaces all the flags together, so a caller changing one starts from fileState() and writes the
// whole state back.
void Settings::setFileState(const FileState& state) {
    std::lock_guard lock(mutex_);
    fileState_ = state;
}

std::u16string Settings::text(std::array<char, 64> SettingsBlock::*field) const {
    // Decoded outside the lock: writers never wait for the charset conversion.
    std::array<char, 64> copy;
    {
        std::lock_guard lock(mutex_);
        copy = block_.*field;
    }
    return SlotText(copy);
}

void Settings::setText(std::array<char, 64> SettingsBlock::*field, std::u16string_view text) {
    const std::string bytes = SlotBytes(text, (block_.*field).size());
    std::lock_guard lock(mutex_);
    StoreSlotBytes(block_.*field, bytes);
}

Settings& GetSettings() {
    // The language guarantees a single construction even when several threads make the first call
    // together.
    static Settings settings;
    return settings;
}
