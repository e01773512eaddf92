/*
 * Keeps one per-connection harvesting flag that starts at zero.
 */
#include "character/harvesting.h"

// Per connection.
int now_harvesting = 0;

void clear_harvesting()
{
	now_harvesting = 0;
}

int is_harvesting()
{
	return now_harvesting;
}
