// The composite attribute evaluator of the request engine: after each completed poll cycle it runs
// a composite attribute's postfix program over a stack of doubles, reading the request's other
// attributes and the milliseconds between its last two cycles.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

// Program tokens: 16-bit, kept as 32-bit entries sign-extended, so an operator's high half is 0xFFFF.
enum CompositToken : WORD {
  CT_END = 0xFF01,
  CT_ADD = 0xFF02,
  CT_SUB = 0xFF03,
  CT_MUL = 0xFF04,
  CT_DIV = 0xFF05,
  CT_LITERAL = 0xFF06,
  CT_MILLISECONDS = 0xFF07,
  CT_DUP = 0xFF08,
  CT_NOT = 0xFF09,
  CT_AND = 0xFF0A,
  CT_OR = 0xFF0B,
  CT_LESS = 0xFF0C,
  CT_GREATER = 0xFF0D,
  CT_EQUAL = 0xFF0E,
  CT_ONE = 0xFF0F,
  CT_ZERO = 0xFF10,
  CT_JUMP = 0xFF11,
  CT_JUMPIF = 0xFF12,
  CT_SWAP = 0xFF13,
  CT_BITAND = 0xFF14,
  CT_BITOR = 0xFF15,
  CT_BITXOR = 0xFF16,
  CT_BITTEST = 0xFF17,
  CT_SHIFTLEFT = 0xFF18,
  CT_SHIFTRIGHT = 0xFF19,
  CT_COMPLEMENT = 0xFF1A,
};

// What a program reads of its request.
class CompositOperands {
 public:
  virtual ~CompositOperands() = default;
  // The attribute's value slot (its delta slot in delta mode); nullopt when the request has no
  // attribute of that id.
  virtual std::optional<DWORD> attribute(WORD attr_id) const = 0;
  virtual DWORD milliseconds() const = 0;  // between the request's last two completed cycles
};

class CompositEvaluator {
 public:
  static constexpr int STACK_DEPTH = 16;

  explicit CompositEvaluator(int16_t show_errors) : m_show_errors(show_errors) {}

  // Runs the program of `count` entries; *result receives the value the end token pops, 0 when
  // none. A program stops at the end of its entries even without an end token.
  void run(const LONG* program, size_t count, const CompositOperands& operands, double* result);

 private:
  void push(double v);
  bool pop(double& v);
  void report(const char* format, const char* caption);

  double m_stack[STACK_DEPTH] = {};
  int16_t m_depth = 0;
  int16_t m_show_errors;
  int16_t m_index = 0;
  char m_text[64] = {};
};
