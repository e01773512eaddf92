// Translatable texts: fixed buffers registered at start-up under a group and
// an identifier with their English default, overwritten once by the chosen
// language's string files. Every module prints the buffers directly; the
// icon windows alone look texts up by name (get_translated_string).
//
// Order: init_translatables (the registration tables) before the option
// table, whose add_var registers every option label through
// add_options_distringid; then load_translatables once, after the
// configuration and the XML input of the file system are in place. Loading
// ends by saving the "tooltips" group and freeing every group record, so no
// registration or loading may follow in that run: a new language needs a
// restart. free_translations at shutdown. Main thread only, no locks.
//
// String files may come through the updater: a translation whose printf
// conversions differ from those of the default (kinds and order, "%%" being
// no conversion) is refused, logged, and the default stays.
//
// The map editor registers and loads only the group "particles" of
// errors.xml; its other texts keep their English defaults.
#ifndef QV_TEXT_TRANSLATE_H
#define QV_TEXT_TRANSLATE_H

#include <libxml/tree.h>

// Capacities of the two-part texts and of names, terminator included.
#define DISTRING_NAME_SIZE 51
#define DISTRING_DESC_SIZE 251
#define STATSTRING_NAME_SIZE 21
#define STATSTRING_SHORTNAME_SIZE 7
#define XML_ID_SIZE 64

// The kind of the identifiers of a group array; every use of one array
// passes the same kind.
enum group_kind {
	XML_STRINGS = 0,
	XML_DISTRINGS = 1,
	XML_STATSTRINGS = 2
};

// Option labels and sigils.
struct distring {
	char name[DISTRING_NAME_SIZE];
	char desc[DISTRING_DESC_SIZE];
};

// Attributes, nexus and skills.
struct statstring {
	char name[STATSTRING_NAME_SIZE];
	char shortname[STATSTRING_SHORTNAME_SIZE];
};

// Kind 0: text is a buffer of the caller; the record never owns it.
struct xml_identifier {
	char id[XML_ID_SIZE];
	char *text;
	int max_chars;
};

// Kinds 1 and 2: target is a distring or a statstring.
struct xml_distringid {
	char id[XML_ID_SIZE];
	void *target;
};

// items holds count pointers to xml_identifier (kind 0) or xml_distringid
// (kinds 1 and 2), in registration order.
struct xml_group {
	char name[XML_ID_SIZE];
	int count;
	void **items;
};

// A group saved for lookup by name; text points at the registered buffer.
struct named_string {
	char *id;
	char *text;
};

struct named_string_group {
	char *name;
	int count;
	named_string *entries;
};

// Group arrays and the place of each group in its array: from init_groups
// until the end of load_translatables.
#ifndef MAP_EDITOR
enum { ERRORS_ACTORS, ERRORS_LOAD, ERRORS_MISC, ERRORS_PARTICLES, ERRORS_SND, ERRORS_VIDEO, ERRORS_RULES,
       ERRORS_GROUPS_COUNT };
enum { CONSOLE_FILTER, CONSOLE_IGNORE, CONSOLE_MISC, CONSOLE_LOADING_MSG, CONSOLE_CMD, CONSOLE_GROUPS_COUNT };
enum { HELP_AFK, HELP_MISC, HELP_NEW, HELP_TOOLTIPS, HELP_BUDDY, HELP_GROUPS_COUNT };
enum { STATS_BASE, STATS_CROSS, STATS_MISC, STATS_NEXUS, STATS_SKILLS, STATS_GROUPS_COUNT };
extern xml_group *console_groups;
extern xml_group *help_groups;
extern xml_group *options_group;
extern xml_group *sigils_group;
extern xml_group *stats_groups;
extern xml_group *stats_extra_group;
extern xml_group *titles_group;
#else
enum { ERRORS_PARTICLES, ERRORS_GROUPS_COUNT };
#endif
extern xml_group *errors;

// Saved groups: from load_translatables to free_translations.
extern named_string_group *named_string_groups;
extern int named_string_groups_count;

