/*
 * Reads the language list from an XML file, shows it as a panel over a full-screen picture, and
 * acts on the language the player saves. create_langsel_window resets the layout state, reads the
 * file and gives the panel either the list display or the error display. The list display measures
 * the panel on its first frame, rebuilds the Save button and note when the choice changes, and
 * records the row under the pointer, which the click handler then turns into the new choice. Save
 * and Quit both close the windows before emptying the list; Save also sets langsel_done.
 */
#include "config/langsel.h"

#include <cstdio>
#include <cstring>

#include <GL/gl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "client/opening.h"
#include "client/rules.h"
#include "config/keys.h"
#include "config/option_callbacks.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/qvfilewrapper.h"
#include "render/font.h"
#include "render/gl_init.h"
#include "render/textures.h"
#include "sound/sound.h"

namespace
{

const char langsel_file[] = "languages/langsel.xml";
const char log_prefix[] = "Reading langsel.xml: ";
// Indexes into langsel_colours, default_colours and colour_names, so all of them must keep this
// order.
enum { TEXT_COLOUR = 0, HIGHLIGHT_COLOUR = 1, CHOSEN_COLOUR = 2, BUTTONS_COLOUR = 3 };
const char *const colour_names[4] = {"TEXT", "HIGHLIGHT", "CHOSEN", "BUTTONS"};
const float default_colours[4][3] = {{0.0f, 0.25f, 1.0f}, {0.2f, 0.7f, 1.2f}, {0.2f, 1.0f, 1.2f},
				     {0.77f, 0.57f, 0.39f}};
const uint32_t save_button_id = 100;
const uint32_t quit_button_id = 101;
const uint32_t scroll_bar_id = 102;
const int panel_width = 400;
const int panel_height = 246;
const int margin = 15;
const int rules_seconds = 15;
const char error_explanation[] =
	"The language selection file langsel.xml could\nnot be read. Either click Save to accept the\n"
	"default language (English), or click Quit if\nyou wish to manually correct this error.\n\n"
	"The error message was:";

// Layout, computed on the first display.
bool sized = false;
bool rebuild = true;
bool scroll_bar_made = false;
bool error_buttons_made = false;
// The value of langsel_chosen the panel was last built for. It starts at -2 because -1 already
// means that nothing is chosen.
int built_for = -2;
// List index of the row the last display pass found under the pointer, or -1. Clicks rely on it
// instead of working out the row again.
int under_pointer = -1;
float zoom = 1.5f;
// Row height, unscaled until size_panel multiplies it by the zoom in place; it must be back at 18
// before a new panel is sized.
float line_step = 18.0f;
int list_width = 0;
int visible_lines = 0;
int first_visible = 0;
int save_button_width = 0;
std::string wrapped_note;
int login_back_texture = -1;

// Finds an attribute whatever its case and returns it converted from UTF-8. `present` tells an
// absent attribute from an empty one, as both give an empty string.
std::string property(const xmlNode *node, const char *name, bool *present)
{
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		if (xmlStrcasecmp(attr->name, BAD_CAST name) != 0)
			continue;
		*present = true;
		xmlChar *value = xmlNodeGetContent(attr->children);
		std::string text;
		if (value) {
			char *latin = fromUTF8(value, xmlStrlen(value));
			if (latin)
				text = latin;
			// The converted copy is released with free and the libxml2 string with xmlFree; the
			// two must not be swapped. A null copy is harmless here.
			free(latin);
			xmlFree(value);
		}
		return text;
	}
	*present = false;
	return std::string();
}

