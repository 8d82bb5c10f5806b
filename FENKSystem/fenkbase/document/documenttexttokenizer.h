#pragma once
// The text tokenizer of a FENK document: characters (one character may take
// several codes), text tokens, blocks, paragraphs, sentences and pages of the
// code text, and the style number of a paragraph. It works on the bytes of
// the text alone, so it answers for any document, also one without a
// paragraph table.
//
// Positions are byte offsets into the text; a code is two bytes, low byte
// first. A start is inclusive, an end exclusive. Where characters end comes
// from the scripts information, and the role of each character (sentence
// mark, gap, single token …) from the flags that the character information
// of the document's language gives its last code. Codes with a fixed role:
// 0xFB68 ends a paragraph (and belongs to it), 0xFBBB begins a page (and
// belongs to it), a paragraph holding one of the block codes 0xFAAC and
// 0xFB40 to 0xFB45 begins a block, 0xFA80 to 0xFABD give a paragraph's style.
//
// The tokenizer reads the text as it is when the tokenizer is made (its
// length is taken then) through a buffer of its own: the text must not
// change while the tokenizer is used. Positions are trusted: one past the
// text length throws sgutil::CStreamSeekOutOfBoundsException; the
// previous/this/next operations check theirs and answer false instead. Not
// owned: the stream and the language objects, which must outlive it. Used
// by one thread at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/document/tokenizerlanguagecontext.h"
#include "sgutil/streams/istream.h"

namespace fenk {

class IScriptsInfo;
class ILanguageCharacterInfo;

class IDocumentTextTokenizer {
 public:
  virtual ~IDocumentTextTokenizer() = default;

