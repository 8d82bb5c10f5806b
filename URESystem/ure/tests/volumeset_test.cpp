/*
 * Checks that a volume set joins several publications into one whose documents are numbered
 * straight through its volumes. The tests write small volume files, open them as members and pass
 * them to OpenSet, which also writes the set's own file. That file gives the structure (document
 * counts, runs, keyword places), while the titles and keywords shown come from the members, so the
 * two descriptions have to agree. Later tests turn to outline documents, unavailable members and
 * the manager over the volumes' multimedia.
 */
#include "ure/publication/volumeset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/multimediawriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/testentrycleaner.h"
#include "librarywriter/titlesindexwriter.h"
#include "publicationtestfile.h"
#include "testenvironment/messageof.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/multimediamanager.h"
#include "ure/publication/publication.h"
#include "ure/ureexceptions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "volumesettestfile.h"

namespace ure::tests {
namespace {

using testenvironment::MessageOf;
using ::testing::ElementsAre;
using uretest::VolumeFile;

// Expected titles and keywords go through the same LatinCodes as the stored ones, whereas symbols
// such as u"V2" are compared as plain literals.
std::u16string L(const char* ascii) { return fenkunit::LatinCodes(ascii); }

// "A", a marked "b", "c".
const std::u16string kMarked = L("A") + u'\xFB50' + L("b") + u'\xFB51' + L("c");

// Volume 0 holds documents 0 to 2 of the set, volume 1 documents 3 and 4.
// The table of contents (level 2, in runs) has a heading without
// documents, then one entry per volume; keyword 0 has no place, keyword 1
// shows volume 0's keyword, keyword 2 volume 1's.
uretest::SVolumeSetContents TwoVolumes() {
  uretest::SVolumeSetContents contents;
  contents.volumeNames = {u"V1", u"V2"};
  // These counts match the three and two titles that TwoMembers writes, so volume 1 starts at
  // document 3 of the set.
  contents.volumeCounts = {3, 2};
  // VolumeSetFile turns the runs into the running totals 0, 3 and 5, and leads documents 0 to 2 to
  // the value 2 and documents 3 and 4 to 3, each one above the entry's index.
  contents.runs = {{}, {0, 1, 2}, {3, 4}};
  contents.keywords = {{{0}, {}}, {{1}, {{0, 0}}}, {{2}, {{1, 0}}}};
  return contents;
}

// An English collation of the letters A to Z, as the find-as-you-type
// sets need.
fenkunit::SAlphabet Letters() {
  fenkunit::SAlphabet alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) {
    // L takes a C string, so each letter needs its terminating zero. For 'C' the sum 67 - 65 + 97
    // gives 99, 'c'.
    const char lower[] = {static_cast<char>(c - 'A' + 'a'), 0};
    const char upper[] = {c, 0};
    alphabet.letters.push_back(fenkunit::ItemLine({L(upper), L(lower)}));
  }
  return alphabet;
}

class VolumeSet : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the system files are in place before a
  // test's body opens its publications.
  VolumeSet() {
    m_folder.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
    m_folder.Unit().WriteLanguageFile(u"ENG", u"ALPHABET",
                                      fenkunit::TextDocument(fenkunit::AlphabetText(Letters())));
  }
  // release() detaches the publication from the owner that Open returns and the managed pointer
  // takes it over, so the test and the set can hold the same object.
  sgutil::TMngPointer<IPublication> PutVolume(const std::string& name, const std::string& bytes) {
    return sgutil::TMngPointer<IPublication>(m_folder.Open(name, bytes).release());
  }
  // Each call writes and opens both volumes again, so a test that compares a member's pointer with
  // the set's must keep the vector it passed to OpenSet.
  std::vector<sgutil::TMngPointer<IPublication>> TwoMembers() {
    return {PutVolume("V1", VolumeFile({L("Alpha"), L("Beta"), L("Delta")}, {L("Aa")})),
            PutVolume("V2", VolumeFile({L("Gamma"), L("Omega")}, {kMarked}))};
  }
  // Writes the set's file before constructing the set, because the constructor looks it up by the
  // symbol CW and throws when there is none. A second call replaces the file with the new
  // contents.
  std::unique_ptr<CVolumeSet> OpenSet(
      const uretest::SVolumeSetContents& contents,
      const std::vector<sgutil::TMngPointer<IPublication>>& volumes) {
    m_folder.Research().Put("RESEARCH", "CW.SET", uretest::VolumeSetFile(contents));
    return std::make_unique<CVolumeSet>(m_folder.GetSession(), u"RESEARCH", u"", u"CW",
                                        CPublicationReference(6, 9), volumes);
  }

