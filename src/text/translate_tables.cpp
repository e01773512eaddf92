// The registration tables: every translatable text of the client with its
// identifier, buffer, English default and capacity, in registration order
// (the order decides which of two equal identifiers a string file fills).
#include "text/translate.h"

#include "base/asc.h"

// ---- Registered texts (whole run) ----
// errors.xml, group "actors"
char load_str[30];
// These globals have static storage, so they start zero-filled and read as empty strings until the
// init functions further down have run. The bracketed number counts bytes including the
// terminating zero: frame_str[30] has room for 29 bytes of text. TEXT_ROW takes the registered
// capacity from this bound, so a resize here reaches the tables without a second edit; a header
// that declares the array with a bound must change along with it, or the definition no longer
// compiles.
char frame_str[30];
char unk_frame_str[20];
char dup_id_str[50];
char namelen_str[50];
char addcommand_str[50];
char loadbody_str[30];
// The identifier in the string file is plain "head". The prefix exists only on the C++ side,
// because new_head_str is registered as "head" as well and two globals can't share a name. The
// rows don't compete for the same string: this one goes to the actors group of errors, the other
// to the new-character group of help.
char actors_head_str[15];
char torso_str[15];
char weapon_str[15];
char helmet_str[15];
char cape_str[15];
char dupnpc_str[50];

// errors.xml, group "load"
char obj_str[30];
char cursors_str[30];
char font_str[30];
char fatal_str[10];
char noq3d_str[50];
char qvini_str[50];
char invmap_str[40];
char parsenotes_str[100];
char noteswrong_str[100];
char manynotes_str[100];
char notenode_str[100];
char savenotes_str[100];
char exceednotes_str[100];
char nomorenotes_str[100];
char nomorenotetabs_str[100];
char fataldataerror_str[120];
char encyclerror_str[70];
// An exact fit: "Can't write to file" is 19 characters, and the terminating zero is the 20th byte.
// A translation even one byte longer needs a larger buffer. The row for it isn't in the main load
// table but in a table of its own, which init_errors registers after the first two misc rows.
char file_write_error_str[20];

// errors.xml, group "misc"
char no_walk_sitlock_str[101];
char objerr_str[30];
char nasty_str[50];
char corrupt_str[100];
char badobj_str[30];
char multimat_str[100];
char resync_str[50];
char vertex_str[50];
char compiled_str[50];
// Registered as "point" in the misc group, with a default saying that point particles are
// disabled. The particles group has a "point" row too, whose default says that point sprites are
// in use. The two messages mean nearly the opposite, so check the group before editing either one.
char misc_point_str[50];
char misc_particles_str[50];
char net_str[30];
char timer_fail_str[30];
char resolve_str[150];
// One of two buffers behind the identifier "connect". This one is the failure text in the misc
// group of errors; help_connect_str is the progress text "Connecting to Server..." in the misc
// group of help. The prefix of the C++ name tells them apart.
char errors_connect_str[100];
char redefine_str[250];
char noexist_str[30];
char latency_str[30];
char newver_str[100];
char notsup_str[100];
char packets_str[50];
char disconnect_str[100];
char stat_str[50];
char ascii_str[20];
char timer_lag_str[100];
char nameinuse_str[50];
char notabs_str[80];
char nomap_str[100];
char emptymap_str[100];
char nonomap_str[150];
char nobmpmap_str[60];
char mapmarks_str[60];
char book_open_str[30];
char noanimation_str[30];
char invalid_location_str[30];
char warn_currently_ignoring_str[50];
char badnode_str[80];
char badroot_str[50];
char undefnode_str[80];
char use_builtin_chans_str[120];
char use_eng_chans_str[120];
char max_screenshots_warning_str[200];
char item_list_format_error_str[50];
char item_list_save_error_str[50];
char item_list_cat_format_error_str[50];
char item_list_version_error_str[70];
char item_list_empty_list_str[50];

// errors.xml, group "snd"
char loadwav_str[50];
char loadfile_str[50];
char loadstream_str[50];
char buffer_str[50];
char number_str[50];
char source_str[50];
char skip_str[50];
char tooslow_str[50];
char fail_str[50];
char snd_init_str[50];
char sndconfigopen_str[50];
char sndconfig_str[50];
char toomany_str[50];
// The identifier is "read", which the rules group uses as well for rules_read_str. A string file
// therefore has to place the translation in the right group, since the identifier alone doesn't
// say whether sound media or the rules are meant.
char snd_read_str[50];
char notvorbis_str[50];
char snd_version_str[50];
char header_str[50];
char intern_str[50];
char unknown_str[50];
char false_str[50];
char hole_str[50];
char einval_str[50];
char eof_str[50];
char ebadlink_str[50];
char enoseek_str[50];
char enomusic_str[50];
char musicstopped_str[50];
// The default takes 47 characters plus the zero, which leaves 2 of the 50 bytes for a longer
// translation. It consumes two strings and then four integers, in that order. The %02d conversions
// pad the seconds, so 1 minute and 5 seconds comes out as 1:05. The variant without an artist
// drops the second string, so the two patterns need different argument lists.
char musicinfo_str[50];
char musicinfonoartist_str[50];

// errors.xml, group "video"
char nostencil[150];
char safemode[150];
char nosdl_str[30];
char nohwstencil[150];
char depth_str[150];
char glmode[30];
char swstencil[150];
char last_try[150];
char swmode[200];
char multitex_str[150];
char noshadowmapping_str[60];
char toobigshadowmap_str[100];
char noframebuffer_str[50];
char fboattachmenterror[100];
char fbomissingattachmenterror[100];
char fboformatserror[100];
char fbodrawbuffererror[100];
char fboreadbuffererror[100];
char fbounsupportedfromaterror[100];
char fbounknownerror[100];
char fbosupportedfromat[100];
char extnotfoundemulit_str[100];
char invalid_str[75];

// errors.xml, group "rules"
char proceed_str[50];
char ready_str[80];
// "accept" is an identifier in three groups: here for the button of the rules, in misc help for
// misc_accept_str and in buddy help for buddy_accept_str. Their capacities differ (20, 12 and 30
// bytes), so a label that fits one of them may be too long for another.
char rules_accept_str[20];
char rules_read_str[50];
char parse_str[50];
char notfound_str[100];

// console.xml, group "ignore"
char ignore_toolong_str[75];
char ignore_tooshort_str[75];
char noadd_str[75];
char ignore_already_str[50];
char full_str[100];
char ignore_add_str[50];
char ignore_norem_str[50];
char ignore_not_str[75];
char ignore_rem_str[50];
char ignore_none_str[50];
char ignore_cur_str[50];

// console.xml, group "filter"
char filter_toolong_str[75];
char filter_tooshort_str[75];
char notadd_str[50];
char filter_already_str[50];
char flistfull_str[100];
char filter_add_str[50];
char filter_norem_str[50];
char filter_not_str[75];
char filter_rem_str[50];
char filter_none_str[50];
char filter_cur_str[50];

// console.xml, group "misc"
char localsave_str[80];
char log_str[50];
char card_str[20];
char vendor_str[20];
char ext_str[30];
char opengl_str[20];
// "[PM from" opens a bracket that it doesn't close: the text is the start of a line, with the rest
// added around a name. It uses 8 characters plus the zero, so a translation can grow by a single
// byte. The neighbouring moderator and GM prefixes are fragments of the same kind.
char pm_from_str[10];
char mod_pm_from_str[15];
char gm_from_str[10];
char ig_from_str[10];
char mc_from_str[20];
// The pattern takes the day and the month as strings and then the year as an integer. %04d pads
// the year to four digits, so 27 is shown as 0027. printf conversions consume their arguments
// strictly from left to right, which means that a translation naming the month before the day
// would print the two values in each other's place.
char date_format_str[100];
char book_count_str[60];
char know_help_str[60];
char time_warn_hour_str[75];
char time_warn_sunrise_str[100];
char time_warn_sunset_str[100];
char time_warn_day_str[75];
char no_spell_to_show_str[40];
char invalid_spell_string_str[40];
char command_string_too_long_str[40];
char item_list_learn_cat_str[90];

// console.xml, group "loading_msg"
char init_opengl_str[35];
char init_random_str[35];
char load_ignores_str[35];
char load_filters_str[35];
char load_lists_str[35];
char load_cursors_str[35];
char bld_glow_str[35];
char init_lists_str[35];
char init_actor_defs_str[35];
char load_map_tiles_str[35];
char init_lights_str[35];
char init_logs_str[35];
char read_config_str[35];
char init_weather_str[35];
char init_audio_str[35];
char load_icons_str[35];
char load_textures_str[35];
char init_network_str[35];
char init_timers_str[35];
char load_encyc_str[35];
char init_display_str[35];
char prep_op_win_str[35];
char load_map_str[35];
char load_3d_object_str[35];
char load_2d_object_str[35];
char load_lights_str[35];
char load_particles_str[35];
char bld_sectors_str[35];
char init_done_str[35];
char config_location_str[75];
char datadir_location_str[75];

// console.xml, group "cmd"
char help_rq_str[20];
char help_cmd_str[10];
char am_cmd_str[10];
// Two bytes are one character and the terminating zero, so a string file can replace "#" by
// another single-byte character but not by a longer prefix. The same holds for the "@" and "/"
// buffers that follow.
char char_cmd_str[2];
char char_at_str[2];
char char_slash_str[2];
char gm_cmd_str[5];
// "#mod" is 4 characters and fills the 5 bytes together with its zero; "#dev" below is just as
// tight. Renaming either command to a longer word needs a larger array first.
char mod_cmd_str[5];
char dev_cmd_str[5];
char coord_cmd_str[5];
char bc_cmd_str[5];
// The default begins with a space because the text is a continuation: the name of the player comes
// directly before it. A translation that loses the leading space would glue the name to the first
// word.
char msg_accept_buddy_str[55];
char filter_str[20];
char filters_str[20];
char unfilter_str[20];
char ignore_str[20];
char ignores_str[20];
char unignore_str[20];
char markpos_str[20];
char mark_str[20];
char unmark_str[20];
char cmd_stats_str[10];
char time_str[10];
char date_str[10];
char exit_str[10];
char msg_str[10];
char afk_str[5];
char glinfo_str[10];
char knowledge_str[20];
char knowledge_short_str[10];
char open_url_str[20];
char keypress_str[20];
char user_menu_wait_time_ms_str[30];
char show_spell_str[20];
char cast_spell_str[20];
char session_counters_str[20];
char reload_icons_str[20];

// help.xml, group "afk"
char going_str[30];
char afk_not_str[50];
char afk_back_str[100];
char names_str[15];
char messages_str[25];
char afk_help_str[150];

