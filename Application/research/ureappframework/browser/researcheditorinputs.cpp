/*
 * Holds what the research editors are opened with: document references, lists of documents, Bible
 * passages, URLs, multimedia, extracts and daily texts. Equals decides whether an open editor can
 * be reused, so it compares the data that identifies the content and leaves out mere description
 * such as titles. Inputs are recognised by dynamic_cast or through GetAdapter, whose untyped
 * result must be cast back to exactly the type asked for. Names come from the content, from fixed
 * words or from FrameworkBundleText, which finds or makes the text bundle of the interface
 * language. That bundle and the daily title formatter are shared by all inputs.
 */
#include "ureappframework/browser/researcheditorinputs.h"

#include "appframework/actions/imagedescriptor.h"
#include "appframework/nativewindow/mfcimagelistimage.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureappshare/publicationiconlists.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ureappframework {

namespace research_inputs {

// The bundle is both registered and looked up under this id. A program may register a bundle of
// its own under it, which FrameworkBundleText then asks first.
constexpr char16_t kBundleId[] = u"sg.ui.UREAppFrameworkPlugin.ResourceBundle";

// The framework's texts. The German table holds every key; the English one
// only those the interface shows outside message boxes.
class CFrameworkBundle : public appframework::ext::CAbstractSelfLoadingResourceBundle {
 public:
  // The locale is fixed when the bundle is made. A later change of the interface language does not
  // reach it, which is why FrameworkBundleText compares locales and makes a new one.
  CFrameworkBundle()
      : CAbstractSelfLoadingResourceBundle(appframework::ext::CLocale::GetDefault(), kBundleId) {}

