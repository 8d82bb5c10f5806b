#include "ureappframework/synchronization/synchronizationtargetinput.h"

#include <algorithm>

#include "appframework/parts/ieditorpart.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureapputil/descriptions/captionsuppliers.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ureappframework {

namespace {

// The active editor's input when it shows the same document, so that the
// mark goes into the model it draws rather than into a copy that opening
// an equal input would drop.
AnnotatedInputPointer SyncOpenInputOrNew(const AnnotatedInputPointer& input, bool& open) {
  open = false;
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return input;
  auto* part = static_cast<appframework::IEditorPart*>(
      editor->GetAdapter(typeid(appframework::IEditorPart)));
  if (part == nullptr) return input;
  const sgutil::TMngPointer<appframework::IEditorInput> shown = part->GetEditorInput();
  if (shown == nullptr || !input->Equals(shown.Get())) return input;
  const AnnotatedInputPointer annotated =
      shown.DynamicCast<CAnnotatedResearchDocumentReferenceEditorInput>();
  if (annotated == nullptr) return input;
  open = true;
  return annotated;
}

void SyncMark(const AnnotatedInputPointer& input, int32_t start, int32_t end) {
  sgutil::TMngPointer<CResearchAnnotationModel> model = input->GetAnnotationModel();
  if (model == nullptr) {
    model.Reset(new CResearchAnnotationModel());
    input->SetAnnotationModel(model);
  }
  RemoveAnnotationsOfType(kSynchronizationAnnotationType, *model);
  model->AddAnnotation(CreateSynchronizationAnnotation(),
                       PositionPointer(new appframework::CPosition(start, end - start)));
}

// The open editor draws its marks from a model of its own, which it took
// from the input when it opened it: a later place in the document it
// shows is marked there too, or the old mark would stay where it was.
void SyncMarkActiveEditor(int32_t start, int32_t end) {
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return;
  auto* drawn =
      static_cast<IResearchAnnotationModel*>(editor->GetAdapter(typeid(IResearchAnnotationModel)));
  if (drawn == nullptr) return;
  RemoveAnnotationsOfType(kSynchronizationAnnotationType, *drawn);
  drawn->AddAnnotation(CreateSynchronizationAnnotation(),
                       PositionPointer(new appframework::CPosition(start, end - start)));
}

// The common last step over [start, end).
AnnotatedInputPointer SyncFinish(
    const ure::CDocumentReference& reference, int32_t start, int32_t end, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  const AnnotatedInputPointer fresh(new CAnnotatedResearchDocumentReferenceEditorInput(
      objects, ure::CDocumentTextReference(reference, start, 0)));
  bool open = false;
  const AnnotatedInputPointer input = SyncOpenInputOrNew(fresh, open);
  if (start != -1 && start < end) {
    if (highlight) {
      SyncMark(input, start, end);
      if (open) SyncMarkActiveEditor(start, end);
    }
    if (open) SelectRangeInActiveEditor(start, start);
  }
  return input;
}

}  // namespace

void SelectRangeInActiveEditor(int32_t start, int32_t end) {
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return;
  auto* view = static_cast<fenk::IBrowserView*>(editor->GetAdapter(typeid(fenk::IBrowserView)));
  if (view == nullptr) return;
  // Centred only inside the document; a place at or past its end is
  // merely brought into view.
  int64_t documentEnd = 0;
  const sgutil::TMngPointer<fenk::IBrowserModel> model = view->GetModel();
  if (model != nullptr && model->GetBrowserDocument() != nullptr) {
    documentEnd = model->GetBrowserDocument()->GetEndPosition();
  }
  view->ShowPosition(start, start < documentEnd ? 2 : 0);
  view->SetSelection(start, end, false, false);
}

