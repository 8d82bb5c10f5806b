// The conversion-table generator over mapping text files, and the runtime
// supplier that serves its tables.

#include "fenkres/conversiontablegenerater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkres/fenkprofileruntimeunicodeconversiontablesupplier.h"
#include "fenkres/internal/languagelookups.h"
#include "fenkres/tests/fenkrestestutil.h"
#include "fenksystem/standardsystem.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/doublearray/memorydoublearrayhelper.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/recordtable.h"
#include "sgutil/streams/stream.h"

namespace fenkres::testing {
namespace {

using fenk::CConversionTableGenerater;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The languages and scripts the tests' files name. The script names stay
// with the process once asked, so every test gives the same.
uint16_t Language(const std::string& symbol) {
  // These numbers must agree with those of the standard unit, since a test below compares a table
  // compiled with this lookup byte by byte with one compiled from the session's languages.
  if (symbol == "ENG") return 0;
  if (symbol == "ELL") return 72;
  SG_THROW(sgutil::CLogicException, u"The language is unknown.");
}

// A script's number is its position in this list: Common 0, Latin 1, Greek 2. The standard unit
// numbers them otherwise (Greek is 8, Latin 9), so tables with script conditions cannot be
// compared between the two lookups.
std::vector<std::string> Scripts() { return {"Common", "Latin", "Greek"}; }

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The bytes are taken as unsigned because a negative char, such as EBh where char is signed,
  // would give a negative index into the digits.
  for (unsigned char byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// A generated table read back: each source key's record (targets in hex,
// "-" for an empty one), and each condition key's target number.
struct STables {
  std::map<std::string, std::vector<std::string>> records;
  std::map<std::string, int> conditions;
};

// The table is four parts in a row: the double array of source keys, the record table of targets,
// the double array of condition keys, and one byte per condition with its target number. No part's
// offset is stored; each follows from the sizes of the parts before it.
STables ReadBack(const std::string& bytes, const std::vector<std::string>& keys) {
  STables tables;
  const sgutil::CCompressedMemoryDoubleArray targets(bytes.data(),
                                                     static_cast<uint32_t>(bytes.size()));
  uint32_t offset = targets.GetStoredSize();
  const sgutil::CRecordTable records(bytes.data() + offset,
                                     static_cast<uint32_t>(bytes.size()) - offset);
  offset += records.GetSize();
  const sgutil::CCompressedMemoryDoubleArray conditions(
      bytes.data() + offset, static_cast<uint32_t>(bytes.size()) - offset);
  const uint32_t numbersAt = offset + conditions.GetStoredSize();
  // One byte per condition value must remain after the third part, no more and no less.
  EXPECT_EQ(bytes.size() - numbersAt, conditions.GetValueCount());
  for (const std::string& key : keys) {
    uint32_t value = 0;
    // The value found is the index of the key's record. A key that is not found gets no entry at
    // all, which lets a test tell a line left out from a line with an empty target.
    if (targets.Find(key.data(), static_cast<uint32_t>(key.size()), value)) {
      std::vector<std::string>& record = tables.records[Hex(key)];
      // Element 0 is the target without a condition and is empty when the line has none; the
      // conditional targets follow from 1.
      for (uint16_t element = 0; element < records.GetListCount(value, 0); ++element) {
        const std::string target(records.GetListElement(value, 0, element),
                                 records.GetListElementLength(value, 0, element));
        record.push_back(target.empty() ? "-" : Hex(target));
      }
    }
  }
  // Conditions are found by trying every key the tests can make.
  for (uint32_t position = 0; position < keys.size(); ++position) {
    // FFFFh for the language and FFh for script or text kind mean that the condition does not name
    // one. A language or script missing from these lists would go unnoticed, so extend them
    // together with the test files.
    for (uint16_t language : {uint16_t{0}, uint16_t{72}, uint16_t{0xFFFF}}) {
      for (int script : {0, 1, 2, 0xFF}) {
        for (int kind : {0, 1, 2, 3, 4, 0xFF}) {
          std::string key;
          // The position takes four bytes and the language two, low byte first, then one each for
          // script and kind, eight in all. Source 2 with language 72, any script and kind 2 is "02
          // 00 00 00 48 00 FF 02".
          for (int shift = 0; shift < 32; shift += 8)
            key.push_back(static_cast<char>(position >> shift));
          key.push_back(static_cast<char>(language & 0xFF));
          key.push_back(static_cast<char>(language >> 8));
          key.push_back(static_cast<char>(script));
          key.push_back(static_cast<char>(kind));
          uint32_t value = 0;
          if (conditions.Find(key.data(), 8, value)) {
            // The value found indexes the bytes after the condition array. The cast keeps target
            // numbers above 127 from turning negative, as a record may hold 254 targets.
            tables.conditions[Hex(key)] = static_cast<unsigned char>(bytes[numbersAt + value]);
          }
        }
      }
    }
  }
  return tables;
}

class ConversionTableGenerater : public CResourceUnit {
 protected:
  // Generates from the texts, each a file of its own; the errors as
  // "file:line:code".
  std::string Generate(const std::vector<std::string>& texts) {
    std::vector<std::u16string> files;
    for (std::size_t index = 0; index < texts.size(); ++index) {
      // The files are named map0.txt, map1.txt and so on by their index, which are the names the
      // expected errors show.
      files.push_back(File(("map" + std::to_string(index) + ".txt").c_str(), texts[index]));
    }
    return Generate(files);
  }
  std::string Generate(const std::vector<std::u16string>& files) {
    std::string bytes;
    sgutil::TBasicStringStreamBuffer<char> buffer(bytes);
    sgutil::TStream<char> output(&buffer);
    CConversionTableGenerater generater(&Language, &Scripts);
    generater.Generate(files, output,
                       [&](const std::u16string& path, uint32_t line, int32_t error) {
                         const std::string name = Utf8(path);
                         // Cuts the folder off the path, since it differs from run to run. For a
                         // path without a backslash npos + 1 is 0 and the whole name stays.
                         errors.push_back(name.substr(name.find_last_of('\\') + 1) + ":" +
                                          std::to_string(line) + ":" + std::to_string(error));
                       });
    return bytes;
  }

  // Grows over all calls of Generate in one test and is not cleared between them.
  std::vector<std::string> errors;
};

TEST_F(ConversionTableGenerater, LinesBecomeRecordsAndConditions) {
  const std::string bytes = Generate({
      "# a comment, and an empty line\n"
      "\n"
      "41h = 61\n"
      "[T:DT]42h=61|[L:ELL;T:TX]62\n"
      "41h,301h=1EBh\n"
      "47h=[L:ENG]61|[S:Greek;T:DT,TX]62|[S:Unknown;T:XX]63\n"
      "48h=[S:Latin]64,65\r\n"
      "no equals sign\n",
  });
  EXPECT_THAT(errors, IsEmpty());
  // The explicit lengths keep the zero bytes, at which a plain literal would end. A source of
  // several codes is one key with the low byte of each code first: 41h,301h is "41 00 01 03".
  const STables tables =
      ReadBack(bytes, {std::string("A\0", 2), std::string("A\0\x01\x03", 4), std::string("B\0", 2),
                       std::string("G\0", 2), std::string("H\0", 2)});
  // Numbers with an "h" are hexadecimal and those without are decimal, so the target 61 is stored
  // as 3D 00 and 1EBh as EB 01.
  EXPECT_EQ(tables.records, (std::map<std::string, std::vector<std::string>>{
                                {"41 00", {"3D 00"}},
                                {"41 00 01 03", {"EB 01"}},
                                {"42 00", {"3D 00", "3E 00"}},
                                {"47 00", {"-", "3D 00", "3E 00", "3F 00"}},
                                {"48 00", {"-", "40 00 41 00"}},
                            }));
  // Keys: source position, language, script, text kind.
  EXPECT_EQ(tables.conditions, (std::map<std::string, int>{
                                   {"02 00 00 00 48 00 FF 02", 1},
                                   {"03 00 00 00 00 00 FF FF", 1},
                                   {"03 00 00 00 FF FF 02 00", 2},
                                   {"03 00 00 00 FF FF 02 02", 2},
                                   {"03 00 00 00 FF FF 00 FF", 3},
                                   {"04 00 00 00 FF FF 01 FF", 1},
                               }));
}

TEST_F(ConversionTableGenerater, LinesWithTargetErrorsAreReportedAndLeftOut) {
  std::string many = "49h=61";
  // One plain target and 253 conditional ones make 254, the most a line may have.
  for (int target = 1; target < 254; ++target) many += "|[T:TX]" + std::to_string(target);
  // The 255th target is the one too many. The source is changed to 4Ah when the line is used, as a
  // second 49h would be reported as a duplicate instead.
  std::string tooMany = many + "|[T:TX]999";
  const std::string bytes = Generate({
      "41h=61\n"
      "43h=[L:ELL]61|62\n"
      "44h=61|62\n"
      "41h=63\n"
      "45h=\n"
      "46h==\n" +
          many + "\n" + tooMany.replace(0, 3, "4Ah") + "\n",
      "41h=64\n",
  });
  // Code 1 is a line without a target, 2 too many targets, 3 an unconditional target after a
  // conditional one, 4 a second unconditional target, and 5 a source already mapped, which also
  // holds across files: map1.txt repeats the 41h of map0.txt.
  EXPECT_THAT(errors, ElementsAre("map0.txt:2:3", "map0.txt:3:4", "map0.txt:4:5", "map0.txt:5:1",
                                  "map0.txt:6:1", "map0.txt:8:2", "map1.txt:1:5"));
  const STables tables = ReadBack(bytes, {std::string("A\0", 2), std::string("C\0", 2),
                                          std::string("I\0", 2), std::string("J\0", 2)});
  // The first line for a source wins; neither 63 nor 64 has replaced 61.
  EXPECT_EQ(tables.records.at("41 00"), std::vector<std::string>{"3D 00"});
  EXPECT_EQ(tables.records.at("49 00").size(), 254u) << "254 targets are taken";
  EXPECT_FALSE(tables.records.contains("43 00"));
  EXPECT_FALSE(tables.records.contains("4A 00"));
}

TEST_F(ConversionTableGenerater, UnreadableFilesAndUnknownLanguages) {
  Generate(std::vector<std::u16string>{unit.GetUnitFolder() + u"\\missing.txt"});
  EXPECT_THAT(errors, ElementsAre("missing.txt:0:6"));
  // An unknown language is no line error: the exception of the lookup passes through the generator
  // to the caller.
  EXPECT_THROW(Generate({"41h=[L:XYZ]61\n"}), sgutil::CLogicException);
}

// The bytes of a binary table's block as the supplier hands it out.
std::string Bytes(const void* table) {
  const auto* block = static_cast<const fenk::SBinaryConversionTable*>(table);
  // Copies by the block's size, as the data may hold zero bytes anywhere.
  return std::string(reinterpret_cast<const char*>(block->data), block->size);
}

TEST_F(ConversionTableGenerater, TheRuntimeSupplierRebuildsOnlyWhatChanged) {
  const std::u16string latin = File("latin.txt", "41h=61\n");
  const std::u16string greek = File("greek.txt", "391h=[L:ELL]913\n");
  File("reverse.txt", "61=41h\n");
  const std::u16string key = u"UNICODE_CONVERSION";
  // Commas part the files of one direction and the semicolon parts the directions. The blanks
  // around the names and the empty name after the last comma are there to show that they are
  // ignored.
  WriteSession({}, {{key, u"RuntimeFENKUnicodeConversionTableSupplier",
                     latin + u" , " + greek + u" , ; " + Folder("") + u"\\reverse.txt"}});
  CFENKProfileRuntimeUnicodeConversionTableSupplier supplier(*TestSession(), &Language, &Scripts);

  const void* fenkToUnicode = supplier.GetTable(key, u"FENKToUnicodeBinaryConversionTable");
  const void* unicodeToFENK = supplier.GetTable(key, u"UnicodeToFENKBinaryConversionTable");
  EXPECT_EQ(supplier.GetTable(key, u"FENKToUnicodeBinaryConversionTable"), fenkToUnicode)
      << "unchanged files give the table handed out before";
  // The reference is compiled from the same files in the same order, so the comparison can be made
  // on the raw bytes.
  const std::string before = Generate(std::vector<std::u16string>{latin, greek});
  EXPECT_EQ(Bytes(fenkToUnicode), before);

  // The new text is as long as the old one, so the file's size alone would not reveal the change.
  File("latin.txt", "41h=62\n");
  const void* changed = supplier.GetTable(key, u"FENKToUnicodeBinaryConversionTable");
  EXPECT_NE(changed, fenkToUnicode);
  EXPECT_EQ(Bytes(fenkToUnicode), before) << "a table handed out stays as it was";
  // The changed file belongs to the other direction, so this table must keep its address.
  EXPECT_EQ(supplier.GetTable(key, u"UnicodeToFENKBinaryConversionTable"), unicodeToFENK);

  // With one source gone the request fails and names the file, rather than giving the table built
  // earlier.
  std::remove(platform::ToNativePath(greek).c_str());
  EXPECT_EQ(MessageOf<sgres::CResourceManagerTableUnavailableException>(
                [&] { supplier.GetTable(key, u"FENKToUnicodeBinaryConversionTable"); }),
            "The conversion table source file cannot be read: " + Utf8(greek));
  EXPECT_THROW(supplier.GetTable(key, u"CodePageConversionHeaderTable"),
               sgres::CResourceManagerTableUnavailableException);
}

// The lookups a session's runtime supplier compiles with, over the
// languages and scripts read from the standard unit.
TEST(ConversionTableLookups, AskTheSessionsLanguagesAndScripts) {
  // Held by pointer so that the system can be stopped in the middle of the test while the lookups
  // live on.
  auto standard = std::make_unique<fenksystem::CStandardFENKSystem>();
  const sgutil::CSession& session = *standard->System().GetSession();
  const CConversionTableGenerater::LanguageLookup languages = internal::SessionLanguages(session);
  EXPECT_EQ(languages("ENG"), 0);
  EXPECT_EQ(languages("ELL"), 72);
  EXPECT_EQ(languages("RUS"), 207);
  EXPECT_THROW(languages("XYZ"), fenk::CLanguageSymbolNotFoundException);

  // Every script by number, the extension ranges under their own names.
  const std::vector<std::string> names = internal::SessionScripts(session)();
  ASSERT_EQ(names.size(), 44u);
  EXPECT_EQ(names[0], "Control");
  EXPECT_EQ(names[8], "Greek");
  EXPECT_EQ(names[9], "Latin");
  EXPECT_EQ(names[29], "Kanji");
  EXPECT_EQ(names[42], "Dingbats");
  // Script 43 must not repeat the name of script 9, or a condition naming "Latin" could mean
  // either number.
  EXPECT_NE(names[43], names[9]);

  // Once the system stops nothing is known, and the lookups say so.
  standard.reset();
  // This lookup worked before the stop, so it has to ask the system on each call instead of
  // keeping the languages it once found.
  EXPECT_THROW(languages("ENG"), fenk::CFENKSystemNotInitializedException);
  EXPECT_THROW(internal::SessionScripts(session)(), fenk::CFENKSystemNotInitializedException);
}

TEST(ConversionTableLookups, TheRuntimeSupplierCompilesLanguageConditions) {
  fenksystem::CStandardFENKSystem standard;
  sgutil::CSession& session = *standard.System().GetSession();
  const std::u16string greek =
      standard.Unit().WriteFile(u"maps\\greek.txt", "391h=61|[L:ELL]913\n");
  const std::u16string unknown =
      standard.Unit().WriteFile(u"maps\\unknown.txt", "41h=61|[L:XYZ]62\n");
  fenkunit::SSession keys(session.GetID());
  keys.tableKeys = {{u"GREEK", u"RuntimeFENKUnicodeConversionTableSupplier", greek},
                    {u"UNKNOWN", u"RuntimeFENKUnicodeConversionTableSupplier", unknown}};
  standard.Unit().WriteSession(1, keys);
  // Built from the session alone, the supplier uses the session's own lookups, unlike in the test
  // above, which passes its own.
  CFENKProfileRuntimeUnicodeConversionTableSupplier supplier(session);

  const std::string bytes =
      Bytes(supplier.GetTable(u"GREEK", u"FENKToUnicodeBinaryConversionTable"));
  std::string expected;
  {
    sgutil::TBasicStringStreamBuffer<char> buffer(expected);
    sgutil::TStream<char> output(&buffer);
    // Equal bytes can be expected because both lookups give 72 for ELL and the file names no
    // script.
    CConversionTableGenerater(&Language, &Scripts)
        .Generate({greek}, output, [](const std::u16string&, uint32_t, int32_t) {});
  }
  EXPECT_EQ(bytes, expected);
  // The target "913" holds for Greek (language 72) alone.
  const STables tables = ReadBack(bytes, {std::string("\x91\x03", 2)});
  EXPECT_EQ(tables.conditions, (std::map<std::string, int>{{"00 00 00 00 48 00 FF FF", 1}}));

  // The same supplier has just served GREEK, so an unknown symbol spoils the key whose file names
  // it and no other. The language exception arrives unchanged, not as an unavailable table.
  EXPECT_THROW(supplier.GetTable(u"UNKNOWN", u"FENKToUnicodeBinaryConversionTable"),
               fenk::CLanguageSymbolNotFoundException);
}

}  // namespace
}  // namespace fenkres::testing
