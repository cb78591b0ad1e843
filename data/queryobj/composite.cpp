// Runs composite attribute programs for the request engine after each completed cycle (the end of
// the poll road, before the done message).
#include "composite.h"

#include <cmath>
#include <cstdio>

namespace {

// A backward jump may loop; a program is stopped after this many steps per entry.
constexpr size_t STEPS_PER_ENTRY = 4096;

// Entries are sign-extended, so the end token is held as -255 (0xFFFFFF01); 0x0000FF01 is an
// attribute id and does not match.
bool is_end(LONG entry) { return entry == static_cast<LONG>(static_cast<int16_t>(CT_END)); }

// Bitwise operands: truncated toward zero to 64 bits, low 32 bits used.
DWORD as_bits(double v) {
  // Converting NaN, infinity or a value beyond 64 bits to an integer is undefined in C++, so these
  // give 0. -1.5 becomes -1, then 0xFFFFFFFF.
  if (!std::isfinite(v) || std::fabs(v) >= 9223372036854775808.0) return 0;
  return static_cast<DWORD>(static_cast<int64_t>(v));
}

bool takes_literal(LONG entry) {
  switch (static_cast<WORD>(entry)) {
    case CT_LITERAL:
    case CT_JUMP:
    case CT_JUMPIF:
    case CT_BITTEST:
    case CT_SHIFTLEFT:
    case CT_SHIFTRIGHT:
      return (entry >> 16) == -1;
    default:
      return false;
  }
}

}  // namespace

void CompositEvaluator::report(const char* format, const char* caption) {
  if (!m_show_errors) return;
  std::snprintf(m_text, sizeof m_text, format, m_index);
  MessageBox(0, m_text, caption, MB_OK | MB_ICONHAND);
}

// On a full stack the new value is dropped, the sixteen held stay, and the program runs on.
void CompositEvaluator::push(double v) {
  if (m_depth >= STACK_DEPTH) {
    report("Overflow at Index %d", "Stack Error");
    return;
  }
  m_stack[m_depth++] = v;
}

// An empty stack leaves v untouched. run() starts its operands at 0, so a missing operand counts
// as 0, and an end token on an empty stack leaves the result 0.
bool CompositEvaluator::pop(double& v) {
  if (m_depth == 0) {
    report("Underflow at Index %d", "Stack Error");
    return false;
  }
  v = m_stack[--m_depth];
  return true;
}

