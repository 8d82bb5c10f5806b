#pragma once
// CFENKDocumentController: a FENK document's text for the sentence finder;
// characters end with a code that the scripts information calls a
// character end. Every read stops at the end of the text, so that a text
// whose last codes end no character still ends its last character there.
// The document is borrowed and must outlive the controller; the scripts
// information comes from the FENK system (its exception when there is
// none). It reads the text in chunks and keeps the last one, for the one
// walk it serves: a document that changes meanwhile is not seen.

#include <cstdint>

#include "fenkbrowser/sentences/isgreadabledocumentcontroller.h"

namespace fenk {

class IDocument;
class IScriptsInfo;

class CFENKDocumentController : public ISGReadableDocumentController {
 public:
  // With markupSpansAsCharacters, a FENK markup span (0xFBE4 followed by
  // 393 or 2164, up to its 0xFBE5) is one character that ends with its
  // closing code, so that a full stop inside it ends no sentence; an
  // unclosed span runs to the end of the text.
  explicit CFENKDocumentController(IDocument* document, bool markupSpansAsCharacters = false);

  int32_t GetCharacterLength(int32_t position) override;
  int32_t GetPreviousCharacterLength(int32_t position) override;
  int32_t ReadRange(int32_t start, int32_t end, CFENKString& text) override;
  bool TestPosition(int32_t position) override;
  int32_t CountCharacters(int32_t start, int32_t end) override;

 private:
  // The code at the byte position; false when the document has none there.
  bool CodeAt(int64_t position, char16_t& code);

  // The byte length of the markup span that opens at the position; 0 when
  // none does.
  int32_t MarkupSpanLength(int64_t position);

  IDocument* m_document;
  IScriptsInfo* m_scripts;
  bool m_markupSpansAsCharacters;
  int64_t m_textEnd;  // the text's length in bytes, taken once
  CFENKString m_chunk;
  int64_t m_chunkStart = -1;  // byte position of the chunk's first code
};

}  // namespace fenk
