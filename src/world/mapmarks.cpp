/*
 * Keeps the marks of one map in the fixed array map_marks and draws those near the player.
 * load_all_marks fills the array from the player's text file and then copies in the matching
 * entries of the server_marks table. Adding, editing and deleting write the player's file at once,
 * while a change to the server table reaches the array only at the next merge. Saving and merging
 * take their map from current_map_name, so the array must hold the marks of the map shown in the
 * map window whenever either runs.
 */
#include "world/mapmarks.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <GL/glu.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/hash.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "chat/input_field.h"
#include "platform/frame_clock.h"
#include "text/translate.h"
#include "hud/interface.h"
#include "hud/mapwin.h"
#include "io/qvpathwrapper.h"
#include "render/font.h"
#include "world/map.h"
#include "world/tiles.h"

// Per map.
map_mark map_marks[MAX_MARKINGS];
int map_mark_count = 0;
// Whole run.
hash_table *server_marks = NULL;
float map_marks_angle = 0.0f;
// Option.
int map_3d_markers = 1;
// Whole run.
int map_mark_colour[3] = {255, 255, 255};
int pending_mark_x = 0, pending_mark_y = 0;
int mark_pending = 0;

namespace
{

const int LINE_SIZE = 600;
const int FILE_NAME_SIZE = 300;
const uint32_t SERVER_MARK_BUCKETS = 50;
// The table's integer keys are the ids themselves, held in the pointer.
const void *mark_key(int id)
{
	return reinterpret_cast<const void *>(static_cast<intptr_t>(id));
}

const float MARK_VIEW_DISTANCE = 20.0f;
const float BEAM_HEIGHT = 2.0f;
const float BEAM_STEP = 0.1f;
const float LABEL_HEIGHT = 2.3f;
const int LABEL_LENGTH = 20;
uint32_t last_animation_time = 0;

// Texts go into line-oriented files: a line end inside one would start a
// new record.
void one_line(char *text)
{
	for (char *c = text; *c; c++)
		if (*c == '\n' || *c == '\r')
			*c = ' ';
}

int has_blank(const char *text)
{
	for (const char *c = text; *c; c++)
		if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
			return 1;
	return 0;
}

void strip_line_end(char *line)
{
	size_t length = strlen(line);
	while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
		line[--length] = '\0';
}

// Reads one marks-file line into mark; 0 when it is not a mark.
int parse_mark_line(char *line, map_mark *mark, const char *file)
{
	if (strlen(line) < 2)
		return 0;
	mark->x = mark->y = 0;
	if (sscanf(line, "%d %d", &mark->x, &mark->y) != 2)
		mark->x = mark->y = 0;
	// Coordinates and colour are read separately, each with its own fallback: a line without the
	// |r,g,b| part still gives a mark, coloured white.
	if (sscanf(line, "%*d %*d|%d,%d,%d|", &mark->r, &mark->g, &mark->b) < 3)
		mark->r = mark->g = mark->b = 255;
	mark->server = 0;
	strip_line_end(line);
	// The text starts after the second blank. In "12 34|255,0,0| home" the first blank follows 12
	// and the second follows the last bar, which leaves "home"; "12 34 home" works the same way.
	const char *space = strchr(line, ' ');
	space = space ? strchr(space + 1, ' ') : NULL;
	if (!space) {
		LOG_ERROR("Bad map mark file=[%s] text=[%s]", file, line);
		return 0;
	}
	safe_strncpy(mark->text, space + 1, sizeof(mark->text));
	return 1;
}

// The map whose marks the table holds: while the map window shows another
// map, that map's (its marks are saved to its own file, never over the
// current map's).
const char *current_map_name()
{
	return shown_map_file_name();
}

// Writes through a temporary file in the same folder, renamed over the old
// file only after the write and the close succeeded.
template <typename Writer>
int write_config_file(const char *name, Writer write)
{
	char path[FILE_NAME_SIZE + QV_MAX_PATH], temp[FILE_NAME_SIZE + QV_MAX_PATH + 8];
	safe_snprintf(path, sizeof(path), "%s%s", get_path_config(), name);
	safe_snprintf(temp, sizeof(temp), "%s.tmp", path);
	FILE *f = fopen(temp, "w");
	if (!f) {
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
		return 0;
	}
	write(f);
	// ferror needs the stream still open, and fclose runs whatever it says: closing flushes the
	// last buffered bytes, so a full disk may show only there. Until the rename the old file is
	// untouched.
	int failed = ferror(f);
	failed |= fclose(f) != 0;
	if (failed || rename(temp, path) != 0) {
		LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
		remove(temp);
		return 0;
	}
	return 1;
}

void server_marks_file_name(char *out, int size)
{
	char login[sizeof(login_name)];
	safe_strncpy(login, login_name, sizeof(login));
	my_tolower(login);
	for (char *c = login; *c; c++)
		if (*c == '/' || *c == '\\')
			*c = '_';
	safe_snprintf(out, static_cast<size_t>(size), "servermarks_%s.dat", login);
}

// A walk cell is half a world unit wide, and 0.25 reaches its middle. The range is a square around
// the player's position cut to whole units: with pos_x 1.9, cell 41 at 20.75 is 19.75 away from 1
// and passes, cell 42 at 21.25 does not.
int mark_near_player(const map_mark &mark)
{
	if (!own_actor || mark.x < 0 || !map_3d_markers)
		return 0;
	float dx = mark.x * 0.5f + 0.25f - static_cast<int>(own_actor->pos_x);
	float dy = mark.y * 0.5f + 0.25f - static_cast<int>(own_actor->pos_y);
	return fabsf(dx) <= MARK_VIEW_DISTANCE && fabsf(dy) <= MARK_VIEW_DISTANCE;
}

void draw_beam(const map_mark &mark)
{
	float cx = mark.x * 0.5f + 0.25f, cy = mark.y * 0.5f + 0.25f;
	float ground = get_tile_height(static_cast<float>(mark.x), static_cast<float>(mark.y));
	float phase = map_marks_angle / 360.0f;
	int first = 1;
	// Over one turn of the angle the start sinks by 0.2, exactly two steps, so the squares above
	// the ground line up again when the angle wraps. They narrow with height: half the width is
	// 1/12 at the ground and 1/24 at height 1.
	for (float a = ground - phase / 5.0f; a < ground + BEAM_HEIGHT; a += BEAM_STEP) {
		float b = a - ground;
		float half = first ? 1.0f / 12.0f : (BEAM_HEIGHT - b) * 0.5f / 12.0f;
		first = 0;
		if (mark.server)
			glColor4f(0.0f, 0.0f, 1.0f, 0.9f - b / 3.0f);
		else
			glColor4f(mark.r / 255.0f, mark.g / 255.0f, mark.b / 255.0f, 0.7f - b / 3.0f);
		glBegin(GL_QUADS);
		glVertex3f(cx - half, cy - half, a);
		glVertex3f(cx + half, cy - half, a);
		glVertex3f(cx + half, cy + half, a);
		glVertex3f(cx - half, cy + half, a);
		glEnd();
	}
}

} // namespace

