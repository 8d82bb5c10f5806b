// Reads any bytes as a postings file and searches it. Bad data must end in
// CFormatException at construction or in words that find nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgapputil/invertedfilesearch.h"
#include "sgapputil/iquerytokenizer.h"
#include "sgutil/core/exception.h"

namespace {

// Replays a fixed token list, one token a call, so that query parsing is driven without a real
// tokenizer; a lone '"' becomes a quote token and anything else a word.
class CFixedTokenizer : public sgapputil::IQueryTokenizer {
 public:
  explicit CFixedTokenizer(std::vector<std::string> tokens) : m_tokens(std::move(tokens)) {}
  bool NextToken(sgapputil::CQueryToken& token) override {
    if (m_next == m_tokens.size()) return false;
    token.text = m_tokens[m_next++];
    token.kind = token.text == "\"" ? sgapputil::CQueryToken::kQuote : sgapputil::CQueryToken::kWord;
    return true;
  }

 private:
  std::vector<std::string> m_tokens;
  size_t m_next = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Skips inputs above 1 MiB (1 << 20 = 1048576 bytes), which also keeps the size within the
  // uint32_t cast below.
  if (size > 1 << 20) return 0;
  try {
    const sgapputil::CInvertedFileSearch search(data, static_cast<uint32_t>(size));
    for (int32_t distance : {-1, 2}) {
      for (const std::vector<std::string>& query :
           {std::vector<std::string>{"a", "b"}, std::vector<std::string>{"\"", "a", "b", "c", "\""},
            std::vector<std::string>{"in", "the", "beginning"}}) {
        // The tokenizer cannot rewind, so each of the six parses (two distances by three queries)
        // needs a new one.
        CFixedTokenizer tokens(query);
        sgapputil::CInvertedFileSearch::NodePointer root;
        std::vector<uint32_t> verses;
        // Evaluate runs only on a root from a successful Parse.
        if (search.Parse(tokens, false, distance, root)) search.Evaluate(root, verses);
      }
    }
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}
