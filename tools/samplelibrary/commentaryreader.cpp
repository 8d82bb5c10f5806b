#include "samplelibrary/commentaryreader.h"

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
}

void CCommentaryReader::AddParagraph(const SKey& key, std::string text) {
  text = NormalizeWhitespace(text);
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

void CCommentaryReader::ReadEntry(const SKey& key, const std::string& body) {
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
        m_firstVerse = first;
        m_lastVerse = last;
        m_document.keys.push_back(SectionKey(m_document.title, first, last));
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

bool CCommentaryReader::Next(SReferenceDocument& document) {
  while (m_ready.empty()) {
    std::string key;
    uint32_t keyLine = 0;
    std::string body;
    if (!m_entries.Next(key, keyLine, body)) {
      EndDocument();
      if (m_ready.empty()) return false;
      break;
    }
    if (!key.empty() && key.front() == '[') continue;
    SKey parsed;
    uint32_t verse = 0;
    if (!internal::SplitVerseKey(key, parsed.bookName, parsed.chapter, verse) ||
        (parsed.book = BookNumber(parsed.bookName)) == 0 || parsed.chapter > kMaxChapter) {
      throw std::runtime_error("line " + std::to_string(keyLine) + ": \"" + key +
                               "\" is not a verse key of the Bible's books");
    }
    try {
      ReadEntry(parsed, body);
    } catch (const std::runtime_error& error) {
      throw std::runtime_error("line " + std::to_string(keyLine) + ": " + error.what());
    }
  }
  document = std::move(m_ready.front());
  m_ready.pop_front();
  return true;
}

}  // namespace samplelibrary
