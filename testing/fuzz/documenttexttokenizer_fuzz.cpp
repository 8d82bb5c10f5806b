// Reads any bytes as the text of a FENK document through the text
// tokenizer, over English character data read from a test unit (made once
// per process): at every position, even and odd, up to the end and one
// past it, every operation. A text may hold any codes and end in half a
// code; nothing may crash or hang, and only a position past the text may
// throw.

#include <cstddef>
#include <cstdint>

#include "fenkbase/document/documenttexttokenizer.h"
#include "fenksystem/standardsystem.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/streamexceptions.h"

namespace {

// Keeps one run short: every operation at every position of a long text
// walks it many times over.
constexpr std::size_t kMaxTextBytes = 2048;

volatile uint32_t g_sink = 0;

void Visit(fenk::CDocumentTextTokenizer& tokenizer, uint32_t position) {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t flags = 0;
  int kind = 0;
  char16_t code = 0;
  int style = 27;
  uint32_t sum = 0;
  sum += tokenizer.GetPreviousCharacter(position, start, end, code) + start + end;
  sum += tokenizer.GetNextCharacter(position, start, end, code) + start + end;
  sum += tokenizer.GetPreviousToken(position, start, end, flags, kind) + start + end;
  sum += tokenizer.GetNextToken(position, start, end, flags, kind) + start + end;
  sum += tokenizer.GetPreviousBlock(position, start, end) +
         tokenizer.GetBlock(position, start, end) + tokenizer.GetNextBlock(position, start, end);
  sum += tokenizer.GetPreviousParagraph(position, start, end) +
         tokenizer.GetParagraph(position, start, end) +
         tokenizer.GetNextParagraph(position, start, end);
  sum += tokenizer.GetPreviousSentence(position, start, end) +
         tokenizer.GetSentence(position, start, end) +
         tokenizer.GetNextSentence(position, start, end);
  sum += tokenizer.GetPreviousPage(position, start, end) + tokenizer.GetPage(position, start, end) +
         tokenizer.GetNextPage(position, start, end);
  sum += tokenizer.GetParagraphStyle(position) + tokenizer.FindParagraphStyle(position, style);
  g_sink = g_sink + sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fenksystem::CStandardFENKSystem system;
  if (size > kMaxTextBytes) return 0;
  sgutil::TMemStream<char> text;
  if (size > 0) text.Write(data, static_cast<uint32_t>(size));
  text.SeekToBegin();
  fenk::CDocumentTextTokenizer tokenizer(text, 0);
  const uint32_t length = static_cast<uint32_t>(size);
  for (uint32_t position = 0; position <= length; ++position) Visit(tokenizer, position);
  try {
    tokenizer.GetSentenceEnd(length + 1);
  } catch (const sgutil::CStreamSeekOutOfBoundsException&) {
  }
  return 0;
}
