// The research area's references and topics documents: what their
// providers write, the links of the topics document (visited marks, the
// addresses of document files, hits whose indices point nowhere), the
// publication fetched once for a reference's missing documents, and the
// link colours.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/documents/linkstyleinfo.h"
#include "app/documents/referencesdatafieldprovider.h"
#include "app/documents/topicsdatafieldprovider.h"
#include "app/internal/resultdocumenttext.h"
#include "app/tests/facadefixture.h"
#include "app/tests/topicsdocumentfuzzing.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "platform/windows/systemmetrics.h"
#include "queryfakes/queryfakes.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/files/fileurl.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/streams/memstream.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/ureexceptions.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace topicsdocuments_test {

using sgutil::TMngPointer;
using ureappframework::CCompositeDocumentStream;
using ureappframework::CCompositeIndexedDocumentBuilder;

// A stream with an empty document and a builder over it; Text() reads the
// finished composite back.
class CComposition {
 public:
  // The order matters: the storage must already hold an empty document when the composite stream
  // is laid over it, and the builder comes last because it writes through that stream.
  CComposition() {
    TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
    fenk::WriteEmptyFENKDocument(*storage, 80, 0);
    m_stream.Reset(new CCompositeDocumentStream(storage, 512, true, 0));
    m_stream->SetLanguage(0);
    builder = std::make_unique<CCompositeIndexedDocumentBuilder>(m_stream);
  }
  // Writes the table of contents into the stream before reopening it, so a test calls this after
  // the provider has written its body, as the last step on the composition.
  fenk::CFENKString Text() {
    builder->WriteTableOfContents();
    TMngPointer<ure::IResearchConfiguration> configuration(
        new compositefixtures::CFakeResearchConfiguration);
    TMngPointer<fenk::IDocument> document;
    TMngPointer<ure::IDocumentIndex> index;
    ureappframework::OpenCompositeIndexedDocument(
        configuration, m_stream, ure::CResearchDocumentProperties(), document, index, nullptr);
    // A composite that cannot be opened gives an empty string, so it shows up as a text mismatch
    // in the calling test.
    if (document == nullptr) return {};
    // The document gives its length in bytes, two for each character, while ReadText takes the
    // buffer's size in characters. The resize then trims the buffer to what was really read.
    fenk::CFENKString text(document->GetTextLength() / 2, u'\0');
    text.resize(document->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0));
    // The terminator of the stream's text.
    while (!text.empty() && text.back() == resultdocument::kEndCode) text.pop_back();
    return text;
  }
  std::unique_ptr<CCompositeIndexedDocumentBuilder> builder;

 private:
  TMngPointer<CCompositeDocumentStream> m_stream;
};

// An id without a string gives empty text rather than a failure, so a test that builds its
// expectation on it should first check that the string is there.
fenk::CFENKString Program(uint16_t id) {
  return fenk::WStringToFENK(sgutil::LoadApplicationString(id).value_or(u""), 0, 1);
}

// Latin text converts whole in these tests.
class TopicsDocuments : public ::testing::Test {
 protected:
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
};

// --- references ----------------------------------------------------------------

// A library whose publications are all missing; counts the fetches.
class CMissingPublicationsLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  // By default the librarian gives an empty answer and resolves only what a test scripts into its
  // resolve member.
  CMissingPublicationsLibrary()
      : librarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {}
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  // Counts before it throws, so a failed fetch is counted too, and leaves the caller's pointer
  // untouched.
  void GetPublication(TMngPointer<ure::IPublication>&, uint32_t) override {
    ++fetched;
    SG_THROW(ure::CPublicationNotAvailableException, u"The publication is not installed.");
  }
  queryfakes::CScriptedLibrarian librarian;
  int fetched = 0;
};

// The citation's identifier carries no real identity here: it holds the number of documents the
// reference should name, which a scripted resolve reads back.
ureapputil::CPublicationCitationItem Reference(const std::u16string& text, int32_t documents) {
  ureapputil::CPublicationCitationItem item;
  item.text = fenk::WStringToFENK(text, 0, 1);
  ure::CPublicationCitationInfo citation;
  citation.SetIdentifier(documents);
  item.citations.push_back(citation);
  return item;
}

