// The standard controls, dialogs and window scroll bars of the Windows 3.1 stand-in's user layer:
// styles, messages and notifications of button, edit, static, listbox, combobox and scrollbar, and
// the dialog calls.
#pragma once

#include <win16/types.h>
#include <win16/user.h>

// ---- Buttons ----------------------------------------------------------------------------------------
#define BS_PUSHBUTTON 0x00000000L
// The kinds from BS_PUSHBUTTON to BS_OWNERDRAW are numbers in the low four style bits, not flags.
// Mask with 0x0F and compare: BS_AUTOCHECKBOX is 3, so testing it with & would also match
// BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2).
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
// This one is a true flag above the four kind bits, so it can be ORed to a kind: 0x23 is an
// automatic check box with its text on the left.
#define BS_LEFTTEXT 0x00000020L

// Control messages count from WM_USER separately for each class, so a number has meaning only
// together with the class of the receiver: WM_USER + 0 is BM_GETCHECK here, but EM_GETSEL,
// STM_SETICON, CB_GETEDITSEL or DM_GETDEFID elsewhere.
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

// Button, list box and combo box codes overlap (1 is BN_PAINT, LBN_SELCHANGE and CBN_SELCHANGE),
// so a parent has to identify the control before it interprets the code.
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

// BM_GETSTATE packs these into one value: the low two bits hold the check state as a number from 0
// to 2, the others are flags. A checked, pressed button with the focus gives 1 | 4 | 8 = 0x000D.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// ---- Edit controls -------------------------------------------------------------------------------------
#define ES_LEFT 0x00000000L
// ES_LEFT is 0 and cannot be found with &; left alignment means that neither this bit nor ES_RIGHT
// is set.
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_MULTILINE 0x00000004L
#define ES_UPPERCASE 0x00000008L
#define ES_LOWERCASE 0x00000010L
#define ES_PASSWORD 0x00000020L
#define ES_AUTOVSCROLL 0x00000040L
#define ES_AUTOHSCROLL 0x00000080L
#define ES_NOHIDESEL 0x00000100L
#define ES_OEMCONVERT 0x00000400L
#define ES_READONLY 0x00000800L
#define ES_WANTRETURN 0x00001000L

// The offsets are a fixed interface between sender and control, and they leave gaps at 7, 15, 16,
// 32 and 33. Closing a gap would make code built with the earlier numbers reach the wrong handler.
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_SETRECT (WM_USER + 3)
#define EM_SETRECTNP (WM_USER + 4)
#define EM_SCROLL (WM_USER + 5)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_SETHANDLE (WM_USER + 12)
#define EM_GETHANDLE (WM_USER + 13)
#define EM_GETTHUMB (WM_USER + 14)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_SETFONT (WM_USER + 19)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_FMTLINES (WM_USER + 24)
#define EM_LINEFROMCHAR (WM_USER + 25)
#define EM_SETWORDBREAK (WM_USER + 26)
#define EM_SETTABSTOPS (WM_USER + 27)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EM_EMPTYUNDOBUFFER (WM_USER + 29)
#define EM_GETFIRSTVISIBLELINE (WM_USER + 30)
#define EM_SETREADONLY (WM_USER + 31)
#define EM_GETPASSWORDCHAR (WM_USER + 34)

// Edit codes start at 0x0100, clear of the small button, list box and combo box codes. Compare the
// whole value, since EN_ERRSPACE and EN_MAXTEXT share their high byte.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// ---- Static controls ---------------------------------------------------------------------------------
#define SS_LEFT 0x00000000L
// Static kinds are numbers as well, from 0 to 0x0C: SS_ICON (3) equals SS_CENTER | SS_RIGHT, so a
// kind has to be compared after masking.
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_USERITEM 0x0000000AL
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
// A flag outside the range of the kinds, so it combines with them; it makes an ampersand in the
// text appear as itself instead of underlining the next character.
#define SS_NOPREFIX 0x00000080L

#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// ---- List boxes ---------------------------------------------------------------------------------------
#define LBS_NOTIFY 0x0001L
// Unlike the button and static kinds, the list box styles are independent bits and can be tested
// one at a time.
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
// This mixes list box bits with window styles from the upper half of the style word, so it must be
// used as a full 32-bit style; cut to 16 bits it would lose the border and the scroll bar.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// The list box offsets start at 1 and skip 4, 23, 29 and 30; keep the gaps for the same reason as
// in the edit messages.
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_GETSELCOUNT (WM_USER + 17)
#define LB_GETSELITEMS (WM_USER + 18)
#define LB_SETTABSTOPS (WM_USER + 19)
#define LB_GETHORIZONTALEXTENT (WM_USER + 20)
#define LB_SETHORIZONTALEXTENT (WM_USER + 21)
#define LB_SETCOLUMNWIDTH (WM_USER + 22)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SELITEMRANGE (WM_USER + 28)
#define LB_SETCARETINDEX (WM_USER + 31)
#define LB_GETCARETINDEX (WM_USER + 32)
#define LB_SETITEMHEIGHT (WM_USER + 33)
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_FINDSTRINGEXACT (WM_USER + 35)

