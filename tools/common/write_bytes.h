#pragma once
// Writing a generated file in one go, as the picture and sound generators do: the whole byte
// vector, and a failure of the write or of the close counts, so that a full disk is not missed.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace tools {

// Fails with "cannot write PATH: reason" when the file cannot be made or not all of `bytes` reach it.
inline platform::Result<void> write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  auto failure = [&](int error) {
    return platform::Error{"cannot write " + path + ": " + std::strerror(error)};
  };
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return failure(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int write_error = errno;
  if (std::fclose(f) != 0) return failure(errno);
  if (!written) return failure(write_error);
  return platform::ok();
}

}  // namespace tools
