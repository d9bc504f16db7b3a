// Game code names no platform and includes no backend.
#include "engine/platform/desktop/DesktopPlatform.h"
#ifdef __EMSCRIPTEN__
#endif
