/*
 * Looks one word up in the dictionary of a single multimedia manager and turns a failed read into
 * a plain "nothing found". Each search builds its own lookup object over the held manager and
 * gathers its results in a local first, so the caller's output changes only on success.
 */
#include "ureapputil/lookup/multimediaitemfinder.h"

#include "sgutil/core/exception.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureapputil/lookup/multimediadictionarylookup.h"
#include "ureapputil/text/textfunctions.h"

namespace ureapputil {

fenk::CFENKString NormalizeMultimediaLookupText(const fenk::CFENKString& text, uint16_t language) {
  fenk::CFENKString cleaned = text;
  // CleanLookupText works in place, so the copy keeps the caller's text as it was.
  CleanLookupText(cleaned, language);
  return cleaned;
}

CMultimediaItemFinder::CMultimediaItemFinder(sgutil::TMngPointer<ure::IMultimediaManager> manager)
    : m_manager(std::move(manager)) {}

bool CMultimediaItemFinder::FindItem(const fenk::CFENKString& text, uint32_t& item) {
  if (m_manager == nullptr) return false;
  try {
    CMultimediaDictionaryLookup lookup(m_manager);
    uint32_t found = 0;
    if (!lookup.FindEntry(text, found)) return false;
    item = found;
    return true;
  } catch (const sgutil::CException&) {
    // A damaged dictionary or data file matches nothing.
    return false;
  }
}

bool CMultimediaItemFinder::FindItems(const fenk::CFENKString& text, CItems& items) {
  if (m_manager == nullptr) return false;
  try {
    CMultimediaDictionaryLookup lookup(m_manager);
    CMultimediaDictionaryLookup::CPairs found;
    if (!lookup.FindEntries(text, found)) return false;
    // Pairs already in the list stay in front; a second call on the same list can add the same
    // pair twice.
    items.insert(items.end(), found.begin(), found.end());
    return true;
  } catch (const sgutil::CException&) {
    return false;
  }
}

}  // namespace ureapputil
