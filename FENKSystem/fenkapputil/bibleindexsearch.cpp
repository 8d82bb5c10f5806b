#include "fenkapputil/bibleindexsearch.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "fenkapputil/bibleindexword.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkapputil/querytokenizer.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/mappedfile.h"
#include "sgutil/text/utfconvert.h"

namespace fenkapputil {

namespace {

constexpr std::string_view kAsciiApostrophe = "'";
constexpr std::string_view kRightQuotationMark = "\u2019";

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The query's words folded as the index keeps its words; quote marks as
// they are. A text prints its apostrophes either as "'" or as U+2019, and
// the index keeps each as printed, while the one typed depends on the
// keyboard: a word the index lacks with the one typed is looked up with the
// other.
class CFoldedQueryTokenizer : public sgapputil::IQueryTokenizer {
 public:
  CFoldedQueryTokenizer(const std::u16string& query, uint16_t language,
                        const sgapputil::CInvertedFileSearch& search)
      : m_tokens(query), m_language(language), m_search(search) {}

  bool NextToken(sgapputil::CQueryToken& token) override {
    if (!m_tokens.NextToken(token)) return false;
    if (token.kind == sgapputil::CQueryToken::kWord && !token.text.empty()) {
      token.text = BibleIndexWord(sgutil::Utf8ToUtf16(token.text), m_language);
      for (const auto& [from, to] : {std::pair{kAsciiApostrophe, kRightQuotationMark},
                                     std::pair{kRightQuotationMark, kAsciiApostrophe}}) {
        if (token.text.find(from) == std::string::npos || Holds(token.text)) continue;
        std::string other = Replaced(token.text, from, to);
        if (Holds(other)) token.text = std::move(other);
      }
      // The index keeps a possessive as one word ("cæsar's" beside
      // "cæsar"): a word typed without an apostrophe finds it as well.
      if (token.text.find(kAsciiApostrophe) == std::string::npos &&
          token.text.find(kRightQuotationMark) == std::string::npos) {
        token.alternatives = {token.text + std::string(kAsciiApostrophe) + "s",
                              token.text + std::string(kRightQuotationMark) + "s"};
      }
    }
    return true;
  }

 private:
  bool Holds(const std::string& word) const {
    std::vector<uint32_t> verses;
    return m_search.GetWordVerses(word, verses);
  }

  CQueryTokenizer m_tokens;
  uint16_t m_language;
  const sgapputil::CInvertedFileSearch& m_search;
};

}  // namespace

CBibleIndexSearch::CBibleIndexSearch(const std::u16string& folder, uint16_t language)
    : CBibleIndexSearch(folder, language, CBibleVerseTable::GetInstance()) {}

CBibleIndexSearch::CBibleIndexSearch(const std::u16string& folder, uint16_t language,
                                     const CBibleVerseTable& table)
    : m_postings(
          std::make_unique<sgutil::CMappedFile>(sgutil::CPath::Combine(folder, u"postings"), true)),
      m_rank(std::make_unique<sgutil::CMappedFile>(sgutil::CPath::Combine(folder, u"rank"), true)),
      m_search(std::make_unique<sgapputil::CInvertedFileSearch>(m_postings->GetView(),
                                                                m_postings->GetSize())),
      m_rankImage(static_cast<const uint8_t*>(m_rank->GetView())),
      m_rankCount(m_rank->GetSize() / 4),
      m_language(language),
      m_table(table) {}

CBibleIndexSearch::~CBibleIndexSearch() = default;

bool CBibleIndexSearch::Search(const std::u16string& query, bool expand, int maximum,
                               std::vector<uint32_t>& result,
                               sgapputil::CInvertedFileSearch::NodePointer& expression) const {
  CFoldedQueryTokenizer tokenizer(query, m_language, *m_search);
  if (!m_search->Parse(tokenizer, expand, -1, expression)) return false;
  std::vector<uint32_t> matches;
  if (!m_search->Evaluate(expression, matches)) return false;
  if (maximum != 0) {
    // A rank file shorter than the table ranks what it holds; numbers past
    // the table and repeats name no further verse.
    const uint32_t total = m_table.GetTotalVerseCount();
    const uint32_t ranks = std::min(total, m_rankCount);
    std::vector<bool> taken(matches.size(), false);
    int remaining = maximum;
    for (uint32_t i = 0; i < ranks && remaining != 0; ++i) {
      const uint8_t* at = m_rankImage + 4 * size_t(i);
      const uint32_t verse =
          uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
      if (verse >= total) continue;
      const auto found = std::lower_bound(matches.begin(), matches.end(), verse);
      if (found == matches.end() || *found != verse || taken[size_t(found - matches.begin())]) {
        continue;
      }
      taken[size_t(found - matches.begin())] = true;
      result.push_back(verse);
      --remaining;
    }
  }
  return !result.empty();
}

}  // namespace fenkapputil