// Option language: the folder under "languages/" the texts come from; "en"
// is the fallback folder. Whole run.
extern char lang[10];

// Registration.
void init_translatables();
void init_groups();
// count group names (const char *) follow; null for an unknown kind.
xml_group *add_xml_group(int kind, int count, ...);
void add_xml_identifier(xml_group *group, const char *id, char *buffer, const char *default_text, int capacity);
void add_xml_distringid(xml_group *group, const char *id, distring *target, const char *name, const char *desc);
void add_xml_statstringid(xml_group *group, const char *id, statstring *target, const char *name,
			  const char *shortname);
// Into the one group of options_group; add_var calls it for every option.
// After loading (or in the editor) only the defaults are written.
void add_options_distringid(const char *id, distring *target, const char *name, const char *desc);

// The registration tables, run by init_translatables in this order.
void init_errors();
#ifndef MAP_EDITOR
void init_console();
void init_help();
void init_spells();
void init_stats();
void init_titles();
#endif

// Loading.
void load_translatables();
// The parsed document of "languages/<lang>/strings/<file>", else of the "en"
// folder, with *root set to its root element; null when neither can be read.
xmlDoc *load_strings(const char *file, xmlNode **root);
xmlDoc *load_strings_file(const char *path, xmlNode **root);
void parse_groups(xmlNode *root, xml_group *groups, int count, int kind);
void parse_errors(xmlNode *root);
#ifndef MAP_EDITOR
void parse_console(xmlNode *root);
void parse_help(xmlNode *root);
void parse_options(xmlNode *root);
void parse_spells(xmlNode *root);
void parse_stats(xmlNode *root);
void parse_titles(xmlNode *root);
#endif
void free_xml_parser(int kind, xml_group *groups, int count);
// Frees the group records of every string file (the registered buffers
// stay); load_translatables ends with it.
void free_group_records();

// Lookup by name.
void save_named_strings(xml_group *groups, int count, const char *name);
// The registered buffer, or "Unknown string"; never to be freed or written.
const char *get_translated_string(const char *group, const char *id);
void free_translations();

// 1 when text has the printf conversions of format, in the same order (flags,
// width and precision digits may differ; "*" counts), else 0.
int same_format_conversions(const char *format, const char *text);

// ---- Registered texts (whole run) ----
// These hold their English default before registration too: the editor and
// the modules' own tests read them.
// errors.xml, group "misc"
extern char reg_error_str[15];
// errors.xml, group "load"
extern char cant_open_file[35];
// errors.xml, group "video"
extern char extfound[100];
extern char extnouse[100];
extern char extnotfound[100];
// help.xml, group "misc"
extern char cache_items_str[20];
extern char cache_size_str[20];

// errors.xml, group "particles": the particle reader's texts, here so that
// the tables register them without the world's headers (the world's
// particles print them).
extern char particles_filever_wrong[100];
extern char particle_system_overrun[100];
extern char particle_strange_pos[100];
extern char particle_system_dump[50];
extern char particles_disabled_str[50];
extern char point_sprites_enabled[50];
extern char using_textured_quads[50];
extern char definitions_str[20];
extern char part_sys_str[20];
extern char part_part_str[20];

// stats.xml: the names of the attributes, nexus and skills as the player
// reads them. The record is laid out and kept here for the tables; the
// character's windows read it.
#define STAT_TITLE_SIZE 30

// Field names are the identifiers of stats.xml.
struct attribute_names {
	// Window titles of the five lists.
	char base[STAT_TITLE_SIZE];
	char cross[STAT_TITLE_SIZE];
	char nexus[STAT_TITLE_SIZE];
	char skills[STAT_TITLE_SIZE];
	char pickpoints[STAT_TITLE_SIZE];
	// Base attributes.
	statstring phy, coo, rea, will, inst, vit;
	// Cross attributes.
	statstring might, matter, tough, charm, react, perc, rat, dext, eth;
	// Misc values.
	statstring material, ethereal, carry, food, notoriete, religion;
	// Nexus.
	statstring defense_nexus, attaque_nexus, necro_nexus, potion_nexus, recolte_nexus, fabrication_nexus,
		artisanat_nexus, magie_nexus, alchimie_nexus, ingenierie_nexus;
	// Skills.
	statstring attack, defense, harvest, alch, magic, potion, summon, manu, crafting, engineering, overall;
};

