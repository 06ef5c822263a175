/*
 * Brings the game up, keeps its clock and opens its panels. awake measures the screen, loads the
 * saved record and passes its volumes to the mixer; start takes the language from that record and
 * launches GameTimer, which refills the HP pools, retries unsaved progress and raises the save
 * notices. Panel methods pack their arguments as JSON for Open_Panel, which instantiates through
 * the template cache under the camera canvas and hands arguments and close callback to the
 * initialiser registered for that path. A panel therefore gets its arguments only if its
 * initialiser was registered before it opens.
 */
#include "core/link_script.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <climits>

#include "core/localize.h"
#include "core/popups.h"
#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/ad_free_script.h"
#include "services/ad_max_script.h"
#include "services/firebase_sdk_script.h"
#include "services/kvn_plugin_script.h"

namespace core {
namespace {

using save::USER_SAVE_DATA_Script;

// A function-local static is built at the first call, so a panel can be registered from any other
// source file without depending on the order in which globals are constructed.
std::map<std::string, Link_Script::PanelInit>& panel_inits() {
  static std::map<std::string, Link_Script::PanelInit> inits;
  return inits;
}

// Collision layers of the scenes, by name.
constexpr std::pair<std::string_view, int> kLayers[] = {
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
    {"PLAYER_Layer", 8}, {"WEAPON_Layer", 9}, {"ZOMBIE_Layer", 10}, {"ZOMBIE_DIE_Layer", 11},
};

using core::helpers::record;

}  // namespace

// The match is exact and case-sensitive. An unknown name answers -1, which callers must test
// before shifting by it, as Layer_Init does.
int layers::NameToLayer(std::string_view name) {
  for (const auto& [n, v] : kLayers) {
    if (n == name) return v;
  }
  return -1;
}

// --- Start-up ---------------------------------------------------------------------------

void Link_Script::awake() {
  Target_Frame_Rate = 60;
  auto& platform = engine::platform();
  // The size is taken before any render size is set. Later resizing is computed against these two
  // values, and Screen_Resolution_Original goes back to them.
  DEVICE_Original_Width = platform.screen_width();
  DEVICE_Original_Height = platform.screen_height();
  // Dots per inch divided by 2.54 is dots per centimetre, so a drag starts after half a centimetre
  // of finger travel on any density: a 254 dpi screen gives about 50 pixels.
  Drag_Threshold = static_cast<int>(platform.screen_dpi() * 0.5f / 2.54f);
  engine::ui::system().drag_threshold = static_cast<float>(Drag_Threshold);
  DEFINE_Script::Define_Init();
  // The popup waits for the hub's timer: the first scene may not be there yet.
  USER_SAVE_DATA_Script::Set_Save_Failure_Notice([] {
    // Installed ahead of Data_Init so that a failure reported while the record loads is caught
    // too. It only raises a flag, which GameTimer turns into a panel, and the exists test covers a
    // failure reported when there is no hub.
    if (Link_Script::exists()) Link_Script::i().Save_Failed_Notice_Due = true;
  });
  USER_SAVE_DATA_Script::i().Data_Init();
  // Only meaningful after Data_Init, which decides whether the record had to come from the last
  // good copy.
  Save_Restored_Notice_Due = USER_SAVE_DATA_Script::i().Restored_From_Last_Good();
  // The record's volumes reach the mixer as soon as the record is there.
  SoundManager::i().Sound_SE_Volume_Init(record().Sound_SE_Volume);
  SoundManager::i().Sound_BG_Volume_Init(record().Sound_BG_Volume);
  Layer_Init();
}

// Runs on the record that awake loaded. The pools are brought up to date once here, before the
// timer takes over the same work.
void Link_Script::start() {
  // The lobby's weapon preview starts here once it exists.
  services::AD_MAX_Script::i().ADMAX_Init();
  SoundManager::i().SoundManager_Start();
  if (Mission_Script_Start) Mission_Script_Start();
  Localize::SetLanguage(record().Language_Index);
  services::AD_FREE_TIME_Script::i().AD_Free_Time_Script_Start();
  UpdateHP(save::Now());
  world().routines().start(object(), GameTimer());
}

// Loops for as long as its object's routine lives. It waits in real seconds, so HP refills and
// save retries go on while game time is slowed or stopped.
engine::Routine Link_Script::GameTimer() {
  double since_retry = 0.0;
  while (true) {
    save::DateTime now = save::Now();
    UpdateHP(now);
    record().Last_Game_Time = now;  // stored with the next save
    auto& store = USER_SAVE_DATA_Script::i();
    // Adds the nominal tick, not measured time, and keeps growing while nothing is unsaved. After
    // a long quiet spell the first unsaved progress is therefore retried at the next tick; only
    // repeated retries are spaced by Save_Retry_Time.
    since_retry += TimeStamp;
    if (store.Progress_Unsaved() && since_retry >= Save_Retry_Time) {
      since_retry = 0.0;
      store.Retry_Unsaved_Progress();
    }
    // The flag is cleared only once a panel has really opened, so a notice that cannot be shown
    // yet is tried again at each tick. The panel is remembered so that it can be kept in front.
    auto notice = [](bool& due, int text_key, engine::Ref<engine::GameObject>& panel) {
      if (!due) return;
      if (NETWORK_ERROR_UI_Script* p = Open_Error_Panel(text_key, nullptr)) {
        due = false;
        panel = &p->object();
      }
    };
    notice(Save_Restored_Notice_Due, Save_Restored_Text_Key, Save_Restored_Notice);
    notice(Save_Failed_Notice_Due, Save_Failed_Text_Key, Save_Failed_Notice);
    Keep_Save_Notices_In_Front();
    co_await engine::wait_real_seconds(TimeStamp);
  }
}

// Checked every frame as well as at each tick, because Open_Panel puts each new panel last among
// its siblings and would cover a notice that is still open.
void Link_Script::late_update() { Keep_Save_Notices_In_Front(); }

void Link_Script::Keep_Save_Notices_In_Front() {
  // In the order they opened, after every other child of their canvas.
  std::array<engine::GameObject*, 2> open{};
  size_t n = 0;
  for (engine::GameObject* p : {Save_Restored_Notice.get(), Save_Failed_Notice.get()})
    if (p && p->parent()) open[n++] = p;
  bool in_front = true;
  for (size_t i = 0; i < n && in_front; ++i) {
    const auto& siblings = open[i]->parent()->children();
    // Notice i must sit n - i places from the end: with two notices among five siblings, the first
    // belongs at index 3 and the second at 4. The size test comes first because the unsigned
    // subtraction would wrap on a shorter list.
    in_front = siblings.size() >= n - i && siblings[siblings.size() - (n - i)] == open[i];
  }
  if (in_front) return;
  // Moving them in opening order leaves the later one on top. This is reached only when the order
  // is wrong, so the sibling list is not rearranged every frame.
  for (size_t i = 0; i < n; ++i) open[i]->set_as_last_sibling();
}

// Recover times are moments at which the next point falls due, not countdowns, which is how time
// spent with the game closed counts. The steps are converted to the record's own tick unit first
// so that they can be added to those moments directly.
void Link_Script::UpdateHP(save::DateTime now) {
  auto& r = record();
  using std::chrono::duration_cast;
  const auto scenario_step = duration_cast<save::Ticks>(std::chrono::duration<double>(data::GameConst::Player_HP_Refill_Time));
  const auto defense_step = duration_cast<save::Ticks>(std::chrono::seconds(data::GameConst::Defense_Player_HP_Refill_Time));
  constexpr int kMax = save::SAVE_GAME_DATA::kHpMax;
  // Every Scenario point earned while the game was closed, in one call.
  if (!r.HP_Recover_Time) r.HP_Recover_Time = now;
  // The due time moves by whole periods from its old value, so a part-elapsed period is not lost.
  // With room in the pool and a point due 2.5 periods ago, three points are added and the next
  // falls due half a period from now. The pool limit also bounds the loop.
  while (r.User_HP <= kMax - 1 && *r.HP_Recover_Time <= now) {
    *r.HP_Recover_Time += scenario_step;
    r.User_HP += 1;
    if (r.User_HP >= kMax) r.HP_Recover_Time = now;
  }
  // While the pool is full the next point is kept a whole period away, so
  // whatever spends the first point (a stage, a refill panel) waits a full
  // period for it instead of getting it back at the next tick.
  if (r.User_HP >= kMax) r.HP_Recover_Time = now + scenario_step;
  // The Defense pool climbs one point per call.
  if (!r.Defense_HP_Recover_Time) r.Defense_HP_Recover_Time = now;
  // An if where the Scenario pool has a loop: a backlog is paid one point per call, so after a
  // long absence the Defense pool climbs tick by tick until its due time has passed the present.
  if (r.Defense_HP <= kMax - 1 && *r.Defense_HP_Recover_Time <= now) {
    *r.Defense_HP_Recover_Time += defense_step;
    r.Defense_HP += 1;
    if (r.Defense_HP >= kMax) r.Defense_HP_Recover_Time = now;
  }
  // The same rule as for the Scenario pool: while full, the due time is pushed a whole period
  // ahead on every call.
  if (r.Defense_HP >= kMax) r.Defense_HP_Recover_Time = now + defense_step;
}

void Link_Script::Layer_Init() {
  Player_Layer = layers::NameToLayer("PLAYER_Layer");
  Weapon_Layer = layers::NameToLayer("WEAPON_Layer");
  Zombie_Layer = layers::NameToLayer("ZOMBIE_Layer");
  Zombie_Die_Layer = layers::NameToLayer("ZOMBIE_DIE_Layer");
  // A layer that is missing masks nothing out (rather than bit 31).
  auto bit = [](int layer) { return layer < 0 ? 0u : 1u << (static_cast<unsigned>(layer) % 32u); };
  // The mask has every bit set except those of the player and of dying zombies. With layers 8 and
  // 11 the cleared bits are 0x100 and 0x800, which leaves 0xFFFFF6FF.
  Player_Except_Layer = static_cast<int>(~(bit(Player_Layer) | bit(Zombie_Die_Layer)));
}

// --- Resources -------------------------------------------------------------------------

engine::TemplateHandle Link_Script::Resources_Load(std::string_view path) {
  std::string key(path);
  auto it = Resources_Load_Dic.find(key);
  engine::TemplateHandle handle;
  if (it != Resources_Load_Dic.end()) {
    handle = it->second;
  } else {
    handle = engine::Resources::instance().load_template(path);
    // A failed load is cached as well, so a missing template is looked up only once per path. The
    // error below is still logged at each request for it.
    Resources_Load_Dic[key] = handle;
  }
  if (!handle) engine::log::error("리소드 로드 에러 : {}", key);
  return handle;
}

// Gives null when the template is missing or cannot be instantiated; callers have to test for it.
// The new object goes under the camera canvas, and the transform is reset afterwards because it is
// relative to that parent.
engine::GameObject* Link_Script::Prefab_Load(std::string_view path) {
  engine::TemplateHandle t = Resources_Load(path);
  if (!t) return nullptr;
  engine::GameObject* parent = Canvas_Camera_Type.get();
  engine::GameObject* o = engine::Resources::instance().instantiate(world(), t, parent);
  if (!o) return nullptr;
  // The template's own interface size stays; place it at the canvas origin.
  o->transform().position = glm::vec3(0.0f);
  o->transform().scale = glm::vec3(1.0f);
  o->transform().rotation = glm::quat(1, 0, 0, 0);
  return o;
}

// Same steps as Prefab_Load but under the overlay canvas, and the template's rotation is left as
// it was made.
engine::GameObject* Link_Script::Prefab_Load_Overlay(std::string_view path) {
  engine::TemplateHandle t = Resources_Load(path);
  if (!t) return nullptr;
  engine::GameObject* o = engine::Resources::instance().instantiate(world(), t, Canvas_Overlay_Type.get());
  if (!o) return nullptr;
  o->transform().position = glm::vec3(0.0f);
  o->transform().scale = glm::vec3(1.0f);
  return o;
}

// Looks both canvases up by name in the present world. A name that is not found leaves its slot
// untouched, and the log shows the object the slot still holds, or null.
void Link_Script::Canvas_Transform_Init() {
  auto refresh = [&](engine::Ref<engine::GameObject>& slot, const char* name) {
    if (engine::GameObject* found = world().find(name)) {
      slot = found;
    } else {
      engine::log::error("{}, 캔버스 오브젝트를 찾지 못했다", slot ? slot->name() : std::string("null"));
    }
  };
  refresh(Canvas_Camera_Type, "Canvas_Camera_Type");
  refresh(Canvas_Overlay_Type, "Canvas_Overlay_Type");
}

Sprite Link_Script::Sprite_From_Sheet(std::map<std::string, Sprite>& cache, const std::string& sheet,
                                      const std::string& name, std::string_view sheet_name) {
  // The cache is keyed by image name alone, without the sheet, so two sheets sharing one map would
  // answer for each other's images. That is why each sheet comes with a map of its own.
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  Sprite sprite;
  if (engine::ui::sprite_in_sheet(sheet, name)) sprite.path = sheet + "/" + name;
  if (!sprite) engine::log::error("UI_Sprite_Load() 없는 이미지 요청, Sprit_File = {}, Img_Name = {}", sheet_name, name);
  // An empty sprite is stored for a missing image too, so its error is logged once and later
  // requests get the empty sprite quietly.
  cache[name] = sprite;
  return sprite;
}

Sprite Link_Script::UI_Sprite_Load(SPRITE_FILE sheet, const std::string& name) {
  switch (sheet) {
    case SPRITE_FILE::MAINMENU_UI: return Sprite_From_Sheet(Thumbnail_Img, "8_UI_Img_Prefab/Game_UI", name, "MAINMENU_UI");
    case SPRITE_FILE::GAME_UI: return Sprite_From_Sheet(Sprite_UI_Img, "8_UI_Img_Prefab/UI", name, "GAME_UI");
    case SPRITE_FILE::WEAPON_UI: return Sprite_From_Sheet(Weapon_UI_Img, "8_UI_Img_Prefab/Weapon_UI", name, "WEAPON_UI");
  }
  return {};
}

// Its own cache: the "100_Image/UI" sheet must not answer for the game sheet.
Sprite Link_Script::UI_Sprite_Load(const std::string& name) {
  return Sprite_From_Sheet(Image_UI_Img, "100_Image/UI", name, "100_Image/UI");
}

// --- Scenes and the spinner ---------------------------------------------------------------

void Link_Script::Scene_Move(const std::string& scene_name) {
  engine::Json args = {{"scene", scene_name}};
  if (Open_Panel("90_Common_Prefab/SCENE_MOVE_UI_Panel", args, nullptr)) return;
  // Without the scene-move panel the game still has to go somewhere.
  engine::log::warn("scene-move panel missing; changing to '{}' directly", scene_name);
  if (auto* scenes = engine::SceneManager::current()) scenes->load_async(scene_name);
}

// There is at most one spinner. Requests are not counted: a second true while it is up does
// nothing, and a single false removes it however many callers asked for it.
void Link_Script::Loading_Rotate(bool View_Check) {
  if (View_Check) {
    if (Loading_Script) return;
    if (engine::GameObject* panel = Prefab_Load("90_Common_Prefab/LOADING_ROTATE_Panel")) {
      Loading_Script = panel->get_component<LOADING_Script>();
      if (!Loading_Script) Loading_Script = engine::Ref<engine::Component>(nullptr);
    }
  } else if (engine::Component* spinner = Loading_Script.get()) {
    spinner->object().destroy();
    Loading_Script = nullptr;
  }
}

bool Link_Script::Loading_Rotate_Check() const { return static_cast<bool>(Loading_Script); }

// --- Formatting and helpers -------------------------------------------------------------

std::string Link_Script::String_Format(STRING_FORMAT kind, const FormatArg& value) {
  // The names do not give the width: INTEGER_ZERO_1 pads to two digits (7 becomes 07) and
  // INTEGER_ZERO_2 to three (007). FLOAT_3 also has two decimals, but pads the whole part to two
  // digits, so 3.14159 becomes 03.14.
  switch (kind) {
    case STRING_FORMAT::INTEGER_COMMA: return Format_Pattern("{0:N0}", {value});
    case STRING_FORMAT::INTEGER_ZERO_1: return Format_Pattern("{0:D2}", {value});
    case STRING_FORMAT::INTEGER_ZERO_2: return Format_Pattern("{0:D3}", {value});
    case STRING_FORMAT::FLOAT_1: return Format_Pattern("{0:0.0}", {value});
    case STRING_FORMAT::FLOAT_2: return Format_Pattern("{0:0.00}", {value});
    case STRING_FORMAT::FLOAT_3: return Format_Pattern("{0:00.00}", {value});
  }
  return {};
}

std::string Link_Script::String_Format(std::string_view pattern, const FormatArg& a) { return Format_Pattern(pattern, {a}); }

std::string Link_Script::String_Format(std::string_view pattern, const FormatArg& a, const FormatArg& b) {
  return Format_Pattern(pattern, {a, b});
}

// Maps the device language to the game's own numbering, which follows neither the alphabet nor the
// order of the cases. A language without a case answers 0.
int Link_Script::Get_Language_Index(save::SystemLanguage language) {
  using L = save::SystemLanguage;
  switch (language) {
    case L::French: return 8;
    case L::German: return 9;
    case L::Indonesian: return 7;
    case L::Italian: return 10;
    case L::Japanese: return 2;
    case L::Korean: return 1;
    case L::Portuguese: return 5;
    case L::Russian: return 11;
    case L::Spanish: return 6;
    case L::Thai: return 12;
    case L::Turkish: return 13;
    case L::Vietnamese: return 14;
    case L::ChineseSimplified: return 3;
    case L::ChineseTraditional: return 4;
    default: return 0;
  }
}

bool Link_Script::Network_Connect_Check() const { return engine::platform().network_reachable(); }

void Link_Script::FirebaseInit(Delegate_Bool versionCallback) {
  services::FIREBASE_SDK_Script::i().Firebase_Init(Debug_Check, std::move(versionCallback));
}

void Link_Script::Open_URL(const std::string& url) {
  if (!engine::platform().open_link(url)) engine::log::warn("could not open the link {}", url);
}

bool Link_Script::ESC_Key_Check() const { return engine::input().key_pressed(engine::Key::escape); }

void Link_Script::Vibration_Start(float seconds) {
  // Nothing happens when the player has switched vibration off or the build is not for Android.
  // Define_Init must have run before this, as it sets Define_OS.
  if (!record().Vibration || DEFINE_Script::Define_OS != DEFINE_OS::ANDROID) return;
  // The plugin takes whole milliseconds, so 0.5 s is passed as 500 and any fraction of a
  // millisecond is dropped.
  services::KVN_PLUGIN_Script::i().Vibration_Start(static_cast<int64_t>(seconds * 1000.0f));
}

std::string Link_Script::Application_Version() const {
  std::string v = engine::platform().app_version();
  return v.empty() ? "1.0.0" : v;
}

std::string Link_Script::Get_Device_Unique_ID() const { return engine::platform().device_id(); }

// Returns the turned rotation without applying it. Each call covers a share of the angle that is
// left, so the turn slows as it nears the target: speed 5 at 0.02 s per frame closes a tenth of
// the gap.
glm::quat Link_Script::SmoothLooAk(const engine::GameObject& rotating, const glm::vec3& target, float speed) const {
  glm::vec3 dir = target - rotating.world_position();
  glm::quat from = rotating.world_rotation();
  // A target at the object's own position has no direction, and normalising a zero vector would
  // give NaN, so the present rotation is kept.
  if (glm::dot(dir, dir) < 1e-12f) return from;
  glm::quat look = glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0));
  // Clamped so that a long frame or a high speed ends exactly on the target instead of swinging
  // past it.
  float t = std::clamp(world().time().delta_time() * speed, 0.0f, 1.0f);
  return glm::slerp(from, look, t);
}

