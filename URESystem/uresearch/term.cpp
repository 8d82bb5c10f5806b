/*
 * Walks the occurrences of one indexed word through its cursor, and works out which words a query
 * word stands for. The Find methods come in pairs: a first call seeks to a start, a next call
 * steps on from the place reached, and the counts are asked of the cursor only after a hit. The
 * cancel probe is asked before the cursor is moved. MakeWordTerm collects the numbers of
 * equivalent words, first from the language's variations and then from neighbours in the word
 * list, and joins their terms under one OR.
 */
#include "uresearch/term.h"

#include <algorithm>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "sgutil/core/exception.h"
#include "uresearch/internal/cancelprobe.h"
#include "uresearch/internal/termcount.h"
#include "uresearch/or.h"

namespace ure {

// m_decoder is a second, bare pointer to the object that m_occurrences holds, so it owns nothing
// and must not be used beyond it. The cast gives null for a null cursor as well as for another
// implementation.
CTerm::CTerm(const sgutil::TMngPointer<IOccurrenceInfo>& occurrences, const fenk::CFENKString& text)
    : m_occurrences(occurrences),
      m_decoder(dynamic_cast<COccurrenceDecoder*>(occurrences.Get())),
      m_text(text) {
  // The list's size is in its header; a list that cannot be read counts
  // nothing here and fails where the walk reads it.
  uint64_t listed = 0;
  try {
    if (m_occurrences != nullptr) listed = m_occurrences->GetListTotal();
  } catch (const sgutil::CException&) {
    listed = 0;
  }
  internal::CountTermMade(listed);
}

void CTerm::AddExpression(const TExpressionPointer&) {
  throw sgutil::CNotSupportedException(u"CTerm::AddExpression", u"term", 356);
}

bool CTerm::FindFirstPublication(const COccurrence& start, bool, COccurrence& out, int32_t& count) {
  const bool found = Seek(start, out);
  count = found ? static_cast<int32_t>(m_occurrences->GetPublicationOccurrenceCount()) : 0;
  return found;
}

bool CTerm::FindNextPublication(COccurrence& out, int32_t& count) {
  // Stopped must be asked first: on a cancelled walk it sets out to the end of the list, and the
  // cursor is then not stepped.
  const bool found = !Stopped(out) && m_occurrences->NextPublication(out);
  count = found ? static_cast<int32_t>(m_occurrences->GetPublicationOccurrenceCount()) : 0;
  return found;
}

// Gathers the occurrences from start to the end of start's document. If the seek lands in another
// document the result is false and out keeps its old value. With hits in documents 4, 4 and 5 and
// a start in 4, the list gets two, and the cursor has by then stepped on to the one in 5.
bool CTerm::FindFirstDocumentOccurrences(const COccurrence& start, bool, COccurrence& out,
                                         int32_t& count, COccurrenceList& list) {
  count = 0;
  list.Clear();
  COccurrence position;
  bool found = Seek(start, position);
  if (!found || position.publication != start.publication || position.document != start.document)
    return false;
  out = position;
  while (found && position.publication == start.publication &&
         position.document == start.document) {
    list.Add(position);
    ++count;
    // A cancel here just ends the loop: the call still returns true with what was gathered so far.
    found = !Stopped(position) && NextOccurrence(position);
  }
  return true;
}

bool CTerm::FindFirstDocument(const COccurrence& start, bool, COccurrence& out, int32_t& count) {
  const bool found = Seek(start, out);
  count = found ? static_cast<int32_t>(m_occurrences->GetDocumentOccurrenceCount()) : 0;
  return found;
}

bool CTerm::FindNextDocument(COccurrence& out, int32_t& count) {
  const bool found = !Stopped(out) && m_occurrences->NextDocument(out);
  count = found ? static_cast<int32_t>(m_occurrences->GetDocumentOccurrenceCount()) : 0;
  return found;
}

bool CTerm::FindFirstOccurrences(const COccurrence& start, bool, COccurrence& out, int32_t& count,
                                 COccurrenceList& list) {
  list.Clear();
  const bool found = Seek(start, out);
  count = found ? 1 : 0;
  if (found) list.Add(out);
  return found;
}

bool CTerm::FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) {
  list.Clear();
  const bool found = !Stopped(out) && NextOccurrence(out);
  count = found ? 1 : 0;
  if (found) list.Add(out);
  return found;
}

bool CTerm::ResolveWord(const COccurrence& target, bool, bool& exact, COccurrence& out) {
  // Set before the probe, so that a cancelled call does not leave an old value in exact.
  exact = false;
  return !Stopped(out) && m_occurrences->Seek(target, false, exact, out);
}

bool CTerm::ResolveNextWord(COccurrence& out) { return !Stopped(out) && NextOccurrence(out); }

