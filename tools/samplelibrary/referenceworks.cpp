#include "samplelibrary/referenceworks.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "fenkdocument/documentwriter.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/indexsegment/textareawriters.h"
#include "librarywriter/listfilewriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/titlesindexwriter.h"
#include "librarywriter/wordlistwriter.h"
#include "platform/system/utf.h"
#include "samplelibrary/internal/libraryindex.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/textcitations.h"

namespace samplelibrary {

namespace internal {

namespace {

using ure::COccurrence;

// A document record's header and name must fit its first bytes; the name
// only stands in for a missing title.
constexpr size_t kMaxRecordName = 64;
// Documents read between two reports of a work's progress.
constexpr uint32_t kProgressStep = 500;
// The tag of a document index's Bible citation area.
constexpr uint32_t kBibleCitationArea = 4;

std::string RecordName(const std::string& title) {
  std::string name;
  for (const char c : title) {
    if (name.size() == kMaxRecordName) break;
    name += static_cast<unsigned char>(c) < 0x80 ? c : '_';
  }
  return name;
}

// The level of the documents in their order: entry i is document i in
// each of the three ways the level leads from entries to documents.
librarywriter::CTitlesIndexWriter::KindSequences DocumentLevel(uint32_t documents) {
  std::vector<uint32_t> numbers;
  std::vector<uint32_t> plusOne;
  for (uint32_t d = 0; d < documents; ++d) {
    numbers.push_back(d);
    plusOne.push_back(d + 1);
  }
  return {numbers, plusOne, numbers, plusOne, plusOne, plusOne};
}

// The Bible citation area's groups of a paragraph whose text starts at
// byte `paragraphStart` of its document: each group over its range, its
// citations one record each (a change of book first where the book
// changes), a verse as one verse, a range or chapter as its count of
// verses; citations of verses the Bible lacks are left out, and so is a
// group left without any.
void AddCitationGroups(const std::u16string& text, const std::vector<SVerseWord>& words,
                       const std::vector<STextCitation>& citations, uint32_t paragraphStart,
                       const std::function<size_t(const std::u16string&)>& codeCount,
                       const CTextCitationFinder& finder,
                       std::vector<librarywriter::indexsegment::SBibleGroup>& groups) {
  for (const SCitationGroup& group : GroupCitations(text, words, citations)) {
    librarywriter::indexsegment::SBibleGroup written{false, false, 0, 0, 0, {}};
    uint32_t book = 0;
    for (const STextCitation& c : group.citations) {
      uint32_t count = 0;
      if (!finder.ForEachVerse(c.book, c.startChapter, c.startVerse, c.endChapter, c.endVerse,
                               [&count](uint32_t, uint32_t) { ++count; })) {
        continue;
      }
      if (written.records.empty()) {
        written.book = c.book;
      } else if (c.book != book) {
        written.records.push_back({1, c.book});
      }
      book = c.book;
      if (count == 1) {
        written.records.push_back({2, c.startChapter, c.startVerse});
      } else {
        written.records.push_back({3, c.startChapter, c.startVerse, count});
      }
    }
    if (written.records.empty()) continue;
    const auto start = static_cast<uint32_t>(codeCount(text.substr(0, group.start)));
    const auto end = static_cast<uint32_t>(codeCount(text.substr(0, group.end)));
    written.start = paragraphStart + 2 * start;
    written.length = 2 * (end - start);
    groups.push_back(std::move(written));
  }
}

struct SKeyword {
  std::u16string codes;
  uint32_t document = 0;
};

}  // namespace

std::vector<SVerseWord> IndexReferenceParagraph(const std::u16string& text,
                                                const SParagraphPlace& place, uint16_t language,
                                                const SLibraryContext& context,
                                                CTextCitationFinder* citations, SIndex& index,
                                                std::vector<STextCitation>* found) {
  if (found != nullptr) found->clear();
  std::vector<SVerseWord> words = VerseWords(text);
  for (const SVerseWord& word : words) {
    const std::u16string codes = IndexedWordCodes(context, word.text, language);
    if (codes.empty()) continue;
    index.words[codes].push_back(
        {place.publication, place.document, 0, place.paragraph, word.sentence, word.word, 1, 0});
  }
  if (citations == nullptr || words.empty()) return words;
  std::vector<STextCitation> cited = citations->Find(text);
  for (const SCitationEntry& entry : citations->CitationEntries(cited, words, place.publication,
                                                                place.document, place.paragraph)) {
    index.citations[{entry.book, entry.chapter, entry.verse}].push_back(entry.place);
  }
  if (found != nullptr) *found = std::move(cited);
  return words;
}

std::string ReferenceWorkFile(const SReferenceWork& work, const SLibraryContext& context,
                              uint32_t publication, SIndex& index) {
  const uint16_t language = work.language;
  const auto codes = [&](const std::string& text) {
    return context.toCodes(platform::FromUtf8(text), language);
  };
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(language);
  librarywriter::CTitlesIndexWriter titles;
  const uint32_t plainTitle = titles.AddProgram(std::string(1, '\0'));
  std::vector<SKeyword> keywords;
  CReferenceList ordered({});
  IReferenceSource* source = work.source;
  if (work.titleOrder) {
    ordered = InTitleOrder(*work.source, *context.collation, codes);
    source = &ordered;
  }
  std::optional<CTextCitationFinder> citations;
  if (context.session != nullptr) citations.emplace(context.session, language);
  SReferenceDocument document;
  uint32_t number = 0;
  while (source->Next(document)) {
    std::u16string text;
    // The document's paragraphs, in one division of main text as the
    // occurrences number them (section 0).
    librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
    std::vector<librarywriter::indexsegment::SBibleGroup> citationGroups;
    const SReferenceParagraph* section = nullptr;
    for (uint32_t p = 0; p < document.paragraphs.size(); ++p) {
      const SReferenceParagraph& paragraph = document.paragraphs[p];
      const std::u16string unicode = platform::FromUtf8(paragraph.text);
      // The first paragraph repeats the title, which names what a document
      // is about ("Genesis 1"); its sections are cited as sections below.
      std::vector<STextCitation> cited;
      const std::vector<SVerseWord> words =
          IndexReferenceParagraph(unicode, {publication, number, p}, language, context,
                                  citations && p > 0 ? &*citations : nullptr, index, &cited);
      if (!cited.empty()) {
        AddCitationGroups(
            unicode, words, cited, static_cast<uint32_t>(text.size() * 2),
            [&](const std::u16string& part) { return context.toCodes(part, language).size(); },
            *citations, citationGroups);
      }
      const std::u16string paragraphCodes = context.toCodes(unicode, language);
      paragraphs.AddParagraph(static_cast<uint32_t>(paragraphCodes.size() + 1) * 2,
                              ParagraphBody(words));
      text += paragraphCodes;
      text += kParagraphEnd;
      // A section is cited by its first paragraph's first word.
      const bool opensSection =
          paragraph.book != 0 &&
          (section == nullptr || section->book != paragraph.book ||
           section->chapter != paragraph.chapter || section->firstVerse != paragraph.firstVerse ||
           section->lastVerse != paragraph.lastVerse);
      if (paragraph.book != 0) section = &paragraph;
      if (!opensSection || words.empty()) continue;
      for (uint32_t verse = paragraph.firstVerse; verse <= paragraph.lastVerse; ++verse) {
        index.citations[{paragraph.book, paragraph.chapter, verse}].push_back(
            {publication, number, 0, p, 0, 0, 1, 0});
      }
    }
    paragraphs.AddDivision(kMainTextDivision, static_cast<uint32_t>(document.paragraphs.size()));
    librarywriter::CDocumentIndexWriter documentIndex;
    const uint32_t id = TakeDocumentId(index, publication, number);
    index.referenceTitles.emplace(document.title, id);
    documentIndex.SetProperty(kIDProperty, id);
    documentIndex.SetParagraphs(std::move(paragraphs));
    if (!citationGroups.empty()) {
      documentIndex.AddRawArea(kBibleCitationArea,
                               librarywriter::indexsegment::WriteBibleCitations(citationGroups));
    }
    librarywriter::SPublicationDocument record;
    record.name = RecordName(document.title);
    record.segments = {{kTextSegment, fenkdocument::CodeBytes(text)},
                       {kIndexSegment, documentIndex.Build()}};
    writer.AddDocument(std::move(record));
    titles.AddDocument(plainTitle, {titles.AddText(codes(document.title))});
    for (const std::string& key : document.keys) keywords.push_back({codes(key), number});
    ++number;
    if (number % kProgressStep == 0 && context.stage) {
      context.stage(work.symbol + ": " + std::to_string(number) + " documents");
    }
  }
  if (context.stage) context.stage(work.symbol + ": " + std::to_string(number) + " documents read");

  // Find-as-you-type walks the keywords in the collation's order.
  std::stable_sort(keywords.begin(), keywords.end(), [&](const SKeyword& a, const SKeyword& b) {
    return librarywriter::WordOrdersBefore(*context.collation, a.codes, b.codes);
  });
  // A key that several documents share (a work may hold two topics of one
  // name) is one keyword that leads to all of them: a find selects one
  // keyword, so a second keyword of the same text would never be reached.
  std::vector<uint32_t> itemTexts;
  for (size_t k = 0; k < keywords.size();) {
    std::vector<uint32_t> documents;
    size_t next = k;
    for (; next < keywords.size() && keywords[next].codes == keywords[k].codes; ++next) {
      if (documents.empty() || documents.back() != keywords[next].document) {
        documents.push_back(keywords[next].document);
      }
    }
    itemTexts.push_back(titles.AddText(keywords[k].codes));
    titles.AddListB(documents);
    k = next;
  }
  titles.SetItemTexts(std::move(itemTexts));
  // The documents are the contents' first level, where a library's list
  // shows a publication's rows, and its document level.
  titles.AddKindRecord(0, 0, DocumentLevel(number));
  titles.AddKindRecord(1, 0, DocumentLevel(number));

  writer.SetChunk(1, titles.Build());
  SetCatalogueChunks(writer, number, codes(work.title), codes(work.symbol), language, index);
  return writer.Build();
}

std::string ReferenceWorksList(const std::vector<SReferenceWork>& works,
                               const SLibraryContext& context) {
  std::vector<librarywriter::SListEntry> entries;
  for (const SReferenceWork& work : works) {
    const std::u16string symbol = platform::FromUtf8(work.symbol);
    entries.push_back({platform::FromUtf8(kLibraryFolder), symbol,
                       context.toCodes(platform::FromUtf8(work.title), work.language),
                       context.toCodes(symbol, work.language)});
  }
  return librarywriter::ListFile(
      librarywriter::ReferenceWorksListParagraphs(context.languageSymbol, entries));
}

}  // namespace internal

CReferenceList InTitleOrder(IReferenceSource& source, fenk::IStringCompare& collation,
                            const std::function<std::u16string(const std::string&)>& codes) {
  std::vector<std::pair<std::u16string, SReferenceDocument>> titled;
  SReferenceDocument document;
  while (source.Next(document)) titled.emplace_back(codes(document.title), std::move(document));
  std::stable_sort(titled.begin(), titled.end(), [&](const auto& a, const auto& b) {
    return librarywriter::WordOrdersBefore(collation, a.first, b.first);
  });
  std::vector<SReferenceDocument> documents;
  documents.reserve(titled.size());
  for (auto& entry : titled) documents.push_back(std::move(entry.second));
  return CReferenceList(std::move(documents));
}

}  // namespace samplelibrary
