#include "map_editor/shadows.h"

void SetShadowMatrix()
{
}
