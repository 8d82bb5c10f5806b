#pragma once
// CShellUserAction: a command the user added to the Help menu through a
// "USER_ACTIONS" line. Run fills the macros "$(CurText)",
// "$(CurTextStartPos)", "$(CurTextEndPos)" and "$(DocId)" (written exactly
// so; another letter case stays as written) with the text and place the
// user works on, then either starts the target ("shell") or opens the web
// address in the research document editor ("url").
//
// A "shell" command never goes through a command shell: its parameter
// text is first split into arguments (blanks part them, double quotes
// group), each macro is filled in inside its argument, and the program
// gets them as one argument vector; a document or web target goes to the
// desktop's opener as one argument. Values are put in literally. In a
// "url" target the values are percent-encoded. A macro used whose value is
// empty (no text, no editor, no selection, no document) cancels the
// command silently.
//
// The current text is the research area view's selected text (a left
// double quotation mark becomes a plain quotation mark), else the active
// editor's selected text or the word at its caret; the positions and the
// document id are the active editor's. User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "appframework/actions/action.h"

// The macros, in the order they are filled.
enum class EUserActionMacro { kCurText, kCurTextStartPos, kCurTextEndPos, kDocId };
inline constexpr int kUserActionMacroCount = 4;
// "$(CurText)" and the others.
const char16_t* UserActionMacroName(EUserActionMacro macro);

// Gives the value of a macro; called only for macros the command uses.
using UserActionMacroValues = std::function<std::u16string(EUserActionMacro)>;

// What a "shell" command starts: the target and its arguments, each with
// the macros filled in literally. Empty when a macro used has no value.
struct SUserActionStart {
  bool cancelled = false;
  std::u16string target;
  std::vector<std::u16string> arguments;
};
SUserActionStart FillShellUserAction(const std::u16string& target, const std::u16string& parameters,
                                     const UserActionMacroValues& values);
// The web address of a "url" command with the values percent-encoded
// (their UTF-8 bytes, all but letters, digits and "-._~"); empty when a
// macro used has no value.
std::u16string FillUrlUserAction(const std::u16string& target, const UserActionMacroValues& values);
std::u16string PercentEncode(const std::u16string& value);

class CShellUserAction : public appframework::CAction {
 public:
  CShellUserAction(const std::u16string& verb, const std::u16string& applicationName,
                   const std::u16string& id, const std::u16string& text,
                   const std::u16string& target, const std::u16string& parameters);

  void Run() override;

  const std::u16string& GetVerb() const { return m_verb; }
  const std::u16string& GetTarget() const { return m_target; }
  const std::u16string& GetParameters() const { return m_parameters; }

 protected:
  // The value of the macro from the active workbench window; empty when
  // there is none.
  virtual std::u16string MacroValue(EUserActionMacro macro);
  // Starts the target with the arguments (platform::ShellStart); a start
  // that fails shows nothing and is written to the standard error stream.
  virtual void Start(const std::u16string& target, const std::vector<std::u16string>& arguments);
  // Opens the address in the research document editor of the active
  // window, titled with the action's text.
  virtual void OpenUrl(const std::u16string& url);

 private:
  std::u16string m_verb;
  std::u16string m_applicationName;
  std::u16string m_target;
  std::u16string m_parameters;
};
