#pragma once
// Sorted FENK string sets for find-as-you-type lists: IFENKStringSetSupplier
// hands out the entries of a list sorted by the collation of one language
// and keeps the selection that a search leaves; TFENKStringSetSupplierBase
// implements everything but the entries over that language's collation;
// the three searches select the entries that match a typed text.
//
// A set and its selection belong to one thread. The collation and the
// scripts information are the default session's
// (CFENKSystemObjectsProvider), whose exceptions pass on.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IFENKStringSetSupplier {
 public:
  virtual ~IFENKStringSetSupplier() = default;

  virtual uint32_t GetCount() = 0;
  virtual void GetEntry(uint32_t index, CFENKString& out) = 0;
  // The collation of the set's language: 0 equal, 1 the text sorts before
  // the entry, 2 after.
  virtual uint16_t Compare(const char16_t* text, uint32_t textLength, const char16_t* entry,
                           uint32_t entryLength) = 0;
  // Compare with entry index (fetched only when the set is not empty).
  virtual uint16_t CompareWithEntry(const CFENKString& text, uint32_t index) = 0;
  // Whether the text matches the entry: CompareWithEntry gives 0, unless a
  // set widens it.
  virtual bool MatchesEntry(const CFENKString& text, uint32_t index) = 0;
  // The number of equal characters at the start of both texts, with the
  // code positions reached in each.
  virtual void CommonPrefix(const CFENKString& text, uint32_t& textPosition,
                            const CFENKString& entry, uint32_t& entryPosition, uint32_t& count) = 0;
  virtual uint32_t GetLowestSelected() = 0;
  // Copies the selection, in the order selected; returns its size.
  virtual uint32_t GetSelection(std::vector<uint32_t>& out) = 0;
  virtual bool IsMatchFound() = 0;
  // In characters.
  virtual uint32_t GetMatchLength() = 0;
  // Appends the index; the lowest selected index becomes it when the
  // selection was empty or it is lower.
  virtual void Select(uint32_t index) = 0;
  virtual void SetMatchFound(bool found) = 0;
  virtual void SetMatchLength(uint32_t length) = 0;
  // Empties the selection; flag, length and lowest index become 0.
  virtual void ClearSelection() = 0;
};

// Slots 3 to 14 over the collation of a language, for any interface that
// derives from IFENKStringSetSupplier; GetCount and GetEntry stay to the
// set.
template <class Interface>
class TFENKStringSetSupplierBase : public Interface {
 public:
  explicit TFENKStringSetSupplierBase(uint32_t language) : m_language(language) {}

  uint32_t GetLanguage() const { return m_language; }

  uint16_t Compare(const char16_t* text, uint32_t textLength, const char16_t* entry,
                   uint32_t entryLength) override;
  uint16_t CompareWithEntry(const CFENKString& text, uint32_t index) override {
    CFENKString entry;
    if (this->GetCount() != 0) this->GetEntry(index, entry);
    return Compare(text.data(), static_cast<uint32_t>(text.size()), entry.data(),
                   static_cast<uint32_t>(entry.size()));
  }
  bool MatchesEntry(const CFENKString& text, uint32_t index) override {
    return this->CompareWithEntry(text, index) == 0;
  }
  void CommonPrefix(const CFENKString& text, uint32_t& textPosition, const CFENKString& entry,
                    uint32_t& entryPosition, uint32_t& count) override;
  uint32_t GetLowestSelected() override { return m_lowest; }
  uint32_t GetSelection(std::vector<uint32_t>& out) override {
    out = m_selection;
    return static_cast<uint32_t>(out.size());
  }
  bool IsMatchFound() override { return m_matchFound; }
  uint32_t GetMatchLength() override { return m_matchLength; }
  void Select(uint32_t index) override {
    if (m_selection.empty() || index < m_lowest) m_lowest = index;
    m_selection.push_back(index);
  }
  void SetMatchFound(bool found) override { m_matchFound = found; }
  void SetMatchLength(uint32_t length) override { m_matchLength = length; }
  void ClearSelection() override {
    m_selection.clear();
    m_lowest = 0;
    m_matchFound = false;
    m_matchLength = 0;
  }

 private:
  uint32_t m_language;
  std::vector<uint32_t> m_selection;
  uint32_t m_lowest = 0;
  bool m_matchFound = false;
  uint32_t m_matchLength = 0;
};

using CAbstractFENKStringSetSupplier = TFENKStringSetSupplierBase<IFENKStringSetSupplier>;

// The collation order and the common start of two texts in a language;
// the bodies of the base's Compare and CommonPrefix.
uint16_t CompareInLanguage(uint32_t language, const char16_t* a, uint32_t countA, const char16_t* b,
                           uint32_t countB);
void CommonPrefixInLanguage(uint32_t language, const CFENKString& text, uint32_t& textPosition,
                            const CFENKString& entry, uint32_t& entryPosition, uint32_t& count);

template <class Interface>
uint16_t TFENKStringSetSupplierBase<Interface>::Compare(const char16_t* text, uint32_t textLength,
                                                        const char16_t* entry,
                                                        uint32_t entryLength) {
  return CompareInLanguage(m_language, text, textLength, entry, entryLength);
}

template <class Interface>
void TFENKStringSetSupplierBase<Interface>::CommonPrefix(const CFENKString& text,
                                                         uint32_t& textPosition,
                                                         const CFENKString& entry,
                                                         uint32_t& entryPosition, uint32_t& count) {
  CommonPrefixInLanguage(m_language, text, textPosition, entry, entryPosition, count);
}

// Selects the entries that match the text and sets the match flag and the
// match length (the text's characters); when none matches, hands over to
// SelectStringSetBestPrefix at the entry where the search ended.
void SelectStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set);
// Selects the entry where the search for the text ended, and, when it
// matches, its matching neighbours, with the match flag and length; an
// empty set selects nothing.
void FindStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set);
// Selects the entry near the index that shares the longest start with the
// text; the match length is that start in characters, the match flag
// clear. An empty set selects nothing.
void SelectStringSetBestPrefix(const CFENKString& text, uint32_t index,
                               IFENKStringSetSupplier& set);

}  // namespace fenk
