/*
 * Exercises the module loader on its two sources of procedures: modules built into the program,
 * kept in a static registry, and shared libraries opened from disk. A name is looked up among the
 * built-in modules first, by file title or by the exact registered name, and is tried as a library
 * when none matches. The tests follow a loader through loading, procedure lookup and unloading,
 * and pin which exception each failure gives and whether the loader still holds its module
 * afterwards. Registrations belong to no loader, so tests that add some use names of their own.
 */
#include "sgutil/files/dynamicmoduleloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "sgutil/messages/moduleprotocol.h"
#include "testenvironment/throwsat.h"

namespace {

using sgutil::CDynamicModuleLoader;
using sgutil::CInvalidModuleException;
using sgutil::CLogicException;
using sgutil::CModuleNotFoundException;
using sgutil::CProcedureNotFoundException;
using sgutil::ProcedureAddress;
using testing::HasSubstr;
using testing::ThrowsMessage;

using FGetAnswer = int32_t (*)();

// The built-in module of tests/modules/testcodecmodule.cpp: linked in from a
// static library of its own and referred to by nothing but its name.
constexpr char16_t kTestModule[] = u"sgtestcodec";

// Widens char by char without decoding, so it is right for ASCII text only.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Registering the same procedure twice returns false, so a fixed name would fail when a test is
// repeated in one process. The counter prevents that: in process 123 the base "bare" might give
// "bare123_1" and later "bare123_2".
std::u16string UniqueName(const char16_t* base) {
  static int counter = 0;
  return base + Wide(std::to_string(getpid()) + "_" + std::to_string(++counter));
}

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is handed out.
std::string TempFile(const std::string& name, const std::string& bytes) {
  const std::string path = testing::TempDir() + name + "-" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// These are never called; the tests compare their addresses to see which registration won.
void FirstProcedure() {}
void SecondProcedure() {}
ProcedureAddress Address(void (*procedure)()) { return procedure; }

// Calls the result without a null check, so the loader must hold a module that has GetTestAnswer,
// and the cast must match that function's real signature.
int32_t Answer(const CDynamicModuleLoader& loader) {
  return reinterpret_cast<FGetAnswer>(loader.GetProcedure(u"GetTestAnswer"))();
}

TEST(BuiltInModule, AModuleLibraryRegistersItselfBeforeMain) {
  const std::vector<std::u16string> names = CDynamicModuleLoader::GetStaticModuleNames();
  EXPECT_NE(std::find(names.begin(), names.end(), kTestModule), names.end());

  CDynamicModuleLoader loader(kTestModule);
  EXPECT_EQ(Answer(loader), 42);
  auto getVersion =
      reinterpret_cast<sgutil::FGetModuleVersion>(loader.GetProcedure(u"GetCODECVersion"));
  int32_t major = 0;
  int32_t minor = 0;
  getVersion(&major, &minor);
  EXPECT_EQ(major, sgutil::kCodecModuleKind.major);
  EXPECT_EQ(minor, sgutil::kCodecModuleKind.minor);
}

TEST(BuiltInModule, EveryModuleAnswersThePlatformCheck) {
  CDynamicModuleLoader loader(kTestModule);
  auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
      loader.GetProcedure(sgutil::kIsSystemCompatibleExport));
  // An assertion that ends the test, because the lines below call through the pointer.
  ASSERT_NE(isCompatible, nullptr);
  // Version 2.4 passes, but 3.4 is refused as well as 2.3, so this is no plain "at least"
  // comparison.
  EXPECT_EQ(isCompatible(2, 4), 1);
  EXPECT_EQ(isCompatible(2, 3), 0);
  EXPECT_EQ(isCompatible(3, 4), 0);
  EXPECT_EQ(isCompatible(0, 0), 0);
}

TEST(BuiltInModule, IsFoundByFileTitleButNotInAnotherCase) {
  // The title is what follows the last backslash, slash or colon, less its extension.
  // "C:sgtestcodec" and "sgtestcodec." therefore both come down to "sgtestcodec".
  const std::u16string finding[] = {
      u"sgtestcodec",
      u"sgtestcodec.dll",
      u"sgtestcodec.",
      u"C:\\Program Files\\Quillan\\sgtestcodec.dll",
      u"plugins/sgtestcodec.so",
      u"C:sgtestcodec",
  };
  for (const std::u16string& name : finding) {
    SCOPED_TRACE(testing::PrintToString(name));
    CDynamicModuleLoader loader(name);
    EXPECT_EQ(Answer(loader), 42);
    EXPECT_TRUE(CDynamicModuleLoader::ModuleHasProcedure(name, u"GetTestAnswer"));
  }
  // Other titles are no built-in module, so they are looked for as
  // libraries, which do not exist.
  for (const std::u16string name : {u"SGTESTCODEC", u"sgtestcodec.x.dll", u"sgtestcodec\\x"}) {
    // Case counts, and just the last extension is cut: "sgtestcodec.x.dll" has the title
    // "sgtestcodec.x", and "sgtestcodec\x" has the title "x".
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_THAT([&] { CDynamicModuleLoader loader(name); },
                ThrowsMessage<CModuleNotFoundException>(HasSubstr("was not found.")));
  }
}

TEST(BuiltInModule, AModuleRegisteredByNameIsFoundOnlyByThatName) {
  const std::u16string title = UniqueName(u"byname");
  const std::u16string path = u"plugins\\" + title + u".dll";
  const std::u16string bare = UniqueName(u"bare");
  // With false as the last argument the name is kept whole, folder and extension included, and the
  // file title plays no part in finding it.
  ASSERT_TRUE(
      CDynamicModuleLoader::RegisterStaticProcedure(path, u"P", Address(&FirstProcedure), false));
  ASSERT_TRUE(
      CDynamicModuleLoader::RegisterStaticProcedure(bare, u"P", Address(&FirstProcedure), false));
  struct Case {
    std::u16string name;
    bool found;
  };
  const Case cases[] = {
      {path, true},
      {title, false},
      {u"other\\" + title + u".dll", false},
      {bare, true},
      {u"plugins\\" + bare + u".dll", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    // A name that matches no registration goes on to the library search, so the outcome is an
    // exception and not a false result.
    if (c.found) {
      EXPECT_TRUE(CDynamicModuleLoader::ModuleHasProcedure(c.name, u"P"));
    } else {
      EXPECT_THROW(CDynamicModuleLoader::ModuleHasProcedure(c.name, u"P"),
                   CModuleNotFoundException);
    }
  }
}

TEST(BuiltInModule, AProcedureIsRegisteredOnce) {
  const std::u16string module = UniqueName(u"twice");
  // With true the module is registered under its file title, so the three spellings used here mean
  // one module. The second P is refused although its address differs, while Q joins the same
  // module.
  EXPECT_TRUE(
      CDynamicModuleLoader::RegisterStaticProcedure(module, u"P", Address(&FirstProcedure), true));
  EXPECT_FALSE(CDynamicModuleLoader::RegisterStaticProcedure(module + u".dll", u"P",
                                                             Address(&SecondProcedure), true));
  EXPECT_TRUE(CDynamicModuleLoader::RegisterStaticProcedure(u"x\\" + module + u".dll", u"Q",
                                                            Address(&SecondProcedure), true));

  CDynamicModuleLoader loader(module);
  // The refused registration must not have replaced the first address.
  EXPECT_EQ(loader.GetProcedure(u"P"), Address(&FirstProcedure));
  EXPECT_EQ(loader.GetProcedure(u"Q"), Address(&SecondProcedure));
  const std::vector<std::u16string> names = CDynamicModuleLoader::GetStaticModuleNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), module), 1);
}

