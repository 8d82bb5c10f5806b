#pragma once
// The record of one session, owned by the session manager.

#include <string>

#include "sgutil/sessions/session.h"
#include "sgutil/text/uuid.h"

namespace sgutil {

struct CSessionData {
  CSessionData(const std::u16string& id, const CUuid& sessionUuid)
      : identifier(id), uuid(sessionUuid), handle(this) {}
  CSessionData(const CSessionData&) = delete;
  CSessionData& operator=(const CSessionData&) = delete;

  const std::u16string identifier;
  const CUuid uuid;
  // The session's own handle; GetSession hands out its address.
  CSession handle;
  // The record created before this one; set before the record is published
  // and never changed after.
  CSessionData* next = nullptr;
};

}  // namespace sgutil
