// The document editor's copies: the selection (or a reference to it) in the
// clipboard's flavours, with or without a caption naming its source.

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbrowser/export/dataproviders.h"
#include "fenkbrowser/text/textpresentations.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/internal/copysettings.h"
#include "researchbrowserplugin/researchlinkplace.h"
#include "sggui/nativewindow/win32dataflavor.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/profile.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/references/researchlink.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/captioneddataproviders.h"
#include "ureappframework/browser/captioneddocument.h"
#include "ureappframework/browser/fenkcompositedocument.h"
#include "ureappframework/browser/rtfhyperlinkdataprovider.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace researchbrowserplugin {

namespace {

using Provider = sgutil::TMngPointer<sggui::IFlavoredDataProvider>;

// The same path is read in both compartments, so ReadIncludeVisibleMarkup changes nothing but the
// compartment number between its two passes.
constexpr char16_t kCopySettingsKey[] = u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Copy";
constexpr char16_t kIncludeVisibleMarkup[] = u"Include Visible FENK Markup";
// Every flavour as the presentation shows it.
constexpr fenk::SDataProviderFlags kPresentedFlavors{false, true, false, true,
                                                     false, true, false, true};

// The machine's value, replaced by the user's when the user has one.
bool ReadIncludeVisibleMarkup() {
  // The answer when neither compartment holds a readable value: copies then take
  // CCopyTextPresentation.
  bool on = false;
  // The order decides which value wins, since a later pass overwrites an earlier one. With 1
  // stored in compartment 0 and 0 in compartment 1 the result is false; with nothing stored in
  // compartment 1 it stays true.
  for (const int compartment : {0, 1}) {
    try {
      // The try stands inside the loop, so a failure in compartment 0 still lets compartment 1 be
      // read.
      if (!sgutil::CProfile::KeyExists(compartment, kCopySettingsKey)) continue;
      sgutil::CProfile profile(compartment, kCopySettingsKey, 1);
      uint32_t value = 0;
      // Any number other than zero counts as on. The answer changes only when the value was really
      // found, so a key without this value keeps what the earlier pass gave.
      if (profile.GetNumberValue(kIncludeVisibleMarkup, value)) on = value != 0;
    } catch (const sgutil::CException&) {
      // A value that cannot be read leaves the previous answer.
    }
  }
  return on;
}

// Read on the first copy, kept for the process.
std::optional<bool>& KeptIncludeVisibleMarkup() {
  // An empty optional means "not read yet", which a plain bool could not tell from "read, and
  // off". The reference lets IncludeVisibleMarkupInCopies fill the same object that
  // ForgetCopySettings empties.
  static std::optional<bool> kept;
  return kept;
}

// Makes a new presentation for each call, so no two providers share one through this function. The
// setting is looked at here; a presentation already handed out is not exchanged when the setting
// changes later.
sgutil::TMngPointer<fenk::ITextPresentation> MakeCopyPresentation() {
  if (internal::IncludeVisibleMarkupInCopies()) {
    return sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation());
  }
  return sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CCopyTextPresentation());
}

}  // namespace

bool internal::IncludeVisibleMarkupInCopies() {
  std::optional<bool>& kept = KeptIncludeVisibleMarkup();
  // The registry is read once, until ForgetCopySettings empties the kept value. A stored false
  // also counts as a value and is not read again.
  if (!kept.has_value()) kept = ReadIncludeVisibleMarkup();
  return *kept;
}

// The next copy or drag source made after this reads the registry anew. Call it when the setting
// may have changed, or copies go on with the kept value.
void internal::ForgetCopySettings() { KeptIncludeVisibleMarkup().reset(); }

