/*
 * Checks how text bundles are found by id, when they load, and which language their texts come in.
 * A bundle loads on its first lookup rather than when it is made, so the tests set the default
 * locale first and then make a new bundle. The string table and the default locale are shared by
 * the whole process; the tests that change them put them back at their end. A key without a text
 * gives an empty string, not an error.
 */
#include "appframework/widgets/resourcebundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "appframework/widgets/frameworkresourcebundle.h"
#include "appframework/widgets/jfaceresourcebundle.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/mfcabstractresourcebundle.h"
#include "sgutil/resources/applicationresources.h"

namespace appframework::ext {
namespace resourcebundle_test {

// Counts its loads; the load runs a step the test gives it.
class CCountingBundle : public CAbstractSelfLoadingResourceBundle {
 public:
  // Passes a fixed locale, code page 1252 and US English, so these bundles do not depend on the
  // default locale that other tests change.
  explicit CCountingBundle(const std::u16string& id)
      : CAbstractSelfLoadingResourceBundle(sgutil::TMngPointer<CLocale>(new CLocale(1252, 0x0409)),
                                           id) {}
  int loads = 0;
  std::function<void()> onLoad;

 protected:
  // Counts before the step runs, so a load that throws is counted as well. The text is stored only
  // after the step, so a failed load leaves no greeting behind.
  void Load() override {
    ++loads;
    if (onLoad) onLoad();
    StoreText(u"GREETING", u"Guten Tag");
  }
};

// The lookup must give the very object registered last, hence the comparison of pointers: both
// bundles have the same id and would give the same texts.
TEST(ResourceBundleTest, RegisteringAnIdAgainReplacesTheBundle) {
  EXPECT_EQ(CResourceBundle::GetBundle(u"test.unknownBundle").Get(), nullptr);
  const sgutil::TMngPointer<CResourceBundle> first(new CCountingBundle(u"test.replacedBundle"));
  const sgutil::TMngPointer<CResourceBundle> second(new CCountingBundle(u"test.replacedBundle"));
  CResourceBundle::RegisterBundle(first);
  EXPECT_EQ(CResourceBundle::GetBundle(u"test.replacedBundle").Get(), first.Get());
  CResourceBundle::RegisterBundle(second);
  EXPECT_EQ(CResourceBundle::GetBundle(u"test.replacedBundle").Get(), second.Get());
}

TEST(ResourceBundleTest, LoadsOnceOnTheFirstLookupAndAgainAfterAFailedLoad) {
  CCountingBundle bundle(u"test.countingBundle");
  EXPECT_EQ(bundle.loads, 0);
  bool fail = true;
  // Holds the flag by reference, so clearing it below lets the next load succeed with the same
  // step.
  bundle.onLoad = [&] {
    if (fail) throw std::runtime_error("no texts");
  };
  EXPECT_THROW(bundle.GetString(u"GREETING"), std::runtime_error);
  fail = false;
  EXPECT_EQ(bundle.GetString(u"GREETING"), u"Guten Tag");
  EXPECT_EQ(bundle.GetString(u"MISSING"), u"");
  EXPECT_EQ(bundle.GetString(u"GREETING"), u"Guten Tag");
  // Traced: none after the making, one for the load that threw, two for the one that worked.
  // Neither the missing key nor the repeated lookup loads again.
  EXPECT_EQ(bundle.loads, 2);
}

TEST(ResourceBundleTest, JFaceBundleNamesTheDialogFont) {
  internal::win32::CJFaceResourceBundle bundle;
  EXPECT_EQ(bundle.GetId(), u"org.eclipse.jface.jface_nls");
  EXPECT_EQ(bundle.GetString(u"org.eclipse.jface.dialogfont"), u"MS Shell Dlg");
  EXPECT_EQ(bundle.GetString(u"org.eclipse.jface.other"), u"");
  // Made without a locale, the bundle shares the default locale object itself, not one equal to
  // it.
  EXPECT_EQ(bundle.GetLocale().Get(), CLocale::GetDefault().Get());
}

// Texts from the string table: a key per string, in the locale's language
// where the table has one, and an empty text for a number without a string.
class CStringTableBundle : public win32::CMFCAbstractResourceBundle {
 public:
  CStringTableBundle() : CMFCAbstractResourceBundle(u"test.stringTableBundle") {}