 protected:
  void Load() override {
    const auto locale = GetLocale();
    // The low ten bits of a Windows LCID are the primary language, and 0x07 is German. German of
    // Germany (0x0407) and of Austria (0x0C07) both give 0x07, while US English (0x0409) gives
    // 0x09. A missing locale and all other languages take the English table.
    const bool german = locale != nullptr && (locale->GetLCID() & 0x3FF) == 0x07;
    if (german) {
      StoreText(u"ERROR_PUBLICATIONNOTAVAILABLETITLE", u"Publikation nicht verfügbar");
      StoreText(u"ERROR_PUBLICATIONNOTAVAILABLE",
                u"\"%s\" ist in Sorrelgate Library nicht verfügbar.");
      StoreText(u"ERROR_UNKNOWNPUBLICATIONNOTAVAILABLE",
                u"Diese Publikation ist in Sorrelgate Library nicht verfügbar.");
      StoreText(u"ERROR_PUBLICATIONCANNOTBEACCESSEDTITLE", u"Fehler in Publikation");
      StoreText(u"ERROR_PUBLICATIONCANNOTBEACCESSED", u"Auf %s kann nicht zugegriffen werden.");
      StoreText(u"MULTIPLE_ARTICLE_TITLE", u"Mehrere Artikel");
      StoreText(u"MULTIPLE_ARTICLE_CONTENTS", u"Inhalt");
      StoreText(u"CAPTION_PREFIX", u"*** ");
      StoreText(u"CAPTION_SUFFIX", u" ***");
      StoreText(u"MULTIPLE_MULTIMEDIA_ITEMS_TITLE", u"Mehrere Multimedia-Elemente");
      StoreText(u"EXTRACT_TITLE", u"Dokument mit herausgezogenen Texten");
      // CDailyTextEditorInput::GetName puts the date in place of %D. The percent placeholders here
      // and in the entries below are the same as in the English table, and a changed text must
      // keep them.
      StoreText(u"DAILYTEXT_TITLE", u"Text für %D");
      StoreText(u"DATENAV_FORMAT", u"%PW  %PD  %T  %ND  %NW");
      StoreText(u"DATENAV_PREVWEEK", u"%AALWoche");
      StoreText(u"DATENAV_PREVDAY", u"%ALTag");
      StoreText(u"DATENAV_TODAY", u"Heute");
      StoreText(u"DATENAV_NEXTDAY", u"Tag%AR");
      StoreText(u"DATENAV_NEXTWEEK", u"Woche%AAR");
      StoreText(u"MULTIPLE_MULTIMEDIA_LABEL", u"%TITLE : %LABEL");
      StoreText(u"EXTRACT_PAGEANDPARAGRAPHLABEL", u"Absatz %PARA auf Seite %PAGE ");
      StoreText(u"EXTRACT_PARAGRAPHLABEL", u"Absatz %PARA");
      StoreText(u"EXTRACT_ALL_THESE_LINKS_FORMAT", u"%t (%n)");
      StoreText(u"OK", u"OK");
      StoreText(u"CANCEL", u"Abbrechen");
      StoreText(u"ACCESSIBILITY_VERSE_PRELUDE", u"Vers");
      StoreText(u"ACCESSIBILITY_RANGE_PRELUDE", u"bis");
      StoreText(u"ACCESSIBILITY_CHAPTER_PRELUDE", u"Kapitel");
      StoreText(u"ACCESSIBILITY_END_OF_DOCUMENT", u"Ende des Dokuments");
      StoreText(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT", u"Anfang des Dokuments");
      StoreText(u"ACCESSIBILITY_PARAGRAPH_NUMBER", u"Absatz %d");
      StoreText(u"ACCESSIBILITY_QUESTION_PRELUDE", u"Frage");
      StoreText(u"ACCESSIBILITY_FOOTNOTE_PRELUDE", u"Fußnote");
      StoreText(u"ACCESSIBILITY_REFERENCE_FOOTNOTE_PRELUDE", u"Quellenangabe");
      StoreText(u"ACCESSIBILITY_BIBLE_CITATION_PRELUDE", u"Bibelstelle");
      StoreText(u"ACCESSIBILITY_MARGINAL_PRELUDE", u"Randverweis");
      StoreText(u"ACCESSIBILITY_PUBLICATION_CITATION_PRELUDE", u"Verweis");
      StoreText(u"ACCESSIBILITY_NOT_INCLUDED_CITATION_PRELUDE",
                u"Verweis auf eine nicht enthaltene Publikation");
      StoreText(u"ACCESSIBILITY_INTERNAL_LINK_PRELUDE", u"Verweis im Dokument");
      StoreText(u"ACCESSIBILITY_END_OF_LINK", u"Ende des Verweises");
      StoreText(u"ACCESSIBILITY_COMMENCING_SAVING_AUDIO_FILE",
                u"Die Auswahl wird als Audiodatei gespeichert");
      // In Windows menu texts the ampersand marks the access key and the tab sets off the
      // shortcut. The text only displays the shortcut and does not assign it.
      StoreText(u"MENU_LOOKUP", u"&Stichwortliste...\tStrg+U");
      StoreText(u"EXTRACTFROMCLIPBOARD_TITLE", u"Aus Zwischenablage herausziehen");
      StoreText(u"EXTRACTFROMCLIPBOARD_ITEMS_NOT_FOUND",
                u"Im Text der Zwischenablage wurden keine Bibelstellen gefunden.");
      StoreText(u"EXTRACT_QUESTION_ITEM_NAME", u"Fragen");
      StoreText(u"EXTRACT_FOOTNOTE_ITEM_NAME", u"Fußnoten");
      StoreText(u"LOOKUP_TITLE", u"Stichwortliste der Nachschlagewerke");
    } else {
      // The ERROR_ and CAPTION_ keys have no entry in this table, so callers cannot count on a
      // text for them when the interface is not German.
      StoreText(u"MULTIPLE_ARTICLE_TITLE", u"Multiple Articles");
      StoreText(u"MULTIPLE_ARTICLE_CONTENTS", u"Contents");
      StoreText(u"MULTIPLE_MULTIMEDIA_ITEMS_TITLE", u"Multiple Multimedia Items");
      StoreText(u"EXTRACT_TITLE", u"Document with Extracted Texts");
      StoreText(u"DAILYTEXT_TITLE", u"Text for %D");
      StoreText(u"DATENAV_FORMAT", u"%PW  %PD  %T  %ND  %NW");
      StoreText(u"DATENAV_PREVWEEK", u"%AALWeek");
      StoreText(u"DATENAV_PREVDAY", u"%ALDay");
      StoreText(u"DATENAV_TODAY", u"Today");
      StoreText(u"DATENAV_NEXTDAY", u"Day%AR");
      StoreText(u"DATENAV_NEXTWEEK", u"Week%AAR");
      StoreText(u"MULTIPLE_MULTIMEDIA_LABEL", u"%TITLE : %LABEL");
      StoreText(u"EXTRACT_PAGEANDPARAGRAPHLABEL", u"Paragraph %PARA on page %PAGE ");
      StoreText(u"EXTRACT_PARAGRAPHLABEL", u"Paragraph %PARA");
      StoreText(u"EXTRACT_ALL_THESE_LINKS_FORMAT", u"%t (%n)");
      StoreText(u"OK", u"OK");
      StoreText(u"CANCEL", u"Cancel");
      StoreText(u"ACCESSIBILITY_VERSE_PRELUDE", u"verse");
      StoreText(u"ACCESSIBILITY_RANGE_PRELUDE", u"to");
      StoreText(u"ACCESSIBILITY_CHAPTER_PRELUDE", u"chapter");
      StoreText(u"ACCESSIBILITY_END_OF_DOCUMENT", u"end of document");
      StoreText(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT", u"beginning of document");
      StoreText(u"ACCESSIBILITY_PARAGRAPH_NUMBER", u"paragraph %d");
      StoreText(u"ACCESSIBILITY_QUESTION_PRELUDE", u"question");
      StoreText(u"ACCESSIBILITY_FOOTNOTE_PRELUDE", u"footnote");
      StoreText(u"ACCESSIBILITY_REFERENCE_FOOTNOTE_PRELUDE", u"reference");
      StoreText(u"ACCESSIBILITY_BIBLE_CITATION_PRELUDE", u"scripture");
      StoreText(u"ACCESSIBILITY_MARGINAL_PRELUDE", u"marginal reference");
      StoreText(u"ACCESSIBILITY_PUBLICATION_CITATION_PRELUDE", u"citation");
      StoreText(u"ACCESSIBILITY_NOT_INCLUDED_CITATION_PRELUDE",
                u"citation of a publication not included");
      StoreText(u"ACCESSIBILITY_INTERNAL_LINK_PRELUDE", u"link within the document");
      StoreText(u"ACCESSIBILITY_END_OF_LINK", u"end of link");
      StoreText(u"ACCESSIBILITY_COMMENCING_SAVING_AUDIO_FILE",
                u"Saving the selection as an audio file");
      StoreText(u"MENU_LOOKUP", u"&Topic List...\tCtrl+U");
      StoreText(u"EXTRACTFROMCLIPBOARD_TITLE", u"Extract from Clipboard");
      StoreText(u"EXTRACTFROMCLIPBOARD_ITEMS_NOT_FOUND",
                u"No Bible citations were found in the clipboard text.");
      StoreText(u"EXTRACT_QUESTION_ITEM_NAME", u"Questions");
      StoreText(u"EXTRACT_FOOTNOTE_ITEM_NAME", u"Footnotes");
      StoreText(u"LOOKUP_TITLE", u"Topic List of the Reference Works");
    }
  }
};

// A collection of the research objects by its id: the current library,
// Bible or reference-work collection, else the configuration's.
sgutil::TMngPointer<ure::IPublicationCollection> CollectionOf(
    ureapputil::IResearchObjectsProvider& objects, ure::IResearchConfiguration& configuration,
    uint32_t id) {
  // The provider's current collections come first, so their ids give the objects the provider
  // already works with. The result may be null, which the caller has to check.
  if (id == objects.GetLibraryId()) return objects.GetLibrary();
  if (id == objects.GetBibleCollectionId()) return objects.GetBibleCollection();
  if (id == objects.GetReferenceWorkCollectionId()) return objects.GetReferenceWorkCollection();
  return configuration.GetCollection(id);
}

// A static inside the function exists from the first call on, so a formatter can be set however
// early the program does so. The reference lets SetTitleFormatter and GetName work on the same
// object, which is empty until one is set.
CDailyTextEditorInput::TitleFormatter& DailyTitleFormatter() {
  static CDailyTextEditorInput::TitleFormatter formatter;
  return formatter;
}

// Copying character by character is enough because std::to_string gives plain ASCII digits, with a
// minus sign at most.
std::u16string Number(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace research_inputs

// Asks the registered bundle first and the framework's own texts second. A key that neither knows
// comes back as whatever the framework bundle gives for it, so callers may get an empty text.
std::u16string FrameworkBundleText(const std::u16string& key) {
  sgutil::TMngPointer<appframework::ext::CResourceBundle> bundle =
      appframework::ext::CResourceBundle::GetBundle(research_inputs::kBundleId);
  // Made again when the interface language changed since.
  if (bundle == nullptr ||
      bundle->GetLocale().Get() != appframework::ext::CLocale::GetDefault().Get()) {
    // The new bundle takes the default locale, so from here on the bundle in use matches the
    // interface language. This also applies when the one found was the program's own in another
    // language.
    bundle.Reset(new research_inputs::CFrameworkBundle());
    appframework::ext::CResourceBundle::RegisterBundle(bundle);
  }
  std::u16string text = bundle->GetString(key);
  // An empty text is final when the framework bundle itself gave it, since a second framework
  // bundle of the same language would hold the same table.
  if (!text.empty() || dynamic_cast<research_inputs::CFrameworkBundle*>(bundle.Get()) != nullptr)
    return text;
  // A bundle the program registered under the id may lack keys of the
  // framework (the read-aloud texts): those come from the framework's own
  // texts in the same language.
  static sgutil::TMngPointer<appframework::ext::CResourceBundle> own;
  // The fallback is kept between calls and made again only when its locale is not that of the
  // bundle. At this point the bundle has the default locale, which is also the one a new framework
  // bundle takes.
  if (own == nullptr || own->GetLocale().Get() != bundle->GetLocale().Get()) {
    own.Reset(new research_inputs::CFrameworkBundle());
  }
  return own->GetString(key);
}

// The result is untyped, so each address must be that of the type asked for. The static_cast to
// the interface sees to this where the interface is not at the start of the object.
void* CResearchEditorInput::GetAdapter(const std::type_info& type) {
  if (type == typeid(appframework::IEditorInput))
    return static_cast<appframework::IEditorInput*>(this);
  // typeid(*this) is the class of the actual object, and dynamic_cast to void* gives the start of
  // that whole object, the address a cast back to that class expects. An object answers only to
  // its own class here, not to a class between it and this base.
  if (type == typeid(*this)) return dynamic_cast<void*>(this);
  return nullptr;
}

// --- Document references ---

CResearchDocumentReferenceEditorInput::CResearchDocumentReferenceEditorInput(
    const ResearchObjectsPointer& provider, const ure::CDocumentTextReference& reference)
    : m_provider(provider), m_reference(reference) {}

// Two references are equal when they name the same document; the text range does not count. A
// request for another passage of an open document therefore matches the editor already showing it.
bool CResearchDocumentReferenceEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* adaptable = dynamic_cast<appframework::IAdaptable*>(other);
  if (adaptable == nullptr) return false;
  // Asking for the interface instead of a class lets plain and annotated references compare with
  // each other, as the annotated class passes this request on to its base.
  auto* document = static_cast<IResearchDocumentReferenceEditorInput*>(
      adaptable->GetAdapter(typeid(IResearchDocumentReferenceEditorInput)));
  if (document == nullptr) return false;
  // Research objects of another configuration name other documents even
  // by equal numbers.
  if (document->GetResearchObjectsProvider().Get() != m_provider.Get()) return false;
  const ure::CDocumentTextReference theirs = document->GetDocumentReference();
  // Document and publication numbers count within one collection. They can be compared directly
  // only here; between two collections one reference has to be translated first.
  if (theirs.GetCollection() == m_reference.GetCollection()) {
    return theirs.GetDocument() == m_reference.GetDocument() &&
           theirs.GetPublication() == m_reference.GetPublication();
  }
  return EqualAcrossCollections(theirs);
}

// Lets the own collection import the other reference and compares the outcome with the own one. If
// this input is document 17 of publication 4 in collection 2, document 3 of publication 9 in
// collection 5 is equal only when the import gives 17, 4 and 2.
bool CResearchDocumentReferenceEditorInput::EqualAcrossCollections(
    const ure::CDocumentTextReference& theirs) {
  // Two inputs that both lack research objects pass the pointer comparison in Equals, so null can
  // arrive here.
  if (m_provider == nullptr) return false;
  try {
    const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
        m_provider->GetResearchConfiguration();
    if (configuration == nullptr) return false;
    const uint32_t mine = m_reference.GetCollection();
    const uint32_t other = theirs.GetCollection();
    // Both ids must be known to the configuration before their kinds are asked and the collections
    // fetched.
    if (!configuration->HasCollection(mine) || !configuration->HasCollection(other)) return false;
    // Two libraries never hold the same document.
    if (configuration->GetCollectionKind(mine) == ure::IResearchConfiguration::kLibrary &&
        configuration->GetCollectionKind(other) == ure::IResearchConfiguration::kLibrary) {
      return false;
    }
    const auto own = research_inputs::CollectionOf(*m_provider, *configuration, mine);
    const auto source = research_inputs::CollectionOf(*m_provider, *configuration, other);
    // The publication number must not be negative because the import takes it unsigned: -1 would
    // turn into 4294967295.
    if (own == nullptr || source == nullptr || theirs.GetPublication() < 0) return false;
    ure::CDocumentReference translated;
    if (!own->ImportDocumentReference(*source, static_cast<uint32_t>(theirs.GetPublication()),
                                      theirs.GetDocument(), translated)) {
      return false;
    }
    // The collection is compared too, so an import that ends in some other collection does not
    // count as equal.
    return translated.GetDocument() == m_reference.GetDocument() &&
           translated.GetPublication() == m_reference.GetPublication() &&
           translated.GetCollection() == mine;
  } catch (const sgutil::CException&) {
    // A collection that cannot be opened holds no equal document.
    return false;
  }
}

// The first call looks up the document and keeps the outcome. That includes a failure: an input
// once named as unavailable keeps this name for its lifetime.
std::u16string CResearchDocumentReferenceEditorInput::GetName() {
  if (m_named) return m_name;
  sgutil::TMngPointer<fenk::IDocument> document;
  // A failing lookup must not reach whoever only wants a title, so it is treated like a missing
  // document.
  try {
    if (m_provider != nullptr) document = m_provider->GetDocument(m_reference);
  } catch (const sgutil::CException&) {
    document = {};
  }
  // The properties are a plain pointer obtained from the document; the local smart pointer keeps
  // the document alive while they are read.
  fenk::IDocumentProperties* properties = document != nullptr ? document->GetProperties() : nullptr;
  if (properties != nullptr) {
    m_name =
        fenkappframework::ToCaptionFontText(properties->GetTitle(), properties->GetLanguage(), 1);
  } else {
    m_name = u"Unavailable document";
  }
  m_named = true;
  return m_name;
}

// Answers to the two interfaces only. The concrete class is not offered, so a request for it gives
// null; the annotated class adds its own types in front.
void* CResearchDocumentReferenceEditorInput::GetAdapter(const std::type_info& type) {
  if (type == typeid(appframework::IEditorInput))
    return static_cast<appframework::IEditorInput*>(this);
  if (type == typeid(IResearchDocumentReferenceEditorInput)) {
    return static_cast<IResearchDocumentReferenceEditorInput*>(this);
  }
  return nullptr;
}

// Every input makes a model of its own. Two inputs that Equals calls equal therefore still hold
// different annotations.
CAnnotatedResearchDocumentReferenceEditorInput::CAnnotatedResearchDocumentReferenceEditorInput(
    const ResearchObjectsPointer& provider, const ure::CDocumentTextReference& reference)
    : CResearchDocumentReferenceEditorInput(provider, reference),
      m_model(new CResearchAnnotationModel()) {}

void* CAnnotatedResearchDocumentReferenceEditorInput::GetAdapter(const std::type_info& type) {
  if (type == typeid(CAnnotatedResearchDocumentReferenceEditorInput)) return this;
  if (type == typeid(IResearchAnnotationModel)) {
    // The pointer is cast to the interface before it becomes untyped, because the receiver casts
    // it back to that interface and not to the model class.
    return m_model != nullptr ? static_cast<IResearchAnnotationModel*>(m_model.Get()) : nullptr;
  }
  return CResearchDocumentReferenceEditorInput::GetAdapter(type);
}

// --- Several documents ---

CResearchMultipleDocumentEditorInput::CResearchMultipleDocumentEditorInput(
    const ResearchObjectsPointer& provider,
    const std::vector<ure::CDocumentTextReference>& references)
    : m_provider(provider), m_references(references) {}

// The order of the documents counts: A, B is not equal to B, A.
bool CResearchMultipleDocumentEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* multiple = dynamic_cast<CResearchMultipleDocumentEditorInput*>(other);
  if (multiple == nullptr || multiple->m_references.size() != m_references.size()) return false;
  for (size_t i = 0; i < m_references.size(); ++i) {
    // The cast to the base class limits the comparison to the document reference, so entries that
    // differ only in their text range are equal.
    if (!(static_cast<const ure::CDocumentReference&>(m_references[i]) ==
          static_cast<const ure::CDocumentReference&>(multiple->m_references[i]))) {
      return false;
    }
  }
  return true;
}

std::u16string CResearchMultipleDocumentEditorInput::GetName() {
  return FrameworkBundleText(u"MULTIPLE_ARTICLE_TITLE");
}

// --- Several Bible passages ---

CMultipleBibleCitationDocumentEditorInput::CMultipleBibleCitationDocumentEditorInput(
    const ResearchObjectsPointer& provider, const std::vector<SPassage>& passages)
    : m_provider(provider), m_passages(passages) {}

bool CMultipleBibleCitationDocumentEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* passages = dynamic_cast<CMultipleBibleCitationDocumentEditorInput*>(other);
  // Bible numbers count in one provider's list: the same numbers of
  // another provider are other Bibles.
  return passages != nullptr && passages->m_provider.Get() == m_provider.Get() &&
         passages->m_passages == m_passages;
}

std::u16string CMultipleBibleCitationDocumentEditorInput::GetName() {
  return u"Multiple Citation Document";
}

// --- URLs ---

CURLEditorInput::CURLEditorInput(const ResearchObjectsPointer& provider, const std::u16string& url,
                                 const std::u16string& title)
    : m_provider(provider), m_url(url), m_title(title) {}

// The input has no research objects in this form, so its provider pointer stays null.
CURLEditorInput::CURLEditorInput(const std::u16string& url, const std::u16string& title)
    : m_url(url), m_title(title) {}

bool CURLEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* url = dynamic_cast<CURLEditorInput*>(other);
  // The title is left out: the same URL requested under another title matches the open editor.
  // URLs are compared character by character, so another spelling of one address is a different
  // input.
  return url != nullptr && url->m_url == m_url;
}

