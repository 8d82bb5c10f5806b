// The external document converter, without a module (the test program's
// folder has none) and with the test modules of tests/helpers, which log
// every call they receive.

#include "fenkbase/document/fenkfileconverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fenkbase/internal/fileconverterfolder.h"
#include "platform/files/filesystem.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "testenvironment/temporaryfolder.h"

namespace fenk::tests {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Parts of the exception messages, matched with HasSubstr. They tell four failures apart: no
// module file, a file that does not load, a module that lacks an entry point, and a document the
// module refuses.
constexpr char kMissing[] = "Missing necessary QONO components for conversion.";
constexpr char kNotLoaded[] = "Unable to load QONO components for conversion.";
constexpr char kInvalid[] = "QONO components needed for conversion are invalid.";
constexpr char kRefused[] = "The file could not be converted to a FENK document.";

// What the converter asks of a module that takes the document.
constexpr char kFullJournal[] =
    "EMEditorOpenEx 0000010 11\n"
    "EMEditorSetFormatOnClose 1\n"
    "EMEditorChangeFileType 80\n"
    "ECEditorApplyCompositionMarkup\n"
    "ECEditorSelectDocument\n"
    "ECEditor 65055\n"
    "EMEditorSave\n"
    "EMEditorClose\n";

const std::string kConverted = "FENK document bytes";
// The converted bytes are the old file without its first line, so a file that was merely copied
// cannot pass for a converted one.
const std::string kOldFormat = "OLD-FENK\n" + kConverted;

std::u16string Folder(const char* native) { return platform::FromNativePath(native); }

// Keeps a test module loaded for the test, so that its journal outlives the
// converter's own load and unload.
class CModuleJournal {
 public:
  explicit CModuleJournal(const std::u16string& folder)
      : m_loader(folder + GetFileConverterModuleName(u"qono")) {
    // A module that was already loaded in this process may still hold calls in its journal, so
    // each test starts by emptying it.
    Clear();
  }
  ~CModuleJournal() { m_loader.Unload(); }

  std::string Get() const {
    // The loader gives an untyped address, so the cast has to repeat the exported signature: no
    // arguments and a C string as result. Returning std::string copies the text, which therefore
    // outlives the module.
    return reinterpret_cast<const char* (*)()>(m_loader.GetProcedure(u"QonoTestJournal"))();
  }
  void Clear() { reinterpret_cast<void (*)()>(m_loader.GetProcedure(u"QonoTestClearJournal"))(); }

 private:
  sgutil::CDynamicModuleLoader m_loader;
};

TEST(FENKFileConverter, NamesTheModuleAfterThePlatformVersion) {
  // The tests below depend on this exact name, because they put a file called qono24u.DLL into a
  // folder to stand in for the module.
  EXPECT_EQ(GetFileConverterModuleName(u"qono"), u"qono24u.DLL");
}

TEST(FENKFileConverter, WithoutAModuleNothingConverts) {
  testenvironment::CTemporaryFolder folder;
  folder.Put("a.fenk", kOldFormat);
  EXPECT_FALSE(IsFileConverterAvailable());
  EXPECT_THAT(
      [&] { ConvertFileToFENKDocument(folder.Windows("a.fenk"), folder.Windows("a.fenk")); },
      ThrowsMessage<CFENKFileConverterMissingCapabilityException>(HasSubstr(kMissing)));
  EXPECT_FALSE(internal::IsFileConverterAvailableIn(folder.Windows()));
  EXPECT_EQ(folder.Get("a.fenk"), kOldFormat);
}

TEST(FENKFileConverter, AFileThatIsNoLibraryDoesNotLoad) {
  testenvironment::CTemporaryFolder folder;
  folder.Put("qono24u.DLL", "not a library");
  folder.Put("a.fenk", kOldFormat);
  // A text file under the module's name counts as available, so this answer does not promise that
  // the module loads. That shows when a conversion starts.
  EXPECT_TRUE(internal::IsFileConverterAvailableIn(folder.Windows()));
  EXPECT_THAT(
      [&] {
        internal::ConvertFileToFENKDocumentIn(folder.Windows(), folder.Windows("a.fenk"),
                                              folder.Windows("a.fenk"));
      },
      ThrowsMessage<CFENKFileConverterMissingCapabilityException>(HasSubstr(kNotLoaded)));
}

class FENKFileConverterWithModule : public ::testing::Test {
 protected:
  FENKFileConverterWithModule() : module(Folder(FENK_TEST_CONVERTER_FOLDER)), journal(module) {}

