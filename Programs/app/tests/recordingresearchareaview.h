/*
 * Stands in for the real research area view so that a test can check which commands reached it. A
 * command is turned into a short line of text and appended to one shared list, while a question is
 * answered from plain fields beside that list. Both live in a single static object, so a test can
 * reach them without holding the view, and they outlast any one instance. Commands never change
 * the answers: a test that needs a new state sets it itself.
 */
#pragma once
// A research area view part that records the commands it is given and
// answers the questions from the answers the test sets. The registry makes
// it with its default constructor, so answers and record are one set per
// process, which each test starts afresh.

#include <cstdio>
#include <string>
#include <vector>

#include "app/tests/fakeresearchareaview.h"
#include "appframework/parts/viewpart.h"
#include "ure/references/documenttextreference.h"

namespace apptest {

struct SViewAnswers {
  bool selectedResult = true;
  bool canGoToTopLevel = true;
  bool searchHistory = false;
  // Stays as set even after SelectGroupByKey, which only records the group asked for.
  int32_t selectedGroup = 4;
  int32_t scope = 3;
  // In order of arrival. Being part of this struct, the record is emptied too when a test assigns
  // a fresh SViewAnswers.
  std::vector<std::string> calls;
};

class CRecordingResearchAreaView : public appframework::CViewPart, public CFakeResearchAreaView {
 public:
  static SViewAnswers& Answers() {
    static SViewAnswers answers;
    return answers;
  }
  static std::vector<std::string>& Calls() { return Answers().calls; }

  // Creates no controls, so the part has no window content of its own.
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}

  bool HasSelectedResult() override { return Answers().selectedResult; }
  void GoToNextOrPreviousItem(bool next) override { Record(next ? "next item" : "previous item"); }
  // Reports success whatever canGoToTopLevel says.
  bool GoUpOneLevel() override {
    Record("up one level");
    return true;
  }
  bool GoTopLevel() override {
    Record("top level");
    return true;
  }
  bool CanGoToTopLevel() override { return Answers().canGoToTopLevel; }
  int32_t GetSelectedGroupKey() override { return Answers().selectedGroup; }
  bool SelectGroupByKey(int32_t group) override {
    Record("group " + std::to_string(group));
    return true;
  }
  int32_t GetSearchScope() override { return Answers().scope; }
  void SetSearchScope(int32_t scope) override { Record("scope " + std::to_string(scope)); }
  void RepeatSearch() override { Record("repeat search"); }
  void ToggleSearchResultTab() override { Record("toggle result list"); }
  // Writes each UTF-16 unit as four hex digits, so the record stays plain ASCII: "Aä" gives
  // "search text 0041 00E4".
  void SearchText(const fenk::CFENKString& query) override {
    std::string text = "search text";
    for (char16_t code : query) {
      // A space, four digits and the terminator take six bytes, as a unit is at most FFFF.
      char unit[8];
      std::snprintf(unit, sizeof unit, " %04X", static_cast<unsigned>(code));
      text += unit;
    }
    Record(text);
  }
  // The document and its index are left out of the record; 5, 9 and 2 give "search 5..9 group 2".
  void SearchDocumentSelection(fenk::IBrowserDocument&,
                               const sgutil::TMngPointer<ure::IDocumentIndex>&, int32_t start,
                               int32_t end, int32_t group) override {
    Record("search " + std::to_string(start) + ".." + std::to_string(end) + " group " +
           std::to_string(group));
  }
  bool HasSearchHistory() override { return Answers().searchHistory; }
  void ClearSearchHistory() override { Record("clear history"); }
  void ShowHelp() override { Record("help"); }
  // The second number is a length, not an end: start 10 and length 3 end in "at 10+3".
  void ShowNavigationDocument(const ure::CDocumentTextReference& reference) override {
    Record("show " + Reference(reference) + " at " + std::to_string(reference.GetTextStart()) +
           "+" + std::to_string(reference.GetTextLength()));
  }
  void ShowInAllPublications(const ure::CDocumentReference& reference, bool showList) override {
    Record("list " + Reference(reference) + (showList ? " shown" : ""));
  }
  void ExtractAll(fenk::IBrowserDocument&, const sgutil::TMngPointer<ure::IDocumentIndex>&,
                  int32_t start, int32_t end) override {
    Record("extract " + std::to_string(start) + ".." + std::to_string(end));
  }

 private:
  // Collection, publication, document, in that order.
  static std::string Reference(const ure::CDocumentReference& reference) {
    return std::to_string(reference.GetCollection()) + "/" +
           std::to_string(reference.GetPublication()) + "/" +
           std::to_string(reference.GetDocument());
  }
  static void Record(std::string call) { Calls().push_back(std::move(call)); }
};

}  // namespace apptest
