// The Defense panels on their own ("Defense_Panels_Preview" scene, started
// with --scene): the lobby, the charge panel, the car panel, the car hearts,
// the clear screen with sample figures and its ad popup, one after another;
// closing one (its close button or the back key) opens the next, and after
// the last the first comes again. For looking at the panels in every
// language and window size without playing up to them.
#pragma once

#include <string>

#include "engine/objects.h"

namespace defense {

class DEFENSE_PANELS_Preview_Script : public engine::Component {
 public:
  void update() override;

 private:
  void Open_Next();
  int next_ = 0;
  std::string open_name_;  // the panel on screen now
};

void register_defense_preview_components();

}  // namespace defense
