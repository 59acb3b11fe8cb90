#pragma once

#include <string>

// The temporary a picture goes through where it cannot be written without a name, or when it
// replaces a file: ".vantrel-<process id>-<n>.part" in its folder (given with its final "/").
std::string PictureTemporaryPath(const std::string& folder);
// Removes the picture temporaries that processes no longer running left in folder, the first
// time the current run writes into it.
void RemoveStalePictureTemporaries(const std::string& folder);
// A run begins: each folder is looked at and swept again before its first write.
void BeginPictureRun();