// Whole run.
extern attribute_names attributes;

// spells.xml, group "sigils", by sigil id (change .. chant).
#define SIGIL_NAMES_COUNT 27
extern distring sigil_names[SIGIL_NAMES_COUNT];

// errors.xml, group "actors"
extern char load_str[30];
extern char frame_str[30];
extern char unk_frame_str[20];
extern char dup_id_str[50];
extern char namelen_str[50];
extern char addcommand_str[50];
extern char loadbody_str[30];
extern char actors_head_str[15];
extern char torso_str[15];
extern char weapon_str[15];
extern char helmet_str[15];
extern char cape_str[15];
extern char dupnpc_str[50];

// errors.xml, group "load"
extern char obj_str[30];
extern char cursors_str[30];
extern char font_str[30];
extern char fatal_str[10];
extern char noq3d_str[50];
extern char qvini_str[50];
extern char invmap_str[40];
extern char parsenotes_str[100];
extern char noteswrong_str[100];
extern char manynotes_str[100];
extern char notenode_str[100];
extern char savenotes_str[100];
extern char exceednotes_str[100];
extern char nomorenotes_str[100];
extern char nomorenotetabs_str[100];
extern char fataldataerror_str[120];
extern char encyclerror_str[70];
extern char file_write_error_str[20];

// errors.xml, group "misc"
extern char no_walk_sitlock_str[101];
extern char objerr_str[30];
extern char nasty_str[50];
extern char corrupt_str[100];
extern char badobj_str[30];
extern char multimat_str[100];
extern char resync_str[50];
extern char vertex_str[50];
extern char compiled_str[50];
extern char misc_point_str[50];
extern char misc_particles_str[50];
extern char net_str[30];
extern char timer_fail_str[30];
extern char resolve_str[150];
extern char errors_connect_str[100];
extern char redefine_str[250];
extern char noexist_str[30];
extern char latency_str[30];
extern char newver_str[100];
extern char notsup_str[100];
extern char packets_str[50];
extern char disconnect_str[100];
extern char stat_str[50];
extern char ascii_str[20];
extern char timer_lag_str[100];
extern char nameinuse_str[50];
extern char notabs_str[80];
extern char nomap_str[100];
extern char emptymap_str[100];
extern char nonomap_str[150];
extern char nobmpmap_str[60];
extern char mapmarks_str[60];
extern char book_open_str[30];
extern char noanimation_str[30];
extern char invalid_location_str[30];
extern char warn_currently_ignoring_str[50];
extern char badnode_str[80];
extern char badroot_str[50];
extern char undefnode_str[80];
extern char use_builtin_chans_str[120];
extern char use_eng_chans_str[120];
extern char max_screenshots_warning_str[200];
extern char item_list_format_error_str[50];
extern char item_list_save_error_str[50];
extern char item_list_cat_format_error_str[50];
extern char item_list_version_error_str[70];
extern char item_list_empty_list_str[50];

// errors.xml, group "snd"
extern char loadwav_str[50];
extern char loadfile_str[50];
extern char loadstream_str[50];
extern char buffer_str[50];
extern char number_str[50];
extern char source_str[50];
extern char skip_str[50];
extern char tooslow_str[50];
extern char fail_str[50];
extern char snd_init_str[50];
extern char sndconfigopen_str[50];
extern char sndconfig_str[50];
extern char toomany_str[50];
extern char snd_read_str[50];
extern char notvorbis_str[50];
extern char snd_version_str[50];
extern char header_str[50];
extern char intern_str[50];
extern char unknown_str[50];
extern char false_str[50];
extern char hole_str[50];
extern char einval_str[50];
extern char eof_str[50];
extern char ebadlink_str[50];
extern char enoseek_str[50];
extern char enomusic_str[50];
extern char musicstopped_str[50];
extern char musicinfo_str[50];
extern char musicinfonoartist_str[50];