namespace {

// Collects the word numbers of the variations that the word list holds.
class CEquivalentVariationCallback final
    : public fenk::ILanguageCharacterInfo::IEquivalentVariationCallback {
 public:
  CEquivalentVariationCallback(IIndexedWordInfoSet& words, std::vector<uint32_t>& found)
      : m_words(words), m_found(found) {}

  bool OnVariation(const char16_t* codes, uint32_t count) override {
    uint32_t word = 0;
    if (m_words.FindExactWord(fenk::CFENKString(std::u16string(codes, count)), word))
      m_found.push_back(word);
    return true;
  }

 private:
  IIndexedWordInfoSet& m_words;
  std::vector<uint32_t>& m_found;
};

// Adds the neighbours of the word, walking one way from `first`, whose
// stripped text equals the word's; a scan ends at its second miss.
void AddStrippedNeighbours(IIndexedWordInfoSet& words, fenk::ILanguageCharacterInfo& characters,
                           const fenk::CFENKString& stripped, bool strippedWord, int64_t first,
                           int64_t step, std::vector<uint32_t>& others) {
  const int64_t count = words.GetWordCount();
  int misses = 0;
  // The signed 64-bit number lets the downward walk reach -1 and stop; an unsigned one would wrap
  // to a huge value.
  for (int64_t id = first; id >= 0 && id < count; id += step) {
    fenk::CFENKString neighbour = words.GetWord(static_cast<uint32_t>(id));
    const bool strippedNeighbour = StripIgnorableCharacters(characters, neighbour);
    // If neither text could be stripped, both are still in their raw form, and a match between
    // them does not count.
    if ((strippedNeighbour || strippedWord) && neighbour == stripped) {
      // The variations may have found this word already; a second entry would put its term into
      // the OR twice.
      if (std::find(others.begin(), others.end(), id) == others.end())
        others.push_back(static_cast<uint32_t>(id));
      continue;
    }
    // Misses add up over the whole scan, and a match does not reset them: match, miss, match, miss
    // ends it with two words found.
    if (++misses == 2) return;
  }
}

// The language's character information while the FENK system runs; null
// otherwise.
fenk::ILanguageCharacterInfo* CharacterInfo(uint16_t language) {
  try {
    fenk::IFENKSystemCallback* system = fenk::CFENKSystemObjectsProvider::GetSystemCallback();
    if (!system->IsFENKSystemInitialized()) return nullptr;
    return system->GetLanguageCharacterInfo(language);
  } catch (const fenk::CFENKSystemNotInitializedException&) {
    return nullptr;
  }
}

TExpressionPointer NewTerm(IIndexedWordInfoSet& words, uint32_t word) {
  return TExpressionPointer(new CTerm(words.GetOccurrences(word), words.GetWord(word)));
}

}  // namespace

bool StripIgnorableCharacters(fenk::ILanguageCharacterInfo& characters, fenk::CFENKString& text) {
  // A listed character becomes one code, so the text never grows.
  std::u16string output(std::max<size_t>(512, text.size()), u'\0');
  uint32_t produced = 0;
  // The text is replaced only when the call succeeds, yields something and reports a length within
  // the buffer. A larger length would make the resize below add zeros instead of cutting.
  if (!characters.StripListedCharacters(text.data(), static_cast<uint32_t>(text.size()),
                                        output.data(), static_cast<uint32_t>(output.size()),
                                        produced) ||
      produced == 0 || produced > output.size())
    return false;
  output.resize(produced);
  text = fenk::CFENKString(std::move(output));
  return true;
}

TExpressionPointer MakeWordTerm(IIndexedWordInfoSet& words, uint32_t word) {
  std::vector<uint32_t> others;
  // Without character information, as when the FENK system is not running, the word stands for
  // itself alone.
  if (fenk::ILanguageCharacterInfo* characters = CharacterInfo(words.GetLanguage())) {
    const fenk::CFENKString text = words.GetWord(word);
    if (characters->HasEquivalents()) {
      CEquivalentVariationCallback callback(words, others);
      characters->EnumerateEquivalentVariations(text.data(), static_cast<uint32_t>(text.size()),
                                                callback);
    }
    if (characters->HasEntry55()) {
      fenk::CFENKString stripped = text;
      const bool strippedWord = StripIgnorableCharacters(*characters, stripped);
      // Downwards, then upwards; the first word has no neighbour below it.
      AddStrippedNeighbours(words, *characters, stripped, strippedWord, int64_t{word} - 1, -1,
                            others);
      AddStrippedNeighbours(words, *characters, stripped, strippedWord, int64_t{word} + 1, 1,
                            others);
    }
  }
  // A lone word needs no OR node. Otherwise its own term goes in first, followed by the others in
  // the order found.
  if (others.empty()) return NewTerm(words, word);
  TExpressionPointer group(new COr(kParagraphScope));
  group->AddExpression(NewTerm(words, word));
  for (const uint32_t other : others) group->AddExpression(NewTerm(words, other));
  return group;
}

}  // namespace ure
