#pragma once
// The editor inputs of the research editors: what a document browser or a
// viewer shows. The page compares a new input with those of its open
// editors (Equals) and reuses an editor whose input is equal, so the
// equality rules decide when "open" shows an existing window:
//
// - document references: the same research objects and the same document
//   (number, publication and collection); different research objects are
//   never equal;
// - several documents: the same references in the same order;
// - URLs: the same URL, whatever the title;
// - a multimedia item: the same manager name and item numbers;
// - several multimedia items: the same items in the same order;
// - several Bible passages: the same research objects and the same
//   passages in the same order;
// - a multimedia list: the same research objects and equal entries;
// - an extract: the very same item objects in the same order;
// - a daily text: the same research objects, day and options.
//
// Two references to one document through different collections of the
// same research objects (a publication of the library and the same one in
// the Bible collection) are equal when the one collection translates the
// other's reference into its own.
//
// An input of another class is never equal. Inputs do not change after
// construction, except the cached name of the document inputs and the
// annotated input's model. User-interface thread only.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/iworkbenchpart.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/references/documenttextreference.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

using ResearchObjectsPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;

// The operations every research input offers besides equality.
class CResearchEditorInput : public appframework::IEditorInput,
                             public virtual appframework::IAdaptable {
 public:
  virtual bool Exists() { return true; }
  virtual std::u16string GetName() = 0;
  virtual std::u16string GetToolTipText() { return GetName(); }
  // Answers IEditorInput and the input's own class with itself.
  void* GetAdapter(const std::type_info& type) override;
};

// The two document-reference inputs as other parts read them.
class IResearchDocumentReferenceEditorInput {
 public:
  virtual ~IResearchDocumentReferenceEditorInput() = default;
  virtual ResearchObjectsPointer GetResearchObjectsProvider() = 0;
  virtual ure::CDocumentTextReference GetDocumentReference() = 0;
};

class CResearchDocumentReferenceEditorInput : public CResearchEditorInput,
                                              public IResearchDocumentReferenceEditorInput {
 public:
  CResearchDocumentReferenceEditorInput(const ResearchObjectsPointer& provider,
                                        const ure::CDocumentTextReference& reference);

  bool Equals(appframework::IEditorInput* other) override;
  // The document's title, computed once; "Unavailable document" when the
  // research objects cannot give the document.
  std::u16string GetName() override;
  ResearchObjectsPointer GetResearchObjectsProvider() override { return m_provider; }
  ure::CDocumentTextReference GetDocumentReference() override { return m_reference; }
  // IEditorInput and IResearchDocumentReferenceEditorInput, not the class.
  void* GetAdapter(const std::type_info& type) override;

 private:
  // The shared-provider case of references through different collections.
  bool EqualAcrossCollections(const ure::CDocumentTextReference& theirs);

  ResearchObjectsPointer m_provider;
  ure::CDocumentTextReference m_reference;
  bool m_named = false;
  std::u16string m_name;
};

// A document-reference input with an annotation model of its own (the
// place that was asked for, search hits).
class CAnnotatedResearchDocumentReferenceEditorInput
    : public CResearchDocumentReferenceEditorInput {
 public:
  CAnnotatedResearchDocumentReferenceEditorInput(const ResearchObjectsPointer& provider,
                                                 const ure::CDocumentTextReference& reference);

  sgutil::TMngPointer<CResearchAnnotationModel> GetAnnotationModel() const { return m_model; }
  void SetAnnotationModel(const sgutil::TMngPointer<CResearchAnnotationModel>& model) {
    m_model = model;
  }
  // Also the class itself and IResearchAnnotationModel (the model; null
  // without one).
  void* GetAdapter(const std::type_info& type) override;

 private:
  sgutil::TMngPointer<CResearchAnnotationModel> m_model;
};

class CResearchMultipleDocumentEditorInput : public CResearchEditorInput {
 public:
  CResearchMultipleDocumentEditorInput(const ResearchObjectsPointer& provider,
                                       const std::vector<ure::CDocumentTextReference>& references);

  bool Equals(appframework::IEditorInput* other) override;
  // The bundle's "MULTIPLE_ARTICLE_TITLE".
  std::u16string GetName() override;
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }
  const std::vector<ure::CDocumentTextReference>& GetDocumentReferences() const {
    return m_references;
  }

 private:
  ResearchObjectsPointer m_provider;
  std::vector<ure::CDocumentTextReference> m_references;
};

