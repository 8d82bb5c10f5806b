/*
 * Turns a citation and a document index into formatted citation text. GetDescription copies the
 * citation, fills in numbers for the whole document or for a passage, and hands the result with a
 * part list to the formatter. The derived suppliers differ in which parts they list, in their
 * default format and in how they describe a whole document. m_working and m_parts are rewritten
 * during calls, so one supplier cannot serve two calls at the same time.
 */
#include "ureapputil/descriptions/documentdescriptionsuppliers.h"

#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/citations/publicationcitationformatter.h"

namespace ureapputil {

namespace descriptionsuppliers {

using EPart = CDocumentDescriptionFormat::EPart;

// Citation numbers and flags the whole-document descriptions set.
enum : uint32_t {
  kVerseFirst = 14,
  kVerseLast = 15,
  kChapterFirst = 16,
  kChapterLast = 17,
  kPageFirst = 20,
  kPageLast = 21,
};
// Passed to SetFlag, not SetNumber, so it is counted apart from the numbers above.
constexpr uint32_t kShowChapterFlag = 5;

}  // namespace descriptionsuppliers

using namespace descriptionsuppliers;

// --- Standard ---------------------------------------------------------------

CStandardDocumentDescriptionSupplier::CStandardDocumentDescriptionSupplier(
    const ure::CPublicationCitationInfo& citation, sgutil::TMngPointer<ure::IDocumentIndex> index,
    sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> info)
    : m_template(citation), m_index(std::move(index)), m_info(std::move(info)) {
  if (m_index != nullptr) {
    int32_t value = 0;
    int32_t first = 0;
    int32_t last = 0;
    // True only if the index has neither property 3 nor a page range. The values read are dropped;
    // only their presence matters.
    m_noBookAndNoPages =
        !m_index->GetDocumentProperty3(value) && !m_index->GetDocumentPageRange(first, last);
  }
}

CStandardDocumentDescriptionSupplier::~CStandardDocumentDescriptionSupplier() = default;

// Lists a part only if the publication has a format for it. Without format information every list
// built through this method stays empty.
void CStandardDocumentDescriptionSupplier::Add(std::vector<uint32_t>& parts, uint32_t part) {
  if (m_info != nullptr && m_info->HasFormat(static_cast<int>(part))) parts.push_back(part);
}

void CStandardDocumentDescriptionSupplier::AddLocation(std::vector<uint32_t>& parts) {
  // Range A stands in for a location only when the document has neither of the two things checked
  // in the constructor.
  if (m_noBookAndNoPages) Add(parts, EPart::kRangeA);
  Add(parts, EPart::kRangeB);
  Add(parts, EPart::kPages);
  Add(parts, EPart::kParagraphs);
}

// The order of the calls is the order of the parts in the list. An unknown kind gives an empty
// list.
std::vector<uint32_t> CStandardDocumentDescriptionSupplier::BuildPartList(int32_t kind) {
  std::vector<uint32_t> parts;
  switch (kind) {
    case 0:
      Add(parts, EPart::kPublicationTitle);
      AddLocation(parts);
      Add(parts, EPart::kDocumentTitle);
      break;
    case 1:
      Add(parts, EPart::kPublicationTitle);
      AddLocation(parts);
      break;
    case 2:
    case 3:
      Add(parts, EPart::kPublicationTitle);
      break;
    case 4:
      Add(parts, EPart::kPublicationTitle);
      Add(parts, EPart::kDocumentTitle);
      break;
    case 5:
      Add(parts, EPart::kDocumentTitle);
      break;
    case 6:
      Add(parts, EPart::kDocumentTitle);
      AddLocation(parts);
      break;
    case 7:
      AddLocation(parts);
      break;
    default:
      break;
  }
  return parts;
}

CDocumentDescriptionFormat CStandardDocumentDescriptionSupplier::DefaultFormat(int32_t kind) {
  // Label style 1 goes to the two kinds that give a location without the publication title.
  return CDocumentDescriptionFormat(0, kind == 6 || kind == 7 ? 1 : 0, 0, 0, 0, 0);
}

CDocumentDescriptionFormat CStandardDocumentDescriptionSupplier::GetDescriptionFormat(
    int32_t kind) {
  CDocumentDescriptionFormat format = DefaultFormat(kind);
  m_parts = BuildPartList(kind);
  format.Parts = m_parts;
  return format;
}

// False tells GetDescription to fall back to the page range.
bool CStandardDocumentDescriptionSupplier::DescribeWholeDocument(ure::CPublicationCitationInfo&) {
  return false;
}

void CStandardDocumentDescriptionSupplier::GetDescription(fenk::CFENKString& text, int32_t kind,
                                                          const CDocumentDescriptionFormat& format,
                                                          int32_t start, int32_t length) {
  // Starts from the untouched citation each time, so numbers set for an earlier range cannot leak
  // into this one.
  m_working = m_template;
  if (format.Parts.empty()) m_parts = BuildPartList(kind);
  // Parts given in the format win, and the kind then has no influence on the text. The list is
  // built from the kind only when the format names none.
  const std::vector<uint32_t>& parts = format.Parts.empty() ? m_parts : format.Parts;
  // Without an index the citation made with the supplier describes the
  // document as it is.
  if (m_index != nullptr) {
    // This pair means the whole document, and it is what CResearchCaptionSupplier::GetCaption()
    // without arguments sends.
    if (start == 0 && length == -1) {
      if (!DescribeWholeDocument(m_working)) {
        // Only a page range the index has; the outputs are not written
        // otherwise.
        int32_t first = ure::CPublicationCitationInfo::kNotSet;
        int32_t last = ure::CPublicationCitationInfo::kNotSet;
        if (m_index->GetDocumentPageRange(first, last) &&
            first != ure::CPublicationCitationInfo::kNotSet) {
          m_working.SetNumber(kPageFirst, first);
          // Pages 12 to 15 set both numbers; a document on page 12 alone sets only the first.
          if (last != first) m_working.SetNumber(kPageLast, last);
        }
      }
    } else {
      // A passage gets its numbers from the index, with the builder told which parts are wanted.
      ure::CPublicationCitationBuilder builder(parts);
      builder.BuildFromDocumentIndex(*m_index, start, length, m_working);
    }
  }
  // Cleared before the check below, so without format information the caller gets an empty text
  // and not its old content.
  text.clear();
  if (m_info == nullptr) return;
  CPublicationCitationFormatter formatter(parts, format);
  formatter.Format(text, m_working, *m_info);
}

// --- Periodical -------------------------------------------------------------

CPeriodicalDocumentDescriptionSupplier::CPeriodicalDocumentDescriptionSupplier(
    const ure::CPublicationCitationInfo& citation, sgutil::TMngPointer<ure::IDocumentIndex> index,
    sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> info)
    : CStandardDocumentDescriptionSupplier(citation, index, std::move(info)) {
  int32_t value = 0;
  m_hasIssueNumber = index != nullptr && index->GetDocumentProperty8(value);
}

void CPeriodicalDocumentDescriptionSupplier::AddIssue(std::vector<uint32_t>& parts) {
  // A scratch list used as a probe: it stays empty if the publication has no format for the second
  // issue number.
  std::vector<uint32_t> secondIssue;
  Add(secondIssue, EPart::kSecondIssueNumber);
  // Issue numbers and date exclude each other. The second number is certain to be listed here, the
  // first only if it has a format; a document without an issue number, or a publication without
  // the second format, gets the date.
  if (m_hasIssueNumber && !secondIssue.empty()) {
    Add(parts, EPart::kFirstIssueNumber);
    parts.push_back(EPart::kSecondIssueNumber);
  } else {
    Add(parts, EPart::kDate);
  }
}

std::vector<uint32_t> CPeriodicalDocumentDescriptionSupplier::BuildPartList(int32_t kind) {
  std::vector<uint32_t> parts;
  switch (kind) {
    case 0:
      Add(parts, EPart::kPublicationTitle);
      AddIssue(parts);
      AddLocation(parts);
      Add(parts, EPart::kDocumentTitle);
      break;
    case 1:
      Add(parts, EPart::kPublicationTitle);
      AddIssue(parts);
      AddLocation(parts);
      break;
    case 3:
      Add(parts, EPart::kPublicationTitle);
      AddIssue(parts);
      break;
    case 4:
      Add(parts, EPart::kPublicationTitle);
      AddIssue(parts);
      Add(parts, EPart::kDocumentTitle);
      break;
    default:
      // Kinds 2, 5, 6 and 7 carry no issue or date and use the standard lists.
      return CStandardDocumentDescriptionSupplier::BuildPartList(kind);
  }
  return parts;
}

// --- Outline and Bible book ---------------------------------------------------

std::vector<uint32_t> COutlineDocumentDescriptionSupplier::BuildPartList(int32_t kind) {
  std::vector<uint32_t> parts;
  switch (kind) {
    // Kinds 0 and 1 give the same list here: chapters and verses take the place of the standard
    // location, and the document title is not added.
    case 0:
    case 1:
      Add(parts, EPart::kPublicationTitle);
      if (IsBibleBook()) Add(parts, EPart::kRangeB);
      Add(parts, EPart::kChapters);
      Add(parts, EPart::kVerses);
      break;
    case 6:
      Add(parts, EPart::kDocumentTitle);
      Add(parts, EPart::kChapters);
      Add(parts, EPart::kVerses);
      break;
    case 7:
      Add(parts, EPart::kChapters);
      Add(parts, EPart::kVerses);
      break;
    default:
      return CStandardDocumentDescriptionSupplier::BuildPartList(kind);
  }
  return parts;
}

CDocumentDescriptionFormat COutlineDocumentDescriptionSupplier::DefaultFormat(int32_t) {
  CDocumentDescriptionFormat format(0, 1, 0, 0, 0, 0);
  // In each pair the first part takes precedence, so pages give way to chapters and to range B.
  format.PrimaryPairs = {{EPart::kChapters, EPart::kPages}, {EPart::kRangeB, EPart::kPages}};
  return format;
}

bool COutlineDocumentDescriptionSupplier::DescribeWholeDocument(
    ure::CPublicationCitationInfo& citation) {
  // Needs an index; GetDescription calls this only after checking that there is one.
  ure::IDocumentIndex& index = *Index();
  // Also keeps GetChapter(first, 0) and count - 1 below within range, since a count of 0 leaves
  // here.
  if (!index.HasChapters() || !index.HasVerses() || index.GetChapterCount() == 0) return false;
  const uint32_t count = index.GetChapterCount();
  ure::IDocumentIndex::CChapterInfo first;
  index.GetChapter(first, 0);
  if (count == 1) {
    // A book of one chapter is described by its verses alone; a document
    // that holds one chapter of a longer book (a text given in part) names
    // that chapter, or its verses would read as the first chapter's.
    const bool named = first.GetNumber() != 1;
    citation.SetNumber(kChapterFirst, named ? first.GetNumber() : 1);
    citation.SetNumber(kVerseFirst, 1);
    // A single chapter 1 with 25 verses gives verses 1 to 25 with the flag 0; a single chapter 3
    // gives chapter 3 with the flag 1. No last chapter is set in either case.
    citation.SetFlag(kShowChapterFlag, named ? 1 : 0);
    citation.SetNumber(kVerseLast, first.GetVerseCount());
    return true;
  }
  ure::IDocumentIndex::CChapterInfo last;
  index.GetChapter(last, count - 1);
  citation.SetNumber(kChapterFirst, first.GetNumber());
  // A Bible book whose first chapter has no verses, or has text before them, starts at verse 0
  // instead of 1.
  const bool fromTitle =
      IsBibleBook() && (first.GetVerseCount() == 0 || first.GetLeadTextLength() > 0);
  citation.SetNumber(kVerseFirst, fromTitle ? 0 : 1);
  citation.SetNumber(kChapterLast, last.GetNumber());
  // The last verse is counted in the last chapter: chapters 1 to 4, the fourth with 23 verses, run
  // from 1:1 to 4:23.
  citation.SetNumber(kVerseLast, last.GetVerseCount());
  return true;
}

std::vector<uint32_t> CBibleBookDocumentDescriptionSupplier::BuildPartList(int32_t kind) {
  return COutlineDocumentDescriptionSupplier::BuildPartList(kind);
}

CDocumentDescriptionFormat CBibleBookDocumentDescriptionSupplier::DefaultFormat(int32_t kind) {
  CDocumentDescriptionFormat format = COutlineDocumentDescriptionSupplier::DefaultFormat(kind);
  // The only difference from the outline format; label style and primary pairs are kept.
  format.NumberStyle = 1;
  return format;
}

}  // namespace ureapputil
