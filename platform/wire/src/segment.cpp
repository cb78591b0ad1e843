// Stand-in wire: the in-process segment (see segment.h).
#include "wire/segment.h"

#include <algorithm>
#include <map>

namespace wire {

namespace {
constexpr size_t MAX_DELIVERIES_PER_CALL = 100000;  // bounds a pair of stations that answer each other forever

// Never destroyed: a process that ends without ending its session still has the session's PC (a
// static of another library) detach from its segment while the statics go.
std::map<std::string, std::unique_ptr<Segment>>& registry() {
  static auto* segments = new std::map<std::string, std::unique_ptr<Segment>>;
  return *segments;
}
}  // namespace

void Station::send(std::span<const uint8_t> frame) { m_segment.put(m_id, m_name, frame); }

Segment::Segment(std::string name, Medium medium, ClockFn clock)
    : m_name(std::move(name)), m_medium(medium), m_clock(std::move(clock)) {}

Segment::~Segment() = default;

Station& Segment::attach(std::string name) {
  m_stations.push_back(std::unique_ptr<Station>(new Station(*this, std::move(name), m_next_id++)));
  return *m_stations.back();
}

void Segment::detach(Station& station) {
  std::erase_if(m_stations, [&station](const auto& s) { return s.get() == &station; });
}

void Segment::set_loss(double probability, uint32_t seed) {
  m_loss = probability;
  m_random.seed(seed);
}

void Segment::inject(std::span<const uint8_t> frame, const std::string& from) { put(0, from, frame); }

void Segment::put(int from, const std::string& from_name, std::span<const uint8_t> bytes) {
  Frame frame(bytes.begin(), bytes.end());
  if (m_medium == Medium::Ethernet) {
    if (frame.size() < ETHERNET_HEADER) {
      ++m_stats.malformed;
      return;
    }
    if (frame.size() < ETHERNET_MIN_FRAME) frame.resize(ETHERNET_MIN_FRAME, 0);  // the sender's MAC pads
  } else if (!parse_token_ring(frame)) {
    ++m_stats.malformed;
    return;
  }
  ++m_stats.sent;
  const uint32_t t = now();
  if (m_capturing) m_captured.push_back({t, from_name, frame});
  if (m_lose_next > 0) {
    --m_lose_next;
    ++m_stats.lost;
    return;
  }
  if (m_loss > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < m_loss) {
    ++m_stats.lost;
    return;
  }
  int copies = 1;
  if (m_duplicate_next > 0) {
    --m_duplicate_next;
    ++m_stats.duplicated;
    copies = 2;
  }
  const uint32_t due = t + m_delay_ms;
  for (int i = 0; i < copies; ++i) {
    // Keep the queue in order of due time; equal times keep their sending order.
    auto at = std::find_if(m_queue.begin(), m_queue.end(),
                           [due](const InFlight& f) { return static_cast<int32_t>(f.due - due) > 0; });
    m_queue.insert(at, InFlight{due, from, frame});
  }
  if (m_on_queued) m_on_queued();
}

size_t Segment::deliver() {
  if (m_delivering) return 0;  // a receiver that calls deliver() again gets nothing: no re-entry
  m_delivering = true;
  size_t handed = 0;
  while (!m_queue.empty() && handed < MAX_DELIVERIES_PER_CALL) {
    if (static_cast<int32_t>(m_queue.front().due - now()) > 0) break;
    InFlight f = std::move(m_queue.front());
    m_queue.pop_front();
    // Stations may attach or detach while frames are handed over: collect the receivers first.
    std::vector<int> ids;
    for (const auto& s : m_stations)
      if (s->m_id != f.from) ids.push_back(s->m_id);
    for (int id : ids) {
      auto it = std::find_if(m_stations.begin(), m_stations.end(), [id](const auto& s) { return s->m_id == id; });
      if (it == m_stations.end() || !(*it)->m_receiver) continue;
      auto receiver = (*it)->m_receiver;
      ++m_stats.delivered;
      ++handed;
      receiver(f.frame);
    }
  }
  m_delivering = false;
  return handed;
}

Segment& named_segment(const std::string& name, Medium medium) {
  auto& segments = registry();
  auto it = segments.find(name);
  if (it == segments.end()) it = segments.emplace(name, std::make_unique<Segment>(name, medium)).first;
  return *it->second;
}

void clear_named_segments() { registry().clear(); }

}  // namespace wire
