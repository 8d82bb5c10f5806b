#pragma once
// CExtractFromClipboardAction: the "Extract from Clipboard" command. It
// reads the text another program (or this one) copied, finds the Bible
// citations written in it with the parser of the library's language, and
// opens those whose book the preferred Bible holds as an extract document,
// in text order. Without a Bible, or without text on the clipboard, it does
// nothing; when no citation remains it tells the user in a warning box and
// opens nothing. User-interface thread only; keeps nothing between runs.

#include <string>

#include "appframework/actions/action.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IBibleCitationParser;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

// The id of the command and of its global action factory.
inline constexpr char16_t kExtractFromClipboardActionId[] = u"Extract from Clipboard";

class CExtractFromClipboardAction : public appframework::CAction {
 public:
  // editorId: the editor that shows the extract; perspectiveId: shown
  // first when not empty (the program's command has none).
  CExtractFromClipboardAction(
      const std::u16string& editorId, const std::u16string& perspectiveId,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);

  void Run() override;

  // The clipboard's text: its Unicode text, else its narrow text through
  // the system code page. True when the text is not empty.
  static bool GetClipboardText(std::u16string& text);

 protected:
  // The citation parser of the language (the ELQ parser).
  virtual sgutil::TMngPointer<fenk::IBibleCitationParser> CreateParser(uint16_t language);
  // Shows the "no citations" warning; the parent is the active workbench
  // window's shell, else none.
  virtual void ReportNothingFound();

 private:
  std::u16string m_editorId;
  std::u16string m_perspectiveId;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
};

}  // namespace ureappframework
