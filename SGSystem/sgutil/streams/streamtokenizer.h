#pragma once
// TStreamTokenizer: reads a byte stream up to the next of a set of delimiter
// strings. At each position it compares the bytes there with the
// delimiters in the order they were added; the first that matches whole
// ends the token and is skipped. The input stream is not owned.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/streams/istream.h"

namespace sgutil {

template <class T>
class TStreamTokenizer {
 public:
  explicit TStreamTokenizer(TIRStream<T>& input) : m_input(input) {}
  virtual ~TStreamTokenizer() = default;

  // 0 when an equal delimiter is there already, else its length. An empty
  // delimiter is refused the same way: it would match everywhere.
  virtual uint32_t AddDelimiter(const std::string& delimiter) {
    if (delimiter.empty() ||
        std::find(m_delimiters.begin(), m_delimiters.end(), delimiter) != m_delimiters.end()) {
      return 0;
    }
    m_delimiters.push_back(delimiter);
    m_longest = std::max(m_longest, static_cast<uint32_t>(delimiter.size()));
    return static_cast<uint32_t>(delimiter.size());
  }

  // False when no delimiter is equal.
  virtual bool RemoveDelimiter(const std::string& delimiter) {
    const auto found = std::find(m_delimiters.begin(), m_delimiters.end(), delimiter);
    if (found == m_delimiters.end()) return false;
    m_delimiters.erase(found);
    UpdateMaxLength();
    return true;
  }

  virtual uint32_t Next(TIWStream<T>& output) {
    std::string found;
    return NextToken(output, found);
  }

  // Writes the bytes up to the next delimiter (not the delimiter) and
  // returns their number; leaves the input behind the delimiter, whose text
  // goes to found, or at the end with found cleared.
  virtual uint32_t NextToken(TIWStream<T>& output, std::string& found) {
    std::string window(m_longest, '\0');
    uint32_t written = 0;
    while (!m_input.IsEnd()) {
      const uint32_t position = m_input.GetPosition();
      const uint32_t read = m_longest == 0 ? 0 : m_input.Read(window.data(), m_longest);
      for (const std::string& delimiter : m_delimiters) {
        if (delimiter.size() <= read && window.compare(0, delimiter.size(), delimiter) == 0) {
          m_input.Seek(static_cast<int32_t>(position + delimiter.size()), kSeekFromBegin);
          found = delimiter;
          return written;
        }
      }
      m_input.Seek(static_cast<int32_t>(position), kSeekFromBegin);
      char byte = 0;
      m_input.Read(&byte, 1);
      output.Write(&byte, 1);
      ++written;
    }
    found.clear();
    return written;
  }

  virtual void UpdateMaxLength() {
    m_longest = 0;
    for (const std::string& delimiter : m_delimiters) {
      m_longest = std::max(m_longest, static_cast<uint32_t>(delimiter.size()));
    }
  }

 private:
  std::vector<std::string> m_delimiters;
  TIRStream<T>& m_input;
  uint32_t m_longest = 0;
};

}  // namespace sgutil
