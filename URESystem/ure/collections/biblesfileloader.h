#pragma once
// The loader of the Bibles list: a keyword file whose entries each name a
// Bible's folder, file, titles, category, symbol and year, after a language
// that holds for the entries after it. An entry is handed over at the next
// folder, at a language or at the end of the file.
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

// A misplaced keyword or an entry before any language.
SG_DECLARE_EXCEPTION(CBiblesFileFormatException, sgutil::CFormatException);

// What the Bibles list fills.
class IBibleCollectionLoader {
 public:
  virtual ~IBibleCollectionLoader() = default;
  // One Bible: where its file lies, its texts, year (0: none) and language.
  // True when taken.
  virtual bool AddEntry(const std::u16string& key, const std::u16string& path,
                        const std::u16string& baseFileName, const fenk::CFENKString& title,
                        const fenk::CFENKString& shortTitle, const fenk::CFENKString& category,
                        const fenk::CFENKString& symbol, int32_t year, uint16_t language) = 0;
  virtual void SetTitle(const fenk::CFENKString& title) = 0;
  virtual void SetSymbol(const fenk::CFENKString& symbol) = 0;
};

// Reads the whole list from the buffer; relative folders are taken against
// baseFolder. Throws CBiblesFileFormatException for a misplaced keyword,
// fenk::CLanguageSymbolNotFoundException for an unknown language, and what
// the document and the parse tables throw.
void LoadBiblesListFile(sgutil::CSession* session,
                        const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                        IBibleCollectionLoader& loader, const std::u16string& baseFolder);

}  // namespace ure
