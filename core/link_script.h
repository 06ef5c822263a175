// The game hub: one object that lives as long as the application, reached
// from everywhere through Link_Script::i(). It owns the start-up order of
// the long-lived services, the real-time timer that refills hit points, the
// cached loading of templates and interface sprites, the panel openers,
// scene changes, the loading spinner, number formatting, the resolution
// setting, collision-layer numbers, vibration, and the player's current
// choice of mode, stage and difficulty carried from scene to scene.
//
// Index: delegates and enumerations; Link_Script (fields, operations, panel
// openers, UpdateHP, resolution); the small shared components.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "core/localize.h"
#include "core/service.h"
#include "data/enums.h"
#include "engine/objects.h"
#include "engine/resources.h"
#include "engine/routines.h"
#include "save/save_game_data.h"

namespace core {

// --- Callbacks -------------------------------------------------------------------------

using Delegate_Void = std::function<void()>;
using Delegate_String = std::function<void(const std::string& Parameter_String)>;
using Delegate_Int = std::function<void(int Parameter_Int)>;
using Delegate_Bool = std::function<void(bool Parameter_Bool)>;
using Delegate_Long = std::function<void(int64_t Parameter_Long)>;
// Panels report their exit choice as an enumeration value.
using Delegate_Object = std::function<void(int Parameter_Object)>;

// --- Hub enumerations --------------------------------------------------------------------

enum class GAME_MODE : int { SCENARIO = 0, BONUS = 1, DEFENSE = 2, TEST = 3 };
enum class MAIN_MENU_OPEN_TYPE : int { MAIN_MENU_UI = 0, SCENARIO_UI = 1, BONUS_UI = 2, DEFENSE_UI = 3 };
enum class AD_MAINMENU_OPEN_TAP : int { LOBBY = 0, STORE = 1, UPGRADE = 2 };
enum class STRING_FORMAT : int { INTEGER_COMMA = 0, INTEGER_ZERO_1 = 1, INTEGER_ZERO_2 = 2, FLOAT_1 = 3, FLOAT_2 = 4, FLOAT_3 = 5 };
enum class SPRITE_FILE : int { MAINMENU_UI = 0, GAME_UI = 1, WEAPON_UI = 2 };
enum class DEFINE_OS : int { ANDROID = 0, IOS = 1, OTHER = 2 };
enum class DEFINE_DEVICE : int { DEVELOPMENT_HOST = 0, DEVICE = 1 };

using data::STAGE_DIFFICULTY;

// A sprite from one of the interface sprite sheets: the name an Image shows
// ("8_UI_Img_Prefab/UI/Heart"); empty when the sheet has no such sprite.
struct Sprite {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
};

// Collision layers by name, the numbers the scenes use.
namespace layers {
int NameToLayer(std::string_view name);  // -1 when there is no such layer
}

class Link_Script : public engine::Component, public Service<Link_Script> {
 public:
  static constexpr const char* kObjectName = "Link_Script";

