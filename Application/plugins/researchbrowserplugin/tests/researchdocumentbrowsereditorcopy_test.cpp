// Copying and printing from the document editor on a Genesis fixture: the
// flavours each copy puts on the in-memory clipboard, the caption twins run
// by Shift, selections made backwards, research links and standard
// references, contents without index or Bibles, failures that keep the
// clipboard, and what the printing service is handed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "appframework/preferences/scopedpreferencestore.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/autojustifyingstyleinfo.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/printer.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "queryfakes/queryfakes.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/internal/copysettings.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/tests/researchlinkplacefuzzing.h"
#include "sgappshare/applicationprinter.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/profile.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CFakeProvider;
using editorfakes::Fenk;

// One 16-bit code, so it takes two bytes in the byte positions used below. That is why tests write
// "starts[3] - 2" for the place just before the end of the third paragraph.
constexpr char16_t kParagraphEnd = 0xFB68;
// The document id the index data carries, and the key under which CRangeLibrarian files its
// document reference. Both have to agree, and the research link shows it again as "docid=77".
constexpr int32_t kGenesisId = 77;

// The paragraphs have no words in common where the tests search: "Let there be light" stands in
// the fourth alone, so finding it after copying the second and third means the copy ran too far.
const std::vector<std::u16string>& GenesisParagraphs() {
  static const std::vector<std::u16string> paragraphs{
      u"The First Book of Moses called Genesis",
      u"In the beginning God created the heaven and the earth.",
      u"And the earth was without form and void and darkness was upon the face of the deep.",
      u"And God said Let there be light and there was light."};
  return paragraphs;
}

// The FENK codes of the paragraphs, each ended by a paragraph end, and the
// byte position where each starts.
std::u16string GenesisCodes(std::vector<int32_t>& starts) {
  // Appends to starts, which the caller hands over empty. The positions count bytes and the string
  // counts 16-bit codes, hence the factor of two.
  std::u16string codes;
  for (const std::u16string& paragraph : GenesisParagraphs()) {
    starts.push_back(static_cast<int32_t>(codes.size() * 2));
    codes += fenk::WStringToFENK(paragraph, 0, 0);
    codes += kParagraphEnd;
  }
  // The total length closes the list, so four paragraphs give five entries. Paragraph i then runs
  // from starts[i] to starts[i + 1], and starts.back() is the end of the text.
  starts.push_back(static_cast<int32_t>(codes.size() * 2));
  return codes;
}

// The document of the fixture; once armed, reading its text fails as a
// damaged file would.
class CGenesisDocument : public compositefixtures::CMemoryDocument {
 public:
  using CMemoryDocument::CMemoryDocument;
  // Both ways of reading the text check the flag, so a copy fails whichever one it goes through.
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    if (failReads) throw sgutil::CException(u"damaged text", u"test", 1);
    return CMemoryDocument::ReadText(buffer, count, position);
  }
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override {
    if (failReads) throw sgutil::CException(u"damaged text", u"test", 1);
    return CMemoryDocument::ReadBytes(buffer, count, position);
  }
  // Tests set this after the editor is open and the selection is made, so that the failure falls
  // into the copy itself and not into showing the document.
  bool failReads = false;
};

// The index of the fixture: one record per paragraph, numbered from 0.
class CGenesisIndex : public compositefixtures::CMemoryIndex {
 public:
  using CMemoryIndex::CMemoryIndex;
  uint16_t GetLanguage() override { return 0; }
  bool HasChapters() override { return false; }
  bool HasVerses() override { return false; }
  bool HasQuestionTexts() override { return false; }
  bool HasReferenceFootnotes() override { return false; }
  bool HasIndexReferences() override { return false; }
  // Names document (3, 1) whatever the index was built with. It is the same pair CRangeLibrarian
  // files under kGenesisId, so references made by the index and the librarian's entry meet in one
  // document.
  ure::CDocumentTextReference MakeTextReference(int32_t start, int32_t length) override {
    return ure::CDocumentTextReference(3, 1, start, length);
  }
};

// Formats a range citation as "Genesis <start>-<end>", in FENK codes as
// the library's librarian does.
class CRangeLibrarian : public queryfakes::CScriptedLibrarian {
 public:
  // The base class is scripted with a function that gives an empty answer to any query. The
  // citation tests need the document entry and FormatCitation instead.
  CRangeLibrarian()
      : CScriptedLibrarian(
            [](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {
    documents[kGenesisId] = ure::CDocumentReference(3, 1);
  }
  // Takes the first reference and turns start and length into start and end: start 80 with length
  // 20 reads "Genesis 80-100". A citation without references reads "Genesis" alone. The result
  // goes into the caller's string, which is also what is returned.
  std::u16string& FormatCitation(std::u16string& text,
                                 const ure::CPublicationCitationInfo& citation,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    const auto& references = citation.GetTextReferences();
    std::u16string unicode = u"Genesis";
    if (!references.empty()) {
      const int32_t start = references.front().GetTextStart();
      const int32_t end = start + references.front().GetTextLength();
      unicode += u" " + CFakeProvider::Number(start) + u"-" + CFakeProvider::Number(end);
    }
    text = Fenk(unicode);
    return text;
  }
};

class CGenesisLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  ure::ILibrarian* GetLibrarian() override { return &m_librarian; }
  fenk::CFENKString GetInformationSymbol() override { return Fenk(u"LIB"); }
  // Throws for any publication, so the copies and citations made with this library have to manage
  // without one.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>&, uint32_t) override {
    throw ure::CPublicationNotAvailableException(u"not here", u"test", 1);
  }

 private:
  CRangeLibrarian m_librarian;
};

// Stands between the editor and the fixture's library, index and objects. A test changes a field
// here, also after the editor is open, and the next command of the editor meets the new state.
class CGenesisProvider : public CFakeProvider {
 public:
  using CFakeProvider::CFakeProvider;
  // This answer and the one for the library follow the pointers, so a provider made without
  // setting them honestly reports that it has neither. The empty documents and the large copy are
  // opened that way.
  bool HasResearchObjectsProvider() override { return objects != nullptr; }
  bool HasLibrary() override { return library != nullptr; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override {
    return objects;
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return index; }
  // Gives the same caption for any range, so a caption in a copy proves that it was asked for, not
  // that the range was right. The ranges are checked by the print titles and the standard
  // reference.
  fenk::CFENKString GetCaption(int32_t, int32_t) override {
    if (captionFails) throw sgutil::CException(u"no caption", u"test", 1);
    return caption;
  }
  fenk::CFENKString GetDefaultCaption() override { return Fenk(u"The Bible"); }

  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  sgutil::TMngPointer<ure::ILibrary> library;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  // These words do not occur in the paragraphs. Finding them in a copy therefore means the caption
  // was added.
  fenk::CFENKString caption = Fenk(u"Genesis 1:1-2");
  bool captionFails = false;
};

// What the clipboard holds: each format's block, in the order they came.
struct SClipboard {
  std::vector<uint32_t> formats;
  std::map<uint32_t, std::vector<uint8_t>> blocks;
  // Compares the order of the formats as well as the bytes of their blocks, so two copies are
  // equal only if another program could not tell them apart.
  bool operator==(const SClipboard&) const = default;

