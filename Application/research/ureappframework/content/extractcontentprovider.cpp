/*
 * Turns the items of an extract input into one composite document in memory and opens it as the
 * page the browser shows. The constructor does this in a single pass: it settles the language,
 * walks the items, closes the text, writes the contents and page properties, and opens the result.
 * WriteLabel, WritePassage and WriteNote all append to the same builder, so the order of their
 * calls is the order of the text. Group starts noted during the walk are kept for AttachToBrowser,
 * which draws the separator lines once the page is in a view.
 */
#include "ureappframework/content/extractcontentprovider.h"

#include <algorithm>
#include <memory>

#include "appframework/dialogs/progressmonitor.h"
#include "appframework/parts/ieditorinput.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/browser/lineadornment.h"
#include "ureappframework/composite/biblecitationdocumentbuilder.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/content/numbertostring.h"
#include "ureappframework/content/ureappframeworkpluginpreferencesutil.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

namespace extract_page {

constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kLastParagraphEnd = 0xFB6A;
// The two codes with a style number are 0xFA80 plus that number: 0xFA80 + 44 gives 0xFAAC and
// 0xFA80 + 30 gives 0xFA9E.
constexpr char16_t kLabelStyle = 0xFAAC;  // paragraph style 44
constexpr char16_t kNoteStyle = 0xFA9E;   // paragraph style 30
constexpr char16_t kNavigationStyle = 0xFAAD;
constexpr char16_t kFootnoteFormat = 0xFC41;
constexpr char16_t kFootnoteMark = 0x084A;
// Paragraph styles of headings that a passage may take in front of it.
constexpr int kHeadingStyles[] = {34, 39, 44};

// Compared with an item's stored kind in the constructor's switch. A kind outside 1 to 4 writes no
// text, though its page or paragraph can still open a group.
enum EKind : int32_t { kBible = 1, kPassage = 2, kQuestion = 3, kFootnote = 4 };

fenk::CFENKString Codes(std::initializer_list<char16_t> codes) { return fenk::CFENKString(codes); }

// The search goes on behind the inserted value, so a value that holds the pattern itself is not
// replaced again. The pattern must not be empty, since an empty one is found at every position and
// the loop would not end.
void ReplaceAll(std::u16string& text, const std::u16string& pattern, const std::u16string& value) {
  for (size_t at = text.find(pattern); at != std::u16string::npos;
       at = text.find(pattern, at + value.size())) {
    text.replace(at, pattern.size(), value);
  }
}

// [start, start + length) of a stored range, clamped to the text and to
// whole codes; -1 for start and length mean the text's start and end.
void ClampRange(int64_t start, int64_t length, uint32_t textLength, uint32_t& from,
                uint32_t& count) {
  // Positions count bytes and a code takes two, so every result is rounded down to even. With a
  // text of 21 bytes, start 7 and length 10, the usable text is 20, the start becomes 6, 14 bytes
  // are left and the count is 10. A start of 30 lands on 20 with a count of 0. The sums are done
  // in 64 bits so that large stored values cannot wrap.
  const int64_t text = textLength & ~uint32_t{1};
  const int64_t at = std::clamp<int64_t>(start == -1 ? 0 : start, 0, text) & ~int64_t{1};
  const int64_t left = text - at;
  from = static_cast<uint32_t>(at);
  // Any negative length, not just -1, takes the rest of the text.
  count = static_cast<uint32_t>((length < 0 ? left : std::min(length, left)) & ~int64_t{1});
}

// The position is in bytes. A code that cannot be read comes back as 0, which equals none of the
// paragraph codes it is compared with.
char16_t CodeAt(fenk::IDocument& document, uint32_t position) {
  char16_t code = 0;
  return document.ReadText(&code, 1, position) == 1 ? code : char16_t{0};
}

// The Bible the research configuration keeps selected for the library;
// else the default one. Any failure counts as none: the extract then
// shows everything but the verses.
sgutil::TMngPointer<ure::IBiblePublication> ExtractBible(
    ureapputil::IResearchObjectsProvider& objects, uint32_t libraryKey) {
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  try {
    const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
        objects.GetResearchConfiguration();
    const ure::CPublicationReference selected = configuration != nullptr
                                                    ? configuration->GetPreferredBible(libraryKey)
                                                    : ure::CPublicationReference();
    // A negative publication number counts as no selection and leaves the choice to the default
    // Bible below.
    if (selected.GetPublication() >= 0) {
      const sgutil::TMngPointer<ure::IBibleCollection> bibles =
          configuration->GetBibleCollection(selected.GetCollection());
      if (bibles != nullptr)
        bibles->GetBiblePublication(bible, static_cast<uint32_t>(selected.GetPublication()));
    }
  } catch (const sgutil::CException&) {
    // The pointer may already be filled when the error comes; clearing it makes the fallback below
    // run.
    bible.Reset();
  }
  // The default Bible has its own try, so an error while reading the configuration does not stop
  // it from being asked for. Null is a valid result, and the caller must check for it.
  if (bible == nullptr) {
    try {
      bible = objects.GetPreferredBible();
    } catch (const sgutil::CException&) {
      bible.Reset();
    }
  }
  return bible;
}

}  // namespace extract_page

