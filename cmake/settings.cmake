# Build settings that are the game's own choices rather than code: service
# identifiers and secrets. Each one is a cache variable so a release build can
# override it on the command line (-DHOLDOUT_...=...), with its default here only.
set(HOLDOUT_SETTING_DEFINITIONS)

# --- save record cipher (AES-256-CBC) ----------------------------------------
# Every build that must read a stored record needs the values it was written
# with. A release build passes its own: -DHOLDOUT_SAVE_KEY=<64 hex> -DHOLDOUT_SAVE_IV=<32 hex>.
set(HOLDOUT_SAVE_KEY "deb2d92b543e318f2ca429dac289151582c3e5edb5ece60a40700e4d18f56d55"
    CACHE STRING "Cipher key of the stored save record: 32 bytes as 64 hex digits")
set(HOLDOUT_SAVE_IV "2cd61c556363b5190712f851349c1b9e"
    CACHE STRING "Initialisation vector of the stored save record: 16 bytes as 32 hex digits")
if(NOT HOLDOUT_SAVE_KEY MATCHES "^[0-9a-fA-F]+$" OR NOT HOLDOUT_SAVE_IV MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "HOLDOUT_SAVE_KEY and HOLDOUT_SAVE_IV must be hexadecimal text")
endif()
string(LENGTH "${HOLDOUT_SAVE_KEY}" _holdout_key_len)
string(LENGTH "${HOLDOUT_SAVE_IV}" _holdout_iv_len)
if(NOT _holdout_key_len EQUAL 64 OR NOT _holdout_iv_len EQUAL 32)
  message(FATAL_ERROR "HOLDOUT_SAVE_KEY needs 64 hex digits and HOLDOUT_SAVE_IV 32")
endif()
list(APPEND HOLDOUT_SETTING_DEFINITIONS
  HOLDOUT_SAVE_KEY="${HOLDOUT_SAVE_KEY}" HOLDOUT_SAVE_IV="${HOLDOUT_SAVE_IV}")

# --- build flavour switches ---------------------------------------------------
# What the game believes it runs on: 0 Android, 1 iOS, 2 other; and 0 a
# development host (cheats may be switched on), 1 a player's device.
set(HOLDOUT_DEFINE_OS 0 CACHE STRING "Build flavour: 0 Android, 1 iOS, 2 other")
set(HOLDOUT_DEFINE_DEVICE 1 CACHE STRING "Build flavour: 0 development host, 1 device")
list(APPEND HOLDOUT_SETTING_DEFINITIONS HOLDOUT_DEFINE_OS=${HOLDOUT_DEFINE_OS} HOLDOUT_DEFINE_DEVICE=${HOLDOUT_DEFINE_DEVICE})

# --- advertising and install attribution ---------------------------------------
# The mediation service's SDK key (86 letters, digits, '-' or '_'), the two ad
# units (16 hex digits each) and the attribution app token. The defaults only
# name this build to the simulated ad service; a store build passes its own.
set(HOLDOUT_ADS_SDK_KEY "YnHdIaDstAg6J7wroEPIRE0iZQB38X3IGMseLaM1C4u_Wh_3p1woJpYvwSvM6bYn-4InCHnVqiRjbO0hxY01yp"
    CACHE STRING "Ad mediation SDK key: 86 characters of letters, digits, - and _")
set(HOLDOUT_ADS_INTERSTITIAL_UNIT "2fe8202d322f8188" CACHE STRING "Interstitial ad unit: 16 hex digits")
set(HOLDOUT_ADS_REWARDED_UNIT "77e4c54a0fc693bd" CACHE STRING "Rewarded ad unit: 16 hex digits")
set(HOLDOUT_ATTRIBUTION_APP_TOKEN "834015d94e50" CACHE STRING "Install-attribution app token: letters and digits")
if(NOT HOLDOUT_ADS_SDK_KEY MATCHES "^[A-Za-z0-9_-]+$" OR NOT HOLDOUT_ADS_INTERSTITIAL_UNIT MATCHES "^[0-9a-fA-F]+$"
   OR NOT HOLDOUT_ADS_REWARDED_UNIT MATCHES "^[0-9a-fA-F]+$" OR NOT HOLDOUT_ATTRIBUTION_APP_TOKEN MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "the ad settings hold characters outside their formats")
endif()
string(LENGTH "${HOLDOUT_ADS_SDK_KEY}" _holdout_ads_key_len)
string(LENGTH "${HOLDOUT_ADS_INTERSTITIAL_UNIT}" _holdout_ads_inter_len)
string(LENGTH "${HOLDOUT_ADS_REWARDED_UNIT}" _holdout_ads_reward_len)
if(NOT _holdout_ads_key_len EQUAL 86 OR NOT _holdout_ads_inter_len EQUAL 16 OR NOT _holdout_ads_reward_len EQUAL 16)
  message(FATAL_ERROR "HOLDOUT_ADS_SDK_KEY needs 86 characters and each ad unit 16 hex digits")
endif()
# Only the ad gateway reads them, so only it is rebuilt when they change.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/services/ad_max_script.cpp PROPERTIES COMPILE_DEFINITIONS
  "HOLDOUT_ADS_SDK_KEY=\"${HOLDOUT_ADS_SDK_KEY}\";HOLDOUT_ADS_INTERSTITIAL_UNIT=\"${HOLDOUT_ADS_INTERSTITIAL_UNIT}\";HOLDOUT_ADS_REWARDED_UNIT=\"${HOLDOUT_ADS_REWARDED_UNIT}\";HOLDOUT_ATTRIBUTION_APP_TOKEN=\"${HOLDOUT_ATTRIBUTION_APP_TOKEN}\"")