TEST_F(TopicsDocuments, AQueryWithoutReferencesGetsTheSentenceAndTheQueryAlone) {
  TMngPointer<ure::ILibrary> library(new CMissingPublicationsLibrary);
  const ureapputil::CPublicationCitationItemList none;
  const fenk::CFENKString query = fenk::WStringToFENK(u"liebe", 0, 1);
  CReferencesDataFieldProvider provider(&none, library, &query, 0, 0);
  CComposition composition;
  // Another field's name leaves the document as it is.
  provider.ProvideDataField(fenk::CFENKString(u"\u0801\u0828\u081D"), *composition.builder);
  // A foreign field name must not even open a segment, so this is checked before the body is
  // written.
  EXPECT_EQ(composition.builder->GetSegmentCount(), 0u);
  provider.ProvideDataField(resultdocument::BodyFieldName(), *composition.builder);
  EXPECT_TRUE(provider.HasContent());
  EXPECT_TRUE(provider.GetIconPositions().empty());
  EXPECT_TRUE(provider.GetLinePositions().empty());
  // Without this check a missing string would shrink the expected text below to the separators and
  // the query, and the sentence itself would go untested.
  ASSERT_FALSE(Program(32084).empty()) << "the program's string";
  EXPECT_EQ(composition.Text(), Program(32084) + u"\uFB68\uFB68" + query);
}

TEST_F(TopicsDocuments, AMissingPublicationIsAskedForOncePerReferenceHoweverManyDocumentsItNames) {
  // The raw pointer gives access to the script and the counter, which the interface does not
  // offer. The managed pointer on the next line owns the object, so the raw one is good only while
  // that lives.
  auto* counting = new CMissingPublicationsLibrary;
  TMngPointer<ure::ILibrary> library(counting);
  // Each citation resolves to as many references as its identifier says. They differ in the first
  // argument alone and share the 7, so Band 1 yields 500 of them for the same missing publication.
  counting->librarian.resolve = [](const ure::CPublicationCitationInfo& citation,
                                   std::vector<ure::CDocumentTextReference>& references) {
    for (int32_t i = 0; i < citation.GetIdentifier(); ++i) references.emplace_back(i, 7, -1, -1);
    return true;
  };
  ureapputil::CPublicationCitationItemList references;
  references.push_back(Reference(u"Band 1", 500));
  references.push_back(Reference(u"Band 2", 3));
  references.push_back(Reference(u"Band 3", 1));
  const fenk::CFENKString text;
  CReferencesDataFieldProvider provider(&references, library, &text, 0, 0);
  CComposition composition;
  provider.ProvideDataField(resultdocument::BodyFieldName(), *composition.builder);
  // Once for each reference, not once for each of the 504 documents.
  EXPECT_EQ(counting->fetched, 3);
  // The headings alone, with a line after the first and the second.
  EXPECT_TRUE(provider.GetIconPositions().empty());
  const std::vector<int32_t> lines = provider.GetLinePositions();
  // Three headings have two gaps between them: no line follows the last one.
  ASSERT_EQ(lines.size(), 2u);
  const fenk::CFENKString body = composition.Text();
  const fenk::CFENKString first = resultdocument::Heading(references[0].text);
  // Positions are byte offsets into the text, hence the character count times two. The first line
  // stands where the first heading ends and the second begins.
  EXPECT_EQ(lines[0], static_cast<int32_t>(first.size() * 2));
  EXPECT_EQ(body, first + resultdocument::Heading(references[1].text) +
                      resultdocument::Heading(references[2].text));
}

// --- topics ------------------------------------------------------------------

