/*
 * Checks that the static provider hands each tabled call to the registered callback with its
 * arguments intact and returns the callback's answer unaltered. A recording callback notes the
 * slot and arguments of its latest call, and one table of forwarders drives both the test before
 * registration and the test after it. Registration is process-wide state that outlives a test, so
 * the unregistered case runs in a child process and the callbacks are static objects. The last
 * tests cover replacing one callback by another and an exception thrown inside a callback.
 */
#include "fenkbase/system/fenksystemobjectsprovider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/throwsat.h"

namespace {

using fenk::CFENKSystemObjectsProvider;
using Provider = CFENKSystemObjectsProvider;

// Stand-ins for the service objects of the slots: only their addresses are
// compared.
char g_tokens[32];

// Maps a slot number to a distinct address inside g_tokens. Slots run from 1 to 29, so the 32
// bytes cover them; a higher slot needs a larger array.
template <class T>
T* Token(int slot) {
  // The result points at a char, not at a T, so it may be compared but never dereferenced.
  return reinterpret_cast<T*>(&g_tokens[slot]);
}

// Records the last call: its slot and its arguments, and answers with the
// token of the slot.
class CRecordingCallback : public fenk::IFENKSystemCallback {
 public:
  // 0 means that no call has been recorded, since the methods record 1 to 29.
  int slot = 0;
  sgutil::CSession* session = nullptr;
  uint16_t language = 0;
  std::u16string name;

  // The comma operator lets the void Record run first and then yields the answer, here and in the
  // other methods.
  bool IsFENKSystemInitialized() override { return Record(1), true; }
  sgutil::CSession* GetDefaultSession() override { return Record(2), Token<sgutil::CSession>(2); }

// Defines both overloads of a getter: the one taking a session records s, the one without records
// s + 1. With s = 3, GetCharCaseConversion(session) answers token 3 and GetCharCaseConversion()
// answers token 4.
#define SLOT_PAIR(Type, Method, s)                       \
  fenk::Type* Method(sgutil::CSession* given) override { \
    return Record(s, given), Token<fenk::Type>(s);       \
  }                                                      \
  fenk::Type* Method() override { return Record(s + 1), Token<fenk::Type>(s + 1); }
  SLOT_PAIR(IFENKCharCaseConversion, GetCharCaseConversion, 3)
  SLOT_PAIR(IFENKEncodingConversion, GetEncodingConversion, 5)
  SLOT_PAIR(IScriptsInfo, GetScriptsInfo, 7)
  SLOT_PAIR(ILanguagesInfo, GetLanguagesInfo, 9)
  SLOT_PAIR(IEnvironmentLanguageConverter, GetEnvironmentLanguageConverter, 13)
#undef SLOT_PAIR

  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t l, sgutil::CSession* s) override {
    // The interface takes the language before the session, while Record takes the session first.
    return Record(11, s, l), Token<fenk::ILanguageCharacterInfo>(11);
  }
  fenk::ILanguageCharacterInfo* GetLanguageCharacterInfo(uint16_t l) override {
    return Record(12, nullptr, l), Token<fenk::ILanguageCharacterInfo>(12);
  }
  fenk::IStringCompare* GetStringCompare(uint16_t l, sgutil::CSession* s) override {
    return Record(15, s, l), Token<fenk::IStringCompare>(15);
  }
  fenk::IStringCompare* GetStringCompare(uint16_t l) override {
    return Record(16, nullptr, l), Token<fenk::IStringCompare>(16);
  }
  bool IsLanguageAvailable(uint16_t l, sgutil::CSession* s) override {
    return Record(17, s, l), true;
  }
  bool IsLanguageAvailable(uint16_t l) override { return Record(18, nullptr, l), true; }
  fenk::IFENKNormalize* GetNormalize(const std::u16string& n, sgutil::CSession* s) override {
    return Record(19, s, 0, n), Token<fenk::IFENKNormalize>(19);
  }
  fenk::IFENKNormalize* GetNormalize(const std::u16string& n) override {
    return Record(20, nullptr, 0, n), Token<fenk::IFENKNormalize>(20);
  }
  fenk::IBibleInfo* GetBibleInfo(const std::u16string& v, sgutil::CSession* s) override {
    return Record(21, s, 0, v), Token<fenk::IBibleInfo>(21);
  }
  fenk::IBibleInfo* GetBibleInfo(const std::u16string& v) override {
    return Record(22, nullptr, 0, v), Token<fenk::IBibleInfo>(22);
  }
  fenk::IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& v, uint16_t l,
                                           sgutil::CSession* s) override {
    return Record(23, s, l, v), Token<fenk::IBibleCluesInfo>(23);
  }
  fenk::IBibleCluesInfo* GetBibleCluesInfo(const std::u16string& v, uint16_t l) override {
    return Record(24, nullptr, l, v), Token<fenk::IBibleCluesInfo>(24);
  }
  fenk::IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& v, uint16_t l,
                                                       sgutil::CSession* s) override {
    return Record(25, s, l, v), Token<fenk::IBibleBookPrefaceInfo>(25);
  }
  fenk::IBibleBookPrefaceInfo* GetBibleBookPrefaceInfo(const std::u16string& v,
                                                       uint16_t l) override {
    return Record(26, nullptr, l, v), Token<fenk::IBibleBookPrefaceInfo>(26);
  }
  fenk::IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& v, uint16_t l,
                                                 sgutil::CSession* s) override {
    return Record(27, s, l, v), Token<fenk::IBibleBookNameInfo>(27);
  }
  fenk::IBibleBookNameInfo* GetBibleBookNameInfo(const std::u16string& v, uint16_t l) override {
    return Record(28, nullptr, l, v), Token<fenk::IBibleBookNameInfo>(28);
  }
  fenk::CFENKSystemStateNotifier* GetSystemStateNotifier() override {
    return Record(29), Token<fenk::CFENKSystemStateNotifier>(29);
  }

 private:
  // Overwrites all four fields, so arguments that a method leaves out fall back to null, 0 and
  // empty instead of keeping the values of an earlier call.
  void Record(int s, sgutil::CSession* given = nullptr, uint16_t l = 0, std::u16string n = {}) {
    slot = s;
    session = given;
    language = l;
    name = std::move(n);
  }
};

