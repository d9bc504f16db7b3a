// An upward include: the scene may not see the engine.
#include "engine/Engine.h"
