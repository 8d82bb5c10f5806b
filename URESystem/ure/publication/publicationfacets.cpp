// The periodical, volume-set and outline facets of CPublication.

#include <algorithm>
#include <stdexcept>

#include "ure/library/ilibraryindex.h"
#include "ure/publication/publication.h"
#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/libraryindex/indexeddocumentinfo.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure {

namespace {

constexpr const char16_t* kFacetsSource = u"publication";

// Folds "not known" (negative) into 0, so the result no longer tells an absent value from a stored
// 0. Callers that need the difference test the sign of the raw value themselves, as IssueKey does
// for the date parts and the number.
uint32_t Known(int32_t value) { return value < 0 ? 0 : static_cast<uint32_t>(value); }

// Checked access for issue numbers that come from callers: an index at or past the end throws
// std::out_of_range, and so does index 0 on an empty list.
template <class T>
const T& At(const std::vector<T>& list, uint32_t index) {
  if (index >= list.size()) throw std::out_of_range("invalid vector<T> subscript");
  return list[index];
}

}  // namespace

// --- The periodical facet ------------------------------------------------------------

CPublication::SIssueKey CPublication::IssueKey(uint32_t document) {
  SIssueKey key;
  SIndexQuestion question;
  // The linked library section answers first; the document's own properties are read only when no
  // section is linked. Both branches must fill the key by the same rules, or the issue boundaries
  // would depend on whether a library is connected.
  if (IIndexedDocumentInfo* info = LinkedSection(m_documentInfoSection, question)) {
    const auto publication = static_cast<uint32_t>(m_libraryPublicationIndex);
    const bool anyPart = info->GetDate(publication, document, key.year, key.month, key.day);
    // A date counts as present only with a month. A document that carries just the year 1985 keeps
    // key.year = 1985 but is treated as undated.
    key.datePresent = anyPart && key.month != 0;
    key.numbered = info->GetValue6(publication, document, key.number);
    return key;
  }
  const CResearchDocumentProperties properties = GetDocumentProperties(document);
  const bool anyPart =
      properties.GetYear() >= 0 || properties.GetMonth() >= 0 || properties.GetDay() >= 0;
  key.year = Known(properties.GetYear());
  key.month = Known(properties.GetMonth());
  key.day = Known(properties.GetDay());
  key.datePresent = anyPart && key.month != 0;
  key.numbered = properties.GetFourthValue() >= 0;
  key.number = Known(properties.GetFourthValue());
  return key;
}

// Splits the documents, in one pass, into runs that form the issues. Entry i of m_issueFirsts is
// the first document of issue i and entry i of m_issueCounts its length. Undated documents
// numbered 1, 1, 2 give firsts {0, 2} and counts {2, 1}. The other issue functions call this
// first; later calls return at once.
void CPublication::BuildIssueTables() {
  if (m_issuesBuilt) return;
  m_issueFirsts.clear();
  m_issueCounts.clear();
  m_numberedIssues.clear();
  m_datedIssues.clear();
  // Both flags start true and the date at zero so that document 0 starts an issue whatever it
  // carries. Every document therefore belongs to some issue.
  bool previousDatePresent = true;
  bool previousNumbered = true;
  uint32_t year = 0;
  uint32_t month = 0;
  uint32_t day = 0;
  uint32_t number = 0;
  uint32_t inIssue = 0;
  const uint32_t count = GetDocumentCount();
  for (uint32_t d = 0; d < count; ++d) {
    const SIssueKey key = IssueKey(d);
    bool starts = false;
    if (key.datePresent) {
      previousDatePresent = true;
      // Once a numbered issue exists, a numbered document's date no longer splits: number 5 of 1
      // March followed by number 5 of 8 March stays one issue. Unnumbered documents split on each
      // change of year, month or day.
      if ((key.numbered && m_numberedIssues.empty()) ||
          (!key.numbered && (key.year != year || key.month != month || key.day != day))) {
        starts = true;
      }
      year = key.year;
      month = key.month;
      day = key.day;
    } else {
      // Only the first of a run of undated documents can start an issue here. Zeroing the date
      // afterwards makes the next dated, unnumbered document differ from it and so start a new
      // issue.
      if (m_numberedIssues.empty() && previousDatePresent) starts = true;
      previousDatePresent = false;
      year = month = day = 0;
    }
    if (key.numbered) {
      previousNumbered = true;
      if (key.number != number) starts = true;
      number = key.number;
    } else {
      // The change from numbered to unnumbered starts an issue once; the unnumbered documents that
      // follow are split by date alone.
      if (previousNumbered) starts = true;
      previousNumbered = false;
      number = 0;
    }
    if (starts) {
      // An issue's length is known only when the next one starts, so the counts run one entry
      // behind the firsts. At document 0 no issue is open yet and there is nothing to close.
      if (d != 0) {
        m_issueCounts.push_back(inIssue);
        inIssue = 0;
      }
      if (key.numbered) {
        m_numberedIssues.push_back({key.number, key.month, key.day});
      } else {
        // The key is month * 100 + day, so 14 March gives 314; the year is no part of it, and a
        // later issue with the same key replaces the earlier. The size of m_issueFirsts is this
        // issue's index only because its own entry is pushed afterwards.
        m_datedIssues[key.month * 100 + key.day] = static_cast<uint32_t>(m_issueFirsts.size());
      }
      m_issueFirsts.push_back(d);
    }
    ++inIssue;
  }
  // Closes the last issue. Without documents nothing is open and both tables stay empty.
  if (inIssue != 0) m_issueCounts.push_back(inIssue);
  // Set last, so that an exception while reading a document leaves the tables marked unbuilt and
  // the next call clears them and starts over.
  m_issuesBuilt = true;
}

