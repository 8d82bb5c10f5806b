/*
 * Turns publication citations into document places in two stages, then labels such places for a
 * menu. Citations are first filtered by what the library can open, with a warning for a rejected
 * one when asked; the rest either hand over the places they carry or go through the librarian, in
 * citation order. Labelling is separate: LibraryCitationLabelling wraps the library's services in
 * callbacks, and LabelCitationPlaces builds items from them and numbers those that share a run.
 * Library exceptions met in the filtering, resolving and callback steps count as "cannot", so one
 * bad citation does not stop the others. The warning sink is the one piece of shared state.
 */
#include "ureappframework/browser/publicationcitationtargets.h"

#include <map>

#include "appframework/dialogs/messagebox.h"
#include "appframework/dialogs/progressmonitor.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/text/textfunctions.h"

namespace ureappframework {

namespace citation_targets {

// The function-local static is built on first use, so setting or reading the sink does not depend
// on the order in which static objects are initialised. It starts empty, which Warn takes as "open
// the box".
CitationWarningSink& WarningSink() {
  static CitationWarningSink sink;
  return sink;
}

void Warn(const std::u16string& title, const std::u16string& message) {
  if (WarningSink()) {
    WarningSink()(title, message);
  } else {
    appframework::OpenWarning(appframework::GetDefaultParentShell(), title, message);
  }
}

// A null monitor means the work cannot be cancelled, so callers may pass their monitor on
// unchecked.
bool Cancelled(appframework::IProgressMonitor* monitor) {
  return monitor != nullptr && monitor->IsCanceled();
}

}  // namespace citation_targets

namespace ct = citation_targets;

// The new sink replaces the previous one for all later warnings; passing an empty function brings
// the warning box back.
void SetCitationWarningSink(CitationWarningSink sink) { ct::WarningSink() = std::move(sink); }

// Tries the citation's data in a fixed order: places it carries, then document ids, then the
// symbol. Once ids are present they settle the answer, and the symbol and the citation's own title
// are not consulted. The title is meant for the warning text, so it matters when the result is
// false.
bool IsCitationAccessible(ure::ILibrary& library, const ure::CPublicationCitationInfo& citation,
                          std::u16string& title) {
  if (!citation.GetTextReferences().empty()) return true;
  if (!citation.GetNumberList().empty()) {
    ure::ILibrarian* librarian = library.GetLibrarian();
    bool accessible = false;
    for (const uint32_t id : citation.GetNumberList()) {
      ure::CDocumentReference reference;
      if (librarian == nullptr || !librarian->GetDocumentReference(id, reference) ||
          reference.GetPublication() < 0 ||
          !library.IsEntryAvailable(static_cast<uint32_t>(reference.GetPublication()))) {
        // A publication number below zero means the id led to no entry, so there is no title to
        // look up; the title stays as passed in and the caller picks its message for an unknown
        // publication.
        if (reference.GetPublication() >= 0) {
          fenk::CFENKString text;
          library.GetEntryTitle(text, static_cast<uint32_t>(reference.GetPublication()));
          title = fenkappframework::ToMessageFontText(text, library.GetLanguage(), 1);
        }
        return accessible;
      }
      accessible = true;
    }
    return accessible;
  }
  if (!citation.GetSymbol().empty()) {
    // Only a symbol: the library's entry of that symbol and the citation's
    // year (any year when it names none), when it holds one and can open
    // it. Volumes of one symbol differ by their year.
    const int32_t year = citation.GetNumber(0);
    const uint32_t entries = library.GetEntryCount();
    for (uint32_t entry = 0; entry < entries; ++entry) {
      fenk::CFENKString symbol;
      library.GetEntrySymbol(symbol, entry);
      if (fenk::FENKToWString(symbol, library.GetLanguage(), 0) != citation.GetSymbol()) continue;
      // A year of zero or less matches any entry of the symbol. With year 1990, entries of the
      // same symbol from 1989 and 1991 are passed over and the walk goes on.
      if (year > 0 && library.GetEntryYear(entry) != year) continue;
      // The first entry that fits symbol and year decides: when it cannot be opened, its title is
      // reported and later entries are not tried.
      if (library.IsEntryAvailable(entry)) return true;
      fenk::CFENKString text;
      library.GetEntryTitle(text, entry);
      title = fenkappframework::ToMessageFontText(text, library.GetLanguage(), 1);
      return false;
    }
  }
  // Reached without ids when there is no symbol or no entry fits it; the citation's own title is
  // then the best name for the warning.
  if (title.empty() && !citation.GetTitle().empty()) title = citation.GetTitle();
  return false;
}

bool FilterAccessibleCitations(const sgutil::TMngPointer<ure::ILibrary>& library,
                               const std::vector<ure::CPublicationCitationInfo>& citations,
                               std::vector<ure::CPublicationCitationInfo>& accessible,
                               bool report) {
  accessible.clear();
  if (library == nullptr) return false;
  for (const ure::CPublicationCitationInfo& citation : citations) {
    // Declared inside the loop so that the title of one rejected citation cannot show up in the
    // warning of the next.
    std::u16string title;
    bool ok = false;
    try {
      ok = IsCitationAccessible(*library, citation, title);
    } catch (const sgutil::CException&) {
      ok = false;
    }
    if (ok) {
      accessible.push_back(citation);
    } else if (report) {
      const std::u16string boxTitle =
          FrameworkBundleText(u"ERROR_PUBLICATIONCANNOTBEACCESSEDTITLE");
      std::u16string message;
      if (!title.empty()) {
        message = FrameworkBundleText(u"ERROR_PUBLICATIONCANNOTBEACCESSED");
        // The two characters of the marker give way to the title; a bundle text without the marker
        // is shown unchanged.
        const size_t at = message.find(u"%s");
        if (at != std::u16string::npos) message.replace(at, 2, title);
      } else {
        message = FrameworkBundleText(u"ERROR_UNKNOWNPUBLICATIONNOTAVAILABLE");
      }
      ct::Warn(boxTitle, message);
    }
  }
  return !accessible.empty();
}

bool ResolveCitationsToTargets(ure::ILibrarian& librarian,
                               const std::vector<ure::CPublicationCitationInfo>& citations,
                               std::vector<ure::CDocumentTextReference>& output,
                               appframework::IProgressMonitor* monitor) {
  // The output may already hold places of earlier citations, so success is measured as growth from
  // this size and not as being non-empty.
  const size_t before = output.size();
  for (const ure::CPublicationCitationInfo& citation : citations) {
    std::vector<ure::CDocumentTextReference> references;
    // One citation the librarian cannot handle adds nothing; the others
    // are still resolved.
    try {
      if (!librarian.ResolveCitation(citation, references, true, nullptr)) continue;
    } catch (const sgutil::CException&) {
      continue;
    }
    // Checked after the librarian returns and again after each place. A cancelled call returns
    // false, but places appended before that stay in the output.
    if (ct::Cancelled(monitor)) return false;
    for (const ure::CDocumentTextReference& reference : references) {
      output.push_back(reference);
      if (monitor != nullptr) monitor->Worked(1);
      if (ct::Cancelled(monitor)) return false;
    }
  }
  return output.size() > before;
}

std::vector<ure::CDocumentTextReference> ResolvePublicationCitationTargets(
    const sgutil::TMngPointer<ure::ILibrary>& library,
    const std::vector<ure::CPublicationCitationInfo>& citations, bool report,
    appframework::IProgressMonitor* monitor) {
  std::vector<ure::CDocumentTextReference> result;
  std::vector<ure::CPublicationCitationInfo> accessible;
  if (!FilterAccessibleCitations(library, citations, accessible, report)) return result;
  // Citations that carry their places need no librarian.
  for (const ure::CPublicationCitationInfo& citation : accessible) {
    if (!citation.GetTextReferences().empty()) {
      result.insert(result.end(), citation.GetTextReferences().begin(),
                    citation.GetTextReferences().end());
      continue;
    }
    if (ct::Cancelled(monitor)) break;
    ure::ILibrarian* librarian = library->GetLibrarian();
    if (librarian == nullptr) break;
    // Passing one citation at a time keeps resolved places in order with the carried ones inserted
    // above. False can also mean that this citation gave no place, so the monitor is asked again
    // before the loop is left; what was gathered so far is still returned.
    if (!ResolveCitationsToTargets(*librarian, {citation}, result, monitor) &&
        ct::Cancelled(monitor))
      break;
  }
  return result;
}

}  // namespace ureappframework