  // Gives the text up to its first null, or the whole block if there is none. A missing format
  // gives an empty string, so a search in it fails just as in a text without the words. The bytes
  // are copied out because a byte block need not be aligned for 16-bit units.
  std::u16string Unicode() const {
    const auto found = blocks.find(platform::kCfUnicodeText);
    if (found == blocks.end()) return {};
    std::u16string text(found->second.size() / 2, u'\0');
    std::memcpy(text.data(), found->second.data(), text.size() * 2);
    return text.substr(0, text.find(u'\0'));
  }
  std::string Narrow(uint32_t format) const {
    const auto found = blocks.find(format);
    if (found == blocks.end()) return {};
    const std::string text(found->second.begin(), found->second.end());
    return text.substr(0, text.find('\0'));
  }
  // Unlike the two text readers this keeps the whole block, the closing null included. The
  // standard reference test counts on that when it expects the reference followed by a null.
  std::u16string Codes() const {
    const auto found = blocks.find(platform::RegisterClipboardFormat(u"FenkCodeFormat"));
    if (found == blocks.end()) return {};
    std::u16string codes(found->second.size() / 2, u'\0');
    std::memcpy(codes.data(), found->second.data(), codes.size() * 2);
    return codes;
  }
};

// Walks the formats by handing the last one back to the enumeration, starting from 0 and ending
// when 0 comes back. A format whose data cannot be had is still listed, with an empty block. The
// check is an EXPECT because a function that returns a value cannot use ASSERT.
SClipboard ReadClipboard() {
  SClipboard clipboard;
  EXPECT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  for (uint32_t format = platform::EnumClipboardFormats(0); format != 0;
       format = platform::EnumClipboardFormats(format)) {
    clipboard.formats.push_back(format);
    clipboard.blocks[format] = platform::GetClipboardData(format).value_or(std::vector<uint8_t>{});
  }
  platform::CloseClipboard();
  return clipboard;
}

// Text another copy left on the clipboard.
void PutEarlierText() {
  // One more unit than the text has leaves room for the closing null: seven letters make 16 bytes.
  const std::u16string text = u"earlier";
  std::vector<uint8_t> units((text.size() + 1) * 2, 0);
  std::memcpy(units.data(), text.data(), text.size() * 2);
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  // Clears the formats of the copy before, so that this text is the sole format. Tests that expect
  // the clipboard untouched rely on finding exactly one.
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::kCfUnicodeText, units);
  platform::CloseClipboard();
}

// The printing service's part: what it was asked with, and the context it
// got from the editor.
class CRecordingPrinting : public fenkappshare::IFENKDocumentPrinting {
 public:
  // What one call handed over. Calls that come with a context provider also fill the title, the
  // measures and the two flags; PageSetup has no provider and leaves these at their defaults.
  struct SRecord {
    std::string call;
    uint32_t start = 0;
    uint32_t end = 0;
    fenkappshare::CPrintPageSetup setup;
    fenkappshare::CPrintTexts texts;
    fenk::CFENKString title;
    double bandHeight = 0;
    double fontSize = 0;
    bool autojustified = false;
    bool hasModel = false;
  };
  // What the preview and the page setup answer.
  static inline bool answer = false;
  static inline fenkappshare::CPrintPageSetup changedTo;
  static inline std::vector<SRecord> records;

  void Print(IContextProvider& provider, const fenkappshare::CPrintPageSetup& setup,
             const fenkappshare::CPrintTexts& texts, uint32_t start, uint32_t end) override {
    Record("Print", provider, setup, texts, start, end);
  }
  void PrintDirect(IContextProvider& provider, const fenkappshare::CPrintPageSetup& setup,
                   const fenkappshare::CPrintTexts& texts, uint32_t start, uint32_t end) override {
    Record("PrintDirect", provider, setup, texts, start, end);
  }
  bool PageSetup(fenkappshare::CPrintPageSetup& setup,
                 const fenkappshare::CPrintTexts& texts) override {
    SRecord record;
    record.call = "PageSetup";
    record.setup = setup;
    record.texts = texts;
    // Stored before the setup is overwritten, so the record shows what the editor passed in. The
    // setup is then changed even when the answer is false, which lets a test see that the editor
    // goes by the answer.
    records.push_back(record);
    setup = changedTo;
    return answer;
  }
  bool PrintPreview(int32_t, IContextProvider& provider, const fenkappshare::CPrintPageSetup& setup,
                    const fenkappshare::CPrintTexts& texts, const sggui::CRect&, uint32_t,
                    int32_t start, int32_t end, int32_t, int32_t, int32_t, int32_t,
                    fenkappshare::CPrintPageSetup& changed) override {
    Record("PrintPreview", provider, setup, texts, static_cast<uint32_t>(start),
           static_cast<uint32_t>(end));
    // The preview hands its record back whether or not it changed.
    changed = changedTo;
    return answer;
  }

 private:
  static void Record(const std::string& call, IContextProvider& provider,
                     const fenkappshare::CPrintPageSetup& setup,
                     const fenkappshare::CPrintTexts& texts, uint32_t start, uint32_t end) {
    SRecord record;
    record.call = call;
    record.start = start;
    record.end = end;
    record.setup = setup;
    record.texts = texts;
    sgutil::TMngPointer<fenk::IBrowserModel> model;
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
    sgutil::TMngPointer<fenk::IFontScriptMap> map;
    // Asks the editor for the context as a printing service would, during the call. The title and
    // the measures go straight into the record; the model and styles are held by local pointers,
    // so the record keeps just what it learned about them.
    provider.GetPrintContext(setup, model, styles, map, record.title, record.bandHeight,
                             record.fontSize);
    // The kind of style info tells whether the text would be justified automatically. A null
    // pointer simply gives false here, and hasModel then shows that the styles were missing.
    record.autojustified = dynamic_cast<fenk::CAutojustifyingStyleInfo*>(styles.Get()) != nullptr;
    record.hasModel = model != nullptr && styles != nullptr;
    records.push_back(record);
  }
};

