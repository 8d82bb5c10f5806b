#include "fenkunit/unitdataaccess.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "fenkunit/fenkunit.h"
#include "fenkunit/foldercreator.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstreambuffer.h"
#include "sgutil/streams/streamposition.h"

namespace fenkunit {

namespace {

// A read-only stream buffer over bytes the unit holds in memory, which it
// keeps alive: opening a held file costs no copy. Reads and seeks are
// bounded by the bytes' size as in CMemStreamBuffer; the writing operations
// throw CNotSupportedException, as a file opened for reading would refuse
// them.
class CHeldBytesStreamBuffer : public sgutil::IStreamBuffer {
 public:
  explicit CHeldBytesStreamBuffer(std::shared_ptr<const std::string> bytes)
      : m_bytes(std::move(bytes)),
        m_length(static_cast<uint32_t>(
            std::min<std::size_t>(m_bytes->size(), std::numeric_limits<uint32_t>::max()))) {}

  uint32_t Seek(int32_t offset, int32_t origin) override {
    ValidateSeek(offset, origin);
    m_position = sgutil::SeekTarget(m_position, m_length, offset, origin);
    return m_position;
  }
  uint32_t GetLength() const override { return m_length; }
  uint32_t GetPosition() const override { return m_position; }
  uint32_t ReadBytes(void* destination, uint32_t count) override {
    const uint32_t n = std::min(count, m_length - m_position);
    if (n > 0) std::memcpy(destination, m_bytes->data() + m_position, n);
    m_position += n;
    return n;
  }

  void WriteBytes(const void*, uint32_t) override {
    SG_THROW(sgutil::CNotSupportedException, u"WriteBytes ");
  }
  void InsertBytes(const void*, uint32_t) override {
    SG_THROW(sgutil::CNotSupportedException, u"InsertBytes ");
  }
  uint32_t CopyBytes(sgutil::IRStreamBuffer&, uint32_t, uint32_t) override {
    SG_THROW(sgutil::CNotSupportedException, u"CopyBytes ");
  }
  void DeleteBytes(uint32_t) override { SG_THROW(sgutil::CNotSupportedException, u"DeleteBytes "); }
  void Flush() override {}
  void SetByteLength(uint32_t) override {
    SG_THROW(sgutil::CNotSupportedException, u"SetByteLength ");
  }

 private:
  std::shared_ptr<const std::string> m_bytes;
  uint32_t m_length;
  uint32_t m_position = 0;
};

// Whether an open may change the file: such an open gets a copy of its own.
bool UnitOpensForWriting(uint32_t flags) {
  return (flags & (sgdas::OpenWrite | sgdas::OpenCreate | sgdas::OpenSharedMemory)) != 0;
}

// The unit's folder creator; files the unit holds in memory are served from
// there instead.
class CUnitFolderCreator : public CFolderCreator {
 public:
  explicit CUnitFolderCreator(const CFENKUnit& unit)
      : CFolderCreator(unit.GetUnitFolder()), m_unit(unit) {}

  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override {
    if (std::shared_ptr<const std::string> bytes = m_unit.ShareInMemory(key + u'\\' + path)) {
      if (!UnitOpensForWriting(flags)) {
        return sgutil::TMngPointer<sgutil::IStreamBuffer>(
            new CHeldBytesStreamBuffer(std::move(bytes)));
      }
      const auto size = static_cast<uint32_t>(bytes->size());
      sgutil::TMngPointer<sgutil::IStreamBuffer> buffer(new sgutil::CMemStreamBuffer(size, 4096));
      buffer->WriteBytes(bytes->data(), size);
      buffer->Seek(0, sgutil::kSeekFromBegin);
      return buffer;
    }
    return CFolderCreator::CreateStreamBuffer(key, path, flags);
  }
  bool Exists(const std::u16string& key, const std::u16string& path) override {
    return m_unit.FindInMemory(key + u'\\' + path) != nullptr || CFolderCreator::Exists(key, path);
  }

 private:
  const CFENKUnit& m_unit;
};

}  // namespace

CUnitDataAccess::CUnitDataAccess(const CFENKUnit& unit, sgutil::CSession* session)
    : m_session(session) {
  sgdas::InitializeDataAccessServices(u"", session);
  sgdas::CRedirector* redirector = sgdas::GetRedirector(session);
  const sgdas::CRedirector::CCreatorInfo creator(kUnitFolderCreatorName);
  redirector->AddCreator(
      creator, sgutil::TMngPointer<sgdas::IStreamBufferCreator>(new CUnitFolderCreator(unit)));
  for (const char16_t* key :
       {u"SYSTEM_TEXT", u"LANGUAGE", u"CONSTANTS", u"CONVERSION", u"FONTINFO", u"FONT_DAC"}) {
    redirector->AddAssociation(key, creator);
  }
}

CUnitDataAccess::~CUnitDataAccess() { sgdas::ReleaseDataAccessServices(m_session); }

}  // namespace fenkunit
