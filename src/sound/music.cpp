#include "sound/music.h"

// Whole run.
int music_win = -1;

// The music list is not read yet: there is no song to start and no
// playlist to load.
void load_music_list() {}
void play_music_list_song(int) {}
void load_map_playlist() {}
