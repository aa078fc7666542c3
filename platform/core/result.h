#pragma once
// The one shape of an error inside the platform and the tools: a Result<T> holds either a value or a
// message saying what went wrong, in words a user can be shown ("file:line: unterminated string").
// It is a small stand-in for std::expected, which g++ 12 does not have. Nothing of it crosses
// platform/api.h: the API turns a failed Result into Windows' own failure value (0, null, -1).
//
//   Result<Image> load(...) { if (bad) return Error{"truncated header"}; return image; }
//   auto image = load(...); if (!image) report(image.error()); else use(*image);
//
// Result<void> carries only success or a message.

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// What a failed Result carries.
struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::decay_t<T>, Error>, "a Result of an Error would be ambiguous");

 public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok() (asserted: reading a failed Result is a programmer error).
  T& value() & {
    assert(ok());
    return *std::get_if<0>(&m_state);
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&m_state);
  }
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&m_state));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or `fallback` when this failed.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  // The message; only when !ok().
  const std::string& error() const {
    assert(!ok());
    return std::get_if<1>(&m_state)->message;
  }

 private:
  std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error.message)), m_failed(true) {}

  bool ok() const { return !m_failed; }
  explicit operator bool() const { return ok(); }

  const std::string& error() const {
    assert(m_failed);
    return m_error;
  }

 private:
  std::string m_error;
  bool m_failed = false;
};

// The success of a Result<void>, for `return ok();`.
inline Result<void> ok() {
  return {};
}

}  // namespace platform
