#include "samplelibrary/textcitations.h"

#include <algorithm>
#include <tuple>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbiblecitationparser.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "platform/system/utf.h"

namespace samplelibrary {

namespace {

// How far after a word's start a digit must come for the word to be tried
// as a book name: the longest name ("Song of Solomon") and a blank.
constexpr size_t kDigitWindow = 24;

bool IsAsciiDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }
bool IsBlank(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == 0xA0;
}
bool IsCapital(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7);
}

bool IsPair(char16_t unit, char16_t next) {
  return unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF;
}

bool IsReferencePart(char16_t unit) {
  return IsAsciiDigit(unit) || unit == u':' || unit == u'.' || unit == u'-';
}

// The unit where the text at the code offset is cut so that no reference
// is cut in two: a verse the chapter lacks ("Ge 1:40") goes with its
// chapter, which alone would cite the whole chapter.
size_t ReferenceStart(const std::u16string& text, const std::vector<size_t>& codeOf, size_t code) {
  size_t unit = static_cast<size_t>(std::ranges::lower_bound(codeOf, code) - codeOf.begin());
  size_t before = unit;
  while (before > 0 && IsBlank(text[before - 1])) --before;
  if (before == 0 || !IsReferencePart(text[before - 1]) || IsAsciiDigit(text[before - 1])) {
    return unit;
  }
  while (before > 0 && IsReferencePart(text[before - 1])) --before;
  return before;
}

// Where the groups after a rejected one start: the unit after the first
// ';' from `from` (before `limit`) when only reference characters, a digit
// among them, come before it and a chapter and verse ("4:2") after it;
// npos otherwise.
size_t GroupsAfterRejected(const std::u16string& text, size_t from, size_t limit) {
  bool digit = false;
  size_t at = from;
  for (; at < limit && text[at] != u';'; ++at) {
    if (!IsReferencePart(text[at]) && text[at] != u',' && !IsBlank(text[at])) {
      return std::u16string::npos;
    }
    digit = digit || IsAsciiDigit(text[at]);
  }
  if (!digit || at >= limit) return std::u16string::npos;
  size_t rest = at + 1;
  while (rest < limit && IsBlank(text[rest])) ++rest;
  size_t colon = rest;
  while (colon < limit && IsAsciiDigit(text[colon])) ++colon;
  return colon > rest && colon + 1 < limit && text[colon] == u':' && IsAsciiDigit(text[colon + 1])
             ? rest
             : std::u16string::npos;
}

class CCollector : public fenk::IBibleCitationParserHandler {
 public:
  void AddCitation(bool, int book, int startChapter, int startVerse, int endChapter,
                   int endVerse) override {
    if (book <= 0 || startChapter < 0 || startVerse < 0 || endChapter < 0 || endVerse < 0) return;
    citations.push_back({0, static_cast<uint32_t>(book), static_cast<uint32_t>(startChapter),
                         static_cast<uint32_t>(startVerse), static_cast<uint32_t>(endChapter),
                         static_cast<uint32_t>(endVerse)});
  }
  std::vector<STextCitation> citations;
};

// A word may begin a book name when it starts with a capital ("Ex",
// "Psa"), or is one digit before a capital, joined or after a blank ("1Ch",
// "1 John"), and a digit follows within the window.
bool MayStartCitation(const std::u16string& text, size_t at) {
  size_t letter = at;
  if (IsAsciiDigit(text[letter])) {
    ++letter;
    if (letter < text.size() && text[letter] == u' ') ++letter;
  }
  if (letter >= text.size() || !IsCapital(text[letter])) return false;
  const size_t end = std::min(text.size(), letter + kDigitWindow);
  for (size_t i = letter + 1; i < end; ++i) {
    if (IsAsciiDigit(text[i])) return true;
  }
  return false;
}

}  // namespace

struct CTextCitationFinder::SParse {
  std::vector<STextCitation> citations;
  bool failed = false;
  // Code offsets from the parse's start.
  int errorStart = 0;
  int lastEnd = 0;
};

CTextCitationFinder::CTextCitationFinder(sgutil::CSession* session, uint16_t language)
    : m_session(session),
      m_language(language),
      m_parser(std::make_unique<fenk::CELQBibleCitationParser>(session, language)),
      m_bible(fenk::CFENKSystemObjectsProvider::GetBibleInfo(fenk::kELQVersionName, session)) {}

CTextCitationFinder::~CTextCitationFinder() = default;