  // --- State kept across scenes -------------------------------------------------------
  bool Debug_Check = true;
  std::map<std::string, Sprite> Thumbnail_Img, Sprite_UI_Img, Weapon_UI_Img, Image_UI_Img;
  int DEVICE_Original_Width = 0, DEVICE_Original_Height = 0;
  int Player_Layer = 0, Weapon_Layer = 0, Zombie_Layer = 0, Zombie_Die_Layer = 0;
  int Player_Except_Layer = ~0;
  GAME_MODE Game_Mode = GAME_MODE::SCENARIO;
  AD_MAINMENU_OPEN_TAP AD_Tap = AD_MAINMENU_OPEN_TAP::LOBBY;
  int Now_Stage_Index = 0, Now_Defense_Index = 0;
  int Scenario_Last_Play_Stage_Index = 0, Defense_Last_Play_Stage_Index = 0;
  MAIN_MENU_OPEN_TYPE MainMenu_Open_Type = MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI;
  bool Attendance_Panel_First_View_Check = false;
  static constexpr double TimeStamp = 0.2;  // [Units: s of real time] tick of the hub timer
  // While progress is unsaved the save is tried again this often.
  static constexpr double Save_Retry_Time = 5.0;  // [Units: s of real time]
  static constexpr int Save_Failed_Text_Key = 2301;
  static constexpr int Save_Restored_Text_Key = 2302;
  // The popup that tells the player progress cannot be stored is owed.
  bool Save_Failed_Notice_Due = false;
  // The popup that tells the player a damaged record gave way to its last good copy.
  bool Save_Restored_Notice_Due = false;
  // Those two popups while open: they stay in front of whatever opens after
  // them (the start screen's consent dialog, gauge and touch button, a lobby
  // panel), so the player reads them first and the back key closes them first.
  engine::Ref<engine::GameObject> Save_Restored_Notice, Save_Failed_Notice;
  void Keep_Save_Notices_In_Front();
  int Scene_Img_Count = 0;
  bool Clear_Difficulty_Check = false, Defense_Difficulty_Check = false;
  // What the last Defense clear paid, for its result panel to count up:
  // {"Stage", "Difficulty", "First_Clear", "Basic", "Star": [3], "Star_Earned": [3],
  //  "Total" (COIN2), "Exp"}. The stage pays before the panel opens.
  engine::Json Defense_Result_Paid = engine::Json::object();
  STAGE_DIFFICULTY Current_Stage_Difficulty = STAGE_DIFFICULTY::NONE;
  STAGE_DIFFICULTY Current_Defense_Difficulty = STAGE_DIFFICULTY::NONE;
  int Screen_Resolution_Height = 0;
  engine::Ref<engine::GameObject> Canvas_Camera_Type, Canvas_Overlay_Type;
  engine::Ref<engine::Component> Loading_Script;
  int Target_Frame_Rate = 0;
  int Drag_Threshold = 0;  // [Units: px] 0.5 cm on this screen

  // The mission controller's start-up step, installed by the game's wiring
  // (the missions sit above the hub).
  static inline Delegate_Void Mission_Script_Start;

  // --- Lifecycle ----------------------------------------------------------------------
  void awake() override;  // the creation step of the start-up order
  void start() override;  // the start step: services, language, hit points, timer
  void late_update() override;  // after every frame: the save notices stay in front

  // --- Resources ----------------------------------------------------------------------
  engine::TemplateHandle Resources_Load(std::string_view path);
  engine::GameObject* Prefab_Load(std::string_view path);
  engine::GameObject* Prefab_Load_Overlay(std::string_view path);
  void Canvas_Transform_Init();
  Sprite UI_Sprite_Load(SPRITE_FILE sheet, const std::string& name);
  Sprite UI_Sprite_Load(const std::string& name);

  // --- Scenes and spinner -------------------------------------------------------------
  void Scene_Move(const std::string& scene_name);
  void Loading_Rotate(bool View_Check);
  bool Loading_Rotate_Check() const;

  // --- Formatting and small helpers ---------------------------------------------------
  static std::string String_Format(STRING_FORMAT kind, const FormatArg& value);
  static std::string String_Format(std::string_view pattern, const FormatArg& a);
  static std::string String_Format(std::string_view pattern, const FormatArg& a, const FormatArg& b);
  static int Get_Language_Index(save::SystemLanguage language);
  bool Network_Connect_Check() const;
  // Starts the analytics, remote configuration and push services; the
  // callback hears once whether this build is out of date.
  void FirebaseInit(Delegate_Bool versionCallback);
  void Open_URL(const std::string& url);
  bool ESC_Key_Check() const;
  void Vibration_Start(float seconds);
  std::string Application_Version() const;
  std::string Get_Device_Unique_ID() const;
  glm::quat SmoothLooAk(const engine::GameObject& rotating, const glm::vec3& target, float speed = 1.0f) const;
  static float ColorResult(int value) { return static_cast<float>(value) / 255.0f; }
  engine::GameObject* GamePlay_Script_Return();
  engine::GameObject* GamePlay_UI_Script_Return();
  int Player_Exp_MAX() const;
  bool Player_LevelUp_Check() const;
  int Random(int a, int b) const;
  float Random(float a, float b) const;

