/*
 * Wraps libxml2's tree and reader calls so that failures leave as exceptions. The tree functions
 * share one search that passes over text and comments to the next element. The reader functions
 * turn libxml2's result codes into exceptions, and the white-space skipping is built on the single
 * step.
 */
#include "xml/xmlhelper.h"

#include <locale>
#include <sstream>

namespace quorvane
{

// The given node itself counts, so callers pass the first candidate: a child list or the next
// sibling. Null is accepted and returned.
static xmlNodePtr first_element_from(xmlNodePtr node)
{
	while (node != nullptr && node->type != XML_ELEMENT_NODE)
		node = node->next;
	return node;
}

xmlNodePtr get_node_element_children(const xmlNodePtr node)
{
	if (node == nullptr)
		EXTENDED_EXCEPTION(item_not_found, "Node is zero");
	return first_element_from(node->children);
}

xmlNodePtr get_next_element_node(const xmlNodePtr node)
{
	if (node == nullptr)
		EXTENDED_EXCEPTION(item_not_found, "Node is zero");
	return first_element_from(node->next);
}

std::string get_node_name(const xmlNodePtr node)
{
	if (node == nullptr)
		EXTENDED_EXCEPTION(item_not_found, "Node is zero");
	// Some node kinds (a document, for one) carry no name.
	if (node->name == nullptr)
		return std::string();
	return reinterpret_cast<const char *>(node->name);
}

bool node_name_equals(const xmlNodePtr node, const std::string &name)
{
	if (node == nullptr)
		return false;
	return get_node_name(node) == name;
}

namespace detail
{

std::string get_node_content(const xmlNodePtr node)
{
	std::string content;
	xmlChar *text = xmlNodeGetContent(node);
	if (text == nullptr)
		return content;
	// libxml2 allocates the text, so it is copied before being released with xmlFree.
	content = reinterpret_cast<const char *>(text);
	xmlFree(text);
	return content;
}

void convert_node_content(const std::string &content, std::string &value)
{
	value = content;
}

void convert_node_content(const std::string &content, std::uint32_t &value)
{
	std::istringstream str(content);
	// The classic locale keeps a global locale's digit grouping from changing the number read.
	str.imbue(std::locale::classic());
	value = 0;
	str >> value;
}

} // namespace detail

void reader_read_helper(xmlTextReaderPtr reader)
{
	if (reader == nullptr)
		EXTENDED_EXCEPTION(internal_error, "Reader is zero");

	int result = xmlTextReaderRead(reader);
	if (result == 1)
		return;
	if (result == 0)
		EXTENDED_EXCEPTION(item_not_found, "Nothing to parse any more");
	EXTENDED_EXCEPTION(io_error, "XML parser error");
}

void reader_read(xmlTextReaderPtr reader, bool skip_white_space)
{
	reader_read_helper(reader);
	if (!skip_white_space)
		return;
	// If the document ends during the skipping, the step raises item_not_found.
	while (xmlTextReaderNodeType(reader) == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)
		reader_read_helper(reader);
}

bool reader_read_next(xmlTextReaderPtr reader)
{
	int result = xmlTextReaderNext(reader);
	if (result < 0)
		EXTENDED_EXCEPTION(io_error, "XML parser error");
	return result == 1;
}

bool reader_name_equals(xmlTextReaderPtr reader, const std::string &name)
{
	if (reader == nullptr)
		return false;
	// This name includes any namespace prefix, unlike get_node_name. It is null without a current
	// node, which xmlStrcmp treats as unequal to a string.
	const xmlChar *current = xmlTextReaderConstName(reader);
	return xmlStrcmp(reinterpret_cast<const xmlChar *>(name.c_str()), current) == 0;
}

} // namespace quorvane
