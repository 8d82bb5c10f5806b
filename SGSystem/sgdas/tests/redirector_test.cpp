/*
 * Tests how a redirector takes a key to an association, from there to a creator, and hands key and
 * path on to it. The fixture offers ECHO, which resolves all the way, and ORPHAN, whose
 * association names a creator that was not added; NONE has no association at all. The tests send
 * the operations down these routes and compare the results with texts the echo creator forms from
 * its arguments. Two recording classes catch what arrives through callbacks instead of return
 * values.
 */
#include "sgdas/redirector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sgdas/tests/modules/testcreators.h"
#include "sgutil/sessions/sessionfileregistrar.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/memstreambuffer.h"
#include "testenvironment/throwsat.h"

namespace sgdas::tests {
namespace {

using sgutil::CSession;
using sgutil::TMngPointer;
using testenvironment::ThrowsAt;
using Info = CRedirector::CCreatorInfo;

// Looks the session up by the same name on each call. The tests compare pointers from separate
// calls, so they rely on the manager returning one object per name.
CSession* TestSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"redirector tests");
}

TMngPointer<IStreamBufferCreator> NewEchoCreator() {
  return TMngPointer<IStreamBufferCreator>(new CEchoCreator);
}

// Keeps names and the end signal in one list, so that a comparison checks their order as well as
// their number.
class CRecordingProcessor : public ISubKeyNameProcessor {
 public:
  bool ProcessSubKeyName(const std::u16string& name) override {
    m_events.push_back(Narrow(name));
    return true;
  }
  bool EnumerationFinished() override {
    m_events.push_back("finished");
    return true;
  }
  std::vector<std::string> m_events;
};

// Stores the session by value next to the path, so the test compares sessions with their own
// equality and not by address.
class CRecordingRegistrar : public sgutil::ISessionFileRegistrar {
 public:
  void RegisterFile(const CSession& session, const std::u16string& path) override {
    m_files.emplace_back(session, Narrow(path));
  }
  std::vector<std::pair<CSession, std::string>> m_files;
};

// With one argument the name serves as creator name too; with two they stay separate, and a copy
// keeps both.
TEST(CreatorInfo, NamesTheCreatorOnceOrTwice) {
  const Info one(u"Folders");
  EXPECT_EQ(one.GetName(), u"Folders");
  EXPECT_EQ(one.GetCreatorName(), u"Folders");
  const Info two(u"Compound files", u"CompoundCreator");
  const Info copy(two);
  EXPECT_EQ(copy.GetName(), u"Compound files");
  EXPECT_EQ(copy.GetCreatorName(), u"CompoundCreator");
}

class RedirectorTest : public testing::Test {
 protected:
  // Adding ORPHAN succeeds although no creator is called Missing: the link from association to
  // creator is checked on use, not when it is added.
  RedirectorTest() : m_redirector(TestSession()) {
    m_redirector.AddCreator(Info(u"Echo"), NewEchoCreator());
    m_redirector.AddAssociation(u"ECHO", Info(u"Echo"));
    m_redirector.AddAssociation(u"ORPHAN", Info(u"Orphan", u"Missing"));
  }

  CRedirector m_redirector;
};

TEST_F(RedirectorTest, KnowsItsSessionCreatorsAndAssociations) {
  EXPECT_EQ(m_redirector.GetSession(), TestSession());
  EXPECT_TRUE(m_redirector.HasCreator(Info(u"Echo")));
  // Creators are found by their creator name, not by the display name.
  EXPECT_TRUE(m_redirector.HasCreator(Info(u"Another display name", u"Echo")));
  // The display name matches the creator added by the fixture, but the creator name decides.
  EXPECT_FALSE(m_redirector.HasCreator(Info(u"Echo", u"Missing")));
  EXPECT_TRUE(m_redirector.HasAssociation(u"ECHO"));
  EXPECT_TRUE(m_redirector.HasAssociation(u"ORPHAN"));
  // Keys are compared with case.
  EXPECT_FALSE(m_redirector.HasAssociation(u"echo"));
}

TEST_F(RedirectorTest, NamesTakenTwiceThrowAndKeepTheFirst) {
  // The clash is on the creator name Echo, while the message quotes the display name of the
  // rejected entry.
  EXPECT_THAT([&] { m_redirector.AddCreator(Info(u"Second echo", u"Echo"), NewEchoCreator()); },
              ThrowsAt<CRedirectorCreatorExistsException>(u"Redirector", 506,
                                                          "Second echo creator already exists."));
  EXPECT_THAT([&] { m_redirector.AddAssociation(u"ECHO", Info(u"Other")); },
              ThrowsAt<CRedirectorAssocExistsException>(u"Redirector", 477,
                                                        "ECHO association already exists."));
  // Had the rejected association replaced the first, ECHO would lead to Other, which has no
  // creator, and this call would throw.
  EXPECT_EQ(ReadAll(*m_redirector.CreateStreamBuffer(u"ECHO", u"x", OpenRead)), "ECHO|x");
}

