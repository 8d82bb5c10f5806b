// The built-in module "fenkres" as the resource services meet it, and the
// Unicode conversion tables it serves from a unit's files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fenkbase/conversion/resourcetables.h"
#include "fenkres/tests/fenkrestestutil.h"
#include "platform/files/filesystem.h"
#include "sgdas/ifilestorage.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"

namespace fenkres::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// One object stands in for all three callbacks, so a single pass over the module's exports fills
// the three lists. Names are kept in the order of the calls, which the tests compare for the
// suppliers.
class CRecordingCallbacks : public sgres::IEnumerateResourceManagerFontSupplierCallback,
                            public sgres::IEnumerateResourceManagerTableSupplierCallback,
                            public sgres::IEnumerateResourceManagerAssociationCallback {
 public:
  void AddFontSupplier(const std::u16string& name,
                       const sgutil::TMngPointer<sgres::IFontResourceSupplier>& supplier,
                       bool skipExisting) override {
    EXPECT_TRUE(skipExisting);
    EXPECT_NE(supplier.Get(), nullptr);
    fonts.push_back(Utf8(name));
  }
  void AddTableSupplier(const std::u16string& name,
                        const sgutil::TMngPointer<sgres::ITableResourceSupplier>& supplier,
                        int32_t kind, bool skipExisting) override {
    EXPECT_TRUE(skipExisting);
    EXPECT_NE(supplier.Get(), nullptr);
    // The kind goes into the text as a number, for instance "FENKScriptDefaultFontTableSupplier
    // 1", so one comparison covers both.
    tables.push_back(Utf8(name) + " " + std::to_string(kind));
  }
  void AddAssociation(const std::u16string& key, const std::u16string& supplier,
                      bool skipExisting) override {
    EXPECT_TRUE(skipExisting);
    associations.push_back(Utf8(key) + " -> " + Utf8(supplier));
  }
  std::vector<std::string> fonts;
  std::vector<std::string> tables;
  std::vector<std::string> associations;
};

void Enumerate(CRecordingCallbacks& callbacks) {
  // The loader stays in scope until the last call below, as the procedures belong to the module it
  // has loaded.
  sgutil::CDynamicModuleLoader module(u"fenkres");
  // The exports are found by name at run time, so the compiler cannot check these casts: each
  // function type has to match the export it is paired with.
  reinterpret_cast<sgres::FEnumerateResourceManagerFontSuppliers>(
      module.GetProcedure(u"EnumerateResourceManagerFontSuppliers"))(TestSession(), &callbacks);
  reinterpret_cast<sgres::FEnumerateResourceManagerTableSuppliers>(
      module.GetProcedure(u"EnumerateResourceManagerTableSuppliers"))(TestSession(), &callbacks);
  reinterpret_cast<sgres::FEnumerateResourceManagerAssociations>(
      module.GetProcedure(u"EnumerateResourceManagerAssociations"))(TestSession(), &callbacks);
}

TEST(FenkresModule, IsAResourceModuleOfTheVersionThatAcceptsThePlatform) {
  sgutil::CDynamicModuleLoader module(u"fenkres");
  int32_t major = 0;
  int32_t minor = 0;
  // Major and minor come back through the pointers, so the zeros set above would show up if the
  // export wrote nothing.
  reinterpret_cast<sgutil::FGetModuleVersion>(module.GetProcedure(u"GetRESVersion"))(&major,
                                                                                     &minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 3);
  const auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
      module.GetProcedure(sgutil::kIsSystemCompatibleExport));
  // Any value other than 0 means accepted. The pair differs in the first number alone: 2 is taken
  // and 3 refused.
  EXPECT_NE(isCompatible(2, 4), 0);
  EXPECT_EQ(isCompatible(3, 4), 0);
}

TEST_F(CResourceUnit, ModuleHandsOverItsSuppliersAndTheSessionsKeys) {
  CRecordingCallbacks withoutKeys;
  // No session has been written yet in this unit: the suppliers are handed over regardless, while
  // the associations depend on the session's keys.
  Enumerate(withoutKeys);
  // ElementsAre also fixes the order and the count, so a supplier added to the module has to be
  // added here.
  EXPECT_THAT(withoutKeys.fonts, ElementsAre("FENKFontSupplier", "FENKCompoundFontSupplier"));
  EXPECT_THAT(withoutKeys.tables, ElementsAre("FENKUnicodeConversionTableSupplier 0",
                                              "RuntimeFENKUnicodeConversionTableSupplier 0",
                                              "FENKScriptDefaultFontTableSupplier 1",
                                              "FENKUnicodeSubstituteCharTableSupplier 2",
                                              "FENKCodePageConversionTableSupplier 3",
                                              "FENKCodePageSubstituteCharTableSupplier 4"));
  EXPECT_THAT(withoutKeys.associations, IsEmpty());

  // Covers a key with a supplier, one with an empty supplier name and a font key. The empty name
  // is handed on as it is, giving "SCRIPT_DEFAULT_FONT -> ", and font and table keys arrive
  // through the same callback.
  WriteSession({},
               {{u"UNICODE_CONVERSION", u"FENKUnicodeConversionTableSupplier", u""},
                {u"SCRIPT_DEFAULT_FONT", u"", u"FONTS.DAT"}},
               {{u"FONT_TTF", u"FENKCompoundFontSupplier", u"C:\\fonts.dac"}});
  // A fresh recorder, since the lists only grow and would otherwise still hold the names of the
  // first pass.
  CRecordingCallbacks withKeys;
  Enumerate(withKeys);
  EXPECT_THAT(
      withKeys.associations,
      UnorderedElementsAre("UNICODE_CONVERSION -> FENKUnicodeConversionTableSupplier",
                           "SCRIPT_DEFAULT_FONT -> ", "FONT_TTF -> FENKCompoundFontSupplier"));
}