// --- One multimedia item ---

CMultimediaEditorInput::CMultimediaEditorInput(const ResearchObjectsPointer& provider,
                                               const std::u16string& text,
                                               const std::u16string& managerName, int32_t item,
                                               int32_t secondItem,
                                               const std::u16string& collectionName)
    : m_provider(provider),
      m_text(text),
      m_managerName(managerName),
      m_item(item),
      m_secondItem(secondItem),
      m_collectionName(collectionName) {}

// This form is given no descriptive text and reads it, with the kind, from the item's header.
// Without readItem, or with a negative index, the input only names the item, and kind and text
// keep their initial values.
CMultimediaEditorInput::CMultimediaEditorInput(const ResearchObjectsPointer& provider,
                                               const std::u16string& collectionName,
                                               const std::u16string& managerKey, int32_t itemIndex,
                                               int32_t mapIndex, bool readItem)
    : m_provider(provider),
      m_managerName(managerKey),
      m_item(itemIndex),
      m_secondItem(mapIndex),
      m_collectionName(collectionName) {
  if (!readItem || itemIndex < 0) return;
  // FindManager works on the provider, the collection name and the manager name, which the
  // initialiser list has already set.
  const sgutil::TMngPointer<ure::IMultimediaManager> manager = FindManager();
  const sgutil::TMngPointer<ure::IMultimediaData> data =
      manager != nullptr ? manager->GetData() : sgutil::TMngPointer<ure::IMultimediaData>();
  // A manager or data that cannot be found is no error; the input still identifies the item.
  if (data == nullptr) return;
  try {
    uint32_t storage = 0;
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t third = 0;
    std::u16string first;
    std::u16string second;
    uint32_t id = 0;
    data->GetItemHeader(static_cast<uint32_t>(itemIndex), storage, major, minor, third, first,
                        second, id);
    // The major type becomes the kind, by which GetImageDescriptor chooses the icon. The first
    // text of the header serves as description, turned into Unicode by the language of the data.
    m_kind = major;
    m_text = fenk::FENKToUnicode(fenk::CFENKString(first), data->GetLanguage(), 0);
  } catch (const sgutil::CException&) {
    // A stale index or a damaged record: the input names the item without
    // describing it; the editors refuse to show it.
    m_kind = 0;
    m_text.clear();
  }
}

