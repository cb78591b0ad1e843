// The text, selection, limit, modify flag and undo of an edit control, apart from its window: what
// the "edit" class's keys and messages do to the text. Lines of a multi-line text end in CR LF.
#pragma once

#include <cstddef>
#include <string>

namespace win::user {

class EditModel {
 public:
  static constexpr size_t kDefaultLimit = 30000;
  static constexpr size_t kMaxLimit = 65535;

  explicit EditModel(bool multiline = false) : m_multiline(multiline) {}

  const std::string& text() const { return m_text; }
  size_t size() const { return m_text.size(); }
  bool multiline() const { return m_multiline; }

  // Replaces the whole text (WM_SETTEXT): the selection goes to the start, undo and the modify flag
  // are cleared. A single-line text stops at its first line end.
  void set_text(const std::string& text);

  // The selection runs from the anchor to the caret (either order).
  size_t sel_start() const { return m_anchor < m_caret ? m_anchor : m_caret; }
  size_t sel_end() const { return m_anchor < m_caret ? m_caret : m_anchor; }
  size_t caret() const { return m_caret; }
  size_t anchor() const { return m_anchor; }
  bool has_selection() const { return m_anchor != m_caret; }
  std::string selected_text() const { return m_text.substr(sel_start(), sel_end() - sel_start()); }
  // Positions beyond the text mean its end; the caret goes to `end`.
  void set_sel(size_t start, size_t end);
  // Moves the caret to pos; with extend the anchor stays (a shift-arrow), else both move.
  void move_caret(size_t pos, bool extend);

  // Replaces the selection with s as typing or EM_REPLACESEL does. Text beyond the limit is cut off
  // (truncated is set when anything was lost). Returns false when nothing changed.
  bool replace_selection(const std::string& s, bool* truncated = nullptr);
  // Backspace and Delete: the selection, else the character (a CR LF pair as one) before or after.
  bool erase_back();
  bool erase_forward();

  size_t limit() const { return m_limit; }
  void set_limit(size_t limit) { m_limit = limit == 0 || limit > kMaxLimit ? kMaxLimit : limit; }
  bool modified() const { return m_modified; }
  void set_modified(bool on) { m_modified = on; }

  bool can_undo() const { return m_can_undo; }
  // Puts back the text before the last change; the change becomes the one to undo (as Windows does).
  bool undo();
  void empty_undo() { m_can_undo = false; }

  // ---- Lines ----
  int line_count() const;
  size_t line_index(int line) const;     // first character of a line; npos beyond the last
  size_t line_length_at(size_t pos) const;  // length of the line holding pos, without its CR LF
  int line_from_char(size_t pos) const;
  std::string line(int line) const;

  // Word-wise movement for Ctrl+arrows.
  size_t word_left(size_t pos) const;
  size_t word_right(size_t pos) const;

 private:
  void save_undo();

  bool m_multiline;
  std::string m_text;
  size_t m_anchor = 0;
  size_t m_caret = 0;
  size_t m_limit = kDefaultLimit;
  bool m_modified = false;
  bool m_can_undo = false;
  std::string m_undo_text;
  size_t m_undo_anchor = 0;
  size_t m_undo_caret = 0;
};

}  // namespace win::user
