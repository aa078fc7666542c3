// The keyboard as the module asks about it: characters from key presses by the US layout
// (TranslateMessage), and the key state (GetKeyState as of the last message, GetAsyncKeyState now).

#include "platform/user/window_manager_internal.h"

namespace platform::user {
namespace {

struct KeyChars {
  uint8_t vk;
  char plain;
  char shifted;
};

// Keys whose character does not depend on Caps Lock: the US layout's digits and punctuation.
constexpr KeyChars kKeyChars[] = {
    {'0', '0', ')'},         {'1', '1', '!'},      {'2', '2', '@'},         {'3', '3', '#'},
    {'4', '4', '$'},         {'5', '5', '%'},      {'6', '6', '^'},         {'7', '7', '&'},
    {'8', '8', '*'},         {'9', '9', '('},      {VK_SPACE, ' ', ' '},    {VK_RETURN, '\r', '\r'},
    {VK_BACK, '\b', '\b'},   {VK_TAB, '\t', '\t'}, {VK_ESCAPE, 0x1B, 0x1B}, {0xBA, ';', ':'},  // VK_OEM_1
    {0xBB, '=', '+'},                                                                          // VK_OEM_PLUS
    {0xBC, ',', '<'},                                                                          // VK_OEM_COMMA
    {0xBD, '-', '_'},                                                                          // VK_OEM_MINUS
    {0xBE, '.', '>'},   // VK_OEM_PERIOD
    {0xBF, '/', '?'},   // VK_OEM_2
    {0xC0, '`', '~'},   // VK_OEM_3
    {0xDB, '[', '{'},   // VK_OEM_4
    {0xDC, '\\', '|'},  // VK_OEM_5
    {0xDD, ']', '}'},   // VK_OEM_6
    {0xDE, '\'', '"'},  // VK_OEM_7
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},   {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
};

}  // namespace

char character_for_key(UINT vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char>(vk - 'A' + 1);
    return static_cast<char>((shift != caps) ? vk : vk - 'A' + 'a');
  }
  if (ctrl) return 0;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
  for (const KeyChars& k : kKeyChars)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

}  // namespace platform::user

using namespace platform::user;

// Posts WM_CHAR for a WM_KEYDOWN (WM_SYSCHAR for a WM_SYSKEYDOWN) of a key that types a character,
// by the US layout with the Shift, Caps Lock and Ctrl state of that message; TRUE when it posted.
BOOL WINAPI TranslateMessage(const MSG FAR* msg) {
  State& s = state();
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const bool shift = (s.keys[VK_SHIFT] & 0x80) != 0;
  const bool caps = (s.keys[VK_CAPITAL] & 0x01) != 0;
  const bool alt = (s.keys[VK_MENU] & 0x80) != 0;
  const bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0 && !alt;
  if ((s.keys[VK_CONTROL] & 0x80) && alt) return FALSE;  // no AltGr characters on the US layout
  char c = character_for_key(msg->wParam, shift, caps, ctrl);
  if (!c) return FALSE;
  MSG m = *msg;
  m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  m.wParam = static_cast<uint8_t>(c);
  s.posted.push_back(m);
  return TRUE;
}

// The key's state as of the last message taken from the queue: negative while down, bit 0 toggled.
int WINAPI GetKeyState(int virtualKey) {
  uint8_t k = state().keys[virtualKey & 0xFF];
  return static_cast<int16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

// The key's state now: negative while down.
int WINAPI GetAsyncKeyState(int virtualKey) {
  uint8_t k = state().async_keys[virtualKey & 0xFF];
  return (k & 0x80) ? static_cast<int16_t>(0x8000) : 0;
}