// help.xml, group "misc"
char values_str[20];
char close_str[20];
char dialog_copy_str[20];
char dialogue_repeat_str[20];
char open_storage_str[20];
char reopen_storage_str[50];
char low_str[100];
char encycl_search_prompt_str[25];
char size_str[50];
char misc_trade_str[100];
char user_str[20];
char pass_str[20];
char login_rules_str[120];
// The button captions from here to mixall_str are exact fits. "Sto All", "Get All", "Drp All",
// "Itm Lst", "Mix One" and "Mix All" have 7 characters each, and the zero takes the eighth byte.
// Longer captions need larger buffers, and the abbreviations in the defaults keep to that width.
char stoall_str[8];
char getall_str[8];
char drpall_str[8];
char itmlst_str[8];
char mixone_str[8];
char mixall_str[8];
char autogetall_str[30];
char itemlistbut_str[35];
char inv_keeprow_str[30];
char unwear_all_to_inv_str[100];
char unwear_all_to_sto_str[100];
char completed_str[12];
char lessthanaminute_str[30];
char research_str[30];
char nothing_str[25];
char not_researching_str[25];
char countdown_str[20];
char stopwatch_str[20];
char minutes_str[15];
char minute_str[15];
char idle_str[15];
char kp_read_str[15];
char kp_unread_str[15];
char kp_total_str[15];
char unknown_book_s_str[50];
char unknown_book_l_str[150];
char know_highlight_prompt_str[20];
char know_highlight_cm_str[70];
char mix_str[20];
char mix_all_str[20];
// "Clear" and its zero use up the 6 bytes, as "Reset" does in reset_str. Compare clear_url_str, a
// separate text with 30 bytes that is registered as "clear_url" in the same group.
char clear_str[6];
char mixclear_help_str[40];
char dc_mixclear_help_str[45];
char dc_warning_str[50];
char manu_add_str[60];
char manu_remove_str[60];
char cast_str[20];
char invalid_spell_str[30];
char help_connect_str[50];
char reconnect_str[50];
char x_quit_str[50];
char license_str[150];
char session_reset_help_str[60];
char quantity_str[30];
char abort_str[10];
char sigils_str[50];
char switch_str[50];
char appropr_name_str[500];
char edit_quantity_str[100];
char equip_here_str[100];
char pick_item_help_str[150];
char equipment_str[20];
char stoall_help_str[70];
char getall_help_str[70];
char dcdrpall_help_str[70];
char drpall_help_str[70];
char mixoneall_help_str[70];
char itmlst_help_str[70];
char items_stack_str[100];
char mixbut_empty_str[80];
// The doubled suffix is no slip of the pen to tidy up casually: the identifier itself is
// "mix_empty_str", and the usual _str is added to it for the buffer. Shortening the identifier in
// the table would stop existing string files from matching this row.
char mix_empty_str_str[50];
char click_clear_str[50];
char double_click_clear_str[50];
char recipe_select_str[100];
char recipe_show_hide_str[70];
char recipe_save_str[70];
char you_str[10];
char misc_accept_str[12];
char cmd_markpos_str[50];
char location_info_str[40];
char connaissances_str[40];
char connaissances_acquises_str[40];
// The French default takes 38 characters plus the zero, so just one byte of the 40 is free. The
// two related buffers above have the same size but shorter defaults.
char connaissances_non_acquises_str[40];
char marked_str[30];
char unmarked_str[30];
char no_urls_str[30];
char url_list_str[30];
char win_url_str[30];
char invalid_url_str[30];
char afk_url_str[40];
char clear_url_str[30];
char open_urlwin_str[50];
char clear_urlwin_str[30];
char reset_str[6];
char click_to_add_str[100];
char channel_help_str[200];
char channel_color_title_str[30];
char channel_color_str[40];
char channel_color_add_str[20];
char channel_color_delete_str[20];
char stats_scroll_help_str[100];
char remove_bar_message_str[50];
char cm_action_points_str[30];
char hud_timer_cm_str[100];
char hud_timer_popup_title_str[25];
char dc_note_rm_str[50];
char note_saved_str[50];
char note_save_failed_str[50];
char video_restart[80];
char storage_filter_prompt_str[15];
char storage_filter_help_str[40];
char update_complete_str[40];
char restart_countdown_str[40];
char restarting_str[20];
char restart_str[20];
// A menu is one string whose entries are separated by line breaks, and the position of a line is
// what ties it to its action. Adding an entry before "Remove" would move that entry from fifth to
// sixth place and shift the ones behind it. A translation must therefore keep the number and order
// of lines, "--" lines included, and the default also keeps its final line break.
char cm_quickspell_menu_str[200];
char cm_quickspellwin_menu_str[200];
char cm_textedit_menu_str[50];
// This is the largest of the menu buffers. In its row the source text is wrapped in the middle of
// entries ("Reset " on one source line, "Quickbar Position" on the next), so count the line breaks
// inside the string, not the source lines, when you look for the position of an entry.
char cm_quickbar_menu_str[400];
char cm_hud_menu_str[300];
char cm_banner_menu_str[240];
char cm_title_menu_str[150];
char cm_title_help_str[50];
char cm_items_menu_str[300];
char cm_storage_menu_str[150];
char cm_astro_menu_str[50];
char cm_dialog_options_str[80];
char cm_dialog_menu_str[60];
char cm_url_menu_str[150];
char cm_counters_menu_str[100];
char cm_help_options_str[50];
char cm_npcname_menu_str[60];
char cm_dialog_copy_menu_str[50];
char cm_minimap_menu_str[65];
char cm_user_menu_str[150];
char cm_item_list_selected_str[40];
char cm_item_list_names_str[110];
char cm_stats_bar_base_str[35];
char cm_encycl_base_str[150];
// The default needs 144 of the 150 bytes, counting one byte for each accented letter as the
// escapes in the row produce. The same text in UTF-8 would need two bytes for each of its four
// accented letters, which is 148 and still leaves only two to spare.
char cm_manufacture_menu_str[150];
// Another close fit: 151 bytes of French text and the zero make 152 of 160. One more entry, such
// as a word of eight letters with its line break, would already be too much.
char cm_listrecipe_menu_str[160];
char cm_stoall_menu_str[150];
char cm_dropall_menu_str[150];
char um_invalid_command_str[50];
char um_invalid_line_str[50];
char um_no_menus_str[50];
char um_window_title_str[50];
char item_list_use_help_str[40];
char item_list_pickup_help_str[40];
char item_list_edit_help_str[40];
char item_list_add_help_str[40];
char item_list_drag_help_str[40];
char item_list_create_help_str[40];
char item_list_magic_str[80];
char item_list_find_str[20];
char item_list_find_help_str[40];

// help.xml, group "new"
char skin_str[15];
char hair_str[15];
char shirt_str[15];
char pants_str[15];
char boots_str[15];
char new_head_str[15];
char gender_str[15];
char male_str[15];
char female_str[15];
char race_str[15];
char corvessan_str[15];
char tolvar_str[15];
char haut_elfe_str[15];
char elfe_noir_str[15];
char dwarf_str[15];
char gnome_str[15];
char grundak_str[15];
char vyrathi_str[15];
char confirm_str[30];
char userlen_str[50];
// The sentence takes 48 characters and the zero, so one byte is left. The minimum length of 4 is
// written out in the text rather than inserted through a conversion; if the limit changes, this
// wording and its translations have to be edited by hand.
char passlen_str[50];
char passnomatch_str[30];
char passwordbad_str[30];
char passmatch_str[30];
char appearance_str[200];
char appearance_box_str[15];
char max_digits_str[100];
char max_length_str[100];
char illegal_char_str[100];
char p2p_race_str[100];
char char_help_str[200];
char confirmcreate_str[100];
char newcharwarning_str[50];
char newcharcusthelp_str[100];
char newcharcredhelp_str[100];
char newchardonehelp_str[100];
char wrongpass_str[30];
char showpass_str[30];
char hidepass_str[30];
char done_str[15];
// Registered as "back" in the new-character group. The afk group has a "back" row too, for
// afk_back_str, but that one is a message about people who wrote while the player was away. Here
// the word is a button caption and has just 15 bytes.
char new_back_str[15];
char a_corv_str[30];
char a_tolvar_str[30];
char a_haut_elfe_str[30];
char a_elfe_noir_str[30];
char a_dwarf_str[30];
char a_gnome_str[30];
char a_grundak_str[30];
char a_vyrathi_str[30];
char zoom_in_out_str[200];
char rotate_camera_str[200];

// help.xml, group "tooltips"
char tt_walk[30];
char tt_sit[30];
char tt_stand[30];
char tt_look[30];
char tt_use[30];
char tt_use_witem[30];
char tt_trade[30];
char tt_attack[30];
char tt_invent[31];
char tt_spell[32];
char tt_manu[32];
char tt_stats[30];
char tt_know[30];
char tt_ency[30];
char tt_quest[30];
char tt_map[30];
char tt_console[30];
char tt_buddy[40];
char tt_opts[32];
char tt_music[30];
char tt_quitter[30];
char tt_help[30];
char tt_customize[60];
char tt_name_pass[60];
char tt_info[32];
char tt_minimap[30];

// help.xml, group "buddy"
char name_str[20];
char name_desc_str[100];
char color_str[20];
char color_desc_str[100];
char buddy_add_str[30];
char change_str[30];
char buddy_accept_str[30];
char yes_str[10];
char no_str[10];
char delete_str[20];
char delete_desc_str[100];
char request_dialog_str[150];
char add_to_list_str[180];
// "%.*s" takes two arguments: an int with the greatest number of characters to print, and then the
// string. A name can thus be printed from a longer line without being cut out first: length 3 with
// "Annabel" gives "Ann has logged on.". A translation that uses plain %s instead would read the
// int argument as a pointer. The logoff text below follows the same pattern.
char logon_str[31];
char logoff_str[32];
char white_str[10];
char red_str[10];
char green_str[10];
char blue_str[10];
char yellow_str[10];
char request_str[10];

// titles.xml, group "titles"
char w_note_str[20];
char w_prompt_str[10];
char w_stats_str[20];
char w_sigils_str[20];
char w_inv_str[15];
char w_help_str[10];
char w_buddy_str[10];
char w_config_str[25];
char w_manu_str[25];
char w_astro_str[20];
char w_principal_str[20];
char w_storage_str[10];
// A suffix rather than a title: the default " (view only)" starts with a space so that it can be
// added directly to the storage title. It uses 12 characters and the zero, leaving 2 of the 15
// bytes.
char w_storage_vo_str[15];
char w_trade_str[10];
char w_rules_str[10];
char w_bag_str[5];
char w_design_str[25];
char w_name_pass_str[30];
char w_newchar_str[20];
char w_minimap_str[20];
char tab_control_str[10];
char tab_audio_str[10];
char tab_hud_str[5];
char tab_server_str[10];
char tab_chat_str[10];
char tab_video_str[10];
char tab_gfx_str[10];
char tab_camera_str[15];
char tab_troubleshoot_str[15];
char tab_font_str[10];
char t_help_str[10];
char t_ency_str[20];
char t_skills_str[20];
char t_rules_str[20];
char t_stats_str[20];
char t_know_str[20];
char t_qlog_str[20];
char t_kills_str[20];
char t_session_str[20];
char t_main_str[20];
char b_okay_str[10];
char b_cancel_str[10];
char b_new_cat_str[30];
char b_rm_cat_str[30];
char b_save_str[30];
char l_nname_str[20];
char l_cursor_coords_str[17];
char l_mark_filter_str[15];
// The pattern expects three integers and a string. No separator stands before the final %s, so the
// string has to bring its own if it needs one; an empty string gives a clean ending, as in
// "Version 1.2.3".
char game_version_str[60];
char b_send_str[10];
char item_list_name_str[30];
char item_list_rename_str[30];
char item_list_preview_str[30];
char item_list_quantity_str[20];

// Filled by init_spells, where element i belongs to sigil_ids[i]. The index is thus the identity
// of a sigil in both arrays, and a change of order in one of them without the other is impossible
// only because the loop pairs them; code that uses a fixed index into this array would still
// notice a reordered list. The array exists in the map editor too, where init_spells isn't
// compiled.
distring sigil_names[SIGIL_NAMES_COUNT];

