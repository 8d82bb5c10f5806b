#pragma once
// The description suppliers of the four kinds of document: a Bible book, an
// outlined document (one with chapters), a periodical's document and any
// other. Each holds the citation of the whole document (filled when the
// supplier was made), the document's index (may be empty: descriptions
// then come from that citation alone) and the publication's reference
// format info, and fills a copy of the citation for every range it
// describes. One thread at a time.

#include <cstdint>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ure {
class IDocumentIndex;
class IPublicationReferenceFormatInfo;
}  // namespace ure

namespace ureapputil {

class CStandardDocumentDescriptionSupplier : public IDocumentDescriptionSupplier {
 public:
  CStandardDocumentDescriptionSupplier(
      const ure::CPublicationCitationInfo& citation, sgutil::TMngPointer<ure::IDocumentIndex> index,
      sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> info);
  ~CStandardDocumentDescriptionSupplier() override;

  CDocumentDescriptionFormat GetDescriptionFormat(int32_t kind) override;
  void GetDescription(fenk::CFENKString& text, int32_t kind,
                      const CDocumentDescriptionFormat& format, int32_t start,
                      int32_t length) override;

 protected:
  // The supplier's parts for the kind, those the format info defines.
  virtual std::vector<uint32_t> BuildPartList(int32_t kind);
  virtual CDocumentDescriptionFormat DefaultFormat(int32_t kind);
  // Fills the working citation for the whole document; false leaves it to
  // the page range.
  virtual bool DescribeWholeDocument(ure::CPublicationCitationInfo& citation);

  // Appends the part when the format info defines it.
  void Add(std::vector<uint32_t>& parts, uint32_t part);
  // Parts 6 (only without book and pages), 7, 8, 9.
  void AddLocation(std::vector<uint32_t>& parts);

  ure::IDocumentIndex* Index() { return m_index.Get(); }

 private:
  ure::CPublicationCitationInfo m_template;
  ure::CPublicationCitationInfo m_working;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> m_info;
  std::vector<uint32_t> m_parts;
  bool m_noBookAndNoPages = true;
};

class CPeriodicalDocumentDescriptionSupplier : public CStandardDocumentDescriptionSupplier {
 public:
  CPeriodicalDocumentDescriptionSupplier(
      const ure::CPublicationCitationInfo& citation, sgutil::TMngPointer<ure::IDocumentIndex> index,
      sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> info);

 protected:
  std::vector<uint32_t> BuildPartList(int32_t kind) override;

 private:
  // Parts 4 and 5 with an issue number, else part 3.
  void AddIssue(std::vector<uint32_t>& parts);

  bool m_hasIssueNumber = false;
};

class COutlineDocumentDescriptionSupplier : public CStandardDocumentDescriptionSupplier {
 public:
  using CStandardDocumentDescriptionSupplier::CStandardDocumentDescriptionSupplier;

 protected:
  std::vector<uint32_t> BuildPartList(int32_t kind) override;
  CDocumentDescriptionFormat DefaultFormat(int32_t kind) override;
  bool DescribeWholeDocument(ure::CPublicationCitationInfo& citation) override;
  virtual bool IsBibleBook() const { return false; }
};

class CBibleBookDocumentDescriptionSupplier : public COutlineDocumentDescriptionSupplier {
 public:
  using COutlineDocumentDescriptionSupplier::COutlineDocumentDescriptionSupplier;

 protected:
  std::vector<uint32_t> BuildPartList(int32_t kind) override;
  CDocumentDescriptionFormat DefaultFormat(int32_t kind) override;
  bool IsBibleBook() const override { return true; }
};

}  // namespace ureapputil