// With a collection name the provider searches that collection; without one, the key is looked up
// in the provider's own manager collection. Every failure gives an empty pointer, so callers need
// one check only.
sgutil::TMngPointer<ure::IMultimediaManager> CMultimediaEditorInput::FindManager() const {
  if (m_provider == nullptr) return {};
  const fenk::CFENKString key(m_managerName);
  if (!m_collectionName.empty())
    return m_provider->FindMultimediaManager(fenk::CFENKString(m_collectionName), key);
  const sgutil::TMngPointer<ure::IMultimediaManagerCollection> collection =
      m_provider->GetMultimediaManagerCollection();
  // The index is used only after a successful search and after a check against the count, so the
  // manager is never fetched with a number outside the collection.
  uint32_t index = 0;
  if (collection == nullptr || !collection->FindMultimediaManager(key, index) ||
      index >= collection->GetCount()) {
    return {};
  }
  return collection->GetMultimediaManager(index);
}

bool CMultimediaEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* media = dynamic_cast<CMultimediaEditorInput*>(other);
  // Text and kind are left out as mere description. An input that read its item is thus equal to
  // one that names the same item without reading it.
  return media != nullptr && media->m_provider.Get() == m_provider.Get() &&
         media->m_collectionName == m_collectionName && media->m_managerName == m_managerName &&
         media->m_item == m_item && media->m_secondItem == m_secondItem;
}

