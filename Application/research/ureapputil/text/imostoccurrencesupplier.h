#pragma once
// IMostOccurrenceSupplier: the items of a search result as the
// most-occurrence list reads them, one item per document with the number
// of occurrences in it; the research area view implements it. The meaning
// of an item's integers 1, 2, 4 and 5 and of its third text belongs to the
// implementation. IMostOccurrenceView: a window that shows such a
// supplier. One thread (the user-interface thread).

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace ureapputil {

class IMostOccurrenceSupplier {
 public:
  virtual ~IMostOccurrenceSupplier() = default;

  // The list that showed the items was emptied.
  virtual void Clear() = 0;
  virtual int32_t GetCount() = 0;
  // The item's six integers and four FENK texts.
  virtual void GetItem(int32_t item, int32_t& integer1, int32_t& integer2, int32_t& integer3,
                       int32_t& integer4, int32_t& integer5, int32_t& integer6,
                       fenk::CFENKString& text1, fenk::CFENKString& text2, fenk::CFENKString& text3,
                       fenk::CFENKString& text4) = 0;
  // The document the item stands for, and how many hits it has there.
  virtual void GetDocument(int32_t item, int32_t& publication, int32_t& documentNumber,
                           int32_t& hitCount) = 0;
  // The range of one hit of the document; false when the supplier cannot
  // give it.
  virtual bool GetHit(int32_t publication, int32_t documentNumber, int32_t hit, int32_t& start,
                      int32_t& end) = 0;
  // Whether the item's last answer from GetItem stood in for data that
  // could not be had then but may be later (its publication could not be
  // opened): a view that keeps items asks for such an item again when it
  // next shows it, rather than keeping the stand-in. False for an item
  // never read.
  virtual bool IsItemProvisional(int32_t /*item*/) { return false; }
};

class IMostOccurrenceView {
 public:
  virtual ~IMostOccurrenceView() = default;
  // Not owned; it must outlive the view or be replaced first.
  virtual void SetSupplier(IMostOccurrenceSupplier* supplier) = 0;
};

}  // namespace ureapputil
