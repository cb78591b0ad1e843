// The composite attribute evaluator: the programs the device modules write (rates, status codes by
// jumps), the stack limits, the bitwise operators and programs cut short.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "composite.h"
#include "test_support.h"

namespace {

// Sign-extends the 16-bit token, so 0xFF01 becomes -255 and operators stay negative, apart from
// the positive attribute ids in the same program.
constexpr LONG op(WORD token) { return static_cast<int16_t>(token); }

struct Request : CompositOperands {
  std::map<WORD, DWORD> values;
  DWORD ms = 0;
  // An id that is not in the map gives nullopt rather than a value; the evaluator is expected to
  // go on with 0.
  std::optional<DWORD> attribute(WORD id) const override {
    auto it = values.find(id);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  DWORD milliseconds() const override { return ms; }
};

double run(std::vector<LONG> program, const Request& request, int16_t show_errors = 0) {
  CompositEvaluator evaluator(show_errors);
  // Starts from a value that no case expects, so a run that leaves the result unwritten can't pass
  // for one that yields 0.
  double result = -99;
  evaluator.run(program.data(), program.size(), request, &result);
  return result;
}

// The two forms from the device modules: a status mapped to a display code, and a scaled rate.
const std::vector<LONG> kStatusCode = {2, op(CT_LITERAL), 1, op(CT_EQUAL), op(CT_NOT), op(CT_JUMPIF), 4, op(CT_LITERAL), 3,
                                       op(CT_JUMP), 34, op(CT_LITERAL), 0, op(CT_END)};
// Computes attribute 5 x 200 / (ms x 25), for example 1000 x 200 / (4000 x 25) = 2. The opening
// test, 1 > ms, jumps over the arithmetic when no time has passed; the stack is then empty at the
// end token and the result is 0.
const std::vector<LONG> kRate = {op(CT_LITERAL), 1, op(CT_MILLISECONDS), op(CT_GREATER), op(CT_JUMPIF), 10, 5,
                                 op(CT_LITERAL), 200, op(CT_MUL), op(CT_MILLISECONDS), op(CT_LITERAL), 25, op(CT_MUL),
                                 op(CT_DIV), op(CT_END)};

TEST(CompositEvaluator, RunsTheProgramsTheModulesUse) {
  // Jump distances count from the entry after the operand. In kStatusCode a status other than 1
  // jumps 4 from entry 7 to entry 11, the literal 0. Status 1 pushes 3 and meets a jump of 34 with
  // three entries left; it still has to give 3, so a forward jump stops at the end token and pops
  // there. Bit tests and shifts take their second operand from the program, not from the stack:
  // 0x10000001 shifted left by 4 loses its top bit and leaves 0x10.
  const struct {
    const char* what;
    std::vector<LONG> program;
    std::map<WORD, DWORD> values;
    DWORD ms;
    double result;
  } cases[] = {
      {"difference per ms", {5, 6, op(CT_SUB), op(CT_MILLISECONDS), op(CT_DIV), op(CT_END)}, {{5, 900}, {6, 100}}, 400, 2},
      {"difference per 0 ms", {5, 6, op(CT_SUB), op(CT_MILLISECONDS), op(CT_DIV), op(CT_END)}, {{5, 900}, {6, 100}}, 0, 0},
      {"status 1 gives 3", kStatusCode, {{2, 1}}, 0, 3},
      {"other status gives 0", kStatusCode, {{2, 7}}, 0, 0},
      {"rate", kRate, {{5, 1000}}, 4000, 1000.0 * 200 / (4000.0 * 25)},
      {"rate with no time passed", kRate, {{5, 1000}}, 0, 0},
      {"INTEGER -1 enters as unsigned", {9, op(CT_END)}, {{9, 0xFFFFFFFF}}, 0, 4294967295.0},
      {"unknown attribute is 0", {3, op(CT_ONE), op(CT_ADD), op(CT_END)}, {}, 0, 1},
      {"comparisons", {op(CT_ONE), op(CT_ZERO), op(CT_LESS), op(CT_ONE), op(CT_ZERO), op(CT_GREATER), op(CT_ADD), op(CT_END)}, {}, 0, 1},
      {"and, or, swap", {op(CT_ONE), op(CT_ZERO), op(CT_AND), op(CT_ONE), op(CT_OR), op(CT_LITERAL), 5, op(CT_SWAP), op(CT_SUB), op(CT_END)}, {}, 0, 4},
      {"dup", {op(CT_LITERAL), 7, op(CT_DUP), op(CT_MUL), op(CT_END)}, {}, 0, 49},
      {"negative literal", {op(CT_LITERAL), -3, op(CT_END)}, {}, 0, -3},
      {"literal -255 ends without a pop", {op(CT_LITERAL), op(CT_END), op(CT_END)}, {}, 0, 0},
      {"empty stack at the end", {op(CT_END)}, {}, 0, 0},
      {"jump before the start goes to the start and loops", {op(CT_ONE), op(CT_JUMP), -100, op(CT_END)}, {}, 0, 0},
      {"bit and of unsigned values", {1, op(CT_LITERAL), 0x0F0, op(CT_BITAND), op(CT_END)}, {{1, 0xFFFFFFFF}}, 0, 0xF0},
      {"bit or, xor", {op(CT_LITERAL), 0x0C, op(CT_LITERAL), 0x0A, op(CT_BITXOR), op(CT_LITERAL), 1, op(CT_BITOR), op(CT_END)}, {}, 0, 7},
      {"-1 as bits", {op(CT_LITERAL), -1, op(CT_ZERO), op(CT_BITOR), op(CT_END)}, {}, 0, 4294967295.0},
      {"bit test", {op(CT_LITERAL), 4, op(CT_BITTEST), 2, op(CT_END)}, {}, 0, 1},
      {"bit test out of range", {op(CT_LITERAL), 4, op(CT_BITTEST), 32, op(CT_END)}, {}, 0, 0},
      {"shift left keeps 32 bits", {1, op(CT_SHIFTLEFT), 4, op(CT_END)}, {{1, 0x10000001}}, 0, 0x10},
      {"shift right zero-fills", {1, op(CT_SHIFTRIGHT), 28, op(CT_END)}, {{1, 0xF0000000}}, 0, 0xF},
      {"shift by 32 gives 0", {1, op(CT_SHIFTRIGHT), 32, op(CT_END)}, {{1, 0xF0000000}}, 0, 0},
      {"complement", {op(CT_ZERO), op(CT_COMPLEMENT), op(CT_END)}, {}, 0, 4294967295.0},
      {"no end token stops at the buffer end", {op(CT_ONE), op(CT_ONE), op(CT_ADD)}, {}, 0, 0},
      {"literal missing at the buffer end", {op(CT_ONE), op(CT_LITERAL)}, {}, 0, 0},
      {"forward jump past the buffer end", {op(CT_ONE), op(CT_JUMP), 50}, {}, 0, 0},
      {"backward jump loop is stopped", {op(CT_JUMP), -2, op(CT_END)}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    Request r;
    r.values = c.values;
    r.ms = c.ms;
    EXPECT_DOUBLE_EQ(run(c.program, r), c.result) << c.what;
  }
}

TEST(CompositEvaluator, SeventeenthPushIsDroppedAndTheEndPopsTheSixteenth) {
  std::vector<LONG> program;
  // Pushes 1 to 17 on a stack of sixteen. The result 16 shows that the extra push is ignored; had
  // it replaced the top, the end token would pop 17.
  for (int i = 1; i <= 17; ++i) program.insert(program.end(), {op(CT_LITERAL), i});
  program.push_back(op(CT_END));
  EXPECT_DOUBLE_EQ(run(program, Request{}), 16);
}

// Message boxes are recorded by a session, which the plain evaluator tests do without. The
// temporary directory is a member, so it exists before the session starts and outlives its end.
class CompositErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SessionOptions o;
    o.root = m_root.path();
    o.clock = win::ClockMode::Manual;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    win::msgbox_clear();
  }
  void TearDown() override { win::session_end(); }
  win::test::TempDir m_root;
};

TEST_F(CompositErrors, ShowsStackAndDivisionErrorsOnlyWhenAsked) {
  // ADD finds an empty stack and underflows once for each operand, which makes the first two
  // boxes. DIV at index 3 then divides 1 by 0 and makes the third.
  const std::vector<LONG> program = {op(CT_ADD), op(CT_ONE), op(CT_ZERO), op(CT_DIV), op(CT_END)};
  // Without the flag the result is the same 0 and no box appears, so the flag changes the
  // reporting and not the arithmetic.
  EXPECT_DOUBLE_EQ(run(program, Request{}, 0), 0);
  EXPECT_TRUE(win::msgbox_records().empty());
  EXPECT_DOUBLE_EQ(run(program, Request{}, 1), 0);
  const auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Underflow at Index 0");
  EXPECT_EQ(boxes[0].caption, "Stack Error");
  EXPECT_EQ(boxes[2].text, "at Index 3");
  EXPECT_EQ(boxes[2].caption, "Div by Zero Error");
  EXPECT_EQ(boxes[2].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
}

}  // namespace
