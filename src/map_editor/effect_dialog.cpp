/*
 * Builds one GTK dialog on the first show and turns its controls into plain numbers for the effect
 * placement code. Edits in the list, the sliders and the height field arrive as GTK signals and
 * are passed on through change_eye_candy_effect, while the OK response goes to
 * confirm_eye_candy_effect. In the other direction, read_eye_candy_dialog collects the current
 * values and show_eye_candy_rows hides the rows a kind has no use for. The widget pointers are
 * shared globals that stay null until build_dialog has run, so the entry points that touch them
 * test gtk_effect_win first.
 */
#include "map_editor/effect_dialog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <initializer_list>

#include <gtk/gtk.h>

#include "map_editor/eye_candy_placement.h"

// Doubles as the built flag: code that finds it set uses the other pointers untested, so
// build_dialog has to fill them all.
GtkWidget *gtk_effect_win = nullptr;
GtkWidget *gtk_effect_list_box = nullptr;
GtkWidget *gtk_effect_hue_box = nullptr;
GtkWidget *gtk_effect_saturation_box = nullptr;
GtkWidget *gtk_effect_scale_box = nullptr;
GtkWidget *gtk_effect_density_box = nullptr;
GtkWidget *gtk_effect_base_height_box = nullptr;
GtkWidget *gtk_effect_list = nullptr;
GtkWidget *gtk_effect_hue = nullptr;
GtkWidget *gtk_effect_saturation = nullptr;
GtkWidget *gtk_effect_scale = nullptr;
GtkWidget *gtk_effect_density = nullptr;
GtkObject *gtk_effect_hue_obj = nullptr;
GtkObject *gtk_effect_saturation_obj = nullptr;
GtkObject *gtk_effect_scale_obj = nullptr;
GtkObject *gtk_effect_density_obj = nullptr;
GtkWidget *gtk_effect_base_height = nullptr;

