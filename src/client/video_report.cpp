/*
 * Collects what the OpenGL driver can do and sends it to the server as one fixed-size message.
 * send_video_info drives it: parse_extentions turns the XML entries into flag bits,
 * build_video_report packs them with the codes and limits, and the result goes out through the
 * shared server socket. It needs a current GL context, as the strings and limits are queried on
 * the spot.
 */
#include "client/video_report.h"

#include <cctype>
#include <cstring>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>
#include <libxml/parser.h>

#include "base/asc.h"
#include "base/qvloggingwrapper.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "exceptions/extendedexception.h"
#include "io/qvfilewrapper.h"

namespace
{

const char extentions_file[] = "extentions.xml";

// The index in this table, as in version_names, is the code sent. A new entry belongs at the end,
// since inserting one shifts the codes after it.
const char *const vendor_names[] = {"ATI", "NVIDIA", "INTEL", "SIS", "TRIDENT"};
const char *const version_names[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "2.0", "2.1"};
const uint8_t unknown_code = 255;

// The next element at or after node, or null.
const xmlNode *element_from(const xmlNode *node)
{
	// Skips the text and comment nodes that libxml2 keeps between elements.
	while (node && node->type != XML_ELEMENT_NODE)
		node = node->next;
	return node;
}

void expect_node(const xmlNode *node, const char *name)
{
	if (!node)
		EXTENDED_EXCEPTION(item_not_found, "Expected node " << name << ", but node is zero");
	if (xmlStrcmp(node->name, BAD_CAST name) != 0)
		EXTENDED_EXCEPTION(item_not_found,
				   "Expected node " << name << ", but node name is " << reinterpret_cast<const char *>(node->name));
}

std::string node_text(const xmlNode *node)
{
	// libxml2 hands over an allocated copy, freed here once the string holds its own.
	xmlChar *content = xmlNodeGetContent(node);
	std::string text = content ? reinterpret_cast<const char *>(content) : "";
	xmlFree(content);
	return text;
}

int gl_integer(GLenum name)
{
	// glGetIntegerv leaves the variable untouched for an unknown name, so this zero is what the
	// caller gets.
	GLint value = 0;
	glGetIntegerv(name, &value);
	// A limit this OpenGL does not know reports 0.
	while (glGetError() != GL_NO_ERROR) {
	}
	return value;
}

} // namespace

// Option.
int video_info_sent = 0;

uint8_t video_vendor_code(const char *vendor)
{
	if (!vendor)
		return unknown_code;
	std::string upper(vendor);
	for (char &c : upper)
		c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
	// A match at the beginning is enough, so whatever follows the vendor's name plays no part.
	for (size_t i = 0; i < sizeof(vendor_names) / sizeof(vendor_names[0]); i++)
		if (upper.compare(0, strlen(vendor_names[i]), vendor_names[i]) == 0)
			return static_cast<uint8_t>(i);
	return unknown_code;
}

uint8_t video_version_code(const char *version)
{
	if (!version)
		return unknown_code;
	// Compared by prefix too: "2.1.2" gives 7, while "3.0" matches no entry and gives 255.
	for (size_t i = 0; i < sizeof(version_names) / sizeof(version_names[0]); i++)
		if (strncmp(version, version_names[i], strlen(version_names[i])) == 0)
			return static_cast<uint8_t>(i);
	return unknown_code;
}

uint8_t texture_size_exponent(int size)
{
	if (size <= 1)
		return 0;
	// 2048 gives 11 and 3000 gives 12. The bound on n is tested first, so 1 << 31 is never
	// computed; sizes above 2^30 give 31.
	uint8_t n = 1;
	while (n < 31 && (1 << n) < size)
		n++;
	return n;
}

