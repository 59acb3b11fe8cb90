#include "download/picture_file.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "download/picture_temporaries.h"
#include "support/temp_folder.h"

namespace {

std::atomic<int> refusedDescriptorLinks{0};

}  // namespace

// Stands in for the C library's linkat, refusing to link a descriptor itself as a kernel does
// for a process without CAP_DAC_READ_SEARCH.
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    using Link = int (*)(int, const char*, int, const char*, int);
    static const auto real = reinterpret_cast<Link>(dlsym(RTLD_NEXT, "linkat"));
    if ((flags & AT_EMPTY_PATH) != 0) {
        refusedDescriptorLinks.fetch_add(1);
        errno = ENOENT;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

namespace {

TEST(PictureLinkRefusalTest, PicturesAreNamedThroughProcAndTheRefusalIsMetOnce) {
    BeginPictureRun();
    TempFolder folder;
    std::ofstream(folder.Path() / "old.jpg") << "old picture";
    const std::vector<std::string> names{"a.jpg", "b.jpg", "old.jpg"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        PictureFile file(folder.Text());
        ASSERT_TRUE(file.Begin());
        ASSERT_TRUE(file.Write("new " + name));
        ASSERT_TRUE(file.Commit(folder.Text() + u"/" + std::u16string(name.begin(), name.end())));
        EXPECT_EQ(TempFolder::Read(folder.Path() / name), "new " + name);
    }
    EXPECT_EQ(folder.Files(), names);
    EXPECT_EQ(refusedDescriptorLinks.load(), 1);
}

}  // namespace
