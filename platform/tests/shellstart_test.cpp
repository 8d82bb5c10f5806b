/*
 * Looks up programs and starts them for real. FindProgram gives back the path of a program,
 * searches for a bare name, and answers with an empty string for whatever it cannot run.
 * ShellStart passes its arguments on unchanged or refuses them, which is seen by letting /bin/sh
 * report what it received through files of a temporary folder.
 */
#include "platform/desktop/shellstart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/system/errors.h"
#include "platform/system/utf.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

TEST(ShellStart, ProgramsAreFoundByPathOrInThePathVariable) {
  testenvironment::CTemporaryFolder folder;
  folder.Put("data", "not a program");
  const std::u16string data = FromUtf8(folder.Native("data").string());
  // Every file of a drive mounted from another system may be executable.
  folder.Put("document", "not a program either");
  // The execute bit alone does not make a program: this file has the bit, yet its text has no #!
  // line, so it must end up among the refused names below.
  ASSERT_EQ(chmod(folder.Native("document").c_str(), 0755), 0);
  const std::u16string document = FromUtf8(folder.Native("document").string());
  folder.Put("script", "#!/bin/sh\nexit 0\n");
  ASSERT_EQ(chmod(folder.Native("script").c_str(), 0755), 0);
  const std::u16string script = FromUtf8(folder.Native("script").string());
  EXPECT_EQ(FindProgram(script), script);
  EXPECT_EQ(FindProgram(u"/bin/sh"), u"/bin/sh");
  const std::u16string sh = FindProgram(u"sh");
  // The folder in which sh is found differs between systems, so only the end is compared. The size
  // check keeps size() - 3 from wrapping around on an empty result.
  ASSERT_GE(sh.size(), 4u);
  EXPECT_EQ(sh.substr(sh.size() - 3), u"/sh");
  for (const std::u16string& none :
       {std::u16string(), data, document, FromUtf8(folder.Native().string()),
        std::u16string(u"http://h/?q=a b"), std::u16string(u"no such program here")}) {
    SCOPED_TRACE(ToUtf8(none));
    EXPECT_EQ(FindProgram(none), u"");
  }
}

TEST(ShellStart, TheProgramGetsEveryArgumentWholeOrDoesNotStart) {
  testenvironment::CTemporaryFolder folder;
  const std::string out = folder.Native("out").string();
  // With a plain file the test could read before the shell has written.
  ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
  // The opening of the pipe for reading waits for the program.
  ASSERT_EQ(ShellStart(u"/bin/sh", {u"-c", FromUtf8("printf '%s|' \"$0\" \"$1\" > '" + out + "'"),
                                    u"a\" \"b $1", u"; `x` -y\nz"}),
            kErrorSuccess);
  // After -c and its script, the shell takes the next two arguments as $0 and $1. The | after each
  // shows where it ended, so an argument split at its quotes, space or line break would show.
  EXPECT_EQ(folder.Get("out"), "a\" \"b $1|; `x` -y\nz|");

  // Cut at a zero character, the text would name another file than the
  // caller's: nothing starts.
  const std::string made = folder.Native("made").string();
  EXPECT_EQ(ShellStart(u"/bin/sh",
                       {u"-c", FromUtf8("touch '" + made + "'") + std::u16string(1, u'\0') + u"x"}),
            kErrorInvalidParameter);
  EXPECT_EQ(ShellStart(u"/bin/sh" + std::u16string(1, u'\0') + u"x", {}), kErrorInvalidParameter);
}

}  // namespace
}  // namespace platform
