#include "actors/actors.h"

// Per connection.
actor *own_actor = nullptr;