bool CPublication::DocumentPage(uint32_t document, bool last, uint32_t& page) {
  SIndexQuestion question;
  if (IIndexedDocumentInfo* info = LinkedSection(m_documentInfoSection, question)) {
    uint32_t first = 0;
    uint32_t final = 0;
    // The two sources mark a missing page differently: the library section by 0, the document's
    // properties by a negative value.
    if (!info->GetRange(static_cast<uint32_t>(m_libraryPublicationIndex), document, first, final)) {
      return false;
    }
    page = last ? final : first;
    return page != 0;
  }
  const CResearchDocumentProperties properties = GetDocumentProperties(document);
  const int32_t value = last ? properties.GetLastPage() : properties.GetFirstPage();
  if (value < 0) return false;
  page = static_cast<uint32_t>(value);
  return true;
}

// Compares the last page of the first issue with the first page of the last one. If the first ends
// on page 32 and the last begins on page 3, numbering restarts and the answer is true; if the last
// begins on page 353, it runs on. A missing page on either side gives false.
bool CPublication::ArePagesNumberedPerIssue() {
  BuildIssueTables();
  if (m_issueFirsts.empty() || m_issueCounts.empty() || m_issueCounts[0] == 0) return false;
  uint32_t firstIssueLast = 0;
  uint32_t lastIssueFirst = 0;
  return DocumentPage(m_issueFirsts[0] + m_issueCounts[0] - 1, true, firstIssueLast) &&
         DocumentPage(m_issueFirsts.back(), false, lastIssueFirst) &&
         lastIssueFirst < firstIssueLast;
}

uint32_t CPublication::GetIssueCount() {
  BuildIssueTables();
  return static_cast<uint32_t>(m_issueFirsts.size());
}

void CPublication::GetIssueNumber(uint32_t issue, uint32_t& value) {
  BuildIssueTables();
  // Called for its range check alone: an invalid issue throws even when no issue is numbered and
  // the answer would be 0.
  At(m_issueFirsts, issue);
  value = m_numberedIssues.empty() ? 0 : At(m_numberedIssues, issue).number;
}

void CPublication::GetIssueDate(uint32_t issue, uint32_t& month, uint32_t& day) {
  BuildIssueTables();
  const uint32_t first = At(m_issueFirsts, issue);
  if (!m_numberedIssues.empty()) {
    const SNumberedIssue& record = At(m_numberedIssues, issue);
    month = record.month;
    day = record.day;
    return;
  }
  // Without numbered issues the date is read again from the issue's first document; an undated
  // issue answers 0 for both parts.
  const SIssueKey key = IssueKey(first);
  month = key.datePresent ? key.month : 0;
  day = key.datePresent ? key.day : 0;
}

uint32_t CPublication::GetIssueDocumentCount(uint32_t issue) {
  BuildIssueTables();
  return At(m_issueCounts, issue);
}

// Documents of an issue are consecutive, so the k-th, counted from 0, is found by addition. Only
// the issue is checked; k is the caller's to keep below GetIssueDocumentCount(issue).
uint32_t CPublication::GetIssueDocument(uint32_t issue, uint32_t k) {
  BuildIssueTables();
  return At(m_issueFirsts, issue) + k;
}

// Binary search over the ascending first documents. With firsts {0, 4, 9} and counts {4, 5, 3},
// document 6 meets issue 1 at once and gets offset 2. A document past the last issue returns false
// with both outputs 0.
bool CPublication::FindIssueOfDocument(uint32_t document, uint32_t& issue, uint32_t& offset) {
  BuildIssueTables();
  issue = 0;
  offset = 0;
  // Over [low, high): no issue index below 0 is ever formed.
  size_t low = 0;
  size_t high = std::min(m_issueFirsts.size(), m_issueCounts.size());
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const uint32_t first = m_issueFirsts[middle];
    // Must be tested before the subtraction below, which would wrap for a document ahead of this
    // issue.
    if (document < first) {
      high = middle;
    } else if (document - first < m_issueCounts[middle]) {
      issue = static_cast<uint32_t>(middle);
      offset = document - first;
      return true;
    } else {
      low = middle + 1;
    }
  }
  return false;
}

