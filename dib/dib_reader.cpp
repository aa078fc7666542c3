// The reader follows the DIB file format of Windows 3.x (BITMAPFILEHEADER, BITMAPINFOHEADER or
// BITMAPCOREHEADER, RGBQUAD or RGBTRIPLE colour table, pixel data).

#include "dib/dib_reader.h"

#include <cstddef>
#include <cstring>

namespace {

// Where a header's fields are, read by offset since a header may be either kind (and unaligned).
const size_t kSizeField = offsetof(BITMAPINFOHEADER, biSize);  // the same place in both kinds
const size_t kCoreBitCountField = offsetof(BITMAPCOREHEADER, bcBitCount);
const size_t kInfoBitCountField = offsetof(BITMAPINFOHEADER, biBitCount);
const size_t kInfoColorsUsedField = offsetof(BITMAPINFOHEADER, biClrUsed);

const WORD kFileType = 0x4D42;  // "BM"
const DWORD kInfoHeaderSize = 40;
const DWORD kCoreHeaderSize = 12;
const WORD kLargestColorCount = 16383;  // 4n still fits 16 bits
const UINT kChunk = 32768;
const LONG kCurrentPosition = 1;
const LONG kFileStart = 0;

template <class T>
T ReadField(const void* base, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(base) + offset, sizeof value);
  return value;
}

WORD ColorsForBitCount(WORD bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// The default image size as ReadDibHeader computes it (an unsigned shift), or false when the exact
// size is negative or does not fit in 32 bits: a size that wrapped would allocate less than it reads.
bool DefaultImageSize(LONG width, WORD bitCount, LONG height, DWORD* size) {
  int64_t bits = static_cast<int64_t>(width) * bitCount + 31;
  if (bits < 0 || bits > UINT32_MAX) return false;
  int64_t image = ((bits >> 5) * 4) * static_cast<int64_t>(height);
  if (image < 0 || image > UINT32_MAX) return false;
  *size = static_cast<DWORD>(image);
  return true;
}

bool FitsIn32Bits(uint64_t v) {
  return v <= UINT32_MAX;
}

}  // namespace

WORD DibColorCount(const void* header) {
  if (ReadField<DWORD>(header, kSizeField) == kCoreHeaderSize)
    return ColorsForBitCount(ReadField<WORD>(header, kCoreBitCountField));
  DWORD used = ReadField<DWORD>(header, kInfoColorsUsedField);
  if (used) return LOWORD(used);
  return ColorsForBitCount(ReadField<WORD>(header, kInfoBitCountField));
}

WORD DibColorTableSize(const void* header) {
  WORD perEntry =
      ReadField<DWORD>(header, kSizeField) == kCoreHeaderSize ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD);
  return static_cast<WORD>(DibColorCount(header) * perEntry);
}