  void Convert(const std::string& source, const std::string& target) {
    internal::ConvertFileToFENKDocumentIn(module, files.Windows(source), files.Windows(target));
  }

  // Declared before journal because members are initialised in the order of their declaration, and
  // journal's constructor reads this folder.
  std::u16string module;
  CModuleJournal journal;
  testenvironment::CTemporaryFolder files;
};

TEST_F(FENKFileConverterWithModule, ConvertsAFileInPlace) {
  EXPECT_TRUE(internal::IsFileConverterAvailableIn(module));
  files.Put("doc.old", kOldFormat);
  Convert("doc.old", "doc.old");
  EXPECT_EQ(files.Get("doc.old"), kConverted);
  EXPECT_EQ(journal.Get(), kFullJournal);
}

TEST_F(FENKFileConverterWithModule, CopiesAnotherSourceOverTheTargetFirst) {
  files.Put("source.old", kOldFormat);
  files.Put("target.fenk", "older content");
  Convert("source.old", "target.fenk");
  EXPECT_EQ(files.Get("target.fenk"), kConverted);
  // The module works on the target after the copy, so the source keeps its old format. The
  // target's "older content" has to be gone completely.
  EXPECT_EQ(files.Get("source.old"), kOldFormat);
  EXPECT_EQ(journal.Get(), kFullJournal);
}

TEST_F(FENKFileConverterWithModule, PathsThatDifferInCaseAloneAreOneFile) {
  // A copy of the file onto itself would be refused or empty it.
  files.Put("doc.old", kOldFormat);
  // Only doc.old was put on disk. The source path spells the same file in capitals, so this has to
  // run as a conversion in place, with the result in doc.old and no second file.
  Convert("DOC.OLD", "doc.old");
  EXPECT_EQ(files.Get("doc.old"), kConverted);
  EXPECT_FALSE(files.Exists("DOC.OLD"));
}

TEST_F(FENKFileConverterWithModule, ADocumentTheModuleRefusesFails) {
  files.Put("doc.old", "REFUSE this");
  EXPECT_THAT([&] { Convert("doc.old", "doc.old"); },
              ThrowsMessage<CFENKFileConverterConversionFailedException>(HasSubstr(kRefused)));
  // The journal ends after the open call: a refused document is neither saved nor closed, and its
  // bytes stay as they were.
  EXPECT_EQ(journal.Get(), "EMEditorOpenEx 0000010 11\n");
  EXPECT_EQ(files.Get("doc.old"), "REFUSE this");
}

TEST_F(FENKFileConverterWithModule, AMissingSourceFailsBeforeTheModuleIsCalled) {
  // Source and target differ here, so the source would have to be copied first. That fails, and
  // the empty journal shows that the module was not asked to open anything.
  EXPECT_THROW(Convert("missing.old", "doc.fenk"), sgutil::CException);
  EXPECT_EQ(journal.Get(), "");
}

TEST(FENKFileConverter, AModuleWithoutAnEntryPointTouchesNoDocument) {
  // This module does load, which is why the expected message is kInvalid and not kNotLoaded.
  const std::u16string module = Folder(FENK_TEST_CONVERTER_WITHOUT_ECEDITOR_FOLDER);
  CModuleJournal journal(module);
  testenvironment::CTemporaryFolder files;
  files.Put("source.old", kOldFormat);
  EXPECT_THAT(
      [&] {
        internal::ConvertFileToFENKDocumentIn(module, files.Windows("source.old"),
                                              files.Windows("doc.fenk"));
      },
      ThrowsMessage<CFENKFileConverterMissingCapabilityException>(HasSubstr(kInvalid)));
  // Every entry point is found before the first call: nothing was opened,
  // and nothing copied.
  EXPECT_EQ(journal.Get(), "");
  EXPECT_FALSE(files.Exists("doc.fenk"));
}

}  // namespace
}  // namespace fenk::tests
