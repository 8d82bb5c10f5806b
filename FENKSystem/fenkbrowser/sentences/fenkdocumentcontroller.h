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
  explicit CFENKDocumentController(IDocument* document);

  int32_t GetCharacterLength(int32_t position) override;
  int32_t GetPreviousCharacterLength(int32_t position) override;
  int32_t ReadRange(int32_t start, int32_t end, CFENKString& text) override;
  bool TestPosition(int32_t position) override;
  int32_t CountCharacters(int32_t start, int32_t end) override;

 private:
  // The code at the byte position; false when the document has none there.
  bool CodeAt(int64_t position, char16_t& code);

  IDocument* m_document;
  IScriptsInfo* m_scripts;
  int64_t m_textEnd;  // the text's length in bytes, taken once
  CFENKString m_chunk;
  int64_t m_chunkStart = -1;  // byte position of the chunk's first code
};

}  // namespace fenk
