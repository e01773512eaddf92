// Generates the demo world into a data folder: a small island map
// "maps/demo.qvm" (terrain tiles, heights, water, a few hundred 3D objects
// on a handful of meshes, 2D decals and plants, lights, a lake, and the
// effects a map maker places as "ec://" records), the fallback map
// "maps/0_vide.qvm", the character creation map "maps/0_nouveau_perso.qvm"
// (a clearing with a spot for each race), the meshes in "3dobjects/" (with
// "badobject.q3d", the ground bag "bag1.q3d" and the server's rocks
// "rock_small4.q3d"), the 2D definitions in "2dobjects/demo/" and every texture they name, as PNG,
// and the map window's pictures: the island from above "maps/demo.png" and
// the continent "maps/1_talvemar.png" with the island in its rectangle.
// Everything comes from a fixed-seed generator: the same run gives the same
// bytes.
//
//   qv_demo_map <data folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>


#include "effects/effect_code.h"
#include "world_writers.h"

using namespace qvdata;

#include "png_writer.h"

namespace
{

const int MAP_TILES = 64;
const int CELLS = MAP_TILES * 6;
// The walk level of the flat ground: level 11 is height 0 (level x 0.2 - 2.2).
const uint8_t GROUND_LEVEL = 11;
const int TEXTURE_SIZE = 64;

// A small fixed linear congruential generator, so that no library's
// random numbers change the output.
struct generator {
	uint32_t state;
	explicit generator(uint32_t seed) : state(seed) {}
	uint32_t next()
	{
		state = state * 1664525u + 1013904223u;
		return state >> 8;
	}
	float unit() { return static_cast<float>(next() & 0xffff) / 65535.0f; }
	float range(float low, float high) { return low + (high - low) * unit(); }
};

struct rgba {
	uint8_t r, g, b, a;
};

// The terrain tiles of the island: their texture colour and speckle, also
// the colours of the map pictures.
struct tile_look {
	uint8_t tile;
	rgba colour;
	int spread;
};
const tile_look tile_looks[] = {
	// The reflecting water lets the mirrored scene show through.
	{0, {40, 90, 150, 170}, 10},
	{1, {70, 140, 50, 255}, 25},
	{2, {215, 195, 140, 255}, 20},
	{3, {120, 115, 110, 255}, 30},
	{4, {140, 105, 70, 255}, 20},
	{240, {30, 70, 130, 255}, 8},
};

rgba tile_colour(uint8_t tile)
{
	for (const tile_look &t : tile_looks)
		if (t.tile == tile)
			return rgba{t.colour.r, t.colour.g, t.colour.b, 255};
	return rgba{0, 0, 0, 255};
}

// The map window's pictures: north (the highest y) at the top.
const int MAP_PICTURE_SIZE = 512;
const int CONTINENT_UNITS = 512;
// Where the island lies on the continent picture "maps/1_talvemar", in its
// units (y upwards); mapinfo.lst (data/) gives the same rectangle.
const int ISLAND_ON_CONTINENT[4] = {160, 160, 352, 352};

bool write_png(const std::string &path, int width, int height, const std::vector<rgba> &pixels)
{
	// save_file makes the folders on the way.
	return save_file(path, "") && qvtools::write_rgba_png(path.c_str(), width, height, pixels.data());
}

// A texture of one base colour with speckles; `round` makes a disc with a
// transparent outside (decals and plants).
bool speckled_texture(const std::string &path, rgba base, int spread, uint32_t seed, bool round)
{
	generator g(seed);
	std::vector<rgba> pixels(TEXTURE_SIZE * TEXTURE_SIZE);
	for (int y = 0; y < TEXTURE_SIZE; y++)
		for (int x = 0; x < TEXTURE_SIZE; x++) {
			int d = static_cast<int>(g.next() % (2 * spread + 1)) - spread;
			rgba &p = pixels[y * TEXTURE_SIZE + x];
			p.r = static_cast<uint8_t>(std::min(255, std::max(0, base.r + d)));
			p.g = static_cast<uint8_t>(std::min(255, std::max(0, base.g + d)));
			p.b = static_cast<uint8_t>(std::min(255, std::max(0, base.b + d)));
			p.a = base.a;
			if (round) {
				float dx = x - TEXTURE_SIZE / 2 + 0.5f, dy = y - TEXTURE_SIZE / 2 + 0.5f;
				p.a = dx * dx + dy * dy < (TEXTURE_SIZE / 2 - 2) * (TEXTURE_SIZE / 2 - 2) ? 255 : 0;
			}
		}
	return write_png(path, TEXTURE_SIZE, TEXTURE_SIZE, pixels);
}

mesh_material material(const std::string &texture, size_t start, size_t end, int options = 0)
{
	mesh_material m;
	m.texture = texture;
	m.options = options;
	m.index_start = static_cast<uint32_t>(start);
	m.index_count = static_cast<uint32_t>(end - start);
	return m;
}

mesh_description tree_mesh()
{
	mesh_description mesh;
	add_box(&mesh, -0.15f, -0.15f, 0.0f, 0.15f, 0.15f, 1.2f);
	size_t trunk = mesh.indices.size();
	add_cone(&mesh, 0.0f, 0.0f, 1.0f, 1.0f, 2.5f, 8);
	mesh.materials.push_back(material("bark.png", 0, trunk));
	mesh.materials.push_back(material("leaves.png", trunk, mesh.indices.size()));
	finish_mesh(&mesh);
	return mesh;
}

mesh_description rock_mesh()
{
	mesh_description mesh;
	add_cone(&mesh, 0.0f, 0.0f, -0.1f, 0.7f, 0.8f, 6);
	mesh.materials.push_back(material("stone.png", 0, mesh.indices.size()));
	finish_mesh(&mesh);
	return mesh;
}

// The ground bag the client places where items were dropped: a small
// sack, in the 3D objects folder itself.
mesh_description bag_mesh()
{
	mesh_description mesh;
	add_cone(&mesh, 0.0f, 0.0f, 0.0f, 0.18f, 0.35f, 6);
	mesh.materials.push_back(material("bag.png", 0, mesh.indices.size()));
	finish_mesh(&mesh);
	return mesh;
}

mesh_description house_mesh()
{
	mesh_description mesh;
	add_box(&mesh, -2.0f, -1.5f, 0.0f, 2.0f, 1.5f, 2.5f);
	size_t walls = mesh.indices.size();
	add_cone(&mesh, 0.0f, 0.0f, 2.5f, 2.9f, 1.6f, 4);
	mesh.materials.push_back(material("wall.png", 0, walls));
	mesh.materials.push_back(material("roof.png", walls, mesh.indices.size()));
	finish_mesh(&mesh);
	return mesh;
}

mesh_description fence_mesh()
{
	mesh_description mesh;
	add_box(&mesh, -0.05f, -0.05f, 0.0f, 0.05f, 0.05f, 0.9f);
	add_box(&mesh, -0.05f, 1.45f, 0.0f, 0.05f, 1.55f, 0.9f);
	add_box(&mesh, -0.03f, -0.05f, 0.6f, 0.03f, 1.55f, 0.7f);
	mesh.materials.push_back(material("wood.png", 0, mesh.indices.size()));
	finish_mesh(&mesh);
	return mesh;
}

mesh_description lamp_mesh()
{
	mesh_description mesh;
	mesh.options = MESH_NORMAL | MESH_COLOR;
	add_box(&mesh, -0.06f, -0.06f, 0.0f, 0.06f, 0.06f, 1.6f);
	size_t post = mesh.indices.size();
	add_box(&mesh, -0.18f, -0.18f, 1.6f, 0.18f, 0.18f, 1.95f);
	for (size_t i = post; i < mesh.vertices.size(); i++)
		mesh.vertices[i].rgba[2] = 128;
	mesh.materials.push_back(material("wood.png", 0, post));
	mesh.materials.push_back(material("lamp.png", post, mesh.indices.size()));
	finish_mesh(&mesh);
	return mesh;
}

mesh_description bad_object_mesh()
{
	mesh_description mesh;
	add_box(&mesh, -0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f);
	mesh.materials.push_back(material("badobject.png", 0, mesh.indices.size()));
	finish_mesh(&mesh);
	return mesh;
}

float island_shape(int cx, int cy)
{
	float dx = (cx - CELLS / 2.0f) / (CELLS / 2.0f), dy = (cy - CELLS / 2.0f) / (CELLS / 2.0f);
	float wobble = 0.06f * sinf(cx * 0.09f) + 0.05f * cosf(cy * 0.07f);
	return sqrtf(dx * dx + dy * dy) + wobble;
}

struct island {
	map_description map;
	generator g{0x1dea5u};

