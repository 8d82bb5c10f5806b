#pragma once
// The loader of the multimedia list ("Multimedia.list"): a keyword file of
// the collection's title and symbol and of entries, each a folder and base
// file name with an optional title, symbol and the library, publication and
// year it is restricted to. An entry is handed over at the next folder or
// at the end of the file, and only when it names a file.

#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {
class CSession;
}

namespace ure {

class IMultimediaManagerCollectionLoader;

// A misplaced keyword.
SG_DECLARE_EXCEPTION(CMultimediaFileFormatException, sgutil::CFormatException);

// Reads the whole list from the buffer; relative folders are taken against
// baseFolder. Throws CMultimediaFileFormatException for a misplaced keyword
// and what the document and the parse tables throw.
void LoadMultimediaFile(sgutil::CSession* session,
                        const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                        IMultimediaManagerCollectionLoader& loader,
                        const std::u16string& baseFolder);

}  // namespace ure