// errors.xml, group "video"
extern char nostencil[150];
extern char safemode[150];
extern char nosdl_str[30];
extern char nohwstencil[150];
extern char depth_str[150];
extern char glmode[30];
extern char swstencil[150];
extern char last_try[150];
extern char swmode[200];
extern char multitex_str[150];
extern char noshadowmapping_str[60];
extern char toobigshadowmap_str[100];
extern char noframebuffer_str[50];
extern char fboattachmenterror[100];
extern char fbomissingattachmenterror[100];
extern char fboformatserror[100];
extern char fbodrawbuffererror[100];
extern char fboreadbuffererror[100];
extern char fbounsupportedfromaterror[100];
extern char fbounknownerror[100];
extern char fbosupportedfromat[100];
extern char extnotfoundemulit_str[100];
extern char invalid_str[75];

// errors.xml, group "rules"
extern char proceed_str[50];
extern char ready_str[80];
extern char rules_accept_str[20];
extern char rules_read_str[50];
extern char parse_str[50];
extern char notfound_str[100];

// console.xml, group "ignore"
extern char ignore_toolong_str[75];
extern char ignore_tooshort_str[75];
extern char noadd_str[75];
extern char ignore_already_str[50];
extern char full_str[100];
extern char ignore_add_str[50];
extern char ignore_norem_str[50];
extern char ignore_not_str[75];
extern char ignore_rem_str[50];
extern char ignore_none_str[50];
extern char ignore_cur_str[50];

// console.xml, group "filter"
extern char filter_toolong_str[75];
extern char filter_tooshort_str[75];
extern char notadd_str[50];
extern char filter_already_str[50];
extern char flistfull_str[100];
extern char filter_add_str[50];
extern char filter_norem_str[50];
extern char filter_not_str[75];
extern char filter_rem_str[50];
extern char filter_none_str[50];
extern char filter_cur_str[50];

// console.xml, group "misc"
extern char localsave_str[80];
extern char log_str[50];
extern char card_str[20];
extern char vendor_str[20];
extern char ext_str[30];
extern char opengl_str[20];
extern char pm_from_str[10];
extern char mod_pm_from_str[15];
extern char gm_from_str[10];
extern char ig_from_str[10];
extern char mc_from_str[20];
extern char date_format_str[100];
extern char book_count_str[60];
extern char know_help_str[60];
extern char time_warn_hour_str[75];
extern char time_warn_sunrise_str[100];
extern char time_warn_sunset_str[100];
extern char time_warn_day_str[75];
extern char no_spell_to_show_str[40];
extern char invalid_spell_string_str[40];
extern char command_string_too_long_str[40];
extern char item_list_learn_cat_str[90];

// console.xml, group "loading_msg"
extern char init_opengl_str[35];
extern char init_random_str[35];
extern char load_ignores_str[35];
extern char load_filters_str[35];
extern char load_lists_str[35];
extern char load_cursors_str[35];
extern char bld_glow_str[35];
extern char init_lists_str[35];
extern char init_actor_defs_str[35];
extern char load_map_tiles_str[35];
extern char init_lights_str[35];
extern char init_logs_str[35];
extern char read_config_str[35];
extern char init_weather_str[35];
extern char init_audio_str[35];
extern char load_icons_str[35];
extern char load_textures_str[35];
extern char init_network_str[35];
extern char init_timers_str[35];
extern char load_encyc_str[35];
extern char init_display_str[35];
extern char prep_op_win_str[35];
extern char load_map_str[35];
extern char load_3d_object_str[35];
extern char load_2d_object_str[35];
extern char load_lights_str[35];
extern char load_particles_str[35];
extern char bld_sectors_str[35];
extern char init_done_str[35];
extern char config_location_str[75];
extern char datadir_location_str[75];

