#pragma once
// The exceptions of the resource manager and of the suppliers behind it.

#include "sgutil/core/exception.h"

namespace sgres {

// A resource that a supplier cannot provide, thrown by suppliers with a
// text of their own: a font's configuration (CResourceManagerFontConfigException),
// a font that cannot be installed (CResourceManagerFontInstallationException),
// a table the supplier does not serve (CResourceManagerTableUnavailableException).
SG_DECLARE_EXCEPTION(CResourceManagerResourceException, sgutil::CResourceException);
SG_DECLARE_EXCEPTION(CResourceManagerFontConfigException, CResourceManagerResourceException);
SG_DECLARE_EXCEPTION(CResourceManagerFontInstallationException, CResourceManagerResourceException);
SG_DECLARE_EXCEPTION(CResourceManagerTableUnavailableException, CResourceManagerResourceException);

// The base of the resource manager's misuse exceptions, each thrown with
// its own text: key + " association already exists."
// (CResourceManagerAssocExistsException), key + " association missing."
// (CResourceManagerAssocMissingException), name + " supplier already
// exists." (CResourceManagerSupplierExistsException), name + " supplier is
// missing." (CResourceManagerSupplierMissingException).
SG_DECLARE_EXCEPTION(CResourceManagerLogicException, sgutil::CLogicException);
SG_DECLARE_EXCEPTION(CResourceManagerAssocExistsException, CResourceManagerLogicException);
SG_DECLARE_EXCEPTION(CResourceManagerAssocMissingException, CResourceManagerLogicException);
SG_DECLARE_EXCEPTION(CResourceManagerSupplierExistsException, CResourceManagerLogicException);
SG_DECLARE_EXCEPTION(CResourceManagerSupplierMissingException, CResourceManagerLogicException);

}  // namespace sgres
