/*
 * Supplies the framework's interface texts and the editor inputs that name what an editor shows:
 * one document, several documents, a URL or a multimedia item. Equals decides whether two inputs
 * mean the same target, and each kind judges that by its own data. Single documents are compared
 * through the adapter, so different classes offering the same interface can be equal; the other
 * kinds compare with their own class. The name of a single document is looked up once and kept,
 * while the name for several documents comes from the text bundle, which is rebuilt when the
 * default locale changes.
 */
#include "ureappframework/browser/researcheditorinputs.h"

#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/document/document.h"
#include "sgutil/core/exception.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

namespace research_inputs {

// The bundle is registered and looked up under this id, so both places must use the same one.
constexpr char16_t kBundleId[] = u"sg.ui.UREAppFrameworkPlugin.ResourceBundle";

// The framework's texts. The German table holds every key; the English one
// only those the interface shows outside message boxes.
class CFrameworkBundle : public appframework::ext::CAbstractSelfLoadingResourceBundle {
 public:
  CFrameworkBundle() : CAbstractSelfLoadingResourceBundle(appframework::ext::CLocale::GetDefault(), kBundleId) {}

 protected:
  void Load() override {
    const auto locale = GetLocale();
    // The low ten bits of a Windows LCID are the primary language, and 0x07 is German. Regional
    // variants therefore match as well: 0x0407 (Germany) and 0x0C07 (Austria) both leave 7. A
    // missing locale counts as not German.
    const bool german = locale != nullptr && (locale->GetLCID() & 0x3FF) == 0x07;
    if (german) {
      StoreText(u"ERROR_PUBLICATIONNOTAVAILABLETITLE", u"Publikation nicht verfügbar");
      StoreText(u"ERROR_PUBLICATIONNOTAVAILABLE", u"\"%s\" ist in Sorrelgate Library nicht verfügbar.");
      StoreText(u"ERROR_UNKNOWNPUBLICATIONNOTAVAILABLE",
                u"Diese Publikation ist in Sorrelgate Library nicht verfügbar.");
      StoreText(u"ERROR_PUBLICATIONCANNOTBEACCESSEDTITLE", u"Fehler in Publikation");
      // The citation filter puts the publication's title in place of the first %s, so a changed
      // wording has to keep it.
      StoreText(u"ERROR_PUBLICATIONCANNOTBEACCESSED", u"Auf %s kann nicht zugegriffen werden.");
      StoreText(u"MULTIPLE_ARTICLE_TITLE", u"Mehrere Artikel");
      StoreText(u"MULTIPLE_ARTICLE_CONTENTS", u"Inhalt");
      StoreText(u"CAPTION_PREFIX", u"*** ");
      StoreText(u"CAPTION_SUFFIX", u" ***");
      StoreText(u"EXTRACT_ALL_THESE_LINKS_FORMAT", u"%t (%n)");
      StoreText(u"OK", u"OK");
      StoreText(u"CANCEL", u"Abbrechen");
      StoreText(u"ACCESSIBILITY_VERSE_PRELUDE", u"Vers");
      StoreText(u"ACCESSIBILITY_RANGE_PRELUDE", u"bis");
      StoreText(u"ACCESSIBILITY_CHAPTER_PRELUDE", u"Kapitel");
    } else {
      StoreText(u"MULTIPLE_ARTICLE_TITLE", u"Multiple Articles");
      StoreText(u"MULTIPLE_ARTICLE_CONTENTS", u"Contents");
      StoreText(u"EXTRACT_ALL_THESE_LINKS_FORMAT", u"%t (%n)");
      StoreText(u"OK", u"OK");
      StoreText(u"CANCEL", u"Cancel");
      StoreText(u"ACCESSIBILITY_VERSE_PRELUDE", u"verse");
      StoreText(u"ACCESSIBILITY_RANGE_PRELUDE", u"to");
      StoreText(u"ACCESSIBILITY_CHAPTER_PRELUDE", u"chapter");
    }
  }
};

}  // namespace research_inputs

std::u16string FrameworkBundleText(const std::u16string& key) {
  sgutil::TMngPointer<appframework::ext::CResourceBundle> bundle =
      appframework::ext::CResourceBundle::GetBundle(research_inputs::kBundleId);
  // Made again when the interface language changed since.
  if (bundle == nullptr || bundle->GetLocale().Get() != appframework::ext::CLocale::GetDefault().Get()) {
    bundle.Reset(new research_inputs::CFrameworkBundle());
    // Lets the next call find this bundle; without it each call would build another.
    appframework::ext::CResourceBundle::RegisterBundle(bundle);
  }
  return bundle->GetString(key);
}

void* CResearchEditorInput::GetAdapter(const std::type_info& type) {
  // The address travels as a void pointer, so it has to be that of the very type asked for. The
  // caller must cast it back to that type and no other.
  if (type == typeid(appframework::IEditorInput)) return static_cast<appframework::IEditorInput*>(this);
  // typeid of the object gives its run-time class, and the cast to void gives the start of the
  // complete object, so a derived class can be asked for by its own type without overriding this
  // method.
  if (type == typeid(*this)) return dynamic_cast<void*>(this);
  return nullptr;
}

// --- Document references ---

CResearchDocumentReferenceEditorInput::CResearchDocumentReferenceEditorInput(
    const ResearchObjectsPointer& provider, const ure::CDocumentTextReference& reference)
    : m_provider(provider), m_reference(reference) {}

bool CResearchDocumentReferenceEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  // A null input passes the cast as null and so compares unequal.
  auto* adaptable = dynamic_cast<appframework::IAdaptable*>(other);
  if (adaptable == nullptr) return false;
  auto* document = static_cast<IResearchDocumentReferenceEditorInput*>(
      adaptable->GetAdapter(typeid(IResearchDocumentReferenceEditorInput)));
  if (document == nullptr) return false;
  // Research objects of another configuration name other documents even
  // by equal numbers.
  if (document->GetResearchObjectsProvider().Get() != m_provider.Get()) return false;
  // The text position is left out of the comparison, so two places in the same document make equal
  // inputs.
  const ure::CDocumentTextReference theirs = document->GetDocumentReference();
  // Collections are compared by identity: a reference translated into
  // another collection is another input here.
  return theirs.GetDocument() == m_reference.GetDocument() &&
         theirs.GetPublication() == m_reference.GetPublication() &&
         theirs.GetCollection() == m_reference.GetCollection();
}

// The first answer is kept, the one for an unavailable document too: a document that can be had
// later does not change the name.
std::u16string CResearchDocumentReferenceEditorInput::GetName() {
  if (m_named) return m_name;
  sgutil::TMngPointer<fenk::IDocument> document;
  try {
    if (m_provider != nullptr) document = m_provider->GetDocument(m_reference);
  } catch (const sgutil::CException&) {
    // A failed lookup is treated like a missing document, so asking for the name does not throw
    // because of it.
    document = {};
  }
  // A raw pointer into the document, which the local pointer keeps alive until the title has been
  // read.
  fenk::IDocumentProperties* properties = document != nullptr ? document->GetProperties() : nullptr;
  if (properties != nullptr) {
    m_name = fenkappframework::ToCaptionFontText(properties->GetTitle(), properties->GetLanguage(), 1);
  } else {
    m_name = u"Unavailable document";
  }
  // Set last, so that if making the caption throws, the next call tries again.
  m_named = true;
  return m_name;
}

void* CResearchDocumentReferenceEditorInput::GetAdapter(const std::type_info& type) {
  if (type == typeid(appframework::IEditorInput)) return static_cast<appframework::IEditorInput*>(this);
  if (type == typeid(IResearchDocumentReferenceEditorInput)) {
    return static_cast<IResearchDocumentReferenceEditorInput*>(this);
  }
  return nullptr;
}

CAnnotatedResearchDocumentReferenceEditorInput::CAnnotatedResearchDocumentReferenceEditorInput(
    const ResearchObjectsPointer& provider, const ure::CDocumentTextReference& reference)
    : CResearchDocumentReferenceEditorInput(provider, reference), m_model(new CResearchAnnotationModel()) {}

// Answers for its own class and its annotation model and leaves other types to the base class,
// through which it still compares equal to a plain input for the same document.
void* CAnnotatedResearchDocumentReferenceEditorInput::GetAdapter(const std::type_info& type) {
  if (type == typeid(CAnnotatedResearchDocumentReferenceEditorInput)) return this;
  if (type == typeid(IResearchAnnotationModel)) {
    // Cast to the interface before it becomes a void pointer, since the interface part may lie at
    // another address than the model object.
    return m_model != nullptr ? static_cast<IResearchAnnotationModel*>(m_model.Get()) : nullptr;
  }
  return CResearchDocumentReferenceEditorInput::GetAdapter(type);
}

// --- Several documents ---

CResearchMultipleDocumentEditorInput::CResearchMultipleDocumentEditorInput(
    const ResearchObjectsPointer& provider, const std::vector<ure::CDocumentTextReference>& references)
    : m_provider(provider), m_references(references) {}

bool CResearchMultipleDocumentEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* multiple = dynamic_cast<CResearchMultipleDocumentEditorInput*>(other);
  if (multiple == nullptr || multiple->m_references.size() != m_references.size()) return false;
  for (size_t i = 0; i < m_references.size(); ++i) {
    // Compared as plain document references, so text ranges do not count, but the order does: the
    // same documents in another order are another input. The size check above keeps the index
    // valid in both lists.
    if (!(static_cast<const ure::CDocumentReference&>(m_references[i]) ==
          static_cast<const ure::CDocumentReference&>(multiple->m_references[i]))) {
      return false;
    }
  }
  return true;
}

std::u16string CResearchMultipleDocumentEditorInput::GetName() { return FrameworkBundleText(u"MULTIPLE_ARTICLE_TITLE"); }

// --- URLs ---

CURLEditorInput::CURLEditorInput(const ResearchObjectsPointer& provider, const std::u16string& url,
                                 const std::u16string& title)
    : m_provider(provider), m_url(url), m_title(title) {}

CURLEditorInput::CURLEditorInput(const std::u16string& url, const std::u16string& title)
    : m_url(url), m_title(title) {}

bool CURLEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* url = dynamic_cast<CURLEditorInput*>(other);
  // The URL is compared exactly as written. Title and research objects do not count, so the same
  // URL under another title is the same input.
  return url != nullptr && url->m_url == m_url;
}

// --- One multimedia item ---

CMultimediaEditorInput::CMultimediaEditorInput(const ResearchObjectsPointer& provider, const std::u16string& text,
                                               const std::u16string& managerName, int32_t item, int32_t secondItem)
    : m_provider(provider), m_text(text), m_managerName(managerName), m_item(item), m_secondItem(secondItem) {}

bool CMultimediaEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* media = dynamic_cast<CMultimediaEditorInput*>(other);
  // The item is identified by its research objects, the manager's name and both item numbers. The
  // text is left out, so the same item with another text is the same input.
  return media != nullptr && media->m_provider.Get() == m_provider.Get() && media->m_managerName == m_managerName &&
         media->m_item == m_item && media->m_secondItem == m_secondItem;
}

}  // namespace ureappframework