// console.xml, group "cmd"
extern char help_rq_str[20];
extern char help_cmd_str[10];
extern char am_cmd_str[10];
extern char char_cmd_str[2];
extern char char_at_str[2];
extern char char_slash_str[2];
extern char gm_cmd_str[5];
extern char mod_cmd_str[5];
extern char dev_cmd_str[5];
extern char coord_cmd_str[5];
extern char bc_cmd_str[5];
extern char msg_accept_buddy_str[55];
extern char filter_str[20];
extern char filters_str[20];
extern char unfilter_str[20];
extern char ignore_str[20];
extern char ignores_str[20];
extern char unignore_str[20];
extern char markpos_str[20];
extern char mark_str[20];
extern char unmark_str[20];
extern char cmd_stats_str[10];
extern char time_str[10];
extern char date_str[10];
extern char exit_str[10];
extern char msg_str[10];
extern char afk_str[5];
extern char glinfo_str[10];
extern char knowledge_str[20];
extern char knowledge_short_str[10];
extern char open_url_str[20];
extern char keypress_str[20];
extern char user_menu_wait_time_ms_str[30];
extern char show_spell_str[20];
extern char cast_spell_str[20];
extern char session_counters_str[20];
extern char reload_icons_str[20];

// help.xml, group "afk"
extern char going_str[30];
extern char afk_not_str[50];
extern char afk_back_str[100];
extern char names_str[15];
extern char messages_str[25];
extern char afk_help_str[150];