// The first units of a served table as a string.
// The first bytes of a binary table's block; the block must hold them.
std::string Prefix(const void* table, std::size_t length) {
  const auto* block = static_cast<const fenk::SBinaryConversionTable*>(table);
  // This check does not end the function, so the copy below is also limited to the block's size
  // and a short block gives a failed comparison, not a read past its end.
  EXPECT_GE(block->size, length);
  return std::string(reinterpret_cast<const char*>(block->data),
                     std::min<std::size_t>(length, block->size));
}

TEST_F(CResourceUnit, UnicodeConversionTablesAreMappedFromTheConversionFolder) {
  // Plain text will do as a table because the supplier hands out the file's bytes without looking
  // into them.
  const std::string m2u = "m2u: a stored FENK-to-Unicode table";
  const std::string u2m = "u2m: a stored Unicode-to-FENK table";
  File("conversion/m2u.dat", m2u);
  File("conversion/u2m.dat", u2m);
  File("conversion/greek.dat", "greek table");
  // The first list ties the "CONVERSION" key to the folder where table files are looked up. An
  // empty value means the default names m2u.dat and u2m.dat; " ; greek.dat " leaves the override
  // blank and names the FENK-to-Unicode file, with blanks to be trimmed.
  WriteSession({{u"CONVERSION", u"FENKFileCreator (Single)", Folder("conversion")}},
               {{u"UNICODE_CONVERSION", u"FENKUnicodeConversionTableSupplier", u""},
                {u"GREEK_CONVERSION", u"FENKUnicodeConversionTableSupplier", u" ; greek.dat "}});
  StartServices();

  const void* fenkToUnicode =
      Resources().GetTable(u"UNICODE_CONVERSION", u"FENKToUnicodeBinaryConversionTable");
  EXPECT_EQ(Prefix(fenkToUnicode, m2u.size()), m2u);
  EXPECT_EQ(
      Prefix(Resources().GetTable(u"UNICODE_CONVERSION", u"UnicodeToFENKBinaryConversionTable"),
             u2m.size()),
      u2m);
  // Mapped once: the same bytes on every request.
  EXPECT_EQ(Resources().GetTable(u"UNICODE_CONVERSION", u"FENKToUnicodeBinaryConversionTable"),
            fenkToUnicode);
  for (const char16_t* extra :
       {u"FENKToUnicodeExtraConversionTable", u"UnicodeToFENKExtraConversionTable"}) {
    const auto* block =
        static_cast<const uint16_t*>(Resources().GetTable(u"UNICODE_CONVERSION", extra));
    EXPECT_EQ(block[1], 0) << "no override: a block that stands for no table";
  }

  // A "Value" of an empty override and one file: that file one way, the
  // default the other. One supplier serves every key associated with it
  // and maps each direction once, so a new one is needed.
  StopServices();
  StartServices();
  // 11 is the length of "greek table".
  EXPECT_EQ(
      Prefix(Resources().GetTable(u"GREEK_CONVERSION", u"FENKToUnicodeBinaryConversionTable"), 11),
      "greek table");
  // The value names no third file, so this direction falls back to u2m.dat.
  EXPECT_EQ(Prefix(Resources().GetTable(u"GREEK_CONVERSION", u"UnicodeToFENKBinaryConversionTable"),
                   u2m.size()),
            u2m);

  // This supplier knows the Unicode tables alone; a code page table asked of it is refused by
  // name.
  EXPECT_EQ(MessageOf<sgres::CResourceManagerTableUnavailableException>([&] {
              Resources().GetTable(u"UNICODE_CONVERSION", u"CodePageConversionHeaderTable");
            }),
            "This table resource was unavailable: CodePageConversionHeaderTable");
}