namespace {

bool SyncBibleValue(int32_t value) { return value >= -1 && value <= 254; }

// Citation numbers of a publication citation that the librarian resolves.
enum : uint32_t {
  kCitationYear = 0,
  kCitationMonth = 1,
  kCitationDay = 2,
  kCitationFourthValue = 3,
  kCitationThirdValue = 4,
  kCitationIndexReference = 5,
  kCitationSecondValue = 6,
  kCitationParagraphOnPage = 8,
  kCitationParagraph = 10,
  kCitationFirstPage = 20,
  kCitationLastPage = 21,
};

// The citation of the place an event of another library names by its
// publication: the publication whose catalogue key the event carries
// (with the event's year when several share it), its date, the index's
// document values, the page, the paragraph's place on it and its number,
// and the index reference. False for an event without a key, with a
// value below -1, or naming no publication of this library.
bool SyncCitationOfEvent(const ureapputil::CSynchronizationEvent& event, ure::ILibrary& library,
                         ure::CPublicationCitationInfo& citation) {
  const fenk::CFENKString key = event.GetPublicationKey();
  ure::ICardCatalog* catalog = library.GetCardCatalog();
  if (key.empty() || catalog == nullptr) return false;
  const std::pair<uint32_t, int32_t> numbers[] = {
      {kCitationYear, event.GetYear()},
      {kCitationMonth, event.GetMonth()},
      {kCitationDay, event.GetDay()},
      {kCitationThirdValue, event.GetDocumentProperty7()},
      {kCitationFourthValue, event.GetDocumentProperty8()},
      {kCitationSecondValue, event.GetDocumentProperty3()},
      {kCitationFirstPage, event.GetPageNumber()},
      {kCitationLastPage, event.GetLastPageNumber()},
      {kCitationParagraphOnPage, event.GetParagraphInPage()},
      {kCitationParagraph, event.GetParagraphExtra()},
      {kCitationIndexReference, event.GetAnchorNumber()},
  };
  for (const auto& [number, value] : numbers) {
    if (value < -1) return false;
    citation.SetNumber(number, value);
  }
  uint32_t card = 0;
  const uint32_t year =
      event.GetYear() > 0 && event.GetYear() <= 0xFFFF ? static_cast<uint32_t>(event.GetYear()) : 0;
  if (!catalog->FindCardByKey(key, year, card, 0) &&
      !(year != 0 && catalog->FindCardByKey(key, 0, card, 0))) {
    return false;
  }
  fenk::CFENKString symbol;
  catalog->GetSymbol(symbol, card);
  if (symbol.empty()) return false;
  citation.SetSymbol(symbol);
  return true;
}

// The extract item of one target: the passage with its caption.
CExtractEditorInput::ItemPointer SyncExtractItem(const ure::CDocumentTextReference& target,
                                                 ureapputil::IResearchObjectsProvider& objects,
                                                 uint16_t language) {
  CExtractEditorInput::ItemPointer item(new CExtractEditorInput::ExtractItem);
  item->kind = 2;
  item->textReference = target;
  const fenk::CFENKString prefix =
      fenk::UnicodeToFENK(FrameworkBundleText(u"CAPTION_PREFIX"), language, 1);
  const fenk::CFENKString suffix =
      fenk::UnicodeToFENK(FrameworkBundleText(u"CAPTION_SUFFIX"), language, 1);
  ureapputil::CCaptionedDocumentDescriptionSupplier supplier(
      objects.GetDocumentDescriptionSupplier(target), prefix, suffix);
  fenk::CFENKString description;
  supplier.GetDescription(description, 0, supplier.GetDescriptionFormat(0), target.GetTextStart(),
                          target.GetTextLength());
  item->text = description;
  return item;
}

// Carries a place of another library's numbering (its document id and
// paragraphs) into this library's by the library's synchronization rules,
// read from the side of their targets. False when no rule names the
// document or the rule pairs no place here with it: the sender's id is of
// its own numbering and may name another document here.
bool SyncTranslateToThisLibrary(ure::ILibrary& library, int32_t& documentId, int32_t& paragraph,
                                int32_t& lastParagraph) {
  ure::ILibrarian* librarian = library.GetLibrarian();
  if (librarian == nullptr) return false;
  const sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> resolver =
      librarian->CreateSynchronizeReferenceResolver();
  if (resolver == nullptr) return false;
  ure::CPublicationCitationInfo request;
  request.GetNumberList().assign(1, static_cast<uint32_t>(documentId));
  // Paragraphs of the rules count from 1.
  if (paragraph >= 0 && paragraph < INT32_MAX) request.SetNumber(8, paragraph + 1);
  ure::CSynchronizedCitation result;
  if (!resolver->ResolveReverse(request, result)) return false;
  const ure::CPublicationCitationInfo& place = result.GetCitation();
  if (!result.IsFound() || place.GetNumberList().empty() ||
      place.GetNumberList().front() > INT32_MAX)
    return false;
  documentId = static_cast<int32_t>(place.GetNumberList().front());
  const int32_t first = place.GetNumber(8);
  const int32_t last = place.GetNumber(9);
  paragraph = first > 0 ? first - 1 : -1;
  lastParagraph = last > 0 && paragraph != -1 ? last - 1 : paragraph;
  return true;
}

}  // namespace

