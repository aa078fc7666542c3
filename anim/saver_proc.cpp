// The saver window's procedure: it acquires the pictures, palette, sound clips and timer at creation,
// runs one tick of motion, sound and drawing per timer message, and releases everything at the end.
// Every message then goes on to the default behaviour, except a refused creation and the erase.

#include "anim/anim_internal.h"
#include "anim/frame_drawing.h"
#include "anim/motion.h"
#include "anim/sound_clips.h"
#include "config/settings.h"
#include "dib/image_loading.h"
#include "frame/entry.h"
#include "frame/exports.h"
#include "frame/saver_default_proc.h"

SaverResources Resources;

namespace {

const UINT kAnimationTimer = 200;

MotionState Motion;

BOOL TripOut() {
  return SaverSettings.TripOut != 0;
}

// Selects the palette in use into `dc` in the foreground and realizes it; gives what it replaced.
HPALETTE UsePalette(HDC dc) {
  HPALETTE replaced = SelectPalette(dc, Resources.palette, FALSE);
  RealizePalette(dc);
  return replaced;
}

void BitmapSize(HBITMAP bitmap, int16_t* width, int16_t* height) {
  BITMAP bm{};
  if (bitmap && GetObject(bitmap, sizeof bm, &bm)) {
    *width = bm.bmWidth;
    *height = bm.bmHeight;
  }
}

// The fractal, the memory DC that holds it and the work DC where trip-out frames are composed.
// None of the DCs or the work bitmap is tested: a missing one makes the ticks draw nothing.
BOOL LoadFractal() {
  if (!LoadImageFile(SaverSettings.FractalFile, &Resources.fractalBitmap, &Resources.palette)) return FALSE;
  Resources.replacedPalette = UsePalette(Resources.windowDc);
  Resources.fractalDc = CreateCompatibleDC(Resources.windowDc);
  UsePalette(Resources.fractalDc);
  SelectObject(Resources.fractalDc, Resources.fractalBitmap);
  int16_t width = 0, height = 0;
  BitmapSize(Resources.fractalBitmap, &width, &height);
  Resources.workDc = CreateCompatibleDC(Resources.windowDc);
  Resources.workBitmap = CreateCompatibleBitmap(Resources.fractalDc, width, height);
  UsePalette(Resources.workDc);
  Resources.workDcSaved = SelectObject(Resources.workDc, Resources.workBitmap);
  return TRUE;
}

// A protected saver is a screen lock, so a picture that did not load (it has shown its message)
// leaves the screen covered and black, with nothing drawn, until the password; only an unprotected
// saver refuses its creation. The flag is the one read with the settings as the window was created,
// the protection in force when the saver started: a file harmed since then cannot lower it, and a
// file that has lowered it since lets the first key end the saver all the same.
BOOL KeepLockedWithoutPicture() {
  return SaverSettings.PWProtected != 0;
}

// 0 to go on, -1 to refuse the creation (a picture that did not load has shown its message).
LRESULT CreateSaver(HWND window) {
  Resources.windowDc = GetDC(window);
  LoadSaverStrings();
  LoadSettings();
  Motion.gravity = SaverSettings.Gravity;
  ScaleForScreen(&Motion, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)));

  if (TripOut()) {
    if (!Resources.shapeBitmap) Resources.shapeBitmap = LoadBitmap(ModuleInstance, "BounceDIB");
  } else {
    if (LoadImageFile(SaverSettings.LogoFile, &Resources.shapeBitmap, &Resources.palette))
      Resources.replacedPalette = UsePalette(Resources.windowDc);
    else if (!KeepLockedWithoutPicture())
      return -1;
  }
  BitmapSize(Resources.shapeBitmap, &Motion.width, &Motion.height);

  // Without the fractal the work DC stays missing, and trip-out ticks draw nothing.
  if (TripOut() && !Resources.fractalBitmap) {
    if (!LoadFractal() && !KeepLockedWithoutPicture()) return -1;
  }

  LoadSoundClips();
  SeedRandom(LOWORD(GetTickCount()));
  Resources.timerSet = SetTimer(window, kAnimationTimer, SaverSettings.Speed, nullptr);
  Motion.x = 0;
  Motion.y = 0;
  return 0;
}

void SaverTick(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT previous{};
  BOOL struckTop = AdvanceMotion(&Motion, &client, &previous);
  if (struckTop) PlayRandomClip();
  DrawFrame(&Resources, &Motion, previous, TripOut());
}

// Memory DCs go before the bitmaps they hold; the sound stops before its memory goes.
void DestroySaver(HWND window) {
  if (Resources.shapeBitmap) DeleteObject(Resources.shapeBitmap);
  if (Resources.timerSet) KillTimer(window, kAnimationTimer);
  if (Resources.workDc) DeleteDC(Resources.workDc);
  if (Resources.workBitmap) DeleteObject(Resources.workBitmap);
  if (Resources.fractalDc) DeleteDC(Resources.fractalDc);
  if (Resources.fractalBitmap) DeleteObject(Resources.fractalBitmap);
  ReleaseSoundClips();
  if (Resources.replacedPalette) SelectPalette(Resources.windowDc, Resources.replacedPalette, FALSE);
  if (Resources.windowDc) ReleaseDC(window, Resources.windowDc);
  ReleaseImageHandles(nullptr, nullptr, &Resources.palette);
}

}  // namespace

LRESULT CALLBACK SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (CreateSaver(window) == -1) return -1;
      break;
    case WM_TIMER:  // whatever the timer's id
      SaverTick(window);
      break;
    case WM_DESTROY:
      DestroySaver(window);
      break;
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      FillRect(HDC(wParam), &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
      return 0;
    }
    case WM_PALETTECHANGED:
      UsePalette(Resources.windowDc);
      break;
    default:
      break;
  }
  return SaverDefaultProc(window, message, wParam, lParam);
}

const MotionState& SaverMotionForTest() {
  return Motion;
}

void ResetAnimStateForTest() {
  Resources = SaverResources{};
  Motion = MotionState{};
  SeedRandom(0);
  ResetSoundClipsForTest();
}