TEST(BuiltInModule, AnUnknownProcedureIsNullNotAnError) {
  CDynamicModuleLoader loader(kTestModule);
  EXPECT_FALSE(loader.HasProcedure(u"GetDASVersion"));
  // Built-in modules answer null here, whereas a loaded library throws CProcedureNotFoundException
  // for the same request. Callers that accept both kinds must handle both outcomes.
  EXPECT_EQ(loader.GetProcedure(u"GetDASVersion"), nullptr);
  EXPECT_FALSE(CDynamicModuleLoader::ModuleHasProcedure(kTestModule, u"GetDASVersion"));
}

TEST(ModuleLoader, NamesWithoutAFileTitleAreInvalid) {
  // Nothing is left of these once the folder, drive or extension is cut: "a/b/" ends in a
  // separator and ".dll" is all extension. Loading, examining and registering refuse them alike.
  for (const std::u16string name : {u"plugins\\", u"C:", u"a/b/", u".dll"}) {
    SCOPED_TRACE(testing::PrintToString(name));
    CDynamicModuleLoader loader;
    EXPECT_THAT([&] { loader.Load(name); },
                ThrowsMessage<CInvalidModuleException>(HasSubstr("The module is invalid.")));
    EXPECT_THROW(CDynamicModuleLoader::ModuleHasProcedure(name, u"P"), CInvalidModuleException);
    EXPECT_THROW(
        CDynamicModuleLoader::RegisterStaticProcedure(name, u"P", Address(&FirstProcedure), true),
        CInvalidModuleException);
  }
}

