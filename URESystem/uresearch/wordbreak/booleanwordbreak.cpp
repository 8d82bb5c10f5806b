/*
 * Splits a stretch of query characters into words of the index and builds one expression for the
 * splits it accepts. BuildExpression tries the run cache, then has Segment cut the records into
 * items and Walk choose words from left to right. The choices collect in m_choices, finished paths
 * go into m_tree, and the tree makes the expression. Without separators, CheckContext also demands
 * that neighbouring words stand together in the index; MatchSpan finds the words for wildcards.
 * The state of a build lives in members, so one builder can't run two builds at once.
 */
#include "uresearch/wordbreak/booleanwordbreak.h"

#include <algorithm>
#include <cstring>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/ifenksystemcallback.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibraryindex.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "ureformats/libraryindex/indexedcompositewordtable.h"
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "uresearch/booleanconditionclauseparser.h"
#include "uresearch/internal/termcount.h"
#include "uresearch/null.h"
#include "uresearch/searchphraseinvalidexception.h"
#include "uresearch/searchterminvalidexception.h"
#include "uresearch/wordbreak/wordbreakcache.h"
#include "uresearch/wordbreak/wordbreakpathtree.h"

namespace ure {

namespace {

constexpr char16_t kAnyCharactersCode = 0x84A;
constexpr char16_t kOneCharacterCode = 0x847;
constexpr char16_t kWordIdCode = 0x180;
const std::u16string kSourceFile = u"booleanwordbreak";
// Adjacency keys hold whole word numbers, 4 bytes each, for runs of up to
// 256 words.
constexpr uint32_t kMaxKeyedRun = 256;
constexpr uint32_t kKeyBytesPerWord = 4;
// How many words the matcher reads between two questions to the callback.
constexpr uint32_t kMatcherCancelInterval = 1024;

// Presents a library index through the narrower interface the builder reads. It holds a plain
// reference, so the library index must outlive it.
class CLibraryWordbreakIndex final : public IWordbreakIndex {
 public:
  explicit CLibraryWordbreakIndex(ILibraryIndex& index) : m_index(index) {}

  IIndexedWordInfoSet& GetWordInfoSet() override { return m_index.GetWordInfoSet(); }
  IIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override {
    return m_index.GetWordCharacterLengthTable();
  }
  IIndexedCompositeWordTable& GetCompositeWordTable() override {
    return m_index.GetCompositeWordTable();
  }
  sgutil::TMngPointer<IIndexedCharacterInfo> GetCharacterOccurrences(
      const fenk::CFENKString& character) override {
    sgutil::TMngPointer<IIndexedCharacterInfo> info;
    // An index without a character set gives a null pointer here, which OpenItem takes to mean
    // that the character is unknown.
    if (!m_index.HasCharacterSet()) return info;
    return m_index.GetCharacterInfo(info, character);
  }