	uint8_t height_at(int cx, int cy) const { return map.heights[static_cast<size_t>(cy) * CELLS + cx]; }

	float ground(float x, float y) const
	{
		int cx = std::min(CELLS - 1, std::max(0, static_cast<int>(2 * x)));
		int cy = std::min(CELLS - 1, std::max(0, static_cast<int>(2 * y)));
		uint8_t b = height_at(cx, cy);
		return b ? b * 0.2f - 2.2f : -2.2f;
	}

	uint8_t tile_at(float x, float y) const
	{
		int tx = std::min(MAP_TILES - 1, std::max(0, static_cast<int>(x / 3)));
		int ty = std::min(MAP_TILES - 1, std::max(0, static_cast<int>(y / 3)));
		return map.tiles[static_cast<size_t>(ty) * MAP_TILES + tx];
	}

	void terrain()
	{
		map.width = map.height = MAP_TILES;
		map.tiles.assign(MAP_TILES * MAP_TILES, 0);
		map.heights.assign(static_cast<size_t>(CELLS) * CELLS, 0);
		for (int cy = 0; cy < CELLS; cy++)
			for (int cx = 0; cx < CELLS; cx++) {
				float d = island_shape(cx, cy);
				if (d < 0.8f) {
					// The ground tiles are drawn flat at height 0: the walk
					// cells of open ground stand at that level, so that the
					// actors and objects stand on the ground drawn under
					// them and a click on it names their cell. The draw
					// stays, so that everything placed later keeps its place.
					g.range(0, 1.5f);
					map.heights[static_cast<size_t>(cy) * CELLS + cx] = GROUND_LEVEL;
				}
			}
		for (int ty = 0; ty < MAP_TILES; ty++)
			for (int tx = 0; tx < MAP_TILES; tx++) {
				float d = island_shape(tx * 6 + 3, ty * 6 + 3);
				uint8_t tile = d < 0.22f ? 3 : d < 0.7f ? 1 : d < 0.84f ? 2 : 0;
				if (tile == 1 && (tx == MAP_TILES / 2 || ty == MAP_TILES / 2 + 3))
					tile = 4; // the paths across the island
				if (d > 1.25f)
					tile = 240; // open sea: water without reflections
				map.tiles[static_cast<size_t>(ty) * MAP_TILES + tx] = tile;
			}
	}

