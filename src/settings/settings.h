#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_block.h"

// The user's settings, as stored in the settings file, shared by every thread.
//
// Thread safety: every accessor takes the record's lock, so a reader on any thread gets each
// field whole, either as it was before a change or as it is after it. To read several fields
// consistently, take block(), a copy of the whole record made under the lock, or read them
// inside update(). Texts are decoded from GBK on the way out and encoded on the way in; a text
// too long for its slot is cut at a character boundary.
class Settings {
public:
    Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    SettingsBlock block() const;
    void setBlock(const SettingsBlock& block);
    // Runs change on the stored block under the lock; change must not call back into the record.
    void update(const std::function<void(SettingsBlock&)>& change);

    std::int32_t threadCount() const;
    void setThreadCount(std::int32_t count);
    std::int32_t displayMode() const;
    void setDisplayMode(std::int32_t mode);
    std::int32_t nameMode() const;
    void setNameMode(std::int32_t mode);
    std::int32_t timeoutSeconds() const;
    void setTimeoutSeconds(std::int32_t seconds);
    std::int32_t reserved() const;
    void setReserved(std::int32_t value);

    // The folder as stored; empty means the default one (see DownloadFolder).
    std::u16string storedDownloadFolder() const;
    void setDownloadFolder(std::u16string_view folder);
    std::u16string namePrefix() const;
    void setNamePrefix(std::u16string_view prefix);
    std::u16string nameSuffix() const;
    void setNameSuffix(std::u16string_view suffix);
    std::u16string replaceFrom() const;
    void setReplaceFrom(std::u16string_view text);
    std::u16string replaceTo() const;
    void setReplaceTo(std::u16string_view text);
    // All five entries, most recent first; unused ones are empty.
    std::vector<std::u16string> folderHistory() const;
    std::vector<std::u16string> barHistory() const;

    // The data folder: computed by compute on the first call only, then kept.
    std::u16string dataFolder(const std::function<std::u16string()>& compute);

    // What the loads and saves of the settings file found this session (see settings_file.h).
    struct FileState {
        bool unreadable = false;  // the file exists but could not be read: never replace it
        int unreadableError = 0;
        bool unreadableTold = false;
        bool saveFailureTold = false;
    };
    FileState fileState() const;
    void setFileState(const FileState& state);

private:
    std::u16string text(std::array<char, 64> SettingsBlock::*field) const;
    void setText(std::array<char, 64> SettingsBlock::*field, std::u16string_view text);

    mutable std::mutex mutex_;
    std::optional<std::u16string> dataFolder_;
    FileState fileState_;
    SettingsBlock block_;
};

// The one record of the process, created with the defaults on first use.
Settings& GetSettings();