// A multimedia set of one audio item (0) and one document file (1) whose
// location is given.
class CMediaData : public ure::IMultimediaData {
 public:
  std::u16string location = u"file:///nowhere/a.pdf";
  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // Item 0 and the others differ in storage kind and major type, and these lead the provider to
    // treat them as audio or as a document file. The multimedia test sees them again as entry
    // kinds 1 and 3.
    storageKind = index == 0 ? 0 : 2;
    majorType = index == 0 ? 0 : 3;
    minorType = 0;
    thirdType = 0;
    firstText = index == 0 ? u"Ton" : u"Heft";
    secondText.clear();
    id = index;
  }
  std::u16string GetItemLocation(uint32_t) override { return location; }
  uint32_t GetItemDataSize(uint32_t) override { return 0; }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return 0; }
  uint32_t ReadItemData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t GetItemCount() override { return 2; }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return true;
  }
  // Sets the next index even when it returns false: from 0 it gives 1 and true, from 1 it gives 2
  // and false. A caller has to go by the result, not by the index.
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    next = index + 1;
    return next < 2;
  }
  // Ids equal indices in this set, so a hit on item 5 finds nothing and gets -1.
  int32_t FindItemById(uint32_t id) override { return id < 2 ? static_cast<int32_t>(id) : -1; }
};

// A set with data alone. Its index and dictionary are reported as absent, and their getters return
// empty pointers to match.
class CMediaManager : public ure::IMultimediaManager {
 public:
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return u"Medien"; }
  fenk::CFENKString GetSymbol() override { return u"mm"; }
  bool HasData() override { return true; }
  bool HasIndex() override { return false; }
  TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  TMngPointer<ure::IMultimediaData> GetData() override { return data; }
  TMngPointer<CMediaData> data{new CMediaData};
};

class CMediaObjects : public ureappframework::content_fakes::CObjects {
 public:
  // The library has this one set, so hits on set 0 find it and a hit on set 99 points nowhere.
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    ureapputil::CMultimediaManagerInfo info;
    info.manager = manager;
    return {info};
  }
  TMngPointer<CMediaManager> manager{new CMediaManager};
};

// Records what the links open, and with which audio device.
class CRecordingHandler : public ureappframework::IResearchDocumentOpenHandler {
 public:
  bool IsAccessibleMode() override { return false; }
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference&, int32_t,
                             int32_t, bool) override {}
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference&) override {}
  void OpenMultimedia(const ObjectsPointer&, const std::u16string&, const std::u16string&,
                      int32_t item, int32_t) override {
    // The item is written as one character counted up from '0', which reads as a digit for items 0
    // to 9 only. The word in front tells a whole collection from a single played item.
    opened.push_back(u"collection " + std::u16string(1, static_cast<char16_t>(u'0' + item)));
  }
  void OpenImageMapLink(const ObjectsPointer&, const ureapputil::CMultimediaMapLinkInfo&,
                        const ManagerPointer&) override {}
  void PlayAudioItem(const ManagerPointer&, int32_t item) override {
    opened.push_back(u"play " + std::u16string(1, static_cast<char16_t>(u'0' + item)));
  }
  void OpenMultipleTargets(const ObjectsPointer&, const std::u16string&) override {}
  void OpenUrlInput(const ObjectsPointer&, const std::u16string& url,
                    const std::u16string&) override {
    // Both overloads record the bare address, so a test cannot tell from the list which of the two
    // was called.
    opened.push_back(url);
  }
  void OpenUrlInput(const std::u16string& url, const std::u16string&) override {
    opened.push_back(url);
  }
  void ReportCitationNotAvailable(const TMngPointer<ure::ILibrary>&,
                                  const ure::CPublicationCitationInfo&) override {}
  void ReportPublicationNotAvailable(uint16_t, const std::u16string&) override {}
  std::vector<std::u16string> opened;
};

// Puts a recording handler in place of the one the provider would make, so that following a link
// plays no sound and opens no window, yet leaves a trace the test can compare.
class CRecordingTopicsProvider : public CTopicsDataFieldProvider {
 public:
  using CTopicsDataFieldProvider::CTopicsDataFieldProvider;
  // One handler serves the provider for its whole life, so the list of opened items grows over
  // successive selections.
  TMngPointer<CRecordingHandler> handler{new CRecordingHandler};
  std::vector<sgmmutil::CWaveOutDevice*> devices;

