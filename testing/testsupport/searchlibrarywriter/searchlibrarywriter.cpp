/*
 * Turns the tokens of a mini index into library files and hands each to the caller's put function.
 * Documents() regroups the tokens into nested sections, paragraphs and sentences, and
 * WriteDocument() derives both text and index segment from that one structure, so that their
 * lengths and word counts agree. IndexFile() builds the word list from the same corpus.
 * WriteSearchLibrary() puts the index first, then a publication per entry, and the library
 * information last, because its cards and symbols are gathered while the entries are gone through.
 */
#include "searchlibrarywriter/searchlibrarywriter.h"

#include <map>
#include <utility>

#include "librarywriter/bytes.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/wordlistwriter.h"
#include "librarywriter/wordsectionwriter.h"
#include "miniindex/miniindex.h"

namespace searchlibrarywriter {

namespace {

constexpr uint16_t kLanguage = 0;
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kBlank = 0xFB61;

// The words of one document: per section, per paragraph, per sentence.
using Sentence = std::vector<uint32_t>;
using Paragraph = std::vector<Sentence>;
using Section = std::vector<Paragraph>;
using Document = std::vector<Section>;

// The documents of the corpus by (publication, document), from its tokens
// in position order.
std::map<std::pair<uint32_t, uint32_t>, Document> Documents(miniindex::CMiniIndex& corpus) {
  // The map sorts by publication and then by document; the range lookup in WriteSearchLibrary()
  // relies on this order.
  std::map<std::pair<uint32_t, uint32_t>, Document> documents;
  for (const miniindex::SToken& token : corpus.GetTokens()) {
    const ure::COccurrence& at = token.position;
    Document& document = documents[{at.publication, at.document}];
    // Positions count from 0, so each level needs index + 1 elements: a first token in section 2
    // makes three sections, and 0 and 1 stay empty. Each reference is taken after its level was
    // resized, since a resize may move the elements.
    if (document.size() <= at.section) document.resize(at.section + 1);
    Section& section = document[at.section];
    if (section.size() <= at.paragraph) section.resize(at.paragraph + 1);
    Paragraph& paragraph = section[at.paragraph];
    if (paragraph.size() <= at.sentence) paragraph.resize(at.sentence + 1);
    // The order of the tokens alone decides the order of the words in a sentence.
    paragraph[at.sentence].push_back(token.word);
  }
  return documents;
}

std::u16string ParagraphText(miniindex::CMiniIndex& corpus, const Paragraph& paragraph) {
  std::u16string text;
  for (const Sentence& sentence : paragraph) {
    for (const uint32_t word : sentence) {
      // The blank also separates the last word of a sentence from the first of the next, so
      // sentence limits show only in the index segment.
      if (!text.empty()) text += kBlank;
      text += corpus.GetWord(word);
    }
  }
  return text + kParagraphEnd;
}

// Each code becomes two bytes, which the paragraph sizes in WriteDocument() count on.
std::string Bytes(const std::u16string& codes) {
  std::string bytes;
  bytes.reserve(codes.size() * 2);
  for (const char16_t code : codes) bytes += librarywriter::U16(code);
  return bytes;
}

// The text and the index segment of a document.
std::pair<std::u16string, std::string> WriteDocument(miniindex::CMiniIndex& corpus,
                                                     const Document& document) {
  std::u16string text;
  librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
  // Runs through the whole document and is not reset per section.
  uint32_t count = 0;
  for (const Section& section : document) {
    for (const Paragraph& paragraph : section) {
      const std::u16string codes = ParagraphText(corpus, paragraph);
      librarywriter::indexsegment::CParagraphBody body;
      for (const Sentence& sentence : paragraph) body.Plain(static_cast<uint16_t>(sentence.size()));
      // The size is in bytes and includes the end code: three words of one code each make 3 codes,
      // 2 blanks and the end, so 6 codes or 12 bytes.
      paragraphs.AddParagraph(static_cast<uint32_t>(codes.size() * 2), body);
      text += codes;
      ++count;
    }
    // Passes the number of paragraphs up to the end of this section: sections of 2 and 3
    // paragraphs give 2 and 5. An empty section repeats the count before it.
    paragraphs.AddDivision(0, count);
  }
  librarywriter::indexsegment::CIndexSegmentWriter segment;
  segment.AddArea(1, paragraphs.Build());
  return {text, segment.Build()};
}

// Words go in by corpus number, with their counts and occurrences, and come back from
// WordListSections() in the order of the written list.
std::string IndexFile(miniindex::CMiniIndex& corpus, fenk::IStringCompare& collation) {
  std::vector<librarywriter::SIndexedWord> words;
  for (uint32_t w = 0; w < corpus.GetWordCount(); ++w) {
    words.push_back({corpus.GetWord(w), corpus.GetCount(w), corpus.GetWordOccurrences(w)});
  }
  const auto sections = librarywriter::WordListSections(words, collation);
  librarywriter::CTaggedRecordWriter properties;
  properties.Add(0,
                 librarywriter::U32(static_cast<uint32_t>(words.size())) + librarywriter::U32(0));
  librarywriter::CLibraryIndexWriter index;
  index.SetHeaderValues(kLanguage, 0, 0);
  index.AddSection(0, properties.Build());
  index.AddSection(1, sections.section1);
  index.AddSection(2, sections.section2);
  std::map<std::u16string, std::vector<librarywriter::SCharacterPair>> characters;
  std::vector<uint32_t> lengths;
  // From here on w is a place in the returned list, not a corpus number. The character set and the
  // lengths must both use it to refer to the same words.
  for (uint32_t w = 0; w < sections.words.size(); ++w) {
    const std::u16string& text = sections.words[w].text;
    // A word "aba" at place 5 adds {5, 0} and {5, 2} under "a" and {5, 1} under "b", so the pairs
    // of a character rise by word and then by offset.
    for (uint32_t i = 0; i < text.size(); ++i) characters[text.substr(i, 1)].push_back({w, i});
    lengths.push_back(static_cast<uint32_t>(text.size()));
  }
  index.AddSection(3, librarywriter::CharacterSetSection(characters, 7));
  index.AddSection(15, librarywriter::CharacterLengthSection(lengths, 4));
  // The vector starts out all false: no word is flagged as composite.
  index.AddSection(17, librarywriter::CompositeWordSection(std::vector<bool>(lengths.size())));
  return index.Build();
}

}  // namespace

// Regroups the whole corpus on every call. A document without tokens gives an empty text here,
// whereas a gap in a written publication holds a lone paragraph end code.
std::u16string DocumentText(miniindex::CMiniIndex& corpus, uint32_t publication,
                            uint32_t document) {
  const auto documents = Documents(corpus);
  const auto found = documents.find({publication, document});
  return found == documents.end() ? std::u16string() : WriteDocument(corpus, found->second).first;
}

void WriteSearchLibrary(miniindex::CMiniIndex& corpus, const std::vector<SEntry>& entries,
                        const std::vector<librarywriter::SGroup>& groups,
                        fenk::IStringCompare& collation, const FPut& put) {
  put("Main.lidx", IndexFile(corpus, collation));

  const auto documents = Documents(corpus);
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(
      0, librarywriter::LibraryPropertiesChunk({{0, "Main Library"}, {1, "MAIN"}}, kLanguage));
  std::vector<librarywriter::SNamedEntry> named;
  std::vector<librarywriter::SWordValues> symbols;
  // The entry's index is also the publication number looked up in the corpus, so the order of the
  // entries matters.
  for (uint32_t number = 0; number < entries.size(); ++number) {
    const SEntry& entry = entries[number];
    librarywriter::CTitleInfoRecordWriter record;
    record.String(197, entry.title).String(200, entry.symbol).Byte(33, 1).Word(66, entry.year);
    for (const std::u16string& category : entry.categories) record.String(202, category);
    record.Word(69, kLanguage).Tag(0);
    // Narrows each code unit to a char, so a symbol has to be plain ASCII for the file name to
    // match it.
    const std::string fileName(entry.symbol.begin(), entry.symbol.end());
    named.push_back({"", fileName, record.Build()});
    // The entry number is stored in 16 bits, which limits the entries to 65536.
    symbols.push_back({entry.symbol, {{0, static_cast<uint16_t>(number)}}});

    librarywriter::CPublicationWriter publication;
    publication.SetLanguage(kLanguage);
    publication.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                                .String(197, entry.title)
                                .Word(69, kLanguage)
                                .Build());
    // Documents in order, the corpus's gaps as empty documents.
    const auto first = documents.lower_bound({number, 0});
    // The first document of any later publication ends the range. An entry without tokens gets an
    // empty range and a publication without documents.
    const auto end = documents.lower_bound({number + 1, 0});
    uint32_t next = 0;
    for (auto it = first; it != end; ++it) {
      // Catches up to the document's number so that places in the file equal corpus numbers: with
      // documents 0 and 3, the second round writes D1 and D2 as gaps and then D3.
      for (; next <= it->first.second; ++next) {
        librarywriter::SPublicationDocument document;
        document.name = "D" + std::to_string(next);
        if (next == it->first.second) {
          const auto [text, segment] = WriteDocument(corpus, it->second);
          document.segments = {{0, Bytes(text)}, {1, segment}};
        } else {
          // A gap gets a text segment only, with no index segment.
          document.segments = {{0, Bytes(std::u16string(1, kParagraphEnd))}};
        }
        publication.AddDocument(std::move(document));
      }
    }
    put(fileName + ".PUB", publication.Build());
  }
  file.AddChunk(1, librarywriter::EntriesChunk(named, {}));
  file.AddChunk(2, librarywriter::WordTableChunk(symbols));
  file.AddChunk(3, librarywriter::GroupsChunk(groups));
  put("main.LIB", file.Build());
}

}  // namespace searchlibrarywriter
