#pragma once
// CELQBibleBookPrefaceInfo: the book prefaces of the "ELQ" Bible version in
// one language, read from "BIBLE_IN.TRO" in the language's folder (the
// data-access key "LANGUAGE" of a session): a FENK string file whose entry
// b (1 to 66) is the preface of book b; entry 0 is not read, a missing or
// empty entry is an empty preface (docs/formats/bible.md).
//
// The constructor takes the book count from the session's Bible
// information of "ELQ", reads the file whole and registers it as a
// critical file, or throws: CInvalidLanguageIndexException for an index
// without a language, the data access's and document reader's exceptions
// for a missing or malformed file. Afterwards the object never changes.

#include <cstdint>
#include <vector>

#include "fenkboimp/bible/ibiblebookprefaceinfo.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CELQBibleBookPrefaceInfo : public IBibleBookPrefaceInfo {
 public:
  CELQBibleBookPrefaceInfo(sgutil::CSession* session, uint16_t language);
  ~CELQBibleBookPrefaceInfo() override;
  CELQBibleBookPrefaceInfo(const CELQBibleBookPrefaceInfo&) = delete;
  CELQBibleBookPrefaceInfo& operator=(const CELQBibleBookPrefaceInfo&) = delete;

  CFENKString GetBookPreface(uint32_t book) const override;

 private:
  // Index book - 1.
  std::vector<CFENKString> m_prefaces;
};

}  // namespace fenk