 protected:
  TMngPointer<ureappframework::IResearchDocumentOpenHandler> MakeOpenHandler(
      const TMngPointer<sgmmutil::CWaveOutDevice>& device) override {
    // Kept as a plain address for comparing identity only; the list does not keep the device
    // alive.
    devices.push_back(device.Get());
    return handler;
  }
};

// Hears what the provider passes on to the browser.
class CBrowserListener : public fenk::ITextLinkEventListener {
 public:
  void LinkEntered(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkExited(const fenk::CTextLink&, const sggui::CPoint&) override {}
  // Of the five events just the selection is recorded, and of the link just its kind.
  void LinkSelected(const fenk::CTextLink& link) override { selected.push_back(link.GetKind()); }
  void LinkMouseMoved(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkMouseDown(const fenk::CTextLink&, const sggui::CPoint&) override {}
  std::vector<int32_t> selected;
};

// Key and display text are the same, so a test can work out the written heading from the key text
// alone.
ureapputil::CLookupItem Topic(const std::u16string& heading,
                              std::vector<ureapputil::CLookupHit> hits) {
  ureapputil::CLookupItem item;
  item.keyText = fenk::WStringToFENK(heading, 0, 1);
  item.displayText = item.keyText;
  item.hits = std::move(hits);
  return item;
}

TEST_F(TopicsDocuments, AQueryWithoutTopicsGetsTheSentenceAndTheQueryAlone) {
  TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CMediaObjects);
  const ureapputil::CLookupItemList none;
  const fenk::CFENKString query = fenk::WStringToFENK(u"liebe", 0, 1);
  CTopicsDataFieldProvider provider(nullptr, platform::kNoWindow, &none, nullptr, objects, &query,
                                    0, {});
  CComposition composition;
  provider.ProvideDataField(resultdocument::BodyFieldName(), *composition.builder);
  EXPECT_TRUE(provider.GetEntryPositions().empty());
  EXPECT_TRUE(provider.GetLinePositions().empty());
  // The layout is the same as for the references document: the program's sentence, two separator
  // characters, then the query as it was typed.
  EXPECT_EQ(composition.Text(), Program(32089) + u"\uFB68\uFB68" + query);
}

TEST_F(TopicsDocuments, MultimediaHitsLinkTheirTitlesAndHitsOfUnknownSetsOrKindsWriteNothing) {
  TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CMediaObjects);
  ureapputil::CLookupItemList topics;
  // Copied from a hit that is valid in every other respect and changed in its kind alone, so
  // nothing else can be the cause of its being left out.
  ureapputil::CLookupHit unknownKind = ureapputil::CLookupHit::Multimedia(0, 0, -1, -1);
  unknownKind.kind = 3;
  topics.push_back(
      Topic(u"Musik", {ureapputil::CLookupHit::Multimedia(0, 0, -1, -1),
                       // A set the library does not have, and an item past the set's.
                       ureapputil::CLookupHit::Multimedia(99, 0, -1, -1),
                       ureapputil::CLookupHit::Multimedia(0, 5, -1, -1), unknownKind}));
  topics.push_back(Topic(u"Heft", {ureapputil::CLookupHit::Multimedia(0, 1, -1, -1)}));
  const fenk::CFENKString text;
  CBrowserListener browser;
  // The list of topics is handed over by address and must outlive the provider. The last step of
  // this test relies on that when it empties the list.
  CRecordingTopicsProvider provider(&browser, platform::kNoWindow, &topics, nullptr, objects, &text,
                                    0, {});
  CComposition composition;
  provider.ProvideDataField(resultdocument::BodyFieldName(), *composition.builder);

