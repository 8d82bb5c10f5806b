/*
 * Gathers document titles, levels of entries and keywords in memory, then writes them out as one
 * titles index. Documents are named throughout by their position in the title list, so a sorted
 * level needs the titles it orders by to be there already. Levels keep the order in which they
 * were added, while keywords are put in the language's order only when the index is built.
 * Building changes no member.
 */
#include "samplelibrary/titlesindexbuilder.h"

#include <algorithm>
#include <stdexcept>

#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "librarywriter/titlesindexwriter.h"

namespace samplelibrary {

namespace {

// The collation's answer for "first orders before second".
constexpr uint16_t kTitlesIndexBefore = 1;
// A title program of one instruction: the document's first text.
constexpr char kFirstTextProgram[] = {'\0'};

}  // namespace

bool CTitlesIndexBuilder::OrdersBefore(const std::u16string& a, const std::u16string& b) const {
  return fenk::CompareInLanguage(m_language, a.data(), static_cast<uint32_t>(a.size()), b.data(),
                                 static_cast<uint32_t>(b.size())) == kTitlesIndexBefore;
}

uint32_t CTitlesIndexBuilder::AddLevel(std::vector<std::vector<uint32_t>> entries) {
  m_levels.push_back(std::move(entries));
  return static_cast<uint32_t>(m_levels.size() - 1);
}

// Orders entries by the title of their first document; entries whose titles compare alike keep the
// caller's order. An entry that is empty or starts with an unknown document sorts as an empty
// title here, but an unknown document makes Build throw.
uint32_t CTitlesIndexBuilder::AddSortedLevel(std::vector<std::vector<uint32_t>> entries) {
  const auto title = [&](const std::vector<uint32_t>& documents) -> const std::u16string& {
    // Static because the lambda returns a reference, which must outlive the call.
    static const std::u16string none;
    return documents.empty() || documents[0] >= m_titles.size() ? none : m_titles[documents[0]];
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const auto& a, const auto& b) { return OrdersBefore(title(a), title(b)); });
  return AddLevel(std::move(entries));
}

void CTitlesIndexBuilder::AddKeyword(std::u16string text, std::vector<uint32_t> entries) {
  m_keywords.emplace_back(std::move(text), std::move(entries));
}

std::string CTitlesIndexBuilder::Build() const {
  librarywriter::CTitlesIndexWriter writer;
  const uint32_t program = writer.AddProgram(std::string(kFirstTextProgram, 1));
  for (const std::u16string& title : m_titles) writer.AddDocument(program, {writer.AddText(title)});

  const auto documents = static_cast<uint32_t>(m_titles.size());
  for (uint32_t level = 0; level < m_levels.size(); ++level) {
    // Each entry leads to one document (its first) in modes 0 and 1 and to
    // its whole list in mode 2; per document, the entry it belongs to plus
    // one (0 for none), the first entry that lists it.
    librarywriter::CTitlesIndexWriter::KindSequences sequences;
    std::vector<uint32_t> entryOf(documents, 0);
    // The running end of each entry's documents in sequence 2: lists {2,0} and {1} give documents
    // 2,0,1, bounds 2,3 and, for three documents, entryOf 1,2,1.
    uint32_t bound = 0;
    for (uint32_t entry = 0; entry < m_levels[level].size(); ++entry) {
      const std::vector<uint32_t>& list = m_levels[level][entry];
      for (const uint32_t document : list) {
        if (document >= documents) throw std::invalid_argument("an entry names no document");
        if (entryOf[document] == 0) entryOf[document] = entry + 1;
        sequences[2].push_back(document);
      }
      sequences[0].push_back(list.empty() ? 0 : list[0]);
      bound += static_cast<uint32_t>(list.size());
      sequences[4].push_back(bound);
    }
    sequences[1] = entryOf;
    sequences[3] = entryOf;
    sequences[5] = entryOf;
    writer.AddKindRecord(level, 0, std::move(sequences));
  }

  // Pointers are sorted, so m_keywords keeps its order and no list is copied.
  std::vector<const std::pair<std::u16string, std::vector<uint32_t>>*> keywords;
  for (const auto& keyword : m_keywords) keywords.push_back(&keyword);
  std::stable_sort(keywords.begin(), keywords.end(),
                   [&](const auto* a, const auto* b) { return OrdersBefore(a->first, b->first); });
  std::vector<uint32_t> itemTexts;
  // Text and document list are added in the same pass, so both follow the sorted order.
  for (const auto* keyword : keywords) {
    itemTexts.push_back(writer.AddText(keyword->first));
    writer.AddListB(keyword->second);
  }
  if (!itemTexts.empty()) writer.SetItemTexts(std::move(itemTexts));
  return writer.Build();
}

}  // namespace samplelibrary
