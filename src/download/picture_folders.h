#pragma once

#include <string>

// Makes a run's picture folder when it is missing, looking at it only the first time the run asks:
// a picture file that later finds it gone makes it again. False when it cannot be made.
bool EnsurePictureFolder(const std::u16string& folder);
// A run begins: each folder is looked at again.
void ForgetPictureFolders();