sgutil::TMngPointer<appframework::CImageDescriptor> CMultimediaEditorInput::GetImageDescriptor() {
  // Kinds 0 to 3 have icons of their own in the multimedia list; any other
  // kind shows the general one.
  const int32_t entry = m_kind <= 3 ? 11 + m_kind : 10;
  // The smart pointer takes hold of the image before the list is filled, so the image is released
  // if filling it throws. The plain pointer remains only to reach the image list, which must be
  // filled for the entry number to mean anything.
  auto* image = new appframework::ext::win32::CMFCOwnedImageListImage(entry);
  const sgutil::TMngPointer<appframework::CImage> held(image);
  ureappshare::CreateMultimediaImageList(image->GetOwnImageList(), false);
  return appframework::CImageDescriptor::CreateFromImage(held);
}

// --- Several multimedia items ---

CMultimediaMultipleDocumentEditorInput::CMultimediaMultipleDocumentEditorInput(
    const ResearchObjectsPointer& provider,
    const sgutil::TMngPointer<ure::IMultimediaManager>& manager, const std::vector<Item>& items,
    const std::u16string& caption)
    : m_provider(provider), m_manager(manager), m_items(items), m_caption(caption) {}

// The caption does not count, so the same items of the same manager under another caption match
// the open editor.
bool CMultimediaMultipleDocumentEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* media = dynamic_cast<CMultimediaMultipleDocumentEditorInput*>(other);
  // Item numbers count within one manager: the same numbers of another
  // publication's media are other items.
  return media != nullptr && media->m_manager.Get() == m_manager.Get() && media->m_items == m_items;
}

