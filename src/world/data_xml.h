// Walking the XML data files of the world (sky definitions, weather types):
// names compared without regard to case, attribute values, and the element
// children of a node with entity references walked into as if their content
// stood in their place. The files are parsed without network access and
// without loading external entities. No state; any thread.
#ifndef QV_WORLD_DATA_XML_H
#define QV_WORLD_DATA_XML_H

#include <strings.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace world_xml
{

const int MAX_ENTITY_DEPTH = 8;

// Parses a data file through the registered input callbacks; null when it
// cannot be read or is not well formed.
inline xmlDoc *read_file(const char *file_name)
{
	return xmlReadFile(file_name, NULL, XML_PARSE_NONET);
}

inline const char *name_of(const xmlNode *node)
{
	return reinterpret_cast<const char *>(node->name);
}

inline bool named(const xmlNode *node, const char *name)
{
	return strcasecmp(name_of(node), name) == 0;
}

// The value of an attribute (empty when it has none).
inline const char *attribute_value(const xmlAttr *attr)
{
	if (attr->children && attr->children->content)
		return reinterpret_cast<const char *>(attr->children->content);
	return "";
}

// Calls f for each element child of parent.
template <class F> void for_each_element(const xmlNode *parent, F &&f, int depth = 0)
{
	for (const xmlNode *node = parent->children; node; node = node->next) {
		if (node->type == XML_ENTITY_REF_NODE) {
			if (node->children && depth < MAX_ENTITY_DEPTH)
				for_each_element(node->children, f, depth + 1);
		} else if (node->type == XML_ELEMENT_NODE) {
			f(node);
		}
	}
}

} // namespace world_xml

#endif
