#pragma once
// CSentenceFinder cuts a range of text into sentences by walking it
// character by character: a sentence ends where the first character after
// the white space that follows an end mark begins (the white space stays
// with the sentence before), or right after a hard break. End marks inside
// brackets and number characters end nothing. Sentences are numbered from
// 0 within the range; a sentence is a half-open range of byte positions.
//
// The finder reads through its document controller and judges characters
// with its character info provider; both must be set before FindSentence.
// One thread; nothing is kept between calls.

#include <cstdint>

#include "fenkbrowser/sentences/isgcharacterinfoprovidable.h"
#include "fenkbrowser/sentences/isgreadabledocumentcontroller.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

// A range of byte positions [start, end).
struct SSentenceRange {
  int32_t start = 0;
  int32_t end = 0;
};

class CSentenceFinder {
 public:
  CSentenceFinder() = default;
  CSentenceFinder(const CSentenceFinder&) = delete;
  CSentenceFinder& operator=(const CSentenceFinder&) = delete;

  void SetDocumentController(const sgutil::TMngPointer<ISGReadableDocumentController>& controller);
  void SetCharacterInfoProvider(const sgutil::TMngPointer<ISGCharacterInfoProvidable>& provider);
  void SetLanguage(uint16_t language);

  // Walks the range until the sentence numbered wanted, or the first one
  // that ends beyond limit (-1 each: none), and answers its number with its
  // bounds in sentenceStart and sentenceEnd; -1 (outputs untouched) when
  // there is no such sentence. An empty range has none, except that a
  // limit below its start reports the empty sentence 0 at its start.
  int32_t FindSentence(const SSentenceRange& range, int32_t wanted, int32_t limit,
                       int32_t& sentenceStart, int32_t& sentenceEnd);

 private:
  sgutil::TMngPointer<ISGReadableDocumentController> m_controller;
  sgutil::TMngPointer<ISGCharacterInfoProvidable> m_provider;
  uint16_t m_language = 0xFFFF;
};

class IDocument;

// The number, within its paragraph, of the sentence that holds the
// position; -1 for a negative position or when there is none.
int32_t FindSentenceIndex(IDocument& document, int32_t position);
// The number of the sentence that holds the word ending at the position;
// -1 when no word ends there (at the start of the text).
int32_t FindSentenceIndexOfWordBefore(IDocument& document, int32_t position);
// The start of sentence number index of the paragraph from start on, with
// its byte length in length. When there is no such sentence: with
// lastIfMissing the paragraph's last sentence, else 0xFFFFFFFF with length
// untouched.
uint32_t GetSentenceExtent(IDocument& document, int32_t start, int32_t index, bool lastIfMissing,
                           uint32_t& length);

// The sentence services of reading aloud: as FindSentenceIndex and
// GetSentenceExtent, but a FENK markup span (0xFBE4 followed by 393 or
// 2164, up to its 0xFBE5) counts as one character, so that a full stop
// inside it ends no sentence.
int32_t GetSentenceIndex(IDocument& document, int32_t position);
uint32_t GetSentenceExtentByIndex(IDocument& document, int32_t paragraphStart, int32_t index,
                                  bool lastIfMissing, uint32_t& length);

}  // namespace fenk