  // The publications and sets of a test are locals of its body, so they are gone before this
  // folder and its session are destroyed.
  uretest::CPublicationFolder m_folder;
};

TEST_F(VolumeSet, NumbersTheDocumentsOfItsVolumesInVolumeOrder) {
  const auto members = TwoMembers();
  const auto set = OpenSet(TwoVolumes(), members);
  EXPECT_EQ(set->GetVolumeCount(), 2u);
  EXPECT_EQ(set->GetDocumentCount(), 5u);
  fenk::CFENKString title;
  // The set's file stores no document titles, so Gamma has to come from V2, as its document 3 - 3
  // = 0.
  set->GetDocumentTitle(3, title);
  EXPECT_EQ(title, L("Gamma"));
  uint32_t volume = 9;
  uint32_t document = 9;
  // Volume 0 takes documents 0 to 2, so document 4 is document 4 - 3 = 1 of volume 1. Starting
  // both results at 9 shows that they are written.
  set->GetVolumeOfDocument(4, volume, document);
  EXPECT_EQ(std::make_pair(volume, document), std::make_pair(1u, 1u));
  // With five documents, 5 is the first number out of range; likewise 2 is the first invalid
  // volume below.
  EXPECT_THROW(set->GetVolumeOfDocument(5, volume, document), CDocumentInvalidIndexException);
  EXPECT_THROW(set->GetDocumentTitle(5, title), CDocumentInvalidIndexException);

  std::u16string symbol;
  set->GetVolumeSymbol(symbol, 1);
  EXPECT_EQ(symbol, u"V2");
  EXPECT_THROW(set->GetVolumeSymbol(symbol, 2), CVolumeInvalidIndexException);
  EXPECT_THROW(set->GetVolumeYear(2), CVolumeInvalidIndexException);
  EXPECT_EQ(set->GetVolume(1).Get(), members[1].Get());
  EXPECT_EQ(set->GetTitle(), u"Collected Works");
  // No display title in the file: the short title stands in.
  EXPECT_EQ(set->GetDisplayTitle(), u"Works");
  EXPECT_EQ(set->GetYear(), 1990);
}

TEST_F(VolumeSet, AnswersItsTableOfContentsAndKeywordsThroughTheVolumes) {
  const auto set = OpenSet(TwoVolumes(), TwoMembers());
  // Both positions are on level 2 and differ in the mode, their second number. Either mode leads a
  // document to the run that holds it.
  const IPublicationTOC::CPosition runs{2, 2, 0};
  const IPublicationTOC::CPosition single{2, 1, 0};
  EXPECT_EQ(set->GetEntryCount(runs), 3u);
  // The old text shows that the heading's empty text overwrites the string instead of leaving it
  // alone.
  fenk::CFENKString text = u"old";
  set->GetEntryText(0, runs, text);
  EXPECT_EQ(text, u"");
  set->GetEntryText(2, runs, text);
  EXPECT_EQ(text, L("Gamma"));
  // A volume's format texts compose the lines of its documents.
  const auto formatted = OpenSet(
      TwoVolumes(),
      {PutVolume("V1", VolumeFile({L("Alpha"), L("Beta"), L("Delta")}, {L("Aa")})),
       PutVolume("V2", VolumeFile({L("Gamma"), L("Omega")}, {kMarked}, {u'[', u'\xFB8D', u']'}))});
  // Entry 2 holds V2's documents, so V2's format applies and the title takes the place of the code
  // between the brackets. V1 was written without a format, so entry 1 stays plain Alpha.
  EXPECT_EQ(formatted->GetEntryFormat(2, runs), (std::u16string{u'[', u'\xFB8D', u']'}));
  formatted->GetEntryText(2, runs, text);
  EXPECT_EQ(text, u"[" + L("Gamma") + u"]");
  formatted->GetEntryText(1, runs, text);
  EXPECT_EQ(text, L("Alpha"));
  // The heading lies inside the searched entries and shows as empty.
  std::vector<uint32_t> entries;
  EXPECT_FALSE(set->FindTitles(L("Aa"), runs, entries));
  EXPECT_TRUE(set->FindTitles(L("Gamma"), runs, entries));
  EXPECT_THAT(entries, ElementsAre(2));
  // In this mode entry 1 is reported three times, as many times as its run has documents.
  EXPECT_TRUE(set->FindTitles(L("Alpha"), single, entries));
  EXPECT_THAT(entries, ElementsAre(1, 1, 1));

  EXPECT_EQ(set->GetKeywordCount(), 3u);
  // The set's file stores the text "k" for each keyword, but keyword 0 has no place in a volume
  // and shows as empty. Keyword 2 has the place {1, 0} and shows keyword 0 of volume 1.
  set->GetKeyword(0, text);
  EXPECT_EQ(text, u"");
  set->GetKeyword(2, text);
  EXPECT_EQ(text, kMarked);
  // The marked span is shown but matched without.
  uint32_t keyword = 9;
  // Without the marked "b", "AbC"-like spans do not count: kMarked is compared as "Ac".
  EXPECT_TRUE(set->FindKeyword(L("Ac"), keyword));
  EXPECT_EQ(keyword, 2u);
  EXPECT_TRUE(set->FindKeyword(L("Aa"), keyword));
  EXPECT_EQ(keyword, 1u);
  // Cleaned: the entries are compared as the cleaner's level 1 leaves them.
  const librarywriter::CTestEntryCleaner cleaner(
      {librarywriter::CTestEntryCleaner::RemoveCodes(L("a"))});
  // The text searched for is given already cleaned: without its "a"s, Gamma is "Gmm". The keyword
  // "Ac" has no small "a" to lose.
  EXPECT_TRUE(set->FindCleanedTitles(L("Gmm"), runs, cleaner, entries));
  EXPECT_THAT(entries, ElementsAre(2));
  EXPECT_TRUE(set->FindCleanedKeyword(L("Ac"), cleaner, keyword));
  EXPECT_EQ(keyword, 2u);
  // The element put in beforehand shows that positions are appended: the call returns the 1 it
  // added while the vector grows to 2.
  std::vector<IPublicationTOC::CPosition> positions = {{7, 7, 7}};
  EXPECT_EQ(set->GetKeywordPositions(2, positions), 1u);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[1].first, 2);
  EXPECT_EQ(positions[1].second, -1);
}

