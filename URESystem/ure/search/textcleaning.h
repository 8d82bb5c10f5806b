#pragma once
// Reductions of FENK text to the forms in which words, titles,
// table-of-contents entries and topics are compared: without markup codes,
// with one kind of blank, without diacritics, with composed characters
// written as their parts. Each takes a text and gives a new one; none
// changes its input. The plain-text and character-class reductions live in
// the FENK strings (fenkbase/strings/plainfenktext.h), the marker-code
// functions with the entry readers (ureformats/publication/markedranges.h).
//
// The character classes, scripts, decompositions and collation come from
// the default session's FENK system; its exceptions pass. Every function
// keeps its work on the caller's stack or heap, so any thread may call.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/plainfenktext.h"

namespace fenk {

class ILanguageCharacterInfo;

// Appends the code's decomposition when the language gives it one of two to
// ten codes; false, with nothing appended, otherwise.
bool AppendDecomposition(ILanguageCharacterInfo& info, char16_t code, CFENKString& out);

// Blanks as 0xFB61, markup and control codes dropped, codes of the ignored
// classes (flag bit 0x40 or any of 0x13800, and script-marked codes of
// script class 2) dropped, and codes with a decomposition of two or more
// codes written as that decomposition; trimmed of blanks at both ends.
CFENKString SimplifyText(uint16_t language, const CFENKString& text);

// The text with each code that has a decomposition of two or more codes
// written as its decomposition, at a segment's start or inside one; other
// codes stay as they are.
CFENKString ExpandDecompositions(uint16_t language, const CFENKString& text);

// The text with each composed sequence that collates like its last code
// alone written as that code; a sequence of one code is dropped. Language
// index 53 keeps its sequences: the text comes back unchanged.
CFENKString ReduceComposedSequences(uint16_t language, const CFENKString& text);

// Updates the stack of open elements by the embedded markup fragments that
// begin in text[from, to): each runs from a 0xFBE4 followed by a markup
// open (393 or 2164) up to the next 0xFBE5, and is parsed as fenk-xml. A
// 0xFBE4 in the last five codes of the range starts nothing. False when a
// fragment has no closing 0xFBE5 (the stack then holds what came before).
// Malformed markup in a fragment raises the SAX parser's sgutil::CException.
bool UpdateElementStack(const CFENKString& text, uint32_t from, uint32_t to,
                        std::vector<std::u16string>& stack);

class IDocument;

// Sentences counted within their paragraph, passing over those that lie
// inside an element of embedded markup (whose element stack is not empty
// after them). Positions and lengths are the document's byte positions.
//
// The number of the sentence that holds the position: the count of the
// paragraph's sentences before it that lie outside every element. Without
// markup that is the plain sentence number.
uint32_t GetLogicalSentenceNumber(IDocument& document, uint32_t position);
// The start of logical sentence number sentence of the paragraph that
// starts at paragraphStart (it runs over the sentences inside elements
// that follow it), its length in length; -1 when the paragraph has no such
// sentence. With nearest, a sentence number beyond the paragraph's gives
// the last sentence that starts a logical one, and an empty paragraph its
// start with length 0. One pass over the paragraph.
int64_t FindLogicalSentence(IDocument& document, uint32_t paragraphStart, uint32_t sentence,
                            bool nearest, uint32_t& length);

}  // namespace fenk