uint32_t CTextCitationFinder::VerseCount(uint32_t book, uint32_t chapter) const {
  if (book == 0 || book > m_bible->GetBookCount()) return 0;
  return m_bible->GetVerseCount(book, chapter);
}

uint32_t CTextCitationFinder::FirstVerse(uint32_t book, uint32_t chapter) const {
  return book == m_bible->GetSuperscriptionBook() && chapter > 0 &&
                 m_bible->HasSuperscription(chapter)
             ? 0
             : 1;
}

const std::u16string& CTextCitationFinder::Codes(char16_t unit, char16_t next) {
  const bool pair = IsPair(unit, next);
  const char32_t key = pair ? (char32_t{unit} << 16 | next) : unit;
  auto found = m_codes.find(key);
  if (found == m_codes.end()) {
    std::u16string text(1, unit);
    if (pair) text += next;
    found = m_codes.emplace(key, fenk::ConvertWStringToFENK(m_session, text, m_language, 0)).first;
  }
  return found->second;
}

CTextCitationFinder::SParse CTextCitationFinder::Parse(const std::u16string& codes, size_t begin,
                                                       size_t end) const {
  SParse parse;
  CCollector collector;
  int errorEnd = 0;
  const int result = m_parser->Parse(codes.data() + begin, codes.data() + end, parse.failed,
                                     parse.errorStart, errorEnd, parse.lastEnd, &collector);
  if (result == 0) parse.citations = std::move(collector.citations);
  return parse;
}

// The parser takes every number of a book of one chapter for a verse and
// refuses a chapter there, though the works write one ("Jude 1:7", "2Jo
// 1:8"): such a "1:" is left out of the codes the parser reads.
std::vector<bool> CTextCitationFinder::OneChapterPrefixes(const std::u16string& text) {
  std::vector<bool> left(text.size(), false);
  for (size_t at = 1; at + 2 < text.size(); ++at) {
    if (text[at] != u'1' || text[at + 1] != u':' || !IsAsciiDigit(text[at + 2]) ||
        !IsBlank(text[at - 1])) {
      continue;
    }
    size_t nameEnd = at;
    while (nameEnd > 0 && IsBlank(text[nameEnd - 1])) --nameEnd;
    size_t name = nameEnd;
    while (name > 0 && platform::IsLetterOrDigit(text[name - 1])) --name;
    size_t verseEnd = at + 2;
    while (verseEnd < text.size() && IsAsciiDigit(text[verseEnd])) ++verseEnd;
    if (name == nameEnd) continue;
    // The name may have its number apart ("2 John 1:8"), which the
    // finder reads as the name's start: tried first, so that the name
    // without it ("John") is not taken for another book.
    size_t numbered = name;
    if (name >= 2 && text[name - 1] == u' ' && IsAsciiDigit(text[name - 2]) &&
        (name == 2 || !platform::IsLetterOrDigit(text[name - 3]))) {
      numbered = name - 2;
    }
    const std::u16string verse = text.substr(at + 2, verseEnd - at - 2);
    const auto oneChapterBook = [&](size_t start) {
      std::u16string codes;
      for (const char16_t unit : text.substr(start, nameEnd - start) + u' ' + verse) {
        codes += Codes(unit, u'\0');
      }
      const SParse parse = Parse(codes, 0, codes.size());
      return !parse.citations.empty() && VerseCount(parse.citations[0].book, 2) == 0 &&
             VerseCount(parse.citations[0].book, 1) > 0;
    };
    if ((numbered != name && oneChapterBook(numbered)) || oneChapterBook(name)) {
      left[at] = left[at + 1] = true;
    }
  }
  return left;
}

std::vector<STextCitation> CTextCitationFinder::Find(const std::u16string& text) {
  // Each text read again holds the book's name, then the original text's
  // words from `offset` on.
  std::vector<STextCitation> found;
  std::u16string current = text;
  size_t offset = 0;
  size_t nameWords = 0;
  for (;;) {
    SRest rest;
    for (STextCitation citation : FindUpToRejected(current, rest)) {
      citation.word =
          static_cast<uint32_t>(offset + std::max<size_t>(citation.word, nameWords) - nameWords);
      found.push_back(citation);
    }
    if (rest.text.empty()) return found;
    offset = offset + std::max(rest.word, nameWords) - nameWords;
    nameWords = rest.nameWords;
    current = std::move(rest.text);
  }
}

