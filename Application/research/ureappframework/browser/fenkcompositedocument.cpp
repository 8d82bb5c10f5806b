/*
 * Builds a read-only document text out of pieces laid end to end in one combined stream. An append
 * that adds something ends in m_text.AddPart and Changed, which drops the tokenizer; the next
 * text-unit query makes a new one over the longer text. Plain reads bypass the tokenizer and seek
 * in the combined stream directly. Literal codes are first written to m_literals, and a part then
 * refers to their bytes there.
 */
#include "ureappframework/browser/fenkcompositedocument.h"

#include <algorithm>

#include "fenkbase/document/documenttexttokenizer.h"
#include "fenkbase/document/documenttostreamadapter.h"

namespace fenk {

CCompositeDocument::CCompositeDocument(uint16_t language)
    : m_language(language),
      m_properties(u"", u"", u"", u"", u"", u"", u"", u"", true, language, CModificationInfo()),
      m_literals(new sgutil::TMemStream<char>()) {}

CCompositeDocument::~CCompositeDocument() = default;

// Only the reported properties change: m_language keeps the constructor's language, and the
// tokenizer goes on using that.
void CCompositeDocument::SetProperties(const IDocumentProperties& properties) {
  m_properties = CDocumentProperties(properties);
}

uint32_t CCompositeDocument::GetTextLength() { return m_text.GetLength(); }

uint32_t CCompositeDocument::ReadBytes(void* buffer, uint32_t count, uint32_t position) {
  // Without this exit the subtraction below would wrap for a position past the end and ask for a
  // huge read.
  if (position >= m_text.GetLength()) return 0;
  m_text.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
  return m_text.Read(buffer, std::min(count, m_text.GetLength() - position));
}

uint32_t CCompositeDocument::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  // Doubling a count above 0x7FFFFFFF would wrap, 0x80000000 to 0, so such a count becomes the
  // largest even number of bytes. The division by 2 drops a lone last byte: 5 bytes read count as
  // 2 codes.
  const uint32_t bytes = count > UINT32_MAX / 2 ? UINT32_MAX & ~1u : count * 2;
  return ReadBytes(buffer, bytes, position) / 2;
}

CDocumentTextTokenizer& CCompositeDocument::Tokenizer() {
  // The reference returned stays good only until the next append that adds a piece.
  if (!m_tokenizer) m_tokenizer = std::make_unique<CDocumentTextTokenizer>(m_text, m_language);
  return *m_tokenizer;
}

void CCompositeDocument::Changed() { m_tokenizer.reset(); }

bool CCompositeDocument::GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                              char16_t& lastCode) {
  return Tokenizer().GetPreviousCharacter(position, start, end, lastCode);
}

bool CCompositeDocument::GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                          char16_t& lastCode) {
  return Tokenizer().GetNextCharacter(position, start, end, lastCode);
}

int CCompositeDocument::GetParagraphStyle(uint32_t position) {
  return Tokenizer().GetParagraphStyle(position);
}
uint32_t CCompositeDocument::GetBlockStart(uint32_t position) {
  return Tokenizer().GetBlockStart(position);
}
uint32_t CCompositeDocument::GetBlockEnd(uint32_t position) {
  return Tokenizer().GetBlockEnd(position);
}
uint32_t CCompositeDocument::GetParagraphStart(uint32_t position) {
  return Tokenizer().GetParagraphStart(position);
}
uint32_t CCompositeDocument::GetParagraphEnd(uint32_t position) {
  return Tokenizer().GetParagraphEnd(position);
}
uint32_t CCompositeDocument::GetSentenceStart(uint32_t position) {
  return Tokenizer().GetSentenceStart(position);
}
uint32_t CCompositeDocument::GetSentenceEnd(uint32_t position) {
  return Tokenizer().GetSentenceEnd(position);
}
uint32_t CCompositeDocument::GetPageStart(uint32_t position) {
  return Tokenizer().GetPageStart(position);
}
uint32_t CCompositeDocument::GetPageEnd(uint32_t position) {
  return Tokenizer().GetPageEnd(position);
}

void CCompositeDocument::AppendDocument(const sgutil::TMngPointer<IDocument>& document,
                                        uint32_t count, uint32_t start) {
  if (document == nullptr) return;
  // The adapter made for the piece is built on a plain reference, so this list is what keeps the
  // source alive. The entry comes first, so that no piece can stand without its owner.
  m_keptDocuments.push_back(document);
  AppendDocument(*document, count, start);
}

void CCompositeDocument::AppendDocument(IDocument& document, uint32_t count, uint32_t start) {
  // Whole codes only: an odd start would read every later code askew.
  start &= ~1u;
  // Tested here so that an empty range makes no adapter. The call also cuts count, so AppendStream
  // starts from the reduced value.
  if (ClampedBytes(document.GetTextLength(), count, start) == 0) return;
  AppendStream(sgutil::TMngPointer<sgutil::TIStream<char>>(new CDocumentToStreamAdapter(document)),
               count, start);
}

uint32_t CCompositeDocument::ClampedBytes(uint32_t sourceLength, uint32_t& count, uint32_t start) {
  // The combined stream goes on with the next piece where one delivers
  // less than it claims: a piece longer than its source would move every
  // later position. So a piece is cut to what its source holds now.
  const uint32_t left = start < sourceLength ? sourceLength - start : 0;
  // A source of 11 bytes with start 6 leaves 5 bytes, so a count of 5 becomes 2 and the answer is
  // 4. Since count is at most half of left, the doubling cannot overflow.
  count = std::min(count, left / 2);
  return count * 2;
}

void CCompositeDocument::AppendStream(const sgutil::TMngPointer<sgutil::TIStream<char>>& stream,
                                      uint32_t count, uint32_t start) {
  if (stream == nullptr) return;
  const uint32_t bytes = ClampedBytes(stream->GetLength(), count, start);
  if (bytes == 0) return;
  m_text.AddPart(stream, start, bytes);
  Changed();
}

void CCompositeDocument::AppendStream(sgutil::TIStream<char>& stream, uint32_t count,
                                      uint32_t start) {
  const uint32_t bytes = ClampedBytes(stream.GetLength(), count, start);
  if (bytes == 0) return;
  m_text.AddPart(&stream, start, bytes);
  Changed();
}

void CCompositeDocument::AppendCodes(const char16_t* codes, uint32_t count) {
  if (codes == nullptr || count == 0) return;
  // The parts of m_text read from this same stream, which may have moved its position, so the new
  // codes are placed explicitly behind the old ones. With 6 bytes held, two codes go in at start 6
  // as a part of 4 bytes.
  m_literals->SeekToEnd();
  const uint32_t start = m_literals->GetPosition();
  m_literals->Write(codes, count * 2);
  m_text.AddPart(sgutil::TMngPointer<sgutil::TIStream<char>>(m_literals), start, count * 2);
  Changed();
}

void CCompositeDocument::AppendText(const CFENKString& text) {
  AppendCodes(text.data(), static_cast<uint32_t>(text.size()));
}

// The address of the parameter is enough, because AppendCodes writes the code into m_literals
// before it returns.
void CCompositeDocument::AppendCode(char16_t code) { AppendCodes(&code, 1); }

}  // namespace fenk
