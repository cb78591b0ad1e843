// Text operations of the edit control: selection, limited insertion, erasing, undo and lines.
#include "edit_model.h"

#include <algorithm>
#include <cctype>

namespace win::user {

void EditModel::set_text(const std::string& text) {
  m_text = text;
  if (!m_multiline) {
    // Either character ends the text, even alone: "ab\ncd" is kept as "ab".
    const size_t end = m_text.find_first_of("\r\n");
    if (end != std::string::npos) m_text.resize(end);
  }
  m_anchor = m_caret = 0;
  m_can_undo = false;
  m_modified = false;
}

void EditModel::set_sel(size_t start, size_t end) {
  m_anchor = std::min(start, m_text.size());
  m_caret = std::min(end, m_text.size());
}

void EditModel::move_caret(size_t pos, bool extend) {
  m_caret = std::min(pos, m_text.size());
  if (!extend) m_anchor = m_caret;
}

// Keeps a single snapshot, so it must run before m_text changes, and each call overwrites the one
// before.
void EditModel::save_undo() {
  m_undo_text = m_text;
  m_undo_anchor = m_anchor;
  m_undo_caret = m_caret;
  m_can_undo = true;
}

bool EditModel::replace_selection(const std::string& in, bool* truncated) {
  if (truncated) *truncated = false;
  std::string s = in;
  if (!m_multiline) {
    const size_t end = s.find_first_of("\r\n");
    if (end != std::string::npos) s.resize(end);
  }
  const size_t start = sel_start();
  const size_t removed = sel_end() - start;
  // Room is what the limit leaves once the selection is gone: limit 10, 8 characters, 3 selected
  // gives 10 - 5 = 5. The comparison comes first because the text can already exceed the limit
  // (set_text and set_limit don't trim it), and the unsigned difference would wrap.
  const size_t room = m_limit > m_text.size() - removed ? m_limit - (m_text.size() - removed) : 0;
  if (s.size() > room) {
    s.resize(room);
    // Never split a CR LF pair at the limit.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (truncated) *truncated = true;
  }
  // Typing into a full text with nothing selected ends here: truncated is already true, but the
  // earlier undo snapshot and the modify flag stay untouched.
  if (s.empty() && removed == 0) return false;
  save_undo();
  m_text.replace(start, removed, s);
  m_anchor = m_caret = start + s.size();
  m_modified = true;
  return true;
}

bool EditModel::erase_back() {
  if (has_selection()) return replace_selection("");
  if (m_caret == 0) return false;
  size_t from = m_caret - 1;
  // With the caret at 4 in "ab\r\n", from goes from 3 to 2, so both characters of the line end go
  // together.
  if (from > 0 && m_text[from] == '\n' && m_text[from - 1] == '\r') --from;
  // Erasing selects the range and replaces it with nothing. save_undo records this selection, so
  // undo brings the erased character back selected.
  m_anchor = from;
  return replace_selection("");
}

bool EditModel::erase_forward() {
  if (has_selection()) return replace_selection("");
  if (m_caret >= m_text.size()) return false;
  size_t to = m_caret + 1;
  if (m_text[m_caret] == '\r' && to < m_text.size() && m_text[to] == '\n') ++to;
  m_anchor = to;
  return replace_selection("");
}

bool EditModel::undo() {
  if (!m_can_undo) return false;
  // Swapping keeps the undone state as the new snapshot, and m_can_undo stays true, so a second
  // undo redoes the change.
  std::swap(m_text, m_undo_text);
  std::swap(m_anchor, m_undo_anchor);
  std::swap(m_caret, m_undo_caret);
  m_anchor = std::min(m_anchor, m_text.size());
  m_caret = std::min(m_caret, m_text.size());
  m_modified = true;
  return true;
}

int EditModel::line_count() const {
  if (!m_multiline) return 1;
  int n = 1;
  // Written as i + 1 < size because size - 1 would wrap on an empty text. A closing CR LF opens an
  // empty last line: "a\r\n" counts 2.
  for (size_t i = 0; i + 1 < m_text.size(); ++i)
    if (m_text[i] == '\r' && m_text[i + 1] == '\n') ++n;
  return n;
}

size_t EditModel::line_index(int line) const {
  if (line < 0) return std::string::npos;
  size_t pos = 0;
  for (int l = 0; l < line; ++l) {
    const size_t e = m_text.find("\r\n", pos);
    if (e == std::string::npos || !m_multiline) return std::string::npos;
    pos = e + 2;
  }
  return pos;
}

int EditModel::line_from_char(size_t pos) const {
  if (!m_multiline) return 0;
  pos = std::min(pos, m_text.size());
  int line = 0;
  for (size_t i = 0; i + 2 <= pos && i + 1 < m_text.size(); ++i)
    if (m_text[i] == '\r' && m_text[i + 1] == '\n') ++line;
  return line;
}

size_t EditModel::line_length_at(size_t pos) const {
  const size_t start = line_index(line_from_char(pos));
  if (start == std::string::npos) return 0;
  const size_t e = m_multiline ? m_text.find("\r\n", start) : std::string::npos;
  return (e == std::string::npos ? m_text.size() : e) - start;
}

std::string EditModel::line(int l) const {
  const size_t start = line_index(l);
  if (start == std::string::npos) return {};
  return m_text.substr(start, line_length_at(start));
}

namespace {
// The cast matters because isalnum is undefined for negative char values.
bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
}  // namespace

// Skips separators first, then the word, to land on a word's start: in "foo bar", 7 goes to 4 and
// 4 goes to 0.
size_t EditModel::word_left(size_t pos) const {
  pos = std::min(pos, m_text.size());
  while (pos > 0 && !is_word(m_text[pos - 1])) --pos;
  while (pos > 0 && is_word(m_text[pos - 1])) --pos;
  return pos;
}

// The reverse order of word_left, so it too stops at a word's start: in "foo bar", 0 goes to 4.
size_t EditModel::word_right(size_t pos) const {
  pos = std::min(pos, m_text.size());
  while (pos < m_text.size() && is_word(m_text[pos])) ++pos;
  while (pos < m_text.size() && !is_word(m_text[pos])) ++pos;
  return pos;
}

}  // namespace win::user
