/*
 * Loads a text catalogue of 3D objects into the fixed tables Cat and Dir, then lets the user walk
 * from categories to sub-categories to pages of live previews. Reading depends on line order: a
 * line is filed under the last category and sub-category accepted before it. Drawing and clicking
 * meet in a few globals: with cd below 0 a list is shown and mc picks which one, otherwise the
 * page of Dir[cd] that starts at object cp. A click on a list or an arrow just changes these
 * variables and the next draw shows the result, while a click on a preview adds that object to the
 * scene.
 */
#include "map_editor/browser.h"

#include <cstdlib>
#include <cstring>

#include <GL/gl.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/objects_3d.h"
#include "map_editor/window_manager.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"

browser_category Cat[BROWSER_CATEGORIES];
browser_sub Dir[BROWSER_SUBS];
int cc = -1;
int dc = 0;
int mc = 1;
int ccat = 0;
int cd = -1;
int cp = 0;
int browser_win = -1;

namespace
{

const char list_file[] = "browser.lst";
const int LINE_SIZE = 512;
const int ROW_HEIGHT = 18;
const int ROWS_PER_COLUMN = 22;
const int SECOND_COLUMN_X = 212;
const int CELL = 200;
const int PREVIEW_HEIGHT = 150;
const int PAGE = 4;
const float PREVIEW_ZOOM = 3.0f;

// Scratch records, one for each cell of the page. The previews refill them on every draw, so
// nothing can be kept in them between frames.
object3d o3d[PAGE];

// Copies at most size - 1 characters of the text up to `end`.
void copy_field(char *to, int size, const char *from, const char *end)
{
	int n = static_cast<int>(end - from);
	// A longer text is cut: with size 32, a 40-character caption keeps its first 31 characters and
	// the terminator goes into to[31].
	if (n > size - 1)
		n = size - 1;
	memcpy(to, from, static_cast<size_t>(n));
	to[n] = '\0';
}

void strip_line_end(char *line)
{
	size_t n = strlen(line);
	// The carriage return goes too, so names do not end in one and a blank line with such an
	// ending counts as empty in read_line.
	while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
		line[--n] = '\0';
}

void add_category(const char *line, int number)
{
	// cc is an index, so the test is on the next one: at cc 43 the table of 44 is full. A refused
	// line leaves cc alone, and what follows is filed under the last accepted category.
	if (cc + 1 >= BROWSER_CATEGORIES) {
		LOG_ERROR("line %d in browser.lst: more than %d categories, skipped", number, BROWSER_CATEGORIES);
		return;
	}
	cc++;
	Cat[cc].count = 0;
	// The name starts after the word and one separator, 9 characters in all. A bare "Category"
	// line gets an empty name instead of a pointer past its end.
	const char *name = strlen(line) > 9 ? line + 9 : "";
	safe_strncpy(Cat[cc].name, name, sizeof(Cat[cc].name));
}

void add_sub_category(const char *line, int number)
{
	if (cc < 0) {
		LOG_ERROR("line %d in browser.lst: a sub-category before any category, skipped", number);
		return;
	}
	browser_category &category = Cat[cc];
	// Two limits apply: the slots of Dir shared by all categories, and the index list of this one.
	if (dc >= BROWSER_SUBS || category.count >= BROWSER_SUBS_PER_CATEGORY) {
		LOG_ERROR("line %d in browser.lst: too many sub-categories, skipped", number);
		return;
	}
	browser_sub &sub = Dir[dc];
	sub.count = 0;
	const char *name = strlen(line) > 12 ? line + 12 : "";
	safe_strncpy(sub.name, name, sizeof(sub.name));
	// The category stores the slot number in Dir, not the record. With dc 5 and two entries so
	// far, subs[2] becomes 5 and dc becomes 6.
	category.subs[category.count++] = dc++;
}

// The current sub-category: the last one of the last category.
browser_sub *current_sub()
{
	// A category that has no sub-category yet gives null, so its objects are refused rather than
	// added to the previous category's last list.
	if (cc < 0 || Cat[cc].count == 0)
		return nullptr;
	return &Dir[Cat[cc].subs[Cat[cc].count - 1]];
}

void add_object(const char *line, int number)
{
	browser_sub *sub = current_sub();
	if (!sub) {
		LOG_ERROR("line %d in browser.lst: an object before any sub-category, skipped", number);
		return;
	}
	const char *caption_end = strchr(line, ',');
	const char *path_end = caption_end ? strchr(caption_end + 1, ',') : nullptr;
	// Both commas must exist before anything is stored, since the copies below use them as the
	// ends of the caption and the path.
	if (!path_end) {
		LOG_ERROR("line %d in browser.lst has no caption and path, skipped", number);
		return;
	}
	if (sub->count >= BROWSER_OBJECTS) {
		LOG_ERROR("line %d in browser.lst: more than %d objects, skipped", number, BROWSER_OBJECTS);
		return;
	}
	// The slot is taken only after every refusal above, so a skipped line leaves no gap in the
	// arrays.
	const int k = sub->count++;
	copy_field(sub->label[k], BROWSER_NAME_SIZE, line, caption_end);
	copy_field(sub->file[k], BROWSER_PATH_SIZE, caption_end + 1, path_end);
	float *values[4] = {&sub->x_rot[k], &sub->y_rot[k], &sub->z_rot[k], &sub->scale[k]};
	const char *p = path_end;
	// p stands on the comma before the next number, or is null once they run out. For "a,b,10,20"
	// the rotations become 10, 20 and 0 and the scale 0; only two commas are then counted from
	// path_end, so the line is logged but kept.
	for (float *value : values) {
		*value = 0.0f;
		if (!p) {
			continue;
		}
		*value = static_cast<float>(atof(p + 1));
		p = strchr(p + 1, ',');
	}
	// The fourth number has no comma after it: the line is short when a
	// comma before one of the four is missing.
	int commas = 0;
	for (const char *c = path_end; *c; c++)
		commas += *c == ',';
	if (commas < 4)
		LOG_ERROR("line %d in browser.lst is too short!", number);
}

void read_line(char *line, int number)
{
	strip_line_end(line);
	if (!line[0])
		return;
	// Only the start of the line is compared, so an object whose caption begins with "Category" or
	// "SubCategory" would be taken for a heading.
	if (!strncmp(line, "Category", 8))
		add_category(line, number);
	else if (!strncmp(line, "SubCategory", 11))
		add_sub_category(line, number);
	else
		add_object(line, number);
}

// Skips the rest of a line longer than the buffer; false at the end of
// the file.
bool skip_rest_of_line(FILE *file)
{
	// An int, because EOF has to stay distinct from every character value.
	int c;
	while ((c = fgetc(file)) != EOF)
		if (c == '\n')
			return true;
	return false;
}

void draw_lines_frame(int w)
{
	glDisable(GL_TEXTURE_2D);
	glColor3f(0.77f, 0.57f, 0.39f);
	glBegin(GL_LINES);
	if (cd < 0) {
		if (!mc) {
			glVertex2i(w - 20, 20);
			glVertex2i(w - 20, 400);
		}
	} else {
		glVertex2i(w - 15, 30);
		glVertex2i(w - 10, 25);
		glVertex2i(w - 10, 25);
		glVertex2i(w - 5, 30);
		glVertex2i(w - 15, 385);
		glVertex2i(w - 10, 390);
		glVertex2i(w - 10, 390);
		glVertex2i(w - 5, 385);
		glVertex2i(CELL, 0);
		glVertex2i(CELL, 2 * CELL);
		glVertex2i(0, CELL);
		glVertex2i(2 * CELL, CELL);
	}
	glEnd();
	glEnable(GL_TEXTURE_2D);
}

void draw_name_list(const char *const *names, int count)
{
	glColor3f(1.0f, 1.0f, 1.0f);
	for (int i = 0; i < count; i++) {
		// Names run down the first column and then the second: entry 23 is column 1, row 1, drawn
		// at (214, 20). The 44 entries a list can hold fill exactly two columns, and
		// click_in_lists reverses this layout.
		const int column = i / ROWS_PER_COLUMN;
		const int row = i % ROWS_PER_COLUMN;
		draw_string(2 + column * SECOND_COLUMN_X, 2 + row * ROW_HEIGHT, ui_text(names[i]), 1);
	}
}

void draw_lists()
{
	const char *names[BROWSER_SUBS_PER_CATEGORY];
	int count = 0;
	if (mc) {
		for (int i = 0; i <= cc && count < BROWSER_CATEGORIES; i++)
			names[count++] = Cat[i].name;
	} else if (ccat >= 0 && ccat <= cc) {
		for (int i = 0; i < Cat[ccat].count; i++)
			names[count++] = Dir[Cat[ccat].subs[i]].name;
	}
	draw_name_list(names, count);
	if (!mc) {
		// The letters stand below each other from y 160 in steps of 20, which matches the 160 to
		// 240 strip that the click handlers test.
		static const char *const back[4] = {"B", "A", "C", "K"};
		for (int i = 0; i < 4; i++)
			draw_string(browser_menu_x_len - 16, 160 + 20 * i, ui_text(back[i]), 1);
	}
}

void draw_previews(const window_record *win)
{
	const browser_sub &sub = Dir[cd];
	Leave2DMode();
	glEnable(GL_CULL_FACE);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	const bool clouds = have_multitexture && clouds_shadows;
	// The second texture unit carries the detail texture while the previews are drawn. Unit 0 is
	// made active again at once so that later texture calls do not land on unit 1.
	if (clouds) {
		QVglActiveTextureARB(GL_TEXTURE1_ARB);
		glEnable(GL_TEXTURE_2D);
		bind_texture_unbuffered(ground_detail_text);
		QVglActiveTextureARB(GL_TEXTURE0_ARB);
	}
	// The zoom is shared with the map view, so it is saved here and put back after the loop, with
	// window_resize called after both changes.
	const float old_zoom = zoom_level;
	zoom_level = PREVIEW_ZOOM;
	window_resize();
	glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
	glRotatef(0.0f, 0.0f, 0.0f, 1.0f);
	glRotatef(45.0f, 0.0f, 0.0f, 1.0f);
	glClearStencil(0);
	for (int k = 0; k < PAGE && cp + k < sub.count; k++) {
		const int n = cp + k;
		// OpenGL counts the viewport from the bottom of the window, the window manager from the
		// top. With a window height of 600 and cur_y 70, the lower cells start at 600 - 70 - 150 -
		// 200 = 180.
		glViewport(win->cur_x + CELL * (k % 2), window_height - win->cur_y - PREVIEW_HEIGHT - CELL * (k / 2), CELL,
			PREVIEW_HEIGHT);
		// The clear is not limited to the viewport; it empties the whole depth buffer, so no
		// preview is hidden by depths left from the scene or the cell before.
		glClear(GL_DEPTH_BUFFER_BIT);
		char path[BROWSER_PATH_SIZE + 1];
		safe_snprintf(path, sizeof(path), ".%s", sub.file[n]);
		// An object without a mesh leaves its cell empty, but its caption is still drawn by the
		// loop at the end.
		if (!setobject(k, path, sub.x_rot[n], sub.y_rot[n], sub.z_rot[n]))
			continue;
		glPushMatrix();
		glScalef(sub.scale[n], sub.scale[n], sub.scale[n]);
		draw_3d_object(&o3d[k]);
		glPopMatrix();
	}
	zoom_level = old_zoom;
	window_resize();
	glViewport(0, 0, window_width, window_height);
	if (clouds) {
		QVglActiveTextureARB(GL_TEXTURE1_ARB);
		glDisable(GL_TEXTURE_2D);
		QVglActiveTextureARB(GL_TEXTURE0_ARB);
	}
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisable(GL_CULL_FACE);
	Enter2DMode();
	// The window's own offset, which the window manager set before the
	// handler and 2D mode just reset.
	glTranslatef(static_cast<float>(win->cur_x), static_cast<float>(win->cur_y), 0.0f);
	glColor3f(1.0f, 1.0f, 1.0f);
	for (int k = 0; k < PAGE && cp + k < sub.count; k++)
		draw_string(2 + CELL * (k % 2), 182 + CELL * (k / 2), ui_text(sub.label[cp + k]), 1);
}

int page_cell(int mx, int my)
{
	// The outer edges and the two dividing lines belong to no cell. Otherwise (250, 100) gives 1
	// and (250, 300) gives 3, the same numbering as k in draw_previews.
	if (mx <= 0 || my <= 0 || mx >= 2 * CELL || my >= 2 * CELL || mx == CELL || my == CELL)
		return -1;
	return (mx > CELL ? 1 : 0) + (my > CELL ? 2 : 0);
}

void pick_object(int n)
{
	// One byte more than the stored path, for the dot put in front of it.
	char path[BROWSER_PATH_SIZE + 1];
	safe_snprintf(path, sizeof(path), ".%s", Dir[cd].file[n]);
	const int id = add_q3d(path, scene_mouse_x, scene_mouse_y, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0.0f);
	// When nothing was added, the selection, the tool and the browser stay as they were.
	if (id < 0)
		return;
	selected_3d_object = id;
	cur_tool = TOOL_SELECT;
	if (close_browser_on_select)
		toggle_window(browser_win);
}

void click_in_lists(int w, int mx, int my)
{
	// A click at (230, 40) gives 40 / 18 = 2, plus 22 for the second column, so entry 24. Division
	// rounds towards zero, so a small negative my would also give row 0; hence the separate tests
	// of my below.
	const int row = my / ROW_HEIGHT + (mx > 210 ? ROWS_PER_COLUMN : 0);
	if (mc) {
		if (row <= cc && my >= 0) {
			ccat = row;
			mc = 0;
			// A lone sub-category is opened directly. mc goes back to 1 so that leaving its page
			// leads to the category list and not to a list with one entry.
			if (Cat[ccat].count == 1) {
				cd = Cat[ccat].subs[0];
				mc = 1;
			}
		}
		return;
	}
	if (row < Cat[ccat].count && my >= 0)
		cd = Cat[ccat].subs[row];
	else if (mx > w - 16 && my > 160 && my < 240)
		mc = 1;
}

void click_in_page(int w, int mx, int my)
{
	const int count = Dir[cd].count;
	const int cell = page_cell(mx, my);
	if (cell >= 0) {
		if (cp + cell < count)
			pick_object(cp + cell);
		return;
	}
	if (mx <= w - 16 || mx >= w)
		return;
	if (my > 18 && my <= 33) {
		// cp moves in whole pages and stays a multiple of 4. With 9 objects it goes 0, 4, 8 and
		// stops, as 8 is not below 9 - 4; with 8 objects it stops at 4.
		if (cp > 3)
			cp -= PAGE;
	} else if (my > 380 && my <= 395) {
		if (cp < count - PAGE)
			cp += PAGE;
	} else if (my > 160 && my < 240) {
		cp = 0;
		cd = -1;
	}
}

} // namespace

