// Execution contexts that one thread switches between in user space: the thread's own stack, and
// fibers on stacks of their own (mapped with a guard page below, freed with the fiber). The address
// and thread sanitizers are told of every switch.
#pragma once

#include <cstddef>
#include <memory>

namespace win {

class Fiber {
 public:
  // The calling thread's own stack, to switch away from and back to.
  static std::unique_ptr<Fiber> for_thread();
  // A fiber that runs entry(arg) once it is first switched to. entry must never return: a fiber ends
  // by exit_to. Null when its stack cannot be mapped.
  static std::unique_ptr<Fiber> create(void (*entry)(void*), void* arg, size_t stack_size = DEFAULT_STACK);
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Leaves `from` (the running context) for `to`; returns when something switches back to `from`.
  static void switch_to(Fiber& from, Fiber& to);
  // Leaves `from` for good: it is never switched to again and may then be destroyed.
  [[noreturn]] static void exit_to(Fiber& from, Fiber& to);

  static constexpr size_t DEFAULT_STACK = 8u << 20;  // what a thread gets; only pages touched cost memory

  struct State;

 private:
  explicit Fiber(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

}  // namespace win
