/*
 * Checks the text form of a whole registry tree by sending it through ParseRegistry and
 * SerializeRegistry. One valid store, already in the exact form the writer gives, serves as the
 * base: it is read and written back, given an older header, cut at each length and changed byte by
 * byte. A separate table holds malformed stores that the reader must refuse.
 */
#include "platform/internal/registrytree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::internal::ParseRegistry;
using platform::internal::RegistryNode;
using platform::internal::SerializeRegistry;

// A store with every form of line: values of the root, nested keys, each
// value form, escapes and characters beyond ASCII.
const std::string kValidStore =
    "quillan-registry 2 7\n"
    "dword \"AtRoot\" 7\n"
    "key \"Software\"\n"
    "key \"Software\" \"Caf\xC3\xA9\"\n"
    "  sz \"S\" \"a \\\"b\\\" \\\\ \\u0009 \xF0\x9F\x98\x80\"\n"
    "  expand_sz \"E\" \"%HOME%\"\n"
    "  multi_sz \"M\" \"x\" \"\" \"y\"\n"
    "  binary \"B\" 00ff\n"
    "  binary \"Empty\"\n"
    "  raw 11 \"R\" 0102030405060708\n"
    "  dword \"D\" 4294967295\n"
    "key \"Software\" \"Caf\xC3\xA9\" \"Leaf\"\n"
    "end\n";

std::string Reserialized(const std::string& text) {
  RegistryNode root;
  uint64_t generation = 0;
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value. The generation read here goes back into the header, so the whole text can be compared.
  EXPECT_TRUE(ParseRegistry(text, root, generation));
  return SerializeRegistry(root, generation);
}

TEST(RegistryFormat, AWrittenStoreReadsBackToTheSameText) {
  const std::string once = Reserialized(kValidStore);
  EXPECT_EQ(once, kValidStore);
  EXPECT_EQ(Reserialized(once), once);
}

TEST(RegistryFormat, TheFirstFormHasNoGeneration) {
  const std::string header = "quillan-registry 2 7\n";
  // Only the header line is exchanged; the lines after it are the same in both forms.
  const std::string firstForm = "quillan-registry 1\n" + kValidStore.substr(header.size());
  RegistryNode root;
  // Starts at 99 so that the 0 expected below must come from the parser.
  uint64_t generation = 99;
  ASSERT_TRUE(ParseRegistry(firstForm, root, generation));
  EXPECT_EQ(generation, 0u);
  EXPECT_EQ(SerializeRegistry(root, 7), kValidStore);
}

TEST(RegistryFormat, MalformedStoresAreRejected) {
  const std::string header = "quillan-registry 2 1\n";
  // The numbers too large are one past the range: 18446744073709551616 is 2^64 and 4294967296 is
  // 2^32. In the case of two values of one name, key "k" opens K again and "a" repeats A, so the
  // duplicate shows only when case is ignored across both key lines.
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"other magic", "quillan-registry-x 2 1\nend\n"},
      {"unknown version", "quillan-registry 3 1\nend\n"},
      {"no generation", "quillan-registry 2\nend\n"},
      {"generation 0", "quillan-registry 2 0\nend\n"},
      {"generation of the first form", "quillan-registry 1 1\nend\n"},
      {"generation too large", "quillan-registry 2 18446744073709551616\nend\n"},
      {"no end line", header},
      {"text after the end line", header + "end\nkey \"A\"\n"},
      {"unknown line", header + "value \"A\" 1\nend\n"},
      {"key without names", header + "key\nend\n"},
      {"empty key name", header + "key \"\"\nend\n"},
      {"backslash in a key name", header + "key \"A\\\\B\"\nend\n"},
      {"key name too long", header + "key \"" + std::string(256, 'k') + "\"\nend\n"},
      {"unterminated string", header + "sz \"A\" \"abc\nend\n"},
      {"bad escape", header + "sz \"A\" \"\\q\"\nend\n"},
      {"short unicode escape", header + "sz \"A\" \"\\u12\"\nend\n"},
      {"raw control character", header + "sz \"A\" \"a\tb\"\nend\n"},
      {"ill-formed UTF-8", header + "sz \"A\" \"\xC3(\"\nend\n"},
      {"overlong UTF-8", header + "sz \"A\" \"\xC0\xAF\"\nend\n"},
      {"encoded surrogate", header + "sz \"A\" \"\xED\xA0\x80\"\nend\n"},
      {"number too large", header + "dword \"A\" 4294967296\nend\n"},
      {"signed number", header + "dword \"A\" -1\nend\n"},
      {"missing number", header + "dword \"A\"\nend\n"},
      {"odd hex", header + "binary \"A\" 012\nend\n"},
      {"bad hex", header + "binary \"A\" 0g\nend\n"},
      {"raw without type", header + "raw \"A\" 01\nend\n"},
      {"extra token", header + "sz \"A\" \"x\" \"y\"\nend\n"},
      {"quote glued to a token", header + "sz \"A\"\"x\"\nend\n"},
      {"two values of one name",
       header + "key \"K\"\nsz \"A\" \"1\"\nkey \"k\"\nsz \"a\" \"2\"\nend\n"},
      {"key too deep",
       [&] {
         std::string line = "key";
         // Counts from 0 to 512 inclusive, which makes a path of 513 names.
         for (int i = 0; i <= 512; ++i) line += " \"k\"";
         return header + line + "\nend\n";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RegistryNode root;
    uint64_t generation = 0;
    EXPECT_FALSE(ParseRegistry(c.text, root, generation));
  }
}

TEST(RegistryFormat, EveryTruncationIsRejectedButTheLostFinalLineBreak) {
  // The end line is what reveals a cut at a line boundary, where each line left is whole. At
  // size() - 1 only the last line break is gone and end is still complete, so that one length is
  // accepted.
  for (std::size_t length = 0; length < kValidStore.size(); ++length) {
    SCOPED_TRACE(length);
    RegistryNode root;
    uint64_t generation = 0;
    EXPECT_EQ(ParseRegistry(kValidStore.substr(0, length), root, generation),
              length == kValidStore.size() - 1);
  }
}

TEST(RegistryFormat, ChangedBytesAreReadOrRejectedNeverMisread) {
  // Whatever a changed byte gives, a store that is accepted is read the same
  // way again after writing: the reader and the writer agree on every text.
  for (std::size_t pos = 0; pos < kValidStore.size(); ++pos) {
    // Quotes, backslashes, spaces and line breaks upset the structure, and 0xFF never occurs in
    // UTF-8. Others, such as a 9 in place of a digit, can leave a valid store with other contents.
    for (char replacement : {'\0', '"', '\\', ' ', '\n', 'x', '9', '\xFF'}) {
      std::string text = kValidStore;
      text[pos] = replacement;
      RegistryNode root;
      uint64_t generation = 0;
      if (!ParseRegistry(text, root, generation)) continue;
      SCOPED_TRACE(pos);
      const std::string written = SerializeRegistry(root, generation);
      // Compared with the written text and not with the changed one, which may be accepted without
      // being in the writer's own form.
      EXPECT_EQ(Reserialized(written), written);
    }
  }
}

}  // namespace
