// Shared by the translation tests: parsing a string file from memory and
// releasing whatever registration left behind, so every test starts clean.
#ifndef QV_TESTS_CONFIG_TRANSLATE_FIXTURES_H
#define QV_TESTS_CONFIG_TRANSLATE_FIXTURES_H

#include <gtest/gtest.h>

#include <string>

#include <libxml/parser.h>

#include "text/translate.h"

namespace trtest
{

// Applies the XML text to the group array as a string file would.
inline void apply(const std::string &xml, xml_group *groups, int count, int kind)
{
	xmlDoc *doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "strings.xml", NULL, 0);
	ASSERT_NE(nullptr, doc) << xml;
	parse_groups(xmlDocGetRootElement(doc), groups, count, kind);
	xmlFreeDoc(doc);
}

inline void release(xml_group *&groups, int kind, int count)
{
	free_xml_parser(kind, groups, count);
	groups = NULL;
}

// Frees the group arrays of init_groups (when loading did not) and the
// saved groups.
inline void release_all()
{
	release(errors, XML_STRINGS, ERRORS_GROUPS_COUNT);
#ifndef MAP_EDITOR
	release(console_groups, XML_STRINGS, CONSOLE_GROUPS_COUNT);
	release(help_groups, XML_STRINGS, HELP_GROUPS_COUNT);
	release(options_group, XML_DISTRINGS, 1);
	release(sigils_group, XML_DISTRINGS, 1);
	release(stats_groups, XML_STATSTRINGS, STATS_GROUPS_COUNT);
	release(stats_extra_group, XML_STRINGS, 1);
	release(titles_group, XML_STRINGS, 1);
#endif
	free_translations();
}

inline int rows_of(const xml_group *groups, int count)
{
	int rows = 0;
	for (int i = 0; i < count; i++)
		rows += groups[i].count;
	return rows;
}

inline const xml_identifier *identifier(const xml_group &group, int index)
{
	return static_cast<const xml_identifier *>(group.items[index]);
}

} // namespace trtest

#endif