// Searched by name only while the stored reference is empty, then answered from it. The result is
// null when the world has no such object, and the search is repeated at the next call.
engine::GameObject* Link_Script::GamePlay_Script_Return() {
  if (!GamePlay_Script_) GamePlay_Script_ = world().find("GAMEPLAY_Script");
  return GamePlay_Script_.get();
}

engine::GameObject* Link_Script::GamePlay_UI_Script_Return() {
  if (!GamePlay_UI_Script_) GamePlay_UI_Script_ = world().find("GAMEPLAY_UI_Panel");
  return GamePlay_UI_Script_.get();
}

int Link_Script::Player_Exp_MAX() const {
  // A level far beyond play (a damaged or edited record) must not overflow.
  const int64_t need = static_cast<int64_t>(record().User_Level) * 1000;
  // Level 7 needs 7000 points. From level 2147484 on, the 64-bit product exceeds INT_MAX and the
  // need stays at that limit.
  return static_cast<int>(std::min<int64_t>(need, INT_MAX));
}

// Reaching the need exactly already counts as a level-up.
bool Link_Script::Player_LevelUp_Check() const { return record().User_Exp >= static_cast<float>(Player_Exp_MAX()); }

int Link_Script::Random(int a, int b) const { return engine::random().range(a, b); }

