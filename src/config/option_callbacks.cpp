/*
 * Applies changes of options: a callback receives the address of the option's variable, stores the
 * accepted or corrected value there and then brings dependent state into line, such as widget
 * sizes, camera limits or chat tabs. Switches that depend on the graphics card share one helper,
 * toggle_capability, and those that affect render targets go on to update_fbos, which frees the
 * frame buffers before building them again. Many callbacks also run before the window or the
 * driver they concern is there, so they test for it and otherwise just store the value.
 */
#include "config/option_callbacks.h"
#include "config/options_window.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <SDL/SDL.h>

#include "actors/actors.h"
#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "books/books.h"
#include "books/notepad.h"
#include "character/spells.h"
#include "character/stats.h"
#include "chat/afk.h"
#include "chat/buddy.h"
#include "chat/chat.h"
#include "chat/chat_history.h"
#include "chat/chat_window.h"
#include "chat/console.h"
#include "chat/filter.h"
#include "client/main.h"
#include "client/opening.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "effects/eye_candy_wrapper.h"
#include "effects/special_effects.h"
#include "fsaa/fsaa.h"
#include "gui/qvwindows.h"
#include "gui/text_field.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "hud/minimap.h"
#include "hud/quickbar.h"
#include "io/qvpathwrapper.h"
#include "items/bags.h"
#include "items/items.h"
#include "items/manufacture.h"
#include "items/storage.h"
#include "items/trade.h"
#include "world/bbox_tree.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/particles.h"
#include "world/q3d.h"
#include "world/reflection.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/skybox.h"
#include "world/weather.h"

