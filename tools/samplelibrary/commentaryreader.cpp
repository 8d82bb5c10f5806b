#include "samplelibrary/commentaryreader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/internal/markupscanner.h"

namespace samplelibrary {

namespace {

using internal::SMarkupToken;

// Verse numbers above this are taken for a heading that cites no verses.
constexpr uint32_t kMaxVerse = 200;
// No book has more chapters (the Psalms); the index cites chapters in a
// byte, so a larger one would cite another chapter's verses.
constexpr uint32_t kMaxChapter = 150;

bool ParseNumber(const std::string& digits, uint32_t& value) {
  if (digits.empty() || digits.size() > 3) return false;
  value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value >= 1 && value <= kMaxVerse;
}

// "Verses a-b" or "Verse a"; false for another heading.
bool ParseSectionHeading(const std::string& heading, uint32_t& first, uint32_t& last) {
  std::string range;
  if (heading.rfind("Verses ", 0) == 0) {
    range = heading.substr(7);
  } else if (heading.rfind("Verse ", 0) == 0) {
    range = heading.substr(6);
  } else {
    return false;
  }
  const size_t dash = range.find('-');
  if (dash == std::string::npos) {
    if (!ParseNumber(range, first)) return false;
    last = first;
    return true;
  }
  return ParseNumber(range.substr(0, dash), first) && ParseNumber(range.substr(dash + 1), last) &&
         first <= last;
}

std::string SectionKey(const std::string& chapterTitle, uint32_t first, uint32_t last) {
  std::string key = chapterTitle + ":" + std::to_string(first);
  if (last != first) key += "-" + std::to_string(last);
  return key;
}

// Whether the entry's markup holds a section heading ("Verses a-b").
bool HasSectionHeading(const std::string& body) {
  internal::CMarkupScanner scanner(body);
  SMarkupToken token;
  bool inBold = false;
  std::string text;
  while (scanner.Next(token)) {
    if (token.kind == SMarkupToken::EKind::kText) {
      if (inBold) text += token.text;
      continue;
    }
    if (token.text != "hi") continue;
    if (!token.closing && internal::Attribute(token.attributes, "type") == "bold") {
      inBold = true;
      text.clear();
    } else if (token.closing && inBold) {
      inBold = false;
      uint32_t first = 0;
      uint32_t last = 0;
      if (ParseSectionHeading(NormalizeWhitespace(text), first, last)) return true;
    }
  }
  return false;
}

// The exporter writes a reference to verses of the chapter as "#(18)" or
// "#(25-26)" ("ver. #(18)"), where the printed commentary has the numbers
// ("ver. 18", "ver. 25-26"). The numbers are kept; the marker's "#" would
// be a word of the text of its own, which the library's index does not
// count (and the search's walk through the text would, marking every
// word after it one word early).
std::string VerseMarkersAsNumbers(const std::string& text) {
  const auto digit = [&text](size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "#(") == 0) {
      // Numbers, each after the first behind a dash or comma.
      size_t end = i + 2;
      while (digit(end)) {
        while (digit(end)) ++end;
        if (end + 1 < text.size() && (text[end] == '-' || text[end] == ',') && digit(end + 1)) {
          ++end;
        }
      }
      if (end > i + 2 && end < text.size() && text[end] == ')') {
        out.append(text, i + 2, end - i - 2);
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

void CCommentaryReader::EndDocument() {
  if (m_open) m_ready.push_back(std::move(m_document));
  m_document = {};
  m_open = false;
  m_firstVerse = 0;
  m_lastVerse = 0;
}

void CCommentaryReader::StartDocument(const SKey& key, bool introduction) {
  EndDocument();
  m_book = key.book;
  m_chapter = introduction ? 0 : key.chapter;
  std::string title = key.bookName;
  if (!introduction) title += " " + std::to_string(key.chapter);
  m_document = {title, {title}, {{title}}};
  m_open = true;
  if (!introduction && !m_entryHeaded) OpenSection();
}

void CCommentaryReader::OpenSection() {
  if (m_entryFirst == 0 || !m_open || m_chapter == 0 || m_book != m_entryKey.book ||
      m_chapter != m_entryKey.chapter) {
    return;
  }
  if (m_firstVerse == m_entryFirst && m_lastVerse == m_entryLast) return;
  m_firstVerse = m_entryFirst;
  m_lastVerse = m_entryLast;
  m_document.keys.push_back(SectionKey(m_document.title, m_firstVerse, m_lastVerse));
}

void CCommentaryReader::AddParagraph(const SKey& key, std::string text) {
  text = VerseMarkersAsNumbers(NormalizeWhitespace(text));
  if (text.empty()) return;
  if (!m_open || m_book != key.book) StartDocument(key, key.chapter == 0);
  SReferenceParagraph paragraph{std::move(text)};
  if (m_firstVerse != 0) {
    paragraph.book = m_book;
    paragraph.chapter = m_chapter;
    paragraph.firstVerse = m_firstVerse;
    paragraph.lastVerse = m_lastVerse;
  }
  m_document.paragraphs.push_back(std::move(paragraph));
}

void CCommentaryReader::EndParagraph(const SKey& key) {
  AddParagraph(key, std::move(m_text));
  m_text.clear();
}

void CCommentaryReader::ReadEntry(const SKey& key, uint32_t verse, uint32_t lastVerse,
                                  const std::string& body) {
  // The section of the entry before this one ends here.
  m_firstVerse = 0;
  m_lastVerse = 0;
  m_entryKey = key;
  m_entryFirst = key.chapter != 0 && verse != 0 ? verse : 0;
  m_entryLast = std::max(lastVerse, m_entryFirst);
  m_entryHeaded = m_entryFirst != 0 && HasSectionHeading(body);
  if (!m_entryHeaded) OpenSection();
  internal::CMarkupScanner scanner(body);
  SMarkupToken token;
  // The text of a title or bold heading being read, and its kind.
  std::string heading;
  std::string headingKind;
  bool inHeading = false;
  // Highlights other than bold (italics) open within the text.
  uint32_t inlineHighlights = 0;
  while (scanner.Next(token)) {
    if (token.kind == SMarkupToken::EKind::kText) {
      (inHeading ? heading : m_text) += token.text;
      continue;
    }
    const std::string& tag = token.text;
    if (tag == "reference") continue;
    if (tag == "cell") {
      if (token.closing) (inHeading ? heading : m_text) += ' ';
      continue;
    }
    if (tag == "hi" && !token.closing && internal::Attribute(token.attributes, "type") != "bold") {
      ++inlineHighlights;
      continue;
    }
    if (tag == "hi" && token.closing && inlineHighlights > 0) {
      --inlineHighlights;
      continue;
    }
    if ((tag == "title" || tag == "hi") && !token.closing) {
      // A heading within a heading would lose the text read so far.
      if (inHeading) throw std::runtime_error("a heading opens within a heading");
      EndParagraph(key);
      inHeading = true;
      heading.clear();
      headingKind = tag == "hi" ? "hi" : internal::Attribute(token.attributes, "type");
      continue;
    }
    if ((tag == "title" || tag == "hi") && inHeading) {
      inHeading = false;
      const std::string text = NormalizeWhitespace(heading);
      uint32_t first = 0;
      uint32_t last = 0;
      if (headingKind == "x-ms" || headingKind == "main") {
        StartDocument(key, true);
      } else if (headingKind == "x-s2" && text.rfind("Chapter ", 0) == 0 && key.chapter != 0) {
        StartDocument(key, false);
      } else if (headingKind == "hi" && key.chapter != 0 &&
                 ParseSectionHeading(text, first, last)) {
        if (!m_open || m_book != key.book || m_chapter != key.chapter) StartDocument(key, false);
        // The entry's keys give its verses; a heading's own numbers only
        // where the next key is unknown.
        if (lastVerse == 0) m_entryLast = std::max(m_entryLast, last);
        if (m_entryFirst == 0) {
          m_firstVerse = first;
          m_lastVerse = last;
          m_document.keys.push_back(SectionKey(m_document.title, first, last));
        } else {
          OpenSection();
        }
        AddParagraph(key, text);
      } else {
        AddParagraph(key, text);
      }
      continue;
    }
    // Any other tag (divisions, rows, tables, milestones) parts paragraphs.
    if (!inHeading) EndParagraph(key);
  }
  if (inHeading) throw std::runtime_error("a heading is not closed");
  EndParagraph(key);
}

bool CCommentaryReader::ReadNextEntry(SEntry& entry) {
  for (;;) {
    std::string key;
    if (!m_entries.Next(key, entry.line, entry.body)) return false;
    if (!key.empty() && key.front() == '[') continue;
    entry.key = {};
    if (!internal::SplitVerseKey(key, entry.key.bookName, entry.key.chapter, entry.verse) ||
        (entry.key.book = BookNumber(entry.key.bookName)) == 0 || entry.key.chapter > kMaxChapter) {
      throw std::runtime_error("line " + std::to_string(entry.line) + ": \"" + key +
                               "\" is not a verse key of the Bible's books");
    }
    return true;
  }
}

uint32_t CCommentaryReader::SectionEnd(const SEntry& entry, const SEntry* next) const {
  if (entry.key.chapter == 0 || entry.verse == 0 || entry.verse > kMaxVerse) return 0;
  if (next != nullptr && next->key.book == entry.key.book &&
      next->key.chapter == entry.key.chapter && next->verse > entry.verse) {
    return next->verse - 1;
  }
  const uint32_t count = m_verseCount ? m_verseCount(entry.key.book, entry.key.chapter) : 0;
  return count >= entry.verse && count <= kMaxVerse ? count : 0;
}

bool CCommentaryReader::Next(SReferenceDocument& document) {
  while (m_ready.empty()) {
    if (!m_hasCurrent && !(m_hasCurrent = ReadNextEntry(m_current))) {
      EndDocument();
      if (m_ready.empty()) return false;
      break;
    }
    SEntry next;
    const bool hasNext = ReadNextEntry(next);
    // A verse number past any chapter's is no section of verses.
    uint32_t verse = m_current.verse <= kMaxVerse ? m_current.verse : 0;
    uint32_t lastVerse = SectionEnd(m_current, hasNext ? &next : nullptr);
    // A chapter whose whole comment stands at its verse 0, with no entry
    // for its verses, comments on the whole chapter, as the comment of a
    // chapter kept at its first verse does.
    if (m_current.verse == 0 && m_current.key.chapter != 0 && m_verseCount &&
        !(hasNext && next.key.book == m_current.key.book &&
          next.key.chapter == m_current.key.chapter)) {
      const uint32_t count = m_verseCount(m_current.key.book, m_current.key.chapter);
      if (count > 0 && count <= kMaxVerse) {
        verse = 1;
        lastVerse = count;
      }
    }
    try {
      ReadEntry(m_current.key, verse, lastVerse, m_current.body);
    } catch (const std::runtime_error& error) {
      throw std::runtime_error("line " + std::to_string(m_current.line) + ": " + error.what());
    }
    m_hasCurrent = hasNext;
    if (hasNext) m_current = std::move(next);
  }
  document = std::move(m_ready.front());
  m_ready.pop_front();
  return true;
}

}  // namespace samplelibrary
