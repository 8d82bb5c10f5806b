// Random segment lists: literal text, copied and external ranges with
// random starts and lengths over two fixture documents (one indexed with
// pages, footnotes and Bible citations, one plain), built, opened and
// asked every index query at random positions. Only the system's exception
// may leave; nothing may read outside a buffer or hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/ureexceptions.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace {

using namespace ureappframework;

// Turns one input into a composite document and then into questions about it, all drawn from a
// single byte reader. The first bytes choose up to 23 segments, which the builder appends to a new
// stream; once the table of contents is written, the stream is opened over the fixture library,
// and the bytes left over choose the queries. The library is built on the first run and shared by
// later ones, while the stream, builder and reader are made for each input. The order of reads
// gives a saved input its meaning: adding or moving one changes what the corpus tests.
class CSegmentFuzzInput {
 public:
  CSegmentFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_position < m_size; }
  // Builds the value high byte first: 0x01 0x02 read as two bytes gives 258. Past the end each
  // missing byte counts as zero, so a last 0x01 alone gives 256, and the position still moves on.
  uint32_t Next(uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
      value = (value << 8) | (m_position < m_size ? m_data[m_position] : 0);
      ++m_position;
    }
    return value;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

// Documents 7 and 8 are in this library; there is no 9. Positions count bytes, two to a code, so
// the 4000 codes of document 7 take 8000 bytes, which its three pages cover without a gap (2000 +
// 3000 + 3000). Document 8 takes 5000 bytes and is added without an index.
struct SSegmentFuzzLibrary {
  SSegmentFuzzLibrary() {
    configuration = sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration>(
        new compositefixtures::CFakeResearchConfiguration);
    sgutil::TMngPointer<compositefixtures::CMemoryCollection> library(
        new compositefixtures::CMemoryCollection);
    std::u16string text;
    for (int i = 0; i < 4000; ++i)
      text.push_back(i % 37 == 36 ? u'\xFB68' : static_cast<char16_t>(u'a' + i % 26));
    indexed = sgutil::TMngPointer<fenk::IDocument>(new compositefixtures::CMemoryDocument(text, 3));
    compositefixtures::SIndexData data;
    data.documentId = 7;
    data.pages = {{1, 0, 2000}, {2, 2000, 3000}, {3, 5000, 3000}};
    data.footnotes = {{100, 7000, 40}, {3000, 3100, 10}, {7990, 50, 30}};
    data.bibleGroups = {{40, 30, fenk::CBibleCitation(1, 1, 1)},
                        {6000, 100, fenk::CBibleCitation(2, 3, 4)}};
    library->Add(
        0, 7, 0, indexed,
        sgutil::TMngPointer<ure::IDocumentIndex>(new compositefixtures::CMemoryIndex(data)));
    plain = sgutil::TMngPointer<fenk::IDocument>(
        new compositefixtures::CMemoryDocument(std::u16string(2500, u'p')));
    library->Add(0, 8, 1, plain);
    configuration->collections[1] = library;
    configuration->currentLibrary = 1;
    configuration->libraries = {1};
  }
  sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration> configuration;
  sgutil::TMngPointer<fenk::IDocument> indexed;
  sgutil::TMngPointer<fenk::IDocument> plain;
};