namespace
{

// One registration as plain data. The rows consist of literals, addresses and sizes, which are
// constants, so the tables are ready before program code runs and don't depend on the order in
// which source files are initialized. The group isn't part of a row: the caller names it once for
// a whole table, which also lets the map editor run the same tables without a group.
struct text_row {
	// Key of the text in a string file. It often equals the buffer name without _str, but not
	// reliably (actors_head_str is "head"), so search for the identifier and not for the variable
	// when you trace an entry from a translation.
	const char *id;
	// Points at a writable global that outlives the table. The table itself is const, but the
	// characters behind this pointer are meant to be overwritten, first by the default and then by
	// a translation.
	char *buffer;
	// Size in bytes including the room for the terminating zero, not the greatest length of the
	// text. A capacity of 30 leaves 29 bytes for characters.
	int capacity;
	// English for most rows, with a few French ones among them. Changing it affects what is shown
	// when no string file supplies the identifier; it doesn't touch translations that already
	// exist.
	const char *default_text;
};

// The buffer's own size is its capacity.
#define TEXT_ROW(id, buffer, text) { id, buffer, static_cast<int>(sizeof(buffer)), text }
// Works only on a real array. Given a pointer, such as the parameter of register_rows, sizeof
// would yield the size of the pointer: with 8-byte pointers a row has 32 bytes, and 8 / 32 is 0,
// so the table would be skipped without a message. For errors_actors_rows the result is 13, from
// 416 / 32. This is why the count is taken in the macros below and handed on as an argument.
#define ROW_COUNT(rows) static_cast<int>(sizeof(rows) / sizeof((rows)[0]))

// The first seven rows are messages. The names of the body parts that follow (head, torso, weapon,
// helmet, cape) are short lower-case words with 15 bytes each, made to be used inside another
// sentence such as the one about a body part that can't be loaded. Keep them in a form that reads
// well in the middle of a line.
const text_row errors_actors_rows[] = {
	TEXT_ROW("load", load_str, "Can't load actor"),
	TEXT_ROW("frame", frame_str, "Couldn't find frame"),
	TEXT_ROW("unk_frame", unk_frame_str, "Unknown frame"),
	TEXT_ROW("dup_id", dup_id_str, "Duplicate actor ID"),
	TEXT_ROW("namelen", namelen_str, "Bad actor name/length"),
	TEXT_ROW("addcommand", addcommand_str, "Unable to add command"),
	TEXT_ROW("loadbody", loadbody_str, "Can't load body part"),
	TEXT_ROW("head", actors_head_str, "head"),
	TEXT_ROW("torso", torso_str, "torso"),
	TEXT_ROW("weapon", weapon_str, "weapon"),
	TEXT_ROW("helmet", helmet_str, "helmet"),
	TEXT_ROW("cape", cape_str, "cape"),
	TEXT_ROW("dupnpc", dupnpc_str, "Duplicate actor name"),
};

// The "file" row fills cant_open_file, which isn't one of the buffers defined above. TEXT_ROW
// applies sizeof to it, so the declaration this code sees must state the array bound; an extern
// array without one would not compile. Where a default is wrapped, the compiler joins the
// neighbouring literals without adding anything, so the blank between "data" and "directory." has
// to stand inside the first literal.
const text_row errors_load_rows[] = {
	TEXT_ROW("obj", obj_str, "Can't load 2d object"),
	TEXT_ROW("file", cant_open_file, "Can't open file"),
	TEXT_ROW("cursors", cursors_str, "Can't open cursors file."),
	TEXT_ROW("font", font_str, "Unable to load font"),
	TEXT_ROW("fatal", fatal_str, "Fatal"),
	TEXT_ROW("noq3d", noq3d_str, "Couldn't read q3dlist.txt"),
	TEXT_ROW("qvini", qvini_str, "Couldn't read configuration file qv.ini"),
	TEXT_ROW("invmap", invmap_str, "%s is an invalid map!"),
	TEXT_ROW("parsenotes", parsenotes_str, "Unable to parse xml notepad. It will be overwritten."),
	TEXT_ROW("noteswrong", noteswrong_str, "Document of the wrong type. It will be overwritten."),
	TEXT_ROW("manynotes", manynotes_str, "Too many notes - Last nodes were ignored."),
	TEXT_ROW("notenode", notenode_str, "Incorrect node type - could not copy."),
	TEXT_ROW("savenotes", savenotes_str, "Unable to write notes to file %s"),
	TEXT_ROW("exceednotes", exceednotes_str, "Tried to exceed notepad buffer! Ignored."),
	TEXT_ROW("nomorenotes", nomorenotes_str, "No room for more notes."),
	TEXT_ROW("nomorenotetabs", nomorenotetabs_str, "No room for more note tabs."),
	TEXT_ROW("fataldataerror", fataldataerror_str,
		 "Fatal error while loading data files. Either set the data_dir correctly or run from the data "
		 "directory."),
	TEXT_ROW("encyclerror", encyclerror_str, "Failed to load encyclopedia, check your installation."),
};

// Belongs to the same group as errors_load_rows but is kept apart so that init_errors can register
// it later, after the head of the misc group. Within the load group this still makes
// file_write_error the last entry, behind encyclerror. A new load text placed in this table would
// come after it in the same way.
const text_row errors_load_late_rows[] = {
	TEXT_ROW("file_write_error", file_write_error_str, "Can't write to file"),
};

// The start of the misc group, split off because a load row is registered between these two and
// the rest. Moving a row from here into errors_misc_rows leaves its place inside the group alone
// only if it becomes the first row there.
const text_row errors_misc_head_rows[] = {
	TEXT_ROW("no_walk_sitlock", no_walk_sitlock_str, "Sitlock is enabled. Disable it or stand before walking."),
	TEXT_ROW("error", reg_error_str, "Error"),
};

// Several messages are patterns, and the capacity covers the pattern only, not the finished line:
// "Invalid location %d,%d" needs 23 of its 30 bytes however large the coordinates are. The buffer
// for the printed result has to be sized separately. Translations must keep the conversions in
// number, type and order; undefnode takes two strings, the second one in parentheses. The line
// break at the end of the noanimation text is part of the message.
const text_row errors_misc_rows[] = {
	TEXT_ROW("objerr", objerr_str, "Can't load 3d object"),
	TEXT_ROW("nasty", nasty_str, "Something nasty happened while trying to process: %s"),
	TEXT_ROW("corrupt", corrupt_str, "Object data is corrupt, the object was skipped."),
	TEXT_ROW("badobj", badobj_str, "Bad object"),
	TEXT_ROW("multimat", multimat_str, "Object has more than one material, only the first one is used."),
	TEXT_ROW("resync", resync_str, "Resync with the server..."),
	TEXT_ROW("vertex", vertex_str, "Bad vertex data in object"),
	TEXT_ROW("compiled", compiled_str, "Compiled Vertex Arrays disabled."),
	TEXT_ROW("point", misc_point_str, "Point Particles disabled."),
	TEXT_ROW("particles", misc_particles_str, "Particles completely disabled!"),
	TEXT_ROW("net", net_str, "Couldn't initialize net"),
	TEXT_ROW("timer_fail", timer_fail_str, "Couldn't initialize the timer"),
	TEXT_ROW("resolve", resolve_str,
		 "Can't resolve server address.\nPerhaps you are not connected to the Internet or your DNS "
		 "server is down!"),
	TEXT_ROW("connect", errors_connect_str, "Can't connect to server :("),
	TEXT_ROW("redefine", redefine_str,
		 "You need to update your character, due to the new models!\nGo on the New Character screen, "
		 "type your existing\nusername and password, update your character, then press\nDone. *YOUR "
		 "STATS AND ITEMS WILL NOT BE AFFECTED*"),
	TEXT_ROW("noexist", noexist_str, "You don't exist!"),
	TEXT_ROW("latency", latency_str, "Server latency"),
	TEXT_ROW("newver", newver_str, "There is a new version of the client, please update it"),
	TEXT_ROW("notsup", notsup_str, "This version is no longer supported, please update!"),
	TEXT_ROW("packets", packets_str, "Packet overrun...data lost!"),
	TEXT_ROW("disconnect", disconnect_str, "Disconnected from server!"),
	TEXT_ROW("stat", stat_str, "Unknown stat received from the server"),
	TEXT_ROW("ascii", ascii_str, "Not an ASCII text"),
	TEXT_ROW("timer_lag", timer_lag_str, "The %s timer was lagging severely behind or had stopped, restarted it"),
	TEXT_ROW("nameinuse", nameinuse_str, "Character name is already taken"),
	TEXT_ROW("notabs", notabs_str, "You cannot disable tabbed windows with video mode %d, forcing them"),
	TEXT_ROW("nomap", nomap_str, "Unable to switch to map %s!"),
	TEXT_ROW("emptymap", emptymap_str, "Using an empty map instead."),
	TEXT_ROW("nonomap", nonomap_str, "Fatal error: Couldn't load map ./maps/nomap.qvm.\nFix your maps."),
	TEXT_ROW("nobmpmap", nobmpmap_str, "There is no map for this place."),
	TEXT_ROW("mapmarks", mapmarks_str, "Maximum number of mapmarks reached."),
	TEXT_ROW("book_open", book_open_str, "Couldn't open the book: %s!"),
	TEXT_ROW("noanimation", noanimation_str, "No animation: %s!\n"),
	TEXT_ROW("invalid_location", invalid_location_str, "Invalid location %d,%d"),
	TEXT_ROW("warn_currently_ignoring", warn_currently_ignoring_str, "Warning: %s is on your #ignore list"),
	TEXT_ROW("badnode", badnode_str, "There is something wrong with one of a node's fields."),
	TEXT_ROW("badroot", badroot_str, "The root node in %s was incorrect."),
	TEXT_ROW("undefnode", undefnode_str, "Found an unexpected node type while parsing %s (%s)."),
	TEXT_ROW("use_builtin_chans", use_builtin_chans_str,
		 "Could not load a channel list from file. Using a limited built-in set instead."),
	TEXT_ROW("use_eng_chans", use_eng_chans_str,
		 "Could not load a channel list for language code %s. Using the english set instead."),
	TEXT_ROW("max_screenshots_warning", max_screenshots_warning_str,
		 "You have reached the maximum capacity for screenshots. Please move them all to another "
		 "folder, otherwise this image will be overwritten next time."),
	TEXT_ROW("item_list_format_error", item_list_format_error_str, "Format error while reading item list."),
	TEXT_ROW("item_list_save_error", item_list_save_error_str, "Failed to save the item category file."),
	TEXT_ROW("item_list_cat_format_error", item_list_cat_format_error_str, "Format error reading item categories."),
	TEXT_ROW("item_list_version_error", item_list_version_error_str,
		 "Item lists file is not compatible with client version."),
	TEXT_ROW("item_list_empty_list", item_list_empty_list_str, "No point saving an empty list."),
};

// The one table that init_errors registers with a real group in both builds. Its buffers are not
// defined with the others above, so their array bounds come from the declarations. The arguments
// have a fixed order: "version" takes the file name, the version found in the file and the version
// the reader expects, and "overrun" takes the file name, the requested number of particles and the
// maximum. Swapping the two numbers in a translation would turn the message around.
const text_row errors_particles_rows[] = {
	TEXT_ROW("version", particles_filever_wrong,
		 "Particle file %s version (%i) doesn't match file reader version (%i)!"),
	TEXT_ROW("overrun", particle_system_overrun,
		 "Particle file %s tries to define %i particles, when %i is the maximum!"),
	TEXT_ROW("pos", particle_strange_pos,
		 "Particle file %s contained strange position/constraint values. Tried to fix."),
	TEXT_ROW("sysdump", particle_system_dump, "-- PARTICLE SYSTEM DUMP --"),
	TEXT_ROW("disabled", particles_disabled_str, "Particles disabled!"),
	TEXT_ROW("point", point_sprites_enabled, "Using point sprites"),
	TEXT_ROW("quads", using_textured_quads, "Using textured quads"),
	TEXT_ROW("defs", definitions_str, "Definitions"),
	TEXT_ROW("system", part_sys_str, "systems"),
	TEXT_ROW("particles", part_part_str, "particles"),
};

// The rows false, hole, einval, eof, ebadlink and enoseek carry the names of error codes of the
// vorbisfile library (OV_FALSE, OV_HOLE and so on), and each code has its own text, so a new code
// needs a buffer and a row of its own. Only loadwav names the file concerned; loadfile and
// loadstream have no conversion, and a file name passed along with them would not be printed.
const text_row errors_snd_rows[] = {
	TEXT_ROW("loadwav", loadwav_str, "Failed to load wav file %s"),
	TEXT_ROW("loadfile", loadfile_str, "Failed to load ogg file"),
	TEXT_ROW("loadstream", loadstream_str, "Failed to load ogg stream"),
	TEXT_ROW("buffer", buffer_str, "Error creating buffer"),
	TEXT_ROW("number", number_str, "Got invalid sound number"),
	TEXT_ROW("source", source_str, "Error creating sources. Sound is disabled"),
	TEXT_ROW("skip", skip_str, "Skip! Speeding up..."),
	TEXT_ROW("tooslow", tooslow_str, "Sorry, too slow to play music or backgrounds..."),
	TEXT_ROW("fail", fail_str, "Failed to stop all sounds."),
	TEXT_ROW("snd_init", snd_init_str, "Error initializing sound"),
	TEXT_ROW("sndconfigopen", sndconfigopen_str, "Error opening sound configuration file"),
	TEXT_ROW("sndconfig", sndconfig_str, "Error loading sound configuration"),
	TEXT_ROW("toomany", toomany_str, "Too many sounds."),
	TEXT_ROW("read", snd_read_str, "Read from media."),
	TEXT_ROW("notvorbis", notvorbis_str, "Not Vorbis data."),
	TEXT_ROW("version", snd_version_str, "Vorbis version mismatch."),
	TEXT_ROW("header", header_str, "Invalid Vorbis header."),
	TEXT_ROW("intern", intern_str, "Internal logic fault (bug or heap/stack corruption."),
	TEXT_ROW("unknown", unknown_str, "Unknown Ogg error."),
	TEXT_ROW("false", false_str, "Ogg error media false."),
	TEXT_ROW("hole", hole_str, "Ogg error media hole."),
	TEXT_ROW("einval", einval_str, "Ogg error media EINVAL."),
	TEXT_ROW("eof", eof_str, "Ogg error media EOF."),
	TEXT_ROW("ebadlink", ebadlink_str, "Ogg error media EBADLINK."),
	TEXT_ROW("enoseek", enoseek_str, "Ogg error media ENOSEEK."),
	TEXT_ROW("enomusic", enomusic_str, "This client was built without music support"),
	TEXT_ROW("musicstopped", musicstopped_str, "No song is currently playing"),
	TEXT_ROW("musicinfo", musicinfo_str, "Currently playing: \"%s\" by %s (%d:%02d/%d:%02d)"),
	TEXT_ROW("musicinfonoartist", musicinfonoartist_str, "Currently playing: \"%s\" (%d:%02d/%d:%02d)"),
};

// The texts on the stencil buffer tell a story of fallbacks: nostencil announces a second try
// without the buffer, safemode a third one in 640x480x32, and both name the failed mode through
// %s. If the order of attempts changes, these wordings become untrue although nothing fails to
// compile. Many buffers here lack the _str ending, and extfound, extnouse and extnotfound aren't
// defined with the group above. The supported-format text takes a string and then two integers for
// depth and stencil bits.
const text_row errors_video_rows[] = {
	TEXT_ROW("nostencil", nostencil,
		 "Video mode %s with a stencil buffer is not available\nTrying this mode without a stencil "
		 "buffer..."),
	TEXT_ROW("safemode", safemode,
		 "Video mode %s without a stencil buffer is not available\nTrying the safemode (640x480x32) "
		 "Full Screen (no stencil)"),
	TEXT_ROW("nosdl", nosdl_str, "Couldn't initialize SDL"),
	TEXT_ROW("nohwstencil", nohwstencil,
		 "Couldn't find a hardware accelerated stencil buffer.\nShadows are not available."),
	TEXT_ROW("depth", depth_str,
		 "Hint: Try a 32 BPP resolution (if you are under XWindows, set your screen display to 24 or 32 "
		 "bpp)."),
	TEXT_ROW("glmode", glmode, "Couldn't set GL mode"),
	TEXT_ROW("swstencil", swstencil,
		 "Hmm... This mode seems to fall back in software 'acceleration'.\nTrying to disable the "
		 "stencil buffer."),
	TEXT_ROW("last_try", last_try, "Hmm... No luck without a stencil buffer either...\nLet's try one more thing..."),
	TEXT_ROW("swmode", swmode,
		 "Damn, it seems that you are out of luck, we are in the software mode now, so the game will be "
		 "veeeeery slow. If you DO have a 3D accelerated card, try to update your OpenGl drivers..."),
	TEXT_ROW("extfound", extfound, "%s extension found, using it."),
	TEXT_ROW("extnouse", extnouse, "%s extension found, NOT using it..."),
	TEXT_ROW("extnotfound", extnotfound, "Couldn't find the %s extension, not using it..."),
	TEXT_ROW("multitex", multitex_str,
		 "Couldn't find the GL_ARB_multitexture extension, giving up clouds shadows, and texture "
		 "detail..."),
	TEXT_ROW("noshadowmapping", noshadowmapping_str, "Shadowmapping disabled (need newer hardware)"),
	TEXT_ROW("toobigshadowmap", toobigshadowmap_str, "Shadow map size not supported! Shadow map size reduced to %d!"),
	TEXT_ROW("noframebuffer", noframebuffer_str, "Framebuffer disabled (need newer driver)"),
	TEXT_ROW("fboattachmenterror", fboattachmenterror, "Framebuffer: attachment error"),
	TEXT_ROW("fbomissingattachmenterror", fbomissingattachmenterror, "Framebuffer: missing attachment"),
	TEXT_ROW("fboformatserror", fboformatserror, "Framebuffer: formats error"),
	TEXT_ROW("fbodrawbuffererror", fbodrawbuffererror, "Framebuffer: draw buffer error"),
	TEXT_ROW("fboreadbuffererror", fboreadbuffererror, "Framebuffer: read buffer error"),
	TEXT_ROW("fbounsupportedfromaterror", fbounsupportedfromaterror, "Framebuffer: unsupported format error"),
	TEXT_ROW("fbounknownerror", fbounknownerror, "Framebuffer: unkown error %d"),
	TEXT_ROW("fbosupportedfromat", fbosupportedfromat,
		 "Frame buffer format: %s, depth bits: %d, stencil bits: %d is supported"),
	TEXT_ROW("extnotfoundemulit", extnotfoundemulit_str, "Couldn't find the %s extension, emulating it..."),
	TEXT_ROW("invalid", invalid_str, "Stop playing with the configuration file and select valid modes!"),
};

// The "proceed" text counts down with %d, while "ready" is complete as it stands and must be
// printed without an argument. The caption "I Accept" is written out inside "ready" and is also
// the default of the "accept" row. Nothing links the two, so renaming the button means changing
// both rows, in the defaults and in translations.
const text_row errors_rules_rows[] = {
	TEXT_ROW("proceed", proceed_str, "Read the rules and you can play in %d seconds"),
	TEXT_ROW("ready", ready_str, "Read the rules and click on \"I Accept\" to play!"),
	TEXT_ROW("accept", rules_accept_str, "I Accept"),
	TEXT_ROW("read", rules_read_str, "An error occured while reading the rules"),
	TEXT_ROW("parse", parse_str, "An error occored while parsing the rules"),
	TEXT_ROW("notfound", notfound_str, "The rules.xml file was not found. You will have to redownload your game."),
};

// The limits of 15 and 3 characters are plain digits in the defaults, so a change of the limits
// has to be repeated here. The texts that name a player contain one %s; the "cur" text has none
// and ends without punctuation, as a heading for the names that follow it.
const text_row console_ignore_rows[] = {
	TEXT_ROW("toolong", ignore_toolong_str, "Name too long, the max limit is 15 characters."),
	TEXT_ROW("tooshort", ignore_tooshort_str, "Name too short, only names>=3 characters can be used!"),
	TEXT_ROW("noadd", noadd_str, "Name not added to the ignore list!"),
	TEXT_ROW("already", ignore_already_str, "You are already ignoring %s!"),
	TEXT_ROW("full", full_str, "Wow, your ignore list is full, this is impossible!"),
	TEXT_ROW("add", ignore_add_str, "%s was added to your ignore list!"),
	TEXT_ROW("norem", ignore_norem_str, "Name not removed from the ignore list!"),
	TEXT_ROW("not", ignore_not_str, "You are NOT ignoring %s in the first place!"),
	TEXT_ROW("rem", ignore_rem_str, "OK, %s was removed from your ignore list!"),
	TEXT_ROW("none", ignore_none_str, "You are ignoring no one!"),
	TEXT_ROW("cur", ignore_cur_str, "You are currently ignoring"),
};

// Mirrors the ignore table, with nine identifiers in common, among them "toolong", "add" and
// "cur". The remaining two differ: "notadd" and "flistfull" here stand against "noadd" and "full"
// there. A block copied from one group to the other in a string file therefore leaves these two
// rows without a translation.
const text_row console_filter_rows[] = {
	TEXT_ROW("toolong", filter_toolong_str, "Word too long, the max limit is 15 characters."),
	TEXT_ROW("tooshort", filter_tooshort_str, "Word too short, only words>=3 characters can be used!"),
	TEXT_ROW("notadd", notadd_str, "Word not added to the filter list!"),
	TEXT_ROW("already", filter_already_str, "You are already filtering %s"),
	TEXT_ROW("flistfull", flistfull_str, "Your filter list is full, you can't add another filter"),
	TEXT_ROW("add", filter_add_str, "OK, %s was added to your filter list!"),
	TEXT_ROW("norem", filter_norem_str, "Word not removed from the filter list!"),
	TEXT_ROW("not", filter_not_str, "You are NOT filtering %s in the first place!"),
	TEXT_ROW("rem", filter_rem_str, "OK, %s was removed from your filter list!"),
	TEXT_ROW("none", filter_none_str, "You are filtering nothing!"),
	TEXT_ROW("cur", filter_cur_str, "You are currently filtering"),
};

// Mixes complete messages with fragments. The texts from pm_from to mc_from are beginnings of chat
// lines, and book_count expects the number of books read before the number of matching books, as
// in "3 of 12". In know_help the letters in parentheses are explained as options, so they have to
// agree with the switches the command accepts, also in a translated version.
const text_row console_misc_rows[] = {
	TEXT_ROW("localsave", localsave_str, "Local files saved, asking server to save too..."),
	TEXT_ROW("log", log_str, "Logging raw connection data"),
	TEXT_ROW("card", card_str, "Video card"),
	TEXT_ROW("vendor", vendor_str, "Vendor ID"),
	TEXT_ROW("ext", ext_str, "Supported extensions"),
	TEXT_ROW("opengl", opengl_str, "OpenGL Version"),
	TEXT_ROW("pm_from", pm_from_str, "[PM from"),
	TEXT_ROW("mod_pm_from", mod_pm_from_str, "[Mod PM from"),
	TEXT_ROW("gm_from", gm_from_str, "#GM from"),
	TEXT_ROW("ig_from", ig_from_str, "#Ig ["),
	TEXT_ROW("mc_from", mc_from_str, "#Mod Chat from"),
	TEXT_ROW("date_format", date_format_str,
		 "Today is the %s day in the month of %s, the year %04d, Age of the Quorvanes"),
	TEXT_ROW("book_count", book_count_str, "You have read %d of %d matching books"),
	TEXT_ROW("know_help", know_help_str, "Use -(t)otal -(r)ead or -(u)nread to select output"),
	TEXT_ROW("time_warn_hour", time_warn_hour_str, "This is your %d minute warning for the coming hour."),
	TEXT_ROW("time_warn_sunrise", time_warn_sunrise_str, "This is your %d minute warning for the coming sunrise."),
	TEXT_ROW("time_warn_sunset", time_warn_sunset_str, "This is your %d minute warning for the coming sunset."),
	TEXT_ROW("time_warn_day", time_warn_day_str, "This is your %d minute warning for the coming day."),
	TEXT_ROW("no_spell_to_show", no_spell_to_show_str, "No spell to show"),
	TEXT_ROW("invalid_spell_string", invalid_spell_string_str, "Invalid spell string"),
	TEXT_ROW("command_string_too_long", command_string_too_long_str, "Command string too long"),
	TEXT_ROW("item_list_learn_cat", item_list_learn_cat_str,
		 "Note: storage categories need to be learnt by selecting each category."),
};

// The progress texts have 35 bytes each. The longest defaults, such as "Initializing OpenGL
// extensions", have 30 characters and need 31 bytes, which leaves 4 for a wordier language. The
// last two rows are different: they are patterns for a path, with 75 bytes, and the path doesn't
// count against that size because %s is replaced only when the line is printed.
const text_row console_loading_msg_rows[] = {
	TEXT_ROW("init_opengl", init_opengl_str, "Initializing OpenGL extensions"),
	TEXT_ROW("init_random", init_random_str, "Generating random seed"),
	TEXT_ROW("load_ignores", load_ignores_str, "Loading ignores"),
	TEXT_ROW("load_filters", load_filters_str, "Loading filters"),
	TEXT_ROW("load_lists", load_lists_str, "Loading lists"),
	TEXT_ROW("load_cursors", load_cursors_str, "Loading cursors"),
	TEXT_ROW("bld_glow", bld_glow_str, "Building glow table"),
	TEXT_ROW("init_lists", init_lists_str, "Initializing lists"),
	TEXT_ROW("init_actor_defs", init_actor_defs_str, "Initializing actor definitions"),
	TEXT_ROW("load_map_tiles", load_map_tiles_str, "Loading map tiles"),
	TEXT_ROW("init_lights", init_lights_str, "Initializing lights"),
	TEXT_ROW("init_logs", init_logs_str, "Initializing logs"),
	TEXT_ROW("read_config", read_config_str, "Reading configuration"),
	TEXT_ROW("init_weather", init_weather_str, "Initializing weather"),
	TEXT_ROW("init_audio", init_audio_str, "Initializing audio"),
	TEXT_ROW("load_icons", load_icons_str, "Loading icons"),
	TEXT_ROW("load_textures", load_textures_str, "Loading textures"),
	TEXT_ROW("init_network", init_network_str, "Initializing network"),
	TEXT_ROW("init_timers", init_timers_str, "Initializing timers"),
	TEXT_ROW("load_encyc", load_encyc_str, "Loading Encyclopedia files"),
	TEXT_ROW("init_display", init_display_str, "Initializing display stuff"),
	TEXT_ROW("prep_op_win", prep_op_win_str, "Preparing opening window"),
	TEXT_ROW("load_map", load_map_str, "Loading map"),
	TEXT_ROW("load_3d_object", load_3d_object_str, "Loading 3D objects"),
	TEXT_ROW("load_2d_object", load_2d_object_str, "Loading 2D objects"),
	TEXT_ROW("load_lights", load_lights_str, "Loading lights"),
	TEXT_ROW("load_particles", load_particles_str, "Loading particles"),
	TEXT_ROW("bld_sectors", bld_sectors_str, "Building sectors"),
	TEXT_ROW("init_done", init_done_str, "Done"),
	TEXT_ROW("config_location", config_location_str, "Your personal settings and logs will be saved in %s"),
	TEXT_ROW("datadir_location", datadir_location_str, "The location of the data files in use is %s"),
};

// These texts are compared with what the player types, so a translation renames the command
// itself. Most words are stored without the leading "#", which has a row of its own; others, such
// as help_rq and gm_cmd, contain it. Some commands are the beginning of others: "mark" of
// "markpos", "filter" of "filters", "know" of "knowledge". A comparison limited to the shorter
// length can't tell such a pair apart and has to test the longer word first or look at the
// character that follows.
const text_row console_cmd_rows[] = {
	TEXT_ROW("help_rq", help_rq_str, "#help request"),
	TEXT_ROW("help_cmd", help_cmd_str, "help"),
	TEXT_ROW("am_cmd", am_cmd_str, "am"),
	TEXT_ROW("char_cmd", char_cmd_str, "#"),
	TEXT_ROW("char_at", char_at_str, "@"),
	TEXT_ROW("char_slash", char_slash_str, "/"),
	TEXT_ROW("gm_cmd", gm_cmd_str, "#gm"),
	TEXT_ROW("mod_cmd", mod_cmd_str, "#mod"),
	TEXT_ROW("dev_cmd", dev_cmd_str, "#dev"),
	TEXT_ROW("coord_cmd", coord_cmd_str, "#coord"),
	TEXT_ROW("bc_cmd", bc_cmd_str, "#bc"),
	TEXT_ROW("msg_accept_buddy", msg_accept_buddy_str, " wants to add you on his/her buddy list"),
	TEXT_ROW("filter", filter_str, "filter"),
	TEXT_ROW("filters", filters_str, "filters"),
	TEXT_ROW("unfilter", unfilter_str, "unfilter"),
	TEXT_ROW("ignore", ignore_str, "ignore"),
	TEXT_ROW("ignores", ignores_str, "ignores"),
	TEXT_ROW("unignore", unignore_str, "unignore"),
	TEXT_ROW("markpos", markpos_str, "markpos"),
	TEXT_ROW("mark", mark_str, "mark"),
	TEXT_ROW("unmark", unmark_str, "unmark"),
	TEXT_ROW("stats", cmd_stats_str, "stats"),
	TEXT_ROW("time", time_str, "time"),
	TEXT_ROW("date", date_str, "date"),
	TEXT_ROW("exit", exit_str, "exit"),
	TEXT_ROW("msg", msg_str, "msg"),
	TEXT_ROW("afk", afk_str, "afk"),
	TEXT_ROW("glinfo", glinfo_str, "glinfo"),
	TEXT_ROW("knowledge", knowledge_str, "knowledge"),
	TEXT_ROW("knowledge_short", knowledge_short_str, "know"),
	TEXT_ROW("open_url", open_url_str, "open_url"),
	TEXT_ROW("keypress", keypress_str, "keypress"),
	TEXT_ROW("user_menu_wait_time_ms", user_menu_wait_time_ms_str, "user_menu_wait_time_ms"),
	TEXT_ROW("show_spell", show_spell_str, "show_spell"),
	TEXT_ROW("cast_spell", cast_spell_str, "cast_spell"),
	TEXT_ROW("session_counters", session_counters_str, "session_counters"),
	TEXT_ROW("reload_icons", reload_icons_str, "reload_icons"),
};

// The "back" text ends with a colon and a space because the list of names is added to it; it takes
// the number of messages as an integer. In the "help" text <number> is meant literally as a
// placeholder for the reader, not as a conversion, whereas #msg repeats the command word whose
// text lives in the console table.
const text_row help_afk_rows[] = {
	TEXT_ROW("going", going_str, "Going AFK"),
	TEXT_ROW("not", afk_not_str, "Not AFK any more"),
	TEXT_ROW("back", afk_back_str, "You have %d new messages from the following people: "),
	TEXT_ROW("names", names_str, "Names"),
	TEXT_ROW("messages", messages_str, "Messages"),
	TEXT_ROW("help", afk_help_str,
		 "To print the messages from the different people type #msg <number> or #msg all to view them "
		 "all"),
};

// Accented letters are written as hexadecimal escapes of one byte in Latin-1, for example \xe9 for
// an e with an acute accent. Such an escape swallows every hex digit that follows it, so in
// cm_manufacture_menu the word is split into two literals after \xe9: the next letter is an e, and
// together they would form a value too large for a char. Before a letter such as r, s or q no
// split is needed. Watch for a to f and digits when you add accented text.
const text_row help_misc_rows[] = {
	TEXT_ROW("values", values_str, "Values"),
	TEXT_ROW("close", close_str, "[close]"),
	TEXT_ROW("dialog_copy", dialog_copy_str, "[copy]"),
	TEXT_ROW("dialogue_repeat", dialogue_repeat_str, "[repeat]"),
	TEXT_ROW("open_storage", open_storage_str, "Open storage"),
	TEXT_ROW("reopen_storage", reopen_storage_str, "Reopen storage"),
	TEXT_ROW("low", low_str, "Low framerate detected, shadows and eye candy disabled!"),
	TEXT_ROW("encycl_search_prompt", encycl_search_prompt_str, "Enter text to find"),
	TEXT_ROW("size", size_str, "Window size adjusted to %s"),
	TEXT_ROW("trade", misc_trade_str, "You can't open this window while on trade."),
	TEXT_ROW("user", user_str, "Username:"),
	TEXT_ROW("pass", pass_str, "Password:"),
	TEXT_ROW("login_rules", login_rules_str,
		 "If you log into this game, you accept the rules of Quorvane. Press F5 to read them in game."),
	TEXT_ROW("stoall", stoall_str, "Sto All"),
	TEXT_ROW("getall", getall_str, "Get All"),
	TEXT_ROW("drpall", drpall_str, "Drp All"),
	TEXT_ROW("itmlst", itmlst_str, "Itm Lst"),
	TEXT_ROW("mixone", mixone_str, "Mix One"),
	TEXT_ROW("mixall", mixall_str, "Mix All"),
	TEXT_ROW("autogetall", autogetall_str, "Empty Bag Automatically"),
	TEXT_ROW("itemlistbut", itemlistbut_str, "Open Left Of Inventory"),
	TEXT_ROW("inv_keeprow", inv_keeprow_str, "Keep the last row"),
	TEXT_ROW("unwear_all_to_inv", unwear_all_to_inv_str, "Retirer tous les \xe9quipements"),
	TEXT_ROW("unwear_all_to_sto", unwear_all_to_sto_str, "Put all equipment into storage"),
	TEXT_ROW("completed", completed_str, "COMPLETED"),
	TEXT_ROW("lessthanaminute", lessthanaminute_str, "Less than a minute"),
	TEXT_ROW("research", research_str, "Researching"),
	TEXT_ROW("nothing", nothing_str, "Nothing"),
	TEXT_ROW("not_researching", not_researching_str, "Researching nothing"),
	TEXT_ROW("countdown", countdown_str, "Countdown"),
	TEXT_ROW("stopwatch", stopwatch_str, "Stopwatch"),
	TEXT_ROW("minutes", minutes_str, "minutes"),
	TEXT_ROW("minute", minute_str, "minute"),
	TEXT_ROW("idle", idle_str, "Idle"),
	TEXT_ROW("kp_read", kp_read_str, "-read"),
	TEXT_ROW("kp_unread", kp_unread_str, "-unread"),
	TEXT_ROW("kp_total", kp_total_str, "-total"),
	TEXT_ROW("unknown_book_s", unknown_book_s_str, "(Not yet known to client)"),
	TEXT_ROW("unknown_book_l", unknown_book_l_str,
		 "Researching book not yet known to the client.  Don't worry, reading it will count!"),
	TEXT_ROW("know_highlight_prompt", know_highlight_prompt_str, "Highlight Text"),
	TEXT_ROW("know_highlight_cm", know_highlight_cm_str, "Set Highlight Text\nClear Highlight\nCopy Name"),
	TEXT_ROW("mix", mix_str, "Mix"),
	TEXT_ROW("mix_all", mix_all_str, "Mix all"),
	TEXT_ROW("clear", clear_str, "Clear"),
	TEXT_ROW("mixclear_help", mixclear_help_str, "Click to clear"),
	TEXT_ROW("dc_mixclear_help", dc_mixclear_help_str, "Double-click to clear"),
	TEXT_ROW("dc_warning", dc_warning_str, "Vous devez double-cliquer pour confirmer"),
	TEXT_ROW("manu_add", manu_add_str, "Left-click or scrollwheel to add 1; or 10 with CTRL"),
	TEXT_ROW("manu_remove", manu_remove_str, "Left-click or scrollwheel to remove 1; or 10 with CTRL"),
	TEXT_ROW("cast", cast_str, "Cast"),
	TEXT_ROW("invalid_spell", invalid_spell_str, "Invalid spell"),
	TEXT_ROW("connect", help_connect_str, "Connecting to Server..."),
	TEXT_ROW("reconnect", reconnect_str, "Press any key to try again."),
	TEXT_ROW("x_quit", x_quit_str, "Press Alt-x to close the game"),
	TEXT_ROW("license", license_str,
		 "This client is free software; the license file that comes with it gives the terms."),
	TEXT_ROW("session_reset_help", session_reset_help_str, "Double-click to reset session information"),
	TEXT_ROW("quantity", quantity_str, "Quantity"),
	TEXT_ROW("abort", abort_str, "Abort"),
	TEXT_ROW("sigils", sigils_str, "This spell requires at least 2 sigils"),
	TEXT_ROW("switch", switch_str, "Switches to video mode %s"),
	TEXT_ROW("cachei", cache_items_str, "items"),
	TEXT_ROW("caches", cache_size_str, "Cache size"),
	TEXT_ROW("appropr_name", appropr_name_str,
		 "Please choose an appropriate name: no offensive words, no names of famous people or of other "
		 "games, and nothing that mocks other players. Inappropriate names will be changed."),
	TEXT_ROW("edit_quantity", edit_quantity_str, "Right-click on the quantity you wish to edit"),
	TEXT_ROW("equip_here", equip_here_str, "Place an item in these boxes to equip it"),
	TEXT_ROW("pick_item_help", pick_item_help_str, "Pickup item. +ctrl/+alt to drop/store all"),
	TEXT_ROW("equipment", equipment_str, "Equipment"),
	TEXT_ROW("stoall_help", stoall_help_str, "Put all carried items into storage"),
	TEXT_ROW("getall_help", getall_help_str, "Get all items from the bag"),
	TEXT_ROW("dcdrpall_help", dcdrpall_help_str, "Double-click to drop all carried items"),
	TEXT_ROW("drpall_help", drpall_help_str, "Click to drop all carried items"),
	TEXT_ROW("mixoneall_help", mixoneall_help_str, "Mix the current recipe: once, or as often as possible"),
	TEXT_ROW("itmlst_help", itmlst_help_str, "Open or close the item lists window"),
	TEXT_ROW("items_stack", items_stack_str,
		 "Client can't choose between multiple stacks, make a free slot and let the server do it!"),
	TEXT_ROW("mixbut_empty", mixbut_empty_str, "Nothing to mix, add some items using the manufacture window."),
	TEXT_ROW("mix_empty_str", mix_empty_str_str, "Nothing to mix, add some items."),
	TEXT_ROW("click_clear", click_clear_str, "Click to clear message."),
	TEXT_ROW("double_click_clear", double_click_clear_str, "Double-click to clear message."),
	TEXT_ROW("recipe_select", recipe_select_str, "Left-click or scroll to select recipe slot."),
	TEXT_ROW("recipe_show_hide", recipe_show_hide_str, "Click to show/hide saved recipes. Wheel to scroll."),
	TEXT_ROW("recipe_save", recipe_save_str, "Click to save current recipe to selected slot."),
	TEXT_ROW("you", you_str, "You"),
	TEXT_ROW("accept", misc_accept_str, "Accept"),
	TEXT_ROW("cmd_markpos", cmd_markpos_str, "Usage: #markpos <x-coord>,<y-coord> <name>"),
	TEXT_ROW("location_info", location_info_str, "Location %d,%d marked with %s"),
	TEXT_ROW("connaissances", connaissances_str, "Liste des connaissances :"),
	TEXT_ROW("connaissances_acquises", connaissances_acquises_str, "Liste des connaissances acquises :"),
	TEXT_ROW("connaissances_non_acquises", connaissances_non_acquises_str, "Liste des connaissances non acquises :"),
	TEXT_ROW("marked", marked_str, "%s marked"),
	TEXT_ROW("unmarked", unmarked_str, "%s unmarked"),
	TEXT_ROW("no_urls", no_urls_str, "No URL seen"),
	TEXT_ROW("url_list", url_list_str, "URL list:"),
	TEXT_ROW("win_url", win_url_str, "URL list"),
	TEXT_ROW("invalid_url", invalid_url_str, "Invalid URL number"),
	TEXT_ROW("afk_url", afk_url_str, "URL seen while AFK:"),
	TEXT_ROW("clear_url", clear_url_str, "clear"),
	TEXT_ROW("open_urlwin", open_urlwin_str, "Click to open; right+click for options"),
	TEXT_ROW("clear_urlwin", clear_urlwin_str, "Clear the URL list"),
	TEXT_ROW("reset", reset_str, "Reset"),
	TEXT_ROW("click_to_add", click_to_add_str, "Click to add the spell to the quickbar"),
	TEXT_ROW("channel_help", channel_help_str,
		 "Click a Channel to join. You can be in up to 3 channels at a time."),
	TEXT_ROW("channel_color_title", channel_color_title_str, "Channel Colors"),
	TEXT_ROW("channel_color", channel_color_str, "Set/delete the color for channel"),
	TEXT_ROW("channel_color_add", channel_color_add_str, "Set"),
	TEXT_ROW("channel_color_delete", channel_color_delete_str, "Delete"),
	TEXT_ROW("stats_scroll_help", stats_scroll_help_str,
		 "Scroll Up/Down using CTRL+left/CTRL+right click or scrollwheel."),
	TEXT_ROW("remove_bar_message", remove_bar_message_str, "Removed exp bar as space is limited."),
	TEXT_ROW("cm_action_points", cm_action_points_str, "Show Action Points"),
	TEXT_ROW("hud_timer_cm", hud_timer_cm_str,
		 "Change Mode\nKeep State\n--\nStart/Stop\nSet Time\nReset Time\n--\nShow Help"),
	TEXT_ROW("hud_timer_popup_title", hud_timer_popup_title_str, "Time (in seconds)"),
	TEXT_ROW("dc_note_rm", dc_note_rm_str, "Double-click to remove this category"),
	TEXT_ROW("note_saved", note_saved_str, "Your notes have been saved"),
	TEXT_ROW("note_save_failed", note_save_failed_str, "Failed to save your notes!"),
	TEXT_ROW("video_restart", video_restart, "Video change will take effect at next restart."),
	TEXT_ROW("storage_filter_prompt", storage_filter_prompt_str, "Filter: "),
	TEXT_ROW("storage_filter_help", storage_filter_help_str, "Type text - filter items."),
	TEXT_ROW("update_complete", update_complete_str, "The client has been updated"),
	TEXT_ROW("restart_countdown", restart_countdown_str, "Client will restart in %d seconds"),
	TEXT_ROW("restarting", restarting_str, "Restarting..."),
	TEXT_ROW("restart", restart_str, "Restart now"),
	// One line per action of the bar's handlers, in their order.
	TEXT_ROW("cm_quickspell_menu", cm_quickspell_menu_str,
		 "Move Up\nMove Down\nMove to First\nMove to Last\nRemove\nTarget Spell\n--\n"),
	TEXT_ROW("cm_quickspellwin_menu", cm_quickspellwin_menu_str,
		 "Quickbar Draggable\nFlip Quickbar\nReset Quickbar Position\nShow Quickbar Away From HUD\n"),
	TEXT_ROW("cm_textedit_menu", cm_textedit_menu_str, "Cut\nCopy\nPaste\n--\nDate\nTime\nCoords"),
	TEXT_ROW("cm_quickbar_menu", cm_quickbar_menu_str,
		 "Enable Quickbar Menu\nMenu Needs Alt Key\n--\nQuickbar Draggable\nFlip Quickbar\nReset "
		 "Quickbar Position\nShow Quickbar Away From HUD\n--\nClear Quickbar\nAdd All Carried Items\n"
		 "Auto Add New Items\nRemove Items Not Carried\nCompact Quickbar\nAuto Compact Quickbar\nInsert "
		 "On Drop\n--\nMouse Wheel Sets Quantity\n"),
	TEXT_ROW("cm_hud_menu", cm_hud_menu_str,
		 "Show Stats\nShow Stats Bars\nShow Knowledge Bar\nShow Timer\nShow Digital Clock\nShow "
		 "Analogue Clock\nShow Seconds\nShow FPS\nShow Minimap\n--\nEnable Sound Effects\nEnable Music\n"
		 "Copy Location\n--\nQuickbar Relocatable\nQuickbar Draggable\n"),
	TEXT_ROW("cm_banner_menu", cm_banner_menu_str,
		 "Show Names\nShow Health Bars\nShow Health Numbers\nShow Speech Bubbles\nEnable Banner "
		 "Background\nSit Lock\nDisable This Menu\n"),
	TEXT_ROW("cm_title_menu", cm_title_menu_str, "Hide Windows\nOpaque Background\nWindows On Top\n"),
	TEXT_ROW("cm_title_help", cm_title_help_str, "Right-click for window menu"),
	TEXT_ROW("cm_items_menu", cm_items_menu_str,
		 "--\nUse Small Window\nItem Window On Drop\nAllow Equipment Swap\nMouse Wheel Edits Quantity\n"
		 "Mouse Wheel Changes Dragged Amount\n--\nQuickbar Relocatable\nQuickbar Draggable\n--\nOpen "
		 "Storage (View Only)"),
	TEXT_ROW("cm_storage_menu", cm_storage_menu_str,
		 "--\nReset Window Size\nPrint Items To Console\nSort Categories Alphabetically\nMouse Wheel "
		 "Changes Dragged Amount\nDisable item filter"),
	TEXT_ROW("cm_astro_menu", cm_astro_menu_str, "--\nPrint Details To Console\nAlways Print Details To Console"),
	TEXT_ROW("cm_dialog_options", cm_dialog_options_str,
		 "Auto close storage dialogue\nAuto select storage option in dialogue"),
	TEXT_ROW("cm_dialog_menu", cm_dialog_menu_str, "--\nEnable Keypresses\nKeypresses Anywhere"),
	TEXT_ROW("cm_url_menu", cm_url_menu_str,
		 "Open\nFind In Console\nMark Visited\nMark Unvisited\n--\nDelete\n--\nDelete All"),
	TEXT_ROW("cm_counters_menu", cm_counters_menu_str,
		 "Delete Entry\n--\nReset Session Total\n--\nEnable Floating Messages For Category"),
	TEXT_ROW("cm_help_options", cm_help_options_str, "Right-click for options."),
	TEXT_ROW("cm_npcname_menu", cm_npcname_menu_str, "Copy NPC Name\nSet Map Mark"),
	TEXT_ROW("cm_dialog_copy_menu", cm_dialog_copy_menu_str, "Exclude Responses\nRemove Newlines"),
	TEXT_ROW("cm_minimap_menu", cm_minimap_menu_str, "--\nRotate Minimap\nPin Minimap\nOpen On Start"),
	TEXT_ROW("cm_user_menu", cm_user_menu_str,
		 "--\nShow Title\nDraw Border\nSmall Font\nStandard Menus\n--\nShow Commands\n--\nReload Menus\n"
		 "Disable Menus"),
	TEXT_ROW("cm_item_list_selected", cm_item_list_selected_str, "Edit quantity\n--\nDelete"),
	TEXT_ROW("cm_item_list_names", cm_item_list_names_str,
		 "Create new list\nRename active list\n--\nDelete active list\n--\nReload from file"),
	TEXT_ROW("cm_stats_bar_base", cm_stats_bar_base_str, "--\nAdd Bar\nRemove Bar"),
	TEXT_ROW("cm_encycl_base", cm_encycl_base_str,
		 "Encyclopedia Index\nSearch Encyclopedia Titles\nRepeat Last Search\nBookmark This Page\n"
		 "Unbookmark This Page\nClear Bookmarks"),
	TEXT_ROW("cm_manufacture_menu", cm_manufacture_menu_str,
		 "--\nInverser la molette sur la recette\nNe pas limiter les quantit\xe9s ajout\xe9" "es\n"
		 "Affectation sur s\xe9lection \xe0 la molette\nActiver le menu sur la liste"),
	TEXT_ROW("cm_listrecipe_menu", cm_listrecipe_menu_str,
		 "Utiliser cette recette\n--\nM\xe9moriser la recette ici\nVider cet emplacement\n"
		 "D\xe9s\xe9lectionner cette ligne\n--\nMonter\nDescendre\n--\nActiver le menu sur la liste"),
	TEXT_ROW("cm_stoall_menu", cm_stoall_menu_str, "Keep the last row\n"),
	TEXT_ROW("cm_dropall_menu", cm_dropall_menu_str,
		 "Garder la premi\xe8re ligne\nGarder la derni\xe8re ligne\nGarder la premi\xe8re colonne\n"
		 "Garder la derni\xe8re colonne\n"),
	TEXT_ROW("um_invalid_command", um_invalid_command_str, "Invalid command text"),
	TEXT_ROW("um_invalid_line", um_invalid_line_str, "<Error: invalid line>"),
	TEXT_ROW("um_no_menus", um_no_menus_str, "No User Menus"),
	TEXT_ROW("um_window_title", um_window_title_str, "User Menus"),
	TEXT_ROW("item_list_use_help", item_list_use_help_str, "Use quantity - right-click"),
	TEXT_ROW("item_list_pickup_help", item_list_pickup_help_str, "Pick up - left-click"),
	TEXT_ROW("item_list_edit_help", item_list_edit_help_str, "Edit menu - ctrl+right-click"),
	TEXT_ROW("item_list_add_help", item_list_add_help_str, "Add to list - ctrl+left-click"),
	TEXT_ROW("item_list_drag_help", item_list_drag_help_str, "Add to list - drag from inv/sto"),
	TEXT_ROW("item_list_create_help", item_list_create_help_str, "Create new list"),
	TEXT_ROW("item_list_magic", item_list_magic_str, "Magical items may not be placed in an item list."),
	TEXT_ROW("item_list_find", item_list_find_str, "Find: "),
	TEXT_ROW("item_list_find_help", item_list_find_help_str, "Find list - type text"),
};

// Some texts quote others: the appearance and help sentences name the "Done" button, whose caption
// is the separate "done" row, so both have to be changed together. The limits in the texts (3
// characters for a name, 4 for a password, 15 for both) are fixed wording as well and don't follow
// the checks they describe.
const text_row help_new_rows[] = {
	TEXT_ROW("skin", skin_str, "Skin"),
	TEXT_ROW("hair", hair_str, "Hair"),
	TEXT_ROW("shirt", shirt_str, "Shirt"),
	TEXT_ROW("pants", pants_str, "Pants"),
	TEXT_ROW("boots", boots_str, "Boots"),
	TEXT_ROW("head", new_head_str, "Head"),
	TEXT_ROW("gender", gender_str, "Gender"),
	TEXT_ROW("male", male_str, "Male"),
	TEXT_ROW("female", female_str, "Female"),
	TEXT_ROW("race", race_str, "Race"),
	TEXT_ROW("corvessan", corvessan_str, "Corvessan"),
	TEXT_ROW("tolvar", tolvar_str, "Tolvar"),
	TEXT_ROW("haut_elfe", haut_elfe_str, "Haut-Elfe"),
	TEXT_ROW("elfe_noir", elfe_noir_str, "Elfe Noir"),
	TEXT_ROW("dwarf", dwarf_str, "Dwarf"),
	TEXT_ROW("gnome", gnome_str, "Gnome"),
	TEXT_ROW("grundak", grundak_str, "Grundak"),
	TEXT_ROW("vyrathi", vyrathi_str, "Vyrathi"),
	TEXT_ROW("confirm", confirm_str, "Confirm:"),
	TEXT_ROW("userlen", userlen_str, "Username MUST be at least 3 characters long!"),
	TEXT_ROW("passlen", passlen_str, "The password MUST be at least 4 characters long!"),
	TEXT_ROW("passnomatch", passnomatch_str, "Passwords don't match!"),
	TEXT_ROW("passwordbad", passwordbad_str, "Bad password!"),
	TEXT_ROW("passmatch", passmatch_str, "Passwords are matching!"),
	TEXT_ROW("appearance", appearance_str,
		 "Choose the look of your character with the arrows, then press Done to choose a name and a "
		 "password."),
	TEXT_ROW("appearance_box", appearance_box_str, "Appearance"),
	TEXT_ROW("max_digits", max_digits_str, "Too many digits in the name!"),
	TEXT_ROW("max_length", max_length_str, "Names and passwords can max be 15 characters long"),
	TEXT_ROW("illegal_char", illegal_char_str, "You have typed an illegal character!"),
	TEXT_ROW("p2p_race", p2p_race_str, "This race can only be played with a paid account."),
	TEXT_ROW("char_help", char_help_str,
		 "To customize your character and select name/password, press the buttons at the bottom."),
	TEXT_ROW("confirmcreate", confirmcreate_str,
		 "Click done again to create a character with that name and appearance."),
	TEXT_ROW("newcharwarning", newcharwarning_str, "Character creation screen"),
	TEXT_ROW("newcharcusthelp", newcharcusthelp_str, "Click the eye icon below to customize your character."),
	TEXT_ROW("newcharcredhelp", newcharcredhelp_str,
		 "When ready, click \"Done\" to choose your character name and password."),
	TEXT_ROW("newchardonehelp", newchardonehelp_str,
		 "When ready, click \"Done\" to create your character and enter the game."),
	TEXT_ROW("wrongpass", wrongpass_str, "Invalid password!"),
	TEXT_ROW("showpass", showpass_str, "Show password"),
	TEXT_ROW("hidepass", hidepass_str, "Hide password"),
	TEXT_ROW("done", done_str, "Done"),
	TEXT_ROW("back", new_back_str, "Back"),
	TEXT_ROW("a_corv", a_corv_str, "A propos des corvessans"),
	TEXT_ROW("a_tolvar", a_tolvar_str, "A propos des tolvars"),
	TEXT_ROW("a_haut_elfe", a_haut_elfe_str, "A propos des hauts elfes"),
	TEXT_ROW("a_elfe_noir", a_elfe_noir_str, "A propos des elfes noirs"),
	TEXT_ROW("a_dwarf", a_dwarf_str, "About Dwarfs"),
	TEXT_ROW("a_gnome", a_gnome_str, "About Gnomes"),
	TEXT_ROW("a_grundak", a_grundak_str, "About Grundaks"),
	TEXT_ROW("a_vyrathi", a_vyrathi_str, "About Vyrathi"),
	TEXT_ROW("zoom_in_out", zoom_in_out_str, "To zoom in/out: Middle mouse wheel or Page Up/Down"),
	TEXT_ROW("rotate_camera", rotate_camera_str, "To rotate the camera: Middle mouse button or arrow keys"),
};

// The identifiers drop the tt_ of the buffers, which makes them look like those of other tables:
// "stats" is also a console command, and "trade" is also a message in misc help. They remain apart
// because this table is registered with the tooltips group. The buffers are sized one by one,
// mostly 30 bytes, so check the bound before lengthening a tooltip.
const text_row help_tooltips_rows[] = {
	TEXT_ROW("walk", tt_walk, "Walk"),
	TEXT_ROW("sit", tt_sit, "Sit down"),
	TEXT_ROW("stand", tt_stand, "Stand up"),
	TEXT_ROW("look", tt_look, "Look at"),
	TEXT_ROW("use", tt_use, "Use"),
	TEXT_ROW("use_witem", tt_use_witem, "Use with"),
	TEXT_ROW("trade", tt_trade, "Trade"),
	TEXT_ROW("attack", tt_attack, "Attack"),
	TEXT_ROW("invent", tt_invent, "View inventory"),
	TEXT_ROW("spell", tt_spell, "View spell window"),
	TEXT_ROW("manu", tt_manu, "View manufacture window"),
	TEXT_ROW("stats", tt_stats, "View stats"),
	TEXT_ROW("know", tt_know, "View knowledge window"),
	TEXT_ROW("ency", tt_ency, "View encyclopedia window"),
	TEXT_ROW("quest", tt_quest, "View questlog"),
	TEXT_ROW("map", tt_map, "View map"),
	TEXT_ROW("console", tt_console, "View console"),
	TEXT_ROW("buddy", tt_buddy, "View buddy"),
	TEXT_ROW("opts", tt_opts, "View options"),
	TEXT_ROW("music", tt_music, "Musique"),
	TEXT_ROW("quitter", tt_quitter, "Quitter le jeu"),
	TEXT_ROW("help", tt_help, "View help"),
	TEXT_ROW("customize", tt_customize, "Customize your character"),
	TEXT_ROW("name_pass", tt_name_pass, "Choose name and password"),
	TEXT_ROW("info", tt_info, "View notepad/URL window"),
	TEXT_ROW("minimap", tt_minimap, "View Minimap window"),
};

// Holds captions, longer descriptions (the _desc rows) and the three patterns. request_dialog
// takes the name as a plain %s, but logon and logoff take a length and a string, so the calls that
// print them can't be exchanged. The color names are texts only; their order in this table gives
// no color its number.
const text_row help_buddy_rows[] = {
	TEXT_ROW("name", name_str, "Name:"),
	TEXT_ROW("name_desc", name_desc_str, "The name of your buddy"),
	TEXT_ROW("color", color_str, "Color:"),
	TEXT_ROW("color_desc", color_desc_str, "The color you want your buddy to appear in in the list"),
	TEXT_ROW("add", buddy_add_str, "Add buddy"),
	TEXT_ROW("change", change_str, "Change buddy"),
	TEXT_ROW("accept", buddy_accept_str, "Accept buddy"),
	TEXT_ROW("yes", yes_str, "Yes"),
	TEXT_ROW("no", no_str, "No"),
	TEXT_ROW("delete", delete_str, "Delete buddy"),
	TEXT_ROW("delete_desc", delete_desc_str, "Check this to delete the buddy from the list"),
	TEXT_ROW("request_dialog", request_dialog_str,
		 "%s wants to add you to his/her buddy list. Do you wish to allow it?"),
	TEXT_ROW("add_to_list", add_to_list_str, "Add to my buddy list"),
	TEXT_ROW("logon", logon_str, "%.*s has logged on."),
	TEXT_ROW("logoff", logoff_str, "%.*s has logged off."),
	TEXT_ROW("white", white_str, "White"),
	TEXT_ROW("red", red_str, "Red"),
	TEXT_ROW("green", green_str, "Green"),
	TEXT_ROW("blue", blue_str, "Blue"),
	TEXT_ROW("yellow", yellow_str, "Yellow"),
	TEXT_ROW("request", request_str, "Requests"),
};

// A single group serves windows, tabs and buttons alike, so the prefix in the identifier does the
// work that separate groups do elsewhere: w_help and t_help both default to "Help", and w_stats
// and t_stats both to "Statistics", yet each can be translated on its own. Dropping a prefix would
// produce equal identifiers inside one group, and then their order would decide which buffer gets
// the string.
const text_row titles_titles_rows[] = {
	TEXT_ROW("w_note", w_note_str, "Notepad"),
	TEXT_ROW("w_prompt", w_prompt_str, "Prompt"),
	TEXT_ROW("w_stats", w_stats_str, "Statistics"),
	TEXT_ROW("w_sigils", w_sigils_str, "Sigils"),
	TEXT_ROW("w_inv", w_inv_str, "Inventory"),
	TEXT_ROW("w_help", w_help_str, "Help"),
	TEXT_ROW("w_buddy", w_buddy_str, "Buddy"),
	TEXT_ROW("w_config", w_config_str, "Options"),
	TEXT_ROW("w_manu", w_manu_str, "Manufacture"),
	TEXT_ROW("w_astro", w_astro_str, "Astrology"),
	TEXT_ROW("w_principal", w_principal_str, "Valdrune"),
	TEXT_ROW("w_storage", w_storage_str, "Storage"),
	TEXT_ROW("w_storage_vo", w_storage_vo_str, " (view only)"),
	TEXT_ROW("w_trade", w_trade_str, "Trade"),
	TEXT_ROW("w_rules", w_rules_str, "Rules"),
	TEXT_ROW("w_bag", w_bag_str, "Bag"),
	TEXT_ROW("w_design", w_design_str, "Design your character"),
	TEXT_ROW("w_name_pass", w_name_pass_str, "Choose name and password"),
	TEXT_ROW("w_newchar", w_newchar_str, "New Character"),
	TEXT_ROW("w_minimap", w_minimap_str, "Minimap"),
	TEXT_ROW("tab_control", tab_control_str, "Controls"),
	TEXT_ROW("tab_audio", tab_audio_str, "Audio"),
	TEXT_ROW("tab_hud", tab_hud_str, "HUD"),
	TEXT_ROW("tab_server", tab_server_str, "Server"),
	TEXT_ROW("tab_chat", tab_chat_str, "Chat"),
	TEXT_ROW("tab_video", tab_video_str, "Video"),
	TEXT_ROW("tab_gfx", tab_gfx_str, "GFX"),
	TEXT_ROW("tab_camera", tab_camera_str, "Camera"),
	TEXT_ROW("tab_troubleshoot", tab_troubleshoot_str, "Troubleshoot"),
	TEXT_ROW("tab_font", tab_font_str, "Font"),
	TEXT_ROW("t_help", t_help_str, "Help"),
	TEXT_ROW("t_ency", t_ency_str, "Encyclopedia"),
	TEXT_ROW("t_skills", t_skills_str, "Skills"),
	TEXT_ROW("t_rules", t_rules_str, "Rules"),
	TEXT_ROW("t_stats", t_stats_str, "Statistics"),
	TEXT_ROW("t_know", t_know_str, "Knowledge"),
	TEXT_ROW("t_qlog", t_qlog_str, "Quest log"),
	TEXT_ROW("t_kills", t_kills_str, "Counters"),
	TEXT_ROW("t_session", t_session_str, "Session"),
	TEXT_ROW("t_main", t_main_str, "Main"),
	TEXT_ROW("b_okay", b_okay_str, "Okay"),
	TEXT_ROW("b_cancel", b_cancel_str, "Cancel"),
	TEXT_ROW("b_new_cat", b_new_cat_str, "New Category"),
	TEXT_ROW("b_rm_cat", b_rm_cat_str, "Remove Category"),
	TEXT_ROW("b_save", b_save_str, "Save Notes"),
	TEXT_ROW("l_nname", l_nname_str, "Note name"),
	TEXT_ROW("l_cursor_coords", l_cursor_coords_str, "Cursor position"),
	TEXT_ROW("l_mark_filter", l_mark_filter_str, "Mark filter"),
	TEXT_ROW("game_version", game_version_str, "Quorvane Version %d.%d.%d%s"),
	TEXT_ROW("b_send", b_send_str, "Send"),
	TEXT_ROW("item_list_name", item_list_name_str, "Enter list name"),
	TEXT_ROW("item_list_rename", item_list_rename_str, "Enter new name"),
	TEXT_ROW("item_list_preview", item_list_preview_str, "Item lists"),
	TEXT_ROW("item_list_quantity", item_list_quantity_str, "Quantity"),
};

#ifndef MAP_EDITOR
// The counterpart of text_row for entries with two texts. It has no capacity, because the target
// is a whole statstring and its type fixes the sizes. The target points into the shared attributes
// object, so the rows stay valid as long as that object does.
struct stat_row {
	// Generated by STAT_ROW from the name of the member, so renaming a member in the attributes
	// object also renames the key that string files must use.
	const char *id;
	// Receives both the long and the short name in one registration, unlike a text row, which
	// fills a single char buffer.
	statstring *target;
	const char *name;
	// The abbreviated form. It isn't unique: "att" belongs to attaque_nexus and to attack, "def"
	// to defense_nexus and to defense. It can't serve as a key to find a row.
	const char *shortname;
};

// Uses the member name twice, so identifier and target can't drift apart: STAT_ROW(phy,
// "Physique", "phy") becomes { "phy", &attributes.phy, "Physique", "phy" }. The third text matches
// the identifier here only by coincidence; for will it is "wil". A member that doesn't exist is
// caught by the compiler, but two rows with the same member are not.
#define STAT_ROW(field, name, shortname) { #field, &attributes.field, name, shortname }

// Headings for the groups of attributes. They are text rows because these members of the
// attributes object are char arrays, to which sizeof and TEXT_ROW apply; the stat rows below point
// to statstring members of the same object. A member that was a pointer instead of an array would
// compile here but register the size of the pointer as its capacity.
const text_row stats_extra_rows[] = {
	TEXT_ROW("base", attributes.base, "Basic Attributes"),
	TEXT_ROW("cross", attributes.cross, "Cross Attributes"),
	TEXT_ROW("nexus", attributes.nexus, "Nexus"),
	TEXT_ROW("skills", attributes.skills, "Skills"),
	TEXT_ROW("pickpoints", attributes.pickpoints, "Pickpoints"),
};

// The position is the link to sigil_names, so new identifiers belong at the end unless the users
// of the indexes change too. Keep the list as long as SIGIL_NAMES_COUNT: a longer one doesn't
// compile, but a shorter one does, with null pointers in the remaining places that init_spells
// would then pass on as strings. The words also serve as source for the default names, hence the
// lower-case spelling.
const char *const sigil_ids[SIGIL_NAMES_COUNT] = {
	"change", "restore", "space", "increase", "decrease", "temporary", "permanent", "move",
	"local", "global", "fire", "water", "air", "earth", "spirit", "matter", "energy",
	"magic", "destroy", "create", "knowledge", "protection", "remove", "health", "life",
	"death", "chant",
};

// The identifiers are those of the members, which for most of these rows look like the short name.
// They are separate things: will has the identifier "will" and the short name "wil", and inst has
// "ins". Editing a short name is a change of display text, editing the first argument selects
// another member.
const stat_row stats_base_rows[] = {
	STAT_ROW(phy, "Physique", "phy"),
	STAT_ROW(coo, "Coordination", "coo"),
	STAT_ROW(rea, "Reasoning", "rea"),
	STAT_ROW(will, "Will", "wil"),
	STAT_ROW(inst, "Instinct", "ins"),
	STAT_ROW(vit, "Vitality", "vit"),
};

// Derived from the same macro but registered with the cross group. "matter" is also a sigil
// identifier; the two don't meet, since sigils are registered with a group of their own and
// through a different call.
const stat_row stats_cross_rows[] = {
	STAT_ROW(might, "Might", "mig"),
	STAT_ROW(matter, "Matter", "mat"),
	STAT_ROW(tough, "Toughness", "tou"),
	STAT_ROW(charm, "Charm", "cha"),
	STAT_ROW(react, "Reaction", "reac"),
	STAT_ROW(perc, "Perception", "per"),
	STAT_ROW(rat, "Rationality", "rat"),
	STAT_ROW(dext, "Dexterity", "dex"),
	STAT_ROW(eth, "Ethereality", "eth"),
};

// Display names are free to differ from the identifier: carry is shown as "Carry capacity" with
// the short form "Load". A translator has to look for "carry", not for the visible word. The name
// of notoriete ends in an escape, which is harmless because the closing quote ends the escape as
// well.
const stat_row stats_misc_rows[] = {
	STAT_ROW(material, "Material Points", "matp"),
	STAT_ROW(ethereal, "Ethereal Points", "ethp"),
	STAT_ROW(carry, "Carry capacity", "Load"),
	STAT_ROW(food, "Food level", "food"),
	STAT_ROW(notoriete, "Notori\xe9t\xe9", "notoriete"),
	STAT_ROW(religion, "Religion", "relig"),
};

// The members here end in _nexus, and that ending becomes part of the identifier, for example
// "potion_nexus". It keeps them distinct from the skills "potion" and "defense", whose short names
// are the same as the ones used here.
const stat_row stats_nexus_rows[] = {
	STAT_ROW(defense_nexus, "Defense", "def"),
	STAT_ROW(attaque_nexus, "Attaque", "att"),
	STAT_ROW(necro_nexus, "Necro", "nec"),
	STAT_ROW(potion_nexus, "Potion", "pot"),
	STAT_ROW(recolte_nexus, "Recolte", "rec"),
	STAT_ROW(fabrication_nexus, "fabrication", "fab"),
	STAT_ROW(artisanat_nexus, "Artisanant", "art"),
	STAT_ROW(magie_nexus, "Magie", "mag"),
	STAT_ROW(alchimie_nexus, "Aclhimie", "acl"),
	STAT_ROW(ingenierie_nexus, "Ing\xe9nierie", "ing"),
};

// A skill and its nexus are two independent rows without any reference to each other. Translating
// "engineering" therefore leaves ingenierie_nexus with its default, even though both show the same
// word.
const stat_row stats_skills_rows[] = {
	STAT_ROW(attack, "Attack", "att"),
	STAT_ROW(defense, "Defense", "def"),
	STAT_ROW(harvest, "Harvest", "har"),
	STAT_ROW(alch, "Alchemy", "alc"),
	STAT_ROW(magic, "Magic", "mag"),
	STAT_ROW(potion, "Potion", "pot"),
	STAT_ROW(summon, "Summoning", "sum"),
	STAT_ROW(manu, "Manufacturing", "man"),
	STAT_ROW(crafting, "Crafting", "cra"),
	STAT_ROW(engineering, "Ing\xe9nierie", "ing"),
	STAT_ROW(overall, "Overall", "oa"),
};
#endif

// Hands the rows over one at a time from first to last, so the order of a table becomes the order
// within its group. The call takes the default before the capacity, whereas the struct stores the
// capacity first; keep that in mind when you extend either. Nothing is returned, and the rows are
// neither changed nor checked for equal identifiers.
void register_rows(xml_group *group, const text_row *rows, int count)
{
	// A count of 0 does nothing. The count has to come from the array itself, because rows is a
	// plain pointer here and carries no length.
	for (int i = 0; i < count; i++)
		add_xml_identifier(group, rows[i].id, rows[i].buffer, rows[i].default_text, rows[i].capacity);
}

// Pass the name of a table, never a pointer to one, since ROW_COUNT depends on the array type.
// Naming the table once also makes it impossible to pair it with the count of another. As a macro
// it isn't bound to the namespace and remains usable in the init functions below, which can still
// reach register_rows because an unnamed namespace is visible in the rest of the file.
#define REGISTER(group, rows) register_rows(group, rows, ROW_COUNT(rows))

#ifdef MAP_EDITOR
// Texts the editor does not register still hold their defaults for the
// shared modules that print them.
void write_defaults(const text_row *rows, int count)
{
	// The same call as in register_rows, with NULL in place of the group. The identifier travels
	// along but belongs to no group, so equal ones from different tables, such as "toolong" for
	// ignore and filter, do no harm: what matters here is the buffer and its default.
	for (int i = 0; i < count; i++)
		add_xml_identifier(NULL, rows[i].id, rows[i].buffer, rows[i].default_text, rows[i].capacity);
}

// Takes the table alone, without a group, and is defined only for the map editor. It has the same
// condition as REGISTER: the argument must be the array itself.
#define DEFAULTS(rows) write_defaults(rows, ROW_COUNT(rows))
#endif

} // namespace

