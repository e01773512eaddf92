#include "io/xmlcallbacks.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>

#include "io/qvfilewrapper.h"

int qv_xml_input_match(const char *name)
{
	return qv_file_exists_anywhere(name);
}

void *qv_xml_input_open(const char *name)
{
	return qv_open_anywhere(name);
}

int qv_xml_input_read(void *file, char *buffer, int length)
{
	return static_cast<int>(qv_read(static_cast<qv_file *>(file), length, buffer));
}

int qv_xml_input_close(void *file)
{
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
