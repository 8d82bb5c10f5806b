#pragma once
// The exceptions of the multimedia services.

#include "sgutil/core/exception.h"

namespace sgmms {

// No multimedia services were initialised for the session asked for. Fixed
// text "Requested multimedia service session was not found."
SG_DECLARE_EXCEPTION(CSGMMSSessionNotFoundException, sgutil::CResourceException);

// A creator offered for an extension that has one; the text is the extension
// followed by " multimedia player creator already exists."
SG_DECLARE_EXCEPTION(CMMConductorCreatorExistsException, sgutil::CLogicException);

// No creator for the extension; the text is the extension followed by
// " multimedia player creator was not found."
SG_DECLARE_EXCEPTION(CMMConductorCreatorNotFoundException, sgutil::CResourceException);

}  // namespace sgmms