#ifndef MAP_EDITOR
// Has to run before a string file is applied to the error texts, because it's these calls that
// tell which identifier fills which buffer. There is no guard against a second run; it would pass
// the same rows again, defaults included.
void init_errors()
{
	// The table and the group index are paired by hand here, and every group has the same type, so
	// the compiler can't notice a wrong pairing. A table registered under another index would look
	// for its identifiers in the wrong place.
	REGISTER(&errors[ERRORS_ACTORS], errors_actors_rows);
	REGISTER(&errors[ERRORS_LOAD], errors_load_rows);
	// From here to the long misc table the calls alternate between two groups. Within misc the
	// order is no_walk_sitlock, error, objerr and so on; within load file_write_error comes last.
	// Joining the split tables would keep these two orders but change the overall sequence of
	// registrations.
	REGISTER(&errors[ERRORS_MISC], errors_misc_head_rows);
	REGISTER(&errors[ERRORS_LOAD], errors_load_late_rows);
	REGISTER(&errors[ERRORS_MISC], errors_misc_rows);
	// The map editor registers this same table, so a row added to it appears in both programs. For
	// the other tables the editor only takes over the defaults.
	REGISTER(&errors[ERRORS_PARTICLES], errors_particles_rows);
	REGISTER(&errors[ERRORS_SND], errors_snd_rows);
	REGISTER(&errors[ERRORS_VIDEO], errors_video_rows);
	REGISTER(&errors[ERRORS_RULES], errors_rules_rows);
}

