#pragma once
// The paragraph styles of a FENK document, as the browser, printing and
// export read them: IDocumentStyleInfo, numbered styles 0 to 61 handed out
// as CDocumentStyle values (fenkbase/styles/documentstyle.h), and the iterator over
// them. CDocumentStyleInfoImpl implements it over the styles a subclass
// loads on first need; the document stream is one, loading the editor
// styles of its areas 11 and 13 (fenkbase/styles/documentstyleparser.h). The
// adjusting style informations wrap another one
// (fenkbase/styles/adjustabledocumentstyleinfo.h).
//
// Used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fenkbase/styles/documentstyle.h"
#include "sgutil/core/exception.h"

namespace fenk {

// "Invalid style index.": a style number outside 0 to 61.
SG_DECLARE_EXCEPTION(CInvalidStyleIndexException, sgutil::CLogicException);
// "Document style was not found.": a style number without a style.
SG_DECLARE_EXCEPTION(CDocumentStyleNotFoundException, sgutil::CLogicException);

// Walks a vector of styles that outlives it and does not change meanwhile.
// Dereferencing at the end throws sgutil::CIteratorInvalidException.
template <class Style>
class TStyleIterator {
 public:
  TStyleIterator(const std::vector<Style>& styles, std::size_t position)
      : m_styles(&styles), m_position(position) {}

  const Style& operator*() const {
    if (m_position >= m_styles->size()) ThrowInvalid();
    return (*m_styles)[m_position];
  }
  const Style* operator->() const { return &**this; }
  TStyleIterator& operator++() {
    ++m_position;
    return *this;
  }
  bool operator==(const TStyleIterator& other) const {
    return m_styles == other.m_styles && m_position == other.m_position;
  }

  // "An invalid TStyleIterator iterator was accessed."
  [[noreturn]] static void ThrowInvalid();

 private:
  const std::vector<Style>* m_styles;
  std::size_t m_position;
};

template <class Style>
void TStyleIterator<Style>::ThrowInvalid() {
  SG_THROW(sgutil::CIteratorInvalidException, u"An invalid TStyleIterator iterator was accessed.");
}

class IDocumentStyleInfo {
 public:
  virtual ~IDocumentStyleInfo() = default;

  // Whether the number has a style.
  virtual bool HasStyle(int32_t number) = 0;
  // The style of the number, sharing the stored record (changes to it reach
  // every holder). Throws CInvalidStyleIndexException outside 0 to 61,
  // CDocumentStyleNotFoundException for a number without a style.
  virtual CDocumentStyle GetStyle(int32_t number) = 0;
  // The first style whose record carries the number; the end without
  // styles; sgutil::CIteratorInvalidException when no style carries it.
  virtual TStyleIterator<CDocumentStyle> FindStyle(int32_t number) = 0;
  virtual TStyleIterator<CDocumentStyle> BeginStyles() = 0;
  virtual TStyleIterator<CDocumentStyle> EndStyles() = 0;
  virtual void SetStyle(int32_t number, const CDocumentStyle& style) = 0;
  virtual uint32_t GetStyleCount() = 0;
  virtual void RemoveStyle(int32_t number) = 0;
};

// The read-only styles of a document: SetStyle and RemoveStyle throw
// sgutil::CNotSupportedException. Every other operation first loads the
// styles when none are loaded yet.
class CDocumentStyleInfoImpl : public IDocumentStyleInfo {
 public:
  bool HasStyle(int32_t number) override;
  CDocumentStyle GetStyle(int32_t number) override;
  TStyleIterator<CDocumentStyle> FindStyle(int32_t number) override;
  TStyleIterator<CDocumentStyle> BeginStyles() override;
  TStyleIterator<CDocumentStyle> EndStyles() override;
  void SetStyle(int32_t number, const CDocumentStyle& style) override;
  uint32_t GetStyleCount() override;
  void RemoveStyle(int32_t number) override;

 protected:
  // Fills the styles and the map from style number to index (-1 for none);
  // called while the map is empty. Whatever it throws leaves the map empty,
  // so the next operation tries again.
  virtual void LoadStyles(std::vector<CDocumentStyle>& styles, std::vector<int32_t>& map) = 0;

 private:
  void EnsureLoaded();

  std::vector<CDocumentStyle> m_styles;
  std::vector<int32_t> m_map;
};

}  // namespace fenk
