/*
 * Fills a folder with the companion files it lacks, unpacking each from a gzip resource of the
 * running executable. For each table entry, the resource is inflated wholly into memory and then
 * handed to the file writer, so a damaged stream never reaches the disk. A failure is traced and
 * remembered while the remaining entries are still tried.
 */
#include "platform/windows/host/companion_files.h"

#include <windows.h>
#include <zlib.h>

#include <vector>

#include "platform/windows/companion_ids.h"
#include "platform/windows/host/scene.h"

namespace larksav_windows {
namespace {

struct Companion {
  int resource;
  const char* file;
};

const Companion kCompanions[] = {
    {IDR_COMPANION_LOGO, "LARK.BMP"},
    {IDR_COMPANION_FRACTAL, "LKFRACT.BMP"},
    {IDR_COMPANION_SOUNDS, "ZIVIRUR.DLL"},
    {IDR_COMPANION_HELP, "control.hlp"},
};

// The largest file that rides along (the fractal is 3.7 MB): anything bigger is a broken resource.
const size_t kMaxCompanionSize = 16u << 20;

bool inflate_gzip(const unsigned char* data, size_t size, std::vector<unsigned char>* out) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib accept only a gzip wrapper and check its trailer.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  int status = Z_OK;
  unsigned char chunk[65536];
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    // Only the filled part of the chunk is kept: with 65000 bytes of room left, 536 are appended.
    out->insert(out->end(), chunk, chunk + (sizeof chunk - z.avail_out));
    // Replaces even Z_STREAM_END, so an oversized result fails although its stream was complete.
    if (out->size() > kMaxCompanionSize) status = Z_MEM_ERROR;
  }
  inflateEnd(&z);
  // Truncated input ends in Z_BUF_ERROR, hence false.
  return status == Z_STREAM_END;
}

// Written beside, then moved into place: a start that is cut short leaves no half file behind.
bool write_new_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::string temporary = path + ".new";
  // CREATE_ALWAYS empties a temporary file left by an earlier interrupted start.
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // Closed even after a failed write, and before the move, because the handle shares no access.
  ok = CloseHandle(file) && ok;
  // MoveFileEx without MOVEFILE_REPLACE_EXISTING: a file that appeared meanwhile is kept.
  if (ok) ok = MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temporary.c_str());
  // A failed move still counts as success if the target now exists.
  return ok || GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool install_companion_files(const std::string& folder) {
  bool all = true;
  for (const Companion& c : kCompanions) {
    std::string path = folder + "\\" + c.file;
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(c.resource), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    std::vector<unsigned char> bytes;
    bool ok = data &&
              inflate_gzip(static_cast<const unsigned char*>(data), SizeofResource(nullptr, found), &bytes) &&
              write_new_file(path, bytes);
    trace("companion file=\"%s\" written=%d", c.file, ok ? 1 : 0);
    all = all && ok;
  }
  return all;
}

}  // namespace larksav_windows