std::u16string CMultimediaMultipleDocumentEditorInput::GetName() {
  return FrameworkBundleText(u"MULTIPLE_MULTIMEDIA_ITEMS_TITLE");
}

// --- A multimedia list ---

CMultipleMultimediaEditorInput::CMultipleMultimediaEditorInput(ResearchObjectsPointer provider,
                                                               std::vector<SEntry> entries,
                                                               std::u16string name)
    : m_provider(std::move(provider)), m_entries(std::move(entries)), m_name(std::move(name)) {}

bool CMultipleMultimediaEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* adaptable = dynamic_cast<appframework::IAdaptable*>(other);
  if (adaptable == nullptr) return false;
  // The adapter request also accepts an object that merely supplies such a list, which a
  // dynamic_cast would not. The name is not part of the comparison.
  auto* list = static_cast<CMultipleMultimediaEditorInput*>(
      adaptable->GetAdapter(typeid(CMultipleMultimediaEditorInput)));
  return list != nullptr && list->m_provider.Get() == m_provider.Get() &&
         list->m_entries == m_entries;
}

// --- Extracts ---

CExtractEditorInput::CExtractEditorInput(const ResearchObjectsPointer& provider,
                                         const std::vector<ItemPointer>& items, bool grouped)
    : m_provider(provider), m_items(items), m_grouped(grouped) {
  // The library id is taken once, at creation, and does not follow a later change in the provider.
  if (m_provider != nullptr) m_libraryKey = m_provider->GetLibraryId();
}

