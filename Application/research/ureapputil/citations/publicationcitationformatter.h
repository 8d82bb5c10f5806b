#pragma once
// CPublicationCitationFormatter: writes the fields of a publication citation
// as one FENK text (a caption, a reference line) in the style of the cited
// publication. The parts printed are chosen by its part list and the
// description format; every label, joiner, template, number word and
// separator comes from the publication's reference format info, so the same
// code writes citations in any language and style.
//
// Citation fields read (CPublicationCitationInfo numbers): 0, 1, 2 year,
// month, day; 4 and 3 the two issue numbers (parts 4, 5); 18, 19 range A
// (part 6); 6, 7 range B (part 7); 20, 21 pages; 10, 11 paragraphs; 16, 17
// chapters; 14, 15 verses; flag 4 pages carry paragraphs; flag 5 show the
// chapter. -1 is a field without value.
//
// Short years (template code 0xFB7A) depend on the current year, which the
// clock gives (the system clock unless one is given). One thread at a time.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/references/ipublicationcitationformatter.h"
#include "ureapputil/descriptions/documentdescriptionformat.h"

namespace ure {
class CPublicationCitationInfo;
class IPublicationReferenceFormatInfo;
}  // namespace ure

namespace ureapputil {

class CPublicationCitationFormatter : public ure::IPublicationCitationFormatter {
 public:
  // Answers the current calendar year.
  using FCurrentYear = std::function<int32_t()>;

  CPublicationCitationFormatter(const std::vector<uint32_t>& parts,
                                const CDocumentDescriptionFormat& format);
  CPublicationCitationFormatter(const std::vector<uint32_t>& parts,
                                const CDocumentDescriptionFormat& format, FCurrentYear currentYear);

  // Replaces the text with the citation. Exceptions of the reference
  // format info pass; a month name the language cannot give is written as
  // its number.
  void Format(fenk::CFENKString& text, const ure::CPublicationCitationInfo& citation,
              ure::IPublicationReferenceFormatInfo& formatInfo) override;
  // The part list, the fields a caller must fill.
  void GetRequestedFields(std::vector<int>& fields) override;

  // The text between general separators of the format info: a leading and
  // a trailing 0xFB58 mark a side that takes none.
  static fenk::CFENKString WrapInSeparators(const fenk::CFENKString& text,
                                            ure::IPublicationReferenceFormatInfo& formatInfo);

 private:
  class CRun;

  std::vector<uint32_t> m_parts;
  CDocumentDescriptionFormat m_format;
  FCurrentYear m_currentYear;
  bool m_chapterAndVersePrinted = false;
};

}  // namespace ureapputil
