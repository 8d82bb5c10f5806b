#pragma once
// The matching strategies of the plug-in's five editors: whether an open
// editor of the strategy's id can serve a new input. An open editor serves
// only an input equal to the one it shows: none of these editors takes a
// new input once opened, and the document editor keeps the content
// provider of its first input, so serving any other input would show the
// old content under the new input. Stateless; user-interface thread only.

#include "appframework/workbench/editorinterfaces.h"

namespace researchbrowserplugin {

class CResearchEditorMatchingStrategy : public appframework::IEditorMatchingStrategy {
 public:
  CResearchEditorMatchingStrategy(const CResearchEditorMatchingStrategy&) = delete;
  CResearchEditorMatchingStrategy& operator=(const CResearchEditorMatchingStrategy&) = delete;

  // True exactly when the reference is an editor of this strategy's id,
  // the input is of a kind that editor shows and the editor's own input
  // equals it. Null arguments answer false.
  bool Matches(appframework::IEditorReference* editor, appframework::IEditorInput* input) override;

 protected:
  explicit CResearchEditorMatchingStrategy(const char16_t* editorId) : m_editorId(editorId) {}
  // Whether the input is of a kind the strategy's editor shows.
  virtual bool IsShownKind(appframework::IEditorInput* input) const = 0;

 private:
  const char16_t* m_editorId;
};

// Document references and daily texts.
class CResearchDocumentBrowserMatchingStrategy : public CResearchEditorMatchingStrategy {
 public:
  CResearchDocumentBrowserMatchingStrategy();

 protected:
  bool IsShownKind(appframework::IEditorInput* input) const override;
};

// The four viewers show single multimedia items.
class CResearchMultimediaItemMatchingStrategy : public CResearchEditorMatchingStrategy {
 protected:
  using CResearchEditorMatchingStrategy::CResearchEditorMatchingStrategy;
  bool IsShownKind(appframework::IEditorInput* input) const override;
};

class CResearchImageViewerMatchingStrategy : public CResearchMultimediaItemMatchingStrategy {
 public:
  CResearchImageViewerMatchingStrategy();
};

class CResearchVideoViewerMatchingStrategy : public CResearchMultimediaItemMatchingStrategy {
 public:
  CResearchVideoViewerMatchingStrategy();
};

class CResearchMultimediaViewerMatchingStrategy : public CResearchMultimediaItemMatchingStrategy {
 public:
  CResearchMultimediaViewerMatchingStrategy();
};

// A URL input never matches: the HTML editor shows it, but only items are
// looked for among open editors.
class CResearchHTMLBrowserMatchingStrategy : public CResearchMultimediaItemMatchingStrategy {
 public:
  CResearchHTMLBrowserMatchingStrategy();
};

}  // namespace researchbrowserplugin