bool CPublication::FindIssueByNumber(uint32_t number, uint32_t& issue) {
  BuildIssueTables();
  for (size_t i = 0; i < m_numberedIssues.size(); ++i) {
    // The first issue with the number wins; on a miss the output is left as it was.
    if (m_numberedIssues[i].number == number) {
      issue = static_cast<uint32_t>(i);
      return true;
    }
  }
  return false;
}

// Numbered issues are searched first, in order, then the unnumbered ones through the month * 100 +
// day key. On a miss the output is left as it was.
bool CPublication::FindIssueByDate(uint32_t month, uint32_t day, uint32_t& issue) {
  BuildIssueTables();
  for (size_t i = 0; i < m_numberedIssues.size(); ++i) {
    if (m_numberedIssues[i].month == month && m_numberedIssues[i].day == day) {
      issue = static_cast<uint32_t>(i);
      return true;
    }
  }
  const auto dated = m_datedIssues.find(month * 100 + day);
  if (dated == m_datedIssues.end()) return false;
  issue = dated->second;
  return true;
}

std::vector<uint32_t> CPublication::FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage,
                                                        uint32_t issue) {
  BuildIssueTables();
  const uint32_t first = At(m_issueFirsts, issue);
  const uint32_t count = At(m_issueCounts, issue);
  std::vector<uint32_t> documents = FindDocumentsByPage(firstPage, lastPage);
  // Narrows the page search over the whole publication to the issue's run, keeping its order.
  // Testing d < first beforehand keeps d - first from wrapping.
  std::erase_if(documents, [&](uint32_t d) { return d < first || d - first >= count; });
  return documents;
}

// --- The volume-set facet --------------------------------------------------------------

void CPublication::GetVolumeOfDocument(uint32_t document, uint32_t& volume,
                                       uint32_t& volumeDocument) {
  // A publication is presented as a set of one volume, number 0, that holds all its documents
  // under their own numbers.
  if (document >= GetDocumentCount()) throw CDocumentInvalidIndexException(kFacetsSource, __LINE__);
  volume = 0;
  volumeDocument = document;
}

void CPublication::GetVolumeSymbol(std::u16string& symbol, uint32_t volume) {
  if (volume != 0) throw CVolumeInvalidIndexException(kFacetsSource, __LINE__);
  symbol = GetSymbol();
}

// The one volume is a second CPublication over the same files, made on the first call and shared
// by later ones. The volume number has no effect on the answer.
sgutil::TMngPointer<IPublication> CPublication::GetVolume(uint32_t /*volume*/) {
  if (m_volume == nullptr) {
    auto* made = new CPublication(m_session, m_location, m_folder, m_fileName, m_reference);
    sgutil::TMngPointer<IPublication> volume(made);
    // The volume's multimedia manager works over this publication's files
    // and for its library, as this publication's own does.
    if (!(m_multimediaFactory == nullptr)) made->SetMultimediaManagerFactory(m_multimediaFactory);
    made->SetLibrarySymbol(m_librarySymbol);
    // The library links are handed over one by one, each only if this publication holds it, and
    // all under the same publication index.
    if (m_libraryIndex.Lock() != nullptr) {
      made->ConnectLibraryIndex(m_libraryIndex, m_libraryPublicationIndex);
    }
    if (!(m_titlesSection.held == nullptr)) {
      made->SetTitlesSection(m_titlesSection.held, m_libraryPublicationIndex);
    }
    if (!(m_documentInfoSection.held == nullptr)) {
      made->SetDocumentInfoSection(m_documentInfoSection.held, m_libraryPublicationIndex);
    }
    if (!(m_documentIDSection.held == nullptr)) {
      made->SetDocumentIDSection(m_documentIDSection.held, m_libraryPublicationIndex);
    }
    if (!(m_classificationSection.held == nullptr)) {
      made->SetClassificationSection(m_classificationSection.held, m_libraryPublicationIndex);
    }
    // Stored only after the whole setup, so that a failure above leaves no half-connected volume
    // behind and the next call begins anew.
    m_volume = volume;
  }
  return m_volume;
}

// --- The outline facet -------------------------------------------------------------------

bool CPublication::IsOutlineDocument(uint32_t document) {
  // Asked first, so that GetDocumentIndex is called only for a document that has an index.
  if (!HasDocumentIndex(document)) return false;
  const sgutil::TMngPointer<IDocumentIndex> index = GetDocumentIndex(document);
  return index->HasChapters() && index->HasVerses() && index->GetDivisionCount() != 0;
}

}  // namespace ure
