// Stand-in PC: the register map of the 3Com 3C503 (EtherLink II) card, shared by the programmed-I/O
// NICDRV build and the emulated card in platform/pc, so that both sides read one definition.
//
// The driver names most offsets and values; the details it leaves to the hardware (bit names, the DMA
// address registers, the FIFO status bits, what the receive count includes) are fixed here once and
// explained in platform/pc/README.md. Offsets are relative to the card's I/O base (0x300 ...).
#pragma once

#include <cstdint>

namespace el2 {

// ---- 8390 controller: base + 0x00 .. 0x0F ---------------------------------------------------------
// The command register is at offset 0 on every page; bits 6-7 of it select the register page.
inline constexpr uint16_t CR = 0x00;
inline constexpr uint8_t CR_STP = 0x01;    // stop
inline constexpr uint8_t CR_STA = 0x02;    // start
inline constexpr uint8_t CR_TXP = 0x04;    // transmit packet; reads 1 until the transmission is done
inline constexpr uint8_t CR_RD_ABORT = 0x20;  // remote DMA "abort/complete" (always written by the driver)
inline constexpr uint8_t CR_PS0 = 0x40;    // page select: 0x00 page 0, 0x40 page 1, 0x80 page 2
inline constexpr uint8_t CR_PS1 = 0x80;
inline constexpr uint8_t CR_PAGE_MASK = 0xC0;
// The command values the driver uses.
inline constexpr uint8_t CR_STOP = CR_RD_ABORT | CR_STP;                      // 0x21
inline constexpr uint8_t CR_START = CR_RD_ABORT | CR_STA;                     // 0x22
inline constexpr uint8_t CR_TRANSMIT = CR_RD_ABORT | CR_TXP | CR_STA;         // 0x26
inline constexpr uint8_t CR_PAGE1_STOP = CR_PS0 | CR_RD_ABORT | CR_STP;       // 0x61

// Page 0, written.
inline constexpr uint16_t PSTART = 0x01;  // first page of the receive ring
inline constexpr uint16_t PSTOP = 0x02;   // page after the last page of the ring
inline constexpr uint16_t BNRY = 0x03;    // boundary: the page before the next frame to read (r/w)
inline constexpr uint16_t TPSR = 0x04;    // transmit page start
inline constexpr uint16_t TBCR0 = 0x05;   // transmit byte count, low and high
inline constexpr uint16_t TBCR1 = 0x06;
inline constexpr uint16_t ISR = 0x07;     // interrupt status (r/w: writing 1s acknowledges them)
inline constexpr uint16_t RSAR0 = 0x08;   // remote start address (not used by the 3C503; stored)
inline constexpr uint16_t RSAR1 = 0x09;
inline constexpr uint16_t RBCR0 = 0x0A;   // remote byte count (not used by the 3C503; stored)
inline constexpr uint16_t RBCR1 = 0x0B;
inline constexpr uint16_t RCR = 0x0C;     // receive configuration
inline constexpr uint16_t TCR = 0x0D;     // transmit configuration
inline constexpr uint16_t DCR = 0x0E;     // data configuration
inline constexpr uint16_t IMR = 0x0F;     // interrupt mask
// Page 0, read.
inline constexpr uint16_t TSR = 0x04;     // transmit status
inline constexpr uint16_t NCR = 0x05;     // collisions of the last transmission (always 0 here)
inline constexpr uint16_t RSR = 0x0C;     // receive status of the last frame
inline constexpr uint16_t CNTR0 = 0x0D;   // tally: frame alignment errors (cleared by reading)
inline constexpr uint16_t CNTR1 = 0x0E;   // tally: CRC errors
inline constexpr uint16_t CNTR2 = 0x0F;   // tally: missed frames (ring full, receiver off)
// Page 1 (read and written).
inline constexpr uint16_t PAR0 = 0x01;    // physical (station) address, PAR0..PAR5 = 0x01..0x06
inline constexpr uint16_t CURR = 0x07;    // current page: where the next received frame goes
inline constexpr uint16_t MAR0 = 0x08;    // multicast hash filter, MAR0..MAR7 = 0x08..0x0F
// Page 2 reads back PSTART (1), PSTOP (2), TPSR (4), RCR (0x0C), TCR (0x0D), DCR (0x0E), IMR (0x0F).

// Interrupt status and mask bits.
inline constexpr uint8_t ISR_PRX = 0x01;  // frame received intact
inline constexpr uint8_t ISR_PTX = 0x02;  // frame transmitted
inline constexpr uint8_t ISR_RXE = 0x04;  // receive error
inline constexpr uint8_t ISR_TXE = 0x08;  // transmit error (aborted)
inline constexpr uint8_t ISR_OVW = 0x10;  // receive ring overrun
inline constexpr uint8_t ISR_CNT = 0x20;  // a tally counter reached 128
inline constexpr uint8_t ISR_RDC = 0x40;  // remote DMA complete (never raised by the 3C503 path)
inline constexpr uint8_t ISR_RST = 0x80;  // controller stopped (reset state reached)

// Transmit status bits.
inline constexpr uint8_t TSR_PTX = 0x01;  // transmitted without error
inline constexpr uint8_t TSR_COL = 0x04;  // collided at least once
inline constexpr uint8_t TSR_ABT = 0x08;  // aborted after excessive collisions
inline constexpr uint8_t TSR_CRS = 0x10;  // carrier lost
inline constexpr uint8_t TSR_FU = 0x20;   // FIFO underrun

// Receive status bits (RSR, and the first byte of each ring header).
inline constexpr uint8_t RSR_PRX = 0x01;  // received intact
inline constexpr uint8_t RSR_CRC = 0x02;
inline constexpr uint8_t RSR_FAE = 0x04;
inline constexpr uint8_t RSR_FO = 0x08;
inline constexpr uint8_t RSR_MPA = 0x10;  // missed (ring full)
inline constexpr uint8_t RSR_PHY = 0x20;  // multicast or broadcast destination
inline constexpr uint8_t RSR_DIS = 0x40;  // receiver disabled (monitor mode)

// Receive configuration bits.
inline constexpr uint8_t RCR_SEP = 0x01;  // accept frames with errors
inline constexpr uint8_t RCR_AR = 0x02;   // accept runts (under 60 bytes)
inline constexpr uint8_t RCR_AB = 0x04;   // accept broadcast
inline constexpr uint8_t RCR_AM = 0x08;   // accept multicast through the hash filter
inline constexpr uint8_t RCR_PRO = 0x10;  // promiscuous
inline constexpr uint8_t RCR_MON = 0x20;  // monitor: check but do not store

// Transmit configuration: bits 1-2 choose loopback; 0 is normal operation, 2 internal loopback.
inline constexpr uint8_t TCR_CRC_INHIBIT = 0x01;
inline constexpr uint8_t TCR_LOOPBACK_MASK = 0x06;
inline constexpr uint8_t TCR_NORMAL = 0x00;
inline constexpr uint8_t TCR_LOOPBACK = 0x02;

inline constexpr uint8_t DCR_VALUE = 0x48;  // FIFO threshold 8 bytes, normal (not loopback) operation

// ---- 3C503 gate array: base + 0x400 .. 0x40F ------------------------------------------------------
inline constexpr uint16_t GA_PSTART = 0x400;   // page start, must match the 8390's: the FIFO wraps here
inline constexpr uint16_t GA_PSTOP = 0x401;    // page stop, must match the 8390's
inline constexpr uint16_t GA_DRQCNT = 0x402;   // DMA burst count (stored; programmed I/O only)
inline constexpr uint16_t GA_BCFR = 0x403;     // base configuration jumpers (read): one bit per base
inline constexpr uint16_t GA_PCFR = 0x404;     // memory (PROM) base jumpers (read): 0, no shared memory
inline constexpr uint16_t GA_GACFR = 0x405;    // configuration
inline constexpr uint16_t GA_CTRL = 0x406;     // control
inline constexpr uint16_t GA_STATUS = 0x407;   // status (read); written 0xFF by the start-up, ignored
inline constexpr uint16_t GA_IDCFR = 0x408;    // interrupt (and DMA channel) configuration
inline constexpr uint16_t GA_DAMSB = 0x409;    // FIFO DMA address, high byte (card memory address)
inline constexpr uint16_t GA_DALSB = 0x40A;    // FIFO DMA address, low byte
inline constexpr uint16_t GA_VPTR2 = 0x40B;    // vector pointer (stored)
inline constexpr uint16_t GA_VPTR1 = 0x40C;
inline constexpr uint16_t GA_VPTR0 = 0x40D;
inline constexpr uint16_t GA_FIFO_WORD = 0x40E;  // FIFO data: a 16-bit access moves two bytes, low first
inline constexpr uint16_t GA_FIFO_BYTE = 0x40F;  // FIFO data: one byte

// Base configuration: the one bit a card answers at base + 0x403, for each jumpered base.
inline constexpr uint16_t BASES[8] = {0x300, 0x310, 0x330, 0x350, 0x250, 0x280, 0x2A0, 0x2E0};
constexpr uint8_t base_config_bit(uint16_t base) {
  for (int i = 0; i < 8; ++i)
    if (BASES[i] == base) return static_cast<uint8_t>(0x80 >> i);
  return 0;
}

// Configuration register bits.
inline constexpr uint8_t GACFR_NIM = 0x80;    // 8390 interrupt masked (line held low)
inline constexpr uint8_t GACFR_TCM = 0x40;    // DMA terminal-count interrupt masked (no DMA here)
inline constexpr uint8_t GACFR_MASKED = 0xC0; // what the start-up writes while it sets the card up

// Control register bits. Bits 2-3 select what base + 0x00..0x0F shows: 00 the 8390, 01 the address
// PROM (16 bytes: the station address, then 0x02 0x60 0x8C and zeros), 10 and 11 the 8390.
inline constexpr uint8_t CTRL_RESET = 0x01;     // held 1: card in reset
inline constexpr uint8_t CTRL_XSEL_BNC = 0x02;  // on-card (BNC) transceiver; 0 = external (DIX)
inline constexpr uint8_t CTRL_MAP_MASK = 0x0C;
inline constexpr uint8_t CTRL_MAP_PROM = 0x04;
inline constexpr uint8_t CTRL_DBLBUF = 0x20;    // FIFO double buffering (stored)
inline constexpr uint8_t CTRL_FIFO_OUT = 0x40;  // FIFO direction: 1 PC to card (write), 0 card to PC (read)
inline constexpr uint8_t CTRL_FIFO_START = 0x80;  // FIFO transfer running

// Status register bits.
inline constexpr uint8_t STATUS_DPRDY = 0x80;  // FIFO ready for the next 8-byte burst
inline constexpr uint8_t STATUS_UFLW = 0x40;   // FIFO read while not ready (sticky until the FIFO restarts)
inline constexpr uint8_t STATUS_OFLW = 0x20;   // FIFO written while not ready (sticky likewise)
inline constexpr uint8_t STATUS_DTC = 0x10;    // terminal count (never: no DMA channel)
inline constexpr uint8_t STATUS_DIP = 0x08;    // FIFO running ("transfer in progress")
inline constexpr int FIFO_BURST = 8;           // bytes per ready bit

// Interrupt configuration: 4 << IRQ selects IRQ 2..5.
constexpr uint8_t idcfr_for_irq(int irq) { return static_cast<uint8_t>(4u << irq); }
inline constexpr uint8_t IDCFR_IRQ_MASK = 0xF0;

// ---- Card memory ------------------------------------------------------------------------------------
inline constexpr int PAGE_SIZE = 256;
inline constexpr uint8_t MEM_FIRST_PAGE = 0x20;   // 8 KB of card memory: pages 0x20 .. 0x3F
inline constexpr uint8_t MEM_END_PAGE = 0x40;
inline constexpr uint16_t MEM_BASE = 0x2000;      // card memory address of page 0x20 (DMA address)
inline constexpr uint16_t MEM_SIZE = 0x2000;
inline constexpr uint8_t TX_PAGE = 0x20;          // the driver's transmit buffer (pages 0x20 .. 0x25)
inline constexpr uint8_t RX_FIRST_PAGE = 0x26;    // the driver's receive ring (0x26 .. 0x3F)
inline constexpr uint8_t RX_STOP_PAGE = 0x40;

// Each received frame in the ring starts with a 4-byte header: receive status (RSR bits), next page,
// byte count low, byte count high. The count includes this header and no frame check sequence: the
// wire carries frames without FCS, so count = 4 + frame bytes.
inline constexpr int RX_HEADER_SIZE = 4;
inline constexpr bool RX_COUNT_INCLUDES_HEADER = true;
inline constexpr bool FRAMES_CARRY_FCS = false;

// The I/O ranges a card at `base` answers.
inline constexpr uint16_t NIC_SPAN = 0x10;
inline constexpr uint16_t GA_SPAN = 0x10;

}  // namespace el2
