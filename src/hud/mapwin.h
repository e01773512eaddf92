// The map window: a full-screen root window with the picture of the current
// map and its marks. Its pictures are GL textures, reloaded at the next
// display once a new GL context has made them stale. Main thread only.
#ifndef QV_HUD_MAPWIN_H
#define QV_HUD_MAPWIN_H

// Whole run: set after a change of video mode; the next display of the map
// window reloads its pictures and clears it.
extern int map_textures_stale;

// Options (whole run): the continent view outlines its maps; the size of
// the map marks and their texts.
extern int continent_map_boundaries;
extern float mapmark_text_size;

// Whole run: the continent map table read from "mapinfo.lst" (map file
// names with their ".qvm" extension); null and 0 until it is read.
struct continent_map {
	int continent;
	int x_start, y_start, x_end, y_end;
	char name[128];
};
extern continent_map *continent_maps;
extern int continent_map_count;
// Whole run: the map root window, -1 while not created.
extern int map_root_win;
// Creates the map root window (hidden) at that size.
void create_map_root_window(int width, int height);
// Start-up: the continent map list "mapinfo.lst"; not read yet.
void load_mapinfo_list();
// Shutdown: the explored parts of the map.
void save_exploration_map();

#endif