  // The character that ends at the position (false at 0), or that starts
  // there (false at the end, or when no code up to the end ends a
  // character); lastCode is its last code.
  virtual bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                    char16_t& lastCode) = 0;
  virtual bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                char16_t& lastCode) = 0;
  // The token before or after the position: a character, a run of gap
  // characters, or a parameter code with the digit codes after it. flags
  // are those of the character next to the position; kind is 1 for a
  // single-token character and a gap run, 0 otherwise.
  virtual bool GetPreviousToken(uint32_t position, uint32_t& start, uint32_t& end, uint32_t& flags,
                                int& kind) = 0;
  virtual bool GetNextToken(uint32_t position, uint32_t& start, uint32_t& end, uint32_t& flags,
                            int& kind) = 0;

  // The unit before the one at the position (false at 0, or when that one
  // starts at 0), the unit at the position (false at or past the end), and
  // the unit after it (its start is written even when the answer is false,
  // at the end).
  virtual bool GetPreviousBlock(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetBlock(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetNextBlock(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetPreviousParagraph(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetParagraph(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetNextParagraph(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetPreviousSentence(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetSentence(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetNextSentence(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetPreviousPage(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetPage(uint32_t position, uint32_t& start, uint32_t& end) = 0;
  virtual bool GetNextPage(uint32_t position, uint32_t& start, uint32_t& end) = 0;

  virtual uint32_t GetBlockStart(uint32_t position) = 0;
  virtual uint32_t GetBlockEnd(uint32_t position) = 0;
  virtual uint32_t GetParagraphStart(uint32_t position) = 0;
  virtual uint32_t GetParagraphEnd(uint32_t position) = 0;
  virtual uint32_t GetSentenceStart(uint32_t position) = 0;
  // Always beyond the position while the position is inside the text.
  virtual uint32_t GetSentenceEnd(uint32_t position) = 0;
  virtual uint32_t GetPageStart(uint32_t position) = 0;
  virtual uint32_t GetPageEnd(uint32_t position) = 0;

  // The style of the paragraph that holds the position: 27 unless a style
  // code among its first ten characters says otherwise.
  virtual int GetParagraphStyle(uint32_t position) = 0;
  // Looks for the style codes among the first ten characters from the
  // paragraph's start; true when one was found, style then holding its
  // number.
  virtual bool FindParagraphStyle(uint32_t paragraphStart, int& style) = 0;
};

// Characters, tokens, sentences, the previous/this/next operations and the
// style scan. Block, paragraph and page boundaries and the text length are
// left to the derived class, so that an index can answer them.
class CDocumentTextTokenizerBase : public IDocumentTextTokenizer {
 public:
  // Takes the scripts information and the language's character information
  // from the FENK system objects provider.
  CDocumentTextTokenizerBase(sgutil::TIRStream<char>& stream, uint16_t language);
  CDocumentTextTokenizerBase(const CDocumentTextTokenizerBase&) = delete;
  CDocumentTextTokenizerBase& operator=(const CDocumentTextTokenizerBase&) = delete;

  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override;
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override;
  bool GetPreviousToken(uint32_t position, uint32_t& start, uint32_t& end, uint32_t& flags,
                        int& kind) override;
  bool GetNextToken(uint32_t position, uint32_t& start, uint32_t& end, uint32_t& flags,
                    int& kind) override;
  bool GetPreviousBlock(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetBlock(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetNextBlock(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetPreviousParagraph(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetParagraph(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetNextParagraph(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetPreviousSentence(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetSentence(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetNextSentence(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetPreviousPage(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetPage(uint32_t position, uint32_t& start, uint32_t& end) override;
  bool GetNextPage(uint32_t position, uint32_t& start, uint32_t& end) override;
  uint32_t GetSentenceStart(uint32_t position) override;
  uint32_t GetSentenceEnd(uint32_t position) override;
  int GetParagraphStyle(uint32_t position) override;
  bool FindParagraphStyle(uint32_t paragraphStart, int& style) override;

  // The text's length in bytes.
  virtual uint32_t GetTextLength() = 0;

 protected:
  // The text's length as taken at construction.
  uint32_t End() const { return m_end; }
  // The code at the position, read through the buffer; a position past
  // the text throws sgutil::CStreamSeekOutOfBoundsException, and a code cut
  // short by the end of the text has its missing byte 0.
  char16_t CodeAt(uint32_t position);
  // Whether the code is a block code.
  bool IsBlockCode(char16_t code) const;
  // The position of the first block code at or after the position, or of
  // the last one at or before it; none: the text's end, or no answer.
  uint32_t FindBlockCodeForward(uint32_t position);
  bool FindBlockCodeBackward(uint32_t position, uint32_t& found);

 private:
  struct SToken {
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t flags = 0;
    int kind = 0;
  };
  // One unit's start and end operations, for the previous/this/next forms.
  using FBoundary = uint32_t (IDocumentTextTokenizer::*)(uint32_t);

  bool IsCharacterEnd(char16_t code);
  uint32_t FlagsOf(char16_t code);
  bool HasFlags(char16_t code, uint32_t mask) { return (FlagsOf(code) & mask) != 0; }
  bool PreviousToken(uint32_t position, SToken& token);
  bool NextToken(uint32_t position, SToken& token);
  // A control code alone, or a run that starts with 0xFB6D or 0xFBB4.
  bool IsControlOnly(const SToken& token);
  // The code before the token's end.
  char16_t LastCode(const SToken& token) { return CodeAt(token.end - 2); }
  // A sentence mark that belongs to the sentence before it (trailing) or a
  // quote-like code.
  bool IsTrailingCode(char16_t code);
  // A character that belongs to the sentence after it.
  bool IsLeadingCode(char16_t code);
  // Extends a token of gap characters over the gap characters after it
  // (forward) or before it; control codes that may sit inside such a run
  // are passed over without extending it.
  void ExtendGapRun(SToken& token, bool forward);
  // Walks the tokens after `from` (TakeForward) or before it (TakeBackward),
  // taking those whose last code `takes` accepts and passing over
  // transparent and control-only ones; any other token ends the walk.
  // Returns the far boundary of the last token taken, `from` when none.
  // TakeForward stops after the token that ends at `limit`, TakeBackward
  // before the one that starts there (kNoLimit: no such stop).
  using FTakes = bool (CDocumentTextTokenizerBase::*)(char16_t);
  static constexpr uint32_t kNoLimit = UINT32_MAX;
  uint32_t TakeForward(uint32_t from, uint32_t limit, FTakes takes);
  uint32_t TakeBackward(uint32_t from, uint32_t limit, FTakes takes);
  bool Previous(FBoundary start, uint32_t position, uint32_t& outStart, uint32_t& outEnd);
  bool This(FBoundary start, FBoundary end, uint32_t position, uint32_t& outStart,
            uint32_t& outEnd);
  bool Next(FBoundary end, uint32_t position, uint32_t& outStart, uint32_t& outEnd);
  // Fills the buffer with the text bytes around the position.
  void Load(uint32_t position);

  sgutil::TIRStream<char>& m_stream;
  uint32_t m_end;
  CTokenizerLanguageContext m_context;
  std::vector<unsigned char> m_buffer;
  uint32_t m_bufferStart = 0;
};

// The tokenizer of a document's text: blocks, paragraphs and pages from
// the codes themselves.
class CDocumentTextTokenizer : public CDocumentTextTokenizerBase {
 public:
  using CDocumentTextTokenizerBase::CDocumentTextTokenizerBase;

  // The block that starts with a paragraph holding a block code and runs
  // up to the next such paragraph (or the text's start and end).
  uint32_t GetBlockStart(uint32_t position) override;
  uint32_t GetBlockEnd(uint32_t position) override;
  // A paragraph starts after a 0xFB68 (or at 0) and ends after the next.
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  // A page starts at a 0xFBBB (or at 0) and ends at the next.
  uint32_t GetPageStart(uint32_t position) override;
  uint32_t GetPageEnd(uint32_t position) override;
  uint32_t GetTextLength() override { return End(); }
};

}  // namespace fenk