namespace {

// The high bit of the key state says that the key is down; the low bit is the toggle state and
// must be masked out. A state of 0x0001 gives false, 0x8000 and 0x8001 give true.
bool ShiftHeld() { return (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0; }

// Renders every flavour of the provider first, then replaces the
// clipboard's content with them: a provider that throws leaves the
// clipboard as it was. A flavour without bytes is left out.
void PutOnClipboard(sggui::IFlavoredDataProvider& provider) {
  // These are borrowed pointers: nothing here deletes the flavours, and they are used again after
  // the clipboard has been cleared.
  std::vector<sggui::IDataFlavor*> flavors;
  provider.GetFlavors(flavors);
  std::vector<std::pair<sggui::IDataFlavor*, std::vector<uint8_t>>> blocks;
  for (sggui::IDataFlavor* flavor : flavors) {
    const int32_t size = provider.GetDataSize(*flavor);
    if (size <= 0) continue;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const int32_t written = provider.GetData(*flavor, bytes.data(), static_cast<uint32_t>(size));
    if (written <= 0) continue;
    // Keeps the bytes that were really written. For a size of 100, a result of 80 shortens the
    // block to 80; a result of 120 is held to 100, as resizing to more would append zero bytes
    // that the provider did not supply.
    bytes.resize(static_cast<size_t>(std::min(written, size)));
    blocks.emplace_back(flavor, std::move(bytes));
  }
  // Must stay behind the rendering loop, as an exception from the provider may not cost the user
  // the old content. The clearing does not depend on the number of blocks, so callers with nothing
  // to copy return before they come here.
  sggui::win32::ClearClipboard();
  // The blocks go out in the order in which the provider listed its flavours.
  for (const auto& [flavor, bytes] : blocks) {
    sggui::win32::SetClipboardDataForFlavor(*flavor, bytes.data(),
                                            static_cast<uint32_t>(bytes.size()));
  }
}

// A text of ASCII characters (a research link) as Unicode text and as
// code-page text, so that every program can paste it.
class CLinkTextProvider : public sggui::IFlavoredDataProvider {
 public:
  explicit CLinkTextProvider(const std::u16string& text) : m_text(text) {}
  int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override {
    // The list takes pointers to non-const flavours while the getters give const ones, hence the
    // casts. Unicode text is listed first and so is also placed on the clipboard first.
    flavors = {const_cast<sggui::win32::CWin32DataFlavor*>(&sggui::win32::GetUnicodeTextFlavor()),
               const_cast<sggui::win32::CWin32DataFlavor*>(&sggui::win32::GetTextFlavor())};
    return 2;
  }
  bool SupportsFlavor(const sggui::IDataFlavor& flavor) override {
    return sggui::win32::GetUnicodeTextFlavor().Equals(flavor) ||
           sggui::win32::GetTextFlavor().Equals(flavor);
  }
  int32_t GetDataSize(const sggui::IDataFlavor& flavor) override {
    // Sizes are in bytes and include the terminating zero: a link of 10 characters needs 22 bytes
    // as Unicode text and 11 as code-page text. A flavour this class does not offer gets 0, which
    // GetData turns into "nothing written".
    if (sggui::win32::GetUnicodeTextFlavor().Equals(flavor))
      return static_cast<int32_t>((m_text.size() + 1) * 2);
    return sggui::win32::GetTextFlavor().Equals(flavor) ? static_cast<int32_t>(m_text.size() + 1)
                                                        : 0;
  }
  int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override {
    const int32_t needed = GetDataSize(flavor);
    // There is no partial copy: a buffer smaller than the full size gets nothing, and
    // PutOnClipboard leaves out a flavour for which 0 comes back.
    if (needed <= 0 || size < static_cast<uint32_t>(needed)) return 0;
    if (sggui::win32::GetUnicodeTextFlavor().Equals(flavor)) {
      // The count covers the terminator too, which c_str() guarantees to stand behind the last
      // character.
      std::memcpy(buffer, m_text.c_str(), static_cast<size_t>(needed));
    } else {
      auto* bytes = static_cast<char*>(buffer);
      // One character gives one byte, as GetDataSize has promised. A character from 0x80 upwards
      // becomes a question mark instead of being cut down to a different character.
      for (size_t i = 0; i < m_text.size(); ++i)
        bytes[i] = m_text[i] < 0x80 ? static_cast<char>(m_text[i]) : '?';
      bytes[m_text.size()] = '\0';
    }
    return needed;
  }

 private:
  std::u16string m_text;
};

// The Bible a caption copy formats Bible text with: the Bible publication
// of the shown document when it is one (in the content's library, else in
// the current Bible collection), else the preferred Bible; empty when there
// is none.
sgutil::TMngPointer<ure::IBiblePublication> FindCaptionBible(
    ure::IDocumentIndex* index, const sgutil::TMngPointer<ure::ILibrary>& library,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  int32_t documentId = -1;
  // The order of the tests matters: the index must exist before it is asked, and documentId is
  // filled by GetDocumentID before its sign is tested. If one test fails, both searches are
  // skipped and the preferred Bible is left as the choice.
  if (index != nullptr && ureappframework::CCaptionedDocument::IsBibleText(index) &&
      index->GetDocumentID(documentId) && documentId >= 0) {
    const uint16_t language = index->GetLanguage();
    // Looks for the document in one collection. It does nothing for a missing collection or once a
    // Bible has been found, so the first collection that yields one wins and the order of the
    // calls below is the order of preference.
    const auto lookIn = [&](ure::IPublicationCollection* collection) {
      if (collection == nullptr || bible != nullptr) return;
      try {
        ure::CDocumentReference reference;
        // A negative publication number is treated as "no publication" and must be kept from the
        // cast to unsigned, which would turn -1 into a huge index.
        if (collection->FindDocument(language, static_cast<uint32_t>(documentId), reference) &&
            reference.GetPublication() >= 0) {
          collection->GetBiblePublication(bible, static_cast<uint32_t>(reference.GetPublication()));
        }
      } catch (const ure::CPublicationNotAvailableException&) {
        // A publication that is missing or cannot be had is no error for a copy. The pointer is
        // emptied so that the next collection, or the preferred Bible, still gets its turn. Other
        // exceptions pass on to the caller.
        bible.Reset();
      } catch (const ure::CPublicationNotFoundException&) {
        bible.Reset();
      }
    };
    lookIn(library.Get());
    // The temporary pointer returned by GetBibleCollection lives until the end of this statement
    // and so covers the whole search through the raw pointer.
    if (objects != nullptr) lookIn(objects->GetBibleCollection().Get());
  }
  // Reached both for documents that are not Bible text and for Bible text found in neither
  // collection.
  if (bible == nullptr && objects != nullptr) bible = objects->GetPreferredBible();
  return bible;
}

}  // namespace

// --- the common frame ---

bool CResearchDocumentBrowserEditor::GetCopyRange(int32_t& start, int32_t& end) {
  // Delivers the selection as an ordered range inside the text. The result is false without a
  // view, a document or a selected character; the two outputs are then not to be used. A true
  // result also promises the callers that m_contentProvider and its document exist.
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr ||
      m_contentProvider->GetDocument() == nullptr)
    return false;
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  const int32_t length = GetTextLength();
  // The anchor may lie behind the caret when the user selected backwards, and both are held to the
  // text's length before they are ordered. Anchor 40 and caret 12 in a text of length 30 give the
  // range 12 to 30.
  const int32_t first = std::clamp(anchor, 0, length);
  const int32_t last = std::clamp(caret, 0, length);
  start = std::min(first, last);
  end = std::max(first, last);
  // A selection that lies wholly behind the text collapses here: 35 to 40 with length 30 becomes
  // 30 to 30, which counts as empty.
  return end > start;
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo> CResearchDocumentBrowserEditor::GetCopyStyles() {
  // Callers test the result for null and leave the clipboard untouched when there are no styles.
  return m_copyStyleInfo.DynamicCast<fenk::IDocumentStyleInfo>();
}

// Frame for the copies without a caption: it checks the selection, gets document and styles, lets
// the callback build the provider for the range and renders it at once. The callback may return an
// empty provider to copy nothing.
void CResearchDocumentBrowserEditor::CopyRange(
    const std::function<Provider(fenk::IDocument&, fenk::IDocumentStyleInfo&, uint32_t, uint32_t)>&
        make) {
  int32_t start = 0;
  int32_t end = 0;
  if (!GetCopyRange(start, end)) return;
  // Set up after the range test, so an empty selection shows no wait cursor; it ends with the
  // scope, also when rendering throws.
  const platform::CWaitCursor wait;
  // The local pointers hold document and styles until PutOnClipboard is done, since the callback
  // receives plain references to them.
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = GetCopyStyles();
  if (styles == nullptr) return;
  const Provider provider =
      make(*document, *styles, static_cast<uint32_t>(start), static_cast<uint32_t>(end));
  if (provider != nullptr) PutOnClipboard(*provider);
}

// Frame for the captioned copies in one format. It builds a new document from the selected range
// and its caption and passes that to the callback in place of the shown one. The callback
// therefore gets no start: its range runs from 0 to the length it is given, and the selection's
// own positions do not apply to it.
void CResearchDocumentBrowserEditor::CopyCaptioned(
    const std::function<Provider(fenk::IDocument&, fenk::IDocumentStyleInfo&, uint32_t)>& make) {
  int32_t start = 0;
  int32_t end = 0;
  if (!GetCopyRange(start, end)) return;
  const platform::CWaitCursor wait;
  ureappframework::IResearchBrowserContentProvider& content = *m_contentProvider;
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = GetCopyStyles();
  if (styles == nullptr) return;
  // Content from a path has no research objects and no library: its
  // caption document is made without a Bible and a collection.
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  if (content.HasResearchObjectsProvider()) objects = content.GetResearchObjectsProvider();
  sgutil::TMngPointer<ure::ILibrary> library;
  if (content.HasLibrary()) library = content.GetLibrary();
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  // The preferred Bible is taken directly here, while CopyWithCaption first looks for the shown
  // document's own Bible through FindCaptionBible.
  if (objects != nullptr) bible = objects->GetPreferredBible();
  const sgutil::TMngPointer<ureappframework::CCaptionedDocument> captioned(
      new ureappframework::CCaptionedDocument(
          content.GetDocument(), content.GetDocumentIndex(), bible, library, start, end,
          content.GetCaption(start, end), m_citationFormatFlags, MakeCopyPresentation()));
  // The captioned document is held by the local pointer above until the provider has been
  // rendered.
  const Provider provider = make(*captioned, *styles, captioned->GetTextLength());
  if (provider != nullptr) PutOnClipboard(*provider);
}

// Builds the factory for dragged text from the content as it is now: Bible, library, citation
// flags and presentation are handed over at this moment. The result is empty without a browser or
// content, so the caller must be ready for null.
sgutil::TMngPointer<ureappframework::CResearchCaptionedDataProviderFactory>
CResearchDocumentBrowserEditor::MakeDragSource() {
  if (m_browser == nullptr || m_contentProvider == nullptr) return {};
  ureappframework::IResearchBrowserContentProvider& content = *m_contentProvider;
  // The preferred Bible only with research objects, the collection only
  // for content that can name its place.
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  if (content.HasResearchObjectsProvider()) {
    if (const auto objects = content.GetResearchObjectsProvider(); objects != nullptr) {
      bible = objects->GetPreferredBible();
    }
  }
  sgutil::TMngPointer<ure::ILibrary> library;
  if (content.HasLibrary()) library = content.GetLibrary();
  return sgutil::TMngPointer<ureappframework::CResearchCaptionedDataProviderFactory>(
      new ureappframework::CResearchCaptionedDataProviderFactory(
          GetBrowser(), content.GetCaptionSupplier(), content.GetDocumentIndex(), bible, library,
          m_citationFormatFlags, MakeCopyPresentation(), kPresentedFlavors));
}

void CResearchDocumentBrowserEditor::SetDragAsResearchHyperlink(bool on) {
  // Without a drag source the call has no effect and the wish is not kept here.
  if (m_dragSource != nullptr) m_dragSource->SetLinkMode(on ? 1 : 0);
}

// --- the range copies ---

void CResearchDocumentBrowserEditor::Copy() {
  // With Shift held the plain copy hands over to its captioned partner, which reads the selection
  // itself. The captioned methods do not look at the key, so the two cannot call each other in a
  // circle. The other plain range copies below follow the same pattern.
  if (ShiftHeld()) return CopyWithCaption();
  CopyRange([](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t start,
               uint32_t end) {
    // The presentation is made inside the callback, thus after CopyRange has found a selection and
    // styles.
    return Provider(new fenk::CDefaultFENKDataProvider(document, styles, start, end,
                                                       MakeCopyPresentation(), kPresentedFlavors));
  });
}

void CResearchDocumentBrowserEditor::CopyWithCaption() {
  // Does not go through CopyCaptioned, because its provider takes the shown document, the range
  // and the caption separately and builds every flavour from them, instead of working on a
  // ready-made captioned document.
  int32_t start = 0;
  int32_t end = 0;
  if (!GetCopyRange(start, end)) return;
  const platform::CWaitCursor wait;
  ureappframework::IResearchBrowserContentProvider& content = *m_contentProvider;
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = GetCopyStyles();
  if (styles == nullptr) return;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  if (content.HasResearchObjectsProvider()) objects = content.GetResearchObjectsProvider();
  sgutil::TMngPointer<ure::ILibrary> library;
  if (content.HasLibrary()) library = content.GetLibrary();
  const sgutil::TMngPointer<ure::IDocumentIndex> index = content.GetDocumentIndex();
  // Without any Bible the copy is still made: the caption document then
  // copies Bible text as it stands.
  const sgutil::TMngPointer<ure::IBiblePublication> bible =
      FindCaptionBible(index.Get(), library, objects);
  // The provider can live on the stack because PutOnClipboard copies the rendered bytes out before
  // this method returns.
  ureappframework::CSGLCaptionedDataProvider provider(
      content.GetDocument(), index, styles, bible, library, start, end,
      content.GetCaption(start, end), m_citationFormatFlags, MakeCopyPresentation(),
      kPresentedFlavors);
  PutOnClipboard(provider);
}

void CResearchDocumentBrowserEditor::CopySourceFENK() {
  if (ShiftHeld()) return CopySourceFENKWithCaption();
  // The source form needs neither styles nor a presentation, so the styles parameter stays
  // unnamed. CopyRange still demands styles before it calls this.
  CopyRange([](fenk::IDocument& document, fenk::IDocumentStyleInfo&, uint32_t start, uint32_t end) {
    return Provider(new fenk::CSourceFENKDataProvider(document, start, end));
  });
}

void CResearchDocumentBrowserEditor::CopySourceFENKWithCaption() {
  // The end is the length of the captioned document, so the range from 0 takes in selection and
  // caption together.
  CopyCaptioned([](fenk::IDocument& document, fenk::IDocumentStyleInfo&, uint32_t end) {
    return Provider(new fenk::CSourceFENKDataProvider(document, 0, end));
  });
}

namespace {

// A FENK provider that keeps its presentation alive.
class CPresentedFENKProvider : public fenk::CFENKDataProvider {
 public:
  // The base class is initialised before the member, so the presentation is dereferenced before
  // the pointer is moved from. The move passes on ownership and leaves the object at its address,
  // so the base's reference stays valid. The pointer must not be null.
  CPresentedFENKProvider(fenk::IDocument& document, uint32_t start, uint32_t end,
                         sgutil::TMngPointer<fenk::ITextPresentation> presentation)
      : CFENKDataProvider(document, start, end, *presentation),
        m_presentation(std::move(presentation)) {}

