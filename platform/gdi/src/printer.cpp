// The session's printer: a printer DC draws into a page image (Letter, 150 dots per inch); STARTDOC
// opens a PDF file, NEWFRAME adds the page to it, ENDDOC closes it. The file is the host file the print
// dialog set, else the DC's output when that names a DOS file, else C:\PRINT\<document name>.PDF.
#include <cairo-pdf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <win16/input.h>

#include "gdi_internal.h"

namespace win::gdi {

// Turns drawing on a printer DC into PDF pages. CreateDC gives the DC a white page bitmap and one
// of these records; drawing goes to the bitmap, and Escape runs the job: STARTDOC creates the
// cairo surface, NEWFRAME copies the bitmap to a page and whitens it, ENDDOC or ABORTDOC finishes
// the surface. StartDoc, EndPage, EndDoc and AbortDoc pass through Escape. A non-null pdf means a
// document is open: STARTDOC fails while it is set, the page and end escapes while it is not.
struct Printer {
  std::string output;  // DOS path given to CreateDC, if any
  std::string host_output;  // host path set by printer_set_file; a DOCINFO output replaces it
  cairo_surface_t* pdf = nullptr;
  std::string file;  // host path of the open document
  int pages = 0;
  bool page_dirty = false;
};

namespace {
// One pixel is 72 / 150 = 0.48 PDF points, so 1275 x 1650 pixels make a page of 612 x 792 points.
constexpr int kDpi = 150;
constexpr int kPageW = 1275;  // 8.5 in
constexpr int kPageH = 1650;  // 11 in
std::string& last_file() {
  static std::string s;
  return s;
}

void clear_page(DC* dc) {
  auto& b = dc->target;
  // Cairo needs a flush before its pixels are touched directly and a mark_dirty afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(b->surface);
  for (int y = 0; y < b->height; ++y) std::fill_n(b->row(y), b->width, 0xFFFFFFu);
  cairo_surface_mark_dirty(b->surface);
}

void emit_page(DC* dc) {
  Printer* p = dc->printer.get();
  if (!p->pdf) return;
  cairo_t* cr = cairo_create(p->pdf);
  // Scale first: cairo fixes the source pattern to the coordinate system in force when the source
  // is set.
  cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
  cairo_set_source_surface(cr, dc->target->surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The page must be finished before clear_page whitens the bitmap for the next one.
  cairo_surface_show_page(p->pdf);
  ++p->pages;
  clear_page(dc);
}

// Without a usable output the name is built from the document name: letters, digits, _ and - up to
// the first dot, at most 8 characters. "Sales Report.doc" gives SalesRep.PDF, and a name with
// nothing left gives PRINT.PDF.
std::string doc_file(const std::string& output, const std::string& name) {
  std::string dos = output;
  std::string up = output;
  for (char& c : up) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (dos.empty() || up == "FILE:" || up.rfind("LPT", 0) == 0 || up.rfind("COM", 0) == 0) {
    std::string base;
    for (char c : name) {
      if (c == '.' ) break;
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') base += c;
    }
    if (base.empty()) base = "PRINT";
    if (base.size() > 8) base.resize(8);
    if (auto h = dos_to_host("C:\\PRINT")) {
      std::string cmd = *h;
      ::mkdir(cmd.c_str(), 0777);
    }
    dos = "C:\\PRINT\\" + base + ".PDF";
  }
  auto host = dos_to_host(dos.c_str());
  // An empty string means the DOS path has no host path; STARTDOC then reports SP_ERROR.
  return host ? *host : std::string();
}
}  // namespace

void printer_reset() { last_file().clear(); }

}  // namespace win::gdi

namespace win {
std::string printer_last_file() { return gdi::last_file(); }
bool printer_set_file(HDC hdc, const std::string& host_path) {
  gdi::DC* dc = gdi::dc_get(hdc);
  if (!dc || !dc->printer) return false;
  dc->printer->host_output = host_path;
  return true;
}
}  // namespace win

using namespace win;
using namespace win::gdi;

extern "C" {

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
  if (!driver || lstrcmpi(driver, "DISPLAY") == 0) {
    HDC h = dc_new(DcKind::Window);
    if (DC* dc = dc_get(h)) dc_attach_window(dc, 0, false, nullptr);
    return h;
  }
  HDC h = dc_new(DcKind::Printer);
  DC* dc = dc_get(h);
  if (!dc) return 0;
  bool landscape = false;
  if (init) {
    const DEVMODE* dm = static_cast<const DEVMODE*>(init);
    // The orientation counts only if dmFields says it was filled in. Landscape swaps the sides to
    // 1650 x 1275.
    landscape = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
  }
  dc->target = bitmap_new(landscape ? kPageH : kPageW, landscape ? kPageW : kPageH, false);
  dc->vis = Region(RECT{0, 0, dc->target->width, dc->target->height});
  dc_clip_changed(dc);
  dc->printer = std::make_shared<Printer>();
  dc->printer->output = output ? output : "";
  (void)device;
  clear_page(dc);
  return h;
}

int Escape(HDC hdc, int esc, int in_size, LPCSTR in_data, void* out) {
  DC* dc = dc_get(hdc);
  if (!dc) return SP_ERROR;
  if (dc->kind != DcKind::Printer) return esc == QUERYESCSUPPORT ? 0 : SP_ERROR;
  Printer* p = dc->printer.get();
  switch (esc) {
    case QUERYESCSUPPORT: {
      int what = in_data ? *reinterpret_cast<const int*>(in_data) : 0;
      return (what == NEWFRAME || what == STARTDOC || what == ENDDOC || what == ABORTDOC || what == SETABORTPROC ||
              what == GETPHYSPAGESIZE || what == GETPRINTINGOFFSET || what == QUERYESCSUPPORT)
                 ? 1
                 : 0;
    }
    case STARTDOC: {
      if (p->pdf) return SP_ERROR;
      std::string name = in_data ? std::string(in_data, size_t(std::max(in_size, 0))) : "";
      // in_size may take in the terminating zero or bytes behind it, so the name ends at the first
      // zero.
      if (auto z = name.find('\0'); z != std::string::npos) name.resize(z);
      p->file = p->host_output.empty() ? doc_file(p->output, name) : p->host_output;
      if (p->file.empty()) return SP_ERROR;
      p->pdf = cairo_pdf_surface_create(p->file.c_str(), dc->target->width * 72.0 / kDpi,
                                        dc->target->height * 72.0 / kDpi);
      // Cairo hands back an error surface instead of null, so the status has to be asked. pdf goes
      // back to null, else the next STARTDOC would think a document is open.
      if (cairo_surface_status(p->pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(p->pdf);
        p->pdf = nullptr;
        return SP_ERROR;
      }
      p->pages = 0;
      last_file() = p->file;
      return 1;
    }
    case NEWFRAME:
      if (!p->pdf) return SP_ERROR;
      emit_page(dc);
      return 1;
    case ENDDOC:
    case ABORTDOC:
      if (!p->pdf) return SP_ERROR;
      cairo_surface_finish(p->pdf);
      cairo_surface_destroy(p->pdf);
      p->pdf = nullptr;
      return 1;
    case SETABORTPROC: return 1;
    case GETPHYSPAGESIZE:
      if (out) *static_cast<POINT*>(out) = POINT{dc->target->width, dc->target->height};
      return 1;
    case GETPRINTINGOFFSET:
      if (out) *static_cast<POINT*>(out) = POINT{0, 0};
      return 1;
    default: return 0;
  }
}

// An output named in DOCINFO wins over the print dialog's file. STARTDOC prefers host_output, so
// that must be cleared here.
int StartDoc(HDC hdc, const DOCINFO* di) {
  const char* name = di && di->lpszDocName ? di->lpszDocName : "";
  if (DC* dc = dc_get(hdc); dc && dc->printer && di && di->lpszOutput) {
    dc->printer->output = di->lpszOutput;
    dc->printer->host_output.clear();
  }
  return Escape(hdc, STARTDOC, int(std::strlen(name)), name, nullptr);
}
int EndDoc(HDC hdc) { return Escape(hdc, ENDDOC, 0, nullptr, nullptr); }
// Nothing to prepare: the bitmap is already white, from CreateDC or from the page before.
int StartPage(HDC hdc) { return dc_get(hdc) ? 1 : SP_ERROR; }
int EndPage(HDC hdc) { return Escape(hdc, NEWFRAME, 0, nullptr, nullptr); }
int AbortDoc(HDC hdc) { return Escape(hdc, ABORTDOC, 0, nullptr, nullptr); }
int SetAbortProc(HDC hdc, ABORTPROC) { return dc_get(hdc) ? 1 : SP_ERROR; }

}  // extern "C"