void toggle_option_flag(int *flag)
{
	*flag = !*flag;
}

// Keeps what follows the last slash of either kind: "./maps/cave.qvm" gives "maps/cave.qvm.txt". A
// path that ends in a slash leaves nothing and is refused.
int map_marks_file_name(const char *map_file, char *out, int size)
{
	if (!map_file)
		return 0;
	const char *base = map_file;
	for (const char *c = map_file; *c; c++)
		if (*c == '/' || *c == '\\')
			base = c + 1;
	if (!base[0] || strcmp(base, ".") == 0 || strcmp(base, "..") == 0)
		return 0;
	safe_snprintf(out, static_cast<size_t>(size), "maps/%s.txt", base);
	return 1;
}

// marks needs room for MAX_USER_MARKS records. The count is zeroed before anything can fail, so a
// map without a marks file ends with an empty list.
void load_map_marks_into(const char *map_file, map_mark *marks, int *count)
{
	*count = 0;
	char name[FILE_NAME_SIZE];
	if (!map_marks_file_name(map_file, name, sizeof(name)))
		return;
	FILE *f = open_file_config(name, "r");
	if (!f)
		return;
	char line[LINE_SIZE];
	// Stopping at 250 leaves 50 of the 300 slots for server marks. A refused line does not advance
	// the count, so the next line overwrites its slot.
	while (*count < MAX_USER_MARKS && fgets(line, sizeof(line), f))
		if (parse_mark_line(line, &marks[*count], name))
			(*count)++;
	fclose(f);
	LOG_DEBUG("Read map markings from file '%s'", name);
}

