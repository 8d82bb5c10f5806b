// The sample library's builder run as scripts/run runs it, in a user's
// folders of the test's own: an export cut short (a Bible book, a
// commentary or a topical Bible that stops early or holds nothing) is
// refused with its file and reason named, and the library and the Bible
// text index built before stay as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "programdriver/programdriver.h"
#include "samplelibrary/exportedmodulereader.h"

namespace sample_library_build_test {
namespace {

using programdriver::CProgramUser;

// Each canonical book with a verse of text and, as its last key, an empty
// verse past any book's end: a Bible whose every book reaches its end.
// `cutBook` stops before that last key.
std::string Bible(uint32_t cutBook = 0) {
  std::string text;
  for (uint32_t book = 1; book <= 66; ++book) {
    const std::string name = samplelibrary::ExportedBookName(book);
    text += "$$$" + name + " 1:1\nIn the beginning God created the heaven and the earth.\n";
    if (book != cutBook) text += "$$$" + name + " 200:200\n\n";
  }
  return text;
}

constexpr char kTopics[] =
    "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> <lb/>Created, Ge 1:1</def> </entryFree>\n";
constexpr char kCommentaryStart[] =
    "$$$Genesis 1:1\n<title type=\"x-s2\">Chapter 1</title> <hi type=\"bold\">Verses 1-2</hi> The "
    "beginning.\n";
constexpr char kCommentaryEnd[] =
    "$$$Revelation of John 22:20\n<title type=\"x-s2\">Chapter 22</title> <hi type=\"bold\">Verses "
    "20-21</hi> "
    "The end.\n";

// Every file under the folder with its bytes.
std::map<std::string, std::string> Tree(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
  }
  return files;
}

TEST(SampleLibraryBuild, AnExportCutShortIsRefusedAndTheLibraryAndIndexThereWereStay) {
  CProgramUser user("", "sample-library-build");
  std::string output;
  ASSERT_EQ(user.RunTool(SG_WRITE_SAMPLE_UNIT, {}, &output), 0) << output;
  const std::filesystem::path source = user.Folder().Native("source");
  const std::filesystem::path program = user.Folder().Native("program");
  std::filesystem::create_directories(program);
  const auto put = [&](const std::map<std::string, std::string>& texts) {
    std::filesystem::remove_all(source);
    for (const auto& [name, text] : texts) user.Folder().Put("source/" + name, text);
  };
  const auto build = [&](std::vector<std::string> extra, std::string* report) {
    // Its error output, where it says why it refuses, joins its report.
    std::vector<std::string> arguments{"-c",
                                       "exec \"$0\" \"$@\" 2>&1",
                                       SG_BUILD_SAMPLE_LIBRARY,
                                       "--source",
                                       source.string(),
                                       "--bible-index",
                                       program.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return user.RunTool("/bin/sh", arguments, report);
  };
  const std::map<std::string, std::string> whole = {
      {"KJV.txt", Bible()},
      {"Nave.txt", kTopics},
      {"MHCC.txt", std::string(kCommentaryStart) + kCommentaryEnd}};
  put(whole);
  ASSERT_EQ(build({"--entries", "Nave.txt=1"}, &output), 0) << output;
  const std::filesystem::path library = user.Folder().Native("data/quillan/library");
  const auto builtLibrary = Tree(library);
  const auto builtIndex = Tree(program);
  ASSERT_FALSE(builtLibrary.empty());
  ASSERT_FALSE(builtIndex.empty());

  const struct {
    const char* name;
    const char* file;
    std::string text;
    std::vector<std::string> extra;
    const char* reason;
  } cases[] = {
      {"the last book cut",
       "KJV.txt",
       Bible(66),
       {},
       "KJV.txt: book 66 ends at 1:1, before its last verse 22:21"},
      {"a book in the middle cut",
       "KJV.txt",
       Bible(40),
       {},
       "KJV.txt: book 40 ends at 1:1, before its last verse 28:20"},
      {"the commentary cut",
       "MHCC.txt",
       kCommentaryStart,
       {},
       "MHCC.txt: its sections end at book 1 chapter 1, before book 66 chapter 22"},
      {"the topics empty", "Nave.txt", "", {}, "Nave.txt: it holds no entry"},
      {"far fewer topics than the module's",
       "Nave.txt",
       kTopics,
       {"--entries", "Nave.txt=40"},
       "Nave.txt: it holds 1 of the module's 40 entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> texts = whole;
    texts[c.file] = c.text;
    put(texts);
    std::string report;
    EXPECT_EQ(build(c.extra, &report), 1) << report;
    EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    EXPECT_NE(report.find("no library is written"), std::string::npos) << report;
    EXPECT_TRUE(Tree(library) == builtLibrary);
    EXPECT_TRUE(Tree(program) == builtIndex);
  }
}

}  // namespace
}  // namespace sample_library_build_test
