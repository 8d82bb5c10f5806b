/*
 * Builds a node tree from a buffer of codes in one forward pass. The main loop looks at the code
 * at its position and, after a markup open, at the one behind it; it then calls the text, end-tag
 * or start-tag step, or skips an instruction or comment itself. Each step reports through next
 * where the loop resumes. A cursor moves down to an element when its start tag opens it and back
 * to the parent at its end tag, while the document pointer keeps the whole tree alive.
 */
#include "fenkbase/xml/fenkminixmlparser.h"

#include <algorithm>
#include <utility>

#include "fenkbase/conversion/fixedcodeconversion.h"
#include "fenkbase/xml/fenkxmlexception.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "sgutil/core/exception.h"

namespace fenk::FENKMiniXMLParser {

namespace {

// The least a processing instruction and a comment take, from their
// markup open on.
constexpr uint32_t kMinInstructionEnd = 6;
// The four codes before the search start, two closing dashes and the markup close: 4 + 2 + 1 = 7.
constexpr uint32_t kMinComment = 7;
constexpr uint32_t kCommentSearchStart = 4;

[[noreturn]] void ThrowParseError() { SG_THROW(sgutil::CException); }

bool IsControl(char16_t code) { return code >= 0xFA00 && code <= 0xFBFF; }

sgutil::TMngPointer<CFENKXMLNode> NewNode(int32_t type, std::u16string name, CFENKString value,
                                          CFENKXMLNode::Attributes attributes = {}) {
  return sgutil::TMngPointer<CFENKXMLNode>(
      new CFENKXMLNode(type, std::move(name), std::move(value), std::move(attributes)));
}

// Moves `at` past blanks; the end of the text there is an error.
void SkipBlanks(const char16_t* buffer, uint32_t& at, uint32_t end) {
  while (at < end && IsBlankCode(buffer[at])) ++at;
  // Callers read buffer[at] straight after this call without a bounds test, so it must not return
  // with at equal to end.
  if (at == end) ThrowParseError();
}

// At the slash of an empty-element tag: the markup close must follow.
uint32_t EndOfEmptyTag(const char16_t* buffer, uint32_t at, uint32_t end) {
  if (at + 1 >= end || buffer[at + 1] != kMarkupClose) ThrowParseError();
  return at + 2;
}

sgutil::TMngPointer<CFENKXMLNode> Parse(const CFENKString& text, bool preserveBlanks, bool strict) {
  sgutil::TMngPointer<CFENKXMLNode> document =
      NewNode(CFENKXMLNode::kDocumentNode, std::u16string(), CFENKString());
  // A plain pointer is enough: each node it can point at is owned by its parent, up to the
  // document held above.
  CFENKXMLNode* current = document.Get();
  const char16_t* buffer = text.data();
  const auto end = static_cast<uint32_t>(text.size());
  uint32_t depth = 0;
  bool hasElement = false;
  for (uint32_t at = 0; at < end;) {
    uint32_t next = at;
    if (buffer[at] != kMarkupOpen) {
      const auto node = ParseText(buffer, at, end - at, preserveBlanks, next);
      // The cursor is at the document whenever no element is open. The test runs on the decoded
      // value, so an entity between top-level elements is refused like any other text.
      if (strict && current == document.Get()) {
        const CFENKString value = node->GetValue();
        if (!std::all_of(value.begin(), value.end(), IsBlankCode)) ThrowParseError();
      }
      current->AddChild(node);
      at = next;
      continue;
    }
    if (at + 1 == end) ThrowParseError();
    const char16_t mark = buffer[at + 1];
    if (mark == kInstructionMark) {
      if (end - at < 3) ThrowParseError();
      // The first markup close ends the instruction, whatever stands before it. With at = 10 it
      // must be at index 16 or later, and parsing resumes just behind it.
      const CFENKString::size_type close = text.find(kMarkupClose, at + 2);
      if (close == CFENKString::npos || close - at < kMinInstructionEnd) ThrowParseError();
      at = static_cast<uint32_t>(close) + 1;
    } else if (mark == kSlash) {
      if (end - at < 3) ThrowParseError();
      const std::u16string name = ParseEndTag(buffer, at, end - at, next);
      // The document has an empty name and ParseEndTag never returns one, so an end tag with no
      // element open lands here too.
      if (name != current->GetName() || current == document.Get()) {
        if (strict) ThrowParseError();
        // The span reported is the whole end tag, from its markup open up to next.
        throw CFENKXMLException(CFENKXMLException::kMismatchedElement,
                                CFENKXMLException::kMismatchedElement, static_cast<int32_t>(at),
                                static_cast<int32_t>(next - at));
      }
      current = current->GetParent();
      --depth;
      at = next;
    } else if (mark == kCommentMark) {
      if (end - at < kMinComment) ThrowParseError();
      uint32_t dashes = at + kCommentSearchStart;
      // Stops at the first pair of dashes, which must be followed by the markup close: three
      // dashes before the close are an error. Without a pair the index ends at end - 1, and the
      // test below throws.
      while (dashes + 1 < end &&
             !(buffer[dashes] == kCommentDash && buffer[dashes + 1] == kCommentDash)) {
        ++dashes;
      }
      if (dashes + 2 >= end || buffer[dashes + 2] != kMarkupClose) ThrowParseError();
      at = dashes + 3;
    } else {
      bool isEmpty = false;
      // The buffer is the whole text, so offsets in exceptions need no base.
      const auto element = ParseStartTag(0, buffer, at, end - at, next, isEmpty);
      hasElement = true;
      current->AddChild(element);
      if (!isEmpty) {
        // The 512th open element passes and the 513th throws. Empty elements never become current
        // and do not count.
        if (++depth > kMaxDepth) ThrowParseError();
        current = element.Get();
      }
      at = next;
    }
  }
  if (strict && !hasElement) ThrowParseError();
  return document;
}

}  // namespace

sgutil::TMngPointer<CFENKXMLNode> ParseDocument(const CFENKString& text, bool preserveBlanks) {
  return Parse(text, preserveBlanks, true);
}

sgutil::TMngPointer<CFENKXMLNode> ParseFragment(const CFENKString& text, bool preserveBlanks) {
  return Parse(text, preserveBlanks, false);
}

// Takes buffer[start] to be the markup open without testing it. The limit is start + count, so at
// and next are indexes into the buffer, not distances from start.
sgutil::TMngPointer<CFENKXMLNode> ParseStartTag(uint32_t baseOffset, const char16_t* buffer,
                                                uint32_t start, uint32_t count, uint32_t& next,
                                                bool& isEmpty) {
  if (count < 2) ThrowParseError();
  const uint32_t end = start + count;
  isEmpty = false;
  uint32_t at = start + 1;
  CFENKString name;
  for (;; ++at) {
    if (at == end) ThrowParseError();
    const char16_t code = buffer[at];
    if (IsBlankCode(code) || code == kSlash || code == kMarkupClose) break;
    if (AllFenkAttributes(code) || IsControl(code) || code == kCommentMark) ThrowParseError();
    name.push_back(code);
  }
  SkipBlanks(buffer, at, end);

  CFENKXMLNode::Attributes attributes;
  for (;;) {
    if (buffer[at] == kSlash) {
      isEmpty = true;
      next = EndOfEmptyTag(buffer, at, end);
      break;
    }
    if (buffer[at] == kMarkupClose) {
      next = at + 1;
      break;
    }
    CFENKString attributeName;
    for (; at < end; ++at) {
      const char16_t code = buffer[at];
      if (code == kAssignment || code == kSlash || code == kMarkupClose || IsBlankCode(code)) break;
      attributeName.push_back(code);
    }
    SkipBlanks(buffer, at, end);
    // An attribute without an assignment keeps this empty value.
    CFENKString value;
    if (buffer[at] == kAssignment) {
      ++at;
      SkipBlanks(buffer, at, end);
      const char16_t quote = buffer[at];
      if (quote != kDoubleQuote && quote != kSingleQuote) {
        throw CFENKXMLException(CFENKXMLException::kBadAttributeValue,
                                CFENKXMLException::kBadAttributeValue,
                                static_cast<int32_t>(baseOffset + at), 1);
      }
      CFENKString quoted;
      // Only the same kind of quote ends the value; a slash, a markup close or the other quote
      // inside it is ordinary content.
      for (++at; at < end && buffer[at] != quote; ++at) quoted.push_back(buffer[at]);
      // Past the closing quote; the tag must go on after it.
      if (at + 1 >= end) ThrowParseError();
      ++at;
      // Decoding waits until the closing quote is found, so a quote written as an entity cannot
      // end the value.
      value = FENKXMLUtil::DecodeEntities(quoted);
    }
    // When a name is repeated, the last value replaces the earlier one.
    attributes[FixedCodesToUnicode(attributeName)] = std::move(value);
    SkipBlanks(buffer, at, end);
  }
  return NewNode(CFENKXMLNode::kElementNode, FENKXMLUtil::FENKXMLToUnicode(name), CFENKString(),
                 std::move(attributes));
}

std::u16string ParseEndTag(const char16_t* buffer, uint32_t start, uint32_t count, uint32_t& next) {
  if (count < 2) ThrowParseError();
  const uint32_t end = start + count;
  uint32_t at = start + 1;
  if (AllFenkAttributes(buffer[at]) || buffer[at] != kSlash) ThrowParseError();
  CFENKString name;
  for (++at;; ++at) {
    if (at == end) ThrowParseError();
    const char16_t code = buffer[at];
    if (code == kMarkupClose) break;
    // Blanks are refused anywhere in an end tag, even just before the markup close.
    if (AllFenkAttributes(code) || code == kSlash || IsBlankCode(code) || code == kCommentMark) {
      ThrowParseError();
    }
    name.push_back(code);
  }
  if (name.empty()) ThrowParseError();
  std::u16string converted = FENKXMLUtil::FENKXMLToUnicode(name);
  if (converted.empty()) ThrowParseError();
  next = at + 1;
  return converted;
}

sgutil::TMngPointer<CFENKXMLNode> ParseText(const char16_t* buffer, uint32_t start, uint32_t count,
                                            bool preserveBlanks, uint32_t& next) {
  const uint32_t end = start + count;
  CFENKString codes;
  bool afterBlank = false;
  uint32_t at = start;
  for (; at < end && buffer[at] != kMarkupOpen; ++at) {
    const bool blank = IsBlankCode(buffer[at]);
    // Without preserveBlanks only the first code of a run is kept: A, blank, blank, B becomes A,
    // blank, B. A run at the start of the text also leaves one blank, since afterBlank begins as
    // false.
    if (preserveBlanks || !blank || !afterBlank) codes.push_back(buffer[at]);
    afterBlank = blank;
  }
  // Such a code is refused only directly before markup; as the last code of the whole buffer it
  // passes.
  if (at < end && at > start && AllFenkAttributes(buffer[at - 1])) ThrowParseError();
  next = at;
  return NewNode(CFENKXMLNode::kTextNode, std::u16string(), FENKXMLUtil::DecodeEntities(codes));
}

}  // namespace fenk::FENKMiniXMLParser