// Covers the console group by group. Five tables stand for five groups, without the splitting used
// for the errors. Translated command words take effect through the last call, so the console
// shouldn't interpret input before this has run.
void init_console()
{
	REGISTER(&console_groups[CONSOLE_IGNORE], console_ignore_rows);
	REGISTER(&console_groups[CONSOLE_FILTER], console_filter_rows);
	REGISTER(&console_groups[CONSOLE_MISC], console_misc_rows);
	REGISTER(&console_groups[CONSOLE_LOADING_MSG], console_loading_msg_rows);
	REGISTER(&console_groups[CONSOLE_CMD], console_cmd_rows);
}

// The indexes select the group, and the identifiers repeat freely between these five tables:
// "accept" occurs in misc and buddy, "help" in afk and tooltips. A row moved from one table to
// another thus needs its translation moved to the other group as well.
void init_help()
{
	REGISTER(&help_groups[HELP_AFK], help_afk_rows);
	REGISTER(&help_groups[HELP_MISC], help_misc_rows);
	REGISTER(&help_groups[HELP_NEW], help_new_rows);
	REGISTER(&help_groups[HELP_TOOLTIPS], help_tooltips_rows);
	REGISTER(&help_groups[HELP_BUDDY], help_buddy_rows);
}

// Needs no table of names, because the defaults are derived from the identifiers. Each pass fills
// one element of sigil_names, so after the loop the identifiers and the names share their indexes.
void init_spells()
{
	// The default name is the identifier with a capital first letter.
	for (int i = 0; i < SIGIL_NAMES_COUNT; i++) {
		// Scratch space for one default, written anew in every pass. sigil_ids points to string
		// literals, which must not be modified, so the capital letter has to be set in a copy.
		char name[DISTRING_NAME_SIZE];
		// sizeof gives the full size of the array because name is declared in this very scope; it
		// would not do so for a char pointer.
		safe_strncpy(name, sigil_ids[i], sizeof(name));
		// Only the letters a to z are converted; an empty name or one that starts with another
		// character stays as it is. For "change" the sum is 'c' - 'a' + 'A', or 2 + 65 = 67, the
		// letter C, and the name becomes "Change". The arithmetic is done in int, hence the cast
		// back to char. No locale is involved, unlike with toupper.
		if (name[0] >= 'a' && name[0] <= 'z')
			name[0] = static_cast<char>(name[0] - 'a' + 'A');
		// The identifier keeps its lower-case form while the name is capitalized, so string files
		// still look up "change". The empty last argument means that a sigil has no description
		// unless a translation brings one.
		add_xml_distringid(sigils_group, sigil_ids[i], &sigil_names[i], name, "");
	}
}

