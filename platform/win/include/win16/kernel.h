// Kernel services of the Windows 3.1 stand-in: modules, tasks, memory, profiles, DOS files,
// resources, strings and debug output.
#pragma once

#include <cstdarg>

#include "types.h"

extern "C" {

// ---- Modules and libraries --------------------------------------------------------------------
HINSTANCE LoadLibrary(LPCSTR lpLibFileName);
void FreeLibrary(HINSTANCE hLibModule);
FARPROC GetProcAddress(HINSTANCE hModule, LPCSTR lpProcName);
HMODULE GetModuleHandle(LPCSTR lpModuleName);
int GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, int nSize);
int GetModuleUsage(HINSTANCE hInstance);
HINSTANCE LoadModule(LPCSTR lpModuleName, LPVOID lpParameterBlock);
UINT WinExec(LPCSTR lpCmdLine, UINT nCmdShow);
BOOL FreeModule(HINSTANCE hInstance);
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);
void FatalAppExit(UINT wAction, LPCSTR lpMessageText);
DWORD GetWinFlags(void);
DWORD GetVersion(void);
HANDLE LockData(int dummy);
HANDLE UnlockData(int dummy);

// Parameter block of LoadModule.
struct LOADPARMS {
  WORD segEnv;
  LPSTR lpszCmdLine;
  UINT* lpShow;  // two words: 2, then the show command
  UINT* lpReserved;
};

// Program entry and library start and exit, as a module defines them.
using WINMAINPROC = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);
using LIBMAINPROC = int (*)(HINSTANCE, WORD, WORD, LPSTR);
using WEPPROC = int (*)(int);

#define WEP_SYSTEM_EXIT 1
#define WEP_FREE_DLL 0

// GetWinFlags bits.
#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_WIN286 0x0010
#define WF_ENHANCED 0x0020
#define WF_WIN386 0x0020
#define WF_80x87 0x0400

// ---- Tasks -------------------------------------------------------------------------------------
HTASK GetCurrentTask(void);
BOOL Yield(void);
BOOL IsTask(HTASK hTask);
int GetNumTasks(void);

// ---- Time --------------------------------------------------------------------------------------
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);

// ---- Global and local memory -------------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc);
void* GlobalLock(HGLOBAL hglb);
BOOL GlobalUnlock(HGLOBAL hglb);
HGLOBAL GlobalFree(HGLOBAL hglb);
DWORD GlobalSize(HGLOBAL hglb);
UINT GlobalFlags(HGLOBAL hglb);
DWORD GlobalHandle(UINT uGlobalSel);
HGLOBAL GlobalHandleFromPtr(const void* p);  // far pointer to its block, 0 when none
HGLOBAL GlobalDiscard(HGLOBAL hglb);
DWORD GlobalCompact(DWORD dwMinFree);
#define GlobalPtrHandle(p) GlobalHandleFromPtr(p)
#define GlobalAllocPtr(flags, cb) (GlobalLock(GlobalAlloc((flags), (cb))))
#define GlobalFreePtr(p) (GlobalUnlock(GlobalHandleFromPtr(p)), GlobalFree(GlobalHandleFromPtr(p)))

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

HLOCAL LocalAlloc(UINT fuAllocFlags, UINT fuAlloc);
HLOCAL LocalReAlloc(HLOCAL hloc, UINT fuNewSize, UINT fuFlags);
void* LocalLock(HLOCAL hloc);
BOOL LocalUnlock(HLOCAL hloc);
HLOCAL LocalFree(HLOCAL hloc);
UINT LocalSize(HLOCAL hloc);
UINT LocalFlags(HLOCAL hloc);
BOOL LocalInit(UINT uSegment, UINT uStartAddr, UINT uEndAddr);
UINT LocalCompact(UINT uMinFree);
// Each module has its own bounded local heap (its data segment in the original); a module's calls of
// LocalAlloc name it through win_module_instance. Instance 0 is the heap of code outside any module.
HLOCAL LocalAllocIn(HINSTANCE heap_owner, UINT fuAllocFlags, UINT fuAlloc);

// ---- Profiles (INI files) -----------------------------------------------------------------------
int GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
                     int cbReturnBuffer);
UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString);
int GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
                            int cbReturnBuffer, LPCSTR lpszFilename);
UINT GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename);
BOOL WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename);

// ---- DOS files ----------------------------------------------------------------------------------
#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_SEARCH 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define HFILE_ERROR ((HFILE)-1)
#define READ 0
#define WRITE 1
#define READ_WRITE 2

HFILE OpenFile(LPCSTR lpszFileName, OFSTRUCT* lpOpenBuff, UINT fuMode);
HFILE _lopen(LPCSTR lpszFileName, int fnOpenMode);
HFILE _lcreat(LPCSTR lpszFileName, int fnAttribute);
UINT _lread(HFILE hf, void* hpvBuffer, UINT cbBuffer);
UINT _lwrite(HFILE hf, const void* hpvBuffer, UINT cbBuffer);
LONG _hread(HFILE hf, void* hpvBuffer, LONG cbBuffer);
LONG _hwrite(HFILE hf, const void* hpvBuffer, LONG cbBuffer);
LONG _llseek(HFILE hf, LONG lOffset, int nOrigin);
HFILE _lclose(HFILE hf);
UINT GetWindowsDirectory(LPSTR lpszSysPath, UINT cbSysPath);
UINT GetSystemDirectory(LPSTR lpszSysPath, UINT cbSysPath);
int GetTempFileName(BYTE bDriveLetter, LPCSTR lpszPrefixString, UINT uUnique, LPSTR lpszTempFileName);
BYTE GetTempDrive(char chDriveLetter);
#define TF_FORCEDRIVE ((BYTE)0x80)

