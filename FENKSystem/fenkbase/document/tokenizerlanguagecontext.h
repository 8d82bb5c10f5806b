#pragma once
// CTokenizerLanguageContext: the language-dependent rules by which words
// are stepped over in a FENK text: the scripts information (where
// characters end), the language's character information (the flags that
// the word functor reads) and the number of block codes the tokenizers
// know.
//
// The word searches work on a byte range [begin, end) of FENK text, two
// bytes a code, low byte first, through any byte iterator that supports
// `it + n`, `it - it` and `*it` (a pointer into a buffer, or the iterator of
// a read-only stream over a document). They see the text as characters: a
// run of codes that do not end a character belongs to the character whose
// code ends it, and a character is judged by that last code. A word is a run
// of word characters with the blanks that follow it; a run of blanks that
// follows no word is a word of its own; any other character (a mark the
// functor calls a word break, or a special code from 0xFA00 up) is no word.
// A result never lies outside [begin, end], whatever the text holds.
//
// Not owned: the scripts and character information, which the session
// keeps. A context is a value; the searches change nothing.

#include <cstdint>

namespace fenk {

// fenkbase/document/wordfunctor.h, which callers of the word searches include.
template <class TIterator>
class TWordFunctor;
class IScriptsInfo;
class ILanguageCharacterInfo;

class CTokenizerLanguageContext {
 public:
  // No scripts information (every code ends a character) and no character
  // information (the word functor finds no word break).
  CTokenizerLanguageContext() = default;
  // The default session's scripts information and the language's character
  // information; throws what the FENK system objects provider throws (the
  // system not started, an unknown language).
  explicit CTokenizerLanguageContext(uint16_t language);

  IScriptsInfo* scriptsInfo = nullptr;
  ILanguageCharacterInfo* characterInfo = nullptr;
  uint32_t blockCodeCount = 7;

  // When the word at start begins with a digit code (0xFA34 to 0xFA3D) or
  // one of the number signs, end becomes the position after that code and
  // the digit codes that follow it, never past the word's end nor textEnd;
  // otherwise end is left as it is.
  static void SplitLeadingNumber(const char16_t* textEnd, const char16_t* start,
                                 const char16_t*& end);

  // Where the word around the position starts; the position itself when
  // the character there is no word; end for a position at or past end.
  template <class TIterator>
  TIterator FindWordStart(TIterator begin, TIterator end, TIterator position,
                          const TWordFunctor<TIterator>& functor) const {
    return begin + 2 * int64_t{WordStart(Codes<TIterator>(*this, begin, end, functor),
                                         Index(begin, end, position))};
  }
  // Where the word around the position ends (blanks after it included);
  // the position itself when the character there is no word; end for a
  // position at or past end.
  template <class TIterator>
  TIterator FindWordEnd(TIterator begin, TIterator end, TIterator position,
                        const TWordFunctor<TIterator>& functor) const {
    return begin + 2 * int64_t{WordEnd(Codes<TIterator>(*this, begin, end, functor),
                                       Index(begin, end, position))};
  }
  // From a word's start, the start of the character before it, which lies
  // in the previous word (or is the previous character that is no word);
  // begin itself at begin.
  template <class TIterator>
  TIterator SkipToPreviousWord(TIterator begin, TIterator end, TIterator position,
                               const TWordFunctor<TIterator>& functor) const {
    return begin + 2 * int64_t{PreviousCharacter(Codes<TIterator>(*this, begin, end, functor),
                                                 Index(begin, end, position))};
  }

 private:
  // The codes of a range, read one at a time, with the functor's answer.
  class ICodes {
   public:
    virtual ~ICodes() = default;
    virtual uint32_t Count() const = 0;
    virtual char16_t At(uint32_t index) const = 0;
    virtual bool IsWordBreak(char16_t code) const = 0;
  };

  template <class TIterator>
  class Codes final : public ICodes {
   public:
    Codes(const CTokenizerLanguageContext& context, TIterator begin, TIterator end,
          const TWordFunctor<TIterator>& functor)
        : m_context(context), m_begin(begin), m_functor(functor) {
      const int64_t bytes = end - begin;
      m_count = bytes > 0 ? static_cast<uint32_t>(bytes / 2) : 0;
    }
    uint32_t Count() const override { return m_count; }
    char16_t At(uint32_t index) const override {
      TIterator at = m_begin + 2 * int64_t{index};
      const auto low = static_cast<unsigned char>(*at);
      ++at;
      const auto high = static_cast<unsigned char>(*at);
      return static_cast<char16_t>(low | (high << 8));
    }
    bool IsWordBreak(char16_t code) const override {
      return m_functor.IsWordBreak(m_context, code);
    }

   private:
    const CTokenizerLanguageContext& m_context;
    TIterator m_begin;
    const TWordFunctor<TIterator>& m_functor;
    uint32_t m_count = 0;
  };

  // The code index of a position, held inside [0, count].
  template <class TIterator>
  static uint32_t Index(TIterator begin, TIterator end, TIterator position) {
    const int64_t bytes = end - begin;
    const int64_t at = position - begin;
    if (at <= 0 || bytes <= 0) return 0;
    return static_cast<uint32_t>((at < bytes ? at : bytes) / 2);
  }

  // A word character, a blank or quote that joins the word before it, or
  // a character that is no word.
  enum class EKind { kWord, kJoiner, kNone };
  EKind KindOf(const ICodes& codes, char16_t code) const;
  bool EndsCharacter(char16_t code) const;
  // The end of the character that starts at the index, and the start of
  // the character that holds it.
  uint32_t CharacterEnd(const ICodes& codes, uint32_t index) const;
  uint32_t CharacterStart(const ICodes& codes, uint32_t index) const;
  // The kind of the character that holds the index, judged by its last code.
  EKind KindAt(const ICodes& codes, uint32_t index) const;
  uint32_t WordStart(const ICodes& codes, uint32_t index) const;
  uint32_t WordEnd(const ICodes& codes, uint32_t index) const;
  uint32_t PreviousCharacter(const ICodes& codes, uint32_t index) const;
};

}  // namespace fenk
