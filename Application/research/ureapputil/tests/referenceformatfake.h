/*
 * Answers the formatter's questions about a publication from a map keyed by part and key. A test
 * fills it through the setters, and the formatter then asks for the number of texts and fetches
 * them by index. What was never set reads as zero texts or an empty text.
 */
#pragma once
// A reference format info whose texts a test sets: per part and key a list
// of texts, the general separator (key 3) and the default part list.

#include <map>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"

namespace ureapputil_test {

class CReferenceFormatFake final : public ure::IPublicationReferenceFormatInfo {
 public:
  // Replaces the whole list under this part and key; nothing is appended.
  void Set(int part, int key, std::vector<fenk::CFENKString> texts) {
    m_texts[{part, key}] = std::move(texts);
  }
  void SetSeparator(const fenk::CFENKString& separator) { m_separator = separator; }
  void SetDefaultParts(std::vector<int> parts) { m_defaults = std::move(parts); }
  void SetAlternativeDates(bool alternative) { m_flag = alternative ? 1 : 0; }

  // An unset separator counts as none, which is how a test plays a publication without a general
  // separator.
  uint32_t GetGeneralClueNumber(int id) override { return id == 3 && !m_separator.empty() ? 1 : 0; }
  fenk::CFENKString GetGeneralClueText(int id, uint32_t value) override {
    return id == 3 && value == 0 ? m_separator : fenk::CFENKString();
  }
  std::vector<int> GetFormatTypes() override { return m_defaults; }
  // One key set for the part is enough, even with an empty list.
  bool HasFormat(int part) override {
    for (const auto& [key, texts] : m_texts) {
      if (key.first == part) return true;
    }
    return false;
  }
  uint32_t GetClueNumber(int part, int key) override {
    const auto found = m_texts.find({part, key});
    return found == m_texts.end() ? 0 : static_cast<uint32_t>(found->second.size());
  }
  fenk::CFENKString GetClueText(int part, int key, uint32_t value) override {
    const auto found = m_texts.find({part, key});
    // An index past the list gives an empty text, so callers need not check the count first.
    if (found == m_texts.end() || value >= found->second.size()) return {};
    return found->second[value];
  }
  int32_t GetLanguage() override { return 0; }
  uint8_t GetFlag() override { return m_flag; }

 private:
  std::map<std::pair<int, int>, std::vector<fenk::CFENKString>> m_texts;
  fenk::CFENKString m_separator;
  std::vector<int> m_defaults;
  uint8_t m_flag = 0;
};

}  // namespace ureapputil_test
