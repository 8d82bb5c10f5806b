#pragma once
// The exceptions of the resource manager and of the suppliers behind it.

#include "sgutil/exception.h"

namespace sgres {

// A resource that a supplier cannot provide, thrown by suppliers with a
// text of their own: a font's configuration (CResourceManagerFontConfigException),
// a font that cannot be installed (CResourceManagerFontInstallationException),
// a table the supplier does not serve (CResourceManagerTableUnavailableException).
class CResourceManagerResourceException : public sgutil::CResourceException {
 public:
  using sgutil::CResourceException::CResourceException;
};
class CResourceManagerFontConfigException : public CResourceManagerResourceException {
 public:
  using CResourceManagerResourceException::CResourceManagerResourceException;
};
class CResourceManagerFontInstallationException : public CResourceManagerResourceException {
 public:
  using CResourceManagerResourceException::CResourceManagerResourceException;
};
class CResourceManagerTableUnavailableException : public CResourceManagerResourceException {
 public:
  using CResourceManagerResourceException::CResourceManagerResourceException;
};

// The base of the resource manager's misuse exceptions, each thrown with
// its own text: key + " association already exists."
// (CResourceManagerAssocExistsException), key + " association missing."
// (CResourceManagerAssocMissingException), name + " supplier already
// exists." (CResourceManagerSupplierExistsException), name + " supplier is
// missing." (CResourceManagerSupplierMissingException).
class CResourceManagerLogicException : public sgutil::CLogicException {
 public:
  using sgutil::CLogicException::CLogicException;
};
class CResourceManagerAssocExistsException : public CResourceManagerLogicException {
 public:
  using CResourceManagerLogicException::CResourceManagerLogicException;
};
class CResourceManagerAssocMissingException : public CResourceManagerLogicException {
 public:
  using CResourceManagerLogicException::CResourceManagerLogicException;
};
class CResourceManagerSupplierExistsException : public CResourceManagerLogicException {
 public:
  using CResourceManagerLogicException::CResourceManagerLogicException;
};
class CResourceManagerSupplierMissingException : public CResourceManagerLogicException {
 public:
  using CResourceManagerLogicException::CResourceManagerLogicException;
};

}  // namespace sgres
