#pragma once

#include <string>

// How a finished run shows the folder it filled. Called on a run thread; failures are silent.
class IFolderOpener {
public:
    virtual void OpenFolder(const std::u16string& folder) = 0;

protected:
    ~IFolderOpener() = default;
};
