#pragma once
// GetCachedVerseCitationIndex: the one verse citation index of a library,
// made on its first request and kept, with a reference to its library,
// until the program ends. Two managed pointers to one library object give
// one index. One thread at a time (the user-interface thread).

#include "sgutil/core/mngpointer.h"
#include "ureapputil/verses/versecitationindex.h"

namespace ure {
class ILibrary;
}

namespace ureapputil {

sgutil::TMngPointer<CVerseCitationIndex> GetCachedVerseCitationIndex(
    const sgutil::TMngPointer<ure::ILibrary>& library);

}  // namespace ureapputil