namespace
{

const uint8_t console_channel = 3;
const uint8_t c_red1 = 0;
const uint8_t c_red2 = 7;
const uint8_t c_yellow2 = 9;
const uint8_t c_green2 = 10;

const float max_label_text_size = 2.0f;
// The margin above 1 matters because change_gain stores 0 for anything outside the range: adding
// 0.1 ten times in float can end just above 1.0, and full volume would turn into silence.
const float max_gain = 1.00001f;
// Text is drawn DEFAULT_FONT_Y_LEN pixels high at size 1; below one pixel
// it would vanish.
const float min_text_size = 1.0f / DEFAULT_FONT_Y_LEN;
const int max_quickitems = 36;
const int max_quickspells = 20;
const int max_particles_percentage = 100;
const uint32_t ms_per_minute = 60000;

const int hud_bar_width = 64;
const int hud_bar_height = 49;

// Skin slots that keep their textures, by poor_man and the small cache.
const int actor_slots_full = 32;
const int actor_slots_small = 16;
const int actor_slots_poor = 4;
const int actor_slots_poor_small = 1;

const int max_water_shader_quality = 2;

// The position in this table is what the option stores, so the order must match the choice labels
// of shadow_map_size. The sizes must stay ascending, since fit_shadow_map_size walks down by
// index, and the first must stay above the number of entries, since shadow_map_index uses it to
// tell an index from a size.
const int shadow_map_sizes[] = {256, 512, 768, 1024, 1280, 1536, 1792, 2048, 3072, 4096};
const int shadow_map_size_count = sizeof(shadow_map_sizes) / sizeof(shadow_map_sizes[0]);
const int shadow_message_size = 1024;

// Input-line colour by dark_channeltext.
const float input_text_shades[] = {1.0f, 0.6f, 0.16f};
const int input_text_shade_count = sizeof(input_text_shades) / sizeof(input_text_shades[0]);
// Blank pixels above and below the input line's text.
const int input_line_margin = 4;

const char program_option_refused[] =
	"This option names a program or a link: change it in the options window or in the ini file.";

void print_message(uint8_t colour, const char *text)
{
	append_chat_text_colored(colour, console_channel, text, -1);
}

// Capability tests are only meaningful once the driver has been asked.
bool extensions_known()
{
	return gl_extensions_loaded != 0;
}

bool have_fbo()
{
	return have_extension(ext_framebuffer_object) != 0;
}

// Turning a graphics feature off always works; turning it on only when
// `available`, else the variable stays 0 and `refusal` (if any) is shown.
void toggle_capability(int *var, bool available, const char *refusal, uint8_t colour)
{
	if (*var) {
		*var = 0;
		return;
	}
	// Reached only while the variable is 0, so a refusal needs no store. A null refusal keeps the
	// option off without a word to the player.
	if (!available) {
		if (refusal) {
			print_message(colour, refusal);
			LOG_WARNING("%s", refusal);
		}
		return;
	}
	*var = 1;
}

bool shadow_mapping_possible()
{
	return !extensions_known() || (get_texture_units() >= 3 && have_extension(arb_shadow) &&
				       have_extension(arb_texture_env_combine));
}

void update_projection_and_culling()
{
	if (!video_mode_set)
		return;
	set_projection_matrix();
	// A new projection changes what is in view, so the results kept in the bounding box tree have
	// to be worked out again.
	set_all_intersect_update_needed(main_bbox_tree);
}

uint32_t minutes_to_ms(int minutes)
{
	if (minutes <= 0)
		return 0;
	// The product is formed in 64 bits because 71583 minutes already give 4294980000 ms, more than
	// 32 bits hold. It is then capped, where a wrapped value would make a very long delay a very
	// short one.
	uint64_t ms = static_cast<uint64_t>(minutes) * ms_per_minute;
	return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

// ---- shadow map ----

int shadow_map_index(int value)
{
	// Accepts both an index and a size. Anything below 256 counts as an index and is held within 0
	// to 9, so 3 stays 3 and 12 becomes 9; from 256 on the value must match an entry exactly, so
	// 1024 gives 3 and 1000 falls through to 0.
	if (value < shadow_map_sizes[0]) {
		if (value < 0)
			return 0;
		return value >= shadow_map_size_count ? shadow_map_size_count - 1 : value;
	}
	for (int i = 0; i < shadow_map_size_count; i++)
		if (shadow_map_sizes[i] == value)
			return i;
	return 0;
}

bool is_power_of_two(int n)
{
	// Subtracting 1 and masking clears the lowest set bit, which leaves 0 only if there was just
	// one: 1024 & 1023 is 0, but 768 & 767 is 512.
	return n > 0 && (n & (n - 1)) == 0;
}

// The result may equal n: 768 gives 512, and 512 gives 512 too. Below 2 the result is 1.
int largest_power_of_two_below(int n)
{
	int p = 1;
	while (p * 2 <= n)
		p *= 2;
	return p;
}

int shadow_map_limit()
{
	// With frame buffers the driver's limit counts; without them the shorter side of the window
	// does, so 1024 by 768 gives 768. The size starts at 0 so that a query that stores nothing
	// leads to the smallest map rather than to a random limit.
	if (use_frame_buffer) {
		GLint size = 0;
		glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &size);
		return size;
	}
	return window_width < window_height ? window_width : window_height;
}

// Brings the size of `index` within what the hardware can do; returns the
// size actually usable and updates `index` to match.
int fit_shadow_map_size(int *index)
{
	bool reduced = false;
	int limit = shadow_map_limit();
	// Steps down one entry at a time and stops at index 0 even if 256 is still too big. With a
	// limit of 768, index 5 (1536) passes 1280 and 1024 and ends at index 2.
	while (*index > 0 && shadow_map_sizes[*index] > limit) {
		(*index)--;
		reduced = true;
	}
	int size = shadow_map_sizes[*index];
	// Cards without support for other texture sizes need a power of two, so 1536 becomes 1024 and
	// the index 3. Every power of two from 256 to 4096 is in the table, so the lookup finds the
	// rounded size.
	if (!have_extension(arb_texture_non_power_of_two) && !supports_gl_version(2, 0) && !is_power_of_two(size)) {
		size = largest_power_of_two_below(size);
		*index = shadow_map_index(size);
		reduced = true;
	}
	if (reduced) {
		char message[shadow_message_size];
		safe_snprintf(message, sizeof(message), toobigshadowmap_str, size);
		print_message(c_yellow2, message);
		LOG_WARNING("%s", message);
	}
	return size;
}

void rebuild_shadow_map(int size)
{
	shadow_map_size = size;
	// The size is stored first, as the new buffer is made after it. With frame buffer support the
	// old buffer goes even when the option is off; otherwise the depth texture is deleted and its
	// id set to 0, so that it is not deleted twice.
	if (have_fbo()) {
		free_shadow_framebuffer();
		if (use_frame_buffer)
			change_shadow_framebuffer_size();
	} else if (depth_map_id != 0) {
		glDeleteTextures(1, &depth_map_id);
		depth_map_id = 0;
	}
}

// ---- frame buffers ----

void destroy_fbos()
{
	if (!have_fbo())
		return;
	free_shadow_framebuffer();
	free_reflection_framebuffer();
}

void build_fbos()
{
	if (have_fbo() && use_frame_buffer && water_shader_quality > 0 && show_reflection)
		change_reflection_framebuffer_size(window_width, window_height);
	// Runs the option's callback again with its current value, so change_shadow_map_size fits the
	// size to the hardware and rebuilds the shadow buffer when shadow mapping is on. The value
	// handed in is then the stored index, which is why shadow_map_index must accept indices.
	check_option_var("shadow_map_size");
}

// ---- windows ----

// The windows that windows_on_top lifts above the game window.
int *const top_windows[] = {&manufacture_win, &storage_win, &book_paper_win, &book_two_page_win, &items_win,
			    &buddy_win, &bag_win, &current_spell_win, &qvconfig_win, &stats_win, &minimap_win, &trade_win};

void move_to_top_level(int id)
{
	const window_record *win = get_window_record(id);
	if (!win)
		return;
	move_window(id, -1, 0, win->screen_x, win->screen_y);
	if (win->shown)
		show_window(id);
}

void move_under_game_window(int id)
{
	const window_record *win = get_window_record(id);
	if (!win)
		return;
	move_window(id, game_window_id, 0, win->screen_x, win->screen_y);
}

int input_line_height(float size)
{
	return static_cast<int>(DEFAULT_FONT_Y_LEN * size) + 2 * input_line_margin;
}

void resize_console_text(float size)
{
	if (!get_window_record(console_root_win))
		return;
	const window_record *console = get_window_record(console_root_win);
	int input_height = input_widget ? input_widget->height : 0;
	// Counts the text lines that fit above the input line; a console smaller than that line would
	// give a negative count, stored as 0. The size cannot be 0 here because change_chat_text_size
	// raises it to at least one pixel first.
	int lines = static_cast<int>((console->height - input_height) / (DEFAULT_FONT_Y_LEN * size));
	nr_console_lines = lines > 0 ? lines : 0;
	widget_set_size(console_root_win, console_out_id, size);
}

void resize_input_line(float size)
{
	if (!input_widget)
		return;
	widget_set_size(input_widget->owner_window, input_widget->id, size);
	// In mode 2, where the chat has its own window, only the text size changes and the field keeps
	// its height.
	if (windowed_chat != 2)
		widget_resize(input_widget->owner_window, input_widget->id, input_widget->width, input_line_height(size));
}

bool clamp_text_size(float *value)
{
	if (*value * DEFAULT_FONT_Y_LEN < 1.0f) {
		*value = min_text_size;
		return true;
	}
	return false;
}

} // namespace