// Several Bible passages shown as one generated document. A passage names
// its verses by their numbers in the verse table (canonical order, from 0)
// and its Bible by its place in the research objects' Bible list.
class CMultipleBibleCitationDocumentEditorInput : public CResearchEditorInput {
 public:
  struct SPassage {
    int32_t firstVerse = 0;
    int32_t lastVerse = 0;
    int32_t bible = 0;
    bool operator==(const SPassage&) const = default;
  };

  CMultipleBibleCitationDocumentEditorInput(const ResearchObjectsPointer& provider,
                                            const std::vector<SPassage>& passages);

  // The same research objects and the same passages in the same order.
  bool Equals(appframework::IEditorInput* other) override;
  // "Multiple Citation Document".
  std::u16string GetName() override;
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }
  const std::vector<SPassage>& GetPassages() const { return m_passages; }

 private:
  ResearchObjectsPointer m_provider;
  std::vector<SPassage> m_passages;
};

class CURLEditorInput : public CResearchEditorInput {
 public:
  CURLEditorInput(const ResearchObjectsPointer& provider, const std::u16string& url,
                  const std::u16string& title);
  CURLEditorInput(const std::u16string& url, const std::u16string& title);

  bool Equals(appframework::IEditorInput* other) override;
  std::u16string GetName() override { return m_title; }
  std::u16string GetToolTipText() override { return m_url; }
  const std::u16string& GetUrl() const { return m_url; }
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }

 private:
  ResearchObjectsPointer m_provider;
  std::u16string m_url;
  std::u16string m_title;
};

// One multimedia item, shown by the image and HTML viewers: the item's
// title, the multimedia collection and manager that hold it, the item's
// index in the manager's data and a region of its map to highlight (-1 for
// none). An empty collection name stands for the research objects' own
// multimedia collection.
class CMultimediaEditorInput : public CResearchEditorInput {
 public:
  CMultimediaEditorInput(const ResearchObjectsPointer& provider, const std::u16string& text,
                         const std::u16string& managerName, int32_t item, int32_t secondItem,
                         const std::u16string& collectionName = {});
  // Reads the item's kind and title from the manager's data. A collection
  // or manager the research objects do not have, or an item the data
  // cannot describe, leaves kind 0 and an empty title (HasManager tells).
  CMultimediaEditorInput(const ResearchObjectsPointer& provider,
                         const std::u16string& collectionName, const std::u16string& managerKey,
                         int32_t itemIndex, int32_t mapIndex, bool readItem);

  // Same research objects (or none on both sides), collection, manager,
  // item and map region.
  bool Equals(appframework::IEditorInput* other) override;
  std::u16string GetName() override { return m_text; }
  // An icon of the item's kind.
  sgutil::TMngPointer<appframework::CImageDescriptor> GetImageDescriptor() override;
  const std::u16string& GetManagerName() const { return m_managerName; }
  int32_t GetItem() const { return m_item; }
  int32_t GetSecondItem() const { return m_secondItem; }
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }
  const std::u16string& GetCollectionName() const { return m_collectionName; }
  const std::u16string& GetManagerKey() const { return m_managerName; }
  int32_t GetItemIndex() const { return m_item; }
  int32_t GetMapIndex() const { return m_secondItem; }
  uint8_t GetKind() const { return m_kind; }
  // The manager that holds the item; empty when the research objects have
  // none of the input's names.
  sgutil::TMngPointer<ure::IMultimediaManager> FindManager() const;
  bool HasManager() const { return FindManager() != nullptr; }

 private:
  ResearchObjectsPointer m_provider;
  std::u16string m_text;
  std::u16string m_managerName;
  int32_t m_item;
  int32_t m_secondItem;
  std::u16string m_collectionName;
  uint8_t m_kind = 0;
};

// Several items of one multimedia manager, shown as one generated list.
class CMultimediaMultipleDocumentEditorInput : public CResearchEditorInput {
 public:
  // An item: its number and its second number (a region of its map, or -1).
  using Item = std::pair<int32_t, int32_t>;

  CMultimediaMultipleDocumentEditorInput(
      const ResearchObjectsPointer& provider,
      const sgutil::TMngPointer<ure::IMultimediaManager>& manager, const std::vector<Item>& items,
      const std::u16string& caption);

  bool Equals(appframework::IEditorInput* other) override;
  // The bundle's "MULTIPLE_MULTIMEDIA_ITEMS_TITLE".
  std::u16string GetName() override;
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() const { return m_manager; }
  const std::vector<Item>& GetItems() const { return m_items; }
  const std::u16string& GetCaption() const { return m_caption; }

