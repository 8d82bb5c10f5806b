#pragma once
// The body of the postings file's fuzz target (testing/fuzz/postings_fuzz.cpp),
// shared with the test that replays its seeds and the inputs it found. Any
// bytes are read as a postings file and searched with a few fixed queries:
// words, a phrase, near chains of two distances, and words cut into
// vocabulary words. A header that does not fit ends in CFormatException;
// anything else (a crash, a sanitizer report, another exception) is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sgapputil/invertedfilesearch.h"
#include "sgapputil/iquerytokenizer.h"
#include "sgutil/core/exception.h"

namespace sgapputil::fuzzing {

// Tokens given in place: words, and "\"" for a quote mark.
class CListTokenizer : public IQueryTokenizer {
 public:
  explicit CListTokenizer(std::vector<std::string> tokens) : m_tokens(std::move(tokens)) {}
  bool NextToken(CQueryToken& token) override {
    if (m_next == m_tokens.size()) return false;
    token.text = m_tokens[m_next++];
    token.kind = token.text == "\"" ? CQueryToken::kQuote : CQueryToken::kWord;
    return true;
  }

 private:
  std::vector<std::string> m_tokens;
  size_t m_next = 0;
};

inline void FuzzPostings(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return;
  try {
    const CInvertedFileSearch search(data, static_cast<uint32_t>(size));
    const std::vector<std::vector<std::string>> queries{
        {"a", "b"}, {"\"", "a", "b", "c", "\""}, {"in", "the", "beginning"}, {"sunrise", "ab"}};
    for (bool segment : {false, true}) {
      for (int32_t distance : {-1, 2}) {
        for (const std::vector<std::string>& query : queries) {
          CListTokenizer tokens(query);
          CInvertedFileSearch::NodePointer root;
          std::vector<uint32_t> verses;
          if (search.Parse(tokens, segment, distance, root)) search.Evaluate(root, verses);
        }
      }
    }
  } catch (const sgutil::CFormatException&) {
  }
}

}  // namespace sgapputil::fuzzing