// Adds one entry to the list. CODE and TEXT are required and a node without either is skipped;
// SAVE, DEFAULT and the note in the element's content are optional.
void read_language(const xmlNode *node)
{
	bool has_code, has_text, has_default;
	langsel_entry entry;
	entry.code = property(node, "CODE", &has_code);
	entry.text = property(node, "TEXT", &has_text);
	entry.save = property(node, "SAVE", &entry.has_save);
	// Only the presence of DEFAULT counts, so DEFAULT="0" marks the language too. If several
	// entries carry it, the last one wins.
	property(node, "DEFAULT", &has_default);
	if (!has_code || !has_text) {
		LOG_WARNING("%sInvalid language node\n", log_prefix);
		return;
	}
	xmlChar *content = xmlNodeGetContent(node);
	if (content) {
		char *latin = fromUTF8(content, xmlStrlen(content));
		if (latin) {
			entry.note = latin;
			trim(&entry.note[0]);
			// trim works on the raw characters and can't change the string's length; assigning
			// from c_str() cuts the string at its first terminator.
			entry.note = entry.note.c_str();
		}
		free(latin);
		xmlFree(content);
	}
	langsel_list.push_back(entry);
	if (has_default)
		langsel_default = static_cast<int>(langsel_list.size()) - 1;
}

// Takes the note height and the four colours. A negative or absent NOTELINES leaves the current
// value, while text that isn't a number counts as 0.
void read_settings(const xmlNode *node)
{
	bool present;
	std::string lines = property(node, "NOTELINES", &present);
	if (present && atoi(lines.c_str()) >= 0)
		langsel_note_lines = atoi(lines.c_str());
	for (int i = 0; i < 4; i++) {
		std::string value = property(node, colour_names[i], &present);
		float r, g, b;
		// The numbers go into locals first, so a colour with fewer than three of them leaves the
		// default whole rather than half replaced.
		if (!present || sscanf(value.c_str(), "%f %f %f", &r, &g, &b) != 3) {
			LOG_WARNING("%sColour error\n", log_prefix);
			continue;
		}
		langsel_colours[i][0] = r;
		langsel_colours[i][1] = g;
		langsel_colours[i][2] = b;
	}
}

// Logs the message and keeps it for the error panel, cut to the size of langsel_error if need be.
void set_error(const char *message)
{
	LOG_ERROR("%s%s\n", log_prefix, message);
	safe_strncpy(langsel_error, message, sizeof(langsel_error));
}

const unsigned char *text_of(const char *text)
{
	return reinterpret_cast<const unsigned char *>(text);
}

void colour(int which)
{
	glColor3f(langsel_colours[which][0], langsel_colours[which][1], langsel_colours[which][2]);
}

// Destroys the panel before the root window that is its parent, then sets both ids to -1 so that
// neither refers to a destroyed window.
void close_windows()
{
	wrapped_note.clear();
	destroy_window(langsel_win);
	destroy_window(langsel_root_win);
	langsel_win = langsel_root_win = -1;
}

int langsel_root_display(window_record *)
{
	if (login_back_texture < 0)
		login_back_texture = load_texture_cached("textures/login_back.dds", TEXTURE_PICTURE);
	glEnable(GL_TEXTURE_2D);
	draw_fullscreen_texture(login_back_texture);
	return 1;
}

// Serves both the list and the error panel. A new language is stored and the program is told to
// quit and restart; otherwise start-up goes on to the game windows, or to the rules if they aren't
// accepted yet.
int langsel_save_click(widget_record *, int, int, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	close_windows();
	// This points into langsel_list, so the list may be freed only after the last use of the code.
	// It is null on the error panel, where no language is chosen and the current one is kept.
	const langsel_entry *chosen = langsel_chosen >= 0 ? &langsel_list[langsel_chosen] : NULL;
	if (chosen && chosen->code != lang) {
		restart_required = 1;
		quit_requested = 1;
		change_language(chosen->code.c_str());
		free_langsel_list();
		langsel_done = 1;
		return 1;
	}
	if (has_accepted_rules) {
		show_window(opening_root_win);
		show_hud_windows();
		if (disconnected)
			connect_to_server();
	} else {
		create_rules_root_window(window_width, window_height, opening_root_win, rules_seconds);
		show_window(rules_window_id);
	}
	// A separate copy, so that change_language isn't handed the storage of lang itself as its
	// argument.
	std::string code = chosen ? chosen->code : std::string(lang);
	change_language(code.c_str());
	free_langsel_list();
	langsel_done = 1;
	return 1;
}

