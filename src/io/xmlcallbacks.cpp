#include "io/xmlcallbacks.h"

#include <cstring>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>

#include "base/qvloggingwrapper.h"
#include "io/qvfilewrapper.h"

namespace
{

// Names that reach here come from data files too. libxml2's own handlers
// would open a name with a ".." component outside the data tree, or fetch
// a network URL, so such names are claimed and read as a failing input
// instead. Absolute paths and file URLs stay libxml2's: the per-user files
// and libxml2's own catalogue are read that way.
char blocked_input;

bool must_stay_inside(const char *name)
{
	const char *scheme_end = strstr(name, "://");
	bool network_url = scheme_end && strncmp(name, "file://", 7) != 0;
	return network_url || qv_has_parent_component(name);
}

} // namespace

int qv_xml_input_match(const char *name)
{
	if (name && must_stay_inside(name))
		return 1;
	return qv_file_exists_anywhere(name);
}

void *qv_xml_input_open(const char *name)
{
	if (name && must_stay_inside(name)) {
		LOG_ERROR("Refused XML file name '%s'.", name);
		return &blocked_input;
	}
	return qv_open_anywhere(name);
}

int qv_xml_input_read(void *file, char *buffer, int length)
{
	if (file == &blocked_input)
		return -1;
	return static_cast<int>(qv_read(static_cast<qv_file *>(file), length, buffer));
}

int qv_xml_input_close(void *file)
{
	if (file != &blocked_input)
		qv_close(static_cast<qv_file *>(file));
	return 1;
}

void xml_register_qv_input_callbacks()
{
	// libxml2 adds its own handlers only if none are registered yet; they
	// must come first so that names we do not find still reach them.
	xmlInitParser();
	xmlRegisterInputCallbacks(qv_xml_input_match, qv_xml_input_open, qv_xml_input_read, qv_xml_input_close);
}
