/*
 * Builds a searchable word index in memory and serves it through cursors. The builder records each
 * word with its position in the order of the calls, and verse citations as copies of positions;
 * Build then sorts and numbers the distinct words and groups the positions into one sorted list
 * per word and per verse. Look-ups and cursors use binary search, so they depend on that sorting.
 * Cursors share the finished lists, which are const, and each keeps its own place.
 */
#include "miniindex/miniindex.h"

#include <algorithm>
#include <stdexcept>

#include "sgutil/core/exception.h"

namespace miniindex {

namespace {

using ure::COccurrence;
using List = std::vector<COccurrence>;

// The first `count` fields of a and b in order, as unsigned numbers.
int CompareFields(const COccurrence& a, const COccurrence& b, int count) {
  // The spans take no part, so two occurrences that start at the same word compare equal whatever
  // their extent. Fields are compared rather than subtracted, since an unsigned difference would
  // wrap.
  const uint32_t x[] = {a.publication, a.document, a.section, a.paragraph, a.sentence, a.word};
  const uint32_t y[] = {b.publication, b.document, b.section, b.paragraph, b.sentence, b.word};
  for (int k = 0; k < count; ++k) {
    if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
  }
  return 0;
}

// A cursor over one shared list, positioned by index.
class CCursor final : public ure::IOccurrenceInfo {
 public:
  CCursor(std::shared_ptr<const List> list, uint32_t kind)
      : m_list(std::move(list)), m_kind(kind) {}

  uint32_t GetListKind() const override { return m_kind; }
  bool IsAtEnd() const override { return m_index >= m_list->size(); }
  bool First(COccurrence& out) override { return MoveTo(0, out); }
  bool NextPublication(COccurrence& out) override {
    // Before the first move and after the end alike, this goes to the first occurrence, while
    // NextDocument and Next report the end. A loop must therefore stop at the first false, or it
    // starts over.
    if (IsAtEnd()) return MoveTo(0, out);
    return MoveTo(FirstAfter(Current(), 1), out);
  }
  bool NextDocument(COccurrence& out) override {
    if (IsAtEnd()) return End(out);
    return MoveTo(FirstAfter(Current(), 2), out);
  }
  bool Next(COccurrence& out) override {
    if (IsAtEnd()) return End(out);
    return MoveTo(m_index + 1, out);
  }
  // Finds the first occurrence in the target's sentence whose word, or end with useEnd, is at or
  // after the target's word. If there is none, the cursor lands on the first occurrence after that
  // sentence, with exact false, or at the end of the list. The search covers the whole list, so it
  // can also move the cursor back.
  bool Seek(const COccurrence& target, bool useEnd, bool& exact, COccurrence& out) override {
    exact = false;
    // The sentence's first occurrence, then a walk through the sentence.
    size_t index =
        static_cast<size_t>(std::lower_bound(m_list->begin(), m_list->end(), target,
                                             [](const COccurrence& o, const COccurrence& t) {
                                               return CompareFields(o, t, 5) < 0;
                                             }) -
                            m_list->begin());
    for (; index < m_list->size(); ++index) {
      const COccurrence& o = (*m_list)[index];
      if (CompareFields(o, target, 5) != 0) break;
      // An occurrence at word 4 with span1 1 and span2 0 ends at 5, so with useEnd a target word
      // of 5 matches it exactly. The sum is made in 64 bits so that it cannot wrap.
      const uint64_t word = useEnd ? uint64_t{o.word} + o.span1 + o.span2 : o.word;
      if (word >= target.word) {
        exact = word == target.word;
        break;
      }
    }
    return MoveTo(index, out);
  }
  COccurrence& GetCurrent(COccurrence& out) const override {
    out = IsAtEnd() ? COccurrence::End() : Current();
    return out;
  }
  uint32_t GetListTotal() override { return static_cast<uint32_t>(m_list->size()); }
  uint32_t GetPublicationCount() override {
    uint32_t count = 0;
    // Jumps from one publication to the next without moving the cursor: a list with publications
    // 0, 0, 2 goes through indexes 0 and 2 and gives 2.
    for (size_t k = 0; k < m_list->size(); k = FirstAfter((*m_list)[k], 1)) ++count;
    return count;
  }
  uint32_t GetPublicationOccurrenceCount() override { return IsAtEnd() ? 0 : RunLength(1); }
  uint32_t GetPublicationDocumentCount() override {
    if (IsAtEnd()) return 0;
    uint32_t count = 0;
    const size_t end = FirstAfter(Current(), 1);
    // Starts at the publication's first occurrence, not at the cursor, so the count is the same
    // from any place within the publication.
    for (size_t k = FirstOf(Current(), 1); k < end; k = FirstAfter((*m_list)[k], 2)) ++count;
    return count;
  }
  uint32_t GetDocumentOccurrenceCount() override { return IsAtEnd() ? 0 : RunLength(2); }