 private:
  // Owns the object that the base class was given by reference; without it the presentation would
  // be gone as soon as the constructor's argument was.
  sgutil::TMngPointer<fenk::ITextPresentation> m_presentation;
};

// Shared by CopyFENK, which passes the selection, and CopyFENKWithCaption, which passes the whole
// captioned document.
Provider MakeFENK(fenk::IDocument& document, uint32_t start, uint32_t end) {
  return Provider(new CPresentedFENKProvider(document, start, end, MakeCopyPresentation()));
}

enum class EText { kRtf, kUnicode };

// RTF or Unicode text of the range, with a new copy presentation or none.
Provider MakeText(EText kind, fenk::IDocument& document, fenk::IDocumentStyleInfo& styles,
                  uint32_t start, uint32_t end, bool presented) {
  // The flag separates the two families of text copies: the plain ones pass true and get a
  // presentation, the "Source" ones pass false and export with an empty pointer.
  const fenk::SExportRange range{
      document, styles, start, end,
      presented ? MakeCopyPresentation() : sgutil::TMngPointer<fenk::ITextPresentation>()};
  // Any kind other than RTF ends in the Unicode provider below, so a new value of EText needs its
  // own branch here.
  if (kind == EText::kRtf) return Provider(new fenk::CRTFDataProvider(range));
  return Provider(new fenk::CUnicodeTextDataProvider(range));
}

}  // namespace

void CResearchDocumentBrowserEditor::CopyFENK() {
  if (ShiftHeld()) return CopyFENKWithCaption();
  CopyRange([](fenk::IDocument& document, fenk::IDocumentStyleInfo&, uint32_t start, uint32_t end) {
    return MakeFENK(document, start, end);
  });
}

void CResearchDocumentBrowserEditor::CopyFENKWithCaption() {
  CopyCaptioned([](fenk::IDocument& document, fenk::IDocumentStyleInfo&, uint32_t end) {
    return MakeFENK(document, 0, end);
  });
}

void CResearchDocumentBrowserEditor::CopyRTF() {
  if (ShiftHeld()) return CopyRTFWithCaption();
  CopyRange([](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t start,
               uint32_t end) { return MakeText(EText::kRtf, document, styles, start, end, true); });
}

void CResearchDocumentBrowserEditor::CopySourceRTF() {
  if (ShiftHeld()) return CopySourceRTFWithCaption();
  // Differs from CopyRTF in the last argument alone: false exports the range without a
  // presentation.
  CopyRange(
      [](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t start,
         uint32_t end) { return MakeText(EText::kRtf, document, styles, start, end, false); });
}

void CResearchDocumentBrowserEditor::CopySourceRTFWithCaption() {
  CopyCaptioned([](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t end) {
    return MakeText(EText::kRtf, document, styles, 0, end, false);
  });
}

void CResearchDocumentBrowserEditor::CopyRTFWithCaption() {
  CopyCaptioned([](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t end) {
    return MakeText(EText::kRtf, document, styles, 0, end, true);
  });
}

void CResearchDocumentBrowserEditor::CopyUnicode() {
  if (ShiftHeld()) return CopyUnicodeWithCaption();
  CopyRange(
      [](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t start,
         uint32_t end) { return MakeText(EText::kUnicode, document, styles, start, end, true); });
}

void CResearchDocumentBrowserEditor::CopySourceUnicode() {
  if (ShiftHeld()) return CopySourceUnicodeWithCaption();
  CopyRange(
      [](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t start,
         uint32_t end) { return MakeText(EText::kUnicode, document, styles, start, end, false); });
}

void CResearchDocumentBrowserEditor::CopySourceUnicodeWithCaption() {
  CopyCaptioned([](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t end) {
    return MakeText(EText::kUnicode, document, styles, 0, end, false);
  });
}

void CResearchDocumentBrowserEditor::CopyUnicodeWithCaption() {
  CopyCaptioned([](fenk::IDocument& document, fenk::IDocumentStyleInfo& styles, uint32_t end) {
    return MakeText(EText::kUnicode, document, styles, 0, end, true);
  });
}

// --- references ---

std::u16string CResearchDocumentBrowserEditor::MakeResearchLink() {
  // Builds the link from what is at hand: a view and a document are required, while document
  // number, collection and library are added when the content has them. An empty result means that
  // no link can be made. Unlike GetCopyRange it accepts a bare caret, so a place can be linked
  // without selecting text.
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr) return {};
  ureappframework::IResearchBrowserContentProvider& content = *m_contentProvider;
  const sgutil::TMngPointer<fenk::IDocument> document = content.GetDocument();
  if (document == nullptr) return {};
  const sgutil::TMngPointer<ure::IDocumentIndex> index = content.GetDocumentIndex();
  ure::CResearchLink link;
  int32_t documentId = -1;
  // Without an index, or when the index knows no number, the link keeps its initial document
  // number; the -1 above is not written into it.
  if (index != nullptr && index->GetDocumentID(documentId)) link.SetDocumentId(documentId);
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  // Anchor and caret go over as the view gave them, neither ordered nor held to the text's length
  // here.
  SetResearchLinkRange(link, *document, index.Get(), anchor, caret);
  const uint16_t language = GetDocumentLanguage();
  link.SetLanguage(language);
  if (content.HasLibrary()) {
    // HasLibrary alone is not relied on: the pointer is tested too before symbol and name are read
    // from it.
    if (const sgutil::TMngPointer<ure::ILibrary> library = content.GetLibrary();
        library != nullptr) {
      std::u16string symbol;
      library->GetSymbol(symbol);
      link.SetCollection(symbol);
      link.SetLibrary(
          fenk::FENKToUnicode(library->GetInformationSymbol(), library->GetLanguage(), 1));
    }
  }
  return ure::FormatResearchLink(link);
}

