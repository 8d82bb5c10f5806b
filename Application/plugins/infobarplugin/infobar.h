#pragma once
// The info bar as the application uses it: each function looks the plug-in
// "sg.ui.InfoBarPlugin" up in the plug-in registry (starting it on first
// use) and does nothing when it is not registered. Setting the message acts
// at once; opening and hiding happen when the display runs them.
// User-interface thread only.

#include <string>

void SetInfoBarMessage(const std::u16string& message);
// The message set last; empty without the plug-in.
std::u16string InfoBarMessage();
void OpenInfoBar();
void HideInfoBar();
