// Writes the English string files of the data tree ("languages/en/strings/":
// console.xml, errors.xml, help.xml, options.xml, spells.xml, stats.xml,
// titles.xml and channels.xml) from the client's own registration tables,
// the option catalogue and the built-in channel set, so the files always
// hold exactly the built-in defaults.
//
// The files are ISO-8859-1, declared so in their header: the client's
// buffers hold ISO-8859-1 bytes and libxml2 converts the declared encoding.
// Colour codes and other C1 bytes are written as character references. An
// identifier registered twice in one group is written once (a string file
// can only ever fill the first of them). Each file goes to a temporary file
// renamed into place.
//
//   qv_string_files <strings folder>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>

#include "chat/chat.h"
#include "config/options_catalogue.h"
#include "config/qvconfig.h"
#include "text/translate.h"

namespace
{

// Escapes one text for an element's content or a quoted attribute.
std::string escaped(const char *text)
{
	std::string out;
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
		switch (*p) {
		case '&': out += "&amp;"; break;
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '"': out += "&quot;"; break;
		case '\r': out += "&#13;"; break;
		default:
			if (*p >= 127 && *p < 160)
				out += "&#" + std::to_string(*p) + ";";
			else if (*p < 32 && *p != '\t' && *p != '\n')
				fprintf(stderr, "qv_string_files: control byte %d left out of \"%s\"\n", *p, text);
			else
				out += static_cast<char>(*p);
		}
	}
	return out;
}

const char xml_header[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// The first registration of each identifier, compared ignoring case as the
// loader compares them.
bool first_of_its_name(std::set<std::string> &seen, const char *id)
{
	std::string folded(id);
	for (char &c : folded)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	return seen.insert(folded).second;
}

void write_strings(std::string &out, const xml_group *groups, int count)
{
	for (int g = 0; g < count; g++) {
		std::set<std::string> seen;
		out += std::string("\t<") + groups[g].name + ">\n";
		for (int i = 0; i < groups[g].count; i++) {
			const xml_identifier *item = static_cast<const xml_identifier *>(groups[g].items[i]);
			if (!first_of_its_name(seen, item->id))
				continue;
			out += std::string("\t\t<") + item->id + ">" + escaped(item->text) + "</" + item->id + ">\n";
		}
		out += std::string("\t</") + groups[g].name + ">\n";
	}
}

// Kinds 1 and 2: name, then desc or shortname.
void write_pairs(std::string &out, const xml_group *groups, int count, int kind)
{
	const char *second = kind == XML_DISTRINGS ? "desc" : "shortname";
	for (int g = 0; g < count; g++) {
		std::set<std::string> seen;
		out += std::string("\t<") + groups[g].name + ">\n";
		for (int i = 0; i < groups[g].count; i++) {
			const xml_distringid *item = static_cast<const xml_distringid *>(groups[g].items[i]);
			if (!first_of_its_name(seen, item->id))
				continue;
			const char *name, *other;
			if (kind == XML_DISTRINGS) {
				name = static_cast<const distring *>(item->target)->name;
				other = static_cast<const distring *>(item->target)->desc;
			} else {
				name = static_cast<const statstring *>(item->target)->name;
				other = static_cast<const statstring *>(item->target)->shortname;
			}
			out += std::string("\t\t<") + item->id + ">\n";
			out += "\t\t\t<name>" + escaped(name) + "</name>\n";
			out += std::string("\t\t\t<") + second + ">" + escaped(other) + "</" + second + ">\n";
			out += std::string("\t\t</") + item->id + ">\n";
		}
		out += std::string("\t</") + groups[g].name + ">\n";
	}
}

std::string document(const char *root, const std::string &body)
{
	return std::string(xml_header) + "<" + root + ">\n" + body + "</" + root + ">\n";
}

std::string channels_document()
{
	load_builtin_channel_names();
	std::string body;
	for (const channel_info &label : channel_labels)
		body += "\t<label name=\"" + escaped(label.name.c_str()) + "\" index=\"" +
			std::to_string(label.number) + "\">" + escaped(label.description.c_str()) + "</label>\n";
	for (const channel_info &channel : server_channels)
		body += "\t<channel number=\"" + std::to_string(channel.number) + "\" name=\"" +
			escaped(channel.name.c_str()) + "\">" + escaped(channel.description.c_str()) +
			"</channel>\n";
	free_chat_channels();
	return document("CHANNELS", body);
}

bool write_file(const std::string &folder, const char *name, const std::string &content)
{
	std::string path = folder + "/" + name;
	std::string temporary = path + ".tmp";
	FILE *file = fopen(temporary.c_str(), "wb");
	if (!file) {
		fprintf(stderr, "qv_string_files: cannot write %s: %s\n", temporary.c_str(), strerror(errno));
		return false;
	}
	bool written = fwrite(content.data(), 1, content.size(), file) == content.size();
	written = fclose(file) == 0 && written;
	if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
		fprintf(stderr, "qv_string_files: cannot write %s\n", path.c_str());
		remove(temporary.c_str());
		return false;
	}
	return true;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qv_string_files <strings folder>\n");
		return 2;
	}
	const std::string folder = argv[1];
	mkdir(folder.c_str(), 0755);

	// The antialiasing choices are left out: no label depends on them.
	init_translatables();
	init_vars();

	std::string console, errors_body, help, options, spells, stats, titles;
	write_strings(console, console_groups, CONSOLE_GROUPS_COUNT);
	write_strings(errors_body, errors, ERRORS_GROUPS_COUNT);
	write_strings(help, help_groups, HELP_GROUPS_COUNT);
	write_pairs(options, options_group, 1, XML_DISTRINGS);
	write_pairs(spells, sigils_group, 1, XML_DISTRINGS);
	write_strings(stats, stats_extra_group, 1);
	write_pairs(stats, stats_groups, STATS_GROUPS_COUNT, XML_STATSTRINGS);
	write_strings(titles, titles_group, 1);

	bool ok = write_file(folder, "console.xml", document("Console", console));
	ok = write_file(folder, "errors.xml", document("Errors", errors_body)) && ok;
	ok = write_file(folder, "help.xml", document("Help", help)) && ok;
	ok = write_file(folder, "options.xml", document("Options", options)) && ok;
	ok = write_file(folder, "spells.xml", document("Spells", spells)) && ok;
	ok = write_file(folder, "stats.xml", document("Stats", stats)) && ok;
	ok = write_file(folder, "titles.xml", document("Titles", titles)) && ok;
	ok = write_file(folder, "channels.xml", channels_document()) && ok;

	free_group_records();
	free_vars();
	return ok ? 0 : 1;
}
