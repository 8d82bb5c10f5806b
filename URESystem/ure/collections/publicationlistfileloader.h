#pragma once
// The loader of publication list files: a keyword file whose entries each
// name a publication's folder, file, titles, category, symbol and year (or
// a volume set with its volumes), after a language that holds for the
// entries after it. The loader checks the order of the keywords strictly
// and hands every finished entry to a collection loader; keywords it does
// not know are skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {
class CSession;
}

namespace ure {

// A misplaced keyword ("The Path keyword is in an invalid location ...")
// or an entry before any language.
SG_DECLARE_EXCEPTION(CPublicationListFileFormatException, sgutil::CFormatException);

// What a list fills.
class IPublicationCollectionLoader {
 public:
  virtual ~IPublicationCollectionLoader() = default;
  // One entry: where its file lies (association key, path below it, base
  // file name), its texts, year (0: none) and language, and for a volume set
  // the same three lists of its volumes. True when the collection took it.
  virtual bool AddEntry(const std::u16string& key, const std::u16string& path,
                        const std::u16string& baseFileName, const fenk::CFENKString& title,
                        const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                        const fenk::CFENKString& symbol, int32_t year, uint16_t language,
                        const std::vector<std::u16string>& volumeKeys,
                        const std::vector<std::u16string>& volumePaths,
                        const std::vector<std::u16string>& volumeBaseFileNames) = 0;
  virtual void SetTitle(const fenk::CFENKString& title) = 0;
  virtual void SetSymbol(const fenk::CFENKString& symbol) = 0;
};

// Reads the whole list file from the buffer; relative folders are taken
// against baseFolder. Entries handed over stay with the collection when a
// later keyword throws. Throws CPublicationListFileFormatException for a
// misplaced keyword, fenk::CLanguageSymbolNotFoundException for an
// unknown language, and what the document and the parse tables throw.
void LoadPublicationListFile(sgutil::CSession* session,
                             const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                             IPublicationCollectionLoader& loader,
                             const std::u16string& baseFolder);

}  // namespace ure
