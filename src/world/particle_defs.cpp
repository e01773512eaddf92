/*
 * Turns particle definition files into cached particle_def records and writes such records back to
 * disk. A load cleans the name, looks for it in defs_list and, on a miss, parses the file into a
 * zeroed record, which enters the table only after its version was accepted and its count, texture
 * index and start box were brought into range. Saving writes the same line order through a
 * replacement file, committed once the stream is written and closed. Callers borrow pointers into
 * the shared table, valid until destroy_all_particle_defs frees them.
 */
#include "world/particle_defs.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "platform/replace_file.h"
#include "world/particles.h"

// Whole run.
particle_def *defs_list[MAX_PARTICLE_DEFS];

namespace
{

const int CLEAN_NAME_SIZE = 128; // the bound of a name clean_file_name makes
const int LAST_LOGGED_LINE = 19; // a short file is reported up to this line
const float STRANGE_POSITION_MARGIN = 0.1f;

// The translated text, or its built-in form before the texts are loaded.
const char *text_or(const char *translated, const char *fallback)
{
	return translated[0] ? translated : fallback;
}

bool is_slash(char c)
{
	return c == '/' || c == '\\';
}

// Reads one line of the file; false when it did not give all its values.
bool read_ints(FILE *file, int *value)
{
	// The %i form also takes octal and hex, so "010" reads as 8 and "0x10" as 16. The newline in
	// the format skips blank lines as well.
	return fscanf(file, "%i\n", value) == 1;
}

bool read_blend(FILE *file, int *src, int *dst)
{
	// The values are hex without a prefix, so "302,1" gives 770 and 1. Neither field changes
	// unless both parse.
	unsigned int s = 0, d = 0;
	if (fscanf(file, "%x,%x\n", &s, &d) != 2)
		return false;
	*src = static_cast<int>(s), *dst = static_cast<int>(d);
	return true;
}

bool read_float(FILE *file, float *value)
{
	return fscanf(file, "%f\n", value) == 1;
}

// A line that gives only some of its values leaves the field at 0.
bool read_vec3(FILE *file, float *v)
{
	float t[3];
	if (fscanf(file, "%f,%f,%f\n", &t[0], &t[1], &t[2]) != 3)
		return false;
	v[0] = t[0], v[1] = t[1], v[2] = t[2];
	return true;
}

bool read_vec4(FILE *file, float *v)
{
	float t[4];
	if (fscanf(file, "%f,%f,%f,%f\n", &t[0], &t[1], &t[2], &t[3]) != 4)
		return false;
	v[0] = t[0], v[1] = t[1], v[2] = t[2], v[3] = t[3];
	return true;
}

// Lines 2 to 22 in order; returns the number of the first line that failed,
// 0 when all were read.
int read_body(FILE *file, particle_def *def)
{
	int line = 2;
	if (!read_ints(file, &def->kind))
		return line;
	if (!read_blend(file, &def->blend_src, &def->blend_dst))
		return 3;
	if (!read_ints(file, &def->particle_count))
		return 4;
	// Scaling comes before the caller's cap: 3000 at 50 percent becomes 1500 and passes uncapped.
	// The cast drops the fraction, so 5 at 50 percent becomes 2.
	def->particle_count = static_cast<int>(def->particle_count * static_cast<double>(particles_percentage) / 100.0);
	if (!read_ints(file, &def->ttl))
		return 5;
	if (!read_ints(file, &def->texture_index))
		return 6;
	if (!read_float(file, &def->particle_size))
		return 7;
	if (!read_ints(file, &def->random_kind))
		return 8;
	float *vec3s_a[] = {def->start_min, def->start_max};
	for (int i = 0; i < 2; i++)
		if (!read_vec3(file, vec3s_a[i]))
			return 9 + i;
	if (!read_float(file, &def->constraint_radius_sq))
		return 11;
	if (!read_vec3(file, def->velocity_min))
		return 12;
	if (!read_vec3(file, def->velocity_max))
		return 13;
	if (!read_vec4(file, def->colour_min))
		return 14;
	if (!read_vec4(file, def->colour_max))
		return 15;
	if (!read_vec3(file, def->acceleration_min))
		return 16;
	if (!read_vec3(file, def->acceleration_max))
		return 17;
	if (!read_vec4(file, def->colour_change_min))
		return 18;
	if (!read_vec4(file, def->colour_change_max))
		return 19;
	if (!read_ints(file, &def->use_light))
		return 20;
	if (!read_vec3(file, def->light_offset))
		return 21;
	if (!read_vec3(file, def->light_colour))
		return 22;
	return 0;
}

// Pulls a start box that lies outside the start disc back into it; true
// when a bound was changed.
bool fix_start_box(particle_def *def)
{
	// The file holds the radius squared: 4 means a disc of radius 2. Only x and y are fitted, as
	// the disc sets no limit on z.
	float r_sq = def->constraint_radius_sq;
	float r = sqrtf(r_sq);
	float *lo = def->start_min, *hi = def->start_max;
	bool changed = false;
	// With r = 2, a low bound of 5 becomes 1.9, just inside the edge.
	if (lo[0] > r)
		lo[0] = r - STRANGE_POSITION_MARGIN, changed = true;
	if (hi[0] < -r)
		hi[0] = STRANGE_POSITION_MARGIN - r, changed = true;
	if (lo[1] > r)
		lo[1] = r - STRANGE_POSITION_MARGIN, changed = true;
	if (hi[1] < -r)
		hi[1] = STRANGE_POSITION_MARGIN - r, changed = true;
	// Two bounds of equal sign mean that the box does not straddle the centre on that axis. Its
	// corners can then lie outside the disc although each axis passed the tests above.
	if (lo[0] * hi[0] > 0.0f || lo[1] * hi[1] > 0.0f) {
		float *corners[4][2] = {{&lo[0], &lo[1]}, {&lo[0], &hi[1]}, {&hi[0], &hi[1]}, {&hi[0], &lo[1]}};
		for (auto &corner : corners) {
			// Corners share their bounds, so moving one also moves its neighbours; the distance is
			// therefore taken afresh on each turn.
			float d = *corner[0] * *corner[0] + *corner[1] * *corner[1];
			if (d > r_sq) {
				float scale = sqrtf(r_sq / d) - STRANGE_POSITION_MARGIN;
				*corner[0] *= scale;
				*corner[1] *= scale;
				changed = true;
			}
		}
	}
	return changed;
}

void log_cant_open(const char *name)
{
	// errno must still hold the reason of the failed open, so callers log before they abandon the
	// replacement.
	LOG_ERROR("%s: %s \"%s\": %s\n", text_or(reg_error_str, "Error"), text_or(cant_open_file, "Can't open file"),
		name, strerror(errno));
}

// The file a definition's name stands for: itself when absolute, else
// under the data folder.
std::string data_path(const char *name)
{
	if (name[0] == '/')
		return name;
	char dir[QV_MAX_PATH];
	copy_datadir(dir, sizeof(dir));
	return std::string(dir) + "/" + name;
}

// The 23 lines, version first; 0 when a write failed.
int write_body(FILE *file, const particle_def *def)
{
	const float *v3[] = {def->start_min, def->start_max};
	int ok = fprintf(file, "%i\n%i\n%x,%x\n%i\n%i\n%i\n%f\n%i\n", PARTICLE_DEF_VERSION, def->kind,
			 static_cast<unsigned int>(def->blend_src), static_cast<unsigned int>(def->blend_dst),
			 def->particle_count, def->ttl, def->texture_index, def->particle_size, def->random_kind) > 0;
	for (const float *v : v3)
		ok = ok && fprintf(file, "%f,%f,%f\n", v[0], v[1], v[2]) > 0;
	ok = ok && fprintf(file, "%f\n", def->constraint_radius_sq) > 0;
	const float *vectors[] = {def->velocity_min, def->velocity_max, def->colour_min, def->colour_max,
		def->acceleration_min, def->acceleration_max, def->colour_change_min, def->colour_change_max};
	const int sizes[] = {3, 3, 4, 4, 3, 3, 4, 4};
	for (int i = 0; i < 8; i++) {
		const float *v = vectors[i];
		ok = ok && (sizes[i] == 3 ? fprintf(file, "%f,%f,%f\n", v[0], v[1], v[2])
					  : fprintf(file, "%f,%f,%f,%f\n", v[0], v[1], v[2], v[3])) > 0;
	}
	ok = ok && fprintf(file, "%i\n%f,%f,%f\n%f,%f,%f\n%d\n", def->use_light, def->light_offset[0],
			   def->light_offset[1], def->light_offset[2], def->light_colour[0], def->light_colour[1],
			   def->light_colour[2], def->sound) > 0;
	return ok;
}

} // namespace