// DOS services the suite reached through INT 21h and its C runtime, with DOS semantics.
// Find-first/find-next of a pattern such as "C:\OV\DBMIB.*".
struct DOS_FINDDATA {
  char reserved[21];
  BYTE attrib;
  WORD wr_time;
  WORD wr_date;
  DWORD size;
  char name[13];
  // Stand-in state of the search.
  void* search;
};
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

// Return 0 on success, a DOS error code (2 file not found, 3 path not found, 18 no more files) otherwise.
unsigned _dos_findfirst(const char* pattern, unsigned attrib, DOS_FINDDATA* find);
unsigned _dos_findnext(DOS_FINDDATA* find);
void _dos_findclose(DOS_FINDDATA* find);  // frees the stand-in's search state
unsigned _dos_getfileattr(const char* path, unsigned* attrib);
unsigned _dos_setfileattr(const char* path, unsigned attrib);
void _dos_getdrive(unsigned* drive);                  // 1 = A:
void _dos_setdrive(unsigned drive, unsigned* count);  // count = number of drives
struct diskfree_t {
  unsigned total_clusters;
  unsigned avail_clusters;
  unsigned sectors_per_cluster;
  unsigned bytes_per_sector;
};
unsigned _dos_getdiskfree(unsigned drive, diskfree_t* df);  // drive 0 = current, 1 = A:
// Current directory as "C:\DIR" and change of directory; 0 on success, -1 on failure.
char* _getcwd(char* buffer, int maxlen);
char* _getdcwd(int drive, char* buffer, int maxlen);
int _chdir(const char* path);
int _chdrive(int drive);
int _getdrive(void);
int _mkdir(const char* path);
int _rmdir(const char* path);
int _unlink(const char* path);
int _rename(const char* oldname, const char* newname);
int _access(const char* path, int mode);

// C-runtime files on DOS paths. Text mode drops the CR before LF on read and writes CR LF.
struct DOSFILE;
DOSFILE* _dos_fopen(const char* path, const char* mode);
int _dos_fclose(DOSFILE* f);
char* _dos_fgets(char* buf, int n, DOSFILE* f);
int _dos_fputs(const char* s, DOSFILE* f);
int _dos_fprintf(DOSFILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
size_t _dos_fread(void* buf, size_t size, size_t count, DOSFILE* f);
size_t _dos_fwrite(const void* buf, size_t size, size_t count, DOSFILE* f);
int _dos_feof(DOSFILE* f);
int _dos_fseek(DOSFILE* f, long offset, int origin);
long _dos_ftell(DOSFILE* f);

// ---- Resources ----------------------------------------------------------------------------------
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpszName, LPCSTR lpszType);
HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hrsrc);
void* LockResource(HGLOBAL hglb);
BOOL UnlockResource(HGLOBAL hglb);
BOOL FreeResource(HGLOBAL hglbResource);
DWORD SizeofResource(HINSTANCE hInstance, HRSRC hrsrc);
int LoadString(HINSTANCE hInstance, UINT idResource, LPSTR lpszBuffer, int cbBuffer);

// ---- Strings and formatting ---------------------------------------------------------------------
int wsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, ...);
// Win16 rules: %d %u %x %X take 16-bit values, %ld %lu %lx %lX 32-bit ones; %s and %Fs a string.
int wvsprintf(LPSTR lpszOutput, LPCSTR lpszFormat, va_list args);
LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, int cChars);
LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
int lstrlen(LPCSTR lpszString);
int lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
LPSTR AnsiLower(LPSTR lpszString);
LPSTR AnsiUpper(LPSTR lpszString);
UINT AnsiLowerBuff(LPSTR lpszString, UINT cbString);
UINT AnsiUpperBuff(LPSTR lpszString, UINT cbString);
LPSTR AnsiNext(LPCSTR lpchCurrentChar);
LPSTR AnsiPrev(LPCSTR lpchStart, LPCSTR lpchCurrentChar);
BOOL IsCharAlpha(char chTest);
BOOL IsCharAlphaNumeric(char chTest);
BOOL IsCharUpper(char chTest);
BOOL IsCharLower(char chTest);

// ---- Debug output -------------------------------------------------------------------------------
void OutputDebugString(LPCSTR lpszOutputString);

}  // extern "C"

#if defined(WIN_BUILDING_MODULE)
// The instance of the module being compiled, set before its LibMain or WinMain runs.
extern "C" __attribute__((visibility("hidden"))) HINSTANCE win_module_instance;
#define LocalAlloc(flags, bytes) LocalAllocIn(win_module_instance, (flags), (bytes))
// A module's entry points, when it defines them, bind to the module itself.
extern "C" {
__attribute__((visibility("hidden"))) int LibMain(HINSTANCE hInstance, WORD wDataSeg, WORD cbHeapSize,
                                                  LPSTR lpszCmdLine);
__attribute__((visibility("hidden"))) int WEP(int nExitType);
__attribute__((visibility("hidden"))) int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine,
                                                  int nCmdShow);
}
#endif
