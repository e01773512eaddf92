#include "render/cluster.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

const int CELLS_PER_TILE_SIDE = 6;

// Per map: the grid's own size in walk cells, so that queries stay inside it
// whatever the map sizes say later.
int grid_width = 0;
int grid_height = 0;

int map_cells_side(int tiles)
{
	return tiles > 0 ? tiles * CELLS_PER_TILE_SIDE : 0;
}

// A zero-filled grid for a map of tiles_x by tiles_y tiles, made current.
uint16_t *allocate_grid(int tiles_x, int tiles_y)
{
	grid_width = map_cells_side(tiles_x);
	grid_height = map_cells_side(tiles_y);
	size_t cells = static_cast<size_t>(grid_width) * grid_height;
	clusters = static_cast<uint16_t *>(std::calloc(cells > 0 ? cells : 1, sizeof(uint16_t)));
	return clusters;
}

// Provisional labels and their equivalences. The table grows with the map:
// scattered single cells need one label each, a quarter of the map.
struct labelling
{
	std::vector<uint32_t> eq;

	labelling() : eq(1, 0) {}

	uint32_t new_label()
	{
		uint32_t label = static_cast<uint32_t>(eq.size());
		eq.push_back(label);
		return label;
	}
};

void label_first_row(const uint8_t *occupancy, int width, uint32_t *labels, labelling &table)
{
	for (int x = 0; x < width; x++) {
		if (!occupancy[x])
			continue;
		if (x > 0 && occupancy[x - 1])
			labels[x] = labels[x - 1];
		else
			labels[x] = table.new_label();
	}
}

// Each neighbour contributes the representative of its label; only those
// representatives are lowered, never their own representatives, which the
// numbering of existing maps depends on.
void label_cell(int x, int width, uint32_t *row, const uint32_t *above, labelling &table)
{
	uint32_t seen[4];
	int n = 0;
	if (x > 0)
		seen[n++] = table.eq[above[x - 1]];
	seen[n++] = table.eq[above[x]];
	if (x < width - 1)
		seen[n++] = table.eq[above[x + 1]];
	if (x > 0)
		seen[n++] = table.eq[row[x - 1]];

	uint32_t m = 0;
	for (int i = 0; i < n; i++)
		if (seen[i] != 0 && (m == 0 || seen[i] < m))
			m = seen[i];
	if (m == 0) {
		row[x] = table.new_label();
		return;
	}
	row[x] = m;
	for (int i = 0; i < n; i++)
		if (seen[i] != 0 && m < table.eq[seen[i]])
			table.eq[seen[i]] = m;
}

// Final numbers 1..N in order of first appearance, following one more level.
void resolve_labels(labelling &table)
{
	uint32_t count = 0;
	for (size_t l = 1; l < table.eq.size(); l++) {
		if (table.eq[l] == l)
			table.eq[l] = ++count;
		else
			table.eq[l] = table.eq[table.eq[l]];
	}
}

}

// Per map.
uint16_t *clusters = nullptr;

// Per frame and per item creation.
uint16_t current_cluster = 0;

uint16_t get_cluster(int x, int y)
{
	if (!clusters || x < 0 || y < 0 || x >= grid_width || y >= grid_height)
		return 0;
	return clusters[static_cast<size_t>(y) * grid_width + x];
}

uint16_t *set_clusters(const uint16_t *data, int tiles_x, int tiles_y)
{
	uint16_t *grid = allocate_grid(tiles_x, tiles_y);
	size_t cells = static_cast<size_t>(grid_width) * grid_height;
	if (cells > 0)
		std::memcpy(grid, data, cells * sizeof(uint16_t));
	return grid;
}

void label_clusters(const uint8_t *occupancy, int tiles_x, int tiles_y, uint16_t *grid)
{
	const int width = map_cells_side(tiles_x);
	const int height = map_cells_side(tiles_y);
	if (width == 0 || height == 0)
		return;

	std::vector<uint32_t> labels(static_cast<size_t>(width) * height, 0);
	labelling table;
	label_first_row(occupancy, width, labels.data(), table);
	for (int y = 1; y < height; y++) {
		size_t row_start = static_cast<size_t>(y) * width;
		const uint8_t *occupied = occupancy + row_start;
		uint32_t *row = labels.data() + row_start;
		const uint32_t *above = row - width;
		for (int x = 0; x < width; x++)
			if (occupied[x])
				label_cell(x, width, row, above, table);
	}
	resolve_labels(table);

	const uint32_t highest = std::numeric_limits<uint16_t>::max();
	for (size_t i = 0; i < labels.size(); i++) {
		uint32_t number = table.eq[labels[i]];
		grid[i] = number <= highest ? static_cast<uint16_t>(number) : 0;
	}
}

uint16_t *compute_clusters(const uint8_t *occupancy, int tiles_x, int tiles_y)
{
	uint16_t *grid = allocate_grid(tiles_x, tiles_y);
	if (grid)
		label_clusters(occupancy, tiles_x, tiles_y, grid);
	return grid;
}

void destroy_clusters_array()
{
	std::free(clusters);
	clusters = nullptr;
	grid_width = 0;
	grid_height = 0;
}

#ifdef MAP_EDITOR
void get_clusters(uint16_t **data, int *size)
{
	*data = nullptr;
	*size = 0;
	if (!clusters)
		return;
	size_t bytes = static_cast<size_t>(grid_width) * grid_height * sizeof(uint16_t);
	*data = static_cast<uint16_t *>(std::malloc(bytes > 0 ? bytes : 1));
	if (bytes > 0)
		std::memcpy(*data, clusters, bytes);
	*size = static_cast<int>(bytes);
}
#endif
