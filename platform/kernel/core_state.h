#pragma once
// The kernel's own state: memory blocks, open files, the drive table, procedure instances and the
// error mode. One per platform, inside kernel::State; the functions of memory.cpp, files.cpp,
// drives.cpp, profile*.cpp and proc_instances.cpp reach it through platform::current().

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/types.h"
#include "platform/core/handle_table.h"
#include "platform/core/host_memory.h"

namespace platform::kernel {

// Storage of one memory block; malloc'ed so that a zero-initialised block can come from calloc, whose
// fresh pages cost nothing until they are touched.
struct BlockStorage {
  std::unique_ptr<uint8_t, HostMemoryFree> bytes;  // the deleter keeps the size allocated
  size_t size = 0;
};

struct MemoryBlock {
  BlockStorage storage;
  UINT flags = 0;      // the GMEM_/LMEM_ flags it was allocated with
  unsigned locks = 0;  // lock count, as GlobalFlags reports it in its low byte
};

struct MemoryState {
  HandleTable<MemoryBlock> globals{1, 0xFFF0};
  HandleTable<MemoryBlock> locals{1, 0xFFF0};
  uint64_t budget = uint64_t(1) << 30;  // bytes of all live blocks together
  uint64_t used = 0;
};

struct FileState {
  // DOS handle -> host file descriptor. DOS hands out the lowest free handle from 5 up.
  std::map<int16_t, int> open;
  ~FileState();
};

// The names a host directory held when it was last listed, with what identifies that state of it
// (drives.cpp decides when the listing may stand in for a new one).
struct DirectoryListing {
  uint64_t device = 0, inode = 0;
  int64_t modified_ns = 0, changed_ns = 0;  // the directory's mtime and ctime
  int64_t listed_ns = 0;                    // the wall clock just before it was listed
  std::vector<std::string> names;
};

struct CoreState {
  MemoryState memory;
  FileState files;
  // Host directory of each drive letter A..Z; empty: none. C: falls back to Config::drive_c.
  std::array<std::string, 26> drives;
  std::map<FARPROC, unsigned> proc_instances;  // procedure -> instances made and not freed
  bool fail_proc_instances = false;
  // Profile writes lock a lock file in the directory, as where the directory itself cannot be
  // locked (tests of that path; see profile.cpp).
  bool profile_lock_files = false;
  UINT error_mode = 0;
  std::map<std::string, DirectoryListing> listings;  // by host directory; see drives.cpp
};

}  // namespace platform::kernel