// Sets up a document, its index and a library, and replaces the printing service by the recorder.
// A test changes what it needs, calls Open, selects, and runs the editor's commands. The editor is
// not opened by the constructor, so a test can still exchange the provider's parts or open a
// display first.
class DocumentEditorCopy : public plugintest::PluginTest {
 protected:
  DocumentEditorCopy() : session(fenksystem::kTestSessionName) {
    codes = GenesisCodes(starts);
    // The document is given the same number, 27, that the style below is made with.
    document.Reset(new CGenesisDocument(codes, 27));
    provider.Reset(new CGenesisProvider(document.DynamicCast<fenk::IDocument>()));
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    // The provider shares this object with the fixture, so a test can still add a description
    // supplier through the fixture's own pointer.
    provider->objects = objects;
    provider->library.Reset(new CGenesisLibrary());
    compositefixtures::SIndexData data;
    data.documentId = kGenesisId;
    // Stops one short of the closing entry: five starts give four records. A record's length
    // includes the paragraph end, so the records leave no gap between them, and they carry the
    // numbers 1 to 4 that the link shows as "beginpar" and "endpar".
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
      data.paragraphs.emplace_back(starts[i], starts[i + 1] - starts[i],
                                   static_cast<int32_t>(i + 1));
    }
    provider->index.Reset(new CGenesisIndex(data));
    // The recorder's state outlives a test, so what an earlier test printed is dropped here.
    CRecordingPrinting::records.clear();
    CRecordingPrinting::answer = false;
    CResearchDocumentBrowserEditor::SetDocumentPrintingMaker(
        [](platform::WindowHandle) { return std::make_unique<CRecordingPrinting>(); });
  }
  ~DocumentEditorCopy() override {
    // CopyWith lifts the key itself, but an exception from the copy would skip that line. Lifting
    // it here keeps Shift from staying down for the next test.
    platform::SetKeyDown(platform::kVkShift, false);
    // The editor goes before the host, because its controls were created in the host's composite.
    // Some tests have already disposed and dropped the editor, hence the check.
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    host.reset();
    // The maker holds its own pointer to the provider. Emptying it lets go of the provider and
    // keeps it out of the next test.
    SetExtractProviderMaker({});
    CResearchDocumentBrowserEditor::SetDocumentPrintingMaker({});
  }

  void Open() {
    // The pointer is copied when Open runs. Changes to the provider's fields are seen by an open
    // editor, but a test that puts another provider in its place has to call Open again.
    SetExtractProviderMaker([provider = provider](appframework::IWorkbenchPartSite*,
                                                  appframework::IEditorInput*,
                                                  appframework::IProgressMonitor&) {
      return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    // The input is empty: the maker above ignores it and gives the fixture's provider.
    input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
    editor = std::make_unique<CResearchDocumentBrowserEditor>();
    // The editor needs its site and input before it can build its controls, so Init comes first.
    editor->Init(Host().Site(), input);
    editor->CreatePartControl(&Host().composite);
  }

  // Made on first use: a test on the display opens the display first.
  editorfakes::CEditorHost& Host() {
    if (host == nullptr) host = std::make_unique<editorfakes::CEditorHost>();
    return *host;
  }

  // Paragraphs 2 and 3 (from 1), without the paragraph end of the third.
  void SelectSecondAndThird(bool backwards = false) {
    // Byte positions, as starts holds them. The two bytes taken off leave out the paragraph end,
    // so the selection ends right behind "deep.".
    const int32_t from = starts[1];
    const int32_t to = starts[3] - 2;
    if (backwards) {
      // The selection begins at its later end, as when dragging upwards. The editor keeps that
      // order, which the print test sees in the start it hands over.
      editor->GetBrowserView()->SetSelection(to, from, false, false);
    } else {
      editor->GetBrowserView()->SetSelection(from, to, false, false);
    }
  }

  // Puts the known text on the clipboard first, so the result shows whether the copy replaced it
  // or left it alone. Not for copies that are meant to throw: the exception would leave before the
  // clipboard is read.
  SClipboard CopyWith(void (CResearchDocumentBrowserEditor::*copy)(), bool shift = false) {
    PutEarlierText();
    platform::SetKeyDown(platform::kVkShift, shift);
    (editor.get()->*copy)();
    platform::SetKeyDown(platform::kVkShift, false);
    return ReadClipboard();
  }

  printfixture::CPrintSession session;
  std::vector<int32_t> starts;
  std::u16string codes;
  sgutil::TMngPointer<CGenesisDocument> document;
  sgutil::TMngPointer<ureappframework::content_fakes::CObjects> objects{
      new ureappframework::content_fakes::CObjects};
  sgutil::TMngPointer<CGenesisProvider> provider;
  std::unique_ptr<editorfakes::CEditorHost> host;
  sgutil::TMngPointer<appframework::IEditorInput> input;
  std::unique_ptr<CResearchDocumentBrowserEditor> editor;
};

using Operation = void (CResearchDocumentBrowserEditor::*)();

// One copy command with the formats it must offer. The name is more than a label: the test takes
// from its ending whether to expect the caption.
struct SCopyRow {
  const char* name;
  Operation copy;
  Operation twin;  // what Shift runs; null when Shift changes nothing
  std::vector<std::u16string> formats;
};

std::vector<SCopyRow> CopyRows() {
  using E = CResearchDocumentBrowserEditor;
  // The order counts, since the test compares it with the order found on the clipboard. The
  // numerals stand for the system's predefined formats, which have no registered name; FormatOf
  // turns them into numbers.
  const std::vector<std::u16string> all{u"FenkCodeFormat", u"Rich Text Format", u"13", u"1", u"16"};
  return {
      {"Copy", &E::Copy, &E::CopyWithCaption, all},
      {"CopyWithCaption", &E::CopyWithCaption, nullptr, all},
      {"CopySourceFENK", &E::CopySourceFENK, &E::CopySourceFENKWithCaption, {u"FenkCodeFormat"}},
      {"CopySourceFENKWithCaption", &E::CopySourceFENKWithCaption, nullptr, {u"FenkCodeFormat"}},
      {"CopyFENK", &E::CopyFENK, &E::CopyFENKWithCaption, {u"FenkCodeFormat"}},
      {"CopyFENKWithCaption", &E::CopyFENKWithCaption, nullptr, {u"FenkCodeFormat"}},
      {"CopyRTF", &E::CopyRTF, &E::CopyRTFWithCaption, {u"Rich Text Format"}},
      {"CopySourceRTF", &E::CopySourceRTF, &E::CopySourceRTFWithCaption, {u"Rich Text Format"}},
      {"CopySourceRTFWithCaption", &E::CopySourceRTFWithCaption, nullptr, {u"Rich Text Format"}},
      {"CopyRTFWithCaption", &E::CopyRTFWithCaption, nullptr, {u"Rich Text Format"}},
      {"CopyUnicode", &E::CopyUnicode, &E::CopyUnicodeWithCaption, {u"13"}},
      {"CopySourceUnicode", &E::CopySourceUnicode, &E::CopySourceUnicodeWithCaption, {u"13"}},
      {"CopySourceUnicodeWithCaption", &E::CopySourceUnicodeWithCaption, nullptr, {u"13"}},
      {"CopyUnicodeWithCaption", &E::CopyUnicodeWithCaption, nullptr, {u"13"}},
  };
}

// Registering a name that is already known gives back its existing number, so this yields the same
// value the editor used when it copied.
uint32_t FormatOf(const std::u16string& name) {
  if (name == u"13") return platform::kCfUnicodeText;
  if (name == u"1") return platform::kCfText;
  if (name == u"16") return platform::kCfLocale;
  return platform::RegisterClipboardFormat(name);
}

bool Holds(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}
bool Holds(const std::u16string& text, const std::u16string& what) {
  return text.find(what) != std::u16string::npos;
}

// Each check compares "the words are there" with "the format is offered", so it covers both
// directions. For CopyUnicode the Unicode text must hold the words while the codes and the RTF
// must hold nothing, as their blocks are missing.
TEST_F(DocumentEditorCopy, EachRangeCopyOffersItsFlavoursOfTheSelectionAndShiftRunsItsCaptionTwin) {
  Open();
  SelectSecondAndThird();
  for (const SCopyRow& row : CopyRows()) {
    SCOPED_TRACE(row.name);
    const SClipboard plain = CopyWith(row.copy);
    std::vector<uint32_t> expected;
    for (const std::u16string& name : row.formats) expected.push_back(FormatOf(name));
    EXPECT_EQ(plain.formats, expected);
    // The text of both paragraphs (and no more) in every flavour the copy
    // offers; the caption in those of the caption copies.
    const auto offers = [&row](const std::u16string& name) {
      return std::find(row.formats.begin(), row.formats.end(), name) != row.formats.end();
    };
    const bool captioned = std::string(row.name).ends_with("WithCaption");
    // Hides the fixture's member of the same name: from here to the end of the loop these are the
    // codes from the clipboard, not those of the document.
    const std::u16string codes = plain.Codes();
    // The words are searched for in FENK codes, so they go through the same conversion as the
    // document's paragraphs did.
    EXPECT_EQ(Holds(codes, fenk::WStringToFENK(u"In the beginning", 0, 0)),
              offers(u"FenkCodeFormat"));
    EXPECT_EQ(Holds(codes, fenk::WStringToFENK(u"face of the deep", 0, 0)),
              offers(u"FenkCodeFormat"));
    EXPECT_EQ(Holds(codes, fenk::WStringToFENK(u"Genesis 1:1-2", 0, 0)),
              offers(u"FenkCodeFormat") && captioned);
    const std::u16string unicode = plain.Unicode();
    EXPECT_EQ(Holds(unicode, u"In the beginning God"), offers(u"13"));
    EXPECT_EQ(Holds(unicode, u"face of the deep."), offers(u"13"));
    EXPECT_EQ(Holds(unicode, u"Genesis 1:1-2"), offers(u"13") && captioned);
    // The paragraph right behind the selection must not come along.
    EXPECT_FALSE(Holds(unicode, u"Let there be light"));
    const std::string rtf = plain.Narrow(platform::RegisterClipboardFormat(u"Rich Text Format"));
    EXPECT_EQ(Holds(rtf, "In the beginning God"), offers(u"Rich Text Format"));
    EXPECT_EQ(Holds(rtf, "face of the deep"), offers(u"Rich Text Format"));
    EXPECT_EQ(Holds(plain.Narrow(platform::kCfText), "In the beginning God"), offers(u"1"));
  }
}

TEST_F(DocumentEditorCopy, WithShiftHeldACopyRunsItsCaptionTwin) {
  using E = CResearchDocumentBrowserEditor;
  Open();
  SelectSecondAndThird();
  const std::vector<std::pair<Operation, Operation>> twins{
      {&E::Copy, &E::CopyWithCaption},
      {&E::CopySourceFENK, &E::CopySourceFENKWithCaption},
      {&E::CopyFENK, &E::CopyFENKWithCaption},
      {&E::CopyRTF, &E::CopyRTFWithCaption},
      {&E::CopySourceRTF, &E::CopySourceRTFWithCaption},
      {&E::CopyUnicode, &E::CopyUnicodeWithCaption},
      {&E::CopySourceUnicode, &E::CopySourceUnicodeWithCaption}};
  for (size_t i = 0; i < twins.size(); ++i) {
    SCOPED_TRACE(i);
    const SClipboard shifted = CopyWith(twins[i].first, true);
    // Compares the whole clipboard, with order and bytes, against the caption copy run without
    // Shift.
    EXPECT_EQ(shifted, CopyWith(twins[i].second));
    // Without this the test would also pass if the caption copy and the plain one gave the same
    // result, and Shift would have shown nothing.
    EXPECT_NE(shifted, CopyWith(twins[i].first));
  }
}

TEST_F(DocumentEditorCopy, ASelectionMadeBackwardsCopiesWhatTheSameSelectionForwardsCopies) {
  Open();
  // One copy with all its flavours, one with the caption, and one that takes the source as RTF, so
  // the ordering of the two ends is tried on different ways through the editor.
  for (const Operation copy :
       {&CResearchDocumentBrowserEditor::Copy, &CResearchDocumentBrowserEditor::CopyWithCaption,
        &CResearchDocumentBrowserEditor::CopySourceRTFWithCaption}) {
    SelectSecondAndThird();
    const SClipboard forwards = CopyWith(copy);
    SelectSecondAndThird(true);
    EXPECT_EQ(CopyWith(copy), forwards);
    EXPECT_FALSE(forwards.formats.empty());
  }
  SelectSecondAndThird(true);
  EXPECT_EQ(editor->MakeResearchLink(), (SelectSecondAndThird(), editor->MakeResearchLink()));
}

TEST_F(DocumentEditorCopy, WithoutASelectionTheRangeCopiesLeaveTheClipboardAlone) {
  Open();
  // A caret at the start of the third paragraph: both ends are equal, so nothing is selected
  // although the document is open and has text.
  editor->GetBrowserView()->SetSelection(starts[2], starts[2], false, false);
  for (const SCopyRow& row : CopyRows()) {
    SCOPED_TRACE(row.name);
    for (const bool shift : {false, true}) {
      const SClipboard after = CopyWith(row.copy, shift);
      EXPECT_EQ(after.Unicode(), u"earlier");
      // One format means that the copy neither emptied the clipboard nor added a flavour beside
      // the earlier text.
      EXPECT_EQ(after.formats.size(), 1u);
    }
  }
}

TEST_F(DocumentEditorCopy, TheResearchLinkNamesTheSelectionByTheIndexsParagraphsAndItsWords) {
  Open();
  SelectSecondAndThird();
  const SClipboard link = CopyWith(&CResearchDocumentBrowserEditor::CopyResearchHyperLink);
  const std::u16string text = link.Unicode();
  EXPECT_TRUE(text.starts_with(u"rslink:?")) << std::string(text.begin(), text.end());
  // The selection begins exactly at the start of paragraph 2, so its offset there is 0, and it
  // ends inside paragraph 3. The document id is the one in the index data.
  for (const std::u16string part : {u"collection=COLL", u"lib=LIB", u"docid=77", u"beginpar=2",
                                    u"beginoffset=0", u"beginpad=0", u"endpar=3"}) {
    EXPECT_TRUE(Holds(text, part)) << std::string(part.begin(), part.end());
  }
  // The link counts in codes and the fixture in bytes, so the start is halved.
  EXPECT_TRUE(Holds(text, u"beginpos=" + CFakeProvider::Number(starts[1] / 2)));
  // Turns the 16-bit text into bytes one unit at a time, which holds as long as the link is plain
  // ASCII.
  EXPECT_EQ(link.Narrow(platform::kCfText), std::string(text.begin(), text.end()));

  // A selection that ends in the first paragraph ends in paragraph 1.
  editor->GetBrowserView()->SetSelection(2, 10, false, false);
  // The "&" closes the number, so 10 or 11 would not pass for 1.
  EXPECT_TRUE(Holds(editor->MakeResearchLink(), u"endpar=1&"));
}

TEST_F(DocumentEditorCopy, AnIndexWhoseParagraphsDoNotFitTheTextIsCheckedAgainstIt) {
  // (paragraph number, start) of the one record the index answers with.
  struct SRow {
    const char* name;
    int32_t number;
    int32_t start;
  };
  // Three starts that cannot be a paragraph's place here: far behind the text, in the middle of a
  // 16-bit code, and before the text.
  for (const SRow& row : {SRow{"after the place", 1, 100000}, SRow{"odd start", 1, 3},
                          SRow{"negative start", 1, -8}}) {
    SCOPED_TRACE(row.name);
    compositefixtures::SIndexData data;
    data.documentId = kGenesisId;
    data.paragraphs.emplace_back(row.start, 1 << 30, row.number);
    // A second record that spans the whole text under the number 7. The expected link names
    // paragraphs 2 and 3, so a 1 or a 7 in it would show which record was believed.
    data.paragraphs.emplace_back(-100, 1 << 30, 7);
    provider->index.Reset(new CGenesisIndex(data));
    // From the second row on an editor is still open. It is disposed before Open puts a new one in
    // its place.
    if (editor != nullptr) editor->Dispose();
    Open();
    SelectSecondAndThird();
    // The text's own paragraphs stand in for records that do not fit it.
    const std::u16string link = editor->MakeResearchLink();
    EXPECT_TRUE(Holds(link, u"beginpar=2&beginoffset=0&beginpad=0&endpar=3&"))
        << std::string(link.begin(), link.end());
  }
}

// A reference with a soft break in it (which the presented FENK codes
// leave out), and what it was asked.
class CSoftBreakDescriptions : public ureapputil::IDocumentDescriptionSupplier {
 public:
  ureapputil::CDocumentDescriptionFormat GetDescriptionFormat(int32_t) override { return {}; }
  void GetDescription(fenk::CFENKString& text, int32_t kind,
                      const ureapputil::CDocumentDescriptionFormat& format, int32_t start,
                      int32_t length) override {
    // Keeps the last question as four numbers in this order: kind, selection mode, start, length.
    // The test compares them as one list.
    asked = {kind, format.SelectionMode, start, length};
    text = Fenk(u"Genesis") + char16_t{0xFB57} + Fenk(u"1:1-2");
  }
  std::vector<int32_t> asked;
};

TEST_F(DocumentEditorCopy, TheStandardReferenceIsOfferedAsTheSourcesCodesWithoutPresentation) {
  const sgutil::TMngPointer<CSoftBreakDescriptions> descriptions(new CSoftBreakDescriptions());
  // Set before the editor is opened. The provider holds the same objects, so the editor finds the
  // supplier there.
  objects->descriptions = descriptions.DynamicCast<ureapputil::IDocumentDescriptionSupplier>();
  Open();
  SelectSecondAndThird(true);
  const SClipboard copied = CopyWith(&CResearchDocumentBrowserEditor::CopyStandardReference);
  // The full description without the document title, by the restricted
  // rules, of the ordered selection.
  EXPECT_EQ(descriptions->asked,
            (std::vector<int32_t>{1, 2, starts[1], starts[3] - 2 - starts[1]}));
  const std::u16string reference = Fenk(u"Genesis") + char16_t{0xFB57} + Fenk(u"1:1-2");
  // Compares the whole block, so a missing soft break, anything added, or a missing closing null
  // would fail.
  EXPECT_EQ(copied.Codes(), reference + u'\0') << "the source's codes, the soft break kept";
  EXPECT_TRUE(Holds(copied.Unicode(), u"Genesis"));

  const SClipboard linked = CopyWith(&CResearchDocumentBrowserEditor::CopyRtfStandardReferenceLink);
  // The link copy offers RTF and nothing else; the reference is a hyperlink field there whose
  // target is the research link.
  EXPECT_EQ(linked.formats,
            std::vector<uint32_t>{platform::RegisterClipboardFormat(u"Rich Text Format")});
  const std::string rtf = linked.Narrow(linked.formats.front());
  EXPECT_TRUE(Holds(rtf, "HYPERLINK")) << rtf;
  EXPECT_TRUE(Holds(rtf, "rslink:?")) << rtf;
}

// The library's own multimedia is the browser's first source of pictures
// and sounds, beside the publication's: the editor asks the library for it
// when it shows the content.
class CMultimediaLibrary : public CGenesisLibrary {
 public:
  // Counts the question and gives no manager, so the editor also has to show the content when the
  // library has no multimedia.
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override {
    ++asked;
    return {};
  }
  int asked = 0;
};

TEST_F(DocumentEditorCopy, ShowingTheContentTakesTheLibrarysMultimediaAsFirstSource) {
  // The provider's managed pointer owns the library. This plain pointer is there to read the
  // counter and is good as long as the provider keeps the library.
  auto* library = new CMultimediaLibrary();
  provider->library.Reset(library);
  Open();
  // At least once: how often the editor asks while it shows the content is left open.
  EXPECT_GE(library->asked, 1);
}

TEST_F(DocumentEditorCopy, ALibraryWithoutBiblesStillCopiesWithItsCaption) {
  // The objects have no preferred Bible and no Bible collection.
  Open();
  SelectSecondAndThird();
  const SClipboard copied = CopyWith(&CResearchDocumentBrowserEditor::CopyWithCaption);
  // The caption and the text both have to be there, so the lack of a Bible may cost neither of
  // them.
  EXPECT_TRUE(Holds(copied.Unicode(), u"Genesis 1:1-2"));
  EXPECT_TRUE(Holds(copied.Unicode(), u"In the beginning God"));
}

TEST_F(DocumentEditorCopy, ACopyThatFailsKeepsWhatTheClipboardHeld) {
  Open();
  SelectSecondAndThird();
  provider->captionFails = true;
  // The exception has to reach the caller and the earlier text has to survive. So the editor must
  // have all flavours ready before it empties the clipboard. Emptying first and then failing would
  // lose what another program had put there.
  for (const Operation copy : {&CResearchDocumentBrowserEditor::CopyWithCaption,
                               &CResearchDocumentBrowserEditor::CopyRTFWithCaption,
                               &CResearchDocumentBrowserEditor::CopySourceUnicodeWithCaption}) {
    PutEarlierText();
    EXPECT_THROW((editor.get()->*copy)(), sgutil::CException);
    EXPECT_EQ(ReadClipboard().Unicode(), u"earlier");
  }
  // Put right again, so that in the second half the caption copy can fail only because of the
  // text.
  provider->captionFails = false;
  // Text that cannot be read while the flavours are made.
  document->failReads = true;
  for (const Operation copy :
       {&CResearchDocumentBrowserEditor::Copy, &CResearchDocumentBrowserEditor::CopyUnicode,
        &CResearchDocumentBrowserEditor::CopyWithCaption}) {
    PutEarlierText();
    EXPECT_THROW((editor.get()->*copy)(), sgutil::CException);
    EXPECT_EQ(ReadClipboard().Unicode(), u"earlier");
  }
  document->failReads = false;
}

TEST_F(DocumentEditorCopy, OpeningCopiesTheWholeDocumentButAnEmptyOneLeavesTheClipboardAlone) {
  Open();
  PutEarlierText();
  editor->CopyWholeDocumentWhenOpening();
  const SClipboard whole = ReadClipboard();
  // Words from the first and from the last paragraph show that the whole document was taken,
  // without any selection having been made.
  EXPECT_TRUE(Holds(whole.Unicode(), u"The First Book of Moses"));
  EXPECT_TRUE(Holds(whole.Unicode(), u"there was light"));
  editor->Dispose();
  editor.reset();

  // Two documents count as empty: one without any code, and one that consists of a single
  // paragraph end.
  for (const std::u16string& text : {std::u16string(), std::u16string(1, kParagraphEnd)}) {
    document.Reset(new CGenesisDocument(text, 27));
    // Kept aside because the provider is replaced on the next line. The new provider gets the
    // styles and no library, index or objects.
    const auto styles = provider->styles;
    provider.Reset(new CGenesisProvider(document.DynamicCast<fenk::IDocument>()));
    provider->styles = styles;
    // Needed in each round, since the maker from the earlier Open still points to the provider
    // before.
    Open();
    PutEarlierText();
    editor->CopyWholeDocumentWhenOpening();
    EXPECT_EQ(ReadClipboard().Unicode(), u"earlier");
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(DocumentEditorCopy, AFileOpenedByPathCopiesWithCaptionAndPrints) {
  testenvironment::CTemporaryFolder folder;
  const std::u16string text =
      Fenk(u"In the beginning God") + std::u16string(1, fenkdocument::CDocumentWriter::kEndCode);
  folder.Put("genesis.fenk", fenkdocument::CDocumentWriter().SetText(text).Build());
  const sgutil::TMngPointer<appframework::IEditorInput> path(
      new editorfakes::CPathInput(folder.Windows("genesis.fenk")));
  // Open is not used here, so no provider maker is set and the editor has to find its content
  // through the path in the input.
  editor = std::make_unique<CResearchDocumentBrowserEditor>();
  editor->Init(Host().Site(), path);
  editor->CreatePartControl(&Host().composite);
  // "In the": two words.
  editor->GetBrowserView()->SetSelection(0, 12, false, false);
  for (const SCopyRow& row : CopyRows()) {
    SCOPED_TRACE(row.name);
    const SClipboard copied = CopyWith(row.copy, true);
    // Shift is down, so the caption copies run. They must offer as many formats as with the
    // fixture's provider, although a file opened by its path does not come with the fixture's
    // library.
    EXPECT_EQ(copied.formats.size(), row.formats.size());
    const bool unicode =
        std::find(row.formats.begin(), row.formats.end(), u"13") != row.formats.end();
    EXPECT_EQ(Holds(copied.Unicode(), u"In the"), unicode);
  }
  EXPECT_FALSE(editor->MakeResearchLink().empty());
  EXPECT_TRUE(editor->MakeStandardReference().empty());
  // The standard reference is empty for such a file, and an empty reference must not replace what
  // the clipboard holds.
  EXPECT_EQ(CopyWith(&CResearchDocumentBrowserEditor::CopyStandardReference).Unicode(), u"earlier");
  editor->Print();
  editor->PrintPreview();
  ASSERT_EQ(CRecordingPrinting::records.size(), 2u);
  for (const auto& record : CRecordingPrinting::records) {
    EXPECT_TRUE(record.hasModel);
    // With no citation to be had, the title falls back to the provider's default caption.
    EXPECT_EQ(record.title, editor->GetContentProvider()->GetDefaultCaption());
  }
}

// The system's copy setting chooses whether copies keep what only the
// preview shows (a region the copy leaves out): the machine's value,
// replaced by the user's. It is read on the first copy and kept, so a
// change is seen only once it is forgotten (the next start).
TEST_F(DocumentEditorCopy, TheCopySettingChoosesWhetherTheVisibleMarkupIsCopied) {
  // Forgets the kept setting at both ends of the test. The destructor also runs when a check ends
  // the test early, so the copies of later tests do not inherit the choice made here.
  struct SForget {
    SForget() { internal::ForgetCopySettings(); }
    ~SForget() { internal::ForgetCopySettings(); }
  } forget;
  testenvironment::CTemporaryFolder folder;
  // The codes 0xFB50 and 0xFB51 enclose the region with "printed". Without the setting a copy
  // holds the words before and after it and leaves this one out.
  const std::u16string text = Fenk(u"Seen ") + char16_t{0xFB50} + Fenk(u"printed") +
                              char16_t{0xFB51} + Fenk(u" text") +
                              std::u16string(1, fenkdocument::CDocumentWriter::kEndCode);
  folder.Put("marked.fenk", fenkdocument::CDocumentWriter().SetText(text).Build());
  const sgutil::TMngPointer<appframework::IEditorInput> path(
      new editorfakes::CPathInput(folder.Windows("marked.fenk")));
  editor = std::make_unique<CResearchDocumentBrowserEditor>();
  editor->Init(Host().Site(), path);
  editor->CreatePartControl(&Host().composite);
  // The whole text except the end code, which takes the last two bytes.
  editor->GetBrowserView()->SetSelection(0, static_cast<int32_t>(text.size() * 2 - 2), false,
                                         false);
  constexpr char16_t kKey[] = u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\Copy";
  constexpr char16_t kValue[] = u"Include Visible FENK Markup";
  // Writes the value, or removes it for a negative number. The value is looked for first, so that
  // removing one that was never set is not attempted.
  const auto set = [&](int compartment, int64_t value) {
    sgutil::CProfile profile(compartment, kKey, 7);
    if (value < 0) {
      if (profile.ValueExists(kValue)) profile.Delete(kValue);
    } else {
      profile.SetNumberValue(kValue, static_cast<uint32_t>(value));
    }
  };
  const auto copied = [&] {
    return CopyWith(&CResearchDocumentBrowserEditor::CopyUnicode).Unicode();
  };
  struct SCase {
    int64_t machine;  // -1: no value
    int64_t user;
    bool markup;
  };
  // With neither value the markup is left out. A user's value wins over the machine's in both
  // directions: machine 1 with user 0 gives no markup, machine 0 with user 1 gives it. Any number
  // but 0 counts as yes, as the 7 shows.
  for (const SCase& each : {SCase{-1, -1, false}, SCase{-1, 1, true}, SCase{7, -1, true},
                            SCase{1, 0, false}, SCase{0, 1, true}}) {
    SCOPED_TRACE(std::to_string(each.machine) + " " + std::to_string(each.user));
    // Must come before the first copy of the case, because that copy reads the registry and keeps
    // the answer.
    internal::ForgetCopySettings();
    set(platform::kRegistryMachine, each.machine);
    set(platform::kRegistryUser, each.user);
    const std::u16string first = copied();
    EXPECT_TRUE(Holds(first, u"Seen ")) << platform::ToUtf8(first);
    EXPECT_TRUE(Holds(first, u" text")) << platform::ToUtf8(first);
    EXPECT_EQ(Holds(first, u"printed"), each.markup) << platform::ToUtf8(first);
    // Changed while the program runs: the copies stay as they were.
    set(platform::kRegistryUser, each.markup ? 0 : 1);
    EXPECT_EQ(copied(), first);
  }
}

TEST_F(DocumentEditorCopy, ThePrintContextMeasuresFollowThePrinterFontSizeInFloatingPoint) {
  // Set before the editor opens, and above 72, the largest printer size tried below.
  Put(u"MaximumFontPointSizeForRelativeTextSize", 96);
  Open();
  struct SRow {
    int32_t points;
    double size;
  };
  // The size is points times 723 / 72, as 723 units make an inch: 10 points give 100.4167, 12 give
  // 120.5 and 72 give 723. Whole-number arithmetic would give 100 and 120 for the first two.
  for (const SRow& row : {SRow{10, 100.4167}, SRow{12, 120.5}, SRow{72, 723.0}}) {
    SCOPED_TRACE(row.points);
    Put(u"PrinterFontPointSize", row.points);
    CRecordingPrinting::records.clear();
    editor->PrintDirect();
    ASSERT_EQ(CRecordingPrinting::records.size(), 1u);
    EXPECT_NEAR(CRecordingPrinting::records[0].fontSize, row.size, 1e-3);
    EXPECT_NEAR(CRecordingPrinting::records[0].bandHeight, 1.6 * row.size, 1e-3);
  }
  // The record left over is that of 72 points, where 1.6 times 723 is exactly 1156.8. No rounded
  // table value is involved, so the tolerance can be much finer than above.
  EXPECT_NEAR(CRecordingPrinting::records[0].bandHeight, 1156.8, 1e-9);
  // One column prints plainly, two and more auto-justified.
  for (const int32_t columns : {1, 2, 3}) {
    // Changed while the editor is open: the preferences are read for each print, not once at
    // opening.
    Put(u"PrintColumnCount", columns);
    CRecordingPrinting::records.clear();
    editor->PrintDirect();
    EXPECT_EQ(CRecordingPrinting::records.at(0).autojustified, columns > 1) << columns;
  }
}

TEST_F(DocumentEditorCopy, ThePrintTitleIsTheCitationOfTheSelectionOrOfTheWholeDocument) {
  Open();
  SelectSecondAndThird(true);
  editor->Print();
  editor->GetBrowserView()->SetSelection(starts[2], starts[2], false, false);
  editor->Print();
  ASSERT_EQ(CRecordingPrinting::records.size(), 2u);
  // The title names the ends in ascending order although the selection was made backwards.
  const std::u16string range =
      u"Genesis " + CFakeProvider::Number(starts[1]) + u"-" + CFakeProvider::Number(starts[3] - 2);
  EXPECT_EQ(CRecordingPrinting::records[0].title, Fenk(range));
  // The selection goes to the service as it lies, end first.
  EXPECT_EQ(CRecordingPrinting::records[0].start, static_cast<uint32_t>(starts[3] - 2));
  // With nothing selected the citation runs from 0 to the length of the text in bytes, the last
  // entry of starts.
  EXPECT_EQ(CRecordingPrinting::records[1].title,
            Fenk(u"Genesis 0-" + CFakeProvider::Number(starts.back())));
  // The service's windows get the plug-in's texts.
  EXPECT_EQ(CRecordingPrinting::records[0].texts.previewTitle, u"Seitenansicht");
  EXPECT_EQ(CRecordingPrinting::records[0].texts.progressBarId, 1149);
  EXPECT_TRUE(CRecordingPrinting::records[0].texts.multiplePagesTooltip.empty());
}

TEST_F(DocumentEditorCopy, PreviewAndPageSetupSaveThePageSettingsOnlyWhenTheyReportAChange) {
  Open();
  // The settings in force before any change. The values offered later differ from them in margin
  // and columns, so it is plain which of the two a loaded setup came from.
  Instance()->PutDouble(u"TopMargin", 723);
  Put(u"PrintColumnCount", 1);
  fenkappshare::CPrintPageSetup changed;
  changed.paperSize = 9;
  // Half of 723, thus half an inch. The fraction also shows that the margins are saved and loaded
  // without rounding to whole units.
  changed.topMargin = changed.leftMargin = changed.bottomMargin = changed.rightMargin = 361.5;
  changed.columns = 2;
  changed.orientation = 2;
  changed.lineBetweenColumns = 1;
  CRecordingPrinting::changedTo = changed;
  const auto store = CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
  ASSERT_NE(store, nullptr);
  const fenkappshare::CPrintPageSetup before = editor->LoadPageSettings();
  for (const Operation run : {&CResearchDocumentBrowserEditor::PrintPreview,
                              &CResearchDocumentBrowserEditor::PageSetup}) {
    // The service still hands back the changed setup while it answers false. Both commands must go
    // by the answer and drop that setup.
    CRecordingPrinting::answer = false;
    (editor.get()->*run)();
    EXPECT_EQ(editor->LoadPageSettings().topMargin, 723);
    EXPECT_EQ(editor->LoadPageSettings().columns, 1);
    // The paper size may be present as a default, but no value of its own may have been stored.
    EXPECT_FALSE(store->Contains(u"PrintPaperSizeID") && !store->IsDefault(u"PrintPaperSizeID"));
  }
  EXPECT_EQ(before.topMargin, 723);
  CRecordingPrinting::answer = true;
  editor->PrintPreview();
  const fenkappshare::CPrintPageSetup after = editor->LoadPageSettings();
  EXPECT_EQ(after.paperSize, 9);
  EXPECT_EQ(after.topMargin, 361.5);
  EXPECT_EQ(after.columns, 2);
  EXPECT_EQ(after.orientation, 2);
  EXPECT_EQ(after.lineBetweenColumns, 1);
  // The preview after the change starts from the new settings.
  editor->PrintPreview();
  // The record holds the setup as the service received it, so the two columns came from the saved
  // preferences.
  EXPECT_EQ(CRecordingPrinting::records.back().setup.columns, 2);
}

// Seeded inputs through the fuzz target's body: links made over index
// segments that start and end anywhere stay in the text.
TEST(ResearchLinkPlace, RandomSelectionsOverRandomIndexSegmentsStayInTheText) {
  // A fixed seed gives the same inputs in each run of the test, so a failing run number can be
  // repeated.
  std::mt19937 random(106);
  for (int run = 0; run < 3000; ++run) {
    // Between 0 and 399 bytes, so the body also has to take an empty input.
    std::vector<uint8_t> input(random() % 400);
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    ASSERT_EQ(linkfuzzing::RunResearchLinkPlace(input.data(), input.size()), 0) << "run " << run;
  }
}

// --- on a display: other programs paste the copies, the file printer
// prints, the preview shows ---

// What a command prints while this thread pumps its messages, so that this
// process can answer the command's clipboard requests.
std::string RunWhilePumping(const std::string& command) {
  std::atomic<bool> done = false;
  std::string output;
  std::thread runner([&] {
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
      pclose(pipe);
    }
    // Set also when the command could not be started, so that the pumping ends and the caller gets
    // an empty string.
    done = true;
  });
  testsupport::PumpUntil([&] { return done.load(); });
  // The runner writes to locals of this function, so it has to be finished before they are read or
  // go out of scope.
  runner.join();
  return output;
}

// Asks for one clipboard target by its name on the display. The time limit keeps a paste that is
// never answered from hanging the test, and the filter is a further piece of the pipeline, such as
// " | unrtf --text".
std::string Paste(const std::string& display, const std::string& target,
                  const std::string& filter = {}) {
  return RunWhilePumping("DISPLAY='" + display + "' timeout 60 xclip -o -selection clipboard -t '" +
                         target + "' 2>/dev/null" + filter);
}

// The text with every run of blanks and line breaks as one space: lines
// break where the page's width says.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (!blank) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  return line;
}

// Lets a test skip, or leave out one check, on a machine without the program. The shell's "command
// -v" ends with 0 when it finds it.
bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(DocumentEditorCopy, OtherProgramsPasteTheCopiesOfTheEditorOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (!Installed("xclip")) GTEST_SKIP() << "xclip is missing";
  // Opened before the editor's host is made, which happens on first use inside Open; the host's
  // windows then belong to this display.
  ASSERT_TRUE(display.Open());
  Open();
  SelectSecondAndThird();
  editor->Copy();
  const std::string targets = Paste(display.GetName(), "TARGETS");
  for (const char* target : {"text/rtf", "UTF8_STRING", "FenkCodeFormat"}) {
    EXPECT_NE(targets.find(target), std::string::npos) << targets;
  }
  const std::string text = Paste(display.GetName(), "UTF8_STRING");
  EXPECT_TRUE(Holds(text, "In the beginning God created")) << text;
  EXPECT_TRUE(Holds(text, "upon the face of the deep.")) << text;
  // A missing converter drops just this check, while a missing xclip skips the whole test.
  if (Installed("unrtf")) {
    const std::string rtf = Paste(display.GetName(), "text/rtf", " | unrtf --text 2>/dev/null");
    EXPECT_TRUE(Holds(rtf, "In the beginning God created")) << rtf;
    EXPECT_TRUE(Holds(rtf, "upon the face of the deep")) << rtf;
  }

  editor->CopyResearchHyperLink();
  const std::string link = Paste(display.GetName(), "UTF8_STRING");
  EXPECT_TRUE(link.starts_with("rslink:?")) << link;
  EXPECT_TRUE(Holds(link, "beginpar=2&")) << link;

  // A copy of more than 2 MiB arrives whole.
  std::u16string paragraph;
  // The sentence has 52 characters with its blank, so 77 of them make the paragraph: 4004
  // characters. The 560 paragraphs come to 2,242,240, above the 2,097,152 that make 2 MiB.
  while (paragraph.size() < 4000)
    paragraph += u"And the evening and the morning were the first day. ";
  std::u16string large;
  for (int i = 0; i < 560; ++i) large += fenk::WStringToFENK(paragraph, 0, 0) + kParagraphEnd;
  editor->Dispose();
  editor.reset();
  document.Reset(new CGenesisDocument(large, 27));
  const auto styles = provider->styles;
  provider.Reset(new CGenesisProvider(document.DynamicCast<fenk::IDocument>()));
  provider->styles = styles;
  Open();
  editor->GetBrowserView()->SetSelection(0, static_cast<int32_t>(large.size() * 2), false, false);
  editor->CopyUnicode();
  const std::u16string copied = ReadClipboard().Unicode();
  // Makes sure the copy really passed the size in question before the paste is compared with it.
  ASSERT_GT(copied.size(), size_t{2} << 20);
  const std::string pasted = Paste(display.GetName(), "UTF8_STRING");
  // The text is plain ASCII, so its UTF-8 form has as many bytes as the copy has 16-bit units.
  EXPECT_EQ(pasted.size(), copied.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes of them, on a
  // difference.
  EXPECT_TRUE(pasted == std::string(copied.begin(), copied.end()))
      << "the pasted text differs from the copy";
}

TEST_F(DocumentEditorCopy, TheFilePrinterPrintsTheSelectionUnderItsCitationAndThePreviewShows) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (!Installed("pdftotext") || !Installed("pdfinfo")) GTEST_SKIP() << "the PDF tools are missing";
  ASSERT_TRUE(display.Open());
  // Takes back the recorder set by the fixture, so the editor prints through its real service.
  CResearchDocumentBrowserEditor::SetDocumentPrintingMaker({});
  Put(u"PrinterTextFont", std::u16string(u"DejaVu Sans"));
  // An inch of margin all round, on A4.
  for (const char16_t* margin : {u"TopMargin", u"LeftMargin", u"BottomMargin", u"RightMargin"}) {
    Instance()->PutDouble(margin, 723);
  }
  Put(u"PrintPaperSizeID", 9);
  Put(u"PrintColumnCount", 1);
  Put(u"PrintOrientation", 1);
  // The process id keeps test processes that run side by side from writing to the same file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg-editor-print-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  // A file left from before could pass the checks without anything having been printed.
  std::filesystem::remove(path);
  platform::PrinterSettings file;
  file.outputFile = path;
  sgappshare::CApplicationPrinter::SetSettings(file);
  Open();
  platform::MoveWindow(Host().composite.GetHWND(), 0, 0, 640, 480, true);
  editor->Size(sggui::CSize(640, 480));

  SelectSecondAndThird();
  editor->PrintDirect();
  const std::string selected = OneLine(pdfcheck::Text(path));
  EXPECT_TRUE(Holds(selected, "In the beginning God created")) << selected;
  EXPECT_TRUE(Holds(selected, "face of the deep")) << selected;
  EXPECT_FALSE(Holds(selected, "Let there be light")) << selected;
  const std::string range =
      "Genesis " + std::to_string(starts[1]) + "-" + std::to_string(starts[3] - 2);
  // Checks the end of the title alone, so text in front of the citation is allowed.
  EXPECT_TRUE(pdfcheck::Title(path).ends_with(range)) << pdfcheck::Title(path);

  // Removed so that the second round of checks can only read what the second print wrote.
  std::filesystem::remove(path);
  // An empty selection again stands for the whole document, so both the first and the last
  // paragraph must now be on paper.
  editor->GetBrowserView()->SetSelection(starts[1], starts[1], false, false);
  editor->PrintDirect();
  const std::string whole = OneLine(pdfcheck::Text(path));
  EXPECT_TRUE(Holds(whole, "The First Book of Moses")) << whole;
  EXPECT_TRUE(Holds(whole, "Let there be light")) << whole;
  EXPECT_TRUE(pdfcheck::Title(path).ends_with("Genesis 0-" + std::to_string(starts.back())))
      << pdfcheck::Title(path);
  std::filesystem::remove(path);

  // The preview, closed without a change: the preferences stay as they are.
  const auto store = CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
  ASSERT_NE(store, nullptr);
  const std::vector<std::u16string> keys{
      u"PrintPaperSizeID", u"TopMargin",        u"LeftMargin",       u"BottomMargin",
      u"RightMargin",      u"PrintColumnCount", u"PrintOrientation", u"LineBetweenColumns"};
  std::vector<std::u16string> before;
  for (const std::u16string& key : keys) before.push_back(Instance()->Get(key, u"<none>"));
  platform::Image shown;
  {
    // Set up before the preview is opened, since the window has to be found, pictured and closed
    // while PrintPreview is still running.
    const testsupport::CWindowDriver driver(u"Seitenansicht", [&](platform::WindowHandle found) {
      shown = testsupport::ReadDisplayedWindowWhenPainted(found);
      // Posted and not sent: the message waits in the queue, so the window is closed after this
      // function has returned and the picture is complete.
      platform::PostMessage(found, platform::kWmClose, 0, 0);
    });
    editor->PrintPreview();
    // Without this the test could pass with no preview window having appeared.
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(Instance()->Get(keys[i], u"<none>"), before[i])
        << std::string(keys[i].begin(), keys[i].end());
  }
  std::cout << testsupport::SaveSurface("research-document-editor-print-preview", shown) << "\n";
  // An empty picture would fail here, so the preview was really painted and read.
  EXPECT_GT(shown.width, 100u);
}

}  // namespace
}  // namespace researchbrowserplugin
