/*
 * Turns a requested place into an editor input, and an empty pointer means there is nothing to
 * open. Bible passages and places in documents are first reduced to a document and a range of text
 * offsets; they all end in SyncFinish, which prefers the input of the active editor if that
 * already shows the document, replaces the synchronization mark and moves the caret. Multimedia
 * items take a separate path that also names the editor to use. No state is kept here, but the
 * active editor and its annotation model are changed.
 */
#include "ureappframework/synchronization/synchronizationtargetinput.h"

#include <algorithm>

#include "appframework/parts/ieditorpart.h"
#include "fenkbase/document/document.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkappframework/systemfonttext.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/ureexceptions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework {

namespace {

// The active editor's input when it shows the same document, so that the
// mark goes into the model it draws rather than into a copy that opening
// an equal input would drop.
AnnotatedInputPointer SyncOpenInputOrNew(const AnnotatedInputPointer& input, bool& open) {
  // Set first, so that each early return below reports the input as not yet shown.
  open = false;
  const sgutil::TMngPointer<appframework::IAdaptable> editor = GetActiveEditor();
  if (editor == nullptr) return input;
  auto* part = static_cast<appframework::IEditorPart*>(editor->GetAdapter(typeid(appframework::IEditorPart)));
  if (part == nullptr) return input;
  const sgutil::TMngPointer<appframework::IEditorInput> shown = part->GetEditorInput();
  // Compared by equality, not identity, because the caller has just created its input.
  if (shown == nullptr || !input->Equals(shown.Get())) return input;
  // An equal input of another class has no annotation model to mark, so the new one is used.
  const AnnotatedInputPointer annotated = shown.DynamicCast<CAnnotatedResearchDocumentReferenceEditorInput>();
  if (annotated == nullptr) return input;
  open = true;
  return annotated;
}

// Puts the mark on [start, end) and needs start < end, which SyncFinish checks beforehand.
void SyncMark(const AnnotatedInputPointer& input, int32_t start, int32_t end) {
  sgutil::TMngPointer<CResearchAnnotationModel> model = input->GetAnnotationModel();
  // An input may come without a model; the new one is attached before it is filled, so that input
  // and mark belong together.
  if (model == nullptr) {
    model.Reset(new CResearchAnnotationModel());
    input->SetAnnotationModel(model);
  }
  // Removing comes before adding: the model then carries a single synchronization mark, and in the
  // reverse order the new one would be deleted too.
  RemoveAnnotationsOfType(kSynchronizationAnnotationType, *model);
  // A position is an offset and a length, so [100, 130) becomes 100 and 30.
  model->AddAnnotation(CreateSynchronizationAnnotation(), PositionPointer(new appframework::CPosition(start, end - start)));
}

// The common last step over [start, end).
AnnotatedInputPointer SyncFinish(const ure::CDocumentReference& reference, int32_t start, int32_t end, bool highlight,
                                 const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  // Needed even when the open editor's input wins, because it is what that input is compared with.
  const AnnotatedInputPointer fresh(new CAnnotatedResearchDocumentReferenceEditorInput(
      objects, ure::CDocumentTextReference(reference, start, 0)));
  bool open = false;
  const AnnotatedInputPointer input = SyncOpenInputOrNew(fresh, open);
  // A start of -1 means the document without a place. A valid start with an end of -1, such as 40
  // and -1, opens at 40 but sets no mark and leaves the caret of an open editor alone.
  if (start != -1 && start < end) {
    if (highlight) SyncMark(input, start, end);
    // Equal ends place the caret without selecting text. This is done only if the active editor
    // shows this document; otherwise the caret of an unrelated document would move.
    if (open) SelectRangeInActiveEditor(start, start);
  }
  return input;
}

}  // namespace

// Does nothing if there is no active editor or if it offers no browser view.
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
  // With a document end of 500, place 499 is centred and place 500 is not. Without a model the end
  // stays 0, so no place from 0 up is centred.
  view->ShowPosition(start, start < documentEnd ? 2 : 0);
  view->SetSelection(start, end, false, false);
}

namespace {

// -1 means not given. The upper limit is 254 because the values are later narrowed to one byte,
// where 256 would turn into 0, and because 255 is reserved for an open last verse.
bool SyncBibleValue(int32_t value) { return value >= -1 && value <= 254; }

}  // namespace

