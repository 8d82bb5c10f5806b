#pragma once
// The loader of the list of libraries: a keyword file whose entries each
// name a library's folder, file name, title and symbol, in a language that
// a language paragraph anywhere sets for the entries after it. An entry is
// handed over at its symbol; folder, file name and title carry over to the
// next entry until it gives its own.
#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {
class CSession;
}

namespace ure {

class ICollectionIDProvider;

// A misplaced keyword ("The Path keyword is in an invalid location ...").
SG_DECLARE_EXCEPTION(CLibrariesFileFormatException, sgutil::CFormatException);

// What the list of libraries fills.
class ILibraryCollectionLoader {
 public:
  virtual ~ILibraryCollectionLoader() = default;
  // One library (language 0xFFFF: none given); a kept one takes its id from
  // the provider.
  virtual void AddLibrary(const std::u16string& path, const std::u16string& fileName,
                          const fenk::CFENKString& title, const fenk::CFENKString& symbol,
                          uint16_t language, ICollectionIDProvider& provider) = 0;
};

// Reads the whole list from the buffer; relative folders are taken against
// baseFolder. Throws CLibrariesFileFormatException for a misplaced keyword,
// fenk::CLanguageSymbolNotFoundException for an unknown language, and what
// the document, the parse tables and the loader throw.
void LoadLibrariesFile(sgutil::CSession* session,
                       const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                       ILibraryCollectionLoader& loader, ICollectionIDProvider& provider,
                       const std::u16string& baseFolder);

}  // namespace ure