TEST_F(RedirectorTest, AResolvedKeyHandsKeyAndPathToItsCreator) {
  EXPECT_EQ(ReadAll(*m_redirector.CreateStreamBuffer(u"ECHO", u"a\\b.txt", OpenRead)),
            "ECHO|a\\b.txt");
  // A true and a false answer for the same key show that the creator's own result is passed back,
  // not a constant. The two StoreStream calls work the same way.
  EXPECT_TRUE(m_redirector.Exists(u"ECHO", u"present"));
  EXPECT_FALSE(m_redirector.Exists(u"ECHO", u"absent"));
  sgutil::CMemStreamBuffer source;
  EXPECT_TRUE(m_redirector.StoreStream(source, u"ECHO", u"storable"));
  EXPECT_FALSE(m_redirector.StoreStream(source, u"ECHO", u"refused"));
  const TMngPointer<IFileStorage> storage = m_redirector.GetFileStorage(u"ECHO", u"p", true);
  ASSERT_NE(storage.Get(), nullptr);
  EXPECT_EQ(storage->GetPath(), u"ECHO|p");

  std::u16string key;
  std::u16string path;
  // Both output strings are filled by the creator here; an unresolved key takes the file system
  // fallback instead.
  m_redirector.MakeRelativePath(u"ECHO", u"p", key, path);
  EXPECT_EQ(key, u"relative ECHO");
  EXPECT_EQ(path, u"relative p");

  CRecordingProcessor processor;
  m_redirector.EnumerateSubKeyNames(u"ECHO", u"folder", processor);
  EXPECT_EQ(processor.m_events, (std::vector<std::string>{"ECHO|folder", "finished"}));
}

TEST_F(RedirectorTest, AKeyThatResolvesToNothingThrowsOnlyWhenOpening) {
  EXPECT_THAT(
      [&] { m_redirector.CreateStreamBuffer(u"NONE", u"p", OpenRead); },
      ThrowsAt<CRedirectorAssocMissingException>(u"Redirector", 536, "NONE association missing."));
  // The text names the association's display name, Orphan, and neither the key nor the missing
  // creator name.
  EXPECT_THAT([&] { m_redirector.CreateStreamBuffer(u"ORPHAN", u"p", OpenRead); },
              ThrowsAt<CRedirectorCreatorMissingException>(u"Redirector", 545,
                                                           "Orphan creator is missing."));
  // Outside opening, a missing association and a missing creator must look the same to the caller,
  // so both keys run through the same checks.
  for (const std::u16string key : {u"NONE", u"ORPHAN"}) {
    SCOPED_TRACE(Narrow(key));
    // The paths present and storable succeed under ECHO, so a false answer here comes from the
    // failed lookup and not from the path.
    EXPECT_FALSE(m_redirector.Exists(key, u"present"));
    sgutil::CMemStreamBuffer source;
    EXPECT_FALSE(m_redirector.StoreStream(source, key, u"storable"));
    EXPECT_EQ(m_redirector.GetFileStorage(key, u"p", false).Get(), nullptr);

    // Filled beforehand to prove that the fallback overwrites the key.
    std::u16string relativeKey = u"untouched";
    std::u16string relativePath;
    m_redirector.MakeRelativePath(key, u"C:\\p.txt", relativeKey, relativePath);
    EXPECT_EQ(relativeKey, u"FILE_SYSTEM");
    EXPECT_EQ(relativePath, u"C:\\p.txt");

    CRecordingProcessor processor;
    m_redirector.EnumerateSubKeyNames(key, u"folder", processor);
    // The end signal arrives even when there is nothing to enumerate, so a processor may rely on
    // it to complete its work.
    EXPECT_EQ(processor.m_events, std::vector<std::string>{"finished"});

    CRecordingRegistrar registrar;
    m_redirector.RegisterCriticalFile(key, u"p", registrar);
    EXPECT_TRUE(registrar.m_files.empty());
  }
}

TEST_F(RedirectorTest, CriticalFilesReachTheRegistrarForTheRedirectorsSession) {
  CRecordingRegistrar registrar;
  m_redirector.RegisterCriticalFile(u"ECHO", u"system.dat", registrar);
  // The creator's empty path is not handed on.
  ASSERT_EQ(registrar.m_files.size(), 1u);
  EXPECT_EQ(registrar.m_files[0].first, *TestSession());
  EXPECT_EQ(registrar.m_files[0].second, "critical:system.dat");
}

TEST_F(RedirectorTest, ClearForgetsEverythingAndReleasesTheCreators) {
  TMngPointer<IStreamBufferCreator> creator = NewEchoCreator();
  // Observes the creator without keeping it alive.
  const sgutil::TWeakPointer<IStreamBufferCreator> watch(creator);
  m_redirector.AddCreator(Info(u"Watched"), creator);
  // Drops the test's own reference, which leaves the redirector as the owner. Without this the
  // creator would outlive Clear and the check after it would fail.
  creator.Release();
  ASSERT_NE(watch.Lock().Get(), nullptr);

  m_redirector.Clear();
  EXPECT_EQ(watch.Lock().Get(), nullptr);
  EXPECT_FALSE(m_redirector.HasCreator(Info(u"Echo")));
  EXPECT_FALSE(m_redirector.HasAssociation(u"ECHO"));
  // The association is looked up first, so its exception appears although the creator is gone as
  // well.
  EXPECT_THROW(m_redirector.CreateStreamBuffer(u"ECHO", u"p", OpenRead),
               CRedirectorAssocMissingException);
}

}  // namespace
}  // namespace sgdas::tests
