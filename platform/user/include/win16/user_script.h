// Test hooks of the user layer: scripted answers for modal dialogs, pop-up menus and the common
// dialogs, and records of what was shown. A session without scripts shows everything for real.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <win16/types.h>

namespace win {

// ---- Modal dialogs (DialogBox, drawn message boxes, common dialogs) -----------------------------------
// A script gets the dialog after WM_INITDIALOG, shown and with its focus set. It may drive it (send
// messages, inject input) and end it; when it returns and the dialog has not ended, the modal loop
// runs until something ends it.
using DialogScript = std::function<void(HWND dialog)>;
void dialog_push_script(DialogScript script);  // for the next modal dialog, in order
void dialog_set_handler(DialogScript handler); // for every modal dialog without a pushed script
void dialog_scripts_clear();                   // pushed scripts and the handler

struct DialogRecord {
  std::string caption;
  int result = 0;
};
std::vector<DialogRecord> dialog_records();    // modal dialogs ended, in order
void dialog_records_clear();

// Message boxes become real modal dialogs (driven like any other) instead of the kernel's recorded
// answers. On by default only when the session has a live display.
void msgbox_show_dialogs(bool on);

// ---- Pop-up menus (TrackPopupMenu, menu bars, the system menu) -------------------------------------------
// The next tracked pop-up chooses this command id without being shown (0: dismissed).
void menu_push_choice(UINT id);
// A script gets the pop-up window while it is shown; it may inject a click on an item
// (menu_item_screen_rect) or a key. When it returns, tracking goes on.
using MenuScript = std::function<void(HWND popup, HMENU menu)>;
void menu_push_script(MenuScript script);
void menu_scripts_clear();
// Screen rectangle of item `index` of a shown pop-up window; false when there is none.
bool menu_item_screen_rect(HWND popup, int index, RECT* out);
// Screen rectangle of item `index` of a window's menu bar.
bool menubar_item_screen_rect(HWND hwnd, int index, RECT* out);

// ---- Common dialogs ----------------------------------------------------------------------------------------
// The next GetOpenFileName / GetSaveFileName returns this DOS path (relative paths are taken in the
// dialog's initial directory) without being shown; filedlg_push_cancel makes it return FALSE.
void filedlg_push_answer(const std::string& dos_path);
void filedlg_push_cancel();
// The next PrintDlg answers OK (printing goes to a PDF file on the host) or Cancel without being shown.
void printdlg_push_answer(bool ok);
void commdlg_scripts_clear();

struct FileDialogRecord {
  bool save = false;
  std::string title;
  std::string initial_dir;
  std::string filter;  // the first pattern of the chosen filter
  bool ok = false;
  std::string path;
};
std::vector<FileDialogRecord> filedlg_records();

// Where a printer DC made by PrintDlg writes its pages: a host path of a PDF file. Default
// <session root>/print/print-N.pdf.
void printdlg_set_output(const std::string& host_pdf_path);

}  // namespace win
