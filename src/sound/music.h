// Music: what the music stream plays. The playlist (sound/sound_streams.h)
// normally holds the current map's "music/<map>.pll": files with a walk-cell
// rectangle and a time of day; the stream thread plays the first entry that
// fits the player and fades it out when the player leaves it. The player
// may instead listen to the music list ("./musiques.xml") in the "Musique"
// window or by console, and the server may pick a list song: the playlist
// then holds that one song over the whole map, and near the end of each
// song the next (or a random) one of the list follows.
//
// The main thread changes the playlist and the list state under
// sound_list_mutex; the stream thread's update_music reads and changes them
// under the same lock.
#ifndef QV_SOUND_MUSIC_H
#define QV_SOUND_MUSIC_H

#include <cstddef>
#include <cstdio>

#include <libxml/tree.h>

struct playlist_song;

// Entries of the music list.
const int MUSIC_LIST_SIZE = 50;

struct music_song {
	char name[50];      // the title the window shows
	char file_name[80]; // under "music/"
	unsigned char played; // the song last picked from the list
};

// Whole run, replaced by every load_music_list.
extern music_song music_list[MUSIC_LIST_SIZE];
extern int music_list_max;
// Whole run: the list song being played while the player listens to the
// list, else -1; the playlist came from the map's file (1) or the list (0).
extern int music_list_song;
extern int playlist_from_map;
// Whole run, not saved: the window's check boxes "Musique de carte",
// "Musique du serveur" and the random play box.
extern int use_map_music;
extern int server_music;
extern int music_random;

// Whole run: the music window, -1 while it is not created; the height of
// its song list.
extern int music_win;
extern int music_list_height;

// Reads "./musiques.xml"; called by every init_sound. 1 when its root was
// found.
int load_music_list();
// The list read from a parsed document (errors logged under `name`).
int read_music_list(xmlDoc *doc, const char *name);
// Makes song n of the music list the playlist (a missing file is reported in
// the chat); other numbers are refused.
void play_music_list_song(int n);
// Reads the current map's playlist (nothing while music is off).
void load_map_playlist();
// The playlist's file for a map file: "music/<name>.pll".
void map_playlist_name(const char *map_file, char *out, size_t size);
// Reads playlist lines "x_min y_min x_max y_max time file [-- comment]"
// into out (emptied first); the entries read.
int read_playlist(FILE *file, playlist_song *out);
// "raz_playlist": the map's playlist again, with a line in the console.
void reset_playlist();
// The stream thread's music step for walk cell (x, y) and the day flag.
void update_music(int x, int y, int day);
// Switches the music stream to playlist entry i (a song already playing
// under the same file name goes on).
void play_playlist_entry(int i);
// "current_song": the playing song's title, artist and times in the console.
int print_current_song();
// The map window's playlist areas, on its 600-pixel map square.
void draw_playlist_zones();
// The map change's music: the first list song marked played, when the
// player listens to the list.
void play_map_change_music();
// "PLAY_MUSIC": the server's pick, when the player lets it.
void play_server_music(int n);

// The playing music's whole seconds (decoded, and the file's length): 1
// while the music stream plays, else 0 (the values untouched).
int music_song_seconds(int &played, int &total);

// The "Musique" window: made on its first opening (hot key or icon), shown
// and raised at later ones.
void create_music_window();
// The list's length changed: the window's scroll bar follows (nothing
// before the window exists).
void music_window_list_changed();

#endif
