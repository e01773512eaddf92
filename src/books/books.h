// The book store and the book windows: books laid out into pages for the
// current screen size, kept in memory until the store is emptied, and the
// one-page and two-page windows that show them; the Image window of the
// pictures the server names. A change of video mode destroys both windows
// and empties the store, so that books are laid out again for the new size.
// Main thread only.
#ifndef QV_BOOKS_BOOKS_H
#define QV_BOOKS_BOOKS_H

#include <cstdint>

#define BOOK_TITLE_SIZE 35
#define BOOK_IMAGE_NAME_SIZE 200

// One page: lines_per_page + 1 line pointers, a null entry after the lines
// in use (a blank line is an empty string), each line's colour, and the
// page's 1-based number. The lines' bytes belong to their book's text
// blocks.
struct book_page {
	char **lines;
	float (*colours)[3];
	int used; // lines in use
	int number;
};

// Blocks holding the text of a book's lines, freed with the book.
struct book_text_block;

// One stored book. Server and file books have 16-bit ids, race books
// 200000 and up. type 1 shows one page per view, 2 two facing pages.
struct book {
	char title[BOOK_TITLE_SIZE];
	uint32_t id;
	int type;
	int line_width;
	int lines_per_page;
	int page_count;
	int chapter;
	int current_page; // 0-based first page of the view, kept while stored
	int from_server;  // 1: pages are turned by the server
	book_page **pages; // page_count entries and a null one
	book_text_block *text;
	book *next;
};

// Whole run: ids of the one-page and the two-page book window, -1 until
// first created and again after a change of video mode.
extern int book_paper_win;
extern int book_two_page_win;
// The id of the book last shown, -1 when none.
extern int open_book_id;
// Whole run: the Image window (-1 when there is none) and its picture.
extern int image_win;
extern char image_name[BOOK_IMAGE_NAME_SIZE];

// The store, in creation order.
extern book *books_list;
// The page size shared by every book, 0 while not yet computed.
extern int book_page_width;
extern int book_page_height;

// Frees every stored book and forgets the page size.
void free_books();
// The first stored book with the id, or null.
book *find_book(int id);

// Option: the size factor of book text.
extern float book_text_size;
// Set to 1 (by the option's change) to have the next opened book drop the
// stored books and lay them out again.
extern int book_reload;

// Server messages of the books (payload with its real length). The ids are
// the client's 32-bit ones: the creation screen opens race books with them.
void open_book(int id);
void handle_read_book(const uint8_t *payload, int length);
// Hides the windows showing the book and tells the server; 1 when stored.
int close_book(int id);
// Turns views views forward (direction 1) or back (any other value).
void turn_book_pages(int id, int16_t views, int16_t direction);
// Shows the book in the window of its type.
void show_book(book *b);
// A picture of the texture folder shown in its own window (name:
// terminated, at most 199 characters kept).
void show_image_window(const char *name);

// Registers the two page backgrounds (read on first use).
void load_book_textures();
// Start-up: the page textures and the race books.
void init_books();

#endif
