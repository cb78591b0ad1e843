// Stand-in PC: what the suite's drivers reach of the hardware and of DOS and the BIOS directly, under
// the names of the DOS C runtime they were written with: port I/O (_inp, _outp, _inpw, _outpw),
// the CPU interrupt flag (_disable, _enable, and PUSHF/CLI ... POPF as pc_save_disable/pc_restore),
// interrupt vectors (_dos_getvect and _dos_setvect are INT 21h AH=35h and AH=25h), and int86 for
// INT 1Ah (clock), INT 2Fh AX=1686h (DPMI presence) and INT 31h functions without pointer arguments.
// All of it works on the session's emulated machine (platform/pc).
#pragma once

#include "win16/types.h"

extern "C" {

// ---- Port I/O: unmapped ports read 0xFF (0xFFFF) ---------------------------------------------------
int _inp(unsigned port);
unsigned _inpw(unsigned port);
int _outp(unsigned port, int value);
unsigned _outpw(unsigned port, unsigned value);
// REP INSW / REP OUTSW of `count` words (no machine: reads give 0xFFFF).
void pc_insw(unsigned port, WORD* buffer, unsigned count);
void pc_outsw(unsigned port, const WORD* buffer, unsigned count);

// ---- Interrupt flag -------------------------------------------------------------------------------
void _disable(void);  // CLI
void _enable(void);   // STI: pending interrupts are delivered here
// PUSHF; CLI: returns the caller's flags word (bit 9, 0x0200, is the interrupt flag).
WORD pc_save_disable(void);
// POPF of a word from pc_save_disable: the flag comes back as the caller had it.
void pc_restore(WORD flags);
#define PC_FLAG_IF 0x0200
// One turn of a busy-wait loop: the machine's devices catch up with the clock (what is due happens)
// and pending interrupts are delivered when the flag allows, as they would while a real CPU spins.
void pc_idle(void);

// ---- Interrupt vectors (INT 21h AH=35h, AH=25h) --------------------------------------------------
// A handler runs with interrupts disabled and returns as IRET does. The 3C503's IRQ n uses vector
// n + 8 (IRQ 2..5 on 0x0A..0x0D).
using PC_INTERRUPT = void (*)(void);
PC_INTERRUPT _dos_getvect(unsigned intno);
void _dos_setvect(unsigned intno, PC_INTERRUPT handler);

// ---- Software interrupts in register form ---------------------------------------------------------
struct WORDREGS {
  WORD ax, bx, cx, dx, si, di, cflag;
};
struct BYTEREGS {
  BYTE al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
  WORDREGS x;
  BYTEREGS h;
};
// INT 1Ah AH=00h (CX:DX ticks since midnight, AL midnight flag), 02h (CH:CL:DH time in BCD, DL 0),
// 04h (CH century, CL year, DH month, DL day in BCD); INT 2Fh AX=1686h (AX = 0 when DPMI is present);
// INT 31h as DPMI_Int31 for the functions that take no pointer. Returns out->x.ax; cflag 1 on failure
// or for an interrupt the machine does not offer.
int int86(int intno, union REGS* in, union REGS* out);

}  // extern "C"