std::vector<STextCitation> CTextCitationFinder::FindUpToRejected(const std::u16string& text,
                                                                 SRest& rest) {
  // The codes of the text and, for each unit, where its codes start.
  const std::vector<bool> left = OneChapterPrefixes(text);
  std::u16string codes;
  std::vector<size_t> codeOf(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    codeOf[i] = codes.size();
    if (left[i]) {
      ++i;
      continue;
    }
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    codes += Codes(text[i], next);
    if (IsPair(text[i], next)) codeOf[++i] = codes.size();
    ++i;
  }
  codeOf[text.size()] = codes.size();
  // The words as VerseWords numbers them: their starts and ends in units.
  std::vector<size_t> starts;
  std::vector<size_t> ends;
  for (size_t i = 0; i < text.size();) {
    if (!platform::IsLetterOrDigit(text[i])) {
      ++i;
      continue;
    }
    starts.push_back(i);
    while (i < text.size() && platform::IsLetterOrDigit(text[i])) ++i;
    ends.push_back(i);
  }

  // A full stop after a number and before a blank ends the sentence, though
  // '.' may part chapter and verse: "Joh 6:48, 51. 2. There was" cites no
  // chapter 51.
  std::vector<size_t> sentenceEnds;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == u'.' && IsAsciiDigit(text[i - 1]) &&
        (i + 1 == text.size() || IsBlank(text[i + 1]))) {
      sentenceEnds.push_back(i);
    }
  }

  // A number joined to letters starts a book name ("1Ch"), never ends a
  // citation: "DANIEL 1Ch 3:1" does not cite Daniel 1.
  std::vector<size_t> numberedNames;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (IsAsciiDigit(text[i]) && (i == 0 || !platform::IsLetterOrDigit(text[i - 1])) &&
        platform::IsLetterOrDigit(text[i + 1]) && !IsAsciiDigit(text[i + 1])) {
      numberedNames.push_back(i);
    }
  }

  std::vector<STextCitation> found;
  size_t resume = 0;
  for (size_t w = 0; w < starts.size(); ++w) {
    if (starts[w] < resume || !MayStartCitation(text, starts[w])) continue;
    const size_t begin = codeOf[starts[w]];
    const auto sentenceEnd = std::ranges::lower_bound(sentenceEnds, starts[w]);
    const auto nextName = std::ranges::upper_bound(numberedNames, starts[w]);
    size_t end = std::min(sentenceEnd == sentenceEnds.end() ? text.size() : *sentenceEnd,
                          nextName == numberedNames.end() ? text.size() : *nextName);
    const size_t limit = end;
    end = codeOf[end];
    SParse parse = Parse(codes, begin, end);
    // A reference the Bible lacks ("Ro 8:15, 3 times") rejects its whole
    // group; the text before it may still hold citations.
    while (parse.failed && parse.errorStart > 0 &&
           begin + static_cast<size_t>(parse.errorStart) < end) {
      end = codeOf[ReferenceStart(text, codeOf, begin + static_cast<size_t>(parse.errorStart))];
      SParse shorter = Parse(codes, begin, end);
      if (shorter.citations.size() < parse.citations.size()) break;
      parse = std::move(shorter);
    }
    if (parse.citations.empty()) continue;
    const size_t parsedEnd = begin + static_cast<size_t>(parse.lastEnd);
    size_t last = w;
    while (last + 1 < starts.size() && codeOf[starts[last + 1]] < parsedEnd) ++last;
    // Each later citation starts after the last word up to which the text
    // was a whole citation list of fewer citations ("Nu 17; Heb 9:4": Heb
    // starts after 17, where "Nu 17" parsed cleanly).
    size_t clean = w;
    size_t citation = 0;
    parse.citations[0].word = static_cast<uint32_t>(w);
    for (size_t u = w; u <= last && citation + 1 < parse.citations.size(); ++u) {
      const SParse prefix = Parse(codes, begin, codeOf[ends[u]]);
      while (citation + 1 < parse.citations.size() && prefix.citations.size() > citation + 1) {
        ++citation;
        parse.citations[citation].word = static_cast<uint32_t>(std::min(clean + 1, u));
      }
      if (!prefix.failed && !prefix.citations.empty()) clean = u;
    }
    for (++citation; citation < parse.citations.size(); ++citation) {
      parse.citations[citation].word = static_cast<uint32_t>(last);
    }
    found.insert(found.end(), parse.citations.begin(), parse.citations.end());
    resume = ends[last];
    // The parser rejects a group with a verse the Bible lacks and every
    // group after it ("Ex 3:19,29; 4:2-9"): the groups after the next ';'
    // are read again under the citation's book name.
    const size_t after = GroupsAfterRejected(text, ends[last], limit);
    if (after == std::u16string::npos) continue;
    // The last book's name: the word of the first of its citations.
    size_t first = parse.citations.size() - 1;
    while (first > 0 && parse.citations[first - 1].book == parse.citations.back().book) --first;
    const size_t name = parse.citations[first].word;
    size_t nameEnd = name + 1;
    while (nameEnd < last && !IsAsciiDigit(text[starts[nameEnd]])) ++nameEnd;
    if (!IsAsciiDigit(text[starts[nameEnd]])) continue;
    rest.text = text.substr(starts[name], starts[nameEnd] - starts[name]) + text.substr(after);
    rest.word = static_cast<size_t>(std::ranges::lower_bound(starts, after) - starts.begin());
    rest.nameWords = nameEnd - name;
    break;
  }
  return found;
}