fenk::CFENKString CResearchDocumentBrowserEditor::MakeStandardReference() {
  // Asks the description supplier for the text that names the selected place. A missing view,
  // index, research objects or supplier gives an empty string, which CopyStandardReference takes
  // as "nothing to copy". A bare caret is accepted, with a length of 0.
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr) return {};
  ureappframework::IResearchBrowserContentProvider& content = *m_contentProvider;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = content.GetDocumentIndex();
  if (index == nullptr || !content.HasResearchObjectsProvider()) return {};
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects =
      content.GetResearchObjectsProvider();
  if (objects == nullptr) return {};
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  const int32_t length = GetTextLength();
  // The positions are ordered first and then held to the text, so end is not less than start and
  // the length below cannot be negative.
  const int32_t start = std::clamp(std::min(anchor, caret), 0, length);
  const int32_t end = std::clamp(std::max(anchor, caret), 0, length);
  // The second argument is a length, not an end: a selection from 100 to 130 is passed as 100 and
  // 30. GetDescription below takes the same pair.
  const ure::CDocumentTextReference reference = index->MakeTextReference(start, end - start);
  const sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> supplier =
      objects->GetDocumentDescriptionSupplier(reference);
  if (supplier == nullptr) return {};
  ureapputil::CDocumentDescriptionFormat format = supplier->GetDescriptionFormat(1);
  format.SelectionMode = 2;
  fenk::CFENKString text;
  supplier->GetDescription(text, 1, format, start, end - start);
  return text;
}

