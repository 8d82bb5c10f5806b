#pragma once
// The codes of a browser document as the caret searches read them: one
// code at a time inside [GetStartPosition, GetEndPosition), through a small
// buffer so that a walk over many codes costs few document reads, and
// whether a code ends a character (the default session's scripts
// information, taken once per reader).

#include <cstdint>

namespace fenk {

class IBrowserDocument;
class IScriptsInfo;

namespace internal {

class CCaretCodeReader {
 public:
  explicit CCaretCodeReader(IBrowserDocument& document);
  CCaretCodeReader(const CCaretCodeReader&) = delete;
  CCaretCodeReader& operator=(const CCaretCodeReader&) = delete;

  IBrowserDocument& Document() const { return m_document; }
  uint32_t Start() const { return m_start; }
  uint32_t End() const { return m_end; }
  // The code at an even position in [Start, End); 0 anywhere else and
  // where the document answered fewer codes.
  char16_t CodeAt(uint32_t position);
  bool EndsCharacter(char16_t code) const;
  // Whether the code at the position ends a character (false outside the
  // range).
  bool IsCharacterCodeAt(uint32_t position) {
    return InRange(position) && EndsCharacter(CodeAt(position));
  }
  bool InRange(uint32_t position) const { return position >= m_start && position < m_end; }

 private:
  static constexpr uint32_t kBufferCodes = 128;

  IBrowserDocument& m_document;
  IScriptsInfo* m_scripts;
  uint32_t m_start;
  uint32_t m_end;
  uint32_t m_bufferStart = 0;
  uint32_t m_bufferCount = 0;
  char16_t m_buffer[kBufferCodes] = {};
};

}  // namespace internal
}  // namespace fenk
