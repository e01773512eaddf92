#include "chat/server_text.h"

// Options.
int summoning_filter = 0;
int use_harvesting_eye_candy = 0;

ec_internal_reference *harvesting_effect = nullptr;
