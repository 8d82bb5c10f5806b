#pragma once
// IResearchObjectsProvider: the one source of research objects that the
// application hands to its editors, views and panes: the current library,
// Bible and reference-work collections with an objects provider each, the
// library's preferred and listed Bibles and reference works, the
// multimedia managers that serve the library, the objects provider of any
// collection, and the document, document index, theme style and
// description supplier of a document reference. Managed pointers handed
// out are shared with the provider; empty ones stand for "none". One
// thread (the user-interface thread).

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/references/publicationreference.h"
#include "ureformats/publication/documentreference.h"

namespace fenk {
class IDocument;
class IDocumentStyleInfo;
}  // namespace fenk

namespace ure {
class IBibleCollection;
class IBiblePublication;
class IDocumentIndex;
class ILibrary;
class IMultimediaManagerCollection;
class IPublicationCollectionObjectsProvider;
class IReferenceWorkCollection;
class IReferenceWorkPublication;
class IResearchConfiguration;
}  // namespace ure

namespace ureapputil {

class IDocumentDescriptionSupplier;

// A multimedia manager that may serve the library: the multimedia
// collection's name, the manager's index there, and the text and number
// the collection gives for it.
struct CMultimediaManagerEntry {
  bool included = false;
  fenk::CFENKString collectionName;
  int32_t managerIndex = 0;
  fenk::CFENKString text;
  int32_t number = 0;
};

struct CMultimediaManagerInfo : CMultimediaManagerEntry {
  sgutil::TMngPointer<ure::IMultimediaManager> manager;
};

class IResearchObjectsProvider {
 public:
  virtual ~IResearchObjectsProvider() = default;

  virtual sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() = 0;
  virtual std::u16string GetResearchConfigurationId() = 0;
  // The configuration's current library, fetched again when it changed;
  // empty when it cannot be opened (its files damaged or missing).
  virtual sgutil::TMngPointer<ure::ILibrary> GetLibrary() = 0;
  // The id of the library held; GetLibrary first for the current one.
  virtual uint32_t GetLibraryId() = 0;
  virtual sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() = 0;
  virtual uint32_t GetBibleCollectionId() = 0;
  virtual sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() = 0;
  virtual uint32_t GetReferenceWorkCollectionId() = 0;
  virtual sgutil::TMngPointer<ure::IMultimediaManagerCollection>
  GetMultimediaManagerCollection() = 0;
  // Empty when no collection has the name or the index is not one of its
  // managers.
  virtual sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(
      const fenk::CFENKString& collectionName, int32_t index) = 0;
  virtual sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString& collectionName, const fenk::CFENKString& key) = 0;
  virtual sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() = 0;
  virtual std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() = 0;
  virtual std::vector<ure::CPublicationReference> GetBibleReferences() = 0;
  virtual sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() = 0;
  virtual std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() = 0;
  virtual std::vector<ure::CPublicationReference> GetReferenceWorkReferences() = 0;
  virtual std::vector<CMultimediaManagerInfo> GetMultimediaManagers() = 0;
  virtual sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider>
  GetCollectionObjectsProvider(uint32_t id) = 0;
  virtual sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) = 0;
  virtual sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) = 0;
  virtual sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference& reference) = 0;
  virtual sgutil::TMngPointer<IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference& reference) = 0;
};

}  // namespace ureapputil