// One provider function called with fixed arguments: the slot it must
// reach with them, and the call (its answer as an address).
struct SForwarder {
  const char* name;
  int slot;
  // Tells whether the callback must see the session given to Forwarders; if false, it must see
  // null.
  bool passesSession;
  uint16_t language;
  std::u16string text;
  // The getters return unrelated pointer types; const void* lets them share one signature and
  // still be compared by address.
  std::function<const void*()> call;
};

// Builds the expectations and calls for one session, which may be null. The lambdas copy the
// pointer, so they stay usable after this function returns. Slots must differ between rows,
// because the test with two callbacks tells a fresh record from the previous row's by its slot.
std::vector<SForwarder> Forwarders(sgutil::CSession* session) {
  using P = Provider;
  // clang-format off
  return {
      {"GetDefaultSession", 2, false, 0, {}, [] { return (const void*)P::GetDefaultSession(); }},
      {"GetCharCaseConversion(session)", 3, true, 0, {}, [=] { return (const void*)P::GetCharCaseConversion(session); }},
      {"GetCharCaseConversion", 4, false, 0, {}, [] { return (const void*)P::GetCharCaseConversion(); }},
      {"GetEncodingConversion(session)", 5, true, 0, {}, [=] { return (const void*)P::GetEncodingConversion(session); }},
      {"GetScriptsInfo(session)", 7, true, 0, {}, [=] { return (const void*)P::GetScriptsInfo(session); }},
      {"GetScriptsInfo", 8, false, 0, {}, [] { return (const void*)P::GetScriptsInfo(); }},
      {"GetLanguagesInfo(session)", 9, true, 0, {}, [=] { return (const void*)P::GetLanguagesInfo(session); }},
      {"GetLanguagesInfo", 10, false, 0, {}, [] { return (const void*)P::GetLanguagesInfo(); }},
      {"GetLanguageCharacterInfo(session)", 11, true, 72, {}, [=] { return (const void*)P::GetLanguageCharacterInfo(72, session); }},
      {"GetLanguageCharacterInfo", 12, false, 82, {}, [] { return (const void*)P::GetLanguageCharacterInfo(82); }},
      // The provider's collation and normalisers are the default session's.
      {"GetStringCompare", 16, false, 0xFFFF, {}, [] { return (const void*)P::GetStringCompare(0xFFFF); }},
      {"GetNormalize", 20, false, 0, u"find", [] { return (const void*)P::GetNormalize(u"find"); }},
      {"GetBibleInfo(session)", 21, true, 0, u"ELQ", [=] { return (const void*)P::GetBibleInfo(u"ELQ", session); }},
      {"GetBibleCluesInfo(session)", 23, true, 5, u"ELQ", [=] { return (const void*)P::GetBibleCluesInfo(u"ELQ", 5, session); }},
      {"GetBibleBookNameInfo(session)", 27, true, 9, u"NWT", [=] { return (const void*)P::GetBibleBookNameInfo(u"NWT", 9, session); }},
      {"GetSystemStateNotifier", 29, false, 0, {}, [] { return (const void*)P::GetSystemStateNotifier(); }},
  };
  // clang-format on
}

