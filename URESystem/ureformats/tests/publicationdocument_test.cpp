// Documents assembled from a publication file: text, preface, edit history,
// repair; and the read-only edit history and modification table of a
// document read straight from the file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codecwriters/mtec3encoder.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documenteparagraph.h"
#include "fenkbase/document/documentstream.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenksystem/testfenksystem.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/streams.h"
#include "librarywriter/titlesindexwriter.h"
#include "sgutil/streams/memstream.h"
#include "ureformats/publication/pubfileehistory.h"
#include "ureformats/publication/publicationfile.h"

namespace ure::tests {
namespace publicationdocument_test {

using librarywriter::CPublicationWriter;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr uint16_t kLanguage = 7;
const fenk::CFENKString kSymbol = u"\x0810\x0811";
// A language below the count of languages that the languages file leaves
// undefined.
constexpr uint16_t kUndefinedLanguage = 3;

// The languages information that names the publications' language,
// registered anew for every test: tests of other files run over FENK
// systems of their own and leave a stopped one behind.
class CWithTestFENKSystem : public testing::Test {
 protected:
  CWithTestFENKSystem() { fenksystem::CTestFENKSystem::Install().SetLanguage(kLanguage, kSymbol); }
};
using PublicationDocument = CWithTestFENKSystem;
using PubFileEHistory = CWithTestFENKSystem;

std::unique_ptr<CPublicationFile> Open(const std::string& bytes) {
  return std::make_unique<CPublicationFile>(librarywriter::BufferOver(bytes));
}

// Two paragraphs of 3 and 2 codes, the text that fits them, and a preface
// of the level with that table and a string area.
const std::u16string kText =
    u"abc\xFB68"
    u"d\xFB6A";
std::string Text() { return fenkdocument::CodeBytes(kText); }
std::string ParagraphTable(uint16_t first = 4, uint16_t second = 2) {
  return fenkdocument::ParagraphTable({{first, 1, 0, {}, {}}, {second, 2, 0, {}, {}}});
}
std::string Preface(uint16_t level, const std::string& table) {
  return librarywriter::Preface(level, {{0, table}, {26, std::string(4, 'S')}});
}

// The document read from the publication, opened as a document stream.
struct SRead {
  SRead(CPublicationFile& file, uint32_t document, bool withPreface) {
    result = file.ReadDocument(document, storage, withPreface);
    if (result)
      stream =
          std::make_unique<fenk::TDocumentStream<fenk::IDocumentStream>>(storage, 512, true, 0);
  }
  std::u16string Text() {
    std::u16string codes(stream->GetLength() / 2, u'\0');
    stream->Seek(0, sgutil::kSeekFromBegin);
    stream->Read(codes.data(), stream->GetLength());
    return codes;
  }
  bool result = false;
  sgutil::TMemStream<char> storage;
  std::unique_ptr<fenk::TDocumentStream<fenk::IDocumentStream>> stream;
};

std::string TitlesIndex() {
  librarywriter::CTitlesIndexWriter titles;
  titles.AddDocument(titles.AddProgram(std::string("\x00\x01", 2)), {titles.AddText(u"Title")});
  return titles.Build();
}

TEST_F(PublicationDocument, WithoutAPrefaceGetsTitlesAndLanguage) {
  CPublicationWriter writer;
  writer.SetLanguage(kLanguage);
  writer.AddDocument("doc", Text());
  writer.SetChunk(1, TitlesIndex());
  writer.SetChunk(9, librarywriter::PrefaceArchiveChunk({Preface(80, ParagraphTable())}));
  const auto file = Open(writer.Build());
  SRead read(*file, 0, false);
  ASSERT_TRUE(read.result);
  EXPECT_EQ(read.Text(), kText);
  EXPECT_EQ(read.stream->GetLevel(), 90);
  EXPECT_EQ(read.stream->GetLanguage(), kLanguage);
  fenk::IDocumentEHistory& history = read.stream->GetEditHistory();
  EXPECT_EQ(history.GetTitle(), u"\xFBA0Title\xFBA1");
  // A title that begins bracketed brackets the description too.
  EXPECT_EQ(history.GetDescription(), u"\xFBA0Title\xFBA1");
  EXPECT_EQ(history.GetLanguageSymbol(), kSymbol);
  EXPECT_FALSE(history.IsReadOnly());
  EXPECT_EQ(read.stream->GetParagraphsOfArea0().GetParagraphCount(), 0u);
  EXPECT_EQ(read.stream->GetAreaLength(26), 0u);

  // What the document object makes of it.
  fenk::CDocument document(read.stream.get());
  const fenk::IDocumentProperties& properties = *document.GetProperties();
  EXPECT_EQ(properties.GetMarkedTitle(), u"\xFBA0Title\xFBA1");
  EXPECT_EQ(properties.GetTitle(), u"Title");
  EXPECT_EQ(properties.GetLanguage(), kLanguage);
  std::u16string text(kText.size(), u'\0');
  EXPECT_EQ(document.ReadText(text.data(), static_cast<uint32_t>(text.size()), 0), kText.size());
  EXPECT_EQ(text, kText);

  // A language that the languages information does not have fails the
  // read, and leaves no partial document behind.
  CPublicationWriter unknown;
  unknown.SetLanguage(1000);
  unknown.AddDocument("doc", Text());
  const auto unknownFile = Open(unknown.Build());
  sgutil::TMemStream<char> target;
  EXPECT_THROW(unknownFile->ReadDocument(0, target, false), fenk::CInvalidLanguageIndexException);
  EXPECT_EQ(target.GetLength(), 0u);
}

TEST_F(PublicationDocument, WithAPrefaceGetsItsAreasAndLevel) {
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(kText);
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    CPublicationWriter writer;
    if (compressed) {
      writer.SetFlags(1);
      writer.SetChunk(8, dictionary.Context());
      writer.AddDocument("doc", dictionary.Encode(kText));
    } else {
      writer.AddDocument("doc", Text());
    }
    writer.SetChunk(9, librarywriter::PrefaceArchiveChunk({Preface(80, ParagraphTable())}));
    const auto file = Open(writer.Build());
    SRead read(*file, 0, true);
    ASSERT_TRUE(read.result);
    EXPECT_EQ(read.Text(), kText);
    EXPECT_EQ(read.stream->GetLevel(), 80);
    fenk::IDocumentEParagraph& paragraphs = read.stream->GetParagraphsOfArea0();
    ASSERT_EQ(paragraphs.GetParagraphCount(), 2u);
    EXPECT_EQ(paragraphs.GetParagraphStart(1), 8u);
    EXPECT_EQ(read.stream->GetAreaLength(26), 4u);
    EXPECT_EQ(read.stream->GetAreaLength(9), 0u);

    // The document object reads the text and answers paragraphs from the
    // preface's table: "abc" and its end code, then "d" and the end code.
    fenk::CDocument document(read.stream.get());
    std::u16string text(kText.size(), u'\0');
    EXPECT_EQ(document.ReadText(text.data(), static_cast<uint32_t>(text.size()), 0), kText.size());
    EXPECT_EQ(text, kText);
    EXPECT_EQ(document.GetParagraphStart(4), 0u);
    EXPECT_EQ(document.GetParagraphStart(10), 8u);
    EXPECT_EQ(document.GetParagraphStyle(10), 2);
  }
}

TEST_F(PublicationDocument, APrefaceThatMisfitsItsTextIsReduced) {
  struct SCase {
    const char* name;
    uint16_t level;
    std::string table;
    bool reduced;
  };
  const SCase cases[] = {
      // The table's last paragraph ends at 10 bytes, the text at 12.
      {"too short, level 80", 80, ParagraphTable(4, 1), true},
      {"too long, level 80", 80, ParagraphTable(4, 3), true},
      // At level 90 there is nothing to reduce.
      {"too short, level 90", 90, ParagraphTable(4, 1), false},
      {"fitting", 80, ParagraphTable(), false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPublicationWriter writer;
    writer.AddDocument("doc", Text());
    writer.SetChunk(9, librarywriter::PrefaceArchiveChunk({Preface(c.level, c.table)}));
    const auto file = Open(writer.Build());
    SRead read(*file, 0, true);
    ASSERT_TRUE(read.result);
    EXPECT_EQ(read.Text(), kText);
    EXPECT_EQ(read.stream->GetLevel(), c.reduced ? 90 : c.level);
    EXPECT_EQ(read.stream->GetAreaLength(0), c.reduced ? 0u : c.table.size());
  }
}

TEST_F(PublicationDocument, ReadsCompressedPrefaces) {
  const std::string preface = Preface(80, ParagraphTable());
  std::u16string units;
  for (size_t i = 0; i < preface.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<uint8_t>(preface[i]) |
                                          static_cast<uint8_t>(preface[i + 1]) << 8));
  }
  const auto dictionary = codecwriters::CMtec3Dictionary::FitTo(units);
  CPublicationWriter writer;
  writer.AddDocument("doc", Text());
  writer.SetChunk(9, librarywriter::PrefaceArchiveChunk({preface}, &dictionary));
  const auto file = Open(writer.Build());
  SRead read(*file, 0, true);
  ASSERT_TRUE(read.result);
  EXPECT_EQ(read.stream->GetParagraphsOfArea0().GetParagraphCount(), 2u);
  EXPECT_EQ(read.stream->GetLevel(), 80);