TEST(ModuleLoader, EmptyNamesAreLogicErrors) {
  // Starts out loaded, so that the last check can show that a refused name did not drop the
  // module.
  CDynamicModuleLoader loader(kTestModule);
  const std::vector<std::function<void()>> calls = {
      [&] { loader.Load(u""); },
      [&] { CDynamicModuleLoader::ModuleHasProcedure(u"", u"P"); },
  };
  for (const auto& call : calls) {
    // An empty name is a caller's mistake and gets a logic error, unlike a name such as "C:" that
    // is merely without a title.
    EXPECT_THAT(call, ThrowsMessage<CLogicException>(HasSubstr("Module name is not specified.")));
  }
  const std::vector<std::function<void()>> procedureCalls = {
      [&] { loader.HasProcedure(u""); },
      [&] { loader.GetProcedure(u""); },
      [&] { CDynamicModuleLoader::ModuleHasProcedure(kTestModule, u""); },
  };
  for (const auto& call : procedureCalls) {
    EXPECT_THAT(call,
                ThrowsMessage<CLogicException>(HasSubstr("Procedure name is not specified.")));
  }
  // Failed name checks leave the loader as it was.
  EXPECT_EQ(Answer(loader), 42);
}

TEST(ModuleLoader, AnEmptyLoaderHasNoProcedures) {
  // A loader can be empty because it was unloaded or because it never loaded anything. Both must
  // behave the same, and unloading an empty one is allowed.
  CDynamicModuleLoader unloaded(kTestModule);
  unloaded.Unload();
  CDynamicModuleLoader empty;
  empty.Unload();
  for (CDynamicModuleLoader* loader : {&unloaded, &empty}) {
    // Asking an empty loader throws instead of answering false, so false can only mean that a
    // loaded module lacks the procedure.
    EXPECT_THAT([&] { loader->HasProcedure(u"GetTestAnswer"); },
                ThrowsMessage<CInvalidModuleException>(HasSubstr("The module is invalid.")));
    EXPECT_THROW(loader->GetProcedure(u"GetTestAnswer"), CInvalidModuleException);
  }
}

TEST(ModuleLoader, LoadsALibraryWhenNoBuiltInModuleHasTheName) {
  CDynamicModuleLoader loader(Wide(SG_TEST_PLUGIN));
  EXPECT_TRUE(loader.HasProcedure(u"GetCODECVersion"));
  auto isCompatible = reinterpret_cast<sgutil::FIsSystemCompatible>(
      loader.GetProcedure(sgutil::kIsSystemCompatibleExport));
  // Called before Unload, since a procedure address must not be used once its library may have
  // been unmapped.
  EXPECT_EQ(isCompatible(2, 4), 1);
  EXPECT_FALSE(loader.HasProcedure(u"GetTestAnswer"));
  EXPECT_THAT(
      [&] { loader.GetProcedure(u"GetTestAnswer"); },
      ThrowsMessage<CProcedureNotFoundException>(HasSubstr("GetTestAnswer was not found.")));
  loader.Unload();
  EXPECT_THROW(loader.HasProcedure(u"GetCODECVersion"), CInvalidModuleException);
}

TEST(ModuleLoader, AFailedLoadLeavesTheLoaderEmpty) {
  const std::u16string missing = u"C:\\no such folder\\nomodule.dll";
  // Begins with a good module to show that a load that fails in the search gives up the old one
  // too. A name refused as empty, by contrast, leaves it in place.
  CDynamicModuleLoader loader(kTestModule);
  EXPECT_THAT([&] { loader.Load(missing); },
              ThrowsMessage<CModuleNotFoundException>(
                  HasSubstr("C:\\no such folder\\nomodule.dll was not found.")));
  // The dynamic linker's words for it travel beside the fixed text.
  EXPECT_THAT([&] { loader.Load(missing); },
              testenvironment::ThrowsWithCause<CModuleNotFoundException>(
                  testing::Truly([](const std::u16string& cause) {
                    // The wording is that of the glibc dynamic linker, which ties this check to
                    // that platform.
                    return cause.find(u"nomodule.dll: cannot open shared object file") !=
                           std::u16string::npos;
                  })));
  EXPECT_THROW(loader.HasProcedure(u"GetTestAnswer"), CInvalidModuleException);
}

