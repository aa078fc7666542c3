#pragma once
// A table of objects reached through 16-bit handles. Handles are handed out round-robin, so a freed
// handle is not soon reused and a stale one is far more likely to fail than to hit a new object.
// Lookups of 0, freed or out-of-range handles give null.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

template <class T>
class HandleTable {
 public:
  // `first` is the lowest handle value handed out; values below it are reserved by the owner.
  explicit HandleTable(uint16_t first = 1, uint16_t last = 0xFFF0)
      : m_first(first), m_last(last), m_next(first) {}

  // Takes ownership; returns 0 when the table is full.
  uint16_t add(std::unique_ptr<T> object) {
    for (uint32_t tries = 0; tries <= static_cast<uint32_t>(m_last - m_first); ++tries) {
      uint16_t h = m_next;
      m_next = (m_next >= m_last) ? m_first : static_cast<uint16_t>(m_next + 1);
      // The slots grow as handles are first handed out: a table that holds a few objects stays small.
      if (h >= m_slots.size())
        m_slots.resize(std::min(std::max(static_cast<size_t>(h) + 1, m_slots.size() * 2),
                                static_cast<size_t>(m_last) + 1));
      if (!m_slots[h]) {
        m_slots[h] = std::move(object);
        ++m_count;
        if (h >= m_end) m_end = static_cast<size_t>(h) + 1;
        return h;
      }
    }
    return 0;
  }

  T* get(uint16_t h) const { return (h < m_first || h >= m_slots.size()) ? nullptr : m_slots[h].get(); }

  std::unique_ptr<T> remove(uint16_t h) {
    if (!get(h)) return nullptr;
    --m_count;
    return std::move(m_slots[h]);
  }

  size_t count() const { return m_count; }

  template <class F>
  void for_each(F&& f) const {
    for (size_t h = m_first; h < m_end; ++h)
      if (m_slots[h]) f(static_cast<uint16_t>(h), *m_slots[h]);
  }

 private:
  uint16_t m_first;
  uint16_t m_last;
  uint16_t m_next;
  size_t m_count = 0;
  size_t m_end = 0;  // one past the highest handle ever handed out: for_each stops there
  std::vector<std::unique_ptr<T>> m_slots;
};

}  // namespace platform
