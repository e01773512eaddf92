// The reader of the player's ".menu" files: the bytes as a whole file
// (name, kept lines, each line cut into its commands and prompts). The
// first byte chooses the reader: 0 the parser alone, 1 also what each
// command would run and echo text without answers.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "books/user_menus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	const uint8_t selector = data[0] % 2;
	std::vector<char> bytes(data + 1, data + size);
	FILE *f = bytes.empty() ? tmpfile() : fmemopen(bytes.data(), bytes.size(), "rb");
	if (!f)
		return 0;
	User_Menu menu;
	parse_user_menu(f, &menu);
	fclose(f);
	if (selector == 1)
		for (const Command_Line &line : menu.menu_lines)
			for (const Queued_Command &command : line.get_commands()) {
				const std::vector<std::string> answers(command.get_prompts().size(), "x");
				(void)command.text_with(answers);
			}
	return 0;
}
