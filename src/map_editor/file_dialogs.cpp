#include "map_editor/file_dialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/checked_lock.h"
#include "base/qvloggingwrapper.h"
#include "io/qvpathwrapper.h"
#include "map_editor/effect_dialog.h"
#include "map_editor/interface.h"
#include "map_editor/main.h"
#include "map_editor/map_io.h"
#include "map_editor/objects_2d.h"
#include "map_editor/objects_3d.h"
#include "map_editor/particles_window.h"
#include "platform/file_chooser.h"
#include "world/particle_defs.h"
#include "world/particles.h"

char *selected_file = nullptr;

namespace
{

const file_chooser_filter q3d_filters[] = {
	{"Custom q3d (*.q3d)", "*.q3d"},
	{"Compressed q3d (*.q3d.gz)", "*.q3d.gz"},
};
const file_chooser_filter obj_2d_filters[] = {{"2D Object (*.2d0)", "*.2d0"}};
const file_chooser_filter particle_filters[] = {{"Particle File (*.part)", "*.part"}};
const file_chooser_filter map_filters[] = {
	{"Carte Compress\xe9" "e (*.qvm.gz)", "*.qvm.gz"},
	{"Carte Normale(*.qvm)", "*.qvm"},
};
// Opening starts with every map the client reads, compressed or not.
const file_chooser_filter map_open_filters[] = {
	{"Cartes (*.qvm, *.qvm.gz)", "*.qvm;*.qvm.gz"},
	map_filters[0],
	map_filters[1],
};
const int PARTICLE_NAME_SIZE = sizeof(particle_def::file_name);
const int PATH_TEXT_SIZE = 4096;

template <int N>
std::string choose(file_chooser_kind kind, const file_chooser_filter (&filters)[N], const char *folder,
	const char *extension, std::string (*written_name)(const std::string &) = nullptr)
{
	const std::string start = std::string(exec_path) + "/" + folder + "/";
	return choose_file(kind, filters, N, start.c_str(), extension, written_name);
}

void strip_gz(char *path)
{
	const size_t length = strlen(path);
	if (length >= 3 && strcmp(path + length - 3, ".gz") == 0)
		path[length - 3] = '\0';
}

void place_3d_object(const char *name)
{
	selected_3d_object = add_q3d(name, scene_mouse_x, scene_mouse_y, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0.0f, 0.0f, 0.0f);
	cur_tool = TOOL_SELECT;
}

void place_2d_object(const char *name)
{
	selected_2d_object = add_2d_obj(name, scene_mouse_x, scene_mouse_y, 0.001f, 0.0f, 0.0f, 0.0f);
	cur_tool = TOOL_SELECT;
}

// A system placed by hand lives until it is deleted.
void place_particle_system(const char *name, int forever)
{
	const int slot = add_particle_sys(name, scene_mouse_x, scene_mouse_y, 0.0f);
	selected_particles_object = slot >= 0 ? slot : -1;
	cur_tool = TOOL_SELECT;
	if (slot >= 0 && forever) {
		CHECKED_LOCK(particles_list_mutex);
		if (particles_list[slot])
			particles_list[slot]->ttl = -1;
		CHECKED_UNLOCK(particles_list_mutex);
	}
}

// A refusal told in a box, and kept in the log as the map maker read it;
// the files it names (put in with file_name_as_latin1) are shown in the
// box from their own bytes.
void tell_refusal(const char *text, const std::vector<std::string> &file_names)
{
	LOG_INFO("Shown: %s", text);
	show_error_message_naming(text, file_names);
}

// A refusal of map_io, whose text names the file with the bytes it was
// given (the file system's): the log gets the name in ISO-8859-1, as the
// rest.
void tell_map_refusal(const char *file_name)
{
	std::string text = map_io_failure();
	const size_t at = text.find(file_name);
	if (at != std::string::npos)
		text.replace(at, strlen(file_name), file_name_as_latin1(file_name));
	tell_refusal(text.c_str(), {file_name});
}

// Writes the edited definition under that name; refused or failed, the
// map maker is told why, as for a map, and the old file stays.
int write_particle_def(const char *name)
{
	char text[2 * PATH_TEXT_SIZE];
	if (strlen(name) >= static_cast<size_t>(PARTICLE_NAME_SIZE)) {
		LOG_ERROR("Particle file name too long: %s", name);
		snprintf(text, sizeof(text), "Nom de fichier trop long (%d caract\xe8res au plus) : %s",
			PARTICLE_NAME_SIZE - 1, file_name_as_latin1(name).c_str());
		tell_refusal(text, {name});
		return 0;
	}
	snprintf(def.file_name, sizeof(def.file_name), "%s", name);
	errno = 0;
	if (save_particle_def(&def))
		return 1;
	const int code = errno;
	snprintf(text, sizeof(text), "Impossible d'\xe9" "crire le fichier %s : %s", file_name_as_latin1(name).c_str(),
		code ? french_reason(code) : "erreur d'\xe9" "criture");
	tell_refusal(text, {name});
	return 0;
}

// The offered chooser's file with the data folder's prefix made ".".
std::string relative_to_datadir(const char *file)
{
	const size_t length = strlen(datadir);
	if (length == 0 || strncmp(file, datadir, length) != 0)
		return file;
	std::string relative = ".";
	if (datadir[length - 1] == '/')
		relative += '/';
	return relative + (file + length);
}

bool inside_editor_folder(const std::string &chosen)
{
	const size_t base = strlen(exec_path);
	const char after = chosen.c_str()[std::min(base, chosen.size())];
	return chosen.compare(0, base, exec_path) == 0 && (after == '/' || after == '\\' || !after);
}

// The chosen file relative to the editor's folder; refused (outside it,
// too long), the map maker is told why.
bool relative_path(const std::string &chosen, char *out, int size)
{
	if (get_proper_path(chosen.c_str(), exec_path, out, size))
		return true;
	const bool inside = inside_editor_folder(chosen);
	char text[2 * PATH_TEXT_SIZE];
	const std::string shown = file_name_as_latin1(chosen.c_str());
	if (inside)
		snprintf(text, sizeof(text), "Nom de fichier trop long (%d caract\xe8res au plus) : %s", size - 1,
			shown.c_str());
	else
		snprintf(text, sizeof(text), "Le fichier %s n'est pas dans le dossier de l'\xe9" "diteur (%s)",
			shown.c_str(), file_name_as_latin1(exec_path).c_str());
	tell_refusal(text, {chosen, exec_path});
	return false;
}

// The file a particle save really writes for the chosen one (the name is
// lower-cased on the way): the chooser asks before replacing it as well.
std::string particle_file_written(const std::string &chosen)
{
	char relative[RELATIVE_PATH_SIZE];
	if (!inside_editor_folder(chosen) || !get_proper_path(chosen.c_str(), exec_path, relative, sizeof(relative)))
		return chosen;
	return particle_def_save_path(relative);
}

} // namespace

