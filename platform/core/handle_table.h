#pragma once
// A table of objects reached through 16-bit handles. A freed handle waits behind `kQuarantine` other
// freed ones before it is handed out again, so a stale one is far more likely to fail than to hit a
// new object; and the table grows with the objects alive at once, never with how many were ever made
// (a saver that runs for days keeps creating and destroying dialogs, DCs and blocks). Lookups of 0,
// freed or out-of-range handles give null.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

template <class T>
class HandleTable {
 public:
  // `first` is the lowest handle value handed out; values below it are reserved by the owner.
  static constexpr size_t kQuarantine = 256;

  explicit HandleTable(uint16_t first = 1, uint16_t last = 0xFFF0)
      : m_first(first), m_last(last), m_next(first) {}

  // Takes ownership; returns 0 when the table is full.
  uint16_t add(std::unique_ptr<T> object) {
    uint16_t h = 0;
    if (m_freed.size() > kQuarantine || (m_fresh_gone && !m_freed.empty())) {
      h = m_freed.front();  // the handle freed longest ago
      m_freed.pop_front();
    } else if (!m_fresh_gone) {
      h = m_next;
      if (m_next >= m_last)
        m_fresh_gone = true;
      else
        ++m_next;
      // The slots grow as handles are first handed out: a table that holds a few objects stays small.
      if (h >= m_slots.size())
        m_slots.resize(std::min(std::max(static_cast<size_t>(h) + 1, m_slots.size() * 2),
                                static_cast<size_t>(m_last) + 1));
    } else {
      return 0;
    }
    m_slots[h] = std::move(object);
    ++m_count;
    if (h >= m_end) m_end = static_cast<size_t>(h) + 1;
    return h;
  }

  T* get(uint16_t h) const { return (h < m_first || h >= m_slots.size()) ? nullptr : m_slots[h].get(); }

  std::unique_ptr<T> remove(uint16_t h) {
    if (!get(h)) return nullptr;
    --m_count;
    m_freed.push_back(h);
    return std::move(m_slots[h]);
  }

  size_t count() const { return m_count; }
  // How many handles the table has room for now: what lives at once, and the freed ones waiting.
  size_t span() const { return m_slots.size(); }

  template <class F>
  void for_each(F&& f) const {
    for (size_t h = m_first; h < m_end; ++h)
      if (m_slots[h]) f(static_cast<uint16_t>(h), *m_slots[h]);
  }

 private:
  uint16_t m_first;
  uint16_t m_last;
  uint16_t m_next;               // the next handle never handed out
  bool m_fresh_gone = false;     // every handle of the range has been handed out once
  std::deque<uint16_t> m_freed;  // freed handles, the oldest first
  size_t m_count = 0;
  size_t m_end = 0;  // one past the highest handle ever handed out: for_each stops there
  std::vector<std::unique_ptr<T>> m_slots;
};

}  // namespace platform
