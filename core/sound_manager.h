// Music and sound effects by name.
//
// SoundManager is the long-lived service made from "90_Common_Prefab/SOUND_MANAGER":
// one effects source and three music channels. Effects load from
// "14_Sound_File/SE/" + name, music from "14_Sound_File/BGM/" + name; every
// clip is loaded once and kept by name, whichever folder it came from. The
// player's two volumes (effects, music) come from the save record and the
// options menus.
//
// Weapon_Sound_Event lets a weapon model play its own effects (shots, bolt,
// shells) on the AudioSource of its object, called from its clips' events.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/service.h"
#include "engine/audio.h"
#include "engine/objects.h"

namespace core {

// Looks names up without making a string of them, so a play allocates nothing.
struct Sound_Name_Hash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

enum class SOUND_BGM_INDEX : int { INDEX_1 = 0, INDEX_2 = 1, INDEX_3 = 2 };
enum class SOUND_LOAD_TYPE : int { SE = 0, BG = 1 };

class SoundManager : public engine::Component, public TemplateService<SoundManager> {
 public:
  static constexpr const char* kObjectName = "SOUND_MANAGER";
  static constexpr const char* kTemplatePath = "90_Common_Prefab/SOUND_MANAGER";
  static constexpr const char* kSE_Folder = "14_Sound_File/SE/";
  static constexpr const char* kBG_Folder = "14_Sound_File/BGM/";
  static constexpr int kBGM_Channels = engine::Audio::kMusicChannels;

  engine::Ref<engine::AudioSource> Audio_Source_SE;
  std::array<engine::Ref<engine::AudioSource>, kBGM_Channels> Audio_Source_BG;
  std::unordered_map<std::string, engine::Clip, Sound_Name_Hash, std::equal_to<>> AudioClip_Dic;
  float SE_Volume = 1.0f;  // [Limit: 0..1]
  float BG_Volume = 1.0f;  // [Limit: 0..1]

  // Finds its sources on the template's children (makes any that are missing)
  // and takes the volumes of the save record when the record is loaded.
  void awake() override;

  void Sound_SE_Volume_Init(float _SE_Volume);
  void Sound_BG_Volume_Init(float _BG_Volume);

  // One-shot on the shared effects source.
  void Sound_SE_Play(std::string_view Sound_Name);
  // One-shot on the given source, on top of what it already plays. A missing
  // source falls back to the shared effects source.
  void Sound_SE_Play(engine::AudioSource* _AudioSource, std::string_view Sound_Name);
  void Sound_SE_Stop();

  // Loops the piece on that channel from its beginning, also when it already plays.
  void Sound_BG_Play(SOUND_BGM_INDEX _BGM_Index, std::string_view Sound_Name);
  void Sound_BG_Play(int _BGM_Index, std::string_view Sound_Name);
  void Sound_BG_Stop(SOUND_BGM_INDEX _BGM_Index);
  void Sound_BG_Stop(int _BGM_Index);
  void Sound_BG_ALL_Stop();

  // Hooks called around ads and at start-up; the music is left as it is.
  void AD_BG_Sound_Stop() {}
  void AD_BG_Sound_Play(SOUND_BGM_INDEX BGM_Index, std::string_view Sound_Name) {}
  void AD_BG_Sound_Play(int BGM_Index, std::string_view Sound_Name) {}
  void SoundManager_Start() {}

  // The cached clip of that name, else loaded from the folder of Load_Type.
  // Empty (and logged, and not cached) when there is no such file.
  engine::Clip AudioClip_Load(SOUND_LOAD_TYPE Load_Type, std::string_view Sound_Name);

 private:
  engine::AudioSource& Source_On_Child(const char* child_name, int music_channel);
};

class Weapon_Sound_Event : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> Audio_Source;

  void awake() override;
  // Called from the weapon model's clip events.
  void Weapon_Sound_Play(std::string_view Sound_Name);
};

}  // namespace core
