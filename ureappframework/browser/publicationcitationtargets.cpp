/*
 * Reduces publication citations to those the library can use and turns these into document
 * references. Resolving runs the filter first, which can send a warning for each rejected citation
 * to the installed sink or, without one, to a message box. A citation that carries its own
 * references is then copied as it is, and the others go to the librarian one at a time, which
 * keeps the places in citation order. Library exceptions are caught per citation, so one failure
 * does not end the run; cancelling does, and the places gathered until then are still returned.
 */
#include "ureappframework/browser/publicationcitationtargets.h"

#include "appframework/dialogs/messagebox.h"
#include "appframework/dialogs/progressmonitor.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace ureappframework {

namespace citation_targets {

// Made at first use, so it is there however early a sink is set. While it is empty, warnings open
// a message box.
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

// Without a monitor the work cannot be cancelled.
bool Cancelled(appframework::IProgressMonitor* monitor) { return monitor != nullptr && monitor->IsCanceled(); }

}  // namespace citation_targets

namespace ct = citation_targets;

void SetCitationWarningSink(CitationWarningSink sink) { ct::WarningSink() = std::move(sink); }

// Tries the citation's own references, then its document ids, then its symbol. An id list settles
// the answer, and the symbol is not looked at then; a symbol that matches no entry falls through
// to the title the citation itself gives.
bool IsCitationAccessible(ure::ILibrary& library, const ure::CPublicationCitationInfo& citation,
                          std::u16string& title) {
  if (!citation.GetTextReferences().empty()) return true;
  if (!citation.GetNumberList().empty()) {
    ure::ILibrarian* librarian = library.GetLibrarian();
    bool accessible = false;
    // The first id that cannot be used ends the loop, and the result tells whether one before it
    // could: a usable id followed by an unusable one gives true, an unusable one in front gives
    // false.
    for (const uint32_t id : citation.GetNumberList()) {
      ure::CDocumentReference reference;
      if (librarian == nullptr || !librarian->GetDocumentReference(id, reference) || reference.GetPublication() < 0 ||
          !library.IsEntryAvailable(static_cast<uint32_t>(reference.GetPublication()))) {
        // Only a publication number from 0 up can be asked for a title; otherwise the title stays
        // as the caller passed it.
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
    // Only a symbol: the library's entry of that symbol, when it holds one
    // and can open it.
    const uint32_t entries = library.GetEntryCount();
    for (uint32_t entry = 0; entry < entries; ++entry) {
      fenk::CFENKString symbol;
      library.GetEntrySymbol(symbol, entry);
      if (fenk::FENKToWString(symbol, library.GetLanguage(), 0) != citation.GetSymbol()) continue;
      // The first entry with the symbol decides; a later one with the same symbol is not tried.
      if (library.IsEntryAvailable(entry)) return true;
      fenk::CFENKString text;
      library.GetEntryTitle(text, entry);
      title = fenkappframework::ToMessageFontText(text, library.GetLanguage(), 1);
      return false;
    }
  }
  if (title.empty() && !citation.GetTitle().empty()) title = citation.GetTitle();
  return false;
}

bool FilterAccessibleCitations(const sgutil::TMngPointer<ure::ILibrary>& library,
                               const std::vector<ure::CPublicationCitationInfo>& citations,
                               std::vector<ure::CPublicationCitationInfo>& accessible, bool report) {
  accessible.clear();
  if (library == nullptr) return false;
  for (const ure::CPublicationCitationInfo& citation : citations) {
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
      const std::u16string boxTitle = FrameworkBundleText(u"ERROR_PUBLICATIONCANNOTBEACCESSEDTITLE");
      std::u16string message;
      if (!title.empty()) {
        message = FrameworkBundleText(u"ERROR_PUBLICATIONCANNOTBEACCESSED");
        // Put in by plain replacement, so a per cent sign within the title has no special meaning.
        // A message without the placeholder is shown unchanged.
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

bool ResolveCitationsToTargets(ure::ILibrarian& librarian, const std::vector<ure::CPublicationCitationInfo>& citations,
                               std::vector<ure::CDocumentTextReference>& output,
                               appframework::IProgressMonitor* monitor) {
  // The output may already hold the places of other citations, so success is measured by growth
  // and not by its being non-empty.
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
    // Also asked here because a resolved citation with no references never reaches the check in
    // the inner loop.
    if (ct::Cancelled(monitor)) return false;
    for (const ure::CDocumentTextReference& reference : references) {
      output.push_back(reference);
      if (monitor != nullptr) monitor->Worked(1);
      // Places already appended stay in the output.
      if (ct::Cancelled(monitor)) return false;
    }
  }
  return output.size() > before;
}

std::vector<ure::CDocumentTextReference> ResolvePublicationCitationTargets(
    const sgutil::TMngPointer<ure::ILibrary>& library, const std::vector<ure::CPublicationCitationInfo>& citations,
    bool report, appframework::IProgressMonitor* monitor) {
  std::vector<ure::CDocumentTextReference> result;
  std::vector<ure::CPublicationCitationInfo> accessible;
  if (!FilterAccessibleCitations(library, citations, accessible, report)) return result;
  // Citations that carry their places need no librarian.
  for (const ure::CPublicationCitationInfo& citation : accessible) {
    if (!citation.GetTextReferences().empty()) {
      result.insert(result.end(), citation.GetTextReferences().begin(), citation.GetTextReferences().end());
      continue;
    }
    if (ct::Cancelled(monitor)) break;
    ure::ILibrarian* librarian = library->GetLibrarian();
    if (librarian == nullptr) break;
    // False alone can also mean that this citation gave no places, which is no reason to stop;
    // only together with a cancellation does it end the loop.
    if (!ResolveCitationsToTargets(*librarian, {citation}, result, monitor) && ct::Cancelled(monitor)) break;
  }
  return result;
}

}  // namespace ureappframework
