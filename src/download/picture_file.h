#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/body_sink.h"
#include "net/transfer_failure.h"

// A picture written as its body arrives, into a file without a name in its folder (or, where the
// file system has none, a temporary file there), and named only once it is whole: the final name
// holds its old content or all of the new bytes, never a part. A file never committed leaves
// nothing behind.
class PictureFile final : public IBodySink {
public:
    // Whether a folder gone when the file opens is made again, or fails the file.
    enum class MissingFolder { Fails, Made };

    explicit PictureFile(const std::u16string& folder,
                         MissingFolder missing = MissingFolder::Fails);
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    ~PictureFile();

    // Opens the file, unless Begin has already.
    void Prepare() override;
    // Opens the file unless Prepare or an earlier call has, and empties it of what an earlier
    // call's body wrote.
    bool Begin() override;
    bool Write(std::string_view bytes) override;
    // Bytes written since the last Begin.
    std::int64_t Size() const { return size_; }
    // True once opening or writing the file has failed. A later Begin on an open file clears a
    // failed write; nothing clears a failed open.
    bool Failed() const { return failed_; }
    // Gives the written file the name path, in the folder; an existing file is replaced. False
    // when anything fails; nothing is then left behind.
    bool Commit(const std::u16string& path);
    // Why opening, writing or naming the file last failed: no space left, or the folder or the
    // file could not be written (the place in the detail).
    FailureReason Failure() const;

private:
    bool Open();
    int OpenInFolder();
    bool Flush();
    void Discard();
    // Records errno and the place that failed; answers false.
    bool Fail(std::string place);

    std::string folder_;
    MissingFolder missing_;
    int fd_ = -1;
    std::string temporary_;  // the named temporary, where the file system has no unnamed files
    std::string pending_;    // received blocks not yet written: they go out together
    std::int64_t size_ = 0;
    bool failed_ = false;
    int error_ = 0;
    std::string failedPlace_;
};

// Tests force the named temporary that file systems without unnamed files take.
void ForceNamedPictureTemporariesForTesting(bool force);
