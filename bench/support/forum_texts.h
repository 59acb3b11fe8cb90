#pragma once

#include <cstddef>
#include <string>

// Texts shaped like the forum site's, for the scan benchmarks: the markers where the site puts
// them, amid the markup, scripts and Chinese text a real page carries.

// An album list page of the bar with albums albums, its covers on imageUrl.
std::u16string AlbumPageText(const std::u16string& imageUrl, int albums);
// A picture list response of pictures pictures, descriptions escaped as the site escapes them.
std::u16string PictureListText(int pictures);
// About size bytes of a page in GBK: markup with Chinese text between the tags.
std::string GbkPageBytes(std::size_t size);
