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
// - a multimedia item: the same manager name and item numbers.
//
// An input of another class is never equal. Inputs do not change after
// construction, except the cached name of the document inputs and the
// annotated input's model. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/iworkbenchpart.h"
#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureappframework/browser/researchannotationmodel.h"

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

using ResearchObjectsPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;

// The operations every research input offers besides equality.
class CResearchEditorInput : public appframework::IEditorInput, public virtual appframework::IAdaptable {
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
  ResearchObjectsPointer m_provider;
  ure::CDocumentTextReference m_reference;
  bool m_named = false;
  std::u16string m_name;
};

// A document-reference input with an annotation model of its own (the
// place that was asked for, search hits).
class CAnnotatedResearchDocumentReferenceEditorInput : public CResearchDocumentReferenceEditorInput {
 public:
  CAnnotatedResearchDocumentReferenceEditorInput(const ResearchObjectsPointer& provider,
                                                 const ure::CDocumentTextReference& reference);

  sgutil::TMngPointer<CResearchAnnotationModel> GetAnnotationModel() const { return m_model; }
  void SetAnnotationModel(const sgutil::TMngPointer<CResearchAnnotationModel>& model) { m_model = model; }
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
  const std::vector<ure::CDocumentTextReference>& GetDocumentReferences() const { return m_references; }

 private:
  ResearchObjectsPointer m_provider;
  std::vector<ure::CDocumentTextReference> m_references;
};

class CURLEditorInput : public CResearchEditorInput {
 public:
  CURLEditorInput(const ResearchObjectsPointer& provider, const std::u16string& url, const std::u16string& title);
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
// title, the manager's name and the item's two numbers.
class CMultimediaEditorInput : public CResearchEditorInput {
 public:
  CMultimediaEditorInput(const ResearchObjectsPointer& provider, const std::u16string& text,
                         const std::u16string& managerName, int32_t item, int32_t secondItem);

  bool Equals(appframework::IEditorInput* other) override;
  std::u16string GetName() override { return m_text; }
  const std::u16string& GetManagerName() const { return m_managerName; }
  int32_t GetItem() const { return m_item; }
  int32_t GetSecondItem() const { return m_secondItem; }
  ResearchObjectsPointer GetResearchObjectsProvider() const { return m_provider; }

 private:
  ResearchObjectsPointer m_provider;
  std::u16string m_text;
  std::u16string m_managerName;
  int32_t m_item;
  int32_t m_secondItem;
};

// The text of a key of the framework's bundle; empty when the bundle or
// the key is missing.
std::u16string FrameworkBundleText(const std::u16string& key);

}  // namespace ureappframework
