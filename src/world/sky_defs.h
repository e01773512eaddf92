// The sky definitions, "skybox/skybox_defs.xml": for every minute of the game
// day (0..359) the colours of the sky rows, clouds, sun, fog and global light
// in fair and rainy weather, plus which of clouds, sun, moons and stars are
// shown, the cloud textures and a frozen time of day. The file holds a
// general description and "map" sections for one map each (matched by the
// map's file name, case ignored); elements act in document order, so a map
// section after the general part overrides it.
//
// Read again at each change to an outdoor map (skybox_init_defs). Every
// table is then filled between its keys (interpolated forwards through the
// day, wrapping from 359 to 0); a table without keys stays cleared at
// (0, 0, 0, -1) and is reported. Faulty elements are logged and skipped.
// Entity references are walked into; external entities are never loaded.
// Main thread only.
#ifndef QV_WORLD_SKY_DEFS_H
#define QV_WORLD_SKY_DEFS_H

const int SKY_MINUTES = 360;

// One colour key per minute; a key whose alpha is below 0 is empty.
typedef float skybox_color_table[SKY_MINUTES][4];

// The 24 tables, in the order they are built.
enum sky_table_id {
	SKY_CLOUDS,
	SKY_CLOUDS_DETAIL,
	SKY_CLOUDS_SUNNY,
	SKY_CLOUDS_DETAIL_SUNNY,
	SKY_CLOUDS_RAINY,
	SKY_CLOUDS_DETAIL_RAINY,
	SKY_SKY1,
	SKY_SKY2,
	SKY_SKY3,
	SKY_SKY4,
	SKY_SKY5,
	SKY_SKY1_SUNNY,
	SKY_SKY2_SUNNY,
	SKY_SKY3_SUNNY,
	SKY_SKY4_SUNNY,
	SKY_SKY5_SUNNY,
	SKY_SUN,
	SKY_FOG,
	SKY_FOG_SUNNY,
	SKY_FOG_RAINY,
	SKY_LIGHT_AMBIENT,
	SKY_LIGHT_DIFFUSE,
	SKY_LIGHT_AMBIENT_RAINY,
	SKY_LIGHT_DIFFUSE_RAINY,
	SKY_TABLE_COUNT
};

// Whole run, rebuilt at each outdoor map change: the tables and the element
// name of each.
extern skybox_color_table skybox_tables[SKY_TABLE_COUNT];
extern const char *const skybox_table_names[SKY_TABLE_COUNT];

// Reset before each read: 1 hides the item (a description must show each);
// the cloud textures named by the file (-1 none).
extern int skybox_no_clouds;
extern int skybox_no_sun;
extern int skybox_no_moons;
extern int skybox_no_stars;
extern int skybox_clouds_texture;
extern int skybox_clouds_detail_texture;
// The current map's file name (after the last '/').
extern char skybox_map_name[256];

// Reads the definitions for the map at that path (null: the current map's
// name stays), builds the tables and recomputes the sky for the sky type.
void skybox_init_defs(const char *map_file);
// Reads one definitions file into the tables as they stand; 1 when it was
// read without a fault.
int skybox_read_defs(const char *file_name);
// Clears the tables and resets the properties and the frozen time.
void skybox_clear_defs();
// Fills a table between its keys; 0 when it has none.
int skybox_build_color_table(skybox_color_table table);
// Table t sampled at the scene time (minute and next minute by the second).
void skybox_sample(sky_table_id t, float out[4]);

#endif
