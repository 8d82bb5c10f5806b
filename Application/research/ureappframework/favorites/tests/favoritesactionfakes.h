/*
 * Ties a provider, an input, an editor and a window together for command tests. FixtureInput wraps
 * a provider and the fixture document's reference into an editor input, CResearchTestEditor shows
 * that input on a page, and whoever asks a CActionObjects provider for the document's index gets a
 * CIdIndex built from the provider's public documentId. A test steers the reported id by setting
 * that field before the index is asked for. The window is shared by the whole process, so page
 * state can carry over from one test to the next.
 */
#pragma once
// Stand-ins for the favorites commands' tests: research objects over the
// favorites fixture library whose document index reports a document id,
// an editor with action bars showing a document-reference input, and the
// one workbench window of the test program (the add-favorite factories
// follow the first window they are given, for the life of the process).

#include <string>

#include "commandfakes.h"
#include "favoritefixtures/favoritefixtures.h"
#include "fenkbase/styles/styleimpl.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureappframework::favoritestest {

// CActionObjects reports this id and FixtureInput puts it in its reference, so an input and its
// provider name the same library.
inline constexpr uint32_t kLibraryId = 9;

// An index that knows only its document id (-1: none).
class CIdIndex : public favoritefixtures::CParagraphIndex {
 public:
  CIdIndex(std::u16string codes, int32_t id) : CParagraphIndex(std::move(codes)), m_id(id) {}
  // Leaves value untouched when there is no id, so a caller has to go by the result.
  bool GetDocumentID(int32_t& value) override {
    if (m_id == -1) return false;
    value = m_id;
    return true;
  }

 private:
  int32_t m_id;
};

// Answers for the library, its id, the document and the document's index; every other query gives
// an empty value or 0.
class CActionObjects : public ureapputil::IResearchObjectsProvider {
 public:
  explicit CActionObjects(favoritefixtures::CFavoriteLibrary* library) : library(library) {}
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  uint32_t GetLibraryId() override { return kLibraryId; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return {};
  }
  uint32_t GetReferenceWorkCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString&, const fenk::CFENKString&) override {
    return {};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return {}; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override {
    // Only the document number is compared; the publication and library in the reference play no
    // part. Another number gets an empty pointer, which is a different case from an index that has
    // no id.
    if (reference.GetDocument() != favoritefixtures::kFavoriteDocumentNumber) return {};
    // A new index for each call takes documentId as it is now, so a later change of the field does
    // not reach indexes already handed out. The text is empty, as only the id is of use here.
    return sgutil::TMngPointer<ure::IDocumentIndex>(new CIdIndex(u"", documentId));
  }
  // Unlike GetDocumentIndex this ignores the reference: a number the index query rejects still
  // gets the library's document.
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return library->Document();
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<favoritefixtures::CFavoriteLibrary> library;
  // Set to -1 to have the next index report that the document has no id.
  int32_t documentId = static_cast<int32_t>(favoritefixtures::kFavoriteDocumentId);
};

// The fixture document of the library, as a document-reference input.
inline sgutil::TMngPointer<appframework::IEditorInput> FixtureInput(
    const ResearchObjectsPointer& objects) {
  const ure::CDocumentTextReference reference(favoritefixtures::kFavoriteDocumentNumber,
                                              favoritefixtures::kFavoritePublication, kLibraryId, 0,
                                              0);
  return sgutil::TMngPointer<appframework::IEditorInput>(
      new CResearchDocumentReferenceEditorInput(objects, reference));
}

// An editor with action bars, showing the input; adapts to itself as an
// editor part.
class CResearchTestEditor : public appframework::commandfakes::CCommandEditor {
 public:
  CResearchTestEditor(appframework::IWorkbenchPage* page,
                      sgutil::TMngPointer<appframework::IEditorInput> input)
      : CCommandEditor(page, u"research", appframework::commandfakes::NewEditorBars()),
        m_input(std::move(input)) {}
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<appframework::IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<appframework::IEditorSite>();
  }
  void* GetAdapter(const std::type_info& type) override {
    // The type must be exactly IEditorPart; a request for one of its bases gets null. The cast
    // comes before the conversion to void* because the IEditorPart part of the object may lie at
    // another address than this, and the caller turns the pointer straight back into an
    // IEditorPart*.
    if (type == typeid(appframework::IEditorPart))
      return static_cast<appframework::IEditorPart*>(this);
    return nullptr;
  }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

// The test program's one workbench window, with its page open.
inline appframework::commandfakes::CCommandWindow& FavoritesWindow() {
  // The lambda runs once, on the first call, so the page is opened only once as well. The window
  // is never deleted: whoever still holds it at the end of the process does not depend on the
  // order in which statics are destroyed.
  static appframework::commandfakes::CCommandWindow* window = [] {
    auto* made = new appframework::commandfakes::CCommandWindow();
    made->OpenThePage();
    return made;
  }();
  return *window;
}

}  // namespace ureappframework::favoritestest