  const fenk::CFENKString musik = resultdocument::Heading(topics[0].keyText);
  const fenk::CFENKString heft = resultdocument::Heading(topics[1].keyText);
  // Each hit that is written gives its title and one closing character. The three bad hits after
  // the first leave neither a title nor an empty line.
  EXPECT_EQ(composition.Text(), musik + u"Ton\uFB68" + heft + u"Heft\uFB68");
  const int32_t audio = static_cast<int32_t>(musik.size() * 2);
  // The 4 is "Ton" and its closing character. The file's title therefore starts after the first
  // heading, these four characters and the second heading, all times two for bytes.
  const int32_t file = static_cast<int32_t>((musik.size() + 4 + heft.size()) * 2);
  const std::vector<CTopicsDataFieldProvider::SEntryPosition> entries =
      provider.GetEntryPositions();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].position, audio);
  EXPECT_EQ(entries[0].kind, 1);
  EXPECT_EQ(entries[1].position, file);
  EXPECT_EQ(entries[1].kind, 3);
  // The only line lies between the two topics: 8 bytes past the audio title's start, which is its
  // four characters, and so at the start of the second heading.
  EXPECT_EQ(provider.GetLinePositions(), std::vector<int32_t>{audio + 8});

  // A range that ends at a link's start holds no link; one that reaches
  // into it holds it, unvisited until it was followed.
  std::vector<fenk::CTextLink> links;
  provider.GetLinksOverlappingRange(0, static_cast<uint32_t>(audio), links);
  EXPECT_TRUE(links.empty());
  // The range may reach far past the end of the document; 10000 simply stands for all of it.
  provider.GetLinksOverlappingRange(0, 10000, links);
  ASSERT_EQ(links.size(), 2u);
  // A link covers the title without its closing character, and its end is exclusive: "Ton" takes 3
  // characters or 6 bytes, "Heft" 4 characters or 8 bytes.
  EXPECT_EQ(links[0], fenk::CTextLink(audio, audio + 6, CTopicsDataFieldProvider::kAudioLink, 0));
  EXPECT_EQ(links[1], fenk::CTextLink(file, file + 8, CTopicsDataFieldProvider::kFileLink, 0));
  EXPECT_EQ(links[0].GetFlag(), 0);

  // One selection does three things: it tells the browser's listener, has the handler play item 0,
  // and marks the link as visited, which the next query shows as flag 1.
  provider.LinkSelected(links[0]);
  EXPECT_EQ(browser.selected, std::vector<int32_t>{CTopicsDataFieldProvider::kAudioLink});
  EXPECT_EQ(provider.handler->opened, std::vector<std::u16string>{u"play 0"});
  links.clear();
  // Two bytes, the title's first character, are enough to find the audio link, and the range stops
  // well before the file link.
  provider.GetLinksOverlappingRange(static_cast<uint32_t>(audio), static_cast<uint32_t>(audio) + 2,
                                    links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].GetFlag(), 1);

  // A link of the index's kinds only reaches the browser's own listener.
  provider.LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  EXPECT_EQ(browser.selected.back(), 3);
  EXPECT_EQ(provider.handler->opened.size(), 1u);

  // The view's topics changed under the shown document: a link whose hit
  // is gone opens nothing.
  topics.clear();
  provider.LinkSelected(fenk::CTextLink(audio, audio + 6, CTopicsDataFieldProvider::kAudioLink, 0));
  EXPECT_EQ(provider.handler->opened.size(), 1u);
}

TEST_F(TopicsDocuments, AudioPlaysOnTheViewsDeviceAfterEveryComposition) {
  TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CMediaObjects);
  ureapputil::CLookupItemList topics;
  topics.push_back(Topic(u"Musik", {ureapputil::CLookupHit::Multimedia(0, 0, -1, -1)}));
  const fenk::CFENKString text;
  // Where the platform's device is exclusive, a second one could not be
  // made: every composition shares the view's.
  // (A machine without one gives an empty device: the handler then
  // decides how to play, and still gets the same every time.)
  TMngPointer<sgmmutil::CWaveOutDevice> device;
  try {
    device.Reset(new sgmmutil::CWaveOutDevice());
  } catch (const sgutil::CException&) {
    device.Reset();
  }
  // Each round makes a new provider with a recording handler of its own, so both lists start
  // empty. With exactly one entry expected in each, a leftover or a repeated call would show.
  for (int composition = 0; composition < 5; ++composition) {
    // There is no browser listener here: selecting a link has to work with a null one.
    CRecordingTopicsProvider provider(nullptr, platform::kNoWindow, &topics, nullptr, objects,
                                      &text, 0, device);
    CComposition document;
    provider.ProvideDataField(resultdocument::BodyFieldName(), *document.builder);
    std::vector<fenk::CTextLink> links;
    provider.GetLinksOverlappingRange(0, 10000, links);
    ASSERT_EQ(links.size(), 1u);
    provider.LinkSelected(links[0]);
    EXPECT_EQ(provider.handler->opened, std::vector<std::u16string>{u"play 0"});
    // Compares addresses, so an equal but newly made device would fail. Without a device the
    // expected address is that of the empty pointer.
    EXPECT_EQ(provider.devices, std::vector<sgmmutil::CWaveOutDevice*>{device.Get()});
  }
}

