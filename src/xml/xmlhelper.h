// Small readers over libxml2 that raise quorvane::ExtendedException instead
// of returning error values: walking element nodes of a tree the caller owns,
// node names, typed node contents, and stepping a text reader the caller
// owns. No state, nothing logged: the handler that catches reports it.
// A missing child or sibling is no error (null); a null node is.
// Client only; main thread.
#ifndef QV_XML_XMLHELPER_H
#define QV_XML_XMLHELPER_H

#include <cstdint>
#include <string>

#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include "exceptions/extendedexception.h"

namespace quorvane
{

// First element child of node, or null.
xmlNodePtr get_node_element_children(const xmlNodePtr node);
// First element among the siblings after node, or null.
xmlNodePtr get_next_element_node(const xmlNodePtr node);
// An element's local name, without namespace prefix.
std::string get_node_name(const xmlNodePtr node);
// False for a null node; never raises.
bool node_name_equals(const xmlNodePtr node, const std::string &name);

// Helpers of get_value_from_node, which alone calls them.
namespace detail
{

// The node's text content as libxml2 computes it; none gives "".
std::string get_node_content(const xmlNodePtr node);
// The string keeps the content exactly (UTF-8, blanks kept); the number is the
// leading unsigned number in the C locale, the rest of the text ignored, and
// content without a number gives 0.
void convert_node_content(const std::string &content, std::string &value);
void convert_node_content(const std::string &content, std::uint32_t &value);

} // namespace detail

// The node's text content (for an element, the text of its whole subtree)
// as T: std::string or std::uint32_t.
template <typename T>
T get_value_from_node(const xmlNodePtr node)
{
	if (node == nullptr)
		EXTENDED_EXCEPTION(item_not_found, "Node is zero");

	T value{};
	detail::convert_node_content(detail::get_node_content(node), value);
	return value;
}

// One step of the reader. Raises internal_error for a null reader,
// item_not_found when the document is exhausted, io_error on a parse error.
void reader_read_helper(xmlTextReaderPtr reader);
// As reader_read_helper; with skip_white_space also steps over significant
// white space (plain white space stops it).
void reader_read(xmlTextReaderPtr reader, bool skip_white_space);
// Skips past the current node's subtree to its next sibling: false at the end
// of the document, io_error on a parse error (a null reader included).
bool reader_read_next(xmlTextReaderPtr reader);
// False for a null reader or a reader without a current node.
bool reader_name_equals(xmlTextReaderPtr reader, const std::string &name);

} // namespace quorvane

#endif
