/*
 * Turns rows of the most-occurrence list into spoken sentences. A reader calls HasNext, Next and
 * GetCurrentItem in turn, while a screen reader asks once through GetAccessibleText; both paths
 * end in DescribeRow. No row text is kept between calls: the list and the library are asked anew
 * for each description, and the walk itself keeps only its start row, its step limit, the steps
 * taken and the current row.
 */
#include "app/search/mostoccurrencesspeakableitemiterator.h"

#include <algorithm>
#include <cwctype>

#include "app/search/researchareamostoccurrencectrl.h"
#include "fenkctls/fenkwndadapter.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"

namespace {

// The year the result rows give a publication without a first year.
constexpr int32_t kUnknownYear = 9999;

std::u16string SpokenNumber(int64_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// A character's spoken name, or null for one that is said as it is.
const char16_t* SpokenName(char16_t character) {
  switch (character) {
    case u'!':
      return u" exclamation mark ";
    case u'"':
    case u'\u201D':
      return u" quotation mark ";
    case u'&':
      return u" ampersand ";
    case u'\'':
      return u" apostraphe ";
    case u'(':
      return u" left parenthesis ";
    case u')':
      return u" right parenthesis ";
    case u'-':
      return u" hyphen ";
    case u'^':
      return u" caret ";
    case u'|':
      return u" vertical bar ";
    default:
      return nullptr;
  }
}

}  // namespace

// A hyphen goes only between two neighbouring characters that have no spoken form of their own;
// every other kind of character ends the run. So "it-1" becomes "i-t", then " hyphen ", then " 1
// ".
std::u16string SpellSymbol(const std::u16string& symbol) {
  std::u16string result;
  bool run = false;
  for (const char16_t character : symbol) {
    if (const char16_t* name = SpokenName(character)) {
      result += name;
      run = false;
    } else if (std::iswspace(static_cast<wint_t>(character)) != 0) {
      result += u" space ";
      run = false;
    } else if (std::iswdigit(static_cast<wint_t>(character)) != 0) {
      result += u' ';
      result += character;
      result += u' ';
      run = false;
    } else {
      if (run) result += u'-';
      result += character;
      run = true;
    }
  }
  return result;
}

CMostOccurrencesSpeakableItemIterator::CMostOccurrencesSpeakableItemIterator(
    CResearchAreaMostOccurrenceCtrl* list,
    sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects, bool announce)
    : m_list(list), m_announce(announce), m_researchObjects(std::move(researchObjects)) {
  // Taken once: HasNext compares the steps with this number, so rows added later do not lengthen
  // the walk.
  m_rows = RowCount();
  // Without a selection the walk reads from the first row.
  m_start = m_list != nullptr ? std::max(0, m_list->GetFirstSelectedRow()) : 0;
}

int32_t CMostOccurrencesSpeakableItemIterator::RowCount() const {
  return m_list != nullptr ? std::max(0, m_list->GetListCtrl().GetItemCount()) : 0;
}

// The live count is asked as well, so a list emptied during the walk ends it at once, whatever
// steps remain.
bool CMostOccurrencesSpeakableItemIterator::HasNext() { return m_steps < m_rows && RowCount() > 0; }

// The current row is -1 until the first call, which lands on the start row. With 5 rows and row 3
// selected the walk gives 3, 4, 0, 1, 2.
void CMostOccurrencesSpeakableItemIterator::Next() {
  const int32_t count = RowCount();
  ++m_steps;
  m_current = m_current < 0 ? m_start : m_current + 1;
  // A list that shrank while it was read wraps at its new end.
  if (m_current >= count) m_current = 0;
}

std::u16string CMostOccurrencesSpeakableItemIterator::GetCurrentItem() {
  return DescribeRow(m_current);
}

std::u16string CMostOccurrencesSpeakableItemIterator::DescribeRow(int32_t row) {
  sgutil::TMngPointer<ure::ILibrary> library;
  if (m_researchObjects.Get() != nullptr) {
    try {
      library = m_researchObjects->GetLibrary();
    } catch (const sgutil::CException&) {
      // Described without the library: no card titles, texts as stored.
    }
  }
  std::u16string text;
  // The start row was fixed at construction, so the announcement is tied to that row and not to
  // the first call.
  if (row == m_start && m_announce) text += u"results: most occurrences. ";
  int32_t publication = 0;
  int32_t document = 0;
  int32_t count = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  fenk::CFENKString category;
  fenk::CFENKString title;
  fenk::CFENKString citation;
  fenk::CFENKString symbol;
  if (m_list == nullptr || !m_list->GetItem(row, publication, document, count, month, day, year,
                                            category, title, citation, symbol)) {
    // A row that cannot be read is still spoken, with an empty title and symbol and a count of 0;
    // the year 0 leaves the year out.
    publication = document = count = year = 0;
    title.clear();
    symbol.clear();
  }
  const uint16_t language = library.Get() != nullptr ? library->GetLanguage() : 0;
  // Converts text by the library's language, or by 0 without a library. When the adapter throws,
  // the stored codes are copied one for one, so the item is spoken all the same.
  const auto shown = [&](const fenk::CFENKString& value) -> std::u16string {
    try {
      fenkctls::CFENKListCtrlAdapter adapter(
          m_list != nullptr ? m_list->GetListCtrl().GetHandle() : platform::kNoWindow, language);
      return adapter.ToWString(value);
    } catch (const sgutil::CException&) {
      return std::u16string(value.begin(), value.end());
    }
  };
  // Rows count from 0 but are spoken from 1: row 0 of 5 is "item 1 of 5".
  text +=
      u"item " + SpokenNumber(row + 1) + u" of " + SpokenNumber(RowCount()) + u", " + shown(title);
  text += u", symbol: " + SpellSymbol(shown(symbol));
  // The sign is checked before the cast below, which would turn a negative number into a huge one.
  if (library.Get() != nullptr && publication >= 0) {
    if (ure::ICardCatalog* catalogue = library->GetCardCatalog(); catalogue != nullptr) {
      uint32_t card = 0;
      if (catalogue->FindCard(static_cast<uint32_t>(publication), card)) {
        if (ure::IPublicationCard* found = catalogue->GetCard(card); found != nullptr) {
          text += u", " + shown(found->GetDisplayTitle());
        }
      }
    }
  }
  // A publication without a known year sorts last under 9999 and reads 0
  // once its library is gone; its "Jahr" cell is empty, and the reader says
  // no year either.
  if (year > 0 && year < kUnknownYear) text += u", year: " + SpokenNumber(year);
  text += u", count: " + SpokenNumber(count);
  return text;
}

// Reads the selection as it is now, not the start row taken at construction.
bool CMostOccurrencesSpeakableItemIterator::GetAccessibleText(int32_t, std::u16string& text) {
  if (m_list == nullptr) return false;
  const int32_t selected = m_list->GetFirstSelectedRow();
  if (selected < 0) return false;
  text =
      sgutil::LoadApplicationString(32097).value_or(u"Häufigste Ergebnisse") + u" list control, ";
  text +=
      RowCount() == 0 ? std::u16string(u"There are no items available.") : DescribeRow(selected);
  return true;
}
