// The encoding conversions and libxml2 node readers of base/asc.h.
#include "base/asc.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <strings.h>

#include <libxml/encoding.h>
#include <libxml/xmlstring.h>

#include "base/qvloggingwrapper.h"

namespace
{

// Whole run: handed out for a missing attribute; callers never free it.
char shared_empty_text[1] = "";

// Compared whole and without regard to case by get_bool_value; any other text, such as "on" or
// "2", reads as 0.
const char *const TRUE_WORDS[] = {"yes", "true", "oui", "vrai", "1"};

// Content of the node's first child, null when it has none.
xmlChar *node_text(const xmlNode *node)
{
	// Only the first child counts: when an element comes first, its null content is returned, even
	// if text follows it. The pointer belongs to the tree and must not be freed.
	return node->children ? node->children->content : NULL;
}

// Value of the first attribute whose name matches case-insensitively; sets
// *found and gives "" for an attribute without text.
const xmlChar *find_property(const xmlNode *node, const char *name, bool *found)
{
	// The value returned is the tree's own text, valid only as long as the node. The
	// case-insensitive match differs from xmlGetProp, which wants the exact name.
	for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
		if (xmlStrcasecmp(attr->name, BAD_CAST name) != 0)
			continue;
		*found = true;
		if (attr->children && attr->children->content)
			return attr->children->content;
		return BAD_CAST "";
	}
	*found = false;
	return NULL;
}

int read_int(const xmlChar *text)
{
	if (!text)
		return 0;
	// Parsing stops at the first byte that is no digit, so "12px" gives 12 and "abc" gives 0.
	return static_cast<int>(strtol(reinterpret_cast<const char *>(text), NULL, 10));
}

float read_float(const xmlChar *text)
{
	if (!text)
		return 0.0f;
	// strtof takes the decimal point of the current locale: where that is a comma, "1.5" reads as
	// 1.
	return strtof(reinterpret_cast<const char *>(text), NULL);
}

} // namespace

char *fromUTF8(const xmlChar *text, int len)
{
	if (len < 0)
		return NULL;
	// ISO-8859-1 never needs more bytes than UTF-8 (C3 A9 becomes E9), so len bytes and a
	// terminator are enough.
	unsigned char *out = static_cast<unsigned char *>(calloc(len + 1, 1));
	if (!out)
		return NULL;
	int out_len = len;
	int in_len = len;
	// Both lengths are replaced: in_len by the bytes consumed, out_len by the bytes written. A
	// character ISO-8859-1 lacks makes the result negative.
	int ret = UTF8Toisolat1(out, &out_len, text, &in_len);
	// A sequence cut at the end stops the conversion short without an error.
	if (ret < 0 || in_len != len) {
		free(out);
		return NULL;
	}
	out[out_len] = '\0';
	return reinterpret_cast<char *>(out);
}

xmlChar *toUTF8(const char *text, int len)
{
	if (len < 0)
		return NULL;
	const unsigned char *in = reinterpret_cast<const unsigned char *>(text);
	// A single-byte character takes at most two bytes in UTF-8. An empty text still asks for one
	// byte, because realloc of size 0 may return null.
	int size = len > 0 ? 2 * len : 1;
	unsigned char *out = NULL;
	int out_len;
	for (;;) {
		unsigned char *grown = static_cast<unsigned char *>(realloc(out, size));
		if (!grown) {
			free(out);
			return NULL;
		}
		out = grown;
		memset(out, 0, size);
		out_len = size;
		int in_len = len;
		if (isolat1ToUTF8(out, &out_len, in, &in_len) < 0) {
			free(out);
			return NULL;
		}
		// If the output space ran out first, the whole text is converted again from its start into
		// a buffer twice as large.
		if (in_len >= len)
			break;
		if (size > INT_MAX / 2) {
			free(out);
			return NULL;
		}
		size *= 2;
	}
	// The output may fill the buffer exactly: one accented letter gives size 2 and out_len 2, so
	// the terminator needs a third byte.
	if (out_len >= size) {
		unsigned char *grown = static_cast<unsigned char *>(realloc(out, size + 1));
		if (!grown) {
			free(out);
			return NULL;
		}
		out = grown;
	}
	out[out_len] = '\0';
	return out;
}

// iconv moves the caller's pointers forward and lowers both counts, which is the only sign of how
// far it came, as the result is 1 in every case. No terminator is written.
int my_UTF8Toisolat1(char **in, size_t *in_len, char **out, size_t *out_len)
{
	iconv_t cd = iconv_open("ISO_8859-1", "UTF-8");
	if (cd == reinterpret_cast<iconv_t>(-1))
		return 1;
	iconv(cd, in, in_len, out, out_len);
	iconv_close(cd);
	return 1;
}