 private:
  const COccurrence& Current() const { return (*m_list)[m_index]; }
  bool End(COccurrence& out) {
    // Parks the index at the list size, so further calls of Next keep reporting the end.
    m_index = m_list->size();
    out = COccurrence::End();
    return false;
  }
  bool MoveTo(size_t index, COccurrence& out) {
    // Every move of the cursor passes through this check, so an index past the list becomes the
    // end state and is never dereferenced.
    if (index >= m_list->size()) return End(out);
    m_index = index;
    out = Current();
    return true;
  }
  // The index of the first occurrence of the unit (the first `keys`
  // fields) of the position, and of the first after it.
  size_t FirstOf(const COccurrence& position, int keys) const {
    return static_cast<size_t>(std::lower_bound(m_list->begin(), m_list->end(), position,
                                                [keys](const COccurrence& o, const COccurrence& t) {
                                                  return CompareFields(o, t, keys) < 0;
                                                }) -
                               m_list->begin());
  }
  size_t FirstAfter(const COccurrence& position, int keys) const {
    // upper_bound passes the searched position first and the list element second, the reverse of
    // lower_bound, hence the swapped lambda parameters.
    return static_cast<size_t>(std::upper_bound(m_list->begin(), m_list->end(), position,
                                                [keys](const COccurrence& t, const COccurrence& o) {
                                                  return CompareFields(t, o, keys) < 0;
                                                }) -
                               m_list->begin());
  }
  uint32_t RunLength(int keys) const {
    // The cursor must stand on an occurrence, since Current() reads the list unchecked; callers
    // test IsAtEnd first.
    return static_cast<uint32_t>(FirstAfter(Current(), keys) - FirstOf(Current(), keys));
  }

  std::shared_ptr<const List> m_list;
  uint32_t m_kind;
  // The largest index counts as at the end, so a new cursor has no current occurrence until it is
  // moved.
  size_t m_index = static_cast<size_t>(-1);
};

class CCharacterPlaces final : public ure::IIndexedCharacterInfo {
 public:
  explicit CCharacterPlaces(std::vector<std::pair<uint32_t, uint32_t>> places)
      : m_places(std::move(places)) {}
  bool First(uint32_t& item, uint32_t& offset) override {
    m_next = 0;
    return Next(item, offset);
  }
  bool Next(uint32_t& item, uint32_t& offset) override {
    // At the end the outputs keep their old values, and only First starts the walk again.
    if (m_next >= m_places.size()) return false;
    item = m_places[m_next].first;
    offset = m_places[m_next].second;
    ++m_next;
    return true;
  }

