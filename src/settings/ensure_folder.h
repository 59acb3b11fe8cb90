#pragma once

#include <string_view>

// True when, on return, the folder exists or the path is empty. Missing levels are created from
// the outermost inwards; "/" and "\" both separate levels and a doubled separator counts as one.
bool EnsureFolder(std::u16string_view path);
// True when a directory entry of that name exists and is a folder.
bool FolderExists(std::u16string_view path);

enum class FolderFitness {
    Usable,
    NotAFolder,    // the path names a file
    CannotBeMade,  // a level on the way is a file, or the nearest that exists cannot take a folder
    NotWritable,   // the folder exists, but no file can be made in it
};

// Whether files can be saved under path: it is a folder in which a file can be made, or the
// nearest level that exists is one, so the rest can be made later. Found by making and removing
// a file of a name of its own; no folder is made. An empty path is usable: it stands for the
// default folder.
FolderFitness CheckFolderForFiles(std::u16string_view path);
