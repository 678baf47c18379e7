// Generated statements for the tests that play scripts both ways (exec_test_support.h):
// blocks of assignments, IFB with ELSEIF and ELSE, BREAK and CONTINUE in IFB blocks,
// empty lines, FOR-TO with steps of every sign, a zero and a fraction, WHILE and REPEAT
// with a counter of their own (so that every loop ends), over the operands, targets and
// bounds of the maker that derives from it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace trova::testing {

class LoopScriptMaker {
 public:
  explicit LoopScriptMaker(uint32_t seed) : random_(seed) {}
  virtual ~LoopScriptMaker() = default;

 protected:
  virtual std::string Operand() = 0;
  // An assignment's target (a name it gives goes through Written).
  virtual std::string Target() = 0;
  // A FOR-TO's first or last value.
  virtual std::string Bound() = 0;

  // A few statements at this indentation; loops: the loops they are in. In a REPEAT,
  // CONTINUE goes back to the body's start without the UNTIL: only BREAK may end it.
  std::string Block(int depth, int loops, const std::string& indent, bool inRepeat = false) {
    std::string text;
    const int count = 1 + Below(3);
    for (int i = 0; i < count; ++i) text += Statement(depth, loops, indent, inRepeat);
    return text;
  }

  std::string Statement(int depth, int loops, const std::string& indent, bool inRepeat) {
    const int pick = Below(depth > 0 ? 6 : 4);
    if (pick < 2) return Assignment(indent);
    if (pick == 2) {
      std::string text = indent + "IFB " + Compare() + " THEN\n";
      if (loops > 0 && Below(2) == 0) text += indent + "  " + (inRepeat || Below(2) == 0 ? "BREAK" : "CONTINUE") + "\n";
      else text += Assignment(indent + "  ");
      if (Below(2) == 0) text += indent + "ELSEIF " + Compare() + " THEN\n" + Assignment(indent + "  ");
      if (Below(2) == 0) text += indent + "ELSE\n" + Assignment(indent + "  ");
      return text + indent + "ENDIF\n";
    }
    if (pick == 3) return indent + "\n";
    return Loop(depth, loops, indent);
  }

  // A loop at this indentation, its body one level less deep.
  std::string Loop(int depth, int loops, const std::string& indent) {
    const std::string inner = indent + "  ";
    const int pick = Below(3);
    if (pick == 0) {
      static const char* const kSteps[] = {"", "", " STEP 2", " STEP -1", " STEP 0", " STEP 0.5"};
      const std::string var = Written(loops == 0 ? "I" : "J");
      const std::string first = Bound();
      const std::string last = Bound();
      return indent + "FOR " + var + " = " + first + " TO " + last + kSteps[Below(std::size(kSteps))] + "\n" +
             Block(depth - 1, loops + 1, inner) + indent + "NEXT\n";
    }
    // A counter of its own per nesting, counted first in every pass: the loop ends.
    const std::string counter = Written(std::string("K").append(std::to_string(loops)));
    static const char* const kLimits[] = {"0", "2", "3"};
    const std::string limit = kLimits[Below(std::size(kLimits))];
    const std::string start = indent + counter + " = 0\n";
    const std::string count = inner + counter + " = " + counter + " + 1\n";
    if (pick == 1)
      return start + indent + "WHILE " + counter + " < " + limit + "\n" + count + Block(depth - 1, loops + 1, inner) +
             indent + "WEND\n";
    return start + indent + "REPEAT\n" + count + Block(depth - 1, loops + 1, inner, true) + indent + "UNTIL " +
           counter + " >= " + limit + "\n";
  }

  std::string Assignment(const std::string& indent) {
    const std::string value = Expr(2);
    return indent + Target() + " = " + value + "\n";
  }

  std::string Compare() {
    static const char* const kOps[] = {" < ", " > ", " <= ", " >= ", " = ", " <> "};
    return Expr(1) + kOps[Below(std::size(kOps))] + Expr(1);
  }

  std::string Expr(int depth) {
    const int pick = Below(depth <= 0 ? 3 : 8);
    if (pick < 3) return Operand();
    if (pick == 3) return std::string("(").append(Expr(depth - 1)).append(")");
    static const char* const kOps[] = {" + ", " - ", " * ", " + ", " - ", " * ", " / ", " MOD "};
    return Expr(depth - 1) + kOps[Below(std::size(kOps))] + Expr(depth - 1);
  }

  // The name, now readable by the operands after it (maybe not on the way a run takes).
  std::string Written(const std::string& name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
    return name;
  }

  // A name written before in the text.
  const std::string& SomeName() { return names_[size_t(Below(names_.size()))]; }

  int Below(size_t n) { return static_cast<int>(random_() % n); }

  std::vector<std::string> names_;

 private:
  std::mt19937 random_;
};

}  // namespace trova::testing
