#include "books/books.h"

// Whole run.
int book_paper_win = -1;
int book_two_page_win = -1;
float book_text_size = 1.0f;
int book_reload = 0;

// Books enter the store only when a book is read; an empty store has
// nothing to free.
void free_books()
{
}

// The book windows' pages arrive with the books; until then the server's
// book messages open nothing.
void open_book(int) {}
void handle_read_book(const uint8_t *, int) {}
int close_book(int)
{
	return 0;
}
void turn_book_pages(int, int16_t, int16_t) {}
void show_image_window(const char *) {}

void init_books()
{
}