// Serves both passages and notes. Start and length are unsigned here, so the -1 convention of
// ClampRange cannot apply: a caller that has stored values of -1 must resolve them first, as
// WritePassage does.
void AppendDocumentRange(const sgutil::TMngPointer<fenk::IDocument>& document,
                         const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                         CCompositeIndexedDocumentBuilder& builder, uint32_t start,
                         uint32_t length) {
  if (document == nullptr) return;
  int32_t id = -1;
  // A damaged index may give any id: below -1 there is no document.
  if (index != nullptr && (!index->GetDocumentID(id) || id < -1)) id = -1;
  // The text is appended in its source document's language, which may differ from the language of
  // the page; 0 stands in when the document has no properties.
  const uint16_t language =
      document->GetProperties() != nullptr ? document->GetProperties()->GetLanguage() : 0;
  uint32_t from = 0;
  uint32_t count = 0;
  extract_page::ClampRange(start, length, document->GetTextLength(), from, count);
  // Also reached when the start lies at or past the end of the text, because clamping then leaves
  // a count of 0.
  if (count == 0) return;
  if (id == -1) {
    // The count is in bytes and the string in codes, hence the half: 100 bytes make 50 codes.
    // ReadText may deliver fewer, and the string is cut to what was read so that no zero codes
    // reach the page.
    fenk::CFENKString text(count / 2, u'\0');
    const uint32_t read = document->ReadText(text.data(), static_cast<uint32_t>(text.size()), from);
    text.resize(std::min<size_t>(read, text.size()));
    builder.AppendText(language, text);
  } else if (count > builder.GetMaximumCopyLength()) {
    builder.AppendExternalDocumentRange(language, static_cast<uint32_t>(id), from, count);
  } else {
    builder.AppendDocumentRange(language, static_cast<uint32_t>(id), document, from, count);
  }
}