// A file of the test's own in a folder of its own.
class CTemporaryFile {
 public:
  // The folder's name joins the run's seed with this object's address, so two of these objects
  // alive at the same time in one process never share a folder.
  CTemporaryFile() {
    m_folder =
        std::filesystem::temp_directory_path() /
        ("topicsdocuments-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(m_folder);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before a test asks for it.
    std::ofstream(m_folder / "a.pdf") << "%PDF-1.4\n";
  }
  ~CTemporaryFile() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  std::u16string Url() const {
    const std::string path = (m_folder / "a.pdf").string();
    return u"file://" + std::u16string(path.begin(), path.end());
  }
  std::u16string Path() const {
    const std::string path = (m_folder / "a.pdf").string();
    // Sends the bare path through the same conversion that the expected value for the absent file
    // uses, so that both are written in the platform's form.
    return sgutil::FileUrlToPath(std::u16string(path.begin(), path.end()));
  }

 private:
  std::filesystem::path m_folder;
};

TEST(TopicsDocumentAddresses, ADocumentFileOpensWithTheViewersParametersAndItsRecordsDestination) {
  const CTemporaryFile file;
  using Record = CTopicsDataFieldProvider::SDocumentRecord;
  struct SCase {
    const char* name;
    std::u16string location;
    uint8_t type;
    Record record;
    std::u16string expected;
  };
  const std::u16string pdf = file.Path();
  // For a file that exists, any query is cut off and the viewer's parameters are added. A type 3
  // item with a record also gets '&' and the parts the record has: "x" and 3 give
  // nameddest=x&page=3, while "" and 12 give page=12. An empty destination and page 0 are left
  // out. An absent file keeps its plain path, and another scheme gives an empty address.
  const std::vector<SCase> cases = {
      {"destination and page",
       file.Url(),
       3,
       {true, u"x", 3, {}},
       pdf + u"#toolbar=0&navpanes=0&nameddest=x&page=3"},
      {"page alone", file.Url(), 3, {true, u"", 12, {}}, pdf + u"#toolbar=0&navpanes=0&page=12"},
      {"destination alone",
       file.Url(),
       3,
       {true, u"x", 0, {}},
       pdf + u"#toolbar=0&navpanes=0&nameddest=x"},
      {"a record of neither", file.Url(), 3, {true, u"", 0, {}}, pdf + u"#toolbar=0&navpanes=0&"},
      {"an item of type 2", file.Url(), 2, {true, u"x", 3, {}}, pdf + u"#toolbar=0&navpanes=0"},
      {"no record", file.Url(), 3, {}, pdf + u"#toolbar=0&navpanes=0"},
      {"a query after the name", file.Url() + u"?x", 2, {}, pdf + u"#toolbar=0&navpanes=0"},
      {"a query within the last characters",
       file.Url() + u"?abcdef",
       2,
       {},
       pdf + u"#toolbar=0&navpanes=0"},
      {"a file that is not there",
       u"file:///nowhere/b.pdf?x",
       3,
       {true, u"x", 3, {}},
       sgutil::FileUrlToPath(u"/nowhere/b.pdf")},
      {"another scheme", u"mmlink://a.pdf", 3, {true, u"x", 3, {}}, u""},
  };
  for (const SCase& c : cases) {
    // Names the case in a failure's message, since all cases share the one expectation below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CTopicsDataFieldProvider::DocumentAddress(c.location, c.type, c.record), c.expected);
  }
}

// --- link colours ------------------------------------------------------------

class LinkColours : public apptest::FacadeTest {};

TEST_F(LinkColours, StateFourShowsInTheTextColourAndTheFlagMattersOnlyInAccessibleMode) {
  CLinkStyleInfo usual(false);
  CLinkStyleInfo highContrast(true);
  const sggui::CLinkColors normal = usual.GetLinkColors(0);
  const sggui::CLinkColors four = usual.GetLinkColors(4);
  // For state 0 the three foregrounds are compared between the two modes and must agree;
  // backgrounds are not compared here.
  EXPECT_EQ(normal.GetNormal().GetForeground(),
            highContrast.GetLinkColors(0).GetNormal().GetForeground());
  EXPECT_EQ(normal.GetHovered().GetForeground(),
            highContrast.GetLinkColors(0).GetHovered().GetForeground());
  EXPECT_EQ(normal.GetFlagged().GetForeground(),
            highContrast.GetLinkColors(0).GetFlagged().GetForeground());
  // State 4 differs only in the colour of a link not yet followed.
  EXPECT_EQ(four.GetHovered().GetForeground(), normal.GetHovered().GetForeground());
  EXPECT_EQ(four.GetFlagged().GetForeground(), normal.GetFlagged().GetForeground());
  // The expected colour is read from the system rather than written down, so the test holds under
  // whatever colours the desktop uses.
  EXPECT_EQ(four.GetNormal().GetForeground(),
            sggui::CColor::FromPlatformColor(platform::GetSysColor(platform::kColorWindowText)));
  EXPECT_TRUE(four.GetNormal().HasForeground());
  EXPECT_FALSE(four.GetNormal().HasBackground());

  CImageLinkStyleInfo image(false);
  // The image style keeps the same colours by index: 2 matches the link not yet followed and 3 the
  // flagged one. State 4 changes index 2 alone, just as it does for text links.
  EXPECT_EQ(image.GetStyle(0).GetColor(2), normal.GetNormal().GetForeground());
  EXPECT_EQ(image.GetStyle(4).GetColor(2), four.GetNormal().GetForeground());
  EXPECT_EQ(image.GetStyle(4).GetColor(3), normal.GetFlagged().GetForeground());
}

}  // namespace topicsdocuments_test