 private:
  std::vector<std::pair<uint32_t, uint32_t>> m_places;
  size_t m_next = 0;
};

void CheckWord(const std::vector<std::u16string>& words, uint32_t word) {
  if (word >= words.size()) SG_THROW(sgutil::CLogicException, u"Word number out of range.");
}

}  // namespace

sgutil::TMngPointer<ure::IOccurrenceInfo> CMiniIndex::GetOccurrences(uint32_t word) {
  CheckWord(m_words, word);
  return sgutil::TMngPointer<ure::IOccurrenceInfo>(new CCursor(m_lists[word], 0));
}

fenk::CFENKString CMiniIndex::GetWord(uint32_t word) {
  CheckWord(m_words, word);
  return fenk::CFENKString(m_words[word]);
}

// Without an exact match this gives the number of the next word in order, or the last word when
// the text sorts after all of them. With the words "a" and "c", both "b" and "d" give 1 and exact
// false, so the number alone does not tell on which side the text falls. An empty list gives 0.
uint32_t CMiniIndex::FindWord(const fenk::CFENKString& text, bool& exact) {
  const auto found =
      std::lower_bound(m_words.begin(), m_words.end(), static_cast<const std::u16string&>(text));
  if (found == m_words.end()) {
    exact = false;
    return m_words.empty() ? 0 : static_cast<uint32_t>(m_words.size() - 1);
  }
  exact = *found == text;
  return static_cast<uint32_t>(found - m_words.begin());
}

bool CMiniIndex::FindCleanedWord(const fenk::CFENKString& word, const ure::IEntryCleaner& cleaner,
                                 uint32_t& index) {
  // The word as written wins over its cleaned forms, and lower levels win over higher ones. Failed
  // tries overwrite the index too, so it means something only when the result is true.
  if (FindExactWord(word, index)) return true;
  for (uint32_t level = 1; level <= cleaner.GetLevelCount(); ++level) {
    fenk::CFENKString cleaned;
    if (cleaner.CleanAll(word, level, cleaned) && FindExactWord(cleaned, index)) return true;
  }
  return false;
}

bool CMiniIndex::FindExactWord(const fenk::CFENKString& text, uint32_t& index) {
  bool exact = false;
  index = FindWord(text, exact);
  return exact;
}

uint32_t CMiniIndex::GetCount(uint32_t word) {
  CheckWord(m_words, word);
  return static_cast<uint32_t>(m_lists[word]->size());
}

sgutil::TMngPointer<ure::IIndexedCharacterInfo> CMiniIndex::GetCharacterInfo(
    const fenk::CFENKString& text) {
  // A character that takes two UTF-16 code units gets an empty pointer, just like one that occurs
  // in no word.
  if (text.size() != 1) return {};
  std::vector<std::pair<uint32_t, uint32_t>> places;
  for (uint32_t w = 0; w < m_words.size(); ++w) {
    for (uint32_t k = 0; k < m_words[w].size(); ++k) {
      // A repeated character gives one pair per place: for "noon" as word 3, "o" gives (3, 1) and
      // (3, 2). The loops leave the pairs sorted by word, then by offset.
      if (m_words[w][k] == text[0]) places.emplace_back(w, k);
    }
  }
  if (places.empty()) return {};
  return sgutil::TMngPointer<ure::IIndexedCharacterInfo>(new CCharacterPlaces(std::move(places)));
}

uint32_t CMiniIndex::GetCharacterLength(uint32_t word) {
  // An unknown word number has length 0 here, whereas GetCount and GetWord throw for it.
  return word < m_words.size() ? static_cast<uint32_t>(m_words[word].size()) : 0;
}

sgutil::TMngPointer<ure::IOccurrenceInfo> CMiniIndex::GetOccurrences(uint32_t book,
                                                                     uint32_t chapter,
                                                                     uint32_t verse) {
  const auto found = m_verses.find({book, chapter, verse});
  if (found == m_verses.end()) return {};
  return sgutil::TMngPointer<ure::IOccurrenceInfo>(new CCursor(found->second, 1));
}

bool CMiniIndex::HasBook(uint32_t book) {
  // No key of the book sorts before {book, 0, 0}, so the first key found is in the book if the
  // book has one. With {3, 1, 5} as the only verse, asking for book 2 finds that key, and the
  // comparison rejects it.
  const auto found = m_verses.lower_bound({book, 0, 0});
  return found != m_verses.end() && std::get<0>(found->first) == book;
}

bool CMiniIndex::HasChapter(uint32_t book, uint32_t chapter) {
  const auto found = m_verses.lower_bound({book, chapter, 0});
  return found != m_verses.end() && std::get<0>(found->first) == book &&
         std::get<1>(found->first) == chapter;
}

bool CMiniIndex::GetListRange(uint32_t book, uint32_t chapter, uint32_t verse, uint64_t& start,
                              uint64_t& length) {
  // Lists are held in memory: the range is the verse's rank and its size.
  uint64_t rank = 0;
  for (const auto& [key, list] : m_verses) {
    // The start counts the verses before this one, not their occurrences. For a verse without
    // citations both outputs stay untouched.
    if (key == SVerse{book, chapter, verse}) {
      start = rank;
      length = list->size();
      return true;
    }
    ++rank;
  }
  return false;
}

uint32_t CMiniIndex::WordNumber(const std::u16string& text) const {
  // Needs the words sorted and free of duplicates, which is why Build calls this only after both
  // steps.
  const auto found = std::lower_bound(m_words.begin(), m_words.end(), text);
  if (found == m_words.end() || *found != text) throw std::out_of_range("word not in the index");
  return static_cast<uint32_t>(found - m_words.begin());
}

const std::vector<COccurrence>& CMiniIndex::GetWordOccurrences(uint32_t word) const {
  // The reference points into the index and must not outlive it; at() throws for a number out of
  // range.
  return *m_lists.at(word);
}

// Closed levels above start at 0, the level itself advances, and the levels below close. In a new
// builder, level 3 gives 0, 0, 0, 0, -1; a second call gives 0, 0, 0, 1, -1; level 1 then gives 0,
// 1, -1, -1, -1. Word positions restart at 0 each time.
void CMiniIndexBuilder::Begin(int level) {
  for (int k = 0; k < level; ++k) {
    if (m_counters[k] < 0) m_counters[k] = 0;
  }
  ++m_counters[level];
  for (int k = level + 1; k < 5; ++k) m_counters[k] = -1;
  m_nextWord = 0;
}

void CMiniIndexBuilder::BeginPublication() { Begin(0); }
void CMiniIndexBuilder::BeginDocument() { Begin(1); }
void CMiniIndexBuilder::BeginSection() { Begin(2); }
void CMiniIndexBuilder::BeginParagraph() { Begin(3); }
void CMiniIndexBuilder::BeginSentence() { Begin(4); }

void CMiniIndexBuilder::AddWord(const std::u16string& text, uint32_t span1, uint32_t span2) {
  // An open sentence implies that all levels above it are open, so this one test keeps -1 out of
  // the casts below.
  if (m_counters[4] < 0) Begin(4);
  COccurrence position;
  position.publication = static_cast<uint32_t>(m_counters[0]);
  position.document = static_cast<uint32_t>(m_counters[1]);
  position.section = static_cast<uint32_t>(m_counters[2]);
  position.paragraph = static_cast<uint32_t>(m_counters[3]);
  position.sentence = static_cast<uint32_t>(m_counters[4]);
  position.word = m_nextWord;
  position.span1 = span1;
  position.span2 = span2;
  m_nextWord += span1 + span2;
  m_tokens.push_back({position, text});
}

void CMiniIndexBuilder::AddEntryOver(const std::u16string& text, uint32_t words) {
  const uint32_t next = m_nextWord;
  // Steps back so that AddWord places the entry over words already there. With three words added
  // and `words` 2, the entry gets position 1 and span1 2, and the next position is 3 again. A
  // count larger than the sentence so far is cut to its start.
  m_nextWord = next >= words ? next - words : 0;
  AddWord(text, next - m_nextWord, 0);
  m_nextWord = next;
}

void CMiniIndexBuilder::AddSentence(const std::u16string& text) {
  BeginSentence();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u' ', start);
    if (end == std::u16string::npos) end = text.size();
    // Skips the empty pieces that leading or repeated spaces produce, so they use up no word
    // position.
    if (end > start) AddWord(text.substr(start, end - start));
    start = end + 1;
  }
}