TEST_F(CResourceUnit, UnicodeConversionTableFilesThatCannotBeMapped) {
  // The file exists but has no bytes, which sets this case apart from the missing file below.
  File("conversion/m2u.dat", "");
  WriteSession({{u"CONVERSION", u"FENKFileCreator (Single)", Folder("conversion")}},
               {{u"UNICODE_CONVERSION", u"FENKUnicodeConversionTableSupplier", u""},
                {u"NO_FILES", u"FENKUnicodeConversionTableSupplier", u";none.dat;none.dat"}});
  StartServices();
  // An empty file cannot be mapped; a missing one, or a folder in the
  // place of one, has no storage. Each is named with why.
  EXPECT_THAT(MessageOf<sgres::CResourceManagerTableUnavailableException>([&] {
                Resources().GetTable(u"UNICODE_CONVERSION", u"FENKToUnicodeBinaryConversionTable");
              }),
              ::testing::AllOf(::testing::HasSubstr("m2u.dat"),
                               ::testing::HasSubstr("is empty or cannot be mapped")));
  // A missing file is reported by the data-access layer, and its exception reaches the caller as
  // it is, so the type differs from that of the empty file.
  EXPECT_THAT(
      MessageOf<sgdas::CFileStorageNotAvailableException>(
          [&] { Resources().GetTable(u"NO_FILES", u"UnicodeToFENKBinaryConversionTable"); }),
      ::testing::AllOf(::testing::HasSubstr("none.dat"), ::testing::HasSubstr("is missing")));
  // Possible because this test has written no u2m.dat. The path is made native first, as
  // std::filesystem does not know the unit's backslash paths.
  std::filesystem::create_directory(platform::ToNativePath(Folder("conversion") + u"\\u2m.dat"));
  EXPECT_THAT(MessageOf<sgdas::CFileStorageNotAvailableException>([&] {
                Resources().GetTable(u"UNICODE_CONVERSION", u"UnicodeToFENKBinaryConversionTable");
              }),
              ::testing::HasSubstr("u2m.dat cannot be read: "));

  // Without a "CONVERSION" key there is nowhere to look.
  StopServices();
  // Writes the same session again, now with an empty list of data-access keys. The services are
  // stopped before and started after, so that they take up the new keys.
  WriteSession({}, {{u"UNICODE_CONVERSION", u"FENKUnicodeConversionTableSupplier", u""}});
  StartServices();
  // The value is empty, so the message names the default file, and it gives no folder since none
  // is known.
  EXPECT_EQ(MessageOf<sgres::CResourceManagerTableUnavailableException>([&] {
              Resources().GetTable(u"UNICODE_CONVERSION", u"FENKToUnicodeBinaryConversionTable");
            }),
            "This table resource was unavailable: m2u.dat");
}

// A conversion folder that cannot be read, here a file in its place (the
// tests run as root, for whom no permission bit closes a folder): the
// failure names the folder and why, not only the data-access key.
TEST_F(CResourceUnit, AConversionFolderThatCannotBeReadIsNamed) {
  // The path of the file written here is then given as the folder of the "CONVERSION" key.
  const std::u16string folder = File("conversion", "not a folder\n");
  WriteSession({{u"CONVERSION", u"FENKFileCreator (Single)", folder}},
               {{u"UNICODE_CONVERSION", u"FENKUnicodeConversionTableSupplier", u""}});
  // Starting succeeds even so; the bad folder shows when a table is requested.
  StartServices();
  for (const char16_t* table :
       {u"FENKToUnicodeBinaryConversionTable", u"UnicodeToFENKBinaryConversionTable"}) {
    // The whole text is compared: the key, the general failure, then the native path with the
    // reason in brackets. Both directions must give the same message, as the folder fails before a
    // file name matters.
    EXPECT_EQ(MessageOf<sgdas::CFileStorageNotAvailableException>(
                  [&] { Resources().GetTable(u"UNICODE_CONVERSION", table); }),
              "CONVERSION: Root path for stream buffer is unavailable. (" +
                  platform::ToNativePath(folder) + " is not a folder)");
  }
}

// How an override file that exists is applied: conversionoverride_test.cpp.
TEST_F(CResourceUnit, AMissingConversionOverrideFileIsNoError) {
  // Folder creates the conversion folder, so the override file is the one thing missing and the
  // test does not meet the folder errors above.
  WriteSession({{u"CONVERSION", u"FENKFileCreator (Single)", Folder("conversion")}},
               {{u"MISSING", u"FENKCodePageConversionTableSupplier", u"missing.txt"}});
  StartServices();
  // No slot has an extra table.
  const auto* slots = static_cast<const fenk::ExtraConversionTable*>(
      Resources().GetTable(u"MISSING", u"FENKToCodePageExtraConversionTable"));
  // The table itself is still handed out with all its slots, so a caller can index it without
  // asking whether an override file exists.
  for (int slot = 0; slot < fenk::kCodePageSlotCount; ++slot) EXPECT_EQ(slots[slot].Get(), nullptr);
}

}  // namespace
}  // namespace fenkres::testing