namespace topicsdocuments_fuzz_test {

// The fuzz target's body over inputs of a fixed generator.
class TopicsDocumentFuzzInputs : public ::testing::Test {
 protected:
  fenksystem::CConversionFENKSystem m_system{fenkunit::LatinConversionTables()};
};

TEST_F(TopicsDocumentFuzzInputs, RandomHitsAndContentBlocksComposeAndEveryLinkFollows) {
  // The start value is fixed and the state runs on from one input to the next, so every run sees
  // the same bytes, but an input can only be rebuilt by generating those before it.
  uint32_t state = 12345;
  for (int input = 0; input < 300; ++input) {
    // Lengths run from 8 to 104 bytes and then start over: input 96 has 104, input 97 has 8 again.
    // The 300 inputs pass through the lengths about three times, with different bytes each time.
    std::vector<uint8_t> bytes(static_cast<size_t>(input % 97) + 8);
    for (uint8_t& byte : bytes) {
      // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. The
      // byte is taken from bits 16 to 23 because the lowest bits of such a generator repeat after
      // very few steps.
      state = state * 1103515245u + 12345u;
      byte = static_cast<uint8_t>(state >> 16);
    }
    SCOPED_TRACE(input);
    // An expectation rather than an assertion, so one failing input does not keep the later ones
    // from running.
    EXPECT_TRUE(topicsfuzzing::FuzzTopicsDocument(bytes.data(), bytes.size()));
  }
}

}  // namespace topicsdocuments_fuzz_test