void CompositEvaluator::run(const LONG* program, size_t count, const CompositOperands& operands, double* result) {
  *result = 0;
  m_depth = 0;
  m_index = 0;
  if (!program || count == 0) return;
  size_t index = 0;
  size_t steps = count * STEPS_PER_ENTRY;
  // Moves onto the literal; false when the program has no entry for it.
  auto literal = [&](LONG& value) {
    if (index + 1 >= count) return false;
    value = static_cast<int16_t>(program[++index]);
    return true;
  };
  while (index < count && steps-- > 0) {
    m_index = static_cast<int16_t>(index);
    const LONG entry = program[index];
    double x = 0, y = 0, v = 0;
    LONG lit = 0;
    bool stop = false;
    // Only a high half of 0xFFFF with a low half from CT_END to CT_COMPLEMENT is an operator; any
    // other entry is an attribute id. Entry 5 pushes attribute 5, or 0 when the request has none.
    if ((entry >> 16) != -1 || static_cast<WORD>(entry) < CT_END || static_cast<WORD>(entry) > CT_COMPLEMENT) {
      const auto value = operands.attribute(static_cast<WORD>(entry));
      push(static_cast<double>(value.value_or(0)));
    } else {
      switch (static_cast<WORD>(entry)) {
        case CT_END:
          pop(*result);
          break;
        // The top of the stack is the right operand, so y is popped first: 7, 2, CT_SUB gives 5.
        case CT_ADD: pop(y); pop(x); push(x + y); break;
        case CT_SUB: pop(y); pop(x); push(x - y); break;
        case CT_MUL: pop(y); pop(x); push(x * y); break;
        case CT_DIV:
          pop(y);
          pop(x);
          if (y == 0) {
            push(0);
            report("at Index %d", "Div by Zero Error");
          } else {
            push(x / y);
          }
          break;
        case CT_LITERAL:
          if (!literal(lit)) return;
          push(lit);
          break;
        case CT_MILLISECONDS: push(operands.milliseconds()); break;
        case CT_DUP:
          if (pop(v)) {
            push(v);
            push(v);
          }
          break;
        case CT_NOT: pop(v); push(v == 0 ? 1 : 0); break;
        case CT_AND: pop(y); pop(x); push(x != 0 && y != 0 ? 1 : 0); break;
        case CT_OR: pop(y); pop(x); push(x != 0 || y != 0 ? 1 : 0); break;
        case CT_LESS: pop(y); pop(x); push(x < y ? 1 : 0); break;
        case CT_GREATER: pop(y); pop(x); push(x > y ? 1 : 0); break;
        case CT_EQUAL: pop(y); pop(x); push(x == y ? 1 : 0); break;
        case CT_ONE: push(1); break;
        case CT_ZERO: push(0); break;
        case CT_JUMPIF:
          // A zero condition steps over the literal and goes on behind it; any other value falls
          // through to CT_JUMP, which reads the literal itself. Each path must read it exactly
          // once.
          pop(v);
          if (v == 0) {
            if (!literal(lit)) return;
            break;
          }
          [[fallthrough]];
        case CT_JUMP: {
          if (!literal(lit)) return;
          if (lit < 0) {
            // The offset counts from the literal's own index and is held at 0: a literal of -4 at
            // index 6 gives 2.
            index = static_cast<LONG>(index) + lit < 0 ? 0 : index - static_cast<size_t>(-lit);
          } else {
            // Tokens passed on the way are tested for the end token; the one landed on is not.
            for (LONG k = 1; k <= lit; ++k) {
              if (++index >= count) return;
              if (k < lit && is_end(program[index])) {
                pop(*result);
                return;
              }
            }
          }
          // The entry landed on is not run, because the loop's ++index steps past it. With a jump
          // at 3 and the literal 2 at 4, index becomes 6 and the program resumes at 7. If entry 6
          // takes a literal, that is skipped too and it resumes at 8.
          if (index != 0 && takes_literal(program[index])) ++index;
          break;
        }
        case CT_SWAP:
          if (pop(y) && pop(x)) {
            push(y);
            push(x);
          }
          break;
        case CT_BITAND: pop(y); pop(x); push(as_bits(x) & as_bits(y)); break;
        case CT_BITOR: pop(y); pop(x); push(as_bits(x) | as_bits(y)); break;
        case CT_BITXOR: pop(y); pop(x); push(as_bits(x) ^ as_bits(y)); break;
        case CT_BITTEST:
          if (!literal(lit)) return;
          pop(v);
          // Shifting a 32-bit value by 32 or more is undefined in C++, so a bit number outside 0
          // to 31 gives 0.
          push(lit >= 0 && lit <= 31 ? (as_bits(v) >> lit) & 1 : 0);
          break;
        case CT_SHIFTLEFT:
          if (!literal(lit)) return;
          pop(v);
          push(lit >= 0 && lit <= 31 ? static_cast<DWORD>(as_bits(v) << lit) : 0);
          break;
        case CT_SHIFTRIGHT:
          if (!literal(lit)) return;
          pop(v);
          // The operand is unsigned, so zeros come in from the left: -1 shifted right by 28 gives
          // 15.
          push(lit >= 0 && lit <= 31 ? as_bits(v) >> lit : 0);
          break;
        case CT_COMPLEMENT: pop(v); push(static_cast<DWORD>(~as_bits(v))); break;
        default:
          stop = true;
          break;
      }
    }
    if (stop || index >= count) return;
    if (is_end(program[index])) return;
    ++index;
  }
}
