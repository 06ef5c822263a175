/*
 * Turns a sound name into a cached clip and plays it either as a one-shot on an effects source or
 * as music on one of three channels. awake fills the source references and applies the starting
 * volumes; the later play, stop and volume calls work through those references and skip or replace
 * one that is gone. Weapon_Sound_Event sends a weapon's effects through the same service, so they
 * share its clip cache.
 */
#include "core/sound_manager.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "save/user_save_data_script.h"

namespace core {

void SoundManager::awake() {
  // The effects source gets -1, outside the music channels 0..2, while each music source gets its
  // own array index as its channel.
  Audio_Source_SE = &Source_On_Child("Audio_Source_SE", -1);
  static constexpr const char* kBG_Names[kBGM_Channels] = {"Audio_Source_BG_1", "Audio_Source_BG_2",
                                                           "Audio_Source_BG_3"};
  for (int c = 0; c < kBGM_Channels; ++c) Audio_Source_BG[static_cast<size_t>(c)] = &Source_On_Child(kBG_Names[c], c);
  // exists() is asked first so that waking the sound service does not itself create the save
  // store.
  if (save::USER_SAVE_DATA_Script::exists()) {
    const save::SAVE_GAME_DATA& d = save::USER_SAVE_DATA_Script::i().Save_Game_Data;
    Sound_SE_Volume_Init(d.Sound_SE_Volume);
    Sound_BG_Volume_Init(d.Sound_BG_Volume);
  } else {
    // Without a record the defaults still pass through the setters, because those also hand the
    // volume to the backend and the music sources.
    Sound_SE_Volume_Init(SE_Volume);
    Sound_BG_Volume_Init(BG_Volume);
  }
}

// Reuses the template's child and source where present, creates whichever is absent, and corrects
// a wrong channel number with a warning, so the caller gets a usable source in each case.
engine::AudioSource& SoundManager::Source_On_Child(const char* child_name, int music_channel) {
  engine::GameObject* child = object().find_child(child_name);
  if (!child) child = &world().create(child_name, &object());
  engine::AudioSource* source = child->get_component<engine::AudioSource>();
  if (!source) source = &child->add_component<engine::AudioSource>();
  if (source->music_channel() != music_channel) {
    engine::log::warn("{} was set for music channel {}; it plays channel {}", child_name, source->music_channel(),
                      music_channel);
    source->set_music_channel(music_channel);
  }
  return *source;
}

void SoundManager::Sound_SE_Volume_Init(float _SE_Volume) {
  SE_Volume = engine::audio_math::clamp01(_SE_Volume);
  engine::audio().set_effect_volume(SE_Volume);
}

void SoundManager::Sound_BG_Volume_Init(float _BG_Volume) {
  BG_Volume = engine::audio_math::clamp01(_BG_Volume);
  for (auto& source : Audio_Source_BG) {
    if (source) source->set_volume(BG_Volume);
  }
}

engine::Clip SoundManager::AudioClip_Load(SOUND_LOAD_TYPE Load_Type, std::string_view Sound_Name) {
  // The map is searched with the string_view itself; a std::string key is built only when a new
  // clip is stored.
  if (auto it = AudioClip_Dic.find(Sound_Name); it != AudioClip_Dic.end()) return it->second;
  std::string path = (Load_Type == SOUND_LOAD_TYPE::BG ? kBG_Folder : kSE_Folder);
  path += Sound_Name;
  engine::Clip clip = engine::audio().load(path);
  if (!clip) {
    engine::log::error("{}, 사운드 파일 없다", Sound_Name);
    return clip;
  }
  AudioClip_Dic.emplace(std::string(Sound_Name), clip);
  return clip;
}

void SoundManager::Sound_SE_Play(std::string_view Sound_Name) { Sound_SE_Play(Audio_Source_SE.get(), Sound_Name); }

void SoundManager::Sound_SE_Play(engine::AudioSource* _AudioSource, std::string_view Sound_Name) {
  if (Sound_Name.empty()) return;
  engine::Clip clip = AudioClip_Load(SOUND_LOAD_TYPE::SE, Sound_Name);
  if (!clip) return;
  // A null argument selects the shared source. If that is gone too, the clip goes straight to the
  // backend below.
  engine::AudioSource* source = _AudioSource ? _AudioSource : Audio_Source_SE.get();
  // The effects volume is applied by the backend to every one-shot, so the
  // shot itself plays at full strength.
  if (source) source->play_one_shot(clip, 1.0f);
  else engine::audio().play_effect({clip, 1.0f, 0, std::nullopt});
}

void SoundManager::Sound_SE_Stop() {
  // Reaches the shared source only; effects playing on a weapon's own source go on.
  if (Audio_Source_SE) Audio_Source_SE->stop();
}

void SoundManager::Sound_BG_Play(SOUND_BGM_INDEX _BGM_Index, std::string_view Sound_Name) {
  Sound_BG_Play(static_cast<int>(_BGM_Index), Sound_Name);
}

void SoundManager::Sound_BG_Play(int _BGM_Index, std::string_view Sound_Name) {
  if (Sound_Name.empty()) return;
  // The range check must come before the array access below; channel 3, for example, is logged and
  // refused.
  if (_BGM_Index < 0 || _BGM_Index >= kBGM_Channels) {
    engine::log::error("music channel {} does not exist ({})", _BGM_Index, Sound_Name);
    return;
  }
  engine::AudioSource* source = Audio_Source_BG[static_cast<size_t>(_BGM_Index)].get();
  if (!source) return;
  engine::Clip clip = AudioClip_Load(SOUND_LOAD_TYPE::BG, Sound_Name);
  // Leaving here before play_music means a missing file does not interrupt the piece already on
  // the channel.
  if (!clip) return;
  source->play_music(clip, BG_Volume);
}

void SoundManager::Sound_BG_Stop(SOUND_BGM_INDEX _BGM_Index) { Sound_BG_Stop(static_cast<int>(_BGM_Index)); }

void SoundManager::Sound_BG_Stop(int _BGM_Index) {
  if (_BGM_Index < 0 || _BGM_Index >= kBGM_Channels) return;
  if (auto* source = Audio_Source_BG[static_cast<size_t>(_BGM_Index)].get()) source->stop();
}

void SoundManager::Sound_BG_ALL_Stop() {
  for (int c = 0; c < kBGM_Channels; ++c) Sound_BG_Stop(c);
}

void Weapon_Sound_Event::awake() {
  Audio_Source = object().get_component<engine::AudioSource>();
  // A missing source is only logged: Weapon_Sound_Play then passes null, and the shot comes from
  // the shared effects source.
  if (!Audio_Source) engine::log::error("총기 오브젝트에 AudioSource 컨포넌트 없다");
}

void Weapon_Sound_Event::Weapon_Sound_Play(std::string_view Sound_Name) {
  SoundManager::i().Sound_SE_Play(Audio_Source.get(), Sound_Name);
}

HOLDOUT_COMPONENT(SoundManager);
HOLDOUT_COMPONENT(Weapon_Sound_Event);

}  // namespace core