namespace {

// The input of the item with that id in the manager's data; an item that
// is neither a picture nor an HTML page of the two kinds gives none.
sgutil::TMngPointer<CMultimediaEditorInput> SyncMultimediaInput(
    int32_t id, const sgutil::TMngPointer<ure::IMultimediaManager>& manager,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const std::u16string& imageEditorId, const std::u16string& htmlEditorId,
    std::u16string& editorId) {
  if (manager == nullptr || !manager->HasData()) return {};
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
  if (data == nullptr) return {};
  const int32_t item = data->FindItemById(static_cast<uint32_t>(id));
  if (item < 0 || static_cast<uint32_t>(item) >= data->GetItemCount()) return {};
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string first;
  std::u16string second;
  uint32_t itemId = 0;
  data->GetItemHeader(static_cast<uint32_t>(item), storage, major, minor, third, first, second,
                      itemId);
  const bool picture = major == 1;
  const bool page = major == 3 && (minor == 0 || minor == 1);
  if (!picture && !page) return {};
  fenk::CFENKString title;
  const sgutil::TMngPointer<ure::IMultimediaManagerCollection> collection =
      objects->GetMultimediaManagerCollection();
  if (collection != nullptr) title = collection->GetTitle();
  if (title.empty()) title = manager->GetTitle();
  const fenk::CFENKString symbol = manager->GetSymbol();
  editorId = picture ? imageEditorId : htmlEditorId;
  return sgutil::TMngPointer<CMultimediaEditorInput>(
      new CMultimediaEditorInput(objects, fenkappframework::ToCaptionFontText(title, 0xFFFF, 0),
                                 std::u16string(symbol.begin(), symbol.end()), item, -1));
}

}  // namespace

sgutil::TMngPointer<CMultimediaEditorInput> BuildMultimediaSynchronizationInput(
    int32_t item, const fenk::CFENKString& collectionSymbol,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const std::u16string& imageEditorId, const std::u16string& htmlEditorId,
    std::u16string& editorId) {
  if (objects == nullptr || item < 0) return {};
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    if (library == nullptr) return {};
    sgutil::TMngPointer<CMultimediaEditorInput> input = SyncMultimediaInput(
        item, library->GetMultimediaManager(), objects, imageEditorId, htmlEditorId, editorId);
    if (input != nullptr || collectionSymbol.empty()) return input;
    const uint32_t entries = library->GetEntryCount();
    for (uint32_t entry = 0; entry < entries; ++entry) {
      fenk::CFENKString symbol;
      library->GetEntrySymbol(symbol, entry);
      if (symbol != collectionSymbol) continue;
      sgutil::TMngPointer<ure::IPublication> publication;
      try {
        library->GetPublication(publication, entry);
      } catch (const ure::CPublicationNotAvailableException&) {
        return {};
      }
      if (publication == nullptr) return {};
      return SyncMultimediaInput(item, publication->GetMultimediaManager(), objects, imageEditorId,
                                 htmlEditorId, editorId);
    }
  } catch (const sgutil::CException&) {
    // Data another instance named but this one cannot read shows nothing.
  }
  return {};
}