#define LB_OKAY 0
// Index 0 is a valid item and has the same value as LB_OKAY, so failure has to be tested as a
// negative result, not as zero or false.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// A negative notification code needs a signed comparison: carried in an unsigned 16-bit word it
// reads as 0xFFFE (65534), which does not equal the int -2 until it is cast back to a signed
// 16-bit type.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- Combo boxes --------------------------------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
// The three combo kinds fill the low two bits as numbers. CBS_DROPDOWNLIST (3) contains the bits
// of both others, so mask with 3 and compare for equality.
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
// Only some combo styles have the same bit as their list box counterpart. The owner-draw bits
// agree (0x10 and 0x20), but sorting is 0x0100 here and 0x0002 in LBS_SORT, so styles passed on to
// a list must be translated one by one.
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L

#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_DIR (WM_USER + 5)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDCONTROLRECT (WM_USER + 18)
#define CB_SETITEMHEIGHT (WM_USER + 19)
#define CB_GETITEMHEIGHT (WM_USER + 20)
#define CB_SETEXTENDEDUI (WM_USER + 21)
#define CB_GETEXTENDEDUI (WM_USER + 22)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_FINDSTRINGEXACT (WM_USER + 24)

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// This is -1 while LBN_ERRSPACE is -2, and it equals CB_ERR rather than CB_ERRSPACE; the list box
// and combo box values cannot stand in for each other.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
// The focus codes also differ from the list box ones: 3 means CBN_SETFOCUS here but LBN_SELCANCEL
// there.
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// The edit control inside a simple or drop-down combo box has this id.
#define COMBO_EDIT_ID 1001
#define COMBO_LIST_ID 1000

// ---- Scroll bars ------------------------------------------------------------------------------------------
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
// It shares its value with SBS_TOPALIGN, as SBS_RIGHTALIGN does with SBS_BOTTOMALIGN; SBS_VERT
// decides which of the two readings applies.
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L

#define SB_HORZ 0
#define SB_VERT 1
// Selects a scroll-bar control instead of a bar on a window's edge; the window handle passed along
// is then that of the control itself.
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
// The horizontal names repeat the vertical values so that one handler can serve both directions. A
// switch may list just one name of each pair, because duplicate case labels do not compile.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// These are fixed numbers and not offsets from WM_USER, unlike the messages of the other controls
// above.
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4

// The flags name the arrows to disable, so 0 enables both and ESB_DISABLE_BOTH is 1 | 2.
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_BOTH 0x0003

// ---- WM_CTLCOLOR kinds and owner-drawn items --------------------------------------------------------------
#ifndef CTLCOLOR_MSGBOX
#define CTLCOLOR_MSGBOX 0
// The guard looks at CTLCOLOR_MSGBOX alone, so a header that defines that name first has to define
// all seven.
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4

#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004

// The state bits are combined: a pressed owner-drawn button with the focus arrives as 0x0001 |
// 0x0010 = 0x0011.
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// WM_DRAWITEM carries a pointer to this in lParam. The button class builds it on its stack for one
// synchronous send, so an owner must copy what it wants to keep.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // Index of the item in a list or the command id in a menu; the button class leaves it and
  // itemData at 0.
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// The owner answers by writing itemWidth and itemHeight into the struct. There is no window handle
// here, so the control is recognised by CtlType and CtlID.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  DWORD itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct DELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  DWORD itemData;
};

// Carries two items for the owner to order; the answer is the message result: negative, zero or
// positive as the first sorts before, with or after the second.
struct COMPAREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  HWND hwndItem;
  UINT itemID1;
  DWORD itemData1;
  UINT itemID2;
  DWORD itemData2;
};

// ---- Dialogs ----------------------------------------------------------------------------------------------
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
// This flag changes the layout of the template: a point size and a face name follow the caption
// just when it is set, so a reader that ignores it misplaces the items after them.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Marks a DM_GETDEFID result as valid in its high word, with the id in the low word; without the
// mark an id of 0 could not be told from no default button.
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS under a second name, so a dialog cannot distinguish the two
// answers.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Window bytes of the dialog class: the message result, the dialog procedure token, a user long.
#define DLGWINDOWEXTRA 30
// These are byte offsets for GetWindowLong and SetWindowLong, four bytes apart. A private dialog
// class must reserve DLGWINDOWEXTRA bytes and put its own data from offset 30 on.
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

