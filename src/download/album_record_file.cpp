#include "download/album_record_file.h"

#include <cerrno>
#include <ctime>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "download/picture_temporaries.h"
#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"
#include "settings/file_system_path.h"
#include "settings/write_whole.h"

namespace {

using Json = nlohmann::ordered_json;

// a record larger than this was not written by us: it is left alone
constexpr off_t kMaxRecordBytes = off_t{64} << 20;

std::string Utf8(std::u16string_view text) {
    return CharsetTransferUtil::Instance().ToBytes(text, kUtf8CodePage);
}

std::string UtcTime(int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) > 0 ? text : "";
}

// A name that stays in the folder: one path component, not "." or "..".
bool IsNameInFolder(const Json& file) {
    if (!file.is_string()) {
        return false;
    }
    const std::string& name = file.get_ref<const std::string&>();
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

std::u16string NameInFolder(const std::u16string& path, const std::u16string& folder) {
    if (path.size() <= folder.size() + 1 || !path.starts_with(folder) ||
        path[folder.size()] != u'/' || path.find(u'/', folder.size() + 1) != std::u16string::npos) {
        return {};
    }
    return path.substr(folder.size() + 1);
}

Json PictureJson(const AlbumRecordEntry& picture, const std::u16string& folder) {
    Json json = Json::object();
    json["description"] = Utf8(picture.description);
    json["address"] = Utf8(picture.address);
    const std::u16string name = NameInFolder(picture.path, folder);
    if (!name.empty()) {
        json["file"] = Utf8(name);
    }
    json["size"] = picture.size;
    json["time"] = UtcTime(picture.fetchedAt);
    json["status"] = picture.skipped ? "跳过" : "完成";
    return json;
}

bool ReadWhole(int fd, off_t size, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

struct Earlier {
    AlbumRecordWrite outcome = AlbumRecordWrite::Written;  // Written: go on with record
    Json record = Json::object();
};

// The record already in the folder: an empty one when there is none.
Earlier ReadEarlier(const std::string& path) {
    Earlier earlier;
    // a link is not followed: whatever it points at is not ours to read or replace
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        earlier.outcome = errno == ENOENT  ? AlbumRecordWrite::Written
                          : errno == ELOOP ? AlbumRecordWrite::LeftAlone
                                           : AlbumRecordWrite::Failed;
        return earlier;
    }
    struct stat status {};
    std::string bytes;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxRecordBytes) {
        earlier.outcome = AlbumRecordWrite::LeftAlone;
    } else if (!ReadWhole(fd, status.st_size, bytes)) {
        earlier.outcome = AlbumRecordWrite::Failed;
    }
    close(fd);
    if (earlier.outcome != AlbumRecordWrite::Written) {
        return earlier;
    }
    earlier.record = Json::parse(bytes, nullptr, false);
    const auto pictures =
        earlier.record.is_object() ? earlier.record.find("pictures") : earlier.record.end();
    if (!earlier.record.is_object() ||
        (pictures != earlier.record.end() && !pictures->is_array())) {
        earlier.outcome = AlbumRecordWrite::LeftAlone;
    }
    return earlier;
}

void Merge(Json& record, const AlbumRecordUpdate& update, const std::u16string& folder) {
    record["bar"] = Utf8(update.bar);
    if (!update.albumId.empty()) {
        record["id"] = Utf8(update.albumId);
    }
    record["title"] = Utf8(update.title);
    if (!update.address.empty()) {
        record["address"] = Utf8(update.address);
    }
    Json& pictures = record["pictures"];
    if (pictures.is_null()) {
        pictures = Json::array();
    }
    std::unordered_map<std::string, std::size_t> byAddress;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Json& picture = pictures[i];
        if (!picture.is_object()) {
            continue;
        }
        // whoever wrote a name that leaves the folder, the record does not keep it
        if (const auto file = picture.find("file");
            file != picture.end() && !IsNameInFolder(*file)) {
            picture.erase(file);
        }
        if (const auto address = picture.find("address");
            address != picture.end() && address->is_string()) {
            byAddress[address->get<std::string>()] = i;
        }
    }
    for (const AlbumRecordEntry& entry : update.pictures) {
        Json picture = PictureJson(entry, folder);
        const auto [at, added] =
            byAddress.try_emplace(picture["address"].get<std::string>(), pictures.size());
        if (added) {
            pictures.push_back(std::move(picture));
        } else {
            pictures[at->second] = std::move(picture);
        }
    }
}

bool WriteReplacing(const std::string& folder, const std::string& target, std::string_view bytes) {
    const std::string temporary = PictureTemporaryPath(folder + "/");
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteWhole(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (written && closed && rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
    }
    unlink(temporary.c_str());
    return false;
}

}  // namespace

AlbumRecordWrite WriteAlbumRecord(const std::u16string& folder, const AlbumRecordUpdate& update) {
    const std::string folderPath = FileSystemPath(folder);
    const std::string target = FileSystemPath(folder + u"/" + kAlbumRecordName);
    Earlier earlier = ReadEarlier(target);
    if (earlier.outcome != AlbumRecordWrite::Written) {
        return earlier.outcome;
    }
    Merge(earlier.record, update, folder);
    const std::string text =
        earlier.record.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    return WriteReplacing(folderPath, target, text) ? AlbumRecordWrite::Written
                                                    : AlbumRecordWrite::Failed;
}