 protected:
  void Load() override {
    AddString(u"TITLE", 61001);
    // The fixture puts no string under 61002, so this key stands for a number without a text.
    AddString(u"MISSING", 61002);
    SetString(u"SET", u"gesetzt");
    AddString(u"SET", 61001);  // replaces the set text
  }
};

// Puts one string number, 61001, into the application's resources in English and in German
// (0x0407), so that only the locale decides which text a bundle takes.
class StringTableBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddString(u"Library", sgutil::kLanguageEnglish);
    AddString(u"Bibliothek", 0x0407);
  }
  void TearDown() override {
    sgutil::RemoveApplicationResource(sgutil::kResourceString, 61001, sgutil::kLanguageEnglish);
    sgutil::RemoveApplicationResource(sgutil::kResourceString, 61001, 0x0407);
    // Runs even after a failed check, so no later test starts with this test's locale.
    CLocale::SetDefault({});
  }

 private:
  static void AddString(const std::u16string& text, uint16_t language) {
    // Two bytes for each char16_t, without a terminator: "Library" has 7 characters and takes 14
    // bytes.
    std::vector<uint8_t> bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    sgutil::AddApplicationResource(sgutil::kResourceString, 61001, bytes, language);
  }
};

TEST_F(StringTableBundleTest, TakesTextsInTheDefaultLocalesLanguage) {
  struct SCase {
    uint16_t lcid;
    const char16_t* title;
  };
  // 0x0407 finds its own text. 0x0807, Swiss German, has none but shares the primary language 0x07
  // and gets the German one. 0x040C is French, for which the table has nothing, and falls back to
  // English.
  for (const SCase& c :
       {SCase{0x0407, u"Bibliothek"}, SCase{0x0807, u"Bibliothek"}, SCase{0x040C, u"Library"}}) {
    SCOPED_TRACE(c.lcid);
    CLocale::SetDefault(sgutil::TMngPointer<CLocale>(new CLocale(1252, c.lcid)));
    // Made after the locale is set, and anew for each case, so no text loaded under the previous
    // locale can answer.
    CStringTableBundle bundle;
    EXPECT_EQ(bundle.GetString(u"TITLE"), c.title);
    EXPECT_EQ(bundle.GetString(u"MISSING"), u"");
    // The load first sets "gesetzt" and then adds the string under the same key, so the later text
    // has to win.
    EXPECT_EQ(bundle.GetString(u"SET"), c.title);
  }
}

// The framework's own texts exist in English and German and follow the
// default locale as every bundle does; the prompts fill their one
// placeholder with the part's name.
TEST(FrameworkResourceBundle, EveryKeyHasItsTextInEnglishAndGerman) {
  struct SCase {
    uint16_t lcid;
    const char16_t* error;
    const char16_t* reuseTitle;
  };
  // Keep each key at least eight characters long: the failure message below copies the first
  // eight, and "UNTITLED" has exactly that many.
  const char16_t* keys[] = {u"SAVE_RESOURCE_TITLE",
                            u"SAVE_CHANGES",
                            u"CLOSE_EDITOR_AUTOMATICALLY_TITLE",
                            u"CLOSE_EDITOR_AUTOMATICALLY_NOTE",
                            u"UNTITLED",
                            u"ERROR_TITLE",
                            u"COMMAND_FAILED",
                            u"RESTORE_LAYOUT_FAILED"};
  for (const SCase& c : {SCase{0x0409, u"Error", u"Close Editor"},
                         SCase{0x0407, u"Fehler", u"Editor schlie\u00DFen"},
                         SCase{0x040C, u"Error", u"Close Editor"}}) {
    SCOPED_TRACE(c.lcid);
    CLocale::SetDefault(sgutil::TMngPointer<CLocale>(new CLocale(1252, c.lcid)));
    internal::win32::CFrameworkResourceBundle bundle;
    EXPECT_EQ(bundle.GetString(u"ERROR_TITLE"), c.error);
    EXPECT_EQ(bundle.GetString(u"CLOSE_EDITOR_AUTOMATICALLY_TITLE"), c.reuseTitle);
    for (const char16_t* key : keys)
      EXPECT_FALSE(bundle.GetString(key).empty()) << std::string(key, key + 8);
    // The placeholder must be there in each language, or the prompt would lose the name filled in
    // for it.
    EXPECT_NE(bundle.GetString(u"SAVE_CHANGES").find(u"%s"), std::u16string::npos);
  }
  CLocale::SetDefault({});
}

}  // namespace resourcebundle_test
}  // namespace appframework::ext
