#include "ureformats/publication/parsekeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/document/documentstringdata.h"
#include "fenkdocument/stringfilewriter.h"
#include "sgdas/filestreambuffercreator.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/memstreambuffer.h"

namespace {

// Serves one file from memory for every path, counting the opens; with no
// file it fails as a creator does for a missing one.
class CCountingCreator : public sgdas::CFileStreamBufferCreator {
 public:
  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override {
    ++opens;
    lastKey = key;
    lastPath = path;
    lastFlags = flags;
    if (!file) SG_THROW(sgdas::CStreamBufferCreatorBufferNotAvailableException, u"missing");
    sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer());
    buffer->WriteBytes(file->data(), static_cast<uint32_t>(file->size()));
    buffer->Seek(0, 0);
    return buffer;
  }

  std::atomic<int> opens{0};
  std::u16string lastKey;
  std::u16string lastPath;
  uint32_t lastFlags = 0;
  std::optional<std::string> file;
};

std::vector<std::optional<std::u16string>> Keywords(std::size_t count) {
  std::vector<std::optional<std::u16string>> entries;
  for (std::size_t i = 0; i < count; ++i) {
    entries.emplace_back(std::u16string{static_cast<char16_t>(0x0800 + i % 26),
                                        static_cast<char16_t>(0x0834 + i / 26)});
  }
  return entries;
}

// The table is process-wide and loads only once, so its whole life is one
// test: failed loads first, then the one load. It starts and ends unloaded,
// whatever ran before.
TEST(ParseKeys, LoadsTheKeywordFileOnceAndOnlyWhole) {
  ure::internal::UnloadParseKeys();
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  // The program's other tests read through the default session they found.
  struct SRestoreDefault {
    sgutil::CSessionManager& sessions;
    sgutil::CSession* previous;
    ~SRestoreDefault() {
      sessions.SetDefaultSession(previous);
      ure::internal::UnloadParseKeys();
    }
  } restore{sessions, sessions.HasDefaultSession() ? sessions.GetDefaultSession() : nullptr};
  sgutil::CSession* session = sessions.GetSession(u"parse keys");
  sessions.SetDefaultSession(session);
  // The redirector is registered even where no data-access module is built
  // in.
  sgdas::InitializeDataAccessServices(u"", session);
  sgdas::CRedirector* redirector = sgdas::GetRedirector(session);

  // No association for the system files yet.
  EXPECT_THROW(ure::GetParseKeys(), sgdas::CRedirectorAssocMissingException);

  sgutil::TMngPointer<CCountingCreator> creator(new CCountingCreator());
  const sgdas::CRedirector::CCreatorInfo info(u"parse keys creator");
  redirector->AddCreator(info, creator);
  redirector->AddAssociation(u"SYSTEM_TEXT", info);

  EXPECT_THROW(ure::GetParseKeys(), sgdas::CStreamBufferCreatorBufferNotAvailableException);
  // One keyword short.
  creator->file = fenkdocument::StringFile(Keywords(ure::kParseKeyCount - 1));
  EXPECT_THROW(ure::GetParseKeys(), fenk::CDocumentStringEntryNumberInvalidException);
  EXPECT_EQ(creator->opens, 2);
  EXPECT_EQ(creator->lastKey, u"SYSTEM_TEXT");
  EXPECT_EQ(creator->lastPath, u"UREPARSEKEYS");
  EXPECT_EQ(creator->lastFlags, 0x1A1u);

  // Threads that ask at once share one load.
  const auto keywords = Keywords(ure::kParseKeyCount + 1);
  creator->file = fenkdocument::StringFile(keywords);
  std::vector<const std::vector<fenk::CFENKString>*> seen(4);
  std::vector<std::thread> threads;
  for (auto& table : seen) threads.emplace_back([&table] { table = &ure::GetParseKeys(); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(creator->opens, 3);
  for (const auto* table : seen) EXPECT_EQ(table, seen[0]);

  const std::vector<fenk::CFENKString>& table = ure::GetParseKeys();
  EXPECT_EQ(creator->opens, 3);
  ASSERT_EQ(table.size(), ure::kParseKeyCount);
  // Entry 0 is keyword 0: no name entry is skipped.
  EXPECT_EQ(table[0], *keywords[0]);
  EXPECT_EQ(table[168], *keywords[168]);

  EXPECT_TRUE(sgdas::ReleaseDataAccessServices(session));
}

}  // namespace