CExtractBrowserContentProvider::CExtractBrowserContentProvider(
    appframework::IEditorInput* input, appframework::IProgressMonitor* monitor) {
  using namespace extract_page;
  // The dynamic_cast gives null for a null input as well as for one that is not adaptable, so both
  // end in the exception below.
  if (auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input); adaptable != nullptr) {
    m_input = static_cast<CExtractEditorInput*>(adaptable->GetAdapter(typeid(CExtractEditorInput)));
  }
  if (m_input == nullptr || m_input->GetResearchObjectsProvider() == nullptr) {
    throw sgutil::CException(u"The editor input holds no extract.", u"extractcontentprovider",
                             __LINE__);
  }
  m_researchObjects = m_input->GetResearchObjectsProvider();
  const uint32_t libraryKey = m_input->GetLibraryKey();
  // The language of the library the extract was made in.
  uint16_t language = LibraryLanguage();
  if (const auto configuration = m_researchObjects->GetResearchConfiguration();
      configuration != nullptr) {
    // Title and symbol are filled by the call but not used; only the language is taken, and only
    // when the call reports success.
    fenk::CFENKString title;
    fenk::CFENKString symbol;
    uint16_t known = 0;
    try {
      if (configuration->GetLibraryInformation(libraryKey, title, symbol, known)) language = known;
    } catch (const sgutil::CException&) {
      // A library that is gone: the current one's language.
    }
  }

  // An empty document is written into the storage before the composite stream is set on top of it,
  // and the stream gets its language before the builder starts to write.
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  stream->SetLanguage(language);
  const std::vector<CExtractEditorInput::ItemPointer>& items = m_input->GetItems();
  if (monitor != nullptr) {
    monitor->BeginTask(u"", static_cast<int32_t>(std::min<size_t>(items.size(), INT32_MAX)));
    monitor->Worked(0);
  }
  {
    // The builder lives only in this block, so it is gone before the page properties are written
    // and the stream is opened.
    CCompositeIndexedDocumentBuilder builder(stream.Get(), static_cast<int32_t>(libraryKey));
    if (items.empty()) {
      // An extract of nothing still opens: its title alone.
      builder.AppendText(language, Codes({kNavigationStyle}));
      builder.AppendText(language, ApplyTitleAttributes(GetTitle()));
    }
    const sgutil::TMngPointer<ure::IBiblePublication> bible =
        ExtractBible(*m_researchObjects, libraryKey);
    // One verse writer serves all Bible citations and appends through the page's builder. It is
    // declared after the builder and is therefore destroyed before it. Without a Bible it stays
    // null and citation items write nothing.
    std::unique_ptr<CBibleCitationDocumentBuilder> verses;
    if (bible != nullptr) {
      verses = std::make_unique<CBibleCitationDocumentBuilder>(
          bible, m_researchObjects->GetLibrary(), bible->GetLanguage(), &builder,
          CUREAppFrameworkPluginPreferencesUtil::GetInstance().GetCitationFormatFlags(), false,
          CBibleCitationDocumentBuilder::kNoMaximum, nullptr);
    }
    // Page and paragraph of the last group. Items at (12, 3), (12, 3) and (12, 4) open a group at
    // the first and the third. Both values start at 0, so a leading item with page 0 and paragraph
    // 0 opens none.
    int32_t lastPage = 0;
    int32_t lastParagraph = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (monitor != nullptr) {
        // Leaves only the loop. The closing code, the contents and the properties are still
        // written, so the shortened page opens like a full one.
        if (monitor->IsCanceled()) break;
        // Passes the running number of the item, not a step of one, in line with the total given
        // to BeginTask.
        monitor->Worked(static_cast<int32_t>(std::min<size_t>(i + 1, INT32_MAX)));
      }
      if (items[i] == nullptr) continue;
      const CExtractEditorInput::ExtractItem& item = *items[i];
      if (m_input->IsGrouped() && (item.page != lastPage || item.paragraph != lastParagraph)) {
        lastPage = item.page;
        lastParagraph = item.paragraph;
        // Taken before the label is written, so that the separator line stands in front of the
        // label. The position is kept whether or not the item has a label or its text can be had.
        m_groupStarts.push_back(builder.GetTextEnd());
        if (item.labelled != 0) WriteLabel(builder, language, item);
      }
      switch (item.kind) {
        case kBible:
          if (verses != nullptr && item.citation != nullptr) {
            try {
              bible->ProcessScriptureText({*item.citation}, *verses);
            } catch (const sgutil::CException&) {
              // A citation the Bible cannot walk: the verses written so
              // far stay, the other items follow.
            }
          }
          break;
        case kPassage:
          // The flag goes by the item's position, not by what has been written: a passage at index
          // 1 starts with a paragraph end even when item 0 left no text.
          WritePassage(builder, language, item, i == 0);
          break;
        case kQuestion:
        case kFootnote:
          WriteNote(builder, language, item);
          break;
        default:
          break;
      }
    }
    // The end code comes once, after the last item. WritePassage strips it from the passages it
    // copies, so that none of them ends the text in the middle of the page.
    builder.AppendText(language, Codes({kLastParagraphEnd}));
    builder.WriteTableOfContents();
  }
  // The page is opened under the collection of its first item; 0 is used when there are no items
  // or the first one is null.
  const uint32_t collection =
      !items.empty() && items.front() != nullptr ? items.front()->textReference.GetCollection() : 0;
  WritePageProperties(*stream, GetTitle(), language);
  const bool valid = OpenCompositeIndexedDocument(m_researchObjects->GetResearchConfiguration(),
                                                  stream, ure::CResearchDocumentProperties(),
                                                  m_document, m_documentIndex, nullptr, collection);
  // A page that does not open raises no exception here: the index is dropped, and the caption
  // supplier, styles and reference format are not set up.
  if (!valid) {
    m_documentIndex.Reset();
  } else {
    fenk::CFENKString prefix;
    fenk::CFENKString suffix;
    GetCaptionAffixes(LibraryLanguage(), prefix, suffix);
    m_captionSupplier.Reset(new ureapputil::CResearchCaptionSupplier(
        sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
            new ureapputil::CCaptionedDocumentDescriptionSupplier(GetTitle(), prefix, suffix)),
        5));
    // Styles and reference format each have their own try, so a failing theme does not keep the
    // reference format from being made.
    try {
      const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
      if (library != nullptr && library->GetThemeCount() > 0) {
        const sgutil::TMngPointer<ure::ILibraryTheme> theme = library->GetTheme(0);
        if (theme != nullptr) m_styleInfo = theme->GetDefaultStyle();
      }
    } catch (const sgutil::CException&) {
      // Without the theme's styles the extract shows in the default style.
    }
    try {
      m_referenceFormatInfo.Reset(new ure::CPublicationReferenceFormatInfo(
          sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), language,
          0));
    } catch (const sgutil::CException&) {
      // Without the language's clues copied references are not formatted.
    }
  }
  if (monitor != nullptr) monitor->Done();
}

