/*
 * Defines the workbench exception its header declares, derived from sgutil::CException.
 */
#include "appframework/workbench/workbenchexception.h"

namespace appframework {

SG_DEFINE_EXCEPTION(CWorkbenchException, sgutil::CException)

}  // namespace appframework