// Keeps the top 24 bits of the random number, as many as a float holds exactly, and divides by the
// largest 24-bit value, so the fraction runs from 0 to 1 inclusive. An empty or reversed range
// answers its first end.
float Link_Script::Random(float a, float b) const {
  if (b <= a) return a;
  // Both ends can come up.
  float t = static_cast<float>(engine::random().next_u64() >> 40) / static_cast<float>((1ULL << 24) - 1);
  return a + (b - a) * t;
}

// --- Resolution ---------------------------------------------------------------------------

int Link_Script::Resolution_Target_Height(int setting, int device_height) {
  int target = 720;
  switch (setting) {
    case 1: target = 360; break;
    case 2: target = 540; break;
    case 3: target = 720; break;
    case 4: target = 810; break;
    case 5: target = 1080; break;
    default: target = 720; break;
  }
  // Settings 4 and 5 ask for more lines than a device under 810 has, so they fall back to 720: a
  // screen 800 high with setting 5 renders at 720.
  if (device_height < 810 && setting > 3) target = 720;
  return target;
}

// An empty result means the size should stay as it is, which is also the answer for a height or
// target that is not positive, since the height is a divisor below. A 2400 x 1080 screen with
// target 720 becomes 1600 x 720.
std::optional<glm::ivec2> Link_Script::Resolution_Switch(glm::ivec2 current, int target, glm::ivec2 original) {
  if (current.y <= 0 || target <= 0) return std::nullopt;
  if (current.y != target) {
    // Keep the screen's shape: width scaled by target / height.
    int64_t width = static_cast<int64_t>(current.x) * target / current.y;
    return glm::ivec2(static_cast<int>(width), target);
  }
  // The height already fits but the width is not the device's own, so the original pair is
  // restored as a whole.
  if (current.y == original.y && current.x != original.x) return original;
  return std::nullopt;
}

