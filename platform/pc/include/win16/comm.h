// Stand-in PC: the Windows 3.1 communications functions for the serial ports COM1..COM4. A port is a
// pseudo-terminal (the default) or a host file, as machine.ini [comm] COMn says ("pty" or a path); the
// pseudo-terminal's other end can be opened by any program (its path: pc::comm_device_path).
#pragma once

#include "win16/types.h"

extern "C" {

struct DCB {
  BYTE Id;
  UINT BaudRate;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  UINT RlsTimeout;
  UINT CtsTimeout;
  UINT DsrTimeout;
  UINT fBinary : 1;
  UINT fRtsDisable : 1;
  UINT fParity : 1;
  UINT fOutxCtsFlow : 1;
  UINT fOutxDsrFlow : 1;
  UINT fDummy : 2;
  UINT fDtrDisable : 1;
  UINT fOutX : 1;
  UINT fInX : 1;
  UINT fPeChar : 1;
  UINT fNull : 1;
  UINT fChEvt : 1;
  UINT fDtrflow : 1;
  UINT fRtsflow : 1;
  UINT fDummy2 : 1;
  char XonChar;
  char XoffChar;
  UINT XonLim;
  UINT XoffLim;
  char PeChar;
  char EofChar;
  char EvtChar;
  UINT TxDelay;
};
using LPDCB = DCB*;

struct COMSTAT {
  BYTE status;
  UINT cbInQue;
  UINT cbOutQue;
};

#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4
#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2

// OpenComm and SetCommState errors.
#define IE_BADID (-1)
#define IE_OPEN (-2)
#define IE_NOPEN (-3)
#define IE_MEMORY (-4)
#define IE_DEFAULT (-5)
#define IE_HARDWARE (-10)
#define IE_BYTESIZE (-11)
#define IE_BAUDRATE (-12)

// GetCommError bits.
#define CE_RXOVER 0x0001
#define CE_OVERRUN 0x0002
#define CE_RXPARITY 0x0004
#define CE_FRAME 0x0008
#define CE_BREAK 0x0010
#define CE_CTSTO 0x0020
#define CE_DSRTO 0x0040
#define CE_RLSDTO 0x0080
#define CE_TXFULL 0x0100
#define CE_PTO 0x0200
#define CE_IOE 0x0400
#define CE_DNS 0x0800
#define CE_OOP 0x1000
#define CE_MODE 0x8000

// Events.
#define EV_RXCHAR 0x0001
#define EV_RXFLAG 0x0002
#define EV_TXEMPTY 0x0004
#define EV_CTS 0x0008
#define EV_DSR 0x0010
#define EV_RLSD 0x0020
#define EV_BREAK 0x0040
#define EV_ERR 0x0080
#define EV_RING 0x0100
#define EV_PERR 0x0200

// "COM1".."COM4" (case ignored, an optional ':'): the port's id (0 for COM1), or an IE_ code.
int OpenComm(LPCSTR lpszDevControl, UINT cbInQueue, UINT cbOutQueue);
int CloseComm(int idComDev);
// The number of bytes written; on failure -(bytes written), 0 when none: a result <= 0 or below the
// count asked for is a failure, whose reason GetCommError gives.
int WriteComm(int idComDev, const void* lpvBuf, int cbWrite);
// The number of bytes read (0 when none waits); negative on failure.
int ReadComm(int idComDev, void* lpvBuf, int cbRead);
// The error bits gathered since the last call (then cleared); fills *lpStat when not null.
int GetCommError(int idComDev, COMSTAT* lpStat);
// "COM1:9600,n,8,1" (also "COM2:19200,e,7,2,x"): fills Id, BaudRate, Parity, ByteSize, StopBits (and
// the flow bits when given); 0, or -1 when the text cannot be read.
int BuildCommDCB(LPCSTR lpszDef, DCB* lpdcb);
int SetCommState(const DCB* lpdcb);
int GetCommState(int idComDev, DCB* lpdcb);
// fnQueue 0: the transmit queue, 1: the receive queue.
int FlushComm(int idComDev, int fnQueue);
UINT* SetCommEventMask(int idComDev, UINT fuEvtMask);
UINT GetCommEventMask(int idComDev, int fnEvtClear);

}  // extern "C"
