/*
 * Runs a command whose texts may hold macros for the current selection or document. Run picks the
 * way by verb: FillShellUserAction yields a program and its arguments for Start, FillUrlUserAction
 * an address for OpenUrl, and other verbs do nothing. Both fill functions first collect a value
 * for each macro their texts use, calling back into MacroValue, which reads the research area view
 * and the active editor at that moment. A macro without a value cancels the whole command, so
 * nothing is started with a gap in it.
 */
#include "app/shell/shelluseraction.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/desktop/shellstart.h"
#include "platform/system/utf.h"
#include "sgappshare/commandlineinfo.h"
#include "sgutil/core/exception.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureapputil/text/textfunctions.h"

namespace {

constexpr char16_t kVerbShell[] = u"shell";
constexpr char16_t kVerbUrl[] = u"url";
constexpr uint16_t kAnyLanguage = 0xFFFF;
constexpr int32_t kNoSelectionEnd = -1;

// The closing bracket is part of a macro's name, so $(CurText) is not found inside
// $(CurTextStartPos).
bool Contains(const std::u16string& text, const char16_t* macro) {
  return text.find(macro) != std::u16string::npos;
}

// The loops count from 0 to kUserActionMacroCount - 1, so the enumerators need just these values,
// and the arrays found and used are indexed by them.
EUserActionMacro MacroAt(int index) { return static_cast<EUserActionMacro>(index); }

// The values of the macros the texts use, in the fill order; false when one
// of them has none.
bool CollectValues(const std::vector<const std::u16string*>& texts,
                   const UserActionMacroValues& values,
                   std::u16string (&found)[kUserActionMacroCount],
                   bool (&used)[kUserActionMacroCount]) {
  for (int i = 0; i < kUserActionMacroCount; ++i) {
    const char16_t* name = UserActionMacroName(MacroAt(i));
    used[i] = std::any_of(texts.begin(), texts.end(),
                          [name](const std::u16string* text) { return Contains(*text, name); });
    if (!used[i]) continue;
    // Asked at most once per macro, even if it occurs in both texts, so all its places get the
    // same value. With no callback each used macro counts as empty and cancels; texts without
    // macros still pass.
    found[i] = values ? values(MacroAt(i)) : std::u16string();
    // Stops early and leaves the later entries of used at false, so a caller must not go on to
    // Fill.
    if (found[i].empty()) return false;
  }
  return true;
}

std::u16string Fill(std::u16string text, const std::u16string (&found)[kUserActionMacroCount],
                    const bool (&used)[kUserActionMacroCount], bool encode) {
  // Filled in one pass per macro over the original pieces: a value that
  // itself reads like a macro is not filled again.
  std::u16string result;
  size_t at = 0;
  while (at < text.size()) {
    bool matched = false;
    for (int i = 0; i < kUserActionMacroCount && !matched; ++i) {
      if (!used[i]) continue;
      const std::u16string_view name = UserActionMacroName(MacroAt(i));
      if (text.compare(at, name.size(), name) == 0) {
        // Only the value is encoded; the text around it keeps its own colons, slashes and question
        // marks, which a URL needs.
        result += encode ? PercentEncode(found[i]) : found[i];
        at += name.size();
        matched = true;
      }
    }
    if (!matched) result += text[at++];
  }
  return result;
}

// The active part's browser: the active editor of the active page (no
// plug-in of this program makes supplement views).
sgutil::TMngPointer<appframework::IEditorPart> ActiveBrowser() { return GetActivePageEditor(); }

template <class T>
T* Adapt(appframework::IEditorPart* editor) {
  return editor == nullptr ? nullptr : static_cast<T*>(editor->GetAdapter(typeid(T)));
}

// The selection's ends, smaller first; an end of -1 counts as absent (the
// other one stands for both). False when there is no selection at all.
bool SelectionOf(fenk::IBrowserView& view, int32_t& start, int32_t& end) {
  int32_t anchor = kNoSelectionEnd;
  int32_t caret = kNoSelectionEnd;
  view.GetSelection(anchor, caret);
  if (anchor < 0 && caret < 0) return false;
  // Anchor -1 and caret 8 become 8 and 8, which MacroValue takes as a bare caret; anchor 12 and
  // caret 4 come out as 4 and 12.
  if (anchor < 0) anchor = caret;
  if (caret < 0) caret = anchor;
  start = std::min(anchor, caret);
  end = std::max(anchor, caret);
  return true;
}

}  // namespace

