#pragma once
// Sorted FENK string sets for find-as-you-type lists: a long list of
// entries (keywords, titles, words) in the collation order of one language,
// and the searches that select the entries matching a typed text. A set
// keeps the selection of its last search (the selected indexes, the lowest
// of them, whether a match was found and how many characters matched);
// every search starts by clearing it.
//
// CAbstractFENKStringSetSupplier keeps the selection and compares through
// the collation of its language (the default session's, from
// CFENKSystemObjectsProvider); subclasses supply the entries, in that
// order, one at a time. A set and its selection belong to one thread.
//
// UnifyScriptsForLookup maps the letters of a text into one script before
// such lookups.

#include <cstdint>
#include <vector>

#include "fenkbase/fenkstring.h"

namespace fenk {

class IFENKStringSetSupplier {
 public:
  virtual ~IFENKStringSetSupplier() = default;

  virtual uint32_t GetCount() = 0;
  virtual void GetEntry(uint32_t index, CFENKString& entry) = 0;
  // 0 equal, 1 the text sorts before the entry, 2 after.
  virtual uint16_t Compare(const char16_t* text, uint32_t length, const char16_t* entry,
                           uint32_t entryLength) = 0;
  // Compare with the entry of the index (an empty entry in an empty set).
  virtual uint16_t CompareWithEntry(const CFENKString& text, uint32_t index) = 0;
  // Whether the text matches the entry; subclasses may widen it (to a
  // prefix match, say).
  virtual bool MatchesEntry(const CFENKString& text, uint32_t index) = 0;
  // The number of equal characters at the start of both texts, and the
  // positions after them.
  virtual void CommonPrefix(const CFENKString& text, uint32_t& textPosition,
                            const CFENKString& entry, uint32_t& entryPosition, uint32_t& count) = 0;
  virtual uint32_t GetLowestSelected() = 0;
  // The selected indexes, in the order they were selected; returns their
  // number.
  virtual uint32_t GetSelection(std::vector<uint32_t>& selection) = 0;
  virtual bool IsMatchFound() = 0;
  // In characters.
  virtual uint32_t GetMatchLength() = 0;
  virtual void Select(uint32_t index) = 0;
  virtual void SetMatchFound(bool found) = 0;
  virtual void SetMatchLength(uint32_t characters) = 0;
  virtual void ClearSelection() = 0;
};

class CAbstractFENKStringSetSupplier : public IFENKStringSetSupplier {
 public:
  uint16_t Compare(const char16_t* text, uint32_t length, const char16_t* entry,
                   uint32_t entryLength) override;
  uint16_t CompareWithEntry(const CFENKString& text, uint32_t index) override;
  bool MatchesEntry(const CFENKString& text, uint32_t index) override;
  void CommonPrefix(const CFENKString& text, uint32_t& textPosition, const CFENKString& entry,
                    uint32_t& entryPosition, uint32_t& count) override;
  uint32_t GetLowestSelected() override { return m_lowestSelected; }
  uint32_t GetSelection(std::vector<uint32_t>& selection) override;
  bool IsMatchFound() override { return m_matchFound; }
  uint32_t GetMatchLength() override { return m_matchLength; }
  void Select(uint32_t index) override;
  void SetMatchFound(bool found) override { m_matchFound = found; }
  void SetMatchLength(uint32_t characters) override { m_matchLength = characters; }
  void ClearSelection() override;

 protected:
  // The language whose collation orders the entries.
  explicit CAbstractFENKStringSetSupplier(uint16_t language) : m_language(language) {}

 private:
  uint32_t m_language;
  std::vector<uint32_t> m_selection;
  uint32_t m_lowestSelected = 0;
  bool m_matchFound = false;
  uint32_t m_matchLength = 0;
};

// Selects the entries that match the text, or, when none does, the one
// that shares the longest start with it (match flag clear).
void SelectStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set);
// Selects the entries that match the text, or, when none does, the entry
// at which the text would be inserted (match flag clear, match length 0).
// An empty set selects nothing.
void FindStringSetMatches(const CFENKString& text, IFENKStringSetSupplier& set);
// Selects the entry near the index that shares the longest start with the
// text; an empty set selects nothing, an index past the set counts as its
// last entry.
void SelectStringSetBestPrefix(const CFENKString& text, uint32_t index,
                               IFENKStringSetSupplier& set);

// Maps the script letters of the text into one script, in place: the
// script of the first letter that its script cannot map to a common code
// name (Korean counts as Latin), else Latin. Blanks become the regular
// space; codes that are no script letters stay.
void UnifyScriptsForLookup(CFENKString& text);

}  // namespace fenk
