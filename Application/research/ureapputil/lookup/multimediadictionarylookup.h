#pragma once
// CMultimediaDictionaryLookup: the multimedia items of one manager whose
// dictionary entry matches a term. Terms are stored in several forms (as
// cleaned text, inside an 0xFA3D span without attribute codes, upper-cased
// inside an 0xFA34 span, and the same three for the language variant), so
// up to six forms are asked, in that order.
//
// A manager without data, without a dictionary or with an empty one finds
// nothing and leaves the out arguments alone. A dictionary candidate whose
// item lies outside the data is passed over; other failures of the
// dictionary or data files pass as their exceptions. A value made for one
// lookup or a few; one thread.

#include <cstdint>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {
class IMultimediaManager;
}

namespace ureapputil {

class CMultimediaDictionaryLookup {
 public:
  using CPairs = std::vector<std::pair<uint32_t, uint32_t>>;

  explicit CMultimediaDictionaryLookup(sgutil::TMngPointer<ure::IMultimediaManager> manager);

  // The first candidate of the first form that has one whose record has
  // flag bytes A and C clear: its item, and the form cleaned as `matched`.
  bool FindEntry(const fenk::CFENKString& term, uint32_t& item, fenk::CFENKString& matched);
  bool FindEntry(const fenk::CFENKString& term, uint32_t& item);
  // Appends every (item, second value) pair whose record has flag byte A
  // = 1, each pair once; forms 3 to 5 are asked only when forms 0 to 2
  // gave nothing. `matched` gets the first form that gave a pair, when
  // it is empty.
  bool FindEntries(const fenk::CFENKString& term, CPairs& pairs, fenk::CFENKString& matched);
  bool FindEntries(const fenk::CFENKString& term, CPairs& pairs);
  // The cleaning of lookup texts (CleanLookupText) for the language.
  void PrepareText(fenk::CFENKString& text, uint16_t language);

 private:
  // The forms 0 to 5 of the term; empty when the manager cannot be asked.
  std::vector<fenk::CFENKString> Forms(const fenk::CFENKString& term);
  // The record flags of the item; false for an item outside the data.
  bool ItemFlags(uint32_t item, uint8_t& a, uint8_t& c);

  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  uint16_t m_dataLanguage = 0;
};

}  // namespace ureapputil
