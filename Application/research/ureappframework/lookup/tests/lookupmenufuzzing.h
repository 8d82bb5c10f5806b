#pragma once
// The body of the look-up menu fuzz target (testing/fuzz/lookupmenu_fuzz.cpp),
// shared with the test that replays generated inputs through it. The input
// makes reference works of topics and titled documents (titles may hold
// "&"; a work may fail to read its keywords), two multimedia managers whose
// dictionaries name items inside and outside their data (the data may
// fail), the look-up text, the entry the user chooses and whether the
// browser changes while the menu is open.
//
// Whatever they hold: without a menu the dialog opens for the text; with
// one, it ends in a separator and the look-up entry, no entry shows a lone
// "&", and exactly the chosen entry's request is made, or none when the
// browser changed; a document opened is one of the works'. A fault ends
// the process. Needs a FENK session with the sample unit's data and resources.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenkunit/systemfiles.h"
#include "lookupmenufakes.h"
#include "ureappframework/lookup/lookupcontextmenu.h"

namespace lookup_menu_fuzzing {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

class CInput {
 public:
  CInput(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// One to three letters of "ab", in capitals when asked, or "&".
inline std::string Word(CInput& input, bool capitals) {
  std::string word;
  const int length = 1 + input.Next() % 3;
  for (int i = 0; i < length; ++i) {
    const uint8_t b = input.Next() % 5;
    word += b == 4 ? '&' : static_cast<char>((capitals ? 'A' : 'a') + b % 2);
  }
  return word;
}

// Whether every "&" stands in a pair.
inline bool AmpersandsDoubled(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (i + 1 >= text.size() || text[i + 1] != u'&') return false;
    ++i;
  }
  return true;
}

inline int Run(const uint8_t* data, std::size_t size) {
  CInput input(data, size);
  sgutil::TMngPointer<lookupmenufakes::CMenuObjects> objects(new lookupmenufakes::CMenuObjects);
  const int workCount = input.Next() % 3;
  for (int w = 0; w < workCount; ++w) {
    auto* work = new lookupmenufakes::CTitledWork;
    work->symbol = fenkunit::LatinCodes("W" + std::to_string(w));
    work->failing = input.Next() % 8 == 0;
    const int titles = input.Next() % 4;
    for (int t = 0; t < titles; ++t)
      work->titles.push_back(fenkunit::LatinCodes(Word(input, true)));
    const int topics = input.Next() % 3;
    for (int t = 0; t < topics; ++t) {
      lookupfakes::STopic topic{fenkunit::LatinCodes(Word(input, true)), {}};
      const int documents = input.Next() % 3;
      // Documents past the titles too: such a hit offers nothing.
      for (int d = 0; d < documents; ++d) topic.documents.push_back(input.Next() % 5);
      work->topics.push_back(topic);
    }
    objects->works->works.emplace_back(work);
  }
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> managers[2];
  for (auto& manager : managers) {
    if (input.Next() % 3 == 0) continue;
    manager.Reset(new lookupmenufakes::CNamedManager);
    manager->kind = 1 + input.Next() % 2;
    manager->publication = fenkunit::LatinCodes(input.Next() % 2 == 0 ? "p" : "q");
    manager->data->failing = input.Next() % 10 == 0;
    const int items = input.Next() % 4;
    for (int i = 0; i < items; ++i) {
      manager->data->items.push_back({fenkunit::LatinCodes(Word(input, false)),
                                      static_cast<uint8_t>(input.Next() % 3),
                                      static_cast<uint8_t>(input.Next() % 4 == 0)});
    }
    const int words = input.Next() % 3;
    for (int i = 0; i < words; ++i) {
      std::vector<std::pair<uint32_t, uint32_t>> pairs;
      const int count = input.Next() % 4;
      for (int p = 0; p < count; ++p) pairs.emplace_back(input.Next() % 6, input.Next());
      manager->dictionary->words.emplace_back(fenkunit::LatinCodes(Word(input, true)), pairs);
    }
  }
  objects->library->entries = {{fenkunit::LatinCodes("p"), input.Next() % 2 == 0}};
  const std::string text = Word(input, input.Next() % 2 == 0);
  const bool withIndex = input.Next() % 4 != 0;
  const sgutil::TMngPointer<ure::IDocumentIndex> index(withIndex ? new stubs::CStubDocumentIndex
                                                                 : nullptr);

  lookupmenufakes::CRecordingShell shell;
  lookupmenufakes::CRecordingHandler handler;
  shell.choice = static_cast<int32_t>(input.Next() % 16) - 1;
  bool current = true;
  const bool changes = input.Next() % 4 == 0;
  shell.whileOpen = [&] { current = !changes; };
  ureappframework::ShowLookupContextMenu(
      fenkunit::LatinCodes(text), nullptr, index, objects->works, objects, managers[1], managers[0],
      nullptr, platform::kNoWindow, &shell, &handler, [&] { return current; });

  const std::string shownText =
      lookupmenufakes::CRecordingHandler::Narrow(fenkunit::LatinCodes(text));
  if (shell.shown == 0) {
    Check(handler.requests.size() == 1 && handler.requests[0] == "dialog " + shownText);
    return 0;
  }
  Check(shell.shown == 1);
  const size_t n = shell.entries.size();
  Check(n >= 3 && shell.entries[n - 2] == u"-");
  for (size_t i = 0; i + 2 < n; ++i)
    Check(!shell.entries[i].empty() && AmpersandsDoubled(shell.entries[i]));
  if (changes || shell.choice < 0 || static_cast<size_t>(shell.choice) >= n ||
      static_cast<size_t>(shell.choice) == n - 2) {
    Check(handler.requests.empty());
    return 0;
  }
  if (static_cast<size_t>(shell.choice) == n - 1) {
    Check(handler.requests.size() == 1 && handler.requests[0] == "dialog " + shownText);
    return 0;
  }
  Check(handler.requests.size() <= 1);
  if (!handler.requests.empty() && handler.requests[0].rfind("document ", 0) == 0) {
    unsigned document = 0;
    unsigned publication = 0;
    Check(std::sscanf(handler.requests[0].c_str(), "document %u %u 2 0", &document, &publication) ==
          2);
    Check(publication < objects->works->works.size() &&
          document < objects->works->works[publication]->titles.size());
  }
  return 0;
}

}  // namespace lookup_menu_fuzzing