int my_xmlStrncopy(char **dst, const char *utf8, int max_chars)
{
	if (!utf8)
		return -1;
	// Counts characters, not bytes, and each becomes one byte, so n is also the output size.
	// Malformed UTF-8 counts as -1 and ends as an empty text.
	int n = xmlUTF8Strlen(BAD_CAST utf8);
	if (n < 0)
		n = 0;
	if (max_chars > 0 && max_chars < n)
		n = max_chars;

	// Zeroed, so the text ends where a character ISO-8859-1 lacks stopped
	// the conversion.
	char *converted = static_cast<char *>(calloc(n + 1, 1));
	if (!converted)
		return -1;
	// iconv only reads its input, whatever its prototype says.
	char *in = const_cast<char *>(utf8);
	size_t in_len = strlen(utf8);
	char *out = converted;
	// The limit works through the output space: with max_chars 3 and five characters, iconv stops
	// after three bytes.
	size_t out_len = n;
	my_UTF8Toisolat1(&in, &in_len, &out, &out_len);
	converted[n] = '\0';

	// A buffer passed in must hold n + 1 bytes; a null *dst receives the new buffer, which the
	// caller then frees.
	if (*dst) {
		memcpy(*dst, converted, n + 1);
		free(converted);
	} else {
		*dst = converted;
	}
	return n;
}

void get_string_value(char *buf, size_t size, const xmlNode *node)
{
	if (!node)
		LOG_ERROR("Node is null!");
	if (size == 0)
		return;
	const xmlChar *text = node ? node_text(node) : NULL;
	if (!text) {
		buf[0] = '\0';
		return;
	}
	// The bytes are copied as they are, still UTF-8. The early return for size 0 keeps my_strncp's
	// rule that n is at least 1.
	my_strncp(buf, reinterpret_cast<const char *>(text), size);
}

int get_int_value(const xmlNode *node)
{
	if (!node) {
		LOG_ERROR("Node is null!");
		return 0;
	}
	return read_int(node_text(node));
}

float get_float_value(const xmlNode *node)
{
	if (!node) {
		LOG_ERROR("Node is null!");
		return 0.0f;
	}
	return read_float(node_text(node));
}

int get_bool_value(const xmlNode *node)
{
	if (!node) {
		LOG_ERROR("Node is null!");
		return 0;
	}
	char *text = reinterpret_cast<char *>(node_text(node));
	if (!text)
		return 0;
	// Trims the tree's own text in place, so the node stays changed although it is passed as
	// const.
	xmlTrim(text);
	for (const char *word : TRUE_WORDS) {
		if (strcasecmp(text, word) == 0)
			return 1;
	}
	return 0;
}

void get_item_string_value(char *buf, size_t size, const xmlNode *node, const xmlChar *name)
{
	if (!node) {
		LOG_ERROR("Item is null!");
		if (size > 0)
			buf[0] = '\0';
		return;
	}
	for (const xmlNode *child = node->children; child; child = child->next) {
		// White space between elements forms text nodes, which libxml2 names "text"; the type
		// check keeps them from matching an item of that name.
		if (child->type == XML_ELEMENT_NODE && xmlStrcasecmp(child->name, name) == 0) {
			get_string_value(buf, size, child);
			return;
		}
	}
}

int get_int_property(const xmlNode *node, const char *name)
{
	if (!node) {
		LOG_ERROR("Node is null!");
		return 0;
	}
	bool found;
	const xmlChar *value = find_property(node, name, &found);
	// A missing attribute gives -1, while one that is present but empty reads as 0.
	if (!found)
		return -1;
	return read_int(value);
}

char *get_string_property(const xmlNode *node, const char *name)
{
	if (!node) {
		LOG_ERROR("Node is null!");
		return shared_empty_text;
	}
	bool found;
	const xmlChar *value = find_property(node, name, &found);
	if (!found)
		return shared_empty_text;
	// An attribute without text still gives a new, empty buffer for the caller to free, unlike a
	// missing one.
	return fromUTF8(value, xmlStrlen(value));
}

int get_property(const xmlNode *node, const char *name, const char *kind, const dichar *table)
{
	if (!node) {
		LOG_ERROR("Node is null!");
		return 0;
	}
	bool found;
	const xmlChar *value = find_property(node, name, &found);
	if (!found) {
		LOG_ERROR("Unable to find property %s in node %s\n", name, reinterpret_cast<const char *>(node->name));
		return -1;
	}
	return find_description_index(table, reinterpret_cast<const char *>(value), kind);
}

int find_description_index(const dichar *table, const char *text, const char *kind)
{
	// The first matching row wins, and a null table behaves like an empty one.
	for (const dichar *row = table; row && row->name; row++) {
		if (strcasecmp(row->name, text) == 0)
			return row->value;
	}
	LOG_ERROR("Unknown %s \"%s\"\n", kind, text);
	return -1;
}

int xmlGetInt(const xmlNode *node, const char *name)
{
	// xmlGetProp returns a copy, hence the xmlFree. A missing attribute gives 0 here, not the -1
	// of get_int_property.
	xmlChar *value = xmlGetProp(node, BAD_CAST name);
	int result = read_int(value);
	xmlFree(value);
	return result;
}

float xmlGetFloat(const xmlNode *node, const char *name)
{
	xmlChar *value = xmlGetProp(node, BAD_CAST name);
	float result = read_float(value);
	xmlFree(value);
	return result;
}
