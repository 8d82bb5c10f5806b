#pragma once
// A corpus the size of a Bible for the search benchmarks: about 800 000
// words in 30 900 verses of 1 188 chapters in 66 books, over a vocabulary of
// 13 000 words drawn by Zipf's law, with a frequent word pair (ranks 3 and
// 0, like "of the") for phrases. Word texts are letters only, so that each
// word is one token of a text.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "miniindex/miniindex.h"

namespace biblecorpus {

inline constexpr int kVocabulary = 13000;

// "w" and the rank in letters, least significant first.
inline std::string WordText(int rank) {
  std::string text = "w";
  do {
    text += static_cast<char>('a' + rank % 26);
    rank /= 26;
  } while (rank > 0);
  return text;
}

// The word ranks of each verse of each chapter of each book.
using Books = std::vector<std::vector<std::vector<std::vector<int>>>>;

inline const Books& Verses() {
  static const Books books = [] {
    std::mt19937 random(1611);
    std::vector<double> weights(kVocabulary);
    for (int rank = 0; rank < kVocabulary; ++rank) weights[rank] = 1.0 / (rank + 1);
    std::discrete_distribution<int> zipf(weights.begin(), weights.end());
    std::uniform_int_distribution<int> verseLength(14, 38);
    Books made(66);
    int verses = 0;
    for (auto& book : made) {
      book.resize(18);
      for (auto& chapter : book) {
        for (int verse = 0; verse < 26 && verses < 31100; ++verse, ++verses) {
          std::vector<int>& words = chapter.emplace_back();
          int previous = -1;
          for (int k = verseLength(random); k > 0; --k) {
            const int rank = previous == 3 && random() % 3 == 0 ? 0 : zipf(random);
            words.push_back(rank);
            previous = rank;
          }
        }
      }
    }
    return made;
  }();
  return books;
}

// The corpus as one publication: a document per book, a section per
// chapter, a paragraph and a sentence per verse; code gives a word's text
// in the index.
inline std::unique_ptr<miniindex::CMiniIndex> Build(
    const std::function<std::u16string(const std::string&)>& code) {
  std::vector<std::u16string> words(kVocabulary);
  for (int rank = 0; rank < kVocabulary; ++rank) words[rank] = code(WordText(rank));
  miniindex::CMiniIndexBuilder builder;
  builder.BeginPublication();
  for (const auto& book : Verses()) {
    builder.BeginDocument();
    for (const auto& chapter : book) {
      builder.BeginSection();
      for (const auto& verse : chapter) {
        builder.BeginParagraph();
        builder.BeginSentence();
        for (const int rank : verse) builder.AddWord(words[rank]);
      }
    }
  }
  return builder.Build();
}

}  // namespace biblecorpus
