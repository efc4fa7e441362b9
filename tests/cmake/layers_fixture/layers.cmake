# Two folders: high builds on low.
set(EMBERWAKE_LAYER_FOLDERS low;high)
list(APPEND EMBERWAKE_LAYER_ALLOWED_high low)
