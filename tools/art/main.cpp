// larksav-art OUTDIR: writes the saver's pictures into OUTDIR: larksav.ico, wavelark.bmp,
// bouncedib.bmp, LARK.BMP and LKFRACT.BMP. Deterministic: the same bytes on every run.

#include <cstdio>
#include <string>

#include "tools/art/pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: larksav-art OUTDIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  std::vector<bool> mask;
  const art::IndexedImage icon = art::make_icon(mask);
  bool ok = art::write_file(dir + "larksav.ico", art::encode_icon_file(icon, mask));
  ok = ok && art::write_file(dir + "wavelark.bmp", art::encode_dib_file(art::make_wavelark()));
  ok = ok && art::write_file(dir + "bouncedib.bmp", art::encode_dib_file(art::make_bouncedib()));
  ok = ok && art::write_file(dir + "LARK.BMP", art::encode_dib_file(art::make_lark_logo()));
  ok = ok && art::write_file(dir + "LKFRACT.BMP", art::encode_dib_file(art::make_fractal()));
  return ok ? 0 : 1;
}
