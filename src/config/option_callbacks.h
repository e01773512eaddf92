// The change callbacks of the option table: each receives the option's
// variable and the new value and decides what is stored and what else must
// follow (a clamp, a refusal the graphics hardware forces, a window resized,
// frame buffers rebuilt). The same callback runs for every source of a
// change: the ini file, the command line, the console, the options window,
// check_option_var and modules that toggle options by name.
//
// Graphics callbacks take the value as given until gl_extensions_loaded is
// set; check_options then applies them again and refuses what the hardware
// lacks. Callbacks that touch the projection, gamma, full screen or video
// mode wait for video_mode_set. Messages go to the console (channel 3).
//
// Options that name a program or a link run what they name, so they refuse
// a value typed on the console or read from alias and user-menu files (all
// of which come through check_var's in-game mode).
//
// The option catalogue registers these by name. Client only; main thread.
#ifndef QV_CONFIG_OPTION_CALLBACKS_H
#define QV_CONFIG_OPTION_CALLBACKS_H

// change_var, change_int and change_dir_name, which the editor shares.
#include "config/option_stores.h"

// ---- plain stores ----
void change_signed_int(int *var, int value);
// name_text_size and taille_titre_texte stop at 2 (written back to *value).
void change_float(float *var, float *value);
// Copies at most len characters and terminates.
void change_string(char *var, const char *value, int len);
// The login name: only letters and "_" are kept, at most
// LOGIN_FIELD_MAX of them, wherever the name comes from (vd.ini, the
// command line, the console), since per-player files are named after it.
const int LOGIN_FIELD_MAX = 15;
int login_name_char_allowed(unsigned char c);
void change_username(char *var, const char *value, int len);
// As change_string, but refuses a value from the console (in-game mode):
// for browser and logo_link.
void change_program_string(char *var, const char *value, int len);

// ---- numbers with limits ----
// 0 to 1.00001, anything else stores 0.
void change_gain(float *var, float *value);
void change_min_ec_framerate(float *var, float *value);
void change_max_ec_framerate(float *var, float *value);
void change_tilt_angle(float *var, float *value);
void change_save_delay(int *var, int value);
void change_afk_time(int *var, int value);
void change_particles_percentage(int *var, int value);
void change_quickitems_size(int *var, int value);
void change_quickspells_size(int *var, int value);
void change_chat_text_size(float *var, float *value);
void change_book_text_size(float *var, float *value);
void change_note_text_size(float *var, float *value);
void change_chat_font(int *var, int value);
void change_dark_channeltext(int *var, int value);
void change_minimap_scale(float *var, float *value);

// ---- graphics capabilities ----
void change_point_particles(int *var);
void change_vertex_buffers(int *var);
void change_compiled_vertex_array(int *var);
void change_clouds_shadows(int *var);
void change_new_selection(int *var);
void change_eye_candy(int *var);
void change_frame_buffer(int *var);
void change_shadow_mapping(int *var);
void change_shadows(int *var);
void change_reflection(int *var);
void change_water_shader_quality(int *var, int value);
void change_small_actor_texture_cache(int *var);
void change_poor_man(int *var);
// value: an index 0-9 or one of the ten sizes; the variable keeps the index.
void change_shadow_map_size(int *var, int value);
// value: the position among the supported antialiasing modes.
void change_fsaa(int *var, int value);
// The bound max of water_shader_quality: 2 until the extensions are known.
int get_max_water_shader_quality();
// 32 skin slots, 16 with small_actor_texture_cache, 4 with poor_man, 1 with
// both.
void update_cached_actor_texture_slots();
// Frees and rebuilds the shadow and reflection frame buffers (only once the
// extensions are known).
void update_fbos();

// ---- view, camera and window ----
void change_affichage_barres(int *var);
void change_isometric(int *var);
void toggle_extended_cam(int *var);
void change_projection_float(float *var, float *value);
void toggle_follow_cam(int *var);
void toggle_follow_cam_behind(int *var);
void change_full_screen(int *var);
// 0 (not full screen) or 1-30 once the video is up; 0-30 before.
void change_video_mode(int *var, int value);
// Offered for code that picks a mode by number: 0 only when `full_screen`
// (the second argument) is 0 too, else 1 to the number of modes.
void set_video_mode_by_number(int number, int full_screen_flag);
void change_gamma(float *var, float *value);
// Flips disable_gamma_adjust and sets the gamma to 1.0 or to `gamma`.
void change_gamma_adjust(int *var);
void change_sky_var(int *var);
void change_windows_on_top(int *var);

// ---- chat ----
void change_windowed_chat(int *var, int value);
void change_separate_flag(int *var);
void change_global_filters(int *var);

// For the language selection window: switches `language` (at most 8
// characters) and marks it unsaved.
void change_language(const char *new_lang);

// Whole run: 0 when the ini file named no language; the language window
// is then offered.
extern int language_chosen;

#endif
