#pragma once
// The pictures of the research editor inputs: two image lists filled with
// the program's publication and multimedia icons in a fixed order, and the
// index in the first list of a publication category's picture. An editor
// input wraps a filled list and an index in an image descriptor.
//
// Icons 12009 to 12047 are compiled into the program from
// resources/ureappshare.sgrc, each small (16 by 16, named by its number)
// and large (32 by 32, named "L" and its number). User-interface thread.

#include <cstdint>

namespace sgctls {
class CSGImageList;
}

namespace ureappshare {

// The publication list: 22 pictures; from index 2 on in pairs of a
// category's normal and alternative picture. False when the list cannot
// be created or an icon is missing or damaged.
bool CreateDocumentImageList(sgctls::CSGImageList& imageList, bool large);
// The multimedia list: 19 pictures.
bool CreateMultimediaImageList(sgctls::CSGImageList& imageList, bool large);
// Both with the screen depth given (bits per pixel times planes); below 8
// the lists are made with 16 colours and a mask.
bool CreateDocumentImageList(sgctls::CSGImageList& imageList, bool large, int32_t screenBits);
bool CreateMultimediaImageList(sgctls::CSGImageList& imageList, bool large, int32_t screenBits);

// The picture of the publication category numbered 1 to 12 (the second to
// the thirteenth category symbol, in their order of definition), its
// alternative one with the flag; true for a known category. Any other
// number gives index 0 (1 with the flag) and false.
bool GetPublicationIconIndex(int32_t category, bool alternative, int32_t& index);

}  // namespace ureappshare