TEST_F(VolumeSet, UsesNoMoreVolumesThanBothTheFileAndTheMembersGive) {
  uretest::SVolumeSetContents contents = TwoVolumes();
  contents.volumeNames.push_back(u"V3");
  // The file now promises 3 + 2 + 4 = 9 documents, but just two members are given. Document 6
  // would lie in the third volume, so it has to be refused.
  contents.volumeCounts.push_back(4);
  const auto set = OpenSet(contents, TwoMembers());
  EXPECT_EQ(set->GetVolumeCount(), 2u);
  EXPECT_EQ(set->GetDocumentCount(), 5u);
  uint32_t volume = 0;
  uint32_t document = 0;
  EXPECT_THROW(set->GetVolumeOfDocument(6, volume, document), CDocumentInvalidIndexException);
  std::u16string symbol;
  EXPECT_THROW(set->GetVolumeSymbol(symbol, 2), CVolumeInvalidIndexException);
  // Its location information merges the two members'.
  EXPECT_NO_THROW(set->GetLocationInfo());
}

// A volume of two documents whose indexes hold a chapter of two verses;
// the first document's also a division of its paragraphs.
std::string OutlineVolume() {
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(0);
  // The order matters to the test below: document 0 gets the division and document 1 does not.
  for (const bool divided : {true, false}) {
    librarywriter::CDocumentIndexWriter index;
    librarywriter::SIndexedChapter chapter;
    chapter.number = 1;
    chapter.length = 8;
    // The two verses cover the chapter's length of 8 as 0 to 4 and 4 to 8, the same length as the
    // document's text.
    chapter.verses = {{1, 0, 4}, {2, 4, 4}};
    index.AddChapter(chapter);
    // This area is the one difference between the two documents, so it alone accounts for their
    // different outline answers.
    if (divided) {
      librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
      paragraphs.AddDivision(0, 1);
      paragraphs.AddParagraph(8, librarywriter::indexsegment::CParagraphBody().Plain(1));
      index.AddRawArea(1, paragraphs.Build());
    }
    librarywriter::SPublicationDocument document;
    document.name = "outline";
    document.segments = {{0, uretest::TextBytes(8)}, {1, index.Build()}};
    writer.AddDocument(document);
  }
  return writer.Build();
}

