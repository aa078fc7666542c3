#pragma once
// The dialog manager's state: dialogs that run, their procedures and results, message boxes, help.

namespace platform::user {

struct DialogState {};

}  // namespace platform::user
