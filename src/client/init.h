// The client's start-up: init_stuff brings every subsystem up in its fixed
// order between the opening of the log and the main loop. The data folder
// and the server profile come before the ini file (which lives in the
// profile's folder), the ini file before the video mode, SDL before anything
// that touches GL, the root windows before the loading window, the loading
// window before the slow loaders, and the rules decision last.
//
// From the loading window on, each step shows its text and its share of the
// progress bar (loading_steps, 100 % in all) before it works. A failed ini
// file, font data, SDL video or timer start, or server list ends the
// program with code 1, a failed network start with code 2, missing rules
// with code 3; every other loader logs its own errors and the start-up goes
// on with what it could read. Main thread only, before any other thread but
// SDL's timer thread exists.
#ifndef QV_CLIENT_INIT_H
#define QV_CLIENT_INIT_H

// One step of the loading window: its text (translated, or a fixed one)
// and its share of the progress bar, in percent.
struct loading_step {
	const char *text;
	int percent;
	void (*work)();
};
extern const loading_step loading_steps[];
extern const int loading_step_count;

// Runs the whole start-up; ends the process with its exit code on the
// fatal errors above.
void init_stuff();
// The ini file of the profile's folder and the language; ends the process
// with code 1 when the ini file cannot be read.
void read_config();
// Reads "knowledge.lst" of the language folder into the knowledge list.
void load_knowledge_list();
// The login window's two textures.
void load_login_textures();
// After load_font_textures: every font with a texture becomes a choice of
// the chat and name font options.
void add_font_choices();

#endif
