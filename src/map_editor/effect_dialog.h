// The effect dialog: a GTK dialog beside the editor's SDL window in which
// the map maker picks the kind of ambient effect and its values; every
// change rebuilds the preview of the effect placement, OK confirms it.
// Built on first use and kept for the program's life: its close box and
// OK hide it, and the main loop's GTK pump keeps it alive. Main thread.
#ifndef QV_MAP_EDITOR_EFFECT_DIALOG_H
#define QV_MAP_EDITOR_EFFECT_DIALOG_H

#include <gtk/gtk.h>

// The dialog and its rows (null until built): the kind row, the four
// sliders with their ranges, the base height field.
extern GtkWidget *gtk_effect_win;
extern GtkWidget *gtk_effect_list_box;
extern GtkWidget *gtk_effect_hue_box;
extern GtkWidget *gtk_effect_saturation_box;
extern GtkWidget *gtk_effect_scale_box;
extern GtkWidget *gtk_effect_density_box;
extern GtkWidget *gtk_effect_base_height_box;
extern GtkWidget *gtk_effect_list;
extern GtkWidget *gtk_effect_hue;
extern GtkWidget *gtk_effect_saturation;
extern GtkWidget *gtk_effect_scale;
extern GtkWidget *gtk_effect_density;
extern GtkObject *gtk_effect_hue_obj;
extern GtkObject *gtk_effect_saturation_obj;
extern GtkObject *gtk_effect_scale_obj;
extern GtkObject *gtk_effect_density_obj;
extern GtkWidget *gtk_effect_base_height;

// What the dialog holds: the chosen kind (-1 with none), the four sliders
// (hidden rows too) and the base height field as a whole number.
struct EffectDialogValues {
	int kind;
	float hue;
	float saturation;
	float scale;
	float density;
	int base_height;
};

// Clears the confirmation, builds the dialog on the first call, shows it.
void show_eye_candy_window();
void hide_eye_candy_window();
// Whether the dialog is built and shown.
bool eye_candy_window_shown();
// The dialog's values; false (values untouched) before it is built.
bool read_eye_candy_dialog(EffectDialogValues *values);
// Shows the rows the kind uses (hue and saturation always); nothing
// changes for -1.
void show_eye_candy_rows(int kind);
// The base height field's text as a decimal whole number: its leading
// digits (with a sign), 0 without any ("12.9" gives 12, "abc" 0).
int effect_base_height_of(const char *text);

#endif
