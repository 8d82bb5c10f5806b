#pragma once
// The fenk-xml parser: builds the node tree (fenkbase/xml/fenkxmlnode.h) of a
// text in the parser's form of fenk-xml (fenkbase/xml/fenkxmlutil.h;
// docs/formats/fenk-xml.md). Processing instructions (the declaration
// among them) and comments leave no node. Elements still open at the end
// of the text are not an error: the tree simply ends there. Entities of
// texts and attribute values are decoded; runs of blank codes in texts are
// cut to their first code unless blanks are preserved.
//
// ParseDocument is strict, for configuration documents: outside the
// elements only blanks may stand, an end tag must close the open element,
// and the text must hold an element. ParseFragment takes marked-up text:
// any text at the top, and no element needed.
//
// A bad attribute value and, in a fragment, a mismatched end tag raise
// CFENKXMLException (fenkbase/xml/fenkxmlexception.h) with the position; every
// other error raises sgutil::CException without a message, as does a
// nesting of elements deeper than kMaxDepth. A failed parse leaves nothing
// behind. Any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/xml/fenkxmlnode.h"
#include "sgutil/core/mngpointer.h"

namespace fenk::FENKMiniXMLParser {

// Elements open at once; one more is refused, so that the tree (which is
// released recursively) stays shallow.
inline constexpr uint32_t kMaxDepth = 512;

// The document node of the text's tree.
sgutil::TMngPointer<CFENKXMLNode> ParseDocument(const CFENKString& text, bool preserveBlanks);
sgutil::TMngPointer<CFENKXMLNode> ParseFragment(const CFENKString& text, bool preserveBlanks);

// The steps of a parse, each given the buffer, the index where it starts
// and the number of codes from there to the end, and setting `next` to the
// index just past what it took.
//
// A start tag at `start`: the element, and isEmpty for an empty-element
// tag. Offsets in its exceptions count from baseOffset + the buffer's
// start.
sgutil::TMngPointer<CFENKXMLNode> ParseStartTag(uint32_t baseOffset, const char16_t* buffer,
                                                uint32_t start, uint32_t count, uint32_t& next,
                                                bool& isEmpty);
// An end tag at `start`: its name in Unicode.
std::u16string ParseEndTag(const char16_t* buffer, uint32_t start, uint32_t count, uint32_t& next);
// A text from `start` up to the next markup open or the end.
sgutil::TMngPointer<CFENKXMLNode> ParseText(const char16_t* buffer, uint32_t start, uint32_t count,
                                            bool preserveBlanks, uint32_t& next);

}  // namespace fenk::FENKMiniXMLParser