	bool on_tile(float x, float y, uint8_t tile) const { return tile_at(x, y) == tile; }

	void scatter(const char *mesh, int count, uint8_t tile, uint8_t self_lit = 0)
	{
		int placed = 0;
		for (int attempt = 0; placed < count && attempt < count * 50; attempt++) {
			float x = g.range(3, MAP_TILES * 3 - 3), y = g.range(3, MAP_TILES * 3 - 3);
			if (!on_tile(x, y, tile))
				continue;
			map_object_3d o;
			o.file_name = mesh;
			o.x = x, o.y = y, o.z = ground(x, y);
			o.z_rot = g.range(0, 360);
			o.self_lit = self_lit;
			map.objects_3d.push_back(o);
			placed++;
		}
	}

	// World boxes under buildings and fences, made unwalkable once every
	// object and decal stands on the ground (block_footprints).
	struct footprint {
		float x0, y0, x1, y1;
	};
	std::vector<footprint> footprints;

	// Their walk cells get level 0, as a map maker marks the ground under a
	// building: the client's path finder and the demo server's walks go
	// round them.
	void block_footprints()
	{
		for (const footprint &f : footprints)
			block_cells(f.x0, f.y0, f.x1, f.y1);
	}

	void block_cells(float x0, float y0, float x1, float y1)
	{
		for (int cy = std::max(0, static_cast<int>(y0 * 2)); cy <= std::min(CELLS - 1, static_cast<int>(y1 * 2)); cy++)
			for (int cx = std::max(0, static_cast<int>(x0 * 2)); cx <= std::min(CELLS - 1, static_cast<int>(x1 * 2));
			     cx++)
				map.heights[static_cast<size_t>(cy) * CELLS + cx] = 0;
	}

