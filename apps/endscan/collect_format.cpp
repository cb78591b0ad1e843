// Collected listing and audit lines to endpoint records (see collect_format.h).
#include "collect_format.h"

#include <netbytes.h>

namespace endscan {

using namespace endpoint;

namespace {

constexpr size_t MAC_CHARS = 17;
constexpr size_t TEXT_START = 20;
constexpr size_t TEXT_CHARS = 80;

bool is_end_of_line(char c) { return c == '\n' || c == '\r'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The audit field each token fills, by token number less one; the time words 18 to 22 are -1.
constexpr std::array<int, AUDIT_TOKENS> TOKEN_FIELDS = {
    AUDIT_MAC,    USER_NAME,    NET_OS,       TRANSPORT,    CPU_TYPE,     CPU_SPEED,  AUDIT_ITEM7,
    CONV_MEMORY,  EXT_MEMORY,   OS_VERSION,   VIDEO_MEMORY, SERIAL_PORTS, PRINTER_PORTS, AUDIT_ITEM14,
    AUDIT_ITEM15, AUDIT_ITEM16, AUDIT_ITEM17, -1,           -1,           -1,         -1,
    -1,           TEXT_MODE,    VIDEO_CARD,   MONITOR,      BIOS,
};
constexpr size_t TIME_FIRST = 17, TIME_LAST = 21;

}  // namespace

bool make_line_record(std::string_view line, uint16_t sequence, LineRecord& record) {
  std::string_view mac = line.substr(0, MAC_CHARS);
  while (!mac.empty() && is_end_of_line(mac.back())) mac.remove_suffix(1);
  if (mac.empty()) return false;
  record.fill(0);
  set_field_text(record.data(), LINE_WIDTHS, LINE_MAC, mac);
  netbytes::put_le16(record.data() + LINE_SEQUENCE_OFFSET, sequence);
  if (line.size() > TEXT_START) set_field_text(record.data(), LINE_WIDTHS, LINE_TEXT, line.substr(TEXT_START, TEXT_CHARS));
  return true;
}

bool make_audit_record(std::string_view line, std::string_view server_name, AuditRecord& record) {
  std::array<std::string_view, AUDIT_TOKENS> tokens;
  size_t count = 0;
  size_t at = 0;
  while (true) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) break;
    size_t end = at;
    while (end < line.size() && !is_blank(line[end])) ++end;
    if (count == AUDIT_TOKENS) return false;
    tokens[count++] = line.substr(at, end - at);
    at = end;
  }
  if (count != AUDIT_TOKENS) return false;
  record.fill(0);
  std::string time;
  for (size_t i = TIME_FIRST; i <= TIME_LAST; ++i) {
    if (i > TIME_FIRST) time += ' ';
    time += tokens[i];
  }
  set_field_text(record.data(), AUDIT_WIDTHS, AUDIT_TIME, time);
  for (size_t i = 0; i < AUDIT_TOKENS; ++i)
    if (TOKEN_FIELDS[i] >= 0) set_field_text(record.data(), AUDIT_WIDTHS, static_cast<size_t>(TOKEN_FIELDS[i]), tokens[i]);
  set_field_text(record.data(), AUDIT_WIDTHS, SERVER_NAME, server_name);
  return true;
}

}  // namespace endscan
