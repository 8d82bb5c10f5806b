#pragma once
// The context of the MTEC3 codec (codec number 2000): a dictionary of short
// strings of 16-bit code units and the prefix code that selects them. It is
// stored as the codec number followed by a context of another codec (in
// practice the nibble codec) whose data is the dictionary's blob
// (docs/formats/mtec3.md). A built context is immutable and shared by its
// decompressors.

#include <cstdint>
#include <memory>
#include <vector>

#include "sgcodec/icodeccontext.h"

namespace mteccodec {

namespace internal {
struct SMtec3DecodeTables;
}  // namespace internal

class CMTEC3CODECContext : public sgcodec::ICODECContext {
 public:
  // Reads the context whose codec number lies at position: the inner context
  // at position + 2 and its coded blob at position + 4, through the codec
  // factories of the session (which must have its codec services running,
  // else CSGCODECSessionNotFoundException). A blob that does not describe a
  // dictionary throws CCODECInvalidContextException; the inner codec's and
  // the stream's errors propagate.
  CMTEC3CODECContext(sgutil::TIRStream<char>& stream, uint32_t position, sgutil::CSession& session);
  ~CMTEC3CODECContext() override;

  sgcodec::CodecNumber GetID() const override { return m_codecNumber; }

  const internal::SMtec3DecodeTables& GetTables() const { return *m_tables; }

  // A context over a blob that is already decompressed (for tests and fuzzing
  // of the blob's reader). Throws as the stream form does for the blob.
  static sgutil::TMngPointer<sgcodec::ICODECContext> FromBlob(std::vector<uint8_t> blob);

 private:
  CMTEC3CODECContext() = default;

  sgcodec::CodecNumber m_codecNumber = 0;
  std::unique_ptr<internal::SMtec3DecodeTables> m_tables;
};

// Builds contexts with the codec factories of the session the caller serves,
// or of the default session when no session is given.
class CMTEC3CODECContextCreator : public sgcodec::ICODECContextCreator {
 public:
  // Uses the default session (CSessionManager::GetDefaultSession), throwing
  // its exception when none is set.
  sgutil::TMngPointer<sgcodec::ICODECContext> CreateContext(sgutil::TIRStream<char>& stream,
                                                            uint32_t position) override;
  sgutil::TMngPointer<sgcodec::ICODECContext> CreateSessionContext(
      sgutil::TIRStream<char>& stream, uint32_t position, sgutil::CSession& session) override;
};

}  // namespace mteccodec