void CResearchDocumentBrowserEditor::CopyResearchHyperLink() {
  const platform::CWaitCursor wait;
  const std::u16string link = MakeResearchLink();
  // Leaves the old clipboard content in place when no link could be made.
  if (link.empty()) return;
  CLinkTextProvider provider(link);
  PutOnClipboard(provider);
}

void CResearchDocumentBrowserEditor::CopyStandardReference() {
  if (GetBrowserView() == nullptr) return;
  const platform::CWaitCursor wait;
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = GetCopyStyles();
  if (styles == nullptr) return;
  const fenk::CFENKString reference = MakeStandardReference();
  // Content that cannot be referenced (no index, no research objects)
  // leaves the clipboard as it is.
  if (reference.empty()) return;
  // The providers work on documents, so the reference text is put into a small document of its own
  // and copied from there over its full length.
  fenk::CCompositeDocument document(GetDocumentLanguage());
  document.AppendText(reference);
  // Without a presentation the FENK flavour is the source's codes, and
  // the texts are made without one.
  fenk::CDefaultFENKDataProvider provider(document, *styles, 0, document.GetTextLength(), {},
                                          kPresentedFlavors);
  PutOnClipboard(provider);
}

void CResearchDocumentBrowserEditor::CopyRtfStandardReferenceLink() {
  if (GetBrowserView() == nullptr) return;
  const platform::CWaitCursor wait;
  const std::u16string link = MakeResearchLink();
  const uint16_t language = GetDocumentLanguage();
  // The reference is FENK text while the provider takes plain Unicode, hence the conversion in the
  // document's language. Link and text are both made from the current selection.
  const std::u16string text = fenk::FENKToUnicode(MakeStandardReference(), language, 1);
  ureappframework::CRTFHyperLinkDataProvider provider(language, text, link);
  PutOnClipboard(provider);
}

void CResearchDocumentBrowserEditor::CopyWholeDocumentWhenOpening() {
  // Works on the document alone: neither a view nor a selection is needed, so GetCopyRange and its
  // test for an empty selection play no part.
  if (m_contentProvider == nullptr) return;
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = GetCopyStyles();
  if (document == nullptr || styles == nullptr) return;
  // The last code (the document's end) is no part of the copy; a document
  // without a code before it has nothing to copy.
  const uint32_t length = document->GetTextLength();
  // The test also protects the unsigned subtraction below, which would wrap round for a length of
  // 0 or 1.
  if (length < 4) return;
  const platform::CWaitCursor wait;
  // A code takes two units: the mask rounds an odd length down to a whole code, and the
  // subtraction drops the last one. Lengths 10 and 11 both give an end of 8; the smallest accepted
  // length, 4, gives 2, which is a single code.
  fenk::CDefaultFENKDataProvider provider(*document, *styles, 0, (length & ~uint32_t{1}) - 2,
                                          MakeCopyPresentation(), kPresentedFlavors);
  PutOnClipboard(provider);
}

}  // namespace researchbrowserplugin