namespace ureappframework {

namespace citation_labels {

// A described citation or a card's title follows these two codes.
constexpr char16_t kBullet = 0xC996;
// No run: the item stands alone.
constexpr int64_t kNoRun = -1;

// One menu item before its text is converted for the menu font. Neighbouring items with an equal
// run are numbered together. A run is a document id (zero or more), kNoRun, or -2 and below for a
// citation with several places; 64 bits keep the full range of 32-bit ids apart from the negative
// values.
struct SItem {
  fenk::CFENKString text;
  int64_t run = kNoRun;
  ure::CDocumentTextReference place;
};

fenk::CFENKString Bulleted(const fenk::CFENKString& text) {
  fenk::CFENKString bulleted{kBullet, fenk::kRegularSpaceCode};
  return bulleted + text;
}

}  // namespace citation_labels

namespace cl = citation_labels;

// Only the pattern is scanned, not the inserted text: "%t (%n)" with text "50%n" and place 2 gives
// "50%n (2)". A percent sign before another character, or at the end, is copied as it is.
std::u16string FillRunFormat(const std::u16string& format, const std::u16string& text,
                             size_t place) {
  const std::u16string& pattern = format.empty() ? std::u16string(u"%t (%n)") : format;
  const std::string number = std::to_string(place);
  std::u16string label;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == u't' || pattern[i + 1] == u'n')) {
      if (pattern[i + 1] == u't') {
        label += text;
      } else {
        label.append(number.begin(), number.end());
      }
      ++i;
    } else {
      label += pattern[i];
    }
  }
  return label;
}