void build_video_report(uint8_t report[VIDEO_REPORT_SIZE], const char *vendor, const char *version,
			int max_texture_size, int texture_units, int vertex_uniforms, int fragment_uniforms,
			const uint8_t flags[VIDEO_FLAG_BYTES])
{
	memset(report, 0, VIDEO_REPORT_SIZE);
	report[0] = SEND_VIDEO_INFO;
	report[1] = video_vendor_code(vendor);
	report[2] = video_version_code(version);
	report[3] = texture_size_exponent(max_texture_size);
	report[4] = static_cast<uint8_t>(texture_units & 0xff);
	// Two-byte limits go low byte first: 1024 is sent as 0, 4.
	report[5] = static_cast<uint8_t>(vertex_uniforms & 0xff);
	report[6] = static_cast<uint8_t>((vertex_uniforms >> 8) & 0xff);
	report[7] = static_cast<uint8_t>(fragment_uniforms & 0xff);
	report[8] = static_cast<uint8_t>((fragment_uniforms >> 8) & 0xff);
	// The flags fill bytes 9 to 20; bytes 21 to 32 stay zero from the memset.
	memcpy(report + 9, flags, VIDEO_FLAG_BYTES);
}

void parse_extention(const xmlNode *node, const char *extensions, uint8_t flags[VIDEO_FLAG_BYTES])
{
	expect_node(node, "extention");
	const xmlNode *name = element_from(node->children);
	expect_node(name, "name");
	const xmlNode *value = element_from(name->next);
	expect_node(value, "value");
	const std::string extension = node_text(name);
	// An extension the driver does not list ends here, before its value is read, so a flag number
	// out of range is logged just for listed ones.
	if (extension.empty() || !extensions || !strstr(extensions, extension.c_str()))
		return;
	const int bit = atoi(node_text(value).c_str());
	if (bit < 0 || bit >= VIDEO_FLAG_BITS) {
		LOG_ERROR("%s: the flag %d of %s lies outside 0 to %d; left out", extentions_file, bit,
			  extension.c_str(), VIDEO_FLAG_BITS - 1);
		return;
	}
	// Flag 13 sets bit 5 of byte 1, the mask 32.
	flags[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
}

void parse_extentions(const xmlNode *root, const char *extensions, uint8_t flags[VIDEO_FLAG_BYTES])
{
	expect_node(root, "extentions");
	for (const xmlNode *node = element_from(root->children); node; node = element_from(node->next))
		parse_extention(node, extensions, flags);
}

void send_video_info()
{
	if (video_info_sent)
		return;
	uint8_t flags[VIDEO_FLAG_BYTES] = {0};
	xmlDoc *doc = qv_file_exists_anywhere(extentions_file) ? xmlReadFile(extentions_file, NULL, 0) : NULL;
	const xmlNode *root = doc ? xmlDocGetRootElement(doc) : NULL;
	if (!root) {
		// Reached with no document as well as with one that has no root; xmlFreeDoc accepts null.
		xmlFreeDoc(doc);
		return;
	}
	// A malformed entry ends the parsing but not the report, which goes out with the flags set so
	// far.
	try {
		parse_extentions(root, reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)), flags);
	} catch (const quorvane::ExtendedException &e) {
		LOG_ERROR("%s(): %s", "send_video_info", e.what());
	}
	uint8_t report[VIDEO_REPORT_SIZE];
	build_video_report(report, reinterpret_cast<const char *>(glGetString(GL_VENDOR)),
			   reinterpret_cast<const char *>(glGetString(GL_VERSION)), gl_integer(GL_MAX_TEXTURE_SIZE),
			   gl_integer(GL_MAX_TEXTURE_UNITS), gl_integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS),
			   gl_integer(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS), flags);
	const bool buffered = my_tcp_send(server_socket, report, VIDEO_REPORT_SIZE) > VIDEO_REPORT_SIZE - 1;
	// Only a flush that went out carries the report to the server.
	const int flushed = my_tcp_flush(server_socket);
	if (buffered && flushed > 0)
		video_info_sent = 1;
	else
		LOG_ERROR("Error sending video info");
	xmlFreeDoc(doc);
}