// ---- plain stores ----

void change_signed_int(int *var, int value)
{
	*var = value;
}

void change_float(float *var, float *value)
{
	// One callback serves many options and knows the two capped ones by their address: 2.5 becomes
	// 2 for name_text_size but stays 2.5 for mapmark_text_size.
	if ((var == &name_text_size || var == &taille_titre_texte) && *value > max_label_text_size)
		*value = max_label_text_size;
	*var = *value;
}

void change_string(char *var, const char *value, int len)
{
	// A negative length would become a huge size_t in the next step. The buffer must hold len + 1
	// bytes, since the terminator may land at index len.
	if (len < 0)
		len = 0;
	size_t n = strnlen(value, static_cast<size_t>(len));
	// check_option_var hands the variable in as its own new value.
	memmove(var, value, n);
	var[n] = '\0';
}

int login_name_char_allowed(unsigned char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

void change_username(char *var, const char *value, int len)
{
	if (len > LOGIN_FIELD_MAX)
		len = LOGIN_FIELD_MAX;
	char kept[LOGIN_FIELD_MAX + 1];
	int n = 0;
	// The length limits the characters read, not those kept: of "1234567890abcdefgh" the first 15
	// are looked at and "abcde" remains. The result is built in a separate buffer because value
	// may point at var itself.
	for (int i = 0; i < len && value[i] && n < LOGIN_FIELD_MAX; i++)
		if (login_name_char_allowed(static_cast<unsigned char>(value[i])))
			kept[n++] = value[i];
	memcpy(var, kept, n);
	var[n] = '\0';
}

void change_program_string(char *var, const char *value, int len)
{
	// A typed line, an alias or a user menu may carry someone else's text.
	if (check_var_mode == IN_GAME_VAR) {
		print_message(c_red1, program_option_refused);
		LOG_WARNING("%s", program_option_refused);
		return;
	}
	change_string(var, value, len);
}

// ---- numbers with limits ----

void change_gain(float *var, float *value)
{
	*var = (*value >= 0.0f && *value <= max_gain) ? *value : 0.0f;
}

void change_min_ec_framerate(float *var, float *value)
{
	// Keeps the minimum below the maximum: with a maximum of 45, asking for 50 stores 44. A
	// maximum of 0 counts as not set and limits nothing.
	if (*value < 0.0f)
		*var = 0.0f;
	else if (*value < max_ec_framerate || max_ec_framerate == 0.0f)
		*var = *value;
	else
		*var = max_ec_framerate - 1.0f;
}

void change_max_ec_framerate(float *var, float *value)
{
	// The counterpart for the upper end: with a minimum of 15, asking for 10 stores 16, so the
	// pair keeps a gap of one. A minimum of 0 limits nothing.
	if (*value < 1.0f)
		*var = 1.0f;
	else if (*value > min_ec_framerate || min_ec_framerate == 0.0f)
		*var = *value;
	else
		*var = min_ec_framerate + 1.0f;
}

// Serves both tilt limits and pulls the current rx inside them at once: with limits 30 and 90, an
// rx of -20 becomes -30 and one of -100 becomes -90.
void change_tilt_angle(float *var, float *value)
{
	*var = *value;
	// The tilt is kept negative: from -max_tilt_angle to -min_tilt_angle.
	if (rx < -max_tilt_angle)
		rx = -max_tilt_angle;
	else if (rx > -min_tilt_angle)
		rx = -min_tilt_angle;
}

void change_save_delay(int *var, int value)
{
	*var = value;
	auto_save_interval = minutes_to_ms(value);
}

void change_afk_time(int *var, int value)
{
	*var = value > 0 ? value : 0;
	auto_afk_interval = minutes_to_ms(value);
}

void change_particles_percentage(int *var, int value)
{
	// Values outside 1 to 100 are not moved to the nearest bound: 150 stores 0, just as 0 does,
	// and the player gets a message.
	if (value >= 1 && value <= max_particles_percentage) {
		*var = value;
		return;
	}
	*var = 0;
	print_message(c_green2, misc_particles_str);
}

void change_quickitems_size(int *var, int value)
{
	if (value > max_quickitems)
		value = max_quickitems;
	else if (value < 1)
		value = 1;
	*var = value;
	if (quickbar_win >= 0)
		resize_quickbar_window();
}

void change_quickspells_size(int *var, int value)
{
	if (value > max_quickspells)
		value = max_quickspells;
	else if (value < 1)
		value = 1;
	*var = value;
	if (quickspell_win >= 0)
		resize_quickspell_window(0);
}

void change_chat_text_size(float *var, float *value)
{
	// The clamp has to come first, since the steps below use the stored size and
	// resize_console_text divides by it. The windows are tested one by one because each may be
	// missing when the option is read.
	clamp_text_size(value);
	*var = *value;
	if (get_window_record(opening_root_win))
		update_opening_font_scale();
	resize_console_text(*var);
	if (get_window_record(chat_win))
		set_chat_tabs_zoom();
	resize_input_line(*var);
}

void change_book_text_size(float *var, float *value)
{
	clamp_text_size(value);
	*var = *value;
	book_reload = 1;
}

void change_note_text_size(float *var, float *value)
{
	if (*value < 0.0f)
		return;
	*var = *value;
	if (get_window_record(notepad_window))
		apply_note_text_size();
}

void change_chat_font(int *var, int value)
{
	if (value < 0)
		return;
	*var = value;
	if (input_widget)
		text_field_set_font(input_widget->owner_window, input_widget->id, value);
	if (get_window_record(console_root_win))
		text_field_set_font(console_root_win, console_out_id, value);
}

void change_dark_channeltext(int *var, int value)
{
	*var = value;
	// An unknown shade from the ini file leaves the colour as it is.
	if (value < 0 || value >= input_text_shade_count)
		return;
	input_line.r = input_line.g = input_line.b = input_text_shades[value];
}

void change_minimap_scale(float *var, float *value)
{
	*var = *value;
	const window_record *win = get_window_record(minimap_win);
	if (!win)
		return;
	// The window is closed and opened again to take the new scale. Its position and visibility are
	// copied before destroy_window, as the record that win points at belongs to the window; a
	// hidden minimap stays closed.
	bool was_shown = win->shown != 0;
	minimap_win_x = win->screen_x;
	minimap_win_y = win->screen_y;
	destroy_window(minimap_win);
	minimap_win = -1;
	if (was_shown)
		open_minimap_window();
}

// ---- graphics capabilities ----

void change_point_particles(int *var)
{
	toggle_capability(var, !extensions_known() || have_extension(arb_point_sprite), misc_point_str, c_green2);
}

void change_vertex_buffers(int *var)
{
	toggle_capability(var, !extensions_known() || have_extension(arb_vertex_buffer_object), NULL, 0);
}

void change_compiled_vertex_array(int *var)
{
	toggle_capability(var, !extensions_known() || have_extension(ext_compiled_vertex_array), compiled_str,
			  c_green2);
}

void change_clouds_shadows(int *var)
{
	toggle_capability(var, !extensions_known() || get_texture_units() >= 2, NULL, 0);
}

void change_new_selection(int *var)
{
	// Texture combining became part of OpenGL 1.3, so either that version or the extension will
	// do.
	bool combine = supports_gl_version(1, 3) || have_extension(arb_texture_env_combine);
	toggle_capability(var, !extensions_known() || (combine && get_texture_units() > 1 && bpp == 32), NULL, 0);
}

void change_eye_candy(int *var)
{
	toggle_capability(var, !extensions_known() || (get_texture_units() >= 2 && supports_gl_version(1, 5)), NULL,
			  0);
}

void change_frame_buffer(int *var)
{
	toggle_capability(var, !extensions_known() || have_fbo(), noframebuffer_str, c_red1);
	update_fbos();
}

void change_shadow_mapping(int *var)
{
	toggle_capability(var, shadow_mapping_possible(), noshadowmapping_str, c_red1);
	update_fbos();
}

void change_shadows(int *var)
{
	*var = !*var;
	// Shadow mapping follows the shadows: switching them on also selects it where the card can do
	// it. Where it cannot, the shadows themselves stay on and only shadow mapping is refused.
	if (!shadows_on) {
		use_shadow_mapping = 0;
	} else if (shadow_mapping_possible()) {
		use_shadow_mapping = 1;
	} else {
		use_shadow_mapping = 0;
		print_message(c_red1, noshadowmapping_str);
		LOG_WARNING("%s", noshadowmapping_str);
	}
	update_fbos();
}

void change_reflection(int *var)
{
	*var = !*var;
	update_fbos();
}

void change_water_shader_quality(int *var, int value)
{
	// Before the extensions are known the value is stored untouched. Afterwards the lower bound is
	// tested last, so the result is not negative even if the best quality reported is.
	if (extensions_known()) {
		int best = check_water_shader_quality();
		if (value > best)
			value = best;
		if (value < 0)
			value = 0;
	}
	*var = value;
	update_fbos();
}

void update_cached_actor_texture_slots()
{
	if (poor_man)
		cached_actor_texture_slots = small_actor_texture_cache ? actor_slots_poor_small : actor_slots_poor;
	else
		cached_actor_texture_slots = small_actor_texture_cache ? actor_slots_small : actor_slots_full;
}

void change_small_actor_texture_cache(int *var)
{
	*var = !*var;
	update_cached_actor_texture_slots();
}

void change_poor_man(int *var)
{
	// The skin loader threads read the option: it changes under their lock.
	if (var == &poor_man)
		set_poor_man(!poor_man);
	else
		*var = !*var;
	unload_texture_cache();
	update_cached_actor_texture_slots();
	// Switching the option off ends here: the features that switching it on turned off are not
	// turned back on.
	if (!*var)
		return;
	// Straight to the variables: these are consequences, not choices, and
	// keep whatever the ini file holds.
	show_reflection = 0;
	shadows_on = 0;
	clouds_shadows = 0;
	use_shadow_mapping = 0;
	special_effects = 0;
	use_eye_candy = 0;
	use_fog = 0;
	show_weather = 0;
	use_frame_buffer = 0;
	// Runs after the reflection, shadow mapping and frame buffer flags are cleared, so the old
	// buffers are freed and none is built in their place.
	update_fbos();
	skybox_show_clouds = 0;
	skybox_show_sun = 0;
	skybox_show_moons = 0;
	skybox_show_stars = 0;
}

void change_shadow_map_size(int *var, int value)
{
	int index = shadow_map_index(value);
	int size = shadow_map_sizes[index];
	// Fitting needs an answer from the driver and only matters with shadow mapping on. Otherwise
	// the nominal size is kept, to be fitted when update_fbos applies the option again.
	if (extensions_known() && use_shadow_mapping) {
		size = fit_shadow_map_size(&index);
		rebuild_shadow_map(size);
	} else {
		shadow_map_size = size;
	}
	if (var)
		*var = index;
}

void change_fsaa(int *var, int value)
{
	int count = 0;
	uint32_t mode_found = 0;
	// The value counts supported modes only. If just modes 2 and 5 are supported, value 2 selects
	// mode 5, and value 9 also ends there and is stored as 2. add_run_time_choices lists the modes
	// by the same rule, and the two must agree.
	for (uint32_t mode = 1; mode < get_fsaa_mode_count() && count < value; mode++) {
		if (!is_fsaa_mode_supported(mode))
			continue;
		count++;
		mode_found = mode;
	}
	fsaa_samples = mode_found;
	if (var)
		*var = count;
	print_message(c_green2, video_restart);
}

int get_max_water_shader_quality()
{
	return extensions_known() ? check_water_shader_quality() : max_water_shader_quality;
}

void update_fbos()
{
	if (!extensions_known())
		return;
	destroy_fbos();
	build_fbos();
}

// ---- view, camera and window ----

void change_affichage_barres(int *var)
{
	*var = !*var;
	if (hud_width != 0) {
		hud_width = 0;
		hud_bottom_height = 0;
	} else {
		hud_width = hud_bar_width;
		hud_bottom_height = hud_bar_height;
	}
	set_projection_matrix();
}

void change_isometric(int *var)
{
	*var = !*var;
	if (!video_mode_set)
		return;
	// The two views exclude each other: switching this one on clears extended_cam, and
	// toggle_extended_cam clears isometric.
	set_projection_matrix();
	if (isometric)
		extended_cam = 0;
	set_all_intersect_update_needed(main_bbox_tree);
}

void toggle_extended_cam(int *var)
{
	*var = !*var;
	if (!extended_cam)
		return;
	isometric = 0;
	update_projection_and_culling();
}

void change_projection_float(float *var, float *value)
{
	change_float(var, value);
	update_projection_and_culling();
}

void toggle_follow_cam(int *var)
{
	follow_cam_last_angle = follow_cam_angle;
	*var = !*var;
	if (*var)
		follow_cam_hold_angle += follow_cam_angle;
	else
		follow_cam_hold_angle = rz;
}

void toggle_follow_cam_behind(int *var)
{
	*var = !*var;
	if (*var) {
		follow_cam_last_angle = -rz;
		return;
	}
	follow_cam_last_angle = follow_cam_angle;
	follow_cam_hold_angle += follow_cam_angle;
}

void change_full_screen(int *var)
{
	// Once the video is up, the whole switch is left to toggle_full_screen; before that only the
	// flag flips, and the window can be opened accordingly.
	if (video_mode_set)
		toggle_full_screen();
	else
		*var = !*var;
}

namespace
{

void refuse_video_mode(int value)
{
	print_message(c_red2, invalid_str);
	LOG_ERROR("Refused video mode %d", value);
}

void accept_video_mode(int *var, int value)
{
	*var = value;
	set_var_unsaved("video_mode", INI_FILE_VAR);
	print_message(c_green2, video_restart);
}

} // namespace

void change_video_mode(int *var, int value)
{
	// Rows are numbered 1 to VIDEO_MODE_COUNT, 0 is the user-defined size;
	// anything else would index past the table wherever the mode is used.
	if (value < 0 || value > VIDEO_MODE_COUNT) {
		refuse_video_mode(value);
		return;
	}
	if (!video_mode_set) {
		*var = value;
		return;
	}
	// The user-defined size is for a window only, so mode 0 is refused while the client runs full
	// screen.
	if (value == 0 && full_screen) {
		refuse_video_mode(value);
		return;
	}
	accept_video_mode(var, value);
}

void set_video_mode_by_number(int number, int full_screen_flag)
{
	bool valid = number == 0 ? full_screen_flag == 0 : (number >= 1 && number <= VIDEO_MODE_COUNT);
	if (!valid) {
		refuse_video_mode(number);
		return;
	}
	accept_video_mode(&video_mode, number);
}

void change_gamma(float *var, float *value)
{
	*var = *value;
	// The value is stored even when gamma adjustment is disabled, so that change_gamma_adjust can
	// bring it back later.
	if (video_mode_set && !disable_gamma_adjust)
		SDL_SetGamma(*var, *var, *var);
}

void change_gamma_adjust(int *var)
{
	*var = !*var;
	if (!video_mode_set)
		return;
	float g = disable_gamma_adjust ? 1.0f : gamma_var;
	SDL_SetGamma(g, g, g);
}

void change_sky_var(int *var)
{
	*var = !*var;
	skybox_update_colors();
}

void change_windows_on_top(int *var)
{
	*var = !*var;
	// The table holds addresses because the ids change during the run, for example when
	// change_minimap_scale opens the minimap anew. An id without a window is skipped by both
	// helpers.
	for (int *id : top_windows) {
		if (*var)
			move_to_top_level(*id);
		else
			move_under_game_window(*id);
	}
	if (!*var && !get_show_window(game_window_id))
		hide_window(game_window_id);
}

// ---- chat ----

void change_windowed_chat(int *var, int value)
{
	// The old mode must be read before the store, as it decides below whether tabs have to be
	// converted. Mode 1 uses the tab bars, mode 2 the chat window and any other value neither.
	int old_mode = *var;
	*var = value;
	if (value != 1) {
		hide_chat_tab_bars();
	} else if (game_window_id >= 0) {
		show_chat_tab_bars();
	}
	if (value != 2) {
		hide_chat_window();
	} else if (game_window_id >= 0) {
		show_chat_window();
	}
	// Only modes 1 and 2 have tabs to convert from; applying the same mode again converts nothing.
	if (value != old_mode && (old_mode == 1 || old_mode == 2))
		convert_chat_tabs(value);
}

void change_separate_flag(int *var)
{
	*var = !*var;
	if (chat_win >= 0)
		rebuild_chat_window();
}

void change_global_filters(int *var)
{
	*var = !*var;
	// Before options_set the flag is only stored. Switching it off does not reload the lists
	// either.
	if (*var && options_set)
		load_all_filters();
}

// ---- language ----

void change_language(const char *new_lang)
{
	int i = find_var("language", INI_FILE_VAR);
	// The buffer's own size bounds the copy even if the option is missing.
	int len = static_cast<int>(sizeof(lang)) - 1;
	if (i >= 0 && our_vars.var[i]->len < len)
		len = our_vars.var[i]->len;
	if (get_log_level() > 2)
		LOG_DEBUG("Language changed, was [%s] now [%s]\n", lang, new_lang);
	if (strncmp(lang, new_lang, static_cast<size_t>(len) + 1) != 0)
		change_string(lang, new_lang, len);
	if (i < 0) {
		LOG_ERROR("Can't find var '%s', type 'OPT_STRING'", "language");
		return;
	}
	// Marked unsaved even when the code is the same as before, so that confirming the current
	// language also gets it written to the ini file.
	our_vars.var[i]->saved = 0;
}

int language_chosen = 1;