namespace {

// The input of the item with that id in the manager's data; an item that
// is neither a picture nor an HTML page of the two kinds gives none.
sgutil::TMngPointer<CMultimediaEditorInput> SyncMultimediaInput(
    int32_t id, const sgutil::TMngPointer<ure::IMultimediaManager>& manager,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, const std::u16string& imageEditorId,
    const std::u16string& htmlEditorId, std::u16string& editorId) {
  if (manager == nullptr || !manager->HasData()) return {};
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
  if (data == nullptr) return {};
  // Translates the id into an index within this data. From here on the index is used, also in the
  // input that is returned, so id and index must not be mixed up.
  const int32_t item = data->FindItemById(static_cast<uint32_t>(id));
  if (item < 0 || static_cast<uint32_t>(item) >= data->GetItemCount()) return {};
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string first;
  std::u16string second;
  uint32_t itemId = 0;
  // Fills many values, of which only major and minor are used, to decide the kind.
  data->GetItemHeader(static_cast<uint32_t>(item), storage, major, minor, third, first, second, itemId);
  const bool picture = major == 1;
  // Major 3 alone is not enough: with minor 0 or 1 the item is a page, with minor 2 it gives no
  // input.
  const bool page = major == 3 && (minor == 0 || minor == 1);
  if (!picture && !page) return {};
  fenk::CFENKString title;
  const sgutil::TMngPointer<ure::IMultimediaManagerCollection> collection = objects->GetMultimediaManagerCollection();
  // The title of the collection has precedence; the manager's own title steps in when there is no
  // collection or its title is empty.
  if (collection != nullptr) title = collection->GetTitle();
  if (title.empty()) title = manager->GetTitle();
  const fenk::CFENKString symbol = manager->GetSymbol();
  // Written only once an input is certain, so the caller's editor id stays untouched when the
  // result is empty.
  editorId = picture ? imageEditorId : htmlEditorId;
  return sgutil::TMngPointer<CMultimediaEditorInput>(
      new CMultimediaEditorInput(objects, fenkappframework::ToCaptionFontText(title, 0xFFFF, 0),
                                 std::u16string(symbol.begin(), symbol.end()), item, -1));
}

}  // namespace

// Looks in the library's own multimedia data first and then, if a symbol is given, in the
// publication with that symbol. A negative item is refused here because the search casts it to
// unsigned.
sgutil::TMngPointer<CMultimediaEditorInput> BuildMultimediaSynchronizationInput(
    int32_t item, const fenk::CFENKString& collectionSymbol,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, const std::u16string& imageEditorId,
    const std::u16string& htmlEditorId, std::u16string& editorId) {
  if (objects == nullptr || item < 0) return {};
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
    if (library == nullptr) return {};
    sgutil::TMngPointer<CMultimediaEditorInput> input =
        SyncMultimediaInput(item, library->GetMultimediaManager(), objects, imageEditorId, htmlEditorId, editorId);
    // An item found in the library wins even if a symbol was given. Without a symbol there is no
    // second place to look.
    if (input != nullptr || collectionSymbol.empty()) return input;
    const uint32_t entries = library->GetEntryCount();
    for (uint32_t entry = 0; entry < entries; ++entry) {
      fenk::CFENKString symbol;
      library->GetEntrySymbol(symbol, entry);
      // The first entry with the symbol decides: whatever it yields is returned, even nothing, and
      // later entries with the same symbol are not tried.
      if (symbol != collectionSymbol) continue;
      sgutil::TMngPointer<ure::IPublication> publication;
      try {
        library->GetPublication(publication, entry);
      } catch (const ure::CPublicationNotAvailableException&) {
        // A publication that is listed but not available counts as having no such item.
        return {};
      }
      if (publication == nullptr) return {};
      return SyncMultimediaInput(item, publication->GetMultimediaManager(), objects, imageEditorId, htmlEditorId,
                                 editorId);
    }
  } catch (const sgutil::CException&) {
    // Data another instance named but this one cannot read shows nothing.
  }
  // Reached when no entry has the symbol or when reading failed with an exception.
  return {};
}

// Takes the offsets as they are; SyncFinish skips mark and caret when they form no proper range.
AnnotatedInputPointer BuildTextRangeTargetInput(const ure::CDocumentReference& reference, int32_t start, int32_t end,
                                                bool highlight,
                                                const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (objects == nullptr) return {};
  return SyncFinish(reference, start, end, highlight, objects);
}