AnnotatedInputPointer BuildTextRangeTargetInput(
    const ure::CDocumentReference& reference, int32_t start, int32_t end, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (objects == nullptr) return {};
  return SyncFinish(reference, start, end, highlight, objects);
}

namespace {

// The place of the document an id names in this library, when the library
// may open its publication.
bool SyncResolveUsable(ure::ILibrary& library, int32_t documentId,
                       ure::CDocumentReference& reference) {
  if (documentId < 0) return false;
  if (!library.FindDocument(library.GetLanguage(), static_cast<uint32_t>(documentId), reference))
    return false;
  return reference.GetPublication() >= 0 &&
         library.IsEntryAvailable(static_cast<uint32_t>(reference.GetPublication()));
}

// The Bible publication at a library's entry; none for an entry that is
// no Bible or cannot be had.
sgutil::TMngPointer<ure::IBiblePublication> SyncLibraryBible(ure::ILibrary& library,
                                                             int32_t entry) {
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  try {
    library.GetBiblePublication(bible, static_cast<uint32_t>(entry));
  } catch (const sgutil::CException&) {
    bible.Reset();
  }
  return bible;
}

// The place of the provider's preferred Bible: its own entry among the
// listed Bibles, else the configuration's choice for the library, else
// the first listed one (which the provider falls back to as well).
bool SyncPreferredBibleReference(ureapputil::IResearchObjectsProvider& objects,
                                 const sgutil::TMngPointer<ure::IBiblePublication>& bible,
                                 ure::CPublicationReference& reference) {
  const std::vector<ure::CPublicationReference> listed = objects.GetBibleReferences();
  const std::vector<sgutil::TMngPointer<ure::IBiblePublication>> bibles = objects.GetBibles();
  // The Bibles that cannot be had are left out of their list: only a list
  // as long as the references pairs each Bible with its own reference.
  for (size_t i = 0; bibles.size() == listed.size() && i < bibles.size(); ++i) {
    if (bibles[i].Get() == bible.Get()) {
      reference = listed[i];
      return true;
    }
  }
  const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
      objects.GetResearchConfiguration();
  if (configuration != nullptr) {
    const ure::CPublicationReference chosen =
        configuration->GetPreferredBible(objects.GetLibraryId());
    if (chosen.GetPublication() >= 0) {
      reference = chosen;
      return true;
    }
  }
  if (listed.empty()) return false;
  reference = listed.front();
  return true;
}

// The index of the book's document in the provider's preferred Bible,
// found by that document's id in this library.
sgutil::TMngPointer<ure::IDocumentIndex> SyncBookIndex(
    ure::ILibrary& library, ureapputil::IResearchObjectsProvider& objects, int32_t book,
    ure::CDocumentReference& reference) {
  if (book <= 0 || !SyncBibleValue(book)) return {};
  try {
    const sgutil::TMngPointer<ure::IBiblePublication> bible = objects.GetPreferredBible();
    uint32_t document = 0;
    uint32_t id = 0;
    if (bible == nullptr || !bible->FindBookDocument(static_cast<uint32_t>(book), document) ||
        !bible->GetDocumentID(document, id) || id > INT32_MAX) {
      return {};
    }
    if (!SyncResolveUsable(library, static_cast<int32_t>(id), reference)) return {};
    return objects.GetDocumentIndex(reference);
  } catch (const sgutil::CException&) {
    // A Bible that cannot be read names no book here.
  }
  return {};
}

}  // namespace

