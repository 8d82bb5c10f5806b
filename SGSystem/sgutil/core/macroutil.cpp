#include "sgutil/core/macroutil.h"

namespace sgutil {

namespace {

// What the parser reports, in text order.
class ITextParserEventHandler {
 public:
  virtual void Begin() = 0;
  virtual bool IsMacroDefined(const std::u16string& name) = 0;
  // A complete macro whose name is defined.
  virtual void MacroFound(const std::u16string& name) = 0;
  // A character outside macros.
  virtual void Character(char16_t character) = 0;
  // The raw text of a macro that is not expanded.
  virtual void Text(const std::u16string& text) = 0;
  virtual void End() = 0;

 protected:
  ~ITextParserEventHandler() = default;
};

enum class State {
  kText,
  kAfterPercent,
  kPercentName,
  kAfterDollar,
  kAfterParenthesis,
  kParenthesisName,
  kAfterBrace,
  kBraceName,
};

// Walks the text once, reporting its characters and macros to the handler.
void Parse(const std::u16string& text, ITextParserEventHandler& handler) {
  State state = State::kText;
  // Whether the '%' or '$' that the parser is after went out already, as
  // the second of "%%" or "$$" does.
  bool openerShown = false;
  std::u16string name;
  std::u16string raw;  // the macro read so far, opening characters included
  const auto close = [&] {
    if (handler.IsMacroDefined(name)) {
      handler.MacroFound(name);
    } else {
      handler.Text(raw);
    }
    raw.clear();
  };
  // The first character of a name after its opening characters.
  const auto begin = [&](char16_t c, const char16_t* opening, State next) {
    name.assign(1, c);
    raw = opening;
    raw += c;
    state = next;
  };
  // A name character, or the closing one.
  const auto extend = [&](char16_t c, char16_t closing) {
    raw += c;
    if (c == closing) {
      close();
      state = State::kText;
    } else {
      name += c;
    }
  };
  handler.Begin();
  for (const char16_t c : text) {
    switch (state) {
      case State::kText:
        if (c == u'%') {
          state = State::kAfterPercent;
          openerShown = false;
        } else if (c == u'$') {
          state = State::kAfterDollar;
          openerShown = false;
        } else {
          handler.Character(c);
        }
        break;
      case State::kAfterPercent:
        if (c == u'%') {
          handler.Character(u'%');
          openerShown = true;
        } else {
          begin(c, u"%", State::kPercentName);
        }
        break;
      case State::kPercentName:
        extend(c, u'%');
        break;
      case State::kAfterDollar:
        if (c == u'(') {
          state = State::kAfterParenthesis;
        } else if (c == u'{') {
          state = State::kAfterBrace;
        } else if (c == u'%') {
          handler.Character(u'$');
          state = State::kAfterPercent;
          openerShown = false;
        } else if (c == u'$') {
          handler.Character(u'$');
          openerShown = true;
        } else {
          handler.Character(u'$');
          handler.Character(c);
          state = State::kText;
        }
        break;
      case State::kAfterParenthesis:
        if (c == u')') {
          handler.Text(u"$()");
          state = State::kText;
        } else {
          begin(c, u"$(", State::kParenthesisName);
        }
        break;
      case State::kParenthesisName:
        extend(c, u')');
        break;
      case State::kAfterBrace:
        if (c == u'}') {
          handler.Text(u"${}");
          state = State::kText;
        } else {
          begin(c, u"${", State::kBraceName);
        }
        break;
      case State::kBraceName:
        extend(c, u'}');
        break;
    }
  }
  // Opening characters without a name after them are kept as text, as is a
  // macro never closed.
  switch (state) {
    case State::kAfterPercent:
      if (!openerShown) handler.Text(u"%");
      break;
    case State::kAfterDollar:
      if (!openerShown) handler.Text(u"$");
      break;
    case State::kAfterParenthesis:
      handler.Text(u"$(");
      break;
    case State::kAfterBrace:
      handler.Text(u"${");
      break;
    default:
      if (!raw.empty()) handler.Text(raw);
      break;
  }
  handler.End();
}

// The base of the two handlers: names are known as the lookup knows them.
class CLookupHandler : public ITextParserEventHandler {
 public:
  explicit CLookupHandler(IMacroLookup& lookup) : m_lookup(lookup) {}
  bool IsMacroDefined(const std::u16string& name) override { return m_lookup.IsDefined(name); }

 protected:
  ~CLookupHandler() = default;
  IMacroLookup& m_lookup;
};

}  // namespace

bool CMacroUtil::ContainsMacros(const std::u16string& text, IMacroLookup& lookup) {
  class CHandler : public CLookupHandler {
   public:
    using CLookupHandler::CLookupHandler;
    void Begin() override { m_found = false; }
    void MacroFound(const std::u16string&) override { m_found = true; }
    void Character(char16_t) override {}
    void Text(const std::u16string&) override {}
    void End() override {}
    bool Found() const { return m_found; }

   private:
    bool m_found = false;
  } handler(lookup);
  Parse(text, handler);
  return handler.Found();
}

bool CMacroUtil::ExpandMacros(const std::u16string& text, IMacroLookup& lookup,
                              std::u16string& expanded) {
  class CHandler : public CLookupHandler {
   public:
    using CLookupHandler::CLookupHandler;
    void Begin() override {}
    void MacroFound(const std::u16string& name) override {
      m_expanded = true;
      m_output += m_lookup.GetValue(name);
    }
    void Character(char16_t character) override { m_output += character; }
    void Text(const std::u16string& text) override { m_output += text; }
    void End() override {}
    std::u16string& Output() { return m_output; }
    bool Expanded() const { return m_expanded; }

   private:
    std::u16string m_output;
    bool m_expanded = false;
  } handler(lookup);
  Parse(text, handler);
  expanded = std::move(handler.Output());
  return handler.Expanded();
}

}  // namespace sgutil