int langsel_quit_click(widget_record *, int, int, uint32_t flags)
{
	if (!(flags & QV_MOUSE_ANY_BUTTON))
		return 0;
	close_windows();
	free_langsel_list();
	quit_requested = 1;
	return 1;
}

// Copies the bar's position into first_visible, the index of the first row drawn; the drag handler
// below does the same.
int langsel_scroll_moved(widget_record *w, int, int, uint32_t)
{
	first_visible = vscrollbar_get_pos(w->owner_window, w->id);
	return 1;
}

int langsel_scroll_dragged(widget_record *w, int, int, uint32_t, int, int)
{
	first_visible = vscrollbar_get_pos(w->owner_window, w->id);
	return 1;
}

// The first call only creates the buttons; the text is drawn from the second call on. Save comes
// first because Quit is placed by its measured width: a 60 pixel Save puts Quit at x = 80.
int langsel_error_display(window_record *win)
{
	if (!error_buttons_made) {
		error_buttons_made = true;
		const float *c = langsel_colours[BUTTONS_COLOUR];
		button_add_full(win->slot, save_button_id, NULL, 10, 0, 0, 0, 0, 1.0f, c[0], c[1], c[2], "Save");
		const int width = widget_get_width(win->slot, save_button_id);
		button_add_full(win->slot, quit_button_id, NULL, width + 20, 0, 0, 0, 0, 1.0f, c[0], c[1], c[2], "Quit");
		widget_move(win->slot, save_button_id, 10, win->height - 40);
		widget_move(win->slot, quit_button_id, width + 20, win->height - 40);
		widget_set_click_handler(win->slot, save_button_id, langsel_save_click);
		widget_set_click_handler(win->slot, quit_button_id, langsel_quit_click);
		return 1;
	}
	glColor3f(1.0f, 1.0f, 1.0f);
	draw_string_small(10, 10, text_of(error_explanation), 6);
	draw_string_small(10, 100, text_of(langsel_error[0] ? langsel_error : "Unknown error"), 1);
	return 1;
}

// Fits the panel to the names and the game window. It runs once per panel, since it scales
// line_step in place.
void size_panel(window_record *win)
{
	sized = true;
	set_font(0);
	const float note_height = langsel_note_lines * 15.0f;
	int widest = 0;
	size_t widest_index = 0;
	for (size_t i = 0; i < langsel_list.size(); i++) {
		int width = get_string_width(text_of(langsel_list[i].text.c_str()));
		if (width > widest) {
			widest = width;
			widest_index = i;
		}
	}
	const int count = static_cast<int>(langsel_list.size());
	// Shrinks the zoom when the widest name would exceed 80% of the window. At a window width of
	// 1024 the limit is 819.2: a name 400 wide needs 550 at zoom 1.5 and fits, while one 800 wide
	// needs 1100, so the zoom drops to about 1.12.
	if (widest * 11.0f / 12.0f * zoom > 0.8f * window_width)
		zoom = 0.8f * window_width / (widest * 11.0f / 12.0f);
	// At the starting values this gives 18 * 1.5 + 3 = 30 pixels a row.
	line_step = line_step * zoom + 3;
	float width_sum = 0.0f;
	// An empty list has no entry at widest_index. The characters are read as unsigned so that
	// accented ones don't turn into negative codes.
	if (count > 0)
		for (unsigned char c : langsel_list[widest_index].text)
			width_sum += get_char_width(c) * zoom * 11.0f / 12.0f + 0.5f;
	list_width = static_cast<int>(width_sum);
	// Short names would leave the Save button and the note outside the
	// panel: it keeps at least its first width.
	int width = static_cast<int>(width_sum + 30);
	if (width < panel_width)
		width = panel_width;
	// A throwaway button, made only to measure the button height; rebuild_panel adds the real one
	// under the same id.
	button_add_full(win->slot, save_button_id, NULL, 0, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, "Temp");
	const int button_height = widget_get_height(win->slot, save_button_id);
	widget_destroy(win->slot, save_button_id);
	const int base = static_cast<int>(note_height > button_height ? note_height : button_height) + 45;
	visible_lines = count;
	int height = static_cast<int>(base + count * line_step);
	// A list too tall for 80% of the window shows fewer rows and gets 20 more pixels of width for
	// the scroll bar. With a window height of 768, a base of 105 and rows of 30, 20 names need 705
	// against a limit of 614.4, so 16 rows are shown and the height is 585.
	if (height > 0.8f * window_height) {
		width += 20;
		visible_lines = static_cast<int>((0.8f * window_height - base) / line_step);
		height = static_cast<int>(base + visible_lines * line_step);
	}
	move_window(win->slot, langsel_root_win, 0, (window_width - width) / 2, (window_height - height) / 2);
	resize_window(win->slot, width, height);
	// The button, note and scroll bar are placed by the window's size, so they must be built after
	// the resize.
	rebuild = true;
}

