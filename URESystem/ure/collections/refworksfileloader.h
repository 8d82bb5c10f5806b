#pragma once
// The loader of the reference works list: a keyword file whose entries each
// name a reference work's folder, file, titles, category and symbol (or a
// volume set bracketed by its start and end keywords, with its volumes),
// after a language that holds for the entries after it. Every entry is
// handed over at its symbol, a volume set at its end.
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

// A misplaced keyword or an entry before any language.
SG_DECLARE_EXCEPTION(CRefworksFileFormatException, sgutil::CFormatException);

// What the reference works list fills.
class IReferenceWorkCollectionLoader {
 public:
  virtual ~IReferenceWorkCollectionLoader() = default;
  // As a publication list's entry, without a year. True when taken.
  virtual bool AddEntry(const std::u16string& key, const std::u16string& path,
                        const std::u16string& baseFileName, const fenk::CFENKString& title,
                        const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                        const fenk::CFENKString& symbol, uint16_t language,
                        const std::vector<std::u16string>& volumeKeys,
                        const std::vector<std::u16string>& volumePaths,
                        const std::vector<std::u16string>& volumeBaseFileNames) = 0;
  virtual void SetTitle(const fenk::CFENKString& title) = 0;
  virtual void SetSymbol(const fenk::CFENKString& symbol) = 0;
};

// Reads the whole list from the buffer; relative folders are taken against
// baseFolder. A volume set still open at the end is left out (traced).
// Throws CRefworksFileFormatException for a misplaced keyword,
// fenk::CLanguageSymbolNotFoundException for an unknown language, and what
// the document and the parse tables throw.
void LoadReferenceWorksListFile(sgutil::CSession* session,
                                const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                                IReferenceWorkCollectionLoader& loader,
                                const std::u16string& baseFolder);

}  // namespace ure