const char16_t* UserActionMacroName(EUserActionMacro macro) {
  switch (macro) {
    case EUserActionMacro::kCurText:
      return u"$(CurText)";
    case EUserActionMacro::kCurTextStartPos:
      return u"$(CurTextStartPos)";
    case EUserActionMacro::kCurTextEndPos:
      return u"$(CurTextEndPos)";
    case EUserActionMacro::kDocId:
      return u"$(DocId)";
  }
  // A new macro needs its case above: an empty name is found in any text, so its value would be
  // demanded for every command.
  return u"";
}

std::u16string PercentEncode(const std::u16string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string encoded;
  // Works on UTF-8 bytes, so one character can give several groups: "ä b" becomes %C3%A4%20b. The
  // byte has to be unsigned, or values from 0x80 up could be negative and index kHex out of
  // bounds.
  for (const unsigned char byte : platform::ToUtf8(value)) {
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~';
    if (plain) {
      encoded += static_cast<char16_t>(byte);
    } else {
      encoded += u'%';
      encoded += static_cast<char16_t>(kHex[byte >> 4]);
      encoded += static_cast<char16_t>(kHex[byte & 0x0F]);
    }
  }
  return encoded;
}

SUserActionStart FillShellUserAction(const std::u16string& target, const std::u16string& parameters,
                                     const UserActionMacroValues& values) {
  SUserActionStart start;
  std::u16string found[kUserActionMacroCount];
  bool used[kUserActionMacroCount] = {};
  // Both texts are collected before either is filled, so a value missing for the parameters also
  // stops the target.
  if (!CollectValues({&target, &parameters}, values, found, used)) {
    start.cancelled = true;
    return start;
  }
  start.target = Fill(target, found, used, false);
  // Split before filling: a value never makes or joins arguments.
  for (const std::u16string& argument : sgappshare::SplitCommandLine(parameters)) {
    // With $(CurText) standing for two words, the parameters /find $(CurText) still give two
    // arguments, the second with the space inside.
    start.arguments.push_back(Fill(argument, found, used, false));
  }
  return start;
}

std::u16string FillUrlUserAction(const std::u16string& target,
                                 const UserActionMacroValues& values) {
  std::u16string found[kUserActionMacroCount];
  bool used[kUserActionMacroCount] = {};
  // Empty means cancelled here, as there is no flag; Run opens nothing for it.
  if (!CollectValues({&target}, values, found, used)) return {};
  return Fill(target, found, used, true);
}

CShellUserAction::CShellUserAction(const std::u16string& verb,
                                   const std::u16string& applicationName, const std::u16string& id,
                                   const std::u16string& text, const std::u16string& target,
                                   const std::u16string& parameters)
    : m_verb(verb), m_applicationName(applicationName), m_target(target), m_parameters(parameters) {
  SetId(id);
  SetActionDefinitionId(id);
  SetText(text);
}

void CShellUserAction::Run() {
  const UserActionMacroValues values = [this](EUserActionMacro macro) { return MacroValue(macro); };
  if (m_verb == kVerbShell) {
    const SUserActionStart start = FillShellUserAction(m_target, m_parameters, values);
    if (!start.cancelled) Start(start.target, start.arguments);
  } else if (m_verb == kVerbUrl) {
    const std::u16string url = FillUrlUserAction(m_target, values);
    if (!url.empty()) OpenUrl(url);
  }
}

