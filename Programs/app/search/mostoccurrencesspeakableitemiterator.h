#pragma once
// CMostOccurrencesSpeakableItemIterator: the rows of the research area's
// most-occurrence list as spoken English, one item per row, for the
// read-aloud reader (a walk from the first selected row round to the row
// before it) and for the screen reader (the list's description with its
// first selected row). Publication symbols are spelled out (SpellSymbol).
//
// A walk takes at most as many steps as the list had rows when the
// iterator was made, so it ends also when the list has no selection, is
// empty, or shrinks while it is read. The iterator holds the list by plain
// pointer and must not outlive it; one walk or one description each.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/itexttospeechitemiterator.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

class CResearchAreaMostOccurrenceCtrl;

// The symbol as the speech engine should say it: letters in a row joined
// by hyphens, so that they are read one by one, and digits, blanks and
// the punctuation of symbols by name.
std::u16string SpellSymbol(const std::u16string& symbol);

class CMostOccurrencesSpeakableItemIterator
    : public ureappframework::accessibility::ITextToSpeechItemIterator,
      public sggui::IAccessibleListener {
 public:
  // announce: the walk's first row begins with the list's announcement.
  CMostOccurrencesSpeakableItemIterator(
      CResearchAreaMostOccurrenceCtrl* list,
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects, bool announce);

  bool HasNext() override;
  bool HasPrevious() override { return false; }
  void Next() override;
  void Previous() override {}
  std::u16string GetCurrentItem() override;
  void MoveCursorToCurrentItem() override {}

  // False, with the text untouched, when the list has no selected row.
  bool GetAccessibleText(int32_t childId, std::u16string& text) override;

  int32_t GetCurrentRow() const { return m_current; }

 private:
  int32_t RowCount() const;
  std::u16string DescribeRow(int32_t row);

  CResearchAreaMostOccurrenceCtrl* m_list;
  bool m_announce;
  int32_t m_start = 0;
  // The rows at construction: the most steps a walk takes.
  int32_t m_rows = 0;
  int32_t m_steps = 0;
  int32_t m_current = -1;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
};
