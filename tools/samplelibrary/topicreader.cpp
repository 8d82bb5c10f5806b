/*
 * Turns an exported entry into a document by cutting its markup into paragraphs. The topic goes in
 * first as the heading. Text tokens then pile up in one buffer, which EndParagraph empties at a
 * breaking tag and at the end of the body; other tags are ignored, so the text around them runs
 * on.
 */
#include "samplelibrary/topicreader.h"

#include <stdexcept>

#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/internal/markupscanner.h"

namespace samplelibrary {

namespace {

// The arrow (U+2192) that opens each subentry, in UTF-8.
constexpr char kArrow[] = "\xE2\x86\x92";

// Tags that end one paragraph and start the next.
bool BreaksParagraph(const std::string& tag) {
  return tag == "lb" || tag == "item" || tag == "list" || tag == "def" || tag == "entryFree";
}

void EndParagraph(std::string& text, SReferenceDocument& document) {
  std::string paragraph = NormalizeWhitespace(text);
  text.clear();
  // A loop, since a paragraph can open with several arrows; each is 3 bytes, the array's size less
  // its closing zero.
  while (paragraph.rfind(kArrow, 0) == 0) {
    paragraph = NormalizeWhitespace(paragraph.substr(sizeof(kArrow) - 1));
  }
  if (!paragraph.empty()) document.paragraphs.push_back({std::move(paragraph)});
}

}  // namespace

bool CTopicReader::Next(SReferenceDocument& document) {
  std::string key;
  uint32_t keyLine = 0;
  std::string body;
  // A bracketed key is skipped together with its body.
  do {
    if (!m_entries.Next(key, keyLine, body)) return false;
  } while (!key.empty() && key.front() == '[');
  const std::string topic = NormalizeWhitespace(key);
  if (topic.empty()) throw std::runtime_error("line " + std::to_string(keyLine) + ": no topic");
  document = {topic, {topic}, {{topic}}};
  try {
    internal::CMarkupScanner scanner(body);
    internal::SMarkupToken token;
    std::string text;
    while (scanner.Next(token)) {
      if (token.kind == internal::SMarkupToken::EKind::kText) {
        text += token.text;
      } else if (BreaksParagraph(token.text)) {
        EndParagraph(text, document);
      }
    }
    // The text after the last breaking tag has no tag to end it.
    EndParagraph(text, document);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("line " + std::to_string(keyLine) + ": " + error.what());
  }
  return true;
}

}  // namespace samplelibrary