void CMiniIndexBuilder::CiteVerse(uint32_t book, uint32_t chapter, uint32_t verse) {
  if (m_tokens.empty()) SG_THROW(sgutil::CLogicException, u"No word to cite the verse.");
  // The position is copied with its spans. After AddEntryOver the last token is that entry, so the
  // citation covers the whole entry.
  m_citations.push_back({{book, chapter, verse}, m_tokens.back().position});
}

std::unique_ptr<CMiniIndex> CMiniIndexBuilder::Build() const {
  auto index = std::make_unique<CMiniIndex>();
  index->m_language = m_language;
  for (const SRawToken& token : m_tokens) index->m_words.push_back(token.text);
  // unique removes only neighbouring duplicates, so the sort has to come first; it also fixes the
  // word numbers.
  std::sort(index->m_words.begin(), index->m_words.end());
  index->m_words.erase(std::unique(index->m_words.begin(), index->m_words.end()),
                       index->m_words.end());
  std::vector<List> lists(index->m_words.size());
  for (const SRawToken& token : m_tokens) {
    const uint32_t word = index->WordNumber(token.text);
    lists[word].push_back(token.position);
    index->m_tokens.push_back({token.position, word});
  }
  const auto before = [](const COccurrence& a, const COccurrence& b) {
    return CompareFields(a, b, 6) < 0;
  };
  for (List& list : lists) {
    // Tokens may arrive out of position order, since AddEntryOver steps back. The stable sort
    // keeps equal positions in the order they were added, so a word stays before an entry laid
    // over it later.
    std::stable_sort(list.begin(), list.end(), before);
    index->m_lists.push_back(std::make_shared<const List>(std::move(list)));
  }
  std::stable_sort(
      index->m_tokens.begin(), index->m_tokens.end(),
      [&](const SToken& a, const SToken& b) { return before(a.position, b.position); });
  // Citations are collected in modifiable lists first, because the index holds its lists as const
  // and they must be sorted before that. A position cited twice for a verse stays in its list
  // twice.
  std::map<CMiniIndex::SVerse, List> verses;
  for (const auto& [verse, position] : m_citations) verses[verse].push_back(position);
  for (auto& [verse, list] : verses) {
    std::stable_sort(list.begin(), list.end(), before);
    index->m_verses[verse] = std::make_shared<const List>(std::move(list));
  }
  return index;
}

}  // namespace miniindex