// DlgDirList file kinds.
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
// Narrows the list to the kinds asked for by dropping ordinary files: DDL_DRIVES | DDL_EXCLUSIVE
// (0xC000) lists drives alone.
#define DDL_EXCLUSIVE 0x8000

// The class name of dialogs.
#define WC_DIALOG MAKEINTATOM(0x8002)

extern "C" {

// ---- Dialog boxes -----------------------------------------------------------------------------------------
int DialogBox(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc);
// lParamInit reaches the dialog procedure as the lParam of WM_INITDIALOG. The call returns the
// value given to EndDialog, so results should stay clear of -1, which reports failure.
int DialogBoxParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc, LPARAM lParamInit);
// The modal indirect calls take a global memory handle, while CreateDialogIndirect and its Param
// form take a plain pointer to the template.
int DialogBoxIndirect(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc);
int DialogBoxIndirectParam(HINSTANCE hinst, HGLOBAL hglbDlgTemplate, HWND hwndOwner, DLGPROC dlgprc,
                           LPARAM lParamInit);
// A modeless dialog returns at once, so the caller's own message loop has to offer it messages
// through IsDialogMessage; it is closed with DestroyWindow, not EndDialog.
HWND CreateDialog(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc);
HWND CreateDialogParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc, LPARAM lParamInit);
HWND CreateDialogIndirect(HINSTANCE hinst, const void* lpvDlgTmp, HWND hwndOwner, DLGPROC dlgprc);
HWND CreateDialogIndirectParam(HINSTANCE hinst, const void* lpvDlgTmp, HWND hwndOwner, DLGPROC dlgprc,
                               LPARAM lParamInit);
void EndDialog(HWND hwndDlg, int nResult);
LRESULT DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// TRUE means the message has been dealt with and must not be translated or dispatched again.
BOOL IsDialogMessage(HWND hwndDlg, MSG* lpmsg);
HWND GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
// The search wraps around within the group, so a walk has to stop when it comes back to its
// starting control.
HWND GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
DWORD GetDialogBaseUnits(void);
// Converts dialog units in place: a horizontal unit is a quarter and a vertical one an eighth of
// the base character size. With an 8 by 16 base, 40 by 14 units become 80 by 28 pixels.
void MapDialogRect(HWND hwndDlg, RECT* lprc);

void SetDlgItemText(HWND hwndDlg, int idDlgItem, LPCSTR lpsz);
int GetDlgItemText(HWND hwndDlg, int idDlgItem, LPSTR lpsz, int cbMax);
void SetDlgItemInt(HWND hwndDlg, int idDlgItem, UINT uValue, BOOL fSigned);
// A result of 0 can be a real zero or a failure; lpfTranslated tells which. With fSigned set, cast
// the result to int to get negative numbers back.
UINT GetDlgItemInt(HWND hwndDlg, int idDlgItem, BOOL* lpfTranslated, BOOL fSigned);
void CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck);
void CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton, int idCheckButton);
UINT IsDlgButtonChecked(HWND hwndDlg, int idButton);
LRESULT SendDlgItemMessage(HWND hwndDlg, int idDlgItem, UINT uMsg, WPARAM wParam, LPARAM lParam);

// lpszPath is written to as well as read, so it needs a modifiable buffer and not a string
// literal.
int DlgDirList(HWND hwndDlg, LPSTR lpszPath, int idListBox, int idStaticPath, UINT uFileType);
BOOL DlgDirSelect(HWND hwndDlg, LPSTR lpszPath, int idListBox);
BOOL DlgDirSelectEx(HWND hwndDlg, LPSTR lpszPath, int cbPath, int idListBox);
int DlgDirListComboBox(HWND hwndDlg, LPSTR lpszPath, int idComboBox, int idStaticPath, UINT uFileType);
BOOL DlgDirSelectComboBox(HWND hwndDlg, LPSTR lpszPath, int idComboBox);

// ---- Window scroll bars and scroll-bar controls ---------------------------------------------------------
int SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRepaint);
int GetScrollPos(HWND hwnd, int fnBar);
// Giving equal nMin and nMax hides a window's bar instead of leaving one that cannot move.
void SetScrollRange(HWND hwnd, int fnBar, int nMin, int nMax, BOOL fRedraw);
void GetScrollRange(HWND hwnd, int fnBar, LPINT lpnMinPos, LPINT lpnMaxPos);
void ShowScrollBar(HWND hwnd, int fnBar, BOOL fShow);
BOOL EnableScrollBar(HWND hwnd, int fnSBFlags, UINT fuArrowFlags);

}  // extern "C"
