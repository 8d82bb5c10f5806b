#pragma once
// A session's context factory: reads the codec number at the start of a
// stored context and lets the creator registered for that number build the
// context. Filled while the session's codec services start
// (sgcodec/sgcodec.h) and found through GetContextFactory.

#include <cstdint>

#include "sgcodec/icodeccontext.h"
#include "sgcodec/internal/creatortable.h"
#include "sgutil/core/mngpointer.h"

namespace sgcodec {

class CCODECContextFactory {
 public:
  // The session is not owned and outlives the factory (sessions live until
  // the process ends).
  explicit CCODECContextFactory(sgutil::CSession* session);
  CCODECContextFactory(const CCODECContextFactory&) = delete;
  CCODECContextFactory& operator=(const CCODECContextFactory&) = delete;
  virtual ~CCODECContextFactory();

  // Reads the little-endian codec number at position and returns the
  // context that its creator reads from there. A stream that cannot be read
  // there throws CCODECInvalidContextException "The context stream is
  // invalid."; a number without a creator CFactoryNoCreatorFoundException.
  virtual sgutil::TMngPointer<ICODECContext> CreateContext(sgutil::TIRStream<char>& stream,
                                                           uint32_t position);

  // Throws CFactoryDuplicateCreatorFoundException for a number that has one.
  virtual void AddCreator(CodecNumber number, sgutil::TMngPointer<ICODECContextCreator> creator);

  // Drops every creator.
  virtual void Clear();

  sgutil::CSession* GetSession() const { return m_session; }

 private:
  internal::TCreatorTable<ICODECContextCreator> m_creators;
  sgutil::CSession* m_session;
};

}  // namespace sgcodec
