/*
 * Returns copies of the identity values in the record behind the handle.
 */
#include "sgutil/sessions/session.h"

#include "sgutil/internal/sessiondata.h"

namespace sgutil {

std::u16string CSession::GetID() const { return m_data->identifier; }

CUuid CSession::GetUUID() const { return m_data->uuid; }

}  // namespace sgutil