namespace {

// The input for the passage in one Bible, whose publication and
// collection `place` gives; with `named` set only the document `place`
// names may hold it. Empty when the Bible cannot place it; the Bible's
// errors pass.
AnnotatedInputPointer SyncPlaceInBible(
    ure::IBiblePublication& bible, const ure::CDocumentReference& place, bool named,
    const fenk::CBibleCitation& citation, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  uint32_t document = 0;
  int32_t start = -1;
  int32_t end = -1;
  if (!bible.GetCitationRange(citation, document, start, end) || start < 0 || document > INT32_MAX)
    return {};
  // The named document must hold the passage: another book of that
  // Bible is not what the sender showed.
  if (named && static_cast<int32_t>(document) != place.GetDocument()) return {};
  const ure::CDocumentReference reference(static_cast<int32_t>(document), place.GetPublication(),
                                          place.GetCollection());
  // Unmarked passages still move the caret of an editor that shows them:
  // the workbench reuses that editor and drops the new input.
  return SyncFinish(reference, start, end, highlight, objects);
}

}  // namespace

AnnotatedInputPointer BuildBibleCitationTargetInput(
    const fenk::CBibleCitation& citation, int32_t documentId, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (objects == nullptr) return {};
  // The Bible of the document the event names, when this library holds
  // it.
  if (documentId != -1) {
    try {
      const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
      ure::CDocumentReference place;
      if (library != nullptr && SyncResolveUsable(*library, documentId, place)) {
        const sgutil::TMngPointer<ure::IBiblePublication> bible =
            SyncLibraryBible(*library, place.GetPublication());
        if (bible != nullptr)
          return SyncPlaceInBible(*bible, place, true, citation, highlight, objects);
      }
    } catch (const sgutil::CException&) {
      // A named Bible that fails while placing the passage (a damaged
      // book, a file gone meanwhile): the preferred Bible places it.
    }
  }
  try {
    const sgutil::TMngPointer<ure::IBiblePublication> bible = objects->GetPreferredBible();
    ure::CPublicationReference preferred;
    if (bible == nullptr || !SyncPreferredBibleReference(*objects, bible, preferred)) return {};
    const ure::CDocumentReference place(-1, preferred.GetPublication(), preferred.GetCollection());
    return SyncPlaceInBible(*bible, place, false, citation, highlight, objects);
  } catch (const sgutil::CException&) {
    // A Bible that cannot place the passage shows nothing.
  }
  return {};
}

namespace {

// The range an event's anchor number names through the index of the
// event's document, when this library holds and can open that document.
AnnotatedInputPointer SyncAnchoredInput(
    const ureapputil::CSynchronizationEvent& event, ure::ILibrary& library, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (event.GetAnchorNumber() == -1 || event.GetValue1() < 0) return {};
  ure::ILibrarian* librarian = library.GetLibrarian();
  ure::CDocumentReference reference;
  if (librarian == nullptr ||
      !librarian->GetDocumentReference(static_cast<uint32_t>(event.GetValue1()), reference) ||
      reference.GetPublication() < 0 ||
      !library.IsEntryAvailable(static_cast<uint32_t>(reference.GetPublication()))) {
    return {};
  }
  const sgutil::TMngPointer<ure::IDocumentIndex> index = objects->GetDocumentIndex(reference);
  if (index == nullptr || !index->HasIndexReferences()) return {};
  ure::IDocumentIndex::CTextRange record;
  if (!index->FindIndexReferenceByNumber(event.GetAnchorNumber(), record)) return {};
  const int64_t start = record.GetWord(2);
  const int64_t end = start + record.GetWord(3);
  if (start < 0 || end <= start || end > INT32_MAX) return {};
  return BuildTextRangeTargetInput(reference, static_cast<int32_t>(start),
                                   static_cast<int32_t>(end), highlight, objects);
}

}  // namespace