void load_map_marks(const char *map_file)
{
	if (!map_file)
		return;
	load_map_marks_into(map_file, map_marks, &map_mark_count);
}

int save_markings()
{
	char name[FILE_NAME_SIZE];
	if (!map_marks_file_name(current_map_name(), name, sizeof(name)))
		return 0;
	mkdir_config("maps");
	int saved = write_config_file(name, [](FILE *f) {
		for (int i = 0; i < map_mark_count; i++) {
			const map_mark &m = map_marks[i];
			// Server copies stay out of this file: parse_mark_line sets server to 0, so the next
			// load would turn them into the player's own marks.
			if (m.x < 1 || m.server)
				continue;
			char text[MARK_TEXT_SIZE];
			safe_strncpy(text, m.text, sizeof(text));
			one_line(text);
			fprintf(f, "%d %d|%d,%d,%d| %s\n", m.x, m.y, m.r, m.g, m.b, text);
		}
	});
	if (saved)
		LOG_DEBUG("Wrote map markings to file '%s'", name);
	return saved;
}

void init_server_markings()
{
	destroy_hash_table(server_marks);
	server_marks = create_hash_table(SERVER_MARK_BUCKETS, hash_fn_int, cmp_fn_int, free);
}

void free_server_markings()
{
	destroy_hash_table(server_marks);
	server_marks = NULL;
}

void add_server_marking(int id, int x, int y, const char *map_name, const char *text)
{
	if (!server_marks)
		init_server_markings();
	if (!server_marks)
		return;
	server_mark *mark = static_cast<server_mark *>(calloc(1, sizeof(server_mark)));
	if (!mark)
		return;
	mark->id = id, mark->x = x, mark->y = y;
	safe_strncpy(mark->map_name, map_name, sizeof(mark->map_name));
	safe_strncpy(mark->text, text, sizeof(mark->text));
	// Deleting first keeps one record per id, so a second mark with the same id replaces the
	// first.
	hash_delete(server_marks, mark_key(id));
	hash_add(server_marks, mark_key(id), mark);
}

void remove_server_marking(int id)
{
	if (server_marks)
		hash_delete(server_marks, mark_key(id));
}

void load_server_markings()
{
	init_server_markings();
	char name[FILE_NAME_SIZE];
	server_marks_file_name(name, sizeof(name));
	if (file_exists_config(name) == 1) {
		FILE *f = open_file_config(name, "r");
		if (!f) {
			LOG_ERROR("%s: %s \"%s\": %s\n", reg_error_str, cant_open_file, name, strerror(errno));
		} else {
			char line[LINE_SIZE];
			while (fgets(line, sizeof(line), f)) {
				int id, x, y, used = 0;
				char map_name[SERVER_MARK_MAP_SIZE];
				strip_line_end(line);
				// %49s leaves room for the terminator in the 50 bytes of map_name. %n is not
				// counted in the result of sscanf, so used starts at 0 to show whether it was
				// reached. For "7 12 34 cave Shop here" it becomes 13, where "Shop" begins. A line
				// that fails ends the reading.
				if (sscanf(line, "%d %d %d %49s %n", &id, &x, &y, map_name, &used) < 4 || used == 0)
					break;
				add_server_marking(id, x, y, map_name, line + used);
			}
			fclose(f);
			LOG_DEBUG("Read server markings from file '%s'", name);
		}
	}
	merge_server_markings();
}

int save_server_markings()
{
	if (!server_marks)
		return 0;
	char name[FILE_NAME_SIZE];
	server_marks_file_name(name, sizeof(name));
	int saved = write_config_file(name, [](FILE *f) {
		hash_start_iterator(server_marks);
		for (hash_entry *e = hash_get_next(server_marks); e; e = hash_get_next(server_marks)) {
			const server_mark *m = static_cast<const server_mark *>(e->value);
			// A blank in the map name would split the record's fields.
			if (!m->map_name[0] || has_blank(m->map_name))
				continue;
			char text[SERVER_MARK_TEXT_SIZE];
			safe_strncpy(text, m->text, sizeof(text));
			one_line(text);
			fprintf(f, "%d %d %d %s %s\n", m->id, m->x, m->y, m->map_name, text);
		}
	});
	if (saved)
		LOG_DEBUG("Wrote server markings to file '%s'", name);
	return saved;
}

