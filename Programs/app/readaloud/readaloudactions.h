#pragma once
// The read-aloud commands of the Accessibility menu and tool bar.
//
// CReadFasterAction and CReadSlowerAction step the speaking rate by one
// within -10 … 10 and are enabled while a step is possible; they follow
// every "Accessibility" change the preferences facade announces. A rate
// stored outside the range by other code is not corrected here: Faster
// stays disabled above 10, Slower steps down from it one by one.
//
// CReadAloudProxyAction shows a read-aloud command of the research plug-ins
// to the workbench: it runs the inner command, follows its enabled and
// checked states, and is enabled only while the application's
// "ReadAloudActivated" or "AccessibilityEnabled" is on. It keeps the inner command alive and
// listens to it and to the instance-scope node "SorrelgateLibrary" until Dispose (or its
// destruction, should Dispose never run), so no later change reaches a proxy that is gone.
//
// User-interface thread only; listeners run inside the setter that changed
// the value.

#include "appframework/actions/action.h"
#include "appframework/actions/propertychange.h"
#include "appframework/actions/workbenchaction.h"
#include "appframework/preferences/ipreferences.h"
#include "sgutil/core/mngpointer.h"

class CReadFasterAction : public appframework::CAction,
                          public appframework::IPropertyChangeListener {
 public:
  CReadFasterAction();
  ~CReadFasterAction() override;

  void Run() override;
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;
};

class CReadSlowerAction : public appframework::CAction,
                          public appframework::IPropertyChangeListener {
 public:
  CReadSlowerAction();
  ~CReadSlowerAction() override;

  void Run() override;
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;
};

class CReadAloudProxyAction : public appframework::ext::CWorkbenchAction,
                              public appframework::IEclipsePreferences::IPreferenceChangeListener,
                              public appframework::IPropertyChangeListener {
 public:
  // The inner action must not be empty.
  explicit CReadAloudProxyAction(const sgutil::TMngPointer<appframework::IAction>& inner);
  ~CReadAloudProxyAction() override;

  void Run() override;
  // Stops listening and disposes the inner action when it is a workbench
  // action; a second call does nothing.
  void Dispose() override;
  void PreferenceChange(
      const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) override;
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;

 private:
  void UpdateEnablement();
  void StopListening();

  sgutil::TMngPointer<appframework::IAction> m_inner;
  bool m_listening = false;
};
