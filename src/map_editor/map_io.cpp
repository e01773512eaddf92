#include "map_editor/map_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL/SDL.h>
#include <unistd.h>
#include <zlib.h>

#include "base/asc.h"
#include "base/misc.h"
#include "base/qvloggingwrapper.h"
#include "map_editor/camera.h"
#include "map_editor/eye_candy_placement.h"
#include "map_editor/interface.h"
#include "map_editor/lights.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/particles_window.h"
#include "map_editor/tile_map.h"
#include "platform/replace_file.h"
#include "render/cluster.h"
#include "world/particles.h"

int tile_map_size_x = 0;
int tile_map_size_y = 0;
uint8_t *tile_map = nullptr;
uint8_t *height_map = nullptr;
unsigned char dungeon = 0;
float ambient_r = 0.0f;
float ambient_g = 0.0f;
float ambient_b = 0.0f;

namespace
{

const char EFFECT_PREFIX[] = "ec://";
const size_t EFFECT_PREFIX_LENGTH = 5;
// Offsets are 32-bit: no map file is longer.
const size_t MAX_MAP_FILE = 0x7fffffff;
const size_t READ_CHUNK = 1 << 16;
const unsigned int WRITE_CHUNK = 1u << 30;
const unsigned int GZIP_BUFFER = 1u << 18;

// A particle record whose system could not be made (a missing definition, a
// full table), kept as read. after_slot is the slot of the system loaded just
// before it (-1 when none), so that it is written back at its own place
// among the systems.
struct kept_particle_record {
	map_particle_record record;
	int after_slot;
};

// Per map, in the order of the file; emptied by destroy_map.
std::vector<kept_particle_record> kept_particle_records;

// Per call of save_map and load_map: why it refused, for the map maker.
std::string last_failure;

// Per map: the fingerprint of the records as last loaded, made or saved.
uint64_t saved_fingerprint = 0;

void refuse(const char *format, ...) __attribute__((format(printf, 1, 2)));
void refuse(const char *format, ...)
{
	char text[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	last_failure = text;
}

} // namespace

const char *french_reason(int code)
{
	switch (code) {
	case EACCES:
	case EPERM: return "acc\xe8s refus\xe9";
	case EROFS: return "disque en lecture seule";
	case ENOSPC:
	case EDQUOT: return "disque plein";
	case EFBIG: return "fichier trop grand";
	case ENOENT: return "fichier ou dossier introuvable";
	case ENOTDIR: return "un dossier du chemin est un fichier";
	case EISDIR: return "c'est un dossier";
	default: return strerror(code);
	}
}

namespace
{

void lock_particle_list()
{
	if (particles_list_mutex)
		SDL_mutexP(particles_list_mutex);
}

void unlock_particle_list()
{
	if (particles_list_mutex)
		SDL_mutexV(particles_list_mutex);
}

size_t grid_cells()
{
	return static_cast<size_t>(tile_map_size_x) * tile_map_size_y * MAP_CELLS_PER_TILE;
}

int is_effect_name(const char *name)
{
	return strncmp(name, EFFECT_PREFIX, EFFECT_PREFIX_LENGTH) == 0;
}

// The whole file, inflated (or as it is when plain); 0 when it cannot be
// opened, read or is too long for a map.
int read_whole_map(const char *file_name, std::vector<uint8_t> *bytes)
{
	gzFile file = my_gzopen(file_name, "rb");
	if (!file) {
		const bool found = access(file_name, F_OK) == 0 || access((std::string(file_name) + ".gz").c_str(), F_OK) == 0;
		refuse("Impossible d'ouvrir la carte %s : %s", file_name, found ? "fichier illisible" : "fichier introuvable");
		return 0;
	}
	bytes->clear();
	std::vector<uint8_t> chunk(READ_CHUNK);
	int got;
	while ((got = gzread(file, chunk.data(), static_cast<unsigned int>(chunk.size()))) > 0) {
		if (bytes->size() + static_cast<size_t>(got) > MAX_MAP_FILE) {
			LOG_ERROR("Map '%s' is longer than any map file", file_name);
			refuse("La carte %s est plus longue que toute carte", file_name);
			gzclose(file);
			return 0;
		}
		bytes->insert(bytes->end(), chunk.data(), chunk.data() + got);
	}
	if (got < 0) {
		int code = 0;
		LOG_ERROR("Can't read map '%s': %s", file_name, gzerror(file, &code));
		refuse("Impossible de lire la carte %s : fichier tronqu\xe9 ou ab\xeem\xe9", file_name);
	}
	gzclose(file);
	return got == 0;
}

void load_3d_records(const map_file_view &view)
{
	for (int i = 0; i < view.obj_3d_count; i++) {
		const map_obj_3d_record r = map_obj_3d_at(view, i);
		if (add_q3d_keep_deleted(r.file_name, r.x, r.y, r.z, r.x_rot, r.y_rot, r.z_rot, r.self_lit, r.blended,
			    r.r, r.g, r.b) >= 0)
			continue;
		// Kept as read, so that every later object keeps its number.
		if (add_q3d_placeholder(r.file_name, r.x, r.y, r.z, r.x_rot, r.y_rot, r.z_rot, r.self_lit, r.blended,
			    r.r, r.g, r.b) < 0)
			LOG_ERROR("3D object %d of the map dropped: no free slot", i);
	}
}

void load_2d_records(const map_file_view &view)
{
	for (int i = 0; i < view.obj_2d_count; i++) {
		const map_obj_2d_record r = map_obj_2d_at(view, i);
		if (add_2d_obj(r.file_name, r.x, r.y, r.z, r.x_rot, r.y_rot, r.z_rot) >= 0)
			continue;
		// Kept as read, so that every later object keeps its number.
		if (add_2d_placeholder(r.file_name, r.x, r.y, r.z, r.x_rot, r.y_rot, r.z_rot) < 0)
			LOG_ERROR("2D object %d of the map dropped: no free slot", i);
	}
}

void load_light_records(const map_file_view &view)
{
	for (int i = 0; i < view.light_count; i++) {
		const map_light_record l = map_light_at(view, i);
		if (add_light(l.x, l.y, l.z, l.r, l.g, l.b, 1.0f, 0) >= MAX_LIGHTS)
			LOG_ERROR("Light %d of the map dropped: no free slot", i);
	}
}

void load_particle_records(const map_file_view &view)
{
	int last_slot = -1;
	for (int i = 0; i < view.particle_count; i++) {
		const map_particle_record p = map_particle_at(view, i);
		if (is_effect_name(p.file_name)) {
			printf("Deserializing eye candy.\n");
			deserialize_eye_candy_effect(p);
			continue;
		}
		const int slot = add_particle_sys(p.file_name, p.x, p.y, p.z);
		if (slot < 0) {
			kept_particle_records.push_back({p, last_slot});
			continue;
		}
		last_slot = slot;
		lock_particle_list();
		particles_list[slot]->ttl = -1;
		unlock_particle_list();
	}
}

// What the header says: the counts of what save_map writes.
map_header_values header_values(int particle_systems)
{
	map_header_values v;
	memset(&v, 0, sizeof(v));
	v.width = tile_map_size_x;
	v.height = tile_map_size_y;
	for (const object3d *o : objects_list)
		v.obj_3d_count += o != nullptr;
	for (const obj_2d *o : obj_2d_list)
		v.obj_2d_count += o != nullptr;
	for (const light *l : lights_list)
		v.light_count += l && !l->locked;
	v.particle_count = particle_systems + static_cast<int>(kept_particle_records.size()) + get_eye_candy_count();
	v.dungeon = dungeon;
	v.ambient[0] = ambient_r, v.ambient[1] = ambient_g, v.ambient[2] = ambient_b;
	return v;
}

// The particle window's preview is no system of the map.
int saved_particle_system(const particle_sys *system)
{
	return system && system->def && system->def != &def;
}

template <typename Record, size_t Size, typename Encode>
void append_record(std::vector<uint8_t> *bytes, const Record &record, Encode encode)
{
	uint8_t out[Size];
	encode(record, out);
	bytes->insert(bytes->end(), out, out + Size);
}

void append_objects(std::vector<uint8_t> *bytes, uint8_t *grid)
{
	for (int id = 0; id < MAX_OBJ_3D; id++) {
		const object3d *o = objects_list[id];
		if (!o)
			continue;
		map_obj_3d_record r;
		memset(&r, 0, sizeof(r));
		safe_strncpy(r.file_name, o->file_name, sizeof(r.file_name));
		r.x = o->x, r.y = o->y, r.z = o->z;
		r.x_rot = o->x_rot, r.y_rot = o->y_rot, r.z_rot = o->z_rot;
		r.self_lit = o->self_lit, r.blended = o->blended;
		r.r = o->r, r.g = o->g, r.b = o->b;
		append_record<map_obj_3d_record, MAP_OBJ_3D_SIZE>(bytes, r, encode_map_obj_3d);
		if (grid)
			update_occupied_with_3d(grid, id);
	}
	for (int id = 0; id < MAX_OBJ_2D; id++) {
		const obj_2d *o = obj_2d_list[id];
		if (!o)
			continue;
		map_obj_2d_record r;
		memset(&r, 0, sizeof(r));
		safe_strncpy(r.file_name, o->file_name, sizeof(r.file_name));
		r.x = o->x, r.y = o->y, r.z = o->z;
		r.x_rot = o->x_rot, r.y_rot = o->y_rot, r.z_rot = o->z_rot;
		append_record<map_obj_2d_record, MAP_OBJ_2D_SIZE>(bytes, r, encode_map_obj_2d);
		if (grid)
			update_occupied_with_2d(grid, id);
	}
}

void append_particle_system(std::vector<uint8_t> *bytes, const particle_sys *system)
{
	map_particle_record r;
	memset(&r, 0, sizeof(r));
	safe_strncpy(r.file_name, system->def->file_name, sizeof(r.file_name));
	r.x = system->x, r.y = system->y, r.z = system->z;
	append_record<map_particle_record, MAP_PARTICLE_SIZE>(bytes, r, encode_map_particle);
}

// The systems in slot order, each kept record right after the slot of the
// system that came before it in the file (whether that one is still there
// or was deleted since), so that every record keeps its place.
void append_particle_systems(std::vector<uint8_t> *bytes)
{
	std::vector<kept_particle_record> kept = kept_particle_records;
	std::stable_sort(kept.begin(), kept.end(),
		[](const kept_particle_record &a, const kept_particle_record &b) { return a.after_slot < b.after_slot; });
	size_t next = 0;
	for (int slot = -1; slot < MAX_PARTICLE_SYSTEMS; slot++) {
		if (slot >= 0 && saved_particle_system(particles_list[slot]))
			append_particle_system(bytes, particles_list[slot]);
		for (; next < kept.size() && kept[next].after_slot <= slot; next++)
			append_record<map_particle_record, MAP_PARTICLE_SIZE>(bytes, kept[next].record, encode_map_particle);
	}
}

void append_lights_and_particles(std::vector<uint8_t> *bytes)
{
	for (const light *l : lights_list) {
		if (!l || l->locked)
			continue;
		const map_light_record r = {l->x, l->y, l->z, l->r, l->g, l->b};
		append_record<map_light_record, MAP_LIGHT_SIZE>(bytes, r, encode_map_light);
	}
	append_particle_systems(bytes);
	for (int i = 0; i < get_eye_candy_count(); i++) {
		map_particle_record r;
		serialize_eye_candy_effect(i, &r);
		append_record<map_particle_record, MAP_PARTICLE_SIZE>(bytes, r, encode_map_particle);
	}
}

// The cluster section of a save, worked out from the occupancy grid on a
// thread of its own while the records before it are compressed (after the
// compression it is the longest step of a save). The grid stays put until
// the job is waited for, which its section and its end do. Without a
// thread the work is done at once.
class cluster_job
{
public:
	cluster_job(const std::vector<uint8_t> &occupancy, int tiles_x, int tiles_y)
		: occupancy(occupancy), tiles_x(tiles_x), tiles_y(tiles_y)
	{
		worker = SDL_CreateThread(run, this);
		if (!worker)
			encode();
	}
	~cluster_job() { wait(); }
	cluster_job(const cluster_job &) = delete;
	cluster_job &operator=(const cluster_job &) = delete;

