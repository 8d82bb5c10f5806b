#pragma once
// CResearchLink: a text range of one document, named by library, collection,
// language and document id, as it leaves the program in a copied hyperlink
// ("rslink:?collection=...&lib=...&docid=...&beginpos=..."). The program
// only writes these texts; FormatResearchLink gives one.
//
// A plain value; string getters return copies. Any thread may format a
// link; formatting a language reads the default session's languages.

#include <cstdint>
#include <string>

#include "sgutil/files/documentrangelink.h"

namespace ure {

class CResearchLink : public sgutil::CDocumentRangeLink {
 public:
  CResearchLink() = default;
  CResearchLink(const CResearchLink&) = default;
  CResearchLink& operator=(const CResearchLink&) = default;
  ~CResearchLink() override;

  // The language of the linked text; 0xFFFF for none.
  virtual uint16_t GetLanguage() const { return static_cast<uint16_t>(m_language); }
  virtual void SetLanguage(uint16_t language) { m_language = language; }
  virtual std::u16string GetLibrary() const { return m_library; }
  virtual void SetLibrary(const std::u16string& library) { m_library = library; }
  virtual std::u16string GetCollection() const { return m_collection; }
  virtual void SetCollection(const std::u16string& collection) { m_collection = collection; }

  // The document's id (not its number); -1 when unset.
  int32_t GetDocumentId() const { return m_documentId; }
  void SetDocumentId(int32_t documentId) { m_documentId = documentId; }

 private:
  int32_t m_documentId = -1;
  int32_t m_language = 0xFFFF;
  std::u16string m_library;
  std::u16string m_collection;
};

// The link's text: "rslink:?" and the parameters that are set, joined by
// "&". Strings are percent-encoded (UTF-8, everything but letters, digits
// and "-._~"), so a value holding "&", "=", "+" or "%" reads back as it is;
// a value of plain letters and digits is written unchanged. Numbers are
// written as unsigned 32-bit decimals. The language is written by its
// symbol; an index the languages information does not define is left out.
std::u16string FormatResearchLink(const CResearchLink& link);

}  // namespace ure