// The provider cannot be cleared, so what it does before the first
// registration is seen in a process of its own.
TEST(FENKSystemObjectsProviderDeathTest, EveryFunctionFailsUntilACallbackIsRegistered) {
  // The threadsafe style starts the test program anew for the child, so a callback registered by
  // another test in this process is not present there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit status, the number of functions that did not fail as
  // expected. With 16 table rows and the one added below, it is at most 17, well within what an
  // exit status can hold.
  EXPECT_EXIT(
      {
        int failures = 0;
        std::vector<SForwarder> forwarders = Forwarders(nullptr);
        forwarders.push_back({"GetSystemCallback", 0, false, 0, {}, [] {
                                // Kept out of the shared table because its answer is the callback
                                // itself, not a token of a slot.
                                return (const void*)Provider::GetSystemCallback();
                              }});
        for (const SForwarder& forwarder : forwarders) {
          // Only the expected exception with the expected text reaches continue. A normal return
          // or a different text falls through to the count.
          try {
            forwarder.call();
          } catch (const fenk::CFENKSystemNotInitializedException& failure) {
            const std::string text = failure.what();
            if (text.find("FENK system is not yet initialized.") != std::string::npos) continue;
          }
          ++failures;
        }
        std::exit(failures);
      },
      testing::ExitedWithCode(0), "");
}

TEST(FENKSystemObjectsProvider, ForwardsEachFunctionToItsSlotOfTheLatestCallback) {
  // The provider keeps the callbacks until the process ends.
  static CRecordingCallback first;
  static CRecordingCallback second;
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(u"provider");
  Provider::SetSystemCallback(&first);
  EXPECT_EQ(Provider::GetSystemCallback(), &first);
  for (const SForwarder& forwarder : Forwarders(session)) {
    SCOPED_TRACE(forwarder.name);
    // Clears the previous row's record so that it cannot satisfy this one. Assigning keeps the
    // object's address, so the registration still holds.
    first = CRecordingCallback();
    // Token<char> gives the same address as the typed token: for slot 21 both are &g_tokens[21].
    EXPECT_EQ(forwarder.call(), Token<char>(forwarder.slot));
    EXPECT_EQ(first.slot, forwarder.slot);
    EXPECT_EQ(first.session, forwarder.passesSession ? session : nullptr);
    EXPECT_EQ(first.language, forwarder.language);
    EXPECT_EQ(first.name, forwarder.text);
  }

  // From here on the second callback must receive every call, and the first none.
  Provider::SetSystemCallback(&second);
  for (const SForwarder& forwarder : Forwarders(session)) {
    SCOPED_TRACE(forwarder.name);
    // A value still 0 after the call shows that the first callback was not reached.
    first.slot = 0;
    forwarder.call();
    EXPECT_EQ(second.slot, forwarder.slot);
    EXPECT_EQ(first.slot, 0);
  }
}

TEST(FENKSystemObjectsProvider, PassesTheCallbacksExceptionsOnUnchanged) {
  // Overrides just the overload without a session; the remaining methods still record.
  class CFailingCallback : public CRecordingCallback {
   public:
    fenk::ILanguagesInfo* GetLanguagesInfo() override {
      throw sgutil::CFormatException(u"bad languages file", u"languages.cpp", 12);
    }
  };
  static CFailingCallback failing;
  Provider::SetSystemCallback(&failing);
  // File, line and text must all match those thrown above, so an exception replaced or rebuilt
  // with another location on its way through the provider would fail here.
  EXPECT_THAT([] { Provider::GetLanguagesInfo(); },
              testenvironment::ThrowsAt<sgutil::CFormatException>(u"languages.cpp", 12,
                                                                  "bad languages file"));
}

}  // namespace
