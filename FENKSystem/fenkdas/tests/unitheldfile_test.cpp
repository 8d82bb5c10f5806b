// A file the test unit holds in memory, as its data access serves it: the
// stream reads the held bytes in place, keeps them alive after the unit
// lets go of them, stays inside them and refuses to change them; an open
// that may write gets a copy of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fenkunit/fenkunit.h"
#include "fenkunit/unitdataaccess.h"
#include "sgdas/istreambuffercreator.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"

namespace {

sgutil::CSession* HeldFileSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"fenkdas held file tests");
}

sgutil::TMngPointer<sgutil::IStreamBuffer> OpenHeld(uint32_t flags) {
  return sgdas::GetRedirector(HeldFileSession())
      ->CreateStreamBuffer(u"LANGUAGE", u"ENG\\HELD.DAT", flags);
}

TEST(UnitHeldFile, ReadsTheHeldBytesWithinTheirBoundsAndKeepsThemAlive) {
  fenkunit::CFENKUnit unit;
  const fenkunit::CUnitDataAccess access(unit, HeldFileSession());
  unit.HoldInMemory(u"language/eng/held.dat", "0123456789");
  EXPECT_TRUE(sgdas::GetRedirector(HeldFileSession())->Exists(u"LANGUAGE", u"ENG\\HELD.DAT"));

  auto buffer = OpenHeld(sgdas::OpenRead | sgdas::DenyWrite);
  // The unit lets go of the bytes and holds others: the open stream keeps
  // the ones it was opened over.
  unit.HoldInMemory(u"LANGUAGE\\ENG\\HELD.DAT", "other");
  unit.ReleaseFromMemory(u"LANGUAGE\\ENG\\HELD.DAT");

  ASSERT_EQ(buffer->GetLength(), 10u);
  char bytes[16] = {};
  EXPECT_EQ(buffer->Seek(6, sgutil::kSeekFromBegin), 6u);
  // A read past the end delivers what there is, then nothing.
  EXPECT_EQ(buffer->ReadBytes(bytes, 16), 4u);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  EXPECT_EQ(buffer->ReadBytes(bytes, 16), 0u);
  EXPECT_EQ(buffer->Seek(-3, sgutil::kSeekFromEnd), 7u);
  EXPECT_EQ(buffer->ReadBytes(bytes, 2), 2u);
  EXPECT_EQ(std::string(bytes, 2), "78");
  EXPECT_EQ(buffer->GetPosition(), 9u);
  EXPECT_THROW(buffer->Seek(11, sgutil::kSeekFromBegin), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_THROW(buffer->Seek(2, sgutil::kSeekFromCurrent), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_THROW(buffer->Seek(-11, sgutil::kSeekFromEnd), sgutil::CStreamSeekOutOfBoundsException);
  EXPECT_EQ(buffer->GetPosition(), 9u);

  // Reading never changes the bytes it is served from.
  EXPECT_THROW(buffer->WriteBytes("x", 1), sgutil::CNotSupportedException);
  EXPECT_THROW(buffer->InsertBytes("x", 1), sgutil::CNotSupportedException);
  EXPECT_THROW(buffer->DeleteBytes(1), sgutil::CNotSupportedException);
  EXPECT_THROW(buffer->SetByteLength(0), sgutil::CNotSupportedException);
  EXPECT_THROW(buffer->CopyBytes(*buffer, 0, 1), sgutil::CNotSupportedException);
  buffer->Seek(0, sgutil::kSeekFromBegin);
  EXPECT_EQ(buffer->ReadBytes(bytes, 16), 10u);
  EXPECT_EQ(std::string(bytes, 10), "0123456789");
}

TEST(UnitHeldFile, AnOpenThatMayWriteChangesOnlyItsOwnCopy) {
  fenkunit::CFENKUnit unit;
  const fenkunit::CUnitDataAccess access(unit, HeldFileSession());
  unit.HoldInMemory(u"LANGUAGE\\ENG\\HELD.DAT", "abc");
  auto buffer = OpenHeld(sgdas::OpenRead | sgdas::OpenWrite);
  buffer->Seek(0, sgutil::kSeekFromEnd);
  buffer->WriteBytes("def", 3);
  EXPECT_EQ(buffer->GetLength(), 6u);
  ASSERT_NE(unit.FindInMemory(u"LANGUAGE\\ENG\\HELD.DAT"), nullptr);
  EXPECT_EQ(*unit.FindInMemory(u"LANGUAGE\\ENG\\HELD.DAT"), "abc");
  EXPECT_EQ(OpenHeld(sgdas::OpenRead)->GetLength(), 3u);
}

}  // namespace
