// A reload the player cannot pay for in a stage. The HUD says "Empty Coin";
// so that a player short of coins is never left with a dead weapon and a
// stage that cannot be won, the stage also opens the coin-shortage popup,
// whose rewarded ad pays enough for a run of reloads. The stage is paused
// while the popup (and the ad over it) is up, exactly as under the options
// panel: the pause ends when the popup goes. A "no" leaves the weapon empty
// and the stage playable (the other weapon, the air strike); the offer then
// comes back only when the player asks for a reload with the reload button.
#include <algorithm>

#include "combat/gameplay_script.h"
#include "combat/stage_helpers.h"
#include "engine/log.h"

namespace combat {

using stage::Record;

void GAMEPLAY_Script::Coin_Shortage_Event(int magazine_price, bool asked) {
  if (GamePlay_State_Now != GAMEPLAY_STATE::GAME_PLAY) return;
  const STAGE_Mode::Reload_Wallet wallet = Mode->Coin_Shortage_Wallet();
  if (!wallet.coins) return;
  if (Coin_Shortage_Declined && !asked) return;
  const int before = Record().*wallet.coins;
  const int value = std::max(kShortage_Ad_Coin_Min, kShortage_Ad_Magazines * std::max(0, magazine_price));
  engine::Ref<GAMEPLAY_Script> self(this);
  engine::GameObject* panel = core::Link_Script::i().Stage_Coin_Shortage_Panel(
      wallet.popup_kind, value, [self, before, coins = wallet.coins] {
        GAMEPLAY_Script* s = self.get();
        if (!s) return;
        s->Coin_Shortage_Declined = Record().*coins <= before;
      });
  if (!panel) {
    if (Logged_Once_.insert("coin shortage panel").second)
      engine::log::warn("the coin-shortage popup could not be opened; the stage goes on");
    return;
  }
  engine::log::info("stage {}: a reload of {} coins is short; the coin-shortage popup offers {}", Now_Stage_Index,
                    magazine_price, value);
  world().time().set_time_scale(0.0f);
  if (GamePlay_UI_Script) GamePlay_UI_Script->Aim_View(false);
  // The pause lasts as long as its panel (GAME_PAUSE resumes when it is gone).
  Option_Panel_OJ = panel;
  Pause_From_Option_ = true;
  GamePlay_State_Now = GAMEPLAY_STATE::GAME_PAUSE;
}

}  // namespace combat