TEST_F(VolumeSet, AsksTheVolumeHoldingADocumentWhetherItIsAnOutline) {
  const std::vector<sgutil::TMngPointer<IPublication>> members = {
      PutVolume("V1", VolumeFile({L("Alpha"), L("Beta"), L("Delta")}, {})),
      PutVolume("V2", OutlineVolume())};
  // The set goes into a managed pointer so that the rows can hold it beside a plain volume and ask
  // both through the same interface. Documents 3 and 4 of the set are V2's 0 and 1, and must
  // answer alike.
  const sgutil::TMngPointer<IPublication> set(OpenSet(TwoVolumes(), members).release());
  const struct {
    sgutil::TMngPointer<IPublication> publication;
    uint32_t document;
    bool outline;
  } rows[] = {{members[1], 0, true},
              {members[1], 1, false},
              {set, 3, true},
              {set, 4, false},
              {set, 0, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.document);
    EXPECT_EQ(row.publication.DynamicCast<IOutlinePublication>()->IsOutlineDocument(row.document),
              row.outline);
  }
}

TEST_F(VolumeSet, AMissingFileOrMemberLeavesTheSetUnavailable) {
  EXPECT_THROW(
      CVolumeSet(m_folder.GetSession(), u"RESEARCH", u"", u"NONE", CPublicationReference(6, 9), {}),
      CPublicationNotAvailableException);
  std::vector<sgutil::TMngPointer<IPublication>> members = TwoMembers();
  // Empties the second pointer while the vector keeps two elements, so the set finds a null member
  // and not a shorter list.
  members[1].Release();
  EXPECT_EQ(MessageOf<CPublicationNotAvailableException>([&] { OpenSet(TwoVolumes(), members); }),
            "A publication in the volume set is unavailable.");
}

TEST_F(VolumeSet, KeepsOneManagerOverTheMultimediaOfItsVolumes) {
  // Only the first volume has multimedia files.
  librarywriter::CMultimediaDataWriter data;
  data.keyText = L("PICS");
  data.idText = L("Pictures");
  // Both files are put before TwoMembers opens the volumes, and under V1's name, so V2 has no
  // media.
  m_folder.Research().Put("RESEARCH", "V1.mmdb", data.Build());
  m_folder.Research().Put("RESEARCH", "V1.mmrx", librarywriter::CMultimediaIndexWriter().Build());
  const auto members = TwoMembers();
  const auto set = OpenSet(TwoVolumes(), members);
  set->SetCollectionSymbol(u"LIB");
  const auto manager = set->GetMultimediaManager();
  ASSERT_FALSE(manager == nullptr);
  // A second call has to return the same object, not an equal one.
  EXPECT_EQ(set->GetMultimediaManager().Get(), manager.Get());
  EXPECT_EQ(manager->GetKind(), CMultimediaManager::kPublicationKind);
  fenk::CFENKString library;
  fenk::CFENKString publication;
  int32_t year = -1;
  manager->GetRestrictions(library, publication, year);
  EXPECT_EQ(library, u"LIB");
  EXPECT_EQ(publication, set->GetSymbol());
  EXPECT_EQ(year, 1990);

  // The media are those of the volumes that have them (here the first);
  // what no volume has is not there.
  const auto first = members[0]->GetMultimediaManager();
  EXPECT_TRUE(manager->HasData());
  EXPECT_TRUE(manager->HasIndex());
  EXPECT_FALSE(manager->HasDictionary());
  EXPECT_EQ(manager->GetData()->GetItemCount(), first->GetData()->GetItemCount());
  EXPECT_EQ(manager->GetData()->GetLanguage(), first->GetData()->GetLanguage());
  EXPECT_EQ(manager->GetIndex()->GetRecordCount(), first->GetIndex()->GetRecordCount());
  EXPECT_EQ(manager->GetTitle(), first->GetTitle());
  EXPECT_EQ(manager->GetSymbol(), first->GetSymbol());
  // Guards the comparison above, which two empty symbols would also pass.
  EXPECT_FALSE(manager->GetSymbol().empty());
  EXPECT_EQ(testenvironment::MessageOf<CMultimediaManagerContainsNoMultimediaException>(
                [&] { manager->GetDictionary(); }),
            "Multimedia Data Not Available");

  // Without the files no volume has media, and the set's manager says so.
  m_folder.Research().Remove("RESEARCH", "V1.mmdb");
  m_folder.Research().Remove("RESEARCH", "V1.mmrx");
  // The set is a temporary that ends with this statement, so the manager is used below without it.
  // The volumes are opened anew, after the files were removed.
  const auto bare = OpenSet(TwoVolumes(), TwoMembers())->GetMultimediaManager();
  EXPECT_FALSE(bare->HasData());
  EXPECT_THROW(bare->GetData(), CMultimediaManagerContainsNoMultimediaException);
  EXPECT_THROW(bare->GetIndex(), CMultimediaManagerContainsNoMultimediaException);
}

}  // namespace
}  // namespace ure::tests