void Link_Script::Screen_Resolution_Resize() {
  auto& r = record();
  if (r.Screen_Resolution == 0) {
    // Zero stands for a setting not chosen yet. The choice is saved at once, so this happens once
    // per record: a 1080-high device gets setting 4 and renders at 810, while an 800-high one also
    // gets 4 but is held to 720 by Resolution_Target_Height.
    r.Screen_Resolution = DEVICE_Original_Height > 720 ? 4 : 3;
    USER_SAVE_DATA_Script::i().Save_Data();
  }
  int target = Resolution_Target_Height(r.Screen_Resolution, DEVICE_Original_Height);
  Screen_Resolution_Height = target;
  auto& platform = engine::platform();
  glm::ivec2 current(platform.screen_width(), platform.screen_height());
  if (auto next = Resolution_Switch(current, target, {DEVICE_Original_Width, DEVICE_Original_Height})) {
    // On the desktop this is the height the frame is rendered at; the window keeps its size.
    platform.set_render_size(next->x, next->y);
  }
}

void Link_Script::Screen_Resolution_Original() {
  engine::platform().set_render_size(DEVICE_Original_Width, DEVICE_Original_Height);
}

// --- Panels -------------------------------------------------------------------------------

void Link_Script::Register_Panel(const std::string& path, PanelInit init) { panel_inits()[path] = std::move(init); }