void CExtractBrowserContentProvider::WriteLabel(CCompositeIndexedDocumentBuilder& builder,
                                                uint16_t language,
                                                const CExtractEditorInput::ExtractItem& item) {
  using namespace extract_page;
  // Page 0 means that the item has no page, which picks the shorter text. Both replacements run in
  // either case, as one whose placeholder does not occur changes nothing. They work on the Unicode
  // text and must come before its conversion to FENK codes.
  std::u16string label = FrameworkBundleText(item.page != 0 ? u"EXTRACT_PAGEANDPARAGRAPHLABEL"
                                                            : u"EXTRACT_PARAGRAPHLABEL");
  ReplaceAll(label, u"%PARA", NumberToString(language, item.paragraph));
  ReplaceAll(label, u"%PAGE", NumberToString(language, item.page));
  builder.AppendText(language, Codes({kLabelStyle}) +
                                   ApplyTitleAttributes(fenk::WStringToFENK(label, language, 1)) +
                                   Codes({kParagraphEnd}));
}

// Works in three stages: fetch the publication, document and index, settle the range and the
// caption, then write. Every early return lies in the first stage, which is why nothing has to be
// undone in the builder.
void CExtractBrowserContentProvider::WritePassage(CCompositeIndexedDocumentBuilder& builder,
                                                  uint16_t language,
                                                  const CExtractEditorInput::ExtractItem& item,
                                                  bool first) {
  using namespace extract_page;
  const ure::CDocumentTextReference& stored = item.textReference;
  if (stored.GetDocument() < 0 || stored.GetPublication() < 0) return;
  // Everything is read before anything is written: a passage that cannot
  // be had leaves no trace.
  sgutil::TMngPointer<ure::IPublication> publication;
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  int32_t documentId = -1;
  const auto number = static_cast<uint32_t>(stored.GetDocument());
  try {
    const sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> collection =
        m_researchObjects->GetCollectionObjectsProvider(stored.GetCollection());
    if (collection == nullptr) return;
    collection->GetPublication(publication, static_cast<uint32_t>(stored.GetPublication()));
    if (publication == nullptr) return;
    document = publication->GetDocument(number);
    if (document == nullptr) return;
    // The index may stay null. The passage is then copied as plain codes and no heading is looked
    // for.
    if (publication->HasDocumentIndex(number)) index = publication->GetDocumentIndex(number);
    // This id serves the caption's link only. AppendDocumentRange takes the id for the copied text
    // from the index instead.
    documentId = publication->GetDocumentProperties(number).GetDocumentId();
  } catch (const sgutil::CException&) {
    return;
  }
  uint32_t start = 0;
  uint32_t length = 0;
  // A stored start and length of -1 give the whole document.
  ClampRange(stored.GetTextStart(), stored.GetTextLength(), document->GetTextLength(), start,
             length);
  // The heading in front, when the passage starts its paragraph. Without
  // an index the heading cannot be told from the text: the passage starts
  // at its own start.
  if (item.extendToHeading != 0 && start > 0 && index != nullptr &&
      document->GetParagraphStart(start) == start) {
    // The byte before the passage belongs to the paragraph in front, so its paragraph start is
    // where a heading would begin. With paragraphs at 10 and 40 and a passage at 40, asking for 39
    // gives 10.
    const uint32_t heading = document->GetParagraphStart(start - 1);
    ure::IDocumentIndex::CTextRange paragraph;
    int32_t extra = 0;
    const int style = heading < start ? document->GetParagraphStyle(heading) : -1;
    // The paragraph in front is taken only if it really lies before the passage, the index knows
    // it, it carries no extra value and its style is one of the heading styles. Style -1 matches
    // none of them.
    if (heading < start && index->FindParagraph(paragraph, static_cast<int32_t>(heading)) &&
        !paragraph.GetExtra(extra) &&
        std::find(std::begin(kHeadingStyles), std::end(kHeadingStyles), style) !=
            std::end(kHeadingStyles)) {
      // The length must grow before the start moves, because the difference needs the old start. A
      // passage at 40 with length 60 and a heading at 10 becomes start 10 and length 90, and still
      // ends at 100.
      length += start - heading;
      start = heading;
    }
  }
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  GetCaptionAffixes(language, prefix, suffix);
  ureapputil::CCaptionedDocumentDescriptionSupplier supplier(
      m_researchObjects->GetDocumentDescriptionSupplier(stored), prefix, suffix);
  fenk::CFENKString caption;
  // The caption describes the stored range, without the heading and before clamping, while the
  // link written below uses the adjusted range.
  supplier.GetDescription(caption, 0, supplier.GetDescriptionFormat(0), stored.GetTextStart(),
                          stored.GetTextLength());
  // A passage ending the document keeps its last break but not the end
  // of the text.
  char16_t last = 0;
  // Finds the code that the copied text will end with. If 100 bytes end in 0xFB68 0xFB6A, the code
  // at offset 98 is the end of the text, the one at 96 becomes the last code and the length drops
  // to 98. A passage of the end code alone shrinks to length 0 and keeps 0xFB6A as its last code,
  // so a paragraph end is still added below.
  if (length != 0) {
    last = CodeAt(*document, start + length - 2);
    if (last == kLastParagraphEnd) {
      if (length != 2) last = CodeAt(*document, start + length - 4);
      length -= 2;
    }
  }
  if (!first) builder.AppendText(language, Codes({kParagraphEnd}));
  // A publication without an id for the document still links by id 0,
  // which the stored extracts and the copied text expect.
  builder.AppendDocumentLinkText(language,
                                 documentId == -1 ? 0u : static_cast<uint32_t>(documentId), start,
                                 start + length, caption);
  builder.AppendText(language, Codes({kParagraphEnd}));
  ureappframework::AppendDocumentRange(document, index, builder, start, length);
  // Adds the break only where the copied text does not bring its own, so the passage closes its
  // paragraph without leaving an extra empty one. An empty passage has no last code and gets the
  // break too.
  if (last != kParagraphEnd) builder.AppendText(language, Codes({kParagraphEnd}));
}