// Items are compared as objects, not by content, and in their order. Two extracts made separately
// from the same texts are therefore different inputs, while two inputs sharing the same item
// objects are equal.
bool CExtractEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* extract = dynamic_cast<CExtractEditorInput*>(other);
  if (extract == nullptr || extract->m_items.size() != m_items.size()) return false;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (extract->m_items[i].Get() != m_items[i].Get()) return false;
  }
  return true;
}

std::u16string CExtractEditorInput::GetName() { return FrameworkBundleText(u"EXTRACT_TITLE"); }

// --- Daily text ---

void CDailyTextEditorInput::SetTitleFormatter(TitleFormatter formatter) {
  // The formatter serves all daily text inputs. Names already formed stay as they are, because
  // GetName keeps its first result; setting an empty formatter brings back the built-in date.
  research_inputs::DailyTitleFormatter() = std::move(formatter);
}

CDailyTextEditorInput::CDailyTextEditorInput(const ResearchObjectsPointer& provider,
                                             const std::tm& date, int32_t first, int32_t second,
                                             int32_t third)
    : m_provider(provider), m_date(date), m_first(first), m_second(second), m_third(third) {}

// Only day, month and year of the date are compared. Time of day and the other fields of std::tm
// may differ between two requests for the same day.
bool CDailyTextEditorInput::Equals(appframework::IEditorInput* other) {
  if (other == this) return true;
  auto* daily = dynamic_cast<CDailyTextEditorInput*>(other);
  return daily != nullptr && daily->m_provider.Get() == m_provider.Get() &&
         daily->m_date.tm_mday == m_date.tm_mday && daily->m_date.tm_mon == m_date.tm_mon &&
         daily->m_date.tm_year == m_date.tm_year && daily->m_first == m_first &&
         daily->m_second == m_second && daily->m_third == m_third;
}

