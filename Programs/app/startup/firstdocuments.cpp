/*
 * Picks a Bible and a reference work from the research objects and opens the first document of
 * each in the page. OpenFirstDocuments chooses the publications and decides the result, while
 * OpenFirstDocument does the opening for both and answers an empty pointer on failure. The Bible
 * is required; a work that is missing or fails does not change the result.
 */
#include "app/startup/firstdocuments.h"

#include <vector>

#include "appframework/parts/ieditorpart.h"
#include "appframework/workbench/workbenchpage.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationreference.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

// The qualified call takes the base class's GetMessage even where a derived exception overrides
// it.
std::string Utf8(const sgutil::CException& error) {
  return platform::ToUtf8(error.sgutil::CException::GetMessage());
}

// The editor shown for the publication's first document; empty, with the
// reason on `err`, when it cannot be shown.
sgutil::TMngPointer<appframework::IEditorPart> OpenFirstDocument(
    appframework::internal::CWorkbenchPage& page,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const ure::CPublicationReference& publication, const std::u16string& editorId, const char* what,
    std::FILE* err) {
  // The leading 0 is the document's index, so the same code serves a Bible's first book and a
  // work's first document.
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CResearchDocumentReferenceEditorInput(
          objects, ure::CDocumentTextReference(0, publication.GetPublication(),
                                               publication.GetCollection(), -1, -1)));
  try {
    const sgutil::TMngPointer<appframework::IEditorPart> editor =
        page.OpenEditor(input, editorId, true);
    // An empty editor without an exception is a failure too. It is returned as it is, so that the
    // caller needs only one test for both cases.
    if (editor.Get() == nullptr) std::fprintf(err, "%s cannot be shown.\n", what);
    return editor;
  } catch (const sgutil::CException& error) {
    std::fprintf(err, "%s cannot be shown: %s\n", what, Utf8(error).c_str());
  }
  return {};
}

}  // namespace

bool OpenFirstDocuments(appframework::internal::CWorkbenchPage& page,
                        const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                        const std::u16string& editorId, std::FILE* out, std::FILE* err) {
  if (objects.Get() == nullptr) {
    std::fprintf(err, "The research configuration offers no Bible to show.\n");
    return false;
  }
  ure::CPublicationReference bible;
  try {
    if (const auto configuration = objects->GetResearchConfiguration();
        configuration.Get() != nullptr) {
      bible = configuration->GetPreferredBible(objects->GetLibraryId());
    }
    // A publication of -1 counts as none. The first Bible listed then steps in; if the list is
    // empty as well, the same test after the try block ends with false.
    if (bible.GetPublication() == -1) {
      const std::vector<ure::CPublicationReference> bibles = objects->GetBibleReferences();
      if (!bibles.empty()) bible = bibles.front();
    }
  } catch (const sgutil::CException& error) {
    std::fprintf(err, "The default Bible cannot be found: %s\n", Utf8(error).c_str());
    return false;
  }
  if (bible.GetPublication() == -1) {
    std::fprintf(err, "The research configuration offers no Bible to show.\n");
    return false;
  }
  // The reference work first, so that the Bible, opened last, is the
  // editor the reading starts in.
  std::vector<ure::CPublicationReference> works;
  // On an exception `works` stays empty, so the reference work is passed over and the Bible still
  // opens.
  try {
    works = objects->GetReferenceWorkReferences();
  } catch (const sgutil::CException& error) {
    std::fprintf(err, "The reference works cannot be listed: %s\n", Utf8(error).c_str());
  }
  sgutil::TMngPointer<appframework::IEditorPart> work;
  if (!works.empty()) {
    work =
        OpenFirstDocument(page, objects, works.front(), editorId, "The first reference work", err);
  }
  const auto genesis = OpenFirstDocument(page, objects, bible, editorId, "The default Bible", err);
  // A work opened just before is not closed here, and no line about it goes to `out`.
  if (genesis.Get() == nullptr) return false;
  // The Bible is named first although it was opened last. `work` is empty when there was none or
  // it failed, hence the test in the loop.
  for (const auto& editor : {genesis, work}) {
    if (editor.Get() == nullptr) continue;
    std::fprintf(out, "Showing \"%s\".\n",
                 platform::ToUtf8(editor->GetEditorInput()->GetName()).c_str());
  }
  std::fflush(out);
  return true;
}
