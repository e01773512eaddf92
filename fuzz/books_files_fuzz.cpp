// The readers of the books' files: the encyclopedia (an index file naming
// categories, a category file of pages) and the player's notes.xml. The
// first byte chooses the file the other bytes are: 0 a category file read
// from a fixed index (then its searchable titles worked out), 1 the index
// file itself (its categories read where they exist), 2 notes.xml (read,
// then saved and read back), 3 a READ_BOOK payload (a server book's XML
// laid out, or a file book named; its pages turned), 4 a book file of the
// language folder read by name.
#include "fuzz_support.h"

#include <cstring>

#include "books/books.h"
#include "books/encyclopedia.h"
#include "books/notepad.h"
#include "text/translate.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"

namespace
{

const char index_path[] = "languages/fr/Encyclopedia/index.xml";

void prepare_folders()
{
	static bool done = false;
	if (done)
		return;
	done = true;
	const std::string data = qvfuzz::private_folders();
	xml_register_qv_input_callbacks();
	safe_strncpy(lang, "fr", sizeof(lang));
	mkdir((data + "languages").c_str(), 0700);
	mkdir((data + "languages/fr").c_str(), 0700);
	mkdir((data + "languages/fr/Encyclopedia").c_str(), 0700);
	mkdir(get_path_config(), 0700);
	const char fixed[] = "<E><Page name=\"index\"><link ref=\"a\" title=\"b\"/></Page></E>";
	qvfuzz::put_data_file("languages/fr/Encyclopedia/Fixed.xml", reinterpret_cast<const uint8_t *>(fixed),
			      strlen(fixed));
}

void read_encyclopedia(const char *index_text)
{
	qvfuzz::put_data_file(index_path, reinterpret_cast<const uint8_t *>(index_text), strlen(index_text));
	load_encyclopedia_file(index_path);
	enc_search_items = build_search_items(enc_links, find_enc_page("HelpPage"), find_enc_page("newskills"),
					      find_enc_page("index"));
	free_encyclopedia();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	prepare_folders();
	const uint8_t selector = data[0] % 5;
	data++;
	size--;
	if (selector == 0) {
		qvfuzz::put_data_file("languages/fr/Encyclopedia/Fuzz.xml", data, size);
		read_encyclopedia("<Index><Category>Fuzz</Category><Category>Fixed</Category></Index>");
	} else if (selector == 1) {
		qvfuzz::put_data_file(index_path, data, size);
		load_encyclopedia_file(index_path);
		free_encyclopedia();
	} else if (selector == 3) {
		handle_read_book(data, static_cast<int>(size));
		for (book *b = books_list; b; b = b->next) {
			turn_book_pages(static_cast<int>(b->id), 3, 1);
			turn_book_pages(static_cast<int>(b->id), 1, 0);
		}
		free_books();
	} else if (selector == 4) {
		qvfuzz::put_data_file("languages/fr/fuzz_book.xml", data, size);
		const uint8_t named[] = {0, 2, 9, 0, 'f', 'u', 'z', 'z', '_', 'b', 'o', 'o', 'k', '.', 'x', 'm', 'l'};
		handle_read_book(named, sizeof(named));
		free_books();
	} else {
		FILE *f = fopen(notes_file_path(), "wb");
		if (!f)
			return 0;
		if (size)
			fwrite(data, 1, size, f);
		fclose(f);
		load_notes();
		save_notes_xml();
		free_notes();
		load_notes();
		free_notes();
	}
	return 0;
}