namespace
{

// The twin of register_rows for names with a short form. It needs its own function because the
// target is a statstring and the call takes two defaults instead of a capacity.
void register_stat_rows(xml_group *group, const stat_row *rows, int count)
{
	// Goes forward through the table for the same reason as above: the first of two equal
	// identifiers has to stay the first one in the group.
	for (int i = 0; i < count; i++)
		add_xml_statstringid(group, rows[i].id, rows[i].target, rows[i].name, rows[i].shortname);
}

// Accepts only stat_row tables; a text_row table passed by mistake is rejected by the compiler, as
// the row types aren't related. It stands inside the part for the client, so the editor can't use
// it.
#define REGISTER_STATS(group, rows) register_stat_rows(group, rows, ROW_COUNT(rows))

} // namespace

// Both kinds of rows fill members of the same attributes object, the headings through char arrays
// and the attributes through statstrings. After this call the defaults of the two kinds are in
// place together; code that shows attribute names should run later.
void init_stats()
{
	// The group is passed without an address operator, as titles_group and sigils_group are, while
	// the calls below pick one element of an array and take its address. Follow the form that the
	// declaration of the group requires.
	REGISTER(stats_extra_group, stats_extra_rows);
	// From here on each table goes to the group with the matching index. Mixing up nexus and
	// skills would not be obvious at first sight, because the short names of both largely agree,
	// but none of their identifiers would be found.
	REGISTER_STATS(&stats_groups[STATS_BASE], stats_base_rows);
	REGISTER_STATS(&stats_groups[STATS_CROSS], stats_cross_rows);
	REGISTER_STATS(&stats_groups[STATS_MISC], stats_misc_rows);
	REGISTER_STATS(&stats_groups[STATS_NEXUS], stats_nexus_rows);
	REGISTER_STATS(&stats_groups[STATS_SKILLS], stats_skills_rows);
}