HGLOBAL ReadDibHeader(HFILE file) {
  if (file == HFILE_ERROR) return HGLOBAL();
  LONG start = _llseek(file, 0, kCurrentPosition);

  BITMAPFILEHEADER fileHeader;
  if (_lread(file, &fileHeader, sizeof fileHeader) != sizeof fileHeader) return HGLOBAL();
  DWORD offBits = fileHeader.bfOffBits;
  if (fileHeader.bfType != kFileType) {  // no file header: those bytes begin the bitmap header
    offBits = 0;
    _llseek(file, start, kFileStart);
  }

  BITMAPINFOHEADER info;
  if (_lread(file, &info, sizeof info) != sizeof info) return HGLOBAL();
  WORD n = DibColorCount(&info);
  bool core = false;

  switch (LOWORD(info.biSize)) {
    case kCoreHeaderSize: {
      BITMAPCOREHEADER coreHeader;
      std::memcpy(&coreHeader, &info, sizeof coreHeader);
      info.biSize = kInfoHeaderSize;
      info.biWidth = static_cast<int16_t>(coreHeader.bcWidth);
      info.biHeight = static_cast<int16_t>(coreHeader.bcHeight);
      info.biPlanes = coreHeader.bcPlanes;
      info.biBitCount = coreHeader.bcBitCount;
      info.biCompression = 0;
      info.biSizeImage = 0;
      info.biXPelsPerMeter = 0;
      info.biYPelsPerMeter = 0;
      info.biClrUsed = n;
      info.biClrImportant = n;
      // Back to the first byte behind the 12-byte header.
      _llseek(file, -static_cast<LONG>(sizeof info - kCoreHeaderSize), kCurrentPosition);
      core = true;
      break;
    }
    case kInfoHeaderSize:
      break;
    default:
      return HGLOBAL();
  }

  // Counted by the whole 32-bit biClrUsed: the platform's conversion reads as many entries as it
  // says, so a count whose low 16 bits are small but whose value is not would read past the table.
  if (n > kLargestColorCount || info.biClrUsed > kLargestColorCount) return HGLOBAL();
  if (info.biSizeImage == 0 &&
      !DefaultImageSize(info.biWidth, info.biBitCount, info.biHeight, &info.biSizeImage)) {
    return HGLOBAL();
  }
  if (info.biClrUsed == 0) info.biClrUsed = n;
  // The block holds exactly n entries, so its header must count n colours again. It does not when a
  // size field with high bits over 12 was converted from a header whose count went by other fields.
  if (DibColorCount(&info) != n) return HGLOBAL();

  const WORD tableBytes = static_cast<WORD>(4 * n);
  const uint64_t blockBytes = static_cast<uint64_t>(info.biSize) + tableBytes;
  if (!FitsIn32Bits(blockBytes)) return HGLOBAL();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(blockBytes));
  if (!block) return HGLOBAL();
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return HGLOBAL();
  }
  std::memcpy(p, &info, sizeof info);
  BYTE* table = p + info.biSize;

  // A short table is not an error: the entries the file lacks stay zero.
  if (n > 0) {
    if (core) {
      _lread(file, table, static_cast<UINT>(3 * n));
      // Widened in place from the last entry down, so the triples not yet widened stay intact.
      for (int i = n - 1; i >= 0; --i) {
        BYTE blue = table[3 * i], green = table[3 * i + 1], red = table[3 * i + 2];
        table[4 * i] = blue;
        table[4 * i + 1] = green;
        table[4 * i + 2] = red;
        table[4 * i + 3] = 0;
      }
    } else {
      _lread(file, table, tableBytes);
    }
  }

  if (offBits != 0) _llseek(file, static_cast<LONG>(static_cast<DWORD>(start) + offBits), kFileStart);
  GlobalUnlock(block);
  return block;
}

HGLOBAL ReadDibFile(LPCSTR path) {
  OFSTRUCT of{};
  HFILE file = OpenFile(path, &of, OF_READ);
  if (file == HFILE_ERROR) return HGLOBAL();
  HGLOBAL header = ReadDibHeader(file);
  if (!header) {
    _lclose(file);
    return HGLOBAL();
  }
  BITMAPINFOHEADER record{};
  CopyDibHeader(header, &record);

  HGLOBAL result;
  const uint64_t total =
      static_cast<uint64_t>(record.biSize) + DibColorTableSize(&record) + record.biSizeImage;
  if (!FitsIn32Bits(total)) {
    GlobalFree(header);
    result = HGLOBAL();
  } else {
    result = GlobalReAlloc(header, static_cast<DWORD>(total), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!result) GlobalFree(header);
  }

  if (result) {
    BYTE* p = static_cast<BYTE*>(GlobalLock(result));
    if (p) {
      // A pixel part that ends early keeps its zero tail: the read's result is not used.
      BITMAPINFOHEADER* info = reinterpret_cast<BITMAPINFOHEADER*>(p);
      ReadFileChunked(file, p + info->biSize + DibColorTableSize(info), record.biSizeImage);
      GlobalUnlock(result);
    }
  }
  _lclose(file);
  return result;
}

BOOL CopyDibHeader(HGLOBAL block, BITMAPINFOHEADER* record) {
  if (!block) return 0;
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
  if (!p) return 0;
  std::memcpy(record, p, sizeof *record);
  if (record->biSize != kCoreHeaderSize) {
    if (record->biSizeImage == 0) {
      // A signed division, in 32-bit arithmetic.
      int32_t bits = static_cast<int32_t>(static_cast<int64_t>(record->biWidth) * record->biBitCount + 31);
      uint32_t words = static_cast<uint32_t>(bits / 32);
      record->biSizeImage = words * static_cast<uint32_t>(record->biHeight) * 4u;
    }
    if (record->biClrUsed == 0) record->biClrUsed = DibColorCount(record);
  }
  GlobalUnlock(block);
  return 1;
}

DWORD ReadFileChunked(HFILE file, void* buffer, DWORD count) {
  BYTE* p = static_cast<BYTE*>(buffer);
  DWORD remaining = count;
  while (remaining > kChunk) {
    if (_lread(file, p, kChunk) != kChunk) return 0;
    p += kChunk;
    remaining -= kChunk;
  }
  if (_lread(file, p, static_cast<UINT>(remaining)) != remaining) return 0;
  return count;
}