  // --- Hit points and resolution ------------------------------------------------------
  // Credits the hit points that fell due up to `now`; nothing is saved here.
  void UpdateHP(save::DateTime now);
  void Screen_Resolution_Resize();
  void Screen_Resolution_Original();
  // Target render height for a setting on a device of that native height.
  static int Resolution_Target_Height(int setting, int device_height);
  // The size to switch to from the current one for that target height, or
  // nullopt when nothing changes (the aspect ratio is kept: width x target / height).
  static std::optional<glm::ivec2> Resolution_Switch(glm::ivec2 current, int target_height, glm::ivec2 original);
  void Layer_Init();

  // --- Panel openers: each loads its panel onto the camera canvas and hands it
  // its arguments; the panels' own code fills in what happens next. --------------------
  void Network_Error_Panel(bool network_init);
  void GDPR_UI_Panel(int GDPR_Panel_Type, Delegate_Object on_close);
  void Goods_Empty_UI_Panel(Delegate_Bool on_close);
  void Upgrade_UI_Panel(int Upgrade_UI_Type, Delegate_Void on_close);
  // The same shortage popup over a stage: its ad pays `Ad_Value` of the
  // currency at once and closes it. The panel, or nullptr when it could not be loaded.
  engine::GameObject* Stage_Coin_Shortage_Panel(int Upgrade_UI_Type, int Ad_Value, Delegate_Void on_close);
  void Goods_Shop_UI_Panel(int Goods_Shop_Type, Delegate_Void on_close, int Goods_Shop_Mode_Type);
  void Mission_UI_Panel(int Mission_UI_Type, Delegate_Object on_close);
  void AD_Free_UI_Panel(Delegate_Void on_close);
  void Attendance_UI_Panel(Delegate_Void on_close);
  void Weapon_Shop_UI_Panel(int Slot_Init, engine::Component* main_menu, Delegate_Void on_close, int mode, int Show_Mode);
  void Weapon_Shop_UI_Panel(int Weapon_Index, Delegate_Void on_close, int mode);
  void Defense_Car_UI_Panel(engine::Component* main_menu, Delegate_Void on_close);
  void Defense_Car_Detail_Panel(int Gauge);
  void Weapon_Slot_UI_Panel(int Select_Weapon_Index, Delegate_Void on_close);
  void Player_LevelUp_UI_Panel(Delegate_Bool on_close);
  // The hit-point recharge popup ("1_MainMenu_Prefab/HPCharge_UI_Panel"): true
  // when the player chose to start the stage. false when it could not open.
  bool HP_Recover_UI_Panel(Delegate_Bool on_close);
  void Ads_Result_UI_Panel(const engine::Json& reward, Delegate_Void on_close);
  void Defense_Ads_Result_UI_Panel(int Reward_Value, Delegate_Void on_close);
  // The Defense result over a cleared stage ("2_GamePlay_Prefab/DEFENSE_RESULT_UI_Panel"):
  // `paid` is what the clear paid (kept in Defense_Result_Paid as well); the
  // panel answers with a GAMERESULT_EXIT. False when the panel is missing.
  bool Defense_Result_UI_Panel(const engine::Json& paid, Delegate_Int on_close);
  // The Defense hit-point charge ("1_MainMenu_Prefab/DEFENSE_HPCharge_UI_Panel"):
  // true starts the run. False when the panel is missing.
  bool Defense_HP_Charge_UI_Panel(Delegate_Bool on_close);
  void Bonus_Popup_UI_Panel(Delegate_Void on_close);
  void Mission_Reward_UI_Panel(const engine::Json& reward, Delegate_Void on_close);
  void Chapter_Reward_Popup_UI_Panel(const engine::Json& reward, Delegate_Void on_close);
  void Reward_Receive_UI_Panel(const engine::Json& reward, Delegate_Void on_close);
  void Firebase_Gift_UI_Panel(Delegate_Void on_close);
  void Weapon_Receive_Panel(int Weapon_Index, Delegate_Void on_close, int button, int mode);
  void Toast_Message_Panel(int Toast);
  // The hearts notice: "already full", or with `refilled` that a refill
  // (coins or an ad) has just filled them.
  void Full_HP_Panel(bool refilled = false);
  void Turret_Receive_Panel();
  void New_Difficulty_Panel();
  void Review_Panel();
  void Option_UI_Panel(Delegate_Void on_close);
  void More_Game_Panel();
  void Tutorial_Panel(int Tutorial_Index);
  // A developer switch (--no-tutorial): no tutorial step opens, and the
  // record's Tutorial_Index stays as stored. Not part of the game.
  static inline bool Tutorial_Off = false;
  void Area_Clear_UI_Panel(int reward_type, int reward_value, Delegate_Void on_close);