 private:
  ILibraryIndex& m_index;
};

// Gives null when no system is set, when it is not initialized and when the provider throws
// because of that, so callers need a single null test.
fenk::IFENKSystemCallback* RunningSystem() {
  try {
    fenk::IFENKSystemCallback* system = fenk::CFENKSystemObjectsProvider::GetSystemCallback();
    return system != nullptr && system->IsFENKSystemInitialized() ? system : nullptr;
  } catch (const fenk::CFENKSystemNotInitializedException&) {
    return nullptr;
  }
}

bool IsWildcard(int32_t kind) {
  return kind == CBooleanWordbreak::kAnyCharactersKind ||
         kind == CBooleanWordbreak::kOneCharacterKind;
}

// Position order of two occurrences, by unit and word.
int Compare(const COccurrence& a, const COccurrence& b) {
  // The units are compared from the largest to the smallest, so the word number decides only
  // between occurrences in the same sentence.
  const uint32_t x[] = {a.publication, a.document, a.section, a.paragraph, a.sentence, a.word};
  const uint32_t y[] = {b.publication, b.document, b.section, b.paragraph, b.sentence, b.word};
  for (int i = 0; i < 6; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// The end is the word position at which a directly following word must start. An occurrence at
// word 10 with spans 2 and 1 ends at 13. The other units are copied, so the follower must be in
// the same sentence.
COccurrence WordbreakEndOf(const COccurrence& occurrence) {
  COccurrence end = occurrence;
  end.word = occurrence.word + occurrence.span1 + occurrence.span2;
  return end;
}

}  // namespace

std::unique_ptr<IWordbreakIndex> MakeWordbreakIndex(ILibraryIndex& index) {
  return std::make_unique<CLibraryWordbreakIndex>(index);
}

// One step of the query as the walk sees it: a character, a separator, a wildcard or a word id.
// Position and length refer to the query and serve error ranges. A wildcard has no text, and
// wordId has meaning only for the word id kind.
struct CBooleanWordbreak::SItem {
  int32_t kind = 0;
  int32_t position = 0;
  int32_t length = 0;
  uint32_t wordId = 0;
  fenk::CFENKString text;
  bool unknown = false;
  // Whether cursor and unknown are set yet: in a language with separators
  // only wildcard matching reads them, so they are looked up when it does.
  bool opened = false;
  sgutil::TMngPointer<IIndexedCharacterInfo> cursor;
};

CBooleanWordbreak::CBooleanWordbreak(ILibrary& library, ILibraryIndex& index, bool separatedWords,
                                     bool caching)
    : CBooleanWordbreak(library.GetLanguage(), MakeWordbreakIndex(index), nullptr, separatedWords,
                        caching) {}

CBooleanWordbreak::CBooleanWordbreak(uint16_t language, IWordbreakIndex& index, bool separatedWords,
                                     bool caching)
    : CBooleanWordbreak(language, std::unique_ptr<IWordbreakIndex>(), &index, separatedWords,
                        caching) {}

// Either owned or index must be set; a given index wins. Members are initialized in the order the
// class declares them, so m_ownedIndex has to be declared before m_index, and m_index before the
// tables that are read from it.
CBooleanWordbreak::CBooleanWordbreak(uint16_t language, std::unique_ptr<IWordbreakIndex>&& owned,
                                     IWordbreakIndex* index, bool separatedWords, bool caching)
    : m_language(language),
      m_ownedIndex(std::move(owned)),
      m_index(index != nullptr ? *index : *m_ownedIndex),
      m_words(m_index.GetWordInfoSet()),
      m_wordCount(m_words.GetWordCount()),
      m_lengths(m_index.GetWordCharacterLengthTable()),
      m_composites(m_index.GetCompositeWordTable()),
      m_tree(std::make_unique<CWordbreakPathTree>(m_words)),
      m_separatedWords(separatedWords),
      m_caching(caching) {
  if (m_caching) {
    m_key.resize(kMaxKeyedRun * kKeyBytesPerWord + 1);
    m_wordCache = std::make_unique<CWordbreakCache>(m_words, separatedWords);
    // The run cache gets the tree because StoreRun is called with keys alone. A run therefore has
    // to be stored while m_tree still holds the paths of that build.
    m_phraseCache = std::make_unique<CWordbreakCache>(m_words, separatedWords, m_tree.get());
    m_adjacencyCache = std::make_unique<CWordbreakCache>(m_words, separatedWords);
  }
}

CBooleanWordbreak::~CBooleanWordbreak() = default;

// Mode 0 becomes 1, and mode 3 is settled by the default operator: 1 or 2 give 1, 7 gives 2,
// anything else leaves 3. Other modes pass unchanged. The result matters later, since mode 2 sets
// the flag given to AddPath and LookupRun, and the mode is part of the run's cache key.
int32_t CBooleanWordbreak::SetMode(int32_t searchMode, int32_t defaultOperator) {
  if (searchMode == 0) {
    m_mode = 1;
  } else if (searchMode == 3) {
    m_mode = defaultOperator == 1 || defaultOperator == 2 ? 1 : defaultOperator == 7 ? 2 : 3;
  } else {
    m_mode = searchMode;
  }
  return m_mode;
}

fenk::CFENKString CBooleanWordbreak::Lower(const fenk::CFENKString& text) const {
  // Without the case services (a system that is not started, or one that
  // lacks them), the language's character information lowers, when there
  // is one.
  fenk::IFENKSystemCallback* system = RunningSystem();
  // Without a running system the text stays as typed, so lookups then depend on its case.
  if (system == nullptr) return text;
  if (system->GetCharCaseConversion() != nullptr) return fenk::ToLowerFENK(text, m_language);
  fenk::CFENKString lower = text;
  if (fenk::ILanguageCharacterInfo* characters = system->GetLanguageCharacterInfo(m_language)) {
    lower.MakeLowerWith(*characters);
  }
  return lower;
}

// The script service decides how many code units make a character; without it each unit counts as
// one.
std::vector<fenk::CFENKString> CBooleanWordbreak::Characters(const fenk::CFENKString& text) const {
  std::vector<fenk::CFENKString> characters;
  fenk::IFENKSystemCallback* system = RunningSystem();
  fenk::IScriptsInfo* scripts = system != nullptr ? system->GetScriptsInfo() : nullptr;
  for (std::size_t at = 0; at < text.size();) {
    uint32_t length = 1;
    if (scripts != nullptr) {
      length = scripts->GetFirstCharacterLength(text.data() + at,
                                                static_cast<uint32_t>(text.size() - at));
      // A length of zero would leave the position where it is and loop forever, so the cut ends
      // here and the remaining text yields no characters.
      if (length == 0) break;
    }
    characters.emplace_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

// The reported range starts at the furthest item the walk reached and runs to the end of the last
// record. If the records cover 4 to 12 and the walk got stuck at 8, the error names position 8 and
// length 4. Before any walk it covers all the records, which must not be empty.
void CBooleanWordbreak::ThrowInvalidPhrase(int32_t line) const {
  const std::vector<SWordbreakRecord>& records = *m_records;
  const int32_t end = records.back().position + records.back().length;
  int32_t position = records.front().position;
  if (m_furthest.has_value() && !m_items.empty()) {
    position = m_items[std::min<std::size_t>(*m_furthest, m_items.size() - 1)].position;
  }
  throw CSearchPhraseInvalidException(*m_query, position, end - position, u"Invalid phrase.",
                                      kSourceFile, line);
}

// On true the expression is set, possibly to a CNull; false means cancelled, with the expression
// released. A query that can't be split and isn't accepted by the assistant ends in an exception.
// A strict pass comes first, and only languages with separators get a second, lenient one.
bool CBooleanWordbreak::BuildExpression(ISearchCancelledCallback& callback, bool& cancelled,
                                        const fenk::CFENKString& query, int32_t joinCode,
                                        const std::vector<SWordbreakRecord>& records,
                                        TExpressionPointer& expression,
                                        IConditionClauseParser::IParserAssistant& assistant,
                                        uint64_t* wildcardWork, uint64_t termWorkLeft) {
  uint64_t buildWork = 0;
  // A counter passed by the caller lets several builds share one bound. Otherwise the pointer
  // refers to a local variable, so it is good for this call only, like the other pointers set
  // here.
  m_wildcardWork = wildcardWork != nullptr ? wildcardWork : &buildWork;
  m_termWorkLeft = termWorkLeft;
  m_callback = &callback;
  m_cancelled = &cancelled;
  m_query = &query;
  m_records = &records;
  m_assistant = &assistant;
  expression.Release();
  m_items.clear();
  m_lookups.clear();
  m_furthest.reset();
  if (records.empty()) {
    throw CSearchPhraseInvalidException(query, 0, 0, u"Invalid phrase.", kSourceFile, 4959);
  }

  // The key is made from lowered text, so spellings that differ only in case share a cached run.
  // The character count is taken alongside for the length limit; a wildcard, a separator or a word
  // id counts as one.
  fenk::CFENKString key;
  uint32_t characters = 0;
  for (const SWordbreakRecord& record : records) {
    switch (record.kind) {
      case kWordKind: {
        const fenk::CFENKString lower = Lower(record.text);
        key += lower;
        characters += static_cast<uint32_t>(Characters(lower).size());
        break;
      }
      case kSeparatorKind:
        key += fenk::kRegularSpaceCode;
        ++characters;
        break;
      case kAnyCharactersKind:
        key += kAnyCharactersCode;
        ++characters;
        break;
      case kOneCharacterKind:
        key += kOneCharacterCode;
        ++characters;
        break;
      case kWordIdKind:
        // Blanks and a code of its own set the number apart from the text around it, so that its
        // digits don't merge with neighbouring words in the key.
        key += fenk::kRegularSpaceCode;
        key += kWordIdCode;
        key += fenk::UnsignedToFENKDigits(static_cast<uint32_t>(record.value));
        key += fenk::kRegularSpaceCode;
        ++characters;
        break;
      default:
        break;
    }
  }
  // The mode is part of the cached run's key: the same words joined the same
  // way give plain terms in one mode and words with variations in another.
  const int16_t secondKey = static_cast<int16_t>((joinCode & 0x1FFF) | ((m_mode & 3) << 13));
  // The second key holds the low 13 bits of the join code with the mode above them: join code 5 in
  // mode 2 gives 5 + 2 * 8192 = 16389. A hit returns before any item is made or any word matched.
  if (m_caching &&
      m_phraseCache->LookupRun(*m_wordCache, secondKey, key, expression, m_mode == 2)) {
    return true;
  }
  if (characters == 0 || characters > kMaxRunCharacters) ThrowInvalidPhrase(4959);

  m_unmatched.clear();
  m_strict = true;
  Segment(expression);
  if (cancelled) {
    expression.Release();
    return false;
  }
  if (expression != nullptr) {
    // Only a strict result is stored. Cancelled builds have returned by now, and the results of
    // the lenient pass and CNull answers below depend on the assistant, not on the key alone.
    if (m_caching) m_phraseCache->StoreRun(key, secondKey);
    return true;
  }

  const int32_t start = records.front().position;
  const int32_t length = records.back().position + records.back().length - start;
  int32_t value = 0;
  // Without separators there are no word boundaries at which to name an unmatched part, so the
  // assistant decides once about the whole stretch.
  if (!m_separatedWords) {
    if (!assistant.Decide(query, start, length, value)) ThrowInvalidPhrase(4959);
    expression.Reset(new CNull());
    return true;
  }
  // Languages with separators skip the context check in both passes. What changes now is that the
  // walk stops at its first path and that, when there is none, Segment fills m_unmatched.
  m_strict = false;
  Segment(expression);
  if (cancelled) {
    expression.Release();
    return false;
  }
  if (expression != nullptr) return true;
  if (!assistant.Decide(query, start, length, value)) ThrowInvalidPhrase(4959);
  // The assistant has agreed to go on, but is still asked about each unmatched run. The first
  // refusal throws with the range of that run.
  for (const auto& [position, runLength] : m_unmatched) {
    if (!assistant.AcceptUnknownWord(query, position, runLength, value)) {
      throw CSearchPhraseInvalidException(query, position, runLength, u"Invalid phrase.",
                                          kSourceFile, 4866);
    }
  }
  expression.Reset(new CNull());
  return true;
}

void CBooleanWordbreak::MakeItems() {
  m_items.clear();
  for (const SWordbreakRecord& record : *m_records) {
    if (record.kind == kWordKind) {
      int32_t offset = 0;
      for (fenk::CFENKString& character : Characters(Lower(record.text))) {
        SItem item;
        item.kind = kWordKind;
        // A character's place is the record's start plus the lengths of those before it: in a word
        // at 4, the third of its one-unit characters gets position 6.
        item.position = record.position + offset;
        item.length = static_cast<int32_t>(character.size());
        offset += item.length;
        item.text = std::move(character);
        if (!m_separatedWords) {
          OpenItem(item);
          int32_t value = 0;
          // Without separators an unknown character is reported at once. The range given to the
          // assistant runs from the start of the record through this character, because offset
          // already includes it, while the exception names the character alone.
          if (item.unknown &&
              !m_assistant->AcceptUnknownWord(*m_query, record.position, offset, value)) {
            throw CSearchTermInvalidException(*m_query, item.position, item.length,
                                              u"Invalid context expression.", kSourceFile, 6375);
          }
        }
        m_items.push_back(std::move(item));
      }
    } else if (record.kind == kSeparatorKind && m_separatedWords) {
      SItem item;
      item.kind = kSeparatorKind;
      item.position = record.position;
      item.length = record.length;
      // The separator gets a blank as its text so that SpanText can spell out index entries that
      // contain blanks, and MatchSpan can look for the blank as a character.
      item.text = fenk::CFENKString(1, fenk::kRegularSpaceCode);
      m_items.push_back(std::move(item));
    } else if (record.kind == kSeparatorKind || IsWildcard(record.kind) ||
               record.kind == kWordIdKind) {
      SItem item;
      item.kind = record.kind;
      item.position = record.position;
      item.length = record.length;
      item.wordId = static_cast<uint32_t>(record.value);
      m_items.push_back(std::move(item));
    }
  }
}

// An item is unknown when the index has no list for its character or an empty one. The cursor
// stays with the item and is moved by each match, so users must start it again with First.
void CBooleanWordbreak::OpenItem(SItem& item) {
  if (item.opened) return;
  item.cursor = m_index.GetCharacterOccurrences(item.text);
  uint32_t word = 0;
  uint32_t place = 0;
  item.unknown = item.cursor == nullptr || !item.cursor->First(word, place);
  item.opened = true;
}

// Runs one pass: make the items, walk them, then turn the paths in the tree into an expression. If
// there is none and the pass is lenient, the rest of the method collects the runs that could not
// be matched.
void CBooleanWordbreak::Segment(TExpressionPointer& expression) {
  m_furthest.reset();
  // What a span matches depends on its characters alone, and the index
  // stays the same while the builder lives: the answers are kept from one
  // build to the next, so that a query that repeats a wildcard word, and
  // the next query that does, match it once. They are dropped together
  // once they hold many words.
  if (m_prefixes.size() > kMaxKeptSpans || m_spanWordCount > kMaxKeptSpanWords) {
    m_prefixes.clear();
    m_spanWords.clear();
    m_spanWordCount = 0;
  }
  MakeItems();
  const auto count = static_cast<uint32_t>(m_items.size());
  m_choices.clear();
  // Each choice uses up at least one item, so one slot per item is enough for the deepest path.
  // Sizing the vector before the walk matters too, since methods hold references to its elements
  // while deeper calls run.
  m_choices.resize(count);
  m_tree->Clear();
  m_paths = 0;
  m_steps = 0;
  m_checkMoves = 0;
  Walk(0, count, 0);
  if (*m_cancelled) return;
  // The words a wildcard matched are weighed before their terms are made:
  // tens of thousands of them take most of a second to make and walk, and
  // tens of megabytes, only to be refused after.
  if (m_tree->GetWordCount() > m_termWorkLeft / (internal::kTermWork + 1) &&
      std::any_of(m_items.begin(), m_items.end(),
                  [](const SItem& item) { return IsWildcard(item.kind); })) {
    const SItem& last = m_items.back();
    const int32_t from = m_items.front().position;
    throw CSearchTermInvalidException(*m_query, from, last.position + last.length - from,
                                      u"Too many words match the wildcards.", kSourceFile, 2407);
  }
  expression = m_tree->MakeExpression(*m_callback, *m_cancelled);
  if (*m_cancelled) {
    expression.Release();
    return;
  }
  if (expression != nullptr || m_strict) return;

  // Each unmatched run starts at the word where the walk got stuck and ends
  // at the next separator; the walk then resumes with the word after it.
  uint32_t p = m_furthest.value_or(0);
  while (p < count) {
    while (p < count && m_items[p].kind == kSeparatorKind) ++p;
    if (p >= count) break;
    const int32_t start = m_items[p].position;
    while (p < count && m_items[p].kind != kSeparatorKind) ++p;
    const SItem& last = m_items[p - 1];
    m_unmatched.emplace_back(start, last.position + last.length - start);
    while (p < count && m_items[p].kind == kSeparatorKind) ++p;
    if (p >= count) break;
    m_paths = 0;
    m_steps = 0;
    m_checkMoves = 0;
    // This walk only tells where the rest gets stuck. The expression has already been made, so
    // paths added to the tree now serve as a sign of success and nothing more.
    Walk(p, count - p, 0);
    if (*m_cancelled || m_paths > 0 || !m_furthest.has_value() || *m_furthest >= count) break;
    p = std::max(p, *m_furthest);
  }
}

// Three bounds limit the walk: its steps, its finished paths and the size of the tree. Reaching
// one makes the walk unwind without new attempts, while the paths already in the tree are kept.
bool CBooleanWordbreak::Exhausted() const {
  return m_steps >= kMaxWalkSteps || m_paths >= kMaxPaths ||
         m_tree->GetNodeCount() >= kMaxTreeNodes;
}

// Tries to split the items from item on, with the words chosen so far in the first depth slots of
// m_choices. Success is measured by whether m_paths grew, so paths found by earlier branches don't
// count.
bool CBooleanWordbreak::Walk(uint32_t item, uint32_t remaining, uint32_t depth) {
  if (Exhausted()) return false;
  ++m_steps;
  const int32_t before = m_paths;
  if (remaining == 0) {
    // A stretch made of separators alone arrives here at depth 0 and must not add an empty path.
    if (depth > 0) {
      m_tree->AddPath(m_choices.data(), depth, m_mode == 2);
      ++m_paths;
    }
  } else {
    // The mark only moves forward, so it shows the furthest point any branch reached. Error ranges
    // and the collection of unmatched runs start from it.
    if (!m_furthest.has_value() || item > *m_furthest) m_furthest = item;
    const SItem& current = m_items[item];
    switch (current.kind) {
      case kWordKind:
      case kAnyCharactersKind:
      case kOneCharacterKind:
        TryWordsAt(item, remaining, depth);
        break;
      case kSeparatorKind:
        // A separator is passed over without using up a choice, so the depth stays the same.
        Walk(item + 1, remaining - 1, depth);
        if (!m_strict && m_paths > 0) return true;
        break;
      case kWordIdKind:
        // An id outside the word list yields no path, which also keeps such a number from reaching
        // the occurrence lookups.
        if (current.wordId < m_wordCount) {
          SetChoice(depth, current.wordId, 0);
          if (CheckContext(depth + 1, false)) Walk(item + 1, remaining - 1, depth + 1);
          if (!m_strict && m_paths > 0) return true;
        }
        break;
      default:
        break;
    }
  }
  // The callback is asked at the end of each step. Setting the path count to zero makes the
  // comparison below fail here and in the callers, so a cancelled walk never looks successful.
  if (*m_cancelled || m_callback->IsCancelled()) {
    *m_cancelled = true;
    m_paths = 0;
  }
  return m_paths > before;
}

// Tries the possible words that begin at start, the longest first. FindWordLengths gives only the
// outer limits, so lengths in between may be no words; TryWord and CollectWildcardWords turn those
// down.
void CBooleanWordbreak::TryWordsAt(uint32_t start, uint32_t remaining, uint32_t depth) {
  uint32_t shortest = 0;
  uint32_t longest = 0;
  if (!FindWordLengths(start, remaining, shortest, longest)) return;
  for (uint32_t length = longest; length >= shortest && length > 0;) {
    if (Exhausted()) return;
    ClearChoice(depth);
    // Checks in deeper calls have moved the first word's cursor forward. The next attempt has to
    // search from its first occurrence again, or it would miss places where the words stand
    // together earlier.
    if (depth > 0) RestartFirstChoice();
    bool wildcard = false;
    bool allWildcards = true;
    for (uint32_t i = start; i < start + length; ++i) {
      const bool isWildcard = IsWildcard(m_items[i].kind);
      wildcard = wildcard || isWildcard;
      allWildcards = allWildcards && isWildcard;
    }
    bool tryShorter = true;
    if (wildcard) {
      // Without separators a span of wildcards alone is not tried as a word, because it names no
      // character to find words by.
      if (m_separatedWords || !allWildcards) {
        CollectWildcardWords(start, remaining, length, depth);
      }
    } else if (!m_separatedWords) {
      // The loop ends early when the longer word led to a full split and TryWord saw no reason for
      // shorter ones. The follower is checked first, as it costs no lookup.
      if (CheckFollower(start, length, remaining) &&
          TryWord(start, remaining, length, depth, tryShorter) && !tryShorter) {
        break;
      }
    } else {
      TryWord(start, remaining, length, depth, tryShorter);
    }
    if (m_separatedWords && !m_strict && m_paths > 0) break;
    if (*m_cancelled) {
      m_paths = 0;
      return;
    }
    if (!m_separatedWords) {
      // A wildcard at the end of a span also begins the next word, so the
      // length one shorter gives the same words again.
      const uint32_t step = m_items[start + length - 1].kind == kAnyCharactersKind ? 2 : 1;
      // The length is unsigned, so this guard keeps the subtraction from wrapping round to a huge
      // value.
      if (length < step) break;
      length -= step;
    } else {
      // With separators a word must end where a separator follows. For "ab cd" the length drops
      // from 5 to 2, where item 2 is the blank, and the lengths 4 and 3 are never tried.
      do {
        --length;
      } while (length > 0 && m_items[start + length].kind != kSeparatorKind);
    }
  }
}

// Reads on from start as long as some index word can still begin with the span, and notes the
// shortest and longest lengths that may be words. When there is none the result is false and the
// two lengths are not set.
bool CBooleanWordbreak::FindWordLengths(uint32_t start, uint32_t remaining, uint32_t& shortest,
                                        uint32_t& longest) {
  bool found = false;
  auto record = [&](uint32_t length) {
    if (length == 0) return;
    if (!found) {
      shortest = longest = length;
      found = true;
    } else {
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
    }
  };
  uint32_t wildcards = 0;
  uint32_t characters = 0;
  uint32_t i = 0;
  for (; i < remaining; ++i) {
    const SItem& item = m_items[start + i];
    bool exact = false;
    if (item.kind == kWordKind) {
      // Without separators a word may end after any character, so each prefix is checked. With
      // them the check waits for a separator or the end of the items, which saves lookups.
      if (!m_separatedWords && i >= 1) {
        if (!CheckPrefix(start, i, remaining, wildcards, exact)) break;
        if (exact) record(i);
      }
      ++characters;
    } else if (item.kind == kSeparatorKind) {
      // No word begins with a separator; Walk has its own case for stepping over one.
      if (i == 0) break;
      const bool goOn = CheckPrefix(start, i, remaining, wildcards, exact);
      if (exact) record(i);
      if (!goOn || !m_separatedWords) break;
    } else if (IsWildcard(item.kind)) {
      // The characters before the wildcard are checked as a word of their own here. After a
      // separator this is left out, because that prefix was checked when the separator was read.
      if (!m_separatedWords && characters > 0 && m_items[start + i - 1].kind != kSeparatorKind) {
        const bool goOn = CheckPrefix(start, i, remaining, wildcards, exact);
        if (exact) record(i);
        if (!goOn) break;
      }
      ++wildcards;
    } else if (item.kind == kWordIdKind) {
      break;
    }
  }
  // The loop checks a span only when it meets the item behind it, so the span that reaches the
  // last item needs a check of its own. After a break the indexes differ and it is skipped.
  if (i == remaining) {
    bool exact = false;
    CheckPrefix(start, remaining, remaining, wildcards, exact);
    if (exact) record(remaining);
  }
  return found;
}

fenk::CFENKString CBooleanWordbreak::SpanText(uint32_t start, uint32_t length) const {
  fenk::CFENKString text;
  for (uint32_t i = start; i < start + length; ++i) text += m_items[i].text;
  return text;
}

// The result tells whether the text is an entry. Position is set in either case, and
// HasLongerEntry relies on it after a miss.
bool CBooleanWordbreak::LookupText(const fenk::CFENKString& text, uint32_t& position) {
  if (m_caching) return m_wordCache->LookupWord(text, position);
  // A span is looked up when its length is chosen and again when it is
  // tried as a word: the build's first few answers are kept.
  for (const SLookup& known : m_lookups) {
    if (known.text == text) {
      position = known.position;
      return known.exact;
    }
  }
  bool exact = false;
  position = m_words.FindWord(text, exact);
  if (m_lookups.size() < kKeptLookups) m_lookups.push_back({text, position, exact});
  return exact;
}

// Relies on a missed lookup giving the place where the text would stand in the list. If the entry
// there begins with the text, as "abc" does for "ab", reading on can still lead to a word. An
// entry equal to the text doesn't count.
bool CBooleanWordbreak::HasLongerEntry(const fenk::CFENKString& text, uint32_t position) {
  if (position >= m_wordCount) return false;
  const fenk::CFENKString word = m_words.GetWord(position);
  return word.size() > text.size() && word.compare(0, text.size(), text) == 0;
}

// Gives two answers: the result says whether to read on, and exact whether this length is worth
// trying. For a span with wildcards they are the same and may mean no more than that some word
// begins this way; CollectWildcardWords then does the full match.
bool CBooleanWordbreak::CheckPrefix(uint32_t start, uint32_t length, uint32_t remaining,
                                    uint32_t wildcards, bool& exact) {
  if (wildcards > 0) {
    exact = PrefixExists(start, length);
    return exact;
  }
  const fenk::CFENKString text = SpanText(start, length);
  uint32_t position = 0;
  exact = LookupText(text, position);
  if (exact) return true;
  // With no items left there is nothing to read on for, so the search for longer words is spared.
  if (length >= remaining) return false;
  return m_separatedWords ? HasLongerEntry(text, position) : PrefixExists(start, length);
}

// Rejects a word when nothing but wildcards would remain after it, or wildcards up to a separator
// or word id. In "ab*" the word "ab" is refused, since "*" can't be a word by itself without
// separators, and the span "ab*" covers that case.
bool CBooleanWordbreak::CheckFollower(uint32_t start, uint32_t length, uint32_t remaining) const {
  if (length == remaining) return true;
  bool wildcard = false;
  for (uint32_t i = start + length; i < start + remaining; ++i) {
    const int32_t kind = m_items[i].kind;
    if (kind == kWordKind) return true;
    if (kind == kSeparatorKind || kind == kWordIdKind) return !wildcard;
    if (IsWildcard(kind)) wildcard = true;
  }
  return false;
}

// Takes the span as one word and walks on behind it. Without separators, once this gives a full
// split, shorter words are tried only if the word is a composite. Everywhere else tryShorter stays
// true.
bool CBooleanWordbreak::TryWord(uint32_t start, uint32_t remaining, uint32_t length, uint32_t depth,
                                bool& tryShorter) {
  tryShorter = true;
  uint32_t position = 0;
  if (!LookupText(SpanText(start, length), position)) return false;
  SetChoice(depth, position, 0);
  // The context is checked before the walk goes deeper, so a pair of words that never stand
  // together cuts off all the splits that would begin with it.
  if (!CheckContext(depth + 1, false)) return false;
  const bool found = Walk(start + length, remaining - length, depth + 1);
  if (!m_separatedWords && found) tryShorter = m_composites.IsComposite(position);
  return found;
}

// A slot holds either one word or a candidate set. Releasing the cursor with each change upholds
// the rule that an open cursor belongs to the slot's present word, which OpenChoice and
// RestartFirstChoice depend on.
void CBooleanWordbreak::SetChoice(uint32_t depth, uint32_t word, int32_t kind) {
  SWordbreakChoice& choice = m_choices[depth];
  choice.word = word;
  choice.kind = kind;
  choice.candidates.Clear();
  choice.occurrences.Release();
}

void CBooleanWordbreak::ClearChoice(uint32_t depth) { SetChoice(depth, 0, 0); }

void CBooleanWordbreak::RestartFirstChoice() {
  // Only the context check reads the cursors.
  if (m_separatedWords || !m_strict) return;
  SWordbreakChoice& first = m_choices[0];
  // A slot with a candidate set has no single word whose occurrences could be restarted.
  if (first.candidates.GetCount() > 0) return;
  // A cursor is kept only for the word it was opened for (SetChoice drops
  // it), so going back to its first occurrence equals opening it anew.
  if (first.occurrences == nullptr) first.occurrences = m_words.GetOccurrences(first.word);
  first.occurrences->First(first.current);
}

// Finds the words that hold all the span's characters by moving their lists forward together, then
// tests the order of the characters in each. With prefixOnly a word may go on after the span.
// Without a collecting set the first match ends the search; with one, the matches are all
// inserted. The lists have to be in ascending word order.
bool CBooleanWordbreak::MatchSpan(uint32_t start, uint32_t length, bool prefixOnly,
                                  CWordNumberSet* collect) {
  // The span's elements, and for each character its places in the word
  // being tested.
  struct SElement {
    int32_t kind = 0;
    IIndexedCharacterInfo* cursor = nullptr;
    uint32_t word = 0;
    uint32_t place = 0;
    bool ended = false;
    std::vector<uint32_t> places;
  };
  std::vector<SElement> elements;
  std::vector<std::size_t> characters;
  for (uint32_t i = start; i < start + length; ++i) {
    SItem& item = m_items[i];
    if (IsWildcard(item.kind)) {
      SElement wildcardElement;
      wildcardElement.kind = item.kind;
      elements.push_back(std::move(wildcardElement));
      continue;
    }
    const bool character =
        item.kind == kWordKind || (item.kind == kSeparatorKind && m_separatedWords);
    if (!character) return false;
    OpenItem(item);
    if (item.unknown || item.cursor == nullptr) return false;
    SElement element;
    element.kind = item.kind;
    element.cursor = item.cursor.Get();
    // The cursor may stand anywhere after an earlier match, so each match starts it again from the
    // first entry.
    if (!element.cursor->First(element.word, element.place)) return false;
    characters.push_back(elements.size());
    elements.push_back(std::move(element));
  }
  // A span of wildcards alone has no character to find words by: it
  // collects nothing, but may begin any word, so that a stretch that starts
  // with a wildcard is read on.
  if (characters.empty()) return prefixOnly && m_wordCount > 0;

  bool found = false;
  uint32_t target = 0;
  uint32_t tested = 0;
  // Places read since the work was last counted towards the query's bound.
  uint64_t reads = 0;
  std::vector<char> reach;
  std::vector<char> next;
  while (!*m_cancelled) {
    // Bring every character's cursor to the first word at or after target
    // that holds all of them.
    bool aligned = false;
    // If two characters next occur in words 3 and 7, the target rises from 0 to 3 and then to 7,
    // and another round brings the first list up to 7 or beyond. The loop ends when a full round
    // leaves the target alone.
    while (!aligned) {
      aligned = true;
      for (const std::size_t index : characters) {
        SElement& element = elements[index];
        while (!element.ended && element.word < target) {
          ++reads;
          element.ended = !element.cursor->Next(element.word, element.place);
        }
        // Once one list has ended, no later word can hold all the characters, so the search is
        // complete. The reads not yet counted are charged before leaving.
        if (element.ended) {
          SpendWildcardWork(reads, start, length);
          return found;
        }
        if (element.word > target) {
          target = element.word;
          aligned = false;
        }
      }
    }
    for (const std::size_t index : characters) {
      SElement& element = elements[index];
      element.places.clear();
      while (!element.ended && element.word == target) {
        element.places.push_back(element.place);
        ++reads;
        element.ended = !element.cursor->Next(element.word, element.place);
      }
    }
    const uint32_t size = m_lengths.GetCharacterLength(target);
    bool matches = size > 0;
    // The work is charged before the match is made. Three elements tested on a word of five
    // characters cost 3 * 6 = 18, on top of the list entries read.
    SpendWildcardWork(reads + (matches ? elements.size() * (uint64_t{size} + 1) : 0), start,
                      length);
    reads = 0;
    if (matches) {
      // A set reach[p] means that the elements so far can cover exactly the word's first p
      // characters. For "a*c" on "abc", the "a" gives {1}, the wildcard {1, 2, 3}, and the "c" at
      // place 2 leads from 2 to 3. As 3 is the word's length, the word matches.
      reach.assign(size + 1, 0);
      reach[0] = 1;
      for (const SElement& element : elements) {
        next.assign(size + 1, 0);
        bool any = false;
        if (element.kind == kAnyCharactersKind) {
          bool seen = false;
          for (uint32_t p = 0; p <= size; ++p) {
            seen = seen || reach[p] != 0;
            next[p] = seen ? 1 : 0;
            any = any || seen;
          }
        } else if (element.kind == kOneCharacterKind) {
          for (uint32_t p = 0; p < size; ++p) {
            if (reach[p] != 0) {
              next[p + 1] = 1;
              any = true;
            }
          }
        } else {
          for (const uint32_t p : element.places) {
            if (p < size && reach[p] != 0) {
              next[p + 1] = 1;
              any = true;
            }
          }
        }
        reach.swap(next);
        if (!any) {
          matches = false;
          break;
        }
      }
      // For a prefix it is enough that the span could be laid out at all; a whole match has to end
      // at the last character.
      if (matches && !prefixOnly) matches = reach[size] != 0;
    }
    if (matches) {
      found = true;
      if (collect == nullptr) return true;
      collect->Insert(target);
    }
    // Stepping on from the largest number would wrap to 0 and start the search over.
    if (target == UINT32_MAX) break;
    ++target;
    if (++tested % kMatcherCancelInterval == 0 && m_callback->IsCancelled()) {
      *m_cancelled = true;
    }
  }
  return found;
}

// Adds to the counter that the caller may share between builds and throws once it passes the
// bound; reaching the bound exactly is still allowed. The error range covers the span being
// matched.
void CBooleanWordbreak::SpendWildcardWork(uint64_t work, uint32_t start, uint32_t length) {
  *m_wildcardWork += work;
  if (*m_wildcardWork <= CBooleanConditionClauseParser::kMaxWildcardWork) return;
  const SItem& last = m_items[start + length - 1];
  const int32_t from = m_items[start].position;
  throw CSearchTermInvalidException(*m_query, from, last.position + last.length - from,
                                    u"Too many words match the wildcards.", kSourceFile, 2408);
}

std::u16string CBooleanWordbreak::SpanKey(uint32_t start, uint32_t length) const {
  std::u16string key;
  for (uint32_t i = start; i < start + length; ++i) {
    const SItem& item = m_items[i];
    if (item.kind == kAnyCharactersKind) {
      key += kAnyCharactersCode;
    } else if (item.kind == kOneCharacterKind) {
      key += kOneCharacterCode;
    } else {
      key += item.text;
      // Characters are cut from the text, so a separating code keeps "ab"+"c"
      // apart from "a"+"bc".
      key += char16_t{0};
    }
  }
  return key;
}

bool CBooleanWordbreak::PrefixExists(uint32_t start, uint32_t length) {
  // The walk asks about the same spans again and again, and a span that
  // begins no word costs a read of its characters' whole lists: remember
  // the answers for the build.
  std::u16string key = SpanKey(start, length);
  const auto known = m_prefixes.find(key);
  if (known != m_prefixes.end()) return known->second;
  // In a language with separators, a span that ends in any characters
  // begins a word exactly when it matches it whole, and one with a
  // character to find words by is then collected as a wildcard word: its
  // words are collected now, once, for that.
  bool collect = false;
  if (m_separatedWords && m_items[start + length - 1].kind == kAnyCharactersKind) {
    for (uint32_t i = start; i < start + length && !collect; ++i) {
      collect = !IsWildcard(m_items[i].kind);
    }
  }
  bool exists = false;
  if (collect) {
    CWordNumberSet words;
    exists = MatchSpan(start, length, false, &words);
    // A cancelled match may have read only part of the lists. These maps outlive the build, so
    // neither the words nor the answer below may be kept then.
    if (!*m_cancelled) {
      m_spanWordCount += words.GetCount();
      m_spanWords.emplace(key, std::move(words));
    }
  } else {
    exists = MatchSpan(start, length, true, nullptr);
  }
  if (!*m_cancelled) m_prefixes.emplace(std::move(key), exists);
  return exists;
}

// Puts all words that match the span into a single choice, so one path stands for the whole set
// instead of one path per word.
void CBooleanWordbreak::CollectWildcardWords(uint32_t start, uint32_t remaining, uint32_t length,
                                             uint32_t depth) {
  ClearChoice(depth);
  SWordbreakChoice& choice = m_choices[depth];
  std::u16string key = SpanKey(start, length);
  const auto collected = m_spanWords.find(key);
  if (collected != m_spanWords.end()) {
    // The choice gets a copy, because CheckContext empties the set when it holds a single word and
    // the kept one must stay whole for later queries.
    choice.candidates = collected->second;
  } else {
    MatchSpan(start, length, false, &choice.candidates);
    if (!*m_cancelled) {
      m_spanWordCount += choice.candidates.GetCount();
      m_spanWords.emplace(std::move(key), choice.candidates);
    }
  }
  if (*m_cancelled || choice.candidates.GetCount() == 0) return;
  if (!CheckContext(depth + 1, true)) return;
  if (!m_separatedWords && remaining > length &&
      m_items[start + length - 1].kind == kAnyCharactersKind) {
    // Without separators the closing wildcard may also begin the next word. For "a*b", after the
    // span "a*" the walk goes on at item 1 with two items left, so that "*b" can be matched next.
    Walk(start + length - 1, remaining - length + 1, depth + 1);
  } else {
    Walk(start + length, remaining - length, depth + 1);
  }
}

// Cuts the chosen words into runs of single words, parted by candidate sets of two or more, and
// checks each run of at least two. With word, word, set, word, word the runs are 0 to 1 and 3 to
// 4. The sets themselves are not checked against their neighbours.
bool CBooleanWordbreak::CheckContext(uint32_t count, bool restart) {
  if (m_separatedWords || !m_strict) return true;
  if (count < 2) return count == 1;
  uint32_t runStart = 0;
  uint32_t runLength = 0;
  // The extra round at i == count acts like a set and closes the run that reaches the last choice.
  for (uint32_t i = 0; i <= count; ++i) {
    bool plain = false;
    if (i < count) {
      SWordbreakChoice& choice = m_choices[i];
      const uint32_t candidates = choice.candidates.GetCount();
      if (candidates == 1) {
        // A set with one word is turned into a plain word so that it can take part in a run. Its
        // cursor is dropped because it was not opened for this word.
        choice.word = choice.candidates.GetAt(0);
        choice.candidates.Clear();
        choice.occurrences.Release();
      }
      plain = candidates < 2;
    }
    if (plain) {
      if (runLength == 0) runStart = i;
      ++runLength;
      continue;
    }
    if (runLength >= 2 && !CheckRun(runStart, restart, runLength)) return false;
    runLength = 0;
  }
  return true;
}

// An open cursor is left where it stands, so a later check goes on from there; only a new one is
// placed on its first occurrence.
bool CBooleanWordbreak::OpenChoice(SWordbreakChoice& choice) {
  if (choice.occurrences != nullptr) return true;
  choice.occurrences = m_words.GetOccurrences(choice.word);
  return choice.occurrences->First(choice.current);
}

// Tells whether the words of a run stand directly one after another somewhere in the index. Kept
// answers are used first; otherwise the occurrence cursors are moved until they line up or one of
// them runs out.
bool CBooleanWordbreak::CheckRun(uint32_t first, bool restart, uint32_t count) {
  // Every check reads its run's words, and a check of words that seldom
  // stand together moves their cursors many times: both count towards the
  // pass's bound, past which checks fail without an answer to keep.
  auto spend = [&](uint32_t moves) {
    if (m_checkMoves >= kMaxCheckMoves) return false;
    // The amount added is cut to what is left, so the counter stops at the bound and can't
    // overflow.
    m_checkMoves += std::min(moves, kMaxCheckMoves - m_checkMoves);
    return true;
  };
  if (!spend(count)) return false;
  uint32_t keyLength = 0;
  if (m_caching && count <= kMaxKeyedRun) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t word = m_choices[first + i].word;
      for (uint32_t b = 0; b < kKeyBytesPerWord; ++b) {
        // The four bytes go in from the lowest up, so word 258 becomes 2, 1, 0, 0. With a fixed
        // width, different runs can't produce the same key.
        m_key[keyLength++] = static_cast<uint8_t>(word >> (8 * b));
      }
    }
    bool answer = false;
    if (m_adjacencyCache->LookupAdjacent(m_key.data(), keyLength, answer)) return answer;
  }
  if (m_callback->IsCancelled()) {
    *m_cancelled = true;
    return false;
  }
  SWordbreakChoice& origin = m_choices[0];
  // A run after a wildcard's words is looked for only after the first word
  // of the split; that it is not there says nothing about the rest of the
  // index, so only a run checked from the start keeps a negative answer.
  const bool fromStart = first == 0 || origin.candidates.GetCount() > 0;
  auto remember = [&](bool answer) {
    // The key length is zero without caching and for runs over 256 words, and then nothing is
    // stored.
    if (keyLength > 0 && (answer || fromStart)) {
      m_adjacencyCache->StoreAdjacent(m_key.data(), keyLength, answer);
    }
    return answer;
  };

  COccurrence from;
  // If the split begins with a candidate set there is no single first occurrence, so the search
  // starts from a default position. Otherwise it starts at the first word's current one, after a
  // restart if asked.
  if (origin.candidates.GetCount() == 0) {
    if (restart || origin.occurrences == nullptr) {
      if (origin.occurrences == nullptr) origin.occurrences = m_words.GetOccurrences(origin.word);
      if (!origin.occurrences->First(origin.current)) return remember(false);
    }
    from = origin.current;
  }
  SWordbreakChoice& head = m_choices[first];
  bool exact = false;
  if (!OpenChoice(head) || !head.occurrences->Seek(from, false, exact, head.current)) {
    return false;
  }
  // Forward, every word to the end of the one before it (seeks find the
  // first occurrence at or after a target, wherever the cursor stands);
  // when one is not there, back again, every word to end at or after the
  // one after it. Each round moves some cursor forward, so the check ends.
  while (true) {
    // Take two words with a total span of 1, the first at 5 and 20, the second at 9 and 21. The
    // first ends at 6, but the second is found at 9. Going back, the first moves to 20 and ends at
    // 21, and the next round finds the second at 21, so they are adjacent.
    if (!spend(count)) return false;
    bool adjacent = true;
    for (uint32_t i = first + 1; i < first + count; ++i) {
      SWordbreakChoice& choice = m_choices[i];
      const COccurrence target = WordbreakEndOf(m_choices[i - 1].current);
      if (!OpenChoice(choice) || !choice.occurrences->Seek(target, false, exact, choice.current)) {
        return remember(false);
      }
      if (Compare(choice.current, target) != 0) adjacent = false;
    }
    if (adjacent) return remember(true);
    for (uint32_t i = first + count - 1; i > first; --i) {
      SWordbreakChoice& previous = m_choices[i - 1];
      const COccurrence& target = m_choices[i].current;
      // A word moves only when it ends before its follower starts. One that already ends there or
      // later is left alone, so that no cursor is sent backwards.
      if (Compare(WordbreakEndOf(previous.current), target) < 0 &&
          !previous.occurrences->Seek(target, true, exact, previous.current)) {
        return remember(false);
      }
    }
  }
}

}  // namespace ure
