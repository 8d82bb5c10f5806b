/*
 * Exercises the stream that presents the text of a stored document as a seekable stream and its 49
 * numbered side areas as replaceable blocks. Documents are built with CDocumentWriter, edited
 * through CStream, flushed and reopened, so that the stored bytes are checked as well as the live
 * object. Flush or destruction brings the stored lengths, the level and the pending area objects
 * up to date, which is why the edit tests do one or the other before a second stream opens the
 * storage. The 512-byte header and the character code predicate are tested on their own.
 */
#include "fenkbase/document/documentstream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "documenttestutil.h"
#include "fenkbase/document/documentcodepredicates.h"
#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/readcountingstream.h"
#include "sgutil/streams/streamexceptions.h"

namespace {

using documenttest::Bytes;
using documenttest::CStream;
using documenttest::MemoryStorage;
using documenttest::OpenStandAlone;
using documenttest::SOpenDocument;
using fenkdocument::CDocumentWriter;
using fenkdocument::U32;
using testing::HasSubstr;

// Reads four bytes lowest first, working down from at + 3, so 05 00 00 00 gives 5. Without the
// cast to unsigned char a byte above 0x7F could be sign-extended and spoil the upper bits. The
// caller must make sure that at + 3 lies within the string.
uint32_t U32At(const std::string& bytes, std::size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Joins the whole kilobytes at offset 106 of the header with the remainder at 110: 5 and 17 give
// 5137. The mask is needed because the remainder has 16 bits and U32At reads 32. The product is
// taken in 64 bits because a 32-bit count of kilobytes can need 42.
uint64_t StoredLength(const std::string& bytes, std::size_t headerPosition = 0) {
  return uint64_t{U32At(bytes, headerPosition + 106)} * 1024 +
         (U32At(bytes, headerPosition + 110) & 0xFFFF);
}

std::string ReadAllText(sgutil::TIRStream<char>& text) { return Bytes(text); }

// A memory storage that counts its flushes.
class CFlushCountingStorage : public sgutil::TMemStream<char> {
 public:
  explicit CFlushCountingStorage(const std::string& bytes) {
    Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  void Flush() override {
    ++flushes;
    sgutil::TMemStream<char>::Flush();
  }
  int flushes = 0;
};

// The codes differ from each other, so a read from a wrong offset shows. Stored lowest byte first
// they take 16 bytes, and 0x0805 at byte 10 appears as 05 08.
constexpr char16_t kSampleText[] = u"\x0800\x0801\x0802\x0803\x0804\x0805\x0806\xFB6A";

// A document with some side data and a text of eight codes.
CDocumentWriter SampleWriter() {
  // The area data adds up to 8 + 4 + 2 + 4 = 18 bytes. With 512 bytes of header, 50 commands of 6
  // bytes and 16 bytes of text the document has 846, and the text starts at 830. Tests below
  // depend on these sizes.
  CDocumentWriter writer;
  writer.SetArea(5, "12345678").SetArea(26, "wxyz").SetArea(34, fenkdocument::U16(7));
  writer.SetArea(36, "keep").SetText(kSampleText);
  return writer;
}

TEST(FENKHeader, TellsAndReadsHeaders) {
  const std::string document = CDocumentWriter().SetLevel(81).Build();
  auto storage = MemoryStorage(document);
  EXPECT_TRUE(fenk::CFENKHeader::IsFENKDocument(*storage, 0));
  const fenk::CFENKHeader header(*storage, 0);
  // Stored halved: an odd level reads back one lower.
  EXPECT_EQ(header.GetLevel(), 80);
  // Counts 50 commands of 6 bytes and 2 bytes of text, but not the 512 bytes of the header.
  EXPECT_EQ(header.GetDocumentLength(), 302u);

  // One byte short of a header. Both refusals use the same exception type, so only the message
  // tells a missing header from a missing signature.
  auto shortStorage = MemoryStorage(document.substr(0, 511));
  EXPECT_FALSE(fenk::CFENKHeader::IsFENKDocument(*shortStorage, 0));
  EXPECT_THAT([&] { fenk::CFENKHeader(*shortStorage, 0); },
              testing::ThrowsMessage<fenk::CFENKInvalidHeaderFormatException>(
                  HasSubstr("does not contain a FENK header")));
  auto unsigned_ = MemoryStorage(std::string(512, '\0'));
  EXPECT_FALSE(fenk::CFENKHeader::IsFENKDocument(*unsigned_, 0));
  EXPECT_THAT([&] { fenk::CFENKHeader(*unsigned_, 0); },
              testing::ThrowsMessage<fenk::CFENKInvalidHeaderFormatException>(
                  HasSubstr("does not contain a FENK signature")));
}

TEST(FENKHeader, WritesWhatItReads) {
  fenk::CFENKHeader header;
  header.SetLevel(90);
  // The setter takes the length with the header and the getter returns it without, as the last
  // check shows.
  header.SetDocumentLength(512 + 5 * 1024 + 17);
  sgutil::TMemStream<char> stream;
  header.Write(stream, 0);
  const std::string bytes = Bytes(stream);
  EXPECT_EQ(bytes, fenkdocument::Header(512 + 5 * 1024 + 17, 90));
  // Whole kilobytes at 106, the remainder at 110, the halved level at 114.
  EXPECT_EQ(bytes.substr(106, 6), std::string("\x05\x00\x00\x00\x11\x00", 6));
  EXPECT_EQ(bytes[114], 45);
  EXPECT_EQ(fenk::CFENKHeader(stream, 0).GetDocumentLength(), 5u * 1024 + 17);
}

TEST(DocumentStream, OpensTheMinimalDocument) {
  SOpenDocument document(CDocumentWriter().Build());
  CStream& stream = *document.stream;
  EXPECT_EQ(stream.GetLength(), 2u);
  EXPECT_EQ(stream.GetPosition(), 0u);
  EXPECT_EQ(ReadAllText(stream), "\x6A\xFB");
  EXPECT_EQ(stream.GetLevel(), 90);
  EXPECT_EQ(stream.GetLanguage(), 0);
  // Side areas run from 0 to 48; number 49 is the command in front of the text.
  for (uint32_t area = 0; area < 49; ++area) EXPECT_EQ(stream.GetAreaLength(area), 0u);

  // The text runs to the document's end, whatever its own length says.
  SOpenDocument overstated(CDocumentWriter().SetTextLengthField(0xFFFFFFFF).Build());
  EXPECT_EQ(ReadAllText(*overstated.stream), "\x6A\xFB");
}

TEST(DocumentStream, OpeningReadsTheHeaderAndTheAreaCommandsOnly) {
  fenkdocument::CReadCountingStream storage(
      SampleWriter().SetText(std::u16string(100000, u'\x0800')).Build());
  CStream stream(storage, 512, true, 0);
  // The 200000 bytes of text and the 18 of area data must be passed over unread, so the bytes read
  // on opening do not grow with the document.
  EXPECT_EQ(storage.GetBytesRead(), 512u + 50u * 6u);
}

TEST(DocumentStream, RefusesDocumentsThatDoNotFitTheirStorage) {
  const CDocumentWriter writer = SampleWriter();
  const std::string valid = writer.Build();
  const uint32_t area7 = writer.AreaCommandOffset(7);
  const uint32_t area20 = writer.AreaCommandOffset(20);
  const uint32_t area49 = writer.AreaCommandOffset(49);
  struct SCase {
    const char* name;
    std::string bytes;
    bool readHeader;
    const char* text;
  };
  const auto patched = [&](uint32_t at, const std::string& value) {
    std::string bytes = valid;
    bytes.replace(at, value.size(), value);
    return bytes;
  };
  // A command is two bytes followed by a four-byte length in units of two bytes. Cutting 3 bytes
  // into area 20 thus leaves one length byte, and cutting 1 byte in leaves half a command. An
  // oversized area is noticed when the next command is due, so damage to area 26 is reported as 27
  // and to area 5 as 6. In the last case the stored length ends the document at the command of
  // area 49, six bytes before the text.
  const SCase cases[] = {
      {"wrong command", patched(area7, "\x07\xC0"), true,
       "The document area command is missing or incorrect.  Area Number = 7"},
      {"cut in a length", valid.substr(0, area20 + 3), false,
       "not contain enough text to read the next area length. Area Number = 20"},
      {"cut in a command", valid.substr(0, area20 + 1), false,
       "not contain enough text to read the next area command. Area Number = 20"},
      {"area past the end", patched(writer.AreaCommandOffset(26) + 2, U32(0x7FFFFFF0)), false,
       "does not contain the amount of data specified in the header length.  Area Number = 27"},
      // 2 * 0xFFFFFFFF needs 33 bits.
      {"length of 33 bits", patched(writer.AreaCommandOffset(5) + 2, U32(0xFFFFFFFF)), false,
       "Area Number = 6"},
      {"header past the end", valid.substr(0, valid.size() - 2), true,
       "The document stream length is corrupt."},
      // 0xFFFFFFFF kilobytes needs 42 bits.
      {"header length of 42 bits", patched(106, U32(0xFFFFFFFF)), true,
       "The document stream length is corrupt."},
      // The header's end lies before the text's start.
      {"header before the text", patched(106, U32(0) + fenkdocument::U16(area49 - 512)), true,
       "The document stream length is corrupt."},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.name);
    auto storage = MemoryStorage(test.bytes);
    EXPECT_THAT(
        [&] { CStream(*storage, 512, test.readHeader, 0); },
        testing::ThrowsMessage<fenk::CDocumentStreamCorruptException>(HasSubstr(test.text)));
  }
}

TEST(DocumentStream, RefusesEveryProperPrefixOfADocument) {
  const std::string valid = SampleWriter().Build();
  for (std::size_t size = 0; size < valid.size(); ++size) {
    SCOPED_TRACE(size);
    auto storage = MemoryStorage(valid.substr(0, size));
    // The check uses the more general format exception because the prefixes fail in different
    // ways: the shortest lack a whole header, while longer ones end before the length the header
    // states.
    EXPECT_THROW(CStream(*storage, 512, true, 0), sgutil::CFormatException);
    // Without the header's length the text is what remains.
    if (size >= valid.size() - 16) {
      // A prefix that stops where the text starts opens with an empty text, and each further byte
      // adds one to the length, odd lengths included.
      CStream stream(*storage, 512, false, 0);
      EXPECT_EQ(stream.GetLength(), size - (valid.size() - 16));
    }
  }
}

TEST(DocumentStream, OpensADocumentByItsEndPosition) {
  const std::string valid = SampleWriter().Build();
  auto storage = MemoryStorage(valid + "trailing");
  // The last argument is the position of the last byte, not the one after it, and it takes
  // precedence over the header's length. The text runs from 830 to 843, which makes 14 bytes. In
  // the second case 846, the size itself, already lies beyond the storage.
  CStream stream(*storage, 512, true, 0, static_cast<int64_t>(valid.size()) - 3);
  EXPECT_EQ(stream.GetLength(), 14u);
  auto longStorage = MemoryStorage(valid);
  EXPECT_THROW(CStream(*longStorage, 512, true, 0, static_cast<int64_t>(valid.size())),
               fenk::CDocumentStreamCorruptException);
}

TEST(DocumentStream, SeeksReadsAndWritesTheText) {
  SOpenDocument document(SampleWriter().Build());
  CStream& text = *document.stream;
  EXPECT_EQ(text.GetLength(), 16u);
  EXPECT_THROW(text.Seek(1, sgutil::kSeekFromEnd), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_THROW(text.Seek(-17, sgutil::kSeekFromEnd), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_THROW(text.Seek(17, sgutil::kSeekFromBegin), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_EQ(text.Seek(0, sgutil::kSeekFromEnd), 16u);
  EXPECT_EQ(text.Seek(-4, sgutil::kSeekFromCurrent), 12u);

  // 4 bytes before the end: 4 overwritten, 6 inserted.
  text.Write("ABCDEFGHIJ", 10);
  EXPECT_EQ(text.GetLength(), 22u);
  EXPECT_EQ(text.GetPosition(), 22u);
  EXPECT_EQ(ReadAllText(text).substr(10), std::string("\x05\x08") + "ABCDEFGHIJ");

  text.Seek(2, sgutil::kSeekFromBegin);
  // Only 20 bytes follow position 2, so deleting 21 is refused and nothing is removed: the next
  // deletion still takes the length from 22 to 12.
  EXPECT_THROW(text.Delete(21), sgutil::CStreamDeleteOutOfBoundsException);
  text.Delete(10);
  EXPECT_EQ(text.GetLength(), 12u);
  // A copy within the text reads before it writes.
  EXPECT_EQ(text.Copy(text, 0, 4), 4u);
  // Four bytes from 0 went to position 2, over part of their own source, so 00 08 A B now stands
  // before E F. Copying byte by byte would read back what it had just written and repeat 00 08 in
  // place of A B.
  EXPECT_EQ(ReadAllText(text).substr(0, 8), std::string("\x00\x08\x00\x08", 4) + "ABEF");
  text.SetLength(4);
  EXPECT_EQ(text.GetPosition(), 4u);
  text.Flush();

  auto reopened = OpenStandAlone(*document.storage);
  EXPECT_EQ(ReadAllText(*reopened), std::string("\x00\x08\x00\x08", 4));
  EXPECT_EQ(Bytes(*reopened->GetAreaStream(26)), "wxyz");
}

// Each text edit alone, on a document of its own and on one inside other
// data, against the same edit on a plain copy of the text; the flushed
// document must reopen with that text.
TEST(DocumentStream, TextEditsAgreeWithAModel) {
  struct SEdit {
    const char* name;
    // Taking the stream interface lets the same function edit both the plain memory stream and the
    // document.
    void (*apply)(sgutil::TIStream<char>& text);
  };
  const SEdit edits[] = {
      {"insert inside",
       [](sgutil::TIStream<char>& text) {
         text.Seek(4, sgutil::kSeekFromBegin);
         text.Insert("XY", 2);
       }},
      {"delete inside",
       [](sgutil::TIStream<char>& text) {
         text.Seek(2, sgutil::kSeekFromBegin);
         text.Delete(4);
       }},
      {"write across the end",
       [](sgutil::TIStream<char>& text) {
         // Starts two bytes before the end of the 16, so two bytes are overwritten and four
         // appended, giving 20.
         text.Seek(14, sgutil::kSeekFromBegin);
         text.Write("abcdef", 6);
       }},
      {"grow", [](sgutil::TIStream<char>& text) { text.SetLength(21); }},
      {"shrink", [](sgutil::TIStream<char>& text) { text.SetLength(6); }},
  };
  for (const bool embedded : {false, true}) {
    const std::string before = embedded ? std::string(100, 'p') : "";
    const std::string after = embedded ? "suffix" : "";
    const auto headerPosition = static_cast<uint32_t>(before.size());
    const uint32_t areaStart = headerPosition + 512;
    for (const SEdit& edit : edits) {
      SCOPED_TRACE(std::string(edit.name) + (embedded ? ", embedded" : ""));
      auto storage = MemoryStorage(SampleWriter().BuildAt(before, after));
      sgutil::TMemStream<char> model;
      const std::string sample = fenkdocument::CodeBytes(kSampleText);
      model.Write(sample.data(), static_cast<uint32_t>(sample.size()));
      edit.apply(model);
      {
        CStream stream(*storage, areaStart, true, headerPosition);
        edit.apply(stream);
        EXPECT_EQ(stream.GetPosition(), model.GetPosition());
        EXPECT_EQ(ReadAllText(stream), Bytes(model));
        stream.Flush();
      }
      CStream reopened(*storage, areaStart, true, headerPosition);
      EXPECT_EQ(ReadAllText(reopened), Bytes(model));
      EXPECT_EQ(Bytes(*reopened.GetAreaStream(36)), "keep");
      const std::string stored = Bytes(*storage);
      EXPECT_EQ(stored.substr(0, before.size()), before);
      EXPECT_EQ(stored.substr(stored.size() - after.size()), after);
    }
  }
}

TEST(DocumentStream, FlushWritesAChangedLevelAlone) {
  auto storage = MemoryStorage(SampleWriter().Build());
  {
    // No Flush is called in this block; leaving it destroys the stream, which writes the level
    // back.
    CStream stream(*storage, 512, true, 0);
    stream.SetLevel(70);
    EXPECT_EQ(stream.GetLevel(), 70);
  }
  EXPECT_EQ(OpenStandAlone(*storage)->GetLevel(), 70);
  // Without its header a stream has no level and writes none.
  const std::string stored = Bytes(*storage);
  {
    CStream stream(*storage, 512, false, 0);
    EXPECT_EQ(stream.GetLevel(), 0);
    stream.SetLevel(50);
    EXPECT_EQ(stream.GetLevel(), 0);
  }
  EXPECT_EQ(Bytes(*storage), stored);
}

TEST(DocumentStream, FlushRewritesOnlyWhatChanged) {
  const std::string original = SampleWriter().Build();
  CFlushCountingStorage storage(original);
  {
    CStream stream(storage, 512, true, 0);
    // Overwriting text and an area of the same length changes no length.
    stream.Write("AB", 2);
    sgutil::TMemStream<char> same;
    same.Write("WXYZ", 4);
    // The source stands at its end after Write, yet this overload takes the whole of it.
    stream.ReplaceArea(same, 26);
    stream.Flush();
    // With no length to rewrite, the storage need not be flushed. The check after the block
    // extends this to the destructor.
    EXPECT_EQ(storage.flushes, 0);
  }
  EXPECT_EQ(storage.flushes, 0);
  std::string expected = original;
  expected.replace(SampleWriter().AreaDataOffset(49), 2, "AB");
  expected.replace(SampleWriter().AreaDataOffset(26), 4, "WXYZ");
  EXPECT_EQ(Bytes(storage), expected);
}

TEST(DocumentStream, ReplacingAnAreaMovesWhatFollows) {
  const CDocumentWriter writer = SampleWriter();
  const std::string original = writer.Build();
  SOpenDocument document(original);
  CStream& stream = *document.stream;
  const std::string textBefore = ReadAllText(stream);
  sgutil::TMemStream<char> source;
  source.Write("--0123456789", 12);
  // Takes 10 bytes from offset 2, leaving out the dashes. The area grows from 4 to 10 bytes, so
  // areas 34 and 36 and the text each move by 6, and the stored area length becomes 5 units of two
  // bytes.
  stream.ReplaceArea(source, 2, 10, 26);
  EXPECT_EQ(stream.GetAreaLength(26), 10u);
  EXPECT_EQ(ReadAllText(stream), textBefore);
  EXPECT_EQ(Bytes(*stream.GetAreaStream(36)), "keep");
  stream.Flush();

  const std::string flushed = Bytes(*document.storage);
  EXPECT_EQ(U32At(flushed, writer.AreaCommandOffset(26) + 2), 5u);
  EXPECT_EQ(StoredLength(flushed), StoredLength(original) + 6);
  auto reopened = OpenStandAlone(*document.storage);
  EXPECT_EQ(ReadAllText(*reopened), textBefore);
  EXPECT_EQ(Bytes(*reopened->GetAreaStream(26)), "0123456789");
  EXPECT_EQ(reopened->GetLanguage(), 7);
}

TEST(DocumentStream, RefusesBadReplacementsWithoutChangingAnything) {
  const std::string original = SampleWriter().Build();
  SOpenDocument document(original);
  CStream& stream = *document.stream;
  sgutil::TMemStream<char> big;
  big.SetLength(65530);
  // An odd count is refused because lengths are stored in units of two bytes. The next line passes
  // an even 65530, so there it is the size that is too large for area 10.
  EXPECT_THROW(stream.ReplaceArea(big, 0, 3, 5), fenk::CDocumentAreaLengthException);
  EXPECT_THROW(stream.ReplaceArea(big, 10), fenk::CDocumentAreaLengthException);
  EXPECT_THROW(stream.ReplaceArea(big, 0, 2, 49), fenk::CDocumentAreaNoSuchAreaException);
  EXPECT_THROW(stream.GetAreaLength(49), fenk::CDocumentAreaNoSuchAreaException);
  // The unlimited areas take it.
  EXPECT_NO_THROW(stream.ReplaceArea(big, 22));
  // The source ends before the count.
  sgutil::TMemStream<char> small;
  small.Write("abcd", 4);
  // Only two bytes follow offset 2 where four are asked for. The area must keep its old content,
  // so the shortage has to be found before anything is overwritten.
  EXPECT_THROW(stream.ReplaceArea(small, 2, 4, 26), sgutil::CUnexpectedEndOfDataException);
  EXPECT_EQ(Bytes(*stream.GetAreaStream(26)), "wxyz");
}

TEST(DocumentStream, HandsOutAreaCopies) {
  SOpenDocument document(SampleWriter().Build());
  CStream& stream = *document.stream;
  auto copy = stream.GetAreaStream(5);
  EXPECT_EQ(copy->GetPosition(), 0u);
  EXPECT_EQ(Bytes(*copy), "12345678");
  EXPECT_EQ(Bytes(*stream.GetAreaStream(6)), "");
  sgutil::TMemStream<char> destination;
  destination.Write("x", 1);
  stream.CopyAreaTo(destination, 5);
  EXPECT_EQ(Bytes(destination), "x12345678");
  char piece[8] = {};
  EXPECT_EQ(stream.ReadArea(piece, 8, 6, 5), 2u);
  EXPECT_EQ(std::string(piece, 2), "78");
  // Starting exactly at the end reads nothing; starting one byte further is an error.
  EXPECT_EQ(stream.ReadArea(piece, 8, 8, 5), 0u);
  EXPECT_THROW(stream.ReadArea(piece, 1, 9, 5), sgutil::CStreamSeekOutOfBoundsException);

  // An area longer than one piece of copying comes out whole.
  std::string large(70000, '\0');
  // The pattern repeats after 251 bytes, which is no power of two: byte 65536 holds 25, not 0, so
  // a piece of that size that is repeated or misplaced shows.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 251);
  sgutil::TMemStream<char> source;
  source.Write(large.data(), static_cast<uint32_t>(large.size()));
  stream.ReplaceArea(source, 22);
  EXPECT_EQ(Bytes(*stream.GetAreaStream(22)), large);
}

TEST(DocumentStream, KeepsTheLanguageInArea34) {
  SOpenDocument document(CDocumentWriter().Build());
  CStream& stream = *document.stream;
  EXPECT_EQ(stream.GetLanguage(), 0);
  stream.SetLanguage(0x1234);
  EXPECT_EQ(stream.GetAreaLength(34), 2u);
  stream.SetLanguage(0x0102);
  EXPECT_EQ(stream.GetLanguage(), 0x0102);
  stream.Flush();
  EXPECT_EQ(OpenStandAlone(*document.storage)->GetLanguage(), 0x0102);
}

TEST(DocumentStream, ReducesToTheProgramsLevel) {
  const std::string levelled = SampleWriter().Build();
  {
    SOpenDocument document(levelled);
    // The level is already 90, so nothing may change in the storage, even after a flush.
    EXPECT_TRUE(document.stream->Reduce());
    document.stream->Flush();
    EXPECT_EQ(Bytes(*document.storage), levelled);
  }
  SOpenDocument document(SampleWriter().SetLevel(80).SetArea(9, std::string(24, '\0')).Build());
  const std::string text = ReadAllText(*document.stream);
  EXPECT_TRUE(document.stream->Reduce());
  document.stream->Flush();
  auto reduced = OpenStandAlone(*document.storage);
  // The level rises from 80 to 90; what is reduced is the side data. Areas 5 and 26 are emptied,
  // while 9, 34, 36 and the text remain.
  EXPECT_EQ(reduced->GetLevel(), 90);
  EXPECT_EQ(reduced->GetAreaLength(5), 0u);
  EXPECT_EQ(reduced->GetAreaLength(26), 0u);
  EXPECT_EQ(reduced->GetAreaLength(9), 24u);
  EXPECT_EQ(reduced->GetLanguage(), 7);
  EXPECT_EQ(Bytes(*reduced->GetAreaStream(36)), "keep");
  EXPECT_EQ(ReadAllText(*reduced), text);
}

TEST(DocumentStream, WorksInPlaceForADocumentInsideOtherData) {
  const std::string before(100, 'p');
  const std::string after = "suffix";
  auto storage = MemoryStorage(SampleWriter().BuildAt(before, after));
  {
    CStream stream(*storage, 612, true, 100);
    EXPECT_EQ(stream.GetLength(), 16u);
    sgutil::TMemStream<char> source;
    source.Write("0123456789", 10);
    stream.ReplaceArea(source, 26);
    stream.Seek(0, sgutil::kSeekFromEnd);
    stream.Write("tail", 4);
    // The SetLength after this has no Flush of its own and relies on the destructor to store the
    // new length. It cuts the text from 20 bytes to 18, which leaves "ta" of "tail".
    stream.Flush();
    // Shortening the text keeps what follows the document.
    stream.SetLength(18);
  }
  const std::string stored = Bytes(*storage);
  EXPECT_EQ(stored.substr(0, 100), before);
  EXPECT_EQ(stored.substr(stored.size() - after.size()), after);
  CStream reopened(*storage, 612, true, 100);
  EXPECT_EQ(Bytes(*reopened.GetAreaStream(26)), "0123456789");
  EXPECT_EQ(ReadAllText(reopened), fenkdocument::CodeBytes(kSampleText) + "ta");
  // The stored length counts from byte 512 of the storage, not from the end of the header at 100.
  // The document ends at 954, so 442 is stored, and 442 + 512 is the end again.
  EXPECT_EQ(StoredLength(stored, 100) + 512, stored.size() - after.size());
}

TEST(DocumentStream, FlushReportsAFailedCommitAfterRewritingTheLengths) {
  const std::string stringData = fenkdocument::StringData({u"a"});
  SOpenDocument document(SampleWriter().SetArea(26, stringData).Build());
  CStream& stream = *document.stream;
  sgutil::TMemStream<char> source;
  source.Write("0123456789", 10);
  stream.ReplaceArea(source, 5);
  // Eleven placeholders do not fit an entry.
  stream.GetStringData().SetEntry(0, std::u16string(11, u'\x08FC'));
  // The lengths are rewritten before the area objects are committed. Area 5 has grown from 8 to 10
  // bytes, so in the reverse order this failure would leave an old length in front of new data,
  // and the commands behind it would be looked for in the wrong place.
  EXPECT_THROW(stream.Flush(), fenk::CDocumentStringEntryParameterOverflowException);
  auto reopened = OpenStandAlone(*document.storage);
  EXPECT_EQ(Bytes(*reopened->GetAreaStream(5)), "0123456789");
  EXPECT_EQ(Bytes(*reopened->GetAreaStream(26)), stringData);
}

TEST(DocumentStream, DestructionSwallowsAFailedWriteBack) {
  auto storage = MemoryStorage(CDocumentWriter().Build());
  {
    CStream stream(*storage, 512, true, 0);
    // An edit history above 0xFFF8 bytes cannot be stored in area 9.
    stream.GetEditHistory().SetTitle(std::u16string(0x7FF0, u'\x0800'));
    stream.SetLanguage(3);
    // The title alone takes 0x7FF0 * 2 = 65504 bytes, 24 below the limit, and the rest of the
    // history carries it over. The block then ends with the history still too long, and the
    // destructor must keep the failure to itself, since an exception leaving a destructor normally
    // ends the program.
    EXPECT_THROW(stream.Flush(), fenk::CDocumentAreaLengthException);
  }
  auto reopened = OpenStandAlone(*storage);
  EXPECT_EQ(reopened->GetLanguage(), 3);
  EXPECT_EQ(reopened->GetAreaLength(9), 0u);
}

TEST(DocumentStream, HandsOutEachAreaObjectOnce) {
  SOpenDocument document(CDocumentWriter().Build());
  CStream& stream = *document.stream;
  // Each getter must return the same object on every call. A second object for the same area would
  // not share the changes pending in the first.
  EXPECT_EQ(&stream.GetParagraphsOfArea0(), &stream.GetParagraphsOfArea0());
  EXPECT_NE(&stream.GetParagraphsOfArea0(), &stream.GetParagraphsOfArea3());
  EXPECT_EQ(&stream.GetEditHistory(), &stream.GetEditHistory());
  EXPECT_EQ(&stream.GetStringData(), &stream.GetStringData());
  EXPECT_EQ(&stream.GetModificationTable(), &stream.GetModificationTable());
  EXPECT_EQ(&stream.GetRulers(), &stream.GetRulers());
}

TEST(DocumentStream, SharesItsStorage) {
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(
      MemoryStorage(CDocumentWriter().Build()).release());
  auto stream = std::make_unique<CStream>(storage, 512, true, 0);
  // Drops the test's own reference, so the stream has to keep the storage alive by itself.
  storage.Release();
  stream->SetLanguage(9);
  EXPECT_EQ(stream->GetLanguage(), 9);
}

TEST(DocumentCodePredicates, AnswerForTheirCodes) {
  // The counter is wider than the 16-bit codes, since a 16-bit one would wrap from 0xFFFF to 0 and
  // the loop would not end.
  for (uint32_t value = 0; value <= 0xFFFF; ++value) {
    const auto code = static_cast<char16_t>(value);
    // Codes from 0xFA00 up count as plain text except 14: the 12 from 0xFB57 to 0xFB62, then
    // 0xFB6B and 0xFB6C. The neighbouring 0xFB6A, which ends the sample text, is plain.
    const bool blank = (value >= 0xFB57 && value <= 0xFB62) || value == 0xFB6B || value == 0xFB6C;
    ASSERT_EQ(fenk::ToFenkPlainText(code), value >= 0xFA00 && !blank) << value;
  }
}

}  // namespace
