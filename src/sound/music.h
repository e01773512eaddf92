// The music list ("./musiques.xml"), the playlists of the maps and the music
// window. So far: the list is not read, no map has a playlist and no song
// starts; the window is not created.
#ifndef QV_SOUND_MUSIC_H
#define QV_SOUND_MUSIC_H

// Entries of the music list.
const int MUSIC_LIST_SIZE = 50;

// Whole run: the music window, -1 while it is not created.
extern int music_win;

// Reads the music list; called by every init_sound.
void load_music_list();
// Makes song n of the music list the one to play; other numbers are refused.
void play_music_list_song(int n);
// Map change and music switched on: reads the current map's playlist.
void load_map_playlist();

#endif