// Remakes what depends on the chosen language. The Save button is destroyed and added again
// because its caption, and with it its width and the room left for the note, can change.
void rebuild_panel(window_record *win)
{
	rebuild = false;
	built_for = langsel_chosen;
	const langsel_entry *chosen = langsel_chosen >= 0 ? &langsel_list[langsel_chosen] : NULL;
	const langsel_entry *fallback = langsel_default >= 0 ? &langsel_list[langsel_default] : NULL;
	// The caption comes from the chosen language, else from the default one, else it is "Save".
	// The note below falls back the same way, but may end up empty.
	const char *save = chosen && chosen->has_save   ? chosen->save.c_str()
			   : fallback && fallback->has_save ? fallback->save.c_str()
							    : "Save";
	widget_destroy(win->slot, save_button_id);
	const float *c = langsel_colours[BUTTONS_COLOUR];
	button_add_full(win->slot, save_button_id, NULL, 0, 0, 0, 0, 0, 1.0f, c[0], c[1], c[2], save);
	save_button_width = widget_get_width(win->slot, save_button_id);
	const int button_height = widget_get_height(win->slot, save_button_id);
	widget_move(win->slot, save_button_id, win->width - (save_button_width + 15),
		    win->height - 15 - button_height);
	widget_set_click_handler(win->slot, save_button_id, langsel_save_click);

	const std::string *note = chosen && !chosen->note.empty()	? &chosen->note
				  : fallback && !fallback->note.empty() ? &fallback->note
									: NULL;
	wrapped_note.clear();
	if (note) {
		// Leaves room for the line breaks that wrapping adds: a note of 10 characters gets 22
		// bytes.
		std::vector<char> buffer(note->size() * 2 + 2);
		wrap_text_for_box(6, note->c_str(), static_cast<int>(note->size()), win->width - (save_button_width + 30),
				  buffer.data(), static_cast<int>(buffer.size()));
		wrapped_note = buffer.data();
	}
	// Made once and kept across later rebuilds, since neither the number of names nor the panel
	// size changes with the choice.
	if (visible_lines < static_cast<int>(langsel_list.size()) && !scroll_bar_made) {
		scroll_bar_made = true;
		vscrollbar_add_full(win->slot, scroll_bar_id, NULL, win->width - 20, margin, 20,
				    static_cast<int>(visible_lines * line_step), 0, static_cast<float>(visible_lines),
				    c[0], c[1], c[2], 0, 1, static_cast<int>(langsel_list.size()));
		widget_set_click_handler(win->slot, scroll_bar_id, langsel_scroll_moved);
		widget_set_drag_handler(win->slot, scroll_bar_id, langsel_scroll_dragged);
	}
}

