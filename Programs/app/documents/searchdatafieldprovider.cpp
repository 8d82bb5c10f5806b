/*
 * Composes the page for a search that failed and answers for the one link that page may hold.
 * ProvideDataField appends the texts in order and notes the builder's end before and after the
 * link text; GetLinksOverlappingRange later reports that range, so it has nothing to report until
 * the body is written. Selecting the link marks it visited and queues a runner that starts the
 * word-list search. The free functions supply the extra lines: RefusalReason maps a parser message
 * to a string resource, and HoldsWordOperator decides whether the operator hint is added.
 */
#include "app/documents/searchdatafieldprovider.h"

#include <array>
#include <utility>

#include "app/documents/datafieldtexts.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/widgets/display.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/system/utf.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/threads/thread.h"

namespace {

constexpr uint16_t kIdsNoResults = 32086;
constexpr uint16_t kIdsWrongPart = 32087;
constexpr uint16_t kIdsReplaceWrongPart = 32088;
constexpr uint16_t kIdsOperatorHint = 33050;
constexpr uint16_t kIdsWildcardsInQuotes = 33063;
constexpr uint16_t kIdsWordNumber = 33072;

// The parser's messages and the lines that explain them.
struct SRefusal {
  // The message is a view of a string literal, which lives as long as the program, so the table
  // owns no text.
  std::u16string_view message;
  uint16_t id;
};
// Messages are compared whole, full stop included, so a parser message worded differently finds no
// entry here. Two messages may share one explanation, as the phrase and context refusals do with
// 33065.
constexpr std::array<SRefusal, 13> kRefusals{{
    {u"The query is too long.", 33060},
    {u"Too many words match the wildcards.", 33061},
    {u"The query is too large to search.", 33062},
    {u"Invalid word.", 33064},
    {u"Invalid phrase.", 33065},
    {u"Invalid context expression.", 33065},
    {u"Wildcard is missing.", 33066},
    {u"Invalid wildcard.", 33067},
    {u"Invalid wildcard expression.", 33068},
    {u"Invalid operator position.", 33069},
    {u"Invalid Bible citation.", 33070},
    {u"Word id is missing.", 33071},
    {u"Operator must follow escape sequence.", 33073},
}};

// Runs the word-list search of the active page's research area view once
// the link event that asked for it has returned. It carries its own copy
// of the query: the provider is gone by then.
class CWordListSearchRunner : public sgutil::CThread {
 public:
  CWordListSearchRunner(fenk::CFENKString query, int32_t start, int32_t end)
      : sgutil::CThread(1), m_query(std::move(query)), m_start(start), m_end(end) {}
  uint32_t Run() override {
    // The page is looked up when the runner runs, not when it is queued, so a view closed in
    // between means no search.
    const CResearchAreaViewOnPage onPage;
    if (onPage) onPage->RunSearchFromWordList(m_query, m_start, m_end);
    return 0;
  }

 private:
  fenk::CFENKString m_query;
  int32_t m_start;
  int32_t m_end;
};

}  // namespace

// Compares whole runs of letters and digits, case included: "cats AND dogs" and "(NOT)" are found,
// "ANDROID" and "and" are not.
bool HoldsWordOperator(const std::u16string& query) {
  // Other query languages spell their operators as words; ours searches
  // such a word like any other, so the user who typed one is told.
  static constexpr std::array<std::u16string_view, 3> kWords{u"AND", u"OR", u"NOT"};
  size_t at = 0;
  while (at < query.size()) {
    if (!platform::IsLetterOrDigit(query[at])) {
      ++at;
      continue;
    }
    // The character at this place is a letter or digit, so the run holds at least one and the
    // outer loop moves on.
    size_t end = at;
    while (end < query.size() && platform::IsLetterOrDigit(query[end])) ++end;
    const std::u16string_view word(query.data() + at, end - at);
    for (const std::u16string_view operatorWord : kWords) {
      if (word == operatorWord) return true;
    }
    at = end;
  }
  return false;
}

bool HoldsWordOperator(const fenk::CFENKString& query, uint16_t language) {
  return HoldsWordOperator(fenk::FENKToWString(query, language, 1));
}

std::u16string OperatorHint() {
  // A string that cannot be loaded gives an empty hint instead of an error.
  return sgutil::LoadApplicationString(kIdsOperatorHint).value_or(std::u16string());
}

// A wildcard inside quotes takes precedence: the parser's message is then not looked at.
std::u16string RefusalReason(const std::u16string& parserMessage, bool wildcardInQuotes) {
  uint16_t id = 0;
  if (wildcardInQuotes) {
    id = kIdsWildcardsInQuotes;
  } else {
    for (const SRefusal& refusal : kRefusals) {
      // The loop runs on after a match, which changes nothing because the table's messages all
      // differ.
      if (refusal.message == parserMessage) id = refusal.id;
    }
    // The other refusals of a word's number ("#12").
    if (id == 0 &&
        (parserMessage.rfind(u"Word id", 0) == 0 || parserMessage == u"Invalid word ID")) {
      // "Word id is missing." has the same beginning but keeps its own 33071 from the table, since
      // this branch needs an id still at 0.
      id = kIdsWordNumber;
    }
  }
  if (id == 0) return {};
  return sgutil::LoadApplicationString(id).value_or(std::u16string());
}