namespace {

bool IsLetter(char16_t unit) { return platform::IsLetterOrDigit(unit) && !IsAsciiDigit(unit); }

// Where the reference that starts at `from` ends: after its last digit.
// The book's name comes first when there is one (letters, full stops and
// blanks, after a number joined to it or set apart: "1Ch", "1 John",
// "Is."), then chapters, verses and the marks between them, up to a ';', a
// letter, a full stop that ends a sentence or any other mark.
size_t ReferenceEnd(const std::u16string& text, size_t from) {
  size_t at = from;
  size_t digits = at;
  while (digits < text.size() && IsAsciiDigit(text[digits])) ++digits;
  size_t name = digits < text.size() && text[digits] == u' ' ? digits + 1 : digits;
  if (digits > at && name < text.size() && IsLetter(text[name])) at = name;
  if (at < text.size() && IsLetter(text[at])) {
    while (at < text.size() && (IsLetter(text[at]) || text[at] == u'.' || IsBlank(text[at]))) ++at;
  }
  size_t end = from;
  for (; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (IsAsciiDigit(unit)) {
      end = at + 1;
    } else if (unit == u'.') {
      if (at + 1 == text.size() || !IsAsciiDigit(text[at + 1])) break;
    } else if (!IsBlank(unit) && unit != u':' && unit != u',' && unit != u'-' && unit != 0x2013) {
      break;
    }
  }
  return end;
}

bool OnlyBlanksAndCommas(const std::u16string& text, size_t from, size_t to) {
  for (size_t at = from; at < to; ++at) {
    if (!IsBlank(text[at]) && text[at] != u',') return false;
  }
  return true;
}

}  // namespace

std::vector<SCitationGroup> GroupCitations(const std::u16string& text,
                                           const std::vector<SVerseWord>& words,
                                           const std::vector<STextCitation>& citations) {
  std::vector<SCitationGroup> groups;
  for (const STextCitation& citation : citations) {
    if (citation.word >= words.size()) continue;
    const size_t start = std::min<size_t>(words[citation.word].start, text.size());
    const size_t end = std::max(ReferenceEnd(text, start), start);
    if (!groups.empty() && start >= groups.back().start &&
        (start <= groups.back().end || OnlyBlanksAndCommas(text, groups.back().end, start))) {
      groups.back().end = static_cast<uint32_t>(std::max<size_t>(groups.back().end, end));
      groups.back().citations.push_back(citation);
      continue;
    }
    groups.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end), {citation}});
  }
  return groups;
}

std::vector<SCitationEntry> CTextCitationFinder::CitationEntries(
    const std::vector<STextCitation>& citations, const std::vector<SVerseWord>& words,
    uint32_t publication, uint32_t document, uint32_t paragraph) const {
  std::vector<SCitationEntry> entries;
  for (const STextCitation& citation : citations) {
    if (citation.word >= words.size()) continue;
    const SVerseWord& word = words[citation.word];
    const ure::COccurrence place{publication,   document,  0, paragraph,
                                 word.sentence, word.word, 1, 0};
    ForEachVerse(citation.book, citation.startChapter, citation.startVerse, citation.endChapter,
                 citation.endVerse, [&](uint32_t chapter, uint32_t verse) {
                   entries.push_back({citation.book, chapter, verse, place});
                 });
  }
  const auto key = [](const SCitationEntry& e) {
    return std::tie(e.book, e.chapter, e.verse, e.place.sentence, e.place.word);
  };
  std::ranges::sort(
      entries, [&](const SCitationEntry& a, const SCitationEntry& b) { return key(a) < key(b); });
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
}

}  // namespace samplelibrary