  // A stated decoded length that the codes do not give.
  const std::string archive = librarywriter::PrefaceArchiveChunk({preface}, &dictionary);
  CPublicationWriter wrong;
  wrong.AddDocument("doc", Text());
  std::string bad = archive;
  // The decoded length is the first 4 bytes of the preface data, right
  // after the one end offset at the end of the directory.
  const size_t decodedAt = 1 + 2 + 4 + 4 + dictionary.Context().size() + 4;
  bad[decodedAt] = static_cast<char>(bad[decodedAt] + 100);
  wrong.SetChunk(9, bad);
  const auto wrongFile = Open(wrong.Build());
  sgutil::TMemStream<char> target;
  EXPECT_THAT([&] { wrongFile->ReadDocument(0, target, true); },
              ThrowsMessage<CPublicationFileFormatException>(HasSubstr(
                  "Decoded archive length does not match .PUB file original archive length.")));
  EXPECT_EQ(target.GetLength(), 0u);
}

TEST_F(PublicationDocument, RefusesDamagedArchivesAndLeavesNoPartialDocument) {
  const std::string good = Preface(80, ParagraphTable());
  struct SCase {
    const char* name;
    std::string chunk;
    const char* message;
  };
  const SCase cases[] = {
      {"another version", librarywriter::PrefaceArchiveChunk({good}, nullptr, std::nullopt, 2),
       "Invalid preface archive version."},
      {"another count", librarywriter::PrefaceArchiveChunk({good, good}),
       "Archived preface count does not match document count."},
      {"an area past the preface",
       librarywriter::PrefaceArchiveChunk({good.substr(0, good.size() - 1)}), "is cut short"},
      {"a level alone", librarywriter::PrefaceArchiveChunk({good.substr(0, 2)}), "is cut short"},
      {"the text's area",
       librarywriter::PrefaceArchiveChunk({librarywriter::Preface(80, {{49, "ab"}})}),
       "cannot take"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPublicationWriter writer;
    writer.AddDocument("doc", Text());
    writer.SetChunk(9, c.chunk);
    const auto file = Open(writer.Build());
    sgutil::TMemStream<char> target;
    target.Write("old", 3);
    EXPECT_THAT([&] { file->ReadDocument(0, target, true); },
                ThrowsMessage<CPublicationFileFormatException>(HasSubstr(c.message)));
    EXPECT_EQ(target.GetLength(), 0u);
    // A directory that failed is read again next time.
    EXPECT_THROW(file->ReadDocument(0, target, true), CPublicationFileFormatException);
  }
}

TEST_F(PublicationDocument, ADocumentWithoutTextIsNotWritten) {
  CPublicationWriter writer;
  librarywriter::SPublicationDocument empty;
  empty.name = "empty";
  writer.AddDocument(empty);
  const auto file = Open(writer.Build());
  sgutil::TMemStream<char> target;
  target.Write("old", 3);
  EXPECT_FALSE(file->ReadDocument(0, target, true));
  EXPECT_EQ(target.GetLength(), 3u);
  EXPECT_THROW(file->ReadDocument(1, target, true), CDocumentInvalidIndexException);
}

TEST_F(PubFileEHistory, AnswersFromThePublicationAndRefusesChanges) {
  CPublicationWriter writer;
  writer.SetLanguage(kUndefinedLanguage);
  writer.AddDocument("doc", Text());
  writer.SetChunk(1, TitlesIndex());
  const librarywriter::Guid id = {9, 8, 7};
  writer.SetChunk(10, librarywriter::PublicationModificationChunk(id));
  const auto file = Open(writer.Build());
  CPubFileEHistory history(*file, 0);
  EXPECT_EQ(history.GetTitle(), u"\xFBA0Title\xFBA1");
  EXPECT_EQ(history.GetDescription(), u"");
  EXPECT_TRUE(history.IsReadOnly());
  // The publication's language has no symbol here: each call asks again.
  fenksystem::CTestFENKSystem& system = fenksystem::CTestFENKSystem::Install();
  int asked = system.GetLanguageRequests();
  EXPECT_EQ(history.GetLanguageSymbol(), u"");
  EXPECT_EQ(history.GetLanguageSymbol(), u"");
  EXPECT_EQ(system.GetLanguageRequests() - asked, 2);
  history.Reload();
  const fenk::CFENKString text = u"x";
  const struct {
    const char* message;
    std::function<void()> call;
  } setters[] = {
      {"EHistory: SetTitle ", [&] { history.SetTitle(text); }},
      {"EHistory: SetDescription ", [&] { history.SetDescription(text); }},
      {"EHistory: SetStatus ", [&] { history.SetStatus(text); }},
      {"EHistory: SetWriter ", [&] { history.SetWriter(text); }},
      {"EHistory: SetRewriter ", [&] { history.SetRewriter(text); }},
      {"EHistory: SetSecretary ", [&] { history.SetSecretary(text); }},
      {"EHistory: SetLanguageSymbol ", [&] { history.SetLanguageSymbol(text); }},
      {"EHistory: SetReadOnly ", [&] { history.SetReadOnly(false); }},
      {"EHistory: CreateAndSetUUIDs ", [&] { history.CreateAndSetUUIDs(); }},
      {"EHistory: SetContentID ", [&] { history.SetContentID(text); }},
      {"EHistory: SetFileID ", [&] { history.SetFileID(text); }},
      {"EHistory: Commit ", [&] { history.Commit(); }},
  };
  for (const auto& setter : setters) {
    SCOPED_TRACE(setter.message);
    EXPECT_THAT(setter.call,
                ThrowsMessage<sgutil::CNotSupportedException>(HasSubstr(setter.message)));
  }

  // One whose language has a symbol asks once and keeps it; a file without
  // titles gives empty titles and asks for them again.
  CPublicationWriter named;
  named.SetLanguage(kLanguage);
  named.AddDocument("doc", Text());
  const auto namedFile = Open(named.Build());
  CPubFileEHistory namedHistory(*namedFile, 0);
  asked = system.GetLanguageRequests();
  EXPECT_EQ(namedHistory.GetLanguageSymbol(), kSymbol);
  EXPECT_EQ(namedHistory.GetLanguageSymbol(), kSymbol);
  EXPECT_EQ(system.GetLanguageRequests() - asked, 1);
  EXPECT_EQ(namedHistory.GetTitle(), u"");

  CPublicationModificationTable table(*file, 0);
  const fenk::CModificationInfo own = file->GetPublicationModificationInfo();
  table.SetModificationInfo(fenk::CModificationInfo());
  EXPECT_EQ(table.GetModificationInfo(), own);
  EXPECT_THROW(CPublicationModificationTable(*file, 1).GetModificationInfo(),
               CDocumentInvalidIndexException);
}

}  // namespace publicationdocument_test
}  // namespace ure::tests
