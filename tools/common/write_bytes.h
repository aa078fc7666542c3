#pragma once
// Writing a generated file in one go, as the picture and sound generators do: the whole byte
// vector, and a failure of the write or of the close counts, so that a full disk is not missed.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tools {

// False when the file cannot be made or not all of `bytes` reach it; the caller says so.
inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace tools
