#include "character/stats.h"

attribute_names attributes;
