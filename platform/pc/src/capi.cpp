// Stand-in PC: the C interface of win16/pc.h, win16/dpmi.h and GetWinFlags over the current machine.
// Without a machine, ports read 0xFF, vectors are empty and DPMI is absent.
#include <cstring>

#include "pc/machine.h"
#include "win16/dpmi.h"
#include "win16/kernel.h"
#include "win16/pc.h"

#define PC_EXPORT __attribute__((visibility("default")))

using pc::current_machine;

extern "C" {

PC_EXPORT int _inp(unsigned port) {
  auto* m = current_machine();
  return m ? m->inb(static_cast<uint16_t>(port)) : 0xFF;
}

PC_EXPORT unsigned _inpw(unsigned port) {
  auto* m = current_machine();
  return m ? m->inw(static_cast<uint16_t>(port)) : 0xFFFF;
}

PC_EXPORT int _outp(unsigned port, int value) {
  if (auto* m = current_machine()) m->outb(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
  return value & 0xFF;
}

PC_EXPORT unsigned _outpw(unsigned port, unsigned value) {
  if (auto* m = current_machine()) m->outw(static_cast<uint16_t>(port), static_cast<uint16_t>(value));
  return value & 0xFFFF;
}

PC_EXPORT void pc_insw(unsigned port, WORD* buffer, unsigned count) {
  if (auto* m = current_machine()) {
    m->insw(static_cast<uint16_t>(port), buffer, count);
  } else {
    for (unsigned i = 0; i < count; ++i) buffer[i] = 0xFFFF;
  }
}

PC_EXPORT void pc_outsw(unsigned port, const WORD* buffer, unsigned count) {
  if (auto* m = current_machine()) m->outsw(static_cast<uint16_t>(port), buffer, count);
}

PC_EXPORT void _disable(void) {
  if (auto* m = current_machine()) m->cli();
}

PC_EXPORT void _enable(void) {
  if (auto* m = current_machine()) m->sti();
}

PC_EXPORT WORD pc_save_disable(void) {
  auto* m = current_machine();
  const bool was = m ? m->save_and_cli() : true;
  return static_cast<WORD>(0x0002 | (was ? PC_FLAG_IF : 0));
}

PC_EXPORT void pc_restore(WORD flags) {
  if (auto* m = current_machine()) m->restore((flags & PC_FLAG_IF) != 0);
}

PC_EXPORT void pc_idle(void) {
  if (auto* m = current_machine()) m->poll();
}

PC_EXPORT PC_INTERRUPT _dos_getvect(unsigned intno) {
  auto* m = current_machine();
  return m ? m->get_vector(static_cast<uint8_t>(intno)) : nullptr;
}

PC_EXPORT void _dos_setvect(unsigned intno, PC_INTERRUPT handler) {
  if (auto* m = current_machine()) m->set_vector(static_cast<uint8_t>(intno), handler);
}

PC_EXPORT int int86(int intno, union REGS* in, union REGS* out) {
  REGS r = *in;
  r.x.cflag = 0;
  auto* m = current_machine();
  if (!m) {
    r.x.cflag = 1;
  } else if (intno == 0x1A) {
    switch (r.h.ah) {
      case 0x00: {
        const pc::BiosTicks t = m->bios().read_ticks();
        r.x.cx = static_cast<WORD>(t.ticks >> 16);
        r.x.dx = static_cast<WORD>(t.ticks);
        r.h.al = t.midnight;
        break;
      }
      case 0x02: {
        const pc::RtcTime t = m->bios().read_time();
        r.h.ch = t.hours;
        r.h.cl = t.minutes;
        r.h.dh = t.seconds;
        r.h.dl = t.dst;
        break;
      }
      case 0x04: {
        const pc::RtcDate d = m->bios().read_date();
        r.h.ch = d.century;
        r.h.cl = d.year;
        r.h.dh = d.month;
        r.h.dl = d.day;
        break;
      }
      default:
        r.x.cflag = 1;
    }
  } else if (intno == 0x2F && r.x.ax == 0x1686) {
    if (m->dpmi().present()) r.x.ax = 0;
  } else if (intno == 0x31) {
    DPMI_REGS d{};
    d.ax = r.x.ax;
    d.bx = r.x.bx;
    d.cx = r.x.cx;
    d.dx = r.x.dx;
    d.si = r.x.si;
    d.di = r.x.di;
    if (!m->dpmi().present()) {
      d.cflag = 1;
      d.ax = DPMI_ERR_UNSUPPORTED;
    } else {
      m->dpmi().int31(d);
    }
    r.x.ax = d.ax;
    r.x.bx = d.bx;
    r.x.cx = d.cx;
    r.x.dx = d.dx;
    r.x.si = d.si;
    r.x.di = d.di;
    r.x.cflag = d.cflag;
  } else {
    r.x.cflag = 1;
  }
  *out = r;
  return out->x.ax;
}

PC_EXPORT void DPMI_Int31(DPMI_REGS* regs) {
  auto* m = current_machine();
  if (!m || !m->dpmi().present()) {
    regs->cflag = 1;
    regs->ax = DPMI_ERR_UNSUPPORTED;
    return;
  }
  m->dpmi().int31(*regs);
}

PC_EXPORT DWORD GlobalDosAlloc(DWORD cbAlloc) {
  auto* m = current_machine();
  if (!m) return 0;
  auto block = m->dpmi().dos_alloc(cbAlloc);
  if (!block) return 0;
  return (DWORD(block->segment) << 16) | block->selector;
}

PC_EXPORT UINT GlobalDosFree(UINT uSelector) {
  auto* m = current_machine();
  if (!m) return uSelector;
  return m->dpmi().dos_free(static_cast<uint16_t>(uSelector)) ? 0 : uSelector;
}

PC_EXPORT void* SelectorPointer(UINT selector, DWORD offset, DWORD length) {
  auto* m = current_machine();
  return m ? m->dpmi().pointer(static_cast<uint16_t>(selector), offset, length) : nullptr;
}

// Enhanced mode on a 386 with a coprocessor, as the suite's PCs ran; tests change it on the machine.
PC_EXPORT DWORD GetWinFlags(void) {
  auto* m = current_machine();
  return m ? m->win_flags() : (WF_PMODE | WF_ENHANCED | WF_CPU386 | WF_80x87);
}

}  // extern "C"
