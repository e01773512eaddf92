// The client's option catalogue: every user setting of the game, registered
// once into the option table (config/qvconfig.h) in a fixed order. That
// order is the order of the widgets on each options-window tab, the order
// in which new options are appended to the ini file, and it decides which
// option a name matches first (gx_adjust and gy_adjust share the short name
// "gxa", so "-gxa" sets gx_adjust). Each option's variable belongs to the
// module that uses it; the catalogue only binds it.
//
// The program's main routine calls init_vars before the ini file and the
// command line are read. Client only (the map editor registers its own
// options); main thread.
#ifndef QV_CONFIG_OPTIONS_CATALOGUE_H
#define QV_CONFIG_OPTIONS_CATALOGUE_H

// The options-window tabs, in the window's order; an option's `tab` field.
enum option_tab {
	TAB_CONTROL = 0,
	TAB_HUD,
	TAB_CHAT,
	TAB_FONT,
	TAB_SERVER,
	TAB_AUDIO,
	TAB_VIDEO,
	TAB_GFX,
	TAB_CAMERA,
	TAB_TROUBLESHOOT,
	OPTION_TAB_COUNT
};

// Registers every option of the client with its default, then appends the
// choices known only at run time: the video modes of the mode table and the
// antialiasing modes the machine supports (init_fsaa_modes must have run).
// The fonts add their own names to chat_font and name_font when they load.
void init_vars();

#endif