AnnotatedInputPointer BuildBibleCitationTargetInput(const fenk::CBibleCitation& citation, bool highlight,
                                                    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (objects == nullptr) return {};
  const sgutil::TMngPointer<ure::IBiblePublication> bible = objects->GetPreferredBible();
  const std::vector<ure::CPublicationReference> listed = objects->GetBibleReferences();
  // The list must not be empty, because its first entry is read below.
  if (bible == nullptr || listed.empty()) return {};
  uint32_t document = 0;
  int32_t start = -1;
  int32_t end = -1;
  // The Bible itself translates the citation into a document and offsets. A negative start counts
  // as not found, even if the call reports success.
  if (!bible->GetCitationRange(citation, document, start, end) || start < 0) return {};
  // The range supplies only the document number; publication and collection come from the first
  // listed Bible, so this relies on that entry being the preferred Bible.
  const ure::CDocumentReference reference(static_cast<int32_t>(document), listed.front().GetPublication(),
                                          listed.front().GetCollection());
  // Unmarked passages still move the caret of an editor that shows them:
  // the workbench reuses that editor and drops the new input.
  return SyncFinish(reference, start, end, highlight, objects);
}

// Decides between a Bible passage and a place in a document, and checks the event's numbers before
// using them. For documents, paragraph and sentence numbers are turned into offsets step by step,
// falling back to a coarser place when a sentence cannot be found.
AnnotatedInputPointer BuildSynchronizationTargetInput(const ureapputil::CSynchronizationEvent& event, bool highlight,
                                                      bool precise,
                                                      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  if (objects == nullptr) return {};
  const int32_t book = event.GetValue6();
  int32_t chapter = event.GetChapter();
  int32_t verse = event.GetVerse();
  int32_t lastChapter = event.GetLastChapter();
  int32_t lastVerse = event.GetLastVerse();
  // Two ways of carrying no selection are told apart: 0 and 0 here, -1 and -1 below. The
  // difference matters again when the source document is considered.
  const bool positionsAbsent = event.GetSelectionStart() == 0 && event.GetSelectionEnd() == 0;
  const bool positionsUnset = event.GetSelectionStart() == -1 && event.GetSelectionEnd() == -1;
  // A book leads to the Bible if no document is named or if a real selection is given. With book
  // 40 and document 1200, a selection of 15 to 20 takes the Bible path, while 0 and 0 or -1 and -1
  // take the document path.
  if ((event.GetValue1() == -1 || !(positionsAbsent || positionsUnset)) && book != -1) {
    // Must precede the narrowing to bytes below. Book 0 is refused here, while -1 has already been
    // excluded by the condition above.
    if (!SyncBibleValue(book) || book == 0 || !SyncBibleValue(chapter) || !SyncBibleValue(verse) ||
        !SyncBibleValue(lastChapter) || !SyncBibleValue(lastVerse)) {
      return {};
    }
    // A verse without its chapter names no place.
    if (chapter == -1 && verse != -1) return {};
    bool verseCitation = true;
    // A book alone opens at chapter 1, verse 1; any last chapter or verse in the event is
    // overwritten.
    if (chapter == -1 && verse == -1) {
      chapter = lastChapter = verse = lastVerse = 1;
      verseCitation = false;
    } else if (chapter != -1 && verse == -1) {
      // A chapter alone opens at its first verse: chapter 5 with last chapter 7 becomes 5:1 to
      // 5:1.
      lastChapter = chapter;
      verse = lastVerse = 1;
      verseCitation = false;
    }
    // Missing ends are filled in: 5:3 without an end becomes 5:3 to 5:255, which leaves the last
    // verse open.
    if (lastChapter == -1) lastChapter = chapter;
    if (lastVerse == -1) lastVerse = 255;
    const fenk::CBibleCitation citation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                                        static_cast<uint8_t>(verse), static_cast<uint8_t>(lastChapter),
                                        static_cast<uint8_t>(lastVerse));
    // Where the verse was only filled in, the place is opened without a mark, since the event did
    // not name that verse.
    return BuildBibleCitationTargetInput(citation, highlight && verseCitation, objects);
  }

  // A place in a document of this same library.
  const sgutil::TMngPointer<ure::ILibrary> library = objects->GetLibrary();
  // The document is looked up by number within the library's language, so an event in another
  // language cannot be matched.
  if (library == nullptr || library->GetLanguage() != event.GetLanguage()) return {};
  int32_t documentId = event.GetValue1();
  int32_t paragraph = event.GetFirstParagraph();
  int32_t sentence = event.GetFirstSentence();
  int32_t lastParagraph = event.GetLastParagraph();
  int32_t lastSentence = event.GetLastSentence();
  // The event may name a second document in value 20, with its own paragraphs and sentence. It is
  // used only if the event's library name matches this library.
  if (event.GetValue20() != -1 && library->GetInformationSymbol() == event.GetLibraryName()) {
    const int32_t candidate = positionsAbsent ? -1 : event.GetValue22();
    // The source paragraphs replace the event's own if they are given along with a selection other
    // than 0 and 0, or if the two document numbers differ, because paragraph numbers of one
    // document mean nothing in another.
    if ((!positionsAbsent && event.GetSourceFirstParagraph() != -1) || event.GetValue20() != documentId) {
      paragraph = positionsAbsent ? -1 : event.GetSourceFirstParagraph();
      lastParagraph = event.GetSourceLastParagraph();
      // With the same document and no source sentence, the event's own sentence is kept. With
      // documents 1200 and 3400 it is overwritten even by -1.
      if (candidate != -1 || event.GetValue20() != documentId) sentence = candidate;
    }
    documentId = event.GetValue20();
  }
  // -1 is allowed as not given, except for the document, which is indispensable.
  if (documentId < 0 || paragraph < -1 || sentence < -1 || lastParagraph < -1 || lastSentence < -1) return {};
  if (lastParagraph == -1) lastParagraph = paragraph;
  ure::CDocumentReference reference;
  if (!library->FindDocument(library->GetLanguage(), static_cast<uint32_t>(documentId), reference)) return {};
  const sgutil::TMngPointer<ure::IDocumentIndex> index = objects->GetDocumentIndex(reference);
  // The last paragraph's number is computed as count minus one below, which requires a count above
  // zero.
  if (index == nullptr || !index->HasParagraphs() || index->GetParagraphCount() == 0) return {};
  const sgutil::TMngPointer<fenk::IDocument> document = objects->GetDocument(reference);
  if (document == nullptr) return {};
  const int64_t length = document->GetTextLength();
  // A first sentence without a last one cannot bound a range over several paragraphs: paragraphs 4
  // to 6 with sentence 2 alone are taken as whole paragraphs.
  if (!precise || (lastParagraph != paragraph && lastSentence == -1)) sentence = lastSentence = -1;
  // No paragraph: the document is opened without a place, a mark or a caret move.
  if (paragraph == -1) return SyncFinish(reference, -1, -1, highlight, objects);
  const auto last = static_cast<int32_t>(index->GetParagraphCount() - 1);
  // Numbers past the end are pulled back to the last paragraph: with 10 paragraphs, 12 becomes 9.
  paragraph = std::min(paragraph, last);
  lastParagraph = std::min(lastParagraph, last);
  ure::IDocumentIndex::CTextRange first;
  ure::IDocumentIndex::CTextRange final;
  index->GetParagraph(first, static_cast<uint32_t>(paragraph));
  index->GetParagraph(final, static_cast<uint32_t>(lastParagraph));
  // Limits offsets to the text before narrowing them, so an index that reaches past the document's
  // end cannot produce offsets outside it.
  const auto clampToText = [&](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, length)); };
  const int32_t paragraphStart = clampToText(first.GetWord(1));
  int32_t start = paragraphStart;
  // Word 1 is used as the paragraph's start and word 2 as its length; they are added in 64 bits.
  // Until a sentence narrows it, the range runs to the end of the last paragraph.
  int32_t end = clampToText(int64_t{final.GetWord(1)} + final.GetWord(2));
  if (sentence != -1) {
    uint32_t extent = 0;
    const uint32_t at = fenk::GetSentenceExtent(*document, paragraphStart, sentence, false, extent);
    // 0xFFFFFFFF means that the sentence was not found. The document then still opens at the
    // paragraph, and the end of -1 keeps SyncFinish from marking anything.
    if (at == 0xFFFFFFFF || int64_t{at} + extent > length) return SyncFinish(reference, paragraphStart, -1, highlight, objects);
    start = static_cast<int32_t>(at);
    end = static_cast<int32_t>(at + extent);
    // The last sentence is counted from the start of the last paragraph. If the first sentence
    // covers 120 to 150 and the last begins at 210 with extent 15, the range becomes 120 to 225.
    if (lastSentence != -1) {
      const int32_t lastStart = clampToText(final.GetWord(1));
      uint32_t lastExtent = 0;
      const uint32_t lastAt = fenk::GetSentenceExtent(*document, lastStart, lastSentence, false, lastExtent);
      // If the last sentence is not found or reaches past the text, the end stays at that of the
      // first sentence.
      if (lastAt != 0xFFFFFFFF && int64_t{lastAt} + lastExtent <= length) end = static_cast<int32_t>(lastAt + lastExtent);
    }
  }
  return SyncFinish(reference, start, end, highlight, objects);
}

}  // namespace ureappframework