// Each round takes six bytes (position, range length, query), so 64 rounds use at most 384. The
// vectors and the range outlive a round, so a query may be handed what an earlier one left in
// them.
void AskEverything(fenk::IDocument& document, ure::IDocumentIndex& index,
                   CSegmentFuzzInput& input) {
  const uint32_t length = document.GetTextLength();
  std::u16string codes(600, u'\0');
  std::vector<ure::CDocumentIndexBibleCitation> bible;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> publications;
  std::vector<ure::IDocumentIndex::CElementInfo> elements;
  std::vector<uint32_t> pages;
  ure::IDocumentIndex::CTextRange range;
  for (int q = 0; q < 64 && input.More(); ++q) {
    // The position may lie up to 99 past the end, and the + 100 keeps the divisor above zero for
    // an empty document. The range end is never before the position but may be 65535 beyond it.
    const int32_t a = static_cast<int32_t>(input.Next(3) % (length + 100));
    const int32_t b = a + static_cast<int32_t>(input.Next(2));
    uint8_t flag = 0;
    int32_t s = 0;
    int32_t l = 0;
    uint32_t k = 0;
    // Caught per query: a refused position costs only the rest of its own case, and the next round
    // still runs.
    try {
      switch (input.Next(1) % 14) {
        case 0:
          document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()),
                            static_cast<uint32_t>(a));
          break;
        case 1:
          document.GetParagraphStart(static_cast<uint32_t>(a));
          document.GetParagraphEnd(static_cast<uint32_t>(a));
          break;
        case 2:
          document.GetParagraphStyle(static_cast<uint32_t>(a));
          document.GetSentenceEnd(static_cast<uint32_t>(a));
          break;
        case 3:
          index.GetBibleCitations(a, b, bible);
          index.FindBibleCitationRange(a, flag, s, l);
          break;
        case 4:
          index.GetPublicationCitations(a, b, false, publications);
          index.FindPublicationCitationRange(a, s, l);
          break;
        case 5:
          index.FindPage(a, range, false);
          if (index.HasPages()) index.GetPageIndexes(a, b, pages);
          break;
        case 6:
          index.GetFootnotesAnchoredIn(a, b, elements);
          index.GetFootnotesWithTextIn(a, b, elements);
          break;
        case 7:
          index.FindParagraph(range, a);
          break;
        case 8:
          index.MakeTextReference(a, b - a);
          break;
        case 9:
          if (index.FindBibleCitationGroup(a, k)) index.GetBibleCitationsOfGroup(k, bible);
          break;
        case 10:
          if (index.FindPublicationCitationBlock(a, k))
            index.GetPublicationCitationsOfBlock(k, false, publications);
          break;
        case 11:
          index.GetRangeLinks(a, b, elements);
          index.IsRangeLinkTargetAt(a);
          break;
        case 12:
          // The + 1 lets the index equal the count, one past the last paragraph, and avoids
          // dividing by zero when there are none: with 3 paragraphs, position 7 asks for 7 % 4 =
          // 3.
          index.GetParagraph(range, static_cast<uint32_t>(a) % (index.GetParagraphCount() + 1));
          break;
        default:
          index.GetPage(static_cast<uint32_t>(a) % (index.GetPageCount() + 1));
          break;
      }
    } catch (const sgutil::CException&) {
    }
    // Limits what is carried into the next round; shorter results stay.
    if (bible.size() > 1000) bible.clear();
    if (publications.size() > 1000) publications.clear();
    if (elements.size() > 1000) elements.clear();
    if (pages.size() > 1000) pages.clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SSegmentFuzzLibrary library;
  CSegmentFuzzInput input(data, size);
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 90, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  try {
    CCompositeIndexedDocumentBuilder builder(stream);
    const uint32_t count = input.Next(1) % 24;
    for (uint32_t i = 0; i < count; ++i) {
      // A segment takes five bytes. The low two bits of kind choose the call, and the top two
      // stretch the numbers: start reaches 65535 * 4 = 262140 and length 65535 * 8 = 524280, far
      // past either fixture. Once the input has run out, kind is 0 and a single x is added.
      const uint32_t kind = input.Next(1);
      const uint32_t start = input.Next(2) * (kind & 0x80 ? 4 : 1);
      const uint32_t length = input.Next(2) * (kind & 0x40 ? 8 : 1);
      // Bit 0x10 wins over 0x20: kind 0x31 is a range of document 8, while 0x22 is an external
      // range of document 9, which the library does not hold.
      const uint32_t documentId = (kind & 0x10) != 0 ? 8 : (kind & 0x20) != 0 ? 9 : 7;
      switch (kind % 4) {
        case 0:
          builder.AppendText(0, std::u16string(length % 40 + 1, (kind & 8) ? u'\xFB68' : u'x'));
          break;
        case 1:
          // This call is given the document itself, and there is none for 9, so 7 is used; number
          // and pointer must name the same document.
          builder.AppendDocumentRange(0, documentId == 9 ? 7 : documentId,
                                      documentId == 8 ? library.plain : library.indexed, start,
                                      length);
          break;
        case 2:
          builder.AppendExternalDocumentRange(0, documentId, start, length);
          break;
        default:
          builder.AppendMarkLinkText(0, u"link", length % 4);
          break;
      }
    }
    builder.WriteTableOfContents();
    sgutil::TMngPointer<fenk::IDocument> document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    // The document and index are used only when the open reports success.
    if (OpenCompositeIndexedDocument(library.configuration, stream,
                                     ure::CResearchDocumentProperties(), document, index,
                                     nullptr)) {
      AskEverything(*document, *index, input);
    }
  } catch (const sgutil::CException&) {
  }
  return 0;
}
