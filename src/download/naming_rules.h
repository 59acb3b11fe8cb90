#pragma once

#include <string>
#include <string_view>

// The user's naming settings, as text.
struct NamingRules {
    std::u16string prefix = u"?2.";
    std::u16string suffix;
    int mode = 0;  // 0 description, 1 sequence number, 2 random text
    std::u16string replaceFrom;
    std::u16string replaceTo;
};

struct Extension {
    std::u16string text;  // empty when not recognised
    bool recognised = false;
};

// bar + "/" + album, with the characters other file systems refuse made "-"; every level is a
// safe folder name, so no name from the site leads outside the download folder.
std::u16string AlbumFolderText(const std::u16string& barName, const std::u16string& albumTitle);
// The bar's levels of AlbumFolderText alone.
std::u16string BarFolderText(const std::u16string& barName);
// downloadFolder + "/" + albumFolderText, with no empty component.
std::u16string PictureFolderText(const std::u16string& downloadFolder,
                                 const std::u16string& albumFolderText);
// The picture's full path: its folder + "/" + its file name, with no empty component.
std::u16string PicturePath(const std::u16string& pictureFolder, const std::u16string& fileName);
// PictureFolderText, and the folder is created when it is missing (see EnsurePictureFolder).
std::u16string PictureFolder(const std::u16string& downloadFolder,
                             const std::u16string& albumFolderText);
Extension ExtensionFor(std::string_view contentType);
// One safe file name: a "/" in it becomes "-", and it is cut to the file systems' limit.
std::u16string BuildFileName(const NamingRules& rules, const std::u16string& description,
                             int sequenceNumber, const std::u16string& extension,
                             const std::u16string& albumFolderText);
std::u16string RandomName();
