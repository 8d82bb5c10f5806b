#pragma once
// The speech-markup preprocessors: FENK text, a range of a document, or a
// range of an indexed publication document turned into the Unicode speech
// markup the reader hands to the engine. Hidden spans (0xFB50 ... 0xFB51)
// and characters the language marks as unspoken are removed, ligatures are
// split into the letters they join, FENK markup spans are cleaned, and
// with bookmarks a "<tts:bookmark mark="N"/>" is put
// before every word: N is the word's document position (two per code) for
// document ranges and twice its code index for texts. The English classes
// repair broken markup (deleting what the XML reader rejects, at least one
// code a round, so the repair always ends) and rewrite "sat." and the em
// dash for the voice.
//
// Document text is outside data: every step is bounded by the text and
// nothing reads outside it. FENK conversion failures pass to the caller.
// Instances hold only their settings; any thread that may use the session.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {
class IDocument;
}
namespace ure {
class IDocumentIndex;
}

namespace ureappframework::accessibility {

class IFENKTextToSpeechPreprocessor {
 public:
  virtual ~IFENKTextToSpeechPreprocessor() = default;
  virtual std::u16string Preprocess(const fenk::CFENKString& text) = 0;
};

class IFENKDocumentTextToSpeechPreprocessor {
 public:
  virtual ~IFENKDocumentTextToSpeechPreprocessor() = default;
  // The codes of [start, end); empty when fewer than two position units
  // lie between them.
  virtual std::u16string Preprocess(fenk::IDocument& document, uint32_t start, uint32_t end) = 0;
};

class IUREIndexedTextToSpeechPreprocessor {
 public:
  virtual ~IUREIndexedTextToSpeechPreprocessor() = default;
  // As the document form; the index is not consulted by the classes here.
  virtual std::u16string Preprocess(ure::IDocumentIndex* index, fenk::IDocument& document,
                                    uint32_t start, uint32_t end) = 0;
};

class CLanguageNeutralTextToSpeechPreprocessor : public IFENKTextToSpeechPreprocessor {
 public:
  explicit CLanguageNeutralTextToSpeechPreprocessor(uint16_t language) : m_language(language) {}
  std::u16string Preprocess(const fenk::CFENKString& text) override;

 private:
  uint16_t m_language;
};

// The base of the English text preprocessor; alone it speaks nothing.
class CFENKXMLTextToSpeechPreprocessor : public IFENKTextToSpeechPreprocessor {
 public:
  std::u16string Preprocess(const fenk::CFENKString&) override { return {}; }
};

class CEnglishTextToSpeechPreprocessor : public CFENKXMLTextToSpeechPreprocessor {
 public:
  explicit CEnglishTextToSpeechPreprocessor(bool bookmarks) : m_bookmarks(bookmarks) {}
  std::u16string Preprocess(const fenk::CFENKString& text) override;

 private:
  bool m_bookmarks;
};

class CLanguageNeutralDocumentTextToSpeechPreprocessor
    : public IFENKDocumentTextToSpeechPreprocessor {
 public:
  CLanguageNeutralDocumentTextToSpeechPreprocessor(uint16_t language, bool bookmarks)
      : m_language(language), m_bookmarks(bookmarks) {}
  std::u16string Preprocess(fenk::IDocument& document, uint32_t start, uint32_t end) override;

 private:
  uint16_t m_language;
  bool m_bookmarks;
};

class CEnglishDocumentTextToSpeechPreprocessor : public IFENKDocumentTextToSpeechPreprocessor {
 public:
  explicit CEnglishDocumentTextToSpeechPreprocessor(bool bookmarks) : m_bookmarks(bookmarks) {}
  std::u16string Preprocess(fenk::IDocument& document, uint32_t start, uint32_t end) override;

 private:
  bool m_bookmarks;
};

class CLanguageNeutralIndexedTextToSpeechPreprocessor : public IUREIndexedTextToSpeechPreprocessor {
 public:
  explicit CLanguageNeutralIndexedTextToSpeechPreprocessor(uint16_t language)
      : m_language(language) {}
  std::u16string Preprocess(ure::IDocumentIndex* index, fenk::IDocument& document, uint32_t start,
                            uint32_t end) override;

 private:
  uint16_t m_language;
};

class CEnglishIndexedTextToSpeechPreprocessor : public IUREIndexedTextToSpeechPreprocessor {
 public:
  CEnglishIndexedTextToSpeechPreprocessor(bool bookmarks, bool removeUnspoken)
      : m_bookmarks(bookmarks), m_removeUnspoken(removeUnspoken) {}
  std::u16string Preprocess(ure::IDocumentIndex* index, fenk::IDocument& document, uint32_t start,
                            uint32_t end) override;

 private:
  uint8_t m_bookmarks;
  uint8_t m_removeUnspoken;
};

namespace speechmarkup {

// The steps the preprocessors share, for their tests and the fuzz target.
// Removes each span from 0xFB50 to the next 0xFB51, both included; an
// unmatched code stays.
void RemoveHiddenSpans(fenk::CFENKString& text);
// Puts a bookmark before every word, numbered base + 2 * code index;
// documentForm writes its markup with the document markup codes.
void InsertWordBookmarks(fenk::CFENKString& text, int64_t base, bool documentForm);
// Spans 0xFBE4, type, ..., 0xFBE5: of type 393 or 2164 only the two
// delimiters go, any other goes with its content. An unclosed span stays.
void CleanMarkupSpans(fenk::CFENKString& text);
// Deletes what the fenk-xml reader rejects until the text parses; each
// round deletes at least one code, so it ends. parse throws
// fenk::CFENKXMLException for an error it can place.
void RepairMarkup(fenk::CFENKString& text, void (*parse)(const fenk::CFENKString&));
// The codes of <tts:bookmark mark="mark"/>: the markup codes for the
// brackets (the document markup codes with documentForm), the quote code,
// the rest in the default language's codes.
fenk::CFENKString BookmarkElement(int64_t mark, bool documentForm);
// "sat." becomes "sat ." and the em dash " -- ".
void ApplyEnglishRewrites(std::u16string& text);

}  // namespace speechmarkup

}  // namespace ureappframework::accessibility