std::string particle_def_save_path(const char *file_name)
{
	char clean_name[CLEAN_NAME_SIZE];
	clean_file_name(clean_name, file_name, sizeof(clean_name));
	return data_path(clean_name);
}

int save_particle_def(const particle_def *def)
{
	char clean_name[CLEAN_NAME_SIZE];
	clean_file_name(clean_name, def->file_name, sizeof(clean_name));
	const std::string path = data_path(clean_name);
	replacement_file replacement;
	if (!begin_replacement(path.c_str(), &replacement)) {
		log_cant_open(clean_name);
		return 0;
	}
	int stream_fd = replacement_stream_fd(&replacement);
	FILE *file = stream_fd >= 0 ? fdopen(stream_fd, "w") : NULL;
	if (!file) {
		// When fdopen fails, the descriptor still has to be closed here; after a success, fclose
		// closes it along with the stream.
		if (stream_fd >= 0)
			close(stream_fd);
		log_cant_open(clean_name);
		abandon_replacement(&replacement);
		return 0;
	}
	int written = write_body(file, def);
	// fclose stands first so that the stream is closed even after a failed write. Its result
	// counts too, since buffered data may fail to reach the disk only at this point.
	written = fclose(file) == 0 && written;
	if (!written || !commit_replacement(&replacement)) {
		LOG_ERROR("Can't write particle file %s: %s", clean_name, strerror(errno));
		abandon_replacement(&replacement);
		return 0;
	}
	return 1;
}