int get_proper_path(const char *chosen, const char *base, char *out, int size)
{
	const size_t base_length = strlen(base);
	const char after = chosen[base_length];
	// The base must be a whole folder of the path, not a prefix of a
	// sibling's name.
	if (strncmp(chosen, base, base_length) != 0 || (base_length > 0 && after != '/' && after != '\\' && after)) {
		LOG_ERROR("Unable to strip off relative path!");
		return 0;
	}
	std::string relative = ".";
	if (after != '/' && after != '\\')
		relative += '/';
	for (const char *p = chosen + base_length; *p; p++)
		relative += *p == '\\' ? '/' : *p;
	if (relative.size() >= static_cast<size_t>(size)) {
		LOG_ERROR("buffer for proper path too small!");
		return 0;
	}
	memcpy(out, relative.c_str(), relative.size() + 1);
	return 1;
}

void open_3d_obj()
{
	const std::string chosen = choose(CHOOSE_OPEN, q3d_filters, "3dobjects", "q3d");
	char relative[RELATIVE_PATH_SIZE];
	if (chosen.empty() || !relative_path(chosen, relative, sizeof(relative)))
		return;
	strip_gz(relative);
	place_3d_object(relative);
}

void open_2d_obj()
{
	const std::string chosen = choose(CHOOSE_OPEN, obj_2d_filters, "2dobjects", "2d0");
	char relative[RELATIVE_PATH_SIZE];
	if (chosen.empty() || !relative_path(chosen, relative, sizeof(relative)))
		return;
	place_2d_object(relative);
}

void open_particles_obj()
{
	const std::string chosen = choose(CHOOSE_OPEN, particle_filters, "particles", "part");
	char relative[RELATIVE_PATH_SIZE];
	if (chosen.empty() || !relative_path(chosen, relative, sizeof(relative)))
		return;
	place_particle_system(relative, 1);
}

void open_map_file()
{
	const std::string chosen = choose(CHOOSE_OPEN, map_open_filters, "maps", "qvm");
	char relative[MAP_OPEN_PATH_SIZE];
	if (chosen.empty() || !relative_path(chosen, relative, sizeof(relative)))
		return;
	if (!load_map(relative))
		tell_map_refusal(relative);
}

int save_map_file()
{
	const std::string chosen = choose(CHOOSE_SAVE, map_filters, "maps", "qvm.gz");
	char relative[RELATIVE_PATH_SIZE];
	if (chosen.empty() || !relative_path(chosen, relative, sizeof(relative)))
		return 0;
	if (save_map(relative))
		return 1;
	tell_map_refusal(relative);
	return 0;
}

int save_particle_def_file()
{
	const std::string chosen = choose(CHOOSE_SAVE, particle_filters, "particles", "part", particle_file_written);
	char relative[RELATIVE_PATH_SIZE];
	if (chosen.empty() || !relative_path(chosen, relative, sizeof(relative)))
		return 0;
	return write_particle_def(relative);
}

void open_eye_candy_obj()
{
	show_eye_candy_window();
}

void open_3d_obj_continued()
{
	if (!selected_file)
		return;
	std::string name = relative_to_datadir(selected_file);
	if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".gz") == 0)
		name.resize(name.size() - 3);
	place_3d_object(name.c_str());
	cur_mode = MODE_3D;
}

void open_2d_obj_continued()
{
	if (!selected_file)
		return;
	place_2d_object(relative_to_datadir(selected_file).c_str());
	cur_mode = MODE_2D;
}

void open_particles_obj_continued()
{
	if (!selected_file)
		return;
	place_particle_system(relative_to_datadir(selected_file).c_str(), 0);
	cur_mode = MODE_PARTICLES;
}

void open_map_file_continued()
{
	if (selected_file && !load_map(selected_file))
		tell_map_refusal(selected_file);
	cur_mode = MODE_3D;
}

int save_map_file_continued()
{
	if (!selected_file)
		return 0;
	if (save_map(selected_file))
		return 1;
	tell_map_refusal(selected_file);
	return 0;
}

void save_particle_def_file_continued()
{
	// Named from the data folder, as the opens are: the writer lower-cases
	// the name it is given, and the folders above the data folder are not
	// the game's to rename.
	if (selected_file)
		write_particle_def(relative_to_datadir(selected_file).c_str());
}

const char *open_eye_candy_obj_continued()
{
	if (selected_file) {
		cur_tool = TOOL_SELECT;
		cur_mode = MODE_EYE_CANDY;
	}
	return selected_file;
}
