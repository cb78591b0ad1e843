// Stand-in PC: what a Windows 3.1 DLL reaches of conventional memory and the DPMI host: GlobalDosAlloc
// and GlobalDosFree, and INT 31h (and the INT 2Fh AX=1686h presence test) in register form.
//
// A far pointer is a plain pointer here, so the few DPMI functions that take DS:(E)SI or ES:(E)DI get
// them in the pointer fields of DPMI_REGS. Real-mode addresses stay segment:offset pairs into the
// machine's 1 MB of real-mode memory; SelectorPointer turns a selector and offset into a pointer.
#pragma once

#include "win16/types.h"

extern "C" {

// Conventional memory below 1 MB. GlobalDosAlloc: HIWORD = real-mode segment, LOWORD = a selector for
// it (base = segment * 16, limit = size - 1); 0 when there is no room. GlobalDosFree: 0, or the
// selector again when it was not from GlobalDosAlloc.
DWORD GlobalDosAlloc(DWORD cbAlloc);
UINT GlobalDosFree(UINT uSelector);

// A pointer to `length` bytes at `offset` of the memory a selector describes (GlobalDosAlloc's or one
// set up with INT 31h 0000h/0007h/0008h); null when the range passes its limit or the selector is
// not allocated. This is what MAKELP(selector, offset) gives a Win16 program.
void* SelectorPointer(UINT selector, DWORD offset, DWORD length);

// The DPMI real-mode call structure (INT 31h AX=0300h and real-mode callbacks), in its memory order.
struct DPMI_RMCS {
  DWORD edi, esi, ebp, reserved, ebx, edx, ecx, eax;
  WORD flags, es, ds, fs, gs, ip, cs, sp, ss;
};
#define DPMI_FLAG_CARRY 0x0001
#define DPMI_FLAG_IF 0x0200

// A real-mode callback's protected-mode procedure (INT 31h AX=0303h). It is entered with interrupts
// disabled, with DS:SI = the real-mode stack at the moment of the far call (rm_stack) and ES:DI = the
// call structure given at allocation, filled with the real-mode registers. Before it returns it must
// do the far return's bookkeeping itself: regs->ip and regs->cs from the real-mode stack and
// regs->sp += 4; real mode resumes at regs->cs:regs->ip with the registers of *regs.
using DPMI_CALLBACK = void (*)(BYTE* rm_stack, DPMI_RMCS* regs);

// INT 31h in register form: in ax..di, out ax..di with cflag = 1 on failure (AX = DPMI error code).
// Functions: 0000h allocate descriptors (CX count -> AX first selector), 0001h free (BX), 0006h get
// base (BX -> CX:DX), 0007h set base (BX, CX:DX), 0008h set limit (BX, CX:DX), 0200h get real-mode
// vector (BL -> CX:DX), 0201h set real-mode vector (BL, CX:DX), 0300h simulate real-mode interrupt
// (BL, CX = 0 words of stack, es_di = DPMI_RMCS*), 0303h allocate real-mode callback (callback,
// es_di = DPMI_RMCS* -> CX:DX), 0304h free real-mode callback (CX:DX).
struct DPMI_REGS {
  WORD ax, bx, cx, dx, si, di;
  WORD cflag;
  void* ds_si;
  void* es_di;
  DPMI_CALLBACK callback;
};
void DPMI_Int31(DPMI_REGS* regs);

// DPMI error codes answered in AX with the carry set.
#define DPMI_ERR_UNSUPPORTED 0x8001
#define DPMI_ERR_DESCRIPTOR_UNAVAILABLE 0x8011
#define DPMI_ERR_LINEAR_UNAVAILABLE 0x8012
#define DPMI_ERR_CALLBACK_UNAVAILABLE 0x8015
#define DPMI_ERR_INVALID_VALUE 0x8021
#define DPMI_ERR_INVALID_SELECTOR 0x8022
#define DPMI_ERR_INVALID_CALLBACK 0x8024

}  // extern "C"