// Brings the server copies in line with the table without moving the player's marks. Slots already
// flagged as server are reused in order, further marks are appended, and leftover server slots are
// retired with x = -1. With player, server, player, server in slots 0 to 3 and one matching mark,
// slot 1 is rewritten and slot 3 retired.
void merge_server_markings()
{
	int b = 0;
	while (b < map_mark_count && !map_marks[b].server)
		b++;
	if (!server_marks)
		init_server_markings();
	if (!server_marks)
		return;
	const char *map_name = current_map_name();
	hash_start_iterator(server_marks);
	for (hash_entry *e = hash_get_next(server_marks); e; e = hash_get_next(server_marks)) {
		const server_mark *m = static_cast<const server_mark *>(e->value);
		if (strcmp(m->map_name, map_name) != 0)
			continue;
		int slot = b;
		while (slot < map_mark_count && !map_marks[slot].server)
			slot++;
		if (slot >= MAX_MARKINGS)
			continue;
		if (slot == map_mark_count)
			map_mark_count++;
		map_mark &mark = map_marks[slot];
		mark.x = m->x, mark.y = m->y;
		safe_strncpy(mark.text, m->text, sizeof(mark.text));
		mark.server = 1;
		mark.r = mark.g = mark.b = 0;
		b = slot + 1;
	}
	for (int i = b; i < map_mark_count; i++)
		if (map_marks[i].server) {
			map_marks[i].server = 0;
			map_marks[i].x = map_marks[i].y = -1;
		}
}

// The order matters: load_map_marks starts the list again from zero, so server marks merged before
// it would be lost.
void load_all_marks()
{
	load_map_marks(current_map_name());
	merge_server_markings();
}

int count_user_marks()
{
	int count = 0;
	for (int i = 0; i < map_mark_count; i++)
		if (map_marks[i].x >= 0 && !map_marks[i].server)
			count++;
	return count;
}

int add_map_mark(int x, int y, const char *text)
{
	int width = 0, height = 0;
	get_shown_map_size(&width, &height);
	// The size is in tiles and marks are in walk cells, six to a tile along each side: a map 10
	// tiles wide takes x from 0 to 59.
	if (x < 0 || y < 0 || x >= 6 * width || y >= 6 * height)
		return 0;
	if (count_user_marks() >= MAX_USER_MARKS || map_mark_count >= MAX_MARKINGS) {
		append_chat_text_colored(7, 3, mapmarks_str, -1);
		return 0;
	}
	map_mark &mark = map_marks[map_mark_count++];
	mark.x = x;
	mark.y = y;
	memset(mark.text, 0, sizeof(mark.text));
	safe_strncpy(mark.text, text ? text : "", sizeof(mark.text));
	mark.server = 0;
	mark.r = map_mark_colour[0];
	mark.g = map_mark_colour[1];
	mark.b = map_mark_colour[2];
	save_markings();
	return 1;
}

int add_map_mark_at_own_position(const char *text)
{
	if (!own_actor)
		return 0;
	// This comes first because get_shown_map_size and current_map_name follow the map shown; with
	// another map in the window, the mark would be checked against that map and saved to its file.
	if (show_current_map_in_map_window())
		load_all_marks();
	return add_map_mark(own_actor->tile_x, own_actor->tile_y, text);
}

// Changes only the array, so callers save. With 5 marks and index 1, three records move down; for
// the last mark the move has length 0.
void remove_map_mark(int index)
{
	if (index < 0 || index >= map_mark_count)
		return;
	memmove(&map_marks[index], &map_marks[index + 1], sizeof(map_mark) * static_cast<size_t>(map_mark_count - index - 1));
	map_mark_count--;
}