int fit_start_box(particle_def *def)
{
	return fix_start_box(def) ? 1 : 0;
}

int part_strcmp(const char *a, const char *b)
{
	size_t length = strlen(a);
	if (length != strlen(b))
		return 1;
	for (size_t i = 0; i < length; i++)
		if (a[i] != b[i] && !is_slash(a[i]) && !is_slash(b[i]))
			return 1;
	return 0;
}

int read_particle_def(FILE *file, const char *name, particle_def *def)
{
	def->sound = -1;
	int version = 0;
	if (fscanf(file, "%i\n", &version) != 1)
		version = 0;
	if (version != PARTICLE_DEF_VERSION) {
		// The translated text serves as the format, so it must take a string and two integers in
		// this order.
		LOG_ERROR(text_or(particles_filever_wrong,
				  "Particle file %s version (%i) doesn't match file reader version (%i)!"),
			name, version, PARTICLE_DEF_VERSION);
		return 0;
	}
	safe_strncpy(def->file_name, name, sizeof(def->file_name));
	int failed_line = read_body(file, def);
	if (failed_line == 0) {
		int sound = -1;
		if (fscanf(file, "%d\n", &sound) == 1)
			def->sound = sound;
	} else if (failed_line <= LAST_LOGGED_LINE) {
		LOG_ERROR("%s(): fscanf error file=[%s] line %d\n", "load_particle_def", name, failed_line);
	}
	// A count below 0 (a minus button pressed past 0) is a system without
	// particles.
	if (def->particle_count < 0)
		def->particle_count = 0;
	// The index picks one of the particle textures: kept inside them.
	if (def->texture_index < 0 || def->texture_index >= MAX_PARTICLE_TEXTURES) {
		const int kept = def->texture_index < 0 ? 0 : MAX_PARTICLE_TEXTURES - 1;
		LOG_ERROR("Particle file %s names texture %i, outside 0..%i: texture %i used", name, def->texture_index,
			MAX_PARTICLE_TEXTURES - 1, kept);
		def->texture_index = kept;
	}
	if (def->particle_count > MAX_PARTICLES) {
		LOG_ERROR(text_or(particle_system_overrun,
				  "Particle file %s tries to define %i particles, when %i is the maximum!"),
			name, def->particle_count, MAX_PARTICLES);
		def->particle_count = MAX_PARTICLES;
	}
	if (def->constraint_radius_sq > 0.0f && fix_start_box(def))
		LOG_ERROR(text_or(particle_strange_pos,
				  "Particle file %s contained strange position/constraint values. Tried to fix."),
			name);
	return 1;
}

particle_def *load_particle_def(const char *file_name)
{
	char clean_name[CLEAN_NAME_SIZE];
	clean_file_name(clean_name, file_name, sizeof(clean_name));
	// The scan goes on after a free slot is found, since the name may sit further along; stopping
	// early could cache one file twice.
	int free_slot = -1;
	for (int i = 0; i < MAX_PARTICLE_DEFS; i++) {
		if (!defs_list[i]) {
			if (free_slot < 0)
				free_slot = i;
		} else if (part_strcmp(clean_name, defs_list[i]->file_name) == 0) {
			return defs_list[i];
		}
	}
	if (free_slot < 0)
		return NULL;
	FILE *file = open_file_data(clean_name, "r");
	if (!file) {
		log_cant_open(clean_name);
		return NULL;
	}
	particle_def *def = static_cast<particle_def *>(calloc(1, sizeof(particle_def)));
	// The name as requested goes into the messages; the cleaned one replaces it as the key below.
	int usable = def && read_particle_def(file, file_name, def);
	fclose(file);
	if (!usable) {
		free(def);
		return NULL;
	}
	// The cleaned name is the key, so that a request in capitals finds the
	// entry its first read made.
	safe_strncpy(def->file_name, clean_name, sizeof(def->file_name));
	defs_list[free_slot] = def;
	return def;
}

void destroy_all_particle_defs()
{
	// Particle systems point at these records and read them while being freed, so the systems must
	// go first, as in end_particles.
	for (particle_def *&def : defs_list) {
		free(def);
		def = NULL;
	}
}
