#pragma once
// What the providers of the research area's generated documents share: the
// name of the body field, the codes they write and the texts of the
// program's strings in a document's language.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {
class IDocumentStream;
}

namespace resultdocument {

inline constexpr char16_t kHeadingCode = 0xFAAD;
inline constexpr char16_t kLineBreakCode = 0xFB68;
inline constexpr char16_t kSpaceCode = fenk::kRegularSpaceCode;
inline constexpr char16_t kEndCode = 0xFB6A;

// The field the providers fill: codes 0x0801 0x0828 0x081D 0x0832.
const fenk::CFENKString& BodyFieldName();
// A string of the program in the language (empty when it is missing).
fenk::CFENKString ProgramText(uint16_t id, uint16_t language);
// The heading line of an entry: the heading code, the text in bold, a line
// break.
fenk::CFENKString Heading(const fenk::CFENKString& text);
// Writes the properties of a generated document into its stream: the
// title, the language and the read-only mark (nothing in the pane edits a
// result).
void WriteProperties(fenk::IDocumentStream* stream, const fenk::CFENKString& title,
                     uint16_t language);

}  // namespace resultdocument