 private:
  ResearchObjectsPointer m_provider;
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  std::vector<Item> m_items;
  std::u16string m_caption;
};

// The input of the multimedia viewer: groups of media found for one place.
class CMultipleMultimediaEditorInput : public CResearchEditorInput {
 public:
  // A collection's name, a manager's key text, an item key and media ids.
  struct SEntry {
    std::u16string collection;
    std::u16string manager;
    int32_t item = -1;
    std::vector<int32_t> media;
    bool operator==(const SEntry&) const = default;
  };

  CMultipleMultimediaEditorInput(ResearchObjectsPointer provider, std::vector<SEntry> entries,
                                 std::u16string name);

  bool Equals(appframework::IEditorInput* other) override;
  std::u16string GetName() override { return m_name; }
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }
  std::vector<SEntry> GetEntries() const { return m_entries; }

 private:
  ResearchObjectsPointer m_provider;
  std::vector<SEntry> m_entries;
  std::u16string m_name;
};

// A generated document of texts taken out of documents (the extract dialog
// and synchronization make them).
class CExtractEditorInput : public CResearchEditorInput {
 public:
  // One extracted text.
  struct ExtractItem {
    int32_t kind = 0;
    int32_t number = -1;
    std::u16string text;
    uint8_t labelled = 0;
    int32_t page = -1;
    int32_t paragraph = -1;
    uint8_t extendToHeading = 0;
    // Kind 1: the Bible citation.
    sgutil::TMngPointer<fenk::CBibleCitation> citation;
    // Kind 2: the passage (start and length -1: from the start, to the end).
    ure::CDocumentTextReference textReference;
    // Kinds 3 and 4: the question's or footnote's index record.
    sgutil::TMngPointer<ure::IDocumentIndex::CElementInfo> reference;
  };
  using ItemPointer = sgutil::TMngPointer<ExtractItem>;

  CExtractEditorInput(const ResearchObjectsPointer& provider, const std::vector<ItemPointer>& items,
                      bool grouped);

  // Items are compared by identity: equal-looking items made apart are
  // other extracts.
  bool Equals(appframework::IEditorInput* other) override;
  // The bundle's "EXTRACT_TITLE".
  std::u16string GetName() override;
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }
  const std::vector<ItemPointer>& GetItems() const { return m_items; }
  bool IsGrouped() const { return m_grouped; }
  // The id of the research objects' library when the input was made.
  uint32_t GetLibraryKey() const { return m_libraryKey; }

 private:
  ResearchObjectsPointer m_provider;
  std::vector<ItemPointer> m_items;
  bool m_grouped;
  uint32_t m_libraryKey = 0;
};

// The daily text of one date. Three options: the page's first position,
// selection start and selection end.
class CDailyTextEditorInput : public CResearchEditorInput {
 public:
  // Makes the page's title of a date in a language; set by the daily-text
  // page. Without one the title is the bundle's "DAILYTEXT_TITLE" with
  // the date as day.month.year.
  using TitleFormatter = std::function<std::u16string(uint16_t language, const std::tm& date)>;
  static void SetTitleFormatter(TitleFormatter formatter);

  CDailyTextEditorInput(const ResearchObjectsPointer& provider, const std::tm& date, int32_t first,
                        int32_t second, int32_t third);

  // A day's text is composed when shown: there is no stored content.
  bool Exists() override { return false; }
  bool Equals(appframework::IEditorInput* other) override;
  // A new descriptor of the first picture of a new small publication list
  // that the image owns; a list that cannot be made leaves it empty.
  sgutil::TMngPointer<appframework::CImageDescriptor> GetImageDescriptor() override;
  // Made once, in the library's language.
  std::u16string GetName() override;
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }
  std::tm GetDate() const { return m_date; }
  // The three values given (every creator passes 0); they take part in
  // equality.
  int32_t GetFirstValue() const { return m_first; }
  int32_t GetSecondValue() const { return m_second; }
  int32_t GetThirdValue() const { return m_third; }
  int32_t GetFirstOption() const { return m_first; }
  int32_t GetSecondOption() const { return m_second; }
  int32_t GetThirdOption() const { return m_third; }

 private:
  ResearchObjectsPointer m_provider;
  std::tm m_date;
  int32_t m_first;
  int32_t m_second;
  int32_t m_third;
  bool m_named = false;
  std::u16string m_name;
};

// The text of a key of the framework's bundle; a key the bundle registered
// under its id lacks comes from the framework's own texts; empty when
// neither has it.
std::u16string FrameworkBundleText(const std::u16string& key);

}  // namespace ureappframework
