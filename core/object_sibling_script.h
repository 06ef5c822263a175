// The back-key rule of the panel stack: panels are stacked on the scene's
// canvas in sibling order (the last sibling draws on top), and only the
// top-most panel answers the device's back key.
//
// One press is answered once: several fixed steps can run in one frame, and
// a panel that closes on the back key stays a sibling until the end of the
// frame, so the panel under it cannot answer the same press.
#pragma once

#include <cstdint>

#include "core/service.h"
#include "engine/objects.h"

namespace core {

class OBJECT_SIBLING_Script : public engine::Component, public Service<OBJECT_SIBLING_Script> {
 public:
  static constexpr const char* kObjectName = "Object_Sibling_Script";

  // true: to the last sibling position (on top); false: to the first.
  void OJ_View(engine::GameObject& OJ_Transform, bool View_Check);
  // True only in the frame the back key went down, only for the top-most
  // sibling, and only for the first panel that asks in that frame.
  bool ESC_Key_Event(engine::GameObject& OJ_Transform);
  // The back key went down this frame.
  bool ESC_Key_Check() const;

 private:
  int64_t answered_frame_ = -1;  // the frame whose press a panel already took
};

}  // namespace core