namespace {
// What a player hears as a panel opens: a fanfare for a level, a chime for
// a reward, the pop of any other popup; toasts come and go silently.
const char* Panel_Open_Sound(std::string_view path) {
  static constexpr std::pair<std::string_view, const char*> kSounds[] = {
      {"1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel", "Sound_Player_LevelUp"},
      {"1_MainMenu_Prefab/GOODS_Received_UI_Panel", "Sound_Reward"},
      {"1_MainMenu_Prefab/MISSION_REWARD_UI_Panel", "Sound_Reward"},
      {"1_MainMenu_Prefab/CHAPTER_REWARD_UI_Panel", "Sound_Reward"},
      {"1_MainMenu_Prefab/ADS_RESULT_UI_Panel", "Sound_Reward"},
      {"1_MainMenu_Prefab/DEFENSE_ADS_RESULT_UI_Panel", "Sound_Reward"},
      {"1_MainMenu_Prefab/FIREBASE_GIFT_UI_Panel", "Sound_Reward"},
      {"1_MainMenu_Prefab/WEAPON_RECEIVED_UI_Panel", "Sound_Reward"},
      {"8_UI_Img_Prefab/ToastPopup", nullptr},
  };
  // A listed null sound is returned as it is and means silence; only a path absent from the table
  // falls through to the common popup sound.
  for (const auto& [panel, sound] : kSounds)
    if (panel == path) return sound;
  return "Sound_Popup_Open";
}
}  // namespace

