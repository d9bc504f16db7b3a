// A sideways include: render and audio stay apart.
#include "engine/audio/Voices.h"
