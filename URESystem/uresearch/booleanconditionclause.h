#pragma once
// CBooleanConditionClause: a parsed query for the boolean search: the root
// of its expression tree (empty for an empty query), or, instead, a word id
// or one Bible verse that the search looks up directly.

#include <cstdint>

#include "ure/search/iquerycondition.h"
#include "uresearch/iexpression.h"

namespace ure {

class CBooleanConditionClause : public IQueryCondition {
 public:
  CBooleanConditionClause() = default;
  CBooleanConditionClause(const CBooleanConditionClause&) = delete;
  CBooleanConditionClause& operator=(const CBooleanConditionClause&) = delete;

  // The expression's text; empty without expression.
  fenk::CFENKString GetText() override;
  void SetExpression(const TExpressionPointer& expression) { m_expression = expression; }
  const TExpressionPointer& GetExpression() const { return m_expression; }
  bool HasExpression() const { return m_expression != nullptr; }
  void SetWordId(int32_t wordId) { m_wordId = wordId; }
  int32_t GetWordId() const { return m_wordId; }
  bool HasWordId() const { return m_wordId != -1; }
  void SetVerse(int32_t book, int32_t chapter, int32_t verse);
  bool HasVerse() const { return m_book != -1 && m_chapter != -1 && m_verse != -1; }
  void GetVerse(int32_t& book, int32_t& chapter, int32_t& verse) const;

 private:
  TExpressionPointer m_expression;
  int32_t m_wordId = -1;
  int32_t m_book = -1;
  int32_t m_chapter = -1;
  int32_t m_verse = -1;
};

}  // namespace ure