// One call is enough, since titles, tabs and buttons share a group. New captions go into that
// table with a prefix that keeps their identifier unique there.
void init_titles()
{
	REGISTER(titles_group, titles_titles_rows);
}
#else
// In the map editor this single function stands in for the error, console, help and title setup of
// the client. The sets for attributes and sigils have no counterpart: their tables aren't compiled
// here, so this code leaves sigil_names empty.
void init_errors()
{
	// The only texts with a group in this build, and so the only ones here that a string file can
	// reach by group and identifier.
	REGISTER(&errors[ERRORS_PARTICLES], errors_particles_rows);
	// From here on the buffers merely receive their defaults, so that shared code prints English
	// text instead of an empty line. The list is kept by hand: a new table that the client
	// registers also needs a line here, or its buffers stay empty in the editor. A row added to an
	// existing table needs nothing further.
	DEFAULTS(errors_actors_rows);
	DEFAULTS(errors_load_rows);
	DEFAULTS(errors_misc_head_rows);
	DEFAULTS(errors_load_late_rows);
	DEFAULTS(errors_misc_rows);
	DEFAULTS(errors_snd_rows);
	DEFAULTS(errors_video_rows);
	DEFAULTS(errors_rules_rows);
	// These tables belong to init_console in the client. Since the editor has no such function,
	// their defaults are written as part of the error setup.
	DEFAULTS(console_ignore_rows);
	DEFAULTS(console_filter_rows);
	DEFAULTS(console_misc_rows);
	DEFAULTS(console_loading_msg_rows);
	DEFAULTS(console_cmd_rows);
	DEFAULTS(help_afk_rows);
	DEFAULTS(help_misc_rows);
	DEFAULTS(help_new_rows);
	DEFAULTS(help_tooltips_rows);
	DEFAULTS(help_buddy_rows);
	// The titles come last, as in the order of the tables above. With this line, the text tables
	// outside the attributes have all been used, either with a group or for their defaults.
	DEFAULTS(titles_titles_rows);
}
#endif
