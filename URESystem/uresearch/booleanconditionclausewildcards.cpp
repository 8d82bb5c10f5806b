// The expansion of a wildcard word into the indexed words it matches.
//
// Candidates come from the places (word, character position) that the
// index keeps for each character: only words that hold every character of
// the pattern are looked at, found by walking the characters' lists
// forward together, and the word list itself is never read. A candidate is
// then matched against the pattern over the positions of its characters
// and its length, one pattern element at a time, without recursion, so the
// work per word is bounded by the pattern's length times the word's.

#include <algorithm>
#include <map>

#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "uresearch/booleanconditionclauseparser.h"
#include "uresearch/occurrenceutil.h"
#include "uresearch/or.h"
#include "uresearch/term.h"

namespace ure {

namespace {

struct SElement {
  int32_t kind;
  // The index of the element's character among the distinct characters.
  size_t character = 0;
};

// One distinct character of the pattern: its cursor, its current place,
// and its positions in the candidate word.
struct SCharacter {
  sgutil::TMngPointer<IIndexedCharacterInfo> cursor;
  uint32_t word = 0;
  uint32_t position = 0;
  bool atEnd = false;
  std::vector<uint32_t> positions;
};

// Whether the word of the given length matches the elements, each
// character at one of its positions.
bool MatchWord(const std::vector<SElement>& elements, const std::vector<SCharacter>& characters,
               uint32_t length, std::vector<char>& reach, std::vector<char>& next) {
  reach.assign(length + 1, 0);
  reach[0] = 1;
  for (const SElement& element : elements) {
    next.assign(length + 1, 0);
    bool any = false;
    if (element.kind == CBooleanConditionClauseParser::kTokenAnyCharacters) {
      uint32_t first = 0;
      while (first <= length && reach[first] == 0) ++first;
      for (uint32_t q = first; q <= length; ++q) next[q] = 1;
      any = first <= length;
    } else if (element.kind == CBooleanConditionClauseParser::kTokenOneCharacter) {
      for (uint32_t p = 0; p < length; ++p) {
        if (reach[p] != 0) next[p + 1] = any = true;
      }
    } else {
      for (uint32_t p : characters[element.character].positions) {
        if (p < length && reach[p] != 0) next[p + 1] = any = true;
      }
    }
    if (!any) return false;
    reach.swap(next);
  }
  return reach[length] != 0;
}

}  // namespace

bool CBooleanConditionClauseParser::ParseWildcardTerm(SParseContext& context, int32_t position,
                                                      int32_t length, int32_t /*elementCount*/,
                                                      SToken& token) {
  token.text.clear();
  token.expression.Reset();
  auto cancel = [&]() {
    token.text.clear();
    token.expression.Reset();
    context.cancelled = true;
    return false;
  };
  auto missing = [&]() {
    ThrowTermError(context, position, length, u"Wildcard is missing.", 2406);
  };

  std::vector<SElement> elements;
  std::map<fenk::CFENKString, size_t> characterIndex;
  std::vector<fenk::CFENKString> characterTexts;
  uint32_t fixedElements = 0;
  const int32_t end = position + length;
  for (int32_t t = position; t < end;) {
    SToken part;
    NextToken(context, t, kInsideWildcard, part);
    if (CheckCancelled(context)) return cancel();
    if (part.length <= 0) break;
    if (part.kind == kTokenWord) {
      const fenk::CFENKString lower = LowerCase(part.text);
      for (size_t k = 0; k < lower.size();) {
        size_t n = 1;
        while (k + n <= lower.size() && !IsCharacterEnd(lower[k + n - 1])) ++n;
        n = std::min(n, lower.size() - k);
        const fenk::CFENKString character = lower.substr(k, n);
        auto found = characterIndex.emplace(character, characterTexts.size());
        if (found.second) characterTexts.push_back(character);
        elements.push_back({kTokenWord, found.first->second});
        ++fixedElements;
        k += n;
      }
    } else if (part.kind == kTokenAnyCharacters || part.kind == kTokenOneCharacter) {
      elements.push_back({part.kind, 0});
      if (part.kind == kTokenOneCharacter) ++fixedElements;
    } else {
      break;
    }
    t += part.length;
  }

  // No indexed word is longer than the word list allows, so a longer
  // pattern matches nothing.
  if (characterTexts.empty() || fixedElements > CIndexedWordInfoSet::kMaxWordLength ||
      m_index.characters == nullptr || m_index.lengths == nullptr) {
    missing();
  }
  std::vector<SCharacter> characters(characterTexts.size());
  for (size_t k = 0; k < characters.size(); ++k) {
    SCharacter& character = characters[k];
    character.cursor = m_index.characters->GetCharacterInfo(characterTexts[k]);
    if (character.cursor == nullptr ||
        !character.cursor->First(character.word, character.position)) {
      missing();
    }
  }

  const uint32_t wordCount = WordCount();
  TExpressionPointer alternatives(new COr(kParagraphScope));
  int32_t count = 0;
  std::vector<char> reach;
  std::vector<char> next;
  // Places read since the work was last counted towards the query's bound.
  uint64_t reads = 0;
  for (;;) {
    // The next word that holds every character of the pattern.
    uint32_t target = 0;
    for (const SCharacter& character : characters) target = std::max(target, character.word);
    bool aligned = false;
    bool exhausted = false;
    while (!aligned && !exhausted) {
      aligned = true;
      for (SCharacter& character : characters) {
        while (character.word < target) {
          ++reads;
          if (!character.cursor->Next(character.word, character.position)) {
            exhausted = true;
            break;
          }
        }
        if (exhausted) break;
        if (character.word > target) {
          target = character.word;
          aligned = false;
        }
      }
    }
    if (exhausted) {
      SpendWildcardWork(context, reads, position, length);
      break;
    }

    bool anyAtEnd = false;
    for (SCharacter& character : characters) {
      character.positions.clear();
      while (character.word == target) {
        character.positions.push_back(character.position);
        ++reads;
        if (!character.cursor->Next(character.word, character.position)) {
          character.atEnd = true;
          break;
        }
      }
      anyAtEnd = anyAtEnd || character.atEnd;
    }

    // A length past the longest word's comes from a damaged index: no word
    // of the list can be matched over it.
    const uint32_t wordLength = m_index.lengths->GetCharacterLength(target);
    const bool candidate = target < wordCount && wordLength >= fixedElements &&
                           wordLength <= CIndexedWordInfoSet::kMaxWordLength;
    SpendWildcardWork(context, reads + (candidate ? elements.size() * (wordLength + 1) : 0),
                      position, length);
    reads = 0;
    if (candidate && MatchWord(elements, characters, wordLength, reach, next)) {
      if (CheckCancelled(context)) return cancel();
      alternatives->AddExpression(MakeWordTerm(*m_index.words, target));
      ++count;
      CheckTermCount(context, position, length);
    }
    if (anyAtEnd) break;
  }

  if (count == 0) missing();
  token.expression = alternatives;
  token.depth = 3;
  return true;
}

}  // namespace ure
