// Cluster grid: one 16-bit cluster number per walk cell of the current map
// (6 by 6 cells per tile, row by row), 0 meaning no cluster. Things placed on
// the map copy `current_cluster` when they are added; while the world is
// drawn only things of the player's cluster and of cluster 0 are shown.
//
// The map loader fills the grid once per map, either from the map file's
// cluster section (`set_clusters`) or by labelling an occupancy map
// (`compute_clusters`), and frees it on unload (`destroy_clusters_array`);
// neither filler frees a previous grid. Queries outside the grid, or without
// one, answer 0. Main thread only but for label_clusters; the editor builds the
// same module.
#ifndef QV_RENDER_CLUSTER_H
#define QV_RENDER_CLUSTER_H

#include <cstdint>

// Per map: the grid, null while no map is loaded.
extern uint16_t *clusters;

// Per frame and per item creation: the cluster drawing and new items use.
extern uint16_t current_cluster;

// Cluster of walk cell (x, y); 0 without a grid or outside it.
uint16_t get_cluster(int x, int y);

// Allocates a zero-filled grid for a map of tiles_x by tiles_y tiles (the
// loader passes the current map's size), copies one 16-bit value per walk
// cell from data into it, stores it in `clusters` and returns it. The caller
// has checked that data holds that many values.
uint16_t *set_clusters(const uint16_t *data, int tiles_x, int tiles_y);

// Allocates a grid for a map of tiles_x by tiles_y tiles, labels it from the
// occupancy map (one byte per walk cell, same layout, non-zero meaning
// occupied), stores it in `clusters` and returns it. Clusters are numbered 1 to N in order of first appearance;
// cells of clusters beyond 65535 get cluster 0.
uint16_t *compute_clusters(const uint8_t *occupancy, int tiles_x, int tiles_y);

// The labelling of compute_clusters into the caller's grid (one 16-bit
// number per walk cell of the map, every one written), leaving the current
// grid alone: any thread may call it.
void label_clusters(const uint8_t *occupancy, int tiles_x, int tiles_y, uint16_t *grid);

// Frees the grid and sets it to null.
void destroy_clusters_array();

#ifdef MAP_EDITOR
// A freshly allocated copy of the grid (free with free()) and its size in
// bytes, or null and 0 without a grid; the map writer stores it.
void get_clusters(uint16_t **data, int *size);
#endif

#endif
