#pragma once
// CMFCAbstractEditorPart: the base from which the application's editors
// derive; an editor whose control is a window of the toolkit.

#include "appframework/parts/abstracteditorpart.h"

namespace appframework::ext::win32 {

class CMFCAbstractEditorPart : public CAbstractEditorPart {};

}  // namespace appframework::ext::win32