TEST(ModuleLoader, ALibraryWithAnUnresolvedReferenceCannotBeLoaded) {
  const std::u16string name = Wide(SG_TEST_UNRESOLVED_PLUGIN);
  CDynamicModuleLoader loader;
  // The library file exists, but its references are bound while loading, so the failure is
  // reported as a missing procedure and not as a missing module.
  EXPECT_THAT([&] { loader.Load(name); },
              ThrowsMessage<CProcedureNotFoundException>(HasSubstr(
                  "The module could not be resolved because an expected procedure could not be "
                  "found during loading.")));
  EXPECT_THROW(loader.HasProcedure(u"GetCODECVersion"), CInvalidModuleException);
}

TEST(ModuleLoader, TheUnresolvedLoadExceptionNamesTheModule) {
  const std::u16string name = Wide(SG_TEST_UNRESOLVED_PLUGIN);
  // The constructor fails just as Load does. The exception carries the module name as it was
  // given, while the procedure name stays empty.
  EXPECT_THAT([&] { CDynamicModuleLoader loader(name); },
              testing::Throws<CProcedureNotFoundException>(testing::AllOf(
                  testing::Property(&CProcedureNotFoundException::GetModuleName, name),
                  testing::Property(&CProcedureNotFoundException::GetProcedureName, u""))));
}

TEST(ModuleLoader, ExaminesALibraryWithoutKeepingItOrBindingItsReferences) {
  struct Case {
    std::u16string module;
    std::u16string procedure;
    bool has;
  };
  // The unresolved plugin, which Load refuses, can still be asked about its exports. A true answer
  // here therefore does not promise that the module will load.
  const Case cases[] = {
      {Wide(SG_TEST_PLUGIN), u"GetCODECVersion", true},
      {Wide(SG_TEST_PLUGIN), u"GetDASVersion", false},
      {Wide(SG_TEST_UNRESOLVED_PLUGIN), u"GetCODECVersion", true},
      {Wide(SG_TEST_UNRESOLVED_PLUGIN), u"IsSystemCompatible", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.module + u" " + c.procedure));
    EXPECT_EQ(CDynamicModuleLoader::ModuleHasProcedure(c.module, c.procedure), c.has);
  }
}

TEST(ModuleLoader, ExaminingAFileThatIsNoLibraryFails) {
  // An existing file with the wrong content is told apart from a path that does not exist: the
  // first gives the invalid-module exception, the second the not-found one.
  const std::u16string text = Wide(TempFile("notalibrary.dll", "plain text, not a library\n"));
  EXPECT_THAT([&] { CDynamicModuleLoader::ModuleHasProcedure(text, u"GetCODECVersion"); },
              ThrowsMessage<CInvalidModuleException>(
                  HasSubstr("The module could not be loaded because it is a bad EXE format.")));
  EXPECT_THAT([&] { CDynamicModuleLoader::ModuleHasProcedure(u"/no/such/lib.so", u"P"); },
              ThrowsMessage<CModuleNotFoundException>(HasSubstr("/no/such/lib.so was not found.")));
  // Loading it reports a missing module, as Load knows no other kind.
  EXPECT_THROW(CDynamicModuleLoader{text}, CModuleNotFoundException);
}

TEST(ModuleLoader, ExceptionsAreResourceExceptions) {
  // Caught through the base class, whose general sentence comes first in the message, followed by
  // the specific text on a line of its own.
  EXPECT_THAT([] { CDynamicModuleLoader loader(u"/no/such/lib.so"); },
              ThrowsMessage<sgutil::CResourceException>(HasSubstr(
                  "A resource exception occurred.\r\n/no/such/lib.so was not found.\r\n")));
  // No module name is passed to this constructor, so the getter returns an empty string.
  const CInvalidModuleException invalid(u"The module is invalid.", u"file", 1);
  EXPECT_EQ(invalid.GetModuleName(), u"");
  const CProcedureNotFoundException original(u"m", u"p", u"x", u"f", 2);
  // Exceptions may be copied on their way to a handler, so a copy has to keep both names.
  const CProcedureNotFoundException copy(original);
  EXPECT_EQ(copy.GetModuleName(), u"m");
  EXPECT_EQ(copy.GetProcedureName(), u"p");
}

}  // namespace
