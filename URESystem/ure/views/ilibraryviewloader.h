#pragma once
// ILibraryViewLoader: how a view file fills a library view, one call per
// structural element in file order. Every add operation appends its items
// under the section open at the time of the call. Years, issue numbers,
// months, days and sort codes are 0 when not given; sort codes are 1/2 by
// date and 3/4 by title, ascending/descending. Deferred items resolve
// themselves when first asked instead of being checked against the library
// while loading. Missing publications, documents and ids never fail a load.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/references/documenttextreference.h"

namespace ure {

class ILibraryViewLoader {
 public:
  virtual ~ILibraryViewLoader() = default;

  virtual void AddPublication(const fenk::CFENKString& symbol, int32_t year,
                              const fenk::CFENKString& title, const fenk::CFENKString& icon,
                              int32_t tocGroup, int32_t tocOrder, int32_t tocSection,
                              bool deferred) = 0;
  // number is 1-based.
  virtual void AddPublicationByNumber(int32_t number, const fenk::CFENKString& title,
                                      const fenk::CFENKString& icon, int32_t tocGroup,
                                      int32_t tocOrder, int32_t tocSection, bool deferred) = 0;
  virtual void AddCategory(const fenk::CFENKString& category, const fenk::CFENKString& icon,
                           int32_t firstYear, int32_t lastYear,
                           const std::vector<fenk::CFENKString>& excluded, int32_t firstSort,
                           int32_t secondSort, bool deferred) = 0;
  virtual void AddDocuments(const std::vector<CDocumentTextReference>& references,
                            const fenk::CFENKString& icon, int32_t firstSort, int32_t secondSort,
                            bool deferred) = 0;
  virtual void AddDocumentIds(const std::vector<uint32_t>& ids, const fenk::CFENKString& icon,
                              int32_t firstSort, int32_t secondSort, bool deferred) = 0;
  virtual void AddDocumentClassification(uint16_t classification, const fenk::CFENKString& icon,
                                         int32_t firstYear, int32_t lastYear, int32_t firstSort,
                                         int32_t secondSort, bool deferred) = 0;
  // The table-of-contents entries of one periodical publication; deferred
  // is not used.
  virtual void AddIssue(const fenk::CFENKString& symbol, int32_t year, int32_t issueNumber,
                        int32_t issueMonth, int32_t issueDay, const fenk::CFENKString& icon,
                        int32_t tocGroup, int32_t tocOrder, int32_t tocSection, bool deferred) = 0;
  virtual void AddDocument(const CDocumentTextReference& reference, const fenk::CFENKString& title,
                           const fenk::CFENKString& icon, bool deferred) = 0;
  virtual void AddDocumentId(uint32_t id, const fenk::CFENKString& title,
                             const fenk::CFENKString& icon, bool deferred) = 0;
  // A nonzero kind gives the view a root item of that kind.
  virtual void SetRootKind(int32_t kind) = 0;
  // Opens a section: the items added until its EndSection are its
  // children. A section that receives no child is removed again.
  virtual void AddSection(const fenk::CFENKString& title, const fenk::CFENKString& icon,
                          int32_t kind) = 0;
  // Throws std::out_of_range when no section (not even the top level) is
  // open.
  virtual void EndSection() = 0;
  virtual void SetTitle(const fenk::CFENKString& title) = 0;
  virtual void SetSymbol(const fenk::CFENKString& symbol) = 0;
};

}  // namespace ure