std::u16string CShellUserAction::MacroValue(EUserActionMacro macro) {
  const auto editor = ActiveBrowser();
  auto* view = Adapt<fenk::IBrowserView>(editor.Get());
  int32_t start = 0;
  int32_t end = 0;
  switch (macro) {
    case EUserActionMacro::kCurText: {
      // Text selected in the research area goes before the editor's; if there is none, the editor
      // is asked.
      if (CResearchAreaViewOnPage area; area) {
        std::u16string text = fenk::FENKToWString(area->GetSelectedText(), kAnyLanguage, -1);
        std::replace(text.begin(), text.end(), u'\u201C', u'"');
        if (!text.empty()) return text;
      }
      auto* model = Adapt<fenk::IBrowserModel>(editor.Get());
      if (view == nullptr || model == nullptr || !SelectionOf(*view, start, end)) return {};
      fenk::IBrowserDocument* document = model->GetBrowserDocument();
      if (document == nullptr) return {};
      fenk::CFENKString text;
      if (start == end) {
        text = ureapputil::GetWordAt(*document, static_cast<uint32_t>(start));
      } else {
        // Bounded by the document: a selection reported past its end reads
        // only what is there. Places count bytes, two a code.
        const uint32_t length = ureapputil::GetTextEnd(*document);
        const uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(start), length);
        const uint32_t last = std::min<uint32_t>(static_cast<uint32_t>(end), length);
        // start is not above end, so first cannot exceed last and the difference cannot wrap. From
        // 10 to 20 in a text that ends at 16, first is 10 and last 16, which makes 3 codes.
        std::u16string codes((last - first) / 2, u'\0');
        // Cut to the count ReadText returns, or unread places would stay behind as zeros.
        codes.resize(document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), first));
        fenk::CCopyTextPresentation copy;
        for (const char16_t code : codes) {
          // Codes the copy presentation hides are left out; if none remain, the text is empty and
          // the command is cancelled.
          if (copy.IsVisible(code)) text += code;
        }
      }
      return fenk::FENKToWString(text, kAnyLanguage, -1);
    }
    case EUserActionMacro::kCurTextStartPos:
    case EUserActionMacro::kCurTextEndPos:
      // Unlike kCurText, these report the view's places unclipped by the document's end. The model
      // is not read, only required, so an editor without one gives no value.
      if (view == nullptr || Adapt<fenk::IBrowserModel>(editor.Get()) == nullptr ||
          !SelectionOf(*view, start, end)) {
        return {};
      }
      // Place 0 gives the text 0, which is not empty and so counts as a value.
      return platform::FromUtf8(
          std::to_string(macro == EUserActionMacro::kCurTextStartPos ? start : end));
    case EUserActionMacro::kDocId: {
      auto* model = Adapt<ureappframework::IResearchBrowserModel>(editor.Get());
      const auto index =
          model != nullptr ? model->GetDocumentIndex() : sgutil::TMngPointer<ure::IDocumentIndex>();
      int32_t id = 0;
      if (index.Get() == nullptr || !index->GetDocumentID(id)) return {};
      return platform::FromUtf8(std::to_string(id));
    }
  }
  return {};
}

void CShellUserAction::Start(const std::u16string& target,
                             const std::vector<std::u16string>& arguments) {
  // No box interrupts the user for it, but a command that never ran is
  // written down where its failure can be found.
  if (const uint32_t error = platform::ShellStart(target, arguments); error != 0) {
    // Names the command by its display text; the filled target and arguments, which may hold
    // selected text, stay out of the message.
    std::fprintf(stderr, "The command %s cannot be started (error %u).\n",
                 platform::ToUtf8(GetText()).c_str(), static_cast<unsigned>(error));
  }
}

void CShellUserAction::OpenUrl(const std::u16string& url) {
  const auto workbench = appframework::CPlatformUI::GetWorkbench();
  const auto window = workbench.Get() != nullptr
                          ? workbench->GetActiveWorkbenchWindow()
                          : sgutil::TMngPointer<appframework::IWorkbenchWindow>();
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // Without a window or the preferences the URL is dropped silently.
  if (window.Get() == nullptr || facade == nullptr) return;
  appframework::ext::win32::CWin32Shell* shell = window->GetShell();
  ureappframework::CResearchDocumentEditorOpenHandler handler(
      facade->GetResearchDocumentBrowserEditorId(), facade->GetImageViewerEditorId(),
      facade->GetHTMLViewerEditorId(), {}, false,
      shell != nullptr ? shell->GetHandle() : platform::kNoWindow);
  handler.OpenUrlInput(url, GetText());
}
