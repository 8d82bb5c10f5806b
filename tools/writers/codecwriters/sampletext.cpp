/*
 * Builds a random vocabulary, then strings its words together with random separators until the
 * requested length is reached. One generator, seeded once, feeds both parts in turn, so adding,
 * removing or reordering a draw changes all text after it.
 */
#include "codecwriters/sampletext.h"

#include <random>
#include <vector>

namespace codecwriters {

namespace {

std::vector<std::u16string> Vocabulary(std::mt19937& random) {
  static const char16_t* const kLatin[] = {u"ba", u"ce", u"di", u"fo", u"gu", u"ha", u"je",
                                           u"ki", u"lo", u"mu", u"na", u"pe", u"ri", u"so",
                                           u"tu", u"ve", u"wi", u"xo", u"ya", u"ze", u"th",
                                           u"an", u"er", u"in", u"on", u"st", u"ou", u"ea"};
  static const char16_t* const kGreek[] = {u"λο", u"γο", u"θε", u"ος", u"αν", u"πι", u"στ"};
  static const char16_t* const kHebrew[] = {u"של", u"ום", u"דב", u"אר", u"ים", u"הו"};
  std::vector<std::u16string> words;
  for (int i = 0; i < 6000; ++i) {
    // Multiples of 20, including word 0, are Greek; the remaining multiples of 33 are Hebrew, so
    // word 660 is Greek. The rest are Latin.
    const int script = i % 20 == 0 ? 1 : i % 33 == 0 ? 2 : 0;
    const int syllables = 1 + static_cast<int>(random() % 4);
    std::u16string word;
    for (int s = 0; s < syllables; ++s) {
      if (script == 1) {
        word += kGreek[random() % std::size(kGreek)];
      } else if (script == 2) {
        word += kHebrew[random() % std::size(kHebrew)];
      } else {
        word += kLatin[random() % std::size(kLatin)];
      }
    }
    words.push_back(word);
  }
  return words;
}

}  // namespace

std::u16string SampleText(size_t units, uint32_t seed) {
  std::mt19937 random(seed);
  const std::vector<std::u16string> words = Vocabulary(random);
  // Word k is drawn with a weight of about 1 / (k + 1).
  std::vector<double> weights(words.size());
  // The weights need not add up to 1, as the distribution scales them. A word that occurs twice in
  // the vocabulary is drawn with the sum of its weights.
  for (size_t k = 0; k < weights.size(); ++k) weights[k] = 1.0 / static_cast<double>(k + 1);
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());

  std::u16string text;
  // A word has at most 8 units and a separator at most 5, so the overshoot stays within the extra
  // 64.
  text.reserve(units + 64);
  bool sentenceStart = true;
  while (text.size() < units) {
    std::u16string word = words[pick(random)];
    // Changes a copy, not the vocabulary. Greek and Hebrew letters fall outside the range and stay
    // as they are.
    if (sentenceStart && word[0] >= u'a' && word[0] <= u'z') word[0] -= u'a' - u'A';
    text += word;
    sentenceStart = false;
    const uint32_t roll = random() % 100;
    if (roll < 6) {
      text += u". ";
      sentenceStart = true;
    } else if (roll < 8) {
      text += u", ";
    } else if (roll < 9) {
      text += u".\r\n";
      sentenceStart = true;
    } else if (roll == 9) {
      text += u" " + std::u16string(1, static_cast<char16_t>(u'0' + random() % 10)) + u":" +
              std::u16string(1, static_cast<char16_t>(u'0' + random() % 10)) + u" ";
    } else {
      text += u' ';
    }
  }
  // Cuts the overshoot to the exact length, possibly inside a word or between the two units of a
  // line break.
  text.resize(units);
  return text;
}

}  // namespace codecwriters
