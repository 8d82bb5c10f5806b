/*
 * Shows a supplier's documents and their hits in a four-column list whose rows are read on demand.
 * The list asks for cells by position; GetDispInfo answers from a cache of consecutive rows, and
 * ItemAt turns a position into the supplier's item through the sorted order, if there is one. A
 * header click builds the sort keys once, sorts the order and drops the cache, which is indexed by
 * position. Selecting a row collects its hits and tells the parent window, while opening one also
 * makes its document current and marks it as visited. Code that replaces the contents or the
 * supplier must raise m_generation, since a key build may be waiting in a nested message loop.
 */
#include "urectls/mostoccurrencectrl.h"

#include <algorithm>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/text/istringcompare.h"
#include "fenkctls/fenkwndadapter.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/media/beep.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/progressdialog.h"
#include "sgutil/core/exception.h"

namespace urectls {

namespace {

using sgctls::controls::LvItem;
using sgctls::controls::NmHdr;

constexpr int32_t kEdge = 2;
// The list draws no scroll bar of its own, but its last column leaves room
// for one when the rows do not fit, as a system list would.
constexpr int32_t kScrollBarWidth = 16;
constexpr int32_t kStateMask = sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused;
// The rows the owner is offered room for.
constexpr int32_t kPreferredRows = 40;

// Descending is the natural direction: the larger value first.
int32_t CompareNumbers(uint32_t x, uint32_t y) {
  // A difference of unsigned values would wrap, so the order is told by comparisons: 9 against 4
  // gives -1 and puts 9 first.
  if (x > y) return -1;
  if (x < y) return 1;
  return 0;
}

// Descending: the collation-later text first; by the sort keys when they
// were made, else by the collation.
int32_t CompareTexts(const std::vector<fenk::CFENKString>& texts,
                     const std::vector<std::string>& keys, size_t x, size_t y,
                     fenk::IStringCompare* collation) {
  // The key vector is either empty or holds one key per text, so one test decides for both texts.
  // The signs are turned round to give the descending order.
  if (!keys.empty()) {
    const int order = keys[x].compare(keys[y]);
    return order < 0 ? 1 : (order > 0 ? -1 : 0);
  }
  const fenk::CFENKString& a = texts[x];
  const fenk::CFENKString& b = texts[y];
  if (collation == nullptr) return a < b ? 1 : (b < a ? -1 : 0);
  const uint16_t answer = collation->CompareByMode(a.data(), static_cast<uint32_t>(a.size()),
                                                   b.data(), static_cast<uint32_t>(b.size()), 0);
  // Answer 1 puts the first text behind the second in this descending order, answer 2 puts it in
  // front, and anything else counts as equal.
  return answer == 1 ? 1 : (answer == 2 ? -1 : 0);
}

// A text's whole sort key in the collation, whose byte order is the
// collation's order of the texts; without a collation the codes, high
// byte first, so that bytes order as codes do.
std::string SortKey(const fenk::CFENKString& text, fenk::IStringCompare* collation) {
  std::string key;
  if (collation == nullptr) {
    key.reserve(text.size() * 2);
    for (const char16_t code : text) {
      // std::string compares its characters as unsigned bytes, so U+0141, stored as 01 41, sorts
      // after U+00FF, stored as 00 FF. With the low byte first the two would change places.
      key.push_back(static_cast<char>(code >> 8));
      key.push_back(static_cast<char>(code & 0xFF));
    }
    return key;
  }
  // Ten characters get 4 * 10 + 32 = 72 bytes at the first try and 144 at the second. The loop
  // ends once a key leaves part of its buffer unused.
  const auto count = static_cast<uint32_t>(text.size());
  // A key that fills the buffer may have been cut: try again larger.
  for (size_t size = 4 * size_t{count} + 32;; size *= 2) {
    key.resize(size);
    const uint32_t written = collation->GetSortKey(
        text.data(), count, reinterpret_cast<uint8_t*>(key.data()), static_cast<uint32_t>(size));
    if (written < size) {
      key.resize(written);
      return key;
    }
  }
}

// The year the supplier gives a publication without one.
constexpr int32_t kUnknownYear = 9999;

std::u16string Decimal(uint32_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

}  // namespace

CMostOccurrenceCtrl::CMostOccurrenceCtrl() = default;

// The flag goes down before the window does: a key build still on the stack holds its own
// reference to it and learns from it that no member may be touched any more.
CMostOccurrenceCtrl::~CMostOccurrenceCtrl() {
  *m_alive = false;
  DestroyControl();
}

// Makes the outer window first, since the placeholder and the list need its handle as their
// parent, and takes it down again if either of them fails. The columns are measured last, with the
// font the list really has.
bool CMostOccurrenceCtrl::Create(const SCreateArgs& args) {
  m_placeholderText = args.placeholder;
  m_titles = args.titles;
  m_progressTemplate = args.progressTemplate;
  m_progressId = args.progressId;
  m_progressMessageId = args.progressMessageId;
  m_progressMessage = args.progressMessage;
  m_language = args.language;
  if (!CreateControl(args.exStyle, args.style, args.rect, args.parent, args.id)) {
    return false;
  }
  if (!m_placeholder.CreateControl(0, platform::kWsChild, {0, 0, 0, 0}, GetHandle(), kPlaceholderId,
                                   m_placeholderText) ||
      !m_list.Create(platform::kWsVisible | platform::kWsVScroll | platform::kWsHScroll,
                     {0, 0, 0, 0}, GetHandle(), kListId)) {
    DestroyControl();
    return false;
  }
  // Each column starts from its title's width, half as much again for the
  // header's margins: column 0 kept within 55 to 75 pixels, column 1 with
  // room for its texts, column 2 at least as wide as "9999" needs.
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(m_list.GetFont());
  const auto measured = [&](std::u16string_view text) {
    int32_t width = 0;
    int32_t height = 0;
    measure.GetTextExtentPoint(text, width, height);
    return width * 3 / 2;
  };
  // A title 30 pixels wide measures 45 and is raised to 55; one of 60 pixels measures 90 and is
  // cut to 75.
  const int32_t column0 = std::clamp(measured(m_titles[0]), 55, 75);
  const int32_t column1 = measured(m_titles[1]) + 100;
  const int32_t column2 = std::max(measured(m_titles[2]) + 10, measured(u"9999"));
  const int32_t column3 = measured(m_titles[3]);
  // Both pictures or none: GetItemImage answers with index 0 or 1, so a single picture would leave
  // one of the two states without an image.
  if (args.itemIcons[0].width != 0 && args.itemIcons[1].width != 0) {
    m_list.SetSmallImages({args.itemIcons[0], args.itemIcons[1]});
    m_hasIcons = true;
  }
  m_list.InsertColumn(0, m_titles[0], column0);
  m_list.InsertColumn(1, m_titles[1], column1);
  m_list.InsertColumn(2, m_titles[2], column2);
  m_list.InsertColumn(3, m_titles[3], column3);
  m_list.SetColumnRightAligned(3, true);
  // Forty rows under the header at the columns' widths as made, with the
  // list's edges and a vertical scroll bar beside them.
  m_preferredSize = {column0 + column1 + column2 + column3 + 2 * kEdge + kScrollBarWidth,
                     m_list.GetHeaderHeight() + kPreferredRows * m_list.GetRowHeight()};
  // Nothing is sorted here: without a key order the rows stand as the supplier counts them. Column
  // 3 already counts as the sorted one, so a first click on it turns the direction to ascending.
  m_sortColumn = 3;
  m_ascending = false;
  ResizeColumns();
  return true;
}

// --- Contents ---

void CMostOccurrenceCtrl::SetContents(const sgutil::TMngPointer<ure::ILibrary>& library,
                                      const std::set<ure::CDocumentReference>& visited) {
  // A key build waiting in its dialog's message loop compares this number with the one it started
  // from and drops its result when they differ.
  ++m_generation;
  m_library = library;
  m_visited = visited;
  // The list is emptied before the data behind its rows goes, and gets its count back once the
  // supplier is attached, so that no row is asked for in between.
  m_list.SetItemCount(0);
  m_lastSelected = -1;
  m_currentPublication = -1;
  m_currentDocument = -1;
  m_keys = {};
  m_cache.clear();
  m_cacheStart = -1;
  m_hits.clear();
  m_list.SetSupplier(this);
  m_list.SetItemCount(GetItemCount(), sgctls::controls::kLvsicfNoScroll);
  m_sortColumn = 3;
  m_ascending = false;
  UpdateSortArrow(m_sortColumn);
  EnsureSelection();
  FitSourceColumn();
  m_list.Invalidate();
  m_list.Update();
  // Column 1 takes the width the others leave, so this has to follow FitSourceColumn, which may
  // have widened column 0.
  ResizeColumns();
}

// Widens column 0 to the longest text among the rows in view. Rows further down are not measured,
// which keeps the cost to about one page of reads however many items there are.
void CMostOccurrenceCtrl::FitSourceColumn() {
  const int32_t count = GetItemCount();
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  if (count <= 0 || client.right <= client.left) return;
  const int32_t top = std::clamp(m_list.GetTopIndex(), 0, count - 1);
  // At least one row is measured even when the page size is not usable yet, and the end is held to
  // the item count.
  const int32_t rows = std::min(count - top, std::max(GetRowsPerPage(), 1) + 1);
  PrepareCache(top, rows);
  platform::DeviceContext measure(1, 1);
  measure.SelectFont(m_list.GetFont());
  fenkctls::CFENKListCtrlAdapter adapter(m_list.GetHandle(), LibraryLanguage());
  // The cell's margins and, with the pictures, the picture before the text.
  const int32_t margin = 12 + (m_hasIcons ? 20 : 0);
  int32_t widest = 0;
  for (int32_t position = top; position < top + rows; ++position) {
    const SRow* row = CachedRow(position);
    if (row == nullptr) continue;
    int32_t width = 0;
    int32_t height = 0;
    measure.GetTextExtentPoint(adapter.ToWString(row->text2), width, height);
    widest = std::max(widest, width + margin);
  }
  // A window 500 pixels wide lets the column grow to 200; one of 150 would allow 60 and gets the
  // floor of 75 instead.
  const int32_t most = std::max((client.right - client.left) * 2 / 5, 75);
  const int32_t wanted = std::min(widest, most);
  // The column only grows here, so a wider one keeps its width.
  if (wanted > m_list.GetColumnWidth(0)) m_list.SetColumnWidth(0, wanted);
}

// Clears the supplier along with the view. The sort column and direction keep their values; the
// arrow alone is set to -1, which is none of the four columns.
void CMostOccurrenceCtrl::ClearContents() {
  ++m_generation;
  m_lastSelected = -1;
  m_list.SetItemCount(0);
  m_visited.clear();
  m_keys = {};
  m_cache.clear();
  m_cacheStart = -1;
  m_hits.clear();
  if (m_supplier != nullptr) m_supplier->Clear();
  UpdateSortArrow(-1);
}

// Stores the pointer without taking ownership. Rows, keys and cache are left alone, so SetContents
// has to follow: it reads the count from the supplier named here.
void CMostOccurrenceCtrl::SetSupplier(ureapputil::IMostOccurrenceSupplier* supplier) {
  // The keys being built belong to the supplier they are read from.
  if (supplier != m_supplier) ++m_generation;
  m_supplier = supplier;
}

// No supplier and a negative count both read as 0, so the other methods can use the result as an
// upper bound without further checks.
int32_t CMostOccurrenceCtrl::GetItemCount() {
  return m_supplier != nullptr ? std::max(0, m_supplier->GetCount()) : 0;
}

// Maps a row's position to the supplier's item number, or to -1 when there is none. With the order
// {2, 0, 1} position 0 shows item 2; with no order, position and item are the same.
int32_t CMostOccurrenceCtrl::ItemAt(int32_t position) {
  const int32_t count = GetItemCount();
  if (position < 0 || position >= count) return -1;
  if (m_keys.order.empty()) return position;
  // An order made before the supplier's count changed may name items it no
  // longer has: those rows show nothing until the keys are built again.
  if (static_cast<size_t>(position) >= m_keys.order.size()) return -1;
  const int32_t item = m_keys.order[static_cast<size_t>(position)];
  return item < count ? item : -1;
}

// The texts come in a different sequence here (1, 4, 2, 3) than in the supplier's call (1, 2, 3,
// 4). All of them have the same type, so a swapped argument would compile and show the wrong
// column.
bool CMostOccurrenceCtrl::GetItem(int32_t position, int32_t& integer1, int32_t& integer2,
                                  int32_t& integer3, int32_t& integer4, int32_t& integer5,
                                  int32_t& integer6, fenk::CFENKString& text1,
                                  fenk::CFENKString& text4, fenk::CFENKString& text2,
                                  fenk::CFENKString& text3) {
  if (m_supplier == nullptr || position < 0 || position >= GetItemCount()) return false;
  const int32_t item = ItemAt(position);
  if (item < 0) return false;
  m_supplier->GetItem(item, integer1, integer2, integer3, integer4, integer5, integer6, text1,
                      text2, text3, text4);
  return true;
}

// Reads past the cache, straight from the supplier. On failure the row is left as it was passed
// in, which PrepareCache relies on for its empty rows.
bool CMostOccurrenceCtrl::ReadRow(int32_t position, SRow& row) {
  int32_t unused = 0;
  fenk::CFENKString text3;
  // One variable takes all the numbers the list does not show; what is left in it means nothing.
  if (!GetItem(position, unused, unused, row.integer3, unused, unused, row.integer6, row.text1,
               row.text4, row.text2, text3)) {
    return false;
  }
  row.provisional = m_supplier->IsItemProvisional(ItemAt(position));
  return true;
}

// Goes by the last row reported as selected, not by the list's own mark. The collection already in
// the reference is kept, and the reference is untouched when the answer is false.
bool CMostOccurrenceCtrl::GetSelectedDocument(ure::CDocumentReference& reference) {
  const int32_t item = ItemAt(m_lastSelected);
  if (m_supplier == nullptr || m_lastSelected < 0 || item < 0 || m_lastSelected >= GetItemCount())
    return false;
  int32_t publication = -1;
  int32_t document = -1;
  int32_t hits = 0;
  m_supplier->GetDocument(item, publication, document, hits);
  reference = ure::CDocumentReference(document, publication, reference.GetCollection());
  return true;
}

// --- Row cache ---

const CMostOccurrenceCtrl::SRow* CMostOccurrenceCtrl::CachedRow(int32_t position) const {
  // The pointer leads into m_cache, so it holds only until the cache is next refilled or cleared.
  if (m_cacheStart < 0 || position < m_cacheStart) return nullptr;
  const auto offset = static_cast<size_t>(position - m_cacheStart);
  return offset < m_cache.size() ? &m_cache[offset] : nullptr;
}

// Makes the cache cover the wanted rows as one unbroken run, keeping what overlaps. With rows 10
// to 29 cached and a page of 20, asking for 20 rows from 25 drops the first 15 and reads 30 to 44;
// asking for 10 rows from 5 reads 5 to 9 in front and keeps the rest.
void CMostOccurrenceCtrl::PrepareCache(int32_t from, int32_t count) {
  if (count <= 0 || from < 0) return;
  const int32_t rows = GetItemCount();
  const int32_t perPage = GetRowsPerPage();
  const int32_t cacheEnd = m_cacheStart + static_cast<int32_t>(m_cache.size());
  if (m_cacheStart >= 0 && from >= m_cacheStart && from + count <= cacheEnd) return;
  const auto fill = [&](int32_t wanted) {
    while (static_cast<int32_t>(m_cache.size()) < wanted) {
      const int32_t next = m_cacheStart + static_cast<int32_t>(m_cache.size());
      if (next >= rows) break;
      // A row whose item cannot be read stays empty: the cache holds
      // consecutive rows.
      SRow row;
      ReadRow(next, row);
      m_cache.push_back(std::move(row));
    }
  };
  // A request apart from the cached run starts the cache anew, since filling the gap would read
  // rows nobody asked for.
  if (m_cacheStart < 0 || cacheEnd < from - 1 || from + count < m_cacheStart) {
    m_cache.clear();
    m_cacheStart = from;
    fill(perPage < 0 ? count : std::max(perPage, count));
    return;
  }
  if (from < m_cacheStart) {
    // Goes backwards because each row is put in front of the one read before it. The start moves
    // with every row, so index and position agree throughout.
    for (int32_t position = m_cacheStart - 1; position >= from; --position) {
      SRow row;
      ReadRow(position, row);
      m_cache.push_front(std::move(row));
      m_cacheStart = position;
    }
  } else {
    // A request may begin one row past the cache's end. With rows 10 to 29 cached and a start of
    // 31 the distance is 21 but there are only 20 rows to erase.
    const auto drop = std::min(static_cast<size_t>(from - m_cacheStart), m_cache.size());
    m_cache.erase(m_cache.begin(), m_cache.begin() + static_cast<std::ptrdiff_t>(drop));
    m_cacheStart = from;
  }
  fill(std::max(perPage, from + count - m_cacheStart));
}

// Both ends are included, so 3 to 7 asks for 5 rows.
void CMostOccurrenceCtrl::CacheHint(int32_t first, int32_t last) {
  PrepareCache(first, last - first + 1);
}

// Answers the list's request for one cell, giving only the text or picture its mask asks for. A
// position beyond the supplier's count is left unanswered.
void CMostOccurrenceCtrl::GetDispInfo(LvItem& item) {
  const int32_t position = item.item;
  if (position < 0 || position >= GetItemCount()) return;
  // A row that stood in for data the supplier could not have (a library
  // moved away) is read again when the list draws it, which it does once
  // per row and paint, starting with the first column: the row comes back
  // once the data does, without a new search, and a library still away
  // costs one more read per row drawn.
  if ((item.mask & sgctls::controls::kLvifText) != 0 && item.subItem == 0) {
    const SRow* cached = CachedRow(position);
    if (cached != nullptr && cached->provisional) {
      SRow again;
      ReadRow(position, again);
      // ReadRow does not touch the cache, so the index still names the row that was found above.
      m_cache[static_cast<size_t>(position - m_cacheStart)] = std::move(again);
    }
  }
  if ((item.mask & sgctls::controls::kLvifText) != 0) {
    if (CachedRow(position) == nullptr) {
      // Reads from the top of the view, or from the row itself when it lies above, so that the
      // neighbours drawn next are there already. With the top at 10 and 20 rows to a page, row 40
      // makes it read the 31 rows from 10 to 40.
      const int32_t top = m_list.GetTopIndex();
      const int32_t first = std::min(position, top);
      const int32_t perPage = GetRowsPerPage();
      if (first + perPage < position) {
        PrepareCache(first, position - first + 1);
      } else {
        PrepareCache(first, perPage);
      }
    }
    if (const SRow* row = CachedRow(position)) {
      switch (item.subItem) {
        case 0:
        case 1: {
          fenkctls::CFENKListCtrlAdapter adapter(m_list.GetHandle(), LibraryLanguage());
          m_displayText = adapter.ToWString(item.subItem == 0 ? row->text2 : row->text4);
          break;
        }
        case 2:
          // A publication without a known year sorts last under 9999 (and
          // reads 0 once its library is gone): it shows no year.
          if (row->integer6 <= 0 || row->integer6 >= kUnknownYear) {
            m_displayText.clear();
          } else {
            m_displayText = Decimal(static_cast<uint32_t>(row->integer6));
          }
          break;
        case 3:
          m_displayText = Decimal(static_cast<uint32_t>(row->integer3));
          break;
        default:
          m_displayText.clear();
          break;
      }
      sgctls::controls::CopyCellText(item, m_displayText);
    }
  }
  // The picture is worked out at each request instead of being cached, so a row opened meanwhile
  // changes its picture with the next paint.
  if ((item.mask & sgctls::controls::kLvifImage) != 0 && m_supplier != nullptr &&
      ItemAt(position) >= 0) {
    // The cache is filled by the text request alone; a picture asked for by itself for an uncached
    // row leaves item.image as it came.
    if (const SRow* row = CachedRow(position)) {
      int32_t publication = -1;
      int32_t document = -1;
      int32_t hits = 0;
      m_supplier->GetDocument(ItemAt(position), publication, document, hits);
      item.image = GetItemImage(std::u16string(row->text1.begin(), row->text1.end()),
                                m_visited.contains(ure::CDocumentReference(document, publication)));
    }
  }
}

// The index into the two pictures given in Create: 0 for a document not yet visited, 1 for a
// visited one. The text plays no part.
int32_t CMostOccurrenceCtrl::GetItemImage(const std::u16string& /*text1*/, bool visited) {
  return visited ? 1 : 0;
}

// --- Typing search ---

uint16_t CMostOccurrenceCtrl::LibraryLanguage() {
  return m_library != nullptr ? m_library->GetLanguage() : m_language;
}

// Null is a regular answer here: CompareTexts, SortKey and FindItem each have their own way of
// comparing without a collation.
fenk::IStringCompare* CMostOccurrenceCtrl::GetCollation(uint16_t language) {
  try {
    return fenk::GetStringCompare(language);
  } catch (const sgutil::CException&) {
    // Without a FENK session the texts compare code by code.
    return nullptr;
  }
}

void CMostOccurrenceCtrl::Beep() { platform::Beep(); }

// Finds the row for text typed into the list by comparing it with the start of the column 0 texts.
// The search begins at the marked row and wraps round the end; without a match it beeps and the
// mark stays where it is. The start position the list offers is not used.
int32_t CMostOccurrenceCtrl::FindItem(int32_t /*start*/, const sgctls::controls::LvFindInfo& find) {
  const int32_t count = GetItemCount();
  // The list may still mark a row past the supplier's items (the supplier
  // shrank before the owner set new contents): such a mark counts as none.
  int32_t mark = SelectionMark();
  if (mark >= count) mark = -1;
  const int32_t fallback = mark < 0 ? 0 : mark;
  if (find.text == nullptr || count == 0) return fallback;
  const uint16_t language = LibraryLanguage();
  fenk::CFENKString typed;
  try {
    // The rows hold FENK text, so the typed text is converted the same way before the two are
    // compared; if that fails, its codes are taken as they are.
    typed = fenk::WStringToFENK(std::u16string(find.text), language, 0);
  } catch (const sgutil::CException&) {
    typed = fenk::CFENKString(find.text);
  }
  const auto n = static_cast<uint32_t>(typed.size());
  fenk::IStringCompare* collation = GetCollation(language);
  const auto startsWith = [&](const fenk::CFENKString& text) {
    const uint32_t length = std::min(n, static_cast<uint32_t>(text.size()));
    if (length < n) return false;
    if (collation == nullptr) return text.compare(0, n, typed) == 0;
    return collation->CompareByMode(typed.data(), n, text.data(), length, 3) == 0;
  };
  if (m_library != nullptr) {
    const uint32_t publications = m_library->GetEntryCount();
    // With many rows to few publications, a look at the symbols can rule the text out without
    // reading every row. 100 publications and 250 rows take this way, as 200 is below 250; with
    // 200 rows the search starts at once. The doubling is done in 64 bits so that it cannot wrap.
    if (uint64_t{publications} * 2 < static_cast<uint64_t>(count)) {
      bool agrees = false;
      for (uint32_t entry = 0; entry < publications && !agrees; ++entry) {
        fenk::CFENKString symbol;
        m_library->GetEntrySymbol(symbol, entry);
        // Only the common length is compared, because either side may be the longer one: typed
        // "w2" agrees with the symbol "w", and typed "w" with "w2".
        const uint32_t shorter = std::min(n, static_cast<uint32_t>(symbol.size()));
        agrees = collation != nullptr ? collation->CompareByMode(typed.data(), shorter,
                                                                 symbol.data(), shorter, 3) == 0
                                      : typed.compare(0, shorter, symbol, 0, shorter) == 0;
      }
      if (!agrees) {
        Beep();
        return fallback;
      }
    }
  }
  if (mark < 0) return 0;
  // A single letter starts behind the mark, so typing it again moves on to the next match; longer
  // text starts at the mark, so a row that still fits is kept. With 10 rows and the mark at 9, one
  // letter starts at (9 + 1) % 10 = 0.
  const int32_t first = n == 1 ? (mark + 1) % count : mark;
  int32_t position = first;
  for (int32_t step = 0; step < count; ++step) {
    SRow row;
    // Read directly from the supplier, so that a long search does not push the visible rows out of
    // the cache.
    if (ReadRow(position, row) && startsWith(row.text2)) return position;
    position = (position + 1) % count;
  }
  Beep();
  return mark;
}

// --- Sorting ---

void CMostOccurrenceCtrl::UpdateSortArrow(int32_t column) {
  m_list.SetSortArrow(column, m_ascending);
}

std::unique_ptr<sgctls::CSGProgressDialog> CMostOccurrenceCtrl::MakeProgressDialog() {
  return std::make_unique<sgctls::CSGProgressDialog>(
      m_progressTemplate, m_progressMessage, u"", 0, m_progressId, m_progressMessageId,
      GetParentWindow(), sgctls::CSGProgressDialog::kBusyMode);
}

// Reads the sort values of every item into m_keys while a progress dialog runs. The caller must
// have checked that there is a supplier, and must return at once on false: the object itself may
// be gone by then.
bool CMostOccurrenceCtrl::BuildKeys() {
  const int32_t count = GetItemCount();
  // A reference of its own, so the flag can still be read after the control has been destroyed.
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_generation;
  // Built apart and installed whole: the dialog's message loop may set or
  // clear the contents, or take the window, while the keys are read.
  SKeys keys;
  const auto n = static_cast<size_t>(count);
  std::unique_ptr<sgctls::CSGProgressDialog> dialog = MakeProgressDialog();
  if (dialog != nullptr && dialog->Create()) {
    platform::ShowWindow(dialog->GetHandle(), platform::kSwShow);
  }
  if (dialog != nullptr) dialog->Begin(0);
  // A disabled list takes no clicks, so the user cannot start a second build from the header while
  // this one lets messages through. It is enabled again below on every way out on which the
  // control still exists.
  platform::EnableWindow(m_list.GetHandle(), false);
  // The flag is asked first because m_generation belongs to the object and must not be read once
  // that is gone.
  const auto changed = [&] { return !*alive || generation != m_generation; };
  bool cancelled = dialog != nullptr && dialog->IsCancelled();
  if (!cancelled && !changed()) {
    // Items of one publication one after another: the supplier reads them
    // from one file.
    std::vector<std::pair<uint32_t, int32_t>> byPublication(n);
    for (int32_t item = 0; item < count; ++item) {
      int32_t publication = -1;
      int32_t document = -1;
      int32_t hits = 0;
      m_supplier->GetDocument(item, publication, document, hits);
      // A publication of -1 becomes the largest unsigned number, so such items are read last.
      byPublication[static_cast<size_t>(item)] = {static_cast<uint32_t>(publication), item};
    }
    std::stable_sort(byPublication.begin(), byPublication.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // The key vectors are indexed by item number, not by row, so sorting moves nothing but the
    // order. A new order starts as 0, 1, 2 and so on, the supplier's own.
    keys.order.resize(n);
    keys.a.resize(n);
    keys.b.resize(n);
    keys.c.resize(n);
    keys.d.resize(n);
    for (const auto& [publication, item] : byPublication) {
      if (dialog != nullptr) {
        dialog->Step(1);
        cancelled = dialog->IsCancelled();
      }
      // Step and IsCancelled may have let messages through, so the supplier is touched again only
      // after this check. A cancelled build still finishes the item in hand and stops at the end
      // of the loop body.
      if (changed()) break;
      int32_t integers[6] = {};
      fenk::CFENKString texts[4];
      m_supplier->GetItem(item, integers[0], integers[1], integers[2], integers[3], integers[4],
                          integers[5], texts[0], texts[1], texts[2], texts[3]);
      const auto b = static_cast<size_t>(item);
      // Each key matches a column: a is the text of column 0, b that of column 1, c starts with
      // the year shown in column 2, followed by two numbers that separate items of one year, and d
      // is the number in column 3.
      keys.a[b] = std::move(texts[1]);
      keys.b[b] = std::move(texts[3]);
      keys.c[b] = {static_cast<uint32_t>(integers[5]), static_cast<uint32_t>(integers[3]),
                   static_cast<uint32_t>(integers[4])};
      keys.d[b] = static_cast<uint32_t>(integers[2]);
      keys.order[b] = item;
      if (m_supplier->IsItemProvisional(item)) keys.provisional = true;
      if (cancelled) break;
    }
  }
  if (changed() && !*alive) {
    // The window is gone: nothing of it may be touched.
    if (dialog != nullptr) dialog->End();
    return false;
  }
  platform::EnableWindow(m_list.GetHandle(), true);
  if (dialog != nullptr) dialog->End();
  dialog.reset();
  if (cancelled || changed()) {
    // A cancelled build changes nothing while the order kept from before
    // still fits the items (keys read again for rows that stood in). One
    // made for another count of items (they changed without new contents)
    // gives way: the rows stand in the supplier's order until the keys are
    // built in full.
    if (!changed() && m_keys.order.size() == n) return false;
    m_keys = {};
    m_cache.clear();
    m_cacheStart = -1;
    m_list.Invalidate();
    return false;
  }
  // The new set comes with empty sortA and sortB, so OnHeaderClick makes sort keys from the new
  // texts instead of using those of the old ones.
  m_keys = std::move(keys);
  return true;
}

// Compares two items, not rows, by the sorted column and then by the other three. Each chain stops
// at the first difference, so later keys are looked at for ties alone.
int32_t CMostOccurrenceCtrl::Compare(int32_t x, int32_t y, fenk::IStringCompare* collation) const {
  const auto bx = static_cast<size_t>(x);
  const auto by = static_cast<size_t>(y);
  const auto a = [&] { return CompareTexts(m_keys.a, m_keys.sortA, bx, by, collation); };
  const auto b = [&] { return CompareTexts(m_keys.b, m_keys.sortB, bx, by, collation); };
  const auto c = [&] {
    for (size_t k = 0; k < 3; ++k) {
      // The first differing number decides: {2005, 3, 0} comes before {2005, 1, 9} because 3 is
      // larger than 1, and the last number is not looked at.
      if (const int32_t r = CompareNumbers(m_keys.c[bx][k], m_keys.c[by][k])) return r;
    }
    return 0;
  };
  const auto d = [&] { return CompareNumbers(m_keys.d[bx], m_keys.d[by]); };
  int32_t result = 0;
  switch (m_sortColumn) {
    case 0:
      (result = a()) || (result = d()) || (result = c()) || (result = b());
      break;
    case 1:
      (result = b()) || (result = d()) || (result = c()) || (result = a());
      break;
    case 2:
      (result = c()) || (result = d()) || (result = a()) || (result = b());
      break;
    default:
      (result = d()) || (result = c()) || (result = a()) || (result = b());
      break;
  }
  // The whole result is turned, tie-breaks included: items with equal texts stand with the larger
  // number first when descending and last when ascending.
  return m_ascending ? -result : result;
}

// Sorts the rows by the clicked column and keeps the marked document marked. Does nothing for an
// empty list or a column outside 0 to 3.
void CMostOccurrenceCtrl::OnHeaderClick(int32_t column) {
  if (column < 0 || column > 3 || m_supplier == nullptr || m_list.GetItemCount() == 0) return;
  const int32_t mark = SelectionMark();
  // The mark is a position and loses its meaning with the new order, so the item behind it is
  // remembered. This has to happen before BuildKeys, which replaces the order the lookup uses.
  const int32_t markedItem = mark >= 0 ? ItemAt(mark) : -1;
  // Keys read from provisional items are read again, so that rows that came
  // back sort by their own texts and years.
  if (m_keys.order.empty() || static_cast<int32_t>(m_keys.order.size()) != GetItemCount() ||
      m_keys.provisional) {
    // No member may be used after a failed build, as the control may have been destroyed while it
    // ran.
    if (!BuildKeys()) return;
  }
  const platform::CursorHandle previous =
      platform::SetCursor(platform::LoadCursor(0, platform::kIdcWait));
  if (column == m_sortColumn) {
    m_ascending = !m_ascending;
  } else {
    m_sortColumn = column;
    // A newly chosen column starts in its usual direction: texts (0 and 1) from the beginning of
    // the alphabet, year and number (2 and 3) from the largest.
    m_ascending = column <= 1;
  }
  UpdateSortArrow(m_sortColumn);
  // The column's texts sort by their sort keys, made at its first sort;
  // the texts of tie-breaks are rarely compared and go to the collation.
  fenk::IStringCompare* collation = GetCollation(m_language);
  const auto makeKeys = [&](const std::vector<fenk::CFENKString>& texts,
                            std::vector<std::string>& keys) {
    // Keys once made serve later sorts by the same column until a new build replaces the whole
    // set.
    if (!keys.empty()) return;
    keys.reserve(texts.size());
    for (const fenk::CFENKString& text : texts) keys.push_back(SortKey(text, collation));
  };
  if (m_sortColumn == 0) makeKeys(m_keys.a, m_keys.sortA);
  if (m_sortColumn == 1) makeKeys(m_keys.b, m_keys.sortB);
  // std::sort needs a strict order, so equal items must answer false for both ways round; Compare
  // gives 0 for them.
  std::sort(m_keys.order.begin(), m_keys.order.end(),
            [&](int32_t x, int32_t y) { return Compare(x, y, collation) < 0; });
  m_cache.clear();
  m_cacheStart = -1;
  if (markedItem >= 0) {
    const auto found = std::find(m_keys.order.begin(), m_keys.order.end(), markedItem);
    if (found != m_keys.order.end()) {
      const auto position = static_cast<int32_t>(found - m_keys.order.begin());
      // The row keeps its selection under its new position; the list tells
      // of it as a selection change, so a row that moved reports its hits
      // again.
      m_list.SetItemState(mark, 0, kStateMask);
      m_list.SetItemState(position, kStateMask, kStateMask);
      m_list.EnsureVisible(position, false);
    }
  }
  m_list.Invalidate();
  m_list.Update();
  platform::SetCursor(previous);
}

// --- Rows opened and selected ---

int32_t CMostOccurrenceCtrl::SelectionMark() {
  // Asked from the list each time. It can differ from m_lastSelected, which holds the last row
  // that OnItemChanged took up.
  return static_cast<int32_t>(
      platform::SendMessage(m_list.GetHandle(), sgctls::controls::kLvmGetSelectionMark, 0, 0));
}

// Two rows more than the list counts to a page, 22 for 20, so that the cache reaches past the
// whole rows in view. Zero and negative counts pass through unchanged, and callers have to allow
// for them.
int32_t CMostOccurrenceCtrl::GetRowsPerPage() {
  const int32_t perPage = m_list.GetCountPerPage();
  return perPage > 0 ? perPage + 2 : perPage;
}

bool CMostOccurrenceCtrl::IsEmpty() { return m_list.GetItemCount() == 0; }

// Selects the first row when the list has no mark yet; a mark that is already there stays.
void CMostOccurrenceCtrl::EnsureSelection() {
  if (SelectionMark() >= 0 || m_list.GetItemCount() == 0) return;
  m_list.SetItemState(0, kStateMask, kStateMask);
  m_list.EnsureVisible(0, false);
}

// Makes the row's document the current one, marks it as visited and collects its hits, without
// telling the parent. The first check also covers a missing supplier, for which ItemAt gives -1,
// so the calls below need no test of their own.
void CMostOccurrenceCtrl::OpenRow(int32_t position) {
  if (ItemAt(position) < 0) return;
  SRow row;
  if (const SRow* cached = CachedRow(position)) {
    row = *cached;
  } else if (!ReadRow(position, row)) {
    return;
  }
  (void)GetItemImage(std::u16string(row.text1.begin(), row.text1.end()), true);
  int32_t publication = -1;
  int32_t document = -1;
  int32_t count = 0;
  m_supplier->GetDocument(ItemAt(position), publication, document, count);
  m_currentPublication = publication;
  m_currentDocument = document;
  m_visited.insert(ure::CDocumentReference(document, publication));
  m_hits.clear();
  // Only the hits the supplier can give: a pair it could not fill would
  // mark the document's start as a hit.
  for (int32_t hit = 0; hit < count; ++hit) {
    int32_t start = 0;
    int32_t end = 0;
    if (m_supplier->GetHit(publication, document, hit, start, end)) m_hits.emplace_back(start, end);
  }
  // The visited picture may belong to more rows than this one, so the whole list is drawn again.
  m_list.Invalidate();
}

// Scrolls to the row, opens it and hands out its document and hits. The list's own selection stays
// as it is, and for a position out of range the arguments are left untouched.
void CMostOccurrenceCtrl::SelectItem(int32_t position, int32_t& publication,
                                     int32_t& documentNumber, Hits& hits) {
  if (m_supplier == nullptr || position < 0 || position >= GetItemCount()) return;
  m_list.EnsureVisible(position, false);
  const int32_t perPage = GetRowsPerPage();
  if (perPage < 0) {
    PrepareCache(position, 1);
  } else {
    PrepareCache(m_list.GetTopIndex(), perPage);
  }
  OpenRow(position);
  publication = m_currentPublication;
  documentNumber = m_currentDocument;
  hits = m_hits;
}

// Opens the row and tells the parent, even when the document has no hits; the message for a mere
// selection is sent only with hits.
void CMostOccurrenceCtrl::ActivateItem(int32_t position) {
  int32_t publication = -1;
  int32_t document = -1;
  Hits hits;
  if (m_supplier == nullptr || position < 0 || position >= GetItemCount()) return;
  SelectItem(position, publication, document, hits);
  Notify(kActivatedCode, publication, document, hits);
}

// Opens the marked row unless its document is already the current one, in which case hits and
// cache stay as they are. The parent gets no message.
void CMostOccurrenceCtrl::OpenSelectedItem() {
  if (m_supplier == nullptr || IsEmpty()) return;
  const int32_t mark = SelectionMark();
  if (ItemAt(mark) < 0) return;
  int32_t publication = -1;
  int32_t document = -1;
  int32_t hits = 0;
  m_supplier->GetDocument(ItemAt(mark), publication, document, hits);
  if (publication == m_currentPublication && document == m_currentDocument) return;
  m_list.EnsureVisible(mark, false);
  PrepareCache(m_list.GetTopIndex(), GetRowsPerPage());
  OpenRow(mark);
}

// Opens the next or previous document. A marked row that is not the open one is opened itself
// first: with row 7 marked but not open, both directions give row 7; once it is open, they give 8
// and 6. At either end the answer is false and the arguments are untouched.
bool CMostOccurrenceCtrl::SelectAdjacentItem(bool next, int32_t& publication,
                                             int32_t& documentNumber) {
  int32_t position = SelectionMark();
  if (m_supplier == nullptr || ItemAt(position) < 0) return false;
  int32_t itemPublication = -1;
  int32_t itemDocument = -1;
  int32_t hits = 0;
  m_supplier->GetDocument(ItemAt(position), itemPublication, itemDocument, hits);
  if (itemPublication == m_currentPublication && itemDocument == m_currentDocument)
    position += next ? 1 : -1;
  if (position < 0 || position >= m_list.GetItemCount()) return false;
  // By the list view's convention the index -1 means every row, so no earlier selection is left
  // beside the new one.
  m_list.SetItemState(-1, 0, sgctls::controls::kLvisSelected);
  m_list.SetItemState(position, kStateMask, kStateMask);
  m_list.EnsureVisible(position, false);
  const int32_t top = m_list.GetTopIndex();
  const int32_t perPage = GetRowsPerPage();
  if (position < top) {
    // Covers the row and the page below it in one run: for row 8, a top of 10 and a page of 22
    // that is 24 rows, 8 to 31.
    PrepareCache(position, perPage + (top - position));
  } else {
    PrepareCache(top, perPage);
  }
  OpenRow(position);
  publication = m_currentPublication;
  documentNumber = m_currentDocument;
  return true;
}

// False means there are no hits; the caller's list is then not cleared but left as it was.
bool CMostOccurrenceCtrl::GetHits(Hits& hits) const {
  if (m_hits.empty()) return false;
  hits = m_hits;
  return true;
}

// Sends the parent a record that names this control, not the inner list, as its source. The record
// lives on the stack and SendMessage returns after it was handled, so the parent has to copy what
// it wants to keep.
void CMostOccurrenceCtrl::Notify(int32_t code, int32_t publication, int32_t documentNumber,
                                 const Hits& hits) {
  SNotify record;
  record.hdr.from = GetHandle();
  record.hdr.idFrom = static_cast<uintptr_t>(GetId());
  record.hdr.code = code;
  record.publication = publication;
  record.documentNumber = documentNumber;
  record.hits = hits;
  const platform::WindowHandle parent = GetParentWindow();
  if (parent == platform::kNoWindow) return;
  platform::SendMessage(parent, platform::kWmNotify, record.hdr.idFrom,
                        reinterpret_cast<platform::LParam>(&record));
}

// Takes up a row that has just become selected and reports its hits. Unlike OpenRow it leaves the
// current document and the visited marks alone, so SelectAdjacentItem can still tell a selected
// row from an open one.
void CMostOccurrenceCtrl::OnItemChanged(const sgctls::controls::NmItemActivate& change) {
  if ((change.changed & sgctls::controls::kLvifState) == 0 ||
      (change.newState & sgctls::controls::kLvisSelected) == 0) {
    return;
  }
  const int32_t position = change.item;
  // The list may report the same row several times; remembering the last one keeps the hits from
  // being read and sent again.
  if (position == -1 || position == m_lastSelected || m_supplier == nullptr || ItemAt(position) < 0)
    return;
  m_lastSelected = position;
  int32_t publication = -1;
  int32_t document = -1;
  int32_t count = 0;
  m_supplier->GetDocument(ItemAt(position), publication, document, count);
  m_hits.clear();
  for (int32_t hit = 0; hit < count; ++hit) {
    int32_t start = 0;
    int32_t end = 0;
    if (m_supplier->GetHit(publication, document, hit, start, end)) m_hits.emplace_back(start, end);
  }
  // A document without hits sends nothing, but m_hits has been emptied all the same, so GetHits no
  // longer gives those of the row before.
  if (!m_hits.empty()) Notify(kSelectedCode, publication, document, m_hits);
}

// --- Layout ---

void CMostOccurrenceCtrl::ResizeColumns() {
  platform::Rect client;
  platform::GetClientRect(GetHandle(), client);
  // The list fills the client area even when the columns below are left alone, so this comes
  // before the early returns.
  platform::MoveWindow(m_list.GetHandle(), 0, 0, client.right - client.left,
                       client.bottom - client.top, true);
  const int32_t width = client.right - client.left;
  if (width <= 0 || client.bottom <= client.top) return;
  const int32_t taken =
      m_list.GetColumnWidth(0) + m_list.GetColumnWidth(2) + m_list.GetColumnWidth(3) + 2 * kEdge;
  if (taken >= width) return;
  const bool bar = m_list.GetItemCount() > m_list.GetCountPerPage();
  // In a window 600 wide with columns of 75, 60 and 65, 204 pixels are taken with the edges; with
  // room for the scroll bar column 1 gets 600 - 204 - 16 = 380.
  const int32_t rest = width - taken - (bar ? kScrollBarWidth : 0);
  // Narrower than nothing keeps the column as it is.
  if (rest < 0) return;
  m_list.SetColumnWidth(1, rest);
}

// The font is copied for the outer window first and moved into the list second; the other way
// round the window would get an empty pointer. The columns are not measured again here.
void CMostOccurrenceCtrl::SetControlFont(std::shared_ptr<const platform::Font> font, bool redraw) {
  SetFont(font, redraw);
  m_list.SetFont(std::move(font), redraw);
}

// --- Messages ---

void CMostOccurrenceCtrl::OnDestroy() {
  // A key build still running in a nested loop stops at its next step.
  ++m_generation;
  // The list loses its supplier before it is destroyed, so it cannot ask for rows on its way out.
  m_list.SetSupplier(nullptr);
  m_list.DestroyControl();
  RemoveListListener(m_listListener);
  m_placeholder.DestroyControl();
}

void CMostOccurrenceCtrl::SetListListener(sggui::IAccessibleListener* listener) {
  m_listListener = listener;
  m_list.SetAccessibleListener(listener);
}

// Only the listener now registered can be removed, so a late call from an earlier one does not cut
// off its successor.
void CMostOccurrenceCtrl::RemoveListListener(sggui::IAccessibleListener* listener) {
  if (listener == nullptr || listener != m_listListener) return;
  m_list.ClearAccessibleListener(listener);
  m_listListener = nullptr;
}

platform::LResult CMostOccurrenceCtrl::WindowProc(uint32_t message, platform::WParam wParam,
                                                  platform::LParam lParam) {
  switch (message) {
    case platform::kWmSize: {
      // The base class handles the new size first; its result is returned unchanged after the list
      // and the columns have followed.
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      ResizeColumns();
      Update();
      return result;
    }
    case platform::kWmSetFocus:
      CControl::WindowProc(message, wParam, lParam);
      // The outer window passes the focus on, so that keys reach the list.
      platform::SetFocus(m_list.GetHandle());
      return 0;
    case platform::kWmContextMenu:
      OnContextMenuRequest(static_cast<platform::WindowHandle>(wParam),
                           sgctls::controls::PointFromLParam(lParam));
      return 0;
    case kOwnerMessage:
      return OnMessage1124(wParam, lParam);
    case platform::kWmNotify: {
      auto* header = reinterpret_cast<NmHdr*>(lParam);
      // Header clicks are expected under the list's handle as well; messages from any other window
      // go to the base class.
      if (header == nullptr || header->from != m_list.GetHandle()) break;
      switch (header->code) {
        case sgctls::controls::kNmDblClk: {
          // The code tells which record begins with this header, so the cast is valid inside its
          // own case only. An item of -1 means the click met no row.
          const auto* click = reinterpret_cast<const sgctls::controls::NmItemActivate*>(header);
          if (click->item != -1) ActivateItem(click->item);
          return 0;
        }
        case sgctls::controls::kNmReturn: {
          const int32_t mark = SelectionMark();
          if (mark >= 0) ActivateItem(mark);
          return 0;
        }
        case sgctls::controls::kNmSetFocus:
          OnListSetFocus();
          return 0;
        case sgctls::controls::kNmKillFocus:
          OnListKillFocus();
          return 0;
        case sgctls::controls::kLvnItemChanged:
          OnItemChanged(*reinterpret_cast<const sgctls::controls::NmItemActivate*>(header));
          return 0;
        case sgctls::controls::kHdnItemClickW:
          OnHeaderClick(reinterpret_cast<const sgctls::controls::NmColumnClick*>(header)->item);
          return 0;
        default:
          // Other messages from the list are answered here with 0 and do not reach the base class.
          return 0;
      }
    }
    default:
      break;
  }
  return CControl::WindowProc(message, wParam, lParam);
}

}  // namespace urectls
