#pragma once
// Reading of small markup documents (UTF-8, optionally with a byte-order
// mark) into configuration entry trees, and the decoding of the five
// predefined entity references.
//
// The reader accepts a plain subset of XML: elements with quoted attributes,
// character data, and, outside elements' text, processing instructions,
// comments and bracketed sections, which are skipped. No references are
// resolved while reading; entity references in leaf values and attribute
// values are decoded afterwards. A child named after its parent with "_TEXT"
// appended gives the parent its value, undecoded, instead of becoming a child.

#include <cstddef>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "sgutil/registry/configentry.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

// Documents nested deeper than this many elements are not read (the root is
// level 1), so that hostile input cannot exhaust the stack.
inline constexpr int kMarkupMaxDepth = 256;
// Start tags with more attributes than this are not read: every attribute is
// checked against those before it, and the cost must stay bounded.
inline constexpr std::size_t kMarkupMaxAttributes = 1024;

// Reads one element from the source's position on (after skipping a UTF-8
// byte-order mark) into a new root entry. The root always exists; it is left
// empty (no name, value, attributes or children) when the document cannot be
// read: syntax errors, data ending early, a closing tag that does not match,
// a zero byte in text or an attribute value, or the limits above. The source
// is left just past the root's end tag, or where reading stopped.
// Throws CFormatException "Badly formatted UTF-8 string!" for a name, text or
// value that is not well-formed UTF-8, and CStreamSeekOutOfBoundsException
// when fewer than 3 bytes are left at the start. Errors of the source pass on.
TMngPointer<CConfigEntry> ReadMarkupDocument(IRStreamBuffer& source);

// Replaces the references &lt; &gt; &amp; &quot; and &apos; by their
// characters, scanning once from the start: each '&' is paired with the next
// ';' after it, and an unknown name between them (numeric references
// included) stays as it is. Returns whether anything was replaced.
bool DecodeXmlEntities(std::u16string& text);

}  // namespace sgutil