	void objects()
	{
		scatter("./3dobjects/demo/tree.q3d", 260, 1);
		scatter("./3dobjects/demo/rock.q3d", 50, 3);
		scatter("./3dobjects/demo/rock.q3d", 20, 2);
		const float village_x = MAP_TILES * 1.5f + 9, village_y = MAP_TILES * 1.5f - 9;
		for (int i = 0; i < 6; i++) {
			map_object_3d house;
			house.file_name = "./3dobjects/demo/house.q3d";
			house.x = village_x + (i % 3) * 8.0f, house.y = village_y + (i / 3) * 9.0f;
			house.z = ground(house.x, house.y);
			house.z_rot = (i % 2) * 90.0f;
			map.objects_3d.push_back(house);
			// The house's box, 4 x 3 units, turned a quarter for z_rot 90.
			const float hx = i % 2 ? 1.5f : 2.0f, hy = i % 2 ? 2.0f : 1.5f;
			footprints.push_back({house.x - hx, house.y - hy, house.x + hx, house.y + hy});
		}
		for (int i = 0; i < 24; i++) {
			map_object_3d fence;
			fence.file_name = "./3dobjects/demo/fence.q3d";
			fence.x = village_x - 4, fence.y = village_y - 4 + i * 1.5f;
			fence.z = ground(fence.x, fence.y);
			map.objects_3d.push_back(fence);
			footprints.push_back({fence.x - 0.05f, fence.y, fence.x + 0.05f, fence.y + 1.5f});
		}
		for (int i = 0; i < 10; i++) {
			map_object_3d lamp;
			lamp.file_name = "./3dobjects/demo/lamp.q3d";
			lamp.x = MAP_TILES * 1.5f + 1.5f, lamp.y = 40.0f + i * 11.0f;
			lamp.z = ground(lamp.x, lamp.y);
			lamp.self_lit = 1;
			lamp.r = 1.0f, lamp.g = 0.85f, lamp.b = 0.5f;
			map.objects_3d.push_back(lamp);
			map_light light;
			light.x = lamp.x, light.y = lamp.y, light.z = lamp.z + 1.8f;
			light.r = 1.0f, light.g = 0.8f, light.b = 0.45f;
			map.lights.push_back(light);
		}
	}

	void decals()
	{
		const char *ground_defs[] = {"./2dobjects/demo/flowers.2d0", "./2dobjects/demo/stones.2d0"};
		const char *plant_defs[] = {"./2dobjects/demo/fern.2d0", "./2dobjects/demo/grass.2d0"};
		for (int n = 0; n < 320; n++) {
			float x = g.range(3, MAP_TILES * 3 - 3), y = g.range(3, MAP_TILES * 3 - 3);
			if (!on_tile(x, y, 1) && !on_tile(x, y, 4))
				continue;
			map_object_2d o;
			bool plant = n % 2;
			o.file_name = plant ? plant_defs[n / 2 % 2] : ground_defs[n / 2 % 2];
			o.x = x, o.y = y, o.z = ground(x, y) + (plant ? 0.0f : 0.02f);
			o.z_rot = g.range(0, 360);
			map.objects_2d.push_back(o);
		}
	}

	// The lake north-east of the village: water tiles over the meadow, its
	// cells not walkable, nothing standing in it.
	static constexpr int LAKE_TILES[4] = {41, 25, 44, 28}; // x0, y0, x1, y1 (exclusive)
	static bool in_lake(float x, float y)
	{
		return x >= LAKE_TILES[0] * 3 && x < LAKE_TILES[2] * 3 && y >= LAKE_TILES[1] * 3 && y < LAKE_TILES[3] * 3;
	}
	void lake()
	{
		for (int ty = LAKE_TILES[1]; ty < LAKE_TILES[3]; ty++)
			for (int tx = LAKE_TILES[0]; tx < LAKE_TILES[2]; tx++)
				map.tiles[static_cast<size_t>(ty) * MAP_TILES + tx] = 0;
		auto wet = [](const auto &o) { return in_lake(o.x, o.y); };
		map.objects_3d.erase(std::remove_if(map.objects_3d.begin(), map.objects_3d.end(), wet), map.objects_3d.end());
		map.objects_2d.erase(std::remove_if(map.objects_2d.begin(), map.objects_2d.end(), wet), map.objects_2d.end());
		footprints.push_back({LAKE_TILES[0] * 3.0f, LAKE_TILES[1] * 3.0f, LAKE_TILES[2] * 3.0f - 0.01f,
				      LAKE_TILES[3] * 3.0f - 0.01f});
	}

	// The standing stone of the shrine south of the paths' crossing.
	static constexpr float SHRINE_X = 93.0f, SHRINE_Y = 103.0f;
	void shrine()
	{
		map_object_3d stone;
		stone.file_name = "./3dobjects/demo/rock.q3d";
		stone.x = SHRINE_X, stone.y = SHRINE_Y, stone.z = ground(SHRINE_X, SHRINE_Y);
		map.objects_3d.push_back(stone);
	}