namespace
{

// Every text GTK shows is UTF-8: these are plain ASCII.
const char TITLE[] = "Select eye candy effect";
// The order is significant: a name's position is the kind number the combo box reports and
// show_eye_candy_rows tests. Fountain is 3 and Waterfall 13, the two kinds with a base height, so
// a name inserted in the middle would shift the rows of those after it.
const char *const KIND_NAMES[] = {"Fire", "Cloud/Fog", "Fireflies", "Fountain", "Torch", "Magic Protection",
	"Shield", "Magic Immunity", "Poison", "Smoke", "Teleporter", "Leaves", "Flower Petals", "Waterfall", "Bees",
	"Portal", "Candle"};
const int LABEL_WIDTH = 85;
const int FIELD_WIDTH = 220;
const int ROW_SPACING = 10;
const int BASE_HEIGHT_CHARACTERS = 30;

// A slider's range: its value, bounds, steps and page size; the usable top
// is the upper bound less the page size.
struct slider_range {
	double value, lower, upper, step, page, page_size;
	int digits;
};
// The usable top is 1.01 - 0.01 = 1.00.
const slider_range HUE_RANGE = {0, 0, 1.01, 0.01, 0.01, 0.01, 2};
const slider_range SATURATION_RANGE = {1, 0, 16.01, 0.01, 0.01, 0.01, 2};
// Shared by scale and density. The lower bound of 0.01 keeps both above zero, and the usable top
// is 20.00.
const slider_range SIZE_RANGE = {1, 0.01, 20.01, 0.02, 1, 0.01, 1};

void changed(GtkWidget *, gpointer)
{
	change_eye_candy_effect();
}

// Separate from changed because an adjustment's signal passes the GtkAdjustment, not a widget, as
// its first argument.
void adjusted(GtkAdjustment *, gpointer)
{
	change_eye_candy_effect();
}

// OK confirms; the response GTK sends for the close box does not (the
// close box only hides the dialog).
void answered(GtkDialog *, gint response, gpointer)
{
	if (response == GTK_RESPONSE_ACCEPT)
		confirm_eye_candy_effect();
}

// The close box hides the dialog: it is kept for the next use.
gboolean closing(GtkWidget *widget, GdkEvent *, gpointer)
{
	gtk_widget_hide(widget);
	// TRUE stops GTK's default handling, which would destroy the window and leave the global
	// pointers dangling.
	return TRUE;
}

GtkWidget *new_row(GtkWidget *content)
{
	GtkWidget *row = gtk_hbox_new(FALSE, ROW_SPACING);
	gtk_box_pack_start(GTK_BOX(content), row, TRUE, TRUE, 0);
	return row;
}

void add_label(GtkWidget *row, const char *text)
{
	GtkWidget *label = gtk_label_new(text);
	gtk_misc_set_alignment(GTK_MISC(label), 0, 0);
	// The labels line up at LABEL_WIDTH; a longer text keeps its width.
	GtkRequisition natural;
	// The natural width has to be asked for before a size is set, since afterwards the request
	// would report the set size. A natural width of 60 becomes 85, one of 130 stays 130; -1 leaves
	// the height to GTK.
	gtk_widget_size_request(label, &natural);
	gtk_widget_set_size_request(label, std::max(LABEL_WIDTH, natural.width), -1);
	gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
}

// Hands back three things: the row, to show or hide, and through the pointers the adjustment,
// which holds the value, and the slider. The slider takes a reference to the adjustment, so it
// lives as long as the slider does.
GtkWidget *slider_row(GtkWidget *content, const char *label, const slider_range &r, GtkObject **range,
	GtkWidget **slider)
{
	GtkWidget *row = new_row(content);
	add_label(row, label);
	*range = gtk_adjustment_new(r.value, r.lower, r.upper, r.step, r.page, r.page_size);
	*slider = gtk_hscale_new(GTK_ADJUSTMENT(*range));
	gtk_scale_set_digits(GTK_SCALE(*slider), r.digits);
	gtk_widget_set_size_request(*slider, FIELD_WIDTH, -1);
	gtk_box_pack_start(GTK_BOX(row), *slider, TRUE, TRUE, 0);
	g_signal_connect(*range, "value_changed", G_CALLBACK(adjusted), nullptr);
	return row;
}

// Each control gets its first content before its signal is connected, so building the dialog does
// not call change_eye_candy_effect. No list entry is made active, so the kind reads -1 until the
// user picks one.
void build_dialog()
{
	gtk_effect_win = gtk_dialog_new_with_buttons(TITLE, nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, "gtk-ok",
		GTK_RESPONSE_ACCEPT, nullptr);
	GtkWidget *content = GTK_DIALOG(gtk_effect_win)->vbox;

	gtk_effect_list_box = new_row(content);
	gtk_effect_list = gtk_combo_box_new_text();
	for (const char *name : KIND_NAMES)
		gtk_combo_box_append_text(GTK_COMBO_BOX(gtk_effect_list), name);
	gtk_box_pack_start(GTK_BOX(gtk_effect_list_box), gtk_effect_list, TRUE, TRUE, 0);
	add_label(gtk_effect_list_box, "Select your effect:");
	g_signal_connect(gtk_effect_list, "changed", G_CALLBACK(changed), nullptr);

	gtk_effect_hue_box = slider_row(content, "Hue:", HUE_RANGE, &gtk_effect_hue_obj, &gtk_effect_hue);
	gtk_effect_saturation_box =
		slider_row(content, "Saturation:", SATURATION_RANGE, &gtk_effect_saturation_obj, &gtk_effect_saturation);
	gtk_effect_scale_box = slider_row(content, "Scale:", SIZE_RANGE, &gtk_effect_scale_obj, &gtk_effect_scale);
	gtk_effect_density_box =
		slider_row(content, "Density:", SIZE_RANGE, &gtk_effect_density_obj, &gtk_effect_density);

	gtk_effect_base_height_box = new_row(content);
	add_label(gtk_effect_base_height_box, "Base Height:");
	gtk_effect_base_height = gtk_entry_new();
	gtk_entry_set_max_length(GTK_ENTRY(gtk_effect_base_height), BASE_HEIGHT_CHARACTERS);
	gtk_entry_set_text(GTK_ENTRY(gtk_effect_base_height), "0.0");
	gtk_widget_set_size_request(gtk_effect_base_height, FIELD_WIDTH, -1);
	gtk_box_pack_start(GTK_BOX(gtk_effect_base_height_box), gtk_effect_base_height, TRUE, TRUE, 0);
	g_signal_connect(gtk_effect_base_height, "changed", G_CALLBACK(changed), nullptr);

	g_signal_connect(gtk_effect_win, "response", G_CALLBACK(answered), nullptr);
	g_signal_connect(gtk_effect_win, "delete_event", G_CALLBACK(closing), nullptr);

	// Showing the content marks the widgets inside the rows visible too, so later a row's box
	// alone needs showing or hiding. The window itself stays hidden, and only the effect list is
	// left visible until a kind is chosen.
	gtk_widget_show_all(content);
	for (GtkWidget *row : {gtk_effect_hue_box, gtk_effect_saturation_box, gtk_effect_scale_box,
		     gtk_effect_density_box, gtk_effect_base_height_box})
		gtk_widget_hide(row);
}

void show_row(GtkWidget *row, bool shown)
{
	if (shown)
		gtk_widget_show(row);
	else
		gtk_widget_hide(row);
}

bool kind_in(int kind, std::initializer_list<int> kinds)
{
	for (int k : kinds)
		if (k == kind)
			return true;
	return false;
}

} // namespace

