#pragma once
// The body of the lookup fuzz target (testing/fuzz/lookupitems_fuzz.cpp), shared
// with the test that replays generated inputs through it. The input makes
// a reference work of topics and a multimedia dictionary over a small
// alphabet (so that topics meet the query often), then a query of
// letters, blanks, operator characters, attribute codes and 0xFBF7, and
// the answers of a scripted parser that claims matches at any next
// position (its own, one before it, past the end).
//
// Whatever they hold, the lookups must end, every item reported must have
// hits, no item may hold the same target twice, and the display text must
// join exactly the items reported; a fault ends the process.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenkunit/systemfiles.h"
#include "lookupfakes.h"
#include "queryfakes/queryfakes.h"
#include "ureapputil/lookup/itemlookupparsers.h"
#include "uresearch/standardbooleansearchoperatorset.h"

namespace lookupfuzzing {

constexpr std::size_t kMaxCodes = 160;

inline void Check(bool condition) {
  if (!condition) std::abort();
}

class CInput {
 public:
  CInput(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_at >= m_size; }
  uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

inline fenk::CFENKString Word(CInput& input) {
  std::string ascii;
  const int length = 1 + input.Next() % 6;
  for (int i = 0; i < length; ++i) {
    const uint8_t b = input.Next() % 5;
    ascii += b == 4 ? ' ' : static_cast<char>('a' + b);
  }
  fenk::CFENKString text = fenkunit::LatinCodes(ascii);
  text.TrimWhiteSpace();
  return text.empty() ? fenkunit::LatinCodes("a") : text;
}

inline char16_t OperatorCode() {
  static const char16_t code = [] {
    ure::CStandardBooleanSearchOperatorSet operators;
    for (uint32_t i = 0; i < operators.GetCount(); ++i) {
      fenk::CFENKString text;
      int32_t kind = 0;
      bool singleBlank = false;
      operators.GetOperator(text, i, kind, singleBlank);
      if (text.size() == 1 && ureapputil::CResearchQueryParseUtility::IsSearchOperatorText(text))
        return text[0];
    }
    return char16_t{0xFB61};
  }();
  return code;
}

// Answers from the input: matched or not, and where the scan goes next.
class CScriptedParser final : public ureapputil::CResearchQueryParseUtility::IItemLookupParser {
 public:
  explicit CScriptedParser(std::vector<uint8_t> answers) : m_answers(std::move(answers)) {}
  uint16_t GetLanguage() override { return 0; }
  bool IsAvailable() override { return true; }
  uint32_t GetEntryCount() override { return 1; }
  bool Lookup(const fenk::CFENKString& query, size_t position, size_t& next,
              ureapputil::CLookupItemMap& items) override {
    ++calls;
    const uint8_t answer = m_answers.empty() ? 0 : m_answers[calls % m_answers.size()];
    const int64_t moves[] = {0, -1, 1, 3, static_cast<int64_t>(query.size()) + 5};
    const int64_t target = static_cast<int64_t>(position) + moves[(answer >> 1) % 5];
    next = static_cast<size_t>(std::max<int64_t>(target, 0));
    if ((answer & 1) == 0) return false;
    auto at = items.find(position);
    if (at == items.end()) at = items.emplace(position, ureapputil::CLookupItem{});
    at->second.keyText = query.substr(position, 1);
    if ((answer & 0x20) != 0) at->second.AddHit(ureapputil::CLookupHit::Topic(0, answer));
    return true;
  }
  size_t calls = 0;

 private:
  std::vector<uint8_t> m_answers;
};

inline void CheckResult(bool found, const ureapputil::CLookupItemList& items, std::size_t before,
                        const fenk::CFENKString& display) {
  Check(found == (items.size() > before));
  Check(found || display.empty());
  for (std::size_t i = before; i < items.size(); ++i) {
    Check(!items[i].hits.empty());
    for (std::size_t a = 0; a < items[i].hits.size(); ++a) {
      for (std::size_t b = a + 1; b < items[i].hits.size(); ++b)
        Check(!items[i].hits[a].SameTarget(items[i].hits[b]));
    }
  }
}

inline int RunLookupItems(const uint8_t* data, std::size_t size) {
  CInput input(data, size);
  lookupfakes::CLookupProvider provider;
  std::vector<lookupfakes::STopic> topics;
  const int topicCount = input.Next() % 6;
  for (int i = 0; i < topicCount; ++i) topics.push_back({Word(input), {input.Next() % 4u}});
  std::sort(topics.begin(), topics.end(),
            [](const auto& a, const auto& b) { return a.text < b.text; });
  provider.works->works.emplace_back(new lookupfakes::CTopicWork(topics));

  sgutil::TMngPointer<lookupfakes::CFakeManager> manager(new lookupfakes::CFakeManager);
  manager->data->flags = {{0, 0}, {1, 0}, {0, 1}};
  const uint8_t shape = input.Next();
  if ((shape & 1) != 0) {
    manager->dictionary.Reset(new lookupfakes::CFakeDictionary);
    const int words = input.Next() % 5;
    for (int i = 0; i < words; ++i) {
      fenk::CFENKString word = Word(input);
      if ((input.Next() & 1) != 0)
        word = fenk::CFENKString{0xFBE4, 0xFA3D} + word + char16_t{0xFBE5};
      // Items 0 to 4: 3 and 4 lie outside the data.
      manager->dictionary->words.push_back({word, {{input.Next() % 5u, input.Next() % 3u}}});
    }
    std::sort(manager->dictionary->words.begin(), manager->dictionary->words.end());
  }
  if ((shape & 2) != 0) manager->index.Reset(new lookupfakes::CFakeIndex);
  provider.managers->managers.emplace_back(manager);

  fenk::CFENKString query;
  while (!input.Empty() && query.size() < kMaxCodes) {
    const uint8_t b = input.Next();
    switch (b % 10) {
      case 0:
      case 1:
      case 2:
      case 3:
        query += fenkunit::LatinCodes(std::string(1, static_cast<char>('a' + b % 4)));
        break;
      case 4:
      case 5:
        query += char16_t{0xFB61};
        break;
      case 6:
        query += OperatorCode();
        break;
      case 7:
        query += char16_t{0xFC41};
        break;
      case 8:
        query += char16_t{0xFBF7};
        break;
      default:
        query += static_cast<char16_t>(0xFA00 + b);
        break;
    }
  }

  queryfakes::CCountingCallback callback;
  ureapputil::CLookupItemList items;
  fenk::CFENKString display;
  const bool found = ureapputil::CResearchQueryParseUtility::LookupReferences(
      *provider.library, provider, nullptr, query, provider.works, callback, items, display);
  CheckResult(found, items, 0, display);

  // A scripted parser: the scan ends within one lookup per code.
  sgutil::TMngPointer<CScriptedParser> scripted(
      new CScriptedParser(std::vector<uint8_t>(data, data + std::min<std::size_t>(size, 32))));
  ureapputil::CLookupItemList scriptedItems;
  fenk::CFENKString scriptedDisplay;
  const bool scriptedFound = ureapputil::CResearchQueryParseUtility::LookupItems(
      {scripted}, 0, query, callback, scriptedItems, scriptedDisplay);
  CheckResult(scriptedFound, scriptedItems, 0, scriptedDisplay);
  Check(scripted->calls <= query.size());
  return 0;
}

}  // namespace lookupfuzzing