// Looks up the document by the id in the note's record, since the record names no publication. As
// in WritePassage, all lookups come before the first write, and a note that cannot be found leaves
// no text.
void CExtractBrowserContentProvider::WriteNote(CCompositeIndexedDocumentBuilder& builder,
                                               uint16_t language,
                                               const CExtractEditorInput::ExtractItem& item) {
  using namespace extract_page;
  if (item.reference == nullptr) return;
  // The note's record: its document's id, and its text's place in bytes.
  const int32_t documentId = item.reference->GetLongValue();
  const int32_t textStart = item.reference->GetWord(3);
  const int32_t textLength = item.reference->GetWord(4);
  // The casts to unsigned further down rely on this check; a negative start would otherwise turn
  // into a huge position.
  if (documentId < 0 || textStart < 0 || textLength <= 0) return;
  ure::CDocumentReference reference;
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  try {
    bool found = false;
    // The library the extract was made in, then every publication list.
    const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
        m_researchObjects->GetResearchConfiguration();
    // Opened once: the configuration makes a new library on every call.
    if (!m_noteLibraryAsked) {
      // Set before the lookup, so that one that throws or gives null is not tried again. The note
      // that met the error is left out, and later ones go on with a null library and search the
      // publication lists.
      m_noteLibraryAsked = true;
      // The open library is reused when it is the one the extract was made in; only another
      // library has to come from the configuration.
      if (m_researchObjects->GetLibraryId() == m_input->GetLibraryKey()) {
        m_noteLibrary = m_researchObjects->GetLibrary();
      } else if (configuration != nullptr) {
        m_noteLibrary = configuration->GetLibrary(m_input->GetLibraryKey());
      }
    }
    const sgutil::TMngPointer<ure::ILibrary> library = m_noteLibrary;
    if (library != nullptr && library->GetLibrarian() != nullptr) {
      found = library->GetLibrarian()->GetDocumentReference(static_cast<uint32_t>(documentId),
                                                            reference);
    }
    const uint32_t lists =
        configuration != nullptr ? configuration->GetPublicationCollectionCount() : 0;
    // Runs only if the librarian did not find the document, and stops at the first list that holds
    // it.
    for (uint32_t i = 0; !found && i < lists; ++i) {
      const sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> list =
          m_researchObjects->GetCollectionObjectsProvider(
              configuration->GetPublicationCollectionID(i));
      found = list != nullptr &&
              list->FindDocument(0xFFFF, static_cast<uint32_t>(documentId), reference);
    }
    if (!found) return;
    document = m_researchObjects->GetDocument(reference);
    if (document == nullptr) return;
    index = m_researchObjects->GetDocumentIndex(reference);
  } catch (const sgutil::CException&) {
    return;
  }
  builder.AppendText(language, Codes({kNoteStyle}));
  if (item.kind == kFootnote)
    builder.AppendText(language, Codes({kFootnoteFormat, kFootnoteMark, fenk::kRegularSpaceCode}));
  ureappframework::AppendDocumentRange(document, index, builder, static_cast<uint32_t>(textStart),
                                       static_cast<uint32_t>(textLength));
}