	// One "ec://" record: the effect's fields written with the map code.
	void effect(const EffectCodeFields &fields, float x, float y, float z)
	{
		unsigned char bytes[EFFECT_CODE_BYTES];
		char code[EFFECT_CODE_CHARS + 1];
		pack_effect_code_fields(fields, bytes);
		encode_effect_code(bytes, code);
		map_particle p;
		p.name = std::string("ec://") + code;
		p.x = x, p.y = y, p.z = z;
		map.particles.push_back(p);
	}
	static EffectCodeFields fields(int kind, float scale = 1.0f, float density = 1.0f)
	{
		EffectCodeFields f;
		f.kind = kind;
		f.saturation = 1.0f;
		f.scale = scale;
		f.density = density;
		return f;
	}
	// An outline of n points round the centre, radii wavering about radius.
	static std::vector<EffectCodePoint> outline(int n, float radius)
	{
		std::vector<EffectCodePoint> points;
		for (int i = 0; i < n; i++)
			points.push_back({6.2831853f * i / n, radius + (i % 2 ? 1.0f : -1.0f)});
		return points;
	}

	// The island's effects, where a map maker would place them: in the
	// village square a campfire and a fountain, torches on the two lamp
	// posts beside it, smoke over a roof, candles on a window sill, a
	// teleporter on the north path, fog over the lake, fireflies over the
	// meadow west of the rocks, leaves blowing under the trees south-east of
	// the village, petals over the flowers south-west of the crossing and a
	// magic protection aura at the shrine.
	void effects()
	{
		const float square_y = 91.5f;
		effect(fields(0), 106.5f, square_y + 1.0f, ground(106.5f, square_y + 1.0f));
		EffectCodeFields fountain = fields(3);
		fountain.base_height = 0.5f;
		effect(fountain, 112.0f, square_y + 0.5f, ground(112.0f, square_y + 0.5f));
		for (float lamp_y : {84.0f, 95.0f}) {
			const float lamp_x = MAP_TILES * 1.5f + 1.5f;
			effect(fields(4, 0.5f), lamp_x, lamp_y, ground(lamp_x, lamp_y) + 1.8f);
		}
		effect(fields(9, 1.0f, 1.0f), 113.0f, 87.0f, ground(113.0f, 87.0f) + 4.0f);
		for (float candle_y : {95.6f, 96.4f})
			effect(fields(16, 0.6f), 103.3f, candle_y, ground(103.3f, candle_y) + 1.0f);
		effect(fields(10), 97.5f, 67.5f, ground(97.5f, 67.5f));
		// A veil over the water, not a wall: every one of the cloud's
		// several hundred sprites is drawn at full brightness, by night too,
		// at an opacity that grows with the density (0.05 gives 0.0086).
		EffectCodeFields fog = fields(1, 1.0f, 0.05f);
		fog.outline = outline(8, 3.0f);
		const float lake_x = (LAKE_TILES[0] + LAKE_TILES[2]) * 1.5f, lake_y = (LAKE_TILES[1] + LAKE_TILES[3]) * 1.5f;
		effect(fog, lake_x, lake_y, 0.0f);
		EffectCodeFields fireflies = fields(2, 1.0f, 1.0f);
		fireflies.outline = outline(6, 5.0f);
		effect(fireflies, 80.0f, 78.0f, ground(80.0f, 78.0f));
		EffectCodeFields leaves = fields(11, 1.0f, 1.0f);
		leaves.outline = outline(6, 5.0f);
		effect(leaves, 126.0f, 102.0f, ground(126.0f, 102.0f));
		EffectCodeFields petals = fields(12, 1.0f, 1.0f);
		petals.hue = 0.9f;
		petals.outline = outline(5, 4.0f);
		effect(petals, 75.0f, 112.0f, ground(75.0f, 112.0f));
		effect(fields(5), SHRINE_X, SHRINE_Y, ground(SHRINE_X, SHRINE_Y));
	}
};

bool write_definitions(const std::string &data)
{
	struct entry {
		const char *name;
		obj_2d_definition d;
	};
	obj_2d_definition flowers, stones, fern, grass;
	flowers.texture = "flowers.png", flowers.x_size = flowers.y_size = 1.2f, flowers.type = "ground";
	stones.texture = "stones.png", stones.x_size = stones.y_size = 0.8f, stones.type = "ground";
	fern.texture = "fern.png", fern.x_size = 1.0f, fern.y_size = 0.9f, fern.alpha_test = 0.4f, fern.type = "plant";
	grass.texture = "grass.png", grass.x_size = 0.8f, grass.y_size = 0.5f, grass.alpha_test = 0.3f,
	grass.type = "plant";
	const entry entries[] = {{"flowers", flowers}, {"stones", stones}, {"fern", fern}, {"grass", grass}};
	bool ok = true;
	for (const entry &e : entries)
		ok &= save_file(data + "/2dobjects/demo/" + e.name + ".2d0", write_obj_2d_def(e.d));
	return ok;
}

bool write_textures(const std::string &data)
{
	struct texture {
		const char *path;
		rgba colour;
		int spread;
		bool round;
	};
	const texture textures[] = {
		{"3dobjects/demo/bark.png", {95, 65, 40, 255}, 20, false},
		{"3dobjects/demo/leaves.png", {40, 110, 40, 255}, 30, false},
		{"3dobjects/demo/stone.png", {130, 130, 125, 255}, 30, false},
		{"3dobjects/demo/wall.png", {200, 190, 170, 255}, 15, false},
		{"3dobjects/demo/roof.png", {150, 50, 40, 255}, 20, false},
		{"3dobjects/demo/wood.png", {120, 85, 50, 255}, 20, false},
		{"3dobjects/demo/lamp.png", {255, 230, 150, 255}, 10, false},
		{"3dobjects/badobject.png", {255, 0, 255, 255}, 0, false},
		{"3dobjects/bag.png", {160, 115, 60, 255}, 20, false},
		{"2dobjects/demo/flowers.png", {200, 80, 160, 255}, 60, true},
		{"2dobjects/demo/stones.png", {150, 145, 140, 255}, 40, true},
		{"2dobjects/demo/fern.png", {50, 130, 50, 255}, 30, true},
		{"2dobjects/demo/grass.png", {90, 160, 60, 255}, 30, true},
		// The server's rocks (3dobjects/rock_small4.q3d) name their texture
		// beside them.
		{"3dobjects/stone.png", {130, 130, 125, 255}, 30, false},
	};
	bool ok = true;
	uint32_t seed = 7;
	for (const tile_look &t : tile_looks)
		ok &= speckled_texture(data + "/3dobjects/tile" + std::to_string(t.tile) + ".png", t.colour, t.spread,
				       seed++, false);
	for (const texture &t : textures)
		ok &= speckled_texture(data + "/" + t.path, t.colour, t.spread, seed++, t.round);
	return ok;
}

bool write_meshes(const std::string &data)
{
	bool ok = save_file(data + "/3dobjects/demo/tree.q3d", write_q3d(tree_mesh()));
	ok &= save_file(data + "/3dobjects/demo/rock.q3d", write_q3d(rock_mesh()));
	ok &= save_file(data + "/3dobjects/demo/house.q3d", write_q3d(house_mesh()));
	ok &= save_file(data + "/3dobjects/demo/fence.q3d", write_q3d(fence_mesh()));
	ok &= save_file(data + "/3dobjects/demo/lamp.q3d", write_q3d(lamp_mesh()));
	ok &= save_file(data + "/3dobjects/badobject.q3d", write_q3d(bad_object_mesh()));
	ok &= save_file(data + "/3dobjects/bag1.q3d", write_q3d(bag_mesh()));
	ok &= save_file(data + "/3dobjects/rock_small4.q3d", write_q3d(rock_mesh()));
	return ok;
}

// The character creation map: a green clearing of 32 x 32 tiles with a
// pond in the middle, paths and, around each race's preview spot (walk
// cells), a few trees and rocks, a house behind it and a lamp beside it.
map_description creation_map()
{
	const int tiles = 32, cells = tiles * 6;
	map_description map;
	map.width = map.height = tiles;
	map.tiles.assign(tiles * tiles, 1);
	map.heights.assign(static_cast<size_t>(cells) * cells, 11);
	for (int ty = 13; ty < 19; ty++)
		for (int tx = 13; tx < 19; tx++)
			map.tiles[ty * tiles + tx] = 0;
	for (int i = 0; i < tiles; i++)
		if (map.tiles[16 * tiles + i] == 1)
			map.tiles[16 * tiles + i] = map.tiles[i * tiles + 16] = 4;
	for (int cy = 78; cy < 114; cy++)
		for (int cx = 78; cx < 114; cx++)
			map.heights[static_cast<size_t>(cy) * cells + cx] = 0;
	const float spots[8][3] = {{92, 170, 180}, {160, 156, 200}, {31, 159, 130}, {20, 99, 90},
				   {101, 24, 0},   {29, 45, 70},    {170, 99, 270}, {152, 36, 310}};
	generator g(26);
	for (const auto &spot : spots) {
		const float x = spot[0] * 0.5f + 0.25f, y = spot[1] * 0.5f + 0.25f;
		// The preview faces the camera; "behind" is away from it.
		const float turn = spot[2] * 3.14159265f / 180.0f;
		const float bx = -std::sin(turn), by = -std::cos(turn);
		map_object_3d house;
		house.file_name = "./3dobjects/demo/house.q3d";
		house.x = x + bx * 9, house.y = y + by * 9;
		house.z_rot = spot[2];
		map.objects_3d.push_back(house);
		for (int i = 0; i < 6; i++) {
			map_object_3d o;
			o.file_name = i % 3 ? "./3dobjects/demo/tree.q3d" : "./3dobjects/demo/rock.q3d";
			float angle = turn + 3.14159265f * (0.6f + 0.16f * i);
			o.x = x + std::sin(angle) * g.range(5, 8), o.y = y + std::cos(angle) * g.range(5, 8);
			o.z_rot = g.range(0, 360);
			map.objects_3d.push_back(o);
		}
		map_object_3d lamp;
		lamp.file_name = "./3dobjects/demo/lamp.q3d";
		lamp.x = x + by * 2.5f, lamp.y = y - bx * 2.5f;
		lamp.self_lit = 1;
		lamp.r = 1.0f, lamp.g = 0.85f, lamp.b = 0.5f;
		map.objects_3d.push_back(lamp);
		map_light light;
		light.x = lamp.x, light.y = lamp.y, light.z = 1.8f;
		light.r = 1.0f, light.g = 0.8f, light.b = 0.45f;
		map.lights.push_back(light);
		for (int i = 0; i < 12; i++) {
			map_object_2d decal;
			decal.file_name = i % 2 ? "./2dobjects/demo/grass.2d0" : "./2dobjects/demo/flowers.2d0";
			decal.x = x + g.range(-4, 4), decal.y = y + g.range(-4, 4);
			decal.z = i % 2 ? 0.0f : 0.02f;
			decal.z_rot = g.range(0, 360);
			map.objects_2d.push_back(decal);
		}
	}
	map.ambient[0] = map.ambient[1] = map.ambient[2] = 0.2f;
	return map;
}

struct picture {
	int size;
	std::vector<rgba> pixels;
	explicit picture(int side) : size(side), pixels(static_cast<size_t>(side) * side) {}
	void put(int x, int y, rgba c)
	{
		if (x >= 0 && y >= 0 && x < size && y < size)
			pixels[static_cast<size_t>(y) * size + x] = c;
	}
};

// A filled disc of radius r pixels around the world point (x, y) of a map
// drawn at `scale` pixels per world unit.
void picture_disc(picture &pic, float scale, float x, float y, float r, rgba c)
{
	float px = x * scale, py = pic.size - y * scale;
	for (int dy = static_cast<int>(-r) - 1; dy <= r + 1; dy++)
		for (int dx = static_cast<int>(-r) - 1; dx <= r + 1; dx++)
			if (dx * dx + dy * dy <= r * r)
				pic.put(static_cast<int>(px) + dx, static_cast<int>(py) + dy, c);
}

// The island seen from above: the tiles' colours shaded by the ground
// height, the houses as their roofs, trees, rocks, fences and lamps as dots.
picture island_picture(const island &demo)
{
	picture pic(MAP_PICTURE_SIZE);
	const float world = MAP_TILES * 3.0f, scale = MAP_PICTURE_SIZE / world;
	for (int py = 0; py < pic.size; py++)
		for (int px = 0; px < pic.size; px++) {
			float x = (px + 0.5f) / scale, y = world - (py + 0.5f) / scale;
			rgba c = tile_colour(demo.tile_at(x, y));
			float light = 0.85f + 0.05f * std::max(0.0f, demo.ground(x, y));
			pic.put(px, py, rgba{static_cast<uint8_t>(std::min(255.0f, c.r * light)),
					     static_cast<uint8_t>(std::min(255.0f, c.g * light)),
					     static_cast<uint8_t>(std::min(255.0f, c.b * light)), 255});
		}
	const rgba roof{150, 50, 40, 255}, tree{30, 80, 30, 255}, rock{110, 110, 105, 255}, wood{100, 70, 40, 255},
		   lamp{255, 220, 120, 255};
	for (const map_object_3d &o : demo.map.objects_3d) {
		const std::string &f = o.file_name;
		if (f.find("house") != std::string::npos) {
			// The house's box, 4 x 3 units, turned a quarter for z_rot 90.
			bool turned = std::fabs(o.z_rot - 90.0f) < 1.0f;
			float hx = turned ? 1.5f : 2.0f, hy = turned ? 2.0f : 1.5f;
			for (float y = o.y - hy; y <= o.y + hy; y += 0.5f / scale)
				for (float x = o.x - hx; x <= o.x + hx; x += 0.5f / scale)
					pic.put(static_cast<int>(x * scale), static_cast<int>(pic.size - y * scale), roof);
		} else if (f.find("tree") != std::string::npos) {
			picture_disc(pic, scale, o.x, o.y, 2.0f, tree);
		} else if (f.find("rock") != std::string::npos) {
			picture_disc(pic, scale, o.x, o.y, 1.5f, rock);
		} else if (f.find("fence") != std::string::npos) {
			for (float t = 0; t <= 1.5f; t += 0.5f / scale)
				picture_disc(pic, scale, o.x, o.y + t, 0.6f, wood);
		} else if (f.find("lamp") != std::string::npos) {
			picture_disc(pic, scale, o.x, o.y, 1.5f, lamp);
		}
	}
	return pic;
}

// The continent Talvemar: a sea with a mainland to the west and south and
// the island, drawn small, in its rectangle.
picture continent_picture(const island &demo, const picture &island_pic)
{
	picture pic(CONTINENT_UNITS);
	const rgba sea{30, 70, 130, 255}, land{90, 130, 60, 255}, shore{200, 185, 135, 255};
	for (int py = 0; py < pic.size; py++)
		for (int px = 0; px < pic.size; px++) {
			float coast = 120 + 40 * std::sin(py * 0.031f) + 15 * std::cos(py * 0.11f);
			float south = 470 - 30 * std::sin(px * 0.027f);
			float d = std::max(coast - px, py - south);
			pic.put(px, py, d > 6 ? land : d > 0 ? shore : sea);
		}
	const int *r = ISLAND_ON_CONTINENT;
	int width = r[2] - r[0], height = r[3] - r[1];
	const float world = MAP_TILES * 3.0f;
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			// The open sea around the island stays the continent's sea.
			if (demo.tile_at((x + 0.5f) * world / width, world - (y + 0.5f) * world / height) == 240)
				continue;
			int px = x * island_pic.size / width, py = y * island_pic.size / height;
			pic.put(r[0] + x, CONTINENT_UNITS - r[3] + y,
				island_pic.pixels[static_cast<size_t>(py) * island_pic.size + px]);
		}
	return pic;
}