// Returns null when the panel could not be made, and then on_close is dropped without being
// called. The same goes for a panel with no registered initialiser: it opens, but nothing takes
// the callback. A caller whose flow continues in on_close should therefore look at the result.
engine::GameObject* Link_Script::Open_Panel(std::string_view path, const engine::Json& args, std::function<void(int)> on_close) {
  engine::GameObject* panel = Prefab_Load(path);
  if (!panel) return nullptr;
  auto it = panel_inits().find(std::string(path));
  if (it != panel_inits().end()) it->second(*panel, args, std::move(on_close));
  // Done after the initialiser, so this panel ends up in front of anything the initialiser opened
  // on the same canvas.
  panel->set_as_last_sibling();
  if (const char* sound = Panel_Open_Sound(path)) SoundManager::i().Sound_SE_Play(sound);
  return panel;
}

namespace {
// A null callback stays null instead of being wrapped, so a panel can still test whether it was
// given one; a wrapper around an empty function would look valid and throw when called.
std::function<void(int)> as_int(Delegate_Void f) {
  if (!f) return nullptr;
  return [f](int) { f(); };
}
// Any non-zero close value reaches the callback as true.
std::function<void(int)> as_int(Delegate_Bool f) {
  if (!f) return nullptr;
  return [f](int v) { f(v != 0); };
}
}  // namespace

