#pragma once
// A session's decompressor factory: makes the decompressor that the creator
// registered for a context's codec number makes. Filled while the session's
// codec services start (sgcodec/sgcodec.h) and found through
// GetDecompressorFactory.

#include "sgcodec/icodecdecompressor.h"
#include "sgcodec/internal/creatortable.h"
#include "sgutil/core/mngpointer.h"

namespace sgcodec {

class CCODECDecompressorFactory {
 public:
  // The session is not owned and outlives the factory.
  explicit CCODECDecompressorFactory(sgutil::CSession* session);
  CCODECDecompressorFactory(const CCODECDecompressorFactory&) = delete;
  CCODECDecompressorFactory& operator=(const CCODECDecompressorFactory&) = delete;
  virtual ~CCODECDecompressorFactory();

  // A decompressor set to the context. A codec number without a creator
  // throws CFactoryNoCreatorFoundException.
  virtual sgutil::TMngPointer<ICODECDecompressor> CreateDecompressor(
      const sgutil::TMngPointer<ICODECContext>& context);

  // Throws CFactoryDuplicateCreatorFoundException for a number that has one.
  virtual void AddCreator(CodecNumber number,
                          sgutil::TMngPointer<ICODECDecompressorCreator> creator);

  virtual void Clear();

  sgutil::CSession* GetSession() const { return m_session; }

 private:
  internal::TCreatorTable<ICODECDecompressorCreator> m_creators;
  sgutil::CSession* m_session;
};

}  // namespace sgcodec