// Catalogue and librarian are fetched in separate try blocks, so losing one leaves the other
// usable. Without a librarian the three callbacks stay empty, which LabelCitationPlaces checks
// for. The result holds plain pointers to both, so it must not be used after they are gone.
SCitationLabelling LibraryCitationLabelling(ure::ILibrary& library, uint16_t language) {
  SCitationLabelling labelling;
  labelling.language = language;
  labelling.runFormat = FrameworkBundleText(u"EXTRACT_ALL_THESE_LINKS_FORMAT");
  try {
    labelling.catalog = library.GetCardCatalog();
  } catch (const sgutil::CException&) {
    labelling.catalog = nullptr;
  }
  ure::ILibrarian* librarian = nullptr;
  try {
    librarian = library.GetLibrarian();
  } catch (const sgutil::CException&) {
    librarian = nullptr;
  }
  if (librarian == nullptr) return labelling;
  labelling.complete = [librarian](ure::CPublicationCitationInfo& citation) {
    try {
      librarian->CompleteCitation(std::vector<int>{1, 3, 2}, citation, nullptr);
    } catch (const sgutil::CException&) {
      // Left as the index gave it.
    }
  };
  labelling.describe = [librarian](const ure::CPublicationCitationInfo& citation) {
    ureapputil::CPublicationCitationFormatter formatter(
        {7, 8, 9, 10, 11, 1}, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 0, 0, 0));
    std::u16string text;
    try {
      librarian->FormatCitation(text, citation, formatter, false, nullptr);
    } catch (const sgutil::CException&) {
      // Drops whatever was written before the exception; an empty description makes
      // LabelCitationPlaces fall back to the card's title.
      text.clear();
    }
    return fenk::CFENKString(text);
  };
  labelling.documentId = [librarian](const ure::CDocumentReference& reference, uint32_t& id) {
    try {
      return librarian->GetDocumentID(reference, id);
    } catch (const sgutil::CException&) {
      return false;
    }
  };
  return labelling;
}