void Link_Script::Network_Error_Panel(bool network_init) {
  Open_Panel("1_MainMenu_Prefab/Ad_Failed_UI_Panel", {{"network_init", network_init}}, nullptr);
}
void Link_Script::GDPR_UI_Panel(int type, Delegate_Object on_close) {
  Open_Panel("0_FirstScene_Prefab/GDPR_UI_Panel", {{"GDPR_Panel_Type", type}}, std::move(on_close));
}
void Link_Script::Goods_Empty_UI_Panel(Delegate_Bool on_close) {
  Open_Panel("1_MainMenu_Prefab/GOODS_EMPTY_UI_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
void Link_Script::Upgrade_UI_Panel(int type, Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/Upgrade_UI_Panel", {{"Upgrade_UI_Type", type}}, as_int(std::move(on_close)));
}
engine::GameObject* Link_Script::Stage_Coin_Shortage_Panel(int type, int value, Delegate_Void on_close) {
  // Shares its template with Upgrade_UI_Panel; the In_Stage and Ad_Value arguments are what tell
  // the initialiser the two uses apart.
  return Open_Panel("1_MainMenu_Prefab/Upgrade_UI_Panel", {{"Upgrade_UI_Type", type}, {"In_Stage", true}, {"Ad_Value", value}},
                    as_int(std::move(on_close)));
}
void Link_Script::Goods_Shop_UI_Panel(int type, Delegate_Void on_close, int mode) {
  Open_Panel("1_MainMenu_Prefab/GOODS_SHOP_UI_Panel", {{"Goods_Shop_Type", type}, {"Goods_Shop_Mode_Type", mode}},
             as_int(std::move(on_close)));
}
void Link_Script::Mission_UI_Panel(int type, Delegate_Object on_close) {
  Open_Panel("1_MainMenu_Prefab/MISSION_UI_Panel", {{"Mission_UI_Type", type}}, std::move(on_close));
}
void Link_Script::AD_Free_UI_Panel(Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/AD_FREE_UI_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
void Link_Script::Attendance_UI_Panel(Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/ATTENDANCE_UI_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
void Link_Script::Weapon_Shop_UI_Panel(int slot, engine::Component* main_menu, Delegate_Void on_close, int mode, int show) {
  (void)main_menu;  // the shop finds the lobby itself
  Open_Panel("1_MainMenu_Prefab/WEAPON_SHOP_UI_Panel", {{"Slot_Init", slot}, {"mode", mode}, {"Show_Mode", show}},
             as_int(std::move(on_close)));
}
// Opens the same template as the overload above, but names a weapon instead of a slot. The two are
// told apart by the type of the second argument.
void Link_Script::Weapon_Shop_UI_Panel(int weapon, Delegate_Void on_close, int mode) {
  Open_Panel("1_MainMenu_Prefab/WEAPON_SHOP_UI_Panel", {{"Weapon_Index", weapon}, {"mode", mode}}, as_int(std::move(on_close)));
}
void Link_Script::Defense_Car_UI_Panel(engine::Component* main_menu, Delegate_Void on_close) {
  (void)main_menu;
  Open_Panel("1_MainMenu_Prefab/DEFENSE_CAR_UPGRADE_UI_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
void Link_Script::Defense_Car_Detail_Panel(int gauge) {
  Open_Panel("1_MainMenu_Prefab/DEFENSE_CARHP_INFO_UI_Panel", {{"Gauge", gauge}}, nullptr);
}
void Link_Script::Weapon_Slot_UI_Panel(int weapon, Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/WEAPON_SLOT_UI_Panel", {{"Select_Weapon_Index", weapon}}, as_int(std::move(on_close)));
}
void Link_Script::Player_LevelUp_UI_Panel(Delegate_Bool on_close) {
  Open_Panel("1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
// False means that no panel opened and on_close will not come, so the caller has to carry on by
// itself.
bool Link_Script::HP_Recover_UI_Panel(Delegate_Bool on_close) {
  return Open_Panel("1_MainMenu_Prefab/HPCharge_UI_Panel", engine::Json::object(), as_int(std::move(on_close))) !=
         nullptr;
}
void Link_Script::Ads_Result_UI_Panel(const engine::Json& reward, Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/ADS_RESULT_UI_Panel", reward, as_int(std::move(on_close)));
}
void Link_Script::Defense_Ads_Result_UI_Panel(int value, Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/DEFENSE_ADS_RESULT_UI_Panel", {{"Reward_Value", value}}, as_int(std::move(on_close)));
}
bool Link_Script::Defense_Result_UI_Panel(const engine::Json& paid, Delegate_Int on_close) {
  // Stored before the panel is opened, so what was paid stays readable even when the panel fails
  // to open.
  Defense_Result_Paid = paid;
  return Open_Panel("2_GamePlay_Prefab/DEFENSE_RESULT_UI_Panel", paid, std::move(on_close)) != nullptr;
}
bool Link_Script::Defense_HP_Charge_UI_Panel(Delegate_Bool on_close) {
  return Open_Panel("1_MainMenu_Prefab/DEFENSE_HPCharge_UI_Panel", engine::Json::object(), as_int(std::move(on_close))) !=
         nullptr;
}
void Link_Script::Bonus_Popup_UI_Panel(Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/Bonus_Popup_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
void Link_Script::Mission_Reward_UI_Panel(const engine::Json& reward, Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/MISSION_REWARD_UI_Panel", reward, as_int(std::move(on_close)));
}
void Link_Script::Chapter_Reward_Popup_UI_Panel(const engine::Json& reward, Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/CHAPTER_REWARD_UI_Panel", reward, as_int(std::move(on_close)));
}
void Link_Script::Reward_Receive_UI_Panel(const engine::Json& reward, Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/GOODS_Received_UI_Panel", reward, as_int(std::move(on_close)));
}
void Link_Script::Firebase_Gift_UI_Panel(Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/FIREBASE_GIFT_UI_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
void Link_Script::Weapon_Receive_Panel(int weapon, Delegate_Void on_close, int button, int mode) {
  Open_Panel("1_MainMenu_Prefab/WEAPON_RECEIVED_UI_Panel", {{"Weapon_Index", weapon}, {"button", button}, {"mode", mode}},
             as_int(std::move(on_close)));
}
void Link_Script::Toast_Message_Panel(int toast) { Open_Panel("8_UI_Img_Prefab/ToastPopup", {{"Toast", toast}}, nullptr); }
void Link_Script::Full_HP_Panel(bool refilled) {
  engine::GameObject* panel = Open_Panel("1_MainMenu_Prefab/HPFull_UI_Panel", engine::Json::object(), nullptr);
  // Without a refill the template's own text already fits, so nothing needs changing.
  if (!panel || !refilled) return;
  constexpr int kAlreadyFullKey = 874, kRefilledKey = 2623;
  std::vector<engine::GameObject*> open{panel};
  // Walks the whole panel, root included, with the vector as a stack, and swaps the text by its
  // key. The search does not depend on object names or on where the label sits in the template.
  while (!open.empty()) {
    engine::GameObject* o = open.back();
    open.pop_back();
    if (auto* l = o->get_component<Localizer>(); l && l->StringKey == kAlreadyFullKey) l->SetLocalizeKey(kRefilledKey);
    for (engine::GameObject* c : o->children()) open.push_back(c);
  }
}
void Link_Script::Turret_Receive_Panel() {
  Open_Panel("1_MainMenu_Prefab/DEFENSE_CHAPTER_REWARD_UI_Panel", engine::Json::object(), nullptr);
}
void Link_Script::New_Difficulty_Panel() { Open_Panel("1_MainMenu_Prefab/MODE_OPEN_UI_Panel", engine::Json::object(), nullptr); }
void Link_Script::Review_Panel() { Open_Panel("1_MainMenu_Prefab/GameReview_UI_Panel", engine::Json::object(), nullptr); }
void Link_Script::Option_UI_Panel(Delegate_Void on_close) {
  Open_Panel("1_MainMenu_Prefab/MAINMENU_OPTION_UI_Panel", engine::Json::object(), as_int(std::move(on_close)));
}
void Link_Script::More_Game_Panel() { Open_Panel("1_MainMenu_Prefab/More_Game_UI_Panel", engine::Json::object(), nullptr); }
void Link_Script::Tutorial_Panel(int index) {
  if (Tutorial_Off) return;
  Open_Panel("8_UI_Img_Prefab/Tutorial_UI_Panel", {{"Tutorial_Index", index}}, nullptr);
}
void Link_Script::Area_Clear_UI_Panel(int, int, Delegate_Void) { engine::log::info("Clear_Check"); }

// --- Build switches ---------------------------------------------------------------------

void DEFINE_Script::Define_Init() {
  Define_OS = static_cast<DEFINE_OS>(HOLDOUT_DEFINE_OS);
  Define_DEVICE = static_cast<DEFINE_DEVICE>(HOLDOUT_DEFINE_DEVICE);
}

// Needs both a build that is not for a device and the switch itself, so leaving Cheat_Data_Use on
// has no effect in a device build.
bool CHEAT_Script::Cheat_Data_Use_Check() { return DEFINE_Script::Define_DEVICE != DEFINE_DEVICE::DEVICE && Cheat_Data_Use; }

// --- Small components ----------------------------------------------------------------------

void LOADING_Script::awake() {
  object().set_as_last_sibling();
  // A reference already set is kept; the search by name is only the fallback.
  if (!Loading_Img) Loading_Img = object().find_descendant("Loading_Img");
}

void LOADING_Script::update() {
  // Half a turn per second, measured in unscaled time so that the spinner keeps turning while the
  // game is paused. A frame of 0.02 s turns it by 3.6 degrees.
  Angle -= 180.0f * world().time().unscaled_delta_time();
  if (engine::GameObject* img = Loading_Img.get()) {
    img->transform().rotation = glm::angleAxis(glm::radians(Angle), glm::vec3(0, 0, 1));
  }
}

void LOADING_Script::Panel_Destroy() { object().destroy(); }

void GAME_OBJECT_OFF_Script::update() {
  Auto_Off_Time_Now += world().time().delta_time();
  if (Auto_Off_Time_MAX <= Auto_Off_Time_Now) {
    // Reset before switching off, so the object gets its full time again when it is next
    // activated. The count uses scaled time and stands still while the game is paused.
    Auto_Off_Time_Now = 0.0f;
    object().set_active(false);
  }
}

void GAME_OBJECT_OFF_Script::load_fields(const engine::Json& f) {
  // A field absent from the data keeps its present value.
  Auto_Off_Time_MAX = f.value("Auto_Off_Time_MAX", Auto_Off_Time_MAX);
}

void DESTROY_Script::awake() {}

void DESTROY_Script::start() { world().routines().start(object(), Destroy_Later()); }

engine::Routine DESTROY_Script::Destroy_Later() {
  // The delay is read once, when the wait begins; changing Auto_Destroy_Time afterwards does not
  // move the moment of destruction.
  co_await engine::wait_seconds(Auto_Destroy_Time);
  object().destroy();
}

void DESTROY_Script::load_fields(const engine::Json& f) { Auto_Destroy_Time = f.value("Auto_Destroy_Time", Auto_Destroy_Time); }

void SIZE_DELTA_Script::awake() {
  if (engine::GameObject* canvas = world().find("Canvas")) {
    // The parent is changed first because position and scale are relative to it; the resets then
    // place the object at the canvas origin at normal size. With no object named Canvas it stays
    // where it is.
    object().set_parent(canvas);
    object().transform().position = glm::vec3(0.0f);
    object().transform().scale = glm::vec3(1.0f);
  }
}

void DISTANCE_TEST_Script::update() {
  // Placed anew each frame at Distance along the target's forward direction, so it follows the
  // target's turning as well as its movement. Without a target it stays put.
  if (engine::GameObject* t = Target.get()) object().set_world_position(t->world_position() + t->forward() * Distance);
}

// The strings are keys of their own: renaming a class does not change them, and data that refers
// to a component by name depends on the string.
void register_hub_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<LOADING_Script>("LOADING_Script");
  r.add<GAME_OBJECT_OFF_Script>("GAME_OBJECT_OFF_Script");
  r.add<DESTROY_Script>("DESTROY_Script");
  r.add<SIZE_DELTA_Script>("SIZE_DELTA_Script");
  r.add<IPHONE_X_Script>("IPHONE_X_Script");
  r.add<DISTANCE_TEST_Script>("DISTANCE_TEST_Script");
}

}  // namespace core
