// libxml2 reads files by name through the file system (io/qvfilewrapper.h):
// a name the search finds (per-server folder first) is opened there; any
// other falls through to libxml2's own handlers, except names with a ".."
// component or a network URL, which fail to parse. Registered once at start-up
// from the main thread; the callbacks run on whichever thread parses.
#ifndef QV_IO_XMLCALLBACKS_H
#define QV_IO_XMLCALLBACKS_H

void xml_register_qv_input_callbacks();

int qv_xml_input_match(const char *name);
void *qv_xml_input_open(const char *name);
// -1 once nothing remains, which libxml2 takes as the end of the input.
int qv_xml_input_read(void *file, char *buffer, int length);
int qv_xml_input_close(void *file);

#endif