	// Two bytes per walk cell, low byte first.
	const std::vector<uint8_t> &section()
	{
		wait();
		return bytes;
	}

private:
	static int run(void *job)
	{
		static_cast<cluster_job *>(job)->encode();
		return 0;
	}

	// Only the job's own members: the editor's cluster grid stays empty (it
	// has no player, and a grid would set the effects of every occupied
	// cell apart from its cluster 0 and switch them off).
	void encode()
	{
		std::vector<uint16_t> values(occupancy.size(), 0);
		label_clusters(occupancy.data(), tiles_x, tiles_y, values.data());
		bytes.resize(values.size() * 2);
		for (size_t i = 0; i < values.size(); i++) {
			bytes[2 * i] = static_cast<uint8_t>(values[i]);
			bytes[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
		}
	}

	void wait()
	{
		if (worker)
			SDL_WaitThread(worker, nullptr);
		worker = nullptr;
	}

	const std::vector<uint8_t> &occupancy;
	const int tiles_x, tiles_y;
	std::vector<uint8_t> bytes;
	SDL_Thread *worker = nullptr;
};

// The file but its clusters, which follow from the rest; the cells of the
// objects marked on the grid when there is one. The file's size.
size_t build_map_records(std::vector<uint8_t> *bytes, uint8_t *grid)
{
	// An outlined effect being edited is saved; a preview is not.
	eye_candy_done_adding_effect();
	lock_particle_list();
	int systems = 0;
	for (const particle_sys *system : particles_list)
		systems += saved_particle_system(system);
	const map_header_values values = header_values(systems);
	bytes->clear();
	bytes->reserve(map_file_size(values));
	bytes->resize(MAP_HEADER_SIZE);
	encode_map_header(values, bytes->data());
	const size_t tiles = static_cast<size_t>(tile_map_size_x) * tile_map_size_y;
	bytes->insert(bytes->end(), tile_map, tile_map + tiles);
	bytes->insert(bytes->end(), height_map, height_map + grid_cells());
	if (grid) {
		update_occupied_with_tile_map(grid);
		update_occupied_with_height_map(grid);
	}
	append_objects(bytes, grid);
	append_lights_and_particles(bytes);
	unlock_particle_list();
	return map_file_size(values);
}

// FNV-1a over 64-bit words (the tail byte by byte): a change of any byte
// changes it, at a few cycles a word.
uint64_t fingerprint_of(const uint8_t *bytes, size_t count)
{
	const uint64_t prime = 1099511628211ull;
	uint64_t hash = 14695981039346656037ull;
	size_t i = 0;
	for (; i + 8 <= count; i += 8) {
		uint64_t word;
		memcpy(&word, bytes + i, sizeof(word));
		hash = (hash ^ word) * prime;
	}
	for (; i < count; i++)
		hash = (hash ^ bytes[i]) * prime;
	return hash;
}

uint64_t current_fingerprint()
{
	if (!tile_map || !height_map)
		return 0;
	std::vector<uint8_t> bytes;
	build_map_records(&bytes, nullptr);
	return fingerprint_of(bytes.data(), bytes.size());
}

int write_all(gzFile file, const std::vector<uint8_t> &bytes)
{
	int ok = 1;
	for (size_t at = 0; ok && at < bytes.size();) {
		const size_t left = bytes.size() - at;
		const unsigned int n = left > WRITE_CHUNK ? WRITE_CHUNK : static_cast<unsigned int>(left);
		ok = gzwrite(file, bytes.data() + at, n) == static_cast<int>(n);
		at += n;
	}
	return ok;
}

// The records, then the cluster section once it is made, through gzip into
// the replacement; 0 (errno or zlib's reason logged) when a write or the
// close failed.
int write_compressed(const char *file_name, replacement_file *replacement, const std::vector<uint8_t> &records,
	cluster_job *clusters)
{
	const int fd = replacement_stream_fd(replacement);
	gzFile file = fd >= 0 ? gzdopen(fd, "wb") : nullptr;
	if (!file) {
		if (fd >= 0)
			close(fd);
		LOG_ERROR("Could not open file for writing: %s", file_name);
		refuse("Impossible d'ouvrir le fichier en \xe9" "criture : %s", file_name);
		return 0;
	}
	// Fewer, larger writes than zlib's default 8 KiB.
	gzbuffer(file, GZIP_BUFFER);
	int ok = write_all(file, records) && write_all(file, clusters->section());
	if (!ok) {
		int code = 0;
		LOG_ERROR("Can't write map '%s': %s (%s)", file_name, gzerror(file, &code), strerror(errno));
		refuse("Impossible d'\xe9" "crire la carte %s : %s", file_name, french_reason(errno));
	}
	const int closed = gzclose(file);
	if (ok && closed != Z_OK) {
		LOG_ERROR("Can't write map '%s': %s", file_name, closed == Z_ERRNO ? strerror(errno) : "zlib error");
		refuse("Impossible d'\xe9" "crire la carte %s : %s", file_name,
			closed == Z_ERRNO ? french_reason(errno) : "erreur de compression");
		ok = 0;
	}
	return ok;
}

} // namespace

const char *map_io_failure()
{
	return last_failure.c_str();
}

void destroy_map()
{
	free(tile_map);
	tile_map = nullptr;
	free(height_map);
	height_map = nullptr;
	tile_map_size_x = tile_map_size_y = 0;
	lock_particle_list();
	destroy_all_particles();
	clear_lights_list();
	unlock_particle_list();
	destroy_all_3d_objects();
	destroy_all_2d_objects();
	destroy_all_eye_candy();
	kept_particle_records.clear();
	// Nothing of the freed map stays selected: its numbers name the next
	// map's records.
	selected_3d_object = selected_2d_object = selected_particles_object = selected_light = -1;
}

void new_map(int x, int y)
{
	destroy_map();
	if (x < 1 || y < 1)
		return;
	const size_t tiles = static_cast<size_t>(x) * y;
	const size_t cells = tiles * CELLS_PER_TILE * CELLS_PER_TILE;
	tile_map = static_cast<uint8_t *>(malloc(tiles));
	height_map = static_cast<uint8_t *>(malloc(cells));
	if (!tile_map || !height_map) {
		LOG_ERROR("Can't allocate a map of %d x %d tiles", x, y);
		destroy_map();
		return;
	}
	memset(tile_map, NEW_MAP_TILE, tiles);
	memset(height_map, NEW_MAP_HEIGHT, cells);
	tile_map_size_x = x;
	tile_map_size_y = y;
	mx = my = 0.0f;
	dungeon = 0;
	load_map_tiles();
	saved_fingerprint = current_fingerprint();
}

int save_map(const char *file_name)
{
	last_failure.clear();
	if (!tile_map || !height_map) {
		LOG_ERROR("No map to save in %s", file_name);
		refuse("Aucune carte \xe0 enregistrer dans %s", file_name);
		return 0;
	}
	std::vector<uint8_t> records;
	std::vector<uint8_t> occupancy(grid_cells(), 0);
	const size_t size = build_map_records(&records, occupancy.data());
	if (records.size() + occupancy.size() * 2 != size) {
		LOG_ERROR("Map for %s laid out wrongly", file_name);
		refuse("La carte pour %s est mal construite", file_name);
		return 0;
	}
	cluster_job clusters(occupancy, tile_map_size_x, tile_map_size_y);
	const uint64_t fingerprint = fingerprint_of(records.data(), records.size());
	replacement_file replacement;
	if (!begin_replacement(file_name, &replacement)) {
		const int code = errno;
		LOG_ERROR("Could not open file for writing: %s", file_name);
		refuse("Impossible d'ouvrir le fichier en \xe9" "criture : %s (%s)", file_name, french_reason(code));
		return 0;
	}
	if (!write_compressed(file_name, &replacement, records, &clusters)) {
		abandon_replacement(&replacement);
		return 0;
	}
	if (!commit_replacement(&replacement)) {
		const int code = errno;
		LOG_ERROR("Can't write map '%s': %s", file_name, strerror(code));
		refuse("Impossible d'\xe9" "crire la carte %s : %s", file_name, french_reason(code));
		return 0;
	}
	saved_fingerprint = fingerprint;
	return 1;
}

int map_has_unsaved_changes()
{
	return current_fingerprint() != saved_fingerprint;
}

int load_map(const char *file_name)
{
	last_failure.clear();
	std::vector<uint8_t> bytes;
	if (!read_whole_map(file_name, &bytes))
		return 0;
	map_file_view view;
	const int parsed = parse_map_file(bytes.data(), bytes.size(), file_name, &view);
	if (parsed == MAP_PARSE_BAD_MAGIC) {
		LOG_ERROR("Not a map file: %s", file_name);
		refuse("%s n'est pas une carte", file_name);
		return 0;
	}
	if (parsed == MAP_PARSE_BAD_SIZES) {
		LOG_ERROR("Invalid object size on map %s", file_name);
		refuse("Taille d'objet invalide dans la carte %s", file_name);
		return 0;
	}
	if (parsed != MAP_PARSE_OK) {
		refuse("La carte %s est tronqu\xe9" "e ou ab\xeem\xe9" "e", file_name);
		return 0;
	}
	const size_t tiles = static_cast<size_t>(view.width) * view.height;
	uint8_t *tiles_copy = static_cast<uint8_t *>(malloc(tiles));
	uint8_t *heights_copy = static_cast<uint8_t *>(malloc(tiles * MAP_CELLS_PER_TILE));
	if (!tiles_copy || !heights_copy) {
		LOG_ERROR("Can't allocate a map of %d x %d tiles for %s", view.width, view.height, file_name);
		refuse("M\xe9moire insuffisante pour la carte %s", file_name);
		free(tiles_copy);
		free(heights_copy);
		return 0;
	}
	memcpy(tiles_copy, view.tiles, tiles);
	memcpy(heights_copy, view.heights, tiles * MAP_CELLS_PER_TILE);
	destroy_map();
	tile_map = tiles_copy;
	height_map = heights_copy;
	tile_map_size_x = view.width;
	tile_map_size_y = view.height;
	dungeon = view.dungeon;
	ambient_r = view.ambient[0], ambient_g = view.ambient[1], ambient_b = view.ambient[2];
	new_minute();
	load_map_tiles();
	load_3d_records(view);
	load_2d_records(view);
	load_light_records(view);
	load_particle_records(view);
	saved_fingerprint = current_fingerprint();
	return 1;
}

void update_occupied_with_tile_map(uint8_t *grid)
{
	const int width = tile_map_size_x * CELLS_PER_TILE;
	for (int ty = 0; ty < tile_map_size_y; ty++)
		for (int tx = 0; tx < tile_map_size_x; tx++)
			if (tile_map[static_cast<size_t>(ty) * tile_map_size_x + tx] != NO_TILE)
				mark_occupied_cells(grid, width, tx * CELLS_PER_TILE, (tx + 1) * CELLS_PER_TILE,
					ty * CELLS_PER_TILE, (ty + 1) * CELLS_PER_TILE);
}

void update_occupied_with_height_map(uint8_t *grid)
{
	const size_t cells = grid_cells();
	// Without a branch, so that the loop runs a vector at a time.
	for (size_t i = 0; i < cells; i++)
		grid[i] = height_map[i] != 0 ? 1 : grid[i];
}

void update_occupied_with_bbox(uint8_t *grid, const float box[6])
{
	mark_occupied_box(grid, tile_map_size_x * CELLS_PER_TILE, tile_map_size_y * CELLS_PER_TILE, box, box + 3);
}

void update_occupied_with_3d(uint8_t *grid, int id)
{
	if (id < 0 || id >= MAX_OBJ_3D || !objects_list[id] || !objects_list[id]->mesh)
		return;
	const object3d *o = objects_list[id];
	float matrix[16];
	calc_rotation_and_translation_matrix(matrix, o->x, o->y, o->z, o->x_rot, o->y_rot, o->z_rot);
	for (int m = 0; m < o->mesh->material_count; m++) {
		const q3d_material &material = o->mesh->materials[m];
		float box[6] = {material.min_x, material.min_y, material.min_z, material.max_x, material.max_y,
			material.max_z};
		matrix_mul_aabb(box, matrix);
		update_occupied_with_bbox(grid, box);
	}
}

void update_occupied_with_2d(uint8_t *grid, int id)
{
	float box[6];
	if (get_2d_bbox(id, box))
		update_occupied_with_bbox(grid, box);
}
