/*
 * Stands in for the libraries a content provider would otherwise open. A document enters through
 * Add, which files it by number in a map and, when it has an id, in the collection as well;
 * GetDocument and GetDocumentIndex read the map, while code going through the configuration meets
 * the same objects in the collection. The Bible, reference work and multimedia getters answer null
 * or empty, so a test that needs one overrides it in a derived class. The fields are public: a
 * test swaps the library, sets the style hook or erases a document between steps.
 */
#pragma once
// The research objects behind the content providers' tests: documents and
// indexes by reference, held in a composite-fixture collection (id 1) that
// the research configuration resolves by (language, document id); a
// description supplier whose texts name the kind and the range asked.

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/document/document.h"
#include "fenkbase/styles/styleimpl.h"
#include "librarystubs.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureappframework::content_fakes {

class CLanguageLibrary : public stubs::CStubLibrary {
 public:
  // Zero differs from the 0xFFFF that a Bible citation provider reports when it has no research
  // objects, so a test can tell this library's answer from the lack of one.
  uint16_t GetLanguage() override { return 0; }
  // No multimedia of its own.
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return {}; }
  fenk::CFENKString GetInformationSymbol() override { return u"LIB"; }
  // Differs from the information symbol, so a text built from one cannot pass for the other.
  void GetSymbol(std::u16string& symbol) override { symbol = u"COLL"; }
};

// "D<kind>:<start>,<length>" as plain codes.
class CNamingDescriptions : public ureapputil::IDocumentDescriptionSupplier {
 public:
  // The kind is ignored: where two kinds show different style digits in their text, the caller set
  // them, not this supplier.
  ureapputil::CDocumentDescriptionFormat GetDescriptionFormat(int32_t) override { return {}; }
  void GetDescription(fenk::CFENKString& text, int32_t kind,
                      const ureapputil::CDocumentDescriptionFormat& format, int32_t start,
                      int32_t length) override {
    // Appended piece by piece: g++ 12 at -O3 takes a literal put before a
    // temporary string for an overflow.
    std::string named = "D";
    // Kind 5 from 0 with length -1 and both styles 0 gives "D5:0,-1/00". No separator stands
    // between the two style digits at the end, so a style of 10 or more would make them ambiguous.
    for (const std::string& piece :
         {std::to_string(kind), std::string(":"), std::to_string(start), std::string(","),
          std::to_string(length), std::string("/"), std::to_string(format.LabelStyle),
          std::to_string(format.NumberStyle)}) {
      named += piece;
    }
    // Widens each char to one code and replaces whatever the caller's text held. This works
    // because the pieces are plain ASCII.
    text.assign(named.begin(), named.end());
  }
};

// The pointers below are filled by their own initializers before the constructor body runs, which
// is why the body can already link them.
class CObjects : public ureapputil::IResearchObjectsProvider {
 public:
  CObjects() {
    // The configuration shares the collection instead of copying its contents, so a document added
    // later is found through it too. The key 1 has to agree with the collection number Add writes
    // into its references and with GetLibraryId.
    configuration->collections[1] = collection;
    configuration->currentLibrary = 1;
    configuration->libraries = {1};
  }
  // Document `number` of publication 0 in collection 1; an index with the
  // id when id is not -2 (-1: an index without id).
  ure::CDocumentTextReference Add(uint32_t number, int32_t id, const std::u16string& codes,
                                  int32_t start = -1, int32_t length = -1) {
    // Start and length go into the reference unchecked, which lets a test hand out ranges beyond
    // the text. The map and the collection share this one document object.
    sgutil::TMngPointer<fenk::IDocument> document(new compositefixtures::CMemoryDocument(codes));
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    // With id 100 the index carries 100; with -1 there is an index, but its id is negative; with
    // -2 the index pointer stays null.
    if (id != -2) {
      compositefixtures::SIndexData data;
      data.documentId = id;
      index.Reset(new compositefixtures::CMemoryIndex(data));
    }
    // A negative id stays out of the collection, since the cast would turn -1 into 4294967295.
    // Such a document is reached through the map alone.
    if (id >= 0) collection->Add(0, static_cast<uint32_t>(id), number, document, index);
    // Assigning replaces an earlier entry, so a test may add the same number again with another
    // text, id or range.
    documents[static_cast<int32_t>(number)] = {document, index};
    return ure::CDocumentTextReference(static_cast<int32_t>(number), 0, 1, start, length);
  }

  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return configuration;
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  uint32_t GetLibraryId() override { return 1; }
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
  // Looks at the document number alone; the publication and collection in the reference play no
  // part. Null has two causes, an unknown number and a document added with id -2.
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override {
    const auto found = documents.find(reference.GetDocument());
    return found == documents.end() ? sgutil::TMngPointer<ure::IDocumentIndex>()
                                    : found->second.second;
  }
  // A number that was not added, or was erased since, gives null, which is how the tests get a
  // reference to a document that is gone.
  sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) override {
    const auto found = documents.find(reference.GetDocument());
    return found == documents.end() ? sgutil::TMngPointer<fenk::IDocument>() : found->second.first;
  }
  // Whatever the hook throws passes straight to the caller. With no hook, or one that returns, the
  // style is null.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    if (themeStyleFailure) themeStyleFailure();
    return {};
  }
  // The reference is not looked up, so even a document absent from the map gets a description.
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return descriptions;
  }

  sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration> configuration{
      new compositefixtures::CFakeResearchConfiguration};
  sgutil::TMngPointer<compositefixtures::CMemoryCollection> collection{
      new compositefixtures::CMemoryCollection};
  sgutil::TMngPointer<ure::ILibrary> library{new CLanguageLibrary};
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> descriptions{
      new CNamingDescriptions};
  // Called by GetThemeStyle when set: a unit whose style cannot be read.
  std::function<void()> themeStyleFailure;
  // Keyed by document number; the second pointer is null for a document without an index.
  std::map<int32_t, std::pair<sgutil::TMngPointer<fenk::IDocument>,
                              sgutil::TMngPointer<ure::IDocumentIndex>>>
      documents;
};

}  // namespace ureappframework::content_fakes