TargetInputPointer BuildPublicationCitationTargetInput(
    const ureapputil::CSynchronizationEvent& event, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (objects == nullptr) return {};
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    if (library == nullptr || library->GetLibrarian() == nullptr) return {};
    ure::CPublicationCitationInfo citation;
    if (!SyncCitationOfEvent(event, *library, citation)) return {};
    std::vector<ure::CDocumentTextReference> targets;
    if (!library->GetLibrarian()->ResolveCitation(citation, targets, true, nullptr) ||
        targets.empty())
      return {};
    if (targets.size() == 1) {
      const ure::CDocumentTextReference& target = targets.front();
      const int32_t start = std::max(target.GetTextStart(), 0);
      const int32_t length = std::max(target.GetTextLength(), 0);
      const int32_t end = length <= INT32_MAX - start ? start + length : INT32_MAX;
      return BuildTextRangeTargetInput(target, start, end, highlight, objects);
    }
    std::vector<CExtractEditorInput::ItemPointer> items;
    items.reserve(targets.size());
    for (const ure::CDocumentTextReference& target : targets) {
      items.push_back(SyncExtractItem(target, *objects, library->GetLanguage()));
    }
    return TargetInputPointer(new CExtractEditorInput(objects, items, false));
  } catch (const sgutil::CException&) {
    // A library that cannot resolve the place shows nothing.
  }
  return {};
}

