#pragma once
// A library on disk for the search tests: in a research folder, its
// information file with three cards (years and categories), its index with
// the word list and occurrence lists of a corpus of 80 documents per
// publication, and a publication file per entry whose documents hold the
// corpus's text with an index segment that counts its words.

#include <cstdint>
#include <memory>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "librarywriter/collationsystem.h"
#include "sgutil/core/mngpointer.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"

namespace ure {
class CBooleanStrategy;
class ILibrarian;
class IQueryCondition;
}  // namespace ure

namespace searchlibrary {

inline constexpr uint16_t kEnglish = 0;
inline constexpr uint32_t kPublications = 3;
// Enough documents with hits for a walk to ask its callback.
inline constexpr uint32_t kDocuments = 80;

// Copies of "b c" in a document; 0: the document has "b d" only.
uint32_t Pairs(uint32_t publication, uint32_t document);
// A document's text: one paragraph of its words, a blank between two, with
// the paragraph end code last. (The test unit's characters are all letters
// but the blank.)
std::u16string DocumentText(uint32_t publication, uint32_t document);
// "b AND c" as typed: the words around the fixed AND operator.
fenk::CFENKString BAndC();

class CSearchLibrary {
 public:
  CSearchLibrary();
  ~CSearchLibrary();
  CSearchLibrary(const CSearchLibrary&) = delete;
  CSearchLibrary& operator=(const CSearchLibrary&) = delete;

  ure::CLibrary& Library() { return *m_library; }
  sgutil::CSession* GetSession() { return m_system.GetSession(); }
  // The query parsed by the librarian's parser of the strategy; null when
  // it does not parse.
  static sgutil::TMngPointer<ure::IQueryCondition> Parse(ure::ILibrarian& librarian,
                                                         ure::CBooleanStrategy& strategy,
                                                         const fenk::CFENKString& query);

 private:
  std::u16string LibraryPath() { return m_research.Folder("RESEARCH") + u"\\Lib"; }
  void Put(const std::string& name, const std::string& bytes) {
    m_research.Put("RESEARCH", "Lib/" + name, bytes);
  }

  librarywriter::CCollationSystem m_system;
  testenvironment::CResearchDataAccess m_research;
  std::unique_ptr<ure::CLibrary> m_library;
};

}  // namespace searchlibrary