std::vector<SCitationChoice> LabelCitationPlaces(const std::vector<SCitationPlaces>& citations,
                                                 const SCitationLabelling& labelling) {
  std::vector<cl::SItem> items;
  for (size_t c = 0; c < citations.size(); ++c) {
    const SCitationPlaces& entry = citations[c];
    if (entry.places.empty()) continue;
    // The completed copy only labels: the places are the citation's as the
    // index gave it.
    ure::CDocumentIndexPublicationCitationInfo completed = entry.citation;
    if (labelling.complete) labelling.complete(completed);
    const fenk::CFENKString title = completed.GetTitle();
    uint32_t card = 0;
    const int32_t document = entry.places.front().GetDocument();
    if (title.empty() || labelling.catalog == nullptr ||
        !labelling.catalog->FindCard(title, document > 0 ? static_cast<uint32_t>(document) : 0,
                                     card)) {
      continue;
    }
    ure::IPublicationCard* found = labelling.catalog->GetCard(card);
    if (found == nullptr) continue;
    fenk::CFENKString text;
    const std::vector<fenk::CFENKString>& subEntries = entry.citation.GetSubEntries();
    if (!found->QueryLibraryIndex()) {
      text = cl::Bulleted(found->GetTitle());
    } else {
      fenk::CFENKString description =
          labelling.describe ? labelling.describe(completed) : fenk::CFENKString();
      text = cl::Bulleted(description.empty() ? found->GetTitle() : description);
    }
    // Several places of one citation form a run of their own.
    const int64_t run = entry.places.size() > 1 ? -2 - static_cast<int64_t>(c) : cl::kNoRun;
    for (const ure::CDocumentTextReference& place : entry.places) {
      cl::SItem item{text, run, place};
      uint32_t id = 0;
      if (!subEntries.empty() && labelling.documentId && labelling.documentId(place, id)) {
        const std::vector<uint32_t>& ids = entry.citation.GetNumberList();
        // Ids and sub-entries are matched by index, and the lists may differ in length, so both
        // bounds are needed. The first equal id wins. Its run is the document id, so a matched
        // place leaves its citation's own run: runs of -2, 77, -2 are three runs of one item, and
        // none is numbered.
        for (size_t k = 0; k < ids.size() && k < subEntries.size(); ++k) {
          if (ids[k] != id) continue;
          item.text = subEntries[k];
          item.run = id;
          break;
        }
      }
      items.push_back(item);
    }
  }
  std::vector<SCitationChoice> choices;
  // Makes one choice per item in the same order; the numbering below relies on this to use one
  // index for both lists.
  for (cl::SItem& item : items) {
    ureapputil::ReplaceTextMarkers(item.text);
    choices.push_back(
        {fenkappframework::ToMenuFontText(item.text, labelling.language, 1), item.place});
  }
  if (choices.size() < 2) return choices;
  for (size_t i = 0; i < items.size();) {
    size_t end = i + 1;
    // Items without a run must not be joined, or unrelated neighbours would be numbered as one
    // group. Only adjacent items are compared, so the same document id further down starts a new
    // run.
    if (items[i].run != cl::kNoRun) {
      while (end < items.size() && items[end].run == items[i].run) ++end;
    }
    if (end - i > 1) {
      for (size_t k = i; k < end; ++k) {
        // Counts from 1 within the run: for items 2 to 4 the numbers are 1, 2 and 3.
        choices[k].label = FillRunFormat(labelling.runFormat, choices[k].label, k - i + 1);
      }
    }
    i = end;
  }
  return choices;
}

}  // namespace ureappframework
