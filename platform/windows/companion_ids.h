#pragma once
// The RCDATA resources of larksav.scr that carry the companion files, gzip-compressed
// (larksav_windows.rc and host/companion_files.cpp).

#define IDR_COMPANION_LOGO 201
#define IDR_COMPANION_FRACTAL 202
#define IDR_COMPANION_SOUNDS 203
#define IDR_COMPANION_HELP 204