void show_eye_candy_window()
{
	// An OK from an earlier use must not count for this one.
	eye_candy_confirmed = 0;
	if (!gtk_effect_win)
		build_dialog();
	else
		gtk_window_set_title(GTK_WINDOW(gtk_effect_win), TITLE);
	gtk_widget_show(gtk_effect_win);
	eye_candy_initialized = 1;
}

void hide_eye_candy_window()
{
	if (gtk_effect_win)
		gtk_widget_hide(gtk_effect_win);
}

bool eye_candy_window_shown()
{
	// The null test comes first because the macro reads the widget's flags.
	return gtk_effect_win && GTK_WIDGET_VISIBLE(gtk_effect_win);
}

bool read_eye_candy_dialog(EffectDialogValues *values)
{
	if (!gtk_effect_win)
		return false;
	values->kind = gtk_combo_box_get_active(GTK_COMBO_BOX(gtk_effect_list));
	values->hue = static_cast<float>(gtk_adjustment_get_value(GTK_ADJUSTMENT(gtk_effect_hue_obj)));
	values->saturation = static_cast<float>(gtk_adjustment_get_value(GTK_ADJUSTMENT(gtk_effect_saturation_obj)));
	values->scale = static_cast<float>(gtk_adjustment_get_value(GTK_ADJUSTMENT(gtk_effect_scale_obj)));
	values->density = static_cast<float>(gtk_adjustment_get_value(GTK_ADJUSTMENT(gtk_effect_density_obj)));
	// The text belongs to the entry, so it is parsed at once and not kept.
	values->base_height = effect_base_height_of(gtk_entry_get_text(GTK_ENTRY(gtk_effect_base_height)));
	return true;
}

void show_eye_candy_rows(int kind)
{
	if (!gtk_effect_win || kind < 0)
		return;
	show_row(gtk_effect_hue_box, true);
	show_row(gtk_effect_saturation_box, true);
	// The numbers are positions in KIND_NAMES. Kind 1 gets density but no scale, kind 3 scale and
	// base height but no density.
	show_row(gtk_effect_scale_box, kind_in(kind, {0, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16}));
	show_row(gtk_effect_density_box, kind_in(kind, {1, 2, 9, 11, 12, 14}));
	show_row(gtk_effect_base_height_box, kind_in(kind, {3, 13}));
}

int effect_base_height_of(const char *text)
{
	if (!text)
		return 0;
	// The cast matters for bytes above 127: isspace and isdigit are undefined for negative values
	// other than EOF.
	while (std::isspace(static_cast<unsigned char>(*text)))
		text++;
	const bool negative = *text == '-';
	if (*text == '-' || *text == '+')
		text++;
	long long value = 0;
	// Capping after each digit keeps the next multiplication within long long however many digits
	// follow. "-99999999999" ends as -2147483647, and "-12.9" stops at the point and gives -12.
	for (; std::isdigit(static_cast<unsigned char>(*text)); text++)
		value = std::min<long long>(value * 10 + (*text - '0'), INT_MAX);
	return static_cast<int>(negative ? -value : value);
}