int find_nearest_map_mark(int x, int y, int own_only)
{
	int nearest = -1;
	// The starting value doubles as the range limit: 12 cells across and 16 down give 144 + 256 =
	// 400 and still count.
	long best = 400;
	for (int i = 0; i < map_mark_count; i++) {
		const map_mark &m = map_marks[i];
		if (m.x < 0 || (own_only && m.server))
			continue;
		long dx = m.x - x, dy = m.y - y;
		long distance = dx * dx + dy * dy;
		if (distance <= best) {
			best = distance;
			nearest = i;
		}
	}
	return nearest;
}

void start_map_mark_at(int x, int y)
{
	pending_mark_x = x;
	pending_mark_y = y;
	mark_pending = 1;
}

void edit_map_mark_near(int x, int y)
{
	int index = find_nearest_map_mark(x, y, 0);
	if (index >= 0) {
		// Position and text are taken before the removal, which moves the next mark into this
		// slot. A server copy can be picked too; its record in server_marks is not touched.
		start_map_mark_at(map_marks[index].x, map_marks[index].y);
		input_field_set_text(map_marks[index].text);
		remove_map_mark(index);
	}
	save_markings();
}

void delete_map_mark_near(int x, int y)
{
	int index = find_nearest_map_mark(x, y, 1);
	if (index >= 0)
		remove_map_mark(index);
	// Saved before the reload, because load_all_marks reads the file again and would bring the
	// deleted mark back.
	save_markings();
	load_all_marks();
}

void animate_map_marks()
{
	// A tenth of a degree per unit of cur_time, so 3600 units make one turn. The loop copes with
	// long gaps, where one subtraction would not be enough.
	map_marks_angle += (cur_time - last_animation_time) * 0.1f;
	last_animation_time = cur_time;
	while (map_marks_angle > 360.0f)
		map_marks_angle -= 360.0f;
}

void display_map_mark_beams()
{
	if (!own_actor)
		return;
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glEnable(GL_ALPHA_TEST);
	for (int i = 0; i < map_mark_count; i++)
		if (mark_near_player(map_marks[i]))
			draw_beam(map_marks[i]);
	glDisable(GL_ALPHA_TEST);
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
}

void display_map_mark_labels()
{
	if (!own_actor)
		return;
	GLdouble model[16], projection[16];
	GLint viewport[4];
	// Read before the projection is replaced below, since gluProject needs the scene's matrices to
	// find each mark's place in the window.
	glGetDoublev(GL_MODELVIEW_MATRIX, model);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	glGetIntegerv(GL_VIEWPORT, viewport);
	set_font(name_font);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	// One unit is one pixel. Near 0 and far -1 map z to 2z - 1, so with the default depth range a
	// depth from gluProject comes out unchanged: 0.9 becomes 0.8 and then 0.9 again. Labels thus
	// get the depth of their own position in the scene.
	glOrtho(viewport[0], viewport[2] + viewport[0], viewport[1], viewport[3] + viewport[1], 0.0, -1.0);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	glDepthFunc(GL_LEQUAL);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1.0f, 1.0f, 1.0f);
	glDisable(GL_LIGHTING);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	for (int i = 0; i < map_mark_count; i++) {
		const map_mark &mark = map_marks[i];
		if (!mark_near_player(mark))
			continue;
		GLdouble sx, sy, sz;
		float ground = get_tile_height(static_cast<float>(mark.x), static_cast<float>(mark.y));
		gluProject(mark.x * 0.5 + 0.25, mark.y * 0.5 + 0.25, ground + LABEL_HEIGHT, model, projection, viewport, &sx,
			&sy, &sz);
		unsigned char text[MARK_TEXT_SIZE];
		safe_strncpy(reinterpret_cast<char *>(text), mark.text, sizeof(text));
		// Texts of 20 characters or more show their first 20 and three dots; the 4 bytes copied
		// include the terminator.
		if (strlen(mark.text) >= static_cast<size_t>(LABEL_LENGTH))
			memcpy(text + LABEL_LENGTH, "...", 4);
		float width = get_string_width(text) * (1.2f * name_text_size);
		draw_ortho_ingame_string_zoomed(static_cast<float>(sx) - width * 0.5f, static_cast<float>(sy),
			static_cast<float>(sz), text, 4, 1.2f, 1.7f);
	}
	glDisable(GL_BLEND);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glDepthFunc(GL_LESS);
	set_font(0);
}
