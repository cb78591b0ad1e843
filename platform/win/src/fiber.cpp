// Fibers: on x86-64 a switch saves the callee-saved registers and the floating-point control words
// on the stack it leaves and loads them from the one it reaches, with no system call; elsewhere it
// is ucontext's. Besides the registers, a switch carries the C++ runtime's per-thread record of
// caught exceptions, which belongs to each fiber: a task that yields inside a catch block must find
// its own exception there when it comes back, whatever the others threw and caught meanwhile.
#include "fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__x86_64__)
#define WIN_FIBER_X86_64 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define WIN_FIBER_ASAN 1
#elif defined(__SANITIZE_THREAD__)
#define WIN_FIBER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIN_FIBER_ASAN 1
#elif __has_feature(thread_sanitizer)
#define WIN_FIBER_TSAN 1
#endif
#endif

#if WIN_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if WIN_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace __cxxabiv1 {
struct __cxa_eh_globals;
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept;
}  // namespace __cxxabiv1

namespace win {

namespace {

// The layout the Itanium C++ ABI runtimes (libsupc++, libc++abi) give their per-thread record.
struct EhGlobals {
  void* caught_exceptions;
  unsigned int uncaught_exceptions;
};

EhGlobals* eh_globals() { return reinterpret_cast<EhGlobals*>(__cxxabiv1::__cxa_get_globals()); }

}  // namespace

#if WIN_FIBER_X86_64
// win_fiber_switch(save, load): pushes the callee-saved registers and MXCSR/x87 control word, stores
// the stack pointer in *save, takes `load` as the stack pointer and pops what that stack holds.
// win_fiber_start is where a new fiber's first switch returns to: it calls r13(r12) and marks the
// bottom of the fiber's call chain for unwinders.
extern "C" void win_fiber_switch(void** save, void* load);
asm(R"(
  .text
  .p2align 4
  .type win_fiber_switch,@function
win_fiber_switch:
  .cfi_startproc
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp
  stmxcsr (%rsp)
  fnstcw 4(%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  ldmxcsr (%rsp)
  fldcw 4(%rsp)
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .cfi_endproc
  .size win_fiber_switch, .-win_fiber_switch

  .p2align 4
  .type win_fiber_start,@function
win_fiber_start:
  .cfi_startproc
  .cfi_undefined rip
  movq %r12, %rdi
  callq *%r13
  ud2
  .cfi_endproc
  .size win_fiber_start, .-win_fiber_start
)");
extern "C" char win_fiber_start[];
#endif

struct Fiber::State {
#if WIN_FIBER_X86_64
  void* sp = nullptr;  // saved stack pointer while switched out
#else
  ucontext_t context{};
#endif
  EhGlobals eh{};
  void* map = nullptr;  // the mapping (guard page, then the stack); null for a thread's own stack
  size_t map_size = 0;
  const void* stack_bottom = nullptr;  // lowest usable address; learned on the first switch for a thread
  size_t stack_size = 0;
  void (*entry)(void*) = nullptr;
  void* arg = nullptr;
#if WIN_FIBER_ASAN
  void* fake_stack = nullptr;
#endif
#if WIN_FIBER_TSAN
  void* tsan = nullptr;
  bool tsan_owned = false;
#endif
};

namespace {

// The contexts the latest switch left and reached: the one reached learns the bounds of the stack it
// came from (ASan needs them to switch back to a thread's own stack), and a new fiber finds itself.
thread_local Fiber::State* t_left = nullptr;
thread_local Fiber::State* t_reached = nullptr;

void before_switch(Fiber::State& from, Fiber::State& to, bool from_ends) {
  EhGlobals* eh = eh_globals();
  from.eh = *eh;
  *eh = to.eh;
  t_left = &from;
  t_reached = &to;
#if WIN_FIBER_ASAN
  __sanitizer_start_switch_fiber(from_ends ? nullptr : &from.fake_stack, to.stack_bottom, to.stack_size);
#else
  (void)from_ends;
#endif
#if WIN_FIBER_TSAN
  __tsan_switch_to_fiber(to.tsan, 0);
#endif
}

void after_switch(Fiber::State& self) {
#if WIN_FIBER_ASAN
  const void* bottom = nullptr;
  size_t size = 0;
  __sanitizer_finish_switch_fiber(self.fake_stack, &bottom, &size);
  if (t_left && !t_left->map && !t_left->stack_bottom) {
    t_left->stack_bottom = bottom;
    t_left->stack_size = size;
  }
#else
  (void)self;
#endif
}

[[noreturn]] void run_entry(Fiber::State& self) {
  after_switch(self);
  self.entry(self.arg);
  std::abort();  // an entry never returns
}

#if WIN_FIBER_X86_64
// Lays out a new stack as win_fiber_switch leaves one, returning into win_fiber_start with the state
// in r12 and its start in r13, and the control words this thread has now.
bool prepare_stack(Fiber::State& s) {
  auto* top = reinterpret_cast<uint64_t*>(
      (reinterpret_cast<uintptr_t>(s.stack_bottom) + s.stack_size - 16) & ~uintptr_t{15});
  uint32_t mxcsr;
  uint16_t fpucw;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  asm volatile("fnstcw %0" : "=m"(fpucw));
  void (*start)(Fiber::State*) = [](Fiber::State* self) { run_entry(*self); };
  top[-1] = reinterpret_cast<uint64_t>(win_fiber_start);  // where the first switch returns to
  top[-2] = 0;                                            // rbp: the end of the frame chain
  top[-3] = 0;                                            // rbx
  top[-4] = reinterpret_cast<uint64_t>(&s);               // r12
  top[-5] = reinterpret_cast<uint64_t>(start);            // r13
  top[-6] = 0;                                            // r14
  top[-7] = 0;                                            // r15
  top[-8] = mxcsr | (static_cast<uint64_t>(fpucw) << 32);
  s.sp = &top[-8];
  return true;
}
#else
// getcontext returns twice in principle; kept out of the caller so its locals stay its own. Only the
// signal mask and floating-point settings matter here: makecontext replaces the stack and the start.
[[gnu::noinline]] bool capture_context(ucontext_t* context) { return ::getcontext(context) == 0; }

void fiber_main() { run_entry(*t_reached); }

bool prepare_stack(Fiber::State& s) {
  if (!capture_context(&s.context)) return false;
  s.context.uc_stack.ss_sp = const_cast<void*>(s.stack_bottom);
  s.context.uc_stack.ss_size = s.stack_size;
  s.context.uc_link = nullptr;
  ::makecontext(&s.context, fiber_main, 0);
  return true;
}
#endif

void switch_stacks(Fiber::State& from, Fiber::State& to) {
#if WIN_FIBER_X86_64
  win_fiber_switch(&from.sp, to.sp);
#else
  ::swapcontext(&from.context, &to.context);
#endif
}

}  // namespace

Fiber::Fiber(std::unique_ptr<State> state) : m_state(std::move(state)) {}

std::unique_ptr<Fiber> Fiber::for_thread() {
  auto s = std::make_unique<State>();
#if WIN_FIBER_TSAN
  s->tsan = __tsan_get_current_fiber();
#endif
  return std::unique_ptr<Fiber>(new Fiber(std::move(s)));
}

std::unique_ptr<Fiber> Fiber::create(void (*entry)(void*), void* arg, size_t stack_size) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  stack_size = (stack_size + page - 1) / page * page;
  auto s = std::make_unique<State>();
  s->map_size = stack_size + page;
  void* map = ::mmap(nullptr, s->map_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                     -1, 0);
  if (map == MAP_FAILED) return nullptr;
  s->map = map;
  ::mprotect(map, page, PROT_NONE);  // the guard page: an overflow faults instead of writing on
  s->stack_bottom = static_cast<char*>(map) + page;
  s->stack_size = stack_size;
  s->entry = entry;
  s->arg = arg;
  if (!prepare_stack(*s)) {
    ::munmap(map, s->map_size);
    return nullptr;
  }
#if WIN_FIBER_TSAN
  s->tsan = __tsan_create_fiber(0);
  s->tsan_owned = true;
#endif
  return std::unique_ptr<Fiber>(new Fiber(std::move(s)));
}

Fiber::~Fiber() {
#if WIN_FIBER_TSAN
  if (m_state->tsan_owned) __tsan_destroy_fiber(m_state->tsan);
#endif
  if (m_state->map) ::munmap(m_state->map, m_state->map_size);
}

void Fiber::switch_to(Fiber& from, Fiber& to) {
  before_switch(*from.m_state, *to.m_state, false);
  switch_stacks(*from.m_state, *to.m_state);
  after_switch(*from.m_state);
}

void Fiber::exit_to(Fiber& from, Fiber& to) {
  before_switch(*from.m_state, *to.m_state, true);
  switch_stacks(*from.m_state, *to.m_state);  // never comes back
  std::abort();
}

}  // namespace win