// Sizing must come before rebuilding, and both before drawing, which uses the widths, row count
// and wrapped note they leave behind.
int langsel_display(window_record *win)
{
	if (!sized)
		size_panel(win);
	if (rebuild || built_for != langsel_chosen)
		rebuild_panel(win);
	const int note_height = langsel_note_lines * 15;
	glColor3f(1.0f, 1.0f, 1.0f);
	// The note starts at the top of the space reserved for langsel_note_lines, so a shorter note
	// keeps the same starting height.
	draw_string_small(margin, win->height - margin - note_height, text_of(wrapped_note.c_str()),
			  langsel_note_lines);
	// The separator line is plain colour, so texturing is off while it is drawn and back on for
	// the text that follows.
	glDisable(GL_TEXTURE_2D);
	colour(BUTTONS_COLOUR);
	const int line_y = static_cast<int>(visible_lines * line_step) + margin;
	glBegin(GL_LINES);
	glVertex2i(margin, line_y);
	glVertex2i(margin + list_width, line_y);
	glEnd();
	glEnable(GL_TEXTURE_2D);

	// Cleared on every frame, so a click away from the rows finds nothing to choose.
	under_pointer = -1;
	const int mx = mouse_x - win->screen_x;
	const int my = mouse_y - win->screen_y;
	float y = margin;
	const int count = static_cast<int>(langsel_list.size());
	for (int i = first_visible; i < count && i < first_visible + visible_lines; i++) {
		const int top = static_cast<int>(y);
		// Tested before the pointer, so the chosen row never becomes under_pointer and clicking it
		// again neither changes anything nor plays the sound.
		if (i == langsel_chosen) {
			colour(CHOSEN_COLOUR);
		} else if (my > top && my < top + static_cast<int>(line_step) && mx >= margin &&
			   mx <= margin + list_width) {
			colour(HIGHLIGHT_COLOUR);
			under_pointer = i;
		} else {
			colour(TEXT_COLOUR);
		}
		draw_string_zoomed(margin, top, text_of(langsel_list[i].text.c_str()), 1, zoom);
		y += line_step;
	}
	return 1;
}

// The wheel moves the list only if there is a scroll bar. A button press chooses the row
// highlighted by the last display pass, and the next pass sees the changed index and rebuilds the
// panel.
int langsel_click(window_record *win, int, int, uint32_t flags)
{
	if (scroll_bar_made && (flags & (QV_MOUSE_WHEEL_UP | QV_MOUSE_WHEEL_DOWN))) {
		if (flags & QV_MOUSE_WHEEL_UP)
			vscrollbar_scroll_up(win->slot, scroll_bar_id);
		else
			vscrollbar_scroll_down(win->slot, scroll_bar_id);
	} else if ((flags & QV_MOUSE_ANY_BUTTON) && under_pointer >= 0) {
		langsel_chosen = under_pointer;
		add_sound_object(get_sound_index("Button Click"), 0, 0, 1);
	}
	if (scroll_bar_made)
		first_visible = vscrollbar_get_pos(win->slot, scroll_bar_id);
	return 1;
}

// Handles the quit and full-screen keys, then the key that switches the panel's solid background.
// It returns 1 for every key, whether it acted on it or not.
int langsel_keypress(window_record *win, int, int, uint32_t key, uint32_t)
{
	if (check_quit_or_fullscreen_key(key))
		return 1;
	if (key == K_OPAQUEWIN)
		win->solid_fill = !win->solid_fill;
	return 1;
}

} // namespace