sgutil::TMngPointer<appframework::CImageDescriptor> CDailyTextEditorInput::GetImageDescriptor() {
  // Entry 0 of the document image list is the icon here. The image is held and filled in the same
  // order as for a multimedia item, for the same reason.
  auto* image = new appframework::ext::win32::CMFCOwnedImageListImage(0);
  const sgutil::TMngPointer<appframework::CImage> held(image);
  ureappshare::CreateDocumentImageList(image->GetOwnImageList(), false);
  return appframework::CImageDescriptor::CreateFromImage(held);
}

// The name is formed once and kept, so a later change of the interface language or of the
// formatter does not alter it.
std::u16string CDailyTextEditorInput::GetName() {
  if (m_named) return m_name;
  // 0xFFFF tells the formatter that no library language is known, be it for want of a provider or
  // library or because the library failed. The built-in date below does not use the language.
  uint16_t language = 0xFFFF;
  try {
    if (m_provider != nullptr && m_provider->GetLibrary() != nullptr)
      language = m_provider->GetLibrary()->GetLanguage();
  } catch (const sgutil::CException&) {
    language = 0xFFFF;
  }
  if (research_inputs::DailyTitleFormatter()) {
    m_name = research_inputs::DailyTitleFormatter()(language, m_date);
  } else {
    // std::tm counts months from 0 and years from 1900. For 5 March 2024 it holds 5, 2 and 124,
    // which gives 5.3.2024 without leading zeros.
    const std::u16string date = research_inputs::Number(m_date.tm_mday) + u"." +
                                research_inputs::Number(m_date.tm_mon + 1) + u"." +
                                research_inputs::Number(m_date.tm_year + 1900);
    m_name = FrameworkBundleText(u"DAILYTEXT_TITLE");
    // A text without the placeholder, an empty one included, would hide the day, so the date alone
    // becomes the name.
    if (m_name.find(u"%D") == std::u16string::npos) {
      m_name = date;
    } else {
      // Each search goes on behind the date just inserted, so the inserted text is not searched
      // again and the loop ends. In "Text for %D" the placeholder is at 9; it becomes "Text for
      // 5.3.2024", and the search resumes at 17, the end.
      for (size_t at = m_name.find(u"%D"); at != std::u16string::npos;
           at = m_name.find(u"%D", at + date.size())) {
        m_name.replace(at, 2, date);
      }
    }
  }
  m_named = true;
  return m_name;
}

}  // namespace ureappframework