TargetInputPointer BuildSynchronizationTargetInput(
    const ureapputil::CSynchronizationEvent& event, bool highlight, bool precise,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (objects == nullptr) return {};
  const int32_t book = event.GetValue6();
  int32_t chapter = event.GetChapter();
  int32_t verse = event.GetVerse();
  int32_t lastChapter = event.GetLastChapter();
  int32_t lastVerse = event.GetLastVerse();
  const bool positionsAbsent = event.GetSelectionStart() == 0 && event.GetSelectionEnd() == 0;
  const bool positionsUnset = event.GetSelectionStart() == -1 && event.GetSelectionEnd() == -1;
  if ((event.GetValue1() == -1 || !(positionsAbsent || positionsUnset)) && book != -1) {
    if (!SyncBibleValue(book) || book == 0 || !SyncBibleValue(chapter) || !SyncBibleValue(verse) ||
        !SyncBibleValue(lastChapter) || !SyncBibleValue(lastVerse)) {
      return {};
    }
    // A verse without its chapter names no place.
    if (chapter == -1 && verse != -1) return {};
    bool verseCitation = true;
    if (chapter == -1 && verse == -1) {
      chapter = lastChapter = verse = lastVerse = 1;
      verseCitation = false;
    } else if (chapter != -1 && verse == -1) {
      lastChapter = chapter;
      verse = lastVerse = 1;
      verseCitation = false;
    }
    if (lastChapter == -1) lastChapter = chapter;
    if (lastVerse == -1) lastVerse = 255;
    const fenk::CBibleCitation citation(
        static_cast<uint8_t>(book), static_cast<uint8_t>(chapter), static_cast<uint8_t>(verse),
        static_cast<uint8_t>(lastChapter), static_cast<uint8_t>(lastVerse));
    return BuildBibleCitationTargetInput(citation, event.GetValue1(), highlight && verseCitation,
                                         objects);
  }

  const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
  if (library == nullptr) return {};
  int32_t documentId = event.GetValue1();
  int32_t paragraph = event.GetFirstParagraph();
  int32_t sentence = event.GetFirstSentence();
  int32_t lastParagraph = event.GetLastParagraph();
  int32_t lastSentence = event.GetLastSentence();
  // The sender names its library by the first text of its information.
  const bool sameLibrary = library->GetLanguage() == event.GetLanguage() &&
                           event.GetValue20() != -1 &&
                           library->GetInformationTitle() == event.GetLibraryName();
  if (sameLibrary) {
    // A place in a document of this same library, in its own numbering.
    const int32_t candidate = positionsAbsent ? -1 : event.GetValue22();
    if ((!positionsAbsent && event.GetSourceFirstParagraph() != -1) ||
        event.GetValue20() != documentId) {
      paragraph = positionsAbsent ? -1 : event.GetSourceFirstParagraph();
      lastParagraph = event.GetSourceLastParagraph();
      if (candidate != -1 || event.GetValue20() != documentId) sentence = candidate;
    }
    documentId = event.GetValue20();
  } else {
    if (documentId < -1 || paragraph < -1 || lastParagraph < -1) return {};
    // A place the target document's index names by its number.
    const AnnotatedInputPointer anchored = SyncAnchoredInput(event, *library, highlight, objects);
    if (anchored != nullptr) return anchored;
    if (documentId == -1) return BuildPublicationCitationTargetInput(event, highlight, objects);
    if (!SyncTranslateToThisLibrary(*library, documentId, paragraph, lastParagraph)) return {};
    // Sentences are start positions in the sender's text, which is
    // another edition's: they name no sentence of this one.
    sentence = lastSentence = -1;
  }
  if (documentId < 0 || paragraph < -1 || sentence < -1 || lastParagraph < -1 || lastSentence < -1)
    return {};
  if (lastParagraph == -1) lastParagraph = paragraph;
  ure::CDocumentReference reference;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  if (SyncResolveUsable(*library, documentId, reference))
    index = objects->GetDocumentIndex(reference);
  // A book of a Bible this library lacks: the same book of the preferred
  // Bible, whose paragraphs are the book's too.
  if (index == nullptr && book != -1) index = SyncBookIndex(*library, *objects, book, reference);
  if (index == nullptr || !index->HasParagraphs() || index->GetParagraphCount() == 0) return {};
  const sgutil::TMngPointer<fenk::IDocument> document = objects->GetDocument(reference);
  if (document == nullptr) return {};
  const int64_t length = document->GetTextLength();
  if (!precise || (lastParagraph != paragraph && lastSentence == -1)) sentence = lastSentence = -1;
  if (paragraph == -1) return SyncFinish(reference, -1, -1, highlight, objects);
  const auto last = static_cast<int32_t>(index->GetParagraphCount() - 1);
  paragraph = std::min(paragraph, last);
  lastParagraph = std::min(lastParagraph, last);
  ure::IDocumentIndex::CTextRange first;
  ure::IDocumentIndex::CTextRange final;
  index->GetParagraph(first, static_cast<uint32_t>(paragraph));
  index->GetParagraph(final, static_cast<uint32_t>(lastParagraph));
  const auto clampToText = [&](int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, length));
  };
  const int32_t paragraphStart = clampToText(first.GetWord(1));
  int32_t start = paragraphStart;
  int32_t end = clampToText(int64_t{final.GetWord(1)} + final.GetWord(2));
  // The event names a sentence by the position it starts at, which counts
  // only inside its paragraph.
  const auto sentenceAt = [&](int32_t position, const ure::IDocumentIndex::CTextRange& within,
                              int32_t& at, int32_t& to) {
    const int32_t from = clampToText(within.GetWord(1));
    if (position < from || position >= clampToText(int64_t{within.GetWord(1)} + within.GetWord(2)))
      return false;
    uint32_t extent = 0;
    const uint32_t found = fenk::GetSentenceExtent(*document, position, 0, false, extent);
    if (found == 0xFFFFFFFF || extent == 0 || int64_t{found} + extent > length) return false;
    at = static_cast<int32_t>(found);
    to = static_cast<int32_t>(found + extent);
    return true;
  };
  if (sentence != -1) {
    int32_t sentenceEnd = -1;
    if (!sentenceAt(sentence, first, start, sentenceEnd))
      return SyncFinish(reference, paragraphStart, -1, highlight, objects);
    end = sentenceEnd;
    int32_t lastStart = -1;
    int32_t lastEnd = -1;
    if (lastSentence != -1 && sentenceAt(lastSentence, final, lastStart, lastEnd) &&
        lastEnd > start)
      end = lastEnd;
  }
  return SyncFinish(reference, start, end, highlight, objects);
}

}  // namespace ureappframework
