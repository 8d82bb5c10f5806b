#pragma once
// IShellListener: told when a shell becomes the active window or stops
// being it. Called on the user-interface thread.

namespace appframework {

class CShell;

class IShellListener {
 public:
  virtual ~IShellListener() = default;
  virtual void ShellActivated(CShell& shell) = 0;
  virtual void ShellDeactivated(CShell& shell) = 0;
};

}  // namespace appframework
