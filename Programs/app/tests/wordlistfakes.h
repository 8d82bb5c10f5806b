#pragma once
// Stand-ins for the word list's tests and fuzz target: a word set of named
// or generated words that counts every read past its end, a librarian whose
// visible words it is, and the body that types texts into a word list over
// 1,000 words and checks that nothing outside the set is selected, scrolled
// to or read.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/search/wordlistdlg.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/windows/screen.h"
#include "queryfakes/queryfakes.h"
#include "sgctls/controls/edit.h"
#include "ure/search/iwordset.h"

namespace wordlistfakes {

inline fenk::CFENKString Codes(const std::u16string& text) {
  return fenk::WStringToFENK(text, 0, 0);
}

inline std::u16string Generated(uint32_t position) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "w%07u", position);
  const std::string text(buffer);
  return std::u16string(text.begin(), text.end());
}

// Words in order, named or generated ("w0000000" ...); each word's number
// is its position and its count the position plus 1. Find answers the end
// for a text after the last word, as a set may.
class CWords : public ure::IWordSet {
 public:
  explicit CWords(uint32_t count) : m_count(count) {}
  explicit CWords(std::vector<std::u16string> words)
      : m_count(static_cast<uint32_t>(words.size())), m_words(std::move(words)) {}

  uint16_t GetLanguage() override { return 0; }
  uint32_t GetCount() override { return m_count; }
  CIterator Begin() override { return CIterator(*this, 0); }
  CIterator End() override { return CIterator(*this, m_count); }
  CIterator Find(const fenk::CFENKString& text, bool& exact) override {
    const std::u16string wanted = fenk::FENKToWString(text, 0, 0);
    uint32_t low = 0;
    uint32_t high = m_count;
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      if (Word(middle) < wanted) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    exact = low < m_count && Word(low) == wanted;
    ++finds;
    return CIterator(*this, low);
  }
  CIterator FindWordNumber(uint32_t number) override {
    return CIterator(*this, std::min(number, m_count));
  }
  bool FindCleaned(const fenk::CFENKString&, ure::IEntryCleaner&, uint32_t&) override {
    return false;
  }
  bool FindPosition(const fenk::CFENKString&, uint32_t&) override { return false; }
  uint32_t GetWordValue(const CIterator& word) override {
    Check(word.GetPosition());
    return word.GetPosition() + 1;
  }
  fenk::CFENKString& GetWordText(fenk::CFENKString& text, uint32_t position) override {
    Check(position);
    const auto found = codes.find(position);
    text = found != codes.end() ? found->second : Codes(Word(position));
    return text;
  }
  uint32_t GetWordNumber(uint32_t position) override {
    Check(position);
    return position;
  }

  // Words given by their codes in place of their text, by position.
  std::map<uint32_t, fenk::CFENKString> codes;
  // Reads past the set, which a list must never ask for.
  int32_t outside = 0;
  int32_t finds = 0;

 private:
  std::u16string Word(uint32_t position) const {
    return m_words.empty() ? Generated(position) : m_words[position];
  }
  void Check(uint32_t position) {
    if (position >= m_count) ++outside;
  }

  uint32_t m_count;
  std::vector<std::u16string> m_words;
};

// A librarian whose visible words are the set, numbered by position.
class CWordsLibrarian : public queryfakes::CScriptedLibrarian {
 public:
  explicit CWordsLibrarian(CWords& words)
      : CScriptedLibrarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }),
        m_words(words) {}
  ure::IWordSet& GetVisibleWordSet() override { return m_words; }
  bool GetVisibleWordNumber(uint32_t number, uint32_t& visible) override {
    if (number >= m_words.GetCount()) return false;
    visible = number;
    return true;
  }
  std::u16string GetWordCleanerKind() override { return u"indexedword.legacy"; }

 private:
  CWords& m_words;
};

// Types each text of the input (texts split at byte 0, bytes mapped onto
// the prefix "*", digits, letters and a blank, so that word numbers of any
// length and words past the last one are common) into a word list over
// 1,000 generated words. Aborts when a selection, the top row or a read
// leaves the set.
inline int RunWordListTyping(const uint8_t* data, size_t size) {
  static const char16_t kAlphabet[] = u"*0123456789wz a";
  CWords words(1000);
  CWordsLibrarian librarian(words);
  CWordListDlg dialog(librarian, 0, {}, false, nullptr, platform::kNoWindow);
  dialog.SetNumberPrefix(Codes(u"*"));
  if (!dialog.Create(platform::kNoWindow)) return 0;
  sgctls::controls::CEdit* edit = dialog.GetEdit();
  sgctls::CSGVirtualListCtrl* list = dialog.GetList();
  if (edit == nullptr || list == nullptr) std::abort();
  std::u16string text;
  const auto type = [&] {
    platform::SetFocus(edit->GetHandle());
    edit->SetText(text);
    for (int32_t row = list->GetNextItem(-1, sgctls::controls::kLvniSelected); row >= 0;
         row = list->GetNextItem(row, sgctls::controls::kLvniSelected)) {
      if (row >= 1000) std::abort();
    }
    if (list->GetTopIndex() < 0 || list->GetTopIndex() >= 1000) std::abort();
    if (dialog.GetTypedNumber() < -1 || dialog.GetTypedNumber() >= 1000) std::abort();
    if (words.outside != 0) std::abort();
    text.clear();
  };
  for (size_t i = 0; i < size && i < 4096; ++i) {
    if (data[i] == 0) {
      type();
      continue;
    }
    text.push_back(data[i] < 0x80
                       ? kAlphabet[data[i] % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)]
                       : static_cast<char16_t>(data[i]));
  }
  type();
  dialog.DestroyControl();
  return 0;
}

}  // namespace wordlistfakes
