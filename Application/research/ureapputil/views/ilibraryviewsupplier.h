#pragma once
// ILibraryViewSupplier: what the publication lists show of a library view,
// one level at a time. The supplier keeps a current item (the root, id -1,
// at the start) whose children are the rows of the current level; at a
// publication level the rows are the entries of the publication's table
// of contents under the item's position (document numbers when it has
// none). Rows are 0-based; a row at or past GetRowCount throws
// std::out_of_range. Row kinds: 0 section, 1 publication, 2 document.
// Groups are entries of the supplier's group-name table (entry 0 the
// default category, 1 documents, 2 sections of mixed categories, then the
// library's categories). Marks are per item at ordinary levels and per
// document at publication levels. A publication that cannot be provided
// gives no rows, no reference and cannot be opened. The order of the
// operations below is the order implementers and the lists rely on.
// One thread (the user-interface thread).

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationreference.h"

namespace ureapputil {

class ILibraryViewSupplier {
 public:
  virtual ~ILibraryViewSupplier() = default;

  // Clears every mark and the last marked row; the rows are read again.
  // The current item stays.
  virtual void Reset() = 0;
  virtual int32_t GetCurrentItemId() = 0;
  // True also when the item is current already; false when the view does
  // not give the item.
  virtual bool SetCurrentItem(int32_t id) = 0;
  // Nothing at the root.
  virtual void GoUpOneLevel() = 0;
  virtual void GoToTopLevel() = 0;
  // The item of that publication becomes current.
  virtual bool SetCurrentPublication(const ure::CPublicationReference& publication) = 0;
  virtual bool IsAtTopLevel() = 0;
  // The row that the item occupies in its parent's level.
  virtual int32_t GetItemRow(int32_t id) = 0;
  virtual int32_t GetCurrentItemRow() = 0;
  // Empty for the root.
  virtual fenk::CFENKString GetCurrentItemTitle() = 0;
  virtual int32_t GetRowCount() = 0;
  virtual bool CanOpenRow(int32_t row) = 0;
  // The row's item becomes current.
  virtual bool OpenRow(int32_t row) = 0;
  // The item ids from the root (-1) down to the current item.
  virtual std::vector<int32_t> GetCurrentPath() = 0;
  virtual bool IsPublicationLevel() = 0;
  virtual int32_t GetRowKind(int32_t row) = 0;
  virtual bool HasRowsOfKind(int32_t kind) = 0;
  // Entries 0 to 2 of the group-name table; empty for any other index.
  virtual fenk::CFENKString GetGroupName(int32_t index) = 0;
  virtual fenk::CFENKString GetRowGroupName(int32_t row) = 0;
  // width: 4 when the level needs a year column, else 0.
  virtual bool GetYearWidth(int32_t& width) = 0;
  // The width of the location column for the rows first to last; true when
  // it is not 0.
  virtual bool GetLocation(int32_t& width, int32_t firstRow, int32_t lastRow) = 0;
  // True for a section row.
  virtual bool GetSectionRowTitle(int32_t row, fenk::CFENKString& title) = 0;
  // True for an available publication row.
  virtual bool GetPublicationRowInfo(int32_t row, ure::CPublicationReference& publication,
                                     int32_t& year, fenk::CFENKString& title) = 0;
  // True when the reference was filled.
  virtual bool GetDocumentRowInfo(int32_t row, ure::CDocumentTextReference& reference,
                                  ure::CResearchDocumentProperties& properties,
                                  fenk::CFENKString& location, fenk::CFENKString& title) = 0;
  // True for a document row with a reference.
  virtual bool GetRowDocumentReference(int32_t row, ure::CDocumentTextReference& reference) = 0;
  // A row marked becomes the last marked row.
  virtual void SetRowMarked(int32_t row, bool marked) = 0;
  virtual bool IsRowMarked(int32_t row) = 0;
  // False when no row was marked since the last Reset.
  virtual bool GetLastMarkedRow(int32_t& item, int32_t& row) = 0;
  // The row of the document at the current level.
  virtual bool FindDocumentRow(const ure::CDocumentReference& document, int32_t& row) = 0;
  // The level (item) and row where the document stands in the view.
  virtual bool LocateDocument(const ure::CDocumentReference& document, int32_t& item,
                              int32_t& row) = 0;
  // The next or previous document row in tree order, entering and leaving
  // levels; the current item follows. False when there is none.
  virtual bool GoToNextDocumentRow(int32_t& row) = 0;
  virtual bool GoToPreviousDocumentRow(int32_t& row) = 0;
};

}  // namespace ureapputil
