#pragma once
// CPartInitException: thrown by an editor's Init when it cannot show its
// input, always with a message naming the reason. The workbench lets it
// pass to the caller of the open operation.

#include "appframework/workbench/workbenchexception.h"

namespace appframework {

SG_DECLARE_EXCEPTION(CPartInitException, CWorkbenchException);

}  // namespace appframework
