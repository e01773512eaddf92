// The editor takes no arguments.
#include "map_editor/main.h"

int main(int, char **)
{
	return Main();
}