  // Panels register how they take their arguments, by resource path, when
  // their code is linked in; an opener whose panel has none only loads it.
  using PanelInit = std::function<void(engine::GameObject& panel, const engine::Json& args, std::function<void(int)> on_close)>;
  static void Register_Panel(const std::string& path, PanelInit init);

 private:
  engine::Routine GameTimer();
  engine::GameObject* Open_Panel(std::string_view path, const engine::Json& args, std::function<void(int)> on_close);
  Sprite Sprite_From_Sheet(std::map<std::string, Sprite>& cache, const std::string& sheet, const std::string& name,
                           std::string_view sheet_name);
  std::map<std::string, engine::TemplateHandle> Resources_Load_Dic;
  engine::Ref<engine::GameObject> GamePlay_Script_, GamePlay_UI_Script_;
};

// --- Build switches --------------------------------------------------------------------

struct DEFINE_Script {
  static inline DEFINE_OS Define_OS = DEFINE_OS::ANDROID;
  static inline DEFINE_DEVICE Define_DEVICE = DEFINE_DEVICE::DEVICE;
  static void Define_Init();
};

struct CHEAT_Script {
  static inline bool Cheat_Data_Use = false;
  static bool Cheat_Data_Use_Check();
};

// --- Small shared components -----------------------------------------------------------

// A spinning image over everything while something loads.
class LOADING_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Loading_Img;
  void awake() override;
  void update() override;
  void Panel_Destroy();
  float Angle = 0.0f;  // [Units: degrees] the image's turn, drawn by the interface
};

// Switches its object off after a while; can be switched on again.
class GAME_OBJECT_OFF_Script : public engine::Component {
 public:
  float Auto_Off_Time_MAX = 1.0f;  // [Units: s]
  float Auto_Off_Time_Now = 0.0f;  // [Units: s]
  void update() override;
  void load_fields(const engine::Json& f) override;
};

// Destroys its object a set time after it was made.
class DESTROY_Script : public engine::Component {
 public:
  float Auto_Destroy_Time = 1.0f;  // [Units: s]
  void awake() override;
  void start() override;
  void load_fields(const engine::Json& f) override;
 private:
  engine::Routine Destroy_Later();
};

// Moves its object under the scene's "Canvas", keeping its interface size.
class SIZE_DELTA_Script : public engine::Component {
 public:
  void awake() override;
};

// Safe-area hook for notched screens; nothing to do on this platform.
class IPHONE_X_Script : public engine::Component {
 public:
  bool Android_Check() const { return DEFINE_Script::Define_OS != DEFINE_OS::IOS; }
};

// Development aid: keeps an object a set distance in front of another.
class DISTANCE_TEST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Target;
  float Distance = 1.0f;  // [Units: m]
  void update() override;
};

void register_hub_components();

}  // namespace core
