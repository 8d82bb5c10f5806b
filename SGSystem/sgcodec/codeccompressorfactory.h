#pragma once
// A session's compressor factory: makes the compressor that the creator
// registered for a context's codec number makes. The codec services fill it
// like the other two factories, but nothing in the system compresses, so
// the services offer no getter for it.

#include "sgcodec/icodeccompressor.h"
#include "sgcodec/internal/creatortable.h"
#include "sgutil/core/mngpointer.h"

namespace sgcodec {

class CCODECCompressorFactory {
 public:
  // The session is not owned and outlives the factory.
  explicit CCODECCompressorFactory(sgutil::CSession* session);
  CCODECCompressorFactory(const CCODECCompressorFactory&) = delete;
  CCODECCompressorFactory& operator=(const CCODECCompressorFactory&) = delete;
  virtual ~CCODECCompressorFactory();

  // A codec number without a creator throws CFactoryNoCreatorFoundException;
  // the creator's own failures propagate.
  virtual sgutil::TMngPointer<ICODECCompressor> CreateCompressor(
      const sgutil::TMngPointer<ICODECContext>& context);

  // Throws CFactoryDuplicateCreatorFoundException for a number that has one.
  virtual void AddCreator(CodecNumber number, sgutil::TMngPointer<ICODECCompressorCreator> creator);

  virtual void Clear();

  sgutil::CSession* GetSession() const { return m_session; }

 private:
  internal::TCreatorTable<ICODECCompressorCreator> m_creators;
  sgutil::CSession* m_session;
};

}  // namespace sgcodec