bool write_maps(const std::string &data)
{
	island demo;
	demo.terrain();
	demo.objects();
	demo.decals();
	demo.lake();
	demo.shrine();
	demo.effects();
	demo.block_footprints();
	demo.map.ambient[0] = demo.map.ambient[1] = demo.map.ambient[2] = 0.15f;
	picture map_pic = island_picture(demo);
	if (!write_png(data + "/maps/demo.png", map_pic.size, map_pic.size, map_pic.pixels) ||
	    !write_png(data + "/maps/1_talvemar.png", CONTINENT_UNITS, CONTINENT_UNITS,
		       continent_picture(demo, map_pic).pixels))
		return false;
	map_description empty;
	empty.width = empty.height = 16;
	empty.tiles.assign(16 * 16, 0);
	empty.heights.assign(16 * 16 * 36, 0);
	return save_file(data + "/maps/demo.qvm", write_map(demo.map)) &&
		save_file(data + "/maps/0_vide.qvm", write_map(empty)) &&
		save_file(data + "/maps/0_nouveau_perso.qvm", write_map(creation_map()));
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qv_demo_map <data folder>\n");
		return 2;
	}
	std::string data = argv[1];
	if (!write_textures(data) || !write_meshes(data) || !write_definitions(data) || !write_maps(data)) {
		fprintf(stderr, "qv_demo_map: could not write the demo world into %s\n", data.c_str());
		return 1;
	}
	return 0;
}