void read_browser_list(FILE *file)
{
	// Only the counts: every name and object slot is written before it
	// is counted.
	for (browser_category &category : Cat)
		category.count = 0;
	for (browser_sub &sub : Dir)
		sub.count = 0;
	cc = -1;
	dc = 0;
	mc = 1;
	ccat = 0;
	cd = -1;
	cp = 0;
	char line[LINE_SIZE];
	int number = 0;
	while (fgets(line, sizeof(line), file)) {
		number++;
		// No newline before the end of the file means that the buffer filled up in mid-line: 510
		// characters, the newline and the terminator are the most it holds. A last line without a
		// newline sets feof and is read normally.
		if (!strchr(line, '\n') && !feof(file)) {
			LOG_ERROR("line %d in browser.lst is longer than %d characters, skipped", number, LINE_SIZE - 2);
			if (!skip_rest_of_line(file))
				break;
			continue;
		}
		read_line(line, number);
	}
}

void init_browser()
{
	FILE *file = fopen(list_file, "r");
	if (!file) {
		LOG_ERROR("browser.lst not found");
		return;
	}
	read_browser_list(file);
	fclose(file);
}

int setobject(int k, const char *path, float x_rot, float y_rot, float z_rot)
{
	object3d &o = o3d[k];
	// The record is cleared first, so after a failed load it holds just the file name and a null
	// mesh. k must be within 0 to 3.
	memset(&o, 0, sizeof(o));
	safe_strncpy(o.file_name, path, sizeof(o.file_name));
	o.mesh = load_q3d_cache(path);
	if (!o.mesh)
		return 0;
	o.x_rot = x_rot;
	o.y_rot = y_rot;
	o.z_rot = z_rot;
	o.r = o.g = o.b = o.a = 1.0f;
	return 1;
}

int display_browser_handler(window_record *win)
{
	const int w = win->len_x;
	draw_lines_frame(w);
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string(w - 16, 2, ui_text("X"), 1);
	if (cd < 0)
		draw_lists();
	else
		draw_previews(win);
	return 1;
}

int check_browser_interface(window_record *win, int mx, int my, uint32_t)
{
	if (cd < 0)
		click_in_lists(win->len_x, mx, my);
	else
		click_in_page(win->len_x, mx, my);
	return 1;
}

void display_browser()
{
	if (browser_win < 0) {
		browser_win = create_window("Objets 3d", 0, 0, browser_menu_x, browser_menu_y, browser_menu_x_len,
			browser_menu_y_len, ELW_WIN_DEFAULT);
		set_window_handler(browser_win, ELW_HANDLER_DISPLAY, display_browser_handler);
		set_window_handler(browser_win, ELW_HANDLER_CLICK, check_browser_interface);
	} else {
		show_window(browser_win);
		select_window(browser_win);
	}
	display_window(browser_win);
}