CSearchDataFieldProvider::CSearchDataFieldProvider(fenk::ITextLinkEventListener* browser,
                                                   const fenk::CFENKString& query,
                                                   int32_t wrongStart, int32_t wrongEnd,
                                                   std::u16string reason)
    : m_browser(browser),
      m_query(query),
      m_wrongStart(wrongStart),
      m_wrongEnd(wrongEnd),
      m_reason(std::move(reason)),
      m_hasWrongPart(wrongStart != -1 && wrongEnd != -1) {}

// The order of the appends is part of the result: the link range and the query start are read from
// the builder's end between them, so text inserted earlier moves them along, while text inserted
// inside a measured pair becomes part of the link.
void CSearchDataFieldProvider::ProvideDataField(
    const fenk::CFENKString& fieldName,
    ureappframework::CCompositeIndexedDocumentBuilder& builder) {
  const uint16_t language = builder.GetLanguage();
  if (fieldName != datafieldtexts::BodyFieldName()) return;
  if (m_hasWrongPart) {
    builder.AppendText(language, datafieldtexts::ResourceText(kIdsWrongPart, language));
    // Taken after the first sentence and before the second, so the link covers the second one with
    // its leading space.
    m_linkStart = static_cast<int32_t>(builder.GetTextEnd());
    fenk::CFENKString replace(1, datafieldtexts::kSpace);
    replace += datafieldtexts::ResourceText(kIdsReplaceWrongPart, language);
    builder.AppendText(language, replace);
    m_linkEnd = static_cast<int32_t>(builder.GetTextEnd());
    builder.AppendText(language,
                       fenk::CFENKString{datafieldtexts::kLineBreak, datafieldtexts::kLineBreak});
  } else {
    fenk::CFENKString noResults = datafieldtexts::ResourceText(kIdsNoResults, language);
    noResults += datafieldtexts::kLineBreak;
    noResults += datafieldtexts::kLineBreak;
    builder.AppendText(language, noResults);
  }
  // Must stand directly before the query is appended, or the position would point at other text.
  m_queryStart = static_cast<int32_t>(builder.GetTextEnd());
  builder.AppendText(language, m_query);
  // A reason given for a query without a wrong part is not written.
  if (m_hasWrongPart && !m_reason.empty()) {
    fenk::CFENKString reason{datafieldtexts::kLineBreak, datafieldtexts::kLineBreak};
    reason += fenk::UnicodeToFENK(m_reason, language, 1);
    builder.AppendText(language, reason);
  }
  if (HoldsWordOperator(m_query, language)) {
    fenk::CFENKString hint{datafieldtexts::kLineBreak, datafieldtexts::kLineBreak};
    hint += datafieldtexts::ResourceText(kIdsOperatorHint, language);
    builder.AppendText(language, hint);
  }
  m_hasContent = true;
}

void CSearchDataFieldProvider::GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                                        std::vector<fenk::CTextLink>& links) {
  // Both ends are -1 before the body is written and when there is no wrong part.
  if (m_linkStart < 0 || m_linkEnd <= m_linkStart) return;
  const uint32_t linkStart = static_cast<uint32_t>(m_linkStart);
  const uint32_t linkEnd = static_cast<uint32_t>(m_linkEnd);
  // Ranges are half-open: a link at 40 to 60 overlaps 59 to 70 but not 60 to 70.
  if (!(linkStart < end && linkEnd > start)) return;
  const auto visited = m_visited.FindLastStartingAtOrBefore(linkStart);
  // The list gives the nearest range starting at or before the link, so the start has to match
  // exactly to count as visited.
  const bool flagged = visited != m_visited.end() && visited->start == linkStart;
  links.emplace_back(linkStart, linkEnd, 0, flagged ? 1 : 0);
}

void CSearchDataFieldProvider::MarkLink(const fenk::CTextLink& link) { m_visited.Assign(link); }

// The hover and mouse-down events change nothing here; without a browser listener they are
// dropped.
void CSearchDataFieldProvider::LinkEntered(const fenk::CTextLink& link,
                                           const sggui::CPoint& point) {
  if (m_browser != nullptr) m_browser->LinkEntered(link, point);
}

void CSearchDataFieldProvider::LinkExited(const fenk::CTextLink& link, const sggui::CPoint& point) {
  if (m_browser != nullptr) m_browser->LinkExited(link, point);
}

void CSearchDataFieldProvider::LinkSelected(const fenk::CTextLink& link) {
  if (m_browser != nullptr) m_browser->LinkSelected(link);
  m_visited.Assign(link);
  // The runner gets the wrong part's offsets in the query, not the link's range in the document.
  appframework::CDisplay::GetDefault()->RunLater(sgutil::TMngPointer<sgutil::CThread>(
      new CWordListSearchRunner(m_query, m_wrongStart, m_wrongEnd)));
}

void CSearchDataFieldProvider::LinkMouseMoved(const fenk::CTextLink& link,
                                              const sggui::CPoint& point) {
  if (m_browser != nullptr) m_browser->LinkMouseMoved(link, point);
}

void CSearchDataFieldProvider::LinkMouseDown(const fenk::CTextLink& link,
                                             const sggui::CPoint& point) {
  if (m_browser != nullptr) m_browser->LinkMouseDown(link, point);
}