// help.xml, group "misc"
extern char values_str[20];
extern char close_str[20];
extern char dialog_copy_str[20];
extern char dialogue_repeat_str[20];
extern char open_storage_str[20];
extern char reopen_storage_str[50];
extern char low_str[100];
extern char encycl_search_prompt_str[25];
extern char size_str[50];
extern char misc_trade_str[100];
extern char user_str[20];
extern char pass_str[20];
extern char login_rules_str[120];
extern char stoall_str[8];
extern char getall_str[8];
extern char drpall_str[8];
extern char itmlst_str[8];
extern char mixone_str[8];
extern char mixall_str[8];
extern char autogetall_str[30];
extern char itemlistbut_str[35];
extern char inv_keeprow_str[30];
extern char unwear_all_to_inv_str[100];
extern char unwear_all_to_sto_str[100];
extern char completed_str[12];
extern char lessthanaminute_str[30];
extern char research_str[30];
extern char nothing_str[25];
extern char not_researching_str[25];
extern char countdown_str[20];
extern char stopwatch_str[20];
extern char minutes_str[15];
extern char minute_str[15];
extern char idle_str[15];
extern char kp_read_str[15];
extern char kp_unread_str[15];
extern char kp_total_str[15];
extern char unknown_book_s_str[50];
extern char unknown_book_l_str[150];
extern char know_highlight_prompt_str[20];
extern char know_highlight_cm_str[70];
extern char mix_str[20];
extern char mix_all_str[20];
extern char clear_str[6];
extern char mixclear_help_str[40];
extern char dc_mixclear_help_str[45];
extern char dc_warning_str[50];
extern char manu_add_str[60];
extern char manu_remove_str[60];
extern char cast_str[20];
extern char invalid_spell_str[30];
extern char help_connect_str[50];
extern char reconnect_str[50];
extern char x_quit_str[50];
extern char license_str[150];
extern char session_reset_help_str[60];
extern char quantity_str[30];
extern char abort_str[10];
extern char sigils_str[50];
extern char switch_str[50];
extern char appropr_name_str[500];
extern char edit_quantity_str[100];
extern char equip_here_str[100];
extern char pick_item_help_str[150];
extern char equipment_str[20];
extern char stoall_help_str[70];
extern char getall_help_str[70];
extern char dcdrpall_help_str[70];
extern char drpall_help_str[70];
extern char mixoneall_help_str[70];
extern char itmlst_help_str[70];
extern char items_stack_str[100];
extern char mixbut_empty_str[80];
extern char mix_empty_str_str[50];
extern char click_clear_str[50];
extern char double_click_clear_str[50];
extern char recipe_select_str[100];
extern char recipe_show_hide_str[70];
extern char recipe_save_str[70];
extern char you_str[10];
extern char misc_accept_str[12];
extern char cmd_markpos_str[50];
extern char location_info_str[40];
extern char connaissances_str[40];
extern char connaissances_acquises_str[40];
extern char connaissances_non_acquises_str[40];
extern char marked_str[30];
extern char unmarked_str[30];
extern char no_urls_str[30];
extern char url_list_str[30];
extern char win_url_str[30];
extern char invalid_url_str[30];
extern char afk_url_str[40];
extern char clear_url_str[30];
extern char open_urlwin_str[50];
extern char clear_urlwin_str[30];
extern char reset_str[6];
extern char click_to_add_str[100];
extern char channel_help_str[200];
extern char channel_color_title_str[30];
extern char channel_color_str[40];
extern char channel_color_add_str[20];
extern char channel_color_delete_str[20];
extern char stats_scroll_help_str[100];
extern char remove_bar_message_str[50];
extern char cm_action_points_str[30];
extern char hud_timer_cm_str[100];
extern char hud_timer_popup_title_str[25];
extern char dc_note_rm_str[50];
extern char note_saved_str[50];
extern char note_save_failed_str[50];
extern char video_restart[80];
extern char storage_filter_prompt_str[15];
extern char storage_filter_help_str[40];
extern char update_complete_str[40];
extern char restart_countdown_str[40];
extern char restarting_str[20];
extern char restart_str[20];
extern char cm_quickspell_menu_str[200];
extern char cm_quickspellwin_menu_str[200];
extern char cm_textedit_menu_str[50];
extern char cm_quickbar_menu_str[400];
extern char cm_hud_menu_str[300];
extern char cm_banner_menu_str[240];
extern char cm_title_menu_str[150];
extern char cm_title_help_str[50];
extern char cm_items_menu_str[300];
extern char cm_storage_menu_str[150];
extern char cm_astro_menu_str[50];
extern char cm_dialog_options_str[80];
extern char cm_dialog_menu_str[60];
extern char cm_url_menu_str[150];
extern char cm_counters_menu_str[100];
extern char cm_help_options_str[50];
extern char cm_npcname_menu_str[60];
extern char cm_dialog_copy_menu_str[50];
extern char cm_minimap_menu_str[65];
extern char cm_user_menu_str[150];
extern char cm_item_list_selected_str[40];
extern char cm_item_list_names_str[110];
extern char cm_stats_bar_base_str[35];
extern char cm_encycl_base_str[150];
extern char cm_manufacture_menu_str[150];
extern char cm_listrecipe_menu_str[160];
extern char cm_stoall_menu_str[150];
extern char cm_dropall_menu_str[150];
extern char um_invalid_command_str[50];
extern char um_invalid_line_str[50];
extern char um_no_menus_str[50];
extern char um_window_title_str[50];
extern char item_list_use_help_str[40];
extern char item_list_pickup_help_str[40];
extern char item_list_edit_help_str[40];
extern char item_list_add_help_str[40];
extern char item_list_drag_help_str[40];
extern char item_list_create_help_str[40];
extern char item_list_magic_str[80];
extern char item_list_find_str[20];
extern char item_list_find_help_str[40];

// help.xml, group "new"
extern char skin_str[15];
extern char hair_str[15];
extern char shirt_str[15];
extern char pants_str[15];
extern char boots_str[15];
extern char new_head_str[15];
extern char gender_str[15];
extern char male_str[15];
extern char female_str[15];
extern char race_str[15];
extern char corvessan_str[15];
extern char tolvar_str[15];
extern char haut_elfe_str[15];
extern char elfe_noir_str[15];
extern char dwarf_str[15];
extern char gnome_str[15];
extern char grundak_str[15];
extern char vyrathi_str[15];
extern char confirm_str[30];
extern char userlen_str[50];
extern char passlen_str[50];
extern char passnomatch_str[30];
extern char passwordbad_str[30];
extern char passmatch_str[30];
extern char appearance_str[200];
extern char appearance_box_str[15];
extern char max_digits_str[100];
extern char max_length_str[100];
extern char illegal_char_str[100];
extern char p2p_race_str[100];
extern char char_help_str[200];
extern char confirmcreate_str[100];
extern char newcharwarning_str[50];
extern char newcharcusthelp_str[100];
extern char newcharcredhelp_str[100];
extern char newchardonehelp_str[100];
extern char wrongpass_str[30];
extern char showpass_str[30];
extern char hidepass_str[30];
extern char done_str[15];
extern char new_back_str[15];
extern char a_corv_str[30];
extern char a_tolvar_str[30];
extern char a_haut_elfe_str[30];
extern char a_elfe_noir_str[30];
extern char a_dwarf_str[30];
extern char a_gnome_str[30];
extern char a_grundak_str[30];
extern char a_vyrathi_str[30];
extern char zoom_in_out_str[200];
extern char rotate_camera_str[200];

