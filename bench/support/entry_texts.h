#pragma once

#include <string>
#include <vector>

#include "download/queued_picture.h"

// count pictures of albums of 200, their addresses on imageUrl, texts as long as the site's, as the
// album view hands them over.
std::vector<QueuedPicture> MakeQueuedPictures(int count, const std::u16string& imageUrl);
