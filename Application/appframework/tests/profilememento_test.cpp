// Mementos in the registry sandbox, below the test application's profile key.

#include "appframework/nativewindow/profilememento.h"

#include <gtest/gtest.h>

#include "platform/system/registry.h"
#include "sgappshare/sharedservices.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "testenvironment/registrysandbox.h"

namespace appframework {
namespace {

// Must match the names the fixture passes to SetApplicationProfile. The tests append a child's
// name to it to look at that child's key without going through a memento.
constexpr char16_t kMementoProfileKey[] = u"SOFTWARE\\T\\Profile";

class ProfileMementoTest : public testenvironment::RegistrySandboxTest {
 protected:
  // gtest builds a new fixture for each test, so the profile names are set before a test body
  // creates its first root memento.
  ProfileMementoTest() { sgappshare::SetApplicationProfile(u"T", u"Profile"); }

  // Opens a section's key with the create right, so a test can plant values in a child's key
  // before a memento for it exists.
  static sgutil::CProfile Raw(const std::u16string& section) {
    return sgutil::CProfile(
        sgutil::kRegistryUser, sgutil::CProfile::CombineKeyPath(kMementoProfileKey, section),
        sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
  }
};

TEST_F(ProfileMementoTest, ChildrenAndValuesOutliveTheMementosThatWroteThem) {
  const sgutil::TMngPointer<IMemento> root = internal::CreateRootMemento();
  // GetChild only looks a child up: before CreateChild has run for it, the answer is null.
  EXPECT_EQ(root->GetChild(u"v").Get(), nullptr);
  const sgutil::TMngPointer<IMemento> child = root->CreateChild(u"v");
  child->PutFloat(u"r", 0.25f);
  child->PutInteger(u"n", -7);
  child->PutString(u"s", u"Genesis 1:1");
  child->CreateChild(u"inner")->PutInteger(u"deep", 1);

  // A separate root object does the lookup, so the values read below have to come from the
  // registry and not from the objects that wrote them.
  const sgutil::TMngPointer<IMemento> again = internal::CreateRootMemento()->GetChild(u"v");
  ASSERT_NE(again.Get(), nullptr);
  float ratio = 0;
  int32_t number = 0;
  std::u16string text;
  EXPECT_TRUE(again->GetFloat(u"r", ratio));
  EXPECT_EQ(ratio, 0.25f);
  EXPECT_TRUE(again->GetInteger(u"n", number));
  EXPECT_EQ(number, -7);
  EXPECT_TRUE(again->GetString(u"s", text));
  EXPECT_EQ(text, u"Genesis 1:1");
  // A failed read must leave the output argument alone, so number still holds the -7 of the
  // earlier read.
  EXPECT_FALSE(again->GetInteger(u"missing", number));
  EXPECT_EQ(number, -7);
  // GetChildren gives an empty list even for a child that was created; the check after it shows
  // that the key of inner does exist.
  EXPECT_TRUE(again->GetChildren(u"inner").empty());
  EXPECT_TRUE(sgutil::CProfile::KeyExists(sgutil::kRegistryUser,
                                          std::u16string(kMementoProfileKey) + u"\\v\\inner"));
}

TEST_F(ProfileMementoTest, DeleteChildRemovesTheWholeChildAndNothingElse) {
  // With an empty section the memento stands for the profile key itself, so its children lie
  // directly below that key.
  ext::win32::CProfileMemento root(u"");
  root.PutInteger(u"kept", 1);
  root.CreateChild(u"a")->CreateChild(u"b")->PutInteger(u"x", 2);
  root.CreateChild(u"c")->PutInteger(u"y", 3);
  // Child a holds a nested key with a value, so the delete has to be recursive, while the sibling
  // c and the root's own value stay.
  root.DeleteChild(u"a");
  EXPECT_EQ(root.GetChild(u"a").Get(), nullptr);
  EXPECT_NE(root.GetChild(u"c").Get(), nullptr);
  int32_t number = 0;
  EXPECT_TRUE(root.GetInteger(u"kept", number));
}

TEST_F(ProfileMementoTest, TypesThatNameNoChildAreRefusedAndTouchNothing) {
  ext::win32::CProfileMemento root(u"");
  root.PutInteger(u"kept", 1);
  root.CreateChild(u"a")->CreateChild(u"b")->PutInteger(u"x", 2);
  // A child type has to be one plain key name. An empty type would address the memento's own key,
  // and a backslash would reach past the direct child, so DeleteChild could take away more than
  // one child.
  for (const std::u16string type : {u"", u"a\\b", u"\\", u"a\\"}) {
    SCOPED_TRACE(std::string(type.begin(), type.end()));
    EXPECT_THROW(root.DeleteChild(type), sgutil::CLogicException);
    EXPECT_THROW(root.CreateChild(type), sgutil::CLogicException);
    EXPECT_THROW(root.GetChild(type), sgutil::CLogicException);
  }
  // The value in the root and the nested key a\b show that the refused calls stopped before
  // changing the store.
  int32_t number = 0;
  EXPECT_TRUE(root.GetInteger(u"kept", number));
  EXPECT_TRUE(sgutil::CProfile::KeyExists(sgutil::kRegistryUser,
                                          std::u16string(kMementoProfileKey) + u"\\a\\b"));
}

TEST_F(ProfileMementoTest, ValuesOfAnotherTypeOrSizeAreNotRead) {
  {
    sgutil::CProfile raw = Raw(u"w");
    // A float needs binary data of exactly its own size: 8, 3 and 0 bytes all fail, and the text
    // and number values fail by their type.
    raw.SetBinaryValue(u"eight", std::vector<uint8_t>(8, 0x3F));
    raw.SetBinaryValue(u"three", std::vector<uint8_t>(3, 0x3F));
    raw.SetBinaryValue(u"empty", {});
    raw.SetStringValue(u"text", u"12");
    raw.SetNumberValue(u"number", 12);
  }
  {
    // The platform key takes a type and raw bytes separately, which allows DWORD values of 2 and 8
    // bytes. GetInteger must check the size as well as the type.
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Root(platform::kRegistryUser)
                  .Open(std::u16string(kMementoProfileKey) + u"\\w", platform::kKeyAllAccess, key),
              0u);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(key.SetValue(u"shortNumber", platform::kRegDword, std::span(bytes, 2)), 0u);
    ASSERT_EQ(key.SetValue(u"longNumber", platform::kRegDword, std::span(bytes, 8)), 0u);
  }
  const sgutil::TMngPointer<IMemento> memento = internal::CreateRootMemento()->GetChild(u"w");
  ASSERT_NE(memento.Get(), nullptr);
  // The starting value is one that no stored entry holds, so a read that fails but still writes
  // its output would show.
  float ratio = 9.5f;
  for (const char16_t* key : {u"eight", u"three", u"empty", u"text", u"number"}) {
    EXPECT_FALSE(memento->GetFloat(key, ratio));
  }
  EXPECT_EQ(ratio, 9.5f);
  int32_t number = 5;
  EXPECT_FALSE(memento->GetInteger(u"text", number));
  EXPECT_FALSE(memento->GetInteger(u"eight", number));
  EXPECT_FALSE(memento->GetInteger(u"shortNumber", number));
  EXPECT_FALSE(memento->GetInteger(u"longNumber", number));
  EXPECT_EQ(number, 5);
  std::u16string text = u"old";
  EXPECT_FALSE(memento->GetString(u"number", text));
  EXPECT_FALSE(memento->GetString(u"three", text));
  EXPECT_EQ(text, u"old");
}

}  // namespace
}  // namespace appframework