// help.xml, group "tooltips"
extern char tt_walk[30];
extern char tt_sit[30];
extern char tt_stand[30];
extern char tt_look[30];
extern char tt_use[30];
extern char tt_use_witem[30];
extern char tt_trade[30];
extern char tt_attack[30];
extern char tt_invent[31];
extern char tt_spell[32];
extern char tt_manu[32];
extern char tt_stats[30];
extern char tt_know[30];
extern char tt_ency[30];
extern char tt_quest[30];
extern char tt_map[30];
extern char tt_console[30];
extern char tt_buddy[40];
extern char tt_opts[32];
extern char tt_music[30];
extern char tt_quitter[30];
extern char tt_help[30];
extern char tt_customize[60];
extern char tt_name_pass[60];
extern char tt_info[32];
extern char tt_minimap[30];

// help.xml, group "buddy"
extern char name_str[20];
extern char name_desc_str[100];
extern char color_str[20];
extern char color_desc_str[100];
extern char buddy_add_str[30];
extern char change_str[30];
extern char buddy_accept_str[30];
extern char yes_str[10];
extern char no_str[10];
extern char delete_str[20];
extern char delete_desc_str[100];
extern char request_dialog_str[150];
extern char add_to_list_str[180];
extern char logon_str[31];
extern char logoff_str[32];
extern char white_str[10];
extern char red_str[10];
extern char green_str[10];
extern char blue_str[10];
extern char yellow_str[10];
extern char request_str[10];

// titles.xml, group "titles"
extern char w_note_str[20];
extern char w_prompt_str[10];
extern char w_stats_str[20];
extern char w_sigils_str[20];
extern char w_inv_str[15];
extern char w_help_str[10];
extern char w_buddy_str[10];
extern char w_config_str[25];
extern char w_manu_str[25];
extern char w_astro_str[20];
extern char w_principal_str[20];
extern char w_storage_str[10];
extern char w_storage_vo_str[15];
extern char w_trade_str[10];
extern char w_rules_str[10];
extern char w_bag_str[5];
extern char w_design_str[25];
extern char w_name_pass_str[30];
extern char w_newchar_str[20];
extern char w_minimap_str[20];
extern char tab_control_str[10];
extern char tab_audio_str[10];
extern char tab_hud_str[5];
extern char tab_server_str[10];
extern char tab_chat_str[10];
extern char tab_video_str[10];
extern char tab_gfx_str[10];
extern char tab_camera_str[15];
extern char tab_troubleshoot_str[15];
extern char tab_font_str[10];
extern char t_help_str[10];
extern char t_ency_str[20];
extern char t_skills_str[20];
extern char t_rules_str[20];
extern char t_stats_str[20];
extern char t_know_str[20];
extern char t_qlog_str[20];
extern char t_kills_str[20];
extern char t_session_str[20];
extern char t_main_str[20];
extern char b_okay_str[10];
extern char b_cancel_str[10];
extern char b_new_cat_str[30];
extern char b_rm_cat_str[30];
extern char b_save_str[30];
extern char l_nname_str[20];
extern char l_cursor_coords_str[17];
extern char l_mark_filter_str[15];
extern char game_version_str[60];
extern char b_send_str[10];
extern char item_list_name_str[30];
extern char item_list_rename_str[30];
extern char item_list_preview_str[30];
extern char item_list_quantity_str[20];

#endif