// Whole run.
int langsel_root_win = -1;
int langsel_win = -1;
std::vector<langsel_entry> langsel_list;
// Like langsel_chosen, an index into langsel_list, with -1 for none; both lose their meaning when
// the list is emptied and are reset with it.
int langsel_default = -1;
int langsel_chosen = -1;
char langsel_error[64] = "";
int langsel_note_lines = 4;
float langsel_colours[4][3] = {{0.0f, 0.25f, 1.0f}, {0.2f, 0.7f, 1.2f}, {0.2f, 1.0f, 1.2f}, {0.77f, 0.57f, 0.39f}};
int langsel_done = 0;

// Returns 1 with the default language chosen, or 0 with the reason in langsel_error and nothing
// chosen.
int read_langsel_file()
{
	langsel_list.clear();
	langsel_default = langsel_chosen = -1;
	langsel_error[0] = 0;
	// Brings back the built-in colours, so a colour missing from the file doesn't keep a value
	// from an earlier read.
	memcpy(langsel_colours, default_colours, sizeof(langsel_colours));
	// A null document can also mean that the file exists but isn't well-formed XML; both cases
	// give the same message.
	xmlDoc *doc = qv_file_exists_anywhere(langsel_file) ? xmlReadFile(langsel_file, NULL, 0) : NULL;
	if (!doc) {
		set_error("Can't open file.");
		return 0;
	}
	const xmlNode *root = xmlDocGetRootElement(doc);
	if (!root) {
		xmlFreeDoc(doc);
		set_error("Empty xml document.");
		return 0;
	}
	if (xmlStrcasecmp(root->name, BAD_CAST "LANGUAGE_LIST") != 0) {
		xmlFreeDoc(doc);
		set_error("Not language list.");
		return 0;
	}
	for (const xmlNode *node = root->children; node; node = node->next) {
		if (node->type != XML_ELEMENT_NODE)
			continue;
		if (xmlStrcasecmp(node->name, BAD_CAST "LANG") == 0)
			read_language(node);
		else if (xmlStrcasecmp(node->name, BAD_CAST "SETTINGS") == 0)
			read_settings(node);
	}
	xmlFreeDoc(doc);
	// The default entry must have a SAVE text, as it supplies the caption for languages without
	// their own. The index is checked first, so -1 never reaches the list.
	if (langsel_default < 0 || !langsel_list[langsel_default].has_save) {
		langsel_default = -1;
		set_error("Invalid default language.");
		return 0;
	}
	langsel_chosen = langsel_default;
	return 1;
}

// Creates the windows even if reading failed, so that the error can be shown; the return value is
// 1 either way.
int create_langsel_window()
{
	const bool read = read_langsel_file() == 1;
	// The layout variables outlive the windows, so each new panel must start from their first
	// values.
	sized = false;
	rebuild = true;
	scroll_bar_made = false;
	error_buttons_made = false;
	built_for = -2;
	first_visible = 0;
	zoom = 1.5f;
	line_step = 18.0f;
	// The root window comes first because the panel needs its id as parent.
	langsel_root_win = create_window("", -1, 0, 0, 0, window_width, window_height, QVW_BEHIND);
	set_window_handler(langsel_root_win, QVW_ON_DISPLAY, &langsel_root_display);
	show_window(langsel_root_win);
	langsel_win = create_window("", langsel_root_win, 0, (window_width - panel_width) / 2,
				    static_cast<int>((window_height - 246.91358024691357) * 0.5), panel_width,
				    panel_height,
				    QVW_SHOW_NAME | QVW_VISIBLE_AT_START | QVW_MOVABLE | QVW_FILL_BACKGROUND |
					    QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION);
	set_window_handler(langsel_win, QVW_ON_CLICK, &langsel_click);
	set_window_handler(langsel_win, QVW_ON_KEY, &langsel_keypress);
	if (read)
		set_window_handler(langsel_win, QVW_ON_DISPLAY, &langsel_display);
	else
		set_window_handler(langsel_win, QVW_ON_DISPLAY, &langsel_error_display);
	show_window(langsel_win);
	return 1;
}

void free_langsel_list()
{
	langsel_list.clear();
	langsel_default = langsel_chosen = -1;
}
