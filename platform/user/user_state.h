#pragma once
// The USER layer's state, one per platform (see platform/core/platform.h).

#include "platform/user/dialog_state.h"

namespace platform {
class Platform;
namespace user {

struct State {
  explicit State(Platform& p) : platform(p) {}
  Platform& platform;
  DialogState dialogs;  // the dialog manager's part
};

}  // namespace user
}  // namespace platform
