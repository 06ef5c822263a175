# Build settings that are the game's own choices rather than code: service
# identifiers and secrets. Each one is a cache variable so a release build can
# override it on the command line (-DHOLDOUT_...=...), with its default here only.
set(HOLDOUT_SETTING_DEFINITIONS)