// Reads the input on every call, so the input must live as long as titles are asked for. The name
// is converted in LibraryLanguage, which can differ from the language the constructor found for
// the extract.
fenk::CFENKString CExtractBrowserContentProvider::GetTitle() {
  return fenk::UnicodeToFENK(m_input->GetName(), LibraryLanguage(), 1);
}

void CExtractBrowserContentProvider::AttachToBrowser(fenk::IBrowserModel* adornments,
                                                     fenk::IBrowserView* view,
                                                     fenk::IBrowserController*,
                                                     fenk::ITextLinkEventListener*,
                                                     IResearchDocumentOpenHandler*) {
  if (adornments != nullptr) {
    // Starts at 1 because the first group needs no line above it: group starts 0, 240 and 610 give
    // lines at 240 and 610. With one group or none nothing is added.
    for (size_t i = 1; i < m_groupStarts.size(); ++i) {
      fenk::CGraphicAdornmentEntry entry;
      entry.Adornment.Reset(new CLineAdornment());
      entry.Id = 0;
      entry.Position = m_groupStarts[i];
      entry.TextPosition = m_groupStarts[i];
      entry.Kind = 0;
      entry.Alignment = 3;
      entry.Scale[0] = 0.5;
      entry.Scale[1] = 0.5;
      entry.KeepAspectRatio = true;
      adornments->AddGraphicAdornment(entry);
    }
  }
  // Comes after the adornments are added, so that the new layout takes them in.
  if (view != nullptr) view->RebuildLayout();
}

}  // namespace ureappframework
