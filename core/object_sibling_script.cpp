#include "core/object_sibling_script.h"

#include "engine/input.h"
#include "engine/world.h"

namespace core {

void OBJECT_SIBLING_Script::OJ_View(engine::GameObject& panel, bool View_Check) {
  if (View_Check) {
    panel.set_as_last_sibling();
  } else {
    panel.set_as_first_sibling();
  }
}

bool OBJECT_SIBLING_Script::ESC_Key_Event(engine::GameObject& panel) {
  if (!ESC_Key_Check()) return false;
  const int64_t frame = world().time().frame_count();
  if (answered_frame_ == frame) return false;
  // Move it to the top; if that changed its place it was not the top one.
  const int before = panel.sibling_index();
  panel.set_as_last_sibling();
  if (panel.sibling_index() != before) {
    panel.set_sibling_index(before);
    return false;
  }
  answered_frame_ = frame;
  return true;
}

bool OBJECT_SIBLING_Script::ESC_Key_Check() const { return engine::input().key_pressed(engine::Key::escape); }

}  // namespace core
